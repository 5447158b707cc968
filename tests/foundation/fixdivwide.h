#pragma once

// The 16.16 divisions as they were formed before they became integer arithmetic: in long
// double (a 64-bit mantissa), rounded with nearbyint.  The tests compare the integer routines
// with these, and the benchmarks time the two side by side.

#include <cmath>
#include <cstdint>

#include "foundation/geometry.h"

namespace fixdivwide {

// fixDivF: round(a / b * 65536) saturated to int32.
inline int32_t fixDivF(int32_t a, int32_t b) {
    const long double v = static_cast<long double>(a) / static_cast<long double>(b) * 65536.0L;
    return saturateToInt32(double(std::nearbyint(v)));
}

// fixDiv64 (the scaling rate): round(a / b * 65536) in 64 bits; b != 0.
inline int64_t fixDiv64(int32_t a, int32_t b) {
    return static_cast<int64_t>(
        std::nearbyint(static_cast<long double>(a) / static_cast<long double>(b) * 65536.0L));
}

// intDivFix64 (the preview's source positions): round(n * 2^32 / b) in 64 bits; b != 0 and
// not INT32_MIN / -1.
inline int64_t intDivFix64(int32_t n, int32_t b) {
    return static_cast<int64_t>(std::nearbyint(static_cast<long double>(n) * 65536.0L /
                                               static_cast<long double>(b) * 65536.0L));
}

}  // namespace fixdivwide
