/*
 * Composites one source colour into one destination pixel through a working copy, then divides
 * that copy's channels by the union of both alphas.
 */
#include "foundation/tcmix.h"

#include "foundation/pixelput.h"

namespace {

inline uint8_t divByAlpha(uint32_t v, uint32_t g) {
    // g must not be 0, which mixPixelParam ensures by returning early; v = 64 with g = 128 gives
    // 16320 / 128 = 127.
    const uint32_t r = v * 255 / g;
    return static_cast<uint8_t>(r > 255 ? 255 : r);
}

}  // namespace

void mixPixelParam(psBGRA dst, uint32_t col, uint32_t a, const sTCMixParam& mix) {
    const uint32_t e = mulDiv255(col >> 24, a & 255);
    if (e == 0 && mtfHas(mix.flags, mtfNopSrcTP)) return;

    const uint32_t old = dst->word();
    const uint32_t c = dst->A;
    const uint32_t g = c + e - mulDiv255(c, e);
    dst->A = static_cast<uint8_t>(g);
    if (g == 0) return;

    sBGRA w = mtfHas(mix.flags, mtfInitSrc) ? sBGRA::fromWord(col) : mix.c0;
    if (mix.fnPut1 != nullptr) mix.fnPut1(&w, old, c);
    if (mix.fnPut2 != nullptr) mix.fnPut2(&w, col, e);

    dst->R = divByAlpha(w.R, g);
    dst->G = divByAlpha(w.G, g);
    dst->B = divByAlpha(w.B, g);
    dst->A = static_cast<uint8_t>(g);
}
