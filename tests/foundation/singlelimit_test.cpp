#include "foundation/singlelimit.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace {

// FLT_MAX is (2^24 - 1) x 2^104; rounding to a float overflows from FLT_MAX + 2^103 on (the
// halfway point, which goes to the even 2^128).  Just below it the value rounds to FLT_MAX.
TEST(SingleLimit, OverflowStartsHalfAUnitAboveTheLargestFloat) {
    const long double half = std::ldexp(1.0L, 103);
    const long double edge = static_cast<long double>(FLT_MAX) + half;
    EXPECT_FALSE(overflowsSingle(FLT_MAX));
    EXPECT_FALSE(overflowsSingle(edge - std::ldexp(1.0L, 64)));
    EXPECT_TRUE(overflowsSingle(edge));
    EXPECT_TRUE(overflowsSingle(-edge));
    EXPECT_TRUE(overflowsSingle(std::numeric_limits<long double>::infinity()));
    EXPECT_FALSE(overflowsSingle(std::numeric_limits<long double>::quiet_NaN()));
    EXPECT_EQ(saturateToSingle(edge - std::ldexp(1.0L, 64)), FLT_MAX);
    EXPECT_EQ(saturateToSingle(edge), FLT_MAX);
    EXPECT_EQ(saturateToSingle(-1e4000L), -FLT_MAX);
    EXPECT_EQ(saturateToSingle(0.1L), 0.1f);
    EXPECT_EQ(saturateToSingle(1e-4000L), 0.0f);
    EXPECT_TRUE(std::isnan(saturateToSingle(std::numeric_limits<long double>::quiet_NaN())));
}

}  // namespace
