#pragma once

// An image object that shows the memory of one block of a block image, so that the routines of
// an ordinary image kind (Image: TChannel, TMTC) run on a block unchanged.  It owns nothing: the
// pixels are the block's (nullptr while the block is not committed) and the row table is shared by
// every block of the owning image.  Rows are stored top-down, one unit width apart.

#include <cstdint>

#include "foundation/blockimage.h"

template <class Image>
class TBlockView : public Image {
  public:
    // Width and height = the pack's unit size; pixels = the pack's memory; row table = tbl
    // (byte offsets of the rows inside a block).
    TBlockView(SBlockPack* pack, int32_t* tbl) : blockPack(pack) {
        this->m_dwWidth = pack->size.x;
        this->m_dwHeight = pack->size.y;
        this->m_pBuffer = pack->vAddr.get();
        this->m_pTable = tbl;
    }
    ~TBlockView() override { TBlockView::freeMembers(); }

    TBlockView(const TBlockView&) = delete;
    TBlockView& operator=(const TBlockView&) = delete;

    // Forgets the pixels, the row table and the sizes; frees nothing (the memory belongs to the
    // block and the table to the image).
    void freeMembers() override {
        this->m_pBuffer = nullptr;
        this->m_pTable = nullptr;
        this->m_dwWidth = 0;
        this->m_dwHeight = 0;
    }
    using Image::Resize;
    // A view cannot change its size.
    bool Resize(int32_t, int32_t) override { return false; }
    uint32_t getImageDataBytes() const override {
        return blockPack != nullptr ? blockPack->vLength : 0;
    }
    // Positive: the rows are stored top-down.
    int32_t getSkipLineSize() const override { return this->m_dwWidth; }

    // The view's pixels become ptr.
    void commit(uint8_t* ptr) { this->m_pBuffer = ptr; }
    // The pixels become nullptr; the old pointer is returned.
    uint8_t* decommit() {
        uint8_t* old = this->m_pBuffer;
        this->m_pBuffer = nullptr;
        return old;
    }

    // The block this view shows.
    SBlockPack* blockPack = nullptr;
};
