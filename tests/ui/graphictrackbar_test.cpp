#include "ui/graphictrackbar.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/ui/distinctskin.h"

// The pictures are drawn with a skin whose frame colours all differ: face 192, shadow 128,
// highlight 255, window frame 16 (blue bytes).

namespace {

using namespace distinctskin;

int blue(const TCustomGraphicTrackbar& t, int32_t x, int32_t y) {
    return distinctskin::blue(t.Image(), x, y);
}

TEST(GraphicTrackbar, InnerRectangles) {
    const struct {
        TGraphicTrackbarOrientation o;
        int32_t w, h;
        TRect r;
    } cases[] = {
        {gtHorizontal, 109, 14, {3, 0, 106, 8}}, {gtVertical, 14, 109, {3, 2, 11, 107}},
        {gtVertical, 15, 30, {3, 2, 11, 28}},  // (15 - 8) / 2 truncated
        {gtClockWise, 32, 32, {1, 1, 31, 31}},   {gtCounterClockWise, 40, 20, {1, 1, 19, 19}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.o) * 1000 + c.w);
        const TRect r = trackbarInnerRect(c.o, c.w, c.h);
        EXPECT_EQ(r.Left, c.r.Left);
        EXPECT_EQ(r.Top, c.r.Top);
        EXPECT_EQ(r.Right, c.r.Right);
        EXPECT_EQ(r.Bottom, c.r.Bottom);
    }
}

TEST(GraphicTrackbar, PointToPosition) {
    const struct {
        TGraphicTrackbarOrientation o;
        int32_t w, h, x, y;
        float p;
    } cases[] = {
        // Horizontal, width 109: x = X - 3 over w = 100.
        {gtHorizontal, 109, 14, 3, 7, 0.0f},
        {gtHorizontal, 109, 14, -20, 7, 0.0f},
        {gtHorizontal, 109, 14, 4, 7, 0.01f},
        {gtHorizontal, 109, 14, 53, 7, 0.5f},
        {gtHorizontal, 109, 14, 102, 7, 0.99f},
        {gtHorizontal, 109, 14, 103, 7, 1.0f},
        {gtHorizontal, 109, 14, 500, 7, 1.0f},
        {gtHorizontal, 9, 14, 50, 7, 0.0f},  // no track at all: w = 0
        // Vertical, height 109: y = Y - 3 over h = 102, the top is 1.
        {gtVertical, 14, 109, 7, 0, 1.0f},
        {gtVertical, 14, 109, 7, 3, 1.0f},
        {gtVertical, 14, 109, 7, 54, 0.5f},  // (102 - 51) / 102
        {gtVertical, 14, 109, 7, 105, 0.0f},
        {gtVertical, 14, 109, 7, 200, 0.0f},
        {gtVertical, 14, 7, 7, 50, 1.0f},  // h = 0
        // Dials about (16, 16): left 0 in both.
        {gtCounterClockWise, 32, 32, 4, 16, 0.0f},
        {gtCounterClockWise, 32, 32, 16, 4, 0.25f},
        {gtCounterClockWise, 32, 32, 28, 16, 0.5f},
        {gtCounterClockWise, 32, 32, 16, 28, 0.75f},
        {gtClockWise, 32, 32, 4, 16, 0.0f},
        {gtClockWise, 32, 32, 16, 28, 0.25f},
        {gtClockWise, 32, 32, 28, 16, 0.5f},
        {gtClockWise, 32, 32, 16, 4, 0.75f},
        // Up and to the left, 45 degrees: atan2(12, -12) = 3 pi / 4 for the clockwise dial,
        // 3/8 - 1/2 + 1 = 0.875; atan2(-12, -12) = -3 pi / 4 for the other, 1/8.
        {gtClockWise, 32, 32, 4, 4, 0.875f},
        {gtCounterClockWise, 32, 32, 4, 4, 0.125f},
        // The centre itself: atan2(0, 0) = 0, half a turn.
        {gtClockWise, 32, 32, 16, 16, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.o) << " " << c.x << "," << c.y);
        EXPECT_NEAR(trackbarPointToPosition(c.o, c.w, c.h, c.x, c.y), c.p, 1e-6f);
    }
}

TEST(GraphicTrackbar, SetPositionLimitsAndFiresOnChanges) {
    TCustomGraphicTrackbar t(skin());
    int changes = 0;
    t.OnChange = [&] { ++changes; };
    t.SetPosition(1.5f);
    EXPECT_EQ(t.StoredPosition(), 1.0f);
    EXPECT_EQ(changes, 1);
    t.SetPosition(1.0f);  // the same again: nothing
    t.SetPosition(7.0f);
    EXPECT_EQ(changes, 1);
    t.SetPosition(-1.0f);
    EXPECT_EQ(t.StoredPosition(), 0.0f);
    EXPECT_EQ(changes, 2);
    t.SetPosition(std::nanf(""));
    EXPECT_EQ(t.StoredPosition(), 0.0f);
    EXPECT_EQ(changes, 2);
    t.SetPosition(0.25f);
    EXPECT_EQ(t.Position(), 0.25f);
    EXPECT_EQ(changes, 3);
}

TEST(GraphicTrackbar, FiltersMapOnTheWayInAndOut) {
    TCustomGraphicTrackbar t(skin());
    t.OnInFilter = [](float& p) { p = p * p; };
    t.OnOutFilter = [](float& p) { p = std::sqrt(p); };
    t.SetPosition(0.5f);
    EXPECT_EQ(t.StoredPosition(), 0.25f);
    EXPECT_EQ(t.Position(), 0.5f);
    // A filter that leaves the range is limited again: the stored position stays in 0..1.
    t.OnInFilter = [](float& p) { p = p + 2; };
    t.SetPosition(0.5f);
    EXPECT_EQ(t.StoredPosition(), 1.0f);
    t.OnInFilter = [](float& p) { p = -p; };
    t.SetPosition(0.5f);
    EXPECT_EQ(t.StoredPosition(), 0.0f);
}

TEST(GraphicTrackbar, DragStoresThePointUnfiltered) {
    TCustomGraphicTrackbar t(skin());
    t.SetBounds(109, 14);
    int changes = 0;
    t.OnChange = [&] { ++changes; };
    t.OnInFilter = [](float& p) { p = 0; };
    t.MouseMove(53, 7);  // no drag yet
    EXPECT_EQ(changes, 0);
    t.MouseDown(53, 7);
    EXPECT_TRUE(t.Down());
    EXPECT_EQ(t.StoredPosition(), 0.5f);
    t.MouseMove(28, 7);  // 25 / 100
    EXPECT_EQ(t.StoredPosition(), 0.25f);
    t.MouseMove(28, 7);  // the same point fires again
    EXPECT_EQ(changes, 3);
    t.MouseUp();
    EXPECT_FALSE(t.Down());
    t.MouseMove(90, 7);
    EXPECT_EQ(t.StoredPosition(), 0.25f);
    EXPECT_EQ(changes, 3);
}

// Horizontal, 20 x 14, at 0.5.  Groove (3, 0)-(17, 8): the outer frame's top row x 3..15 and
// left column (with (3, 7)) in the shadow, its right column (with (16, 0)) and bottom row x
// 4..16 in the highlight; one in, (4, 1)-(16, 7) framed in the window frame; inside it the
// face.  Thumb (position image 1, 9 x 9) at x = trunc(11 * 0.5 + 0.5) = 6, y = 2: its point
// (column 4 of row 0) at (10, 2) in the window frame, its lit slope (row 1, column 4) at
// (10, 3) in the highlight, its bottom row at y = 10, its clear corner (6, 2) shows the
// groove's inside.
TEST(GraphicTrackbar, HorizontalPicture) {
    TCustomGraphicTrackbar t(skin());
    t.SetBounds(20, 14);
    t.SetPosition(0.5f);
    EXPECT_EQ(t.Image().Width(), 20);
    const struct {
        int32_t x, y;
        int b;
    } px[] = {
        {0, 0, kFace},    {19, 13, kFace},     {3, 0, kShadow},     {15, 0, kShadow},
        {3, 7, kShadow},  {16, 0, kHighlight}, {16, 7, kHighlight}, {4, 7, kHighlight},
        {4, 1, kFrame},   {15, 6, kFrame},     {5, 2, kFace},       {6, 2, kFace},
        {10, 2, kFrame},  {10, 3, kHighlight}, {6, 10, kFrame},     {14, 10, kFrame},
        {10, 0, kShadow}, {16, 5, kHighlight}, {5, 10, kFace},      {15, 10, kFace},
    };
    for (const auto& p : px) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        EXPECT_EQ(blue(t, p.x, p.y), p.b);
    }
    // At 1 the thumb sits at x = 11: its point at (15, 2).
    t.SetPosition(1.0f);
    EXPECT_EQ(blue(t, 15, 2), kFrame);
    EXPECT_EQ(blue(t, 10, 2), kFace);
    // The centre line crosses the groove at x = 3 + 14 / 2 = 10, over both frames.
    t.SetCenterLine(true);
    EXPECT_EQ(blue(t, 10, 0), kFrame);
    EXPECT_EQ(blue(t, 10, 3), kFrame);
    EXPECT_EQ(blue(t, 10, 7), kFrame);
    EXPECT_EQ(blue(t, 9, 0), kShadow);
    EXPECT_EQ(blue(t, 9, 7), kHighlight);
}

// Vertical, 14 x 30, at 0.25.  Groove (3, 2)-(11, 28); thumb (position image 7, 10 x 7) at
// x = (14 - 10) / 2 = 2, y = trunc(0.75 * 23 + 0.5) = 17: its frame row y = 17 and 23 in the
// window frame, its top-left lit pixel (3, 18) in the highlight.  The centre line at
// y = 2 + 26 / 2 = 15.
TEST(GraphicTrackbar, VerticalPicture) {
    TCustomGraphicTrackbar t(skin());
    t.SetOrientation(gtVertical);
    t.SetBounds(14, 30);
    t.SetPosition(0.25f);
    const struct {
        int32_t x, y;
        int b;
    } px[] = {
        {3, 2, kShadow}, {10, 2, kHighlight}, {3, 27, kShadow}, {4, 27, kHighlight},
        {4, 3, kFrame},  {5, 4, kFace},       {2, 17, kFrame},  {11, 17, kFrame},
        {2, 23, kFrame}, {3, 18, kHighlight}, {2, 16, kFace},   {12, 17, kFace},
        {1, 10, kFace},  {5, 15, kFace},
    };
    for (const auto& p : px) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        EXPECT_EQ(blue(t, p.x, p.y), p.b);
    }
    t.SetCenterLine(true);
    EXPECT_EQ(blue(t, 5, 15), kFrame);
    EXPECT_EQ(blue(t, 3, 15), kFrame);
    EXPECT_EQ(blue(t, 10, 15), kFrame);
    EXPECT_EQ(blue(t, 5, 14), kFace);
}

// Dials of 20 x 20: the ring in the square (1, 1) of 18 (centre (9.5, 9.5) of the pixel grid,
// outer coverage 9.5 - d, inner radius 7.5).  At (1, 9) d = sqrt(8.5^2 + 0.5^2) = 8.515, more
// than 1 beyond the inner radius, so the coverage is 0.985 and the blue byte
// 192 + int((16 - 192) * 0.985) = 192 - 173 = 19.  At the centre (10, 10), 8.5 from the ring
// on the middle row, nothing of the ring.  The pointer runs from (10, 10) with r = 10 - 2 = 8:
// at 0 to (2, 10), so (5, 10) is on it and (15, 10) is not; at 0.25 to (10, 18) clockwise and
// to (10, 2) counter-clockwise.
TEST(GraphicTrackbar, DialPicture) {
    TCustomGraphicTrackbar t(skin());
    t.SetOrientation(gtClockWise);
    t.SetBounds(20, 20);
    EXPECT_EQ(blue(t, 1, 9), 19);
    EXPECT_EQ(blue(t, 0, 0), kFace);
    EXPECT_EQ(blue(t, 5, 10), kFrame);
    EXPECT_EQ(blue(t, 15, 10), kFace);
    EXPECT_EQ(blue(t, 10, 5), kFace);
    t.SetPosition(0.25f);
    EXPECT_EQ(blue(t, 10, 14), kFrame);
    EXPECT_EQ(blue(t, 10, 6), kFace);
    EXPECT_EQ(blue(t, 5, 10), kFace);
    t.SetOrientation(gtCounterClockWise);
    EXPECT_EQ(blue(t, 10, 6), kFrame);
    EXPECT_EQ(blue(t, 10, 14), kFace);
    EXPECT_EQ(blue(t, 1, 9), 19);
}

// Disabled: the button face at alpha 170 over everything, 2/3 of the way to the face:
// shadow 128 + int(64 * 0.6667) = 170, frame 16 + int(176 * 0.6667) = 133, highlight
// 255 + int(-63 * 0.6667) = 213; the face stays.
TEST(GraphicTrackbar, DisabledPicture) {
    TCustomGraphicTrackbar t(skin());
    t.SetBounds(20, 14);
    t.SetPosition(0.5f);
    t.SetEnabled(false);
    EXPECT_EQ(blue(t, 3, 0), 170);
    EXPECT_EQ(blue(t, 10, 2), 133);
    EXPECT_EQ(blue(t, 16, 7), 213);
    EXPECT_EQ(blue(t, 0, 0), kFace);
    EXPECT_EQ(t.Image().Seek(3, 0)->A, 255);
    t.SetEnabled(true);
    EXPECT_EQ(blue(t, 3, 0), kShadow);
}

TEST(GraphicTrackbar, TinyControlsKeepAPicture) {
    TCustomGraphicTrackbar t(skin());
    int invalidated = 0;
    t.OnInvalidate = [&] { ++invalidated; };
    t.SetBounds(0, 0);
    EXPECT_EQ(t.Image().Width(), 4);
    EXPECT_EQ(t.Image().Height(), 4);
    EXPECT_EQ(invalidated, 1);
    for (TGraphicTrackbarOrientation o : {gtVertical, gtClockWise, gtCounterClockWise}) {
        t.SetOrientation(o);
        t.SetPosition(0.7f);
        t.SetPosition(0.1f);
    }
    t.MouseDown(2, 2);
    EXPECT_GE(t.StoredPosition(), 0.0f);
    EXPECT_LE(t.StoredPosition(), 1.0f);
}

}  // namespace
