// Lines, frames, checkerboards, bitwise effects, flips, quarter turns and findRect of the
// 32-bit image.  Expected values are worked by hand from the drawing rules.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/tmtc.h"

namespace {

// Test puts: the alpha a put passes lands in B, and A counts the puts on that pixel.
void putAlphaCount(psBGRA d, uint32_t, uint32_t a) {
    d->B = uint8_t(a);
    d->A = uint8_t(d->A + 1);
}
// The colour's low byte lands in B, and A counts the puts.
void putColourCount(psBGRA d, uint32_t col, uint32_t) {
    d->B = uint8_t(col);
    d->A = uint8_t(d->A + 1);
}

// The image as rows of characters, one per pixel, separated by '|'.
template <typename Fn>
std::string grid(const TMTC& img, Fn ch) {
    std::string s;
    for (int32_t y = 0; y < img.m_dwHeight; ++y) {
        if (y > 0) s += '|';
        for (int32_t x = 0; x < img.m_dwWidth; ++x) s += ch(img.getColor(x, y));
    }
    return s;
}

// A distinct word per pixel: 0xFF000000 + 10 y + x + 1.
uint32_t numbered(int32_t x, int32_t y) {
    return 0xFF000000u + uint32_t(10 * y + x + 1);
}

void fillNumbered(TMTC& img) {
    for (int32_t y = 0; y < img.m_dwHeight; ++y)
        for (int32_t x = 0; x < img.m_dwWidth; ++x) img.fillBox(x, y, 1, 1, numbered(x, y));
}

// The pixel numbers (10 y + x + 1) of an image filled by fillNumbered and then moved about.
std::vector<uint32_t> numbers(const TMTC& img) {
    std::vector<uint32_t> v;
    for (int32_t y = 0; y < img.m_dwHeight; ++y)
        for (int32_t x = 0; x < img.m_dwWidth; ++x) v.push_back(img.getColor(x, y) & 0xFFFFFF);
    return v;
}

struct Put {
    int32_t x, y;
    uint32_t alpha;
};

// ---- drawLine -------------------------------------------------------------------------------

struct LineCase {
    const char* name;
    int32_t x0, y0, a0, x1, y1, a1;
    std::vector<Put> puts;  // every pixel put, with its alpha
};

TEST(TMTCDrawLine, PointsAndInterpolatedAlpha) {
    const LineCase cases[] = {
        // n = 3: Y = e div 3, alpha = 255 e div 3.
        {"shallow", 0, 0, 0, 3, 1, 255, {{0, 0, 0}, {1, 0, 85}, {2, 0, 170}, {3, 1, 255}}},
        // Backwards the truncating division keeps Y at 1 until the last point.
        {"backwards", 3, 1, 255, 0, 0, 0, {{3, 1, 255}, {2, 1, 170}, {1, 1, 85}, {0, 0, 0}}},
        {"single point", 2, 2, 77, 2, 2, 10, {{2, 2, 77}}},
        // |dx| < |dy|: n = 2, X = 1 + e div 2.
        {"steep", 1, 0, 10, 2, 2, 30, {{1, 0, 10}, {1, 1, 20}, {2, 2, 30}}},
        // n = 8, alpha = 80 e div 8 with e = X + 2; only X 0..4 are inside.
        {"clipped",
         -2,
         1,
         0,
         6,
         1,
         80,
         {{0, 1, 20}, {1, 1, 30}, {2, 1, 40}, {3, 1, 50}, {4, 1, 60}}},
        // n = 4e9: alpha = 255 (X + 2e9) div 4e9 = 127 for X 0..4; no overflow, no long walk.
        {"huge",
         -2000000000,
         0,
         0,
         2000000000,
         0,
         255,
         {{0, 0, 127}, {1, 0, 127}, {2, 0, 127}, {3, 0, 127}, {4, 0, 127}}},
        {"outside", -5, -5, 0, -1, -1, 255, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TMTC img(5, 3);
        img.drawLine(c.x0, c.y0, c.a0, c.x1, c.y1, c.a1, 0, putAlphaCount);
        TMTC want(5, 3);
        for (const auto& p : c.puts) want.fillBox(p.x, p.y, 1, 1, 0x01000000u | p.alpha);
        EXPECT_EQ(grid(img, [](uint32_t w) { return char('0' + (w >> 24)); }),
                  grid(want, [](uint32_t w) { return char('0' + (w >> 24)); }));
        for (const auto& p : c.puts) EXPECT_EQ(img.getColor(p.x, p.y) & 0xFF, p.alpha);
    }
}

// ---- frames ---------------------------------------------------------------------------------

struct FrameCase {
    const char* name;
    sBox box;
    const char* expect;  // T: colTL, B: colBR, each put exactly once
};

TEST(TMTCFrameBox, CornersOwnedOnceEach) {
    const FrameCase cases[] = {
        {"3x3", {1, 1, 3, 3}, ".....|.TTB.|.T.B.|.TBB.|....."},
        {"2x2", {0, 0, 2, 2}, "TB...|TB...|.....|.....|....."},
        {"1x4 column", {0, 0, 1, 4}, "T....|T....|T....|T....|....."},
        {"4x1 row", {1, 2, 4, 1}, ".....|.....|.TTTT|.....|....."},
        {"partly outside", {3, 3, 4, 4}, ".....|.....|.....|...TT|...T."},
        {"no width", {1, 1, 0, 3}, ".....|.....|.....|.....|....."},
        {"negative height", {1, 1, 3, -2}, ".....|.....|.....|.....|....."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TMTC img(5, 5);
        img.frameBox(c.box, 1, 2, 255, putColourCount);
        EXPECT_EQ(grid(img,
                       [](uint32_t w) {
                           if ((w >> 24) == 0) return '.';
                           if ((w >> 24) != 1) return '#';  // put more than once
                           return (w & 0xFF) == 1 ? 'T' : 'B';
                       }),
                  c.expect);
    }
}

TEST(TMTCFrameBox, DrawTextBoxFillsThenFramesTheClippedBox) {
    TMTC img(4, 4);
    img.fillAll(0xFF000000);
    img.drawTextBox(sBox{0, 0, 3, 3}, 0x80112233, 0x00FFFFFF, 255);
    // The fill replaces whole words; the frame is blended (alpha byte of the fill kept).
    EXPECT_EQ(img.getColor(1, 1), 0x80112233u);
    EXPECT_EQ(img.getColor(0, 0), 0x80FFFFFFu);
    EXPECT_EQ(img.getColor(2, 1), 0x80FFFFFFu);
    EXPECT_EQ(img.getColor(1, 2), 0x80FFFFFFu);
    EXPECT_EQ(img.getColor(3, 0), 0xFF000000u);
    EXPECT_EQ(img.getColor(0, 3), 0xFF000000u);

    TMTC out(2, 2);
    out.fillAll(0xFF000000);
    out.drawTextBox(sBox{5, 5, 3, 3}, 0x80112233, 0x00FFFFFF, 255);
    EXPECT_EQ(out.getColor(1, 1), 0xFF000000u);
}

// ---- sub-pixel lines ------------------------------------------------------------------------

struct SubLineCase {
    const char* name;
    bool withAlpha;
    float x1, y1, a1, x2, y2, a2;
    bool antialias;
    std::vector<Put> puts;  // the blue value (white blended over black: the alpha itself)
};

TEST(TMTCDrawLine, SubPixelWalks) {
    const SubLineCase cases[] = {
        // slope = 2 / (3 + 1) = 0.5: rows 0, 0, 1, 1 with fractions 0, 128, 0, 128.
        {"x walk",
         false,
         0,
         0,
         1,
         3,
         2,
         1,
         false,
         {{0, 0, 255}, {1, 0, 255}, {2, 1, 255}, {3, 1, 255}}},
        {"x walk aa",
         false,
         0,
         0,
         1,
         3,
         2,
         1,
         true,
         {{0, 0, 255}, {1, 0, 127}, {1, 1, 128}, {2, 1, 255}, {3, 1, 127}, {3, 2, 128}}},
        {"x walk aa from the right",
         false,
         3,
         2,
         1,
         0,
         0,
         1,
         true,
         {{0, 0, 255}, {1, 0, 127}, {1, 1, 128}, {2, 1, 255}, {3, 1, 127}, {3, 2, 128}}},
        {"vertical",
         false,
         1,
         0,
         1,
         1,
         3,
         1,
         false,
         {{1, 0, 255}, {1, 1, 255}, {1, 2, 255}, {1, 3, 255}}},
        // |dx| = 2 is not above |dy| = 3: walk along y, x slope 2 / 4.
        {"y walk aa",
         false,
         0,
         0,
         1,
         2,
         3,
         1,
         true,
         {{0, 0, 255}, {0, 1, 127}, {1, 1, 128}, {1, 2, 255}, {1, 3, 127}, {2, 3, 128}}},
        {"half row",
         false,
         0,
         0.5f,
         1,
         3,
         0.5f,
         1,
         true,
         {{0, 0, 127},
          {1, 0, 127},
          {2, 0, 127},
          {3, 0, 127},
          {0, 1, 128},
          {1, 1, 128},
          {2, 1, 128},
          {3, 1, 128}}},
        // pos = -16384: row -1 (outside) with 63, row 0 with fraction 192.
        {"above the top",
         false,
         0,
         -0.25f,
         1,
         3,
         -0.25f,
         1,
         true,
         {{0, 0, 192}, {1, 0, 192}, {2, 0, 192}, {3, 0, 192}}},
        // Alpha steps by (1 - 0) / (3 + 1): 0, 0.25, 0.5, 0.75 -> 0, 63, 127, 191.
        {"alpha ramp", true, 0, 0, 0.0f, 3, 0, 1.0f, false, {{1, 0, 63}, {2, 0, 127}, {3, 0, 191}}},
        {"alpha ramp from the right",
         true,
         3,
         0,
         1.0f,
         0,
         0,
         0.0f,
         false,
         {{1, 0, 63}, {2, 0, 127}, {3, 0, 191}}},
        // Alphas 1, .875, .75, .625 split as trunc(alpha x 127) and trunc(alpha x 128).
        {"alpha aa",
         true,
         0,
         0.5f,
         1.0f,
         3,
         0.5f,
         0.5f,
         true,
         {{0, 0, 127},
          {1, 0, 111},
          {2, 0, 95},
          {3, 0, 79},
          {0, 1, 128},
          {1, 1, 112},
          {2, 1, 96},
          {3, 1, 80}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TMTC img(5, 4);
        img.fillAll(0xFF000000);
        if (c.withAlpha)
            img.DrawALine(c.x1, c.y1, c.a1, c.x2, c.y2, c.a2, 0x00FFFFFF, c.antialias);
        else
            img.DrawLine(c.x1, c.y1, c.x2, c.y2, 0x00FFFFFF, c.antialias);
        TMTC want(5, 4);
        want.fillAll(0xFF000000);
        for (const auto& p : c.puts)
            want.fillBox(p.x, p.y, 1, 1, 0xFF000000u | p.alpha * 0x010101u);
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 5; ++x)
                EXPECT_EQ(img.getColor(x, y), want.getColor(x, y)) << x << "," << y;
    }
}

TEST(TMTCDrawLine, WildCoordinatesAreHarmless) {
    TMTC img(4, 4);
    img.fillAll(0xFF000000);
    img.DrawLine(std::nanf(""), 0, 3, 3, 0x00FFFFFF, true);
    img.DrawLine(-1e30f, 1e30f, 1e30f, -1e30f, 0x00FFFFFF, true);
    img.DrawALine(0, 0, 1e30f, 3, 0, -1e30f, 0x00FFFFFF, true);
    EXPECT_EQ(img.getColor(0, 0) & 0xFF000000u, 0xFF000000u);
}

// ---- checkerboards --------------------------------------------------------------------------

char cellChar(uint32_t w) {
    if (w == 0xAA000010u) return '0';
    if (w == 0xBB000020u) return '1';
    if (w == 0) return '.';
    return '?';
}

TEST(TMTCCheckBoard, BoxAnchoredAndOriginAnchoredCells) {
    const sBox box{1, 1, 5, 3};
    TMTC a(6, 4);
    ASSERT_TRUE(a.fillCheckBoard(box, sSize{2, 2}, 0xAA000010, 0xBB000020));
    // Cells counted from (1, 1): columns 1-2, 3-4, 5 and rows 1-2, 3.
    EXPECT_EQ(grid(a, cellChar), "......|.00110|.00110|.11001");

    TMTC b(6, 4);
    ASSERT_TRUE(b.fillCheckBoardEx(box, sSize{2, 2}, 0xAA000010, 0xBB000020));
    // Cells counted from (0, 0): columns 0-1, 2-3, 4-5 and rows 0-1, 2-3.
    EXPECT_EQ(grid(b, cellChar), "......|.01100|.10011|.10011");
}

TEST(TMTCCheckBoard, CellsOfUnequalSidesAndRefusals) {
    TMTC a(4, 3);
    ASSERT_TRUE(a.fillCheckBoard(sBox{0, 0, 4, 3}, sSize{3, 1}, 0xAA000010, 0xBB000020));
    EXPECT_EQ(grid(a, cellChar), "0001|1110|0001");
    EXPECT_FALSE(a.fillCheckBoard(sBox{0, 0, 4, 3}, sSize{0, 2}, 0, 0));
    EXPECT_FALSE(a.fillCheckBoardEx(sBox{0, 0, 4, 3}, sSize{2, -1}, 0, 0));
    EXPECT_FALSE(a.fillCheckBoard(sBox{4, 0, 2, 2}, sSize{1, 1}, 0, 0));
    EXPECT_EQ(grid(a, cellChar), "0001|1110|0001");
}

TEST(TMTCCheckBoard, MixInvCheckBoardTruncatesTowardZero) {
    TMTC img(4, 2);
    img.fillBox(0, 0, 1, 1, 0x8000FF00);
    img.fillBox(1, 0, 1, 1, 0xFF123456);
    img.fillBox(2, 0, 1, 1, 0x00ABCDEF);
    img.fillBox(3, 0, 1, 1, 0x8000FF00);
    const uint32_t c0 = 0x40FF00FF, c1 = 0x20FF0000;
    ASSERT_TRUE(img.mixInvCheckBoard(sRect{-5, -5, 100, 100}, sPos{1, 0}, sSize{2, 2}, c0, c1));
    // (x - 1) div 2 is 0 for x = 0, 1, 2 (also for -1) and 1 for x = 3.
    // Green 255 over c0 at 128: B (0 over 255) 127, G 128, R 127; the alpha is c0's.
    EXPECT_EQ(img.getColor(0, 0), 0x407F807Fu);
    EXPECT_EQ(img.getColor(1, 0), 0xFF123456u);  // opaque: unchanged
    EXPECT_EQ(img.getColor(2, 0), c0);           // transparent: the cell colour
    EXPECT_EQ(img.getColor(3, 0), 0x207F8000u);
    EXPECT_EQ(img.getColor(0, 1), c0);
    EXPECT_EQ(img.getColor(2, 1), c0);
    EXPECT_EQ(img.getColor(3, 1), c1);
    EXPECT_FALSE(img.mixInvCheckBoard(sRect{0, 0, 4, 2}, sPos{0, 0}, sSize{0, 2}, c0, c1));
    EXPECT_FALSE(img.mixInvCheckBoard(sRect{4, 0, 8, 2}, sPos{0, 0}, sSize{2, 2}, c0, c1));
}

TEST(TMTCCheckBoard, MixInvFill) {
    TMTC img(3, 1);
    img.fillBox(0, 0, 1, 1, 0xFF123456);
    img.fillBox(1, 0, 1, 1, 0x00ABCDEF);
    img.fillBox(2, 0, 1, 1, 0x80FF0000);
    ASSERT_TRUE(img.mixInvFill(sRect{0, 0, 3, 1}, 0x10000000));
    EXPECT_EQ(img.getColor(0, 0), 0xFF123456u);
    EXPECT_EQ(img.getColor(1, 0), 0x10000000u);
    // Red 255 over black at 128: 128.
    EXPECT_EQ(img.getColor(2, 0), 0x10800000u);
    EXPECT_FALSE(img.mixInvFill(sRect{3, 0, 5, 1}, 0));
}

// ---- bitwise effects ------------------------------------------------------------------------

TEST(TMTCEffects, BoxesAreClippedAndWholeImageForms) {
    TMTC img(3, 2);
    img.fillAll(0x80102030);
    ASSERT_TRUE(img.effectOr(sBox{1, 0, 5, 5}, 0x0000000F));
    EXPECT_EQ(img.getColor(0, 0), 0x80102030u);
    EXPECT_EQ(img.getColor(1, 0), 0x8010203Fu);
    EXPECT_EQ(img.getColor(2, 1), 0x8010203Fu);
    ASSERT_TRUE(img.effectAnd(sBox{0, 1, 1, 1}, 0xFF00FF00));
    EXPECT_EQ(img.getColor(0, 1), 0x80002000u);
    EXPECT_FALSE(img.effectXor(sBox{3, 0, 1, 1}, 0xFFFFFFFF));
    EXPECT_FALSE(img.effectXor(sBox{0, 0, 0, 1}, 0xFFFFFFFF));
    EXPECT_EQ(img.getColor(0, 0), 0x80102030u);

    img.FilterNot();
    EXPECT_EQ(img.getColor(0, 0), 0x80EFDFCFu);  // colour inverted, alpha kept
    img.FilterNot();
    EXPECT_EQ(img.getColor(0, 0), 0x80102030u);
    img.effectXorAll(0xFF000000);
    EXPECT_EQ(img.getColor(0, 0), 0x7F102030u);
    img.FilterAnd(0x00FFFFFF);
    EXPECT_EQ(img.getColor(1, 0), 0x0010203Fu);
    img.FilterOr(0x01000000);
    EXPECT_EQ(img.getColor(1, 0), 0x0110203Fu);
    img.FilterXor(0x00000001);
    EXPECT_EQ(img.getColor(1, 0), 0x0110203Eu);
}

// ---- flips and turns ------------------------------------------------------------------------

TEST(TMTCFlip, OddHeightsKeepTheMiddleRow) {
    TMTC tb(3, 3);
    fillNumbered(tb);
    tb.flipTB();
    EXPECT_EQ(numbers(tb), (std::vector<uint32_t>{21, 22, 23, 11, 12, 13, 1, 2, 3}));
    tb.FilterUpsideDown();
    EXPECT_EQ(numbers(tb), (std::vector<uint32_t>{1, 2, 3, 11, 12, 13, 21, 22, 23}));

    TMTC even(2, 4);
    fillNumbered(even);
    ASSERT_TRUE(even.flipTB(sBox{1, 0, 1, 4}));
    EXPECT_EQ(numbers(even), (std::vector<uint32_t>{1, 32, 11, 22, 21, 12, 31, 2}));

    TMTC lr(3, 2);
    fillNumbered(lr);
    lr.FilterMirror();
    EXPECT_EQ(numbers(lr), (std::vector<uint32_t>{3, 2, 1, 13, 12, 11}));
    ASSERT_TRUE(lr.flipLR(sBox{1, 1, 9, 9}));
    EXPECT_EQ(numbers(lr), (std::vector<uint32_t>{3, 2, 1, 13, 11, 12}));
    EXPECT_FALSE(lr.flipLR(sBox{0, 2, 3, 1}));
    EXPECT_FALSE(lr.flipTB(sBox{-3, 0, 3, 2}));
}

TEST(TMTCFlip, Rot180InPlace) {
    TMTC img(3, 3);
    fillNumbered(img);
    img.rot180();
    EXPECT_EQ(numbers(img), (std::vector<uint32_t>{23, 22, 21, 13, 12, 11, 3, 2, 1}));

    // A box of columns 1-2 over an odd height: new(1 + i, j) = old(2 - i, 2 - j).
    TMTC part(4, 3);
    fillNumbered(part);
    ASSERT_TRUE(part.rot180(sBox{1, 0, 2, 3}));
    EXPECT_EQ(numbers(part), (std::vector<uint32_t>{1, 23, 22, 4, 11, 13, 12, 14, 21, 3, 2, 24}));
    EXPECT_FALSE(part.rot180(sBox{0, 3, 4, 1}));
}

TEST(TMTCFlip, FilterRotate180IntoAnotherImage) {
    TMTC src(3, 2);
    fillNumbered(src);
    TMTC dst(3, 2);
    ASSERT_TRUE(src.FilterRotate180(dst));
    EXPECT_EQ(numbers(dst), (std::vector<uint32_t>{13, 12, 11, 3, 2, 1}));

    TMTC small(3, 1);
    EXPECT_FALSE(src.FilterRotate180(small));
    EXPECT_EQ(small.getColor(0, 0), 0u);

    ASSERT_TRUE(src.FilterRotate180(src));  // the same image: turned in place
    EXPECT_EQ(numbers(src), (std::vector<uint32_t>{13, 12, 11, 3, 2, 1}));
}

TEST(TMTCFlip, QuarterTurns) {
    // Source 3 x 2:   1  2  3
    //                11 12 13
    TMTC src(3, 2);
    fillNumbered(src);

    TMTC right(2, 3);
    ASSERT_TRUE(src.FilterRotateRight(right));
    // Row i, column k = source (i, 1 - k).
    EXPECT_EQ(numbers(right), (std::vector<uint32_t>{11, 1, 12, 2, 13, 3}));

    TMTC left(2, 3);
    ASSERT_TRUE(src.FilterRotateLeft(left));
    // Row i, column k = source (2 - i, k).
    EXPECT_EQ(numbers(left), (std::vector<uint32_t>{3, 13, 2, 12, 1, 11}));

    TMTC wrong(3, 2);
    EXPECT_FALSE(src.FilterRotateRight(wrong));
    EXPECT_FALSE(src.FilterRotateLeft(wrong));
    EXPECT_EQ(wrong.getColor(0, 0), 0u);
    EXPECT_FALSE(src.FilterRotateRight(src));
    TMTC empty;
    EXPECT_FALSE(src.FilterRotateLeft(empty));
}

// ---- findRect -------------------------------------------------------------------------------

TEST(TMTCFindRect, BoundsOfNonTransparentPixels) {
    TMTC img(5, 4);
    img.fillAll(0x00FFFFFF);  // colour without alpha counts as empty
    sRect r{9, 9, 9, 9};
    EXPECT_FALSE(img.findRect(r));
    EXPECT_EQ(r.x0, 9);

    img.fillBox(3, 1, 1, 1, 0x01000000);
    img.fillBox(1, 2, 1, 1, 0xFF000000);
    ASSERT_TRUE(img.findRect(r));
    EXPECT_EQ(r.x0, 1);
    EXPECT_EQ(r.y0, 1);
    EXPECT_EQ(r.x1, 4);
    EXPECT_EQ(r.y1, 3);

    img.fillBox(4, 3, 1, 1, 0x10000000);
    ASSERT_TRUE(img.findRect(r));
    EXPECT_EQ(r.x1, 5);
    EXPECT_EQ(r.y1, 4);
    EXPECT_EQ(r.x0, 1);
    EXPECT_EQ(r.y0, 1);
}

}  // namespace
