/*
 * Compares the screen and window rectangles given by QtScreen with what Qt itself reports, so no
 * fixed screen size is assumed. Windows are looked up by identifier, both top-level and child
 * ones, and a failed lookup must leave the caller's rectangle alone.
 */
#include "platform/qt/qtscreen.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "qtapp.h"

namespace {

using platform::QtScreen;

TEST(QtScreen, ReportsThePrimaryScreensGeometry) {
    testApp();
    QScreen* s = QGuiApplication::primaryScreen();
    ASSERT_NE(s, nullptr);
    QtScreen scr;
    const sBox v = scr.virtualScreenBox();
    const QRect vg = s->virtualGeometry();
    EXPECT_EQ(v.x, vg.x());
    EXPECT_EQ(v.y, vg.y());
    EXPECT_EQ(v.w, vg.width());
    EXPECT_EQ(v.h, vg.height());
    EXPECT_GT(v.w, 0);
    const sSize p = scr.primaryScreenSize();
    EXPECT_EQ(p.x, s->size().width());
    EXPECT_EQ(p.y, s->size().height());
}

TEST(QtScreen, FindsAWindowByItsIdentifier) {
    testApp();
    QtScreen scr;
    QWidget top;
    top.setGeometry(40, 30, 200, 100);
    top.show();
    const platform::WindowId id = QtScreen::windowIdOf(top);
    ASSERT_NE(id, platform::kNoWindow);
    TRect r;
    ASSERT_TRUE(scr.windowRect(id, r));
    // The frame geometry counts the window's decorations, so the expected size comes from here and
    // not from the 200 x 100 set above.
    const QRect f = top.frameGeometry();
    EXPECT_EQ(r.Left, f.left());
    EXPECT_EQ(r.Top, f.top());
    // Right and bottom lie one past the last column and row.
    EXPECT_EQ(r.Right, f.left() + f.width());
    EXPECT_EQ(r.Bottom, f.top() + f.height());

    // A child window: its own rectangle on the screen.
    QWidget child(&top);
    // This position is relative to the parent, hence the mapping to screen coordinates before
    // comparing.
    child.setGeometry(10, 20, 30, 40);
    child.show();
    ASSERT_TRUE(scr.windowRect(QtScreen::windowIdOf(child), r));
    const QPoint g = child.mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(r.Left, g.x());
    EXPECT_EQ(r.Top, g.y());
    EXPECT_EQ(r.Right - r.Left, 30);
    EXPECT_EQ(r.Bottom - r.Top, 40);
}

TEST(QtScreen, NoWindowAndAGoneWindowAreNotFound) {
    testApp();
    QtScreen scr;
    // Distinct starting values make any write by the failing lookups visible in the last two
    // checks.
    TRect r{1, 2, 3, 4};
    EXPECT_FALSE(scr.windowRect(platform::kNoWindow, r));
    platform::WindowId gone;
    {
        QWidget w;
        w.show();
        // The identifier is taken while the widget lives and used after the closing brace has
        // destroyed it.
        gone = QtScreen::windowIdOf(w);
    }
    EXPECT_FALSE(scr.windowRect(gone, r));
    EXPECT_EQ(r.Left, 1);
    EXPECT_EQ(r.Bottom, 4);
}

}  // namespace
