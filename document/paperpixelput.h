#pragma once

// The document's pixel-put routines: how a colour with a coverage combines with a pixel of the
// layer being painted or merged. Every routine here has the shape fptrPixelPut4core
// (pixel, colour, coverage); only the low byte of the coverage counts. A is the pixel's alpha
// byte, Ac the colour's.

#include <cstdint>

#include "base/records.h"
#include "foundation/pixelput.h"

// Paint that builds up alpha: coverage 0 does nothing; coverage 255 stores the colour's B, G, R
// with alpha 255; otherwise an opaque pixel takes pixelPutBlend(colour, coverage), and a pixel
// with less alpha first gains A' = A + coverage x (255 - A) div 255 and then takes the colour
// at coverage x 255 div A', so the colour shows at full strength where the pixel was empty.
void putAlphaOver(psBGRA dst, uint32_t col, uint32_t a);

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
