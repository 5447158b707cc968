#pragma once

// The plain value and colour puts of the document: what a coverage does to a value of an 8-bit
// channel or to a pixel of a 32-bit image, as the layer merges, the blend tables, the text and
// the filters compose with them and as the stroke chain (document/pen/paperpixelput.h) installs
// them in its slots.  Also here: the airbrush profiles and the lightness curve of the darken
// and lighten pens.
//
// Every 32-bit put has the shape fptrPixelPut4core (pixel, colour, coverage); only the low byte
// of the coverage counts.  A is the pixel's alpha byte, Ac the colour's.  The profile and the
// curve belong to the user-interface thread.

#include <array>
#include <cstdint>

#include "base/records.h"
#include "foundation/pixelput.h"

class TStroke;

// ---- the airbrush profile and the lightness curve ----

inline constexpr int32_t kAirProfileSize = 2048;
using TAirProfile = std::array<uint32_t, kAirProfileSize>;
// 16.16 values 0..0xFF0000, entry 0 at the dab centre, entry 2047 at the rim, for the kind
// currentAirMap.
extern TAirProfile airBrushProfile;
extern uint8_t currentAirMap;
// 16.16 values 0..65536, built at the start of a darken or lighten stroke.
extern TAirProfile lightnessCurve;

// With a stroke its m_abMap := kind; when force is set or kind differs from currentAirMap,
// currentAirMap := kind and the profile is rebuilt.  Bit 7 of the kind is ignored in the
// build; a kind that names no profile leaves the entries as they are.
void setAirMap(TStroke* stroke, uint8_t kind, bool force);
// Entry i of profile kind (bit 7 ignored): see the table in paintputs_profile.cpp.  False for a
// kind that names no profile.
bool buildAirProfile(TAirProfile& table, uint8_t kind);
// Entry i := floatToFix(Power(i / 2047, gamma)).
void makeGammaTable(TAirProfile& table, float gamma);
// table[(v shr 13) x 2047 div 2040] x 255 for a 16.16 value v of 0..0xFF0000 (a value outside
// is limited to that range first).
uint32_t curveLookup(const TAirProfile& table, int32_t v);

// ---- value and colour puts ----

// v := coverage x value div 255 (mulTable); the byte becomes v when it is below.
void putMaxScaled(uint8_t* dst, uint32_t v, uint32_t a);
// putMaxScaled in line, for loops that put many pixels with one routine.
inline void putMaxScaledAt(uint8_t* dst, uint32_t v, uint32_t a) {
    const uint8_t m = mulTable[a & 255][v & 255];
    if (*dst < m) *dst = m;
}

// Paint that builds up alpha: coverage 0 does nothing; coverage 255 stores the colour's B, G, R
// with alpha 255; otherwise an opaque pixel takes pixelPutBlend(colour, coverage), and a pixel
// with less alpha first gains A' = A + coverage x (255 - A) div 255 and then takes the colour
// at coverage x 255 div A', so the colour shows at full strength where the pixel was empty.
void putAlphaOver(psBGRA dst, uint32_t col, uint32_t a);
// Entry d (1..255) is ceil(2^32 / d), so that x / d = (x x entry) >> 32 exactly for x below
// 2^16: the error of the entry, below d, times x stays below 2^32.  Entry 0 is 0.
inline constexpr std::array<uint64_t, 256> kByteReciprocal = [] {
    std::array<uint64_t, 256> t{};
    for (uint64_t d = 1; d < 256; ++d) t[d] = ((uint64_t(1) << 32) + d - 1) / d;
    return t;
}();
// x div d for x below 2^16 and d in 1..255, without a division.
inline uint32_t divByByte(uint32_t x, uint32_t d) {
    return uint32_t((uint64_t(x) * kByteReciprocal[d & 255]) >> 32);
}

// putAlphaOver in line, for loops that put many pixels with one routine.
inline void putAlphaOverAt(psBGRA dst, uint32_t col, uint32_t a) {
    a &= 255;
    if (a == 0) return;
    if (a == 255) {
        const sBGRA c = sBGRA::fromWord(col);
        dst->B = c.B;
        dst->G = c.G;
        dst->R = c.R;
        dst->A = 255;
        return;
    }
    if (dst->A == 255) {
        pixelPutBlendAt(dst, col, a);
        return;
    }
    // A' >= a >= 1, so the division is defined and its quotient is at most 255.
    const uint32_t na = uint32_t(dst->A) + mulTable[a][255 - dst->A];
    dst->A = static_cast<uint8_t>(na);
    pixelPutBlendAt(dst, col, divByByte(a * 255, na));
}

// The merge of a normal layer: putAlphaOver at coverage x Ac div 255.
void mergeNormal(psBGRA dst, uint32_t col, uint32_t a);

// The merge of a multiply layer into a layer with alpha. e = Ac x coverage div 255, f = A,
// g = f x e div 255, h = f + e - g becomes the alpha; h = 0 stops there. Each of R, G, B is
// (d x f + s x e - g x (s + d - d x s div 255)) div h, clamped to 0..255.
void mergeMultiply(psBGRA dst, uint32_t col, uint32_t a);

// The merge of an add or subtract layer. c = coverage x Ac div 255, e = A; when both are 0
// nothing changes. The new alpha g is 255 when both are non-zero, else the one that is not;
// each of R, G, B is (d x e + s x c) div g, clamped to 0..255.
void mergeLinear(psBGRA dst, uint32_t col, uint32_t a);

// The four basic puts with the opacity multiplied by the colour's own alpha, as the layer-mode
// table and the old blits compose with them.  putStdA is pixelPutBlend(colour, a x Ac div 255),
// the others likewise with their own put.
inline void putStdA(psBGRA dst, uint32_t col, uint32_t a) {
    pixelPutBlend(dst, col, mulDiv255(a & 255, col >> 24));
}
inline void putMulA(psBGRA dst, uint32_t col, uint32_t a) {
    pixelPutMultiply(dst, col, mulDiv255(a & 255, col >> 24));
}
inline void putAddA(psBGRA dst, uint32_t col, uint32_t a) {
    pixelPutAdd(dst, col, mulDiv255(a & 255, col >> 24));
}
inline void putSubA(psBGRA dst, uint32_t col, uint32_t a) {
    pixelPutSub(dst, col, mulDiv255(a & 255, col >> 24));
}

// Erasing: coverage 0 does nothing; else A := A - coverage x A div 255.  The colour is
// ignored.
void putAlphaErase(psBGRA dst, uint32_t col, uint32_t a);
// A := blend255(Ac, A, coverage) (the alpha moves toward the colour's by the coverage); when
// that is not 0, pixelPutBlend(colour, coverage).
void putAlphaMerge(psBGRA dst, uint32_t col, uint32_t a);
// The pixel's lightness through curveLookup(lightnessCurve), then pixelPutBlend of that colour
// at the coverage; the colour passed is ignored.
void putLightnessCurve(psBGRA dst, uint32_t col, uint32_t a);
