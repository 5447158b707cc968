// The rotated and zoomed view, the byte-image twin, the area sample of free transform and the
// fixed 1/2 and 2/3 reductions.  Expected values are worked by hand from the formulas.

#include "foundation/imagereduce.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <limits>
#include <numbers>
#include <ostream>
#include <vector>

#include "foundation/scaleimage.h"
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

void fill(TMTC& img, const std::vector<uint32_t>& words) {
    for (int32_t y = 0; y < img.m_dwHeight; ++y)
        for (int32_t x = 0; x < img.m_dwWidth; ++x)
            setPx(img, x, y, words[size_t(y * img.m_dwWidth + x)]);
}

std::vector<uint32_t> words(const TMTC& img) {
    std::vector<uint32_t> v;
    for (int32_t y = 0; y < img.m_dwHeight; ++y)
        for (int32_t x = 0; x < img.m_dwWidth; ++x) v.push_back(img.getColor(x, y));
    return v;
}

// A distinct opaque word per pixel.
uint32_t numbered(int32_t x, int32_t y) {
    return argb(255, uint32_t(10 * y + x + 1), uint32_t(x), uint32_t(y));
}

void fillNumbered(TMTC& img) {
    for (int32_t y = 0; y < img.m_dwHeight; ++y)
        for (int32_t x = 0; x < img.m_dwWidth; ++x) setPx(img, x, y, numbered(x, y));
}

const sBox kAll{0, 0, 1000, 1000};
constexpr uint32_t kBg = 0x80ABCDEFu;

// ---- scaleRotateTMTC ------------------------------------------------------------------------

// With an odd width and height, angle 0 and zoom 1, dx = x - W div 2 and the source square of
// pixel x begins at dx + centre.X: centred at (W div 2, H div 2) every square is one whole pixel.
TEST(ScaleRotate, IdentityAtZeroDegreesZoomOne) {
    TMTC src(5, 3), dst(5, 3);
    fillNumbered(src);
    CScaleImageTMTC sc;
    ASSERT_TRUE(scaleRotateTMTC(dst, src, sc, kBg, 1.0f, 0.0f, kAll, sPos{2, 1}));
    EXPECT_EQ(words(dst), words(src));
    EXPECT_EQ(sc.srcImg, &src);
    EXPECT_EQ(sc.dstImg, &dst);
}

TEST(ScaleRotate, ShiftedCentreAndBackground) {
    // centre (3, 1): destination x reads source x + 1; x = 4 would read column 5, wholly outside.
    TMTC src(5, 3), dst(5, 3);
    fillNumbered(src);
    CScaleImageTMTC sc;
    ASSERT_TRUE(scaleRotateTMTC(dst, src, sc, kBg, 1.0f, 0.0f, kAll, sPos{3, 1}));
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(dst.getColor(x, y), numbered(x + 1, y));
        EXPECT_EQ(dst.getColor(4, y), kBg);
    }
    // Far away: everything is background.
    ASSERT_TRUE(scaleRotateTMTC(dst, src, sc, kBg, 1.0f, 0.0f, kAll, sPos{100, -100}));
    for (uint32_t w : words(dst)) EXPECT_EQ(w, kBg);
}

TEST(ScaleRotate, MirroredTwin) {
    // -dx: destination x reads source 4 - x.
    TMTC src(5, 3), dst(5, 3);
    fillNumbered(src);
    CScaleImageTMTC sc;
    ASSERT_TRUE(scaleRotateTMTCRev(dst, src, sc, kBg, 1.0f, 0.0f, kAll, sPos{2, 1}));
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(dst.getColor(x, y), numbered(4 - x, y));
}

TEST(ScaleRotate, QuarterTurn) {
    // sin = 1, cos of the float pi/2 rounds to 0: u = -dy + 1, v = dx + 1 with dx = x - 1,
    // dy = y - 1, so destination (x, y) reads source (2 - y, x).
    TMTC src(3, 3), dst(3, 3);
    fillNumbered(src);
    CScaleImageTMTC sc;
    ASSERT_TRUE(
        scaleRotateTMTC(dst, src, sc, kBg, 1.0f, std::numbers::pi_v<float> / 2, kAll, sPos{1, 1}));
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(dst.getColor(x, y), numbered(2 - y, x));
}

TEST(ScaleRotate, ZoomTwo) {
    // step 0x8000, half 0x4000, dst 4 x 4, centre (1, 1): dx = (x - 1.5) / 2 and
    // u = dx + 1 - 0.25 + 0.5 = x / 2 + 0.5, v = y / 2 + 0.5.  Squares of a quarter pixel:
    // x = 0 -> column 0, 1 and 2 -> column 1, 3 -> u = 2, outside.
    TMTC src(2, 2), dst(4, 4);
    const uint32_t a = argb(255, 10, 20, 30), b = argb(200, 40, 50, 60), c = argb(0, 1, 2, 3),
                   d = argb(9, 99, 199, 255);
    fill(src, {a, b, c, d});
    CScaleImageTMTC sc;
    ASSERT_TRUE(scaleRotateTMTC(dst, src, sc, kBg, 2.0f, 0.0f, kAll, sPos{1, 1}));
    EXPECT_EQ(words(dst), (std::vector<uint32_t>{a, b, b, kBg, c, d, d, kBg, c, d, d, kBg, kBg, kBg,
                                                 kBg, kBg}));
}

TEST(ScaleRotate, ZoomHalfAverages) {
    // zoom 0.5: step 2, half 1; dst 1 x 1 of a 2 x 2 source, centre (1, 1): dx = 0, u = 1 - 1
    // + 0.5 = 0.5: the square [0.5, 2.5) clipped to [0.5, 2) on both axes: row 0 at 0.5
    // (0.25 p00 + 0.5 p10), row 1 whole (0.5 p01 + p11), weight 1.5 x 1.5.
    // R 0 / 90 / 0 / 90: (45 + 90 + 0.01) / 2.25 = 60.004; A 255 x 2.25 / 2.25.
    TMTC src(2, 2), dst(1, 1);
    fill(src, {argb(255, 0, 0, 0), argb(255, 90, 0, 0), argb(255, 0, 0, 0), argb(255, 90, 0, 0)});
    CScaleImageTMTC sc;
    ASSERT_TRUE(scaleRotateTMTC(dst, src, sc, kBg, 0.5f, 0.0f, kAll, sPos{1, 1}));
    EXPECT_EQ(dst.getColor(0, 0), argb(255, 60, 0, 0));
}

TEST(ScaleRotate, BoxIsClippedAndOnlyItIsWritten) {
    TMTC src(5, 3), dst(5, 3);
    fillNumbered(src);
    dst.fillAll(0x01010101u);
    CScaleImageTMTC sc;
    ASSERT_TRUE(scaleRotateTMTC(dst, src, sc, kBg, 1.0f, 0.0f, sBox{3, 2, 10, 10}, sPos{2, 1}));
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 5; ++x)
            EXPECT_EQ(dst.getColor(x, y), (x >= 3 && y >= 2) ? numbered(x, y) : 0x01010101u);
}

TEST(ScaleRotate, Refusals) {
    TMTC src(3, 3), dst(3, 3);
    dst.fillAll(0x01010101u);
    CScaleImageTMTC sc;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Zooms that are not positive finite numbers, and one so large that the step is 0.
    for (float z : {0.0f, -1.0f, nan, inf, 1e6f})
        EXPECT_FALSE(scaleRotateTMTC(dst, src, sc, kBg, z, 0.0f, kAll, sPos{1, 1})) << z;
    EXPECT_FALSE(scaleRotateTMTC(dst, src, sc, kBg, 1.0f, nan, kAll, sPos{1, 1}));
    EXPECT_FALSE(scaleRotateTMTC(dst, src, sc, kBg, 1.0f, 0.0f, sBox{5, 5, 2, 2}, sPos{1, 1}));
    EXPECT_FALSE(scaleRotateTMTC(dst, src, sc, kBg, 1.0f, 0.0f, sBox{0, 0, 0, 3}, sPos{1, 1}));
    for (uint32_t w : words(dst)) EXPECT_EQ(w, 0x01010101u);
    // An empty source: every square misses it.
    TMTC empty;
    ASSERT_TRUE(scaleRotateTMTC(dst, empty, sc, kBg, 1.0f, 0.0f, kAll, sPos{1, 1}));
    for (uint32_t w : words(dst)) EXPECT_EQ(w, kBg);
}

TEST(ScaleRotate, LargeDestinationDoesNotOverflow) {
    // A destination 70000 wide: x x 65536 and the width x 0x8000 leave the 32-bit range (the
    // sanitizer build checks there is no signed overflow).  Centred on source column 0 at
    // zoom 1, u = x + 0.5 - 35000: columns 34999 ([-0.5, 0.5)) and 35000 ([0.5, 1.5)) each
    // cover half of the source pixel, their neighbours miss it.
    TMTC src(1, 1), dst(70000, 1);
    setPx(src, 0, 0, argb(255, 1, 2, 3));
    CScaleImageTMTC sc;
    ASSERT_TRUE(scaleRotateTMTC(dst, src, sc, kBg, 1.0f, 0.0f, sBox{0, 0, 70000, 1}, sPos{0, 0}));
    EXPECT_EQ(dst.getColor(34999, 0), argb(255, 1, 2, 3));
    EXPECT_EQ(dst.getColor(35000, 0), argb(255, 1, 2, 3));
    EXPECT_EQ(dst.getColor(34998, 0), kBg);
    EXPECT_EQ(dst.getColor(35001, 0), kBg);
    EXPECT_EQ(dst.getColor(0, 0), kBg);
    EXPECT_EQ(dst.getColor(69999, 0), kBg);
}

// ---- scaleRotateBytes -----------------------------------------------------------------------

TEST(ScaleRotateBytes, IdentityWithEvenSides) {
    // vx = x - W / 2 + 0.5, and the rectangle begins half a step before it: with even sides
    // and the centre at (W / 2, H / 2) each rectangle is one whole pixel.
    const std::vector<uint8_t> src = {1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<uint8_t> dst(8, 0);
    ASSERT_TRUE(scaleRotateBytes(dst.data(), src.data(), sSize{4, 2}, sSize{4, 2}, sPos{2, 1}, 0.0f,
                                 1.0f, 1.0f, 99));
    EXPECT_EQ(dst, src);
    ASSERT_TRUE(scaleRotateBytes(dst.data(), src.data(), sSize{4, 2}, sSize{4, 2}, sPos{50, 1},
                                 0.0f, 1.0f, 1.0f, 99));
    EXPECT_EQ(dst, std::vector<uint8_t>(8, 99));
}

TEST(ScaleRotateBytes, ZoomAcrossOnly) {
    // zoomX 2: stepX 0x8000, rx = (x - 1.5) / 2, x0 = rx + 1 - 0.25 = x / 2: half-pixel
    // rectangles, two per source pixel; rows unchanged.
    const std::vector<uint8_t> src = {10, 200, 30, 41};
    std::vector<uint8_t> dst(8, 0);
    ASSERT_TRUE(scaleRotateBytes(dst.data(), src.data(), sSize{4, 2}, sSize{2, 2}, sPos{1, 1}, 0.0f,
                                 2.0f, 1.0f, 99));
    EXPECT_EQ(dst, (std::vector<uint8_t>{10, 10, 200, 200, 30, 30, 41, 41}));
}

TEST(ScaleRotateBytes, Refusals) {
    const uint8_t src[4] = {1, 2, 3, 4};
    uint8_t dst[4] = {7, 7, 7, 7};
    EXPECT_FALSE(scaleRotateBytes(nullptr, src, sSize{2, 2}, sSize{2, 2}, sPos{1, 1}, 0, 1, 1, 0));
    EXPECT_FALSE(scaleRotateBytes(dst, src, sSize{0, 2}, sSize{2, 2}, sPos{1, 1}, 0, 1, 1, 0));
    EXPECT_FALSE(scaleRotateBytes(dst, src, sSize{2, 2}, sSize{2, 2}, sPos{1, 1}, 0, 0, 1, 0));
    EXPECT_FALSE(scaleRotateBytes(dst, src, sSize{2, 2}, sSize{2, 2}, sPos{1, 1}, 0, 1, -2, 0));
    for (uint8_t v : dst) EXPECT_EQ(v, 7);
    // No source: background everywhere.
    ASSERT_TRUE(scaleRotateBytes(dst, nullptr, sSize{2, 2}, sSize{2, 2}, sPos{1, 1}, 0, 1, 1, 5));
    for (uint8_t v : dst) EXPECT_EQ(v, 5);
}

// ---- blendAreaSample ------------------------------------------------------------------------

struct BlendCase {
    const char* name;
    sFRect r;
    sBGRA dst;
    bool result;
    sBGRA out;
};

// The 2 x 2 image of the cases: (0, 0) R 200 G 100 B 50 A 128; (1, 0) R 100 A 255;
// (0, 1) R 40 A 100; (1, 1) R 10 G 20 B 30 A 0.
void fillBlendImage(TMTC& img) {
    fill(img,
         {argb(128, 200, 100, 50), argb(255, 100, 0, 0), argb(100, 40, 0, 0), argb(0, 10, 20, 30)});
}

// Failure messages show the row; pixels as 0xAARRGGBB words.
void PrintTo(const BlendCase& c, std::ostream* os) {
    *os << c.name << ": area (" << c.r.x0 << ", " << c.r.y0 << ")-(" << c.r.x1 << ", " << c.r.y1
        << ")" << std::hex << std::uppercase << std::setfill('0') << " onto 0x" << std::setw(8)
        << c.dst.word() << (c.result ? ", composed to 0x" : ", refused, left 0x") << std::setw(8)
        << c.out.word() << std::nouppercase << std::dec;
}

class BlendAreaSample : public ::testing::TestWithParam<BlendCase> {};

TEST_P(BlendAreaSample, Composes) {
    const BlendCase& c = GetParam();
    TMTC img(2, 2);
    fillBlendImage(img);
    sBGRA d = c.dst;
    EXPECT_EQ(blendAreaSample(d, img, c.r), c.result);
    EXPECT_EQ(d.word(), c.out.word());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlendAreaSample,
    ::testing::Values(
        // Inside pixel (0, 0): S = (R x A, G x A, B x A, A), W = 0, alpha = 128.
        // Onto A = 0: colour = S / S.A = the pixel's, A = 128.
        BlendCase{"OnePixelOntoEmpty",
                  {0.25f, 0.25f, 0.75f, 0.75f},
                  {1, 2, 3, 0},
                  true,
                  {50, 100, 200, 128}},
        // Onto opaque black: colour = 0 + R x 128 / 255 (+ 0.001): 100.39, 50.2, 25.1;
        // A = 128 + 127 x 255 / 255 = 255.
        BlendCase{"OnePixelOverOpaque",
                  {0.25f, 0.25f, 0.75f, 0.75f},
                  {0, 0, 0, 255},
                  true,
                  {25, 50, 100, 255}},
        // Onto white at A = 100: R = 255 x 127 / 255 + 200 x 128 / 255 = 127 + 100.39 = 227.39;
        // G = 127 + 50.2 = 177.2; B = 127 + 25.1 = 152.1; A = 128 + 127 x 100 / 255 = 177.8.
        BlendCase{"OnePixelOverHalf",
                  {0.25f, 0.25f, 0.75f, 0.75f},
                  {255, 255, 255, 100},
                  true,
                  {152, 177, 227, 177}},
        // One column (x inside column 0), rows [0.5, 2): row 0 at 0.5, row 1 whole.
        // S.R = 0.5 x 200 x 128 + 40 x 100 = 16800, S.A = 64 + 100 = 164, W = 1.5.
        // Onto A = 0: R = 16800 / 164 = 102.4; G = 0.5 x 100 x 128 / 164 = 39.02;
        // B = 0.5 x 50 x 128 / 164 = 19.5; A = 164 / 1.5 = 109.3.
        BlendCase{"OneColumn", {0.25f, 0.5f, 0.75f, 2.0f}, {0, 0, 0, 0}, true, {19, 39, 102, 109}},
        // One row (y inside row 0), columns [0.5, 2): (0, 0) at 0.5, (1, 0) whole.
        // S.R = 0.5 x 25600 + 25500 = 38300, S.A = 64 + 255 = 319, W = 1.5.  Onto A = 0:
        // R = 120.06, G = 6400 / 319 = 20.06, B = 3200 / 319 = 10.03, A = 212.67.
        BlendCase{"OneRow", {0.5f, 0.25f, 2.0f, 0.75f}, {0, 0, 0, 0}, true, {10, 20, 120, 212}},
        // The whole image, W = 4: S.R = 25600 + 25500 + 4000 = 55100, S.A = 483, alpha =
        // 120.75.  Over opaque black: R = 55100 / 4 / 255 = 54.02, G = 12800 / 4 / 255 = 12.5,
        // B = 6400 / 1020 = 6.27, A = 120.75 + 134.25 = 255.
        BlendCase{"WholeOverOpaque", {0, 0, 2, 2}, {0, 0, 0, 255}, true, {6, 12, 54, 255}},
        // Reaching past the right and bottom edges: lowered to (1.5, 1.5, 2, 2), a quarter of
        // the transparent pixel (1, 1): nothing to compose, but the area was there.
        BlendCase{"PastTheEdgeTransparent", {1.5f, 1.5f, 5, 5}, {1, 2, 3, 4}, true, {1, 2, 3, 4}},
        // Past the right edge on row 0: lowered to [1.5, 2) x [0, 1): half of (1, 0) in one
        // whole row, W = 0.5: alpha = 127.5 / 0.5 = 255, colour 12750 / 127.5 = 100.
        BlendCase{"PastTheRightEdge", {1.5f, 0, 9, 1}, {0, 0, 0, 0}, true, {0, 0, 100, 255}},
        // Starting left of and above the image: raised to (0, 0, 0.5, 0.5), a quarter of (0, 0).
        BlendCase{
            "BeforeTheLeftTopEdges", {-3, -3, 0.5f, 0.5f}, {0, 0, 0, 0}, true, {50, 100, 200, 128}},
        // Wholly outside, empty, inverted or not finite: refused, the pixel unchanged.
        BlendCase{"OutsideRight", {2, 0, 3, 1}, {1, 2, 3, 4}, false, {1, 2, 3, 4}},
        BlendCase{"OutsideLeftTop", {-5, -5, -1, -1}, {1, 2, 3, 4}, false, {1, 2, 3, 4}},
        BlendCase{"OutsideBelow", {0, 2.5f, 1, 3}, {1, 2, 3, 4}, false, {1, 2, 3, 4}},
        BlendCase{"Empty", {1, 1, 1, 1.5f}, {1, 2, 3, 4}, false, {1, 2, 3, 4}},
        BlendCase{"Inverted", {1.5f, 0, 0.5f, 1}, {1, 2, 3, 4}, false, {1, 2, 3, 4}},
        BlendCase{"NotFinite",
                  {std::numeric_limits<float>::quiet_NaN(), 0, 1, 1},
                  {1, 2, 3, 4},
                  false,
                  {1, 2, 3, 4}},
        BlendCase{"Infinite",
                  {0, 0, std::numeric_limits<float>::infinity(), 1},
                  {1, 2, 3, 4},
                  false,
                  {1, 2, 3, 4}}),
    CaseName());

// A partly covered row joins the sums as its own row sum times its coverage, the weight as the
// row's weight times its coverage.  The 2 x 2 image is transparent black but for (0, 0); the
// area [x0, 2) x [y0, 2) covers column 0 by left = 1 - x0 and row 0 by top = 1 - y0, column 1
// and row 1 whole.
struct PartRowCase {
    const char* name;
    float x0, y0;
    uint32_t px;
    sBGRA dst;
    sBGRA out;
};

void PrintTo(const PartRowCase& c, std::ostream* os) {
    *os << c.name << ": area from (" << c.x0 << ", " << c.y0 << ")" << std::hex << std::uppercase
        << std::setfill('0') << ", pixel 0x" << std::setw(8) << c.px << " onto 0x" << std::setw(8)
        << c.dst.word() << " gives 0x" << std::setw(8) << c.out.word() << std::nouppercase
        << std::dec;
}

class BlendAreaSamplePartRows : public ::testing::TestWithParam<PartRowCase> {};

TEST_P(BlendAreaSamplePartRows, RowSumsTimesCoverage) {
    const PartRowCase& c = GetParam();
    TMTC img(2, 2);
    fill(img, {c.px, 0, 0, 0});
    sBGRA d = c.dst;
    ASSERT_TRUE(blendAreaSample(d, img, sFRect{c.x0, c.y0, 2, 2}));
    EXPECT_EQ(d.word(), c.out.word());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlendAreaSamplePartRows,
    ::testing::Values(
        // The row sum decides.  x0 = 1 / 8, y0 = float(0.269) = 4513071 / 2^24: left = 7 / 8,
        // top = 12264145 / 2^24.  White at A 137 (B x A = 34935): row 0 sums B x A to
        // 7 / 8 x 34935 = 30568.125 and weighs 7 / 8 + 1 = 15 / 8 (exact); times top,
        // S.B = float(2999135339025 / 2^27) = 11440793 / 2^9 = 22345.29883 and
        // W = float(183962175 / 2^27) = 2874409 / 2^21 (as is float(float(7 / 8 x top) +
        // top)); row 1 adds 7 / 8 and 1: W = 6806569 / 2^21 = 3.245625019.  Over opaque black:
        // colour = 22345.29883 / 3.245625019 / 255 + 0.001 = 26.9999978 -> 26, A = alpha +
        // (255 - alpha) -> 255.
        // (Each pixel weighed by float(7 / 8 x top) = 10731127 / 2^24 instead gives
        // S.B = 5720397 / 2^8 = 22345.30078, the same W and 27.0000002 -> 27.)
        PartRowCase{
            "RowSum", 0.125f, 0.269f, argb(137, 255, 255, 255), {0, 0, 0, 255}, {26, 26, 26, 255}},
        // The row weight decides.  x0 = float(0.93) = 15602811 / 2^24, y0 = float(0.673) =
        // 5645533 / 2^23: left = 1174405 / 2^24, top = 2743075 / 2^23.  Black at A 124: row 0
        // sums A to float(124 x left) = 9101639 / 2^20 and weighs float(left + 1) =
        // 4487905 / 2^22; times top, S.A = float(24966478399925 / 2^43) = 11904945 / 2^22 =
        // 2.838360071 and W = float(12310660007875 / 2^45) = 1467545 / 2^22; row 1 adds left,
        // then 1: W = 7044585 / 2^24, then 2977725 / 2^21 = 1.419889927.  Onto A = 0: colour
        // 0 / S.A = 0, A = 2.838360071 / 1.419889927 + 0.001 = 2.00000008 -> 2.  (Each pixel
        // weighed by float(left x top) = 12288975 / 2^29 and top instead gives the same S.A,
        // W = 11910901 / 2^23 = 1.419890046 and 1.99999991 -> 1.)
        PartRowCase{"RowWeight", 0.93f, 0.673f, argb(124, 0, 0, 0), {0, 0, 0, 0}, {0, 0, 0, 2}}),
    CaseName());

TEST(BlendAreaSampleEmpty, EmptyImageRefused) {
    TMTC empty;
    sBGRA d{1, 2, 3, 4};
    EXPECT_FALSE(blendAreaSample(d, empty, sFRect{0, 0, 1, 1}));
    EXPECT_EQ(d.word(), (sBGRA{1, 2, 3, 4}).word());
}

// ---- halveTMTC ------------------------------------------------------------------------------

TEST(Halve, FourByFourPlain) {
    // Each channel: the sum of the 2 x 2 block shifted right by 2 (R 1 + 2 + 3 + 5 = 11 -> 2).
    TMTC src(4, 4), dst(2, 2);
    fill(src, {argb(255, 1, 0, 0), argb(255, 2, 0, 0), argb(0, 1, 0, 0), argb(0, 1, 0, 0),
               argb(255, 3, 0, 0), argb(254, 5, 0, 0), argb(3, 1, 0, 0), argb(0, 1, 0, 0),
               argb(0, 255, 9, 0), argb(0, 255, 9, 0), argb(0, 2, 0, 0), argb(0, 2, 0, 0),
               argb(0, 255, 9, 0), argb(0, 255, 10, 0), argb(0, 2, 0, 0), argb(0, 2, 0, 0)});
    ASSERT_TRUE(halveTMTC(dst, src, sBox{0, 0, 2, 2}, false, 0));
    // A: 1019 >> 2 = 254, 3 >> 2 = 0; G 37 >> 2 = 9.
    EXPECT_EQ(words(dst), (std::vector<uint32_t>{argb(254, 2, 0, 0), argb(0, 1, 0, 0),
                                                 argb(0, 255, 9, 0), argb(0, 2, 0, 0)}));
}

TEST(Halve, AlphaWeighted) {
    // Block (A, R): (255, 100), (0, 0), (0, 0), (1, 200): R = (25500 + 200) / 256 = 100.39,
    // A = 256 >> 2 = 64.  A block with no alpha sets only A = 0 (the colour stays).
    TMTC src(4, 2), dst(2, 1);
    fill(src, {argb(255, 100, 0, 0), argb(0, 0, 0, 0), argb(0, 9, 9, 9), argb(0, 9, 9, 9),
               argb(0, 0, 0, 0), argb(1, 200, 0, 0), argb(0, 9, 9, 9), argb(0, 9, 9, 9)});
    dst.fillAll(0x11223344u);
    ASSERT_TRUE(halveTMTC(dst, src, sBox{0, 0, 2, 1}, true, 0));
    EXPECT_EQ(words(dst), (std::vector<uint32_t>{argb(64, 100, 0, 0), 0x00223344u}));
}

TEST(Halve, OddSidesTakePadColour) {
    // 3 x 3 into 2 x 2: column 3 and row 3 do not exist and are padColor (R 100, A 128).
    // R: (4 + 8 + 16 + 20) >> 2 = 12; (12 + 100 + 24 + 100) >> 2 = 59;
    // (28 + 32 + 100 + 100) >> 2 = 65; (36 + 300) >> 2 = 84.
    // A: 255; (510 + 256) >> 2 = 191; 191; (255 + 384) >> 2 = 159.
    TMTC src(3, 3), dst(2, 2);
    fill(src, {argb(255, 4, 0, 0), argb(255, 8, 0, 0), argb(255, 12, 0, 0), argb(255, 16, 0, 0),
               argb(255, 20, 0, 0), argb(255, 24, 0, 0), argb(255, 28, 0, 0), argb(255, 32, 0, 0),
               argb(255, 36, 0, 0)});
    const uint32_t pad = argb(128, 100, 0, 0);
    ASSERT_TRUE(halveTMTC(dst, src, sBox{0, 0, 2, 2}, false, pad));
    EXPECT_EQ(words(dst), (std::vector<uint32_t>{argb(255, 12, 0, 0), argb(191, 59, 0, 0),
                                                 argb(191, 65, 0, 0), argb(159, 84, 0, 0)}));
}

TEST(Halve, FiveByFiveAlphaWithPad) {
    // 5 x 5 of (A 200, R 50) into 3 x 3, pad (A 0, R 255): in the last column and row the
    // missing taps add no alpha, so the colour stays 50; A = 400 >> 2 = 100 (two taps) and
    // 200 >> 2 = 50 in the corner (one tap); inside 800 >> 2 = 200.
    TMTC src(5, 5), dst(3, 3);
    src.fillAll(argb(200, 50, 0, 0));
    ASSERT_TRUE(halveTMTC(dst, src, sBox{0, 0, 3, 3}, true, argb(0, 255, 0, 0)));
    const uint32_t in = argb(200, 50, 0, 0), edge = argb(100, 50, 0, 0),
                   corner = argb(50, 50, 0, 0);
    EXPECT_EQ(words(dst), (std::vector<uint32_t>{in, in, edge, in, in, edge, edge, edge, corner}));
}

TEST(Halve, BoxClippedAndRefusals) {
    TMTC src(4, 4), dst(2, 2), empty;
    src.fillAll(argb(255, 8, 8, 8));
    dst.fillAll(1);
    ASSERT_TRUE(halveTMTC(dst, src, sBox{1, 1, 9, 9}, false, 0));
    EXPECT_EQ(words(dst), (std::vector<uint32_t>{1, 1, 1, argb(255, 8, 8, 8)}));
    EXPECT_FALSE(halveTMTC(dst, src, sBox{2, 0, 1, 1}, false, 0));
    EXPECT_FALSE(halveTMTC(dst, src, sBox{0, 0, 0, 1}, false, 0));
    EXPECT_FALSE(halveTMTC(dst, src, sBox{0, 0, -1, 1}, false, 0));
    EXPECT_FALSE(halveTMTC(dst, empty, sBox{0, 0, 2, 2}, false, 0));
    EXPECT_FALSE(halveTMTC(empty, src, sBox{0, 0, 2, 2}, false, 0));
}

TEST(Halve, DestinationLargerThanHalfTheSourceReadsOnlyPad) {
    // dst 4 x 1 from a 2 x 1 source: columns 1..3 would read columns 2..7, which do not exist.
    TMTC src(2, 1), dst(4, 1);
    src.fillAll(argb(255, 40, 40, 40));
    const uint32_t pad = argb(0, 0, 0, 0);
    ASSERT_TRUE(halveTMTC(dst, src, sBox{0, 0, 4, 1}, false, pad));
    // Column 0: (40 + 40 + 0 + 0) >> 2 = 20, A (510) >> 2 = 127.
    EXPECT_EQ(words(dst), (std::vector<uint32_t>{argb(127, 20, 20, 20), 0, 0, 0}));
}

// ---- twoThirdsTMTC --------------------------------------------------------------------------

TEST(TwoThirds, ThreeByThreePlain) {
    // Destination (0, 0) = (4 p00 + 2 p10 + 2 p01 + p11) / 9, (1, 0) = (2 p10 + 4 p20 + p11
    // + 2 p21) / 9, (0, 1) = (2 p01 + p11 + 4 p02 + 2 p12) / 9, (1, 1) = (p11 + 2 p21 + 2 p12
    // + 4 p22) / 9.  R grid 9 18 27 / 36 45 54 / 63 72 81: 189, 297, 513, 621 / 9 = 21, 33,
    // 57, 69.  G is 8 at (2, 2) only: 32 / 9 = 3 at (1, 1) (truncated).
    TMTC src(3, 3), dst(2, 2);
    fill(src, {argb(255, 9, 0, 0), argb(255, 18, 0, 0), argb(255, 27, 0, 0), argb(255, 36, 0, 0),
               argb(255, 45, 0, 0), argb(255, 54, 0, 0), argb(255, 63, 0, 0), argb(255, 72, 0, 0),
               argb(255, 81, 8, 0)});
    ASSERT_TRUE(twoThirdsTMTC(dst, src, sBox{0, 0, 2, 2}, false, 0));
    EXPECT_EQ(words(dst), (std::vector<uint32_t>{argb(255, 21, 0, 0), argb(255, 33, 0, 0),
                                                 argb(255, 57, 0, 0), argb(255, 69, 3, 0)}));
}

TEST(TwoThirds, SixBySixConstant) {
    // 6 x 6 into 4 x 4: every tap exists, a constant stays itself (9 v / 9).
    TMTC src(6, 6), dst(4, 4);
    src.fillAll(argb(201, 100, 50, 7));
    ASSERT_TRUE(twoThirdsTMTC(dst, src, sBox{0, 0, 4, 4}, false, 0xFFFFFFFFu));
    for (uint32_t w : words(dst)) EXPECT_EQ(w, argb(201, 100, 50, 7));
}

TEST(TwoThirds, FiveByFiveTakesPadBeyondTheEdges) {
    // 5 x 5 of 90 into 4 x 4, pad 0.  Column 3 (odd: source 4 once, 5 twice) and row 3 keep
    // only the taps on source column / row 4: 3 of 9 -> 30 beside the corner; the corner
    // keeps one tap -> 10.
    TMTC src(5, 5), dst(4, 4);
    src.fillAll(argb(90, 90, 90, 90));
    ASSERT_TRUE(twoThirdsTMTC(dst, src, sBox{0, 0, 4, 4}, false, 0));
    const uint32_t in = argb(90, 90, 90, 90), edge = argb(30, 30, 30, 30),
                   corner = argb(10, 10, 10, 10);
    EXPECT_EQ(words(dst), (std::vector<uint32_t>{in, in, in, edge, in, in, in, edge, in, in, in,
                                                 edge, edge, edge, edge, corner}));
}

TEST(TwoThirds, FourByFourPadColour) {
    // 4 x 4 of 9 into 3 x 3, pad 90: column 2 (even: source 3 four/two times, 4 twice/once).
    // Destination (2, 0): taps (3, 0) x 4, (4, 0) x 2 pad, (3, 1) x 2, (4, 1) x 1 pad:
    // (6 x 9 + 3 x 90) / 9 = 36.  (2, 2): (3, 3) x 4 inside, 5 taps pad: (36 + 450) / 9 = 54.
    // (0, 2): (0, 3) x 4, (1, 3) x 2 inside, row 4 pad x 3: (54 + 270) / 9 = 36.
    TMTC src(4, 4), dst(3, 3);
    src.fillAll(argb(9, 9, 9, 9));
    const uint32_t pad = argb(90, 90, 90, 90);
    ASSERT_TRUE(twoThirdsTMTC(dst, src, sBox{0, 0, 3, 3}, false, pad));
    const uint32_t in = argb(9, 9, 9, 9), edge = argb(36, 36, 36, 36),
                   corner = argb(54, 54, 54, 54);
    EXPECT_EQ(words(dst), (std::vector<uint32_t>{in, in, edge, in, in, edge, edge, edge, corner}));
}

TEST(TwoThirds, AlphaWeighted) {
    // Only (0, 0) has alpha (255, R 90): destination (0, 0) has sum(A) = 4 x 255 = 1020,
    // colour 90, A = 1020 / 9 = 113; (1, 0) has it not among its taps: only A = 0, the colour
    // of the destination stays.  (0, 1): taps (0, 1) x 2, (1, 1), (0, 2) x 4, (1, 2) x 2 -
    // (0, 2) has A 9, R 200: sum(A) = 36, colour 200, A = 36 / 9 = 4.
    TMTC src(3, 3), dst(2, 2);
    src.fillAll(argb(0, 5, 5, 5));
    setPx(src, 0, 0, argb(255, 90, 0, 0));
    setPx(src, 0, 2, argb(9, 200, 0, 0));
    dst.fillAll(0x11223344u);
    ASSERT_TRUE(twoThirdsTMTC(dst, src, sBox{0, 0, 2, 2}, true, 0));
    EXPECT_EQ(words(dst), (std::vector<uint32_t>{argb(113, 90, 0, 0), 0x00223344u,
                                                 argb(4, 200, 0, 0), 0x00223344u}));
}

TEST(TwoThirds, Refusals) {
    TMTC src(3, 3), dst(2, 2), empty;
    EXPECT_FALSE(twoThirdsTMTC(dst, src, sBox{-5, -5, 2, 2}, false, 0));
    EXPECT_FALSE(twoThirdsTMTC(dst, src, sBox{0, 0, 2, 0}, false, 0));
    EXPECT_FALSE(twoThirdsTMTC(dst, empty, sBox{0, 0, 2, 2}, false, 0));
    EXPECT_FALSE(twoThirdsTMTC(empty, src, sBox{0, 0, 2, 2}, false, 0));
}

// ---- bands on every core --------------------------------------------------------------------

class ImageReduceThreads : public NoiseSourceTest {};

TEST_F(ImageReduceThreads, ScaleRotateSameBytesOnAnyThreadCount) {
    const struct {
        bool mirror;
        float zoom, angle;
        sBox box;
        sPos centre;
    } cases[] = {{false, 0.37f, 0.61f, {0, 0, 1023, 771}, {511, 385}},
                 {true, 0.37f, 0.61f, {0, 0, 1023, 771}, {511, 385}},
                 {false, 2.7f, -1.3f, {17, 9, 900, 700}, {300, 600}},
                 {true, 1.0f, 2.9f, {0, 0, 1023, 771}, {0, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " angle " << c.angle);
        expectSameImageOnAnyThreadCount(kNoiseSize, [&](TMTC& dst) {
            CScaleImageTMTC sc;
            return c.mirror
                       ? scaleRotateTMTCRev(dst, src, sc, kBg, c.zoom, c.angle, c.box, c.centre)
                       : scaleRotateTMTC(dst, src, sc, kBg, c.zoom, c.angle, c.box, c.centre);
        });
    }
}

TEST_F(ImageReduceThreads, ScaleRotateBytesSameBytesOnAnyThreadCount) {
    std::vector<uint8_t> src(1023 * 771);
    fillNoise(src.data(), src.size(), 43);
    const struct {
        float angle, zoomX, zoomY;
        sSize dstSize;
    } cases[] = {{0.3f, 0.41f, 0.6f, {1023, 771}}, {-2.2f, 3.1f, 1.7f, {700, 900}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle);
        expectSameOnAnyThreadCount([&] {
            std::vector<uint8_t> dst(size_t(c.dstSize.x) * size_t(c.dstSize.y));
            EXPECT_TRUE(scaleRotateBytes(dst.data(), src.data(), c.dstSize, sSize{1023, 771},
                                         sPos{400, 300}, c.angle, c.zoomX, c.zoomY, 7));
            return dst;
        });
    }
}

TEST_F(ImageReduceThreads, FixedKernelsSameBytesOnAnyThreadCount) {
    const struct {
        bool twoThirds, alpha;
        sSize dst;
        sBox box;
    } cases[] = {
        {false, false, {512, 386}, {0, 0, 512, 386}}, {false, true, {512, 386}, {0, 0, 512, 386}},
        {false, false, {600, 450}, {5, 3, 590, 440}}, {true, false, {682, 514}, {0, 0, 682, 514}},
        {true, true, {682, 514}, {0, 0, 682, 514}},   {true, true, {700, 520}, {1, 1, 690, 515}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.twoThirds ? "2/3" : "1/2") << " alpha " << c.alpha
                                        << " to " << c.dst.x << " x " << c.dst.y);
        expectSameImageOnAnyThreadCount(c.dst, [&](TMTC& dst) {
            return c.twoThirds ? twoThirdsTMTC(dst, src, c.box, c.alpha, kBg)
                               : halveTMTC(dst, src, c.box, c.alpha, kBg);
        });
    }
}

// Halving into its own source reads, in order, only pixels not yet written: the result is
// that of a separate destination, whatever the thread count.
TEST_F(ImageReduceThreads, HalvingIntoItsOwnSourceKeepsToOneOrder) {
    const sBox box{0, 0, 512, 386};
    TMTC apart(src.size()), same(src.size());
    apart.copyBuffer(src);
    same.copyBuffer(src);
    ASSERT_TRUE(halveTMTC(apart, src, box, false, kBg));
    setParallelThreads(4);
    ASSERT_TRUE(halveTMTC(same, same, box, false, kBg));
    EXPECT_TRUE(pixelBytes(same) == pixelBytes(apart));
}

}  // namespace
