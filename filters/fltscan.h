#pragma once

// The scan every kernel of the current set shares: each pixel of dstRect (clipped to the
// layer image) whose strength is not 0 is handed to the kernel's routine with its layer pixel
// and its coverage.  The blocks the scan will write are committed first, on the calling
// thread; then the rows go out to every core in bands, each band writing only its own rows.

#include <algorithm>
#include <cstdint>

#include "base/records.h"
#include "document/blockvmtc.h"
#include "filters/flt4params.h"
#include "foundation/parallel.h"

// dstRect clipped to the layer image; false when nothing is left.
bool clipDstRect(const sFlt4Params& p, sRect& r);

// Commits every layer block under r that holds a pixel of non-zero strength (the blocks are
// looked for on every core, committed on the calling thread).  False when a block could not
// get memory; the warning is given once, here.
bool commitCoveredBlocks(const sFlt4Params& p, const sRect& r);

// fn(pixel, x, y, cov) for every covered pixel of dstRect; cov is the strength's low byte,
// never 0.  False when dstRect holds nothing or a block could not get memory (the pixels of
// the other blocks are handed over all the same).
template <class F>
bool scanCoveredPixels(const sFlt4Params& p, F&& fn) {
    sRect r;
    if (!clipDstRect(p, r)) return false;
    const bool committed = commitCoveredBlocks(p, r);
    CBlockVMTC& layer = *p.layerTC;
    const int32_t unit = 1 << layer.getBlockShift();
    parallelFor(r.y0, r.y1, rowGrain(r.x1 - r.x0), [&](int32_t b, int32_t e) {
        for (int32_t y = b; y < e; ++y) {
            // Block by block: the pixels of one block row lie side by side.
            for (int32_t x0 = r.x0; x0 < r.x1;) {
                const int32_t x1 = std::min(r.x1, (x0 | (unit - 1)) + 1);
                uint8_t* row = nullptr;
                for (int32_t x = x0; x < x1; ++x) {
                    const uint32_t cov = p.fnEffectMask(p.maskData, &p.layerPos, x, y) & 0xFF;
                    if (cov == 0) continue;
                    // Committed above; a block that could not get memory is passed over.
                    if (row == nullptr) row = layer.seekPixelAddr(x0, y, false);
                    if (row == nullptr) break;
                    fn(reinterpret_cast<psBGRA>(row + 4 * size_t(x - x0)), x, y, cov);
                }
                x0 = x1;
            }
        }
    });
    return committed;
}
