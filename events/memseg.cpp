/*
 * Implements the byte blocks that hold the event stream and the list that owns them. Reads and
 * writes both clip their range through span, so a caller must compare the returned count with its
 * request and carry the rest on to the next segment. Failed allocations come back as false.
 */
#include "events/memseg.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <new>
#include <utility>

#include "foundation/helpers.h"

CMemSeg::CMemSeg(uint32_t sz) {
    alloc(sz);
}

bool CMemSeg::alloc(uint32_t sz) {
    std::unique_ptr<uint8_t[]> fresh;
    if (!safeGetMem(fresh, sz)) return false;
    buffer = std::move(fresh);
    length = sz;
    status = essMemory;
    return true;
}

void CMemSeg::freeBuf() {
    buffer.reset();
    length = 0;
    status = essNoUse;
}

uint32_t CMemSeg::span(uint32_t ofs, uint32_t len) const {
    if (buffer == nullptr || ofs >= length) return 0;
    // Subtracting cannot wrap because ofs < length here, whereas ofs + len could. With length 100,
    // ofs 90 and len 20 the result is 10.
    return std::min(len, length - ofs);
}

uint32_t CMemSeg::writeData(const void* src, uint32_t ofs, uint32_t len) {
    if (src == nullptr) return 0;
    const uint32_t n = span(ofs, len);
    if (n > 0) std::memcpy(buffer.get() + ofs, src, n);
    return n;
}

uint32_t CMemSeg::readData(uint32_t ofs, void* dst, uint32_t len) const {
    if (dst == nullptr) return 0;
    const uint32_t n = span(ofs, len);
    if (n > 0) std::memcpy(dst, buffer.get() + ofs, n);
    return n;
}

bool CMemSegList::setCapacity(uint32_t n) {
    try {
        items.reserve(n);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool CMemSegList::add(std::unique_ptr<CMemSeg> seg) {
    if (seg == nullptr) return false;
    try {
        // Growing the vector moves just the owning pointers, so a CMemSeg* from get stays valid
        // until clear or the list's end.
        items.push_back(std::move(seg));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

CMemSeg* CMemSegList::get(int64_t index) const {
    if (index < 0 || index >= static_cast<int64_t>(items.size())) return nullptr;
    return items[static_cast<size_t>(index)].get();
}
