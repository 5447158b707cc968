#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/memorygraphic.h"

namespace {

constexpr TColor32 kFrame{1, 2, 3, 255};
constexpr TColor32 kHighlight{4, 5, 6, 255};
constexpr TColor32 kFace{7, 8, 9, 255};
constexpr TColor32 kText{10, 11, 12, 255};

// An 18 x 18 tab image whose pixel (x, y) is (x, y, R, 77).
void fillTabImage(TMemoryGraphic& image, uint8_t R) {
    image.SetSize(18, 18);
    for (int32_t y = 0; y < 18; ++y)
        for (int32_t x = 0; x < 18; ++x)
            image.SetPixel(x, y, TColor32{uint8_t(x), uint8_t(y), R, 77});
}

struct TabFixture {
    TMemoryGraphic inactiveImage, activeImage;
    // Cells 4 wide and 6 high: a character is the outline of columns 0..2 of its cell.
    platform::BoxGlyphFont font{4, 5, 1};
    TTabAppearance look;

    TabFixture() {
        fillTabImage(inactiveImage, 100);
        fillTabImage(activeImage, 200);
        look.scWindowFrame = kFrame;
        look.scBtnHighlight = kHighlight;
        look.scBtnFace = kFace;
        look.scWindowText = kText;
        look.TabImage = {&inactiveImage, &activeImage};
        look.Font = &font;
    }
};

TEST(MemoryGraphicTab, RowsTextAndImageHalves) {
    TabFixture f;
    for (const bool active : {false, true}) {
        SCOPED_TRACE(active ? "active" : "inactive");
        // 24 wide, one row more than the tab: R = 24, the right half at x = 15..23.
        TMemoryGraphic g(24, 19, cNone32);
        TRect r{0, 0, 30, 19};
        ASSERT_TRUE(g.DrawTabImage(
            "a", r, platform::DT_LEFT | platform::DT_SINGLELINE | platform::DT_VCENTER, active,
            f.look));
        const uint8_t imageR = active ? 200 : 100;
        for (int32_t y = 0; y < 18; ++y) {
            for (int32_t x = 0; x < 24; ++x) {
                SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
                TColor32 want = kFace;
                if (!active && y == 17) {
                    want = kHighlight;
                } else if (!active && y == 16) {
                    want = kFrame;
                } else if (x < 9) {
                    want = TColor32{uint8_t(x), uint8_t(y), imageR, 77};
                } else if (x >= 15) {
                    want = TColor32{uint8_t(x - 6), uint8_t(y), imageR, 77};
                } else if (y == 0) {
                    want = kFrame;
                } else if (y == 1) {
                    want = active ? kHighlight : kFace;
                } else if ((x == 11 || x == 13) && y >= 6 && y <= 11) {
                    // The line of 6 rows starts (18 - 6) div 2 = 6 rows down; the outline
                    // of "a" takes columns 11..13, rows 6..11.
                    want = kText;
                } else if (x == 12 && (y == 6 || y == 11)) {
                    want = kText;
                }
                EXPECT_EQ(g.GetPixel(x, y).word(), want.word());
            }
        }
        // Nothing below the tab.
        EXPECT_EQ(g.GetPixel(12, 18).word(), 0u);
    }
}

TEST(MemoryGraphicTab, WithoutImagesTheHalvesStayEmpty) {
    TMemoryGraphic g(20, 18, cNone32);
    // The plain appearance: black frame and text, white highlight, silver face, no images.
    TTabAppearance look;
    TRect r{0, 0, 20, 18};
    ASSERT_TRUE(g.DrawTabImage("", r, platform::DT_LEFT, true, look));
    EXPECT_EQ(g.GetPixel(8, 5).word(), 0u);
    EXPECT_EQ(g.GetPixel(9, 0).word(), 0xFF000000u);
    EXPECT_EQ(g.GetPixel(18, 1).word(), 0xFFFFFFFFu);
    EXPECT_EQ(g.GetPixel(18, 17).word(), 0xFFC0C0C0u);
    // Column 19 is left to the right half; only the text's rectangle made it opaque.
    EXPECT_EQ(g.GetPixel(19, 5).word(), 0xFF000000u);
    TMemoryGraphic empty;
    EXPECT_FALSE(empty.DrawTabImage("", r, platform::DT_LEFT, true, look));
}

TEST(MemoryGraphicTab, CalcRectMeasuresTheTab) {
    TabFixture f;
    TMemoryGraphic g(4, 4, cNone32);
    // Three cells of 4 pixels: 12 + 21 wide, 18 high, whatever the rectangle was.
    TRect r{5, 6, 7, 8};
    ASSERT_TRUE(
        g.DrawTabImage("abc", r, platform::DT_CALCRECT | platform::DT_SINGLELINE, true, f.look));
    EXPECT_EQ(r.Left, 0);
    EXPECT_EQ(r.Top, 0);
    EXPECT_EQ(r.Right, 33);
    EXPECT_EQ(r.Bottom, 18);
    EXPECT_EQ(g.GetPixel(0, 0).word(), 0u);
}

}  // namespace
