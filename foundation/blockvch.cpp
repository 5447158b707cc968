/*
 * Keeps an image of one byte per pixel in blocks, where a block without memory stands for one
 * repeated value held in the B byte of its bgCol. Area operations are cut into tiles that each lie
 * in one block, and the tile's position is made relative to that block before its TChannel view is
 * used. Where a tile covers a whole block without memory, fills, inversions and mixes from a plain
 * source block change just bgCol; otherwise the block is committed first, which spreads the old
 * fill over its memory, and then written. The overloads taking a position or a rectangle build a
 * box and pass it on.
 */
#include "foundation/blockvch.h"

#include <algorithm>
#include <cstring>

#include "foundation/geometry.h"
#include "foundation/pixelput.h"

namespace {

// The bgCol that stands for fill value v.
sBGRA fillValue(uint32_t v) {
    return sBGRA::fromWord(v & 0xFF);
}

}  // namespace

// ---- construction ---------------------------------------------------------------------------

CBlockVCH::CBlockVCH(int32_t w, int32_t h) : CBlockImage(w, h, 1, kUnitShift) {
    // initBlock takes a block's starting fill from initAlpha, so it is set before setupBlocks.
    initAlpha = 0;
    // The product is formed in 64 bits because 65536 x 65536, for one, does not fit in 32.
    if (allocRowTable() && int64_t(imageSize.x) * imageSize.y > 0) setupBlocks();
}

CBlockVCH::CBlockVCH(const CBlockVCH& src) : CBlockVCH(src.width(), src.height()) {
    if (isEnable()) simpleCopy(src);
}

CBlockVCH::~CBlockVCH() {
    // Here, so that the views are detached by this kind's decommitBlock.
    freeAll();
}

// The constructors report no failure, so a missing row table shows up here.
bool CBlockVCH::isEnable() const {
    return CBlockImage::isEnable() && hasRowTable();
}

bool CBlockVCH::commitBlock(SBlockPack* pack) {
    // The new memory takes the old fill value, so pixels the caller does not write afterwards
    // still read as before.
    return commitViewBlock<TVChannel>(pack, [](SBlockPack* p, TVChannel*) {
        std::memset(p->vAddr.get(), p->bgCol.B, p->vLength);
    });
}

// Unlike commitBlock, the callback writes nothing, so the caller must overwrite the entire block
// or the fill value is lost.
bool CBlockVCH::commitBlockForCopy(SBlockPack* pack) {
    return commitViewBlock<TVChannel>(pack, [](SBlockPack*, TVChannel*) {});
}

bool CBlockVCH::decommitBlock(SBlockPack* pack) {
    return decommitViewBlock<TVChannel>(pack);
}

bool CBlockVCH::initBlock(SBlockPack* pack) {
    return initViewBlock<TVChannel>(pack, fillValue(initAlpha));
}

// ---- pixel and line access ------------------------------------------------------------------

uint8_t CBlockVCH::getColor(int32_t x, int32_t y) const {
    return static_cast<uint8_t>(peekColor(x, y));
}

uint8_t CBlockVCH::PixelGet(int32_t x, int32_t y) const {
    return static_cast<uint8_t>(peekClampedColor(x, y));
}

uint8_t CBlockVCH::pixelGet2(int32_t x, int32_t y) const {
    // Outside the image this gives 0, where PixelGet reads at clamped coordinates.
    if (!inBounds(x, y, imageSize.x, imageSize.y)) return 0;
    return getColor(x, y);
}

// Just the low byte of col is stored, so 0x1FF writes 255; false means there was no address to
// write to.
bool CBlockVCH::setPixel(int32_t x, int32_t y, uint32_t col) {
    uint8_t* a = seekPixelNC(x, y);
    if (a == nullptr) return false;
    *a = static_cast<uint8_t>(col);
    return true;
}

uint8_t* CBlockVCH::seekPixelNC(int32_t x, int32_t y) {
    return seekImagePixel(x, y);
}

uint8_t* CBlockVCH::seekPixel(int32_t x, int32_t y) {
    return seekClampedPixel(x, y);
}

int32_t CBlockVCH::copyLine(int32_t x, int32_t y, const uint8_t* src, int32_t len) {
    if (src == nullptr) return 0;
    // With one byte per pixel, the pixel count done is also the byte offset into src.
    return writeRowRuns(x, y, len, [&](uint8_t* d, int32_t done, int32_t run) {
        std::memcpy(d, src + done, static_cast<size_t>(run));
    });
}

int32_t CBlockVCH::getLine(int32_t x, int32_t y, uint8_t* dst, int32_t len) const {
    if (dst == nullptr) return 0;
    return readRowRuns(x, y, len,
                       [&](const uint8_t* s, const SBlockPack& p, int32_t done, int32_t run) {
                           if (s != nullptr) {
                               std::memcpy(dst + done, s, static_cast<size_t>(run));
                           } else {
                               // A null s marks a run in a block without memory, whose pixels all
                               // have the fill value.
                               std::memset(dst + done, p.bgCol.B, static_cast<size_t>(run));
                           }
                       });
}

// ---- copies ---------------------------------------------------------------------------------

bool CBlockVCH::copy(const TChannel& src, sPos& dpos, sBox& box) {
    if (!src.isEnable()) return false;
    return effectAreaFromWith(src, dpos, box, [&](const sPos& d, const sBox& tile) {
        SBlockPack* p = seekBlock(d.X, d.Y, true);
        // Without memory there is no view to blit into, so a refused commit skips this tile and
        // the walk goes on.
        if (p == nullptr || !p->commit) return;
        src.BltPart(view(p), sPos{d.X - p->box.x, d.Y - p->box.y}, tile);
    });
}

bool CBlockVCH::copy(const TChannel& src, int32_t dx, int32_t dy) {
    sPos d{dx, dy};
    sBox b{0, 0, src.m_dwWidth, src.m_dwHeight};
    return copy(src, d, b);
}

bool CBlockVCH::copyTo(TChannel& dst, sPos& dpos, sBox& box, bool fast) const {
    if (!dst.isEnable()) return false;
    return walkAreaTo(dst.size(), dpos, box, [&](const sPos& d, const sBox& tile) {
        const SBlockPack* p = getPixelBlock(tile.x, tile.y);
        if (p == nullptr) return;
        if (p->commit) {
            // With fast set, tiles whose fill is 0 are not written, so dst keeps its old contents
            // there; a caller wanting an exact copy must clear dst beforehand.
            view(p)->BltPart(&dst, d, sBox{tile.x - p->box.x, tile.y - p->box.y, tile.w, tile.h});
        } else if (!(fast && p->bgCol.B == 0)) {
            dst.fillBox(d.X, d.Y, tile.w, tile.h, p->bgCol.B);
        }
    });
}

bool CBlockVCH::copyTo(TChannel& dst, int32_t dx, int32_t dy, bool fast) const {
    sPos d{dx, dy};
    sBox b{0, 0, imageSize.x, imageSize.y};
    return copyTo(dst, d, b, fast);
}

bool CBlockVCH::copyArea(const CBlockVCH& src, sPos& dpos, sBox& box, fptrMixPixel1 fnPut) {
    if (fnPut == nullptr) return false;
    return effectAreaWith(src, dpos, box, [&](const sPos& d, const sBox& tile) {
        const SBlockPack* sp = src.getPixelBlock(tile.x, tile.y);
        SBlockPack* dp = seekBlock(d.X, d.Y, false);
        if (sp == nullptr || dp == nullptr) return;
        const sPos db{d.X - dp->box.x, d.Y - dp->box.y};
        if (sp->commit) {
            if (!commitBlock(dp)) return;
            view(dp)->bltEx(*view(sp), db,
                            sBox{tile.x - sp->box.x, tile.y - sp->box.y, tile.w, tile.h}, fnPut);
            return;
        }
        const uint8_t v = sp->bgCol.B;
        // fnPut sees nothing but the two values, so when both sides are uniform over the whole
        // block one call gives the result for every pixel and no memory is needed.
        if (!dp->commit && isWholeBlockBox(dp, sBox{d.X, d.Y, tile.w, tile.h})) {
            uint8_t b = dp->bgCol.B;
            fnPut(&b, v);
            dp->bgCol = fillValue(b);
            return;
        }
        if (!commitBlock(dp)) return;
        view(dp)->fillEx(sBox{db.X, db.Y, tile.w, tile.h}, v, fnPut);
    });
}

bool CBlockVCH::copyArea(const CBlockVCH& src, sPos& dpos, sBox& box) {
    return copyArea(src, dpos, box, mixPixelCopy);
}

bool CBlockVCH::copyArea(const CBlockVCH& src, int32_t dx, int32_t dy) {
    sPos d{dx, dy};
    sBox b{0, 0, src.width(), src.height()};
    return copyArea(src, d, b, mixPixelCopy);
}

// ---- fills and inversion --------------------------------------------------------------------

bool CBlockVCH::fillArea(sBox& box, uint32_t color) {
    return filterAreaWith(box, [&](const sBox& tile) {
        SBlockPack* p = seekBlock(tile.x, tile.y, false);
        if (p == nullptr) return;
        // A block that already has memory keeps it even when wholly covered, and its bytes are
        // filled instead.
        if (!p->commit && isWholeBlockBox(p, tile)) {
            p->bgCol = fillValue(color);
            return;
        }
        if (!commitBlock(p)) return;
        view(p)->fillBox(tile.x - p->box.x, tile.y - p->box.y, tile.w, tile.h,
                         static_cast<uint8_t>(color));
    });
}

bool CBlockVCH::fillArea(sRect& r, uint32_t color) {
    sBox b = rectToBox(r);
    const bool ok = fillArea(b, color);
    // The box version may change b, and r takes the result back only on success.
    if (ok) r = boxToRect(b);
    return ok;
}

bool CBlockVCH::effectXor(sBox& box, uint32_t mask) {
    return filterAreaWith(box, [&](const sBox& tile) {
        SBlockPack* p = seekBlock(tile.x, tile.y, false);
        if (p == nullptr) return;
        if (!p->commit && isWholeBlockBox(p, tile)) {
            // Inverting the fill inverts every pixel it stands for: 0xF0 with mask 0xFF becomes
            // 0x0F.
            p->bgCol = fillValue(p->bgCol.B ^ (mask & 0xFF));
            return;
        }
        if (!commitBlock(p)) return;
        view(p)->effectXor(sBox{tile.x - p->box.x, tile.y - p->box.y, tile.w, tile.h}, mask);
    });
}

bool CBlockVCH::FilterXor(uint32_t mask) {
    sBox b{0, 0, imageSize.x, imageSize.y};
    return effectXor(b, mask);
}

// Fills up to four strips, full width above and below, full height left and right. For a 100 x 80
// image and r = (10, 20)-(60, 50) they are rows 0..19, rows 50..79, columns 0..9 and columns
// 60..99. The corners are filled twice, which is harmless as the value is the same. When r covers
// the image there is no strip and the result is false.
bool CBlockVCH::fillOutside(const sRect& r, uint32_t val) {
    const int32_t w = imageSize.x;
    const int32_t h = imageSize.y;
    // The rectangle's edges limited to the image, so hostile values cannot wrap.
    const int32_t x0 = clamp(r.x0, 0, w);
    const int32_t x1 = clamp(r.x1, 0, w);
    const int32_t y0 = clamp(r.y0, 0, h);
    const int32_t y1 = clamp(r.y1, 0, h);
    bool any = false;
    COpScope op(*this);
    if (y0 > 0) {
        sBox b{0, 0, w, y0};
        // fillArea stands before any in the expression, since the other order would skip the fill
        // once any is true.
        any = fillArea(b, val) || any;
    }
    if (y1 < h) {
        sBox b{0, y1, w, h - y1};
        any = fillArea(b, val) || any;
    }
    if (x0 > 0) {
        sBox b{0, 0, x0, h};
        any = fillArea(b, val) || any;
    }
    if (x1 < w) {
        sBox b{x1, 0, w - x1, h};
        any = fillArea(b, val) || any;
    }
    return any && !op.failed();
}

bool CBlockVCH::fillOutside(const sBox& box, uint32_t val) {
    // The far edges are added in 64 bits and then limited, so a large x plus a large w cannot
    // overflow.
    const sRect r{box.x, box.y, clampToInt32(int64_t(box.x) + box.w),
                  clampToInt32(int64_t(box.y) + box.h)};
    return fillOutside(r, val);
}

// ---- bounding rectangles --------------------------------------------------------------------

bool CBlockVCH::findBlockRect(sRect& r) const {
    // A block with memory counts even if its bytes are all 0, so the rectangle can be larger than
    // the content.
    return unionBlockSquares(r, [](const SBlockPack& p) { return p.commit || p.bgCol.B != 0; });
}

bool CBlockVCH::findRect(sRect& r) const {
    sRect br;
    // This settles the case where no block can hold a nonzero pixel; br itself is not used
    // further.
    if (!findBlockRect(br)) return false;
    return findContentRect(r, 0);
}

sRect CBlockVCH::getValidateRect() const {
    sRect r = getValidateBlock();
    const int64_t u = BLOCK_UNIT;
    r.x0 = static_cast<int32_t>(int64_t(r.x0) * u);
    r.y0 = static_cast<int32_t>(int64_t(r.y0) * u);
    // The last block may reach past the image: with a unit of 256 and a width of 300, block edge 2
    // gives 512, cut to 300.
    r.x1 = static_cast<int32_t>(std::min<int64_t>(int64_t(r.x1) * u, imageSize.x));
    r.y1 = static_cast<int32_t>(std::min<int64_t>(int64_t(r.y1) * u, imageSize.y));
    return r;
}

void CBlockVCH::getBlockPos(const sPos& dstPos, sPos& blockPos) {
    // Division truncates toward zero, so with a unit above 1 a position of -1 gives block 0, not
    // -1.
    blockPos = {dstPos.X / kUnit, dstPos.Y / kUnit};
}
