// The bilinear samplers, the positive modulo, the cosine ramp and the kernels' random draws,
// each expected value worked from the tap rule.

#include <gtest/gtest.h>

#include <cstdint>

#include "casename.h"
#include "filters/kernelsample.h"
#include "foundation/pixelword.h"
#include "foundation/tmtc.h"

namespace {

void put(TMTC& img, int32_t x, int32_t y, uint32_t c) {
    storeWord(img.seek(x, y), c);
}

struct SamplerCase {
    const char* name;
    fptrFltSampler sampler;
    uint32_t x, y;
    uint32_t expected;
};

// The image of the cases: 2 x 1, black opaque then white opaque; and a 2 x 2 one below.
// At a pixel (fraction 0) one tap of weight 2^24 and alpha 255: q = 2^24, colour =
// (c 2^24 + 2^23) / 2^24 = c, alpha 255.  At x = 1.5 the fraction is 2048 + 1 = 2049: clamp
// reads column 1 twice (white); wrap reads column 0 as the neighbour: white at 2047 / 4096,
// black at 2049 / 4096 gives 127.
const SamplerCase kRowCases[] = {
    {"atPixelClamp", sampleClamp, 0x10000, 0, 0xFFFFFFFF},
    {"atPixelWrap", sampleWrap, 0, 0, 0xFF000000},
    {"lastColumnClampRepeats", sampleClamp, 0x18000, 0, 0xFFFFFFFF},
    {"lastColumnClampLegacyRepeats", sampleClampLegacy, 0x18000, 0, 0xFFFFFFFF},
    {"lastColumnWrapReadsZero", sampleWrap, 0x18000, 0, 0xFF7F7F7F},
    {"lastColumnWrapLegacyReadsZero", sampleWrapLegacy, 0x18000, 0, 0xFF7F7F7F},
    {"lastColumnPow2ReadsZero", samplePow2, 0x18000, 0, 0xFF7F7F7F},
    // Outside the image: brought inside by the edge rule (clamp: the last column).
    {"farRightClamp", sampleClamp, 0x7FFF0000, 0, 0xFFFFFFFF},
};

class RowSampler : public ::testing::TestWithParam<SamplerCase> {};

TEST_P(RowSampler, Taps) {
    const SamplerCase& c = GetParam();
    TMTC img(2, 1);
    put(img, 0, 0, 0xFF000000);
    put(img, 1, 0, 0xFFFFFFFF);
    EXPECT_EQ(c.sampler(img, c.x, c.y), c.expected) << std::hex << c.sampler(img, c.x, c.y);
}

INSTANTIATE_TEST_SUITE_P(Table, RowSampler, ::testing::ValuesIn(kRowCases), CaseName());

TEST(Sampler, TransparentTapsGiveTransparentWhite) {
    TMTC img(2, 2);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 2; ++x) put(img, x, y, 0x00123456);
    EXPECT_EQ(sampleClamp(img, 0x8000, 0x8000), 0x00FFFFFFu);
    EXPECT_EQ(samplePow2Premul(img, 0x8000, 0x8000), 0x00FFFFFFu);
    TMTC empty;
    EXPECT_EQ(sampleWrap(empty, 0, 0), 0x00FFFFFFu);
}

TEST(Sampler, LegacyKeepsTheLowBitsOfABrightTransparentArea) {
    // White of alpha 1: wa = 2^24, q = 65536 + 256 + 1 = 65793; colour (255 q + 2^23) / q =
    // 382, whose low 8 bits are 126; the limited form gives 255.  Alpha (2^24 + 2^23) >> 24.
    TMTC img(1, 1);
    put(img, 0, 0, 0x01FFFFFF);
    EXPECT_EQ(sampleClampLegacy(img, 0, 0), 0x017E7E7Eu);
    EXPECT_EQ(sampleClamp(img, 0, 0), 0x01FFFFFFu);
    EXPECT_EQ(samplePow2Legacy(img, 0, 0), 0x017E7E7Eu);
    EXPECT_EQ(samplePow2(img, 0, 0), 0x01FFFFFFu);
}

TEST(Sampler, PremultipliedColourCarriesAlpha) {
    // Grey 200 of alpha 128: 200 * 128 / 255 = 100.4 -> 100, alpha (128 * 2^24 + 2^23) >> 24.
    TMTC img(2, 2);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 2; ++x) put(img, x, y, 0x80C8C8C8);
    EXPECT_EQ(samplePow2Premul(img, 0, 0), 0x80646464u);
    EXPECT_EQ(samplePow2Premul(img, 0x8000, 0x18000), 0x80646464u);
}

TEST(Sampler, PairAveragesTwoSamples) {
    TMTC img(2, 1);
    put(img, 0, 0, 0xFF000000);
    put(img, 1, 0, 0xFFFFFFFF);
    const uint32_t a[2] = {0x10000, 0}, b[2] = {0x10000, 0}, c[2] = {0, 0};
    EXPECT_EQ(samplePair(img, a, b), 0xFFFFFFFFu);
    EXPECT_EQ(samplePairLegacy(img, a, b), 0xFFFFFFFFu);
    // Half white, half black: q = 2^23 - 1 for each (wa = 2^23 * 255 gives 8355840 + 32640
    // + 127 = 8388607), colour (255 q + 2^23) / (2 q) = 128.
    EXPECT_EQ(samplePair(img, a, c), 0xFF808080u);
}

TEST(FloatModPositive, ReducesIntoTheRange) {
    EXPECT_DOUBLE_EQ(floatModPositive(360, -30), 330);
    EXPECT_DOUBLE_EQ(floatModPositive(360, 720), 0);
    EXPECT_DOUBLE_EQ(floatModPositive(360, 370), 10);
    EXPECT_DOUBLE_EQ(floatModPositive(360, -720.5), 359.5);
}

TEST(CosineRamp, RisesFromZeroToJustBelowOne) {
    const TCosineRamp& r = cosineRamp();
    EXPECT_EQ(r[0], 0.0f);
    EXPECT_FLOAT_EQ(r[128], 0.5f);
    EXPECT_LT(r[255], 1.0f);
    EXPECT_GT(r[255], 0.9999f);
    for (int32_t i = 1; i < 256; ++i) EXPECT_GT(r[i], r[i - 1]);
}

TEST(FltRandom, StepsTheSeedThenTakesTheHighWord) {
    uint32_t seed = 0;
    // seed 1: (1 * 2^31) >> 32 = 0; seed 134775814: 134775814 / 2.
    EXPECT_EQ(fltRandom(seed, 0x80000000u), 0u);
    EXPECT_EQ(seed, 1u);
    EXPECT_EQ(fltRandom(seed, 0x80000000u), 67387907u);
    EXPECT_EQ(seed, 134775814u);
}

}  // namespace
