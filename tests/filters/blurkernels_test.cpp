// The blur, sharpen and edge kernels on small images, each expected value worked from the
// kernel's rule; the refusals of records they cannot use and of scratch that cannot be had.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

#include "casename.h"
#include "filters/blurkernels.h"
#include "filters/fltobj.h"
#include "filters/kernelsample.h"
#include "fltfixture.h"

namespace {

int32_t f(float v) {
    return std::bit_cast<int32_t>(v);
}
const float kNaN = std::numeric_limits<float>::quiet_NaN();

uint32_t grey(uint32_t v, uint32_t a = 255) {
    return (a << 24) | (v << 16) | (v << 8) | v;
}

// 3 x 3, opaque grey 10 with grey 100 in the middle.
void spot(FilterLayer& l) {
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 3; ++x) l.set(x, y, grey(x == 1 && y == 1 ? 100 : 10));
}

struct SpotCase {
    const char* name;
    fptrFilter4 kernel;
    sFltObj6 rec;
    int32_t len;
    uint32_t centre, topMiddle, corner;  // the grey levels at (1, 1), (1, 0) and (0, 0)
};

// Opaque, so colour = sum(w c) / sum(w) (integer division toward zero, then 0..255); outside
// the image the edge pixels repeat.
const SpotCase kSpotCases[] = {
    // All nine 1: every window holds the 100 once: 180 / 9 = 20.
    {"blurOld", filterBlurOld, {}, 0, 20, 20, 20},
    // 5 x 5 ones: each window still holds the 100 once: 340 / 25 = 13.
    {"blurStrongOld", filterBlurStrongOld, {}, 0, 13, 13, 13},
    // 0 1 0 / 1 4 1 / 0 1 0: centre (40 + 400) / 8 = 55; top middle (10 + 10 + 40 + 10 + 100)
    // / 8 = 21; the corner's window holds only 10.
    {"blur", filterBlur, {}, 0, 55, 21, 10},
    // 1 2 1 / 2 2 2 / 1 2 1: centre (40 + 80 + 200) / 14 = 22; top middle (40 + 60 + 220) / 14
    // = 22; corner (40 + 60 + 10 + 20 + 100) / 14 = 16.
    {"blurStrong", filterBlurStrong, {}, 0, 22, 22, 16},
    // 0 -1 0 / -1 8 -1 / 0 -1 0: centre (800 - 40) / 4 = 190; top middle (80 - 130) / 4 = -12
    // -> 0; the corner's uniform window stays 10.
    {"sharpen", filterSharpen, {}, 0, 190, 0, 10},
    // -1 x 8 around 12: centre (1200 - 80) / 4 = 280 -> 255; top middle (120 - 170) / 4 -> 0;
    // corner (120 - 70 - 100) / 4 -> 0.
    {"sharpenStrong", filterSharpenStrong, {}, 0, 255, 0, 0},
    // Amount 0.3: k = trunc((240^1.5 x 0.3 + 0.5)^(2/3)) = trunc(107.59) = 107, sum 999 - 428
    // = 571: centre (99900 - 4280) / 571 = 167; top middle (9990 - 107 x 130) / 571 -> 0.
    {"sharpenCustom03", filterSharpenCustom, slots({f(0.3f)}), 8, 167, 0, 10},
    // Amount 1: k = 240, sum 39: centre (99900 - 9600) / 39 -> 255.
    {"sharpenCustom1", filterSharpenCustom, slots({f(1.0f)}), 8, 255, 0, 10},
    // Amount 0: k = trunc(0.5^(2/3)) = 0: the centre alone.
    {"sharpenCustom0", filterSharpenCustom, slots({f(0.0f)}), 8, 100, 10, 10},
    // |centre - neighbour| weighted 3 (sides) and 2 (diagonals), 255 - S / 5: centre
    // 255 - 20 x 90 / 5 -> 0; top middle 255 - 270 / 5 = 201; corner 255 - 180 / 5 = 219.
    {"findEdge", filterFindEdge, {}, 0, 0, 201, 219},
};

class SpotKernel : public ::testing::TestWithParam<SpotCase> {};

TEST_P(SpotKernel, GivesTheTableColour) {
    const SpotCase& c = GetParam();
    FilterLayer l(3, 3);
    spot(l);
    ASSERT_TRUE(l.run(c.kernel, c.len ? &c.rec : nullptr, c.len));
    EXPECT_EQ(l.get(1, 1), grey(c.centre));
    EXPECT_EQ(l.get(1, 0), grey(c.topMiddle));
    EXPECT_EQ(l.get(0, 0), grey(c.corner));
    // The image is symmetric: so are the results.
    EXPECT_EQ(l.get(2, 2), grey(c.corner));
    EXPECT_EQ(l.get(1, 2), grey(c.topMiddle));
}
INSTANTIATE_TEST_SUITE_P(Table, SpotKernel, ::testing::ValuesIn(kSpotCases), CaseName());

TEST(BlurKernels, UniformAreasStayAndFindEdgeGivesWhite) {
    for (const SpotCase& c : kSpotCases) {
        SCOPED_TRACE(c.name);
        FilterLayer l(6, 4);
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 6; ++x) l.set(x, y, 0xFF3C78B4);
        ASSERT_TRUE(l.run(c.kernel, c.len ? &c.rec : nullptr, c.len));
        const uint32_t want = c.kernel == filterFindEdge ? 0xFFFFFFFFu : 0xFF3C78B4u;
        for (uint32_t p : l.pixels()) ASSERT_EQ(p, want);
    }
}

TEST(BlurKernels, TransparentTapsDoNotDarkenAndAlphaIsTheWeightedMean) {
    // Blur 0 1 0 / 1 4 1 / 0 1 0 on a 3 x 1 row: red 200 of alpha 255, then two transparent
    // black pixels.  Pixel 1: alpha sum 255 (left) of weights 1 + 4 + 1 + 1 + 1 = 8: alpha
    // 255 / 8 = 31, colour 200 x 255 / 255 = 200.
    FilterLayer l(3, 1);
    l.set(0, 0, 0xFFC80000);
    l.set(1, 0, 0);
    l.set(2, 0, 0);
    ASSERT_TRUE(l.run(filterBlur, nullptr, 0));
    EXPECT_EQ(l.get(1, 0), 0x1FC80000u);
    // Pixel 2: no tap has alpha: the pixel itself, transparent black.
    EXPECT_EQ(l.get(2, 0), 0u);
}

TEST(Custom55, MatrixScaleAndOffset) {
    // Entry 2, 3 (row 2, column 3) is the right neighbour; weight 4, scale 2, offset 5:
    // 2 x right + 5; alpha stays.
    SFltCustom c;
    initFltCustom(c);
    c.matrix[13] = 4;
    c.scale = 2;
    c.offset = 5;
    sFltObjComplex rec;
    initFltObjComplex(rec, 1, cFltCustomBytes);
    rec.data = reinterpret_cast<const uint8_t*>(&c);
    FilterLayer l(3, 1);
    l.set(0, 0, 0x80102030);
    l.set(1, 0, 0x40405060);
    l.set(2, 0, 0x20708090);
    ASSERT_TRUE(l.run(filterCustom55, &rec, kFltObjComplexLen));
    EXPECT_EQ(l.get(0, 0), 0x8085A5C5u);
    // The right edge repeats: 2 x 0x70 + 5 = 229, 2 x 0x80 + 5 -> 255.
    EXPECT_EQ(l.get(1, 0), 0x40E5FFFFu);
    EXPECT_EQ(l.get(2, 0), 0x20E5FFFFu);
    // Scale 0 refused, nothing changed.
    c.scale = 0;
    const std::vector<uint32_t> before = l.pixels();
    EXPECT_FALSE(l.run(filterCustom55, &rec, kFltObjComplexLen));
    EXPECT_EQ(l.pixels(), before);
}

TEST(GaussianBlur, WeightsRoundTo1616AndReachTheHundredth) {
    struct Case {
        double sigma;
        int32_t n;
        std::vector<int32_t> weights;
        int32_t reach;
    };
    const Case cases[] = {
        // exp(-d^2 / 2) for d = 2, 1, 0: 0.135335, 0.606531, 1; sum 2.483732; normalised
        // 0.0544887, 0.2442013, 0.4026199 -> x 65536 = 3570.97, 16003.98, 26386.1.  All are at
        // least 0.01: reach 2 + 1.
        {1.0, 5, {3571, 16004, 26386, 16004, 3571}, 3},
        // sigma 0.5: exp(-2 d^2): 0.000335, 0.135335, 1, sum 1.271341: 0.000264, 0.106451,
        // 0.786571; the ends are below 0.01: reach 1 + 1.
        {0.5, 5, {17, 6976, 51549, 6976, 17}, 2},
        // An even length: the centre is 4 / 2 = 2, d = -2 .. 1, normalised by the four values
        // only: sum 2.348397: 0.0576288, 0.2582744, 0.4258225 -> 3776.8, 16926.3, 27906.6.
        {1.0, 4, {3777, 16926, 27907, 16926}, 3},
        // One pixel: all the weight in the centre.
        {3.0, 1, {65536}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sigma);
        std::vector<int32_t> w;
        int32_t reach = 0;
        ASSERT_TRUE(gaussianWeights(c.sigma, c.n, w, reach));
        EXPECT_EQ(w, c.weights);
        EXPECT_EQ(reach, c.reach);
    }
    std::vector<int32_t> w;
    int32_t reach = 0;
    EXPECT_FALSE(gaussianWeights(0.0, 5, w, reach));
    EXPECT_FALSE(gaussianWeights(1.0, 0, w, reach));
}

TEST(GaussianBlur, CentreWeightLostToTheShiftIsRefused) {
    // Sigma 4000 over 4000 columns: the weights are all near 1 / 4000 of the table, about 16
    // in 16.16, which >> 5 takes to 0: nothing could be written.
    FilterLayer l(4000, 1);
    for (int32_t x = 0; x < 4000; ++x) l.set(x, 0, grey(uint32_t(x & 0xFF)));
    const std::vector<uint32_t> before = l.pixels();
    std::vector<int32_t> w;
    int32_t reach = 0;
    ASSERT_TRUE(gaussianWeights(4000.0, 4000, w, reach));
    EXPECT_EQ(w[2000] >> 5, 0);
    EXPECT_FALSE(gaussianBlurRect(&l.p, 4000.0));
    EXPECT_EQ(l.pixels(), before);
    // Sigma 10, the dialog's largest, keeps weight in the centre of the same row.
    ASSERT_TRUE(gaussianWeights(10.0, 4000, w, reach));
    EXPECT_GT(w[2000] >> 5, 0);
    EXPECT_TRUE(gaussianBlurRect(&l.p, 10.0));
}

TEST(GaussianBlur, RowWorkedByHand) {
    // 5 x 1: the vertical table is one weight, so the vertical pass copies.  Horizontal sigma
    // 1: weights >> 5 = 111, 500, 824, 500, 111; white 255 only at x = 2.  Colour = 255 x
    // w(2 - x) / (sum of the weights inside): x 0: 255 x 111 / 1435 = 19; x 1: 255 x 500 /
    // 1935 = 65; x 2: 255 x 824 / 2046 = 102.  Alpha: the mean of opaque taps, 255.
    FilterLayer l(5, 1);
    for (int32_t x = 0; x < 5; ++x) l.set(x, 0, grey(x == 2 ? 255 : 0));
    const sFltObj6 rec = slots({f(1.0f)});
    ASSERT_TRUE(l.run(filterGaussianBlur, &rec, 8));
    EXPECT_EQ(l.pixels(),
              (std::vector<uint32_t>{grey(19), grey(65), grey(102), grey(65), grey(19)}));
}

TEST(GaussianBlur, RadiusZeroAndTransparentRegionsStay) {
    FilterLayer l(8, 6);
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 8; ++x) l.set(x, y, x < 4 ? 0u : grey(uint32_t(x * 30)));
    const std::vector<uint32_t> before = l.pixels();
    for (float s : {0.0f, -2.0f}) {
        const sFltObj6 rec = slots({f(s)});
        EXPECT_TRUE(l.run(filterGaussianBlur, &rec, 8));
        EXPECT_EQ(l.pixels(), before);
    }
    // Sigma 1 reaches 3 columns either way: column 0 reads columns 0 to 3 only, all clear.
    const sFltObj6 rec = slots({f(1.0f)});
    ASSERT_TRUE(l.run(filterGaussianBlur, &rec, 8));
    for (int32_t y = 0; y < 6; ++y) EXPECT_EQ(l.get(0, y), 0u);
}

// The pair sampler's value at (x, y) +- (dx, dy) (16.16), each coordinate limited to the image
// as the kernels do.
uint32_t pairAt(const TMTC& img, int32_t x, int32_t y, int32_t dx, int32_t dy,
                fptrFltPairSampler pair) {
    auto lim = [](int64_t v, int32_t side) {
        return uint32_t(std::clamp<int64_t>(v, 0, int64_t(side) * 65536 - 1));
    };
    const int64_t X = int64_t(x) * 65536, Y = int64_t(y) * 65536;
    const int32_t w = img.m_dwWidth, h = img.m_dwHeight;
    const uint32_t p1[2] = {lim(X + dx, w), lim(Y + dy, h)};
    const uint32_t p2[2] = {lim(X - dx, w), lim(Y - dy, h)};
    return pair(img, p1, p2);
}

// A 7 x 2 ramp, red and alpha changing along the row.
void ramp(FilterLayer& l) {
    for (int32_t y = 0; y < l.layer.height(); ++y)
        for (int32_t x = 0; x < l.layer.width(); ++x)
            l.set(x, y, (uint32_t(255 - x * 20) << 24) | (uint32_t(x * 40) << 16) | 0x3000u);
}

TEST(MotionBlur, DistanceGivesPassesAndTheLayerTheOddOnes) {
    struct Case {
        int32_t distance, method;
        int32_t dx;  // 16.16 of the pass whose result the layer gets; 0: unchanged
        fptrFltPairSampler pair;
    };
    const Case cases[] = {
        {0, 2, 0, nullptr},
        {0, 0, 0, nullptr},
        // Distance 1: one pass at d = 0.5.
        {1, 2, 0x8000, samplePair},
        {1, 1, 0x8000, samplePairLegacy},
        // Distance 2 and 3: two passes; the layer gets the first (d = 1, and d = 1.5).
        {2, 2, 0x10000, samplePair},
        {3, 2, 0x18000, samplePair},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance * 10 + c.method);
        FilterLayer l(7, 2);
        ramp(l);
        const std::vector<uint32_t> before = l.pixels();
        // Angle 0 in the int16_t (methods 1, 2) and in the float (method 0).
        sFltObj2 rec;
        rec.data0 = LDATA::fromBytes(uint8_t(c.distance), uint8_t(c.method), 0, 0);
        rec.data1 = LDATA::fromFloat(0.0f);
        ASSERT_TRUE(l.run(filterMotionBlur, &rec, 8));
        if (c.pair == nullptr) {
            EXPECT_EQ(l.pixels(), before);
            continue;
        }
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 7; ++x)
                EXPECT_EQ(l.get(x, y), pairAt(l.flow, x, y, c.dx, 0, c.pair)) << x << ", " << y;
    }
}

TEST(MotionBlur, OlderMethodMixesTheTwoEndsByAlpha) {
    // Distance 2, angle 0: d = 1 (dx one pixel), then d = 0.5.  Pass 1 at x: the one-pixel
    // boxes [x + 1, x + 2) and [x - 1, x) (held inside the row, at least half a pixel: at the
    // ends [0, 0.5) and [W - 0.5, W), one pixel) give the pixels x + 1 and x - 1.
    // A 4 x 1 row, opaque: 0, 40, 80, 120.  Pass 1: x0 (0 + 40) / 2 = 20, x1 (0 + 80) / 2 = 40,
    // x2 80, x3 (80 + 120) / 2 = 100.  Pass 2, half a pixel: boxes [x + 0.5, x + 1.5) and
    // [x - 0.5, x + 0.5) average neighbours half and half (the sums in floats, + 0.01,
    // truncated): x0: [0.5, 1.5) = (20 + 40) / 2 = 30 and [0, 0.5) = 20: (30 + 20) / 2 = 25;
    // x1: (40 + 80) / 2 = 60 and (20 + 40) / 2 = 30: 45; x2: (80 + 100) / 2 = 90 and 60: 75;
    // x3: [3.5, 4) = 100 and 90: 95.
    FilterLayer l(4, 1);
    for (int32_t x = 0; x < 4; ++x) l.set(x, 0, grey(uint32_t(x * 40)));
    sFltObj2 rec;
    rec.data0 = LDATA::fromBytes(2, 0, 0, 0);
    rec.data1 = LDATA::fromFloat(0.0f);
    ASSERT_TRUE(l.run(filterMotionBlur, &rec, 8));
    EXPECT_EQ(l.pixels(), (std::vector<uint32_t>{grey(25), grey(45), grey(75), grey(95)}));
}

TEST(ZoomBlur, AmountTwoGivesTheFirstPass) {
    // A 7 x 2 layer: maskRect's centre ((0 + 7 - 1) / 2, (0 + 2 - 1) / 2) = (3, 0.5), diagonal
    // sqrt(49 + 4) = 7.28011.  Amount 2: d = 1, then 0.5; the layer gets the pass at d = 1:
    // u = round(65536 / 7.28011) = round(9002.06) = 9002, q = (p - centre) x u: (x - 3) x 9002
    // along x, (y - 0.5) x 9002 = -4501 or 4501 along y.
    for (int32_t quality : {1, 0}) {
        SCOPED_TRACE(quality);
        FilterLayer z(7, 2);
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 7; ++x) z.set(x, y, grey(uint32_t(x * 30 + y * 7)));
        sFltObj2 rec;
        rec.data0 = LDATA::fromWords(0, 0);
        rec.data1 = LDATA::fromBytes(2, 0, uint8_t(quality), 0);
        ASSERT_TRUE(z.run(filterZoomBlur, &rec, 8));
        const fptrFltPairSampler pair = quality == 1 ? samplePair : samplePairLegacy;
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 7; ++x)
                EXPECT_EQ(z.get(x, y),
                          pairAt(z.flow, x, y, (x - 3) * 9002, y == 0 ? -4501 : 4501, pair))
                    << x << ", " << y;
    }
}

TEST(Median, RadiusZeroReproducesTheSource) {
    FilterLayer l(5, 3);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 5; ++x)
            l.set(x, y, (x + y) % 3 == 0 ? 0u : (uint32_t(x * 50) << 24) | uint32_t(y * 1234567));
    const std::vector<uint32_t> before = l.pixels();
    const sFltObj6 rec = slots({0});
    ASSERT_TRUE(l.run(filterMedian, &rec, 8));
    EXPECT_EQ(l.pixels(), before);
}

TEST(Median, ThreeByThreeMiddleAndTheEvenCountRule) {
    struct Case {
        const char* name;
        uint32_t window[9];  // the 3 x 3 layer, row by row
        uint32_t centre;     // the centre after the median, keep alpha set
    };
    const Case cases[] = {
        // Nine opaque greys 1..9 in any order: the fifth, 5.
        {"odd",
         {grey(9), grey(2), grey(7), grey(4), grey(1), grey(6), grey(3), grey(8), grey(5)},
         grey(5, 255)},
        // Four opaque 200s, five transparent blacks: the colours count only the four (m = 2:
        // 200); alpha counts all nine (m = 5: 0).  The centre keeps its own alpha (0).
        {"transparentDoNotDarken",
         {0, grey(200), 0, grey(200), 0, grey(200), 0, grey(200), 0},
         grey(200, 0)},
        // Two with alpha, 10 and 200: m = 1; the low end reaches 1 at step 10, the high end at
        // step 255 - 200 = 55: 10.
        {"evenLowFirst", {0, grey(10), 0, 0, 0, 0, 0, grey(200), 0}, grey(10, 0)},
        // 100 and 250: the low end at step 100, the high end at step 5: 250.
        {"evenHighFirst", {0, grey(100), 0, 0, 0, 0, 0, grey(250), 0}, grey(250, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FilterLayer l(3, 3);
        for (int32_t i = 0; i < 9; ++i) l.set(i % 3, i / 3, c.window[i]);
        const sFltObj6 rec = slots({1 | 0x100});
        l.p.dstRect = {1, 1, 2, 2};
        ASSERT_TRUE(l.run(filterMedian, &rec, 8));
        EXPECT_EQ(l.get(1, 1), c.centre);
    }
}

TEST(Emboss, AmountZeroIsGreyAndOnePixelEachWay) {
    // A 5 x 1 row 0, 10, 20, 30, 40.  Distance 2, angle 0: the offsets are (+-1, 0) plus half a
    // pixel, boxes [x + 1, x + 2) and [x - 1, x): pixels x + 1 and x - 1; at the ends the
    // boxes keep half a pixel inside ([0, 0.5) and [4.5, 5)): pixels 0 and 4.  Amount 100:
    // trunc(c1 - c2 + 127.5): ends 10 + 127.5 -> 137, inside 20 + 127.5 -> 147.
    struct Case {
        int32_t angle, amount;
        std::vector<uint32_t> out;
    };
    const Case cases[] = {
        {0, 0, {127, 127, 127, 127, 127}},
        {0, 100, {137, 147, 147, 147, 137}},
        // 180 the other way: 127.5 - 10 -> 117, 127.5 - 20 -> 107.
        {180, 100, {117, 107, 107, 107, 117}},
        // Amount 500: 5 x 20 + 127.5 -> 227, 5 x 10 -> 177.
        {-360, 500, {177, 227, 227, 227, 177}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle * 1000 + c.amount);
        FilterLayer l(5, 1);
        for (int32_t x = 0; x < 5; ++x) l.set(x, 0, grey(uint32_t(x * 10), 200));
        const sFltObj6 rec = slots({c.angle, f(2.0f), c.amount});
        ASSERT_TRUE(l.run(filterEmboss, &rec, 16));
        for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(l.get(x, 0), grey(c.out[size_t(x)], 200)) << x;
    }
}

using RefusalCase = FltKernelCase;

const RefusalCase kRefusals[] = {
    {"blurWithRecord", filterBlur, {}, 8},
    {"blurOldWithRecord", filterBlurOld, {}, 4},
    {"findEdgeWithRecord", filterFindEdge, {}, 8},
    {"sharpenCustomShort", filterSharpenCustom, slots({f(0.5f)}), 4},
    {"sharpenCustomAboveOne", filterSharpenCustom, slots({f(1.07f)}), 8},
    {"sharpenCustomNegative", filterSharpenCustom, slots({f(-0.1f)}), 8},
    {"sharpenCustomNaN", filterSharpenCustom, slots({f(kNaN)}), 8},
    {"custom55Size", filterCustom55, {}, 8},
    {"custom55NoData", filterCustom55, {}, kFltObjComplexLen},
    {"gaussianSize", filterGaussianBlur, slots({f(1.0f)}), 16},
    {"gaussianAboveTen", filterGaussianBlur, slots({f(10.5f)}), 8},
    {"gaussianBelowTenth", filterGaussianBlur, slots({f(0.05f)}), 8},
    {"gaussianNaN", filterGaussianBlur, slots({f(kNaN)}), 8},
    {"motionSize", filterMotionBlur, slots({1 | 0x200}), 16},
    {"motionMethod3", filterMotionBlur, slots({4 | 0x300}), 8},
    {"motionOldNaN", filterMotionBlur, slots({4, f(kNaN)}), 8},
    {"zoomSize", filterZoomBlur, slots({0, 2}), 4},
    {"embossSize", filterEmboss, slots({0, f(2.0f), 100}), 8},
    {"embossFar", filterEmboss, slots({0, f(100.5f), 100}), 16},
    {"embossNaN", filterEmboss, slots({0, f(kNaN), 100}), 16},
    {"embossAmount", filterEmboss, slots({0, f(2.0f), 501}), 16},
    {"embossNegative", filterEmboss, slots({0, f(2.0f), -1}), 16},
    {"medianSize", filterMedian, slots({1}), 16},
    {"medianRadius101", filterMedian, slots({101}), 8},
};

class BlurRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(BlurRefusal, LeavesTheLayer) {
    const RefusalCase& c = GetParam();
    FilterLayer l(5, 4);
    ramp(l);
    const std::vector<uint32_t> before = l.pixels();
    const void* obj = &c.rec;
    sFltObjComplex empty;
    if (c.kernel == filterCustom55) obj = &empty;
    EXPECT_FALSE(l.run(c.kernel, obj, c.len));
    EXPECT_EQ(l.pixels(), before);
}
INSTANTIATE_TEST_SUITE_P(Table, BlurRefusal, ::testing::ValuesIn(kRefusals), CaseName());

TEST(BlurKernels, EdgesOfTheRangesRun) {
    const FltKernelCase runs[] = {
        {"gaussian10", filterGaussianBlur, slots({f(10.0f)}), 8},
        {"gaussianTenth", filterGaussianBlur, slots({f(0.1f)}), 8},
        {"sharpenCustom1", filterSharpenCustom, slots({f(1.0f)}), 8},
        {"emboss100", filterEmboss, slots({0, f(-100.0f), 500}), 16},
        {"median100", filterMedian, slots({100}), 8},
    };
    for (const FltKernelCase& k : runs) {
        SCOPED_TRACE(k.name);
        FilterLayer l(6, 5);
        ramp(l);
        EXPECT_TRUE(l.run(k.kernel, &k.rec, k.len));
    }
}

TEST(BlurKernels, SourceSmallerThanTheLayerIsReadInsideOnly) {
    // A block that does not hold together (the source smaller than the layer): the kernels
    // read and write nothing outside either image, whatever they answer.
    const FltKernelCase runs[] = {
        {"blur", filterBlur, {}, 0},
        {"findEdge", filterFindEdge, {}, 0},
        {"gaussian", filterGaussianBlur, slots({f(2.0f)}), 8},
        {"motionOld", filterMotionBlur, slots({6, f(30.0f)}), 8},
        {"motion", filterMotionBlur, slots({6 | 0x200}), 8},
        {"zoom", filterZoomBlur, slots({0, 6 | 0x10000}), 8},
        {"emboss", filterEmboss, slots({30, f(4.0f), 100}), 16},
        {"median", filterMedian, slots({2}), 8},
    };
    for (const FltKernelCase& k : runs) {
        SCOPED_TRACE(k.name);
        FilterLayer l(9, 7);
        ramp(l);
        ASSERT_TRUE(l.flow.Resize(4, 3));
        l.flow.fillAll(0xFF808080);
        l.run(k.kernel, k.len ? &k.rec : nullptr, k.len);
        EXPECT_EQ(l.layer.width(), 9);
    }
}

TEST(BlurKernels, ScratchThatCannotBeHadLeavesTheLayer) {
    sFltObj2 motion0, motion2, zoom;
    motion0.data0 = LDATA::fromBytes(6, 0, 0, 0);
    motion2.data0 = LDATA::fromBytes(6, 2, 30, 0);
    zoom.data1 = LDATA::fromBytes(6, 0, 1, 0);
    const sFltObj6 gauss = slots({f(2.0f)}), median = slots({2});
    // Each kernel's requests: the Gaussian two tables for each of its two weight tables, its
    // table of taps, the copy of the layer's rows, the rows and the scratch of its passes and
    // their tap pointers; the blurs two copies of the source; the median its result image.
    const struct {
        fptrFilter4 kernel;
        const void* rec;
        int32_t requests;
    } runs[] = {{filterGaussianBlur, &gauss, 9},
                {filterMotionBlur, &motion0, 2},
                {filterMotionBlur, &motion2, 2},
                {filterZoomBlur, &zoom, 2},
                {filterMedian, &median, 1}};
    for (const auto& r : runs) {
        for (int32_t after = 0; after < r.requests; ++after) {
            SCOPED_TRACE(testing::Message() << (&r - runs) << ": " << after);
            FilterLayer l(9, 7);
            ramp(l);
            const std::vector<uint32_t> before = l.pixels();
            failNextBlurScratch(1, after);
            EXPECT_FALSE(l.run(r.kernel, r.rec, 8));
            failNextBlurScratch(0);
            EXPECT_EQ(l.pixels(), before);
        }
        // With every request granted the kernel runs.
        FilterLayer l(9, 7);
        ramp(l);
        failNextBlurScratch(1, r.requests);
        EXPECT_TRUE(l.run(r.kernel, r.rec, 8));
        failNextBlurScratch(0);
    }
}

}  // namespace
