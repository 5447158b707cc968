#include <gtest/gtest.h>

#include "ui/memorygraphic.h"

namespace {

TEST(MemoryGraphicText, TextIsDrawnInItsColourAndTheRectangleMadeOpaque) {
    TMemoryGraphic g(6, 8, cNone32);
    // Cells 4 wide and 6 high: a character is the outline of columns 0..2 of its cell.
    const platform::BoxGlyphFont font(4, 5, 1);
    TRect r{1, 1, 5, 7};
    ASSERT_TRUE(
        g.DrawText("A", r, &font, TColor32{10, 20, 30, 255}, platform::DT_LEFT | platform::DT_TOP));
    EXPECT_EQ(g.GetPixel(1, 1).word(), 0xFF1E140Au);
    EXPECT_EQ(g.GetPixel(3, 6).word(), 0xFF1E140Au);
    // The inside of the outline and the cell's last column: no glyph, yet alpha 255.
    EXPECT_EQ(g.GetPixel(2, 2).word(), 0xFF000000u);
    EXPECT_EQ(g.GetPixel(4, 1).word(), 0xFF000000u);
    // Outside the rectangle nothing changes.
    EXPECT_EQ(g.GetPixel(0, 0).word(), 0u);
    EXPECT_EQ(g.GetPixel(5, 1).word(), 0u);
    EXPECT_EQ(g.GetPixel(1, 7).word(), 0u);
}

TEST(MemoryGraphicText, CalcRectOnlyMeasures) {
    TMemoryGraphic g(4, 4, cNone32);
    const platform::BoxGlyphFont font(4, 5, 1);
    // Two lines of 8 and 12 pixels, 6 pixels high each.
    TRect r{2, 3, 0, 0};
    ASSERT_TRUE(g.DrawText("ab\ncde", r, &font, cWhite32, platform::DT_CALCRECT));
    EXPECT_EQ(r.Left, 2);
    EXPECT_EQ(r.Top, 3);
    EXPECT_EQ(r.Right, 14);
    EXPECT_EQ(r.Bottom, 15);
    EXPECT_EQ(g.GetPixel(2, 3).word(), 0u);
    // On one line: 5 cells.
    r = {0, 0, 0, 0};
    ASSERT_TRUE(
        g.DrawText("ab\ncde", r, &font, cWhite32, platform::DT_CALCRECT | platform::DT_SINGLELINE));
    EXPECT_EQ(r.Right, 20);
    EXPECT_EQ(r.Bottom, 6);
    TMemoryGraphic empty;
    EXPECT_FALSE(empty.DrawText("a", r, &font, cWhite32, platform::DT_CALCRECT));
}

TEST(MemoryGraphicText, DrawBlendsOntoTheContextsBitmap) {
    std::unique_ptr<platform::DibSection> section = platform::DibSection::create(4, 3);
    ASSERT_NE(section, nullptr);
    section->setPixel(1, 1, 0xFF808080);
    section->setPixel(2, 2, 0xFFFFFFFF);
    platform::MemoryDC dc;
    TMemoryGraphic g(2, 2, cNone32);
    g.SetPixel(0, 0, TColor32::fromWord(0xFF0000FF));
    g.SetPixel(0, 1, TColor32::fromWord(0x330000FF));
    g.SetPixel(1, 1, cBlack32);
    EXPECT_FALSE(g.Draw(dc, 1, 1, 2, 2, 0, 0, mixByte, mixByte));
    dc.selectBitmap(section.get());
    ASSERT_TRUE(g.Draw(dc, 1, 1, 2, 2, 0, 0, mixByte, mixByte));
    EXPECT_EQ(section->pixel(1, 1), 0xFF0000FFu);
    // Alpha 0 leaves the colour; the alpha mixes at factor 1 toward 0.
    EXPECT_EQ(section->pixel(2, 1), 0u);
    // Alpha 51: blue int(255 x 0.2) over black, alpha 51.
    EXPECT_EQ(section->pixel(1, 2), 0x33000033u);
    EXPECT_EQ(section->pixel(2, 2), 0xFF000000u);
    EXPECT_EQ(section->pixel(0, 0), 0u);
    EXPECT_EQ(section->pixel(3, 1), 0u);
}

}  // namespace
