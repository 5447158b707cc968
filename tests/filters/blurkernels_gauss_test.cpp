// The Gaussian blur over layers large enough to be cut into bands, against checksums of its
// pixels: sigmas from the smallest the dialog takes to beyond its range, a part of the layer,
// a strength that varies per pixel, the layer's protection, transparent patches, blocks never
// written, a layer narrower and shorter than the blur's reach and layers taller than the rows
// the blur takes at a time.  Each run must give the same bytes on one thread and on several,
// and with the wide rows of the processor or without them.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "filters/blurkernels.h"
#include "filters/gaussrows.h"
#include "fltfixture.h"
#include "foundation/parallel.h"

namespace {

// FNV-1a over the layer's pixels, row by row, four bytes each from the lowest.
uint64_t checksum(const std::vector<uint32_t>& px) {
    uint64_t h = 14695981039346656037ull;
    for (uint32_t v : px) {
        for (int32_t i = 0; i < 4; ++i) {
            h ^= (v >> (8 * i)) & 0xFF;
            h *= 1099511628211ull;
        }
    }
    return h;
}

// Noise whose alpha runs through every value, with patches of transparent pixels that keep
// their colour bytes (they must still weigh nothing).
uint32_t patchyNoise(int32_t x, int32_t y) {
    const uint32_t v = noisePixel(x, y);
    return ((x / 13 + y / 11) % 5 == 0) ? (v & 0x00FFFFFFu) : v;
}

struct GaussCase {
    const char* name;
    int32_t w, h;
    double sigma;
    sRect dst;
    bool strength;  // varyingStrength instead of full strength
    bool protect;   // layerPrt
    uint64_t sum;
    // Only columns 40 to 140 of rows 30 to 200 painted, the rest of the layer left in blocks
    // never written, whose fill colour stands for their pixels.
    bool sparse = false;
};

const GaussCase kCases[] = {
    {"tenth", 301, 257, 0.1, {0, 0, 301, 257}, false, false, 0xb4f4cb5b17bbbb2aull},
    {"sevenTenths", 301, 257, 0.7, {0, 0, 301, 257}, false, false, 0x8a83e6bc56e433baull},
    {"three", 301, 257, 3.0, {0, 0, 301, 257}, false, false, 0x36433fd9ad8204aaull},
    {"threePart", 301, 257, 3.0, {17, 9, 250, 240}, true, false, 0x755324f8c06ba298ull},
    {"threeProtected", 301, 257, 3.0, {0, 0, 301, 257}, true, true, 0xd415e71a913d10a4ull},
    {"ten", 301, 257, 10.0, {40, 30, 301, 200}, false, false, 0xb98c27041659e4bull},
    {"twenty", 301, 257, 20.0, {0, 0, 301, 257}, true, false, 0xe30858c19457a463ull},
    {"twentyOffEdge", 301, 257, 20.0, {-30, 200, 500, 400}, false, true, 0x680b2295b51cc42ull},
    {"wide", 700, 190, 4.5, {0, 0, 700, 190}, true, false, 0x29881ed0beb468a6ull},
    {"thinner", 9, 7, 10.0, {0, 0, 9, 7}, false, false, 0x6775e4f077aeb64ull},
    {"thinnerTwenty", 30, 5, 20.0, {2, 1, 30, 5}, false, false, 0xdd7c184211a7e4daull},
    // Taller than the rows the blur takes at a time.
    {"tallTen", 37, 2400, 10.0, {0, 0, 37, 2400}, false, false, 0x9f892a89768b48b5ull},
    {"tallTwentyPart", 50, 2200, 20.0, {3, 5, 48, 2190}, true, false, 0x209980802aec69e4ull},
    {"tallTwoProtected", 29, 3100, 2.0, {0, 0, 29, 3100}, false, true, 0xdf00d4cfa4c08d07ull},
    {"sparseThree", 301, 257, 3.0, {0, 0, 301, 257}, false, false, 0xb7e2eb4762b756f6ull, true},
    {"sparseEightPart",
     301,
     257,
     8.0,
     {20, 10, 290, 250},
     true,
     false,
     0xe5048a95ccac5f1dull,
     true},
    {"sparseProtected", 301, 257, 1.5, {0, 0, 301, 257}, false, true, 0xeaaef8f30e26196aull, true},
};

class GaussianBlurSums : public ::testing::Test {
  protected:
    void TearDown() override {
        setParallelThreads(0);
        useWideGaussRows(true);
    }
    static uint64_t run(const GaussCase& c) {
        FilterLayer l(c.w, c.h);
        if (c.sparse) {
            l.layer.PixelFill(0x80406080u);
            for (int32_t y = 30; y < 200; ++y)
                for (int32_t x = 40; x < 140; ++x) l.set(x, y, patchyNoise(x, y));
        } else {
            l.fill(patchyNoise);
        }
        if (c.strength) l.p.fnEffectMask = varyingStrength;
        l.p.layerPrt = c.protect;
        l.p.dstRect = c.dst;
        EXPECT_TRUE(gaussianBlurRect(&l.p, c.sigma));
        return checksum(l.pixels());
    }
};

TEST_F(GaussianBlurSums, SameBytesOnAnyThreadCountAndRows) {
    for (const GaussCase& c : kCases) {
        SCOPED_TRACE(c.name);
        for (const bool wide : {true, false}) {
            useWideGaussRows(wide);
            for (const int32_t threads : {1, 4, 7}) {
                setParallelThreads(threads);
                EXPECT_EQ(run(c), c.sum) << threads << " threads, wide " << wide;
            }
        }
    }
}

}  // namespace
