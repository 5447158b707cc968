// The walk of the second oldest paint level, worked by hand: the interval k = Ceil(spacing x w)
// with the per-mode interval-off and half-step radii, the radius from the minimum size
// fractions, the start on the older sample, clamping, counting and progress.

#include "document/pen/strokesegment2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "casename.h"
#include "paint/stroke.h"

namespace {

struct Dab {
    float x, y, alpha, radius;
    bool operator==(const Dab&) const = default;
};

std::vector<Dab> walk(TStroke& s, SStrokeData s2, SStrokeData s1, SSegmentWalk2& w) {
    std::vector<Dab> dabs;
    walkStrokeSegment2(s, s2, s1, w, [&](float x, float y, float alpha, float radius) {
        dabs.push_back({x, y, alpha, radius});
    });
    return dabs;
}

// The pen state s of draw mode dm, width w and spacing sp, every pressure switch off.
void setPen(TStroke& s, TDrawMode dm, float w, float sp = 0.5f) {
    s.m_drawMode = dm;
    s.m_penWidth = w;
    s.setPenSpacing(sp);
}

TEST(StrokeSegment2, SegmentOfNoLengthStampsNothing) {
    TStroke s(0);
    setPen(s, DM_AIRBRUSH, 10);
    SSegmentWalk2 w;
    EXPECT_TRUE(walk(s, {3, 4, 1}, {3, 4, 1}, w).empty());
    EXPECT_EQ(s.m_penCount, 0);
    EXPECT_EQ(s.m_penPutCount, 0u);
    EXPECT_EQ(w.dirWold, -1);
}

TEST(StrokeSegment2, ShortSegmentTakesOneStepOverIt) {
    TStroke s(0);
    setPen(s, DM_AIRBRUSH, 10);
    SSegmentWalk2 w;
    EXPECT_EQ(walk(s, {1, 1, 1}, {1.4f, 1.2f, 1}, w), (std::vector<Dab>{{1.5f, 1.5f, 1, 10}}));
    EXPECT_EQ(s.m_penCount, 1);
    EXPECT_EQ(s.m_penPutCount, 1u);
    EXPECT_TRUE(w.dirW);
    EXPECT_EQ(w.dirWold, 1);
    EXPECT_FLOAT_EQ(w.lastPos.x, 1.9f);
    EXPECT_FLOAT_EQ(w.lastPos.y, 1.7f);
}

TEST(StrokeSegment2, AirbrushStampsEveryFifthStepAcrossSegments) {
    TStroke s(0);
    setPen(s, DM_AIRBRUSH, 10, 0.5f);  // k = Ceil(0.5 x 10) = 5
    SSegmentWalk2 w;
    // Counts 0..11: dabs at 0, 5 and 10; the walk stops short of x = 12.
    EXPECT_EQ(walk(s, {0, 0, 1}, {12, 0, 1}, w),
              (std::vector<Dab>{{0.5f, 0.5f, 1, 10}, {5.5f, 0.5f, 1, 10}, {10.5f, 0.5f, 1, 10}}));
    // Counts 12..19: a dab at 15.
    EXPECT_EQ(walk(s, {12, 0, 1}, {20, 0, 1}, w), (std::vector<Dab>{{15.5f, 0.5f, 1, 10}}));
    EXPECT_EQ(s.m_penCount, 20);
    EXPECT_EQ(s.m_penPutCount, 4u);
}

TEST(StrokeSegment2, SmallPenRadiusDabsEveryStepInWholeSteps) {
    TStroke s(0);
    setPen(s, DM_PEN, 6);
    s.m_penIfSize = true;
    s.m_penMin = 50;  // the pen has no minimum fraction of its own: a = 3, d = 3
    SSegmentWalk2 w;
    // Radius 3 + 3 x 0.2 = 3.6: below 8 (k = 1), not below 2 (whole steps).
    const std::vector<Dab> dabs = walk(s, {0, 0, 0.2f}, {3, 0, 0.2f}, w);
    ASSERT_EQ(dabs.size(), 3u);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(dabs[i].x, 0.5f + float(i));
        EXPECT_FLOAT_EQ(dabs[i].radius, 3.6f);
        EXPECT_EQ(dabs[i].alpha, 1);
    }
}

TEST(StrokeSegment2, ThinEraserWalksInHalfSteps) {
    TStroke s(0);
    setPen(s, DM_ERASE, 2);  // radius 2: below 3 (half steps) and below 4 (k = 1)
    SSegmentWalk2 w;
    EXPECT_EQ(walk(s, {0, 0, 1}, {2, 0, 1}, w),
              (std::vector<Dab>{
                  {0.5f, 0.5f, 1, 2}, {1, 0.5f, 1, 2}, {1.5f, 0.5f, 1, 2}, {2, 0.5f, 1, 2}}));
    EXPECT_EQ(s.m_penCount, 4);
}

TEST(StrokeSegment2, WalksAlongYWithTheProgressOfTheTrueLength) {
    TStroke s(0);
    setPen(s, DM_BLUR2, 2);  // k = Ceil(0.25 x 2) = 1; the dab itself draws nothing
    SSegmentWalk2 w;
    // L = 4 along y, x steps 0.75; progress 5 / 4 x 4 = 5 a step at pressure 1.
    EXPECT_EQ(walk(s, {0, 0, 1}, {3, 4, 1}, w),
              (std::vector<Dab>{
                  {0.5f, 0.5f, 1, 2}, {1.25f, 1.5f, 1, 2}, {2, 2.5f, 1, 2}, {2.75f, 3.5f, 1, 2}}));
    EXPECT_FALSE(w.dirW);
    EXPECT_EQ(w.dirWold, 0);
    EXPECT_EQ(s.m_penCount, 4);
    EXPECT_EQ(s.m_penPutCount, 4u);
    EXPECT_FLOAT_EQ(s.m_penProgress, 20);
}

TEST(StrokeSegment2, FirstDabTakesThePressureAsItCameLaterOnesClamped) {
    TStroke s(0);
    setPen(s, DM_AIRBRUSH, 1, 0.02f);
    s.m_penIfTrans = true;
    SSegmentWalk2 w;
    // From 1.5 by -0.25: the first dab at 1.5, then 1.25 clamped to 1, then 0.75.
    const std::vector<Dab> dabs = walk(s, {0, 0, 1.5f}, {3, 0, 0.75f}, w);
    ASSERT_EQ(dabs.size(), 3u);
    EXPECT_EQ(dabs[0].alpha, 1.5f);
    EXPECT_EQ(dabs[1].alpha, 1.0f);
    EXPECT_EQ(dabs[2].alpha, 0.75f);
}

TEST(StrokeSegment2, GammaZeroMakesEveryPressureOne) {
    TStroke s(0);
    setPen(s, DM_AIRBRUSH, 4, 0.02f);
    s.m_penIfTrans = true;
    s.m_penIfSize = true;
    s.m_penMin = 25;  // a = 1, d = 3
    s.m_penGamma = 0;
    SSegmentWalk2 w;
    EXPECT_EQ(walk(s, {0, 0, 0.3f}, {2, 0, 0}, w),
              (std::vector<Dab>{{0.5f, 0.5f, 1, 4}, {1.5f, 0.5f, 1, 4}}));
}

TEST(StrokeSegment2, OtherModesAndBrokenNumbersWalkNothing) {
    TStroke s(0);
    setPen(s, DM_AIRBRUSH, 4);
    SSegmentWalk2 w;
    EXPECT_TRUE(walk(s, {0, 0, 1}, {NAN, 0, 1}, w).empty());
    EXPECT_TRUE(walk(s, {INFINITY, 0, 1}, {2, 0, 1}, w).empty());
    s.m_drawMode = TDrawMode(9);
    EXPECT_TRUE(walk(s, {0, 0, 1}, {2, 0, 1}, w).empty());
    EXPECT_EQ(s.m_penCount, 0);
}

struct RadiusCase {
    const char* name;
    TDrawMode mode;
    bool ifSize;
    int32_t version;
    float a, d;
};

// Width 9, m_penMin 80.
const RadiusCase kRadii[] = {
    {"FixedSize", DM_WC, false, 0, 9, 0},
    {"WaterColourFraction", DM_WC, true, 0, 9 * 0.333f, 9 - 9 * 0.333f},
    {"WaterColourNewerPen", DM_WC, true, 1, 7.2f, 1.8f},
    {"BlurWholeWidth", DM_BLUR, true, 0, 9, 0},
    {"PenOwnMinimum", DM_PEN, true, 0, 7.2f, 1.8f},
};

class StrokeSegment2Radius : public testing::TestWithParam<RadiusCase> {};

TEST_P(StrokeSegment2Radius, ComesFromTheModesMinimumFraction) {
    const RadiusCase& c = GetParam();
    TStroke s(c.version);
    setPen(s, c.mode, 9);
    s.m_penIfSize = c.ifSize;
    s.m_penMin = 80;
    float a = 0, d = 0;
    segmentRadius2(s, a, d);
    EXPECT_FLOAT_EQ(a, c.a);
    EXPECT_FLOAT_EQ(d, c.d);
}

INSTANTIATE_TEST_SUITE_P(Table, StrokeSegment2Radius, testing::ValuesIn(kRadii), CaseName());

struct IntervalCase {
    const char* name;
    TDrawMode mode;
    float width, spacing, r1, r2;
    int32_t k;
};

const IntervalCase kIntervals[] = {
    {"Airbrush", DM_AIRBRUSH, 10, 0.5f, 10, 10, 5},
    {"AirbrushSmallest", DM_AIRBRUSH, 0.1f, 0.02f, 0.1f, 0.1f, 1},
    {"PenWide", DM_PEN, 20, 0.5f, 20, 8, 4},  // the pen's own spacing 1/6: Ceil(3.33)
    {"PenBelowEight", DM_PEN, 20, 0.5f, 20, 7.9f, 1},
    {"Eraser", DM_ERASE, 10, 0.5f, 10, 10, 3},  // Ceil(0.25 x 10)
    {"EraserBelowFour", DM_ERASE, 10, 0.5f, 3.9f, 10, 1},
    {"WaterColour", DM_WC, 30, 0.5f, 0, 0, 3},  // no interval-off radius: Ceil(30 / 12)
    {"Blur", DM_BLUR, 2, 0.5f, 2, 2, 1},
};

class StrokeSegment2Interval : public testing::TestWithParam<IntervalCase> {};

TEST_P(StrokeSegment2Interval, IsTheSpacingTimesTheWidthRoundedUp) {
    const IntervalCase& c = GetParam();
    TStroke s(0);
    setPen(s, c.mode, c.width, c.spacing);
    EXPECT_EQ(segmentDabInterval2(s, c.r1, c.r2), c.k);
}

INSTANTIATE_TEST_SUITE_P(Table, StrokeSegment2Interval, testing::ValuesIn(kIntervals), CaseName());

}  // namespace
