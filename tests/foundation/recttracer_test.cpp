/*
 * Checks a tracer that reduces many added rectangles to at most four, which together still cover
 * all of them. It has to be given a size first, as nothing fits into an area of zero. An added
 * rectangle is clipped to the area, then joins one it touches, takes a free place, or with four
 * held joins the nearest; a grown union can absorb others in turn. Some tests call the finding,
 * merging and compacting steps directly. x1 and y1 lie just outside a rectangle, yet a shared edge
 * or corner counts as touching.
 */
#include "foundation/recttracer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

bool sameRect(const sRect& a, const sRect& b) {
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

// Order counts as well as content. The ASSERT leaves this helper before a wrong count can lead to
// comparing places that hold nothing, but the calling test carries on.
void expectRects(const SRectTracer& t, const std::vector<sRect>& want) {
    ASSERT_EQ(t.cnt, int32_t(want.size()));
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_TRUE(sameRect(t.rects[i], want[i]))
            << i << ": " << t.rects[i].x0 << "," << t.rects[i].y0 << "," << t.rects[i].x1 << ","
            << t.rects[i].y1;
}

SRectTracer tracer(int32_t w, int32_t h) {
    SRectTracer t;
    setRectTracerSize(t, {w, h});
    return t;
}

TEST(RectTracer, TouchingRectanglesMerge) {
    SRectTracer t = tracer(100, 100);
    ASSERT_TRUE(addTracerRect(t, {0, 0, 10, 10}));
    ASSERT_TRUE(addTracerRect(t, {10, 0, 20, 10}));  // shares the edge x = 10
    expectRects(t, {{0, 0, 20, 10}});
    ASSERT_TRUE(addTracerRect(t, {20, 10, 30, 20}));  // shares only the corner (20, 10)
    expectRects(t, {{0, 0, 30, 20}});
    ASSERT_TRUE(addTracerRect(t, {5, 5, 8, 8}));  // inside
    expectRects(t, {{0, 0, 30, 20}});
    ASSERT_TRUE(addTracerRect(t, {31, 21, 40, 30}));  // one pixel apart on both axes
    expectRects(t, {{0, 0, 30, 20}, {31, 21, 40, 30}});
}

TEST(RectTracer, ClipsToItsAreaAndRefusesWhatLiesOutside) {
    SRectTracer t = tracer(100, 50);
    // This one and the next only meet the border of the area, so clipping leaves no pixel.
    // Touching is enough to merge with a held rectangle, but not to enter the area.
    EXPECT_FALSE(addTracerRect(t, {100, 0, 110, 10}));
    EXPECT_FALSE(addTracerRect(t, {-20, 0, 0, 10}));
    EXPECT_FALSE(addTracerRect(t, {10, 10, 10, 20}));  // empty
    EXPECT_EQ(t.cnt, 0);
    ASSERT_TRUE(addTracerRect(t, {95, 40, 120, 70}));
    expectRects(t, {{95, 40, 100, 50}});
    EXPECT_FALSE(addTracerRect(t, {0, 50, 10, 60}));
    EXPECT_EQ(t.cnt, 1);

    SRectTracer zero;
    EXPECT_FALSE(addTracerRect(zero, {0, 0, 1, 1}));  // no area until sized
    // Clearing drops the area as well as the rectangles, so the tracer must be sized again before
    // it accepts anything.
    clearRectTracer(t);
    EXPECT_EQ(t.cnt, 0);
    EXPECT_EQ(t.allSize.x, 0);
}

TEST(RectTracer, AFifthSeparateRectangleJoinsTheNearest) {
    SRectTracer t = tracer(100, 100);
    for (sRect r :
         {sRect{0, 0, 10, 10}, sRect{20, 0, 30, 10}, sRect{0, 20, 10, 30}, sRect{20, 20, 30, 30}})
        ASSERT_TRUE(addTracerRect(t, r));
    // Squared gaps to (50, 50, 60, 60): 40² + 40², 20² + 40², 40² + 20², 20² + 20²: the last.
    ASSERT_TRUE(addTracerRect(t, {50, 50, 60, 60}));
    expectRects(t, {{0, 0, 10, 10}, {20, 0, 30, 10}, {0, 20, 10, 30}, {20, 20, 60, 60}});
}

TEST(RectTracer, AMergedUnionAbsorbsTheRectanglesItNowTouches) {
    SRectTracer t = tracer(100, 100);
    for (sRect r :
         {sRect{0, 0, 10, 10}, sRect{14, 0, 24, 10}, sRect{50, 50, 60, 60}, sRect{80, 80, 90, 90}})
        ASSERT_TRUE(addTracerRect(t, r));
    // (0, 12, 20, 14) is 2 rows below both of the first two (gap 4, equal areas: the first).
    // Their union (0, 0, 20, 14) overlaps the second, which it then takes in.
    ASSERT_TRUE(addTracerRect(t, {0, 12, 20, 14}));
    // One add caused two joins, so the count falls from 4 to 3 and the later rectangles move up in
    // order.
    expectRects(t, {{0, 0, 24, 14}, {50, 50, 60, 60}, {80, 80, 90, 90}});
}

TEST(RectTracer, NearestPrefersTheSmallerAreaThenTheFirst) {
    SRectTracer t = tracer(100, 100);
    ASSERT_TRUE(addTracerRect(t, {0, 0, 10, 10}));  // area 100
    ASSERT_TRUE(addTracerRect(t, {20, 0, 25, 5}));  // area 25
    // (13, 0, 17, 1): x gaps 3 and 3.
    EXPECT_EQ(findNearestRect(t, {13, 0, 17, 1}), 1);
    SRectTracer u = tracer(100, 100);
    ASSERT_TRUE(addTracerRect(u, {0, 0, 10, 10}));
    ASSERT_TRUE(addTracerRect(u, {20, 0, 30, 10}));
    EXPECT_EQ(findNearestRect(u, {13, 0, 17, 1}), 0);
    EXPECT_EQ(findNearestRect(u, {16, 0, 18, 1}), 1);  // gaps 6 and 2

    SRectTracer empty = tracer(10, 10);
    EXPECT_EQ(findNearestRect(empty, {0, 0, 1, 1}), -1);
    EXPECT_EQ(findTouchingRect(empty, {0, 0, 1, 1}), -1);
    EXPECT_EQ(findTouchingRect(u, {30, 10, 31, 11}), 1);  // corner
    EXPECT_EQ(findTouchingRect(u, {11, 11, 19, 12}), -1);
}

// Each call makes at most one join, so a caller repeats it until it answers false. That ends,
// because each join lowers cnt by one.
TEST(RectTracer, CompactTracerAnswersWhetherItMerged) {
    SRectTracer t = tracer(100, 100);
    EXPECT_FALSE(compactTracer(t));  // nothing held
    // The fields are set directly because addTracerRect would have merged the touching pair at
    // once.
    t.cnt = 3;
    t.rects[0] = {0, 0, 10, 10};
    t.rects[1] = {50, 50, 60, 60};
    t.rects[2] = {10, 0, 20, 10};  // touches the first
    EXPECT_TRUE(compactTracer(t));
    expectRects(t, {{0, 0, 20, 10}, {50, 50, 60, 60}});
    EXPECT_FALSE(compactTracer(t));
    expectRects(t, {{0, 0, 20, 10}, {50, 50, 60, 60}});

    t.cnt = 1;
    EXPECT_FALSE(compactTracer(t));

    // A chain 0 - 2 - 1: one step joins 0 and 2, the next joins the result and 1.
    t.cnt = 3;
    t.rects[0] = {0, 0, 10, 10};
    t.rects[1] = {20, 0, 30, 10};
    t.rects[2] = {10, 0, 20, 10};
    EXPECT_TRUE(compactTracer(t));
    EXPECT_EQ(t.cnt, 2);
    EXPECT_TRUE(compactTracer(t));
    expectRects(t, {{0, 0, 30, 10}});
    EXPECT_FALSE(compactTracer(t));
}

TEST(RectTracer, MergeStepsByIndex) {
    SRectTracer t = tracer(100, 100);
    EXPECT_TRUE(mergeTracerRect(t, -1, {1, 1, 2, 2}));  // none held: the only one
    expectRects(t, {{1, 1, 2, 2}});
    EXPECT_FALSE(mergeTracerRect(t, 1, {5, 5, 6, 6}));  // names no held rectangle
    EXPECT_FALSE(mergeTracerRect(t, 4, {5, 5, 6, 6}));
    EXPECT_TRUE(mergeTracerRect(t, 0, {5, 5, 6, 6}));  // joined although apart
    expectRects(t, {{1, 1, 6, 6}});
    // With one rectangle held, index 0 has no partner to join, and 3 and -1 name no held
    // rectangle.
    EXPECT_FALSE(mergeTracerFrom(t, 0));
    EXPECT_FALSE(mergeTracerFrom(t, 3));
    EXPECT_FALSE(mergeTracerFrom(t, -1));
}

// The first row grows to (0, 0, 128, 32). The first block of the next row touches it, and their
// union is already (0, 0, 128, 64), so the rest of that row falls inside.
TEST(RectTracer, BlocksAddedRowByRowBecomeOneRectangle) {
    SRectTracer t = tracer(128, 96);
    for (int32_t by = 0; by < 3; ++by)
        for (int32_t bx = 0; bx < 4; ++bx)
            ASSERT_TRUE(addTracerRect(t, {32 * bx, 32 * by, 32 * bx + 32, 32 * by + 32}));
    expectRects(t, {{0, 0, 128, 96}});
}

// Many scattered adds: after each one at most four rectangles, inside the area, none touching
// another, and every rectangle added so far (as clipped) lies inside one of them.
TEST(RectTracer, ManyAddsStayCoveredAndSeparate) {
    const sSize area{300, 200};
    SRectTracer t = tracer(area.x, area.y);
    std::vector<sRect> added;
    int32_t mostHeld = 0;
    uint32_t r = 2024;
    // The fixed start value makes a failing step repeatable. The low 8 bits are dropped because
    // they repeat with short periods in a generator modulo 2^32.
    auto rnd = [&r](int32_t n) {
        r = r * 1664525u + 1013904223u;
        return int32_t((r >> 8) % uint32_t(n));
    };
    for (int i = 0; i < 400; ++i) {
        // Positions run from -20 to 319 and 219, so some rectangles are cut by the border and some
        // miss the area entirely.
        const int32_t x = rnd(340) - 20, y = rnd(240) - 20;
        sRect a{x, y, x + 1 + rnd(12), y + 1 + rnd(12)};
        sRect c{std::max(a.x0, 0), std::max(a.y0, 0), std::min(a.x1, area.x),
                std::min(a.y1, area.y)};
        const bool inside = c.x0 < c.x1 && c.y0 < c.y1;
        ASSERT_EQ(addTracerRect(t, a), inside);
        if (inside) added.push_back(c);

        ASSERT_LE(t.cnt, 4);
        mostHeld = std::max(mostHeld, t.cnt);
        for (int32_t k = 0; k < t.cnt; ++k) {
            const sRect& h = t.rects[k];
            ASSERT_TRUE(h.x0 >= 0 && h.y0 >= 0 && h.x1 <= area.x && h.y1 <= area.y);
            for (int32_t m = k + 1; m < t.cnt; ++m) {
                const sRect& o = t.rects[m];
                // The comparisons are strict because equal coordinates mean a shared edge or
                // corner, which should have been merged.
                const bool apart = o.x0 > h.x1 || h.x0 > o.x1 || o.y0 > h.y1 || h.y0 > o.y1;
                ASSERT_TRUE(apart) << "step " << i << ": " << k << " and " << m << " touch";
            }
        }
        for (const sRect& c2 : added) {
            // One held rectangle must contain c2 whole; two covering it jointly do not count.
            // Earlier adds are checked again at each step, so a join that loses old ground is
            // caught.
            bool covered = false;
            for (int32_t k = 0; k < t.cnt; ++k) {
                const sRect& h = t.rects[k];
                covered |= h.x0 <= c2.x0 && h.y0 <= c2.y0 && c2.x1 <= h.x1 && c2.y1 <= h.y1;
            }
            ASSERT_TRUE(covered) << "step " << i;
        }
    }
    EXPECT_EQ(mostHeld, 4);  // the run did reach the limit
}

}  // namespace
