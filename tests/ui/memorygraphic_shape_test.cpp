#include <gtest/gtest.h>

#include <numbers>

#include "graphicprobe.h"
#include "ui/memorygraphic.h"

namespace {

// White painted with mixByte on a clear black surface: each channel and alpha become
// int(255 x k) for coverage k, 255 where the shape is full and 0 where it is not.
struct ShapeTest : testing::Test {
    TMemoryGraphic g{7, 7, cNone32};
};

TEST_F(ShapeTest, RadiusZeroCircleIsOneSoftDot) {
    // Box from Floor(1.5) = 1 with sides 0 + 2; only the centre has a coverage above 0.
    ASSERT_TRUE(g.FillCircle(TPointSingle{2, 2}, 0, cWhite32, mixByte, mixByte));
    const Rows want = {{0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 255, 0, 0, 0, 0},
                       {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0},
                       {0, 0, 0, 0, 0, 0, 0}};
    EXPECT_EQ(blueRows(g), want);
    EXPECT_EQ(alphaRows(g), want);
}

TEST(MemoryGraphicShape, CircleAboutAFloatCentre) {
    TMemoryGraphic g(5, 5, cNone32);
    // Radius 1: 1 - d + 1 is full up to d = 1; the diagonal neighbours get 2 - sqrt 2 = 0.586
    // (149); two pixels away the coverage is 0.
    ASSERT_TRUE(g.FillCircle(TPointSingle{2, 2}, 1, cWhite32, mixByte, mixByte));
    EXPECT_EQ(blueRows(g), (Rows{{0, 0, 0, 0, 0},
                                 {0, 149, 255, 149, 0},
                                 {0, 255, 255, 255, 0},
                                 {0, 149, 255, 149, 0},
                                 {0, 0, 0, 0, 0}}));
}

TEST(MemoryGraphicShape, CircleInAnIntegerBox) {
    TMemoryGraphic g(5, 5, cNone32);
    // Diameter 4: c = 1.5; (0, 1) has d = 1.581 (k 0.919, 234), (0, 0) d = 2.121 (k 0.379, 96).
    ASSERT_TRUE(g.FillCircle(TPoint{0, 0}, 4, cWhite32, mixByte, mixByte));
    EXPECT_EQ(blueRows(g), (Rows{{96, 234, 234, 96, 0},
                                 {234, 255, 255, 234, 0},
                                 {234, 255, 255, 234, 0},
                                 {96, 234, 234, 96, 0},
                                 {0, 0, 0, 0, 0}}));
}

TEST_F(ShapeTest, ClippedIntegerBoxCircleShrinks) {
    // (-1, -1, 3, 3) is clipped to 2 x 2: c = 0.5, each pixel at d = 0.707 (k 0.793, 202).
    ASSERT_TRUE(g.FillCircle(TPoint{-1, -1}, 3, cWhite32, mixByte, mixByte));
    const std::vector<int> edge = {202, 202, 0, 0, 0, 0, 0}, none(7, 0);
    EXPECT_EQ(blueRows(g), (Rows{edge, edge, none, none, none, none, none}));
    EXPECT_FALSE(g.FillCircle(TPoint{7, 0}, 3, cWhite32, mixByte, mixByte));
}

TEST_F(ShapeTest, RingSkipsItsInside) {
    // Diameter 7, edge 1: c = 3, inner radius 2.  (3, 0): d = 3, inner 1, outer 1: full.
    // (2, 0): d = 3.162, inner above 1: outer 0.838 (213).  (1, 1): d = 2.828, outer above 1:
    // inner 0.828 (211).  (2, 1): d = 2.236: inner 0.236 (60).  (3, 1): d = 2: inner 0.
    ASSERT_TRUE(g.DrawCircle(TPoint{0, 0}, 7, 1, cWhite32, mixByte, mixByte));
    const Rows rows = blueRows(g);
    EXPECT_EQ(rows[0][3], 255);
    EXPECT_EQ(rows[0][2], 213);
    EXPECT_EQ(rows[1][1], 211);
    EXPECT_EQ(rows[1][2], 60);
    EXPECT_EQ(rows[1][3], 0);
    EXPECT_EQ(rows[3][3], 0);
    EXPECT_EQ(rows[3][0], 255);
    EXPECT_EQ(rows[6][4], 213);
}

TEST_F(ShapeTest, RingAsWideAsItsRadiusIsADisc) {
    TMemoryGraphic disc(7, 7, cNone32);
    // Diameter 5, edge 2: the inner radius 2 - 2 is not above 0.
    ASSERT_TRUE(g.DrawCircle(TPoint{1, 1}, 5, 2, cWhite32, mixByte, mixByte));
    ASSERT_TRUE(disc.FillCircle(TPoint{1, 1}, 5, cWhite32, mixByte, mixByte));
    EXPECT_EQ(blueRows(g), blueRows(disc));
    EXPECT_EQ(blueRows(g)[3][3], 255);
}

TEST(MemoryGraphicShape, EllipseLiesAlongItsAngle) {
    TMemoryGraphic g(13, 13, cNone32);
    // Radii (2, 5) at angle 0: a = 5, b = 2, foci 6 -/+ sqrt 21 on row 6.  (11, 6) and
    // (6, 8) lie on the ellipse (d1 + d2 = 10: k = 1); (6, 9) has d1 + d2 = 10.95 (k below 0).
    ASSERT_TRUE(
        g.FillEllipse(TPointSingle{6, 6}, TPointSingle{2, 5}, 0, cWhite32, mixByte, mixByte));
    EXPECT_EQ(g.GetPixel(11, 6).B, 255);
    EXPECT_EQ(g.GetPixel(1, 6).B, 255);
    EXPECT_EQ(g.GetPixel(6, 8).B, 255);
    EXPECT_EQ(g.GetPixel(6, 9).B, 0);
    EXPECT_EQ(g.GetPixel(6, 11).B, 0);
    EXPECT_EQ(g.GetPixel(12, 6).B, 0);
    TMemoryGraphic upright(13, 13, cNone32);
    ASSERT_TRUE(upright.FillEllipse(TPointSingle{6, 6}, TPointSingle{2, 5},
                                    std::numbers::pi_v<float> / 2, cWhite32, mixByte, mixByte));
    EXPECT_EQ(upright.GetPixel(6, 11).B, 255);
    EXPECT_EQ(upright.GetPixel(11, 6).B, 0);
    EXPECT_EQ(upright.GetPixel(8, 6).B, 255);
}

TEST(MemoryGraphicShape, TwoColourEllipse) {
    TMemoryGraphic g(11, 11, cNone32);
    const TColor32 inner{200, 0, 0, 255}, rim{100, 0, 0, 255};
    // A circle of radius 4 with an inner one of radius 2.  (7, 5): inner coverage 1, ACol1;
    // (8, 5): inner coverage 0, ACol2; (7, 6): d = 2.236, m = 0.764, 100 + int(76.4).
    ASSERT_TRUE(g.FillEllipse(TPointSingle{5, 5}, TPointSingle{4, 4}, 0.5f, 0, inner, rim, mixByte,
                              mixByte));
    EXPECT_EQ(g.GetPixel(5, 5).B, 200);
    EXPECT_EQ(g.GetPixel(7, 5).B, 200);
    EXPECT_EQ(g.GetPixel(8, 5).B, 100);
    EXPECT_EQ(g.GetPixel(7, 6).B, 176);
    EXPECT_EQ(g.GetPixel(7, 6).A, 255);
    // MinRad 1 or above: the plain ellipse in ACol1; an inner radius below 1/255: in ACol2.
    TMemoryGraphic one(11, 11, cNone32), two(11, 11, cNone32);
    ASSERT_TRUE(one.FillEllipse(TPointSingle{5, 5}, TPointSingle{4, 4}, 1, 0, inner, rim, mixByte,
                                mixByte));
    ASSERT_TRUE(two.FillEllipse(TPointSingle{5, 5}, TPointSingle{4, 4}, 0.0001f, 0, inner, rim,
                                mixByte, mixByte));
    EXPECT_EQ(one.GetPixel(8, 5).B, 200);
    EXPECT_EQ(two.GetPixel(5, 5).B, 100);
}

float linearFallOff(float x) {
    return 1 - x;
}

TEST(MemoryGraphicShape, AirMapEllipse) {
    TMemoryGraphic g(11, 11, cNone32);
    // Radius 4: t = d / 6.  (8, 5): the ellipse is full there (k 2, taken as 1) and the fall-off
    // at t = 0.5 halves it: int(127.5).  (5, 5) keeps 1 at t = 0.
    ASSERT_TRUE(g.GradientEllipse(TPointSingle{5, 5}, TPointSingle{4, 4}, 0, cWhite32,
                                  linearFallOff, 0, 0, mixByte, mixByte));
    EXPECT_EQ(g.GetPixel(5, 5).B, 255);
    EXPECT_EQ(g.GetPixel(8, 5).B, 127);
    EXPECT_EQ(g.GetPixel(5, 2).A, 127);
    EXPECT_EQ(g.GetPixel(10, 5).B, 0);
    TMemoryGraphic flat(11, 11, cNone32);
    ASSERT_TRUE(flat.GradientEllipse(TPointSingle{5, 5}, TPointSingle{4, 4}, 0, cWhite32,
                                     linearFallOff, 1, 0, mixByte, mixByte));
    EXPECT_EQ(flat.GetPixel(8, 5).B, 255);
    EXPECT_FALSE(flat.GradientEllipse(TPointSingle{5, 5}, TPointSingle{0, 4}, 0, cWhite32,
                                      linearFallOff, 0, 0, mixByte, mixByte));
}

TEST(MemoryGraphicShape, Cone) {
    TMemoryGraphic g(11, 11, cNone32);
    // Radii (2, 4) at angle 0: c = 4 along x, the y offsets stretched by 2.  (7, 5) and
    // (5, 6) both lie at r = 2: (4 - 2) / 4 = 0.5.
    ASSERT_TRUE(
        g.GradientEllipse(TPointSingle{5, 5}, TPointSingle{2, 4}, 0, cWhite32, mixByte, mixByte));
    EXPECT_EQ(g.GetPixel(5, 5).B, 255);
    EXPECT_EQ(g.GetPixel(7, 5).B, 127);
    EXPECT_EQ(g.GetPixel(5, 6).B, 127);
    EXPECT_EQ(g.GetPixel(9, 5).B, 0);
    EXPECT_EQ(g.GetPixel(5, 7).B, 0);
    EXPECT_FALSE(
        g.GradientEllipse(TPointSingle{5, 5}, TPointSingle{0, 4}, 0, cWhite32, mixByte, mixByte));
}

TEST(MemoryGraphicShape, HorizontalLineSplitsAcrossTwoRows) {
    TMemoryGraphic g(5, 4, cNone32);
    // y = 1.5: the fraction 32768 gives 32767 / 65535 to row 1 and 32768 / 65535 to row 2
    // (127 both); at the last x both shares are shifted right by 2 (8191 and 8192: 31).
    ASSERT_TRUE(
        g.DrawLine(TPointSingle{0, 1.5f}, TPointSingle{3, 1.5f}, cWhite32, mixByte, mixByte));
    const Rows want = {
        {0, 0, 0, 0, 0}, {127, 127, 127, 31, 0}, {127, 127, 127, 31, 0}, {0, 0, 0, 0, 0}};
    EXPECT_EQ(blueRows(g), want);
    EXPECT_EQ(alphaRows(g), want);
}

TEST(MemoryGraphicShape, DiagonalLineAndClippedEnds) {
    TMemoryGraphic g(4, 4, cNone32);
    // A tie of the extents steps along y; the fraction stays 0, so each pixel gets the whole
    // 65535 / 65535 and the end pixel 16383 / 65535 (63).
    ASSERT_TRUE(g.DrawLine(TPointSingle{3, 3}, TPointSingle{0, 0}, cWhite32, mixByte, mixByte));
    EXPECT_EQ(blueRows(g), (Rows{{255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 255, 0}, {0, 0, 0, 63}}));
    TMemoryGraphic c(3, 2, cNone32);
    // The start at x = -2 is clamped to the surface's column 0.
    ASSERT_TRUE(c.DrawLine(TPointSingle{-2, 1}, TPointSingle{2, 1}, cWhite32, mixByte, mixByte));
    EXPECT_EQ(blueRows(c), (Rows{{0, 0, 0}, {255, 255, 63}}));
    EXPECT_FALSE(c.DrawLine(TPointSingle{4, 0}, TPointSingle{9, 1}, cWhite32, mixByte, mixByte));
}

TEST(MemoryGraphicShape, PointLineIsAQuarterDot) {
    TMemoryGraphic g(3, 3, cNone32);
    ASSERT_TRUE(g.DrawLine(TPointSingle{1, 1}, TPointSingle{1, 1}, cWhite32, mixByte, mixByte));
    EXPECT_EQ(blueRows(g), (Rows{{0, 0, 0}, {0, 63, 0}, {0, 0, 0}}));
}

TEST(MemoryGraphicShape, PolyLineStopsAtASegmentThatDrawsNothing) {
    TMemoryGraphic g(4, 4, cNone32);
    // The third segment lies wholly beyond the surface.
    const TPointSingle pts[] = {{0, 0}, {0, 3}, {9, 9}, {12, 12}, {3, 0}};
    EXPECT_FALSE(g.DrawPolyLine(pts, 5, cWhite32, countPaint, countPaint));
    // The first segment was drawn (column 0), the last one never.
    EXPECT_EQ(g.GetPixel(0, 1).B, 1);
    EXPECT_EQ(g.GetPixel(3, 0).B, 0);
    EXPECT_FALSE(g.DrawPolyLine(pts, 1, cWhite32, countPaint, countPaint));
}

}  // namespace
