#include "shell/gridsnap.h"

#include <gtest/gtest.h>

namespace {

TEST(GridColors, TheColourIsMixedWithWhiteByItsOpacity) {
    struct Case {
        uint32_t gridColor;
        uint8_t b, g, r;     // line colour
        uint8_t hb, hg, hr;  // highlight colour
    };
    const Case cases[] = {
        // The default: opacity 128, black.  int(0 x 128 / 255 + 127) = 127; the inverted 255:
        // int(255 x 128 / 255 + 127) = 255.
        {0x80000000u, 127, 127, 127, 255, 255, 255},
        // Opacity 0: every byte 0 x 0 + 255 = 255, white, whatever the colour.
        {0x00123456u, 255, 255, 255, 255, 255, 255},
        // Opacity 255: the colour itself (B 0x56 = 86, G 0x34 = 52, R 0x12 = 18); the
        // highlight its inverse 169, 203, 237.
        {0xFF123456u, 86, 52, 18, 169, 203, 237},
        // c = 1 at opacity 128: 128 / 255 + 127 = 127.50 truncates to 127 (rounding would give
        // 128); its inverse 254: 254 x 128 / 255 + 127 = 254.50 -> 254.
        {0x80010101u, 127, 127, 127, 254, 254, 254},
        // c = 200 at opacity 100: 78.43 + 155 = 233.43 -> 233; inverse 55: 21.57 + 155 = 176.57
        // -> 176.
        {0x64C8C8C8u, 233, 233, 233, 176, 176, 176},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gridColor);
        const sBGRA line = gridLineColor(c.gridColor);
        const sBGRA high = gridHighlightColor(c.gridColor);
        EXPECT_EQ(line.B, c.b);
        EXPECT_EQ(line.G, c.g);
        EXPECT_EQ(line.R, c.r);
        EXPECT_EQ(line.A, 0);
        EXPECT_EQ(high.B, c.hb);
        EXPECT_EQ(high.G, c.hg);
        EXPECT_EQ(high.R, c.hr);
    }
    // The word a drawing leaves: 0x00RRGGBB.
    EXPECT_EQ(gridPixelWord(sBGRA{86, 52, 18, 99}), 0x00123456u);
}

TEST(GridThinning, LinesCloserThanFourPixelsAreThinnedOut) {
    struct Case {
        int32_t step;
        float zoom;
        int32_t cropping;
    };
    const Case cases[] = {
        {32, 1.0f, 0},      {32, 0.125f, 0},  // int(32 / 8) = 4: every line
        {32, 0.0625f, 2},                     // int(32 / 16) = 2, int(64 / 16) = 4
        {32, 1.0f / 12, 2},                   // int(2.67) = 2, int(5.33) = 5
        {32, 1.0f / 24, 3},                   // int(1.33), int(2.67), int(4.0) = 4
        {2, 0.0625f, 32},                     // int(k x 2 / 16) >= 4 first at k = 32
        {5, 0.75f, 2},                        // int(3.75) = 3, int(7.5) = 7
        {4, 1.0f, 0},                         // exactly 4
        {3, 1.0f, 2},                         // 3, then 6
        {32, 0.0f, 0},                        // no zoom, no thinning
        {0, 1.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.step << " at " << c.zoom);
        EXPECT_EQ(gridCroppingCount(c.step, c.zoom), c.cropping);
    }
    EXPECT_EQ(gridDrawnStep(32, 0), 32);
    EXPECT_EQ(gridDrawnStep(32, 2), 64);
    EXPECT_TRUE(isDrawnGridLine(64, 32, 2));
    EXPECT_FALSE(isDrawnGridLine(32, 32, 2));
    EXPECT_TRUE(isDrawnGridLine(32, 32, 0));
    EXPECT_FALSE(isDrawnGridLine(-32, 32, 0));
}

TEST(GridSnap, TheCandidateOfAnAxisIsTheNearerLineWithinHalfAStep) {
    struct Case {
        int32_t p, step, cropping;
        bool found;
        int32_t pos, dist;
    };
    const Case cases[] = {
        // Lines 32 and 64 around 40; 40 < 32 + 16: the lower one at 8.
        {40, 32, 0, true, 32, 8},
        {5, 32, 0, true, 0, 5},
        {47, 32, 0, true, 32, 15},
        {50, 32, 0, true, 64, 14},  // 50 > 64 - 16: the upper one
        // Exactly half a step from both (16 and 48): neither.
        {16, 32, 0, false, 0, 0},
        {48, 32, 0, false, 0, 0},
        // Before the paper, truncated toward zero: -5 div 32 = 0, lines 0 and 32; -40 div 32
        // = -1, lines -32 and 0.
        {-5, 32, 0, true, 0, 5},
        {-40, 32, 0, true, -32, 8},
        // Thinned by 2: the drawn lines are 0, 64, 128; 40 lies in [0 + 16, 64 - 16].
        {40, 32, 2, false, 0, 0},
        {50, 32, 2, true, 64, 14},
        {70, 32, 2, true, 64, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p << " step " << c.step << " x" << c.cropping);
        const SGridCandidate got = nearGridCandidate(c.p, c.step, c.cropping);
        EXPECT_EQ(got.found, c.found);
        if (!c.found) continue;
        EXPECT_EQ(got.pos, c.pos);
        EXPECT_EQ(got.dist, c.dist);
    }
}

TEST(GridSnap, AToolSnapsToACrossingOrOneLineTheBrushToOneLine) {
    struct Case {
        sPos p;
        sSize grid;
        int32_t crop;
        bool brush;
        sPos snapped;  // (100000, 100000) snapped from p
    };
    const Case cases[] = {
        // (40, 5): vertical 32 at 8, horizontal 0 at 5, both within 32 div 4 = 8: both taken,
        // but 0 is no line: x 32, y kept.
        {{40, 5}, {32, 32}, 0, false, {32, 5}},
        // (33, 34): 1 and 2 from 32: the crossing.
        {{33, 34}, {32, 32}, 0, false, {32, 32}},
        // The brush at (35, 100): vertical 32 at 3, horizontal 96 at 4: the vertical line.
        {{35, 100}, {32, 32}, 0, true, {32, 100}},
        // (44, 36): vertical at 12 is beyond a quarter, horizontal at 4 nearer: y 32 only.
        {{44, 36}, {32, 32}, 0, false, {44, 32}},
        // Equal distances go to the vertical line: a tool beyond a quarter (10 and 10) ...
        {{42, 42}, {32, 32}, 0, false, {32, 42}},
        // ... the brush within it (3 and 3) ...
        {{35, 35}, {32, 32}, 0, true, {32, 35}},
        // ... while a tool within it takes the crossing.
        {{35, 35}, {32, 32}, 0, false, {32, 32}},
        // An axis without a candidate never wins: x 16 is half a step from both lines.
        {{16, 40}, {32, 32}, 0, false, {16, 32}},
        {{16, 40}, {32, 32}, 0, true, {16, 32}},
        {{16, 16}, {32, 32}, 0, false, {16, 16}},
        // The only candidate is the line at 0: nothing moves.
        {{16, 3}, {32, 32}, 0, true, {16, 3}},
        // Thinned by 2 (zoom 1/16): 40 reaches no drawn line, 70 reaches 64 at 6 ...
        {{40, 70}, {32, 32}, 2, false, {40, 64}},
        // ... where every line is drawn the same point snaps to the crossing (32, 64).
        {{40, 70}, {32, 32}, 0, false, {32, 64}},
        // A grid of 32 x 16: 4 <= 32 div 4 and 4 <= 16 div 4: the crossing (32, 16) ...
        {{36, 20}, {32, 16}, 0, false, {32, 16}},
        // ... 5 > 16 div 4: one line, the vertical one at 4 (5 is not smaller).
        {{36, 21}, {32, 16}, 0, false, {32, 21}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "(" << c.p.X << ", " << c.p.Y << ") brush " << c.brush << " x" << c.crop);
        const SSnapLines lines = chooseSnapLines(c.p, c.grid, c.crop, c.crop, c.brush);
        sPos d{-1, -1};
        snapToLines(d, c.p, lines);
        EXPECT_EQ(d.X, c.snapped.X);
        EXPECT_EQ(d.Y, c.snapped.Y);
        // The brush never takes both lines.
        if (c.brush) {
            EXPECT_TRUE(lines.x == 0 || lines.y == 0);
        }
    }
}

TEST(GridHighlight, TheNearestLineOfTheNearerAxisIsHighlighted) {
    struct Case {
        sPos p;
        int32_t crop;
        int32_t oldX, oldY;
        bool changed;
        int32_t zx, zy;
        bool gridX;
    };
    const Case cases[] = {
        // (40, 5): zx = (40 + 16) div 32 = 1, zy = 21 div 32 = 0; |40 - 32| = 8 > |5 - 0|:
        // the horizontal line.
        {{40, 5}, 0, 0, 0, true, 1, 0, false},
        // (33, 100): zx 1, zy 116 div 32 = 3; 1 <= 4: the vertical line.
        {{33, 100}, 0, 0, 0, true, 1, 3, true},
        // The same indices as highlighted: nothing changes.
        {{34, 101}, 0, 1, 3, false, 1, 3, false},
        // Equal distances (4 and 4) go to the vertical line.
        {{36, 100}, 0, 0, 0, true, 1, 3, true},
        // Thinned by 2: indices 1 and 3 are not drawn and stay the highlighted 0 and 0.
        {{33, 100}, 2, 0, 0, false, 0, 0, false},
        // zx = 76 div 32 = 2 is drawn; zy stays 0: |60 - 64| = 4 <= |100 - 0|.
        {{60, 100}, 2, 0, 0, true, 2, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.p.X << ", " << c.p.Y << ") x" << c.crop);
        int32_t zx = -7, zy = -7;
        bool gx = true, gy = true;
        EXPECT_EQ(
            chooseGridHighlight(c.p, {32, 32}, c.crop, c.crop, c.oldX, c.oldY, zx, zy, gx, gy),
            c.changed);
        EXPECT_EQ(zx, c.zx);
        EXPECT_EQ(zy, c.zy);
        if (!c.changed) continue;
        EXPECT_EQ(gx, c.gridX);
        EXPECT_EQ(gy, !c.gridX);
    }
}

}  // namespace
