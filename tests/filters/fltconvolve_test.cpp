// The convolution routines and the small pixel helpers of the kernels, worked by hand.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "filters/fltconvolve.h"
#include "filters/fltpixel.h"
#include "fltfixture.h"
#include "foundation/pixelword.h"
#include "foundation/tmtc.h"

namespace {

// A one-row image of the given pixels.
struct Row : TMTC {
    // The width is the number of pixels given, so column x holds word x of the list, written as
    // 0xAARRGGBB.
    Row(std::initializer_list<uint32_t> px) : TMTC(int32_t(px.size()), 1) {
        int32_t x = 0;
        for (uint32_t c : px) storeWord(seek(x++, 0), c);
    }
};

const int32_t k121[3] = {1, 2, 1};
// The box is an offset from the pixel being worked: one column to the left, same row, three wide,
// one high. The weights therefore fall on columns x - 1, x and x + 1.
const sBox kRow3{-1, 0, 3, 1};

TEST(ConvolvePixel, WeightsWithRepeatedEdges) {
    const Row img({0xFF0A141E, 0xFF28323C, 0xFF46505A});
    const sSize size = img.FPSZ();
    // The alpha 0x33 is a marker. It is still there in each expected word below, because
    // convolvePixel writes the colour and leaves alpha to the caller.
    sBGRA out = sBGRA::fromWord(0x33000000);
    // (10 + 2 * 40 + 70) / 4 = 40, (20 + 100 + 80) / 4 = 50, (30 + 120 + 90) / 4 = 60.
    convolvePixel(out, img, size, 0, 4, kRow3, k121, 0, 1);
    EXPECT_EQ(out.word(), 0x3328323Cu);
    // Column -1 repeats column 0: (10 + 20 + 40) / 4 = 17, (20 + 40 + 50) / 4 = 27,
    // (30 + 60 + 60) / 4 = 37.
    convolvePixel(out, img, size, 0, 4, kRow3, k121, 0, 0);
    EXPECT_EQ(out.word(), 0x33111B25u);
    // Offset 100, scale -4: 100 - 40, 100 - 50, 100 - 60.
    convolvePixel(out, img, size, 100, -4, kRow3, k121, 0, 1);
    EXPECT_EQ(out.word(), 0x333C3228u);
    // A window that misses the image, and scale 0, leave out alone.
    const sBox far{5, 0, 1, 1};
    convolvePixel(out, img, size, 0, 1, far, k121, 0, 0);
    convolvePixel(out, img, size, 0, 0, kRow3, k121, 0, 1);
    // The expected word is the result of the call before these two, so the order of the calls in
    // this test matters.
    EXPECT_EQ(out.word(), 0x333C3228u);
}

TEST(WeightedConvolvePixel, AlphaWeightsTheColour) {
    const int32_t w11[2] = {1, 1};
    const sBox box{0, 0, 2, 1};
    sBGRA out;
    // R 200 * 255 / 255, G 100, B 0; alpha 255 / 2 = 127.
    const Row img({0xFFC86400, 0x00000064});
    // The second pixel's blue of 100 has alpha 0 and so adds nothing. Colour is divided by the
    // summed alpha, but alpha by the summed weights, here 2.
    EXPECT_TRUE(weightedConvolvePixel(out, img, img.FPSZ(), 0, box, w11, 0, 0));
    EXPECT_EQ(out.word(), 0x7FC86400u);
    // A transparent window: the pixel itself plus the offset.
    const Row clear({0x00050607, 0x00000000});
    // False does not mean that out is untouched: the offset 3 goes on all four channels, alpha
    // included, so 00 05 06 07 becomes 03 08 09 0A.
    EXPECT_FALSE(weightedConvolvePixel(out, clear, clear.FPSZ(), 3, box, w11, 0, 0));
    EXPECT_EQ(out.word(), 0x0308090Au);
}

TEST(TrimKernel, BoundingBoxOfTheNonZeroWeights) {
    const int32_t w[9] = {0, 0, 0, 0, 5, 6, 0, 0, 0};
    int32_t out[9] = {};
    sBox box;
    // The 5 is at index 4, which is column 1, row 1 of the 3 x 3 box. With the origin at (-1, -1)
    // that gives offset (0, 0), and the 6 beside it makes the box two wide.
    ASSERT_TRUE(trimKernel(out, box, w, sBox{-1, -1, 3, 3}));
    EXPECT_EQ(box.x, 0);
    EXPECT_EQ(box.y, 0);
    EXPECT_EQ(box.w, 2);
    EXPECT_EQ(box.h, 1);
    EXPECT_EQ(out[0], 5);
    EXPECT_EQ(out[1], 6);
    const int32_t zero[4] = {};
    EXPECT_FALSE(trimKernel(out, box, zero, sBox{0, 0, 2, 2}));
    EXPECT_EQ(box.w, 0);
}

TEST(ConvolveRect, ScansTheCoveredPixels) {
    FilterLayer l(3, 1);
    l.set(0, 0, 0xFF5A0000);
    l.set(1, 0, 0xFF1E0000);
    l.set(2, 0, 0x00000000);
    const int32_t w111[3] = {1, 1, 1};
    // Scale 0 makes the whole call fail. All-zero weights in the weighted routine succeed instead
    // and leave the pixel as it was.
    EXPECT_FALSE(convolveRect(&l.p, w111, kRow3, 0, 0));
    const int32_t zero[3] = {};
    EXPECT_TRUE(weightedConvolveRect(&l.p, zero, kRow3, 0));
    EXPECT_EQ(l.get(1, 0), 0xFF1E0000u);
    // At x = 1: R (90 + 30) * 255 / 510 = 60, alpha 510 / 3 = 170, merged at full coverage.
    ASSERT_TRUE(weightedConvolveRect(&l.p, w111, kRow3, 0));
    EXPECT_EQ(l.get(1, 0), 0xAA3C0000u);
    // convolveRect keeps the layer's alpha: at x = 0 R (90 + 90 + 30) / 3 = 70 over the source.
    FilterLayer m(3, 1);
    m.set(0, 0, 0x805A0000);
    m.set(1, 0, 0xFF1E0000);
    m.set(2, 0, 0xFF000000);
    ASSERT_TRUE(convolveRect(&m.p, w111, kRow3, 0, 3));
    EXPECT_EQ(m.get(0, 0), 0x80460000u);
    // At x = 2 the missing column on the right repeats column 2: (30 + 0 + 0) / 3 = 10, which is
    // 0x0A.
    EXPECT_EQ(m.get(2, 0), 0xFF0A0000u);
}

TEST(AverageColor, AlphaWeightedRowsOverTheHeight) {
    TMTC img(2, 2);
    storeWord(img.seek(0, 0), 0xFF640000);
    storeWord(img.seek(1, 0), 0x00000000);
    storeWord(img.seek(0, 1), 0x64320000);
    storeWord(img.seek(1, 1), 0x64960000);
    sBGRA out;
    // Rows: 100 * 255 / 255 = 100 and (50 + 150) * 100 / 200 = 100; R 200 / 2; A 455 / 4.
    averageColor(out, img, sRect{0, 0, 2, 2});
    // 455 / 4 is 113.75 and is cut to 113, or 0x71.
    EXPECT_EQ(out.word(), 0x71640000u);
    // A row without alpha still counts in the height: R 100 / 2 = 50, A 200 / 4 = 50.
    storeWord(img.seek(0, 0), 0x00640000);
    averageColor(out, img, sRect{0, 0, 2, 2});
    EXPECT_EQ(out.word(), 0x32320000u);
    // This rectangle covers just the first row, where both alphas are 0, so the earlier result in
    // out has to be replaced by zero.
    averageColor(out, img, sRect{0, 0, 2, 1});
    EXPECT_EQ(out.word(), 0u);
}

TEST(MixColor, RoundsTiesToEven) {
    sBGRA c = sBGRA::fromWord(0x11C80103);
    // R 0.25 * 200 + 0.75 * 100 = 125; G 0.25 + 1.5 = 1.75 -> 2; B 0.75 + 1.5 = 2.25 -> 2.
    mixColor(c, sBGRA::fromWord(0x22640202), 0.25f);
    // The factor is the share of the colour being changed, and its alpha 0x11 stays whatever the
    // other colour's alpha is.
    EXPECT_EQ(c.word(), 0x117D0202u);
    sBGRA t = sBGRA::fromWord(0x00000103);
    // 0.5 * 1 + 0.5 * 2 = 1.5 -> 2; 0.5 * 3 + 0.5 * 2 = 2.5 -> 2.
    mixColor(t, sBGRA::fromWord(0x00000202), 0.5f);
    EXPECT_EQ(t.word(), 0x00000202u);
    sBGRA a = sBGRA::fromWord(0xFF000000);
    scaleAlpha(a, 0.5f);  // 127.5 -> 128
    EXPECT_EQ(a.A, 128);
    a.A = 101;
    scaleAlpha(a, 0.5f);  // 50.5 -> 50
    EXPECT_EQ(a.A, 50);
}

TEST(PixelHelpers, RoundingModuloInsideAndOffsets) {
    // Ties go away from zero here, unlike in mixColor. NaN gives 0 and a value too large for the
    // type stops at INT32_MAX.
    EXPECT_EQ(roundToInt(2.5), 3);
    EXPECT_EQ(roundToInt(-2.5), -3);
    EXPECT_EQ(roundToInt(2.4), 2);
    EXPECT_EQ(roundToInt(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(roundToInt(1e20), INT32_MAX);
    EXPECT_EQ(posMod(-1, 5), 4);
    EXPECT_EQ(posMod(7, 5), 2);
    EXPECT_EQ(posMod(-10, 5), 0);
    // A modulus of 0 gives 0 instead of a division by zero.
    EXPECT_EQ(posMod(3, 0), 0);
    EXPECT_TRUE(insideSize(2, 3, 1, 2));
    EXPECT_FALSE(insideSize(2, 3, 2, 0));
    EXPECT_FALSE(insideSize(2, 3, 0, -1));
    const TMTC img(2, 1);
    EXPECT_TRUE(insideImage(img, 1, 0));
    EXPECT_FALSE(insideImage(img, 0, 1));
    // Seeds 1, 134775814, 3698175007 over 2^31: 0, 67387907, 1849087503.
    uint32_t seed = 0;
    sFltOffset o;
    randomColorOffset(o, seed, 0x80000000u);
    EXPECT_EQ(o.R, 0);
    EXPECT_EQ(o.G, 67387907);
    EXPECT_EQ(o.B, 1849087503);
    seed = 1;
    // Gray draws one value for all three channels. Starting from seed 1 it meets 134775814 first,
    // the state that gave G above.
    randomGrayOffset(o, seed, 0x80000000u);
    EXPECT_EQ(o.R, 67387907);
    EXPECT_EQ(o.G, 67387907);
    EXPECT_EQ(o.B, 67387907);
}

}  // namespace
