#pragma once

// 16.16 fixed point: a signed 32-bit integer holding value x 65536 (one is 0x10000).
//
// Every routine is defined for every input: products are formed in 64 bits, and conversions
// from floating point round half to even and then saturate at the int32 range (NaN gives 0).
// Inside the range the results are those of the plain formulas.

#include <cstdint>

#include "base/records.h"

constexpr int32_t FIX_ONE = 0x10000;

// The 64-bit product a * b shifted right (arithmetically) by 16, kept to its low 32 bits (the
// product of two int32 always fits int64; the narrowing keeps the low 32 bits).  Inline, as the
// per-pixel colour conversions use it.
constexpr int32_t fixMul(int32_t a, int32_t b) {
    return static_cast<int32_t>((int64_t(a) * int64_t(b)) >> 16);
}

// round(n / d), halves to even, exactly, in 64-bit integers: the quotient truncated toward
// zero, moved one away from zero when the remainder is more than half the divisor, or exactly
// half and the quotient odd.  d = 0 is not a valid argument, nor n = INT64_MIN with d = -1.
constexpr int64_t divRoundHalfEven(int64_t n, int64_t d) {
    const int64_t q = n / d;
    const int64_t r = n % d;
    // Twice the remainder's size against the divisor's, unsigned so that no value overflows.
    const uint64_t twice = 2 * (r < 0 ? 0 - uint64_t(r) : uint64_t(r));
    const uint64_t size = d < 0 ? 0 - uint64_t(d) : uint64_t(d);
    // Without branches, which random signs and remainders would mispredict: 1 to move, and
    // the direction away from zero (-1 when the signs differ, else 1).
    const int64_t move = int64_t(twice > size) | (int64_t(twice == size) & q & 1);
    const int64_t away = ((n ^ d) >> 63) | 1;
    return q + move * away;
}

// round(a / b * 65536), halves to even, in 64 bits (not saturated), exactly.  b = 0 is not a
// valid argument; it gives the saturated int64 value of a's sign (0 for 0 / 0).
constexpr int64_t fixDiv64(int32_t a, int32_t b) {
    if (b == 0) return a > 0 ? INT64_MAX : (a < 0 ? INT64_MIN : 0);
    return divRoundHalfEven(int64_t(a) * 65536, b);
}

// round(a / b * 65536) saturated to the int32 range, halves to even: the rounding of the exact
// quotient, which is what the same formula gives in floating point with a 64-bit mantissa (the
// quotient a * 65536 / b is a half or at least 1 / (2|b|) from one, and the long double's error
// is below |a| * 2^-48 / |b|).
// b = 0 is not a valid argument; it gives the saturated value of a's sign (0 for 0 / 0)
// instead of undefined behaviour.
constexpr int32_t fixDivF(int32_t a, int32_t b) {
    const int64_t q = fixDiv64(a, b);
    return q > INT32_MAX ? INT32_MAX : (q < INT32_MIN ? INT32_MIN : int32_t(q));
}

// The integer n over the 16.16 value b as a 16.16 value in 64 bits: round(n * 2^32 / b),
// halves to even, exactly.  b = 0 is not a valid argument; it gives the saturated int64 value
// of n's sign (0 for 0 / 0); the one quotient beyond int64, INT32_MIN / -1, gives INT64_MAX.
constexpr int64_t intDivFix64(int32_t n, int32_t b) {
    if (b == 0) return n > 0 ? INT64_MAX : (n < 0 ? INT64_MIN : 0);
    if (n == INT32_MIN && b == -1) return INT64_MAX;
    return divRoundHalfEven(int64_t(n) * (int64_t(1) << 32), b);
}

int32_t fixDiv(int32_t a, int32_t b);
int32_t fixDiv2(int32_t a, int32_t b);
// round(sqrt(a / 65536) * 65536); a negative a gives 0.
int32_t fixSqrt(int32_t a);
// round(sqrt((a / 65536)^2 + (b / 65536)^2) * 65536), saturated.
int32_t fixHypot(int32_t a, int32_t b);
// a / 65536 as float.
float fixToFloat(int32_t a);
// round(f * 65536), halves to even, saturated to the int32 range.
int32_t floatToFix(float f);
// Each coordinate scaled by 2^-16.
sFPos fxPosToFPos(sFXPos p);
// a >> 16 arithmetically: rounds down, also for negative values.
int32_t fixTrunc(int32_t a);
int32_t fixFloor(int32_t a);
// (a + 0xFFFF) >> 16, the sum in 64 bits so the largest values do not wrap.
int32_t fixCeil(int32_t a);
// (a + 0xFFFF) with the low 16 bits cleared; values above 0x7FFF0000 (whose rounded-up value
// does not fit) give 0x7FFF0000.
int32_t fixRoundUp(int32_t a);
// The low 16 bits of a, zero-extended.
int32_t fixFrac(int32_t a);
