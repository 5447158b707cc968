// The rectangle fill on one thread and on several: its rows go on every core, and the picture
// and the pixel count are those of one thread, for every put the fill can go through.  A
// dithering put draws its random values on the calling thread, in the order of the pixels.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "document/fill/figurefill.h"
#include "document/pen/paperpixelput.h"
#include "foundation/channel.h"
#include "foundation/pixelput.h"
#include "foundation/random.h"
#include "foundation/tmtc.h"
#include "paint/stroke.h"
#include "paper_fixture.h"

namespace {

// Rows of 301 pixels are cut into bands of 218 rows: 733 rows give four bands.
constexpr int32_t kW = 301;
constexpr int32_t kH = 733;

// putAlphaOver by another address, so that the fill takes the per-pixel way through it.
void alphaOverAside(psBGRA dst, uint32_t col, uint32_t a) {
    putAlphaOver(dst, col, a);
}

class FigureFillThreadsTest : public PaperTest {
  protected:
    void SetUp() override {
        PaperTest::SetUp();
        addLayer(kW, kH);
        target = paper->strokePutTarget();
        stroke.SetDrawColor(0xFF5A8C21);
        stroke.setOpaque(0.8f);
    }
    void TearDown() override {
        installStrokeExPuts(nullptr, nullptr);
        setParallelThreads(0);
        PaperTest::TearDown();
    }

    // The fractional rectangle filled into an image of noise through colour put put (random
    // puts seeded on the calling thread first); the image's bytes and the pixel count after
    // them.
    std::vector<uint8_t> fillColour(fptrPixelPut4core put) {
        TMTC image(kW, kH);
        fillNoise(image, 77);
        CFillMngr f(target, stroke);
        EXPECT_TRUE(f.initBoxFill({3.3f, 2.6f}, {290.7f, 720.2f}));
        strokePut32 = put32Plain;
        strokeColorPut = put;
        SRand rand;
        initRand(rand, 1234, 0, 256);
        setRandomPut(putAlphaOver, rand, 128);
        const int32_t n = f.boxFill(image);
        std::vector<uint8_t> out = pixelBytes(image);
        out.push_back(uint8_t(n));
        out.push_back(uint8_t(n >> 8));
        out.push_back(uint8_t(n >> 16));
        return out;
    }

    SStrokePutTarget target;
    TStroke stroke{2};
};

TEST_F(FigureFillThreadsTest, ColourFillIsTheSameOnAnyThreadCount) {
    const fptrPixelPut4core puts[] = {putAlphaOver, pixelPutBlend, alphaOverAside, pixelPutRandom};
    for (fptrPixelPut4core put : puts) {
        SCOPED_TRACE(put == pixelPutRandom ? "random" : "plain");
        expectSameOnAnyThreadCount([&] { return fillColour(put); });
    }
}

TEST_F(FigureFillThreadsTest, PaintOverInLineMatchesThePut) {
    // The normal mode's rows go in line, not through the put: the same bytes as the put.
    setParallelThreads(1);
    const std::vector<uint8_t> put = fillColour(alphaOverAside);
    setParallelThreads(4);
    EXPECT_TRUE(fillColour(putAlphaOver) == put);
    // The second point is the last pixel's corner: x 3.3 .. 291.7 writes pixels 3 .. 291,
    // y 2.6 .. 721.2 rows 2 .. 721, 289 x 720 pixels.
    const size_t n = put.size();
    EXPECT_EQ(put[n - 3] | put[n - 2] << 8 | put[n - 1] << 16, 289 * 720);
}

TEST_F(FigureFillThreadsTest, CoverageFillIsTheSameOnAnyThreadCount) {
    expectSameOnAnyThreadCount([&] {
        TChannel ch(kW, kH);
        fillNoise(ch, 5);
        CFillMngr f(target, stroke);
        f.dispatchMode();
        f.setAlphaMode(200);
        EXPECT_TRUE(f.initBoxFill({-4.5f, 10.25f}, {400.0f, 600.6f}));
        // x -4.5 .. 401 cut to the 301 columns, y 10.25 .. 601.6: rows 10 .. 601.
        EXPECT_EQ(f.boxFill(ch), kW * 592);
        return pixelBytes(ch);
    });
}

}  // namespace
