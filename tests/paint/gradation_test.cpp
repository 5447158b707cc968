// The gradient evaluator: the colour at a pixel for each geometry with its repetition and
// mapping, the set-up rules, rounding, and the two renderers.

#include "paint/gradation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "casename.h"
#include "foundation/threadcompare.h"
#include "foundation/tmtc.h"
#include "paint/rampfixture.h"
#include "tests/paint/anglewide.h"

namespace {

// A point in whole pixels as 16.16.
constexpr TPoint fx(int32_t x, int32_t y) {
    return {x * 0x10000, y * 0x10000};
}

// Red to blue, opaque: a pixel word shows the position through R falling and B rising.
std::unique_ptr<CColorSlotGroup> rampRedBlue() {
    return makeRamp({{255, 0, 0, 255, 0x10000, 255}, {0, 0, 255, 255, 0x10000, 255}});
}

uint32_t redAt(const TMTC& tc, int32_t x, int32_t y) {
    return (tc.getColor(x, y) >> 16) & 0xFF;
}

// How an evaluator is set up: a type set before the points (or -1), the points, then the type.
struct SSetup {
    int32_t typeFirst;
    int32_t gt, gm, gr, rep;
    TPoint p0, p1;
};

// Red byte of rampUp at t: 0 -> 0, 0.125 -> 31, 0.25 -> 63, 0.5 -> 127, 0.75 -> 191, 1 -> 255.
struct SPixelCase {
    const char* name;
    SSetup setup;
    TPoint pixel;
    uint8_t red;
};

class GradPixel : public ::testing::TestWithParam<SPixelCase> {};

// Linear from (0, 0) to (100, 0).
constexpr SSetup kLin3{-1, gtLinear, gmNormal, grTimes, 3, fx(0, 0), fx(100, 0)};
constexpr SSetup kLinEndless{-1, gtLinear, gmNormal, grEndless, 1, fx(0, 0), fx(100, 0)};
constexpr SSetup kLinReturn{-1, gtLinear, gmReturn, grTimes, 1, fx(0, 0), fx(100, 0)};
constexpr SSetup kLinReturnEndless{-1, gtLinear, gmReturn, grEndless, 1, fx(0, 0), fx(100, 0)};
constexpr SSetup kLinSlanted{-1, gtLinear, gmNormal, grTimes, 1, fx(10, 10), fx(50, 40)};
// Rotary round (50, 50), the end to the right or straight down.
constexpr SSetup kRot4{-1, gtRot, gmNormal, grTimes, 4, fx(50, 50), fx(60, 50)};
constexpr SSetup kRot1{-1, gtRot, gmNormal, grTimes, 1, fx(50, 50), fx(60, 50)};
constexpr SSetup kRot1Endless{-1, gtRot, gmNormal, grEndless, 1, fx(50, 50), fx(60, 50)};
constexpr SSetup kRotDown{-1, gtRot, gmNormal, grTimes, 1, fx(50, 50), fx(50, 60)};
// Grade round (50, 50) with the end at (+40, +20): the points set under the linear type give
// a circle of radius 40; with the type set first, the ellipse of half-axes 40 and 20.
constexpr SSetup kGradeCircle{-1, gtGrade, gmNormal, grTimes, 1, fx(50, 50), fx(90, 70)};
constexpr SSetup kGradeEllipse{gtGrade, gtGrade, gmNormal, grTimes, 1, fx(50, 50), fx(90, 70)};
constexpr SSetup kGradeTwice{gtGrade, gtGrade, gmNormal, grTimes, 2, fx(50, 50), fx(90, 70)};
constexpr SSetup kGradeEndless{gtGrade, gtGrade, gmNormal, grEndless, 1, fx(50, 50), fx(90, 70)};
constexpr SSetup kGradeFlat{gtGrade, gtGrade, gmNormal, grTimes, 1, fx(50, 50), fx(80, 50)};
// Rotary after points set under the grade type with the end straight up.
constexpr SSetup kRotAfterGrade{gtGrade, gtRot, gmNormal, grTimes, 1, fx(50, 50), fx(50, 40)};

const SPixelCase kPixelCases[] = {
    {"lin_times_mid", kLin3, {50, 0}, 127},
    {"lin_times_period_end", kLin3, {100, 0}, 0},
    {"lin_times_third", kLin3, {250, 0}, 127},
    {"lin_times_holds_last", kLin3, {300, 0}, 255},
    {"lin_times_beyond", kLin3, {350, 0}, 255},
    {"lin_times_left", kLin3, {-10, 0}, 0},
    {"lin_perpendicular", kLin3, {50, 37}, 127},
    {"lin_slanted", kLinSlanted, {30, 25}, 127},
    // Endless: t < 0 gives 1 - Frac(-t).
    {"lin_endless_left", kLinEndless, {-25, 0}, 191},
    {"lin_endless_second", kLinEndless, {125, 0}, 63},
    {"lin_endless_period_end", kLinEndless, {100, 0}, 0},
    // Out and back: 0.25 and 0.75 both at 0.5; 0.5 at the end; 1 and beyond at the start.
    {"ret_quarter", kLinReturn, {25, 0}, 127},
    {"ret_three_quarters", kLinReturn, {75, 0}, 127},
    {"ret_half", kLinReturn, {50, 0}, 255},
    {"ret_end", kLinReturn, {100, 0}, 0},
    {"ret_beyond", kLinReturn, {150, 0}, 0},
    {"ret_before", kLinReturn, {-25, 0}, 0},
    {"ret_endless", kLinReturnEndless, {150, 0}, 255},
    // Four copies in the turn: straight below is a quarter turn, the start of a copy.
    {"rot4_below", kRot4, {50, 60}, 0},
    {"rot4_right", kRot4, {60, 50}, 0},
    {"rot4_below_right", kRot4, {60, 60}, 127},
    {"rot4_below_left", kRot4, {40, 60}, 127},
    {"rot4_above_right", kRot4, {60, 40}, 127},
    // Once round; the repetition choice does not apply.
    {"rot1_above", kRot1Endless, {50, 40}, 191},
    {"rot1_left", kRot1, {40, 50}, 127},
    {"rot1_eighth", kRot1, {60, 60}, 31},
    // Measured from the start-to-end direction.
    {"rot_down_right", kRotDown, {60, 50}, 191},
    {"rot_down_below", kRotDown, {50, 60}, 0},
    {"rot_down_left", kRotDown, {40, 50}, 63},
    {"grade_circle_right", kGradeCircle, {90, 50}, 255},
    {"grade_circle_below", kGradeCircle, {50, 70}, 127},
    {"grade_ellipse_right", kGradeEllipse, {90, 50}, 255},
    {"grade_ellipse_below", kGradeEllipse, {50, 70}, 255},
    {"grade_ellipse_inner", kGradeEllipse, {50, 60}, 127},
    {"grade_flat_is_circle", kGradeFlat, {50, 65}, 127},
    {"grade_twice", kGradeTwice, {110, 50}, 127},
    {"grade_twice_holds", kGradeTwice, {130, 50}, 255},
    {"grade_endless", kGradeEndless, {110, 50}, 127},
    // A vertical direction is placed by its sign alone, whatever type the points were set
    // under: straight up (the end) starts the turn, straight down is half a turn.
    {"rot_after_grade_up", kRotAfterGrade, {50, 40}, 0},
    {"rot_after_grade_down", kRotAfterGrade, {50, 60}, 127},
};

TEST_P(GradPixel, RedAtPixel) {
    const SSetup& c = GetParam().setup;
    auto ramp = rampUp();
    CGradation g(c.p0, c.p1, ramp.get());
    if (c.typeFirst >= 0) {
        ASSERT_TRUE(g.setGradType(c.typeFirst, gmNormal, grTimes, 1));
    }
    g.setPos(c.p0, c.p1);
    ASSERT_TRUE(g.setGradType(c.gt, c.gm, c.gr, c.rep));
    EXPECT_EQ(g.getColor(GetParam().pixel).R, GetParam().red);
}

INSTANTIATE_TEST_SUITE_P(Table, GradPixel, ::testing::ValuesIn(kPixelCases), CaseName());

TEST(Gradation, DefaultsAndOpacity) {
    auto ramp = rampUp();
    CGradation g(ramp.get());
    TPoint p0, p1;
    g.getPosFX(p0, p1);
    EXPECT_EQ(p0.X, 0);
    EXPECT_EQ(p0.Y, 0);
    EXPECT_EQ(p1.X, 0x640000);
    EXPECT_EQ(p1.Y, 0);
    EXPECT_EQ(g.getGradAttr().gradType, gtLinear);
    EXPECT_EQ(g.getGradAttr().gradRepCnt, 1);
    EXPECT_EQ(g.getGradGroup(), ramp.get());
    // A quarter: R floor(63.75), opacity 255 + floor(-63.75).
    EXPECT_EQ(g.getColor(TPoint{25, 0}).word(), 0xBF00003Fu);

    g.setGradGroup(nullptr);
    EXPECT_EQ(g.getColor(TPoint{25, 0}).word(), 0u);
}

TEST(Gradation, PixelsAtIntegerCoordinates) {
    auto ramp = rampUp();
    CGradation g(fx(0, 0), fx(100, 0), ramp.get());
    EXPECT_EQ(g.getColor(sFPos{50, 0}).word(), g.getColor(TPoint{50, 0}).word());
    // 50.5 -> t = 0.505 -> n = 33096 -> R = floor(255 x 33096 / 65536) = 128.
    EXPECT_EQ(g.getColor(sFPos{50.5f, 0}).R, 128);
    // A start half a pixel in: pixel 50 lies 49.5 from it (t = 0.495, n = 32440, R = 126).
    g.setPos(TPoint{0x8000, 0}, TPoint{0x8000 + 100 * 0x10000, 0});
    EXPECT_EQ(g.getColor(TPoint{50, 0}).R, 126);
}

TEST(Gradation, RampPositionRoundsHalfToEven) {
    // Over 16384 pixels, x pixels give n = x x 4: 514.5 rounds to 514 (R 1), 515 gives R 2.
    auto ramp = rampUp();
    CGradation g(fx(0, 0), fx(16384, 0), ramp.get());
    EXPECT_EQ(g.getColor(sFPos{128.5f, 0}).R, 1);    // n = 514
    EXPECT_EQ(g.getColor(sFPos{128.625f, 0}).R, 1);  // n = 514.5 -> 514
    EXPECT_EQ(g.getColor(sFPos{128.75f, 0}).R, 2);   // n = 515
    EXPECT_EQ(g.getColor(sFPos{128.875f, 0}).R, 2);  // n = 515.5 -> 516
}

struct STypeCase {
    const char* name;
    int32_t gt, gm, gr, rep;
};

class GradInvalidType : public ::testing::TestWithParam<STypeCase> {};

const STypeCase kInvalidTypes[] = {
    {"type_terminator", gtMaxNum, gmNormal, grTimes, 1},
    {"type_negative", -1, gmNormal, grTimes, 1},
    {"map_terminator", gtLinear, gmMaxNum, grTimes, 1},
    {"rep_terminator", gtLinear, gmNormal, grMaxNum, 1},
    {"count_zero", gtLinear, gmNormal, grTimes, 0},
    {"count_negative", gtRot, gmNormal, grTimes, -3},
};

TEST_P(GradInvalidType, RefusedAndUnchanged) {
    const STypeCase& c = GetParam();
    auto ramp = rampUp();
    CGradation g(fx(0, 0), fx(100, 0), ramp.get());
    ASSERT_TRUE(g.setGradType(gtLinear, gmNormal, grTimes, 3));
    EXPECT_FALSE(g.setGradType(c.gt, c.gm, c.gr, c.rep));
    EXPECT_EQ(g.getGradAttr().gradType, gtLinear);
    EXPECT_EQ(g.getGradAttr().gradRepCnt, 3);
    EXPECT_EQ(g.getColor(TPoint{250, 0}).R, 127);
}

INSTANTIATE_TEST_SUITE_P(Table, GradInvalidType, ::testing::ValuesIn(kInvalidTypes), CaseName());

TEST(Gradation, StartOnEndGivesTheFirstColour) {
    auto ramp = rampUp();
    CGradation g(fx(5, 5), fx(5, 5), ramp.get());
    EXPECT_EQ(g.getColor(TPoint{9, 2}).R, 0);
    ASSERT_TRUE(g.setGradType(gtGrade, gmNormal, grEndless, 1));
    EXPECT_EQ(g.getColor(TPoint{5, 5}).R, 0);
}

TEST(Gradation, StartOnEndGivesTheFirstColourEverywhere) {
    // No length to measure by: away from the start too, the linear and grade types give
    // ramp position 0, whatever the repetition and whichever type the points were set under.
    auto ramp = rampUp();
    for (const int32_t typeFirst : {int32_t(gtLinear), int32_t(gtGrade)}) {
        CGradation g(ramp.get());
        ASSERT_TRUE(g.setGradType(typeFirst, gmNormal, grTimes, 1));
        g.setPos(fx(5, 5), fx(5, 5));
        for (const int32_t gr : {int32_t(grTimes), int32_t(grEndless)}) {
            for (const int32_t gt : {int32_t(gtLinear), int32_t(gtGrade)}) {
                ASSERT_TRUE(g.setGradType(gt, gmNormal, gr, 2));
                EXPECT_EQ(g.getColor(TPoint{9, 2}).R, 0) << typeFirst << gt << gr;
                EXPECT_EQ(g.getColor(TPoint{5, 5}).R, 0) << typeFirst << gt << gr;
                EXPECT_EQ(g.getColor(sFPos{-300.5f, 7.25f}).R, 0) << typeFirst << gt << gr;
            }
        }
    }
}

TEST(Gradation, AngleOfVector) {
    EXPECT_EQ(angleOfVector(sFPos{1, 0}), 0.0f);
    EXPECT_EQ(angleOfVector(sFPos{0, 3}), 0.25f);
    EXPECT_EQ(angleOfVector(sFPos{0, 0}), 0.25f);
    EXPECT_EQ(angleOfVector(sFPos{-2, 0}), 0.5f);
    EXPECT_EQ(angleOfVector(sFPos{0, -1}), 0.75f);
    EXPECT_EQ(angleOfVector(sFPos{4, -4}), 0.875f);
}

// angleOfVector against its former long double form, bit for bit: every whole and half pixel
// of a 1400 x 1400 square round the centre (the vectors a rotary gradient evaluates), both
// axes and diagonals at every scale, the float edges (zeros of both signs, the least and
// largest values, infinities, NaN) against each other, and random vectors of every size.
TEST(Gradation, AngleOfVectorMatchesTheWideForm) {
    const auto same = [](sFPos v) {
        const float a = angleOfVector(v), b = anglewide::angleOfVector(v);
        return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
    };
    for (int32_t y = -1400; y <= 1400; ++y)
        for (int32_t x = -1400; x <= 1400; ++x) {
            const sFPos v{float(x) * 0.5f, float(y) * 0.5f};
            ASSERT_TRUE(same(v)) << v.x << ", " << v.y;
        }
    using lim = std::numeric_limits<float>;
    std::vector<float> edges{
        0.0f, -0.0f, lim::denorm_min(), lim::min(),      lim::max(), lim::epsilon(),
        1.0f, 3.0f,  lim::infinity(),   lim::quiet_NaN()};
    for (int32_t e = -149; e <= 127; e += 3) edges.push_back(std::ldexp(1.0f, e));
    const size_t n = edges.size();
    for (size_t i = 0; i < n; ++i) edges.push_back(-edges[i]);
    for (const float x : edges)
        for (const float y : edges) ASSERT_TRUE(same(sFPos{x, y})) << x << ", " << y;
    std::mt19937 rng(7);
    std::uniform_int_distribution<uint32_t> bits;
    for (int32_t i = 0; i < 1000000; ++i) {
        // Any finite float pattern, and a vector of two nearby sizes.
        uint32_t wx = bits(rng), wy = bits(rng);
        float x, y;
        std::memcpy(&x, &wx, sizeof x);
        std::memcpy(&y, &wy, sizeof y);
        if (!std::isfinite(x) || !std::isfinite(y)) continue;
        ASSERT_TRUE(same(sFPos{x, y})) << x << ", " << y;
        const float sx = std::uniform_real_distribution<float>(-4096.0f, 4096.0f)(rng);
        const float sy = std::uniform_real_distribution<float>(-4096.0f, 4096.0f)(rng);
        ASSERT_TRUE(same(sFPos{sx, sy})) << sx << ", " << sy;
    }
}

// ---- rendering ----

TEST(GradationDraw, PixelsOfTheBox) {
    auto ramp = rampRedBlue();
    CGradation g(fx(0, 0), fx(4, 0), ramp.get());
    TMTC tc(8, 3);
    tc.fillAll(0x12345678u);
    ASSERT_TRUE(g.drawGradation(tc, sBox{2, 1, 10, 10}));
    // t = x / 4: R 255 + floor(-255 t), B floor(255 t); from x = 4 on the last colour.
    const uint32_t expected[8] = {0,           0,           0xFF7F007Fu, 0xFF3F00BFu,
                                  0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu};
    for (int32_t y = 1; y < 3; ++y) {
        for (int32_t x = 2; x < 8; ++x) EXPECT_EQ(tc.getColor(x, y), expected[x]) << x;
        EXPECT_EQ(tc.getColor(1, y), 0x12345678u);
    }
    EXPECT_EQ(tc.getColor(4, 0), 0x12345678u);
    ASSERT_TRUE(g.drawGradation(tc, sBox{-1, 0, 3, 1}));
    EXPECT_EQ(tc.getColor(0, 0), 0xFFFF0000u);
    EXPECT_EQ(tc.getColor(1, 0), 0xFFBF003Fu);
    EXPECT_FALSE(g.drawGradation(tc, sBox{0, 3, 8, 2}));
}

class GradationThreads : public ThreadCountTest, public ::testing::WithParamInterface<STypeCase> {};

const STypeCase kThreadCases[] = {
    {"linear_endless_return", gtLinear, gmReturn, grEndless, 1},
    {"rot_three", gtRot, gmNormal, grTimes, 3},
    {"grade_times", gtGrade, gmNormal, grTimes, 4},
};

TEST_P(GradationThreads, SameOnAnyThreadCount) {
    const STypeCase& c = GetParam();
    auto ramp = makeRamp({{255, 0, 0, 255, 3, 200},
                          {0, 255, 0, 255, 1, 10},
                          {0, 0, 255, 255, 2, 255},
                          {9, 9, 9, 255, 1, 0}});
    CGradation g(fx(300, 200), fx(420, 260), ramp.get());
    ASSERT_TRUE(g.setGradType(c.gt, c.gm, c.gr, c.rep));
    expectSameImageOnAnyThreadCount(sSize{1023, 771}, [&](TMTC& dst) {
        return g.drawGradation(dst, sBox{-5, 3, 1020, 800});
    });
}

INSTANTIATE_TEST_SUITE_P(Table, GradationThreads, ::testing::ValuesIn(kThreadCases), CaseName());

// ---- preset preview ----

struct SPreviewCase {
    const char* name;
    SGradAttr attr;
    sSize size;
    TPoint pixel;
    uint8_t red;
};

class GradPreview : public ::testing::TestWithParam<SPreviewCase> {};

const SPreviewCase kPreviewCases[] = {
    // 101 wide, at most ten periods: period 10 whatever count above 10.
    {"lin25_mid", {false, gtLinear, gmNormal, grTimes, 25}, {101, 2}, {95, 1}, 127},
    {"lin25_still_repeating", {false, gtLinear, gmNormal, grTimes, 25}, {101, 2}, {100, 0}, 0},
    {"lin10_holds_last", {false, gtLinear, gmNormal, grTimes, 10}, {101, 2}, {100, 0}, 255},
    // 97 wide, three periods of 32.
    {"lin3_first", {false, gtLinear, gmNormal, grTimes, 3}, {97, 2}, {16, 0}, 127},
    {"lin3_third", {false, gtLinear, gmNormal, grTimes, 3}, {97, 2}, {80, 0}, 127},
    {"lin3_late", {false, gtLinear, gmNormal, grTimes, 3}, {97, 2}, {95, 0}, 247},
    {"lin3_end", {false, gtLinear, gmNormal, grTimes, 3}, {97, 2}, {96, 0}, 255},
    {"lin_endless", {false, gtLinear, gmNormal, grEndless, 1}, {101, 2}, {5, 0}, 127},
    // Round the middle, starting to the right.
    {"rot2_below", {false, gtRot, gmNormal, grTimes, 2}, {11, 11}, {5, 10}, 127},
    {"rot2_right", {false, gtRot, gmNormal, grTimes, 2}, {11, 11}, {10, 5}, 0},
    // Circles of radius max(cx, cy) = 10 round the middle.
    {"grade_right", {false, gtGrade, gmNormal, grTimes, 1}, {21, 11}, {15, 5}, 127},
    {"grade_below", {false, gtGrade, gmNormal, grTimes, 1}, {21, 11}, {10, 10}, 127},
    {"grade_edge", {false, gtGrade, gmNormal, grTimes, 1}, {21, 11}, {20, 5}, 255},
    // One column: the linear end lies on its start (x (1 - 1) / period = 0), one pixel the
    // grade's too; every pixel takes ramp position 0.
    {"one_pixel_linear", {false, gtLinear, gmNormal, grTimes, 1}, {1, 1}, {0, 0}, 0},
    {"one_column_linear", {false, gtLinear, gmNormal, grEndless, 1}, {1, 3}, {0, 2}, 0},
    {"one_pixel_grade", {false, gtGrade, gmNormal, grTimes, 1}, {1, 1}, {0, 0}, 0},
};

TEST_P(GradPreview, RedAtPixel) {
    const SPreviewCase& c = GetParam();
    CGradObj grad(sRGBA{0, 0, 0, 255}, sRGBA{255, 0, 0, 255}, "g");
    TMTC tc(c.size);
    ASSERT_TRUE(drawGradPreview(tc, grad, c.attr));
    EXPECT_EQ(redAt(tc, c.pixel.X, c.pixel.Y), c.red);
}

INSTANTIATE_TEST_SUITE_P(Table, GradPreview, ::testing::ValuesIn(kPreviewCases), CaseName());

TEST(GradPreviewInvalid, NothingDrawn) {
    CGradObj grad(sRGBA{0, 0, 0, 255}, sRGBA{255, 0, 0, 255}, "g");
    TMTC tc(4, 4);
    tc.fillAll(0x01020304u);
    EXPECT_FALSE(drawGradPreview(tc, grad, SGradAttr{false, gtLinear, gmNormal, grTimes, 0}));
    EXPECT_FALSE(drawGradPreview(tc, grad, SGradAttr{false, gtLinear, gmMaxNum, grTimes, 1}));
    EXPECT_EQ(tc.getColor(2, 2), 0x01020304u);
}

}  // namespace

namespace {

// Slot records and points of any value (a hostile file's) give colours: no overflow, no
// division trap, no read outside the ramp.  The colours themselves are not defined here.
TEST(GradationHostile, AnyRecordsAndPoints) {
    uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return int32_t((seed >> 16) | (seed << 16));
    };
    const int32_t extremes[] = {INT32_MIN, -1, 0, 1, 0x10000, INT32_MAX};
    for (int32_t round = 0; round < 40; ++round) {
        std::vector<sCRSlot> slots(size_t(2 + round % 7));
        for (sCRSlot& s : slots) {
            s.enable = uint8_t(next() & 1 ? 1 : next());
            s.used = 1;
            s.opaque = uint8_t(next());
            s.col = sRGBA::fromWord(uint32_t(next()));
            s.width = round % 3 == 0 ? extremes[uint32_t(next()) % 6] : next();
            s.left = next();
            s.rate = next();
        }
        CColorSlotGroup ramp;
        ASSERT_TRUE(ramp.assignSlots(slots));
        // Every other round, positions moved by hand afterwards (searched without the refresh's
        // order).
        if (round % 2 == 1) {
            for (int32_t i = 0; i <= ramp.slotMaxIdx; ++i) ramp.setLeft(i, next());
        }
        for (int32_t gt = 0; gt < gtMaxNum; ++gt) {
            const TPoint p0{extremes[round % 6], next()};
            const TPoint p1{next(), extremes[(round + 3) % 6]};
            CGradation g(p0, p1, &ramp);
            ASSERT_TRUE(g.setGradType(gt, round & 1, (round >> 1) & 1, 1 + (next() & 0xFF)));
            for (int32_t k = 0; k < 50; ++k) {
                g.getColor(TPoint{next(), next()});
                g.getColor(sFPos{float(next()) / 7.0f, float(next())});
                ramp.getColor(k < 6 ? extremes[k] : next());
            }
        }
    }
}

}  // namespace
