#include "paint/strokemngr.h"

#include <gtest/gtest.h>

#include <vector>

#include "strokemngr_fakes.h"

namespace {

class StrokeMngrTest : public StrokeMngrFixture<CStrokeMngr, FakeRender4> {
  protected:
    // reset on layer 0 and start at (x, y, p) with correction type t.
    void begin(eCorrectType t, float x, float y, float p = 1) {
        mngr.setCorrection(t);
        ASSERT_TRUE(mngr.reset(0, &flow, &paper, &stroke));
        ASSERT_TRUE(mngr.start({x, y, p}));
    }
    int32_t to(float x, float y, float p = 1) {
        mngr.add({x, y, p});
        return mngr.stroker();
    }
};

TEST_F(StrokeMngrTest, CreatesWithDefaults) {
    CStrokeMngr m(&stroke, &render);
    EXPECT_EQ(m.layerIdx, -1);
    EXPECT_EQ(m.getCorrection(), corAvr);
    EXPECT_EQ(m.strokeParam.spacing, 100);
    EXPECT_TRUE(m.setCorrection(corRaw));
    EXPECT_FALSE(m.setCorrection(corRaw));
}

// Averaging: (0,0), (10,0), (20,0) draw (0,0)-(5,0) and (5,0)-(12.5,0).  Radius 10, spacing
// a tenth: a dab on every one-pixel step, from the start point moved by a quarter pixel.
TEST_F(StrokeMngrTest, AveragedSegmentsInWholeSteps) {
    begin(corAvr, 0, 0);
    EXPECT_EQ(to(10, 0), 5);
    expectXs(dabXs(), {0.25f, 1.25f, 2.25f, 3.25f, 4.25f});
    EXPECT_EQ(to(20, 0), 8);  // 7.5 pixels: 8 steps
    EXPECT_NEAR(render.dabs.back().x, 12.25f, 1e-4);
    EXPECT_NEAR(render.dabs[5].x, 5.25f, 1e-4);
    for (const RecordedDab& d : render.dabs) {
        EXPECT_FLOAT_EQ(d.y, 0.25f);
        EXPECT_FLOAT_EQ(d.r, 10);
        EXPECT_FLOAT_EQ(d.p, 1);
        EXPECT_FALSE(d.shapeDirX);  // wider than tall
    }
    EXPECT_EQ(mngr.penCount, 13);
    EXPECT_EQ(mngr.penPutCount, 13);
    EXPECT_EQ(mngr.bDirWold, 1);
}

// 2.5 pixels take three steps (P0, P0 + 1, P0 + 2); with every = 2 (spacing 200 of radius
// 10) and the step count at 1, only the second step gets a dab.
TEST_F(StrokeMngrTest, EveryNthStepCountedAcrossSegments) {
    mngr.strokeParam.spacing = 200;
    begin(corRaw, 0, 0);
    mngr.penCount = 1;
    EXPECT_EQ(to(2.5f, 0), 1);
    expectXs(dabXs(), {1.25f});
    EXPECT_EQ(mngr.penCount, 4);
    // The count goes on: 4 is even, so the next segment's first step gets a dab.
    EXPECT_EQ(to(4.5f, 0), 1);
    EXPECT_NEAR(render.dabs.back().x, 2.75f, 1e-4);
}

// A segment of 0.4 takes one step: the whole segment.
TEST_F(StrokeMngrTest, AShortSegmentIsOneStep) {
    begin(corRaw, 1, 2);
    EXPECT_EQ(to(1.4f, 2), 1);
    expectXs(dabXs(), {1.25f});
    EXPECT_NEAR(mngr.lastPos.x, 1.65f, 1e-5);
    EXPECT_FLOAT_EQ(mngr.lastPos.y, 2.25f);
    EXPECT_EQ(to(1.4f, 2), 0);  // no length: nothing
}

// spacing 250 with radius 10: every = ceil(2.5) = 3; below everyFreqR 20 every step.
TEST_F(StrokeMngrTest, SpacingAndTheEveryStepRadius) {
    struct Case {
        int32_t everyFreqR;
        std::vector<float> xs;
    };
    const Case cases[] = {{0, {0.25f, 3.25f, 6.25f}},
                          {20, {0.25f, 1.25f, 2.25f, 3.25f, 4.25f, 5.25f, 6.25f}}};
    for (const Case& c : cases) {
        render.dabs.clear();
        mngr.strokeParam.spacing = 250;
        mngr.strokeParam.everyFreqR = c.everyFreqR;
        begin(corRaw, 0, 0);
        to(7, 0);
        expectXs(dabXs(), c.xs);
    }
}

// highDensityR 5 with end radii 0.6 and 3 (radius 3, lowest a fifth, pressures 0 and 1): three
// sub-steps a pixel; with end radii 0.9 and 3 two.
TEST_F(StrokeMngrTest, SmallRadiiTakeFinerSteps) {
    struct Case {
        float minFraction;
        std::vector<float> xs;
    };
    const float third = 1.0f / 3;
    const Case cases[] = {
        {0.2f, {0.25f, 0.25f + third, 0.25f + 2 * third, 1.25f, 1.25f + third, 1.25f + 2 * third}},
        {0.3f, {0.25f, 0.75f, 1.25f, 1.75f}}};
    for (const Case& c : cases) {
        render.dabs.clear();
        render.radius = 3;
        render.minFraction = c.minFraction;
        mngr.strokeParam.enbPrsRadius = true;
        mngr.strokeParam.highDensityR = 5;
        begin(corRaw, 0, 0);  // the first sample has pressure 0
        to(2, 0, 1);
        expectXs(dabXs(), c.xs);
        // The radius follows the walk's pressure: 0 at the first dab.
        EXPECT_NEAR(render.dabs[0].r, 3 * c.minFraction, 1e-5);
    }
}

// Pressure 1.0 with the exponent 0.5 stays 1.0; 0.25 becomes 0.5.
TEST_F(StrokeMngrTest, PressureExponent) {
    struct Case {
        float in, out;
    };
    const Case cases[] = {{1.0f, 1.0f}, {0.25f, 0.5f}};
    for (const Case& c : cases) {
        render.dabs.clear();
        mngr.strokeParam.prsGamma = 50;
        mngr.strokeParam.enbPrsOpaque = true;
        begin(corRaw, 0, 0);
        to(1, 0, c.in);
        to(2, 0, c.in);
        ASSERT_FALSE(render.dabs.empty());
        EXPECT_FLOAT_EQ(render.dabs.back().p, c.out) << c.in;
    }
}

// Progress per step: length / steps x 4, times the pressure after the step: 0 to 2 with
// pressures 0 to 1 gives 4 x 0.5 + 4 x 1.
TEST_F(StrokeMngrTest, PenProgressFollowsThePressure) {
    begin(corRaw, 0, 0);
    EXPECT_FLOAT_EQ(stroke.m_penProgress, 0);
    to(2, 0, 1);
    EXPECT_FLOAT_EQ(stroke.m_penProgress, 6);
}

TEST_F(StrokeMngrTest, DabSetUpByRenderMode) {
    struct Case {
        uint8_t mode;
        bool playing;
        int32_t version;
        bool own, option, seen;
        bool blur;
    };
    const Case cases[] = {
        {PRMODE_WC, false, 49, false, true, true, false},
        {PRMODE_WC, true, 34, false, true, true, false},
        {PRMODE_WC, true, 33, false, true, false, false},  // older streams keep the own switch
        {PRMODE_Std, false, 49, true, false, true, false},
        {PRMODE_Blur, false, 49, false, true, false, true},
    };
    for (const Case& c : cases) {
        render.dabs.clear();
        render.mode = c.mode;
        paper.playing = c.playing;
        paper.fileVersion = c.version;
        stroke.m_penIfTrans = c.own;
        mngr.strokeParam.enbPrsOpaque = c.option;
        begin(corRaw, 0, 0);
        to(0, 3);  // taller than wide: real-time tips by rows
        ASSERT_EQ(render.dabs.size(), 3u);
        EXPECT_EQ(render.dabs[0].trans, c.seen) << int(c.mode) << " " << c.version;
        EXPECT_EQ(stroke.m_penIfTrans, c.own);
        EXPECT_TRUE(render.dabs[0].shapeDirX);
        EXPECT_EQ(render.dabs[0].blurR >= 0, c.blur);
        EXPECT_EQ(render.paper, &paper);
    }
}

TEST_F(StrokeMngrTest, CoverageDabsGoIntoTheFlowAlpha) {
    render.render1 = true;
    begin(corRaw, 0, 0);
    to(1, 0);
    expectOneCoverageDab();
}

// Layer origin at (4, 6): dabs at layer pixels, rectangles in document pixels.  A dab of
// radius 1 at layer (4.25, 6.25) rounds to (4, 6), the document's (0, 0): (-3, -3, 3, 3).
TEST_F(StrokeMngrTest, RectanglesOfTheFirstDabOfEachCall) {
    paper.offsets[0] = {4, 6};
    render.radius = 1;
    mngr.strokeParam.spacing = 1000;
    begin(corRaw, 0, 0);
    to(2, 0);
    expectXs(dabXs(), {4.25f, 5.25f});
    EXPECT_EQ(mngr.updtRect.x0, -3);
    EXPECT_EQ(mngr.updtRect.y0, -3);
    EXPECT_EQ(mngr.updtRect.x1, 4);
    EXPECT_EQ(mngr.updtRect.y1, 3);
    // The next call starts its rectangle afresh; the whole one keeps growing (the square of
    // half size 8 round (2, 0) as well).
    to(4, 0);
    EXPECT_EQ(mngr.updtRect.x0, -1);
    EXPECT_EQ(mngr.updtRect.x1, 6);
    EXPECT_EQ(mngr.updtRectAll.x0, -8);
    EXPECT_EQ(mngr.updtRectAll.y0, -10);
    EXPECT_EQ(mngr.updtRectAll.x1, 12);
    sBox box;
    mngr.getUpdateAllBox(box);
    EXPECT_EQ(box.x, -8);
    EXPECT_EQ(box.y, -10);
    EXPECT_EQ(box.w, 20);
}

TEST_F(StrokeMngrTest, ResetClearsTheStepCount) {
    begin(corRaw, 0, 0);
    to(3, 0);
    EXPECT_EQ(mngr.penCount, 3);
    EXPECT_TRUE(mngr.reset(0));
    EXPECT_EQ(mngr.penCount, 0);
    EXPECT_EQ(mngr.penPutCount, 0);
}

TEST_F(StrokeMngrTest, HostileOptionsAndSamplesStayBounded) {
    mngr.strokeParam.spacing = -5;  // every step
    begin(corRaw, 0, 0);
    EXPECT_EQ(to(3, 0), 3);
    render.dabs.clear();
    to(1e30f, 0);
    EXPECT_LE(render.dabs.size(), size_t(1) << 19);
    render.dabs.clear();
    to(-3e38f, 3e38f);
    EXPECT_LE(render.dabs.size(), size_t(1) << 19);
}

}  // namespace
