#include <gtest/gtest.h>

#include <numbers>
#include <vector>

#include "graphicprobe.h"
#include "ui/memorygraphic.h"

namespace {

// The pixels of a row as words.
std::vector<uint32_t> rowWords(const TMemoryGraphic& g, int32_t y) {
    std::vector<uint32_t> words;
    for (int32_t x = 0; x < g.Width(); ++x) words.push_back(g.GetPixel(x, y).word());
    return words;
}

std::vector<uint32_t> columnWords(const TMemoryGraphic& g, int32_t x) {
    std::vector<uint32_t> words;
    for (int32_t y = 0; y < g.Height(); ++y) words.push_back(g.GetPixel(x, y).word());
    return words;
}

TEST(MemoryGraphicPicker, HueRunsOneTurnAlongTheRow) {
    TMemoryGraphic g(6, 1, cNone32);
    // Steps of pi / 3 land on the sector starts: 0, 256, 512, 768, 1024; the fifth, 5 pi / 3,
    // is a float just below 1280 and truncates to 1279 (R = 255 + int(-0.5) = 255).
    ASSERT_TRUE(
        g.FillHueRectangle({0, 0, 6, 1}, 0, 1, 1, 1, adLeftRight, blendTake, blendTake, true));
    EXPECT_EQ(rowWords(g, 0), (std::vector<uint32_t>{0xFFFF0000, 0xFFFFFF00, 0xFF00FF00, 0xFF00FFFF,
                                                     0xFF0000FF, 0xFFFF00FF}));
    // Backwards: -pi / 3 is 1280, ... -5 pi / 3 truncates to -1279, that is 257:
    // R = 255 - int(1 + 0.5).
    ASSERT_TRUE(
        g.FillHueRectangle({0, 0, 6, 1}, 0, 1, 1, 1, adRightLeft, blendTake, blendTake, true));
    EXPECT_EQ(rowWords(g, 0), (std::vector<uint32_t>{0xFFFF0000, 0xFFFF00FF, 0xFF0000FF, 0xFF00FFFF,
                                                     0xFF00FF00, 0xFFFEFF00}));
}

TEST(MemoryGraphicPicker, DensityScalesColourAndSetsAlpha) {
    TMemoryGraphic g(1, 2, cNone32);
    // D = 0.5: red (hue 0) and cyan (hue pi) at factor 0.5 are int(127.5); alpha takes
    // int(0.5 x 255 + 0.5) = 128 at factor 1.
    ASSERT_TRUE(
        g.FillHueRectangle({0, 0, 1, 2}, 0, 1, 1, 0.5f, adTopBottom, mixByte, mixByte, true));
    EXPECT_EQ(g.GetPixel(0, 0).word(), 0x807F0000u);
    EXPECT_EQ(g.GetPixel(0, 1).word(), 0x80007F7Fu);
}

TEST(MemoryGraphicPicker, SaturationAndValueRuns) {
    TMemoryGraphic g(2, 3, cNone32);
    // Saturation 0, 0.5, 1 down the column: white, 255 + int(-127.5 - 0.5) = 127, red.
    ASSERT_TRUE(
        g.FillSaturationRectangle({0, 0, 1, 3}, 0, 1, 1, adTopBottom, blendTake, blendTake, true));
    EXPECT_EQ(columnWords(g, 0), (std::vector<uint32_t>{0xFFFFFFFF, 0xFFFF7F7F, 0xFFFF0000}));
    // Lightness 1, 0.5, 0 up from the bottom ... read top-down: white, red, black.
    ASSERT_TRUE(
        g.FillValueRectangle({1, 0, 2, 3}, 0, 1, 1, adBottomTop, blendTake, blendTake, false));
    EXPECT_EQ(columnWords(g, 1), (std::vector<uint32_t>{0xFFFFFFFF, 0xFFFF0000, 0xFF000000}));
    EXPECT_FALSE(
        g.FillValueRectangle({2, 0, 3, 3}, 0, 1, 1, adTopBottom, blendTake, blendTake, true));
}

TEST(MemoryGraphicPicker, SaturationAcrossValueUp) {
    TMemoryGraphic g(3, 3, cNone32);
    ASSERT_TRUE(g.FillSaturationValueRectangle({0, 0, 3, 3}, 0, 1, adLeftRight, adBottomTop,
                                               blendTake, blendTake, true));
    EXPECT_EQ(rowWords(g, 0), (std::vector<uint32_t>{0xFFFFFFFF, 0xFFFF7F7F, 0xFFFF0000}));
    // V = 0.5: M = 128; at S = 0.5, C = 0.25, K = 64 and G = 128 + int(-63.75 - 0.5).
    EXPECT_EQ(rowWords(g, 1), (std::vector<uint32_t>{0xFF808080, 0xFF804040, 0xFF800000}));
    EXPECT_EQ(rowWords(g, 2), (std::vector<uint32_t>{0xFF000000, 0xFF000000, 0xFF000000}));
}

TEST(MemoryGraphicPicker, HueWithValueAndSaturation) {
    TMemoryGraphic g(2, 2, cNone32);
    // Two columns: hue 0 and pi; value 0 in the top row, 1 in the bottom one.
    ASSERT_TRUE(g.FillHueValueRectangle({0, 0, 2, 2}, 0, 1, 1, adLeftRight, adTopBottom, blendTake,
                                        blendTake, true));
    EXPECT_EQ(rowWords(g, 0), (std::vector<uint32_t>{0xFF000000, 0xFF000000}));
    EXPECT_EQ(rowWords(g, 1), (std::vector<uint32_t>{0xFFFF0000, 0xFF00FFFF}));
    // Hue down the column, saturation across.
    ASSERT_TRUE(g.FillHueSaturationRectangle({0, 0, 2, 2}, 0, 1, 1, adTopBottom, adLeftRight,
                                             blendTake, blendTake, true));
    EXPECT_EQ(rowWords(g, 0), (std::vector<uint32_t>{0xFFFFFFFF, 0xFFFF0000}));
    EXPECT_EQ(rowWords(g, 1), (std::vector<uint32_t>{0xFFFFFFFF, 0xFF00FFFF}));
}

TEST(MemoryGraphicPicker, HueDiscTakesItsHueByAngle) {
    TMemoryGraphic g(3, 3, cNone32);
    // N = 3, c = 1: the middle of each side is full (d = 1), the corners have 2 - sqrt 2.
    // Hue by ArcTan2(1.5 - row, col - 1.5): (2, 1) at pi / 4, g = 192: (255, 192, 0); the
    // centre and (0, 0) at 3 pi / 4, g = 576: B = 255 + int(-191.5) = 64.
    ASSERT_TRUE(g.FillHueCircle(TPoint{0, 0}, 3, 0, 1, 1, 1, mixByte, mixByte, true));
    EXPECT_EQ(g.GetPixel(2, 1).word(), 0xFFFFC000u);
    EXPECT_EQ(g.GetPixel(1, 1).word(), 0xFF00FF40u);
    // The corner: colour at factor 0.586 (G 149, B int(37.5)), alpha at factor 0.586.
    EXPECT_EQ(g.GetPixel(0, 0).word(), 0x95009525u);
}

TEST(MemoryGraphicPicker, SaturationAndValueGrowFromTheCentre) {
    TMemoryGraphic g(3, 3, cNone32);
    ASSERT_TRUE(g.FillHueSaturationCircle(TPoint{0, 0}, 3, 0, 1, 1, blendTake, blendTake, true));
    EXPECT_EQ(g.GetPixel(1, 1).word(), 0xFFFFFFFFu);
    EXPECT_EQ(g.GetPixel(2, 1).word(), 0xFFFFC000u);
    // (1, 0): ArcTan2(1.5, -0.5) = 1.893, g = 462: R = 255 - int(206 + 0.5).
    EXPECT_EQ(g.GetPixel(1, 0).word(), 0xFF31FF00u);
    ASSERT_TRUE(g.FillHueValueCircle(TPoint{0, 0}, 3, 0, 1, 1, blendTake, blendTake, true));
    EXPECT_EQ(g.GetPixel(1, 1).word(), 0xFF000000u);
    EXPECT_EQ(g.GetPixel(2, 1).word(), 0xFFFFC000u);
    // Both refuse a disc of one pixel.
    EXPECT_FALSE(g.FillHueSaturationCircle(TPoint{0, 0}, 1, 0, 1, 1, blendTake, blendTake, true));
    EXPECT_FALSE(g.FillHueValueCircle(TPoint{2, 0}, 3, 0, 1, 1, blendTake, blendTake, true));
}

TEST(MemoryGraphicPicker, HueRing) {
    TMemoryGraphic g(7, 7, cNone32);
    // Diameter 7, edge 1: (6, 3) at d = 3 is full, hue ArcTan2(0.5, 2.5), g = 48:
    // G = 255 + int(-207.5) = 48.  The inside stays untouched.
    ASSERT_TRUE(g.DrawHueCircle(TPoint{0, 0}, 7, 1, 0, 1, 1, 1, blendTake, blendTake, true));
    EXPECT_EQ(g.GetPixel(6, 3).word(), 0xFFFF3000u);
    EXPECT_EQ(g.GetPixel(3, 3).word(), 0u);
    EXPECT_EQ(g.GetPixel(3, 1).word(), 0u);
    // An edge as wide as the radius fills the disc.
    TMemoryGraphic ring(5, 5, cNone32), disc(5, 5, cNone32);
    ASSERT_TRUE(ring.DrawHueCircle(TPoint{0, 0}, 5, 2, 0, 1, 1, 1, mixByte, mixByte, true));
    ASSERT_TRUE(disc.FillHueCircle(TPoint{0, 0}, 5, 0, 1, 1, 1, mixByte, mixByte, true));
    for (int32_t y = 0; y < 5; ++y) EXPECT_EQ(rowWords(ring, y), rowWords(disc, y));
}

}  // namespace
