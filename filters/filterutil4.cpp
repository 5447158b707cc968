/*
 * Checks the parameter block shared by the filter kernels and runs per-pixel recolouring over the
 * covered part of a layer. Each scan first passes checkFlt4Params, then gives scanCoveredPixels a
 * lambda that works out the new colour from the pixel, a table or the flow image and merges it at
 * the pixel's strength. The lambdas hold references to the caller's table and keep no state
 * between pixels, so the order of the pixels does not matter.
 */
#include "filters/filterutil4.h"

#include "filters/fltscan.h"
#include "foundation/colormath.h"
#include "foundation/pixelput.h"
#include "foundation/tmtc.h"

namespace {

// The area of r is positive: both sides are.
bool positiveArea(const sRect& r) {
    return r.x1 > r.x0 && r.y1 > r.y0;
}

void putWith(bool protect, psBGRA dst, uint32_t col, uint32_t cov) {
    if (protect)
        pixelPutBlend(dst, col, cov);
    else
        putAlphaMerge(dst, col, cov);
}

}  // namespace

bool checkFlt4Params(const sFlt4Params* params) {
    // The null test has to come before the reference is formed from the pointer.
    if (params == nullptr) return false;
    const sFlt4Params& p = *params;
    // All six pointers are demanded together, whether or not a given scan's own lambda uses them.
    // Sizes are not compared here; copyFlowRect therefore does its own bounds test.
    return p.layerTC != nullptr && p.maskData != nullptr && p.bkupTC != nullptr &&
           p.flowTC != nullptr && p.flowCh != nullptr && p.fnEffectMask != nullptr &&
           positiveArea(p.maskRect) && positiveArea(p.dstRect);
}

bool applyChannelTable(const sFlt4Params* params, const TFltColorTable& table, bool protect) {
    if (!checkFlt4Params(params)) return false;
    return scanCoveredPixels(*params, [&](psBGRA px, int32_t, int32_t, uint32_t cov) {
        // All four channels are looked up before the put changes the pixel.
        const sBGRA c{table[px->B].B, table[px->G].G, table[px->R].R, table[px->A].A};
        putWith(protect, px, c.word(), cov);
    });
}

bool applyGrayColorTable(const sFlt4Params* params, const TFltColorTable& colours, bool protect) {
    if (!checkFlt4Params(params)) return false;
    return scanCoveredPixels(*params, [&](psBGRA px, int32_t, int32_t, uint32_t cov) {
        putWith(protect, px, colours[calcGray(*px)].word(), cov);
    });
}

bool applyGrayTableKeepAlpha(const sFlt4Params* params, const TFltColorTable& table, bool protect) {
    if (!checkFlt4Params(params)) return false;
    return scanCoveredPixels(*params, [&](psBGRA px, int32_t, int32_t, uint32_t cov) {
        // A copy is taken because the alpha is replaced next; the table itself stays shared and
        // constant.
        sBGRA c = table[calcGray(*px)];
        c.A = table[px->A].A;
        putWith(protect, px, c.word(), cov);
    });
}

bool clearRect(const sFlt4Params* params, bool flag) {
    // The flag is tested first, so with it set even a null params is never looked at.
    if (flag || !checkFlt4Params(params)) return false;
    return scanCoveredPixels(
        *params, [](psBGRA px, int32_t, int32_t, uint32_t cov) { putAlphaMerge(px, 0, cov); });
}

bool copyFlowRect(const sFlt4Params* params, bool flag) {
    if (flag || !checkFlt4Params(params)) return false;
    const TMTC& flow = *params->flowTC;
    const sSize fs = flow.FPSZ();
    return scanCoveredPixels(*params, [&](psBGRA px, int32_t x, int32_t y, uint32_t cov) {
        // The flow image may be smaller than the layer. Pixels beyond its right or bottom edge are
        // left as they are, and the result does not tell of them.
        if (x < fs.x && y < fs.y) putAlphaMerge(px, flow.getColor(x, y), cov);
    });
}

TFltColorTable identityColorTable() {
    TFltColorTable t;
    // The counter is wider than a byte because a uint8_t could never reach 256 and the loop would
    // not end.
    for (int32_t i = 0; i < 256; ++i) t[i] = {uint8_t(i), uint8_t(i), uint8_t(i), uint8_t(i)};
    return t;
}
