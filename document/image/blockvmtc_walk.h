#pragma once

// Small pieces shared by the files of the layer image: addresses inside a block's memory.

#include <cstddef>
#include <cstdint>

#include "document/image/blockvmtc.h"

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
