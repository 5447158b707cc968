#include "ui/numpopupbutton.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/ui/distinctskin.h"

namespace {

using namespace distinctskin;

TEST(NumPopupButton, StatusFollowsManagerEnabledPopupAndHover) {
    TCustomNumPopupButton b(skin());
    EXPECT_EQ(b.Status(), nudInactive);  // no manager
    TNumMngr m;
    b.setAssociate(&m);
    EXPECT_EQ(b.Status(), nudNone);
    b.SetHover(true);
    EXPECT_EQ(b.Status(), nudHot);
    b.PopupOpened();
    EXPECT_EQ(b.Status(), nudPushed);
    EXPECT_TRUE(b.IsPopupOpen());
    b.PopupClosed(mrOk, false);
    EXPECT_EQ(b.Status(), nudNone);
    b.SetHover(true);
    b.SetEnabled(false);
    EXPECT_EQ(b.Status(), nudInactive);
    b.SetEnabled(true);
    EXPECT_EQ(b.Status(), nudHot);
    b.setAssociate(nullptr);
    EXPECT_EQ(b.Status(), nudInactive);
}

TEST(NumPopupButton, PopupRequests) {
    TCustomNumPopupButton b(skin());
    b.SetBounds(60, 20);
    for (TGraphicTrackbarOrientation o : {gtHorizontal, gtClockWise, gtCounterClockWise}) {
        b.SetOrientation(o);
        const TNumPopupRequest r = b.PopupRequest(7);
        EXPECT_EQ(r.At.X, 0);
        EXPECT_EQ(r.At.Y, 20);  // below the button
        EXPECT_TRUE(r.HasExclude);
        EXPECT_EQ(r.Exclude.Right, 60);
        EXPECT_EQ(r.Exclude.Bottom, 20);
    }
    b.SetOrientation(gtVertical);
    const TNumPopupRequest r = b.PopupRequest(7);
    EXPECT_EQ(r.At.X, 42);  // 60 - 20 + 2
    EXPECT_EQ(r.At.Y, 7);
    EXPECT_FALSE(r.HasExclude);
}

TEST(NumPopupButton, OpensOnlyOnce) {
    TCustomNumPopupButton b(skin());
    TNumMngr m;
    b.setAssociate(&m);
    EXPECT_TRUE(b.CanOpenPopup(true, true));
    EXPECT_FALSE(b.CanOpenPopup(false, true));  // read-only, hidden or disabled
    EXPECT_FALSE(b.CanOpenPopup(true, false));  // no parent
    b.PopupOpened();
    EXPECT_FALSE(b.CanOpenPopup(true, true));  // a second click
}

// Closing keeps the value the trackbar reached only when accepted; any other result puts back
// the value of the moment of opening, before OnPopupClose runs.
TEST(NumPopupButton, CloseKeepsOrRestoresTheValue) {
    const struct {
        TModalResult result;
        float after;
    } cases[] = {{mrOk, 50.0f}, {mrCancel, 10.0f}, {mrNone, 10.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.result));
        TCustomNumPopupButton b(skin());
        TNumMngr m;
        m.setValue(10);
        b.setAssociate(&m);
        std::vector<float> seen;
        b.OnPopupOpen = [&] { seen.push_back(m.Value()); };
        b.OnPopupClose = [&] { seen.push_back(m.Value()); };
        b.PopupOpened();
        EXPECT_EQ(b.OldValue(), 10.0f);
        m.setValue(50);  // the thumb moved
        b.PopupClosed(c.result, true);
        EXPECT_EQ(m.Value(), c.after);
        EXPECT_EQ(seen, (std::vector<float>{10.0f, c.after}));
        EXPECT_FALSE(b.IsPopupOpen());
        EXPECT_EQ(b.Status(), nudHot);  // the cursor is over the button now
    }
}

// 16 x 16: the arrow about (7, 7): x = 6 over y 5..9, x = 7 over 6..8, x = 8 at 7, in the
// button text colour.  The frame: (0, 0) 3D light, (15, 15) dark shadow, (1, 1) highlight,
// (14, 14) shadow.  Pushed: one shadow line, the arrow one pixel down and right.
TEST(NumPopupButton, Picture) {
    TCustomNumPopupButton b(skin());
    TNumMngr m;
    b.setAssociate(&m);
    const TMemoryGraphic& g = b.Image();
    const struct {
        int32_t x, y;
        int b;
    } plain[] = {{6, 5, kBtnText},   {6, 9, kBtnText},  {7, 6, kBtnText}, {7, 8, kBtnText},
                 {8, 7, kBtnText},   {6, 4, kFace},     {6, 10, kFace},   {7, 5, kFace},
                 {8, 6, kFace},      {9, 7, kFace},     {0, 0, kLight},   {15, 15, kDkShadow},
                 {1, 1, kHighlight}, {14, 14, kShadow}, {3, 3, kFace}};
    for (const auto& p : plain) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        EXPECT_EQ(blue(g, p.x, p.y), p.b);
    }
    b.PopupOpened();
    EXPECT_EQ(blue(g, 0, 0), kShadow);
    EXPECT_EQ(blue(g, 15, 15), kShadow);
    EXPECT_EQ(blue(g, 1, 1), kFace);
    EXPECT_EQ(blue(g, 7, 6), kBtnText);
    EXPECT_EQ(blue(g, 9, 8), kBtnText);
    EXPECT_EQ(blue(g, 6, 5), kFace);
    b.PopupClosed(mrOk, false);
    b.setAssociate(nullptr);
    EXPECT_EQ(blue(g, 6, 5), kGrayText);
    EXPECT_EQ(blue(g, 8, 7), kGrayText);
}

TEST(NumPopupButton, ManagerChangesRefresh) {
    TCustomNumPopupButton b(skin());
    int invalidated = 0;
    b.OnInvalidate = [&] { ++invalidated; };
    {
        TNumMngr m;
        b.setAssociate(&m);
        EXPECT_EQ(invalidated, 1);
    }
    // The manager went first: the button is detached and inactive.
    EXPECT_EQ(b.Associate(), nullptr);
    EXPECT_EQ(b.Status(), nudInactive);
}

}  // namespace
