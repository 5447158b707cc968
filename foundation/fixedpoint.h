#pragma once

// 16.16 fixed point: a signed 32-bit integer holding value x 65536 (one is 0x10000).
//
// Every routine is defined for every input: products are formed in 64 bits, and conversions
// from floating point round half to even and then saturate at the int32 range (NaN gives 0).
// Inside the range the results are those of the plain formulas.

#include <cstdint>

#include "base/records.h"

constexpr int32_t FIX_ONE = 0x10000;

// The 64-bit product a * b shifted right (arithmetically) by 16, kept to its low 32 bits.
int32_t fixMul(int32_t a, int32_t b);
// round(a / b * 65536) in floating point, halves to even.  b = 0 is not a valid argument; it
// gives the saturated value of a's sign (0 for 0 / 0) instead of undefined behaviour.
int32_t fixDivF(int32_t a, int32_t b);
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
