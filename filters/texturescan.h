#pragma once

// The scans of the texture kernels beside scanCoveredPixels: the covered layer pixel of a
// position once the blocks are committed, and the scan whose random draws are tied to the
// pixels of maskRect.

#include <algorithm>
#include <cstdint>

#include "document/image/blockvmtc.h"
#include "filters/flt4params.h"
#include "filters/fltscan.h"
#include "foundation/parallel.h"
#include "foundation/random.h"

// dstRect lies inside maskRect (the engine's rule; the kernels that index a field of
// maskRect's size test it).
inline bool dstInsideMask(const sFlt4Params& p) {
    const sRect &d = p.dstRect, &m = p.maskRect;
    return d.x0 >= m.x0 && d.y0 >= m.y0 && d.x1 <= m.x1 && d.y1 <= m.y1;
}

// The layer pixel at (x, y) and its coverage, or nullptr when its strength is 0 (or its block
// could not get memory).  The blocks are those commitCoveredBlocks made for a rectangle
// holding (x, y).
inline psBGRA coveredPixel(const sFlt4Params& p, const SCoveredBlocks& blocks, int32_t x, int32_t y,
                           uint32_t& cov) {
    if (!blocks.covered(x >> blocks.shift, y >> blocks.shift)) return nullptr;
    cov = blocks.full ? 255u : (p.fnEffectMask(p.maskData, &p.layerPos, x, y) & 0xFF);
    if (cov == 0) return nullptr;
    return reinterpret_cast<psBGRA>(p.layerTC->seekPixelAddr(x, y, false));
}

// fn(pixel, x, y, cov, seed) for every covered pixel of dstRect, where seed is the state of
// the kernels' generator (fltRandom) after `draws` draws for every pixel of maskRect before
// (x, y), row by row from its top-left: the draws of a pixel are the same whatever part of
// maskRect is computed.  fn makes its draws from seed (a copy).  False when dstRect holds
// nothing or a block could not get memory.
template <class F>
bool scanDrawnPixels(const sFlt4Params& p, uint32_t seed, uint32_t draws, F&& fn) {
    sRect r;
    if (!clipDstRect(p, r)) return false;
    SCoveredBlocks blocks;
    const bool committed = commitCoveredBlocks(p, r, blocks);
    const int64_t maskW = int64_t(p.maskRect.x1) - p.maskRect.x0;
    parallelFor(r.y0, r.y1, rowGrain(r.x1 - r.x0), [&](int32_t b, int32_t e) {
        for (int32_t y = b; y < e; ++y) {
            // The sequence has period 2^32, so the count is taken modulo 2^32.
            const int64_t before = (int64_t(y) - p.maskRect.y0) * maskW + (r.x0 - p.maskRect.x0);
            SRand g;
            g.val = seed;
            skipRand(g, uint64_t(before) * draws);
            uint32_t s = g.val;
            for (int32_t x = r.x0; x < r.x1; ++x) {
                const uint32_t here = s;
                for (uint32_t i = 0; i < draws; ++i) s = nextRandSeed(s);
                uint32_t cov = 0;
                psBGRA px = coveredPixel(p, blocks, x, y, cov);
                if (px == nullptr) continue;
                uint32_t own = here;
                fn(px, x, y, cov, own);
            }
        }
    });
    return committed;
}
