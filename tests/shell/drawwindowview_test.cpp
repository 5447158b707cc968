#include "shell/drawwindowview.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "base/appprofile.h"
#include "document/paper.h"
#include "document/paperheadless.h"
#include "document/pen/flowimage.h"
#include "foundation/helpers.h"
#include "platform/cursor.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

namespace {

// Notes what the view asks of its window.
class RecordingHost : public IDrawWindowViewHost {
  public:
    bool canChangeView() const override { return changeView; }
    bool isNormalWindow() const override { return normal; }
    void formSizeCorrect(bool) override { ++formSizeCorrects; }
    void updateCaption(bool) override { ++captions; }
    void repaintNow() override { ++repaints; }
    bool hideBrushGhost() override {
        const bool was = ghost;
        ghost = false;
        return was;
    }
    void showBrushGhost() override { ghost = true; }
    void paletteDisplayCenter(sPos c) override { center = c; }
    void paletteDisplayScale(float z) override { scale = z; }
    void paletteDisplayRotation(float d) override { rotation = d; }
    void paletteReverse(bool r) override { reversed = r; }
    void paletteRefreshNavigator() override { ++navigatorRefreshes; }
    void statusRotation(float d) override { statusDegree = d; }
    void statusHint(const std::string& t) override { hint = t; }
    void moveShapePoints(int32_t dx, int32_t dy) override {
        shapeShift.X += dx;
        shapeShift.Y += dy;
    }
    void setDirty() override { dirty = true; }
    bool eventPlaying() const override { return playing; }

    bool changeView = true;
    bool normal = true;
    bool ghost = false;
    bool playing = false;
    int formSizeCorrects = 0;
    int captions = 0;
    int repaints = 0;
    int navigatorRefreshes = 0;
    sPos center{-1, -1};
    float scale = 0;
    float rotation = -1;
    bool reversed = false;
    float statusDegree = -1;
    std::string hint;
    sPos shapeShift;
    bool dirty = false;
};

// A document of w x h in a window of 640 x 480 on a screen 1920 pixels wide (margins 960), no
// scroll bars shown unless a test asks for them.
class DrawWindowViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        oldProfile = setAppProfile(&profile);
        oldCursor = platform::setCursorHost(&cursor);
        oldKeys = platform::setKeyState(&keys);
        oldScreen = platform::setScreen(&screen);
        owner.client = sSize{640, 480};
        paper = std::make_unique<TPaper>(&owner, nullptr);
        flow = std::make_unique<TFlowImage>(paper.get());
        owner.flow = flow.get();
        view = std::make_unique<TDrawWindowView>(*paper, host);
        view->setClientSize(owner.client);
    }
    void TearDown() override {
        view.reset();
        owner.flow = nullptr;
        flow.reset();
        paper.reset();
        platform::setScreen(oldScreen);
        platform::setKeyState(oldKeys);
        platform::setCursorHost(oldCursor);
        setAppProfile(oldProfile);
    }
    void sizePaper(int32_t w, int32_t h) { paper->changePaperSize(flow.get(), w, h); }
    void setClient(int32_t w, int32_t h) {
        owner.client = sSize{w, h};
        view->setClientSize(owner.client);
    }
    SPaperViewState vs() const { return paper->viewState(); }
    TFraction zoom() const { return vs().FDisplayFraction; }

    CAppProfile profile;
    CAppProfile* oldProfile = nullptr;
    platform::HeadlessCursorHost cursor;
    platform::CursorHost* oldCursor = nullptr;
    platform::HeadlessKeyState keys;
    platform::KeyState* oldKeys = nullptr;
    platform::HeadlessScreen screen;
    platform::Screen* oldScreen = nullptr;
    CHeadlessPaperOwner owner;
    std::unique_ptr<TPaper> paper;
    std::unique_ptr<TFlowImage> flow;
    RecordingHost host;
    std::unique_ptr<TDrawWindowView> view;
};

bool sameRect(const TRect& a, const TRect& b) {
    return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

TEST_F(DrawWindowViewTest, MarginsAreHalfThePrimaryScreensWidth) {
    EXPECT_EQ(view->marginSize().x, 960);
    EXPECT_EQ(view->marginSize().y, 960);
    screen.setPrimaryScreenSize(sSize{1281, 1024});
    TDrawWindowView other(*paper, host);
    EXPECT_EQ(other.marginSize().x, 640);  // 1281 div 2
    EXPECT_EQ(other.marginSize().y, 640);
}

TEST_F(DrawWindowViewTest, InitialPositionShowsThePaper32PixelsInside) {
    sizePaper(640, 480);
    view->setupScrollBars();
    // Range 640 + 2 x 960 = 2560 across, 480 + 1920 = 2400 down; page the client size.
    EXPECT_EQ(view->scrollBar1().max, 2560);
    EXPECT_EQ(view->scrollBar2().max, 2400);
    EXPECT_EQ(view->scrollBar1().page, 640);
    EXPECT_EQ(view->scrollBar1().largeChange, 624);  // int((640 - 16) / 1)
    EXPECT_EQ(view->scrollBar2().largeChange, 464);
    EXPECT_EQ(view->scrollBar1().smallChange, 10);
    EXPECT_FALSE(view->scrollBar1().visible);
    view->initScrollPos();
    // (2560 - 640) div 2 - 32 = 928, and (2400 - 480) div 2 - 32 = 928.
    EXPECT_EQ(view->scrollBar1().position, 928);
    EXPECT_EQ(view->scrollBar2().position, 928);
    view->resetScrollBars(nullptr);
    // 928 < 960: the paper's left and top edges at 960 - 928 = 32, first column and row 0.
    EXPECT_EQ(vs().m_dx, 32);
    EXPECT_EQ(vs().m_dy, 32);
    EXPECT_EQ(vs().m_vx, 0);
    EXPECT_EQ(vs().m_vy, 0);
    // The left and top bands are background; the right edge lies at client 672, the bottom at
    // 512, both outside (928 + 960 + 640 = 2528 < 2560, 928 + 960 + 480 = 2368 < 2400).
    EXPECT_TRUE(sameRect(view->bgRects()[0], TRect{0, 0, 32, 480}));
    EXPECT_TRUE(sameRect(view->bgRects()[1], TRect{}));
    EXPECT_TRUE(sameRect(view->bgRects()[2], TRect{0, 0, 640, 32}));
    EXPECT_TRUE(sameRect(view->bgRects()[3], TRect{}));
    // Corners: client x 0 is paper (0 - 32 + 0.5) - 0.5 = -32, client 640 is 608; rows -32
    // and 448.  Bounding box plus 1, clipped: (0, 0) to (609, 449).
    EXPECT_EQ(view->viewRect().x0, 0);
    EXPECT_EQ(view->viewRect().y0, 0);
    EXPECT_EQ(view->viewRect().x1, 609);
    EXPECT_EQ(view->viewRect().y1, 449);
    // The rotation point is the paper point at the view centre: (320 - 32, 240 - 32).
    sPos c;
    paper->GetViewCenter(640, 480, c.X, c.Y);
    EXPECT_EQ(c.X, 288);
    EXPECT_EQ(c.Y, 208);
}

TEST_F(DrawWindowViewTest, ScrollModelAtSeveralLadderSteps) {
    sizePaper(640, 480);
    struct Case {
        int32_t n, d;    // zoom
        int32_t a, b;    // scroll positions asked for
        int32_t max1;    // int(640 z) + 1920
        int32_t large1;  // int(624 / z)
        int32_t small;   // int(10 z)
        int32_t dx, vx;  // horizontal draw point and view point
        int32_t dy, vy;
        int32_t right0;  // left end of the right band, 0 when none
    };
    const Case cases[] = {
        // 2/3: strip 426 + 1920 = 2346.  a - 960 = 2 gives column 2 / (2/3) = 3 (the single
        // 0.6666667 would truncate 2.9999999 to 2).  624 / (2/3) = 936 (not 935).  Bands
        // are not set below 1.
        {2, 3, 962, 960, 2346, 936, 6, 0, 3, 0, 0, 0},
        // 3/2: strip 960 + 1920 = 2880.  (1500 - 960) / 1.5 = 360; vertical strip 720 +
        // 1920 = 2640, b = 900 < 960: top edge at 60.  The right edge is in view (1500 +
        // 960 + 640 >= 2880) from client 2880 - 1500 - 960 = 420.
        {3, 2, 1500, 900, 2880, 416, 15, 0, 360, 60, 0, 420},
        // 1/3: strip int(213.33) + 1920 = 2133; a = 1000: int(40 x 3) = 120.
        {1, 3, 1000, 961, 2133, 1872, 3, 0, 120, 0, 3, 0},
        // 16: strip 10240 + 1920 = 12160; (5000 - 960) / 16 = 252.5, truncated 252.
        {16, 1, 5000, 959, 12160, 39, 160, 0, 252, 1, 0, 0},
        // 1/16: strip 40 + 1920 = 1960; 10 / 16 truncates to 0, and a bar step is at least 1.
        // a = 1000 lies below 1960 - 640 = 1320: column (1000 - 960) x 16 = 640.
        {1, 16, 1000, 960, 1960, 9984, 1, 0, 640, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + "/" + std::to_string(c.d));
        paper->SetZoomFraction(c.n, c.d);
        view->setupScrollBars();
        EXPECT_EQ(view->scrollBar1().max, c.max1);
        EXPECT_EQ(view->scrollBar1().largeChange, c.large1);
        EXPECT_EQ(view->scrollBar1().smallChange, c.small);
        view->applyScrollPos(c.a, c.b);
        EXPECT_EQ(vs().m_dx, c.dx);
        EXPECT_EQ(vs().m_vx, c.vx);
        EXPECT_EQ(vs().m_dy, c.dy);
        EXPECT_EQ(vs().m_vy, c.vy);
        EXPECT_EQ(view->bgRects()[1].Left, c.right0);
    }
}

TEST_F(DrawWindowViewTest, PositionsBeyondTheStripAreClampedAlsoInTheBar) {
    sizePaper(640, 480);
    view->setupScrollBars();
    // The largest position is 2560 - 640 = 1920: column 1920 - 960 = 960.
    view->applyScrollPos(5000, 0);
    EXPECT_EQ(view->scrollBar1().position, 1920);
    EXPECT_EQ(vs().m_vx, 960);
    EXPECT_EQ(vs().m_dx, 0);
    // The bar itself keeps positions inside [0, max - page + 1].
    SViewScrollBar bar;
    bar.max = 2560;
    bar.page = 640;
    EXPECT_EQ(bar.clampPosition(5000), 1921);
    EXPECT_EQ(bar.clampPosition(-5), 0);
    bar.page = 3000;  // the page larger than the range
    EXPECT_EQ(bar.clampPosition(10), 0);
}

TEST_F(DrawWindowViewTest, ScrollBarsAreShownAndPlacedWhenTheSettingsAskForThem) {
    profile.showScrollBar = true;
    sizePaper(640, 480);
    view->setupScrollBars();
    const SViewScrollBar& h = view->scrollBar1();
    const SViewScrollBar& v = view->scrollBar2();
    EXPECT_TRUE(h.visible);
    EXPECT_TRUE(v.visible);
    EXPECT_EQ(h.top, 480 - 17);
    EXPECT_EQ(h.width, 640 - 17);
    EXPECT_EQ(v.left, 640 - 17);
    EXPECT_EQ(v.height, 480 - 17);
    int32_t w = 0, hh = 0;
    EXPECT_EQ(view->getTrueClientSize(w, hh), 3);
    EXPECT_EQ(w, 623);
    EXPECT_EQ(hh, 463);
}

TEST_F(DrawWindowViewTest, ScrollBarEventsStepAndTrack) {
    sizePaper(640, 480);
    view->setupScrollBars();
    view->initScrollPos();
    const SViewScrollBar& bar = view->scrollBar1();
    EXPECT_EQ(bar.scrollTarget(scLineDown, 0), 938);  // 928 + 10
    EXPECT_EQ(bar.scrollTarget(scPageUp, 0), 304);    // 928 - 624
    EXPECT_EQ(bar.scrollTarget(scTop, 0), 0);
    EXPECT_EQ(bar.scrollTarget(scBottom, 0), 2560);
    EXPECT_EQ(bar.scrollTarget(scTrack, -4), 0);
    EXPECT_EQ(bar.scrollTarget(scEndScroll, 7), 928);
}

TEST_F(DrawWindowViewTest, DraggingTheThumbShowsTheViewUnsmoothedUntilReleased) {
    profile.useZoomAntialias = true;
    TDrawWindowView v(*paper, host);
    v.setClientSize(owner.client);
    sizePaper(640, 480);
    v.setupScrollBars();
    v.initScrollPos();
    v.resetScrollBars(nullptr);
    v.setScrPos(sPos{928, 928});
    const int repaints = host.repaints;
    int32_t pos = 1000;
    v.ScrollBar1Scroll(scTrack, pos);
    EXPECT_FALSE(v.smoothZoom());
    EXPECT_TRUE(v.masterSmoothZoom());
    EXPECT_EQ(host.repaints, repaints + 1);
    EXPECT_EQ(host.navigatorRefreshes, 1);
    // 1000 >= 960: column 40; a shape being drawn moves with the paper, 928 - 1000 = -72.
    EXPECT_EQ(vs().m_vx, 40);
    EXPECT_EQ(v.scrollBar1().position, 1000);
    EXPECT_EQ(host.shapeShift.X, -72);
    EXPECT_EQ(v.scrPos().X, 1000);
    // Released: smoothing back, nothing painted.
    v.ScrollBar1Scroll(scPosition, pos);
    EXPECT_TRUE(v.smoothZoom());
    EXPECT_EQ(host.repaints, repaints + 1);
    // A line step on the vertical bar: 928 + 10.
    pos = v.scrollBar2().scrollTarget(scLineDown, 0);
    v.ScrollBar2Scroll(scLineDown, pos);
    EXPECT_EQ(vs().m_dy, 960 - 938);
    EXPECT_EQ(host.shapeShift.Y, 928 - 938);
}

TEST_F(DrawWindowViewTest, ZoomingAtAPointKeepsItUnderTheCursor) {
    sizePaper(640, 480);
    view->setupScrollBars();
    view->initScrollPos();
    view->resetScrollBars(nullptr);
    // Client (132, 82) is paper (100, 50) with the paper at (32, 32).  The view centre was
    // paper (288, 208); at 3/2 the new centre is (100 + int(188 / 1.5), 50 +
    // int(158 / 1.5)) = (225, 155), and the positions int(1.5 x 225 - 320 + 0.5) + 960 =
    // 978 and int(1.5 x 155 - 240 + 0.5) + 960 = -7 + 960 = 953: column 12, top edge at 7.
    view->doZoom(sPos{132, 82}, true);
    EXPECT_EQ(zoom().Numerator, 3);
    EXPECT_EQ(zoom().Denominator, 2);
    EXPECT_EQ(view->scrollBar1().position, 978);
    EXPECT_EQ(view->scrollBar2().position, 953);
    EXPECT_EQ(vs().m_vx, 12);
    EXPECT_EQ(vs().m_dx, 0);
    EXPECT_EQ(vs().m_dy, 7);
    sPos p;
    view->convToCanvasPos(p, sPos{132, 82});
    EXPECT_EQ(p.X, 100);
    EXPECT_EQ(p.Y, 50);
    EXPECT_FLOAT_EQ(host.scale, 1.5f);
    EXPECT_EQ(host.formSizeCorrects, 0);
    // Zooming out again at the same place keeps it too, within a pixel.
    view->doZoom(sPos{132, 82}, false);
    view->convToCanvasPos(p, sPos{132, 82});
    EXPECT_NEAR(p.X, 100, 1);
    EXPECT_NEAR(p.Y, 50, 1);
}

TEST_F(DrawWindowViewTest, AltWithoutSpaceFitsTheWindowToo) {
    sizePaper(640, 480);
    keys.press(platform::VK_MENU);
    view->doZoom(true);
    EXPECT_EQ(host.formSizeCorrects, 1);
    keys.press(platform::VK_SPACE);
    view->doZoom(true);
    EXPECT_EQ(host.formSizeCorrects, 1);
    keys.release(platform::VK_SPACE);
    host.normal = false;  // maximised: the window keeps its size
    view->doZoom(true);
    EXPECT_EQ(host.formSizeCorrects, 1);
}

TEST_F(DrawWindowViewTest, ZoomStopsAtTheLaddersEnds) {
    sizePaper(64, 48);
    paper->SetZoomFraction(16, 1);
    view->doZoom(true);
    EXPECT_EQ(zoom().Numerator, 16);
    EXPECT_EQ(zoom().Denominator, 1);
    paper->SetZoomFraction(1, 16);
    view->doZoom(false);
    EXPECT_EQ(zoom().Numerator, 1);
    EXPECT_EQ(zoom().Denominator, 16);
    // No view change while the window refuses it.
    paper->SetZoomFraction(1, 1);
    host.changeView = false;
    view->doZoom(true);
    EXPECT_EQ(zoom().Numerator, 1);
}

TEST_F(DrawWindowViewTest, ChangeZoomCentresOnThePoint) {
    sizePaper(640, 480);
    // int(2 x 100 - 320 + 0.5) = int(-119.5) = -119 (toward zero): 841; int(100 - 240
    // + 0.5) = -139: 821.  The paper's left edge at 119, so paper 100 is at client 319.
    EXPECT_FLOAT_EQ(view->changeZoom(2, 1, false, sPos{100, 50}), 2.0f);
    EXPECT_EQ(view->scrollBar1().position, 841);
    EXPECT_EQ(view->scrollBar2().position, 821);
    EXPECT_EQ(vs().m_dx, 119);
    EXPECT_EQ(vs().m_dy, 139);
    // With the bars shown, half a bar more: 841 + 8 and 821 + 8.
    profile.showScrollBar = true;
    view->changeZoom(2, 1, false, sPos{100, 50});
    EXPECT_EQ(view->scrollBar1().position, 849);
    EXPECT_EQ(view->scrollBar2().position, 829);
    // A point off the paper is taken at its edge, (639, 479): at 1/1 int(639 - 320 + 0.5)
    // + 960 = 1279, and the half bar 8 on top.
    view->changeZoom(1, 1, false, sPos{5000, 5000});
    EXPECT_EQ(view->scrollBar1().position, 639 - 320 + 960 + 8);
    EXPECT_EQ(view->scrollBar2().position, 479 - 240 + 960 + 8);
}

TEST_F(DrawWindowViewTest, FittingUsesTheRotatedPapersBox) {
    sizePaper(3000, 2000);
    setClient(1080, 880);
    // Usable 1000 x 800.  Upright: 800 x 3000 > 1000 x 2000, so 1000 / 3000.
    TFraction f = view->fittedFraction();
    EXPECT_EQ(f.Numerator, 1000);
    EXPECT_EQ(f.Denominator, 3000);
    // Turned by 90 degrees the box is 2000 x 3000: 800 x 2000 < 1000 x 3000, so 800 / 3000.
    paper->SetViewDegree(90);
    f = view->fittedFraction();
    EXPECT_EQ(f.Numerator, 800);
    EXPECT_EQ(f.Denominator, 3000);
    EXPECT_FLOAT_EQ(view->GetZoomAutoSingle(), 800.0f / 3000.0f);
}

TEST_F(DrawWindowViewTest, FittingWithoutZoomingInKeeps100Percent) {
    sizePaper(100, 100);
    // Usable 560 x 400: 400 / 100 would enlarge.
    EXPECT_TRUE(view->CanZoomAuto());
    EXPECT_TRUE(view->ZoomAuto(false, false));
    EXPECT_EQ(zoom().Numerator, 1);
    EXPECT_EQ(zoom().Denominator, 1);
    EXPECT_TRUE(view->ZoomAuto(false, true));
    EXPECT_FLOAT_EQ(paper->GetZoomScale(), 4.0f);
    EXPECT_FALSE(view->CanZoomAuto());  // 400 / 100 is the zoom now (compared crosswise)
    host.changeView = false;
    paper->ZoomReset();
    EXPECT_FALSE(view->CanZoomAuto());
}

TEST_F(DrawWindowViewTest, FittingAnEmptyPaper) {
    EXPECT_FLOAT_EQ(view->GetZoomAutoSingle(), 1.0f);
    EXPECT_FALSE(view->ZoomAuto(false, true));
}

TEST_F(DrawWindowViewTest, AutomaticFittingFollowsTheSettings) {
    struct Case {
        int32_t bits;
        bool playing;
        bool want;
    };
    const Case cases[] = {
        {0, false, false}, {1, false, true}, {3, false, false}, {3, true, true}, {2, true, false},
    };
    for (const Case& c : cases) {
        profile.EnbAutoSize = c.bits;
        host.playing = c.playing;
        EXPECT_EQ(view->CheckZoomAuto(), c.want) << c.bits << c.playing;
    }
}

TEST_F(DrawWindowViewTest, WheelSteps) {
    sizePaper(640, 480);
    struct Step {
        int32_t delta;
        int32_t shift;
        int32_t n, d;  // zoom after the step
    };
    const Step steps[] = {
        {-120, 0, 3, 2},                  // towards the user: in
        {120, 0, 1, 1},                   // away: out
        {-120, SHIFT_BIT_LBUTTON, 2, 3},  // the left button held reverses it
        {120, SHIFT_BIT_LBUTTON, 1, 1},
        {-120, SHIFT_BIT_CTRL, 1, 1},  // other keys: no zoom
        {-120, SHIFT_BIT_SHIFT | SHIFT_BIT_LBUTTON, 1, 1},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(view->mouseWheel(s.delta, s.shift), 1);
        EXPECT_EQ(zoom().Numerator, s.n) << s.delta << " " << s.shift;
        EXPECT_EQ(zoom().Denominator, s.d) << s.delta << " " << s.shift;
    }
}

TEST_F(DrawWindowViewTest, DisplayCentreScrollsThePaperPointToTheMiddle) {
    sizePaper(640, 480);
    paper->SetZoomFraction(2, 1);
    view->SetDisplayCenter(100, 50);
    // int(100 x 2) + 960 - 320 = 840; int(2 x 50) + 960 - 240 = 820.
    EXPECT_EQ(view->scrollBar1().position, 840);
    EXPECT_EQ(view->scrollBar2().position, 820);
    EXPECT_TRUE(host.dirty);
    // Outside the image: clamped to (639, 479).
    view->SetDisplayCenter(-50, 9999);
    EXPECT_EQ(view->scrollBar1().position, 0 + 960 - 320);
    EXPECT_EQ(view->scrollBar2().position, 958 + 960 - 240);
}

TEST_F(DrawWindowViewTest, ScrollingByADisplacementMovesTheBars) {
    sizePaper(640, 480);
    view->setupScrollBars();
    view->initScrollPos();
    view->scrollViewBy(10, -20);
    EXPECT_EQ(view->scrollBar1().position, 918);
    EXPECT_EQ(view->scrollBar2().position, 948);
    EXPECT_EQ(vs().m_dx, 42);
    EXPECT_EQ(vs().m_dy, 12);
    EXPECT_TRUE(host.dirty);
}

TEST_F(DrawWindowViewTest, RotationHidesTheBarsAndComingBackShowsThem) {
    profile.showScrollBar = true;
    sizePaper(640, 480);
    view->setupScrollBars();
    view->initScrollPos();
    view->resetScrollBars(nullptr);
    // The centre (320 - 32, 240 - 32) becomes the rotation point.
    view->dispatchRotate(30, true);
    EXPECT_FALSE(view->isUpright());
    EXPECT_FALSE(view->scrollBar1().visible);
    EXPECT_FALSE(view->scrollBar2().visible);
    EXPECT_EQ(host.center.X, 288);
    EXPECT_EQ(host.center.Y, 208);
    EXPECT_FLOAT_EQ(host.rotation, 30.0f);
    EXPECT_FLOAT_EQ(host.statusDegree, 30.0f);
    EXPECT_TRUE(view->isNeedToUpdateRotVram());
    // 360 is upright again: the bars come back at the rotation point, int(288) + 960 -
    // 320 = 928 and int(208) + 960 - 240 = 928.
    view->dispatchRotate(360, false);
    EXPECT_TRUE(view->isUpright());
    EXPECT_TRUE(view->scrollBar1().visible);
    EXPECT_TRUE(view->scrollBar2().visible);
    EXPECT_EQ(view->scrollBar1().position, 928);
    EXPECT_EQ(view->scrollBar2().position, 928);
    EXPECT_EQ(vs().m_dx, 32);
    EXPECT_EQ(vs().m_dy, 32);
}

TEST_F(DrawWindowViewTest, MirrorTogglesAndKeepsTheBarsHiddenWhileMirrored) {
    profile.showScrollBar = true;
    sizePaper(640, 480);
    view->setupScrollBars();
    view->initScrollPos();
    view->resetScrollBars(nullptr);
    view->dispatchReverse(true);
    EXPECT_TRUE(paper->viewReversed());
    EXPECT_TRUE(host.reversed);
    EXPECT_FALSE(view->scrollBar1().visible);
    // A rotation back to upright leaves a mirrored view without bars.
    view->dispatchRotate(45, false);
    view->dispatchRotate(0, false);
    EXPECT_TRUE(paper->viewReversed());
    EXPECT_FALSE(view->scrollBar1().visible);
    // The second toggle makes the view upright with its bars where they were.
    view->dispatchReverse(false);
    EXPECT_FALSE(paper->viewReversed());
    EXPECT_FALSE(host.reversed);
    EXPECT_TRUE(view->isUpright());
    EXPECT_TRUE(view->scrollBar1().visible);
    EXPECT_EQ(view->scrollBar1().position, 928);
    EXPECT_EQ(view->scrollBar2().position, 928);
}

TEST_F(DrawWindowViewTest, TurnedConversionsRoundTrip) {
    sizePaper(640, 480);
    view->setupScrollBars();
    view->initScrollPos();
    view->resetScrollBars(nullptr);
    struct Case {
        float deg;
        bool mirror;
        int32_t n, d;
    };
    // The document's way back (convToViewPos) takes the pixel centre as half a pixel at every
    // zoom: at zooms up to 1 the way there and back lands within a pixel.
    const Case cases[] = {{90, false, 1, 1},
                          {30, false, 1, 1},
                          {0, true, 1, 1},
                          {-135, true, 1, 2},
                          {200, false, 2, 3}};
    const sPos points[] = {{0, 0}, {320, 240}, {17, 403}, {639, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.deg) + (c.mirror ? " mirrored" : ""));
        paper->SetZoomFraction(c.n, c.d);
        if (c.deg != 0) view->dispatchRotate(c.deg, true);
        if (c.mirror) view->dispatchReverse(true);
        ASSERT_FALSE(view->isUpright());
        for (const sPos& p : points) {
            sFPos f;
            view->convToCanvasPos(f, p);
            paper->convToViewPos(f);
            EXPECT_NEAR(f.x, float(p.X), 1.0f);
            EXPECT_NEAR(f.y, float(p.Y), 1.0f);
        }
        if (c.mirror) view->dispatchReverse(false);
        view->dispatchRotate(0, false);
        ASSERT_TRUE(view->isUpright());
    }
}

TEST_F(DrawWindowViewTest, TurnedClientPointsToThePaper) {
    sizePaper(640, 480);
    view->setupScrollBars();
    view->initScrollPos();
    view->resetScrollBars(nullptr);
    // Turned by 90 degrees about (288, 208) (sine 1, cosine 0): client (420, 240) is 100 to
    // the right of the centre (320, 240): (288 + 0 x 100 - 1 x 0, 208 + 1 x 100 + 0) =
    // (288, 308); client (320, 340) is 100 below it: (288 - 100, 208).
    view->dispatchRotate(90, true);
    sPos p;
    view->convToCanvasPos(p, sPos{420, 240});
    EXPECT_EQ(p.X, 288);
    EXPECT_EQ(p.Y, 308);
    view->convToCanvasPos(p, sPos{320, 340});
    EXPECT_EQ(p.X, 188);
    EXPECT_EQ(p.Y, 208);
    view->dispatchRotate(0, false);
    // Mirrored at 2/1 set on the document alone (the paper still drawn at 32): the centre is
    // ((320 - 32) / 2, (240 - 32) / 2) = (144, 104), and client (420, 240) is 100 / 2 = 50
    // right of it, negated: (144 - 50, 104).
    paper->SetZoomFraction(2, 1);
    view->dispatchReverse(true);
    view->convToCanvasPos(p, sPos{420, 240});
    EXPECT_EQ(p.X, 94);
    EXPECT_EQ(p.Y, 104);
}

TEST_F(DrawWindowViewTest, DisplacementConversions) {
    sizePaper(640, 480);
    struct Case {
        float deg;
        bool mirror;
        int32_t n, d;
        sPos client, paperShift;  // a client displacement and its paper displacement
    };
    const Case cases[] = {
        // Upright 2/3: 2 / (2/3) = 3 and 4 / (2/3) = 6 exactly (singles would give 2 and 5).
        {0, false, 2, 3, {2, 4}, {3, 6}},
        // Turned by 90 degrees (the document keeps -270: sine 1, cosine 0) at 1/1:
        // (0 x 10 - 1 x 0, 1 x 10 + 0 x 0) = (0, 10); back: (0 x 0 + 1 x 10, -1 x 0 + 0) =
        // (10, 0).
        {90, false, 1, 1, {10, 0}, {0, 10}},
        // Mirrored and turned by 90 at 2/1: x' = -10: ((0 - 4) / 2, (-10 + 0) / 2) =
        // (-2, -5); back with x' = 2: (2 x (0 + 5), 2 x (2 + 0)) = (10, 4).
        {90, true, 2, 1, {10, 4}, {-2, -5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.deg) + (c.mirror ? " mirrored" : ""));
        paper->SetZoomFraction(c.n, c.d);
        if (c.deg != 0) view->dispatchRotate(c.deg, true);
        if (c.mirror) view->dispatchReverse(true);
        sPos p;
        view->convFromCanvasScale(p, c.client);
        EXPECT_EQ(p.X, c.paperShift.X);
        EXPECT_EQ(p.Y, c.paperShift.Y);
        view->convToCanvasScale(p, c.paperShift);
        EXPECT_EQ(p.X, c.client.X);
        EXPECT_EQ(p.Y, c.client.Y);
        if (c.mirror) view->dispatchReverse(false);
        view->dispatchRotate(0, false);
    }
}

TEST_F(DrawWindowViewTest, ViewBoundSnapsToTheWholeZoom) {
    struct Case {
        int32_t n, d;
        sPos in, out;
    };
    const Case cases[] = {
        {7, 2, {10, 17}, {9, 15}},   // 3.5: multiples of 3
        {7, 2, {-4, 2}, {-3, 0}},    // -4 div 3 = -1
        {2, 3, {10, 17}, {10, 17}},  // below 1: multiples of 1
        {16, 1, {40, 15}, {32, 0}},
    };
    for (const Case& c : cases) {
        paper->SetZoomFraction(c.n, c.d);
        sPos p = c.in;
        view->calcViewBound(p, true);
        EXPECT_EQ(p.X, c.out.X) << c.n << "/" << c.d;
        EXPECT_EQ(p.Y, c.out.Y) << c.n << "/" << c.d;
    }
}

TEST_F(DrawWindowViewTest, TinyPaperAndPaperLargerThanTheWindow) {
    // A 1 x 1 paper at 16: strip 16 + 1920 = 1936, position (1936 - 16) div 2 - 32 = 928,
    // the pixel drawn at client 32 and seen whole: rectangle (0, 0) to (1, 1).
    sizePaper(1, 1);
    paper->SetZoomFraction(16, 1);
    view->setupScrollBars();
    view->initScrollPos();
    view->resetScrollBars(nullptr);
    EXPECT_EQ(view->scrollBar1().max, 1936);
    EXPECT_EQ(vs().m_dx, 32);
    EXPECT_EQ(view->viewRect().x0, 0);
    EXPECT_EQ(view->viewRect().x1, 1);
    EXPECT_EQ(view->viewRect().y1, 1);
    // 3000 x 2000 at 1/1 in 640 x 480 scrolled to its middle: columns from 1200.
    sizePaper(3000, 2000);
    paper->ZoomReset();
    view->SetDisplayCenter(1500, 1000);
    // 1500 + 960 - 320 = 2140: column 1180; client 0 .. 640 shows columns 1180 .. 1820.
    EXPECT_EQ(vs().m_vx, 1180);
    EXPECT_EQ(vs().m_dx, 0);
    EXPECT_EQ(view->viewRect().x0, 1180);
    EXPECT_EQ(view->viewRect().x1, 1821);
    EXPECT_TRUE(sameRect(view->bgRects()[0], TRect{}));
    EXPECT_TRUE(sameRect(view->bgRects()[1], TRect{}));
}

TEST_F(DrawWindowViewTest, ViewRegionHoldsThePapersCorners) {
    sizePaper(640, 480);
    view->setupScrollBars();
    view->initScrollPos();
    view->resetScrollBars(nullptr);
    view->makeViewRgn();
    ASSERT_TRUE(view->hasViewRgn());
    // Upright at 1/1 with the paper at (32, 32).
    EXPECT_EQ(view->viewRgn()[0].X, 32);
    EXPECT_EQ(view->viewRgn()[0].Y, 32);
    EXPECT_EQ(view->viewRgn()[2].X, 672);
    EXPECT_EQ(view->viewRgn()[2].Y, 512);
    // Scrolling rebuilds it.
    view->scrollViewBy(-8, 0);
    EXPECT_EQ(view->viewRgn()[0].X, 24);
}

TEST_F(DrawWindowViewTest, SmoothZoomSwitch) {
    profile.useZoomAntialias = true;
    TDrawWindowView v(*paper, host);
    EXPECT_TRUE(v.smoothZoom());
    EXPECT_TRUE(v.switchSmoothZoom(false));
    EXPECT_FALSE(v.smoothZoom());
    EXPECT_FALSE(v.masterSmoothZoom());
    EXPECT_EQ(host.hint, "アンチエイリアス表示 無効");
    host.hint.clear();
    EXPECT_FALSE(v.switchSmoothZoom(false));  // nothing to change
    EXPECT_EQ(host.hint, "");
    EXPECT_FALSE(v.switchSmoothZoom(true));
    EXPECT_EQ(host.hint, "アンチエイリアス表示 有効");
    v.disableSmoothZoom();
    EXPECT_FALSE(v.smoothZoom());
    EXPECT_FALSE(v.restoreSmoothZoom());
    EXPECT_TRUE(v.smoothZoom());
}

TEST_F(DrawWindowViewTest, ViewCacheDecision) {
    sizePaper(640, 480);
    view->setupScrollBars();
    view->initScrollPos();
    view->resetScrollBars(nullptr);
    struct Case {
        int32_t clipParent, firstVis;
        bool freeTransform;
        bool use;
        sBox box;
    };
    const Case cases[] = {
        {0, 0, false, false, {}},  // the bottom layer: nothing below
        {2, 2, false, false, {}},  // nothing visible below
        {2, 3, false, false, {}},
        {2, 1, false, true, {0, 0, 609, 449}},  // the visible rectangle
        {2, 0, true, true, {0, 0, 640, 480}},   // during a free transform the whole paper
    };
    for (const Case& c : cases) {
        const SViewCacheBox b = view->viewCacheBox(c.clipParent, c.firstVis, c.freeTransform);
        EXPECT_EQ(b.use, c.use) << c.clipParent << c.firstVis;
        if (!c.use) continue;
        EXPECT_EQ(b.idx, c.clipParent);
        EXPECT_EQ(b.box.x, c.box.x);
        EXPECT_EQ(b.box.w, c.box.w);
        EXPECT_EQ(b.box.h, c.box.h);
    }
}

}  // namespace
