#pragma once

// Shared pieces of the layer geometry routines: the whole-image copy into a new layer, and the
// per-pixel pass: every block under an area committed on the calling thread first, then the
// pixels written by bands of rows on every core, each band writing only its own rows.

#include <cstdint>

#include "base/records.h"
#include "document/image/blockvmtc.h"
#include "foundation/parallel.h"

// The whole of src copied into dst at dpos, in one operation; false when a block of dst could
// not get memory.  A copy that falls wholly outside dst copies nothing and is no failure.
inline bool copyImageAt(CBlockVMTC& dst, const CBlockVMTC& src, sPos dpos) {
    CBlockImage::COpScope op(dst);
    sBox b{0, 0, src.width(), src.height()};
    dst.copyArea(src, dpos, b);
    return !op.failed();
}

// f(x, y, pixel) for each pixel of area (clipped to img), in image coordinates.  False, nothing
// written, when nothing is left or a block could not get memory.
template <class F>
bool forEachPixelEveryCore(CBlockVMTC& img, const sBox& area, F&& f) {
    sBox a = area;
    if (!img.clipping(a) || !img.commitArea(a)) return false;
    parallelFor(a.y, a.y + a.h, rowGrain(a.w), [&](int32_t y0, int32_t y1) {
        for (int32_t y = y0; y < y1; ++y) {
            for (int32_t x = a.x; x < a.x + a.w; ++x) {
                // Every block is committed: the address is only looked up.
                uint8_t* p = img.seekPixelAddr(x, y, false);
                if (p != nullptr) f(x, y, *reinterpret_cast<psBGRA>(p));
            }
        }
    });
    return true;
}
