#include <gtest/gtest.h>

#include "graphicprobe.h"
#include "ui/memorygraphic.h"

namespace {

// White with mixByte on a clear surface: each channel becomes int(255 x k), k = (d + 1) / 2.
struct TriangleCase {
    const char* what;
    int32_t w, h;
    TAppearanceDirection dir;
    Rows want;
};

TEST(MemoryGraphicTriangle, SolidTriangles) {
    const TriangleCase cases[] = {
        // Base on the left, apex at (4, 2); the edge rises 2 over 4, so d = j - u / 2 is
        // measured vertically.
        {"pointing right",
         5,
         5,
         adLeftRight,
         {{127, 63, 0, 0, 0},
          {255, 191, 127, 63, 0},
          {255, 255, 255, 191, 127},
          {255, 191, 127, 63, 0},
          {127, 63, 0, 0, 0}}},
        {"pointing left",
         5,
         5,
         adRightLeft,
         {{0, 0, 0, 63, 127},
          {0, 63, 127, 191, 255},
          {127, 191, 255, 255, 255},
          {0, 63, 127, 191, 255},
          {0, 0, 0, 63, 127}}},
        // Base on top, apex at (2, 2): the edge runs at 45 degrees, which is not less steep,
        // so d = j - u is measured horizontally.
        {"pointing down",
         5,
         3,
         adTopBottom,
         {{127, 255, 255, 255, 127}, {0, 127, 255, 127, 0}, {0, 0, 127, 0, 0}}},
        {"pointing up",
         5,
         3,
         adBottomTop,
         {{0, 0, 127, 0, 0}, {0, 127, 255, 127, 0}, {127, 255, 255, 255, 127}}},
        // A steep edge (3 over 1) is measured horizontally: d = j / 3 - u.
        {"steep",
         2,
         7,
         adLeftRight,
         {{127, 0}, {170, 42}, {212, 85}, {255, 127}, {212, 85}, {170, 42}, {127, 0}}},
    };
    for (const auto& c : cases) {
        TMemoryGraphic g(c.w, c.h, cNone32);
        ASSERT_TRUE(g.FillIsoscelesTriangle({0, 0, c.w, c.h}, cWhite32, c.dir, mixByte, mixByte))
            << c.what;
        EXPECT_EQ(blueRows(g), c.want) << c.what;
        EXPECT_EQ(alphaRows(g), c.want) << c.what;
    }
}

TEST(MemoryGraphicTriangle, ClippedToTheSurface) {
    TMemoryGraphic g(3, 2, cNone32);
    // The rectangle is clipped to 3 x 2 first; the triangle is then the one of that rectangle.
    ASSERT_TRUE(
        g.FillIsoscelesTriangle({-4, 0, 3, 9}, cWhite32, adTopBottom, countPaint, countPaint));
    EXPECT_EQ(blueRows(g), (Rows{{1, 1, 1}, {0, 1, 0}}));
    EXPECT_FALSE(
        g.FillIsoscelesTriangle({3, 0, 5, 2}, cWhite32, adTopBottom, countPaint, countPaint));
}

TColor32 blue(uint8_t b) {
    return {b, 0, 0, 255};
}

TEST(MemoryGraphicTriangle, HorizontalGradient) {
    TMemoryGraphic g(3, 5, cNone32);
    // C0 = 40 (top corner), C1 = 200 (apex), C2 = 100 (bottom corner); edge 2 over 2: d = j - u.
    // Row 1: B = 0.5, base mixColor32(40, 100, 0.25) = 55, edge mixColor32(40, 200, 0.5) =
    // 120, reached at u = 1 (factor 1.25, limited); row 3 from 85 to 150.  The middle row
    // runs from 70 to 200 by u / 2.  Each is then applied at its coverage.
    ASSERT_TRUE(g.FillIsoscelesTriangle({0, 0, 3, 5}, blue(40), blue(200), blue(100), adLeftRight,
                                        mixByte, mixByte));
    EXPECT_EQ(blueRows(g),
              (Rows{{20, 0, 0}, {55, 60, 0}, {70, 135, 100}, {85, 75, 0}, {50, 0, 0}}));
}

TEST(MemoryGraphicTriangle, VerticalGradient) {
    TMemoryGraphic g(5, 3, cNone32);
    // Apex at the bottom.  Top row (r = 2): centre 70, edges 40 and 100, factor s x 3 / 5:
    // 0.9 at s = 1.5 (the float 0.9 lies below it: 70 + int(-26.99999) = 44).  Middle row
    // (r = 1): centre 135, edges 120 and 150.  Apex row: the middle column is C1.
    ASSERT_TRUE(g.FillIsoscelesTriangle({0, 0, 5, 3}, blue(40), blue(200), blue(100), adTopBottom,
                                        mixByte, mixByte));
    EXPECT_EQ(blueRows(g), (Rows{{20, 44, 70, 96, 50}, {0, 60, 135, 75, 0}, {0, 0, 100, 0, 0}}));
    EXPECT_FALSE(g.FillIsoscelesTriangle({0, 0, 5, 1}, blue(40), blue(200), blue(100), adTopBottom,
                                         mixByte, mixByte));
}

}  // namespace
