#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>

#include "paper_fixture.h"

namespace {

class PaperZoomTest : public PaperTest {
  protected:
    void setZoom(int32_t n, int32_t d) { paper->setDisplayFraction({n, d}); }
    void expectZoom(int32_t n, int32_t d) {
        EXPECT_EQ(paper->view().FDisplayFraction.Numerator, n);
        EXPECT_EQ(paper->view().FDisplayFraction.Denominator, d);
    }
};

struct SStepCase {
    TFraction from;
    TFraction up;
    TFraction down;
};

// Up: the first step whose floor(value x 10000) x D exceeds N x 10000; down: the first step
// from the top whose ceil(value x 10000) x D is below it.  2/3 as a single is 0.66666669, so
// its floor is 6666 and its ceiling 6667: the step itself never qualifies.
TEST_F(PaperZoomTest, StepsMoveAlongTheLadder) {
    const SStepCase cases[] = {
        {{2, 3}, {1, 1}, {1, 2}},    {{5, 4}, {3, 2}, {1, 1}},   {{1, 1}, {3, 2}, {2, 3}},
        {{1, 3}, {1, 2}, {1, 4}},    {{2, 4}, {2, 3}, {1, 3}},   {{1, 16}, {1, 12}, {1, 16}},
        {{16, 1}, {16, 1}, {12, 1}}, {{1, 12}, {1, 8}, {1, 16}}, {{20, 1}, {16, 1}, {16, 1}},
        {{1, 32}, {1, 16}, {1, 16}}, {{3, 8}, {1, 2}, {1, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.Numerator << "/" << c.from.Denominator);
        const TFraction up = zoomStepUp(c.from);
        EXPECT_EQ(up.Numerator, c.up.Numerator);
        EXPECT_EQ(up.Denominator, c.up.Denominator);
        const TFraction down = zoomStepDown(c.from);
        EXPECT_EQ(down.Numerator, c.down.Numerator);
        EXPECT_EQ(down.Denominator, c.down.Denominator);
    }
}

TEST_F(PaperZoomTest, ZoomInAndOutWalkEveryStepAndStopAtTheEnds) {
    paper->ZoomReset();
    expectZoom(1, 1);
    for (int32_t i = 8; i < kZoomStepCount - 1; ++i) paper->ZoomIn();
    expectZoom(16, 1);
    EXPECT_FALSE(paper->CanZoomIn());
    paper->ZoomIn();
    expectZoom(16, 1);
    for (int32_t i = kZoomStepCount - 1; i > 0; --i) {
        EXPECT_EQ(paper->view().FDisplayFraction.Numerator, kZoomSteps[i].Numerator);
        EXPECT_EQ(paper->view().FDisplayFraction.Denominator, kZoomSteps[i].Denominator);
        paper->ZoomOut();
    }
    expectZoom(1, 16);
    EXPECT_FALSE(paper->CanZoomOut());
    EXPECT_TRUE(paper->CanZoomIn());
    paper->ZoomOut();
    expectZoom(1, 16);
    paper->ZoomIn();
    expectZoom(1, 12);
}

TEST_F(PaperZoomTest, SetZoomFractionClampsToTheLadderEnds) {
    EXPECT_EQ(paper->SetZoomFraction(1, 32), 0.0625f);
    expectZoom(1, 16);
    EXPECT_EQ(paper->SetZoomFraction(5, 4), 1.25f);
    expectZoom(5, 4);
    EXPECT_EQ(paper->GetZoomScale(), 1.25f);
    EXPECT_EQ(paper->SetZoomFraction(33, 2), 16.0f);
    expectZoom(16, 1);
    EXPECT_EQ(paper->SetZoomFraction(1, 0), 16.0f);  // a zero denominator counts as 32767
    expectZoom(16, 1);
    EXPECT_EQ(paper->SetZoomFraction(-1, 2), 0.0625f);
    expectZoom(1, 16);
    EXPECT_EQ(paper->SetZoomFraction(2, 32), 0.0625f);  // exactly 1/16 stays as given
    expectZoom(2, 32);
    // A fraction between steps goes to the next step in the direction asked.
    paper->SetZoomFraction(5, 4);
    paper->ZoomIn();
    expectZoom(3, 2);
    paper->SetZoomFraction(5, 4);
    paper->ZoomOut();
    expectZoom(1, 1);
}

TEST_F(PaperZoomTest, ViewCenterUnrotatedUsesScrollOrOffset) {
    // Zoom 2: a = (301 div 2) / 2 = 75; m_dx <= 0 adds m_vx: 85.  m_dy > 0: 50 - 4 / 2 = 48.
    setZoom(2, 1);
    paper->SetDrawPoint(-5, 4);
    paper->SetViewPoint(10, 7);
    int32_t mx = 0, my = 0;
    paper->GetViewCenter(301, 200, mx, my);
    EXPECT_EQ(mx, 85);
    EXPECT_EQ(my, 48);
    // m_dx of 0 counts as not positive; negative client sizes halve toward zero:
    // (-301 div 2) / 2 + 10 = -65, truncated toward zero.
    paper->SetDrawPoint(0, 0);
    paper->GetViewCenter(-301, 3, mx, my);
    EXPECT_EQ(mx, -65);
    EXPECT_EQ(my, 7);  // 1 / 2 + 7 = 7.5
    // At 2/3 the centre is 50 x 3 / 2 = 75 exactly (the single 0.66666669 would give
    // 74.999996 and truncate to 74).
    setZoom(2, 3);
    paper->SetViewPoint(0, 0);
    paper->GetViewCenter(100, 100, mx, my);
    EXPECT_EQ(mx, 75);
    EXPECT_EQ(my, 75);
}

// Every step of the ladder on an 800 x 600 client, scrolled to x 7 with no drawing offset
// (mx = 400 D / N + 7) and with a drawing offset of 30 down (my = (300 - 30) D / N), both
// truncated toward zero.  The thirds, sixths and twelfths are whole here and must not come out
// one short.
TEST_F(PaperZoomTest, ViewCenterAtEveryStepIsWorkedOnTheFraction) {
    struct SCase {
        TFraction f;
        int32_t mx, my;
    };
    const SCase cases[] = {
        {{1, 16}, 6407, 4320},  // 6400 + 7; 270 x 16
        {{1, 12}, 4807, 3240},  // 4800 + 7; 270 x 12
        {{1, 8}, 3207, 2160},   // 3200 + 7; 270 x 8
        {{1, 6}, 2407, 1620},   // 2400 + 7; 270 x 6
        {{1, 4}, 1607, 1080},   // 1600 + 7; 270 x 4
        {{1, 3}, 1207, 810},    // 1200 + 7; 270 x 3
        {{1, 2}, 807, 540},     // 800 + 7; 270 x 2
        {{2, 3}, 607, 405},     // 1200 / 2 + 7; 810 / 2
        {{1, 1}, 407, 270},     //
        {{3, 2}, 273, 180},     // 800 / 3 = 266.67 -> 266, + 7; 540 / 3
        {{2, 1}, 207, 135},     // 200 + 7; 270 / 2
        {{3, 1}, 140, 90},      // 400 / 3 = 133.33 -> 133, + 7; 270 / 3
        {{4, 1}, 107, 67},      // 100 + 7; 67.5 -> 67
        {{6, 1}, 73, 45},       // 66.67 + 7 = 73.67 -> 73; 270 / 6
        {{8, 1}, 57, 33},       // 50 + 7; 33.75 -> 33
        {{12, 1}, 40, 22},      // 33.33 + 7 = 40.33 -> 40; 22.5 -> 22
        {{16, 1}, 32, 16},      // 25 + 7; 16.875 -> 16
    };
    static_assert(std::size(cases) == kZoomStepCount);
    paper->SetDrawPoint(0, 30);
    paper->SetViewPoint(7, 99);  // m_vy does not count while m_dy > 0
    for (size_t i = 0; i < std::size(cases); ++i) {
        const SCase& c = cases[i];
        EXPECT_EQ(c.f.Numerator, kZoomSteps[i].Numerator);
        EXPECT_EQ(c.f.Denominator, kZoomSteps[i].Denominator);
        setZoom(c.f.Numerator, c.f.Denominator);
        int32_t mx = 0, my = 0;
        paper->GetViewCenter(800, 600, mx, my);
        EXPECT_EQ(mx, c.mx) << c.f.Numerator << "/" << c.f.Denominator;
        EXPECT_EQ(my, c.my) << c.f.Numerator << "/" << c.f.Denominator;
    }
}

// The sum is truncated toward zero as a whole, not its parts: a negative centre rounds up.
TEST_F(PaperZoomTest, ViewCenterTruncatesTheWholeSumTowardZero) {
    struct SCase {
        TFraction f;
        int32_t cw, dx, vx;
        int32_t mx;
    };
    const SCase cases[] = {
        // 400 x 2 / 3 - 300 = -33.33 -> -33 (trunc of 266.67 and then - 300 would give -34).
        {{3, 2}, 801, 0, -300, -33},
        // (50 - 90) x 2 / 3 = -26.67 -> -26.
        {{3, 2}, 100, 90, 0, -26},
        // (50 - 20) x 3 = 90: a drawing offset at 1/3.
        {{1, 3}, 101, 20, 5, 90},
        // 2/4 is 1/2: 150 x 4 / 2 - 1 = 299.
        {{2, 4}, 300, -3, -1, 299},
    };
    for (const SCase& c : cases) {
        setZoom(c.f.Numerator, c.f.Denominator);
        paper->SetDrawPoint(c.dx, 0);
        paper->SetViewPoint(c.vx, 0);
        int32_t mx = 0, my = 0;
        paper->GetViewCenter(c.cw, 2, mx, my);
        EXPECT_EQ(mx, c.mx) << c.f.Numerator << "/" << c.f.Denominator << " " << c.cw;
    }
}

TEST_F(PaperZoomTest, ViewCenterRotatedOrMirroredIsTheRotationCentre) {
    paper->SetViewRotPoint(12.7f, -3.9f);
    paper->SetDrawPoint(-5, 4);
    int32_t mx = 0, my = 0;
    paper->SetViewDegree(-90);
    paper->GetViewCenter(301, 200, mx, my);
    EXPECT_EQ(mx, 12);
    EXPECT_EQ(my, -3);
    paper->SetViewDegree(0);
    paper->setViewReversed(true);
    mx = my = 0;
    paper->GetViewCenter(301, 200, mx, my);
    EXPECT_EQ(mx, 12);
    EXPECT_EQ(my, -3);
}

TEST_F(PaperZoomTest, CursorCorrectionUnrotated) {
    // r = 1/2: mx = 0.5 (30 - 10 + 0.5) + 3 - 0.5 = 12.75; my = 0.5 (20 + 4 + 0.5) + 5 - 0.5.
    setZoom(2, 1);
    paper->SetDrawPoint(10, -4);
    paper->SetViewPoint(3, 5);
    float mx = 30, my = 20;
    paper->CursorCorrection(640, 480, mx, my);
    EXPECT_EQ(mx, 12.75f);
    EXPECT_EQ(my, 16.75f);
}

TEST_F(PaperZoomTest, CursorCorrectionRotatedAndMirrored) {
    // -90 degrees: sine -1, cosine 0.  r = 1/2; b = 0.5 (60 - 50) = 5, a = 0.5 (40 - 30) = 5.
    // mx = 10 + 0 x 5 - (-1) x 5 = 15; my = 20 + (-1) x 5 + 0 x 5 = 15.
    setZoom(2, 1);
    paper->SetViewDegree(-90);
    paper->SetViewRotPoint(10, 20);
    float mx = 60, my = 40;
    paper->CursorCorrection(101, 61, mx, my);
    EXPECT_EQ(mx, 15.0f);
    EXPECT_EQ(my, 15.0f);
    // Mirrored, unrotated: b = -(0.5 (60 - 50)) = -5; mx = 10 - 5, my = 20 + 5.
    paper->SetViewDegree(0);
    paper->setViewReversed(true);
    mx = 60;
    my = 40;
    paper->CursorCorrection(101, 61, mx, my);
    EXPECT_EQ(mx, 5.0f);
    EXPECT_EQ(my, 25.0f);
}

TEST_F(PaperZoomTest, ConvToViewPosUnrotated) {
    setZoom(3, 2);
    paper->SetDrawPoint(-7, 11);
    paper->SetViewPoint(4, -2);
    // The scroll position shows at the drawing offset.
    sFPos p{4, -2};
    paper->convToViewPos(p);
    EXPECT_EQ(p.x, -7.0f);
    EXPECT_EQ(p.y, 11.0f);
    // 1.5 (10 - 4) - 7 = 2; 1.5 (1 + 2) + 11 = 15.5.
    p = {10, 1};
    paper->convToViewPos(p);
    EXPECT_EQ(p.x, 2.0f);
    EXPECT_EQ(p.y, 15.5f);
    // The integer form truncates toward zero after adding a hundredth: -7 + 0.01 gives -6.
    sPos ip{4, -2};
    paper->convToViewPos(ip);
    EXPECT_EQ(ip.X, -6);
    EXPECT_EQ(ip.Y, 11);
}

TEST_F(PaperZoomTest, ConvToViewPosRotatedAndMirrored) {
    // -90 degrees, zoom 2, client 101 x 61 (halves 50, 30), centre (10, 20).
    // (12, 25): e = 1.5, c = 4.5; x = 2 (0 x 1.5 + (-1) x 4.5) + 50 + 0.5 = 41.5;
    // y = 30 + 2 (1 x 1.5 + 0 x 4.5) + 0.5 = 33.5.  Mirrored: x = 2 (4.5) + 50.5 = 59.5.
    owner.client = {101, 61};
    setZoom(2, 1);
    paper->SetViewDegree(-90);
    paper->SetViewRotPoint(10, 20);
    sFPos p{12, 25};
    paper->convToViewPos(p);
    EXPECT_EQ(p.x, 41.5f);
    EXPECT_EQ(p.y, 33.5f);
    paper->setViewReversed(true);
    p = {12, 25};
    paper->convToViewPos(p);
    EXPECT_EQ(p.x, 59.5f);
    EXPECT_EQ(p.y, 33.5f);
    sPos ip{12, 25};
    paper->convToViewPos(ip);
    EXPECT_EQ(ip.X, 59);
    EXPECT_EQ(ip.Y, 33);
}

TEST_F(PaperZoomTest, IntegerConvToViewPosTruncatesAfterAHundredth) {
    // Zoom 199/200 (0.995 as a single): 0.995 + 0.01 truncates to 1, -0.995 + 0.01 toward
    // zero to 0.
    paper->SetZoomFraction(199, 200);
    sPos p{1, -1};
    paper->convToViewPos(p);
    EXPECT_EQ(p.X, 1);
    EXPECT_EQ(p.Y, 0);
    // 3 x 0.995 = 2.985: 2.995 truncates to 2.
    p = {3, 3};
    paper->convToViewPos(p);
    EXPECT_EQ(p.X, 2);
    EXPECT_EQ(p.Y, 2);
}

TEST_F(PaperZoomTest, WildCoordinatesSaturate) {
    setZoom(16, 1);
    sPos p{INT32_MAX, INT32_MIN};
    paper->convToViewPos(p);
    EXPECT_EQ(p.X, INT32_MAX);
    EXPECT_EQ(p.Y, INT32_MIN);
    paper->SetViewDegree(-90);
    paper->SetViewRotPoint(1e20f, -1e20f);
    int32_t mx = 0, my = 0;
    paper->GetViewCenter(100, 100, mx, my);
    EXPECT_EQ(mx, INT32_MAX);
    EXPECT_EQ(my, INT32_MIN);
}

TEST_F(PaperZoomTest, CursorCorrectionUndoesConvToViewPosAtZoomOne) {
    paper->SetDrawPoint(13, -6);
    paper->SetViewPoint(-20, 8);
    const sFPos points[] = {{0, 0}, {17.25f, -3.5f}, {-40, 99}};
    for (const sFPos& pt : points) {
        sFPos p = pt;
        paper->convToViewPos(p);
        paper->CursorCorrection(640, 480, p.x, p.y);
        EXPECT_EQ(p.x, pt.x);
        EXPECT_EQ(p.y, pt.y);
    }
    // A half turn of the view, client 100 x 80 (halves 50, 40), centre (30, 10): there and
    // back gives (x - 1, y - 1), each conversion putting its half pixel on the other side.
    owner.client = {100, 80};
    paper->SetViewDegree(-180);
    paper->SetViewRotPoint(30, 10);
    sFPos p{12, 7};
    paper->convToViewPos(p);
    EXPECT_EQ(p.x, 69.0f);  // -(12 - 30.5) + 50.5
    EXPECT_EQ(p.y, 44.0f);  // 40 - (7 - 10.5) + 0.5
    paper->CursorCorrection(100, 80, p.x, p.y);
    EXPECT_EQ(p.x, 11.0f);  // 30 - (69 - 50)
    EXPECT_EQ(p.y, 6.0f);   // 10 - (44 - 40)
}

TEST_F(PaperZoomTest, RotPosTurnsByTheViewRotation) {
    paper->SetViewDegree(-90);  // (x, y) -> (0 x - (-1) y, (-1) x + 0 y) = (y, -x)
    sFPos p{3, 5};
    paper->rotPos(p);
    EXPECT_EQ(p.x, 5.0f);
    EXPECT_EQ(p.y, -3.0f);
    sFPos d;
    paper->rotPos(d, sFPos{-2, 7});
    EXPECT_EQ(d.x, 7.0f);
    EXPECT_EQ(d.y, 2.0f);
    paper->rotPosAdd(d, sFPos{1, 2}, sFPos{10, 20});
    EXPECT_EQ(d.x, 12.0f);
    EXPECT_EQ(d.y, 19.0f);
    paper->SetViewDegree(-180);  // (-x, -y)
    paper->rotPos(p);
    EXPECT_EQ(p.x, -5.0f);
    EXPECT_EQ(p.y, 3.0f);
}

struct SCaptionCase {
    TPaperMode mode;
    bool locked;
    bool fullPath;
    const char* want;
};

TEST_F(PaperZoomTest, CaptionWithTags) {
    const SCaptionCase cases[] = {
        {PM_NETWORK, true, false, "a.pvi( ネットワーク 保護 )"},
        {PM_NETWORK, false, false, "a.pvi( ネットワーク  )"},
        {PM_NORMAL, true, false, "a.pvi( 保護 )"},
        {PM_SHUTDOWN, true, false, "a.pvi( 保護 )"},
        {PM_NORMAL, false, false, "a.pvi"},
        {PM_SHUTDOWN, false, false, "a.pvi"},
        {PM_NORMAL, false, true, "/home/me/pics/a.pvi"},
        {PM_NETWORK, true, true, "/home/me/pics/a.pvi( ネットワーク 保護 )"},
    };
    paper->setFileName("/home/me/pics/a.pvi");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.want);
        paper->setPaperMode(c.mode);
        paper->setLockedMode(c.locked);
        profile.titleFullpath = c.fullPath;
        EXPECT_EQ(paper->GetCaption(), c.want);
    }
    paper->setPaperMode(PM_NORMAL);
    paper->setLockedMode(false);
    profile.titleFullpath = false;
    paper->setFileName("plain");
    EXPECT_EQ(paper->GetCaption(), "plain");
    paper->setFileName("");
    EXPECT_EQ(paper->GetCaption(), "");
}

TEST_F(PaperZoomTest, IsTheViewOfItsMaskAnts) {
    IAntView* view = paper->maskAntView();
    ASSERT_EQ(view, static_cast<IAntView*>(paper.get()));
    setZoom(3, 1);
    paper->SetViewDegree(-270);
    paper->setViewReversed(true);
    EXPECT_EQ(view->GetZoomScale(), 3.0f);
    EXPECT_EQ(view->viewSin(), 1.0f);
    EXPECT_EQ(view->viewCos(), 0.0f);
    EXPECT_TRUE(view->viewReversed());
}

}  // namespace
