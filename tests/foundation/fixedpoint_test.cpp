#include "foundation/fixedpoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "tests/foundation/fixdivwide.h"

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

// The values a division meets at its edges: 0, +-1, the powers of two and their neighbours (the
// one of 16.16, the halves, the int32 limits), and a few odd ones; each with both signs.
std::vector<int32_t> edgeValues() {
    std::vector<int32_t> v{0, kMin, kMax, kMin + 1, kMax - 1, 3, 5, 255, 0xFF0000, 360 << 16};
    for (int32_t k = 0; k < 31; ++k) {
        const int32_t p = int32_t(1) << k;
        v.insert(v.end(), {p, p - 1, p + 1});
    }
    const size_t n = v.size();
    for (size_t i = 0; i < n; ++i)
        if (v[i] != kMin) v.push_back(-v[i]);
    return v;
}

// Values of every size: a random count of low bits (0 to 31) of a random word, either sign.
std::vector<int32_t> randomValues(size_t count, uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::vector<int32_t> v(count);
    for (int32_t& x : v) {
        const uint64_t r = rng();
        const uint32_t bits = uint32_t(r >> 58) % 33;
        const uint32_t m = bits == 0 ? 0 : uint32_t(r) >> (32 - bits);
        x = (r >> 57) & 1 ? int32_t(0u - m) : int32_t(m);
    }
    return v;
}

// The pairs of the comparisons: every edge value against every other, a window of numerators
// around each saturation edge (b * 32768) of the edge divisors, every pair of small values,
// random pairs of every size, and exact ties of the rounding (the quotient j / 2 for an odd j,
// from a = o * j * 2^s and b = o * 2^(17 + s)) with their neighbours.
std::vector<std::pair<int32_t, int32_t>> divisionPairs() {
    std::vector<std::pair<int32_t, int32_t>> pairs;
    const std::vector<int32_t> edges = edgeValues();
    for (const int32_t a : edges)
        for (const int32_t b : edges) pairs.emplace_back(a, b);
    for (const int32_t b : edges)
        for (int64_t d = -300; d <= 300; ++d) {
            const int64_t a = int64_t(b) * 32768 + d;
            if (a >= kMin && a <= kMax) pairs.emplace_back(int32_t(a), b);
            if (-a >= kMin && -a <= kMax) pairs.emplace_back(int32_t(-a), b);
        }
    for (int32_t a = -600; a <= 600; ++a)
        for (int32_t b = -300; b <= 300; ++b) pairs.emplace_back(a, b);
    const std::vector<int32_t> ra = randomValues(400000, 1), rb = randomValues(400000, 2);
    for (size_t i = 0; i < ra.size(); ++i) pairs.emplace_back(ra[i], rb[i]);
    for (int32_t s = 0; s <= 14; s += 2)
        for (int64_t o = 1; o < (int64_t(1) << (14 - s)); o = o * 3 + 2)
            for (int64_t j = 1; o * j << s <= kMax; j = j * 5 + 2)
                for (const int64_t e : {-1, 0, 1})
                    for (const int64_t sa : {-1, 1})
                        for (const int64_t sb : {-1, 1}) {
                            const int64_t a = sa * ((o * j << s) + e);
                            if (a < kMin || a > kMax) continue;
                            pairs.emplace_back(int32_t(a), int32_t(sb * (o << (17 + s))));
                        }
    return pairs;
}

// The integer divisions against their former long double forms, on every pair above: bit for
// bit, in every sign combination, at the divisors 0 and +-1 and at the ties.
TEST(FixedPoint, IntegerDivisionsMatchTheWideForm) {
    int64_t ties = 0;
    for (const auto& [a, b] : divisionPairs()) {
        ASSERT_EQ(fixDivF(a, b), fixdivwide::fixDivF(a, b)) << a << " / " << b;
        if (b == 0) continue;
        const int64_t n = int64_t(a) * 65536;
        if (n % b != 0 && (2 * n) % b == 0) ++ties;
        ASSERT_EQ(fixDiv64(a, b), fixdivwide::fixDiv64(a, b)) << a << " / " << b;
        if (a == kMin && b == -1) continue;
        ASSERT_EQ(intDivFix64(a, b), fixdivwide::intDivFix64(a, b)) << a << " / " << b;
    }
    // The table meets the ties it is made for (a count well below what it holds).
    EXPECT_GT(ties, 1000);
}

TEST(FixedPoint, WideDivisionsAtTheirEdges) {
    struct Case {
        int32_t a, b;
        int64_t div64, intDiv;
    };
    const Case cases[] = {
        // 2^31 - 1 over 1: 2^47 - 2^16 unsaturated; 2^63 - 2^32 as 32.32.
        {kMax, 1, (int64_t(1) << 47) - 65536, INT64_MAX - (int64_t(1) << 32) + 1},
        // -2^31: -2^47, and -2^63, the least int64.
        {kMin, 1, -(int64_t(1) << 47), INT64_MIN},
        // -2^31 / -1: 2^47, and 2^63, which int64 does not hold.
        {kMin, -1, int64_t(1) << 47, INT64_MAX},
        // 1 / 3: 21845.33 -> 21845; 2^32 / 3 = 1431655765.33 -> 1431655765.
        {1, 3, 21845, 1431655765},
        // 3 / 2^33 cannot be; 3 / -2^17: -1.5 -> -2 (even); 3 * 2^32 / -2^17 = -98304 exactly.
        {3, -131072, -2, -98304},
        // b = 0 saturates by a's sign.
        {5, 0, INT64_MAX, INT64_MAX},
        {-5, 0, INT64_MIN, INT64_MIN},
        {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fixDiv64(c.a, c.b), c.div64) << c.a << " / " << c.b;
        EXPECT_EQ(intDivFix64(c.a, c.b), c.intDiv) << c.a << " / " << c.b;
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
