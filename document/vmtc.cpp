#include "document/vmtc.h"

TVMTC::TVMTC(SBlockPack* pack, int32_t* tbl) : blockPack(pack) {
    m_dwWidth = pack->size.x;
    m_dwHeight = pack->size.y;
    m_pBuffer = pack->vAddr.get();
    m_pTable = tbl;
}

TVMTC::~TVMTC() {
    TVMTC::freeMembers();
}

void TVMTC::freeMembers() {
    // The memory belongs to the block and the table to the image: only forget them.
    m_pBuffer = nullptr;
    m_pTable = nullptr;
    m_dwWidth = 0;
    m_dwHeight = 0;
}

uint32_t TVMTC::getImageDataBytes() const {
    return blockPack != nullptr ? blockPack->vLength : 0;
}

int32_t TVMTC::getSkipLineSize() const {
    return blockPack != nullptr ? blockPack->size.x : m_dwWidth;
}

uint8_t* TVMTC::decommit() {
    uint8_t* old = m_pBuffer;
    m_pBuffer = nullptr;
    return old;
}
