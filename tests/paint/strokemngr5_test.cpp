#include "paint/strokemngr5.h"

#include <gtest/gtest.h>

#include <vector>

#include "paint/penshapeobj.h"
#include "strokemngr_fakes.h"

namespace {

class StrokeMngr5Test : public StrokeMngrFixture<CStrokeMngr5, FakeRender5> {
  protected:
    void SetUp() override {
        SStrokeParam prm;
        prm.smooth = 0;
        prm.interpolateType = iptLinear;
        mngr.setParam(&prm);
    }

    // reset on layer 0 and start at (x, y, p).
    void begin(float x, float y, float p = 1) {
        ASSERT_TRUE(mngr.reset(0, &flow, &paper, &stroke));
        ASSERT_TRUE(mngr.start({x, y, p}));
    }
    void to(float x, float y, float p = 1) {
        mngr.add({x, y, p});
        mngr.stroker();
    }
};

TEST_F(StrokeMngr5Test, CreatesWithDefaults) {
    CStrokeMngr5 m(&stroke, &render);
    EXPECT_EQ(m.layerIdx, -1);
    EXPECT_EQ(m.Fpaper, nullptr);
    SStrokeParam prm;
    m.getParam(prm);
    EXPECT_EQ(prm.spacing, 100);
    EXPECT_EQ(prm.interpolateType, iptBSpline);
    EXPECT_EQ(m.FInterpolater.getType(), iptBSpline);
    EXPECT_EQ(m.FSmoother.getSmoothLevel(), 0);
}

TEST_F(StrokeMngr5Test, SmoothLevelAndCurveTypeSetters) {
    EXPECT_FALSE(mngr.setSmoothLevel(-1));
    EXPECT_EQ(mngr.getSmoothLevel(), 0);
    // 4096 is the highest level; one more would have a pen-up feed 4098 samples.
    EXPECT_FALSE(mngr.setSmoothLevel(4097));
    EXPECT_EQ(mngr.getSmoothLevel(), 0);
    EXPECT_TRUE(mngr.setSmoothLevel(4096));
    EXPECT_EQ(mngr.getSmoothLevel(), 4096);
    EXPECT_TRUE(mngr.setSmoothLevel(3));
    EXPECT_FALSE(mngr.setSmoothLevel(3));
    EXPECT_EQ(mngr.strokeParam.smooth, 3);
    EXPECT_FALSE(mngr.setInterpolateType(iptLinear));
    EXPECT_TRUE(mngr.setInterpolateType(iptBSpline));
    EXPECT_EQ(mngr.getInterpolateType(), iptBSpline);
}

// Radius 10 and spacing 100 (a tenth of the radius): a dab every pixel.  The walk along
// x: 0 to 2.5 puts 0, 1, 2 and leaves 0.5 to go; 2.5 to 4 begins at 3 and ends exactly;
// 4 to 4.3 puts 4 and leaves 0.7; 4.3 to 4.6 is shorter than that (0.4 left); 4.6 to 6
// begins at 5.  Every dab lies one pixel after the previous one along the segments.
TEST_F(StrokeMngr5Test, SpacingCarriesTheResidueAcrossSegments) {
    begin(0, 0);
    EXPECT_TRUE(render.dabs.empty());
    to(2.5f, 0);
    EXPECT_NEAR(mngr.FResidueDist, 0.5f, 1e-5);
    to(4, 0);
    EXPECT_NEAR(mngr.FResidueDist, 0, 1e-5);
    to(4.3f, 0);
    EXPECT_NEAR(mngr.FResidueDist, 0.7f, 1e-5);
    to(4.6f, 0);
    EXPECT_EQ(render.dabs.size(), 5u);
    EXPECT_NEAR(mngr.FResidueDist, 0.4f, 1e-5);
    to(6, 0);
    expectXs(dabXs(), {0, 1, 2, 3, 4, 5});
    EXPECT_EQ(mngr.penPutCount, 6);
    for (const RecordedDab& d : render.dabs) {
        EXPECT_FLOAT_EQ(d.r, 10);
        EXPECT_FLOAT_EQ(d.p, 1);
        EXPECT_FLOAT_EQ(d.y, 0);
        EXPECT_EQ(d.col, render.fgCol);
        EXPECT_EQ(d.target, &flow.image);
    }
    // The pen progress grew by every spacing walked.
    EXPECT_NEAR(stroke.m_penProgress, 6, 1e-5);
}

// Radius 0.6: a tenth of it is 0.06, below half the radius, so dabs fall every 0.3 pixel.
TEST_F(StrokeMngr5Test, SmallRadiiStepAtLeastHalfTheRadius) {
    render.radius = 0.6f;
    begin(0, 0);
    to(1, 0);
    expectXs(dabXs(), {0, 0.3f, 0.6f, 0.9f});
    EXPECT_NEAR(mngr.FResidueDist, 0.2f, 1e-5);
}

// With pressure on the radius: radius 10, lowest 5, so pressure 0.5 gives 7.5; with the
// exponent 2 the pressure first becomes 0.25 and the radius 6.25.  A pen held still puts one
// dab per stroker call and leaves the residue alone.
TEST_F(StrokeMngr5Test, PressureToRadiusAndOpacity) {
    struct Case {
        int32_t gamma;
        bool opaque;
        float r, p;
    };
    const Case cases[] = {{100, false, 7.5f, 1},
                          {200, false, 6.25f, 1},
                          {100, true, 7.5f, 0.5f},
                          {200, true, 6.25f, 0.25f}};
    for (const Case& c : cases) {
        render.dabs.clear();
        mngr.strokeParam.enbPrsRadius = true;
        mngr.strokeParam.enbPrsOpaque = c.opaque;
        mngr.strokeParam.prsGamma = c.gamma;
        begin(3, 4, 0.5f);
        mngr.FResidueDist = 0.25f;
        to(3, 4, 0.5f);
        to(3, 4, 0.5f);
        ASSERT_EQ(render.dabs.size(), 2u) << c.gamma;
        EXPECT_FLOAT_EQ(render.dabs[0].r, c.r) << c.gamma;
        EXPECT_FLOAT_EQ(render.dabs[0].p, c.p) << c.gamma;
        EXPECT_FLOAT_EQ(render.dabs[0].x, 3);
        EXPECT_FLOAT_EQ(mngr.FResidueDist, 0.25f);
    }
}

// The stroke opacity scales every dab: 0.5 from the pen state gives samples of 0.5.
TEST_F(StrokeMngr5Test, StartTakesTheStrokeOpacityAndBeginsTheRenderer) {
    stroke.setOpaque(0.5f);
    stroke.setPenProgress(9);
    flow.viewPos = {3, 4};
    begin(10, 20, 0.75f);
    EXPECT_EQ(mngr.strokeParam.opaque, 500);
    EXPECT_FLOAT_EQ(stroke.m_penProgress, 0);
    EXPECT_EQ(render.colorUpdates, 1);
    ASSERT_EQ(render.starts.size(), 1u);
    EXPECT_FLOAT_EQ(render.starts[0].x, 13);
    EXPECT_FLOAT_EQ(render.starts[0].y, 24);
    EXPECT_FLOAT_EQ(render.starts[0].p, 0.75f);
    EXPECT_EQ(render.startTarget, &flow.image);
    EXPECT_TRUE(render.shapeObjs.empty());  // only while an event file plays
    EXPECT_EQ(render.stroke, &stroke);
    EXPECT_EQ(render.paper, &paper);
    to(10, 20, 1);
    ASSERT_EQ(render.dabs.size(), 1u);
    EXPECT_FLOAT_EQ(render.dabs[0].p, 0.5f);
    mngr.endStroke();
    EXPECT_EQ(render.ends, 1);
}

TEST_F(StrokeMngr5Test, WhilePlayingTheRendererTakesThePlayedTip) {
    CPenShapeObj tip;
    paper.playing = true;
    paper.playTip = &tip;
    begin(0, 0);
    ASSERT_EQ(render.shapeObjs.size(), 1u);
    EXPECT_EQ(render.shapeObjs[0], &tip);
}

TEST_F(StrokeMngr5Test, StartFailsWithoutASmoothingWindow) {
    mngr.strokeParam.smooth = 1 << 30;
    ASSERT_TRUE(mngr.reset(0, &flow, &paper, &stroke));
    EXPECT_FALSE(mngr.start({0, 0, 1}));
    EXPECT_TRUE(render.starts.empty());
    to(5, 0);
    EXPECT_TRUE(render.dabs.empty());
}

// A B-spline curve draws nothing for the first two samples; the third draws from near the
// first to near the second (here exactly, the points being evenly spaced).
TEST_F(StrokeMngr5Test, BSplineStartsWithTheThirdSample) {
    mngr.strokeParam.interpolateType = iptBSpline;
    begin(0, 0);
    to(10, 0);
    to(20, 0);
    EXPECT_TRUE(render.dabs.empty());
    to(30, 0);
    expectXs(dabXs(), {10, 11, 12, 13, 14, 15, 16, 17, 18, 19});
    to(40, 0);
    EXPECT_EQ(render.dabs.size(), 20u);
    EXPECT_NEAR(render.dabs[10].x, 20, 1e-4);
}

// Smoothing level 1 with straight segments: each point is the mean of the newer raw sample and
// the older smoothed point, so from 0 the samples 4, 8 give points (4 + 0) / 2 = 2 and
// (8 + 2) / 2 = 5: segments 0 to 2 and 2 to 5.
TEST_F(StrokeMngr5Test, SmoothedPointsFeedTheCurve) {
    mngr.strokeParam.smooth = 1;
    render.radius = 10;
    begin(0, 0);
    to(4, 0);
    to(8, 0);
    expectXs(dabXs(), {0, 1, 2, 3, 4});
    SStrokeData last;
    ASSERT_TRUE(mngr.getLast(last));
    EXPECT_FLOAT_EQ(last.x, 8);
}

TEST_F(StrokeMngr5Test, NoRadiusNoDabAndTheResidueStays) {
    render.radius = 0;
    begin(0, 0);
    mngr.FResidueDist = 0.5f;
    to(3, 0);
    to(3, 0);
    EXPECT_TRUE(render.dabs.empty());
    EXPECT_FLOAT_EQ(mngr.FResidueDist, 0.5f);
}

// A layer whose image origin sits at (5, 7): dabs are painted at layer pixels, and the update
// rectangles come back in document pixels.
TEST_F(StrokeMngr5Test, DabsInLayerPixelsRectanglesInDocumentPixels) {
    paper.offsets[1] = {5, 7};
    render.radius = 1;
    mngr.strokeParam.spacing = 1000;  // one radius
    ASSERT_TRUE(mngr.reset(1, &flow, &paper, &stroke));
    ASSERT_TRUE(mngr.start({10, 10, 1}));
    // 10 to 12: dabs at 10 and 11, half size ceil(1) = 1, rectangles (x - 3, 7, x + 3, 13).
    to(12, 10);
    expectXs(dabXs(), {15, 16});
    EXPECT_FLOAT_EQ(render.dabs[0].y, 17);
    sBox box;
    mngr.getUpdateBox(box);
    EXPECT_EQ(box.x, 6);  // left 7 down to even
    EXPECT_EQ(box.y, 6);
    EXPECT_EQ(box.w, 8);  // right 14
    EXPECT_EQ(box.h, 8);  // bottom 13 up to 14
    // 12 to 14: the square of half size 8 round (12, 10), (2, 0, 22, 20), starts this call's
    // rectangle and widens the whole one; the first dab (9, 7, 15, 13) then replaces this
    // call's rectangle, the second (10, 7, 16, 13) widens it.
    to(14, 10);
    EXPECT_EQ(mngr.updtRect.x0, 9);
    EXPECT_EQ(mngr.updtRect.x1, 16);
    EXPECT_EQ(mngr.updtRect.y0, 7);
    EXPECT_EQ(mngr.updtRectAll.x0, 2);
    EXPECT_EQ(mngr.updtRectAll.y0, 0);
    EXPECT_EQ(mngr.updtRectAll.x1, 22);
    EXPECT_EQ(mngr.updtRectAll.y1, 20);
    mngr.getUpdateAllBox(box);
    EXPECT_EQ(box.x, 2);
    EXPECT_EQ(box.w, 20);
}

// Left and top round down to even (also below zero), right and bottom up to even.
TEST_F(StrokeMngr5Test, UpdateBoxesAreEvenAligned) {
    struct Case {
        sRect r;
        sBox box;
    };
    const Case cases[] = {{{-3, -5, 7, 8}, {-4, -6, 12, 14}},
                          {{2, 4, 6, 8}, {2, 4, 4, 4}},
                          {{-1, 0, 0, 1}, {-2, 0, 2, 2}}};
    for (const Case& c : cases) {
        mngr.updtRect = c.r;
        mngr.updtRectAll = c.r;
        sBox a, b;
        mngr.getUpdateBox(a);
        mngr.getUpdateAllBox(b);
        EXPECT_EQ(a.x, c.box.x);
        EXPECT_EQ(a.y, c.box.y);
        EXPECT_EQ(a.w, c.box.w);
        EXPECT_EQ(a.h, c.box.h);
        EXPECT_EQ(b.w, c.box.w);
    }
}

TEST_F(StrokeMngr5Test, ResetPicksTheLayerAndClearsTheStroke) {
    paper.offsets.resize(3);
    paper.active = 2;
    begin(0, 0);
    to(3, 0);
    mngr.FResidueDist = 0.5f;
    EXPECT_TRUE(mngr.reset(-1));
    EXPECT_EQ(mngr.layerIdx, 2);
    EXPECT_EQ(mngr.penPutCount, 0);
    EXPECT_EQ(mngr.bDirWold, -1);
    EXPECT_FLOAT_EQ(mngr.FResidueDist, 0);
    EXPECT_EQ(mngr.FInterpolater.dataCount, 0);
    EXPECT_EQ(mngr.updtRectAll.x1, 0);
    EXPECT_TRUE(mngr.reset(1));
    EXPECT_EQ(mngr.layerIdx, 1);
    EXPECT_TRUE(mngr.reset(3));  // beyond the top layer: kept
    EXPECT_EQ(mngr.layerIdx, 1);
}

// In the watercolour mode a dab sees the pen state's transparency switch set to the
// pressure-opacity option; it is given back after every dab.
TEST_F(StrokeMngr5Test, TransparencySwitchIsKeptRoundADab) {
    struct Case {
        uint8_t mode;
        bool own, option, seen;
    };
    const Case cases[] = {{PRMODE_WC, false, true, true},
                          {PRMODE_WC, true, false, false},
                          {PRMODE_Std, false, true, false},
                          {PRMODE_Std, true, false, true}};
    for (const Case& c : cases) {
        render.dabs.clear();
        render.mode = c.mode;
        stroke.m_penIfTrans = c.own;
        mngr.strokeParam.enbPrsOpaque = c.option;
        begin(0, 0);
        to(0, 0);
        ASSERT_EQ(render.dabs.size(), 1u);
        EXPECT_EQ(render.dabs[0].trans, c.seen) << int(c.mode) << c.own;
        EXPECT_EQ(stroke.m_penIfTrans, c.own);
    }
}

TEST_F(StrokeMngr5Test, CoverageDabsGoIntoTheFlowAlpha) {
    render.render1 = true;
    begin(0, 0);
    to(1, 0);
    expectOneCoverageDab();
}

TEST_F(StrokeMngr5Test, ClearFlowAlphaOnlyForCoverageOrWhenForced) {
    begin(0, 0);
    flow.alpha.PixelFill(9);
    const sBox box{2, 2, 4, 4};
    mngr.clearFlowAlpha(&box, false);  // colour dabs: the alpha is not the stroke's
    EXPECT_EQ(flow.alpha.PixelGet(3, 3), 9);
    mngr.clearFlowAlpha(&box, true);
    EXPECT_EQ(flow.alpha.PixelGet(3, 3), 0);
    EXPECT_EQ(flow.alpha.PixelGet(6, 6), 9);
    render.render1 = true;
    mngr.clearFlowAlpha(nullptr, false);
    EXPECT_EQ(flow.alpha.PixelGet(60, 60), 0);
    flow.withAlpha = false;
    mngr.clearFlowAlpha(nullptr, true);  // nothing to clear
}

// The same samples give the same dabs every run.
TEST_F(StrokeMngr5Test, AFixedSampleListGivesTheSameDabs) {
    const SStrokeData samples[] = {{3, 4, 0.2f},   {7.5f, 6, 0.5f}, {12, 11, 0.9f},
                                   {18, 13, 1.0f}, {21, 20, 0.7f},  {22, 28, 0.3f}};
    auto run = [&](std::vector<RecordedDab>& out) {
        FakeRender5 r;
        r.radius = 4;
        TStroke s{2};
        CStrokeMngr5 m(&s, &r);
        SStrokeParam prm;
        prm.enbPrsRadius = true;
        prm.enbPrsOpaque = true;
        prm.smooth = 2;
        m.setParam(&prm);
        ASSERT_TRUE(m.reset(0, &flow, &paper, &s));
        ASSERT_TRUE(m.start(samples[0]));
        for (const SStrokeData& sd : samples) {
            m.add(sd);
            m.stroker();
        }
        for (int i = 0; i <= prm.smooth; ++i) {
            m.add({22, 28, 0});
            m.stroker();
        }
        out = r.dabs;
    };
    std::vector<RecordedDab> a, b;
    run(a);
    run(b);
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].x, b[i].x);
        EXPECT_EQ(a[i].y, b[i].y);
        EXPECT_EQ(a[i].p, b[i].p);
        EXPECT_EQ(a[i].r, b[i].r);
    }
}

// A spacing of 0 from a record, and samples far apart, still end.
TEST_F(StrokeMngr5Test, HostileOptionsAndSamplesStayBounded) {
    mngr.strokeParam.spacing = 0;
    begin(0, 0);
    to(2, 0);
    EXPECT_LE(render.dabs.size(), 257u);
    render.dabs.clear();
    to(1e30f, 0);
    EXPECT_LE(render.dabs.size(), size_t(1) << 19);
    render.dabs.clear();
    to(-3e38f, 3e38f);  // too far to measure in single precision: no dab
    EXPECT_TRUE(render.dabs.empty());
}

}  // namespace
