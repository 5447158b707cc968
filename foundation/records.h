#pragma once

// The plain value records shared by every part of the program: points, sizes, rectangles,
// ranges, 16.16 positions, fractions, the random sequence state and the 32-bit pixel.

#include <cstdint>

struct sPos {
    int32_t X = 0;
    int32_t Y = 0;
};
using psPos = sPos*;
using TPoint = sPos;

struct sSize {
    int32_t x = 0;
    int32_t y = 0;
};
using psSize = sSize*;

// The platform rectangle: left, top, right, bottom (right and bottom excluded).
struct TRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
};

// Excludes its right column x1 and its bottom row y1.
struct sRect {
    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t x1 = 0;
    int32_t y1 = 0;

    sPos _p0() const { return {x0, y0}; }
    sPos _p1() const { return {x1, y1}; }
    TRect _r() const { return {x0, y0, x1, y1}; }
};
using psRect = sRect*;

struct sBox {
    int32_t x = 0;
    int32_t y = 0;
    int32_t w = 0;
    int32_t h = 0;

    sPos _pos() const { return {x, y}; }
    sSize _size() const { return {w, h}; }
};
using psBox = sBox*;

struct sRange {
    int32_t min = 0;
    int32_t max = 0;
};

struct sFRange {
    float min = 0;
    float max = 0;
};

struct sFPos {
    float x = 0;
    float y = 0;
};
using psFPos = sFPos*;

struct sFSize {
    float x = 0;
    float y = 0;
};

struct sFRect {
    float x0 = 0;
    float y0 = 0;
    float x1 = 0;
    float y1 = 0;

    sFPos _p0() const { return {x0, y0}; }
    sFPos _p1() const { return {x1, y1}; }
};

// Positions and sizes in 16.16 fixed point.
struct sFXPos {
    int32_t x = 0;
    int32_t y = 0;
};

struct sFXSize {
    int32_t x = 0;
    int32_t y = 0;
};

struct TFraction {
    int32_t Numerator = 0;
    int32_t Denominator = 0;
};

// State of one random sequence (see random.h).
struct SRand {
    uint32_t seed = 0;
    sRange range;
    uint32_t cnt = 0;
    uint32_t val = 0;
};

// One pixel: bytes B, G, R, A in memory, readable as one word 0xAARRGGBB.
struct sBGRA {
    uint8_t B = 0;
    uint8_t G = 0;
    uint8_t R = 0;
    uint8_t A = 0;

    uint32_t word() const {
        return uint32_t(B) | (uint32_t(G) << 8) | (uint32_t(R) << 16) | (uint32_t(A) << 24);
    }
    static sBGRA fromWord(uint32_t w) {
        return {uint8_t(w), uint8_t(w >> 8), uint8_t(w >> 16), uint8_t(w >> 24)};
    }
};
static_assert(sizeof(sBGRA) == 4);
using psBGRA = sBGRA*;

// Running sums of the colour channels of many pixels.
struct sdRGBA {
    uint32_t r = 0;
    uint32_t g = 0;
    uint32_t b = 0;
    uint32_t a = 0;
};
