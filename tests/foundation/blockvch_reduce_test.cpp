// The mask reductions and the mask copy against their rules written as plain per-pixel loops,
// on random contents, and on one thread against several.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/blockprobe.h"
#include "foundation/blockvch.h"
#include "foundation/fixedpoint.h"
#include "foundation/tmtc.h"

namespace {

using BlockVCHReduceTest = BlockThreadsTest;

// ---- the rules, pixel by pixel --------------------------------------------------------------

// Each pixel (i, y) of the box: the sum of the in-image samples of its (nx) x (ny) window
// divided by nx x ny, as grey with alpha 0.
void ruleSmallenPart(const CBlockVCH& m, TMTC& dst, const SSmallenPartCase& a) {
    const int64_t W = dst.m_dwWidth;
    const int64_t H = dst.m_dwHeight;
    const int64_t stepX = int64_t(a.simgW) * 1024 / W;
    const int64_t stepY = int64_t(a.simgH) * 1024 / H;
    const int64_t nx = a.simgW / W + 1;
    const int64_t ny = a.simgH / H + 1;
    sBox b = a.box;
    ASSERT_TRUE(clipBoxToSize(b, dst.size()));
    for (int32_t y = b.y; y < b.y + b.h; ++y) {
        for (int32_t i = b.x; i < b.x + b.w; ++i) {
            int64_t sum = 0;
            for (int64_t r = 0; r < ny; ++r) {
                const int64_t yy = a.sy + ((stepY * y) >> 10) + r;
                for (int64_t c = 0; c < nx; ++c) {
                    const int64_t xx = a.sx + ((stepX * i) >> 10) + c;
                    if (xx >= 0 && yy >= 0 && xx < m.width() && yy < m.height())
                        sum += m.getColor(int32_t(xx), int32_t(yy));
                }
            }
            const uint32_t v = uint32_t(sum / (nx * ny));
            dst.fillBox(i, y, 1, 1, v * 0x010101u);
        }
    }
}

int64_t ruleFixDiv(int64_t a, int32_t b) {
    return static_cast<int64_t>(std::nearbyint(static_cast<long double>(a) * 65536.0L /
                                               static_cast<long double>(b) * 65536.0L));
}

// Bilinear: each pixel whose source position lies in the mask gets the weighted mean of its
// pixel and the ones right of and below it (the pixel itself where those leave the mask).
void rulePreviewImg(const CBlockVCH& m, TMTC& dst, const sBox& dstBox, const sBox& srcBox) {
    const int32_t scaleX = fixDivF(dstBox.w, srcBox.w);
    const int32_t scaleY = fixDivF(dstBox.h, srcBox.h);
    sBox area = dstBox;
    ASSERT_TRUE(clipBoxToSize(area, dst.size()));
    const int32_t w = m.width();
    const int32_t h = m.height();
    for (int32_t y = area.y; y < area.y + area.h; ++y) {
        const int64_t syFix = int64_t(srcBox.y) * 65536 + ruleFixDiv(y - dstBox.y, scaleY);
        const int64_t iy = syFix >> 16;
        if (iy < 0 || iy >= h) continue;
        const int32_t fy = int32_t(syFix & 0xFFFF);
        for (int32_t x = area.x; x < area.x + area.w; ++x) {
            const int64_t sxFix = int64_t(srcBox.x) * 65536 + ruleFixDiv(x - dstBox.x, scaleX);
            const int64_t ix = sxFix >> 16;
            if (ix < 0 || ix >= w) continue;
            const int32_t fx = int32_t(sxFix & 0xFFFF);
            const int32_t cx = int32_t(ix);
            const int32_t cy = int32_t(iy);
            const int32_t a = m.getColor(cx, cy);
            const int32_t b = cx + 1 < w ? m.getColor(cx + 1, cy) : a;
            const int32_t c = cy + 1 < h ? m.getColor(cx, cy + 1) : a;
            const int32_t d = cx + 1 < w && cy + 1 < h ? m.getColor(cx + 1, cy + 1) : a;
            const int64_t v = int64_t(a) * fixMul(FIX_ONE - fx, FIX_ONE - fy) +
                              int64_t(b) * fixMul(fx, FIX_ONE - fy) +
                              int64_t(c) * fixMul(FIX_ONE - fx, fy) + int64_t(d) * fixMul(fx, fy);
            const uint32_t g = uint32_t(std::clamp<int64_t>(v >> 16, 0, 255));
            dst.fillBox(x, y, 1, 1, 0xFF000000u | g * 0x010101u);
        }
    }
}

// Sixteen samples per pixel written row by row with copyLine, then the uniform blocks given
// back.
void ruleSmallenHQ(const CBlockVCH& src, CBlockVCH& dst) {
    const int64_t dw = dst.width();
    const int64_t dh = dst.height();
    const int64_t stepX = (int64_t(src.width()) << 10) / dw;
    const int64_t stepY = (int64_t(src.height()) << 10) / dh;
    const int64_t subX = ((int64_t(src.width()) << 10) / 4) / dw;
    const int64_t subY = ((int64_t(src.height()) << 10) / 4) / dh;
    std::vector<uint8_t> row(static_cast<size_t>(dw));
    for (int64_t l = 0; l < dh; ++l) {
        for (int64_t m = 0; m < dw; ++m) {
            uint32_t sum = 0;
            for (int64_t i = 0; i < 4; ++i) {
                for (int64_t j = 0; j < 4; ++j) {
                    sum += src.pixelGet2(int32_t((stepX * m + subX * j) >> 10),
                                         int32_t((stepY * l + subY * i) >> 10));
                }
            }
            row[size_t(m)] = uint8_t(sum / 16);
        }
        ASSERT_EQ(dst.copyLine(0, int32_t(l), row.data(), int32_t(dw)), int32_t(dw));
    }
    dst.shrinkMemory();
}

// ---- against the rules ----------------------------------------------------------------------

TEST_F(BlockVCHReduceTest, SmallenPartFollowsItsRuleOnRandomMasks) {
    CBlockVCH m(700, 500);
    fillRandomBlocks(m, 21);
    expectSmallenPartRule(m,
                          {
                              {50, 40, {0, 0, 50, 40}, -13, 7, 690, 530},    // past every edge
                              {64, 48, {5, 3, 30, 20}, 100, -40, 300, 200},  // a part, from above
                              {33, 17, {0, 0, 33, 17}, 680, 490, 700, 500},  // zeros weigh in
                              {90, 70, {-5, -5, 200, 200}, 0, 0, 70, 50},    // one sample or two
                          },
                          ruleSmallenPart);
}

TEST_F(BlockVCHReduceTest, PreviewImgFollowsItsRuleOnRandomMasks) {
    CBlockVCH m(700, 500);
    fillRandomBlocks(m, 22);
    const struct {
        sBox dst, src;
    } cases[] = {
        {{0, 0, 64, 48}, {-20, 10, 700, 500}},  // reduced, partly off the mask
        {{0, 0, 100, 80}, {600, 450, 40, 30}},  // enlarged at the bottom right corner
        {{10, 5, 40, 30}, {0, 0, 700, 500}},    // into a part of the thumbnail
    };
    for (const auto& c : cases) {
        TMTC got(100, 80);
        TMTC want(100, 80);
        got.fillAll(0x01020304);
        want.fillAll(0x01020304);
        ASSERT_TRUE(m.makePreviewImg(got, c.dst, c.src));
        rulePreviewImg(m, want, c.dst, c.src);
        EXPECT_TRUE(samePixels(got, want)) << c.src.x << "," << c.src.y;
    }
}

TEST_F(BlockVCHReduceTest, SmallenHQFollowsItsRuleOnRandomMasks) {
    const struct {
        int32_t sw, sh, dw, dh;
        bool few;
    } cases[] = {
        {700, 500, 300, 200, false},
        {500, 700, 123, 77, false},
        {640, 640, 320, 320, true},  // whole blocks, mostly uniform: most come out as fills
        {100, 90, 150, 130, false},  // enlarged
    };
    for (const auto& c : cases) {
        CBlockVCH src(c.sw, c.sh);
        fillRandomBlocks(src, uint32_t(c.sw + c.dw), c.few);
        CBlockVCH got(c.dw, c.dh);
        CBlockVCH want(c.dw, c.dh);
        ASSERT_TRUE(src.FilterSmallenHQ(got));
        ruleSmallenHQ(src, want);
        EXPECT_TRUE(sameBlocks(got, want)) << c.sw << " x " << c.sh;
    }
}

// ---- one thread against several -------------------------------------------------------------

TEST_F(BlockVCHReduceTest, ReductionsAndCopiesAreTheSameOnAnyThreadCount) {
    CBlockVCH m(2000, 1500);
    fillRandomBlocks(m, 23);
    std::unique_ptr<TMTC> part1, prev1;
    std::unique_ptr<CBlockVCH> hq1, copy1;
    for (int32_t threads : kThreadCounts) {
        setParallelThreads(threads);
        // Windows of 11 x 11 samples over 200 x 150 pixels: pieces of a few rows.
        auto part = std::make_unique<TMTC>(200, 150);
        ASSERT_TRUE(m.FilterSmallenPart(*part, 0, 0, 200, 150, -3, 2, 2000, 1500));
        // 600 x 500 pixels: pieces of 110 rows.
        auto prev = std::make_unique<TMTC>(600, 500);
        ASSERT_TRUE(m.makePreviewImg(*prev, {0, 0, 600, 500}, {-50, 20, 2000, 1500}));
        // A destination with old contents, rows of 16 blocks: one block row to a piece.
        auto hq = std::make_unique<CBlockVCH>(1000, 800);
        fillRandomBlocks(*hq, 24);
        ASSERT_TRUE(m.FilterSmallenHQ(*hq));
        auto copy = std::make_unique<CBlockVCH>(m);
        EXPECT_TRUE(sameBlocks(*copy, m));
        if (threads == 1) {
            part1 = std::move(part);
            prev1 = std::move(prev);
            hq1 = std::move(hq);
            copy1 = std::move(copy);
            continue;
        }
        EXPECT_TRUE(samePixels(*part, *part1)) << threads << " threads";
        EXPECT_TRUE(samePixels(*prev, *prev1)) << threads << " threads";
        EXPECT_TRUE(sameBlocks(*hq, *hq1)) << threads << " threads";
        EXPECT_TRUE(sameBlocks(*copy, *copy1)) << threads << " threads";
    }
    EXPECT_EQ(warnings.count, 0);
}

}  // namespace
