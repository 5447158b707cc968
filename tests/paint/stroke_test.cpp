/*
 * Exercises TStroke, the pen state of a stroke, from its setters through the sample history and
 * update ranges to the preparation of special modes. The stroke reaches the document through two
 * interfaces, and both are replaced here: one fake answers layer questions, the other counts and
 * logs the requests it receives. The pixel routines are installed through setStrokePixelFuncs,
 * outside the stroke itself, so the fixture has to put the former pointer back after a test. Tests
 * of history, ranges and modes begin a stroke first, because the begin call resets the samples,
 * counters and ranges that later calls build on.
 */
#include "paint/stroke.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "foundation/pentipimage.h"
#include "foundation/tmtc.h"
#include "paint/strokepaper.h"

namespace {

// The conversion methods leave their points untouched, so layer and vram coordinates coincide and
// the expected positions need no offset.
class FakePaper : public IStrokePaper {
  public:
    uint32_t layerModeBgColor(int32_t idx) const override {
        askedLayer = idx;
        return 0xFF102030;
    }
    void convLayerPosToVramPos(int32_t, TPoint&) const override {}
    void convVramPosToLayerPos(int32_t, TPoint&) const override {}
    void convVramPosToLayerPos(int32_t, float&, float&) const override {}
    ePaintLevel getActPaintLevel() const override { return PAINT_LEVEL_pV5; }
    uint32_t activeMaskEffect(int32_t, int32_t, uint32_t a) const override { return a; }
    // Mutable because the const layerModeBgColor writes it; -1 means that no layer has been asked
    // for yet.
    mutable int32_t askedLayer = -1;
};

// Records what the pen state asks of the document's pixel-put routines.
class FakePixelFuncs : public IStrokePixelFuncs {
  public:
    void setupStrokePixelFuncs(TStroke&) override { ++setups; }
    void setAirMap(TStroke* stroke, uint8_t kind, bool force) override {
        // The kind goes into the stroke as well as the log, so m_abMap agrees with the last
        // request; a null stroke is still logged.
        if (stroke != nullptr) stroke->m_abMap = kind;
        airMaps.push_back({kind, force});
    }
    void makeLightnessCurve(float gamma) override { gammas.push_back(gamma); }
    bool activeDrawProcOld() const override { return oldProc; }

    struct AirMapCall {
        uint8_t kind;
        bool force;
    };
    int setups = 0;
    std::vector<AirMapCall> airMaps;
    std::vector<float> gammas;
    bool oldProc = false;
};

// SetUp keeps the pointer that setStrokePixelFuncs returns and TearDown reinstalls it. Without
// that, the stroke code would keep pointing at funcs after the fixture is destroyed. It also
// undoes a test that installs null.
class StrokeTest : public testing::Test {
  protected:
    void SetUp() override { prev = setStrokePixelFuncs(&funcs); }
    void TearDown() override { setStrokePixelFuncs(prev); }

    FakePixelFuncs funcs;
    IStrokePixelFuncs* prev = nullptr;
    FakePaper paper;
    TStroke s{2};
};

void expectSample(const SStrokeData& sd, float x, float y, float p) {
    EXPECT_FLOAT_EQ(sd.x, x);
    EXPECT_FLOAT_EQ(sd.y, y);
    EXPECT_FLOAT_EQ(sd.p, p);
}

// ---- construction and setters ----

TEST_F(StrokeTest, StartsWithTheDefaults) {
    EXPECT_EQ(s.m_versionID, 2);
    EXPECT_EQ(TStroke(0).m_versionID, 0);
    EXPECT_EQ(s.m_bgCol, 0xFFFFFFu);
    EXPECT_EQ(s.m_drawColor, 0u);
    EXPECT_FLOAT_EQ(s.m_opaque, 1.0f);
    EXPECT_EQ(s.m_abMap, ABMAP_LINEAR);
    EXPECT_EQ(s.m_drawMode, DM_PEN);
    EXPECT_FLOAT_EQ(s.m_penGamma, 1.0f);
    // The initial width lies below the 0.1 that SetPenWidth enforces; SettersMarkOnlyAChange
    // depends on this starting value.
    EXPECT_FLOAT_EQ(s.m_penWidth, 0.0f);
    EXPECT_EQ(s.actPenTC, -1);
    EXPECT_FALSE(s.m_changed);
    EXPECT_FALSE(s.m_bUseTone || s.m_bUseGradation || s.m_bRawPoint || s.m_bProtectMask);
    ASSERT_NE(s.getPenTC(0), nullptr);
    ASSERT_NE(s.getPenTC(1), nullptr);
    // The rub pen reads one image while it fills the other, so the two must be distinct objects.
    EXPECT_NE(s.getPenTC(0), s.getPenTC(1));
    EXPECT_EQ(s.getPenTC(2), nullptr);
    EXPECT_EQ(s.getPenTC(-1), nullptr);
}

TEST_F(StrokeTest, SettersClampAtTheirLimits) {
    s.SetPenWidth(0);
    EXPECT_FLOAT_EQ(s.m_penWidth, 0.1f);
    s.SetPenWidth(900);
    EXPECT_FLOAT_EQ(s.m_penWidth, 500.0f);
    s.SetPenGamma(10);
    EXPECT_FLOAT_EQ(s.m_penGamma, 6.0f);
    s.SetPenGamma(0);
    EXPECT_FLOAT_EQ(s.m_penGamma, 0.01f);
    s.setOpaque(0);
    EXPECT_FLOAT_EQ(s.m_opaque, 0.01f);
    s.setOpaque(3);
    EXPECT_FLOAT_EQ(s.m_opaque, 1.0f);
    s.setPenSpacing(5);
    EXPECT_FLOAT_EQ(s.m_penSpacing, 2.0f);
    s.setPenSpacing(0);
    EXPECT_FLOAT_EQ(s.m_penSpacing, 0.02f);
    // A value that is not a number (a damaged setting) takes the lower limit.
    s.setOpaque(std::nanf(""));
    EXPECT_FLOAT_EQ(s.m_opaque, 0.01f);
    // Ordered comparisons with NaN are false, so whether a clamp catches it depends on how its
    // comparisons are written. Keep this case when rewriting the clamp.
    s.SetPenWidth(std::nanf(""));
    EXPECT_FLOAT_EQ(s.m_penWidth, 0.1f);
    // SetPenMin and SetPenSpeed store what they are given.
    s.SetPenMin(250);
    EXPECT_FLOAT_EQ(s.m_penMin, 250.0f);
    // A negative speed stays as given here, while SetPenSpeedAdd limits its sum.
    s.SetPenSpeed(-4);
    EXPECT_FLOAT_EQ(s.m_penSpeed, -4.0f);
}

TEST_F(StrokeTest, AddersClampAndNeverMark) {
    s.SetPenMinAdd(-5);
    EXPECT_FLOAT_EQ(s.m_penMin, 0.0f);
    s.SetPenEffectAdd(130);
    EXPECT_FLOAT_EQ(s.m_penEffect, 100.0f);
    // A sum inside the range is kept: 0 + 40 = 40.
    s.SetPenEnvAdd(40);
    EXPECT_FLOAT_EQ(s.m_penEnv, 40.0f);
    s.SetPenSpeedAdd(101);
    EXPECT_FLOAT_EQ(s.m_penSpeed, 100.0f);
    s.SetPenWidthAdd(-3);
    EXPECT_FLOAT_EQ(s.m_penWidth, 0.1f);
    // The width is 0.1 after the previous step, so the sum 1000.1 is cut to 500.
    s.SetPenWidthAdd(1000);
    EXPECT_FLOAT_EQ(s.m_penWidth, 500.0f);
    EXPECT_FALSE(s.m_changed);
}

TEST_F(StrokeTest, SettersMarkOnlyAChange) {
    s.SetDrawColor(0);  // the value it holds
    s.SetPenGamma(1);
    s.SetDrawMode(DM_PEN);
    s.setFgCol(0x123456);  // never marks
    s.setBgCol(0x654321);
    s.SetDrawLayer(4);
    EXPECT_FALSE(s.m_changed);
    // setFgCol writes the same field as SetDrawColor; the two differ in that only SetDrawColor
    // marks a change.
    EXPECT_EQ(s.m_drawColor, 0x123456u);
    EXPECT_EQ(s.m_bgCol, 0x654321u);
    EXPECT_EQ(s.m_drawLayer, 4);
    s.SetDrawColor(0xABCDEF);
    EXPECT_TRUE(s.m_changed);
    // The setters raise the flag but do not lower it, so it is cleared before the next setter is
    // judged.
    s.SetChanged(false);
    s.SetPenIfEdge(true);
    EXPECT_TRUE(s.m_changed);
    s.SetChanged(false);
    s.SetPenWidth(0);  // equal to the 0 it holds: no mark, but the clamp leaves 0.1
    EXPECT_FALSE(s.m_changed);
    EXPECT_FLOAT_EQ(s.m_penWidth, 0.1f);
    // The argument is compared before it is clamped: 600 differs from the 0.1 held, so this marks,
    // and then 500 is stored.
    s.SetPenWidth(600);
    EXPECT_TRUE(s.m_changed);
    EXPECT_FLOAT_EQ(s.m_penWidth, 500.0f);
}

TEST_F(StrokeTest, SwitchesAnswerTheChangeAndRebuildOnlyWhenAsked) {
    EXPECT_TRUE(s.switchScreenTone(true, false));
    EXPECT_TRUE(s.m_bUseTone);
    EXPECT_TRUE(s.m_changed);
    EXPECT_EQ(funcs.setups, 0);
    // The tone is already on, so the answer is false, yet the rebuild still runs: it depends on
    // the second argument, not on a change.
    EXPECT_FALSE(s.switchScreenTone(true, true));
    EXPECT_EQ(funcs.setups, 1);
    s.SetChanged(false);
    EXPECT_TRUE(s.switchGradation(true, true));
    EXPECT_TRUE(s.m_changed);
    EXPECT_EQ(funcs.setups, 2);
    s.SetChanged(false);
    EXPECT_TRUE(s.switchMaskProtection(true, true));  // never marks
    EXPECT_TRUE(s.m_bProtectMask);
    EXPECT_FALSE(s.m_changed);
    EXPECT_EQ(funcs.setups, 3);
}

TEST_F(StrokeTest, ModeTablesAnswerPerMode) {
    struct Case {
        TDrawMode dm;
        bool tone;
        bool grad;
        float fixed;  // 0: none
    };
    const Case cases[] = {
        {DM_PEN, true, true, 1.0f / 6},  {DM_WC, true, true, 1.0f / 12},
        {DM_BLUR, true, false, 0.25f},   {DM_ERASE, false, false, 0.25f},
        {DM_BLUR2, false, false, 0.25f}, {DM_AIRBRUSH, true, true, 0},
        {DM_RUBPEN, true, false, 0},     {DM_DARKEN, true, false, 0},
        {DM_LIGHTEN, true, false, 0},
    };
    for (const Case& c : cases) {
        s.SetDrawMode(c.dm);
        EXPECT_EQ(s.isScreenToneSupported(), c.tone) << int(c.dm);
        EXPECT_EQ(s.isGradationSupported(), c.grad) << int(c.dm);
        // 0.7 is inside the allowed range and differs from the fixed spacings in the table, so the
        // result shows whether the mode or the field supplied it.
        s.m_penSpacing = 0.7f;
        EXPECT_FLOAT_EQ(s.getPenSpacing(), c.fixed != 0 ? c.fixed : 0.7f) << int(c.dm);
    }
    // These functions also take a plain number; 9 gets the refusing answer, false or an empty
    // name.
    EXPECT_FALSE(drawModeToneSupported(9));
    EXPECT_FALSE(IfPenWidthEnabled(9));
    EXPECT_EQ(drawModeRegName(9), "");
    EXPECT_TRUE(IfPenSpeedEnabled(DM_WC));
    EXPECT_FALSE(IfPenSpeedEnabled(DM_DARKEN));
    EXPECT_TRUE(IfPenEnvEnabled(DM_LIGHTEN));
    EXPECT_FALSE(IfPenIfTransEnabled(DM_BLUR));
}

TEST_F(StrokeTest, SpacingNeverFallsBelowTheFloor) {
    s.SetDrawMode(DM_AIRBRUSH);
    // Written straight to the field because setPenSpacing would already raise it to 0.02; this way
    // the floor has to come from getPenSpacing. The airbrush is used as it has no fixed spacing.
    s.m_penSpacing = 0.01f;
    EXPECT_FLOAT_EQ(s.getPenSpacing(), 0.02f);
    s.SetDrawMode(DM_PEN);
    EXPECT_FLOAT_EQ(s.getPenSpacing(), 1.0f / 6);
}

TEST_F(StrokeTest, PenWidthFollowsThePressureWhereTheModeAllowsIt) {
    s.SetPenWidth(20);
    s.SetPenMin(50);
    s.SetPenIfSize(true);
    // a = 20 x 50 / 100 = 10; a + p x (20 - a).
    EXPECT_FLOAT_EQ(s.GetPenWidth(0), 10.0f);
    EXPECT_FLOAT_EQ(s.GetPenWidth(0.5f), 15.0f);
    EXPECT_FLOAT_EQ(s.GetPenWidth(1), 20.0f);
    // The pressure switch is still on, but this mode ignores it and gives the full 20 even at
    // pressure 0.
    s.SetDrawMode(DM_BLUR2);
    EXPECT_FLOAT_EQ(s.GetPenWidth(0), 20.0f);
    s.SetDrawMode(DM_PEN);
    s.SetPenIfSize(false);
    EXPECT_FLOAT_EQ(s.GetPenWidth(0), 20.0f);
}

TEST_F(StrokeTest, OpacityIsFullWhileTheOldestDrawProcedureRuns) {
    s.setOpaque(0.5f);
    EXPECT_FLOAT_EQ(s.getOpaque(), 0.5f);
    EXPECT_EQ(s.OpaqueDWORD(), 127u);  // int(0.5 x 255)
    // Only the answer changes: m_opaque keeps its 0.5, which is why 127 returns once the routines
    // are removed.
    funcs.oldProc = true;
    EXPECT_FLOAT_EQ(s.getOpaque(), 1.0f);
    EXPECT_EQ(s.OpaqueDWORD(), 255u);
    // Without the document's routines (no drawing window) the pen's own opacity counts.
    setStrokePixelFuncs(nullptr);
    EXPECT_EQ(s.OpaqueDWORD(), 127u);
}

// ---- history and ranges ----

TEST_F(StrokeTest, ABeginFillsTheHistoryWithTheStartPointAtPressureZero) {
    // The counters and the progress get non-zero values first, so that the begin call visibly
    // resets them.
    s.m_penPutCount = 9;
    s.m_penCount = 3;
    s.m_penProgress = 2.5f;
    s.SetDrawLayer(2);
    TMTC img(4, 4);
    // The pressure 0.8 does not reach the history; its samples start at 0, so the line grows from
    // nothing.
    s.InitBeginStrokeOld(paper, 10, 20, 0.8f, img);
    for (int i = 0; i < 8; ++i) {
        SStrokeData sd;
        ASSERT_TRUE(s.getSD(sd, i));
        expectSample(sd, 10, 20, 0);
    }
    EXPECT_EQ(s.m_penPutCount, 0u);
    EXPECT_EQ(s.m_penCount, 0);
    EXPECT_FLOAT_EQ(s.m_penProgress, 0.0f);
    EXPECT_EQ(paper.askedLayer, 2);
    EXPECT_EQ(s.curLayerBG.word(), 0xFF102030u);
    // An inverted range stands for empty: the first box added is below the minimum and above the
    // maximum, so it replaces both.
    EXPECT_FLOAT_EQ(s.updtRangeAll.x0, 65535.0f);
    EXPECT_FLOAT_EQ(s.updtRangeAll.x1, -65535.0f);

    // The first segment runs from the start point to the midpoint of start and new point.
    s.AddStroke(30, 40, 1);
    SStrokeData sd;
    // Sample 0 holds the newest point as given; smoothing applies to sample 1.
    s.getLastSD(sd);
    expectSample(sd, 30, 40, 1);
    ASSERT_TRUE(s.getSD(sd, 1));
    expectSample(sd, 20, 30, 0.5f);
    ASSERT_TRUE(s.getSD(sd, 2));
    expectSample(sd, 10, 20, 0);
    // The next one: sample 1 := mean of (50, 40, 1) and the smoothed (20, 30, 0.5).
    s.AddStroke(50, 40, 1);
    ASSERT_TRUE(s.getSD(sd, 1));
    expectSample(sd, 35, 35, 0.75f);
    // The former sample 1 has moved to slot 2, so the new segment, from sample 2 to sample 1,
    // starts exactly where the last one ended.
    ASSERT_TRUE(s.getSD(sd, 2));
    expectSample(sd, 20, 30, 0.5f);
}

TEST_F(StrokeTest, RawPointsKeepThePreviousSampleUnsmoothed) {
    s.m_bRawPoint = true;
    TMTC img(4, 4);
    s.InitBeginStrokeOld(paper, 10, 20, 1, img);
    s.AddStroke(30, 40, 1);
    s.AddStroke(50, 60, 0.5f);
    SStrokeData sd;
    ASSERT_TRUE(s.getSD(sd, 1));
    expectSample(sd, 30, 40, 1);
    // Two points were added to eight slots, so the oldest slot still holds the start point.
    ASSERT_TRUE(s.getSD(sd, 7));
    expectSample(sd, 10, 20, 0);
}

TEST_F(StrokeTest, GetSDRefusesIndicesOutsideTheHistory) {
    // The first point lands in sample 2 and the second in sample 1, the start and end of the
    // current segment.
    s.setStrokePos(1, 2, 0.25f, 3, 4, 0.5f);
    SStrokeData sd{7, 8, 0.75f};
    // 8 is the first index past the end, and INT32_MIN covers the far negative side. A refusal
    // must also leave the caller's sample as it was.
    for (int idx : {-1, 8, 100, INT32_MIN}) {
        EXPECT_FALSE(s.getSD(sd, idx)) << idx;
        expectSample(sd, 7, 8, 0.75f);
    }
    ASSERT_TRUE(s.getSD(sd, 2));
    expectSample(sd, 1, 2, 0.25f);
    ASSERT_TRUE(s.getSD(sd, 1));
    expectSample(sd, 3, 4, 0.5f);
}

TEST_F(StrokeTest, RangesCoverBothEndsOnEvenBounds) {
    TMTC img(4, 4);
    // The begin call empties the ranges; without it the stroke range would have no defined start
    // to be widened from.
    s.InitBeginStrokeOld(paper, 0, 0, 1, img);
    s.SetPenWidth(3);  // a = 5
    s.setStrokePos(10.5f, -3.5f, 1, 20.25f, 4, 1);
    s.MinimumRectUpdate();
    // Boxes [15.25, 25.25] x [-1, 9] and [5.5, 15.5] x [-8.5, 1.5]: x from floor(5.5) = 5 -> 4,
    // y from floor(-8.5) = -9 -> -10, right ceil(25.25) + 1 = 27 -> 26, bottom 9 + 1 = 10.
    sBox box;
    s.GetMinimumMoveRange(box);
    EXPECT_EQ(box.x, 4);
    // Negative bounds go down, not toward zero: stopping at -8 would leave out row -9, which the
    // box touches.
    EXPECT_EQ(box.y, -10);
    EXPECT_EQ(box.w, 22);
    EXPECT_EQ(box.h, 20);
    s.GetMinimumStrokeRange(box);
    EXPECT_EQ(box.x, 4);
    EXPECT_EQ(box.y, -10);
    EXPECT_EQ(box.w, 22);
    EXPECT_EQ(box.h, 20);
    // A later segment: the move range is its own, the stroke range the union.
    s.setStrokePos(40, 40, 1, 41, 41, 1);
    s.MinimumRectUpdate();  // [35, 46] x [35, 46]
    s.GetMinimumMoveRange(box);
    EXPECT_EQ(box.x, 34);
    EXPECT_EQ(box.y, 34);
    EXPECT_EQ(box.w, 46 - 34);  // ceil(46) + 1 = 47 -> 46
    EXPECT_EQ(box.h, 12);
    s.GetMinimumStrokeRange(box);
    EXPECT_EQ(box.x, 4);
    EXPECT_EQ(box.y, -10);
    // The union runs from 4 to 46 across, 42 wide, and from -10 to 46 down, 56 high.
    EXPECT_EQ(box.w, 42);
    EXPECT_EQ(box.h, 56);
}

// ---- mode preparation and rub pen ----

TEST_F(StrokeTest, DarkenAndLightenBuildTheLightnessCurveAtBegin) {
    TMTC img(4, 4);
    s.SetPenEffect(50);
    s.SetDrawMode(DM_DARKEN);
    s.InitBeginStrokeOld(paper, 1, 1, 1, img);
    s.SetDrawMode(DM_LIGHTEN);
    s.InitBeginStrokeOld(paper, 1, 1, 1, img);
    s.SetDrawMode(DM_PEN);
    s.InitBeginStrokeOld(paper, 1, 1, 1, img);
    // Three strokes began but only two curves were built, as the plain pen asks for none. The
    // assertion stops the test before the indexing below could run past the end.
    ASSERT_EQ(funcs.gammas.size(), 2u);
    EXPECT_FLOAT_EQ(funcs.gammas[0], 1.1f);  // 1 + 50 x 0.002
    // Lighten uses the reciprocal of the darken exponent, about 0.909 for an effect of 50.
    EXPECT_FLOAT_EQ(funcs.gammas[1], float(1 / 1.1));
}

TEST_F(StrokeTest, WatercolourPicksItsColourAtTheShiftedFlowPoint) {
    // Left half grey 0x60, right half 0xC0, 40 x 20; the flow lies at viewPos (20, 0), so the
    // point (5, 10) reads (25, 10), all in the right half.
    TMTC img(40, 20);
    img.fillAll(0xFF606060);
    img.fillBox(20, 0, 20, 20, 0xFFC0C0C0);
    s.SetDrawMode(DM_WC);
    // The draw colour differs from both greys, so a share of it in the blend would show up in the
    // checks.
    s.SetDrawColor(0x000000FF);
    s.SetPenEffect(100);  // weight 0: the blend colour stays the picked one
    // Without the shift by viewPos, the point (5, 10) would fall in the left half and pick 0x60.
    s.initBeginStroke(paper, img, TPoint{20, 0}, 5, 10, 1);
    EXPECT_EQ(s.m_wcWork.firstCol.R, 0xC0);
    EXPECT_EQ(s.m_wcWork.firstCol.B, 0xC0);
    EXPECT_FLOAT_EQ(s.m_wcWork.penCol.g, 192.0f);
    EXPECT_EQ(s.m_wcWork.blendCol[0].B, 0xC0);
    // The history keeps the point as given.
    SStrokeData sd;
    s.getLastSD(sd);
    // The shift serves the colour pick only, and the pressure is stored as 0 although 1 was
    // passed.
    expectSample(sd, 5, 10, 0);
}

TEST_F(StrokeTest, RubPenAlternatesItsTwoImages) {
    TMTC img(32, 32);
    img.fillAll(0xFF808080);
    s.initRubPen(img, 10.5f, 10.5f, 1, 3);
    EXPECT_EQ(s.actPenTC, 0);
    EXPECT_EQ(s.lastPos.X, 10);
    EXPECT_EQ(s.lastPos.Y, 10);
    // Only one image has been filled so far, so there is no previous one to rub from.
    EXPECT_EQ(s.getLastPenTC(), nullptr);
    EXPECT_GT(s.getPenTC(0)->imgBox.w, 0);
    EXPECT_EQ(s.getPenTC(1)->iszR.x, 0);  // cleared
    // The same whole pixel: nothing.
    EXPECT_FALSE(s.nextDoubleRubPen(img, 10.9f, 10.1f));
    EXPECT_EQ(s.actPenTC, 0);
    s.SetPenWidth(2);
    ASSERT_TRUE(s.nextDoubleRubPen(img, 12, 10));
    EXPECT_EQ(s.actPenTC, 1);
    EXPECT_EQ(s.getLastPenTC(), s.getPenTC(0));
    EXPECT_FLOAT_EQ(s.getPenTC(1)->fszR.x, 2.0f);  // filled with r = m_penWidth
    EXPECT_FALSE(s.nextDoubleRubPen(img, 12.5f, 10.5f));
    ASSERT_TRUE(s.nextDoubleRubPen(img, 13, 10));
    // The counter goes on rising and its parity picks the image: 1 is image 1, 2 is image 0 again,
    // and the last image is the other one.
    EXPECT_EQ(s.actPenTC, 2);
    EXPECT_EQ(s.getLastPenTC(), s.getPenTC(1));
    // The single step always refills image 0.
    ASSERT_TRUE(s.nextSingleRubPen(img, 20, 20, 4));
    // The counter falls from 2 to 1 although image 0 was filled, so the parity rule of the double
    // step does not hold after a single step.
    EXPECT_EQ(s.actPenTC, 1);
    EXPECT_FLOAT_EQ(s.getPenTC(0)->fszR.x, 4.0f);
    EXPECT_FALSE(s.nextSingleRubPen(img, 20.7f, 20.2f, 4));
}

}  // namespace
