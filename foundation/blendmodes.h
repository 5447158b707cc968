#pragma once

// The per-pixel arithmetic of the layer blend modes beyond multiply, add, subtract and normal.
//
// Each mode has a colour function F(d, s) of the destination pixel and the colour and three
// puts of the shape fptrPixelPut4core:
// - the plain put pixelPutX(dst, col, a): pixelPutBlend(dst, F, a); the destination alpha is
//   kept (linear burn subtracts instead: d := max(0, d - (255 - s) x a div 255));
// - the alpha put pixelPutXA(dst, col, a): the plain put at a x (alpha of col) div 255;
// - the compositing put mixX(dst, col, a): a source pixel with alpha merged into a destination
//   with alpha; e = (alpha of col) x a div 255, f = the destination alpha, and the union
//   u = f + e - f x e div 255 becomes the destination alpha.
// Only the low byte of a counts. All divisions truncate toward zero; "clamp" limits to 0..255.
// Nothing calls the puts by name: the layer-mode table and the blend tables reach them.
//
// Colour functions take and return pixel words (0xAARRGGBB); the alpha byte of their result
// means nothing (0 for the per-channel modes, the alpha of the rescaled colour for the four
// HLS modes).

#include <array>
#include <cstdint>

#include "base/records.h"
#include "foundation/pixelput.h"

// A colour function F(dst, col) of the destination pixel and the colour.
using fptrBlendColor = uint32_t (*)(uint32_t dst, uint32_t col);

// The plain put of colour function fn: nothing when the low byte of a is 0, else
// pixelPutBlend(dst, fn(dst, col), a).
template <fptrBlendColor fn>
inline void blendColorPut(psBGRA dst, uint32_t col, uint32_t a) {
    if ((a & 255) == 0) return;
    pixelPutBlend(dst, fn(dst->word(), col), a);
}

// The alpha of an alpha put: (low byte of a) x (alpha of col) div 255.
inline uint32_t alphaPutAlpha(uint32_t col, uint32_t a) {
    return (a & 255) * (col >> 24) / 255;
}

// ---- per-channel rules (d and s are bytes 0..255; results are 0..255) -----------------------

// d + s - d x s div 255.
uint32_t screenByte(uint32_t d, uint32_t s);
// s = 0: 255 when d = 255, else 0. Otherwise c = (255 - d) x 255 div s; 255 - c when c < 255,
// else 0.
uint32_t burnByte(uint32_t d, uint32_t s);
// s = 255: 255 when d is not 0, else 0. Otherwise c = d x 255 div (255 - s); c when c < 255,
// else 255.
uint32_t dodgeByte(uint32_t d, uint32_t s);
// s >= 128: 255 when s = 255, else c = d x 255 div (255 - s) and c shr 1 when c < 510, else
// 255. s < 128: 0 when s = 0, else c = (255 - d) x 255 div s and 255 - c div 2 when c < 510,
// else 0.
uint32_t vividByte(uint32_t d, uint32_t s);
// clamp(d + 2s - 256): 256, so that s = 128 leaves d one step darker rather than unchanged.
uint32_t linearLightByte(uint32_t d, uint32_t s);
// 2s - 255 when d < 2s - 255; otherwise min(d, 2s).
uint32_t pinByte(uint32_t d, uint32_t s);

// The soft-light curve D(d): x = d x 65536 div 255 in 16.16; above a quarter
// (fixSqrt(x) x 255) shr 16, else (((16x - 12)x + 4)x x 255) shr 16 with 16.16 products.
uint32_t softLightCurve(uint32_t d);

// ---- colour functions --------------------------------------------------------------------

uint32_t blendScreen(uint32_t dst, uint32_t col);
uint32_t blendColorBurn(uint32_t dst, uint32_t col);
uint32_t blendColorDodge(uint32_t dst, uint32_t col);
// d < 128: 2ds div 255, else (65025 - 2(255 - d)(255 - s)) div 255 (tested on the destination).
uint32_t blendOverlay(uint32_t dst, uint32_t col);
// The overlay rule tested on the source: s < 128 picks the first form.
uint32_t blendHardLight(uint32_t dst, uint32_t col);
// s < 128: (255d - (255 - 2s) x (d x (255 - d) div 255)) div 255;
// s >= 128: (255d + (D(d) - d)(2s - 255)) div 255.
uint32_t blendSoftLight(uint32_t dst, uint32_t col);
// d + s - 2 x (d x s div 255).
uint32_t blendExclusion(uint32_t dst, uint32_t col);
uint32_t blendVividLight(uint32_t dst, uint32_t col);
uint32_t blendLinearLight(uint32_t dst, uint32_t col);
uint32_t blendPinLight(uint32_t dst, uint32_t col);

// Rescales colour c to the channel range r (max - min) and moves it to the luminance y
// (calcGray), keeping c's alpha:
// 1. lo, hi: the smallest and largest of c's R, G, B;
// 2. r = 0 or hi = lo: grey y;
// 3. X' = (X - lo) x r div (hi - lo), l = calcGray(X'), diff = y - l;
// 4. hi + diff <= 255 (hi of c itself): diff < 0 scales X' := X' x y div l, else X' += diff;
// 5. hi + diff > 255: gaps g = hi - X', u = calcGray(g) (1 when below 2),
//    X' := 255 - g x (255 - y) div u;
// 6. each channel clamped.
uint32_t setLumSat(uint32_t c, int32_t r, int32_t y);

// The hue (and saturation) of col with the range and luminance of the destination.
uint32_t blendHue(uint32_t dst, uint32_t col);
// The destination's hue with col's range, at the destination's luminance.
uint32_t blendSaturation(uint32_t dst, uint32_t col);
// col's hue and range at the destination's luminance.
uint32_t blendColor(uint32_t dst, uint32_t col);
// The destination's hue and range at col's luminance.
uint32_t blendLuminosity(uint32_t dst, uint32_t col);

// ---- plain puts ----------------------------------------------------------------------------

void pixelPutScreen(psBGRA dst, uint32_t col, uint32_t a);
void pixelPutDifference(psBGRA dst, uint32_t col, uint32_t a);  // F = abs(d - s)
void pixelPutDarken(psBGRA dst, uint32_t col, uint32_t a);      // F = min(d, s)
void pixelPutLighten(psBGRA dst, uint32_t col, uint32_t a);     // F = max(d, s)
void pixelPutColorBurn(psBGRA dst, uint32_t col, uint32_t a);
void pixelPutColorDodge(psBGRA dst, uint32_t col, uint32_t a);
void pixelPutOverlay(psBGRA dst, uint32_t col, uint32_t a);
void pixelPutHardLight(psBGRA dst, uint32_t col, uint32_t a);
void pixelPutSoftLight(psBGRA dst, uint32_t col, uint32_t a);
void pixelPutExclusion(psBGRA dst, uint32_t col, uint32_t a);
void pixelPutLinearBurn(psBGRA dst, uint32_t col, uint32_t a);
void pixelPutVividLight(psBGRA dst, uint32_t col, uint32_t a);
void pixelPutLinearLight(psBGRA dst, uint32_t col, uint32_t a);
void pixelPutPinLight(psBGRA dst, uint32_t col, uint32_t a);
void pixelPutHue(psBGRA dst, uint32_t col, uint32_t a);
void pixelPutSaturation(psBGRA dst, uint32_t col, uint32_t a);
void pixelPutColor(psBGRA dst, uint32_t col, uint32_t a);
void pixelPutLuminosity(psBGRA dst, uint32_t col, uint32_t a);

// ---- alpha puts ----------------------------------------------------------------------------

void pixelPutScreenA(psBGRA dst, uint32_t col, uint32_t a);
void pixelPutDifferenceA(psBGRA dst, uint32_t col, uint32_t a);
void pixelPutDarkenA(psBGRA dst, uint32_t col, uint32_t a);
void pixelPutLightenA(psBGRA dst, uint32_t col, uint32_t a);
void pixelPutColorBurnA(psBGRA dst, uint32_t col, uint32_t a);
void pixelPutColorDodgeA(psBGRA dst, uint32_t col, uint32_t a);
void pixelPutOverlayA(psBGRA dst, uint32_t col, uint32_t a);
void pixelPutHardLightA(psBGRA dst, uint32_t col, uint32_t a);
void pixelPutSoftLightA(psBGRA dst, uint32_t col, uint32_t a);
void pixelPutExclusionA(psBGRA dst, uint32_t col, uint32_t a);
void pixelPutLinearBurnA(psBGRA dst, uint32_t col, uint32_t a);
void pixelPutVividLightA(psBGRA dst, uint32_t col, uint32_t a);
void pixelPutLinearLightA(psBGRA dst, uint32_t col, uint32_t a);
void pixelPutPinLightA(psBGRA dst, uint32_t col, uint32_t a);
void pixelPutHueA(psBGRA dst, uint32_t col, uint32_t a);
void pixelPutSaturationA(psBGRA dst, uint32_t col, uint32_t a);
void pixelPutColorA(psBGRA dst, uint32_t col, uint32_t a);
void pixelPutLuminosityA(psBGRA dst, uint32_t col, uint32_t a);

// ---- compositing puts ----------------------------------------------------------------------

// Own formulas (nothing but the alpha changes when u = 0), per channel:
//   mixScreen:     clamp((d f + s e - (f e div 255)(d s div 255)) div u)
//   mixDifference: p = f d; clamp((e |255 s - p| + (255 - e) p) div (255 u))
//   mixDarken:     m = d f + 255 (255 - f); clamp((e min(255 s, m) + (255 - e) m) div (255 u))
//   mixLighten:    p = f d; clamp((e max(255 s, p) + (255 - e) p) div (255 u))
void mixScreen(psBGRA dst, uint32_t col, uint32_t a);
void mixDifference(psBGRA dst, uint32_t col, uint32_t a);
void mixDarken(psBGRA dst, uint32_t col, uint32_t a);
void mixLighten(psBGRA dst, uint32_t col, uint32_t a);

// mixPixelParam with flags empty, fnPut1 pixelPutBlend, fnPut2 the mode's plain put and the
// mode's neutral colour as c0 (white for the darkening modes and the HLS modes, black for
// dodge and exclusion, 0x7F grey for the contrast modes).
void mixColorBurn(psBGRA dst, uint32_t col, uint32_t a);
void mixColorDodge(psBGRA dst, uint32_t col, uint32_t a);
void mixOverlay(psBGRA dst, uint32_t col, uint32_t a);
void mixHardLight(psBGRA dst, uint32_t col, uint32_t a);
void mixSoftLight(psBGRA dst, uint32_t col, uint32_t a);
void mixExclusion(psBGRA dst, uint32_t col, uint32_t a);
void mixLinearBurn(psBGRA dst, uint32_t col, uint32_t a);
void mixVividLight(psBGRA dst, uint32_t col, uint32_t a);
void mixLinearLight(psBGRA dst, uint32_t col, uint32_t a);
void mixPinLight(psBGRA dst, uint32_t col, uint32_t a);
void mixHue(psBGRA dst, uint32_t col, uint32_t a);
void mixSaturation(psBGRA dst, uint32_t col, uint32_t a);
void mixColor(psBGRA dst, uint32_t col, uint32_t a);
void mixLuminosity(psBGRA dst, uint32_t col, uint32_t a);
