#include "ui/monitorfit.h"

#include <gtest/gtest.h>

namespace {

// Two monitors side by side: A 1920 x 1080 at the origin, B 1280 x 1024 right of it.
const TMonitorList kMonitors{{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}};

void expectRect(const TRect& r, const TRect& want) {
    EXPECT_EQ(r.Left, want.Left);
    EXPECT_EQ(r.Top, want.Top);
    EXPECT_EQ(r.Right, want.Right);
    EXPECT_EQ(r.Bottom, want.Bottom);
}

TEST(MonitorFit, NearestMonitor) {
    const struct {
        TPoint p;
        int32_t left;
    } cases[] = {
        {{100, 100}, 0},      {{1919, 1079}, 0},
        {{1920, 0}, 1920},    {{5000, 500}, 1920},  // right of B
        {{-50, 2000}, 0},      // below A: 50 and 921 away from A, 1970 and 977 from B
        {{2500, 1050}, 1920},  // below B by 27, left of nothing
    };
    for (const auto& c : cases) {
        TRect m;
        ASSERT_TRUE(nearestMonitor(kMonitors, c.p, m));
        EXPECT_EQ(m.Left, c.left) << c.p.X << "," << c.p.Y;
    }
    TRect m;
    EXPECT_FALSE(nearestMonitor({}, {0, 0}, m));
}

TEST(MonitorFit, Offset) {
    const TRect a = kMonitors[0];
    const struct {
        TRect r;
        int32_t dx, dy;
    } cases[] = {
        {{10, 10, 110, 110}, 0, 0},
        {{1900, 10, 2000, 110}, -80, 0},  // 1920 - 2000
        {{-30, -20, 70, 80}, 30, 20},
        {{10, 1050, 110, 1100}, 0, -20},
        // Wider than the monitor: the left edge on the monitor's, not 1920 - 2100 = -180.
        {{100, 0, 2100, 50}, -100, 0},
        {{-100, 0, 2100, 50}, 100, 0},
    };
    for (const auto& c : cases) {
        int32_t dx = 7, dy = 7;
        monitorOffset(c.r, a, dx, dy);
        EXPECT_EQ(dx, c.dx) << c.r.Left;
        EXPECT_EQ(dy, c.dy) << c.r.Left;
    }
}

TEST(MonitorFit, FitToMonitor) {
    TRect r{5, 5, 5, 10};
    EXPECT_FALSE(fitRectToMonitor(r, {5, 5}, kMonitors));
    r = {1850, 1000, 1950, 1100};
    ASSERT_TRUE(fitRectToMonitor(r, {1860, 1010}, kMonitors));
    expectRect(r, {1820, 980, 1920, 1080});
    // The cursor on B: the rectangle goes onto B (1020 - 1100 = -80 up, 1920 - 1850 right).
    r = {1850, 1000, 1950, 1100};
    ASSERT_TRUE(fitRectToMonitor(r, {1930, 1010}, kMonitors));
    expectRect(r, {1920, 924, 2020, 1024});
    r = {0, 0, 10, 10};
    EXPECT_FALSE(fitRectToMonitor(r, {0, 0}, {}));
}

TEST(MonitorFit, Beside) {
    // Below the control already: no overlap (the top is the control's bottom), it stays.
    TRect r{100, 120, 250, 200};
    ASSERT_TRUE(fitRectBeside(r, {150, 110}, {100, 100, 200, 120}, kMonitors));
    expectRect(r, {100, 120, 250, 200});
    // At the bottom edge: moved up by 60 onto the monitor it covers the control; below does
    // not fit, above (1040 - 80 = 960) does.
    r = {100, 1060, 250, 1140};
    ASSERT_TRUE(fitRectBeside(r, {150, 1050}, {100, 1040, 200, 1060}, kMonitors));
    expectRect(r, {100, 960, 250, 1040});
    // A control as high as the monitor at its right edge: moved left by 30 it covers it;
    // below, above and right (onto B, not the cursor's monitor) do not fit; left does.
    r = {1800, 500, 1950, 580};
    ASSERT_TRUE(fitRectBeside(r, {1850, 500}, {1800, 0, 1920, 1080}, kMonitors));
    expectRect(r, {1650, 500, 1800, 580});
    // Right of it when there is room: a control as wide as A's left 1800 pixels.
    r = {100, 500, 200, 580};
    ASSERT_TRUE(fitRectBeside(r, {150, 500}, {0, 0, 1800, 1080}, kMonitors));
    expectRect(r, {1800, 500, 1900, 580});
}

TEST(MonitorFit, BesideWithNoRoomStaysOnTheMonitor) {
    // The control covers the whole monitor: no place beside it fits, and the pop-up stays
    // where it was brought onto the monitor rather than left of the control, off the screen.
    const TMonitorList one{{0, 0, 1920, 1080}};
    TRect r{10, 10, 110, 110};
    ASSERT_TRUE(fitRectBeside(r, {50, 50}, {0, 0, 1920, 1080}, one));
    expectRect(r, {10, 10, 110, 110});
}

}  // namespace
