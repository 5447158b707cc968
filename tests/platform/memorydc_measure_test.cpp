/*
 * Lays out short texts in a fixed-cell font and compares the rectangle that measureText returns,
 * side by side, with values worked out by hand.
 */
#include <gtest/gtest.h>

#include "platform/memorydc.h"

namespace {

using platform::BoxGlyphFont;
using platform::MemoryDC;

struct MeasureCase {
    const char* what;
    const char* text;
    TRect r;
    uint32_t format;
    TRect want;
};

TEST(MemoryDCMeasure, RectangleOfTheLaidOutLines) {
    // Cells 5 wide, lines 8 high.
    const BoxGlyphFont font(5, 6, 2);
    MemoryDC dc;
    dc.selectFont(&font);
    // In the first case the longer line has 3 cells, so right is 2 + 15 = 17, and two lines give
    // bottom 3 + 16 = 19. With DT_SINGLELINE the newline adds no width: five letters make 25.
    const MeasureCase cases[] = {
        {"two lines", "ab\ncde", {2, 3, 2, 3}, 0, {2, 3, 17, 19}},
        {"CR LF is one break", "ab\r\ncde", {0, 0, 0, 0}, 0, {0, 0, 15, 16}},
        {"single line", "ab\ncde", {0, 0, 0, 0}, platform::DT_SINGLELINE, {0, 0, 25, 8}},
        // "aa bb" (25) does not fit 12: broken at the blank.
        {"word break", "aa bb", {0, 0, 12, 0}, platform::DT_WORDBREAK, {0, 0, 10, 16}},
        {"empty", "", {4, 4, 9, 9}, 0, {4, 4, 4, 12}},
    };
    for (const auto& c : cases) {
        const TRect got = dc.measureText(c.text, c.r, c.format);
        EXPECT_EQ(got.Left, c.want.Left) << c.what;
        EXPECT_EQ(got.Top, c.want.Top) << c.what;
        EXPECT_EQ(got.Right, c.want.Right) << c.what;
        EXPECT_EQ(got.Bottom, c.want.Bottom) << c.what;
    }
}

}  // namespace
