#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/memorygraphic.h"

namespace {

constexpr TColor32 kGround{10, 20, 30, 40};
constexpr TColor32 kPen{200, 150, 100, 255};

// '#' where a pixel holds the pen's colour with the ground's alpha, '.' where it holds the
// ground; '?' for anything else.
std::vector<std::string> picture(const TMemoryGraphic& g) {
    std::vector<std::string> rows;
    for (int32_t y = 0; y < g.Height(); ++y) {
        std::string row;
        for (int32_t x = 0; x < g.Width(); ++x) {
            const TColor32 c = g.GetPixel(x, y);
            const TColor32 line{kPen.B, kPen.G, kPen.R, kGround.A};
            row += c.word() == line.word() ? '#' : c.word() == kGround.word() ? '.' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

struct OutlineCase {
    const char* what;
    int32_t w, h;
    TPointSingle center;
    float angle;
    int32_t edge;
    std::vector<std::string> want;
};

TEST(MemoryGraphicOutline, SixSidedOutline) {
    // Radius (4, 2): the vertices lie at the offsets (4, 0), (2, 2), (-2, 2), (-4, 0),
    // (-2, -2) and (2, -2) (1.732 rounds to 2), so every edge is level or at 45 degrees.
    const OutlineCase cases[] = {
        {"one pixel",
         9,
         5,
         {4, 2},
         0,
         1,
         {"..#####..", ".#.....#.", "#.......#", ".#.....#.", "..#####.."}},
        // Half a turn brings the same vertices.
        {"half a turn",
         9,
         5,
         {4, 2},
         180,
         1,
         {"..#####..", ".#.....#.", "#.......#", ".#.....#.", "..#####.."}},
        // The centre on the left edge: only the right half is on the surface.
        {"clipped", 5, 5, {0, 2}, 0, 1, {"###..", "...#.", "....#", "...#.", "###.."}},
        // The one-pixel outline and its copies one pixel right, down, and both.
        {"two pixels wide",
         10,
         6,
         {4, 2},
         0,
         2,
         {"..######..", ".########.", "###....###", "###....###", ".########.", "..######.."}},
    };
    for (const OutlineCase& c : cases) {
        SCOPED_TRACE(c.what);
        TMemoryGraphic g(c.w, c.h, kGround);
        ASSERT_TRUE(g.DrawEllipseGDI(c.center, {4, 2}, c.angle, c.edge, kPen));
        EXPECT_EQ(picture(g), c.want);
    }
}

TEST(MemoryGraphicOutline, NothingOffTheSurface) {
    TMemoryGraphic g(4, 4, kGround);
    EXPECT_FALSE(g.DrawEllipseGDI({20, 20}, {3, 3}, 0, 1, kPen));
    EXPECT_EQ(picture(g), std::vector<std::string>(4, "...."));
    TMemoryGraphic empty;
    EXPECT_FALSE(empty.DrawEllipseGDI({2, 2}, {3, 3}, 0, 1, kPen));
}

}  // namespace
