#include "ui/popupcore.h"

#include <gtest/gtest.h>

#include "platform/keyboard.h"

namespace {

// A show as the window does it: begun, then marked shown unless it was up already.
bool show(TPopupCore& p, uint32_t now, TPoint cursor) {
    if (!p.beginShow(now, cursor)) return false;
    p.markShown();
    return true;
}

TEST(PopupCore, StartsClosed) {
    TPopupCore p;
    EXPECT_FALSE(p.Down());
    EXPECT_FALSE(p.DragClose);
    EXPECT_FALSE(p.Dragging());
    EXPECT_EQ(p.DragCloseTime, 1000u);
    EXPECT_EQ(p.LastTime(), 0xFFFFFFFFu);
    EXPECT_EQ(p.PopupResult(), mrNone);
    // Nothing closes a pop-up that is not shown.
    EXPECT_EQ(p.keyDown(platform::VK_ESCAPE, false), mrNone);
    EXPECT_EQ(p.deactivated(false), mrNone);
    EXPECT_FALSE(p.swallowsShortcut(false));
}

TEST(PopupCore, SecondShowDoesNothing) {
    TPopupCore p;
    p.DragClose = true;
    ASSERT_TRUE(show(p, 5000, {3, 4}));
    EXPECT_TRUE(p.Down());
    EXPECT_TRUE(p.Dragging());
    EXPECT_EQ(p.LastTime(), 5000u);
    EXPECT_EQ(p.LastPos().X, 3);
    EXPECT_EQ(p.LastPos().Y, 4);
    EXPECT_FALSE(show(p, 9000, {7, 7}));
    EXPECT_EQ(p.LastTime(), 5000u);
    EXPECT_EQ(p.LastPos().X, 3);
}

TEST(PopupCore, Keys) {
    const struct {
        int32_t key;
        TModalResult want;
    } cases[] = {
        {platform::VK_TAB, mrOk},
        {platform::VK_RETURN, mrOk},
        {platform::VK_SPACE, mrOk},
        {platform::VK_ESCAPE, mrCancel},
        {'A', mrNone},
        {platform::VK_DOWN, mrNone},
    };
    for (const auto& c : cases) {
        TPopupCore p;
        show(p, 0, {0, 0});
        EXPECT_EQ(p.keyDown(c.key, false), c.want) << c.key;
        // While a modal window is up no key closes it.
        EXPECT_EQ(p.keyDown(c.key, true), mrNone) << c.key;
        EXPECT_TRUE(p.InModal());
    }
}

TEST(PopupCore, ClicksOutsideAccept) {
    TPopupCore p;
    show(p, 0, {0, 0});
    const TRect bounds{100, 100, 300, 180};
    EXPECT_EQ(p.buttonDown({100, 100}, bounds, false), mrNone);
    EXPECT_EQ(p.buttonDown({299, 179}, bounds, false), mrNone);
    // Right and bottom are outside.
    EXPECT_EQ(p.buttonDown({300, 150}, bounds, false), mrOk);
    EXPECT_EQ(p.buttonDown({150, 180}, bounds, false), mrOk);
    EXPECT_EQ(p.buttonDown({99, 150}, bounds, false), mrOk);
    EXPECT_EQ(p.buttonDown({99, 150}, bounds, true), mrNone);
}

TEST(PopupCore, DragReleaseClosesOnlyAfterTheDelay) {
    {
        // Released 999 ms after the show: it stays open, and is an ordinary pop-up after.
        TPopupCore p;
        p.DragClose = true;
        show(p, 5000, {0, 0});
        EXPECT_EQ(p.leftButtonUp(5999, false), mrNone);
        EXPECT_FALSE(p.DragClose);
        EXPECT_EQ(p.leftButtonUp(9000, false), mrNone);
    }
    {
        TPopupCore p;
        p.DragClose = true;
        show(p, 5000, {0, 0});
        EXPECT_EQ(p.leftButtonUp(6000, false), mrOk);
    }
    {
        // The tick wraps: 0xFFFFFF00 + 1000 is 0x2E8.
        TPopupCore p;
        p.DragClose = true;
        show(p, 0xFFFFFF00u, {0, 0});
        EXPECT_EQ(p.leftButtonUp(0x2E7, false), mrNone);
        p.DragClose = true;
        EXPECT_EQ(p.leftButtonUp(0x2E8, false), mrOk);
    }
    {
        // Not opened by a drag: a release never closes it.
        TPopupCore p;
        show(p, 5000, {0, 0});
        EXPECT_FALSE(p.Dragging());
        EXPECT_EQ(p.leftButtonUp(100000, false), mrNone);
    }
    {
        // Under a modal window the release changes nothing.
        TPopupCore p;
        p.DragClose = true;
        show(p, 5000, {0, 0});
        EXPECT_EQ(p.leftButtonUp(5100, true), mrNone);
        EXPECT_TRUE(p.DragClose);
    }
}

TEST(PopupCore, DeactivationShortcutsAndClosing) {
    TPopupCore p;
    show(p, 0, {0, 0});
    EXPECT_TRUE(p.swallowsShortcut(false));
    EXPECT_FALSE(p.swallowsShortcut(true));
    EXPECT_EQ(p.deactivated(true), mrNone);
    EXPECT_EQ(p.deactivated(false), mrOk);
    p.closed(mrCancel);
    EXPECT_FALSE(p.Down());
    EXPECT_EQ(p.PopupResult(), mrCancel);
    // A new show clears the result.
    ASSERT_TRUE(show(p, 0, {0, 0}));
    EXPECT_EQ(p.PopupResult(), mrNone);
}

TEST(PopupCore, Placement) {
    const TMonitorList monitors{{0, 0, 1920, 1080}};
    // Without a control: onto the monitor (1920 - 2000 = -80 left).
    TRect r = TPopupCore::placement({1900, 10}, {100, 50}, {1900, 10}, nullptr, monitors);
    EXPECT_EQ(r.Left, 1820);
    EXPECT_EQ(r.Top, 10);
    EXPECT_EQ(r.Right, 1920);
    EXPECT_EQ(r.Bottom, 60);
    // Near the bottom, off the control: above it (1040 - 80).
    const TRect control{100, 1040, 200, 1060};
    r = TPopupCore::placement({100, 1060}, {150, 80}, {150, 1050}, &control, monitors);
    EXPECT_EQ(r.Top, 960);
    EXPECT_EQ(r.Left, 100);
}

}  // namespace
