/*
 * Checks the rectangle arithmetic that places images, masks and the paper on one 64-bit plane.
 * Spans are half-open, so a width is x1 - x0 and spans that only touch share nothing. The first
 * tests build spans from view positions and sizes, the last combines them.
 */
#include "document/masks/maskspan.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "document/masks/maskdata.h"

namespace {

// Compares the raw corners, so an empty span must also match in position.
void expectSpan(const SSpan& s, int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    EXPECT_EQ(s.x0, x0);
    EXPECT_EQ(s.y0, y0);
    EXPECT_EQ(s.x1, x1);
    EXPECT_EQ(s.y1, y1);
}

TEST(MaskSpan, ViewSpanPlacesTheImageAtMinusViewPosWithoutWrapping) {
    expectSpan(viewSpan(sPos{3, -2}, 10, 5), -3, 2, 7, 7);
    // The corner of INT32_MIN negated, and the far edge past INT32_MAX, in 64 bits.
    expectSpan(viewSpan(sPos{INT32_MIN, 0}, 100, 1), 2147483648LL, 0, 2147483748LL, 1);
    EXPECT_EQ(viewSpan(sPos{0, 0}, 4, 6).w(), 4);
    EXPECT_EQ(viewSpan(sPos{0, 0}, 4, 6).h(), 6);
}

TEST(MaskSpan, MaskSpanCountsNoImageAsEmpty) {
    CMaskData none(0);
    none.viewPos = {5, 6};
    const SSpan s = maskSpan(none);
    expectSpan(s, -5, -6, -5, -6);
    EXPECT_TRUE(s.empty());
    // The corner is (10, -4), the far edges 10 + 30 = 40 and -4 + 20 = 16.
    CMaskData md(0, 30, 20);
    md.viewPos = {-10, 4};
    expectSpan(maskSpan(md), 10, -4, 40, 16);
}

TEST(MaskSpan, PaperSpanCountsNegativeSidesAsZero) {
    expectSpan(paperSpan(sSize{640, 480}), 0, 0, 640, 480);
    EXPECT_TRUE(paperSpan(sSize{-1, 480}).empty());
}

TEST(MaskSpan, UniteAndIntersect) {
    struct Case {
        SSpan a, b;
        // The overlap takes the larger near corner and the smaller far one without normalising, so
        // spans apart give inverted corners: max(0, 5) = 5 and min(2, 6) = 2.
        SSpan united, common;
        bool commonEmpty;
    };
    const Case cases[] = {
        // Overlapping.
        {{0, 0, 10, 10}, {5, -5, 20, 8}, {0, -5, 20, 10}, {5, 0, 10, 8}, false},
        // Apart: the union spans both, the overlap is empty.
        {{0, 0, 2, 2}, {5, 5, 6, 6}, {0, 0, 6, 6}, {5, 5, 2, 2}, true},
        // An empty one adds nothing to the union.
        {{3, 3, 3, 9}, {1, 1, 4, 4}, {1, 1, 4, 4}, {3, 3, 3, 4}, true},
        {{1, 1, 4, 4}, {8, 8, 0, 0}, {1, 1, 4, 4}, {8, 8, 0, 0}, true},
        // Touching edges share nothing.
        {{0, 0, 5, 5}, {5, 0, 9, 5}, {0, 0, 9, 5}, {5, 0, 5, 5}, true},
    };
    for (const Case& c : cases) {
        const SSpan u = unite(c.a, c.b);
        expectSpan(u, c.united.x0, c.united.y0, c.united.x1, c.united.y1);
        const SSpan i = intersect(c.a, c.b);
        expectSpan(i, c.common.x0, c.common.y0, c.common.x1, c.common.y1);
        // One side without length is enough: {3, 3, 3, 4} is 0 wide and 1 high, yet empty.
        EXPECT_EQ(i.empty(), c.commonEmpty);
    }
}

}  // namespace
