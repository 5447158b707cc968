#pragma once

// Row routines of layer composition and the choice of a layer's put.
//
// Composition puts every pixel of a layer through one fptrPixelPut4core.  Called through the
// routine pointer one pixel at a time that is the slowest part of drawing the view, so the puts
// the view uses most (the normal and the multiply layer) have row routines here that give the
// same bytes as the put, pixel for pixel, four or eight pixels at a time (SSE2, AVX2).  Every
// other put runs through its pointer.
//
// A row routine of a put P does, for i in 0 .. w - 1, exactly P(dst + i, src[i], alpha); it may
// skip a pixel only where P leaves it unchanged.

#include <cstdint>

#include "base/records.h"
#include "foundation/pixelput.h"

class CLayerData;

// Puts w source pixels into w destination pixels at alpha.
using fptrPutRow = void (*)(psBGRA dst, const sBGRA* src, int32_t w, uint32_t alpha);

// The normal layer's put for a row: pixelPutBlend(dst, s, a x As div 255) per pixel (the
// destination alpha is kept); source pixels of alpha 0 leave their pixel as it is.
void putRowStdA(psBGRA dst, const sBGRA* src, int32_t w, uint32_t alpha);
// The multiply layer's put for a row: pixelPutMultiply(dst, s, a x As div 255) per pixel.
void putRowMulA(psBGRA dst, const sBGRA* src, int32_t w, uint32_t alpha);

// The instruction sets the row routines come in.
enum class ERowIsa : uint8_t { kPlain, kSse2, kAvx2 };
// The normal and the multiply row routine in one instruction set (alpha 0..255), so that each
// form can be checked against its put; nullptr where this build or this processor lacks it.
// putRowStdA and putRowMulA run the best form the processor has.
fptrPutRow putRowStdAFor(ERowIsa isa);
fptrPutRow putRowMulAFor(ERowIsa isa);

// The row routine that does the work of fn: the routines above for the normal and the multiply
// layer puts of the layer-mode table; nullptr for every other put.
fptrPutRow findPutRow(fptrPixelPut4core fn);

// A put as a composition runs it: the pixel routine and, when there is one, its row routine.
struct SLayerPut {
    fptrPixelPut4core fn = nullptr;
    fptrPutRow row = nullptr;
};

// The put with its row routine looked up.
SLayerPut makeLayerPut(fptrPixelPut4core fn);

// w pixels of src put into dst at alpha through the row routine, else pixel by pixel.
void putLayerRow(const SLayerPut& put, psBGRA dst, const sBGRA* src, int32_t w, uint32_t alpha);
// w pixels of dst each given col at alpha, the same way.
void fillLayerRow(const SLayerPut& put, psBGRA dst, uint32_t col, int32_t w, uint32_t alpha);

// The attributes of a layer that composing it reads.
struct SLayerBltAttr {
    // Opacity 0..255.
    uint8_t trans = 255;
    // Blend mode (its low 7 bits name the mode).
    uint32_t mode = 0;
    bool ditherEnable = false;
    // Dither density 0..255.
    uint8_t dither = 255;
    // The layer's stored random state.
    SRand dizRand;
};

// The put that composes a layer: fnPutA of its mode's row of the layer-mode table.  With
// dithering on, a random state is made (seeded from the layers' millisecond clock, layerSeedClock,
// with range 0..255 when part is true, else a copy of the layer's state, which is never advanced),
// the dithering put is installed over fnPutA with the layer's density and pixelPutRandom is the
// result. fn is nullptr for a mode that names no row.
SLayerPut prepareLayerPut(const SLayerBltAttr& ld, bool part);

// The attributes of ld that composing it reads.
SLayerBltAttr layerBltAttr(const CLayerData& ld);
