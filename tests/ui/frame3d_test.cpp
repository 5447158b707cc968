#include "ui/frame3d.h"

#include <gtest/gtest.h>

#include "tests/ui/graphicprobe.h"

namespace {

// Colours told apart by their blue byte.
constexpr TColor32 kTL{1, 0, 0, 255};
constexpr TColor32 kBR{2, 0, 0, 255};
constexpr TColor32 kFill{3, 0, 0, 255};
constexpr TColor32 kInnerTL{4, 0, 0, 255};
constexpr TColor32 kInnerBR{5, 0, 0, 255};

TEST(Frame3D, CornersOnceAndFill) {
    // (1, 1, 6, 5) on a 7 x 6 surface of 9: the polyline from (1, 4) up to (1, 1) and across
    // to (5, 1) leaves (5, 1) to the second one, which runs down to (5, 4) and back to (1, 4),
    // leaving (1, 4) to the first.
    TMemoryGraphic g(7, 6, TColor32{9, 0, 0, 255});
    g.Clear();
    drawFrame3D(g, {1, 1, 6, 5}, kTL, kBR, kFill);
    const Rows want{
        {9, 9, 9, 9, 9, 9, 9}, {9, 1, 1, 1, 1, 2, 9}, {9, 1, 3, 3, 3, 2, 9},
        {9, 1, 3, 3, 3, 2, 9}, {9, 1, 2, 2, 2, 2, 9}, {9, 9, 9, 9, 9, 9, 9},
    };
    EXPECT_EQ(blueRows(g), want);
    // Without a fill the inside stays.
    g.Clear();
    drawFrame3D(g, {1, 1, 6, 5}, kTL, kBR, std::nullopt);
    EXPECT_EQ(g.Seek(3, 2)->B, 9);
}

TEST(Frame3D, DoubleSunkenAndRaised) {
    TMemoryGraphic g(6, 6, TColor32{9, 0, 0, 255});
    g.Clear();
    drawDoubleFrame3D(g, {0, 0, 6, 6}, kTL, kInnerTL, kInnerBR, kBR, kFill);
    const Rows want{
        {1, 1, 1, 1, 1, 2}, {1, 4, 4, 4, 5, 2}, {1, 4, 3, 3, 5, 2},
        {1, 4, 3, 3, 5, 2}, {1, 4, 5, 5, 5, 2}, {1, 2, 2, 2, 2, 2},
    };
    EXPECT_EQ(blueRows(g), want);

    TSysColor32 c{};
    c.scBtnShadow = TColor32{10, 0, 0, 255};
    c.scBtnHighlight = TColor32{20, 0, 0, 255};
    c.scWindowFrame = TColor32{30, 0, 0, 255};
    g.Clear();
    drawSunkenFrame(g, {0, 0, 4, 4}, c, std::nullopt);
    const Rows sunken{{10, 10, 10, 20}, {10, 30, 30, 20}, {10, 30, 30, 20}, {10, 20, 20, 20}};
    auto rows = blueRows(g);
    rows.resize(4);
    for (auto& r : rows) r.resize(4);
    EXPECT_EQ(rows, sunken);
    g.Clear();
    drawRaisedFrame(g, {0, 0, 3, 3}, c, kFill);
    rows = blueRows(g);
    rows.resize(3);
    for (auto& r : rows) r.resize(3);
    const Rows raised{{20, 20, 10}, {20, 3, 10}, {20, 10, 10}};
    EXPECT_EQ(rows, raised);
}

TEST(Frame3D, ThinRectangles) {
    // One column: the first polyline paints (1, 2) and (1, 1), its line across has no
    // length; the second paints (1, 0) and (1, 1) on its way down.
    TMemoryGraphic g(4, 4, TColor32{9, 0, 0, 255});
    g.Clear();
    drawFrame3D(g, {1, 0, 2, 3}, kTL, kBR, std::nullopt);
    EXPECT_EQ(blueRows(g), (Rows{{9, 2, 9, 9}, {9, 2, 9, 9}, {9, 1, 9, 9}, {9, 9, 9, 9}}));
    // One row: the top line but its last pixel, then the bottom line back from (3, 2) but
    // (0, 2).
    g.Clear();
    drawFrame3D(g, {0, 2, 4, 3}, kTL, kBR, std::nullopt);
    EXPECT_EQ(blueRows(g), (Rows{{9, 9, 9, 9}, {9, 9, 9, 9}, {1, 2, 2, 2}, {9, 9, 9, 9}}));
    // One pixel: every line has no length.
    g.Clear();
    drawFrame3D(g, {2, 2, 3, 3}, kTL, kBR, kFill);
    EXPECT_EQ(g.Seek(2, 2)->B, 9);
    drawFrame3D(g, {2, 2, 2, 3}, kTL, kBR, kFill);
    EXPECT_EQ(g.Seek(2, 2)->B, 9);
}

}  // namespace
