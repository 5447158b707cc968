#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "graphicprobe.h"
#include "ui/memorygraphic.h"

namespace {

// White with mixByte on a clear surface: each channel becomes int(255 x k), k = (d + 1) / 2.
struct RightTriangleCase {
    const char* what;
    int32_t w, h;
    TPoint p0, p1;
    Rows want;
};

TEST(MemoryGraphicRightTriangle, HalfOfTheBoxByCorners) {
    const RightTriangleCase cases[] = {
        // Diagonal from (0, 0) to (3, 3) at 45 degrees: d = v - u measured horizontally, the
        // bottom-left corner inside.
        {"top-left to bottom-right",
         4,
         4,
         {0, 0},
         {4, 4},
         {{127, 0, 0, 0}, {255, 127, 0, 0}, {255, 255, 127, 0}, {255, 255, 255, 127}}},
        // The same diagonal from the other end: the corner after the bottom-right one is the
        // top-right one, d = u - v.
        {"bottom-right to top-left",
         4,
         4,
         {4, 4},
         {0, 0},
         {{127, 255, 255, 255}, {0, 127, 255, 255}, {0, 0, 127, 255}, {0, 0, 0, 127}}},
        // From the top-right corner (4, 0) to (0, 2): less steep than 45 degrees, the line
        // at y = (4 - u) / 2 and the top-left corner inside, so d = (4 - u) / 2 - v.
        {"top-right to bottom-left, flat",
         5,
         3,
         {5, 0},
         {0, 3},
         {{255, 255, 255, 191, 127}, {255, 191, 127, 63, 0}, {127, 63, 0, 0, 0}}},
        // The box starts at x = -1: u = x + 1, d = y - x - 1; the diagonal keeps its place.
        {"clipped on the left",
         4,
         4,
         {-1, 0},
         {3, 4},
         {{0, 0, 0, 0}, {127, 0, 0, 0}, {255, 127, 0, 0}, {255, 255, 127, 0}}},
        // The widest box: the diagonal still runs at 45 degrees through (0, 0), d = y - x.
        {"the widest box",
         3,
         3,
         {INT32_MIN, INT32_MIN},
         {INT32_MAX, INT32_MAX},
         {{127, 0, 0}, {255, 127, 0}, {255, 255, 127}}},
    };
    for (const RightTriangleCase& c : cases) {
        SCOPED_TRACE(c.what);
        TMemoryGraphic g(c.w, c.h, cNone32);
        ASSERT_TRUE(g.FillRightTriangle(c.p0, c.p1, cWhite32, mixByte, mixByte));
        EXPECT_EQ(blueRows(g), c.want);
        EXPECT_EQ(alphaRows(g), c.want);
    }
}

TEST(MemoryGraphicRightTriangle, EmptyBoxDrawsNothing) {
    TMemoryGraphic g(4, 4, cNone32);
    EXPECT_FALSE(g.FillRightTriangle({1, 0}, {1, 4}, cWhite32, mixByte, mixByte));
    EXPECT_FALSE(g.FillRightTriangle({5, 5}, {8, 8}, cWhite32, mixByte, mixByte));
    EXPECT_EQ(blueRows(g), Rows(4, std::vector<int>(4, 0)));
    TMemoryGraphic empty;
    EXPECT_FALSE(empty.FillRightTriangle({0, 0}, {2, 2}, cWhite32, mixByte, mixByte));
}

// A 4 x 4 surface whose pixel (x, y) has blue x + 4 y, green 0, red 255 and alpha 51.
void numberSurface(TMemoryGraphic& g) {
    g.SetSize(4, 4);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x) g.SetPixel(x, y, TColor32{uint8_t(x + 4 * y), 0, 255, 51});
}

struct SumCase {
    const char* what;
    int32_t count;
    int blueSum;  // the sum of the blue bytes counted
};

void expectSum(const TColorSingle& sum, const SumCase& c) {
    // The sums start from b = 1, g = 2, r = 3, a = 4.
    EXPECT_NEAR(sum.b, 1 + c.blueSum / 255.0, 1e-4);
    EXPECT_NEAR(sum.g, 2, 1e-4);
    EXPECT_NEAR(sum.r, 3 + c.count, 1e-4);
    EXPECT_NEAR(sum.a, 4 + c.count * 0.2, 1e-4);
}

TEST(MemoryGraphicSum, RectanglesCountWholePixels) {
    TMemoryGraphic g;
    numberSurface(g);
    struct RectCase {
        SumCase want;
        TRectSingle rect;
    };
    const RectCase cases[] = {
        // Pixels 5, 6, 9, 10.
        {{"inside", 4, 30}, {1, 1, 3, 3}},
        // Only x = 1 and y = 1 lie in [0.5, 2).
        {{"fractional edges", 1, 5}, {0.5f, 0.5f, 2, 2}},
        // Column 0 on the surface: pixels 0, 4, 8, 12.
        {{"partly off the surface", 4, 24}, {-2, -2, 1, 5}},
        {{"the whole surface", 16, 120}, {-1, -1, 9, 9}},
        {{"right before left", 0, 0}, {3, 0, 1, 4}},
        {{"far beyond the surface", 16, 120}, {-1e30f, -1e30f, 1e30f, 1e30f}},
        {{"not a number", 0, 0}, {std::nanf(""), 0, 4, 4}},
        {{"off the surface", 0, 0}, {4, 0, 6, 4}},
    };
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.want.what);
        TColorSingle sum{1, 2, 3, 4};
        EXPECT_EQ(g.GetSumColor(sum, c.rect), c.want.count);
        expectSum(sum, c.want);
    }
}

TEST(MemoryGraphicSum, CornerTrianglesAndQuadrilaterals) {
    TMemoryGraphic g;
    numberSurface(g);
    const TRectSingle all{0, 0, 4, 4};
    struct CornerCase {
        SumCase want;
        TSumColorDirection dir;
    };
    const CornerCase corners[] = {
        // x < 4 - y: pixels 0..3, 4..6, 8, 9 and 12; the diagonal belongs to the top-left
        // triangle, so it and the bottom-right one share the rectangle between them.
        {{"top left", 10, 50}, scTopLeft},
        // 4 - y <= x: pixels 7, 10, 11, 13..15.
        {{"bottom right", 6, 70}, scBottomRight},
        // The diagonal from (0, 0) to (4, 4) is the right edge of the bottom-left triangle:
        // x < y, pixels 4, 8, 9 and 12..14.
        {{"bottom left", 6, 60}, scBottomLeft},
        // y <= x: pixels 0..3, 5..7, 10, 11 and 15.
        {{"top right", 10, 60}, scTopRight},
    };
    for (const CornerCase& c : corners) {
        SCOPED_TRACE(c.want.what);
        TColorSingle sum{1, 2, 3, 4};
        EXPECT_EQ(g.GetSumColor(sum, all, c.dir), c.want.count);
        expectSum(sum, c.want);
    }

    // A diamond about (2, 2): row 1 holds x = 1, 2 (pixels 5, 6), row 2 x = 0..3 (8..11),
    // row 3 x = 1, 2 (13, 14); row 0 meets only its top corner (2, 0), which stays out.
    TColorSingle sum{1, 2, 3, 4};
    EXPECT_EQ(g.GetSumColor(sum, {2, 0}, {4, 2}, {2, 4}, {0, 2}), 8);
    expectSum(sum, {"diamond", 8, 76});
    // An axis-aligned quadrilateral counts as the rectangle.
    sum = {1, 2, 3, 4};
    EXPECT_EQ(g.GetSumColor(sum, {1, 1}, {3, 1}, {3, 3}, {1, 3}), 4);
    expectSum(sum, {"square", 4, 30});

    // A rectangle whose bottom lies above its top holds no triangle.
    sum = {1, 2, 3, 4};
    EXPECT_EQ(g.GetSumColor(sum, {0, 4, 4, 0}, scTopLeft), 0);
    expectSum(sum, {"upside down", 0, 0});

    TMemoryGraphic empty;
    sum = {1, 2, 3, 4};
    EXPECT_EQ(empty.GetSumColor(sum, all), 0);
    expectSum(sum, {"empty surface", 0, 0});
}

TEST(MemoryGraphicSum, RectSingleHelpers) {
    TRectSingle r;
    rectSingle(r, 1.5f, 2, 3, 4.25f);
    EXPECT_EQ(r.Left, 1.5f);
    EXPECT_EQ(r.Top, 2);
    EXPECT_EQ(r.Right, 3);
    EXPECT_EQ(r.Bottom, 4.25f);
    rectSingleBounds(r, 1.5f, 2, 3, 4.25f);
    EXPECT_EQ(r.Left, 1.5f);
    EXPECT_EQ(r.Top, 2);
    EXPECT_EQ(r.Right, 4.5f);
    EXPECT_EQ(r.Bottom, 6.25f);
}

}  // namespace
