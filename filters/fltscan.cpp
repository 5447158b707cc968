/*
 * Prepares the block-wise scan: clipDstRect limits the destination to the layer, then
 * commitCoveredBlocks finds the blocks with a pixel to change and commits them. The parallel
 * search only fills the need table; committing follows in one serial loop. The caller's scan then
 * skips blocks not marked there.
 */
#include "filters/fltscan.h"

#include <algorithm>

bool clipDstRect(const sFlt4Params& p, sRect& r) {
    if (p.layerTC == nullptr || p.fnEffectMask == nullptr) return false;
    r = p.dstRect;
    r.x0 = std::max(r.x0, 0);
    r.y0 = std::max(r.y0, 0);
    r.x1 = std::min(r.x1, p.layerTC->width());
    r.y1 = std::min(r.y1, p.layerTC->height());
    return r.x0 < r.x1 && r.y0 < r.y1;
}

namespace {

// Whether a pixel of the part of block (bx, by) inside r has non-zero strength.
bool blockCovered(const sFlt4Params& p, const sRect& r, int32_t shift, int32_t bx, int32_t by) {
    const int32_t x0 = std::max(r.x0, bx << shift), x1 = std::min(r.x1, (bx + 1) << shift);
    const int32_t y0 = std::max(r.y0, by << shift), y1 = std::min(r.y1, (by + 1) << shift);
    for (int32_t y = y0; y < y1; ++y) {
        for (int32_t x = x0; x < x1; ++x) {
            if ((p.fnEffectMask(p.maskData, &p.layerPos, x, y) & 0xFF) != 0) return true;
        }
    }
    return false;
}

}  // namespace

bool commitCoveredBlocks(const sFlt4Params& p, const sRect& r, SCoveredBlocks& blocks) {
    CBlockVMTC& layer = *p.layerTC;
    const int32_t shift = layer.getBlockShift();
    // x1 and y1 are exclusive, hence the - 1: with shift 4 and x1 = 32, 31 >> 4 gives block 1, not
    // the untouched block 2. An empty r would break this.
    const int32_t bx0 = r.x0 >> shift, bx1 = (r.x1 - 1) >> shift;
    const int32_t by0 = r.y0 >> shift, by1 = (r.y1 - 1) >> shift;
    const int32_t cols = bx1 - bx0 + 1;
    blocks.shift = shift;
    blocks.bx0 = bx0;
    blocks.by0 = by0;
    blocks.cols = cols;
    blocks.full = p.fnEffectMask == maskValueFull;
    blocks.need.assign(size_t(cols) * size_t(by1 - by0 + 1), blocks.full ? 1 : 0);
    if (!blocks.full) {
        // One row of blocks is (1 << shift) rows of pixels: each piece marks only its own blocks.
        const int32_t grain = std::max(1, rowGrain(r.x1 - r.x0) >> shift);
        // No lock is needed: each block has its own byte in need, and no two pieces share a block
        // row.
        parallelFor(by0, by1 + 1, grain, [&](int32_t b, int32_t e) {
            for (int32_t by = b; by < e; ++by) {
                for (int32_t bx = bx0; bx <= bx1; ++bx) {
                    if (blockCovered(p, r, shift, bx, by))
                        blocks.need[size_t(by - by0) * size_t(cols) + size_t(bx - bx0)] = 1;
                }
            }
        });
    }
    // Opened before the first seek and asked after the last, so one failed block makes the answer
    // false while the rest are still tried.
    CBlockImage::COpScope scope(layer);
    for (int32_t by = by0; by <= by1; ++by) {
        for (int32_t bx = bx0; bx <= bx1; ++bx) {
            if (blocks.covered(bx, by)) layer.seekBlockBP(bx, by, true);
        }
    }
    return !scope.failed();
}
