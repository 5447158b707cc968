/*
 * Puts that change one destination pixel, or one byte of a channel, in place from a colour and a
 * coverage. The three merges first scale the coverage by the colour's own alpha and then settle
 * alpha and colour together, while the erase and lightness puts ignore the colour passed. No state
 * is kept between calls; mulTable and lightnessCurve are only read, so the curve has to be built
 * before putLightnessCurve runs.
 */
#include "document/image/paintputs.h"

#include "foundation/colorconv.h"

void putAlphaOver(psBGRA dst, uint32_t col, uint32_t a) {
    putAlphaOverAt(dst, col, a);
}

void mergeNormal(psBGRA dst, uint32_t col, uint32_t a) {
    putAlphaOver(dst, col, mulTable[a & 255][col >> 24]);
}

void mergeMultiply(psBGRA dst, uint32_t col, uint32_t a) {
    // With A = 255, a colour alpha of 255 and coverage 128, e = 128, g = 128 and h = 255; d = 200
    // and s = 100 then give m = 78 and (51000 + 12800 - 28416) / 255 = 138, about halfway from 200
    // to 78.
    const int32_t e = int32_t(mulDiv255(col >> 24, a & 255));
    const int32_t f = dst->A;
    const int32_t g = int32_t(mulDiv255(uint32_t(f), uint32_t(e)));
    const int32_t h = f + e - g;
    dst->A = static_cast<uint8_t>(h);
    // h is 0 only when both alphas are 0; leaving here keeps the division in channel defined.
    if (h <= 0) return;
    const sBGRA c = sBGRA::fromWord(col);
    auto channel = [&](uint8_t dv, uint8_t sv) {
        const int32_t d = dv;
        const int32_t s = sv;
        const int32_t m = int32_t(mulDiv255(uint32_t(d), uint32_t(s)));
        // Truncating division; the sum is not negative for byte inputs, the clamp only guards.
        return clampByte((d * f + s * e - g * (s + d - m)) / h);
    };
    dst->B = channel(dst->B, c.B);
    dst->G = channel(dst->G, c.G);
    dst->R = channel(dst->R, c.R);
}

void mergeLinear(psBGRA dst, uint32_t col, uint32_t a) {
    const uint32_t c = mulTable[a & 255][col >> 24];
    const uint32_t e = dst->A;
    const uint32_t f = mulTable[e][c];
    if (e + c == f) return;  // both alphas 0
    // With both alphas at 255 the channels simply add up and clamp; with c = 0, g equals e and the
    // colour stays as it was.
    const uint32_t g = (e != 0 && c != 0) ? 255 : e + c - f;
    const sBGRA s = sBGRA::fromWord(col);
    auto channel = [&](uint8_t dv, uint8_t sv) {
        return clampByte(int32_t((uint32_t(dv) * e + uint32_t(sv) * c) / g));
    };
    dst->B = channel(dst->B, s.B);
    dst->G = channel(dst->G, s.G);
    dst->R = channel(dst->R, s.R);
    dst->A = static_cast<uint8_t>(g);
}

void putMaxScaled(uint8_t* dst, uint32_t v, uint32_t a) {
    putMaxScaledAt(dst, v, a);
}

void putAlphaErase(psBGRA dst, uint32_t /*col*/, uint32_t a) {
    a &= 255;
    if (a == 0) return;
    dst->A = static_cast<uint8_t>(dst->A - mulTable[a][dst->A]);
}

void putAlphaMerge(psBGRA dst, uint32_t col, uint32_t a) {
    a &= 255;
    const uint32_t na = blend255(col >> 24, dst->A, a);
    dst->A = static_cast<uint8_t>(na);
    if (na != 0) pixelPutBlend(dst, col, a);
}

void putLightnessCurve(psBGRA dst, uint32_t /*col*/, uint32_t a) {
    sHLS hls;
    bgraToHLS(*dst, hls);
    // A curve entry of 65536 comes back as 65536 x 255 = 0xFF0000, full lightness.
    hls.lightness = int32_t(curveLookup(lightnessCurve, hls.lightness));
    sBGRA c = *dst;
    hlsToBGRA(hls, c);
    pixelPutBlend(dst, c.word(), a);
}
