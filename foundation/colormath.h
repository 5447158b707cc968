#pragma once

// Grey values, colour distances, red/blue byte-order swaps and 24/32-bit pixel packing.
//
// Pixels in memory are sBGRA (byte 0 blue, 1 green, 2 red, 3 alpha). Colours given to the
// platform and to gradients are sRGBA (byte 0 red, 1 green, 2 blue, 3 alpha); the colour-space
// conversions work on 3-byte sRGB colours (red first).

#include <cstdint>

#include "base/records.h"

struct sRGBA {
    uint8_t R = 0;
    uint8_t G = 0;
    uint8_t B = 0;
    uint8_t A = 0;

    uint32_t word() const {
        return uint32_t(R) | (uint32_t(G) << 8) | (uint32_t(B) << 16) | (uint32_t(A) << 24);
    }
    static sRGBA fromWord(uint32_t w) {
        return {uint8_t(w), uint8_t(w >> 8), uint8_t(w >> 16), uint8_t(w >> 24)};
    }
};
static_assert(sizeof(sRGBA) == 4);
using psRGBA = sRGBA*;

struct sRGB {
    uint8_t R = 0;
    uint8_t G = 0;
    uint8_t B = 0;
};
static_assert(sizeof(sRGB) == 3);

// (R x 19595 + G x 38469 + B x 7472) >> 16: 0..255.
uint32_t calcGray(sBGRA pixel);
uint32_t calcGrayRGB(uint32_t r, uint32_t g, uint32_t b);

// Sum of the squared differences of bytes 0, 1 and 2 (the top byte is ignored).
uint32_t colorDistance2(uint32_t c1, uint32_t c2);

// The colour with bytes 0 and 2 exchanged (bytes 1 and 3 kept). swapRB2 is the same routine.
uint32_t swapRB(uint32_t c);
uint32_t swapRB2(uint32_t c);
void swapRBVar(uint32_t& c);

// Copy one 3-byte colour with bytes 0 and 2 exchanged. dst and src may be the same.
void bgrToRgb(uint8_t* dst, const uint8_t* src);
void rgbToBgr(uint8_t* dst, const uint8_t* src);

// n 3-byte pixels into 4-byte pixels; the fourth byte of each destination pixel is not written.
void expand24to32(uint8_t* dst, const uint8_t* src, int32_t n);
// n 4-byte pixels into 3-byte pixels, dropping the fourth byte.
void pack32to24(uint8_t* dst, const uint8_t* src, int32_t n);
