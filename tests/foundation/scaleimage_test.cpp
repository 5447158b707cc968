// The area-averaging resampler and its kinds.  Expected values are worked by hand from the
// area rule: each destination pixel is the coverage-weighted sum of its source rectangle,
// put as trunc((sum + 0.01) / weight) (32-bit plain), trunc(sum / weight) (8-bit), or the
// alpha-weighted form.

#include "foundation/scaleimage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <vector>

#include "foundation/channel.h"
#include "foundation/tmtc.h"
#include "tests/casename.h"
#include "tests/foundation/threadcompare.h"

namespace {

constexpr uint32_t argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

void setPx(TMTC& img, int32_t x, int32_t y, uint32_t w) {
    std::memcpy(img.seek(x, y), &w, 4);
}

// Row-major words into the image.
void fill(TMTC& img, const std::vector<uint32_t>& words) {
    for (int32_t y = 0; y < img.m_dwHeight; ++y)
        for (int32_t x = 0; x < img.m_dwWidth; ++x)
            setPx(img, x, y, words[size_t(y * img.m_dwWidth + x)]);
}

void fill(TChannel& ch, const std::vector<uint8_t>& bytes) {
    for (int32_t y = 0; y < ch.m_dwHeight; ++y)
        for (int32_t x = 0; x < ch.m_dwWidth; ++x)
            *ch.seek(x, y) = bytes[size_t(y * ch.m_dwWidth + x)];
}

std::vector<uint32_t> words(const TMTC& img) {
    std::vector<uint32_t> v;
    for (int32_t y = 0; y < img.m_dwHeight; ++y)
        for (int32_t x = 0; x < img.m_dwWidth; ++x) v.push_back(img.getColor(x, y));
    return v;
}

std::vector<uint8_t> bytes(const TChannel& ch) {
    std::vector<uint8_t> v;
    for (int32_t y = 0; y < ch.m_dwHeight; ++y)
        for (int32_t x = 0; x < ch.m_dwWidth; ++x) v.push_back(ch.getColor(x, y));
    return v;
}

sBox whole(const CDibCore& img) {
    return {0, 0, img.m_dwWidth, img.m_dwHeight};
}

// ---- the plain 32-bit form ------------------------------------------------------------------

struct PlainCase {
    const char* name;
    sSize src;
    std::vector<uint32_t> in;
    sSize dst;
    std::vector<uint32_t> out;
};

// Failure messages show the row by its name and sizes; the pixels are compared in the test.
void PrintTo(const PlainCase& c, std::ostream* os) {
    *os << c.name << ": " << c.src.x << " x " << c.src.y << " to " << c.dst.x << " x " << c.dst.y;
}

class ScaleImagePlain : public ::testing::TestWithParam<PlainCase> {};

TEST_P(ScaleImagePlain, AreaAverage) {
    const PlainCase& c = GetParam();
    TMTC src(c.src), dst(c.dst);
    fill(src, c.in);
    CScaleImageTMTC sc(&src, &dst);
    ASSERT_TRUE(sc.scale(whole(src), whole(dst)));
    EXPECT_EQ(words(dst), c.out);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScaleImagePlain,
    ::testing::Values(
        // 3 x 1 to 1 x 1: one row of three whole pixels, weight 3.
        // R (10 + 20 + 31 + 0.01) / 3 = 20.34; G 1.01 / 3 = 0.34; B 764.01 / 3 = 254.67;
        // A 765.01 / 3 = 255.003.
        PlainCase{"ThreeToOne",
                  {3, 1},
                  {argb(255, 10, 0, 255), argb(255, 20, 0, 255), argb(255, 31, 1, 254)},
                  {1, 1},
                  {argb(255, 20, 0, 254)}},
        // 3 x 1 to 2 x 1 (rate 1.5): (p0 + 0.5 p1) / 1.5 and (0.5 p1 + p2) / 1.5.
        // R: (100 + 25 + 0.01) / 1.5 = 83.34, (25 + 201 + 0.01) / 1.5 = 150.67.
        PlainCase{"ThreeToTwo",
                  {3, 1},
                  {argb(0, 100, 0, 0), argb(0, 50, 0, 0), argb(0, 201, 0, 0)},
                  {2, 1},
                  {argb(0, 83, 0, 0), argb(0, 150, 0, 0)}},
        // 4 x 4 to 2 x 2: each 2 x 2 block, weight 4.  Block sums of R 11, 4, 1023, 8:
        // 11.01 / 4 = 2.75 (truncated, not rounded), 1, 255.75, 2.
        PlainCase{
            "FourToTwo",
            {4, 4},
            {argb(255, 1, 0, 0), argb(255, 2, 0, 0), argb(255, 1, 0, 0), argb(255, 1, 0, 0),      //
             argb(255, 3, 0, 0), argb(255, 5, 0, 0), argb(255, 1, 0, 0), argb(255, 1, 0, 0),      //
             argb(255, 255, 0, 0), argb(255, 255, 0, 0), argb(255, 2, 0, 0), argb(255, 2, 0, 0),  //
             argb(255, 255, 0, 0), argb(255, 255, 0, 0), argb(255, 2, 0, 0), argb(255, 2, 0, 0)},
            {2, 2},
            {argb(255, 2, 0, 0), argb(255, 1, 0, 0), argb(255, 255, 0, 0), argb(255, 2, 0, 0)}},
        // 3 x 3 to 2 x 2 (rate 1.5): the middle row and column are split between two
        // destination pixels.  Destination (0, 0) = (p00 + .5 p10) + .5 (p01 + .5 p11),
        // (1, 0) = (.5 p10 + p20) + .5 (.5 p11 + p21), weight 2.25.
        // R grid 0 90 180 / 30 120 210 / 60 150 240: 90, 360, 180, 450 / 2.25 = 40, 160, 80, 200.
        // G grid 10 11 12 / 13 14 15 / 16 17 18: 25.5, 28.5, 34.5, 37.5 / 2.25
        //   = 11.33, 12.67 (truncated to 12), 15.33, 16.67.
        PlainCase{
            "ThreeByThreeToTwoByTwo",
            {3, 3},
            {argb(0, 0, 10, 0), argb(0, 90, 11, 0), argb(0, 180, 12, 0), argb(0, 30, 13, 0),
             argb(0, 120, 14, 0), argb(0, 210, 15, 0), argb(0, 60, 16, 0), argb(0, 150, 17, 0),
             argb(0, 240, 18, 0)},
            {2, 2},
            {argb(0, 40, 11, 0), argb(0, 160, 12, 0), argb(0, 80, 15, 0), argb(0, 200, 16, 0)}},
        // 2 x 2 to 4 x 4 (rate 0.5): every source rectangle lies inside one pixel, so each
        // source pixel fills a 2 x 2 block.
        PlainCase{
            "TwoToFour",
            {2, 2},
            {argb(1, 2, 3, 4), argb(250, 251, 252, 253), argb(0, 128, 0, 7), argb(9, 99, 199, 255)},
            {4, 4},
            {argb(1, 2, 3, 4), argb(1, 2, 3, 4), argb(250, 251, 252, 253),
             argb(250, 251, 252, 253),  //
             argb(1, 2, 3, 4), argb(1, 2, 3, 4), argb(250, 251, 252, 253),
             argb(250, 251, 252, 253),  //
             argb(0, 128, 0, 7), argb(0, 128, 0, 7), argb(9, 99, 199, 255),
             argb(9, 99, 199, 255),  //
             argb(0, 128, 0, 7), argb(0, 128, 0, 7), argb(9, 99, 199, 255),
             argb(9, 99, 199, 255)}}),
    CaseName());

TEST(ScaleImage, RateIsSourceOverDestinationIn16_16) {
    TMTC src(3, 4), dst(2, 1);
    CScaleImageTMTC sc(&src, &dst);
    ASSERT_TRUE(sc.scale(whole(src), whole(dst)));
    EXPECT_EQ(sc.rate.x, 0x18000);
    EXPECT_EQ(sc.rate.y, 0x40000);
    // A new scaler starts at 1:1 with empty boxes.
    CScaleImageTMTC fresh;
    EXPECT_EQ(fresh.rate.x, 0x10000);
    EXPECT_EQ(fresh.rate.y, 0x10000);
    EXPECT_EQ(fresh.srcSize.x, 0);
    EXPECT_EQ(fresh.dstBox.w, 0);
}

TEST(ScaleImage, BoxesAreClippedToTheirImages) {
    // A source box reaching past the right edge averages only what is inside: (1, 0, 5, 1)
    // becomes (1, 0, 2, 1), weight 2: (20 + 41 + 0.01) / 2 = 30.5.
    TMTC src(3, 1), dst(2, 1);
    fill(src, {argb(0, 10, 0, 0), argb(0, 20, 0, 0), argb(0, 41, 0, 0)});
    fill(dst, {0x12345678u, 0x12345678u});
    CScaleImageTMTC sc(&src, &dst);
    ASSERT_TRUE(sc.scale(sBox{1, 0, 5, 1}, sBox{1, 0, 9, 9}));
    EXPECT_EQ(sc.srcBox.w, 2);
    EXPECT_EQ(sc.dstBox.w, 1);
    EXPECT_EQ(words(dst), (std::vector<uint32_t>{0x12345678u, argb(0, 30, 0, 0)}));
}

// Enlarging far: the source rectangles are thin slivers, weights far below 1.  The put adds
// its 0.01 after the division there; before it, 1 x 1 to 200 x 1 (rate 328 / 65536) would
// come out as trunc(100 + 0.01 / 0.005) = 101 at every sliver that starts on a pixel border.
TEST(ScaleImage, FarEnlargingKeepsTheValue) {
    TMTC src(1, 1), dst(200, 1);
    setPx(src, 0, 0, argb(100, 100, 100, 100));
    CScaleImageTMTC sc(&src, &dst);
    ASSERT_TRUE(sc.scale(whole(src), whole(dst)));
    EXPECT_EQ(sc.rate.x, 328);
    for (uint32_t w : words(dst)) EXPECT_EQ(w, argb(100, 100, 100, 100));
}

// The rounding of the rate accumulates along a row: 1 to 1000 (rate 66, 1000 x 66 = 66000)
// starts the last seven rectangles beyond the source.  They take the last pixel instead of
// reading past it (the sanitizer build would see such a read).
TEST(ScaleImage, PositionsBeyondTheSourceTakeTheLastPixel) {
    TMTC src(1, 1), dstRow(1000, 1), dstCol(1, 1000);
    setPx(src, 0, 0, argb(7, 8, 9, 10));
    CScaleImageTMTC row(&src, &dstRow), col(&src, &dstCol);
    ASSERT_TRUE(row.scale(whole(src), whole(dstRow)));
    ASSERT_TRUE(col.scale(whole(src), whole(dstCol)));
    EXPECT_EQ(row.rate.x, 66);
    for (uint32_t w : words(dstRow)) EXPECT_EQ(w, argb(7, 8, 9, 10));
    for (uint32_t w : words(dstCol)) EXPECT_EQ(w, argb(7, 8, 9, 10));
}

// ---- the alpha-weighted form ----------------------------------------------------------------

TEST(ScaleImageAlpha, ColoursWeightedByAlpha) {
    // Two pixels into one, weight 2.  R: (100 x 1 + 101 x 199) / 200 = 100.995, + 0.01
    // gives 101 (without the bias it would be 100); G: 255 x 199 / 200 = 253.725; B: 200 / 200
    // = 1.0; A: 200 / 2 = 100.
    TMTC src(2, 1), dst(1, 1);
    fill(src, {argb(1, 100, 0, 200), argb(199, 101, 255, 0)});
    CScaleImageTMTC sc(&src, &dst);
    ASSERT_TRUE(sc.scale2(whole(src), whole(dst)));
    EXPECT_EQ(dst.getColor(0, 0), argb(100, 101, 253, 1));
}

TEST(ScaleImageAlpha, TransparentPixelsAddNoColour) {
    // Half-transparent red beside a transparent pixel: the alpha form keeps R = 200 and halves
    // A (128 / 2 = 64); the plain form averages both ((200 + 0.01) / 2 = 100, (128.01) / 2).
    TMTC src(2, 1), dst(1, 1);
    fill(src, {argb(128, 200, 0, 0), argb(0, 0, 0, 0)});
    CScaleImageTMTC sc(&src, &dst);
    ASSERT_TRUE(sc.scale2(whole(src), whole(dst)));
    EXPECT_EQ(dst.getColor(0, 0), argb(64, 200, 0, 0));
    ASSERT_TRUE(sc.scale(whole(src), whole(dst)));
    EXPECT_EQ(dst.getColor(0, 0), argb(64, 100, 0, 0));
}

TEST(ScaleImageAlpha, PartlyCoveredHalfTransparentPixels) {
    // 3 x 1 to 2 x 1, pixel 0 = p0 + 0.5 p1, weight 1.5.  p0 (R 90, A 128), p1 (R 30, A 64),
    // p2 (R 0, A 0).  Pixel 0: colour (90 x 128 + 0.5 x 30 x 64) / (128 + 32) = 12480 / 160
    // = 78, A = 160 / 1.5 = 106.67.  Pixel 1: 0.5 p1 + p2: colour 30, A = 32 / 1.5 = 21.3.
    TMTC src(3, 1), dst(2, 1);
    fill(src, {argb(128, 90, 0, 0), argb(64, 30, 0, 0), argb(0, 0, 0, 0)});
    CScaleImageTMTC sc(&src, &dst);
    ASSERT_TRUE(sc.scale2(whole(src), whole(dst)));
    EXPECT_EQ(words(dst), (std::vector<uint32_t>{argb(106, 78, 0, 0), argb(21, 30, 0, 0)}));
}

TEST(ScaleImageAlpha, FullyTransparentGivesWhite) {
    TMTC src(2, 2), dst(1, 1);
    fill(src, {argb(0, 1, 2, 3), argb(0, 4, 5, 6), argb(0, 7, 8, 9), argb(0, 0, 0, 0)});
    CScaleImageTMTC sc(&src, &dst);
    ASSERT_TRUE(sc.scale2(whole(src), whole(dst)));
    EXPECT_EQ(dst.getColor(0, 0), 0x00FFFFFFu);
}

// ---- rectangles -----------------------------------------------------------------------------

TEST(ScaleImageRect, CalcSrcRectClipsAndRefuses) {
    TMTC src(2, 1);
    fill(src, {argb(255, 10, 20, 30), argb(255, 50, 60, 71)});
    CScaleImageTMTC sc(&src, nullptr);  // no destination: writes where it is told
    uint32_t out = 0xDEADBEEFu;
    auto* p = reinterpret_cast<uint8_t*>(&out);
    // Half of pixel 0 and all of pixel 1: (0.5 x 10 + 50 + 0.01) / 1.5 = 36.67; G 46.67;
    // B (15 + 71.01) / 1.5 = 57.34; A 255.
    ASSERT_TRUE(sc.calcSrcRect(p, sRect{0x8000, 0, 0x20000, 0x10000}));
    EXPECT_EQ(out, argb(255, 36, 46, 57));
    // Reaching outside on every side: clipped to the whole image, weight 2.
    ASSERT_TRUE(sc.calcSrcRect(p, sRect{-0x50000, -0x10000, 0x90000, 0x70000}));
    EXPECT_EQ(out, argb(255, 30, 40, 50));
    // Wholly outside, empty or inverted: false, nothing written.
    out = 0xDEADBEEFu;
    EXPECT_FALSE(sc.calcSrcRect(p, sRect{0x20000, 0, 0x30000, 0x10000}));
    EXPECT_FALSE(sc.calcSrcRect(p, sRect{0x8000, 0, 0x8000, 0x10000}));
    EXPECT_FALSE(sc.calcSrcRect(p, sRect{0x10000, 0, 0x8000, 0x10000}));
    EXPECT_FALSE(sc.calcSrcRect(p, nullptr));
    EXPECT_FALSE(sc.calcSrcRect(nullptr, sRect{0, 0, 0x10000, 0x10000}));
    EXPECT_EQ(out, 0xDEADBEEFu);
}

TEST(ScaleImageRect, NoClipFormLowersOnlyTheFarEdges) {
    TMTC src(2, 1);
    fill(src, {argb(255, 10, 20, 30), argb(255, 50, 60, 71)});
    CScaleImageTMTC sc(&src, nullptr);
    uint32_t out = 0;
    auto* p = reinterpret_cast<uint8_t*>(&out);
    ASSERT_TRUE(sc.calcSrcRectNC(p, sRect{0x10000, 0, 0x90000, 0x90000}));
    EXPECT_EQ(out, argb(255, 50, 60, 71));
    // A rectangle starting left of or above the source is refused, not read outside.
    out = 0xDEADBEEFu;
    EXPECT_FALSE(sc.calcSrcRectNC(p, sRect{-0x8000, 0, 0x10000, 0x10000}));
    EXPECT_FALSE(sc.calcSrcRectNC(p, sRect{0, -1, 0x10000, 0x10000}));
    EXPECT_FALSE(sc.calcSrcRectNC(p, sRect{0x30000, 0, 0x40000, 0x10000}));
    EXPECT_EQ(out, 0xDEADBEEFu);
    // The alpha-weighted twin: transparent pixel 0 adds nothing to the colour.
    fill(src, {argb(0, 200, 200, 200), argb(100, 50, 60, 70)});
    ASSERT_TRUE(sc.calcSrcRectNC2(p, sRect{0, 0, 0x20000, 0x10000}));
    EXPECT_EQ(out, argb(50, 50, 60, 70));
    ASSERT_TRUE(sc.calcSrcRect2(p, sRect{-5, 0, 0x20000, 0x10000}));
    EXPECT_EQ(out, argb(50, 50, 60, 70));
}

// ---- refusals -------------------------------------------------------------------------------

TEST(ScaleImageRefuse, EmptyAndNegativeBoxes) {
    TMTC src(4, 4), dst(2, 2);
    fill(dst, {1, 2, 3, 4});
    CScaleImageTMTC sc(&src, &dst);
    const sBox good{0, 0, 4, 4};
    const sBox bad[] = {{0, 0, 0, 4}, {0, 0, 4, 0}, {0, 0, -2, 4}, {0, 0, 4, -1}, {9, 9, 2, 2}};
    for (const sBox& b : bad) {
        EXPECT_FALSE(sc.scale(b, sBox{0, 0, 2, 2}));
        EXPECT_FALSE(sc.scale(good, b));
        EXPECT_FALSE(sc.scale2(b, sBox{0, 0, 2, 2}));
    }
    EXPECT_FALSE(sc.scale(nullptr, &good));
    EXPECT_FALSE(sc.scale(&good, nullptr));
    EXPECT_EQ(words(dst), (std::vector<uint32_t>{1, 2, 3, 4}));
}

TEST(ScaleImageRefuse, ZeroRate) {
    // 1 source pixel over 200000: round(65536 / 200000) = 0, a step of no area.
    TMTC src(1, 1), dst(200000, 1);
    CScaleImageTMTC sc(&src, &dst);
    EXPECT_FALSE(sc.scale(whole(src), whole(dst)));
}

TEST(ScaleImageRefuse, MissingImages) {
    TMTC src(2, 2), dst(2, 2), empty;
    CScaleImageTMTC noDst(&src, nullptr), noSrc(nullptr, &dst), emptySrc(&empty, &dst);
    EXPECT_FALSE(noDst.scale(whole(src), sBox{0, 0, 2, 2}));
    EXPECT_FALSE(noSrc.scale(sBox{0, 0, 2, 2}, whole(dst)));
    EXPECT_FALSE(emptySrc.scale(sBox{0, 0, 2, 2}, whole(dst)));
    uint32_t out = 0;
    EXPECT_FALSE(
        noSrc.calcSrcRect(reinterpret_cast<uint8_t*>(&out), sRect{0, 0, 0x10000, 0x10000}));
    // Sizes set by hand beyond the images are not trusted.
    CScaleImageTMTC sc(&src, &dst);
    sc.srcSize = {50, 50};
    EXPECT_FALSE(sc.scale(sBox{0, 0, 50, 50}, whole(dst)));
    // reset without a destination forgets the old destination's size.
    sc.reset(&src, nullptr);
    EXPECT_EQ(sc.dstSize.x, 0);
    EXPECT_FALSE(sc.scale(whole(src), sBox{0, 0, 2, 2}));
}

TEST(ScaleImageRefuse, WeightNotAboveZeroWritesNothing) {
    CScaleImageTMTC sc;
    sScaleAcc acc{10, 20, 30, 40};
    uint32_t out = 0xDEADBEEFu;
    sc.putPixel(reinterpret_cast<uint8_t*>(&out), acc, 0.0f);
    sc.putPixelAlpha(reinterpret_cast<uint8_t*>(&out), acc, -1.0f);
    EXPECT_EQ(out, 0xDEADBEEFu);
}

// ---- large images: 16.16 positions beyond the 32-bit range ---------------------------------

TEST(ScaleImageLarge, RatesAndPositionsBeyond32Bits) {
    // 70000 x 1 into 2 x 1: rate 35000 x 65536 does not fit 32 bits; the second rectangle
    // starts at 35000 x 65536, past 2^31.  Left half 0, right half 200: (7000000) / 35000.
    TChannel src(70000, 1), dst(2, 1);
    for (int32_t x = 35000; x < 70000; ++x) *src.seek(x, 0) = 200;
    CScaleImageCH sc(&src, &dst);
    ASSERT_TRUE(sc.scale(whole(src), whole(dst)));
    EXPECT_EQ(sc.rate.x, INT32_MAX);  // the field saturates; the scan does not
    EXPECT_EQ(bytes(dst), (std::vector<uint8_t>{0, 200}));
}

TEST(ScaleImageLarge, SourceBoxFarRight) {
    // Source box (50000, 0, 10, 1): 50000 x 65536 is past 2^31.  Values 10..19: 145 / 10.
    TChannel src(60000, 1), dst(1, 1);
    for (int32_t i = 0; i < 10; ++i) *src.seek(50000 + i, 0) = uint8_t(10 + i);
    CScaleImageCH sc(&src, &dst);
    ASSERT_TRUE(sc.scale(sBox{50000, 0, 10, 1}, whole(dst)));
    EXPECT_EQ(dst.getColor(0, 0), 14);
}

TEST(ScaleImageLarge, WideImageToOnePixel) {
    TMTC src(40000, 1), dst(1, 1);
    src.fillAll(argb(200, 100, 50, 25));
    CScaleImageTMTC sc(&src, &dst);
    ASSERT_TRUE(sc.scale(whole(src), whole(dst)));
    EXPECT_EQ(dst.getColor(0, 0), argb(200, 100, 50, 25));
}

// ---- the 8-bit kinds ------------------------------------------------------------------------

TEST(ScaleImageCH, ChannelAverageTruncatesWithoutBias) {
    // 4 x 1 to 1 x 1: 101 / 4 = 25.25; 3 x 1 to 2 x 1: (10 + 0.5 x 21) / 1.5 = 13.67 and
    // (10.5 + 200) / 1.5 = 140.33.
    TChannel a(4, 1), one(1, 1), b(3, 1), two(2, 1);
    fill(a, {10, 20, 30, 41});
    fill(b, {10, 21, 200});
    CScaleImageCH s1(&a, &one), s2(&b, &two);
    ASSERT_TRUE(s1.scale(whole(a), whole(one)));
    ASSERT_TRUE(s2.scale(whole(b), whole(two)));
    EXPECT_EQ(one.getColor(0, 0), 25);
    EXPECT_EQ(bytes(two), (std::vector<uint8_t>{13, 140}));
    // The channel has no alpha: the alpha-weighted scan is the plain one.
    ASSERT_TRUE(s2.scale2(whole(b), whole(two)));
    EXPECT_EQ(bytes(two), (std::vector<uint8_t>{13, 140}));
}

TEST(ScaleImageCH, ChannelRowsAreBottomUpButAddressedTopDown) {
    // 2 x 4 to 1 x 2: rows 0-1 and rows 2-3 of the channel (seek addresses row y).
    TChannel src(2, 4), dst(1, 2);
    fill(src, {0, 4, 8, 12, 100, 100, 200, 201});
    CScaleImageCH sc(&src, &dst);
    ASSERT_TRUE(sc.scale(whole(src), whole(dst)));
    EXPECT_EQ(bytes(dst), (std::vector<uint8_t>{6, 150}));
}

TEST(ScaleImageCH2TMTC, ChannelAsGrey) {
    // 3 x 1 to 1 x 1: 254 + 255 + 255 = 764 / 3 = 254.67 -> 254, opaque.
    TChannel src(3, 1);
    fill(src, {254, 255, 255});
    TMTC dst(1, 1);
    CScaleImageCH2TMTC sc(&src, &dst);
    ASSERT_TRUE(sc.scale(whole(src), whole(dst)));
    EXPECT_EQ(dst.getColor(0, 0), argb(255, 254, 254, 254));
    ASSERT_TRUE(sc.scale2(whole(src), whole(dst)));
    EXPECT_EQ(dst.getColor(0, 0), argb(255, 254, 254, 254));
}

TEST(ScaleImageCHfixp, CoverageIn16_16) {
    TChannel src(2, 2);
    fill(src, {255, 255, 255, 0});
    CScaleImageCH_fixp sc(&src);
    int32_t v = -1;
    auto* p = reinterpret_cast<uint8_t*>(&v);
    // An area of 255 bytes: 255 / (1 x 255) = 1.0.
    ASSERT_TRUE(sc.calcSrcRect(p, sRect{0, 0, 0x10000, 0x20000}));
    EXPECT_EQ(v, 0x10000);
    // Three of four: 765 / (4 x 255) = 0.75.
    ASSERT_TRUE(sc.calcSrcRect(p, sRect{0, 0, 0x20000, 0x20000}));
    EXPECT_EQ(v, 0xC000);
    // Inside column 1 ([1.25, 1.75)), rows [0.5, 1.5): one column, so the horizontal
    // coverage is not used: 0.5 x 255 (row 0) + 0.5 x 0 (row 1) = 127.5 over the height 1.
    ASSERT_TRUE(sc.calcSrcRect(p, sRect{0x14000, 0x8000, 0x1C000, 0x18000}));
    EXPECT_EQ(v, 0x8000);
    // It has no destination image: scale refuses.
    TChannel dst(1, 1);
    EXPECT_FALSE(sc.scale(whole(src), whole(dst)));
}

TEST(ScaleImageBYTE, PackedRows) {
    // 4 x 2 bytes, top-down packed, to 2 x 1: blocks {1, 2, 5, 6} and {3, 4, 7, 9}, weight 4.
    const uint8_t src[8] = {1, 2, 3, 4, 5, 6, 7, 9};
    uint8_t dst[2] = {0, 0};
    CScaleImageBYTE sc(src, dst, sSize{4, 2}, sSize{2, 1});
    ASSERT_TRUE(sc.scale(sBox{0, 0, 4, 2}, sBox{0, 0, 2, 1}));
    EXPECT_EQ(dst[0], 3);  // 14 / 4 = 3.5
    EXPECT_EQ(dst[1], 5);  // 23 / 4 = 5.75
    CScaleImageBYTE none(nullptr, dst, sSize{4, 2}, sSize{2, 1});
    EXPECT_FALSE(none.scale(sBox{0, 0, 4, 2}, sBox{0, 0, 2, 1}));
}

// ---- kinds derived elsewhere ----------------------------------------------------------------

// A kind over a plain vector with a row stride (as the blocked images do it: its own two
// address operations, the 8-bit pixel operations inherited).
class VectorScaler : public CScaleImage8 {
  public:
    VectorScaler(std::vector<uint8_t>& s, sSize ss, std::vector<uint8_t>& d, sSize ds)
        : src_(s), dst_(d), stride_(ss.x) {
        srcSize = ss;
        dstSize = ds;
        dstStride_ = ds.x;
    }
    uint8_t* seekSrc(int32_t x, int32_t y) const override {
        ++seeks;
        return &src_[size_t(y * stride_ + x)];
    }
    uint8_t* seekDst(int32_t x, int32_t y) const override {
        return &dst_[size_t(y * dstStride_ + x)];
    }
    mutable int seeks = 0;

  private:
    std::vector<uint8_t>& src_;
    std::vector<uint8_t>& dst_;
    int32_t stride_;
    int32_t dstStride_ = 0;
};

TEST(ScaleImageDerived, OwnAddressOperationsAreAskedPerPixel) {
    std::vector<uint8_t> s = {10, 21, 200}, d = {0, 0};
    VectorScaler sc(s, {3, 1}, d, {2, 1});
    ASSERT_TRUE(sc.scale(sBox{0, 0, 3, 1}, sBox{0, 0, 2, 1}));
    EXPECT_EQ(d, (std::vector<uint8_t>{13, 140}));
    // Pixel 0 reads source pixels 0 and 1, pixel 1 reads 1 and 2.
    EXPECT_EQ(sc.seeks, 4);
}

// A channel kind with its own put: the engine must call it, not its own copy.
class DoublingCH : public CScaleImageCH {
  public:
    using CScaleImageCH::CScaleImageCH;
    void putPixel(uint8_t* dst, const sScaleAcc& acc, float weight) const override {
        dst[0] = uint8_t(2 * int(acc.R / weight));
    }
};

TEST(ScaleImageDerived, OverriddenPutIsUsed) {
    TChannel src(2, 1), dst(1, 1);
    fill(src, {10, 20});
    DoublingCH sc(&src, &dst);
    ASSERT_TRUE(sc.scale(whole(src), whole(dst)));
    EXPECT_EQ(dst.getColor(0, 0), 30);
    uint8_t out = 0;
    ASSERT_TRUE(sc.calcSrcRect(&out, sRect{0, 0, 0x10000, 0x10000}));
    EXPECT_EQ(out, 20);
}

// A 32-bit kind of its own over TMTC images: the engine scans it pixel by pixel through the
// virtual operations.  The stock kind works across rows with all four channels at once; both
// must give the same bytes.
class PlainTMTCKind : public CScaleImage {
  public:
    PlainTMTCKind(const TMTC& s, TMTC& d) : src_(s), dst_(d) {
        srcSize = s.size();
        dstSize = d.size();
    }
    uint8_t* seekSrc(int32_t x, int32_t y) const override { return src_.seek(x, y); }
    uint8_t* seekDst(int32_t x, int32_t y) const override { return dst_.seek(x, y); }

  private:
    const TMTC& src_;
    TMTC& dst_;
};

TEST(ScaleImageDerived, StockKindMatchesThePixelByPixelScan) {
    TMTC src(23, 17);
    uint32_t seed = 7;
    for (int32_t y = 0; y < 17; ++y)
        for (int32_t x = 0; x < 23; ++x) {
            seed = seed * 1103515245u + 12345u;
            setPx(src, x, y, seed ^ (seed >> 13));
        }
    const sSize sizes[] = {{7, 5}, {8, 6}, {15, 11}, {23, 17}, {40, 3}, {3, 40}, {61, 47}, {1, 1}};
    for (const sSize& ds : sizes) {
        for (bool alpha : {false, true}) {
            TMTC a(ds), b(ds);
            CScaleImageTMTC stock(&src, &a);
            PlainTMTCKind own(src, b);
            const sBox sb{1, 2, 21, 14};
            ASSERT_EQ(alpha ? stock.scale2(sb, whole(a)) : stock.scale(sb, whole(a)),
                      alpha ? own.scale2(sb, whole(b)) : own.scale(sb, whole(b)));
            EXPECT_EQ(words(a), words(b)) << ds.x << " x " << ds.y << (alpha ? " alpha" : "");
            // float rectangles through calcSrcRect as well.
            uint32_t pa = 0, pb = 1;
            const sRect r{0x12345, 0x8000, 0x9ABCD, 0x7FFFF};
            ASSERT_TRUE(alpha ? stock.calcSrcRect2(reinterpret_cast<uint8_t*>(&pa), r)
                              : stock.calcSrcRect(reinterpret_cast<uint8_t*>(&pa), r));
            ASSERT_TRUE(alpha ? own.calcSrcRect2(reinterpret_cast<uint8_t*>(&pb), r)
                              : own.calcSrcRect(reinterpret_cast<uint8_t*>(&pb), r));
            EXPECT_EQ(pa, pb);
        }
    }
}

// ---- partly covered rows --------------------------------------------------------------------

// A partly covered row is summed on its own and the sum multiplied by the row's coverage; the
// kinds that work across the row, the kinds asked pixel by pixel and single rectangles agree.
TEST(ScaleImageRows, PartRowSumTimesItsCoverage) {
    // 4 x 9 to 3 x 7: rates round(4 / 3 x 65536) = 87381 and round(9 / 7 x 65536) = 84261.
    // Destination (2, 4): x [174762, 262143) covers column 2 by 21846 and column 3 by 65535;
    // y [337044, 421305) row 5 by 56172 and row 6 by 28089.  Weight: float(87381 x 84261 /
    // 2^32) = 14380489 / 2^23 = 1.71428788.  Source pixel (3, 5) is 248 in every channel, the
    // rest 0.  Row 5: 248 x 65535 / 65536 = 16252680 / 65536 (exact), times 56172 / 65536 =
    // 13930443.44 / 65536, float 13930443 / 65536 = 212.5616913; row 6 adds 0.
    // (212.5616913 + 0.01) / 1.71428788 = 123.999997 -> 123.  (Each pixel weighed by
    // float(65535 x 56172 / 2^32) = 14379813 / 2^24 instead gives 13930444 / 65536 and
    // 124.000006 -> 124.)
    TMTC src(4, 9);
    src.fillAll(0);
    setPx(src, 3, 5, 0xF8F8F8F8u);
    for (bool stock : {true, false}) {
        SCOPED_TRACE(stock ? "stock" : "own");
        TMTC dst(3, 7);
        std::unique_ptr<CScaleImage> sc;
        if (stock)
            sc = std::make_unique<CScaleImageTMTC>(&src, &dst);
        else
            sc = std::make_unique<PlainTMTCKind>(src, dst);
        ASSERT_TRUE(sc->scale(whole(src), whole(dst)));
        EXPECT_EQ(dst.getColor(2, 4), 0x7B7B7B7Bu);
        uint32_t px = 0;
        ASSERT_TRUE(sc->calcSrcRect(reinterpret_cast<uint8_t*>(&px),
                                    sRect{174762, 337044, 262143, 421305}));
        EXPECT_EQ(px, 0x7B7B7B7Bu);
    }

    // 8 bits (no bias), 4 x 4 to 3 x 3: rate 87381.  Destination (0, 1): x [0, 87381) covers
    // column 0 whole and column 1 by 21845; y [87381, 174762) row 1 by 43691 and row 2 by
    // 43690.  Weight float(87381^2 / 2^32) = 14912967 / 2^23.  Source (1, 1) is 136, the rest
    // 0.  Row 1: 136 x 21845 / 65536 = 2970920 / 65536 (exact), times 43691 / 65536 =
    // 15845027.55 / 2^19, float 15845028 / 2^19.  Sum / weight = 15845028 x 16 / 14912967 =
    // 253520448 / 14912967, and 17 x 14912967 = 253520439, so 17.0000006 -> 17.  (Each pixel
    // weighed by float(21845 x 43691 / 2^32) = 14912967 / 2^26 instead gives 15845027 / 2^19
    // and 16.9999995 -> 16.)  Destination (1, 0) is the same turned.
    std::vector<uint8_t> in(16, 0);
    in[5] = 136;
    for (bool stock : {true, false}) {
        SCOPED_TRACE(stock ? "stock" : "own");
        std::vector<uint8_t> out(9, 0);
        std::unique_ptr<CScaleImage> sc;
        if (stock)
            sc = std::make_unique<CScaleImageBYTE>(in.data(), out.data(), sSize{4, 4}, sSize{3, 3});
        else
            sc = std::make_unique<VectorScaler>(in, sSize{4, 4}, out, sSize{3, 3});
        ASSERT_TRUE(sc->scale(sBox{0, 0, 4, 4}, sBox{0, 0, 3, 3}));
        EXPECT_EQ(out[3], 17);
        EXPECT_EQ(out[1], 17);
        uint8_t px = 0;
        ASSERT_TRUE(sc->calcSrcRect(&px, sRect{0, 87381, 87381, 174762}));
        EXPECT_EQ(px, 17);
    }
}

// ---- helpers --------------------------------------------------------------------------------

TEST(ScaleImageHelpers, ImageToImageFitCentresOneToOne) {
    TMTC src(2, 2), dst(4, 4);
    fill(src, {argb(255, 1, 1, 1), argb(255, 2, 2, 2), argb(255, 3, 3, 3), argb(255, 4, 4, 4)});
    const uint32_t bg = argb(255, 9, 9, 9);
    ASSERT_TRUE(scaleImageToImage(dst, src, true, bg));
    const uint32_t a = argb(255, 1, 1, 1), b = argb(255, 2, 2, 2), c = argb(255, 3, 3, 3),
                   d = argb(255, 4, 4, 4);
    EXPECT_EQ(words(dst),
              (std::vector<uint32_t>{bg, bg, bg, bg, bg, a, b, bg, bg, c, d, bg, bg, bg, bg, bg}));
    // Without fit the source is stretched over the whole destination.
    ASSERT_TRUE(scaleImageToImage(dst, src, false, bg));
    EXPECT_EQ(words(dst), (std::vector<uint32_t>{a, a, b, b, a, a, b, b, c, c, d, d, c, c, d, d}));
}

TEST(ScaleImageHelpers, ChannelToImage) {
    TChannel src(2, 1);
    fill(src, {100, 201});
    TMTC dst(1, 1);
    ASSERT_TRUE(scaleChannelToImage(dst, src, false, 0));
    EXPECT_EQ(dst.getColor(0, 0), argb(255, 150, 150, 150));  // 301 / 2 = 150.5
    // Fit: a 2 x 1 channel into 4 x 1 centred at its own size.
    TMTC wide(4, 1);
    ASSERT_TRUE(scaleChannelToImage(wide, src, true, 0x11111111u));
    EXPECT_EQ(words(wide), (std::vector<uint32_t>{0x11111111u, argb(255, 100, 100, 100),
                                                  argb(255, 201, 201, 201), 0x11111111u}));
    TChannel empty;
    EXPECT_FALSE(scaleChannelToImage(dst, empty, false, 0x22222222u));
    EXPECT_EQ(dst.getColor(0, 0), 0x22222222u);  // filled all the same
}

TEST(ScaleImageHelpers, CreateScaled) {
    // 4 x 2 into 2 x 2 with the aspect kept: fitBoxAspect gives (0, 0, 2, 1).  Each
    // destination pixel is a 2 x 2 block: R (10 + 20 + 30 + 41 + 0.01) / 4 = 25.25 and
    // (0 + 0 + 4 + 4) / 4 = 2.
    TMTC src(4, 2);
    fill(src, {argb(255, 10, 0, 0), argb(255, 20, 0, 0), argb(255, 0, 0, 0), argb(255, 0, 0, 0),
               argb(255, 30, 0, 0), argb(255, 41, 0, 0), argb(255, 4, 0, 0), argb(255, 4, 0, 0)});
    const uint32_t bg = 0x01020304u;
    auto shrunk = createScaledTMTC(sSize{2, 2}, src, true, bg, true);
    ASSERT_NE(shrunk, nullptr);
    EXPECT_EQ(shrunk->size().x, 2);
    EXPECT_EQ(shrunk->size().y, 1);
    EXPECT_EQ(words(*shrunk), (std::vector<uint32_t>{argb(255, 25, 0, 0), argb(255, 2, 0, 0)}));
    auto full = createScaledTMTC(sSize{2, 2}, src, false, bg, true);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(words(*full),
              (std::vector<uint32_t>{argb(255, 25, 0, 0), argb(255, 2, 0, 0), bg, bg}));
    TMTC empty;
    EXPECT_EQ(createScaledTMTC(sSize{2, 2}, empty, true, bg, true), nullptr);
    EXPECT_EQ(createScaledTMTC(sSize{0, 2}, src, true, bg, true), nullptr);
}

// ---- bands on every core --------------------------------------------------------------------

enum class Kind { Image, ChannelToImage, Channel, Bytes };

struct BandCase {
    const char* name;
    Kind kind;
    bool alpha;
    sSize src;
    sBox srcBox;
    sSize dst;
    sBox dstBox;
};

std::ostream& operator<<(std::ostream& os, const BandCase& c) {
    return os << c.name;
}

// One scale of the case with the scaler kind Scaler from a noise source into a destination
// that starts as other noise (so that pixels outside the box are compared too); the
// destination's bytes.
template <class Scaler, class Src, class Dst>
std::vector<uint8_t> scaleImages(const BandCase& c) {
    Src src(c.src);
    Dst dst(c.dst);
    fillNoise(src, 11);
    fillNoise(dst, 12);
    Scaler sc(&src, &dst);
    EXPECT_TRUE(c.alpha ? sc.scale2(c.srcBox, c.dstBox) : sc.scale(c.srcBox, c.dstBox));
    return pixelBytes(dst);
}

std::vector<uint8_t> scaleOnce(const BandCase& c) {
    switch (c.kind) {
        case Kind::Image:
            return scaleImages<CScaleImageTMTC, TMTC, TMTC>(c);
        case Kind::ChannelToImage:
            return scaleImages<CScaleImageCH2TMTC, TChannel, TMTC>(c);
        case Kind::Channel:
            return scaleImages<CScaleImageCH, TChannel, TChannel>(c);
        case Kind::Bytes: {
            std::vector<uint8_t> src(size_t(c.src.x) * size_t(c.src.y));
            std::vector<uint8_t> dst(size_t(c.dst.x) * size_t(c.dst.y));
            fillNoise(src.data(), src.size(), 11);
            fillNoise(dst.data(), dst.size(), 12);
            CScaleImageBYTE sc(src.data(), dst.data(), c.src, c.dst);
            EXPECT_TRUE(c.alpha ? sc.scale2(c.srcBox, c.dstBox) : sc.scale(c.srcBox, c.dstBox));
            return dst;
        }
    }
    return {};
}

class ScaleImageBands : public ThreadCountTest, public ::testing::WithParamInterface<BandCase> {};

TEST_P(ScaleImageBands, SameBytesOnAnyThreadCount) {
    expectSameOnAnyThreadCount([&] { return scaleOnce(GetParam()); });
}

constexpr sSize kBig{1023, 771};
constexpr sBox kBigBox{0, 0, 1023, 771};
constexpr sSize kThird{341, 257};
constexpr sBox kThirdBox{0, 0, 341, 257};
constexpr sSize kEighth{127, 96};
constexpr sBox kEighthBox{0, 0, 127, 96};
// Boxes away from the origin, and a rate that is not a whole number either way.
constexpr sBox kInnerSrc{7, 5, 1001, 760};
constexpr sSize kOdd{600, 500};
constexpr sBox kInnerDst{13, 11, 577, 470};

INSTANTIATE_TEST_SUITE_P(
    Table, ScaleImageBands,
    ::testing::Values(
        BandCase{"ImageThird", Kind::Image, false, kBig, kBigBox, kThird, kThirdBox},
        BandCase{"ImageThirdAlpha", Kind::Image, true, kBig, kBigBox, kThird, kThirdBox},
        BandCase{"ImageEighth", Kind::Image, false, kBig, kBigBox, kEighth, kEighthBox},
        BandCase{"ImageEighthAlpha", Kind::Image, true, kBig, kBigBox, kEighth, kEighthBox},
        BandCase{"ImageThreeTimes", Kind::Image, false, kThird, kThirdBox, kBig, kBigBox},
        BandCase{"ImageThreeTimesAlpha", Kind::Image, true, kThird, kThirdBox, kBig, kBigBox},
        BandCase{"ImageInnerBoxes", Kind::Image, false, kBig, kInnerSrc, kOdd, kInnerDst},
        BandCase{"ChannelToImageThird", Kind::ChannelToImage, false, kBig, kBigBox, kThird,
                 kThirdBox},
        BandCase{"ChannelThird", Kind::Channel, false, kBig, kBigBox, kThird, kThirdBox},
        BandCase{"ChannelInnerBoxes", Kind::Channel, true, kBig, kInnerSrc, kOdd, kInnerDst},
        BandCase{"BytesEighth", Kind::Bytes, false, kBig, kBigBox, kEighth, kEighthBox},
        BandCase{"BytesThreeTimes", Kind::Bytes, false, kThird, kThirdBox, kBig, kBigBox}),
    CaseName());

class ScaleImageThreads : public NoiseSourceTest {};

TEST_F(ScaleImageThreads, HelpersSameBytesOnAnyThreadCount) {
    expectSameImageOnAnyThreadCount(
        sSize{500, 500}, [&](TMTC& dst) { return scaleImageToImage(dst, src, true, 0x12345678u); });
    expectSameOnAnyThreadCount([&] {
        auto img = createScaledTMTC(sSize{700, 700}, src, false, 0x12345678u, true);
        EXPECT_NE(img, nullptr);
        return img ? pixelBytes(*img) : std::vector<uint8_t>{};
    });
}

// A reduction from the origin into the same image reads only pixels not yet written when it
// goes in order, so it gives what a separate destination receives; it must keep to that order
// whatever the thread count.
TEST_F(ScaleImageThreads, ScaleIntoItsOwnSourceKeepsToOneOrder) {
    TMTC apart(kBig), same(kBig);
    apart.copyBuffer(src);
    same.copyBuffer(src);
    CScaleImageTMTC sc(&src, &apart);
    ASSERT_TRUE(sc.scale(kBigBox, kThirdBox));
    setParallelThreads(4);
    CScaleImageTMTC inPlace(&same, &same);
    ASSERT_TRUE(inPlace.scale(kBigBox, kThirdBox));
    EXPECT_TRUE(pixelBytes(same) == pixelBytes(apart));
}

TEST(ScaleImagePasses, RowGrainFollowsThePixelsARowVisits) {
    // rowGrain: ceil(65536 / visits) rows, at least 1.
    EXPECT_EQ(passRowGrain(1000), 66);
    EXPECT_EQ(passRowGrain(65536), 1);
    EXPECT_EQ(passRowGrain(int64_t(1) << 40), 1);
    EXPECT_EQ(passRowGrain(0), 65536);
    EXPECT_EQ(passRowGrain(1000, true), INT32_MAX);
}

TEST(ScaleImagePasses, BlocksThatMeet) {
    uint8_t buf[16] = {};
    const struct {
        int a, aBytes, b, bBytes;
        bool meet;
    } cases[] = {{0, 8, 8, 8, false}, {0, 9, 8, 8, true},  {8, 8, 0, 8, false},
                 {8, 8, 0, 9, true},  {4, 1, 4, 1, true},  {0, 16, 5, 2, true},
                 {5, 2, 0, 16, true}, {0, 0, 0, 16, false}};
    for (const auto& c : cases)
        EXPECT_EQ(bytesMeet(buf + c.a, uint64_t(c.aBytes), buf + c.b, uint64_t(c.bBytes)), c.meet)
            << c.a << "+" << c.aBytes << " and " << c.b << "+" << c.bBytes;
    EXPECT_FALSE(bytesMeet(nullptr, 4, buf, 4));
    TMTC a(4, 4), b(4, 4);
    EXPECT_TRUE(pixelsMeet(&a, &a));
    EXPECT_FALSE(pixelsMeet(&a, &b));
    EXPECT_FALSE(pixelsMeet(&a, nullptr));
}

}  // namespace
