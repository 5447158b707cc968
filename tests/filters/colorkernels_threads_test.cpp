// The colour kernels give the same bytes on one thread and on several, over a layer large
// enough for the scan to be cut into several bands, with a strength that varies per pixel.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "filters/colorkernels.h"
#include "fltfixture.h"
#include "foundation/parallel.h"

namespace {

constexpr int32_t kW = 517;
constexpr int32_t kH = 389;

uint32_t noise(int32_t x, int32_t y) {
    uint32_t v = uint32_t(x) * 40503u + uint32_t(y) * 2246822519u + 12345u;
    v = (v ^ (v >> 13)) * 0x5BD1E995u;
    return v ^ (v >> 15);
}

// 0 on a band of rows (their blocks stay uncommitted), else a strength that runs through
// every value.
uint32_t varying(const CMaskData*, const sPos*, int32_t x, int32_t y) {
    if (y >= 100 && y < 170) return 0;
    return uint32_t(x * 7 + y * 3) & 0xFF;
}

struct KernelRun {
    fptrFilter4 kernel;
    sFltObj6 rec;
    int32_t len;
};

class ColorKernelThreads : public ::testing::Test {
  protected:
    void TearDown() override { setParallelThreads(0); }

    std::vector<uint32_t> run(const KernelRun& k) {
        return run(k.kernel, k.len ? &k.rec : nullptr, k.len);
    }
    std::vector<uint32_t> run(fptrFilter4 kernel, const void* rec, int32_t len) {
        FilterLayer l(kW, kH);
        for (int32_t y = 0; y < kH; ++y)
            for (int32_t x = 0; x < kW; ++x) l.set(x, y, noise(x, y));
        l.p.fnEffectMask = varying;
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
        setParallelThreads(1);
        const std::vector<uint32_t> one = run(k);
        for (int32_t threads : {4, 7}) {
            setParallelThreads(threads);
            EXPECT_EQ(run(k), one) << threads << " threads, kernel " << &k - runs;
        }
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
    setParallelThreads(1);
    const std::vector<uint32_t> one = run(filterGradientMap, &rec, kFltObjGradientMapLen);
    for (int32_t threads : {4, 7}) {
        setParallelThreads(threads);
        EXPECT_EQ(run(filterGradientMap, &rec, kFltObjGradientMapLen), one) << threads;
    }
}

}  // namespace
