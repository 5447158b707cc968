/*
 * Checks the dab and span drawing routines by recording each pixel they put instead of blending
 * it, then comparing the list with values worked by hand. The fixture swaps the global put
 * pointers and the TMTC hook for recorders that append to one shared list. A test then draws into
 * a small image and compares coordinates, colour and coverage, and clears the list before drawing
 * again. Most comparisons are of whole vectors, so the order of puts counts too. The level-one
 * blur is the exception: its result is read back from the target's pixels.
 */
#include "document/pen/dab12.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "document/image/blockvmtc.h"
#include "document/pen/paperpixelput.h"
#include "foundation/channel.h"
#include "foundation/pentipimage.h"
#include "foundation/pixelput.h"
#include "foundation/tmtc.h"
#include "foundation/tmtcglobals.h"

namespace {

// One recorded put. col is a packed colour from the 32-bit routes and a plain channel value from
// rec8; a is the coverage.
struct Put {
    int32_t x, y;
    uint32_t col, a;
    bool operator==(const Put&) const = default;
};

// The recorders are plain functions with no context argument, so the list they share has to be
// reachable globally. Being static, it also outlives each test, which is why SetUp clears it.
std::vector<Put>& puts() {
    static std::vector<Put> v;
    return v;
}

// Nothing is written to the image, so a target keeps its contents and overlapping dabs cannot
// influence each other's records.
void rec32(psBGRA, int32_t x, int32_t y, uint32_t col, uint32_t a) {
    puts().push_back({x, y, col, a});
}
void rec8(uint8_t*, int32_t x, int32_t y, uint32_t v, uint32_t a) {
    puts().push_back({x, y, v, a});
}
bool recHook(TMTC&, int32_t x, int32_t y, uint32_t col, uint32_t a) {
    puts().push_back({x, y, col, a});
    return true;
}

std::string show(const std::vector<Put>& v) {
    std::string s;
    // The longest entry, two 11-character coordinates, 8 hex digits and a 10-digit coverage with
    // punctuation, takes 45 characters, so 64 never truncates.
    char buf[64];
    for (const Put& p : v) {
        std::snprintf(buf, sizeof buf, "(%d,%d %x %u)", p.x, p.y, p.col, p.a);
        s.append(buf);
    }
    return s;
}

class Dab12Test : public ::testing::Test {
  protected:
    // The globals are saved before they are replaced. The profile is saved as well because tests
    // overwrite its entries, and a leftover profile would change the coverage in later tests.
    void SetUp() override {
        saved8 = strokePut8;
        saved32 = strokePut32;
        savedProfile = airBrushProfile;
        strokePut8 = rec8;
        strokePut32 = rec32;
        setTMTCExPut(recHook);
        puts().clear();
    }
    void TearDown() override {
        strokePut8 = saved8;
        strokePut32 = saved32;
        airBrushProfile = savedProfile;
        setTMTCExPut(nullptr);
    }
    fptrStrokePut8 saved8 = nullptr;
    fptrStrokePut32 saved32 = nullptr;
    TAirProfile savedProfile{};
};

// ---- soft dab ----

TEST_F(Dab12Test, SoftDabTakesTheProfileEntryOfEachPixelsDistance) {
    // Centre (1.5, 1.5), r 1.5: the centre pixel is at distance 0 (entry 0), the edge pixels at
    // 1 (entry trunc(2047 / 1.5) = 1364), the corners at sqrt 2 (entry 1929).
    airBrushProfile.fill(0);
    // Entries carry 16 fractional bits: 0xFF0000 is 255.0, and at density 0.5 it becomes 127.5,
    // cut to 127. All other entries stay 0, so an index rounded to 1365 or 1930 instead of
    // truncated would show up as coverage 0.
    airBrushProfile[0] = 0xFF0000;
    airBrushProfile[1364] = 0x800000;
    airBrushProfile[1929] = 0x100000;
    TMTC img(3, 3);
    const struct {
        float density;
        uint32_t centre, edge, corner;  // fixMul(entry, floatToFix(density)) >> 16
    } cases[] = {{1.0f, 255, 128, 16}, {0.5f, 127, 64, 8}};
    for (const auto& c : cases) {
        puts().clear();
        drawSoftDab(img, 0x123456, c.density, 1.5f, 1.5f, 1.5f);
        const uint32_t C = 0x123456;
        const std::vector<Put> want = {
            {0, 0, C, c.corner}, {1, 0, C, c.edge},   {2, 0, C, c.corner},
            {0, 1, C, c.edge},   {1, 1, C, c.centre}, {2, 1, C, c.edge},
            {0, 2, C, c.corner}, {1, 2, C, c.edge},   {2, 2, C, c.corner}};
        EXPECT_EQ(puts(), want) << c.density << ": " << show(puts());
    }
}

TEST_F(Dab12Test, SoftDabAtTheCornerIsClippedAndTheRimTakesNothing) {
    airBrushProfile.fill(0xFF0000);
    TMTC img(4, 4);
    sRect rect;
    sPos ofs;
    // The dab spans -0.5 to 1.5, so its box starts at pixel -1. Clipping moves the start to 0, and
    // ofs holds the one pixel cut off on each axis. x1 and y1 are exclusive.
    ASSERT_TRUE(dabBounds(img, rect, ofs, 1.0f, 0.5f, 0.5f));
    EXPECT_EQ(rect.x0, 0);
    EXPECT_EQ(rect.y0, 0);
    EXPECT_EQ(rect.x1, 2);
    EXPECT_EQ(rect.y1, 2);
    EXPECT_EQ(ofs.X, 1);
    EXPECT_EQ(ofs.Y, 1);
    // The profile is full everywhere, so the zeros come from the distance test alone. Pixels at or
    // beyond r are still put, with coverage 0, rather than skipped.
    drawSoftDab(img, 7, 1.0f, 1.0f, 0.5f, 0.5f);
    // (1, 0) and (0, 1) lie exactly at r; (1, 1) beyond it.
    const std::vector<Put> want = {{0, 0, 7, 255}, {1, 0, 7, 0}, {0, 1, 7, 0}, {1, 1, 7, 0}};
    EXPECT_EQ(puts(), want) << show(puts());
}

TEST_F(Dab12Test, SoftDabRefusesWhatPutsNothing) {
    airBrushProfile.fill(0xFF0000);
    TMTC img(4, 4);
    const struct {
        float density, r, cy, cx;
    } cases[] = {
        {0.0f, 1.0f, 2.0f, 2.0f},  {-1.0f, 1.0f, 2.0f, 2.0f},    {1.0f, 1.0f, 2.0f, 20.0f},
        {1.0f, 1.0f, -9.0f, 2.0f}, {1.0f, -1.0f, 2.0f, 2.0f},    {1.0f, NAN, 2.0f, 2.0f},
        {NAN, 1.0f, 2.0f, 2.0f},   {1.0f, 1.0f, INFINITY, 2.0f},
    };
    // The list is not cleared between cases because each must leave it empty; one stray put
    // therefore fails the cases after it too.
    for (const auto& c : cases) {
        drawSoftDab(img, 1, c.density, c.r, c.cy, c.cx);
        EXPECT_TRUE(puts().empty()) << c.density << " " << c.r << " " << c.cy << " " << c.cx;
    }
    sRect rect;
    sPos ofs;
    // With r 1 and centre x 6 the dab covers 5 to 7, wholly right of the 4-pixel image.
    EXPECT_FALSE(dabBounds(img, rect, ofs, 1.0f, 2.0f, 6.0f));
}

TEST_F(Dab12Test, PickedDabTakesTheColourOfTheSquareUnderEachPixel) {
    airBrushProfile.fill(0xFF0000);
    // Each source pixel stores its own position, y in green and x in blue, so a recorded colour
    // tells which source pixel was read: 0xFF000404 is (4, 4).
    TMTC src(10, 10);
    for (int32_t y = 0; y < 10; ++y) {
        for (int32_t x = 0; x < 10; ++x)
            src.fillBox(x, y, 1, 1, 0xFF000000u | uint32_t(y) << 8 | uint32_t(x));
    }
    src.fillBox(5, 5, 1, 1, 0x00000505);  // transparent: the given colour instead
    const struct {
        float c;                                         // centre (c, c), r 1
        std::vector<std::pair<int32_t, uint32_t>> want;  // diagonal pixel, colour
    } cases[] = {
        // Square of R = 4 round (5, 5); the dab starts 3 pixels in: source (4, 4).
        {5.5f, {{4, 0xFF000404}, {5, 0x00777777}, {6, 0xFF000606}}},
        // At the corner the clipping moves the start one more pixel in: source (0, 0).
        {0.5f, {{0, 0xFF000000}, {1, 0xFF000101}}},
    };
    for (const auto& c : cases) {
        CPenTC picked;
        // The pick uses the same centre and radius as the draw below, so that the square and the
        // dab line up.
        ASSERT_TRUE(picked.init(src, c.c, c.c, 1.0f));
        TMTC img(10, 10);
        puts().clear();
        drawSoftDabPicked(img, 0x00777777, picked, 1.0f, 1.0f, c.c, c.c);
        // Only the diagonal is checked, which catches an offset on either axis. The found flag
        // makes a missing put fail instead of passing unnoticed.
        for (auto [d, col] : c.want) {
            bool found = false;
            for (const Put& p : puts()) {
                if (p.x == d && p.y == d) {
                    EXPECT_EQ(p.col, col) << c.c << " at " << d;
                    found = true;
                }
            }
            EXPECT_TRUE(found) << c.c << " at " << d;
        }
    }
    // A CPenTC that was never initialised has no square to read, and the draw puts nothing.
    CPenTC empty;
    TMTC img(10, 10);
    puts().clear();
    drawSoftDabPicked(img, 1, empty, 1.0f, 1.0f, 5.5f, 5.5f);
    EXPECT_TRUE(puts().empty());
}

// ---- spans and discs ----

TEST_F(Dab12Test, SpansCoverTheirEndsByTheCoveredFraction) {
    TChannel ch(8, 3);
    const struct {
        float cov, hw, centre;
        std::vector<std::pair<int32_t, uint32_t>> want;  // column, coverage byte
    } cases[] = {
        // 2.25 .. 5.5: 0.75, full, full, 0.5 of 255, truncated.
        {1.0f, 1.625f, 3.875f, {{2, 191}, {3, 255}, {4, 255}, {5, 127}}},
        {0.5f, 1.625f, 3.875f, {{2, 95}, {3, 127}, {4, 127}, {5, 63}}},
        // One pixel: 3.25 .. 3.75.
        {1.0f, 0.25f, 3.5f, {{3, 127}}},
        // -0.75 .. 1.75: cut at 0, the first visible pixel full.
        {1.0f, 1.25f, 0.5f, {{0, 255}, {1, 191}}},
        // 6.5 .. 9.5: cut at the right edge.
        {1.0f, 1.5f, 8.0f, {{6, 127}, {7, 255}}},
        // Starts right of the channel; coverage 0.
        {1.0f, 0.5f, 9.0f, {}},
        {0.0f, 1.625f, 3.875f, {}},
    };
    for (const auto& c : cases) {
        for (int dir = 0; dir < 2; ++dir) {
            // The vertical channel has its sides swapped, so one table serves both directions with
            // x and y exchanged. The cross position 1.5 falls in row or column 1.
            TChannel vch(3, 8);
            puts().clear();
            if (dir == 0) {
                putAASpanH(ch, 200, c.cov, c.hw, 1.5f, c.centre);
            } else {
                putAASpanV(vch, 200, c.cov, c.hw, 1.5f, c.centre);
            }
            std::vector<Put> want;
            for (auto [p, a] : c.want) {
                want.push_back(dir == 0 ? Put{p, 1, 200, a} : Put{1, p, 200, a});
            }
            EXPECT_EQ(puts(), want) << c.centre << " dir " << dir << ": " << show(puts());
        }
    }
    // The list is still empty from the last case above, whose coverage is 0. Row -0.5 matters
    // because truncating it toward zero would wrongly draw on row 0.
    for (float row : {-0.5f, 3.0f, 100.0f}) {
        putAASpanH(ch, 200, 1.0f, 1.0f, row, 3.0f);
        EXPECT_TRUE(puts().empty()) << row;
    }
}

TEST_F(Dab12Test, DiscOfSpansWeighsItsFirstAndLastRows) {
    // Centre (2.5, 2.25), r 1.5: rows 0..3, top fraction 0.25, bottom fraction 0.75.  Row 0 has
    // no chord; row 1 half-width sqrt 0.6875, row 2 sqrt 2.1875, row 3 sqrt 1.6875 at 0.75.
    const std::vector<std::tuple<int32_t, int32_t, uint32_t>> want = {
        {1, 1, 83},  {2, 1, 255}, {3, 1, 83},  {1, 2, 249}, {2, 2, 255},
        {3, 2, 249}, {1, 3, 152}, {2, 3, 191}, {3, 3, 152}};
    // Chords are measured at a row's upper edge, not its middle. Row 1 is 1.25 from the centre, so
    // 2.25 - 1.5625 = 0.6875; the span runs from 1.671 to 3.329 and its end pixels get 0.329 x 255
    // = 83. The column form swaps the centre coordinates and must give the transposed list.
    for (int dir = 0; dir < 2; ++dir) {
        TChannel ch(6, 6);
        puts().clear();
        if (dir == 0) {
            fillAADiscRows(ch, 9, 1.0f, 1.5f, 2.25f, 2.5f);
        } else {
            fillAADiscCols(ch, 9, 1.0f, 1.5f, 2.5f, 2.25f);
        }
        std::vector<Put> w;
        for (auto [x, y, a] : want) w.push_back(dir == 0 ? Put{x, y, 9, a} : Put{y, x, 9, a});
        EXPECT_EQ(puts(), w) << "dir " << dir << ": " << show(puts());
    }
}

TEST_F(Dab12Test, SmallDiscIsOneSpanAtHalfDensity) {
    TChannel ch(6, 6);
    // Half-width 0.3 round 2.5 on row 1: 2.2 .. 2.8, fraction 0.6 at coverage 0.5.
    fillAADiscRows(ch, 200, 1.0f, 0.3f, 1.5f, 2.5f);
    const std::vector<Put> want = {{2, 1, 200, 76}};
    EXPECT_EQ(puts(), want) << show(puts());
    // The three calls share one list: zero density and a NaN radius must add nothing, and the huge
    // disc puts each of the 6 x 6 pixels once, hence 36.
    puts().clear();
    fillAADiscRows(ch, 200, 0.0f, 2.0f, 2.0f, 2.0f);
    fillAADiscCols(ch, 200, 1.0f, NAN, 2.0f, 2.0f);
    fillAADiscRows(ch, 200, 1.0f, 1e30f, 2.0f, 2.0f);  // huge: every row, each cut to the channel
    EXPECT_EQ(puts().size(), 36u);
}

// ---- blur dabs ----

class BlurDabTest : public Dab12Test {};

TEST_F(BlurDabTest, BlurDabAveragesTheWindowWeightedByAlpha) {
    const struct {
        uint32_t layer;  // every layer pixel
        bool puts;
        uint32_t col;
    } cases[] = {
        {0xFF102030, true, 0xFF102030},
        // Alpha 128: R 200 -> mulTable 100, 9 x 100 x 255 / 1152 = 199; alpha 1152 / 9.
        {0x80C8C8C8, true, 0x80C7C7C7},
        {0x00FFFFFF, false, 0},
    };
    for (const auto& c : cases) {
        // The 3 x 3 windows of pixels 3 and 4 reach only 2 to 5, so the layer's border plays no
        // part here.
        CBlockVMTC layer(8, 8);
        layer.PixelFill(c.layer);
        TMTC target(8, 8);
        puts().clear();
        // Centre (4, 4), r 1: pixels 3..4 in both directions at distance sqrt 0.5 = 46341 / 65536;
        // coverage 255 - 46341 x 255 / 65536 = 75.
        EXPECT_TRUE(drawBlurDab(target, layer, 1, 1.0f, 1.0f, 4.0f, 4.0f));
        std::vector<Put> want;
        // Over a fully transparent window the alpha sum is 0 and there is no colour to divide out,
        // so nothing is put, yet the call still returns true.
        if (c.puts)
            want = {{3, 3, c.col, 75}, {4, 3, c.col, 75}, {3, 4, c.col, 75}, {4, 4, c.col, 75}};
        EXPECT_EQ(puts(), want) << std::hex << c.layer << ": " << show(puts());
    }
}

TEST_F(BlurDabTest, BlurDabSlidesItsWindowAlongTheRow) {
    CBlockVMTC layer(6, 6);
    for (int32_t y = 0; y < 6; ++y) {
        // Only red varies, and only along x, so a running sum that failed to drop the column left
        // behind or add the new one would give the wrong red.
        for (int32_t x = 0; x < 6; ++x) layer.setPixel(x, y, 0xFF000000u | uint32_t(10 * x) << 16);
    }
    TMTC target(6, 6);
    // Half density: coverage mulDiv255(75, 127) = 37.  Columns 1..3 average 20, 2..4 average 30.
    EXPECT_TRUE(drawBlurDab(target, layer, 1, 0.5f, 1.0f, 3.0f, 3.0f));
    const std::vector<Put> want = {{2, 2, 0xFF140000, 37},
                                   {3, 2, 0xFF1E0000, 37},
                                   {2, 3, 0xFF140000, 37},
                                   {3, 3, 0xFF1E0000, 37}};
    EXPECT_EQ(puts(), want) << show(puts());
}

TEST_F(BlurDabTest, BlurDabSumsStayExactAtAWindowOf500) {
    // 1001 x 1001 opaque pixels: the premultiplied sum times 255 is about 6.5e10.
    CBlockVMTC layer(4, 4);
    // The sum times 255 is far beyond 32 bits, so a narrower total would wrap. The window also
    // dwarfs the 4 x 4 layer, and the expected alpha of 255 means positions outside the layer must
    // not count as transparent.
    layer.PixelFill(0xFFC8641E);
    TMTC target(4, 4);
    EXPECT_TRUE(drawBlurDab(target, layer, 500, 1.0f, 0.5f, 2.5f, 2.5f));
    const std::vector<Put> want = {{2, 2, 0xFFC8641E, 255}};
    EXPECT_EQ(puts(), want) << show(puts());
    puts().clear();
    // Refused arguments return false and put nothing: a half size over the limit, a centre off the
    // target, a NaN radius and a negative one.
    EXPECT_FALSE(drawBlurDab(target, layer, kMaxBlurHalfSize + 1, 1.0f, 0.5f, 2.5f, 2.5f));
    EXPECT_FALSE(drawBlurDab(target, layer, 1, 1.0f, 0.5f, 2.5f, 9.0f));
    EXPECT_FALSE(drawBlurDab(target, layer, 1, 1.0f, NAN, 2.5f, 2.5f));
    EXPECT_FALSE(drawBlurDabProtected(target, layer, 1, 1.0f, -1.0f, 2.5f, 2.5f));
    EXPECT_TRUE(puts().empty());
}

TEST_F(BlurDabTest, ProtectedBlurDabTakesThePlainAverageAndTheLastAlpha) {
    CBlockVMTC layer(4, 4);
    layer.PixelFill(0x00646464);
    // This pixel alone has alpha, so weighting by alpha would give red 200 instead of 111, and
    // averaging alpha would give 8 instead of 0x4D.
    layer.setPixel(3, 3, 0x4DC86464);
    TMTC target(4, 4);
    // Pixel (2, 2) alone, window 1..3: R (8 x 100 + 200) / 9 = 111; the last pixel read is (3, 3).
    EXPECT_TRUE(drawBlurDabProtected(target, layer, 1, 1.0f, 0.5f, 2.5f, 2.5f));
    const std::vector<Put> want = {{2, 2, 0x4D6F6464, 255}};
    EXPECT_EQ(puts(), want) << show(puts());
}

TEST_F(BlurDabTest, LevelOneBlurPaintsPixelsWhollyInsideInQuarterPixels) {
    CBlockVMTC layer(5, 5);
    layer.PixelFill(0xFF503C28);
    TMTC target(5, 5);
    target.fillAll(0xFF000000);
    // r 1.5: R4 6, squared 36, centre (8, 8) in quarter pixels: pixels 1..2 have all four corners
    // within; top-left corners at squared distance 32, 16, 16 and 0.
    drawBlurDab1(target, layer, 1, 1.5f, 2.0f, 2.0f);
    // Coverage is 255 minus the truncated d x 255 / 36, with d the squared distance of the
    // top-left corner: 32 gives 255 - 226 = 29, 16 gives 255 - 113 = 142, and 0 gives 255. Pixel 3
    // ends 8 quarters from the centre, and 64 exceeds 36, so it stays untouched.
    const uint32_t cov[5][5] = {
        {0, 0, 0, 0, 0}, {0, 29, 142, 0, 0}, {0, 142, 255, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}};
    for (int32_t y = 0; y < 5; ++y) {
        for (int32_t x = 0; x < 5; ++x) {
            sBGRA want{0, 0, 0, 255};
            // The expected pixel is blended by the same put function over the same opaque black,
            // so this checks coverage and averaged colour, not the blending arithmetic.
            if (cov[y][x] != 0) pixelPutHalfDelta(&want, 0x00503C28, cov[y][x]);
            const uint32_t w = uint32_t(want.B) | uint32_t(want.G) << 8 | uint32_t(want.R) << 16 |
                               uint32_t(want.A) << 24;
            EXPECT_EQ(target.getColor(x, y), w) << x << "," << y;
        }
    }
}

}  // namespace
