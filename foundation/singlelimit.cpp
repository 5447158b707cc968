#include "foundation/singlelimit.h"

#include <cfloat>
#include <cmath>

namespace {

// FLT_MAX is (2^24 - 1) x 2^104; half its unit in the last place is 2^103.  The sum needs 25
// bits and is exact in long double.
constexpr long double kSingleOverflow =
    static_cast<long double>(FLT_MAX) + 10141204801825835211973625643008.0L;  // 2^103

}  // namespace

bool overflowsSingle(long double v) {
    return std::fabs(v) >= kSingleOverflow;
}

float saturateToSingle(long double v) {
    if (overflowsSingle(v)) return v > 0 ? FLT_MAX : -FLT_MAX;
    return static_cast<float>(v);
}
