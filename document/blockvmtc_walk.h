#pragma once

// Small pieces shared by the blit, mix and clipping files of the layer image: a read-only walk
// along the image's blocks into a flat destination, and addresses inside a block's memory.

#include <algorithm>
#include <cstdint>

#include "document/blockvmtc.h"
#include "foundation/dibcore.h"

// The tile in the coordinates of its block.
inline sBox inBlock(const sBox& tile) {
    return sBox{tile.x & CBlockVMTC::kUnitMask, tile.y & CBlockVMTC::kUnitMask, tile.w, tile.h};
}

// Address of image pixel (x, y) in the memory of its committed block p (rows of kUnit pixels).
inline const sBGRA* blockPixel(const SBlockPack* p, int32_t x, int32_t y) {
    return reinterpret_cast<const sBGRA*>(p->vAddr.get()) +
           (size_t(y & CBlockVMTC::kUnitMask) * CBlockVMTC::kUnit +
            size_t(x & CBlockVMTC::kUnitMask));
}
inline psBGRA blockPixel(SBlockPack* p, int32_t x, int32_t y) {
    return reinterpret_cast<psBGRA>(p->vAddr.get()) +
           (size_t(y & CBlockVMTC::kUnitMask) * CBlockVMTC::kUnit +
            size_t(x & CBlockVMTC::kUnitMask));
}

// The same with block coordinates (bx, by), 0..kUnit - 1.
inline psBGRA blockPixelAt(SBlockPack* p, int32_t bx, int32_t by) {
    return reinterpret_cast<psBGRA>(p->vAddr.get()) + (size_t(by) * CBlockVMTC::kUnit + size_t(bx));
}
inline const sBGRA* blockPixelAt(const SBlockPack* p, int32_t bx, int32_t by) {
    return reinterpret_cast<const sBGRA*>(p->vAddr.get()) +
           (size_t(by) * CBlockVMTC::kUnit + size_t(bx));
}

// True when the block shows something: committed, or a fill colour with alpha.
inline bool hasContent(const SBlockPack* p) {
    return p != nullptr && (p->commit || p->bgCol.A != 0);
}

// box of img to dpos in a destination of dstSize, clipped (both written back; false when
// nothing is left), then cut into tiles that each lie in one block of img: f(dpos, tile) with
// the tile in img's coordinates.  Reads only: nothing is committed.
template <class F>
bool walkTiles(const CBlockVMTC& img, const sSize& dstSize, sPos& dpos, sBox& box, F&& f) {
    if (!img.isEnable() || !clipBltArea(dstSize, img.getImageSize(), dpos, box)) return false;
    const int32_t mask = CBlockVMTC::kUnitMask;
    int32_t y = box.y;
    int32_t rowsLeft = box.h;
    while (rowsLeft > 0) {
        const int32_t th = std::min(mask + 1 - (y & mask), rowsLeft);
        int32_t x = box.x;
        int32_t colsLeft = box.w;
        while (colsLeft > 0) {
            const int32_t tw = std::min(mask + 1 - (x & mask), colsLeft);
            f(sPos{dpos.X + x - box.x, dpos.Y + y - box.y}, sBox{x, y, tw, th});
            x += tw;
            colsLeft -= tw;
        }
        y += th;
        rowsLeft -= th;
    }
    return true;
}
