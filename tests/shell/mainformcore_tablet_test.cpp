/*
 * Routes hand-made tablet messages through the main form's core and checks which of them reach the
 * document window as strokes. Before each test the fixture opens the tablet and brings the pen
 * into proximity; the tests then build packets in screen coordinates, and a fake desk tells the
 * core where the window lies and whether the pen is over it. A fake window records the paint and
 * stroke-end calls it gets. It also remembers whether a stroke runs, so the order of packets
 * matters: one with pressure starts or continues a stroke, one without pressure ends it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/appprofile.h"
#include "palette/toolformstate.h"
#include "platform/tabletmessage.h"
#include "platform/wintab32.h"
#include "shell/mainformcore.h"
#include "shell/tabletroutehost.h"
#include "tests/shell/drawwindowfakes.h"

namespace {

// A document window that notes its stroke input; a sample starts a stroke and its end ends it.
class CNotingTarget final : public ITabletTarget {
  public:
    // One record serves both calls, so a value the call does not have is filled in: add is false
    // for a paint, prs is 0 for a stroke end.
    struct SCall {
        char kind;  // 'P' doPaint, 'E' chkStrokeEnd
        float x, y, prs;
        bool tb, add;
    };
    int32_t doPaint(float x, float y, float prs, TStroke&, bool tb) override {
        calls.push_back({'P', x, y, prs, tb, false});
        stroking = true;
        return -1;
    }
    // Noted even when no stroke runs, so a hovering pen can leave an 'E' too.
    void chkStrokeEnd(float x, float y, TStroke&, bool tb, bool add) override {
        calls.push_back({'E', x, y, 0, tb, add});
        stroking = false;
    }
    void setAutoScrollTimer(bool on) override {
        autoScroll = on;
        ++timerCalls;
    }
    bool isStrokingNow() const override { return stroking; }
    bool eventPlaying() const override { return playing; }
    bool sizeMoving() const override { return moving; }

    std::vector<SCall> calls;
    bool stroking = false;
    bool playing = false;
    bool moving = false;
    bool autoScroll = false;
    // Counts the requests, since autoScroll keeps only the last one and starts out false: a
    // needless switch-off shows here alone.
    int timerCalls = 0;
};

// The window system: the target's client area at origin, of the size client.
class CFakeDesk final : public ITabletRouteHost {
  public:
    ITabletTarget* activeTarget() override { return hasWindow ? &target : nullptr; }
    // The position is ignored, so a test can send the pen far outside the client area and still
    // have the window under it.
    bool windowAt(const ITabletTarget& w, sPos) const override { return &w == &target && under; }
    bool ownWindowActive() const override { return ownActive; }
    // With the default origin, screen (150, 80) is client (50, 30).
    sPos screenToClient(const ITabletTarget&, sPos p) const override {
        return sPos{p.X - origin.X, p.Y - origin.Y};
    }
    sSize clientSize(const ITabletTarget&) const override { return client; }

    CNotingTarget target;
    bool hasWindow = true;
    bool under = true;
    bool ownActive = true;
    sPos origin{100, 50};
    sSize client{400, 300};
};

// The position is in screen pixels with fractions and the pressure runs from 0 to 1. The button
// follows from the pressure, so pressure 0 is a hovering pen or, after a stroke, its release.
TTabletMessage pen(double x, double y, double pressure, bool eraser = false) {
    TTabletSample s;
    s.x = x;
    s.y = y;
    s.pressure = pressure;
    s.eraser = eraser;
    s.buttons = pressure > 0 ? 1 : 0;
    return tabletPacketMessage(s);
}

class TabletRoutingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Installed before the core is made, because a core built while ignoreTablet is set comes
        // up with its tablet disabled.
        old = setAppProfile(&profile);
        profile.DrawToolMode = true;
        core = std::make_unique<CMainFormCore>(shell);
        shell.main = core.get();
        core->setTabletHost(&desk);
        ASSERT_TRUE(core->openTablet(&shell));
        send(tabletProximityMessage(true, sPos{}));
    }
    void TearDown() override {
        // The core goes while the profile it was built with is still installed.
        core.reset();
        setAppProfile(old);
    }
    // The message routed; it must be handled.  Whether the window took its packet.
    bool send(const TTabletMessage& m) {
        bool handled = false;
        const bool took = core->AppMessage(m, handled);
        EXPECT_TRUE(handled);
        return took;
    }
    const std::vector<CNotingTarget::SCall>& calls() const { return desk.target.calls; }

    CAppProfile profile;
    CAppProfile* old = nullptr;
    CNotingMainShell shell;
    CFakeDesk desk;
    std::unique_ptr<CMainFormCore> core;
};

TEST_F(TabletRoutingTest, OnlyTabletMessagesOfAnOpenTabletAreHandled) {
    // Starts true, so the test sees the core clear it and not merely leave it alone.
    bool handled = true;
    TTabletMessage other;
    other.message = 0x0200;
    EXPECT_FALSE(core->AppMessage(other, handled));
    EXPECT_FALSE(handled);
    core->closeTablet();
    EXPECT_FALSE(core->AppMessage(pen(150, 80, 0.5), handled));
    EXPECT_FALSE(handled);
    EXPECT_TRUE(calls().empty());
    // A packet that could not be read is still the tablet's.
    ASSERT_TRUE(core->openTablet(&shell));
    TTabletMessage lost = pen(150, 80, 0.5);
    lost.hasPacket = false;
    // The message counts as handled, which send checks, but no window took it.
    EXPECT_FALSE(send(lost));
    EXPECT_TRUE(calls().empty());
}

// The window gets the pressure after rounding to whole steps: 0.2 becomes 205, and 205 / 1023 is
// about 0.2004. Each round sends hover, press, move and release, which must arrive as E, P, P, E.
TEST_F(TabletRoutingTest, AStrokeAtEachPressurePaintsWithThePressureOverItsMaximum) {
    struct Case {
        double pressure;
        int32_t raw;  // pressure x 1023 rounded: 204.6, 409.2, 613.8, 818.4, 1023
    };
    const Case cases[] = {{0.2, 205}, {0.4, 409}, {0.6, 614}, {0.8, 818}, {1.0, 1023}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pressure);
        desk.target.calls.clear();
        const float prs = float(double(c.raw) / 1023.0);
        // Hovering ends no stroke (there is none) and takes nothing.
        EXPECT_FALSE(send(pen(150.5, 80.75, 0)));
        EXPECT_TRUE(send(pen(160.25, 90.5, c.pressure)));
        EXPECT_TRUE(desk.target.autoScroll);
        EXPECT_TRUE(send(pen(170.75, 95.5, c.pressure)));
        EXPECT_TRUE(send(pen(171.5, 96.25, 0)));
        EXPECT_FALSE(desk.target.autoScroll);
        ASSERT_EQ(calls().size(), 4u);
        // This is the hovering packet: it is passed on as a stroke end although send returned
        // false for it.
        EXPECT_EQ(calls()[0].kind, 'E');
        EXPECT_EQ(calls()[1].kind, 'P');
        // The window gets the screen position with its fraction; the origin (100, 50) is not taken
        // off.
        EXPECT_FLOAT_EQ(calls()[1].x, 160.25f);
        EXPECT_FLOAT_EQ(calls()[1].y, 90.5f);
        EXPECT_FLOAT_EQ(calls()[1].prs, prs);
        EXPECT_TRUE(calls()[1].tb);
        EXPECT_EQ(calls()[2].kind, 'P');
        EXPECT_FLOAT_EQ(calls()[2].x, 170.75f);
        EXPECT_FLOAT_EQ(calls()[2].prs, prs);
        EXPECT_EQ(calls()[3].kind, 'E');
        EXPECT_FLOAT_EQ(calls()[3].x, 171.5f);
        EXPECT_FLOAT_EQ(calls()[3].y, 96.25f);
        EXPECT_TRUE(calls()[3].tb);
        EXPECT_TRUE(calls()[3].add);
    }
}

// The fraction is dropped before the paint: 160.75 becomes 160 and 90.5 becomes 90.
TEST_F(TabletRoutingTest, WithoutTheTabletModeTheCursorPixelIsUsed) {
    profile.DrawToolMode = false;
    EXPECT_TRUE(send(pen(160.75, 90.5, 0.5)));
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_FLOAT_EQ(calls()[0].x, 160.0f);
    EXPECT_FLOAT_EQ(calls()[0].y, 90.0f);
}

TEST_F(TabletRoutingTest, OnlyPointsInsideTheClientAreaOfTheWindowUnderThePenPaint) {
    struct Case {
        double x, y;  // client coordinates (the client area is 400 x 300 at (100, 50))
        bool paints;
    };
    // The right and bottom edges are outside: 399.9 lies in pixel 399 and paints, 400 does not.
    const Case cases[] = {
        {0, 0, true},     {399, 299, true}, {399.9, 299.9, true}, {-1, 10, false},
        {400, 10, false}, {10, 300, false}, {-0.5, 10, false},    {10, -0.25, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        desk.target.calls.clear();
        EXPECT_EQ(send(pen(c.x + 100, c.y + 50, 0.5)), c.paints);
        EXPECT_EQ(calls().size(), c.paints ? 1u : 0u);
        // Ends the stroke a painting case began. Without it the next case would paint wherever it
        // lies, because a running stroke is no longer tested against the area. The result depends
        // on the case, so it is not checked.
        send(pen(0, 0, 0));
    }
    // Rounded down, not toward zero: -0.5 lies in pixel -1.
    desk.origin = sPos{0, 0};
    desk.target.calls.clear();
    // The origin must be 0 for this: with 100 the screen position is 99.5, which becomes 99 by
    // either rounding, while -0.5 rounded toward zero would be pixel 0 and paint.
    EXPECT_FALSE(send(pen(-0.5, 10, 0.5)));
    EXPECT_TRUE(calls().empty());
}

TEST_F(TabletRoutingTest, APenOverAnotherWindowOrWithAnotherProgramActivePaintsNothing) {
    desk.under = false;
    EXPECT_FALSE(send(pen(150, 80, 0.5)));
    desk.under = true;
    desk.ownActive = false;
    EXPECT_FALSE(send(pen(150, 80, 0.5)));
    EXPECT_TRUE(calls().empty());
    // Once the stroke runs it goes on wherever the pen is.
    desk.ownActive = true;
    EXPECT_TRUE(send(pen(150, 80, 0.5)));
    desk.under = false;
    // Client (900, 950) is outside the area as well, so a running stroke passes both tests that
    // its start had to meet.
    EXPECT_TRUE(send(pen(1000, 1000, 0.5)));
    EXPECT_EQ(calls().size(), 2u);
}

TEST_F(TabletRoutingTest, NoWindowOrAWindowBeingMovedGetsNothing) {
    desk.hasWindow = false;
    EXPECT_FALSE(send(pen(150, 80, 0.5)));
    desk.hasWindow = true;
    desk.target.moving = true;
    EXPECT_FALSE(send(pen(150, 80, 0.5)));
    // Pressure 0 is not passed on as a stroke end either while the window is being moved, unlike
    // ordinary hovering.
    EXPECT_FALSE(send(pen(150, 80, 0)));
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(desk.target.timerCalls, 0);
}

// The packets still count as handled, but none reaches the window, not even the last one, which
// would otherwise arrive as a stroke end.
TEST_F(TabletRoutingTest, AFigureSubModeNeverPaintsOrEndsThroughThePackets) {
    core->palette().ChangeToolSubMode(tskDrawRectangle, true);
    EXPECT_FALSE(send(pen(150, 80, 0.5)));
    EXPECT_FALSE(send(pen(160, 90, 1.0)));
    EXPECT_FALSE(send(pen(160, 90, 0)));
    EXPECT_TRUE(calls().empty());
    EXPECT_FALSE(desk.target.autoScroll);
}

TEST_F(TabletRoutingTest, TheEraserEndSwitchesAndTheNibWaitsForTheStrokesEnd) {
    CToolFormState& palette = core->palette();
    // Hovering with the eraser end down switches to the eraser.
    EXPECT_FALSE(send(pen(150, 80, 0, true)));
    // autoerased tells that the switch was made by the pen's end; stopEraser below tells that the
    // switch back is still waiting.
    EXPECT_TRUE(core->autoerased());
    EXPECT_EQ(palette.FStylus(), ssTail);
    EXPECT_EQ(palette.FToolMode(), tdEraser5);
    // Hovering with the nib again does not switch back: only leaving the proximity does.
    send(pen(150, 80, 0));
    EXPECT_EQ(palette.FStylus(), ssTail);
    // Leaving it in the middle of a stroke makes the switch wait.
    EXPECT_TRUE(send(pen(150, 80, 0.6, true)));
    send(tabletProximityMessage(false, sPos{}));
    EXPECT_TRUE(core->stopEraser());
    EXPECT_EQ(palette.FStylus(), ssTail);
    EXPECT_TRUE(send(pen(155, 85, 0.6, true)));
    EXPECT_EQ(palette.FStylus(), ssTail);
    // The release ends the stroke: the next message finds no stroke and switches back.
    EXPECT_TRUE(send(pen(155, 85, 0, true)));
    EXPECT_EQ(palette.FStylus(), ssTail);
    // The switch back is made when a message arrives after the release, not by the release itself,
    // so this message is needed to see it.
    send(tabletProximityMessage(true, sPos{}));
    EXPECT_EQ(palette.FStylus(), ssNib);
    EXPECT_EQ(palette.FToolMode(), tdPencil4);
    EXPECT_FALSE(core->autoerased());
    EXPECT_FALSE(core->stopEraser());
}

TEST_F(TabletRoutingTest, LeavingTheProximityWithoutAStrokeSwitchesBackAtOnce) {
    // A tool other than the pencil of the test above, so that its return shows the earlier tool
    // being restored and not a fixed one.
    core->palette().SetToolMode(tdWaterColor5);
    send(pen(150, 80, 0, true));
    EXPECT_EQ(core->palette().FToolMode(), tdEraser5);
    send(tabletProximityMessage(false, sPos{}));
    EXPECT_EQ(core->palette().FStylus(), ssNib);
    EXPECT_EQ(core->palette().FToolMode(), tdWaterColor5);
    EXPECT_FALSE(core->autoerased());
}

TEST_F(TabletRoutingTest, NoEraserSwitchWhileAnEventFilePlaysOrWithoutAWindow) {
    desk.target.playing = true;
    send(pen(150, 80, 0, true));
    EXPECT_FALSE(core->autoerased());
    EXPECT_EQ(core->palette().FStylus(), ssNib);
    desk.target.playing = false;
    desk.hasWindow = false;
    EXPECT_FALSE(core->beginAutoEraser());
    desk.hasWindow = true;
    EXPECT_TRUE(core->beginAutoEraser());
    // The eraser is already in, so a second call has nothing to switch and says so.
    EXPECT_FALSE(core->beginAutoEraser());
}

TEST_F(TabletRoutingTest, TheTabletOpensOnlyWhenAllowedAndEnabled) {
    const int other = 0;
    // The fixture has opened the tablet for the shell already; opening it again moves it to the
    // new window.
    EXPECT_TRUE(core->openTablet(&other));
    EXPECT_EQ(core->tablet().window(), &other);
    core->setDisableTablet(true);
    core->closeTablet();
    EXPECT_FALSE(core->openTablet(&other));
    EXPECT_FALSE(core->tablet().isOpened());
    // A tablet the settings ignore is never enabled.
    core.reset();
    profile.ignoreTablet = true;
    core = std::make_unique<CMainFormCore>(shell);
    EXPECT_FALSE(core->tablet().isEnable());
    EXPECT_FALSE(core->openTablet(&other));
}

}  // namespace
