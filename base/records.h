#pragma once

// The plain value records shared by every part of the program: points, sizes, rectangles,
// ranges, 16.16 positions, fractions, the random sequence state, the 32-bit pixel and the
// 4-byte value slot.

#include <bit>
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

// A 4-byte value read as one int32_t (all), two uint16_t (w0 low, w1 high), two int16_t (s0,
// s1), four uint8_t (b0 lowest) or a float.
struct LDATA {
    int32_t all = 0;

    LDATA() = default;
    constexpr LDATA(int32_t v) : all(v) {}  // NOLINT: a plain value converts as in the record

    static constexpr LDATA fromWords(uint16_t w0, uint16_t w1) {
        return LDATA(int32_t(uint32_t(w0) | (uint32_t(w1) << 16)));
    }
    static constexpr LDATA fromBytes(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
        return LDATA(int32_t(uint32_t(b0) | (uint32_t(b1) << 8) | (uint32_t(b2) << 16) |
                             (uint32_t(b3) << 24)));
    }
    static LDATA fromFloat(float f) { return LDATA(std::bit_cast<int32_t>(f)); }

    constexpr uint32_t bits() const { return uint32_t(all); }
    constexpr uint16_t w0() const { return uint16_t(bits()); }
    constexpr uint16_t w1() const { return uint16_t(bits() >> 16); }
    constexpr int16_t s0() const { return int16_t(w0()); }
    constexpr int16_t s1() const { return int16_t(w1()); }
    constexpr uint8_t b0() const { return uint8_t(bits()); }
    constexpr uint8_t b1() const { return uint8_t(bits() >> 8); }
    constexpr uint8_t b2() const { return uint8_t(bits() >> 16); }
    constexpr uint8_t b3() const { return uint8_t(bits() >> 24); }
    float _float() const { return std::bit_cast<float>(all); }

    void setW0(uint16_t v) { all = int32_t((bits() & 0xFFFF0000u) | v); }
    void setW1(uint16_t v) { all = int32_t((bits() & 0x0000FFFFu) | (uint32_t(v) << 16)); }
};
