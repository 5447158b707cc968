#include "foundation/random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

TEST(Random, SeedSequenceFromOne) {
    EXPECT_EQ(nextRandSeed(0), 1u);
    // 1 * 134775813 + 1.
    EXPECT_EQ(nextRandSeed(1), 134775814u);
    // a = 134775813 = 2^27 + 2^19 + 2^15 + 2^10 + 2^2 + 2^0, and 134775814 * a + 1 = a^2 + a + 1.
    // a^2 mod 2^32: the squares below 2^32 are 2^30, 2^20, 2^4, 2^0; the cross terms
    // 2^(ei+ej+1) below 2^32 are 2^30, 2^28, 2^30, 2^22, 2^20, 2^26, 2^18, 2^16, 2^13, 2^11,
    // 2^3.  Their sum is 3 * 2^30 + 2^28 + 2^26 + 2^22 + 2 * 2^20 + 2^18 + 2^16 + 2^13 + 2^11
    // + 2^4 + 2^3 + 1 = 3563399193; plus a + 1 gives 3698175007 (below 2^32).
    EXPECT_EQ(nextRandSeed(134775814u), 3698175007u);
}

TEST(Random, MulHigh32) {
    EXPECT_EQ(mulHigh32(0x10000, 0x10000), 1u);
    EXPECT_EQ(mulHigh32(0xFFFFFFFFu, 0xFFFFFFFFu), 0xFFFFFFFEu);
    EXPECT_EQ(mulHigh32(256, 134775814u), 8u);  // 134775814 >> 24
    EXPECT_EQ(mulHigh32(0, 0xFFFFFFFFu), 0u);
}

TEST(Random, InitAndDraws) {
    SRand r;
    initRand(r, 1, 0, 256);
    EXPECT_EQ(r.seed, 1u);
    EXPECT_EQ(r.val, 1u);
    EXPECT_EQ(r.cnt, 0u);
    EXPECT_EQ(r.range.min, 0);
    EXPECT_EQ(r.range.max, 256);
    // val 134775814: 256 * val >> 32 = val >> 24 = 8; then 3698175007 >> 24 = 220.
    EXPECT_EQ(nextRand(r), 8);
    EXPECT_EQ(r.val, 134775814u);
    EXPECT_EQ(nextRand(r), 220);
    EXPECT_EQ(r.val, 3698175007u);
    EXPECT_EQ(r.cnt, 2u);
    EXPECT_EQ(r.seed, 1u);
}

TEST(Random, RangesTable) {
    struct Case {
        int32_t min, max;
    };
    const Case cases[] = {{0, 256}, {-10, 10}, {100, 101}, {-5, 0}};
    for (const Case& c : cases) {
        SRand r;
        initRand(r, 12345, c.min, c.max);
        bool sawMin = false, sawLast = false;
        for (int i = 0; i < 20000; ++i) {
            const int32_t v = nextRand(r);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            sawMin |= v == c.min;
            sawLast |= v == c.max - 1;
        }
        EXPECT_TRUE(sawMin && sawLast) << c.min << ".." << c.max;
    }
}

TEST(Random, EmptyRangeGivesMin) {
    SRand r;
    initRand(r, 99, 5, 5);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(nextRand(r), 5);
    EXPECT_EQ(r.cnt, 100u);
}

TEST(Random, FullInt32RangeHasNoOverflow) {
    // The span 2^32 - 1 is taken unsigned: mulHigh32(2^32 - 1, v) = v - 1 for v >= 1, so the
    // first value from seed 1 is INT32_MIN + 134775813.
    SRand r;
    initRand(r, 1, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(nextRand(r), -2147483648 + 134775813);
}

TEST(Random, SkipTakesUpTheSequenceWhereTheDrawsWouldHaveIt) {
    // From 1: 134775814 and 3698175007 (worked above), then 870078620 after three steps.
    SRand r;
    initRand(r, 1, 0, 255);
    skipRand(r, 0);
    EXPECT_EQ(r.val, 1u);
    EXPECT_EQ(r.cnt, 0u);
    skipRand(r, 2);
    EXPECT_EQ(r.val, 3698175007u);
    skipRand(r, 1);
    EXPECT_EQ(r.val, 870078620u);
    EXPECT_EQ(r.cnt, 3u);
    // Any count lands where that many draws do; the range and the seed are kept.
    for (uint64_t n : {1ull, 2ull, 7ull, 64ull, 1000ull, 65537ull, 1000003ull}) {
        SRand drawn, skipped;
        initRand(drawn, 4242, -5, 300);
        initRand(skipped, 4242, -5, 300);
        for (uint64_t i = 0; i < n; ++i) nextRand(drawn);
        skipRand(skipped, n);
        EXPECT_EQ(skipped.val, drawn.val) << n;
        EXPECT_EQ(skipped.cnt, drawn.cnt) << n;
        EXPECT_EQ(nextRand(skipped), nextRand(drawn)) << n;
        EXPECT_EQ(skipped.seed, 4242u);
        EXPECT_EQ(skipped.range.min, -5);
    }
    // The count wraps as 32 bits; 2^32 steps bring every state back (the full period).
    SRand w;
    initRand(w, 99, 0, 10);
    skipRand(w, uint64_t(1) << 32);
    EXPECT_EQ(w.val, 99u);
    EXPECT_EQ(w.cnt, 0u);
}

}  // namespace
