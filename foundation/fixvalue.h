#pragma once

// A 16.16 fixed-point value as a small value type, for the colour conversions that read more
// plainly as arithmetic on numbers, and the exact unsigned 16.16 division.
//
// Sums and differences wrap modulo 2^32 like the 32-bit registers they model; products are
// formed in 64 bits and keep their low 32 bits.

#include <compare>
#include <cstdint>

#include "foundation/fixedpoint.h"

struct TFixed {
    int32_t v = 0;  // value x 65536

    static constexpr TFixed fromRaw(int32_t raw) { return TFixed{raw}; }
    // n << 16.
    static constexpr TFixed fromInt(int32_t n) {
        return TFixed{static_cast<int32_t>(static_cast<uint32_t>(n) << 16)};
    }

    friend constexpr bool operator==(TFixed a, TFixed b) = default;
    friend constexpr auto operator<=>(TFixed a, TFixed b) = default;

    friend constexpr TFixed operator+(TFixed a, TFixed b) {
        return TFixed{
            static_cast<int32_t>(static_cast<uint32_t>(a.v) + static_cast<uint32_t>(b.v))};
    }
    friend constexpr TFixed operator-(TFixed a, TFixed b) {
        return TFixed{
            static_cast<int32_t>(static_cast<uint32_t>(a.v) - static_cast<uint32_t>(b.v))};
    }
    // The 64-bit product shifted right by 16.
    friend TFixed operator*(TFixed a, TFixed b) { return TFixed{fixMul(a.v, b.v)}; }
    // a / b x 65536 in floating point, rounded to nearest (halves to even).
    friend TFixed operator/(TFixed a, TFixed b) { return TFixed{fixDivF(a.v, b.v)}; }
    friend constexpr TFixed operator*(TFixed a, int32_t n) {
        return TFixed{static_cast<int32_t>(static_cast<uint64_t>(int64_t(a.v) * n))};
    }
    // Integer division truncating toward zero. Division by 0 is not a valid argument; it gives
    // 0 instead of a fault.
    friend constexpr TFixed operator/(TFixed a, int32_t n) {
        if (n == 0) return TFixed{0};
        return TFixed{static_cast<int32_t>(int64_t(a.v) / n)};
    }
};

// The smaller of two values; the second when they are equal.
constexpr TFixed fixMin(TFixed a, TFixed b) {
    return a < b ? a : b;
}

struct sFixRGB {
    TFixed r;
    TFixed g;
    TFixed b;
};

// Exact unsigned 16.16 quotient: ((a div b) << 16) + ((((a mod b) << 32) div b) >> 16), that
// is floor(a x 65536 / b) kept to 32 bits. b = 0 is not a valid argument; it gives 0xFFFFFFFF
// (0 for 0 / 0) instead of a fault.
constexpr uint32_t fixDivU(uint32_t a, uint32_t b) {
    if (b == 0) return a == 0 ? 0u : 0xFFFFFFFFu;
    const uint32_t whole = (a / b) << 16;
    const uint32_t frac = static_cast<uint32_t>(((uint64_t(a % b) << 32) / b) >> 16);
    return whole + frac;
}
