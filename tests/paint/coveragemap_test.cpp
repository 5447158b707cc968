#include "paint/coveragemap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int32_t kOne = 0x10000;

int32_t px(double v) {
    return int32_t(v * 65536.0);
}

TEST(SpanCoverage, EndsAndMiddle) {
    // 2.5..4.25 crosses cells 2, 3 and 4: half of cell 2, all of 3, a quarter of 4.
    int32_t out[4] = {-1, -1, -1, -1};
    EXPECT_EQ(spanCoverage(px(2.5), px(4.25), kOne, 4, 1, out), 3);
    EXPECT_EQ(out[0], 0x8000);
    EXPECT_EQ(out[1], 0x10000);
    EXPECT_EQ(out[2], 0x4000);
    EXPECT_EQ(out[3], -1);
    // Within one cell: its length times the height.
    int32_t one[2] = {-1, -1};
    EXPECT_EQ(spanCoverage(px(2.25), px(2.75), kOne, 4, 1, one), 1);
    EXPECT_EQ(one[0], 0x8000);
    EXPECT_EQ(one[1], -1);
    // A whole right end covers its last cell fully; the height scales every cell.
    int32_t whole[3] = {-1, -1, -1};
    EXPECT_EQ(spanCoverage(px(2.5), px(4.0), 0x8000, 3, 1, whole), 2);
    EXPECT_EQ(whole[0], 0x4000);
    EXPECT_EQ(whole[1], 0x8000);
}

TEST(SpanCoverage, CountLimitAndStride) {
    int32_t out[7] = {-1, -1, -1, -1, -1, -1, -1};
    // At most 2 of the 3 cells, 3 apart.
    EXPECT_EQ(spanCoverage(px(2.5), px(4.25), kOne, 2, 3, out), 2);
    EXPECT_EQ(out[0], 0x8000);
    EXPECT_EQ(out[3], 0x10000);
    for (int32_t i : {1, 2, 4, 5, 6}) EXPECT_EQ(out[i], -1) << i;
    EXPECT_EQ(spanCoverage(px(2.5), px(4.25), kOne, 0, 1, out), 0);
}

TEST(CoverageBounds, CellsIncludeBothEnds) {
    const SCoverageBounds b = coverageBounds(px(2.5), px(3.0), px(1.0), px(0.25));
    EXPECT_EQ(b.area.x0, px(1.5));
    EXPECT_EQ(b.area.y1, px(3.25));
    EXPECT_EQ(b.x0, 1);
    EXPECT_EQ(b.x1, 3);  // ceil(3.5) - 1
    EXPECT_EQ(b.y0, 2);
    EXPECT_EQ(b.y1, 3);  // ceil(3.25) - 1
}

// A circle of radius 1 centred on the pixel corner (1, 1): four cells, each crossed by a chord
// of half length sqrt(1 - 0.5^2) = 0.8660254 (56756 in 16.16) at its centre line, so each
// covers 56756 of its width at full row weight.
TEST(CircleAreaMap, RowsAndColumnsOfRadiusOne) {
    for (bool rows : {true, false}) {
        std::vector<int32_t> map(4, 0);
        sPos origin{-9, -9};
        if (rows)
            circleAreaMapRows(map.data(), {2, 2}, kOne, kOne, kOne, origin);
        else
            circleAreaMapCols(map.data(), {2, 2}, kOne, kOne, kOne, origin);
        EXPECT_EQ(origin.X, 1);
        EXPECT_EQ(origin.Y, 1);
        for (int32_t v : map) EXPECT_EQ(v, 56756) << rows;
    }
}

TEST(CircleAreaMap, RadiusOneAndAHalfOnAPixelCorner) {
    // Centre (2, 2), radius 1.5: cells 0..3 both ways, origin (2, 2).  The rows' centre lines
    // lie at -1.5, -0.5, 0.5, 1.5 from the centre: the outer two only touch the circle and get
    // nothing; the inner two carry the chord +-sqrt(2.25 - 0.25) = +-1.41421 (92682), which
    // covers 1 - 0.58579 (27146) of the first and last cells and all of the two between.
    std::vector<int32_t> map(16, 0);
    sPos origin;
    circleAreaMapRows(map.data(), {4, 4}, px(2), px(2), px(1.5), origin);
    EXPECT_EQ(origin.X, 2);
    EXPECT_EQ(origin.Y, 2);
    const int32_t inner[4] = {27146, kOne, kOne, 27146};
    for (int32_t x = 0; x < 4; ++x) {
        EXPECT_EQ(map[size_t(x)], 0) << x;
        EXPECT_EQ(map[size_t(4 + x)], inner[x]) << x;
        EXPECT_EQ(map[size_t(8 + x)], inner[x]) << x;
        EXPECT_EQ(map[size_t(12 + x)], 0) << x;
    }
}

TEST(CircleAreaMap, TinyCircleIsOneRunAtHalfHeight) {
    // Radius 0.4 (0x6666) at (2.5, 3.5): one cell, covered 0.8 wide at height 0.5.
    std::vector<int32_t> map(9, 0);
    sPos origin{-9, -9};
    circleAreaMapRows(map.data(), {3, 3}, px(2.5), px(3.5), 0x6666, origin);
    EXPECT_EQ(origin.X, 0);
    EXPECT_EQ(origin.Y, 0);
    EXPECT_EQ(map[0], 0x6666);  // 0xCCCC x 0x8000 >> 16
    for (size_t i = 1; i < map.size(); ++i) EXPECT_EQ(map[i], 0) << i;
    std::vector<int32_t> col(9, 0);
    circleAreaMapCols(col.data(), {3, 3}, px(2.5), px(3.5), 0x6666, origin);
    EXPECT_EQ(origin.X, 0);
    EXPECT_EQ(origin.Y, 0);
    EXPECT_EQ(col[0], 0x6666);
}

TEST(CircleAreaMap, NeverWritesOutsideTheMap) {
    // Radius 3 at (3, 3) needs 6 x 6 cells; the map has 2 x 2.
    std::vector<int32_t> block(16, -1);
    for (int32_t i = 0; i < 4; ++i) block[size_t(i)] = 0;
    sPos origin;
    circleAreaMapRows(block.data(), {2, 2}, px(3), px(3), px(3), origin);
    circleAreaMapCols(block.data(), {2, 2}, px(3), px(3), px(3), origin);
    circleDistanceMap(block.data(), {2, 2}, px(3), px(3), px(3), true, origin);
    for (size_t i = 4; i < block.size(); ++i) EXPECT_EQ(block[i], -1) << i;
    // An empty map is left alone.
    circleAreaMapRows(nullptr, {2, 2}, px(3), px(3), px(3), origin);
    circleAreaMapRows(block.data(), {0, 2}, px(3), px(3), px(3), origin);
}

TEST(CircleDistanceMap, RadiusOne) {
    // Each cell is measured at the middle of its covered part, 28378 (0.4330) from the centre
    // across and 0.5 along: sqrt(0.4330^2 + 0.25) = 0.66144, 43348 in 16.16.
    std::vector<int32_t> map(4, kOne);
    sPos origin;
    circleDistanceMap(map.data(), {2, 2}, kOne, kOne, kOne, true, origin);
    EXPECT_EQ(origin.X, 1);
    EXPECT_EQ(origin.Y, 1);
    for (int32_t v : map) EXPECT_EQ(v, 43348);
}

TEST(CircleDistanceMap, TinyCircleRowOrColumn) {
    // The single cell is measured at the span's midpoint: the centre, distance 0.
    for (bool dirX : {true, false}) {
        std::vector<int32_t> map(9, kOne);
        sPos origin;
        circleDistanceMap(map.data(), {3, 3}, px(2.5), px(3.5), 0x6666, dirX, origin);
        EXPECT_EQ(origin.X, 0);
        EXPECT_EQ(origin.Y, 0);
        EXPECT_EQ(map[0], 0);
        for (size_t i = 1; i < map.size(); ++i) EXPECT_EQ(map[i], kOne) << i;
    }
}

TEST(EllipseParam, AxesAndBoundingBox) {
    SEllipseParam p;
    // Major semi-axis 2 turned upright (90 degrees), minor 1: the box is 1 wide, 2 high.
    setupEllipseParam(p, 2.0f, 50, 90);
    EXPECT_FLOAT_EQ(p.b, 1.0f);
    EXPECT_NEAR(p.AA, 4.0f, 1e-5);
    EXPECT_NEAR(p.CC, 1.0f, 1e-5);
    EXPECT_NEAR(p.DD, 4.0f, 1e-5);
    EXPECT_NEAR(p.det, 16.0f, 1e-4);
    EXPECT_NEAR(p.w, 1.0f, 1e-5);
    EXPECT_NEAR(p.h, 2.0f, 1e-5);
    EXPECT_FLOAT_EQ(p.IR, 0.5f);
    EXPECT_FLOAT_EQ(p.IFlat, 2.0f);
    // 45 degrees, flatness 50: w = h = sqrt((4 + 1) / 2).
    setupEllipseParam(p, 2.0f, 50, 45);
    EXPECT_NEAR(p.w, 1.5811388f, 1e-5);
    EXPECT_NEAR(p.h, 1.5811388f, 1e-5);
    // No flatness is taken as 1 percent, which still has an area.
    setupEllipseParam(p, 2.0f, 0, 30);
    EXPECT_FLOAT_EQ(p.b, 0.02f);
    EXPECT_GT(p.det, 0.0f);
}

TEST(EllipseAreaMap, RoundEllipseIsTheCircle) {
    SEllipseParam p;
    setupEllipseParam(p, 1.0f, 100, 0);
    for (bool rows : {true, false}) {
        std::vector<int32_t> map(4, 0);
        sPos origin;
        if (rows)
            ellipseAreaMapRows(map.data(), {2, 2}, kOne, kOne, p, origin);
        else
            ellipseAreaMapCols(map.data(), {2, 2}, kOne, kOne, p, origin);
        EXPECT_EQ(origin.X, 1);
        EXPECT_EQ(origin.Y, 1);
        for (int32_t v : map) EXPECT_EQ(v, 56756) << rows;
    }
}

TEST(EllipseAreaMap, UprightEllipseByRows) {
    // Half sizes 1 x 2 at (2, 2): cells 1..2 across, 0..3 down.  Row offsets -1.5, -0.5, 0.5,
    // 1.5 give chords +-sqrt(64 - 16 y^2) / 8: 0.66144 (43348) and 0.96825 (63455); every row
    // is wholly inside the box vertically (weight 1).
    SEllipseParam p;
    setupEllipseParam(p, 2.0f, 50, 90);
    std::vector<int32_t> map(8, 0);
    sPos origin;
    ellipseAreaMapRows(map.data(), {2, 4}, px(2), px(2), p, origin);
    EXPECT_EQ(origin.X, 1);
    EXPECT_EQ(origin.Y, 2);
    const int32_t expect[8] = {43348, 43348, 63455, 63455, 63455, 63455, 43348, 43348};
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(map[i], expect[i]) << i;
}

TEST(EllipseDistance, NormalisedAndCapped) {
    SEllipseParam p;
    setupEllipseParam(p, 2.0f, 50, 0);  // 2 wide, 1 high
    EXPECT_EQ(ellipseDistance(p, px(1), 0), 0x8000);
    EXPECT_EQ(ellipseDistance(p, 0, px(0.5)), 0x8000);
    EXPECT_EQ(ellipseDistance(p, px(2), 0), kOne);
    EXPECT_EQ(ellipseDistance(p, px(3), px(3)), kOne);
    int32_t e0 = 0;
    int32_t e1 = 0;
    EXPECT_FALSE(ellipseChord(p, px(1.5), true, e0, e1));
    EXPECT_TRUE(ellipseChord(p, 0, true, e0, e1));
    EXPECT_EQ(e0, -px(2));
    EXPECT_EQ(e1, px(2));
}

TEST(EllipseDistanceMap, RoundEllipseRows) {
    // The round ellipse of radius 1 at the corner (1, 1).  Each row's run starts at the left
    // boundary of its first cell, -1.0 from the centre: that cell is measured at its middle,
    // (-0.5, +-0.5), sqrt(0.5) = 46341; the last at the middle of its covered part 0..0.86603,
    // (0.43301, +-0.5), 43348.
    SEllipseParam p;
    setupEllipseParam(p, 1.0f, 100, 0);
    std::vector<int32_t> map(4, kOne);
    sPos origin;
    ellipseDistanceMap(map.data(), {2, 2}, kOne, kOne, p, true, origin);
    EXPECT_EQ(origin.X, 1);
    EXPECT_EQ(origin.Y, 1);
    const int32_t expect[4] = {46341, 43348, 46341, 43348};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(map[i], expect[i]) << i;
}

}  // namespace
