#pragma once

// The four basic puts with the opacity multiplied by the colour's own alpha, as the layer-mode
// table and the old blits compose with them.  They belong with the document's pixel-put
// routines; until those hold them they are here.  Only the low byte of a counts.

#include <cstdint>

#include "foundation/pixelput.h"
#include "foundation/records.h"

// pixelPutBlend(colour, a x Ac div 255).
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
