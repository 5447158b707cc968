#include <gtest/gtest.h>

#include "graphicprobe.h"
#include "ui/memorygraphic.h"

namespace {

TColor32 blue(uint8_t b) {
    return {b, 0, 0, 255};
}

TEST(MemoryGraphicRect, FillIsClippedAndFollowsTheBlendModel) {
    TMemoryGraphic g(4, 4, cNone32);
    ASSERT_TRUE(g.FillRectangle({-1, -1, 2, 3}, TColor32{200, 100, 50, 255}, mixByte, blendKeep));
    EXPECT_EQ(g.GetPixel(0, 0).word(), 0x003264C8u);
    EXPECT_EQ(g.GetPixel(1, 2).word(), 0x003264C8u);
    EXPECT_EQ(g.GetPixel(2, 0).word(), 0u);
    EXPECT_EQ(g.GetPixel(0, 3).word(), 0u);
    // Alpha 51 = 0.2 as the colour factor, the coverage 1 for alpha: int(255 x 0.2) = 51.
    ASSERT_TRUE(g.FillRectangle({3, 3, 9, 9}, TColor32{255, 255, 255, 51}, mixByte, mixByte));
    EXPECT_EQ(g.GetPixel(3, 3).word(), 0x33333333u);
    EXPECT_FALSE(g.FillRectangle({4, 0, 6, 2}, cWhite32, blendTake, blendTake));
    EXPECT_FALSE(g.FillRectangle({2, 2, 2, 3}, cWhite32, blendTake, blendTake));
}

TEST(MemoryGraphicRect, LinearGradients) {
    TMemoryGraphic g(5, 3, cNone32);
    // From bottom to top: C0 in the bottom row, C1 in the top row, halfway 255 - 127 between.
    ASSERT_TRUE(
        g.FillRectangle({0, 0, 1, 3}, cBlack32, cWhite32, adBottomTop, blendTake, blendTake));
    EXPECT_EQ(g.GetPixel(0, 0).word(), cWhite32.word());
    EXPECT_EQ(g.GetPixel(0, 1).word(), 0xFF808080u);
    EXPECT_EQ(g.GetPixel(0, 2).word(), cBlack32.word());
    // A vertical run of one row takes the start colour.
    ASSERT_TRUE(
        g.FillRectangle({1, 2, 5, 3}, blue(10), blue(90), adTopBottom, blendTake, blendTake));
    EXPECT_EQ(blueRows(g)[2], (std::vector<int>{0, 10, 10, 10, 10}));
    // Across five columns: i / 4 of the way from 0 to 200.
    ASSERT_TRUE(
        g.FillRectangle({0, 0, 5, 1}, blue(0), blue(200), adLeftRight, blendTake, blendTake));
    EXPECT_EQ(blueRows(g)[0], (std::vector<int>{0, 50, 100, 150, 200}));
    ASSERT_TRUE(
        g.FillRectangle({0, 1, 5, 2}, blue(0), blue(200), adRightLeft, blendTake, blendTake));
    EXPECT_EQ(blueRows(g)[1], (std::vector<int>{200, 150, 100, 50, 0}));
}

TEST(MemoryGraphicRect, BilinearGradient) {
    TMemoryGraphic g(3, 3, cNone32);
    ASSERT_TRUE(g.FillRectangle({0, 0, 3, 3}, blue(0), blue(100), blue(200), blue(40), blendTake,
                                blendTake));
    // Row 1: left 20, right 150, middle 20 + 65; the top middle 50, the bottom middle 120.
    EXPECT_EQ(blueRows(g), (Rows{{0, 50, 100}, {20, 85, 150}, {40, 120, 200}}));
    TMemoryGraphic one(1, 1, cNone32);
    ASSERT_TRUE(one.FillRectangle({0, 0, 1, 1}, blue(7), blue(100), blue(200), blue(40), blendTake,
                                  blendTake));
    EXPECT_EQ(one.GetPixel(0, 0).B, 7);
}

TEST(MemoryGraphicRect, CheckBoardCountsFromTheClippedCorner) {
    TMemoryGraphic g(5, 3, cNone32);
    // Cells 2 wide and 1 high; 1 marks ACol1, 2 ACol2.  Counted from the rectangle's own
    // corner at x = -3, column 0 would lie in the second cell.
    ASSERT_TRUE(
        g.FillCheckBoard({-3, 0, 5, 3}, sSize{2, 1}, blue(1), blue(2), blendTake, blendTake));
    EXPECT_EQ(blueRows(g), (Rows{{1, 1, 2, 2, 1}, {2, 2, 1, 1, 2}, {1, 1, 2, 2, 1}}));
    ASSERT_TRUE(
        g.FillCheckBoard({0, 0, 5, 3}, sSize{0, 0}, blue(1), blue(2), blendTake, blendTake));
    EXPECT_EQ(blueRows(g), (Rows{{1, 2, 1, 2, 1}, {2, 1, 2, 1, 2}, {1, 2, 1, 2, 1}}));
}

TEST(MemoryGraphicRect, FramePaintsEachCornerOnce) {
    TMemoryGraphic g(4, 3, cNone32);
    ASSERT_TRUE(g.DrawRectangle({0, 0, 4, 3}, 1, cWhite32, countPaint, countPaint));
    EXPECT_EQ(blueRows(g), (Rows{{1, 1, 1, 1}, {1, 0, 0, 1}, {1, 1, 1, 1}}));
}

TEST(MemoryGraphicRect, WideFrameBandsOverlap) {
    TMemoryGraphic g(4, 4, cNone32);
    ASSERT_TRUE(g.DrawRectangle({0, 0, 4, 4}, 2, cWhite32, countPaint, countPaint));
    // Top rows 0-1 over columns 0-2, bottom rows 2-3 over 1-3, left columns 0-1 over rows
    // 1-3, right columns 2-3 over rows 0-2.
    EXPECT_EQ(blueRows(g), (Rows{{1, 1, 2, 1}, {2, 2, 2, 1}, {1, 2, 2, 2}, {1, 2, 1, 1}}));
}

TEST(MemoryGraphicRect, FrameSizeLimits) {
    TMemoryGraphic g(4, 4, cNone32);
    // One pixel with edge 1: every band is empty.
    EXPECT_TRUE(g.DrawRectangle({1, 1, 2, 2}, 1, cWhite32, countPaint, countPaint));
    EXPECT_EQ(g.GetPixel(1, 1).B, 0);
    EXPECT_FALSE(g.DrawRectangle({0, 0, 2, 2}, 3, cWhite32, countPaint, countPaint));
    // The four-colour form needs twice the edge.
    EXPECT_FALSE(
        g.DrawRectangle({0, 0, 3, 3}, 2, blue(1), blue(2), blue(3), blue(4), blendTake, blendTake));
}

TEST(MemoryGraphicRect, FrameOfAClippedRectangle) {
    TMemoryGraphic g(4, 4, cNone32);
    // (-1, -1, 3, 3) is clipped to (0, 0, 3, 3): the frame runs on its border.
    ASSERT_TRUE(g.DrawRectangle({-1, -1, 3, 3}, 1, cWhite32, countPaint, countPaint));
    EXPECT_EQ(blueRows(g), (Rows{{1, 1, 1, 0}, {1, 0, 1, 0}, {1, 1, 1, 0}, {0, 0, 0, 0}}));
}

TEST(MemoryGraphicRect, FourColourFrame) {
    TMemoryGraphic g(3, 3, cNone32);
    // Left 1, top 2, right 3, bottom 4.
    ASSERT_TRUE(
        g.DrawRectangle({0, 0, 3, 3}, 1, blue(1), blue(2), blue(3), blue(4), blendTake, blendTake));
    EXPECT_EQ(blueRows(g), (Rows{{2, 2, 3}, {1, 0, 3}, {1, 4, 4}}));
    // Raised: top-left 9, bottom-right 5.
    ASSERT_TRUE(g.DrawRectangle({0, 0, 3, 3}, 1, blue(9), blue(5), blendTake, blendTake));
    EXPECT_EQ(blueRows(g), (Rows{{9, 9, 5}, {9, 0, 5}, {9, 5, 5}}));
}

TEST(MemoryGraphicRect, RoundFrame) {
    TMemoryGraphic g(6, 6, cNone32);
    ASSERT_TRUE(g.DrawRoundRectangle({0, 0, 6, 6}, 1, cWhite32, countPaint, countPaint));
    EXPECT_EQ(blueRows(g), (Rows{{0, 1, 1, 1, 1, 0},
                                 {1, 1, 0, 0, 1, 1},
                                 {1, 0, 0, 0, 0, 1},
                                 {1, 0, 0, 0, 0, 1},
                                 {1, 1, 0, 0, 1, 1},
                                 {0, 1, 1, 1, 1, 0}}));
}

TEST(MemoryGraphicRect, RoundFrameCornersIgnoreTheColourAlpha) {
    TMemoryGraphic g(6, 6, cBlack32);
    // A white of alpha 0: the bands (factor 0) leave black, the corner pixels mix halfway
    // (int(255 x 0.5) = 127) and take alpha 0 at factor 1.
    ASSERT_TRUE(g.DrawRoundRectangle({0, 0, 6, 6}, 1, cWhiteClear32, mixByte, mixByte));
    EXPECT_EQ(g.GetPixel(2, 0).word(), 0x00000000u);
    EXPECT_EQ(g.GetPixel(1, 1).word(), 0x007F7F7Fu);
    EXPECT_EQ(g.GetPixel(4, 5).word(), 0x007F7F7Fu);
    EXPECT_EQ(g.GetPixel(0, 0).word(), cBlack32.word());
}

}  // namespace
