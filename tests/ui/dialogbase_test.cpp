#include "ui/dialogbase.h"

#include <gtest/gtest.h>

namespace {

const TMonitorList kMonitors{{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}};

TEST(DialogBase, ButtonsAnchoredTopRight) {
    const struct {
        TRect design;
        int32_t width;
        TRect want;
    } cases[] = {
        {TDialogBaseLayout::ButtonOKRect, 320, {216, 8, 304, 28}},
        {TDialogBaseLayout::ButtonCancelRect, 320, {216, 40, 304, 60}},
        // 80 wider: both move right by 80, keeping 16 pixels to the right side.
        {TDialogBaseLayout::ButtonOKRect, 400, {296, 8, 384, 28}},
        {TDialogBaseLayout::ButtonCancelRect, 300, {196, 40, 284, 60}},
    };
    for (const auto& c : cases) {
        const TRect r = dialogButtonRect(c.design, c.width);
        EXPECT_EQ(r.Left, c.want.Left);
        EXPECT_EQ(r.Top, c.want.Top);
        EXPECT_EQ(r.Right, c.want.Right);
        EXPECT_EQ(r.Bottom, c.want.Bottom);
    }
    EXPECT_EQ(TDialogBaseLayout::ClientSize.x, 320);
    EXPECT_EQ(TDialogBaseLayout::ClientSize.y, 80);
}

TEST(DialogBase, ModesAndKeys) {
    const TDialogButtons ok = dialogModeButtons(dmOK);
    EXPECT_TRUE(ok.OKIsCancel);
    EXPECT_FALSE(ok.CancelIsCancel);
    EXPECT_FALSE(ok.CancelVisible);
    const TDialogButtons both = dialogModeButtons(dmOKCancel);
    EXPECT_FALSE(both.OKIsCancel);
    EXPECT_TRUE(both.CancelIsCancel);
    EXPECT_TRUE(both.CancelVisible);

    const struct {
        TDialogMode mode;
        EDialogKey key;
        bool onCancel;
        TModalResult want;
    } cases[] = {
        {dmOKCancel, EDialogKey::Enter, false, mrOk},
        {dmOKCancel, EDialogKey::Escape, false, mrCancel},
        {dmOKCancel, EDialogKey::Enter, true, mrCancel},
        {dmOKCancel, EDialogKey::Escape, true, mrCancel},
        {dmOK, EDialogKey::Enter, false, mrOk},
        {dmOK, EDialogKey::Escape, false, mrOk},
        // Cancel is hidden in dmOK, so it cannot hold the focus.
        {dmOK, EDialogKey::Enter, true, mrOk},
    };
    int i = 0;
    for (const auto& c : cases)
        EXPECT_EQ(dialogKeyResult(c.mode, c.key, c.onCancel), c.want) << i++;
}

TEST(DialogBase, PositionOnTheOwnersMonitor) {
    const struct {
        TRect owner;
        sSize frame;
        TPoint want;
    } cases[] = {
        // (1920 - 320) / 2 = 800, (1080 - 80) / 2 = 500.
        {{0, 0, 800, 600}, {320, 80}, {800, 500}},
        // Odd leftovers are truncated: 1599 / 2 = 799, 999 / 2 = 499.
        {{0, 0, 800, 600}, {321, 81}, {799, 499}},
        // The owner's centre (2300, 300) is on B: 1920 + (1280 - 326) / 2 = 2397,
        // (1024 - 109) / 2 = 457.
        {{2000, 100, 2600, 500}, {326, 109}, {2397, 457}},
        // An owner mostly on A (centre 1800, 300) keeps the dialog on A.
        {{1500, 100, 2100, 500}, {320, 80}, {800, 500}},
        // Larger than the monitor: its top-left corner on the monitor's, not at (-40, -60).
        {{0, 0, 800, 600}, {2000, 1200}, {0, 0}},
        // No owner: the first monitor.
        {{0, 0, 0, 0}, {320, 80}, {800, 500}},
    };
    for (const auto& c : cases) {
        const TPoint p = dialogPosition(c.owner, c.frame, kMonitors);
        EXPECT_EQ(p.X, c.want.X) << c.owner.Left << " " << c.frame.x;
        EXPECT_EQ(p.Y, c.want.Y) << c.owner.Left << " " << c.frame.x;
    }
    const TPoint none = dialogPosition({0, 0, 10, 10}, {320, 80}, {});
    EXPECT_EQ(none.X, 0);
    EXPECT_EQ(none.Y, 0);
}

}  // namespace
