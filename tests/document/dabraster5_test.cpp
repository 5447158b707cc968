// The level-5 dab rasterisers: which pixels a dab touches and the value each is put with.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "document/pen/dabraster5.h"
#include "document/pen/paperpixelput.h"
#include "foundation/channel.h"
#include "foundation/tmtc.h"

namespace {

// What the positional puts receive, per target pixel: the last value and how often it came.
struct SRecord {
    int32_t w = 0, h = 0;
    std::vector<int32_t> value;  // -1: never put
    std::vector<int32_t> puts;
    uint32_t colour = 0;
    bool outside = false;

    void reset(int32_t ww, int32_t hh) {
        w = ww;
        h = hh;
        value.assign(size_t(w) * size_t(h), -1);
        puts.assign(size_t(w) * size_t(h), 0);
        outside = false;
    }
    void put(int32_t x, int32_t y, uint32_t col, uint32_t a) {
        if (x < 0 || y < 0 || x >= w || y >= h) {
            outside = true;
            return;
        }
        colour = col;
        value[size_t(y) * size_t(w) + size_t(x)] = int32_t(a);
        ++puts[size_t(y) * size_t(w) + size_t(x)];
    }
    int32_t at(int32_t x, int32_t y) const { return value[size_t(y) * size_t(w) + size_t(x)]; }
    int32_t count() const {
        int32_t n = 0;
        for (int32_t v : value) n += v >= 0 ? 1 : 0;
        return n;
    }
};

SRecord rec;

void record8(uint8_t*, int32_t x, int32_t y, uint32_t v, uint32_t a) {
    rec.put(x, y, v, a);
}
void record32(psBGRA, int32_t x, int32_t y, uint32_t col, uint32_t a) {
    rec.put(x, y, col, a);
}

using Raster1 = void (*)(TChannel&, const SDab5&);
using Raster4 = void (*)(TMTC&, const SDab5&);

class DabRaster5Test : public ::testing::Test {
  protected:
    void SetUp() override {
        saved8 = strokePut8;
        saved32 = strokePut32;
        strokePut8 = record8;
        strokePut32 = record32;
    }
    void TearDown() override {
        strokePut8 = saved8;
        strokePut32 = saved32;
    }

    // A table of 255 everywhere: values then come from the sub-sample counts alone.
    static void makeFlat(CGradeMapObj5& m) {
        for (int32_t i = 0; i <= m.FMaxIndex; ++i) m.FMapTable.items<uint32_t>()[i] = 255;
    }
    // Entry i = 255 - i div 4: 255 at the centre, 0 at the rim.
    static void makeRamp(CGradeMapObj5& m) {
        for (int32_t i = 0; i <= m.FMaxIndex; ++i)
            m.FMapTable.items<uint32_t>()[i] = uint32_t(255 - i / 4);
    }

    SDab5 dab(float x, float y, float sx, float sy, float p = 1.0f) const {
        SDab5 d;
        d.x = x;
        d.y = y;
        d.sx = sx;
        d.sy = sy;
        d.p = p;
        d.color = 0x00FFFFFF;
        d.alphaMap = &map;
        d.distance = &dist;
        return d;
    }
    void run1(Raster1 f, const SDab5& d, int32_t w, int32_t h) {
        TChannel ch(w, h);
        rec.reset(w, h);
        f(ch, d);
    }
    void run4(Raster4 f, const SDab5& d, int32_t w, int32_t h) {
        TMTC tc(w, h);
        rec.reset(w, h);
        f(tc, d);
    }
    void expectRow(int32_t y, int32_t x0, const std::vector<int32_t>& values) {
        for (size_t n = 0; n < values.size(); ++n)
            EXPECT_EQ(rec.at(x0 + int32_t(n), y), values[n]) << "pixel " << x0 + int32_t(n);
    }
    void expectOnce() {
        EXPECT_FALSE(rec.outside);
        for (int32_t n : rec.puts) ASSERT_LE(n, 1);
    }

    CGradeMapObj5 map{1024};
    ADistanceTable dist;
    fptrStrokePut8 saved8 = nullptr;
    fptrStrokePut32 saved32 = nullptr;
};

// Radius 0.5 at (2, 2): the centre (2.5, 2.5) lies in the middle of pixel (2, 2); of its 6 x 6
// sub-samples at offsets +-1/12, +-3/12, +-5/12 only the four at (+-5/12, +-5/12) fall outside
// (50/144 > 36/144): count 32, ratio 0, alpha ceil(32 x 255 / 36) = 227.
TEST_F(DabRaster5Test, SmallDabOfHalfAPixelRadius) {
    makeRamp(map);
    struct Case {
        float p;
        int32_t value;
    };
    for (const Case& c : {Case{1.0f, 227}, Case{0.25f, 57}}) {  // 227 x 0.25 = 56.75
        run1(rasterSmall1ch, dab(2.0f, 2.0f, 0.5f, 0.5f, c.p), 5, 5);
        EXPECT_EQ(rec.count(), 1);
        EXPECT_EQ(rec.at(2, 2), c.value);
        expectOnce();
    }
}

// Radius 1 at (2, 2), offsets in twelfths from the centre: the middle pixel holds all 36
// samples; a side pixel (columns -17..-7) has 3 + 3 + 2 inside on each half: 16; a corner has
// (-7,-7), (-7,-9), (-9,-7): 3.  With a flat table: ceil(16 x 255/36) = 114, ceil(3 x 255/36) = 22.
TEST_F(DabRaster5Test, SmallDabOfOnePixelRadiusByCount) {
    makeFlat(map);
    run1(rasterSmall1ch, dab(2.0f, 2.0f, 1.0f, 1.0f), 5, 5);
    EXPECT_EQ(rec.count(), 9);
    expectRow(1, 1, {22, 114, 22});
    expectRow(2, 1, {114, 255, 114});
    expectRow(3, 1, {22, 114, 22});
    expectOnce();
}

// The same dab with the ramp: the side pixel's covered box is centred 0.75 from the centre on
// the axis: entry round(1023 x 0.75) = 767 is 64, ceil(16 x 64/36) = 29.  The corner's box is
// centred at (2/3, 2/3): ratio 2/3 x sqrt 2 = 0.9428, entry 964 is 14, ceil(3 x 14/36) = 2: a
// rim value of 2 that pressure 0.25 turns into round(0.5) = 0.
TEST_F(DabRaster5Test, SmallDabOfOnePixelRadiusOnTheRamp) {
    makeRamp(map);
    run1(rasterSmall1ch, dab(2.0f, 2.0f, 1.0f, 1.0f), 5, 5);
    expectRow(1, 1, {2, 29, 2});
    expectRow(2, 1, {29, 255, 29});
    expectRow(3, 1, {2, 29, 2});
    run1(rasterSmall1ch, dab(2.0f, 2.0f, 1.0f, 1.0f, 0.25f), 5, 5);
    expectRow(1, 1, {0, 7, 0});   // 29 x 0.25 = 7.25
    expectRow(2, 1, {7, 64, 7});  // 255 x 0.25 = 63.75
}

// Nothing is drawn when a half size is 0 (the small form has no thin-dab rule).
TEST_F(DabRaster5Test, SmallDabWithoutAreaDrawsNothing) {
    makeFlat(map);
    run1(rasterSmall1ch, dab(2.0f, 2.0f, 1.0f, 0.0f), 5, 5);
    EXPECT_EQ(rec.count(), 0);
    run1(rasterSmall1ch, dab(2.0f, 2.0f, 0.0f, 1.0f), 5, 5);
    EXPECT_EQ(rec.count(), 0);
}

// Radius 3 at (3, 3), centre row 3 (sub-rows at +-1/12, +-3/12, +-5/12; half chords 2.9988,
// 2.9896, 2.9709): pixels 0 and 6 take 3 sixths from each sub-row, count 18; their covered part
// is centred 2.7494 from the centre: index 469, entry 937 = 21, ceil(18 x 21/36) = 11.  Pixels
// 1..5 are full; the interior looks up |i + 0.5 - 3.5| x 512/3: 341 -> entry 681 = 85, 171 ->
// entry 342 = 170, 0 -> 255, where the pass stops and full takes over.
TEST_F(DabRaster5Test, RowDabOfRadiusThreeCentreRow) {
    makeRamp(map);
    run1(rasterRows1ch, dab(3.0f, 3.0f, 3.0f, 3.0f), 10, 10);
    expectRow(3, 0, {11, 85, 170, 255, 170, 85, 11, -1});
    makeFlat(map);
    run1(rasterRows1ch, dab(3.0f, 3.0f, 3.0f, 3.0f), 10, 10);
    // ceil(18 x 255/36) = 128 at the ends.
    expectRow(3, 0, {128, 255, 255, 255, 255, 255, 128, -1});
    expectOnce();
}

// A map without a table reads 0 everywhere: the rim pixels of the centre row (18 sixths) get
// max(1, ceil(18 x 0 / 36)) = 1, and the interior, never reaching 255, is put with 0.
TEST_F(DabRaster5Test, MapWithoutATablePutsTheLeastAlpha) {
    CGradeMapObj5 empty{0};
    SDab5 d = dab(3.0f, 3.0f, 3.0f, 3.0f);
    d.alphaMap = &empty;
    run4(rasterRows4ch, d, 10, 10);
    expectRow(3, 0, {1, 0, 0, 0, 0, 0, 1, -1});
    expectOnce();
}

// Rules on larger dabs with the default table (254 at the centre, 2 at the rim): every pixel
// put once, values 1..254 at pressure 1, symmetric about the centre pixel in both directions,
// every pixel whose centre lies well inside put, none outside the radius, and the centre row's
// interior at its table value.
TEST_F(DabRaster5Test, LargeDabsFollowTheRules) {
    for (float r : {3.0f, 30.0f, 500.0f}) {
        SCOPED_TRACE(r);
        const int32_t c = int32_t(r) + 2;
        const int32_t side = 2 * c + 1;
        for (Raster1 f : {rasterRows1ch, rasterCols1ch}) {
            run1(f, dab(float(c), float(c), r, r), side, side);
            expectOnce();
            bool ok = true;
            for (int32_t y = 0; y < side && ok; ++y) {
                for (int32_t x = 0; x < side && ok; ++x) {
                    const int32_t v = rec.at(x, y);
                    const double d = std::hypot(x - c, y - c);
                    if (v != rec.at(2 * c - x, y) || v != rec.at(x, 2 * c - y)) ok = false;
                    if (d < r - 1.0 && v < 1) ok = false;
                    if (d > r + 1.5 && v >= 0) ok = false;
                    if (v == 0 || v > 254) ok = false;
                    if (!ok) ADD_FAILURE() << x << "," << y << " = " << v;
                }
            }
            EXPECT_EQ(rec.at(c, c), 254);
            for (int32_t x = c - int32_t(r) + 2; x <= c + int32_t(r) - 2; ++x) {
                const float ratio = dist.lookup(float(x - c), 0.0f, r, r);
                EXPECT_EQ(uint32_t(rec.at(x, c)), map.getAlpha(std::min(1.0f, ratio))) << x;
            }
        }
    }
}

// The right end of every span is held to box right - 1/6.  Radius 3 at (2.5, 2.5): the centre
// is (3, 3), the box ends at 6 and the sub-rows of rows 2 and 3 all reach the cap, so pixel 5
// gets exactly 5 sixths from each: count 30, ceil(30 x 255/36) = 213 with a flat table, while
// pixel 0 on the other side takes the full 36 and is interior.
TEST_F(DabRaster5Test, LastPixelOfTheBoxKeepsFiveSixths) {
    makeFlat(map);
    run1(rasterRows1ch, dab(2.5f, 2.5f, 3.0f, 3.0f), 10, 10);
    expectRow(2, 0, {255, 255, 255, 255, 255, 213, -1});
    expectRow(3, 0, {255, 255, 255, 255, 255, 213, -1});
    // The column form holds the bottom end the same way.
    run1(rasterCols1ch, dab(2.5f, 2.5f, 3.0f, 3.0f), 10, 10);
    for (int32_t x : {2, 3}) {
        for (int32_t y = 0; y < 5; ++y) EXPECT_EQ(rec.at(x, y), 255) << x << "," << y;
        EXPECT_EQ(rec.at(x, 5), 213) << x;
    }
}

// A flatness below 1 percent makes the minor half size 0: it is drawn as 1/6.  sx = 10, sy = 0
// at (10, 10): only the sub-rows at +-1/12 lie inside (1/144 < 4/144), half chord
// sqrt(3/144) x 60 = 8.660, span 1.8397..19.1603: pixels 1 and 19 get one sixth per sub-row
// (count 2, ceil(2 x 255/36) = 15), pixels 2..18 six (count 12, 85); no pixel is full.
TEST_F(DabRaster5Test, ZeroFlatnessDrawsTheThinnestDab) {
    makeFlat(map);
    std::vector<int32_t> line(19, 85);
    line.front() = 15;
    line.back() = 15;
    run1(rasterRows1ch, dab(10.0f, 10.0f, 10.0f, 0.0f), 21, 21);
    EXPECT_EQ(rec.count(), 19);
    expectRow(10, 1, line);
    run1(rasterCols1ch, dab(10.0f, 10.0f, 0.0f, 10.0f), 21, 21);
    EXPECT_EQ(rec.count(), 19);
    for (int32_t y = 1; y <= 19; ++y) EXPECT_EQ(rec.at(10, y), line[size_t(y - 1)]) << y;
    // The other pairings are the same as the thin half size itself.
    struct Case {
        Raster1 f;
        float sx, sy, thinx, thiny;
    };
    const float t = kDab5ThinHalfSize;
    for (const Case& c :
         {Case{rasterRows1ch, 0.0f, 10.0f, t, 10.0f}, Case{rasterCols1ch, 10.0f, 0.0f, 10.0f, t}}) {
        run1(c.f, dab(10.0f, 10.0f, c.thinx, c.thiny), 21, 21);
        const std::vector<int32_t> thin = rec.value;
        EXPECT_GT(rec.count(), 0);
        run1(c.f, dab(10.0f, 10.0f, c.sx, c.sy), 21, 21);
        EXPECT_EQ(rec.value, thin);
    }
}

// With antiOff every touched pixel is put with round(255 x p), rim pixels included.
TEST_F(DabRaster5Test, AntiOffPutsFullEverywhere) {
    makeRamp(map);
    for (Raster1 f : {rasterSmall1ch, rasterRows1ch, rasterCols1ch}) {
        SDab5 d = dab(5.0f, 5.0f, 3.0f, 3.0f, 0.5f);
        d.antiOff = true;
        run1(f, d, 11, 11);
        EXPECT_GT(rec.count(), 20);
        for (int32_t v : rec.value) EXPECT_TRUE(v == -1 || v == 128) << v;  // 127.5 -> 128
    }
}

// A dab centred at (-3, -3) with radius 5 paints the part inside the target only, the same as
// the whole dab drawn 20 pixels further in; at the right and bottom edges nothing goes outside.
TEST_F(DabRaster5Test, ClippedAtTheTargetsEdges) {
    makeRamp(map);
    for (Raster1 f : {rasterSmall1ch, rasterRows1ch, rasterCols1ch}) {
        run1(f, dab(16.5f, 16.5f, 5.0f, 5.0f), 40, 40);
        const SRecord whole = rec;
        run1(f, dab(-3.5f, -3.5f, 5.0f, 5.0f), 20, 20);
        expectOnce();
        EXPECT_GT(rec.count(), 0);
        for (int32_t y = 0; y < 20; ++y)
            for (int32_t x = 0; x < 20; ++x)
                EXPECT_EQ(rec.at(x, y), whole.at(x + 20, y + 20)) << x << "," << y;
        run1(f, dab(18.0f, 18.0f, 5.0f, 5.0f), 20, 20);
        expectOnce();
        EXPECT_GT(rec.count(), 0);
    }
}

// Sheared dabs stay inside their box and touch each pixel once; the image forms put the same
// values as the channel forms, with the dab's colour.
TEST_F(DabRaster5Test, ShearedDabsAndTheImageForms) {
    makeRamp(map);
    struct Case {
        Raster1 f1;
        Raster4 f4;
        float sx, sy, k;
    };
    for (const Case& c : {Case{rasterSmall1ch, rasterSmall4ch, 1.5f, 0.8f, 0.6f},
                          Case{rasterRows1ch, rasterRows4ch, 4.0f, 12.0f, -0.7f},
                          Case{rasterCols1ch, rasterCols4ch, 12.0f, 4.0f, 0.9f}}) {
        SDab5 d = dab(20.3f, 20.6f, c.sx, c.sy);
        d.k = c.k;
        d.color = 0x80402010;
        run1(c.f1, d, 41, 41);
        expectOnce();
        EXPECT_GT(rec.count(), 0);
        const std::vector<int32_t> one = rec.value;
        run4(c.f4, d, 41, 41);
        expectOnce();
        EXPECT_EQ(rec.value, one);
        EXPECT_EQ(rec.colour, 0x80402010u);
    }
}

// Non-finite input, an empty target and a missing table draw nothing.
TEST_F(DabRaster5Test, UnusableInputDrawsNothing) {
    makeFlat(map);
    const float inf = INFINITY;
    for (Raster1 f : {rasterSmall1ch, rasterRows1ch, rasterCols1ch}) {
        for (SDab5 d : {dab(NAN, 2.0f, 2.0f, 2.0f), dab(2.0f, 2.0f, inf, 2.0f),
                        dab(1e30f, -1e30f, 2.0f, 2.0f)}) {
            run1(f, d, 8, 8);
            EXPECT_EQ(rec.count(), 0);
            EXPECT_FALSE(rec.outside);
        }
        run1(f, dab(2.0f, 2.0f, 2.0f, 2.0f), 0, 0);
        EXPECT_EQ(rec.count(), 0);
    }
    SDab5 d = dab(2.0f, 2.0f, 2.0f, 2.0f);
    d.distance = nullptr;
    run1(rasterRows1ch, d, 8, 8);
    EXPECT_EQ(rec.count(), 0);
}

}  // namespace
