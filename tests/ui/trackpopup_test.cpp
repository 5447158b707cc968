#include "ui/trackpopup.h"

#include <gtest/gtest.h>

#include "tests/ui/distinctskin.h"
#include "ui/nummngr.h"

namespace {

TEST(TrackPopup, Layouts) {
    const struct {
        TGraphicTrackbarOrientation o;
        float p;
        TRect track;
        int32_t frame, w, h, raise;
    } cases[] = {
        {gtHorizontal, 0.3f, {2, 4, 111, 18}, 3, 119, 24, 0},
        {gtClockWise, 0.3f, {2, 2, 34, 34}, 3, 42, 42, 0},
        {gtCounterClockWise, 0.3f, {2, 2, 34, 34}, 3, 42, 42, 0},
        // Vertical: trunc((1 - p) * 102 + 0.5) + 5 + frame; the classic frame of 3 gives + 8.
        {gtVertical, 1.0f, {2, 2, 16, 111}, 3, 24, 119, 8},
        {gtVertical, 0.0f, {2, 2, 16, 111}, 3, 24, 119, 110},
        {gtVertical, 0.5f, {2, 2, 16, 111}, 3, 24, 119, 59},   // 51.5 -> 51
        {gtVertical, 0.25f, {2, 2, 16, 111}, 3, 24, 119, 85},  // 77.0 -> 77
        {gtVertical, 0.995f, {2, 2, 16, 111}, 3, 24, 119, 9},  // 1.01 -> 1
        {gtVertical, 0.25f, {2, 2, 16, 111}, 2, 24, 119, 84},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.o) << " " << c.p);
        const TTrackPopupLayout l = trackPopupLayout(c.o, c.p, c.frame);
        EXPECT_EQ(l.TrackBounds.Left, c.track.Left);
        EXPECT_EQ(l.TrackBounds.Top, c.track.Top);
        EXPECT_EQ(l.TrackBounds.Right, c.track.Right);
        EXPECT_EQ(l.TrackBounds.Bottom, c.track.Bottom);
        EXPECT_EQ(l.ClientWidth, c.w);
        EXPECT_EQ(l.ClientHeight, c.h);
        EXPECT_EQ(l.RaiseBy, c.raise);
    }
}

struct Popup {
    TCustomGraphicTrackbar track{distinctskin::skin()};
    TTrackPopup popup{track};
    TNumMngr m;
    Popup() { popup.setAssociate(&m); }
};

TEST(TrackPopup, PrepareSizesTheTrackbarAndRaisesByTheFilteredPosition) {
    Popup f;
    f.m.SetValues(nullptr, 51, 0, 102);  // position 0.5
    f.track.OnInFilter = [](float& p) { p /= 2; };
    f.popup.SetCenterLine(true);
    const TTrackPopupLayout l = f.popup.Prepare(3);  // vertical by default
    EXPECT_EQ(f.track.Orientation(), gtVertical);
    EXPECT_TRUE(f.track.CenterLine());
    EXPECT_EQ(f.track.Width(), 14);
    EXPECT_EQ(f.track.Height(), 109);
    // 0.25 through the filter: trunc(0.75 * 102 + 0.5) + 5 + 3 = 77 + 8.
    EXPECT_EQ(l.RaiseBy, 85);
    f.popup.SetOrientation(gtHorizontal);
    f.popup.Prepare(3);
    EXPECT_EQ(f.track.Width(), 109);
    EXPECT_EQ(f.track.Height(), 14);
}

// Showing the manager's position on the trackbar sends nothing back: with filters that are
// not each other's inverse the value would otherwise move on opening (37 in 0..255 would come
// back as 255 * (37 / 255)^2, about 5.4).
TEST(TrackPopup, ShowingTheValueLeavesItAlone) {
    Popup f;
    f.m.SetValues(nullptr, 37, 0, 255);
    int changes = 0;
    f.m.setOnChange([&](TNumMngr&) { ++changes; });
    f.track.OnInFilter = [](float& p) { p = p * p; };
    f.popup.SetOrientation(gtHorizontal);
    f.popup.Prepare(3);
    f.popup.ShowAssociate();
    EXPECT_EQ(f.m.Value(), 37.0f);
    EXPECT_EQ(changes, 0);
    EXPECT_NEAR(f.track.StoredPosition(), (37.0f / 255) * (37.0f / 255), 1e-6f);
}

// Moving the thumb drives the manager's Position: linear without a centre, each half linear
// with one.  Horizontal 109 wide: x = X - 3 over 100.
TEST(TrackPopup, DragDrivesTheManager) {
    Popup f;
    f.popup.SetOrientation(gtHorizontal);
    f.popup.Prepare(3);
    f.m.SetValues(nullptr, 0, 0, 200);
    f.track.MouseDown(53, 7);  // 0.5 of 0..200
    EXPECT_EQ(f.m.Value(), 100.0f);
    f.track.MouseMove(13, 7);  // 0.1
    EXPECT_NEAR(f.m.Value(), 20.0f, 1e-4f);
    f.track.MouseUp();
    // Centre 80 of 0..100: 0.25 gives 0 + 0.25 * 80 * 2 = 40, 0.75 gives
    // 80 + 20 * (0.75 - 0.5) * 2 = 90, 0.5 the centre.
    f.m.SetValues(nullptr, 0, 0, 100);
    f.m.setValueCenter(80);
    f.m.setUseCenter(true);
    const struct {
        int32_t x;
        float v;
    } cases[] = {{28, 40.0f}, {78, 90.0f}, {53, 80.0f}, {3, 0.0f}, {103, 100.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        f.track.MouseDown(c.x, 7);
        EXPECT_NEAR(f.m.Value(), c.v, 1e-4f);
    }
    // The out-filter maps the trackbar's position on its way to the manager.
    f.track.OnOutFilter = [](float& p) { p = 1 - p; };
    f.track.MouseDown(28, 7);  // 0.25 -> 0.75
    EXPECT_NEAR(f.m.Value(), 90.0f, 1e-4f);
}

TEST(TrackPopup, TheOpeningPressDragsWhileDragOpen) {
    Popup f;
    f.popup.SetOrientation(gtHorizontal);
    f.popup.Prepare(3);
    f.popup.DragOpenMove(5, false);
    EXPECT_FALSE(f.track.Down());
    f.popup.DragOpenMove(-1, true);
    EXPECT_FALSE(f.track.Down());
    f.popup.DragOpenMove(0, true);
    EXPECT_TRUE(f.track.Down());
    f.track.MouseMove(53, 7);
    EXPECT_EQ(f.m.Value(), 127.5f);
}

// A change made elsewhere moves the thumb; a drag does not snap the thumb back to the
// manager's position, whatever the filters.
TEST(TrackPopup, FollowsTheManagerButNotItsOwnChanges) {
    Popup f;
    f.popup.SetOrientation(gtHorizontal);
    f.popup.Prepare(3);
    f.m.SetValues(nullptr, 0, 0, 100);
    f.m.setValue(25);
    EXPECT_EQ(f.track.StoredPosition(), 0.25f);
    f.track.OnInFilter = [](float& p) { p = p * p; };
    f.track.MouseDown(53, 7);
    EXPECT_EQ(f.m.Value(), 50.0f);
    EXPECT_EQ(f.track.StoredPosition(), 0.5f);
}

TEST(TrackPopup, AManagerThatGoesFirstLeavesItDetached) {
    TCustomGraphicTrackbar track(distinctskin::skin());
    TTrackPopup popup(track);
    {
        TNumMngr m;
        popup.setAssociate(&m);
    }
    EXPECT_EQ(popup.Associate(), nullptr);
    track.MouseDown(7, 50);
    popup.ShowAssociate();
}

TEST(TrackPopup, NoManagerNoCoupling) {
    TCustomGraphicTrackbar track(distinctskin::skin());
    TTrackPopup popup(track);
    popup.Prepare(3);
    popup.ShowAssociate();
    track.MouseDown(7, 50);
    EXPECT_GT(track.StoredPosition(), 0.0f);
}

}  // namespace
