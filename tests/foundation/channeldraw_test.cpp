#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "foundation/channel.h"

namespace {

std::vector<uint8_t> rows(const TChannel& ch) {
    std::vector<uint8_t> out;
    for (int32_t y = 0; y < ch.m_dwHeight; ++y) {
        for (int32_t x = 0; x < ch.m_dwWidth; ++x) out.push_back(ch.getColor(x, y));
    }
    return out;
}

struct Px {
    int32_t x, y;
    uint8_t v;
};

// Every pixel not listed must be 0.
void expectOnly(const TChannel& ch, const std::vector<Px>& set, const char* what) {
    for (int32_t y = 0; y < ch.m_dwHeight; ++y) {
        for (int32_t x = 0; x < ch.m_dwWidth; ++x) {
            uint8_t want = 0;
            for (const Px& p : set) {
                if (p.x == x && p.y == y) want = p.v;
            }
            EXPECT_EQ(ch.getColor(x, y), want) << what << " at " << x << "," << y;
        }
    }
}

void expectAt(const TChannel& ch, const std::vector<Px>& set, const char* what) {
    for (const Px& p : set)
        EXPECT_EQ(ch.getColor(p.x, p.y), p.v) << what << " " << p.x << "," << p.y;
}

// ---- circles ----

TEST(ChannelDrawTest, TinyCircleCoversNineSamples) {
    // r = 0.4 at (10.5, 10.5): pixel range 10..10, R2 = 2², corner (50 - 52, 50 - 52);
    // offsets -2..2 with a² + b² < 4 are the 9 of -1..1: 255 x 9 div 25 = 91.
    TChannel ch(20, 20);
    ch.pv11_DrawCircle(10.5f, 10.5f, 0.4f, 255, 1.0f, true, false);
    expectOnly(ch, {{10, 10, 91}}, "r 0.4");
}

TEST(ChannelDrawTest, CircleOfRadiusFourClassifiesCorners) {
    // r = 4 at (10, 10): R2 = 20² = 400, centre 50 in fifths.
    //  (10, 10): corners (0,0)..(5,5) inside: interior.
    //  (11, 11): corners up to (10,10), 200 < 400: interior.
    //  (13, 12): v = 15, t = 10: (15,10) inside, (20,10) outside: edge; samples a = 15..19,
    //            b = 10..14 with a² + b² < 400: 4 + 2 + 1 = 7.
    //  (14, 10): all four corners at distance >= 20: skipped.
    struct Case {
        const char* name;
        bool smooth;
        std::vector<Px> expect;
    };
    const Case cases[] = {
        // 255 x 7 div 25 = 71.
        {"plain", false, {{10, 10, 255}, {11, 11, 255}, {13, 12, 71}, {14, 10, 0}}},
        // o(10,10) = 255, A = 255 x 255 div 256 = 254; o(11,11) = 255 - 50 x 255 div 400 = 224,
        // A = 223; o(13,12) = 255 - 325 x 255 div 400 = 48, B = 255 x 48 x 7 div 6400 = 13.
        {"smooth", true, {{10, 10, 254}, {11, 11, 223}, {13, 12, 13}, {14, 10, 0}}},
    };
    for (const Case& c : cases) {
        TChannel ch(20, 20);
        ch.pv11_DrawCircle(10.0f, 10.0f, 4.0f, 255, 1.0f, true, c.smooth);
        expectAt(ch, c.expect, c.name);
        // Only raising: a second stroke changes nothing.
        const std::vector<uint8_t> before = rows(ch);
        ch.pv11_DrawCircle(10.0f, 10.0f, 4.0f, 255, 1.0f, true, c.smooth);
        EXPECT_EQ(rows(ch), before) << c.name;
    }
    TChannel ch8(20, 20);
    ch8.exDrawCircle8(10.0f, 10.0f, 4.0f, 255, 1.0f, true, true);
    expectAt(ch8, {{10, 10, 255}, {11, 11, 255}, {13, 12, 71}, {14, 10, 0}}, "exDrawCircle8");
}

TEST(ChannelDrawTest, CircleBlendsWhenNotOnlyRaising) {
    // alpha 0.5: a255 = 127.  Interior: blendByte(0, 255, 127) = 127.  Edge (13, 12):
    // A = 127 x 7 div 25 = 35.
    TChannel ch(20, 20);
    ch.exDrawCircle8(10.0f, 10.0f, 4.0f, 255, 0.5f, true, false);
    expectAt(ch, {{10, 10, 127}, {13, 12, 35}, {14, 10, 0}}, "exDrawCircle8 0.5");

    // pv11 edge without only-raise: half-delta of 255 at B = 71 onto 0:
    // halfDeltaTable[71][127] = 2 x 71 x 127 div 255 = 70.
    TChannel hd(20, 20);
    hd.pv11_DrawCircle(10.0f, 10.0f, 4.0f, 255, 1.0f, false, false);
    expectAt(hd, {{10, 10, 255}, {13, 12, 70}}, "pv11 blend");
}

TEST(ChannelDrawTest, SmallCircleSamplesEveryPixelOfItsSquare) {
    // r = 1 at (2, 2): every pixel of 1..3 x 1..3 is an edge pixel; R2 = 25, centre 10.
    //  (1,1): |a|, |b| in 1..5: 4 + 4 + 3 + 2 = 13 -> 255 x 13 div 25 = 132
    //  (2,1), (1,2): a in 0..4, |b| in 1..5: 4 + 4 + 4 + 3 + 2 = 17 -> 173
    //  (2,2): a, b in 0..4: 5 + 5 + 5 + 4 + 3 = 22 -> 224
    //  column 3 and row 3: a >= 5: 0.
    TChannel ch(6, 6);
    ch.exDrawCircle8(2.0f, 2.0f, 1.0f, 255, 1.0f, true, false);
    expectOnly(ch, {{1, 1, 132}, {2, 1, 173}, {1, 2, 173}, {2, 2, 224}}, "r 1");

    // Without anti-aliasing every edge pixel is painted fully: the whole bounding square.
    TChannel sq(6, 6);
    sq.exDrawCircle8(2.0f, 2.0f, 1.0f, 255, 1.0f, false, false);
    std::vector<Px> full;
    for (int y = 1; y <= 3; ++y)
        for (int x = 1; x <= 3; ++x) full.push_back({x, y, 255});
    expectOnly(sq, full, "no antialias");
}

TEST(ChannelDrawTest, CircleEdgeCases) {
    TChannel ch(8, 8);
    ch.pv11_DrawCircle(4, 4, 0, 255, 1, false, true);
    ch.pv11_DrawCircle(4, 4, -3, 255, 1, false, true);
    ch.exDrawCircle8(4, 4, 0, 255, 1, true, false);
    ch.pv11_DrawCircle(4, 4, 0.1f, 255, 1, false, true);  // below a fifth: no sample
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ch.pv11_DrawCircle(nan, 4, 3, 255, 1, false, true);
    ch.exDrawCircle8(4, 4, nan, 255, 1, true, false);
    ch.pv11_DrawCircle(1e30f, -1e30f, 5, 255, 1, false, true);
    for (uint8_t b : rows(ch)) EXPECT_EQ(b, 0);
    // Partly outside: only the inside part is drawn, nothing crashes.
    ch.pv11_DrawCircle(0, 0, 3, 255, 1, true, false);
    EXPECT_GT(ch.getColor(0, 0), 0);
    TChannel empty;
    empty.pv11_DrawCircle(0, 0, 3, 255, 1, true, false);
}

TEST(ChannelDrawTest, SmoothingFarFromTheCentreNeeds64Bits) {
    // Centre (-6553.6, 0.5), r = 9268.2: in fifths cx = -32768, cy = 2, R2 = 46341² =
    // 2147488281 (beyond 32 bits).  Pixel (0, 0): v = 32768, t = -2, d = 1073741828;
    // o = 255 - d x 255 div R2 = 255 - 127 = 128 and A = 255 x 128 div 256 = 127.  Every pixel of
    // the 4 x 4 channel stays below the next step of d x 255 div R2 (128), so all are 127.
    TChannel ch(4, 4);
    ch.pv11_DrawCircle(-6553.6f, 0.5f, 9268.2f, 255, 1.0f, true, true);
    for (uint8_t b : rows(ch)) EXPECT_EQ(b, 127);

    // A radius whose squared size in fifths passes 64 bits: every pixel interior, o = 255.
    TChannel big(4, 4);
    big.pv11_DrawCircle(2.0f, 2.0f, 1e9f, 255, 1.0f, true, true);
    for (uint8_t b : rows(big)) EXPECT_EQ(b, 254);
    TChannel big8(4, 4);
    big8.exDrawCircle8(2.0f, 2.0f, 1e9f, 255, 1.0f, true, true);
    for (uint8_t b : rows(big8)) EXPECT_EQ(b, 255);
}

// ---- the put hook ----

struct ExCall {
    int32_t x, y;
    uint32_t col, a;
};
std::vector<ExCall> g_calls;
bool recordPut(TChannel*, int32_t x, int32_t y, uint32_t col, uint32_t a) {
    g_calls.push_back({x, y, col, a});
    return true;
}

TEST(ChannelDrawTest, ExDrawCircle8WritesThroughTheInstalledPut) {
    EXPECT_EQ(channelExPut(), &channelExPutDefault);
    g_calls.clear();
    const fptrChannelExPut old = setChannelExPut(&recordPut);
    EXPECT_EQ(old, &channelExPutDefault);
    TChannel ch(6, 6);
    ch.exDrawCircle8(2.0f, 2.0f, 1.0f, 200, 1.0f, true, false);
    setChannelExPut(nullptr);
    EXPECT_EQ(channelExPut(), &channelExPutDefault);
    for (uint8_t b : rows(ch)) EXPECT_EQ(b, 0);
    // Nine edge pixels of the square 1..3, each with colour 200 and A = 255 x w div 25.
    ASSERT_EQ(g_calls.size(), 9u);
    for (const ExCall& c : g_calls) {
        EXPECT_EQ(c.col, 200u);
        if (c.x == 2 && c.y == 2) {
            EXPECT_EQ(c.a, 224u);
        }
        if (c.x == 3 || c.y == 3) {
            EXPECT_EQ(c.a, 0u);
        }
    }
}

// ---- runs ----

TEST(ChannelDrawTest, AntiXLineFromTwoToSix) {
    // half = 128, c = 256.  Column 2: e = 128, samples i with |i - 128| < 128: 1..63 -> 63,
    // 63 x 255 >> 6 = 251.  Columns 3..5 fully covered; 1 and 6, 7 have none.
    TChannel ch(10, 3);
    ch.pv61DrawAntiXLine(2.0f, 6.0f, 1, 255, 1.0f, true);
    expectOnly(ch, {{2, 1, 251}, {3, 1, 255}, {4, 1, 255}, {5, 1, 255}}, "x run");
    const std::vector<uint8_t> before = rows(ch);
    ch.pv61DrawAntiXLine(2.0f, 6.0f, 1, 255, 1.0f, true);
    EXPECT_EQ(rows(ch), before);

    TChannel col(3, 10);
    col.pv61DrawAntiYLine(2.0f, 6.0f, 1, 255, 1.0f, true);
    expectOnly(col, {{1, 2, 251}, {1, 3, 255}, {1, 4, 255}, {1, 5, 255}}, "y run");
}

TEST(ChannelDrawTest, AntiRunCoverageTable) {
    struct Case {
        const char* name;
        float x1, x2, alpha;
        std::vector<uint8_t> row;  // columns 0..7 of the row
    };
    const Case cases[] = {
        // 2.5..4.25: half = 56, c = 216.  Column 2: e = 88, i in 33..63 -> 31 -> 123;
        // column 3: 64 -> 255; column 4: e = -40, i in 0..15 -> 16 -> 63.
        {"fractional", 2.5f, 4.25f, 1.0f, {0, 0, 123, 255, 63, 0, 0, 0}},
        // val = trunc(127.5) = 127: 63 x 127 >> 6 = 125.
        {"half alpha", 2.0f, 6.0f, 0.5f, {0, 0, 125, 127, 127, 127, 0, 0}},
        // A run past both ends of the row.
        {"clipped", -3.0f, 20.0f, 1.0f, {255, 255, 255, 255, 255, 255, 255, 255}},
        {"reversed", 6.0f, 2.0f, 1.0f, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        TChannel ch(8, 1);
        ch.pv61DrawAntiXLine(c.x1, c.x2, 0, 255, c.alpha, true);
        EXPECT_EQ(rows(ch), c.row) << c.name;
    }
}

TEST(ChannelDrawTest, AntiRunWithoutOnlyRaiseWritesEveryPixelOfItsRange) {
    // lo = 1, hi = 7: columns 1, 6 and 7 get their coverage 0 too.
    TChannel ch(9, 1);
    ch.PixelFill(200);
    ch.pv61DrawAntiXLine(2.0f, 6.0f, 0, 255, 1.0f, false);
    EXPECT_EQ(rows(ch), (std::vector<uint8_t>{200, 0, 251, 255, 255, 255, 0, 0, 200}));
    // Rows outside the channel are ignored.
    ch.pv61DrawAntiXLine(2.0f, 6.0f, 1, 255, 1.0f, false);
    ch.pv61DrawAntiYLine(2.0f, 6.0f, -1, 255, 1.0f, false);
    EXPECT_EQ(ch.getColor(0, 0), 200);
}

TEST(ChannelDrawTest, ExAntiRunsOnlyRaiseThroughThePut) {
    // mx = 4, r = 2: lo = 2, hi = 6, half = 128, c = 256, val = 255; the row is trunc(1.5) = 1.
    TChannel ch(8, 3);
    *ch.seek(3, 1) = 255;
    g_calls.clear();
    setChannelExPut(&recordPut);
    ch.exDrawAntiXLine(4.0f, 1.5f, 2.0f, 0, 1.0f, false);
    setChannelExPut(nullptr);
    // Column 3 is already 255 and column 6 has coverage 0: three calls.
    ASSERT_EQ(g_calls.size(), 3u);
    EXPECT_EQ(g_calls[0].x, 2);
    EXPECT_EQ(g_calls[0].y, 1);
    EXPECT_EQ(g_calls[0].col, 251u);
    EXPECT_EQ(g_calls[0].a, 255u);
    EXPECT_EQ(g_calls[1].x, 4);
    EXPECT_EQ(g_calls[2].x, 5);
    EXPECT_EQ(g_calls[2].col, 255u);

    TChannel col(3, 8);
    col.exDrawAntiYLine(1.5f, 4.0f, 2.0f, 0, 1.0f, false);
    expectOnly(col, {{1, 2, 251}, {1, 3, 255}, {1, 4, 255}, {1, 5, 255}}, "ex y run");
}

// ---- polygons ----

// The square (2,2)-(6,6).  Rows 2..5 cross the vertical edges at 2 and 6 (the far ends pulled
// to 5.99): runs 2..6 give 251 in column 2 and 255 in 3..5; the column pass gives 251 in row 2.
// The maximum leaves only the corner (2,2) at 251.
std::vector<Px> squarePixels() {
    std::vector<Px> s;
    for (int y = 2; y <= 5; ++y)
        for (int x = 2; x <= 5; ++x) s.push_back({x, y, uint8_t(x == 2 && y == 2 ? 251 : 255)});
    return s;
}

TEST(ChannelDrawTest, PolygonSquare) {
    const sPos pts[] = {{2, 2}, {6, 2}, {6, 6}, {2, 6}};
    TChannel ch(9, 9);
    EXPECT_TRUE(ch.DrawPolygon(pts, 4));
    expectOnly(ch, squarePixels(), "square");

    // Consecutive repeats draw the same.
    const sPos rep[] = {{2, 2}, {2, 2}, {6, 2}, {6, 6}, {6, 6}, {6, 6}, {2, 6}, {2, 2}};
    TChannel ch2(9, 9);
    EXPECT_TRUE(ch2.DrawPolyRect(rep, 8));
    expectOnly(ch2, squarePixels(), "repeats");
}

TEST(ChannelDrawTest, PolygonRefusesShortLists) {
    TChannel ch(9, 9);
    const sPos two[] = {{1, 1}, {7, 7}};
    EXPECT_FALSE(ch.DrawPolygon(two, 2));
    EXPECT_FALSE(ch.DrawPolygon(two, 1));
    EXPECT_FALSE(ch.DrawPolygon(two, 0));
    EXPECT_FALSE(ch.DrawPolygon(two, -5));
    EXPECT_FALSE(ch.DrawPolygon(nullptr, 5));
    EXPECT_FALSE(ch.DrawPolyRect(nullptr, 5));
    // A closed list of 3 (two distinct points) and a triangle that collapses by repeats.
    const sPos closed2[] = {{1, 1}, {7, 7}, {1, 1}};
    EXPECT_FALSE(ch.DrawPolyRect(closed2, 3));
    const sPos collapsed[] = {{1, 1}, {1, 1}, {7, 7}, {1, 1}};
    EXPECT_FALSE(ch.DrawPolyRect(collapsed, 4));
    for (uint8_t b : rows(ch)) EXPECT_EQ(b, 0);
}

TEST(ChannelDrawTest, PolygonTriangle) {
    // Triangle (1,1), (9,1), (1,9).  Row pass: the hypotenuse runs x = 9 - (y' - 1) x 8 / 7.99
    // (its lower end pulled to 8.99); it is shallow (8 >= 7.99) with slope 8 / 7.99, so its
    // crossing moves left by half the slope.  Row 4: crossing 9 - 3.375 x 1.0012516 =
    // 5.620776, B = 5.120150; half = trunc(4.120150 x 32) = 131, c = trunc(6.120150 x 32) = 195;
    // column 5: e = -125, i in 0..5 -> 6 -> 6 x 255 >> 6 = 23.  Column 1 of row 1: the run
    // 1..8.1239 (half 227, c 291), e = 227, i in 1..63 -> 251; the column pass gives the same.
    // The column pass is the mirror image, so (4,5) = (5,4).
    const sPos pts[] = {{1, 1}, {9, 1}, {1, 9}};
    TChannel ch(12, 12);
    ASSERT_TRUE(ch.DrawPolygon(pts, 3));
    expectAt(ch,
             {{1, 1, 251},
              {3, 4, 255},
              {2, 2, 255},
              {5, 4, 23},
              {4, 5, 23},
              {6, 3, 23},
              {3, 6, 23},
              {6, 4, 0},
              {0, 4, 0},
              {4, 0, 0},
              {1, 9, 0}},
             "triangle");
    for (int x = 0; x < 12; ++x) {
        EXPECT_EQ(ch.getColor(x, 0), 0);
        EXPECT_EQ(ch.getColor(x, 9), 0);
    }
    for (int y = 0; y < 12; ++y) EXPECT_EQ(ch.getColor(0, y), 0);
}

TEST(ChannelDrawTest, PolygonPartlyOutside) {
    // Beyond every side: the crossings are clamped to the channel, so rows run 0..6 (half 192,
    // c 192: column 0 has e = 192 and 63 samples, 251) and columns 0..4 (row 0: 251).  The
    // maximum leaves only the corner (0,0) at 251.
    const sPos pts[] = {{-5, -5}, {20, -5}, {20, 20}, {-5, 20}};
    TChannel ch(6, 4);
    ASSERT_TRUE(ch.DrawPolygon(pts, 4));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(ch.getColor(x, y), x == 0 && y == 0 ? 251 : 255);
}

// ---- thick lines ----

TEST(ChannelDrawTest, ThickLineIsARectangle) {
    // (2,5)-(10,5), width 4: offset (0, 2), corners (2,7), (10,7), (10,3), (2,3).  Rows 3..6
    // get runs 2..10 (251 in column 2), columns 2..9 runs 3..7 (251 in row 3); the maximum
    // leaves the corner (2,3) at 251.
    TChannel ch(12, 10);
    ch.DrawNLine(2, 5, 10, 5, 4, 0);
    std::vector<Px> s;
    for (int y = 3; y <= 6; ++y)
        for (int x = 2; x <= 9; ++x) s.push_back({x, y, uint8_t(x == 2 && y == 3 ? 251 : 255)});
    expectOnly(ch, s, "thick line");
}

TEST(ChannelDrawTest, ThickLineOfOnePointDrawsNothing) {
    TChannel ch(12, 10);
    ch.DrawNLine(4, 4, 4, 4, 6, 255);
    for (uint8_t b : rows(ch)) EXPECT_EQ(b, 0);
}

// ---- dot patterns ----

TEST(ChannelDrawTest, PatternPlacesDotsOnTheGrid) {
    // Dots of radius 1 at x, y in {2, 6} (10 > xmax = clampSingle(8, 2, 8)); each dot gives the
    // values of the r = 1 circle: 132, 173, 173, 224 at its top-left 2 x 2 pixels.
    TChannel ch(8, 8);
    ASSERT_TRUE(ch.drawPattern(2, 2, 8, 8, 4, 4, 1));
    std::vector<Px> s;
    for (int cy : {2, 6}) {
        for (int cx : {2, 6}) {
            s.push_back({cx - 1, cy - 1, 132});
            s.push_back({cx, cy - 1, 173});
            s.push_back({cx - 1, cy, 173});
            s.push_back({cx, cy, 224});
        }
    }
    expectOnly(ch, s, "pattern");
}

TEST(ChannelDrawTest, PatternRefusesPitchesThatNeverAdvance) {
    TChannel ch(8, 8);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float px, py;
    };
    const Case cases[] = {{0, 4}, {4, 0}, {-1, 4}, {4, -2}, {nan, 4}, {4, nan}};
    for (const Case& c : cases) EXPECT_FALSE(ch.drawPattern(2, 2, 8, 8, c.px, c.py, 1));
    for (uint8_t b : rows(ch)) EXPECT_EQ(b, 0);
    // A pitch too small to move the float position on (2 + 1e-7 is 2 in float) ends the walk
    // after the first dot.
    EXPECT_TRUE(ch.drawPattern(2, 2, 8, 8, 1e-7f, 1e-7f, 1));
    expectOnly(ch, {{1, 1, 132}, {2, 1, 173}, {1, 2, 173}, {2, 2, 224}}, "tiny pitch");
}

}  // namespace
