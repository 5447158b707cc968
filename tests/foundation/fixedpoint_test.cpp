#include "foundation/fixedpoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

struct BinCase {
    int32_t a, b, expected;
};

TEST(FixedPoint, FixMul) {
    const BinCase cases[] = {
        {0x18000, 0x20000, 0x30000},  // 1.5 * 2 = 3
        {-0x10000, 0x8000, -0x8000},  // -1 * 0.5: -2^31 >> 16
        {-1, 1, -1},                  // -1 >> 16 rounds down, not toward zero
        {1, 1, 0},
        {kMin, kMin, 0},  // 2^62 >> 16 = 2^46: low 32 bits 0
        // (2^31 - 1)^2 = 2^62 - 2^32 + 1; >> 16 = 2^46 - 2^16; low 32 bits 0xFFFF0000.
        {kMax, kMax, -0x10000},
        {kMin, 0x10000, kMin},  // times one
    };
    for (const BinCase& c : cases) EXPECT_EQ(fixMul(c.a, c.b), c.expected) << c.a << " " << c.b;
}

TEST(FixedPoint, FixDivRoundsHalfToEven) {
    const BinCase cases[] = {
        {1, 3, 21845},     // 21845.33
        {2, 3, 43691},     // 43690.67
        {1, 131072, 0},    // 0.5 to even
        {3, 131072, 2},    // 1.5
        {5, 131072, 2},    // 2.5
        {-1, 131072, 0},   // -0.5
        {-3, 131072, -2},  // -1.5
        {0x30000, 0x20000, 0x18000},
        {65536, 1, kMax},  // 2^32 saturates
        {-65536, 1, kMin},
        // b = 0 is not a valid argument; it saturates instead of being undefined.
        {1, 0, kMax},
        {-1, 0, kMin},
        {0, 0, 0},
    };
    for (const BinCase& c : cases) {
        EXPECT_EQ(fixDivF(c.a, c.b), c.expected) << c.a << " / " << c.b;
        EXPECT_EQ(fixDiv(c.a, c.b), c.expected);
        EXPECT_EQ(fixDiv2(c.a, c.b), c.expected);
    }
}

TEST(FixedPoint, SqrtAndHypot) {
    EXPECT_EQ(fixSqrt(0x40000), 0x20000);
    EXPECT_EQ(fixSqrt(0x20000), 92682);  // sqrt(2) * 65536 = 92681.9
    EXPECT_EQ(fixSqrt(1), 256);          // sqrt(2^-16) * 2^16 = 2^8
    EXPECT_EQ(fixSqrt(0), 0);
    EXPECT_EQ(fixSqrt(-5), 0);
    EXPECT_EQ(fixSqrt(kMin), 0);
    EXPECT_EQ(fixHypot(0x30000, 0x40000), 0x50000);
    EXPECT_EQ(fixHypot(-0x30000, 0x40000), 0x50000);
    EXPECT_EQ(fixHypot(1, 1), 1);           // 1.414
    EXPECT_EQ(fixHypot(kMin, kMin), kMax);  // sqrt(2) * 2^31 saturates
    EXPECT_EQ(fixHypot(kMin, 0), kMax);     // 2^31 does not fit either
}

TEST(FixedPoint, FloatConversions) {
    struct Case {
        float f;
        int32_t expected;
    };
    const Case cases[] = {
        {1.5f, 98304},
        {std::ldexp(1.0f, -17), 0},   // 0.5 to even
        {std::ldexp(3.0f, -17), 2},   // 1.5
        {std::ldexp(-1.0f, -17), 0},  // -0.5
        {std::ldexp(-3.0f, -17), -2},
        {-32768.0f, kMin},  // exactly -2^31: in range
        {32768.0f, kMax},   // 2^31: saturated
        {40000.0f, kMax},
        {-40000.0f, kMin},
        {1e30f, kMax},
        {INFINITY, kMax},
        {NAN, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(floatToFix(c.f), c.expected) << c.f;
    EXPECT_EQ(fixToFloat(0x18000), 1.5f);
    EXPECT_EQ(fixToFloat(-1), -std::ldexp(1.0f, -16));
    const sFPos p = fxPosToFPos(sFXPos{0x8000, -0x20000});
    EXPECT_EQ(p.x, 0.5f);
    EXPECT_EQ(p.y, -2.0f);
}

TEST(FixedPoint, FloorCeilFrac) {
    struct Case {
        int32_t a, floor, ceil, roundUp, frac;
    };
    const Case cases[] = {
        {0x10001, 1, 2, 0x20000, 1},
        {0x10000, 1, 1, 0x10000, 0},
        {0, 0, 0, 0, 0},
        // -1/65536: floor -1, ceil (0xFFFE >> 16) = 0, frac 0xFFFF.
        {-1, -1, 0, 0, 0xFFFF},
        {-0x10000, -1, -1, -0x10000, 0},
        {-0x10001, -2, -1, -0x10000, 0xFFFF},
        // -1.5: (-0x18000 + 0xFFFF) = -0x8001, cleared to -0x10000.
        {-0x18000, -2, -1, -0x10000, 0x8000},
        {0x12345, 1, 2, 0x20000, 0x2345},
        // The largest values: the sum is formed in 64 bits, (2^31 + 0xFFFE) >> 16 = 32768.
        {kMax, 32767, 32768, 0x7FFF0000, 0xFFFF},
        {0x7FFF0000, 32767, 32767, 0x7FFF0000, 0},
        {0x7FFF0001, 32767, 32768, 0x7FFF0000, 1},
        {kMin, -32768, -32768, kMin, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fixFloor(c.a), c.floor) << c.a;
        EXPECT_EQ(fixTrunc(c.a), c.floor) << c.a;
        EXPECT_EQ(fixCeil(c.a), c.ceil) << c.a;
        EXPECT_EQ(fixRoundUp(c.a), c.roundUp) << c.a;
        EXPECT_EQ(fixFrac(c.a), c.frac) << c.a;
    }
}

}  // namespace
