#pragma once

// The scan every kernel of the current set shares: each pixel of dstRect (clipped to the
// layer image) whose strength is not 0 is handed to the kernel's routine with its layer pixel
// and its coverage.  The blocks the scan will write are committed first, on the calling
// thread; then the rows go out to every core in bands, each band writing only its own rows.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/records.h"
#include "document/image/blockvmtc.h"
#include "filters/flt4params.h"
#include "foundation/parallel.h"

// dstRect clipped to the layer image; false when nothing is left.
bool clipDstRect(const sFlt4Params& p, sRect& r);

// The layer blocks under a clipped rectangle that hold a pixel of non-zero strength, one byte
// per block, row by row from the block of the rectangle's top-left pixel.
struct SCoveredBlocks {
    int32_t shift = 0;
    int32_t bx0 = 0;
    int32_t by0 = 0;
    int32_t cols = 0;
    bool full = false;  // the strength is 255 everywhere: every block is covered
    std::vector<uint8_t> need;

    bool covered(int32_t bx, int32_t by) const {
        return need[size_t(by - by0) * size_t(cols) + size_t(bx - bx0)] != 0;
    }
};

// Commits every layer block under r that holds a pixel of non-zero strength (the blocks are
// looked for on every core, committed on the calling thread) and hands them back in blocks.
// With the full-strength routine every block under r is taken without a look.  False when a
// block could not get memory; the warning is given once, here.
bool commitCoveredBlocks(const sFlt4Params& p, const sRect& r, SCoveredBlocks& blocks);

// fn(pixel, x, y, cov) for the covered pixels of row y from x0 to x1, all in one block, which
// commitCoveredBlocks has committed into blocks; cov is the strength's low byte, never 0.  A
// block that could not get memory is passed over.
template <class F>
void scanCoveredRun(const sFlt4Params& p, const SCoveredBlocks& blocks, int32_t y, int32_t x0,
                    int32_t x1, F&& fn) {
    if (!blocks.covered(x0 >> blocks.shift, y >> blocks.shift)) return;
    CBlockVMTC& layer = *p.layerTC;
    if (blocks.full) {
        uint8_t* row = layer.seekPixelAddr(x0, y, false);
        for (int32_t x = x0; x < x1 && row != nullptr; ++x)
            fn(reinterpret_cast<psBGRA>(row + 4 * size_t(x - x0)), x, y, 255u);
        return;
    }
    uint8_t* row = nullptr;
    for (int32_t x = x0; x < x1; ++x) {
        const uint32_t cov = p.fnEffectMask(p.maskData, &p.layerPos, x, y) & 0xFF;
        if (cov == 0) continue;
        if (row == nullptr) row = layer.seekPixelAddr(x0, y, false);
        if (row == nullptr) break;
        fn(reinterpret_cast<psBGRA>(row + 4 * size_t(x - x0)), x, y, cov);
    }
}

// The end of the run of r's columns from x0 that lies in one block.
inline int32_t blockRunEnd(const SCoveredBlocks& blocks, const sRect& r, int32_t x0) {
    return std::min(r.x1, (x0 | ((1 << blocks.shift) - 1)) + 1);
}

// scanCoveredRun over row y of r (clipped), block by block: the pixels of one block row lie
// side by side.
template <class F>
void scanCoveredRow(const sFlt4Params& p, const SCoveredBlocks& blocks, const sRect& r, int32_t y,
                    F&& fn) {
    for (int32_t x0 = r.x0; x0 < r.x1; x0 = blockRunEnd(blocks, r, x0))
        scanCoveredRun(p, blocks, y, x0, blockRunEnd(blocks, r, x0), fn);
}

// scanCoveredRun over rows y0 to y1 of r (clipped), a column of blocks at a time: each
// block's rows in turn, so that the pixels handed over follow one another in memory.  With the
// full-strength routine each run goes whole to run(first pixel, x0, x1, y) instead, its pixels
// side by side (a block that could not get memory is passed over).
template <class R, class F>
void scanCoveredRows(const sFlt4Params& p, const SCoveredBlocks& blocks, const sRect& r, int32_t y0,
                     int32_t y1, R&& run, F&& fn) {
    for (int32_t x0 = r.x0; x0 < r.x1; x0 = blockRunEnd(blocks, r, x0)) {
        const int32_t x1 = blockRunEnd(blocks, r, x0);
        for (int32_t y = y0; y < y1; ++y) {
            if (!blocks.full) {
                scanCoveredRun(p, blocks, y, x0, x1, fn);
                continue;
            }
            if (uint8_t* row = p.layerTC->seekPixelAddr(x0, y, false)) run(row, x0, x1, y);
        }
    }
}

// fn(pixel, x, y, cov) for every covered pixel of dstRect; cov is the strength's low byte,
// never 0.  False when dstRect holds nothing or a block could not get memory (the pixels of
// the other blocks are handed over all the same).
template <class F>
bool scanCoveredPixels(const sFlt4Params& p, F&& fn) {
    sRect r;
    if (!clipDstRect(p, r)) return false;
    SCoveredBlocks blocks;
    const bool committed = commitCoveredBlocks(p, r, blocks);
    parallelFor(r.y0, r.y1, rowGrain(r.x1 - r.x0), [&](int32_t b, int32_t e) {
        for (int32_t y = b; y < e; ++y) scanCoveredRow(p, blocks, r, y, fn);
    });
    return committed;
}
