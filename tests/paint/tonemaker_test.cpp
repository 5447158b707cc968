#include "paint/tonemaker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "casename.h"
#include "foundation/threadcompare.h"

namespace {

// ---- the lattice ----

struct LatticeCase {
    const char* name;
    float cell;
    float deg;
    int32_t n, A, B;
};

// n is the first repeat count whose multiples of (fa, fb) lie within 0.05 of whole pixels
// (summed); A = int(n x fa + 0.15), B = int(n x fb + 0.15).
const LatticeCase kLattice[] = {
    // fb = 8: the first multiple is whole.
    {"deg0_cell8", 8, 0, 1, 0, 8},
    // 7.97 is 0.03 from 8: n = 1, and the 0.15 lifts 7.97 to B = 8.
    {"deg0_cell7_97", 7.97f, 0, 1, 0, 8},
    // 7.84 x 1..5 = 7.84, 15.68, 23.52, 31.36, 39.2 are off by 0.16 .. 0.48; x 6 = 47.04.
    {"deg0_cell7_84", 7.84f, 0, 6, 0, 47},
    // 90 reduces to 0.
    {"deg90_cell8", 8, 90, 1, 0, 8},
    // fa = fb = 4 sqrt 2 = 5.656854: 3 x gives 16.9706 (0.0589 summed), 29 x 164.0488
    // (0.0975), 32 x 181.0193 (0.0387), the first below 0.05.  int(181.0193 + 0.15) = 181.
    {"deg45_cell8", 8, 45, 32, 181, 181},
    // 135 reduces to 45.
    {"deg135_cell8", 8, 135, 32, 181, 181},
    // -30 reduces to 60: fa = 6.928203, fb = 4; 14 x fa = 96.99484 is the first within 0.05.
    // A = int(96.99484 + 0.15) = 97, B = int(56.15) = 56.
    {"degm30_cell8", 8, -30, 14, 97, 56},
    {"deg30_cell8", 8, 30, 14, 56, 97},
    // 512 / 128 - 1 = 3 repeat counts to try; the first fits.
    {"deg0_cell128", 128, 0, 1, 0, 128},
};

class ToneLattice : public testing::TestWithParam<LatticeCase> {};

TEST_P(ToneLattice, RealisesTheCellOnWholePixels) {
    const LatticeCase& c = GetParam();
    CToneMaker mk;
    ASSERT_TRUE(mk.buildTone(tptRound, c.cell, c.deg, 50, 0));
    EXPECT_EQ(mk.n, c.n);
    EXPECT_EQ(mk.A, c.A);
    EXPECT_EQ(mk.B, c.B);
    const double U = std::sqrt(double(c.A) * c.A + double(c.B) * c.B);
    EXPECT_NEAR(mk.U, U, 1e-3);
    EXPECT_NEAR(mk.d, U / c.n, 1e-4);
    EXPECT_NEAR(mk.trueDeg, std::atan2(double(c.A), double(c.B)) * 180 / M_PI, 1e-4);
    EXPECT_EQ(mk.k, float((c.B - c.A) / 2));
    EXPECT_EQ(mk.degree, c.deg);
    ASSERT_TRUE(mk.hasTile());
    EXPECT_EQ(mk.tile()->m_dwWidth, c.A + c.B);
    EXPECT_EQ(mk.tile()->m_dwHeight, std::max(c.A, c.B));
}

INSTANTIATE_TEST_SUITE_P(Table, ToneLattice, testing::ValuesIn(kLattice), CaseName());

TEST(ToneLattice, TrueAngleOfTheDiagonalIsExact) {
    CToneMaker mk;
    ASSERT_TRUE(mk.buildTone(tptRound, 8, 45, 50, 0));
    EXPECT_FLOAT_EQ(mk.trueDeg, 45);
    EXPECT_FLOAT_EQ(mk.sn, mk.cn);
}

struct RefusedCase {
    const char* name;
    float cell;
    float deg;
    float per;
};

const RefusedCase kRefused[] = {
    {"cell2", 2, 0, 50},
    {"cell2_9", 2.9f, 0, 50},  // n = 10 realises 29 / 10 = 2.9
    {"cell129", 129, 0, 50},
    {"cell0", 0, 0, 50},
    {"cellNegative", -8, 0, 50},
    {"cellHuge", 1e30f, 0, 50},
    {"cellInf", std::numeric_limits<float>::infinity(), 0, 50},
    {"cellNaN", std::numeric_limits<float>::quiet_NaN(), 0, 50},
    {"degNaN", 8, std::numeric_limits<float>::quiet_NaN(), 50},
    {"degInf", 8, std::numeric_limits<float>::infinity(), 50},
    {"perNaN", 8, 0, std::numeric_limits<float>::quiet_NaN()},
};

class ToneRefused : public testing::TestWithParam<RefusedCase> {};

// A refused build answers false and keeps the tile, the values and the lattice it had.
TEST_P(ToneRefused, KeepsTheOldTone) {
    const RefusedCase& c = GetParam();
    CToneMaker mk;
    EXPECT_FALSE(mk.buildTone(tptLineY, c.cell, c.deg, c.per, 0));
    EXPECT_FALSE(mk.hasTile());
    EXPECT_EQ(mk.getTone(3, 4), 255u);

    ASSERT_TRUE(mk.buildTone(tptRound, 8, 30, 40, 0));
    const std::vector<uint8_t> tile = pixelBytes(*mk.tile());
    const std::vector<float> vals = mk.values();
    EXPECT_FALSE(mk.buildTone(tptLineY, c.cell, c.deg, c.per, 3));
    EXPECT_EQ(mk.A, 56);
    EXPECT_EQ(mk.B, 97);
    EXPECT_EQ(mk.n, 14);
    EXPECT_EQ(mk.degree, 30);
    EXPECT_EQ(mk.patType, tptRound);
    EXPECT_EQ(mk.percent, 40);
    EXPECT_EQ(mk.band, 0);
    EXPECT_EQ(pixelBytes(*mk.tile()), tile);
    EXPECT_EQ(mk.values(), vals);
    // Building the old values again changes nothing.
    EXPECT_TRUE(mk.buildTone(tptRound, 8, 30, 40, 0));
    EXPECT_EQ(pixelBytes(*mk.tile()), tile);
}

INSTANTIATE_TEST_SUITE_P(Table, ToneRefused, testing::ValuesIn(kRefused), CaseName());

// ---- values, table and levels ----

TEST(ToneValues, NormaliseSkipsTheSmallestWhenTheLargestRises) {
    std::vector<float> v = {5, 3, 7};
    normaliseToneValues(v);  // largest 7, smallest 3
    EXPECT_EQ(v, (std::vector<float>{0.5f, 0, 1}));
    // Every value raises the largest: the smallest stays 10000.
    std::vector<float> up = {1, 2, 3};
    normaliseToneValues(up);
    EXPECT_FLOAT_EQ(up[0], 9999.0f / 9997.0f);
    EXPECT_FLOAT_EQ(up[1], 9998.0f / 9997.0f);
    EXPECT_FLOAT_EQ(up[2], 1);
}

TEST(ToneValues, ConstantValuesBecomeZero) {
    std::vector<float> v = {0.5f, 0.5f, 0.5f, 0.5f};
    normaliseToneValues(v);
    EXPECT_EQ(v, (std::vector<float>(4, 0.0f)));
    std::vector<float> zeros(3, 0.0f);
    normaliseToneValues(zeros);
    EXPECT_EQ(zeros, (std::vector<float>(3, 0.0f)));
}

TEST(ToneValues, ThresholdTable) {
    // Sorted 0, 0, 0.5, 1: f = 4 x i div 100 is 0 for i < 25, 1 below 50, 2 below 75, else 3.
    std::array<SToneMapEntry, 101> map{};
    makeToneMap({1, 0, 0.5f, 0}, map);
    EXPECT_EQ(map[0].threshold, 0);
    EXPECT_EQ(map[0].pixels, 2);
    EXPECT_EQ(map[0].numBelow, 0);
    EXPECT_EQ(map[0].numAbove, 49);
    EXPECT_EQ(map[0].pixAbove, 98);
    EXPECT_EQ(map[49].threshold, 0);
    EXPECT_EQ(map[49].numBelow, 49);
    EXPECT_EQ(map[49].pixBelow, 98);
    EXPECT_EQ(map[60].percent, 60);
    EXPECT_EQ(map[60].threshold, 0.5f);
    EXPECT_EQ(map[60].pixels, 1);
    EXPECT_EQ(map[60].numBelow, 10);
    EXPECT_EQ(map[60].pixBelow, 10);
    EXPECT_EQ(map[60].numAbove, 14);
    EXPECT_EQ(map[100].threshold, 1);
    EXPECT_EQ(map[100].numBelow, 25);
    EXPECT_EQ(map[100].numAbove, 0);
}

TEST(ToneValues, SpotFunctions) {
    EXPECT_FLOAT_EQ(toneSpot(tptRound, 0.5f, 0.25f), 1 - 0.0625f - 0.25f);
    EXPECT_FLOAT_EQ(toneSpot(tptRound, 0.75f, 0.5f), 0.0625f + 0.25f - 1);
    EXPECT_FLOAT_EQ(toneSpot(tptSimpleDot, 0.5f, -0.5f), 0.5f);
    EXPECT_NEAR(toneSpot(tptCosDot, 0.5f, 1), -0.5f, 1e-6);
    EXPECT_FLOAT_EQ(toneSpot(tptLine, 0.3f, -0.5f), -0.5f);
    EXPECT_FLOAT_EQ(toneSpot(tptLineX, 0.3f, -0.5f), 0.3f);
    EXPECT_FLOAT_EQ(toneSpot(tptLineY, 0.3f, -0.5f), -0.5f);
    EXPECT_FLOAT_EQ(toneSpot(tptSquare, 0.3f, -0.5f), -0.5f);
    EXPECT_FLOAT_EQ(toneSpot(tptCross, 0.3f, -0.5f), -0.3f);
    EXPECT_FLOAT_EQ(toneSpot(tptDiamond, 0.25f, 0.5f), 1 - 0.0625f - 0.25f);
    EXPECT_FLOAT_EQ(toneSpot(tptDiamond, 0.5f, 0.5f), 1 - (0.5f + 0.425f));
    EXPECT_FLOAT_EQ(toneSpot(tptDiamond, 0.75f, 0.75f), 0.0625f + 0.0625f - 1);
    EXPECT_FLOAT_EQ(toneSpot(tptRhomboid, 0.5f, -0.5f), 0.475f);
    EXPECT_FLOAT_EQ(toneSpot(12, 0.5f, -0.5f), 0.475f);
}

// Horizontal lines at angle 0, cell 8: tile row r has py = r + 4.5 and Q = 2 fr(py / 8) - 1,
// so the values -Q of rows 0..7 are -1/8, -3/8, -5/8, -7/8, 7/8, 5/8, 3/8, 1/8, normalised
// 3/7, 2/7, 1/7, 0, 1, 6/7, 5/7, 4/7 (eight pixels each).  Plane row y reads tile row
// (y + 4) mod 8.
struct LevelCase {
    const char* name;
    float percent;
    int32_t band;
    uint8_t rows[8];  // tile value of each tile row
};

const LevelCase kLevels[] = {
    // Entry 50: f = 32, value 4/7, shared by entries 50..62: limitL = limitR = 4/7.
    {"per50", 50, 0, {0, 0, 0, 0, 255, 255, 255, 0}},
    // Entry 45: value 3/7 (entries 38..49); band 10 widens to entries 35 (2/7) and 55 (4/7):
    // 3/7 gives int((1/7) x 255 / (2/7)) = 127.
    {"per45_band10", 45, 10, {127, 0, 0, 0, 255, 255, 255, 255}},
    // Entry 100 is 1, alone: all values are at most 1.
    {"per100", 100, 0, {0, 0, 0, 0, 0, 0, 0, 0}},
    {"per150", 150, 0, {0, 0, 0, 0, 0, 0, 0, 0}},
    // Entry 0 is 0, shared by entries 0..12: only the pixels of value 0 stay 0.
    {"per0", 0, 0, {255, 255, 255, 0, 255, 255, 255, 255}},
    {"perNegative", -20, 0, {255, 255, 255, 0, 255, 255, 255, 255}},
};

class ToneLevels : public testing::TestWithParam<LevelCase> {};

TEST_P(ToneLevels, TileAndTones) {
    const LevelCase& c = GetParam();
    CToneMaker mk;
    ASSERT_TRUE(mk.buildTone(tptLineY, 8, 0, c.percent, c.band));
    ASSERT_EQ(mk.tile()->m_dwWidth, 8);
    ASSERT_EQ(mk.tile()->m_dwHeight, 8);
    for (int32_t r = 0; r < 8; ++r)
        for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(mk.tile()->getColor(x, r), c.rows[r]) << r;
    for (int32_t y = -16; y < 16; ++y)
        for (int32_t x : {-9, -1, 0, 5, 8, 1000}) {
            const int32_t r = ((y + 4) % 8 + 8) % 8;
            EXPECT_EQ(mk.getTone(x, y), 255u - c.rows[r]) << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(Table, ToneLevels, testing::ValuesIn(kLevels), CaseName());

TEST(ToneLevels, OnlyThePercentKeepsTheValuesAndTable) {
    CToneMaker mk;
    ASSERT_TRUE(mk.buildTone(tptRound, 8, 45, 50, 0));
    const float* vals = mk.values().data();
    const SToneMapEntry e60 = mk.mapTable()[60];
    const std::vector<uint8_t> tile50 = pixelBytes(*mk.tile());
    ASSERT_TRUE(mk.buildTone(tptRound, 8, 45, 20, 5));
    EXPECT_EQ(mk.values().data(), vals);
    EXPECT_EQ(mk.mapTable()[60].threshold, e60.threshold);
    EXPECT_EQ(mk.percent, 20);
    EXPECT_EQ(mk.band, 5);
    EXPECT_NE(pixelBytes(*mk.tile()), tile50);
    // Another shape rebuilds the values.
    ASSERT_TRUE(mk.buildTone(tptSquare, 8, 45, 50, 0));
    EXPECT_EQ(mk.patType, tptSquare);
}

// The share of pixels a tone shows in full follows the percent at every angle (a cell of 16
// at angle 0 has 256 pixels whose values come in groups of up to eight equal ones).
TEST(ToneLevels, CoverageFollowsThePercent) {
    for (float deg : {0.0f, 45.0f, 90.0f, 135.0f, -30.0f}) {
        for (float per : {30.0f, 70.0f}) {
            CToneMaker mk;
            ASSERT_TRUE(mk.buildTone(tptRound, 16, deg, per, 0));
            int32_t shown = 0;
            for (int32_t y = 0; y < 300; ++y)
                for (int32_t x = 0; x < 300; ++x) shown += mk.getTone(x, y) == 255 ? 1 : 0;
            EXPECT_NEAR(shown / 90000.0, per / 100, 0.04) << deg << " " << per;
        }
    }
}

// Angles a quarter turn apart give the same tone.
TEST(ToneLevels, QuarterTurnsGiveTheSameTone) {
    const float pairs[][2] = {{45, 135}, {0, 90}, {-30, 60}, {10, 370}};
    for (const auto& p : pairs) {
        CToneMaker a, b;
        ASSERT_TRUE(a.buildTone(tptDiamond, 7, p[0], 40, 2));
        ASSERT_TRUE(b.buildTone(tptDiamond, 7, p[1], 40, 2));
        TChannel ca(64, 48), cb(64, 48);
        EXPECT_TRUE(a.fill(ca, -20, 13));
        EXPECT_TRUE(b.fill(cb, -20, 13));
        EXPECT_EQ(pixelBytes(ca), pixelBytes(cb)) << p[0];
    }
}

TEST(ToneFill, EqualsTheTonesAndRefusesAnEmptyChannel) {
    CToneMaker mk;
    ASSERT_TRUE(mk.buildTone(tptCosDot, 5, 15, 35, 1));
    TChannel ch(21, 17);
    ASSERT_TRUE(mk.fill(ch, -7, 30));
    for (int32_t j = 0; j < 17; ++j)
        for (int32_t i = 0; i < 21; ++i) EXPECT_EQ(ch.getColor(i, j), mk.getTone(i - 7, j + 30));
    TChannel empty;
    EXPECT_FALSE(mk.fill(empty, 0, 0));
    // Far coordinates stay inside the tile.
    EXPECT_LE(mk.getTone(INT32_MAX, INT32_MIN), 255u);
    EXPECT_LE(mk.getTone(INT32_MIN, INT32_MAX), 255u);
}

class ToneFillThreads : public ThreadCountTest {};

TEST_F(ToneFillThreads, SameOnOneAndManyThreads) {
    CToneMaker mk;
    ASSERT_TRUE(mk.buildTone(tptRound, 8, 45, 50, 3));
    std::vector<uint8_t> ref;
    for (int32_t threads : {1, 4, 7}) {
        setParallelThreads(threads);
        TChannel ch(512, 520);  // bands of 128 rows: five of them
        ASSERT_TRUE(mk.fill(ch, 11, -3));
        if (ref.empty())
            ref = pixelBytes(ch);
        else
            EXPECT_EQ(pixelBytes(ch), ref) << threads;
    }
}

// ---- attributes ----

TEST(ToneAttr, InitAndCellSize) {
    SToneAttr a;
    a.pattern = 3;
    a.dpi = 300;
    a.name = "x";
    initToneAttr(a);
    EXPECT_EQ(a.pattern, 0);
    EXPECT_EQ(a.dpi, 0);
    EXPECT_EQ(a.line, 0);
    EXPECT_EQ(a.percent, 0);
    EXPECT_EQ(a.degree, 0);
    EXPECT_EQ(a.band, 0);
    EXPECT_TRUE(a.genName);
    EXPECT_TRUE(a.name.empty());

    float cell = -1;
    EXPECT_FALSE(toneCellSize(a, cell));  // line 0
    EXPECT_EQ(cell, 0);
    a.dpi = 300;
    a.line = 60;
    EXPECT_TRUE(toneCellSize(a, cell));
    EXPECT_EQ(cell, 5);
    a.line = -60;
    EXPECT_FALSE(toneCellSize(a, cell));
    a.line = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(toneCellSize(a, cell));
}

TEST(ToneAttr, PatternNames) {
    const char* names[] = {"円(網)", "円(単)",   "円(Cos)", "線",     "線(X)",
                           "線(Y)",  "スクエア", "クロス",  "ダイヤ", "菱形"};
    std::string s;
    for (int32_t i = 0; i < 10; ++i) {
        getTonePatternName(i, s);
        EXPECT_EQ(s, names[i]);
    }
    getTonePatternName(10, s);
    EXPECT_EQ(s, "???");
    getTonePatternName(-1, s);
    EXPECT_EQ(s, "???");
}

}  // namespace
