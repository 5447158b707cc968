// Segments of the oldest paint level: the walk (its axis, steps, half steps, the dab interval
// on the running count, clamped pressures, progress) worked by hand, and the dab each draw mode
// stamps, compared with the routine the rule names called at the hand-worked centres.

#include "document/pen/strokesegment1.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "casename.h"
#include "document/image/blockvmtc.h"
#include "document/layers/layerdata.h"
#include "document/pen/dab12.h"
#include "foundation/channel.h"
#include "foundation/tmtc.h"
#include "paint/stroke.h"

namespace {

struct Dab {
    float cx, cy, p;
    bool operator==(const Dab&) const = default;
};

std::vector<Dab> walk(TStroke& s, float x1, float y1, float p1, float x2, float y2, float p2) {
    std::vector<Dab> dabs;
    walkStrokeSegment1(s, x1, y1, p1, x2, y2, p2, [&](float cx, float cy, float p) {
        dabs.push_back({cx, cy, p});
    });
    return dabs;
}

// The pen state s of draw mode dm and width w, every pressure switch off.
void setPen(TStroke& s, TDrawMode dm, float w) {
    s.m_drawMode = dm;
    s.m_penWidth = w;
}

bool sameChannel(const TChannel& a, const TChannel& b) {
    for (int32_t y = 0; y < a.m_dwHeight; ++y)
        for (int32_t x = 0; x < a.m_dwWidth; ++x)
            if (a.getColor(x, y) != b.getColor(x, y)) return false;
    return true;
}

bool sameImage(const TMTC& a, const TMTC& b) {
    for (int32_t y = 0; y < a.m_dwHeight; ++y)
        for (int32_t x = 0; x < a.m_dwWidth; ++x)
            if (a.getColor(x, y) != b.getColor(x, y)) return false;
    return true;
}

// ---- the walk ----

TEST(StrokeSegment1, ZeroLengthSegmentStampsOneDabWhereItStands) {
    TStroke s(0);
    setPen(s, DM_BLUR, 3);  // interval 1
    EXPECT_EQ(walk(s, 4, 7, 0.5f, 4, 7, 0.5f), (std::vector<Dab>{{4.5f, 7.5f, 0.5f}}));
    EXPECT_EQ(s.m_penCount, 1);
    EXPECT_EQ(s.m_penProgress, 0);
}

TEST(StrokeSegment1, WalksTheLongerAxisInUnitSteps) {
    TStroke s(0);
    setPen(s, DM_BLUR, 3);
    // x is longer: 5 steps of 1 in x and 0.25 in y.
    EXPECT_EQ(
        walk(s, 0, 0, 1, 4, 1, 1),
        (std::vector<Dab>{
            {0.5f, 0.5f, 1}, {1.5f, 0.75f, 1}, {2.5f, 1, 1}, {3.5f, 1.25f, 1}, {4.5f, 1.5f, 1}}));
    // Backwards.
    EXPECT_EQ(
        walk(s, 4, 1, 1, 0, 0, 1),
        (std::vector<Dab>{
            {4.5f, 1.5f, 1}, {3.5f, 1.25f, 1}, {2.5f, 1, 1}, {1.5f, 0.75f, 1}, {0.5f, 0.5f, 1}}));
    // 45 degrees walks along y.
    EXPECT_EQ(
        walk(s, 0, 0, 1, 3, 3, 1),
        (std::vector<Dab>{{0.5f, 0.5f, 1}, {1.5f, 1.5f, 1}, {2.5f, 2.5f, 1}, {3.5f, 3.5f, 1}}));
    EXPECT_EQ(walk(s, 2, 0, 1, 1, 2, 1),
              (std::vector<Dab>{{2.5f, 0.5f, 1}, {2.0f, 1.5f, 1}, {1.5f, 2.5f, 1}}));
    EXPECT_EQ(s.m_penCount, 17);
}

TEST(StrokeSegment1, ThinPenWalksInHalfSteps) {
    TStroke s(0);
    setPen(s, DM_PEN, 1);  // below 2 with pressure-to-size off; interval int(1 / 8) + 1 = 1
    const std::vector<Dab> dabs = walk(s, 0, 0, 1, 10, 0, 1);
    ASSERT_EQ(dabs.size(), 22u);  // (10 + 1) x 2
    for (size_t i = 0; i < dabs.size(); ++i) EXPECT_EQ(dabs[i], (Dab{0.5f + 0.5f * i, 0.5f, 1}));
    EXPECT_EQ(s.m_penCount, 22);
    // Each step adds L / 11 x 4 x p: 22 x 40 / 11 = 80.
    EXPECT_NEAR(s.m_penProgress, 80, 1e-4);
}

TEST(StrokeSegment1, DabsFollowTheRunningCount) {
    TStroke s(0);
    setPen(s, DM_PEN, 20);  // interval int(20 / 8) + 1 = 3
    s.m_penCount = 2;
    // Counts 2..7 over the six steps: dabs at 3 and 6.
    EXPECT_EQ(walk(s, 0, 0, 1, 5, 0, 1), (std::vector<Dab>{{1.5f, 0.5f, 1}, {4.5f, 0.5f, 1}}));
    EXPECT_EQ(s.m_penCount, 8);
    // The next segment goes on counting: 8, 9 (dab), 10.
    EXPECT_EQ(walk(s, 5, 0, 1, 7, 0, 1), (std::vector<Dab>{{6.5f, 0.5f, 1}}));
}

TEST(StrokeSegment1, PressuresAreClampedWhenADabTakesThem) {
    TStroke s(0);
    setPen(s, DM_BLUR, 3);
    // From -0.5 by 0.5 a step: clamped to 0 at the first dab, then 0.5 and 1.
    EXPECT_EQ(walk(s, 0, 0, -0.5f, 2, 0, 0.5f),
              (std::vector<Dab>{{0.5f, 0.5f, 0}, {1.5f, 0.5f, 0.5f}, {2.5f, 0.5f, 1}}));
    // Above 1: clamped to 1 and kept so, each step adding 0.5 to the clamped value.
    EXPECT_EQ(walk(s, 0, 0, 1.5f, 2, 0, 2.5f),
              (std::vector<Dab>{{0.5f, 0.5f, 1}, {1.5f, 0.5f, 1}, {2.5f, 0.5f, 1}}));
    // Without a dab in between the pressure is not clamped: interval 3 here.
    TStroke wide(0);
    setPen(wide, DM_BLUR, 8);
    wide.m_penCount = 1;
    EXPECT_EQ(walk(wide, 0, 0, 2, 2, 0, 3), (std::vector<Dab>{{2.5f, 0.5f, 1}}));
    // Progress: L / 3 x 4 = 8 / 3 a step at the pressures 2.5, 3, 1.5 after each step.
    EXPECT_NEAR(wide.m_penProgress, 8.0f / 3 * (2.5f + 3 + 1.5f), 1e-4);
}

TEST(StrokeSegment1, NumbersThatAreNotFiniteWalkNothing) {
    TStroke s(0);
    setPen(s, DM_BLUR, 3);
    EXPECT_TRUE(walk(s, NAN, 0, 1, 2, 0, 1).empty());
    EXPECT_TRUE(walk(s, 0, 0, 1, INFINITY, 0, 1).empty());
    EXPECT_TRUE(walk(s, 0, 0, NAN, 2, 0, 1).empty());
    EXPECT_EQ(s.m_penCount, 0);
}

TEST(StrokeSegment1, VeryLongSegmentsWalkAtMostTheLongestWalk) {
    TStroke s(0);
    setPen(s, DM_AIRBRUSH, 3);
    walkStrokeSegment1(s, 0, 0, 1, 1e9f, 0, 1, [](float, float, float) {});
    EXPECT_EQ(s.m_penCount, kMaxSegmentSteps);
}

struct IntervalCase {
    const char* name;
    TDrawMode mode;
    float width;
    bool ifSize;
    float p1, p2;
    int32_t interval;
    bool half;
};

const IntervalCase kIntervals[] = {
    // Pressure to size with min 50 %: W(p) = 10 + 10 p.  W(0) = 10 -> 2, W(1) = 20 -> 3.
    {"PenBySize", DM_PEN, 20, true, 0, 1, 2, false},
    {"PenFixed", DM_PEN, 20, false, 0, 1, 3, false},
    {"PenThinBySize", DM_PEN, 3, true, 0.2f, 1, 1, true},  // W(0.2) = 1.8 < 2
    {"PenNotThinBySize", DM_PEN, 4, true, 0, 1, 1, false},
    {"PenJustBelowTwo", DM_PEN, 1.9f, false, 1, 1, 1, true},
    {"PenTwo", DM_PEN, 2, false, 1, 1, 1, false},
    {"WaterColour", DM_WC, 25, false, 1, 1, 3, false},
    {"Blur", DM_BLUR, 9, false, 1, 1, 3, false},
    {"SecondBlur", DM_BLUR2, 3, false, 1, 1, 1, false},
    {"Eraser", DM_ERASE, 12, false, 1, 1, 4, false},
    {"EraserThin", DM_ERASE, 2.5f, false, 1, 1, 1, true},
    {"EraserThree", DM_ERASE, 3, false, 1, 1, 1, false},
    {"Airbrush", DM_AIRBRUSH, 40, false, 1, 1, 1, false},
    {"Lighten", DM_LIGHTEN, 40, false, 1, 1, 1, false},
};

class StrokeSegment1Interval : public testing::TestWithParam<IntervalCase> {};

TEST_P(StrokeSegment1Interval, FollowsTheDrawModesRule) {
    const IntervalCase& c = GetParam();
    TStroke s(0);
    setPen(s, c.mode, c.width);
    s.m_penIfSize = c.ifSize;
    s.m_penMin = 50;
    EXPECT_EQ(segmentDabInterval1(s, c.p1, c.p2), c.interval);
    EXPECT_EQ(segmentHalfSteps1(s, c.p1, c.p2), c.half);
}

INSTANTIATE_TEST_SUITE_P(Table, StrokeSegment1Interval, testing::ValuesIn(kIntervals), CaseName());

// ---- the dabs ----

class StrokeSegment1Draw : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(ld.createLayer(8, 6, LM_SUB));  // fill colour black
        flow.Resize(8, 6);
        expFlow.Resize(8, 6);
        alpha.Resize(8, 6);
        expAlpha.Resize(8, 6);
        flow.PixelFill(0xFF408060);
        expFlow.PixelFill(0xFF408060);
    }
    void expectSame() {
        EXPECT_TRUE(sameImage(flow, expFlow));
        EXPECT_TRUE(sameChannel(alpha, expAlpha));
    }

    CLayerData ld{0, false};
    TMTC flow, expFlow;
    TChannel alpha, expAlpha;
};

TEST_F(StrokeSegment1Draw, PenPutsCirclesAndRunsAcrossTheWalk) {
    TStroke s(0);
    setPen(s, DM_PEN, 3);  // interval 1, whole steps
    drawStrokeSegment1(s, 0, 1, 1, 4, 2, 1, flow, alpha, ld);
    // Along x: the runs go down the column of each centre.
    const float ys[] = {1.5f, 1.75f, 2.0f, 2.25f, 2.5f};
    for (int32_t i = 0; i < 5; ++i) {
        const float cx = 0.5f + float(i);
        expAlpha.pv11_DrawCircle(cx, ys[i], 3, 255, 1.0f, true, false);
        expAlpha.pv61DrawAntiYLine(ys[i] - 3, ys[i] + 3, i, 255, 1.0f, true);
    }
    expectSame();
    EXPECT_NE(alpha.getColor(2, 2), 0);
}

TEST_F(StrokeSegment1Draw, NarrowPenAlongYDrawsRunsOnlyWithPressureAsAlpha) {
    TStroke s(0);
    setPen(s, DM_PEN, 1);  // radius 1: no circle; half steps
    s.m_penIfTrans = true;
    drawStrokeSegment1(s, 3, 0, 0.5f, 3, 1, 0.5f, flow, alpha, ld);
    // (1 + 1) x 2 half steps down y from 0.5.
    for (const float cy : {0.5f, 1.0f, 1.5f, 2.0f})
        expAlpha.pv61DrawAntiXLine(3.5f - 1, 3.5f + 1, int32_t(cy), 255, 0.5f, true);
    expectSame();
}

TEST_F(StrokeSegment1Draw, EraserPaintsTheLayerModesFillColour) {
    TStroke s(0);
    setPen(s, DM_ERASE, 4);  // interval int(4 / 4) + 1 = 2
    s.m_penIfEdge = true;
    drawStrokeSegment1(s, 1, 1, 1, 4, 1, 1, flow, alpha, ld);
    // Counts 0..3: dabs at 0 and 2, in the subtract mode's fill colour, black.
    for (const float cx : {1.5f, 3.5f})
        expFlow.pv11_DrawCircle(cx, 1.5f, 4, 0x000000, 1.0f, true, true);
    expectSame();
    EXPECT_NE(flow.getColor(1, 1), 0xFF408060u);  // moved toward black
}

TEST_F(StrokeSegment1Draw, SecondBlurPutsSmoothedCoverageOfThePressure) {
    TStroke s(0);
    setPen(s, DM_BLUR2, 2);  // interval 1
    drawStrokeSegment1(s, 2, 2, 0.5f, 2, 2, 0.5f, flow, alpha, ld);
    expAlpha.pv11_DrawCircle(2.5f, 2.5f, 2, 16, 1.0f, true, true);  // int(32 x 0.5)
    expectSame();
}

TEST_F(StrokeSegment1Draw, BlurAveragesTheLayer) {
    TStroke s(0);
    setPen(s, DM_BLUR, 3);
    s.m_penEffect = 50;  // window half-size int(3 x 50 / 100) = 1
    drawStrokeSegment1(s, 2, 2, 1, 3, 2, 1, flow, alpha, ld);
    for (const float cx : {2.5f, 3.5f}) drawBlurDab1(expFlow, *ld.imageTC, 1, 3, 2.5f, cx);
    expectSame();
}

TEST_F(StrokeSegment1Draw, WaterColourWithoutSpeedFadesToThePenColourAtOnce) {
    TStroke s(0);
    setPen(s, DM_WC, 2);
    s.m_drawColor = 0x123456;
    s.m_penSpeed = 0;
    s.m_penEnv = 0;  // nothing picked up
    drawStrokeSegment1(s, 3, 2, 1, 3, 2, 1, flow, alpha, ld);
    expFlow.pv11_DrawCircle(3.5f, 2.5f, 2, 0x123456, 0.35f, true, false);
    expectSame();
    EXPECT_EQ(s.m_wcWork.blendCol[1].word() & 0xFFFFFF, 0x123456u);
}

TEST_F(StrokeSegment1Draw, WaterColourPicksUpTheColourRoundTheDab) {
    TStroke s(0);
    setPen(s, DM_WC, 2);
    s.m_drawColor = 0x123456;
    s.m_penEnv = 100;  // steps of 10, and the picked colour taken whole
    flow.PixelFill(0xFFC8C8C8);
    expFlow.PixelFill(0xFFC8C8C8);
    drawStrokeSegment1(s, 3, 2, 1, 3, 2, 1, flow, alpha, ld);
    // The average round the dab is 200 in each channel; penCol moves from 0 by 10.
    EXPECT_EQ(s.m_wcWork.penCol.r, 10);
    EXPECT_EQ(s.m_wcWork.penCol.g, 10);
    EXPECT_EQ(s.m_wcWork.penCol.b, 10);
    expFlow.pv11_DrawCircle(3.5f, 2.5f, 2, 0x0A0A0A, 0.35f, true, false);
    expectSame();
}

struct SilentCase {
    const char* name;
    TDrawMode mode;
};

const SilentCase kSilent[] = {{"Airbrush", DM_AIRBRUSH},
                              {"RubPen", DM_RUBPEN},
                              {"Darken", DM_DARKEN},
                              {"Lighten", DM_LIGHTEN}};

class StrokeSegment1Silent : public StrokeSegment1Draw,
                             public testing::WithParamInterface<SilentCase> {};

TEST_P(StrokeSegment1Silent, StampsNothingButWalks) {
    TStroke s(0);
    setPen(s, GetParam().mode, 3);
    drawStrokeSegment1(s, 0, 0, 1, 3, 0, 1, flow, alpha, ld);
    expectSame();
    EXPECT_EQ(s.m_penCount, 4);
    EXPECT_NEAR(s.m_penProgress, 4 * (3.0f / 4 * 4), 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Table, StrokeSegment1Silent, testing::ValuesIn(kSilent), CaseName());

}  // namespace
