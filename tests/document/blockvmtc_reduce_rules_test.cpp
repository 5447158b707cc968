// The layer image's reductions and the layer thumbnail against their rules written as plain
// per-pixel loops, on random contents, and on one thread against several.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "blockvmtc_fixture.h"
#include "document/image/blockvmtc.h"
#include "document/layers/layerdata.h"
#include "foundation/blockprobe.h"
#include "foundation/parallel.h"
#include "foundation/tmtc.h"

namespace {

using LayerReduceTest = BlockThreadsTest;

uint32_t bgra(uint32_t b, uint32_t g, uint32_t r, uint32_t a) {
    return b | g << 8 | r << 16 | a << 24;
}

// Random blocks of every kind, with the tracer rebuilt for them.
void fillRandomLayer(CBlockVMTC& img, uint32_t seed) {
    fillRandomBlocks(img, seed);
    img.setupTraceRect();
}

// ---- the rules, pixel by pixel --------------------------------------------------------------

// Each pixel (i, y) of the box: per channel the truncated mean of the (nx + 1) x (ny + 1)
// pixels PixelGet(x0 + cx, y0 + cy).
void ruleSmallenPart(const CBlockVMTC& img, TMTC& dst, const SSmallenPartCase& a) {
    const int64_t W = dst.m_dwWidth;
    const int64_t H = dst.m_dwHeight;
    const int64_t stepX = int64_t(a.simgW) * 1024 / W;
    const int64_t stepY = int64_t(a.simgH) * 1024 / H;
    const int64_t nx = a.simgW / W;
    const int64_t ny = a.simgH / H;
    const uint64_t count = uint64_t(nx + 1) * uint64_t(ny + 1);
    sBox b = a.box;
    ASSERT_TRUE(dst.clipping(b));
    for (int32_t y = b.y; y < b.y + b.h; ++y) {
        const int64_t y0 = a.sy + ((stepY * y) >> 10);
        for (int32_t i = b.x; i < b.x + b.w; ++i) {
            const int64_t x0 = a.sx + ((stepX * i) >> 10);
            uint64_t c[4] = {0, 0, 0, 0};
            for (int64_t cy = 0; cy <= ny; ++cy) {
                for (int64_t cx = 0; cx <= nx; ++cx) {
                    const uint32_t p = img.PixelGet(int32_t(x0 + cx), int32_t(y0 + cy));
                    for (int32_t k = 0; k < 4; ++k) c[k] += (p >> (8 * k)) & 0xFF;
                }
            }
            uint32_t w = 0;
            for (int32_t k = 0; k < 4; ++k) w |= uint32_t(c[k] / count) << (8 * k);
            dst.fillBox(i, y, 1, 1, w);
        }
    }
}

// Each pixel (x, y) of the box: PixelGet(x x docw div dst width, y x doch div dst height).
void rulePreview(const CBlockVMTC& img, TMTC& dst, sBox b, int32_t docw, int32_t doch) {
    ASSERT_TRUE(dst.clipping(b));
    for (int32_t y = b.y; y < b.y + b.h; ++y) {
        for (int32_t x = b.x; x < b.x + b.w; ++x) {
            dst.fillBox(x, y, 1, 1,
                        img.PixelGet(int32_t(int64_t(x) * docw / dst.m_dwWidth),
                                     int32_t(int64_t(y) * doch / dst.m_dwHeight)));
        }
    }
}

// Every pixel of dst set to the mean of its sixteen samples, then the uniform blocks given
// back.
void ruleSmallenHQ(const CBlockVMTC& src, CBlockVMTC& dst) {
    const int64_t w = src.width();
    const int64_t h = src.height();
    const int64_t W = dst.width();
    const int64_t H = dst.height();
    const int64_t stepX = w * 1024 / W;
    const int64_t stepY = h * 1024 / H;
    const int64_t quarterX = (w * 1024 / 4) / W;
    const int64_t quarterY = (h * 1024 / 4) / H;
    for (int32_t l = 0; l < H; ++l) {
        for (int32_t m = 0; m < W; ++m) {
            uint64_t c[4] = {0, 0, 0, 0};
            for (int32_t i = 0; i < 4; ++i) {
                for (int32_t j = 0; j < 4; ++j) {
                    const uint32_t p = src.PixelGet(int32_t((stepX * m + quarterX * j) >> 10),
                                                    int32_t((stepY * l + quarterY * i) >> 10));
                    for (int32_t k = 0; k < 4; ++k) c[k] += (p >> (8 * k)) & 0xFF;
                }
            }
            uint32_t v = 0;
            for (int32_t k = 0; k < 4; ++k) v |= uint32_t(c[k] / 16) << (8 * k);
            ASSERT_TRUE(dst.setPixel(m, l, v));
        }
    }
    dst.shrinkMemory();
}

// ---- a hand-worked case ---------------------------------------------------------------------

TEST_F(LayerReduceTest, SmallenPartReadsTheEdgePixelLeftOfTheImage) {
    // B = 10x + 100y, G = 7, A = 255 on 4 x 2.
    CBlockVMTC img(4, 2);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 4; ++x)
            ASSERT_TRUE(img.setPixel(x, y, bgra(uint32_t(10 * x + 100 * y), 7, 0, 255)));
    // From x -2, 4 wide, into 2 x 1: stepX 2048, three samples. Pixel 0 reads x -2, -1, 0, all
    // column 0; pixel 1 reads x 0, 1, 2. Rows 0, 1, 2 read rows 0, 1, 1. Column sums of B:
    // x 0: 0 + 100 + 100 = 200, x 1: 230, x 2: 260. Pixel 0: 3 x 200 / 9 = 66; pixel 1:
    // 690 / 9 = 76.
    TMTC dst(2, 1);
    dst.fillAll(0);
    ASSERT_TRUE(img.FilterSmallenPart(dst, 0, 0, 2, 1, -2, 0, 4, 2));
    EXPECT_EQ(dst.getColor(0, 0), bgra(66, 7, 0, 255));
    EXPECT_EQ(dst.getColor(1, 0), bgra(76, 7, 0, 255));
}

// ---- against the rules ----------------------------------------------------------------------

TEST_F(LayerReduceTest, SmallenPartFollowsItsRuleOnRandomLayers) {
    CBlockVMTC img(700, 500);
    fillRandomLayer(img, 31);
    expectSmallenPartRule(img,
                          {
                              {50, 40, {0, 0, 50, 40}, -13, 7, 690, 530},    // past every edge
                              {64, 48, {5, 3, 30, 20}, 100, -40, 300, 200},  // a part, from above
                              {33, 17, {0, 0, 33, 17}, 690, 495, 700, 500},  // the edge pixels
                              {90, 70, {-5, -5, 200, 200}, 0, 0, 70, 50},    // one sample or two
                              {128, 91, {0, 0, 128, 91}, 0, 0, 700, 500},    // a thumbnail
                          },
                          ruleSmallenPart);
}

TEST_F(LayerReduceTest, PreviewFollowsItsRuleOnRandomLayers) {
    CBlockVMTC img(700, 500);
    fillRandomLayer(img, 35);
    const struct {
        sBox box;
        int32_t docw, doch;
    } cases[] = {
        {{0, 0, 128, 91}, 700, 500},    // the whole thumbnail
        {{20, 10, 50, 200}, 700, 500},  // a part, cut to the thumbnail
        {{0, 0, 128, 91}, 1000, 900},   // samples past the image read its edge
    };
    for (const auto& c : cases) {
        TMTC got(128, 91);
        TMTC want(128, 91);
        got.fillAll(0x0A0B0C0D);
        want.fillAll(0x0A0B0C0D);
        ASSERT_TRUE(img.makePreview(got, c.box.x, c.box.y, c.box.w, c.box.h, 0, 0, c.docw, c.doch));
        rulePreview(img, want, c.box, c.docw, c.doch);
        EXPECT_TRUE(samePixels(got, want)) << c.box.x << "," << c.docw;
    }
}

TEST_F(LayerReduceTest, SmallenHQFollowsItsRuleOnRandomLayers) {
    const struct {
        int32_t sw, sh, dw, dh;
    } cases[] = {
        {700, 500, 300, 200}, {500, 700, 123, 77}, {100, 90, 150, 130},  // enlarged
    };
    for (const auto& c : cases) {
        CBlockVMTC src(c.sw, c.sh);
        fillRandomLayer(src, uint32_t(c.sw * 3 + c.dh));
        CBlockVMTC got(c.dw, c.dh);
        CBlockVMTC want(c.dw, c.dh);
        ASSERT_TRUE(src.FilterSmallenHQ(got));
        ruleSmallenHQ(src, want);
        EXPECT_TRUE(sameBlocks(got, want)) << c.sw << " x " << c.sh;
        EXPECT_EQ(traced(got), traced(want)) << c.sw << " x " << c.sh;
    }
}

// ---- one thread against several -------------------------------------------------------------

TEST_F(LayerReduceTest, ReductionsAndThumbnailsAreTheSameOnAnyThreadCount) {
    CBlockVMTC img(2048, 1024);
    fillRandomLayer(img, 32);
    CLayerData ld(0, false);
    ASSERT_TRUE(ld.createLayer(1500, 1000, LM_STD));
    fillRandomLayer(*ld.imageTC, 33);
    ld.viewPos = TPoint{-20, 10};
    ASSERT_TRUE(ld.resizePreview(128, 128));
    ASSERT_EQ(ld.previewTC->m_dwWidth, 128);
    ASSERT_EQ(ld.previewTC->m_dwHeight, 85);
    std::unique_ptr<TMTC> part1, thumb1, near1;
    std::unique_ptr<CBlockVMTC> hq1, copy1;
    for (int32_t threads : kThreadCounts) {
        setParallelThreads(threads);
        // Windows of 17 x 17 samples over 128 x 64 pixels: pieces of four rows.
        auto part = std::make_unique<TMTC>(128, 64);
        ASSERT_TRUE(img.FilterSmallenPart(*part, 0, 0, 128, 64, 0, 0, 2048, 1024));
        // The layer's thumbnail: windows of 12 x 12 samples, pieces of four rows.
        ASSERT_TRUE(ld.updatePreview());
        auto thumb = std::make_unique<TMTC>(128, 85);
        ld.previewTC->bltEx(*thumb, 0, 0, 255);
        // Nearest samples into 600 x 500 pixels: pieces of 110 rows.
        auto near = std::make_unique<TMTC>(600, 500);
        ASSERT_TRUE(img.makePreview(*near, 0, 0, 600, 500, 0, 0, 2048, 1024));
        // Into a destination with old contents, rows of 32 blocks: two block rows a piece.
        auto hq = std::make_unique<CBlockVMTC>(1024, 512);
        fillRandomLayer(*hq, 34);
        ASSERT_TRUE(img.FilterSmallenHQ(*hq));
        auto copy = std::make_unique<CBlockVMTC>(img);
        EXPECT_TRUE(sameBlocks(*copy, img));
        EXPECT_EQ(traced(*copy), traced(img));
        if (threads == 1) {
            part1 = std::move(part);
            thumb1 = std::move(thumb);
            near1 = std::move(near);
            hq1 = std::move(hq);
            copy1 = std::move(copy);
            continue;
        }
        EXPECT_TRUE(samePixels(*part, *part1)) << threads << " threads";
        EXPECT_TRUE(samePixels(*thumb, *thumb1)) << threads << " threads";
        EXPECT_TRUE(samePixels(*near, *near1)) << threads << " threads";
        EXPECT_TRUE(sameBlocks(*hq, *hq1)) << threads << " threads";
        EXPECT_EQ(traced(*hq), traced(*hq1)) << threads << " threads";
        EXPECT_TRUE(sameBlocks(*copy, *copy1)) << threads << " threads";
    }
    EXPECT_EQ(warnings.count, 0);
}

}  // namespace
