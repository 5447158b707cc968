#pragma once

// The smallest pixel operations: putting one colour into one 32-bit pixel at an alpha, mixing
// into one 8-bit pixel, the division by 255 they share, the product tables and the dithering
// put that applies another put at random positions only.
//
// Pixels are sBGRA words (B bits 0-7, G 8-15, R 16-23, A 24-31). Every 32-bit put keeps the
// destination's alpha byte (except pixelPutCopy) and uses only the low byte of its alpha.

#include <array>
#include <cstdint>

#include "base/records.h"
#include "foundation/pixelputfn.h"

// 256 x 256 byte tables, indexed [i][j]. They are constant-initialised (built by the compiler),
// so they are valid before any other unit's static initialiser runs.
using TByteTable256 = std::array<std::array<uint8_t, 256>, 256>;

// [i][j] = i * j div 255.
extern const TByteTable256 mulTable;
// [i][j] = 255 - (i * (255 - j) div 255): j faded toward 255 by the amount i.
extern const TByteTable256 invMulTable;
// [a][d], d the low byte of a signed difference -128..127: the low byte of 2 * d * a / 255
// truncated toward zero; adding an entry to a byte modulo 256 adds the signed value.
extern const TByteTable256 halfDeltaTable;

// x div 255 for products of two bytes: (x * 32897) >> 23 in unsigned 32-bit arithmetic.
inline constexpr uint32_t kDiv255Mul = 32897;
inline constexpr uint32_t kDiv255One = 8388735;  // 255 * 32897

// v limited to 0..255.
inline uint8_t clampByte(int32_t v) {
    return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// a * b div 255 for bytes a, b.
inline uint32_t mulDiv255(uint32_t a, uint32_t b) {
    return (a * kDiv255Mul * b) >> 23;
}

// a over b at alpha c (all bytes).
inline uint32_t blend255(uint32_t a, uint32_t b, uint32_t c) {
    return (a * c * kDiv255Mul + b * (kDiv255One - c * kDiv255Mul)) >> 23;
}

// Blends v into the byte at dst with alpha a; a = 255 stores v exactly. Only the low bytes of
// v and a count. Has the shape fptrPixelPut1.
void blendByte(uint8_t* dst, uint32_t v, uint32_t a);

// col's B, G and R put into dst at alpha a through the channel rule mix(s, d, a): nothing at
// alpha 0, a plain copy at 255; the alpha byte kept.
template <auto mix>
inline void putAtAlpha(psBGRA dst, uint32_t col, uint32_t a) {
    a &= 255;
    if (a == 0) return;
    const sBGRA c = sBGRA::fromWord(col);
    if (a == 255) {
        dst->B = c.B;
        dst->G = c.G;
        dst->R = c.R;
        return;
    }
    dst->B = uint8_t(mix(c.B, dst->B, a));
    dst->G = uint8_t(mix(c.G, dst->G, a));
    dst->R = uint8_t(mix(c.R, dst->R, a));
}

// pixelPutBlend in line, for loops that put many pixels with one routine.
inline void pixelPutBlendAt(psBGRA dst, uint32_t col, uint32_t a) {
    putAtAlpha<blend255>(dst, col, a);
}

// 32-bit puts (fptrPixelPut4core).
void pixelPutBlend(psBGRA dst, uint32_t col, uint32_t a);
void pixelPutHalfDelta(psBGRA dst, uint32_t col, uint32_t a);
void pixelPutMultiply(psBGRA dst, uint32_t col, uint32_t a);
void pixelPutAdd(psBGRA dst, uint32_t col, uint32_t a);
void pixelPutSub(psBGRA dst, uint32_t col, uint32_t a);
void pixelPutCopy(psBGRA dst, uint32_t col, uint32_t a);

// 8-bit routines.
// a = 0: nothing; a = 255: *dst = v; else the half-delta step toward v (fptrPixelPut1 shape).
void pixelPutHalfDelta8(uint8_t* dst, uint32_t v, uint32_t a);
void mixPixelCopy(uint8_t* dst, uint8_t a);  // *dst = a
void mixPixelMax(uint8_t* dst, uint8_t a);   // *dst = a when a > *dst
void mixPixelMul(uint8_t* dst, uint8_t a);   // *dst = a * *dst div 255

// Dithering put. setRandomPut stores the base put, a copy of the random state and the density
// (0..255) in the calling thread's slot; pixelPutRandom draws one random value per call from
// that slot and applies the base put only when that value is below
// density * (alpha byte of col) div 255.  A thread that composes installs its own dithering put
// first: the slot of one thread is never seen by another.
void setRandomPut(fptrPixelPut4core fn, const SRand& rand, uint32_t density);
void pixelPutRandom(psBGRA dst, uint32_t col, uint32_t a);
// The calling thread's slot as it stands now: the base put, the random state (advanced by the
// draws made since setRandomPut) and the density.  A pass that hands the dithering put to other
// threads gives each of them this state, advanced past the draws that come before its part.
void getRandomPut(fptrPixelPut4core& fn, SRand& rand, uint32_t& density);
