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

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/records.h"
#include "foundation/parallel.h"
#include "foundation/pixelput.h"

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

// The millisecond clock that seeds layer dithering (a new layer's dizRand and the dither of a
// part composition).  Tests install a fixed one.
using fptrMsClock = uint32_t (*)();
// The clock in use: the monotonic clock in milliseconds, truncated to 32 bits, by default.
uint32_t layerSeedClock();
// Installs a clock (nullptr restores the default); returns the one installed before.
fptrMsClock setLayerSeedClock(fptrMsClock fn);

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
// the dithering put is installed over fnPutA with the layer's density on the calling thread and
// pixelPutRandom is the result; a composition that hands it to other threads gives each of them
// that state advanced past the draws before its part (parallelPutBands), so the pattern is the
// one of a single pass.  fn is nullptr for a mode that names no row.
SLayerPut prepareLayerPut(const SLayerBltAttr& ld, bool part);

// ---- passes on every core ----

// True for a put whose result depends on the order of its calls: the dithering put, whose
// pattern follows the order of the pixels it visits.
inline bool putFollowsOrder(fptrPixelPut4core fn) {
    return fn == pixelPutRandom;
}

// A put that writes nothing and only counts its calls, on the calling thread; takePutCount gives
// the calls since the last take and starts the count again from 0.
void pixelPutCount(psBGRA dst, uint32_t col, uint32_t a);
uint64_t takePutCount();

// The number of calls f(pixelPutCount) makes of the put it is given.
template <class F>
uint64_t countPutCalls(F&& f) {
    takePutCount();
    f(pixelPutCount);
    return takePutCount();
}

// The calling thread's dithering put as it stands (getRandomPut), to hand to other threads.
struct SDitherState {
    fptrPixelPut4core fn = nullptr;
    SRand rand;
    uint32_t density = 0;
};
SDitherState currentDither();
// Installs st on the calling thread with its random state advanced by draws.
void installDither(const SDitherState& st, uint64_t draws);

// work(put, b, e) over the bands [b, e) of [0, n) of a pass, on every core in chunks of at least
// grain bands: each band writes only its own pixels, puts only through put, and the bands one
// after another make the order of a single pass.  Any put but the dithering one is handed on as
// it is.  The dithering put (installed on the calling thread) draws in the order of its calls:
// drawsOf(k) (run on any thread, before any work) gives the calls band k makes of it, each chunk
// installs the calling thread's state advanced past the draws of the bands before it, and
// afterwards the calling thread's state stands where a single pass leaves it.  So the pattern is
// the one of a single pass on any number of threads.  work must not start parallel loops of its
// own: a thread waiting in one may take up another chunk, which would replace its dithering put.
template <class Count, class Work>
void parallelPutBands(int32_t n, int32_t grain, fptrPixelPut4core put, Count&& drawsOf,
                      Work&& work) {
    if (n <= 0) return;
    if (!putFollowsOrder(put)) {
        parallelFor(0, n, grain, [&](int32_t b, int32_t e) { work(put, b, e); });
        return;
    }
    if (n <= grain || parallelThreads() == 1) {
        work(put, 0, n);
        return;
    }
    const SDitherState st = currentDither();
    std::vector<uint64_t> before(size_t(n) + 1, 0);
    parallelFor(0, n, grain, [&](int32_t b, int32_t e) {
        for (int32_t k = b; k < e; ++k) before[size_t(k) + 1] = drawsOf(k);
    });
    for (size_t k = 1; k < before.size(); ++k) before[k] += before[k - 1];
    parallelFor(0, n, grain, [&](int32_t b, int32_t e) {
        installDither(st, before[size_t(b)]);
        work(put, b, e);
    });
    installDither(st, before.back());
}
