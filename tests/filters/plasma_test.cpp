// The plasma generators: a 4 x 4 field worked point by point from the steps (one and three
// channels, with the wrap-around neighbours), the working size, an amplitude without
// randomness, the refused requests, and the same field for the same seed on any thread count.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "casename.h"
#include "filters/plasma.h"
#include "foundation/parallel.h"
#include "foundation/random.h"

namespace {

// The raw values of the sequence from seed: v1 = seed * 134775813 + 1, and so on.
std::vector<uint32_t> rawValues(uint32_t seed, int32_t n) {
    std::vector<uint32_t> v;
    for (int32_t i = 0; i < n; ++i) v.push_back(seed = nextRandSeed(seed));
    return v;
}
// Draw i (from 0) of a step of amplitude R: -R + the high word of 2R x v_i.
int32_t draw(const std::vector<uint32_t>& raw, int32_t R, int32_t i) {
    return -R + int32_t((uint64_t(2 * R) * raw[size_t(i)]) >> 32);
}

int32_t mean4(int32_t a, int32_t b, int32_t c, int32_t d) {
    return (a + b + c + d + 2) >> 2;
}

// The 4 x 4 field by the steps, for amplitude 20: seed points R = trunc(20.5) = 20; one step
// of side 2: diamond R = trunc(20 x 2 / sqrt 2 + 0.5) = 28, square R = trunc(28 / sqrt 2 + 0.5)
// = 20.  corner(j), centre(j), top(j), left(j) give the index of the draw of point or square j.
// Every value stays inside 0..255 (128 +- 20 +- 28 +- 20).
template <class Corner, class Centre, class Top, class Left>
std::vector<int32_t> field4(const std::vector<uint32_t>& raw, Corner corner, Centre centre, Top top,
                            Left left) {
    std::vector<int32_t> f(16, 128);
    auto at = [&](int32_t x, int32_t y) -> int32_t& { return f[size_t(y * 4 + x)]; };
    // Seed points (0, 0), (2, 0), (0, 2), (2, 2).
    at(0, 0) = 128 + draw(raw, 20, corner(0));
    at(2, 0) = 128 + draw(raw, 20, corner(1));
    at(0, 2) = 128 + draw(raw, 20, corner(2));
    at(2, 2) = 128 + draw(raw, 20, corner(3));
    // The four squares of side 2 all have the seed points as corners (the second row and
    // column wrap to 0).
    const int32_t m = mean4(at(0, 0), at(2, 0), at(0, 2), at(2, 2));
    at(1, 1) = draw(raw, 28, centre(0)) + m;
    at(3, 1) = draw(raw, 28, centre(1)) + m;
    at(1, 3) = draw(raw, 28, centre(2)) + m;
    at(3, 3) = draw(raw, 28, centre(3)) + m;
    // Square (row 0, column 0): the centre above is row 3, the one to the left column 3.
    at(1, 0) = draw(raw, 20, top(0)) + mean4(at(0, 0), at(2, 0), at(1, 3), at(1, 1));
    at(0, 1) = draw(raw, 20, left(0)) + mean4(at(0, 0), at(3, 1), at(1, 1), at(0, 2));
    // Square (0, 1): corners x 2 and 0; above row 3, left column 1.
    at(3, 0) = draw(raw, 20, top(1)) + mean4(at(2, 0), at(0, 0), at(3, 3), at(3, 1));
    at(2, 1) = draw(raw, 20, left(1)) + mean4(at(2, 0), at(1, 1), at(3, 1), at(2, 2));
    // Square (1, 0): corners y 2 and 0; above row 1, left column 3.
    at(1, 2) = draw(raw, 20, top(2)) + mean4(at(0, 2), at(2, 2), at(1, 1), at(1, 3));
    at(0, 3) = draw(raw, 20, left(2)) + mean4(at(0, 2), at(3, 3), at(1, 3), at(0, 0));
    // Square (1, 1).
    at(3, 2) = draw(raw, 20, top(3)) + mean4(at(2, 2), at(0, 2), at(3, 1), at(3, 3));
    at(2, 3) = draw(raw, 20, left(3)) + mean4(at(2, 2), at(1, 3), at(3, 3), at(2, 0));
    return f;
}

std::vector<int32_t> channelValues(const TChannel& ch) {
    std::vector<int32_t> v;
    for (int32_t y = 0; y < ch.m_dwHeight; ++y)
        for (int32_t x = 0; x < ch.m_dwWidth; ++x) v.push_back(ch.getColor(x, y));
    return v;
}

constexpr int32_t kSeed = 0x2468ACE;

TEST(Plasma, FourByFourFieldFollowsTheSteps) {
    const std::vector<uint32_t> raw = rawValues(uint32_t(kSeed), 8);
    // One channel: point j draws j; square j's top midpoint 2j, its left one 2j + 1.
    const std::vector<int32_t> want = field4(
        raw, [](int32_t j) { return j; }, [](int32_t j) { return j; },
        [](int32_t j) { return 2 * j; }, [](int32_t j) { return 2 * j + 1; });
    TPlasma p;
    const TChannel* ch = p.Generate(3, 4, kSeed, 20.0f);
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(ch->m_dwWidth, 4);
    EXPECT_EQ(ch->m_dwHeight, 4);
    EXPECT_EQ(channelValues(*ch), want);
}

TEST(Plasma, ThreeChannelsShareOneSequence) {
    const std::vector<uint32_t> raw = rawValues(uint32_t(kSeed), 24);
    TPlasma3 p;
    ASSERT_NE(p.Generate(4, 4, kSeed, 20.0f), nullptr);
    const TChannel* chans[3] = {&p.Channel1(), &p.Channel2(), &p.Channel3()};
    for (int32_t k = 0; k < 3; ++k) {
        // Each point draws once per channel in turn; the top midpoint in all three first.
        const std::vector<int32_t> want = field4(
            raw, [k](int32_t j) { return 3 * j + k; }, [k](int32_t j) { return 3 * j + k; },
            [k](int32_t j) { return 6 * j + k; }, [k](int32_t j) { return 6 * j + 3 + k; });
        EXPECT_EQ(channelValues(*chans[k]), want) << "channel " << k + 1;
    }
}

TEST(Plasma, WideFieldOverwritesTheSeedPointsOfItsMiddleRow) {
    // 4 x 2: seed points (0, 0), (2, 0), (0, 1), (2, 1) with R 20; one step of side 2 (a
    // single row of two squares whose bottom row wraps to row 0): diamond R 28, square R 20.
    const std::vector<uint32_t> raw = rawValues(uint32_t(kSeed), 4);
    const int32_t p00 = 128 + draw(raw, 20, 0), p20 = 128 + draw(raw, 20, 1);
    const int32_t m = mean4(p00, p20, p00, p20);
    const int32_t c11 = draw(raw, 28, 0) + m, c31 = draw(raw, 28, 1) + m;
    // Above row 0 is row 1 (2 - 1); left of column 0 is column 3.
    const int32_t t10 = draw(raw, 20, 0) + mean4(p00, p20, c11, c11);
    const int32_t l01 = draw(raw, 20, 1) + mean4(p00, c31, c11, p00);
    const int32_t t30 = draw(raw, 20, 2) + mean4(p20, p00, c31, c31);
    const int32_t l21 = draw(raw, 20, 3) + mean4(p20, c11, c31, p20);
    TPlasma p;
    const TChannel* ch = p.Generate(4, 2, kSeed, 20.0f);
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(channelValues(*ch), (std::vector<int32_t>{p00, t10, p20, t30, l01, c11, l21, c31}));
}

TEST(Plasma, TwoByTwoStepReadsThePointsItHasJustWritten) {
    // Working side 2: one step of side 1 and half 0, in which every point is its own centre
    // and midpoint.  Seed R 20; diamond R trunc(20 / sqrt 2 + 0.5) = 14; square R
    // trunc(14 / sqrt 2 + 0.5) = 10.  Squares in order (0, 0), (1, 0), (0, 1), (1, 1).
    const std::vector<uint32_t> raw = rawValues(uint32_t(kSeed), 8);
    int32_t P[2][2];  // [y][x]
    P[0][0] = 128 + draw(raw, 20, 0);
    P[0][1] = 128 + draw(raw, 20, 1);
    P[1][0] = 128 + draw(raw, 20, 2);
    P[1][1] = 128 + draw(raw, 20, 3);
    // Each centre from the four points as they stand, those written before it included.
    P[0][0] = draw(raw, 14, 0) + mean4(P[0][0], P[0][1], P[1][0], P[1][1]);
    P[0][1] = draw(raw, 14, 1) + mean4(P[0][1], P[0][0], P[1][1], P[1][0]);
    P[1][0] = draw(raw, 14, 2) + mean4(P[1][0], P[1][1], P[0][0], P[0][1]);
    P[1][1] = draw(raw, 14, 3) + mean4(P[1][1], P[1][0], P[0][1], P[0][0]);
    // Top midpoint: the point, its right neighbour and twice itself (the centres above and
    // below are the point); left midpoint: three times itself and the point below.
    for (int32_t j = 0; j < 4; ++j) {
        const int32_t x = j % 2, y = j / 2;
        int32_t& v = P[y][x];
        v = draw(raw, 10, 2 * j) + mean4(v, P[y][1 - x], v, v);
        v = draw(raw, 10, 2 * j + 1) + mean4(v, v, v, P[1 - y][x]);
    }
    TPlasma p;
    const TChannel* ch = p.Generate(2, 2, kSeed, 20.0f);
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(channelValues(*ch), (std::vector<int32_t>{P[0][0], P[0][1], P[1][0], P[1][1]}));
}

TEST(Plasma, WorkingSizeIsThePowersOfTwoAbove) {
    TPlasma p;
    const TChannel* ch = p.Generate(100, 60, 7, 64.0f);
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(ch->m_dwWidth, 128);
    EXPECT_EQ(ch->m_dwHeight, 64);
    EXPECT_EQ(p.Size().x, 128);
    EXPECT_EQ(p.Size().y, 64);
}

TEST(Plasma, AmplitudeThatTruncatesToZeroLeavesEveryPointAt128) {
    // Every step's R: trunc(0.51) = 0, trunc(0.01 x 64 / sqrt 2 + 0.5) = 0, ...: draws of 0.
    TPlasma p;
    const TChannel* ch = p.Generate(100, 60, 12345, 0.01f);
    ASSERT_NE(ch, nullptr);
    for (int32_t v : channelValues(*ch)) ASSERT_EQ(v, 128);
}

struct RefusedCase {
    const char* name;
    int32_t w, h;
    float amplitude;
};
const RefusedCase kRefused[] = {
    {"oneByOne", 1, 1, 10.0f},
    {"zeroWidth", 0, 8, 10.0f},
    {"negativeHeight", 8, -3, 10.0f},
    {"wider", 10001, 8, 10.0f},
    {"taller", 8, 10001, 10.0f},
    {"negativeAmplitude", 8, 8, -1.0f},
    {"hugeAmplitude", 8, 8, 70000.0f},
    {"nanAmplitude", 8, 8, std::numeric_limits<float>::quiet_NaN()},
};
class PlasmaRefused : public ::testing::TestWithParam<RefusedCase> {};
TEST_P(PlasmaRefused, GivesNoField) {
    const RefusedCase& c = GetParam();
    TPlasma p;
    EXPECT_EQ(p.Generate(c.w, c.h, 1, c.amplitude), nullptr);
    TPlasma3 p3;
    EXPECT_EQ(p3.Generate(c.w, c.h, 1, c.amplitude), nullptr);
}
INSTANTIATE_TEST_SUITE_P(Table, PlasmaRefused, ::testing::ValuesIn(kRefused), CaseName());

TEST(Plasma, OneColumnIsAcceptedAndKeepsItsSeedPoints) {
    // 1 x 8: the steps find no squares (the working width 1 is below every side), so only the
    // seed points (0, 0) and (0, 4) differ from 128; (w / 2, 0) and (w / 2, 4) are the same
    // points drawn again.
    const std::vector<uint32_t> raw = rawValues(5, 4);
    TPlasma p;
    const TChannel* ch = p.Generate(1, 8, 5, 10.0f);
    ASSERT_NE(ch, nullptr);
    std::vector<int32_t> want(8, 128);
    want[0] = 128 + draw(raw, 10, 1);
    want[4] = 128 + draw(raw, 10, 3);
    EXPECT_EQ(channelValues(*ch), want);
}

class PlasmaThreads : public ::testing::Test {
  protected:
    void TearDown() override { setParallelThreads(0); }
};

TEST_F(PlasmaThreads, SameSeedSameFieldOnAnyThreadCount) {
    setParallelThreads(1);
    TPlasma one;
    TPlasma3 one3;
    ASSERT_NE(one.Generate(1500, 700, 99, 80.0f), nullptr);
    ASSERT_NE(one3.Generate(1500, 700, 99, 80.0f), nullptr);
    for (int32_t threads : {1, 4, 7}) {
        setParallelThreads(threads);
        TPlasma p;
        TPlasma3 p3;
        ASSERT_NE(p.Generate(1500, 700, 99, 80.0f), nullptr);
        ASSERT_NE(p3.Generate(1500, 700, 99, 80.0f), nullptr);
        EXPECT_EQ(channelValues(p.Channel1()), channelValues(one.Channel1())) << threads;
        EXPECT_EQ(channelValues(p3.Channel1()), channelValues(one3.Channel1())) << threads;
        EXPECT_EQ(channelValues(p3.Channel2()), channelValues(one3.Channel2())) << threads;
        EXPECT_EQ(channelValues(p3.Channel3()), channelValues(one3.Channel3())) << threads;
    }
    // Another seed gives another field.
    TPlasma other;
    ASSERT_NE(other.Generate(1500, 700, 100, 80.0f), nullptr);
    EXPECT_NE(channelValues(other.Channel1()), channelValues(one.Channel1()));
}

}  // namespace
