// The colour kernels give the same bytes on one thread and on several, over a layer large
// enough for the scan to be cut into several bands, with a strength that varies per pixel.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "filters/colorkernels.h"
#include "filters/fltconvolve.h"
#include "fltfixture.h"
#include "foundation/parallel.h"

namespace {

constexpr int32_t kW = 517;
constexpr int32_t kH = 389;

struct KernelRun {
    fptrFilter4 kernel;
    sFltObj6 rec;
    int32_t len;
};

class ColorKernelThreads : public ::testing::Test {
  protected:
    void TearDown() override { setParallelThreads(0); }

    // The kernel on 1 thread, then on 4 and 7: the same pixels.
    void expectSameOnAnyThreadCount(fptrFilter4 kernel, const void* rec, int32_t len) {
        setParallelThreads(1);
        const std::vector<uint32_t> one = run(kernel, rec, len);
        for (int32_t threads : {4, 7}) {
            setParallelThreads(threads);
            EXPECT_EQ(run(kernel, rec, len), one) << threads << " threads";
        }
    }
    // The strength function of every run.
    fptrEffectMaskOnLayer strength = varyingStrength;
    std::vector<uint32_t> run(fptrFilter4 kernel, const void* rec, int32_t len) {
        FilterLayer l(kW, kH);
        l.fill(noisePixel);
        l.p.fnEffectMask = strength;
        l.p.dstRect = {3, 2, kW - 1, kH};
        EXPECT_TRUE(l.run(kernel, rec, len));
        return l.pixels();
    }
};

TEST_F(ColorKernelThreads, SameBytesOnAnyThreadCount) {
    uint8_t lv[24] = {10, 5, 0, 20, 80,  120, 100, 150, 240, 250, 255, 230,
                      5,  0, 9, 0,  250, 255, 200, 255, 0,   0,   0,   0};
    const KernelRun runs[] = {
        {filterNegative, {}, 0},
        {filterGrayscale, {}, 0},
        {filterSolarization, {}, 0},
        {filterPosterize, slots({5}), 8},
        {filterThreshold, slots({100}), 8},
        {filterBrightnessContrast, slots({30, -40, 0}), 16},
        {filterBrightnessContrast, slots({-20, 60, 1}), 16},
        {filterColorBalance,
         slots({std::bit_cast<int32_t>(1.5f), std::bit_cast<int32_t>(0.7f),
                std::bit_cast<int32_t>(1.0f)}),
         16},
        {filterLevels, levelsBytes(lv), 24},
        {filterHueSaturation, slots({45, 30, -20, 0}), 16},
        {filterHueSaturation, slots({-90, -50, 40, 0x100}), 16},
        {filterHueSaturation, slots({200, 80, 10, 0x101}), 16},
        {filterLumToAlpha, slots({0x336699, 1}), 8},
    };
    for (const KernelRun& k : runs) {
        SCOPED_TRACE(&k - runs);
        expectSameOnAnyThreadCount(k.kernel, k.len ? &k.rec : nullptr, k.len);
    }
}

TEST_F(ColorKernelThreads, GradientMapSameBytesOnAnyThreadCount) {
    CColorSlotGroup ramp;
    ramp.setColor(0, sRGBA{200, 10, 40, 255}, 0x8000, 255);
    ramp.setColor(1, sRGBA{20, 220, 90, 255}, 0x10000, 120);
    ramp.setColor(2, sRGBA{250, 250, 0, 255}, 0x10000, 255);
    ASSERT_TRUE(ramp.refresh());
    sFltObjGradientMap rec;
    rec.crsg = &ramp;
    rec.reverse = true;
    expectSameOnAnyThreadCount(filterGradientMap, &rec, kFltObjGradientMapLen);
}

// The convolution scans read the source around each pixel: a 3 x 3 kernel with a hole, so
// that the trimmed and the edge paths both run.
bool convolve3(psFlt4Params p, const void*, int32_t len) {
    static const int32_t w[9] = {1, 2, 1, 0, -3, 2, 1, 2, 1};
    return convolveRect(p, w, sBox{-1, -1, 3, 3}, 4 + len, 7);
}
bool weighted3(psFlt4Params p, const void*, int32_t) {
    static const int32_t w[16] = {0, 0, 0, 0, 0, 1, 2, 1, 0, 2, 4, 2, 0, 1, 2, 1};
    return weightedConvolveRect(p, w, sBox{-2, -2, 4, 4}, -3);
}

TEST_F(ColorKernelThreads, ConvolutionsSameBytesOnAnyThreadCount) {
    for (fptrFilter4 k : {convolve3, weighted3}) expectSameOnAnyThreadCount(k, nullptr, 0);
}

// Full strength everywhere: every block is taken and every pixel scanned at 255.
TEST_F(ColorKernelThreads, FullStrengthSameBytesOnAnyThreadCount) {
    strength = maskValueFull;
    expectSameOnAnyThreadCount(filterNegative, nullptr, 0);
    for (fptrFilter4 k : {convolve3, weighted3}) expectSameOnAnyThreadCount(k, nullptr, 0);
}

}  // namespace
