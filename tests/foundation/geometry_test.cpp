/*
 * Pins integer and float rectangle geometry: clipping, conversion, union, containment, fitting,
 * rounding and fractions. Rectangles hold two corners with the far one excluded, while boxes hold
 * a corner plus a size, and the conversions between them must keep the same pixels. Clipping,
 * extending and clamping change their first argument in place, so the table loops for clip and
 * extend copy a case before the call. At the int32 limits the expected results saturate or need a
 * wider intermediate instead of wrapping round. The tests share no mutable state and can run in
 * any order.
 */
#include "foundation/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// EXPECT rather than ASSERT lets one failure report all four edges, so a wrong x1 does not hide a
// wrong y1.
void expectRect(const sRect& r, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    EXPECT_EQ(r.x0, x0);
    EXPECT_EQ(r.y0, y0);
    EXPECT_EQ(r.x1, x1);
    EXPECT_EQ(r.y1, y1);
}

void expectBox(const sBox& b, int32_t x, int32_t y, int32_t w, int32_t h) {
    EXPECT_EQ(b.x, x);
    EXPECT_EQ(b.y, y);
    EXPECT_EQ(b.w, w);
    EXPECT_EQ(b.h, h);
}

// Two rectangles overlap when the larger near edge is below the smaller far edge on both axes. In
// the second case that is 5 < 10 twice, which leaves 5..10 by 5..10.
TEST(GeometryClipRect, Table) {
    struct Case {
        sRect a, b;
        bool ok;
        sRect result;  // checked only when ok
    };
    const Case cases[] = {
        // Touching on the right edge: x0 is raised to 10 = x1, empty.
        {{0, 0, 10, 10}, {10, 0, 20, 10}, false, {}},
        {{0, 0, 10, 10}, {5, 5, 20, 20}, true, {5, 5, 10, 10}},
        // Wholly inside: unchanged.
        {{2, 3, 4, 5}, {0, 0, 10, 10}, true, {2, 3, 4, 5}},
        // Covers b: becomes b.
        {{-5, -5, 50, 50}, {0, 0, 10, 10}, true, {0, 0, 10, 10}},
        // Left of b: x1 (5) below b.x0 (10).
        {{0, 0, 5, 5}, {10, 10, 20, 20}, false, {}},
        // Right of b: x0 (30) beyond b.x1 (20).
        {{30, 0, 40, 10}, {0, 0, 20, 10}, false, {}},
        // x fits, y below.
        {{0, 0, 10, 10}, {0, 20, 10, 30}, false, {}},
    };
    for (const Case& c : cases) {
        sRect a = c.a;
        EXPECT_EQ(clipRect(a, c.b), c.ok);
        if (c.ok) expectRect(a, c.result.x0, c.result.y0, c.result.x1, c.result.y1);
    }
}

// A failed clip still writes the narrowed edges: x0 = max(0, 10) = 10 and x1 = min(10, 20) = 10. A
// caller that needs the old rectangle after a false result must keep a copy.
TEST(GeometryClipRect, TouchingEdgeLeavesEmptyRectangle) {
    sRect a{0, 0, 10, 10};
    EXPECT_FALSE(clipRect(a, sRect{10, 0, 20, 10}));
    EXPECT_EQ(a.x0, 10);
    EXPECT_EQ(a.x1, 10);
}

TEST(GeometryClipRect, FRectAndBoxForms) {
    // In x the result runs from max(0.5, 1) to min(10.5, 4.25); in y, 0 to 20 contains 0.5 to 10.5
    // and changes nothing. These values are exact in binary, so plain equality holds.
    sFRect f{0.5f, 0.5f, 10.5f, 10.5f};
    EXPECT_TRUE(clipFRect(f, sFRect{1.0f, 0.0f, 4.25f, 20.0f}));
    EXPECT_EQ(f.x0, 1.0f);
    EXPECT_EQ(f.x1, 4.25f);
    EXPECT_EQ(f.y0, 0.5f);
    EXPECT_EQ(f.y1, 10.5f);

    // The box spans x -3..7 and y 2..12; cut to 5 x 8 it spans 0..5 and 2..8, so w = 5 and h = 8 -
    // 2 = 6. Raising x to 0 must shorten w as well, or the right edge would shift.
    sBox b{-3, 2, 10, 10};
    EXPECT_TRUE(clipBoxToSize(b, sSize{5, 8}));
    expectBox(b, 0, 2, 5, 6);
    sBox c{-3, 2, 10, 10};
    EXPECT_TRUE(clipBoxToSize(c, 5, 8));
    expectBox(c, 0, 2, 5, 6);
    sBox d{0, 0, 10, 10};
    EXPECT_TRUE(clipBoxToBox(d, sBox{4, 6, 100, 100}));
    expectBox(d, 4, 6, 6, 4);
    sRect r{-1, -1, 3, 3};
    EXPECT_TRUE(clipRectToSize(r, sSize{2, 2}));
    expectRect(r, 0, 0, 2, 2);
}

TEST(GeometryBoxes, ConversionsAndNormalize) {
    // A negative side is folded over: x = 10 - 4 = 6 and w = 4, covering the same span 6..10. The
    // positive h leaves y alone.
    sBox b{10, 10, -4, 3};
    normalizeBox(b);
    expectBox(b, 6, 10, 4, 3);
    // start (5, 5), end (2, 8): w = -3 moves x back to 2.
    expectBox(pointsToBox(sPos{5, 5}, sPos{2, 8}), 2, 5, 3, 3);
    expectBox(setBox(sPos{1, 2}, sSize{3, 4}), 1, 2, 3, 4);
    expectRect(sizeToRect(sSize{7, 8}), 0, 0, 7, 8);
    const TRect t = sizeToTRect(sSize{7, 8});
    EXPECT_EQ(t.Right, 7);
    EXPECT_EQ(t.Bottom, 8);
    expectBox(sizeToBox(sSize{7, 8}), 0, 0, 7, 8);
    // The far corner is corner plus size, (1 + 3, 2 + 4) = (4, 6), and rectToBox subtracts the
    // near corner again, so the two conversions undo one another.
    expectRect(boxToRect(sBox{1, 2, 3, 4}), 1, 2, 4, 6);
    expectRect(boxToRect2(sBox{1, 2, 3, 4}), 1, 2, 4, 6);
    expectBox(rectToBox(sRect{1, 2, 4, 6}), 1, 2, 3, 4);
    expectBox(tRectToBox(TRect{1, 2, 4, 6}), 1, 2, 3, 4);
    const sSize s = rectToSize(sRect{1, 2, 4, 7});
    EXPECT_EQ(s.x, 3);
    EXPECT_EQ(s.y, 5);
    const sFRect f = boxToFRect(sBox{1, 2, 3, 4});
    EXPECT_EQ(f.x1, 4.0f);
    EXPECT_EQ(f.y1, 6.0f);
    expectRect(setRect(sPos{2, 3}, sSize{4, 5}), 2, 3, 6, 8);
    const TRect r = sRect{1, 2, 3, 4}._r();
    EXPECT_EQ(r.Left, 1);
    EXPECT_EQ(r.Bottom, 4);
}

TEST(GeometryBoxes, FRectToRectFloorsAndCeils) {
    // Near edges round down and far edges round up, so the integer rectangle covers the whole
    // float one: -0.5 goes to -1 and 2.1 to 3. Rounding to nearest would cut off the strip from 2
    // to 2.1.
    expectRect(fRectToRect(sFRect{0.5f, -0.5f, 2.1f, 3.0f}), 0, -1, 3, 3);
    // Width 3 is the difference of the rounded edges, 3 - 0; rounding the float width 1.6 up would
    // give 2.
    expectBox(fRectToBox(sFRect{0.5f, -0.5f, 2.1f, 3.0f}), 0, -1, 3, 4);
    // Far outside the int32 range: saturated, not undefined.
    expectRect(fRectToRect(sFRect{-1e12f, 0.0f, 1e12f, NAN}), kMin, 0, kMax, 0);
}

TEST(GeometryBoxes, DeflateInflateMove) {
    sBox b{0, 0, 10, 8};
    // Both sides move inward by 2, so w and h lose twice that: 10 - 4 = 6 and 8 - 4 = 4.
    deflateBox(b, 2);
    expectBox(b, 2, 2, 6, 4);
    sRect r{0, 0, 10, 8};
    deflateRect(r, 2);
    expectRect(r, 2, 2, 8, 6);
    // r carries on from step to step, so the expected edges depend on this order of calls: 2..8
    // inflated by 3 is -1..11, and moved by 1 it is 0..12.
    inflateRect2(r, 3);
    expectRect(r, -1, -1, 11, 9);
    moveRect(r, 1, -2);
    expectRect(r, 0, -3, 12, 7);
    moveBox(b, -2, 5);
    expectBox(b, 0, 7, 6, 4);
    clearRect(r);
    expectRect(r, 0, 0, 0, 0);
}

TEST(GeometryExtend, ExtendRectToPoint) {
    struct Case {
        sRect r;
        int32_t x, y;
        sRect result;
    };
    const Case cases[] = {
        // x = 5 at or beyond x1 = 1: x1 = 6; y = -2 below y0: y0 = -2.
        {{0, 0, 1, 1}, 5, -2, {0, -2, 6, 1}},
        {{0, 0, 4, 4}, 2, 3, {0, 0, 4, 4}},    // inside: unchanged
        {{0, 0, 4, 4}, 4, 4, {0, 0, 5, 5}},    // the excluded corner becomes included
        {{0, 0, 4, 4}, -3, 0, {-3, 0, 4, 4}},  // left: only x0 moves
    };
    for (const Case& c : cases) {
        sRect r = c.r;
        // A point covers one pixel, so reaching it on the far side needs x1 = x + 1, while on the
        // near side x0 = x is enough.
        extendRectToPoint(r, c.x, c.y);
        expectRect(r, c.result.x0, c.result.y0, c.result.x1, c.result.y1);
    }
}

TEST(GeometryExtend, ExtendRectToBoxUsesCornerPixels) {
    // Corners (3, 4), (5, 4), (3, 7), (5, 7) of (3, 4, 6, 8) grow (0, 0, 1, 1) to (0, 0, 6, 8).
    sRect r{0, 0, 1, 1};
    extendRectToBox(r, sRect{3, 4, 6, 8});
    expectRect(r, 0, 0, 6, 8);
    // An empty other rectangle still adds its corner pixels (3, 3) and (2, 2): x1 = y1 = 4,
    // where the plain union adds nothing beyond (3, 3).
    sRect e{0, 0, 1, 1};
    extendRectToBox(e, sRect{3, 3, 3, 3});
    expectRect(e, 0, 0, 4, 4);
    sRect u{0, 0, 1, 1};
    // The plain union takes the smaller near and the larger far edges, here max(1, 3) = 3. An
    // empty rectangle is not skipped: its position still stretches the result.
    unionRect2(u, sRect{3, 3, 3, 3});
    expectRect(u, 0, 0, 3, 3);
    sRect u2{5, 5, 6, 6};
    // The rectangles do not touch, and the result is their bounding rectangle, gap included: x
    // from min(5, 0) to max(6, 2), y from min(5, 1) to max(6, 9).
    unionRect(u2, sRect{0, 1, 2, 9});
    expectRect(u2, 0, 1, 6, 9);
}

TEST(GeometryExtend, UnionBox) {
    sBox a{0, 0, 2, 2};
    // The sizes alone do not decide the result: the far edge is 5 + 3 = 8, so w = 8 - 0 = 8, more
    // than either box has.
    unionBox(a, sBox{5, 5, 3, 3});
    expectBox(a, 0, 0, 8, 8);
    sBox c{10, 10, 2, 2};
    // Moving x from 10 to 0 has to keep the right edge at 12, so w grows to 12. In y the other box
    // covers 11..12, already inside 10..12.
    unionBox(c, sBox{0, 11, 1, 1});
    expectBox(c, 0, 10, 12, 2);
}

TEST(GeometryContains, Table) {
    // Near edges count as inside and far edges as outside, so (9, 4) is the last pixel of a 10 x 5
    // rectangle.
    const sRect r{0, 0, 10, 5};
    EXPECT_TRUE(rectContains(r, 0, 0));
    EXPECT_TRUE(rectContains(r, sPos{9, 4}));
    EXPECT_FALSE(rectContains(r, 10, 0));
    EXPECT_FALSE(rectContains(r, 0, 5));
    EXPECT_FALSE(rectContains(r, -1, 0));
    const sBox b{2, 3, 4, 5};
    EXPECT_TRUE(boxContains(b, 2, 3));
    EXPECT_TRUE(boxContains(b, sPos{5, 7}));
    EXPECT_FALSE(boxContains(b, 6, 3));
    EXPECT_FALSE(boxContains(b, 2, 8));
    // Sizes compare inclusively, unlike points: a side of 5 fits in 5.
    EXPECT_TRUE(sizeContains(sSize{5, 5}, sSize{5, 4}));
    EXPECT_FALSE(sizeContains(sSize{5, 5}, sSize{6, 1}));
    EXPECT_TRUE(isBoxInSize(sBox{0, 0, 10, 10}, sSize{10, 10}));
    EXPECT_FALSE(isBoxInSize(sBox{1, 0, 10, 10}, sSize{10, 10}));
    EXPECT_FALSE(isBoxInSize(sBox{-1, 0, 1, 1}, sSize{10, 10}));
    // x + w is 2^32 - 2 here; a 32-bit sum would wrap to -2 and seem to fit, so the check has to
    // avoid that overflow.
    EXPECT_FALSE(isBoxInSize(sBox{kMax, 0, kMax, 1}, sSize{kMax, 10}));
}

// A negative coordinate read as unsigned is huge, so one compare per axis rejects values below
// zero and past the end. The bound itself is out for inBounds but allowed for sizeFits.
TEST(GeometryContains, UnsignedComparisons) {
    EXPECT_TRUE(inBounds(9, 9, 10, 10));
    EXPECT_FALSE(inBounds(10, 0, 10, 10));
    EXPECT_FALSE(inBounds(-1, 0, 10, 10));
    EXPECT_FALSE(inBounds(0, -1, 10, 10));
    EXPECT_TRUE(sizeFits(10, 10, 10, 10));
    EXPECT_FALSE(sizeFits(11, 10, 10, 10));
    EXPECT_FALSE(sizeFits(-1, 0, 10, 10));  // -1 is the largest unsigned value
    // Limits of -1 act as no limit, since no unsigned side can exceed them.
    EXPECT_TRUE(sizeFits(5, 5, -1, -1));
}

TEST(GeometryClamp, PointToBoxSizeMax) {
    sPos p{3, 100};
    // The lower bound has to win for an empty side: y + h - 1 = 19 lies below y = 20, and the
    // result must still be 20.
    clampPointToBox(p, sBox{10, 20, 5, 0});  // X below x: x; h = 0: Y becomes y
    EXPECT_EQ(p.X, 10);
    EXPECT_EQ(p.Y, 20);
    sPos q{99, 21};
    clampPointToBox(q, sBox{10, 20, 5, 3});  // X at or beyond 15: 14
    EXPECT_EQ(q.X, 14);
    EXPECT_EQ(q.Y, 21);
    sPos s{-5, 20};
    // A size of 10 allows 0 to 9, so 20 becomes 9, whereas clampPointToMax below allows the
    // maximum itself and turns 15 into 10.
    clampPointToSize(s, sSize{10, 10});
    EXPECT_EQ(s.X, 0);
    EXPECT_EQ(s.Y, 9);
    sPos m{15, -3};
    clampPointToMax(m, sPos{10, 5});
    EXPECT_EQ(m.X, 10);
    EXPECT_EQ(m.Y, 0);
}

TEST(GeometryFit, FitBoxInBox) {
    const sBox screen{0, 0, 1920, 1080};
    // Reaching 20 pixels past the right edge: clamped into (0, 0, 1800, 1030), so x goes to
    // 0 + 1800 - 1 = 1799, 21 pixels left.
    sBox a{1820, 100, 120, 50};
    // The result tells whether the box is small enough, not whether it moved: the unmoved box
    // further down gives true as well.
    EXPECT_TRUE(fitBoxInBox(a, screen));
    expectBox(a, 1799, 100, 120, 50);
    // Equal widths: x becomes b.x.
    sBox e{50, 10, 1920, 10};
    // With no room to slide, the range is 1920 - 1920 = 0 wide and the near edge has to win,
    // giving 0 rather than -1.
    EXPECT_TRUE(fitBoxInBox(e, screen));
    EXPECT_EQ(e.x, 0);
    // Inside: unchanged.
    sBox in{10, 10, 100, 100};
    EXPECT_TRUE(fitBoxInBox(in, screen));
    expectBox(in, 10, 10, 100, 100);
    // Wider than the screen: false, unchanged.
    sBox wide{-5, 7, 2000, 10};
    EXPECT_FALSE(fitBoxInBox(wide, screen));
    expectBox(wide, -5, 7, 2000, 10);
}

TEST(GeometryFit, SubtractRect) {
    sRect out[4];
    // ASSERT stops on a wrong count before entries are read that may not have been written. The
    // strips do not overlap: 12 + 4 + 4 + 12 = 32, which is 36 - 4.
    ASSERT_EQ(subtractRect(sRect{2, 2, 4, 4}, sRect{0, 0, 6, 6}, out), 4);
    expectRect(out[0], 0, 0, 6, 2);  // above, full width
    expectRect(out[1], 0, 2, 2, 4);  // left, a's rows
    expectRect(out[2], 4, 2, 6, 4);  // right, a's rows
    expectRect(out[3], 0, 4, 6, 6);  // below, full width
    // a lies in the corner, so the strips above and to the left are empty and left out, and the
    // other two take out[0] and out[1]. An index therefore does not tell which side a strip lies
    // on.
    ASSERT_EQ(subtractRect(sRect{0, 0, 4, 4}, sRect{0, 0, 6, 6}, out), 2);
    expectRect(out[0], 4, 0, 6, 4);
    expectRect(out[1], 0, 4, 6, 6);
    EXPECT_EQ(subtractRect(sRect{0, 0, 6, 6}, sRect{0, 0, 6, 6}, out), 0);
}

TEST(GeometryFit, RectGapDistSqAndArea) {
    // dx = 13 - 10 = 3, dy = 14 - 10 = 4.
    EXPECT_EQ(rectGapDistSq(sRect{0, 0, 10, 10}, sRect{13, 14, 20, 20}), 25);
    // b left of a: dx = 0 - (-2) = 2.
    EXPECT_EQ(rectGapDistSq(sRect{0, 0, 10, 10}, sRect{-5, 0, -2, 5}), 4);
    EXPECT_EQ(rectGapDistSq(sRect{0, 0, 10, 10}, sRect{10, 0, 20, 10}), 0);  // touching
    // The rectangles overlap, so the difference 5 - 10 = -5 must count as 0; squaring it would
    // report a distance.
    EXPECT_EQ(rectGapDistSq(sRect{0, 0, 10, 10}, sRect{5, 5, 6, 6}), 0);
    // (2^32 - 1)^2 twice does not fit: saturated.
    EXPECT_EQ(rectGapDistSq(sRect{kMin, kMin, kMin, kMin}, sRect{kMax, kMax, kMax, kMax}),
              std::numeric_limits<int64_t>::max());
    EXPECT_EQ(rectArea(sRect{1, 2, 4, 7}), 15);
    EXPECT_EQ(rectArea(sRect{kMin, 0, kMax, 2}), (int64_t(1) << 33) - 2);
    // (2^32 - 1)^2 is just under 2^64, beyond int64, so the area stops at the maximum.
    EXPECT_EQ(rectArea(sRect{kMin, kMin, kMax, kMax}), std::numeric_limits<int64_t>::max());
}

TEST(GeometryFit, FitBoxAspectTable) {
    // c is the container and s the content scaled into it. One side fills the container; the other
    // is multiplied before it is divided, since 50 / 100 on its own would truncate to 0.
    struct Case {
        sSize c, s;
        sBox result;
    };
    const Case cases[] = {
        // 100 x 50 in 64 x 64: wider; h = 50 * 64 / 100 = 32, y = (64 - 32) / 2 = 16.
        {{64, 64}, {100, 50}, {0, 16, 64, 32}},
        // 1 x 1000: taller; w = 1 * 64 / 1000 = 0, raised to 1; x = (64 - 1) / 2 = 31.
        {{64, 64}, {1, 1000}, {31, 0, 1, 64}},
        // 1000 x 1: h raised to 1; y = 63 / 2 = 31.
        {{64, 64}, {1000, 1}, {0, 31, 64, 1}},
        // Equal ratios: the whole container.
        {{64, 32}, {32, 16}, {0, 0, 64, 32}},
        // 65 x 10 in 64 x 64: h = 640 / 65 = 9, y = (64 - 9) / 2 = 27.
        {{64, 64}, {65, 10}, {0, 27, 64, 9}},
        // 30 x 40 in 100 x 50: taller; w = 30 * 50 / 40 = 37, x = (100 - 37) / 2 = 31.
        {{100, 50}, {30, 40}, {31, 0, 37, 50}},
        // Zero sides: nothing to show, no division.
        {{64, 64}, {0, 10}, {0, 0, 0, 0}},
        {{64, 64}, {10, 0}, {0, 0, 0, 0}},
        {{0, 64}, {10, 10}, {0, 0, 0, 0}},
        {{64, 0}, {10, 10}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // The 9s show that the old box is overwritten even in the zero-side cases. Those return
        // true as well, so the empty box is the sign that there is nothing to draw.
        sBox b{9, 9, 9, 9};
        EXPECT_TRUE(fitBoxAspect(b, c.c, c.s));
        expectBox(b, c.result.x, c.result.y, c.result.w, c.result.h);
    }
}

TEST(GeometryFit, FitBoxAspectLargeSidesDoNotOverflow) {
    // s.y * c.x = 40000 * 60000 is beyond int32; computed wide: 2.4e9 / 50000 = 48000.
    sBox b;
    EXPECT_TRUE(fitBoxAspect(b, sSize{60000, 60000}, sSize{50000, 40000}));
    expectBox(b, 0, 6000, 60000, 48000);
}

TEST(GeometryFit, CentreBoxTable) {
    // Content that fits keeps its size and is centred; if a side is too large, the scaling of
    // fitBoxAspect applies. Thus 65 x 10 gives the same box as in that table, and 0 x 5 in 10 x 3
    // fails on height and comes out empty.
    struct Case {
        sSize c, s;
        sBox result;
    };
    const Case cases[] = {
        {{64, 64}, {10, 20}, {27, 22, 10, 20}},  // (54 / 2, 44 / 2)
        {{10, 10}, {3, 4}, {3, 3, 3, 4}},        // odd gaps truncate
        {{64, 64}, {64, 64}, {0, 0, 64, 64}},
        {{64, 64}, {65, 10}, {0, 27, 64, 9}},  // too wide: fitBoxAspect
        {{64, 64}, {0, 0}, {32, 32, 0, 0}},    // fits: centred, empty
        {{10, 3}, {0, 5}, {0, 0, 0, 0}},       // does not fit, no aspect: empty
    };
    for (const Case& c : cases) {
        sBox b;
        EXPECT_TRUE(centreBox(b, c.c, c.s));
        expectBox(b, c.result.x, c.result.y, c.result.w, c.result.h);
    }
}

TEST(GeometryPoints, FPosConversions) {
    const sFPos f = pointToFPos(sPos{-3, 7});
    EXPECT_EQ(f.x, -3.0f);
    EXPECT_EQ(f.y, 7.0f);
    // The 0.01 lifts values that fell just short of a whole number: 1.995 becomes 2.005 and gives
    // 2, but 2.989 becomes 2.999 and stays at 2. Below zero it is still a floor, so -1.02 gives
    // -2.
    struct Case {
        float v;
        int32_t expected;
    };
    // floor(v + 0.01)
    const Case cases[] = {{1.995f, 2}, {-0.005f, 0}, {-1.02f, -2}, {2.989f, 2},
                          {-1.0f, -1}, {3.0f, 3},    {1e20f, kMax}};
    for (const Case& c : cases) {
        EXPECT_EQ(fposToPoint(sFPos{c.v, 0.0f}).X, c.expected) << c.v;
        EXPECT_EQ(fposToPoint(sFPos{0.0f, c.v}).Y, c.expected) << c.v;
    }
    // Corners are sorted per axis and the far one is raised by 1: x runs from 2 to 5 + 1, y from
    // 1.5 to 3 + 1.
    const sFRect r = pointsToFRect(sFPos{5.0f, 1.5f}, sFPos{2.0f, 3.0f});
    EXPECT_EQ(r.x0, 2.0f);
    EXPECT_EQ(r.y0, 1.5f);
    EXPECT_EQ(r.x1, 6.0f);
    EXPECT_EQ(r.y1, 4.0f);
}

TEST(GeometryRanges, RangesAndClamps) {
    // The ends may come in either order. Both belong to the range, which is why extending it to 7
    // sets max to 7 and not to 8.
    sRange r = setRange(5, 2);
    EXPECT_EQ(r.min, 2);
    EXPECT_EQ(r.max, 5);
    extendRange(r, 7);
    EXPECT_EQ(r.max, 7);
    extendRange(r, 1);
    EXPECT_EQ(r.min, 1);
    extendRange(r, 3);
    EXPECT_EQ(r.min, 1);
    EXPECT_EQ(r.max, 7);
    EXPECT_TRUE(inRangeRec(r, 1));
    EXPECT_TRUE(inRangeRec(r, 7));
    EXPECT_FALSE(inRangeRec(r, 8));
    EXPECT_TRUE(inRange(3, 3, 4));
    EXPECT_FALSE(inRange(5, 3, 4));
    EXPECT_TRUE(inRangeSingle(0.5f, 0.0f, 1.0f));
    EXPECT_FALSE(inRangeSingle(1.5f, 0.0f, 1.0f));
    EXPECT_EQ(clamp(-1, 0, 10), 0);
    EXPECT_EQ(clamp(11, 0, 10), 10);
    EXPECT_EQ(clamp(4, 0, 10), 4);
    EXPECT_EQ(clampSingle(2.5f, 0.0f, 1.0f), 1.0f);
    EXPECT_EQ(clampSingle(-2.5f, 0.0f, 1.0f), 0.0f);
    int32_t v = 42;
    clampVar(v, 0, 10);
    EXPECT_EQ(v, 10);
}

TEST(GeometryRanges, MinMax3AndSwaps) {
    int32_t p = 5, q = 2;
    // The smallest of the three ends up in p and the largest in q, whatever order they start in:
    // 5, 2, 9 gives 2 and 9.
    minMax3(p, q, 9);
    EXPECT_EQ(p, 2);
    EXPECT_EQ(q, 9);
    p = 5;
    q = 8;
    minMax3(p, q, -1);
    EXPECT_EQ(p, -1);
    EXPECT_EQ(q, 8);

    int32_t a = 1, b = 2;
    swapInt(a, b);
    EXPECT_EQ(a, 2);
    float fa = 1.5f, fb = -2.0f;
    swapSingle(fa, fb);
    EXPECT_EQ(fa, -2.0f);
    int x = 0, y = 0;
    void* pa = &x;
    void* pb = &y;
    swapPointer(pa, pb);
    EXPECT_EQ(pa, &y);
    uint8_t ba = 1, bb = 200;
    swapByte(ba, bb);
    EXPECT_EQ(ba, 200);
    swapByte2(ba, bb);
    EXPECT_EQ(ba, 1);
    uint16_t w = 0x1234;
    // Unlike the swaps above, this works within one value: its high and low bytes trade places.
    swapWord(w);
    EXPECT_EQ(w, 0x3412);
}

TEST(GeometryRanges, HypotAndRoundSingle) {
    EXPECT_EQ(hypotSingle(3.0f, 4.0f), 5.0f);
    struct Case {
        float v;
        int32_t expected;
    };
    // Ties go to the even neighbour, so 0.5 and 2.5 go down and 1.5 goes up. NaN gives 0, which a
    // caller cannot tell from a true zero.
    const Case cases[] = {{0.5f, 0},  {1.5f, 2},    {2.5f, 2},    {-0.5f, 0},    {-1.5f, -2},
                          {2.49f, 2}, {-2.51f, -3}, {3e9f, kMax}, {-3e9f, kMin}, {NAN, 0}};
    for (const Case& c : cases) EXPECT_EQ(roundSingle(c.v), c.expected) << c.v;
}

TEST(GeometryRanges, RoundSmallSingleRoundsHalvesToEven) {
    // 0.49999997 is the largest float below a half; adding 0.5 in float gives 1.0, so floor(v +
    // 0.5) would return 1. 4194303.5 goes up because 4194304 is the even neighbour.
    struct Case {
        float v;
        int32_t expected;
    };
    // Up to 2^22 - 1, where a sum with 1.5 x 2^23 still has a unit in the last place of 1.
    const Case cases[] = {{0.0f, 0},
                          {0.5f, 0},
                          {1.5f, 2},
                          {2.5f, 2},
                          {0.49999997f, 0},
                          {254.5f, 254},
                          {255.5f, 256},
                          {1022.5f, 1022},
                          {1023.49f, 1023},
                          {4194302.5f, 4194302},
                          {4194303.5f, 4194304}};
    for (const Case& c : cases) EXPECT_EQ(roundSmallSingle(c.v), c.expected) << c.v;
}

TEST(GeometryFractions, Gcd) {
    struct Case {
        int32_t a, b, g;
    };
    // Signs are dropped, with one exception: gcd(kMin, 0) is 2^31, which int32 cannot hold as a
    // positive number, so kMin comes back. gcd(0, 0) is 0 and must be checked before it serves as
    // a divisor.
    const Case cases[] = {{-12, 18, 6}, {7, 0, 7},    {0, -9, 9},      {0, 0, 0},
                          {17, 5, 1},   {kMin, 6, 2}, {kMin, 0, kMin}, {-4, -6, 2}};
    for (const Case& c : cases) EXPECT_EQ(gcd(c.a, c.b), c.g) << c.a << " " << c.b;
}

TEST(GeometryFractions, Predicates) {
    EXPECT_TRUE(sameFraction(TFraction{2, 4}, TFraction{1, 2}));
    EXPECT_FALSE(sameFraction(TFraction{3, 6}, TFraction{2, 3}));
    EXPECT_TRUE(sameFraction(TFraction{0, 5}, TFraction{0, 7}));  // both 0/1
    EXPECT_TRUE(sameFraction(TFraction{0, 0}, TFraction{0, 0}));  // no divisor, no crash
    // Dividing kMin by -1 gives 2^31, which overflows int32 and is undefined in C++, so this pair
    // must avoid the plain division, here and in isWholeFraction.
    EXPECT_TRUE(sameFraction(TFraction{kMin, -1}, TFraction{kMin, -1}));
    EXPECT_EQ(fractionToFloat(TFraction{1, 0}), 32767.0f);
    EXPECT_EQ(fractionToFloat(TFraction{1, 4}), 0.25f);
    EXPECT_EQ(fractionToFloat(TFraction{-3, 2}), -1.5f);
    EXPECT_TRUE(isWholeFraction(TFraction{6, 3}));
    EXPECT_TRUE(isWholeFraction(TFraction{-6, 3}));
    EXPECT_FALSE(isWholeFraction(TFraction{7, 3}));
    EXPECT_FALSE(isWholeFraction(TFraction{7, 0}));
    EXPECT_TRUE(isWholeFraction(TFraction{kMin, -1}));
    EXPECT_TRUE(isFractionOne(TFraction{3, 3}));
    EXPECT_FALSE(isFractionOne(TFraction{3, 4}));
    EXPECT_TRUE(isFractionAtLeastOne(TFraction{4, 3}));
    EXPECT_TRUE(isFractionAtLeastOne(TFraction{3, 3}));
    EXPECT_FALSE(isFractionAtLeastOne(TFraction{2, 3}));
}

TEST(GeometrySaturate, Table) {
    // A double holds int32 values exactly, so the limits and the numbers one beyond them can be
    // told apart; a float would merge 2147483647 with 2147483648.
    EXPECT_EQ(saturateToInt32(2147483647.0), kMax);
    EXPECT_EQ(saturateToInt32(2147483648.0), kMax);
    EXPECT_EQ(saturateToInt32(-2147483648.0), kMin);
    EXPECT_EQ(saturateToInt32(-2147483649.0), kMin);
    EXPECT_EQ(saturateToInt32(-2.9), -2);  // toward zero
    EXPECT_EQ(saturateToInt32(2.9), 2);
    EXPECT_EQ(saturateToInt32(NAN), 0);
    EXPECT_EQ(saturateToInt32(INFINITY), kMax);
}

TEST(GeometryClampToInt32, Table) {
    struct Case {
        int64_t v;
        int32_t want;
    };
    // The pairs one step apart at the limits catch a plain cast, which would wrap kMax + 1 to
    // kMin.
    const Case cases[] = {
        {0, 0},
        {-5, -5},
        {int64_t(kMax), kMax},
        {int64_t(kMax) + 1, kMax},
        {int64_t(kMin), kMin},
        {int64_t(kMin) - 1, kMin},
        {std::numeric_limits<int64_t>::max(), kMax},
        {std::numeric_limits<int64_t>::min(), kMin},
    };
    for (const Case& c : cases) EXPECT_EQ(clampToInt32(c.v), c.want) << c.v;
}

}  // namespace
