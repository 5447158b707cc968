// The bilinear samplers of the older filter set (wrap and clamp, fraction byte, truncation of
// negative positions), the float power, the contrast exponent and the Gaussian builders.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "document/image/blockvmtc.h"
#include "filters/legacysample.h"
#include "foundation/pixelword.h"
#include "foundation/tmtc.h"

namespace {

// 2 x 2: opaque black, opaque white / transparent black, red at alpha 0x80.
constexpr uint32_t kPix[2][2] = {{0xFF000000u, 0xFFFFFFFFu}, {0x00000000u, 0x80FF0000u}};

struct SSampleCase {
    int32_t x, y;
    bool wrap;
    uint32_t expect;
};

// Weights are products of (255 - f) and f; the total 65025 when all four neighbours are inside.
const SSampleCase kCases[] = {
    // fx = 128: (127 x 255 x 0 + 128 x 255 x 255) / 65025 = 128 per colour, alpha 255.
    {0x8000, 0, false, 0xFF808080u},
    // Bits 0..7 of the position play no part.
    {0x80FF, 0, false, 0xFF808080u},
    // -0.5 truncates to column 0 (not -1) with fraction byte 0x80: as above.
    {-0x8000, 0, false, 0xFF808080u},
    // -1.5: column -1 is outside; only (0, 0) weighs: black.
    {-0x18000, 0, false, 0xFF000000u},
    // With wrap -1 is column 1 (white, 127 x 255) and its neighbour column 0 (black, 128 x 255):
    // 255 x 32385 / 65025 = 127.
    {-0x18000, 0, true, 0xFF7F7F7Fu},
    // Column 1 + 0.5: the right neighbour is outside; white alone.
    {0x18000, 0, false, 0xFFFFFFFFu},
    // With wrap the neighbour is column 0: the same 127 as above.
    {0x18000, 0, true, 0xFF7F7F7Fu},
    // fy = 64 over column 0: alpha (255 x 48705 + 0 x 16320) / 65025 = 191; alpha is no weight,
    // so the colour stays black.
    {0, 0x4000, false, 0xBF000000u},
    // Column 1, fy = 128: white (32385) and red at 0x80 (32640): B = G = 8258175 / 65025 = 127,
    // R = 255, A = (8258175 + 4177920) / 65025 = 191.
    {0x10000, 0x8000, false, 0xBFFF7F7Fu},
    // Entirely outside without wrap: transparent black.
    {5 << 16, 0, false, 0x00000000u},
    {0, -(3 << 16), false, 0x00000000u},
    // With wrap row -3 is row 1, column 0: transparent black; then (2, 3) is (0, 1) too.
    {0, -(3 << 16), true, 0x00000000u},
    {2 << 16, 3 << 16, true, 0x00000000u},
    {3 << 16, 2 << 16, true, 0xFFFFFFFFu},
};

TEST(LegacySample, BilinearOfFlatImage) {
    TMTC img(2, 2);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 2; ++x) storeWord(img.seek(x, y), kPix[y][x]);
    for (const SSampleCase& c : kCases)
        EXPECT_EQ(sampleBilinear(img, c.x, c.y, c.wrap).word(), c.expect)
            << c.x << "," << c.y << " wrap " << c.wrap;
}

TEST(LegacySample, BilinearOfBlockImage) {
    CBlockVMTC img(2, 2);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 2; ++x) ASSERT_TRUE(img.setPixel(x, y, kPix[y][x]));
    for (const SSampleCase& c : kCases)
        EXPECT_EQ(sampleBilinear(img, c.x, c.y, c.wrap).word(), c.expect)
            << c.x << "," << c.y << " wrap " << c.wrap;
}

TEST(LegacySample, EmptyImageSamplesTransparentBlack) {
    const TMTC empty;
    EXPECT_EQ(sampleBilinear(empty, 0, 0, true).word(), 0u);
    EXPECT_EQ(sampleBilinear(empty, 0, 0, false).word(), 0u);
}

TEST(LegacySample, PutBilinearWrapsAndStaysInside) {
    CBlockVMTC src(2, 2), dst(3, 1);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 2; ++x) ASSERT_TRUE(src.setPixel(x, y, kPix[y][x]));
    EXPECT_TRUE(putBilinear(src, dst, 2, 0, 0x18000, 0));
    EXPECT_EQ(dst.getColor(2, 0), 0xFF7F7F7Fu);
    EXPECT_FALSE(putBilinear(src, dst, 3, 0, 0, 0));
    EXPECT_FALSE(putBilinear(src, dst, -1, 0, 0, 0));
}

TEST(LegacySample, PowerAndContrastExponent) {
    EXPECT_FLOAT_EQ(gammaPower(0.25f, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(gammaPower(2.0f, 3.0f), 8.0f);
    // a = 1 - 0.007 x 100 = 0.3: 1 / a for positive values, a for negative ones.
    EXPECT_NEAR(contrastCurveK(100.0f), 1.0f / 0.3f, 1e-5);
    EXPECT_NEAR(contrastCurveK(-100.0f), 0.3f, 1e-6);
    EXPECT_FLOAT_EQ(contrastCurveK(0.0f), 1.0f);
}

TEST(LegacySample, GaussKernelsOfSigmaOne) {
    std::vector<double> wx, wy;
    SGaussRadii r;
    ASSERT_TRUE(buildGaussKernels(wx, wy, 5, 4, 1.0f, r));
    // n = 5: exp(-2), exp(-1/2), 1, ... over their sum 2.483731.
    ASSERT_EQ(wx.size(), 5u);
    const double e2 = std::exp(-2.0), e1 = std::exp(-0.5);
    const double sum5 = 1.0 + 2.0 * e1 + 2.0 * e2;
    EXPECT_NEAR(wx[0], e2 / sum5, 1e-12);
    EXPECT_NEAR(wx[1], e1 / sum5, 1e-12);
    EXPECT_NEAR(wx[2], 1.0 / sum5, 1e-12);
    EXPECT_NEAR(wx[4], e2 / sum5, 1e-12);
    // The last weight (0.0545) reaches 0.01: radius 4 - 2 + 1.
    EXPECT_EQ(r.x, 3);
    // n = 4 has its centre at 2: offsets -2, -1, 0, 1; the last index 3 gives 3 - 2 + 1.
    ASSERT_EQ(wy.size(), 4u);
    const double sum4 = 1.0 + 2.0 * e1 + e2;
    EXPECT_NEAR(wy[0], e2 / sum4, 1e-12);
    EXPECT_NEAR(wy[3], e1 / sum4, 1e-12);
    EXPECT_EQ(r.y, 2);
}

TEST(LegacySample, GaussKernelsFixRoundToSixteenSixteen) {
    std::vector<int32_t> wx, wy;
    SGaussRadii r;
    ASSERT_TRUE(buildGaussKernelsFix(wx, wy, 5, 1, 1.0f, r));
    // 0.054489 x 65536 = 3571.0, 0.244201 x 65536 = 16003.9, 0.402620 x 65536 = 26386.1.
    EXPECT_EQ(wx, (std::vector<int32_t>{3571, 16004, 26386, 16004, 3571}));
    EXPECT_EQ(wy, (std::vector<int32_t>{65536}));
    EXPECT_EQ(r.x, 3);
    EXPECT_EQ(r.y, 1);
}

TEST(LegacySample, GaussRadiusZeroWhenNoWeightReachesOnePercent) {
    std::vector<double> wx, wy;
    SGaussRadii r;
    // 201 nearly equal weights of about 1 / 201 = 0.004975 each.
    ASSERT_TRUE(buildGaussKernels(wx, wy, 201, 3, 1.0e6f, r));
    EXPECT_EQ(r.x, 0);
    // Three weights of about 1 / 3: the last index 2 gives 2 - 1 + 1.
    EXPECT_EQ(r.y, 2);
}

TEST(LegacySample, GaussBuildersRefuseBadInput) {
    std::vector<double> wx{1.0}, wy{1.0};
    SGaussRadii r{5, 5};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        int32_t lx, ly;
        float sigma;
    } bad[] = {{0, 3, 1.0f}, {3, 10001, 1.0f}, {3, 3, 0.0f}, {3, 3, -1.0f}, {3, 3, nan}};
    for (const auto& b : bad) {
        EXPECT_FALSE(buildGaussKernels(wx, wy, b.lx, b.ly, b.sigma, r));
        EXPECT_TRUE(wx.empty());
        EXPECT_TRUE(wy.empty());
        EXPECT_EQ(r.x, 0);
        EXPECT_EQ(r.y, 0);
    }
}

}  // namespace
