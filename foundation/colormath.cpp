/*
 * Computes grey levels and squared colour distances, reorders red and blue, and repacks pixels,
 * all in integers and without state. The word swaps share one routine and the byte swaps another.
 */
#include "foundation/colormath.h"

uint32_t calcGrayRGB(uint32_t r, uint32_t g, uint32_t b) {
    // The weights add up to 65536, so equal channels return their own value and 255 stays 255.
    return (r * 19595u + g * 38469u + b * 7472u) >> 16;
}

uint32_t calcGray(sBGRA pixel) {
    return calcGrayRGB(pixel.R, pixel.G, pixel.B);
}

uint32_t colorDistance2(uint32_t c1, uint32_t c2) {
    uint32_t sum = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int32_t d = int32_t((c1 >> shift) & 255) - int32_t((c2 >> shift) & 255);
        sum += uint32_t(d * d);
    }
    return sum;
}

uint32_t swapRB(uint32_t c) {
    return (c & 0xFF00FF00u) | ((c & 0xFFu) << 16) | ((c >> 16) & 0xFFu);
}

uint32_t swapRB2(uint32_t c) {
    return swapRB(c);
}

void swapRBVar(uint32_t& c) {
    c = swapRB(c);
}

void bgrToRgb(uint8_t* dst, const uint8_t* src) {
    const uint8_t b0 = src[0], b1 = src[1], b2 = src[2];
    dst[0] = b2;
    dst[1] = b1;
    dst[2] = b0;
}

void rgbToBgr(uint8_t* dst, const uint8_t* src) {
    bgrToRgb(dst, src);
}

void expand24to32(uint8_t* dst, const uint8_t* src, int32_t n) {
    // The blocks must not overlap: in place, the wider writes would overtake source bytes still to
    // be read.
    for (int32_t i = 0; i < n; ++i, dst += 4, src += 3) {
        dst[0] = src[0];
        dst[1] = src[1];
        dst[2] = src[2];
    }
}

void pack32to24(uint8_t* dst, const uint8_t* src, int32_t n) {
    for (int32_t i = 0; i < n; ++i, dst += 3, src += 4) {
        dst[0] = src[0];
        dst[1] = src[1];
        dst[2] = src[2];
    }
}
