#include "document/geometry/freetransformmap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "document/image/blockvmtc.h"
#include "foundation/channel.h"
#include "foundation/parallel.h"
#include "foundation/tmtc.h"

namespace {

constexpr uint32_t kBorder = 0x00FFFFFF;
constexpr uint32_t kBack = 0x00000000;

// The content pixel (col, row): B = 10 col, G = 10 row, R = 7, opaque.
uint32_t content(int32_t col, int32_t row) {
    return uint32_t(col * 10) | (uint32_t(row * 10) << 8) | (7u << 16) | 0xFF000000u;
}

// A lifted image of w x h content pixels with the one-pixel border.
std::unique_ptr<TMTC> lifted(int32_t w, int32_t h) {
    auto img = std::make_unique<TMTC>(w + 2, h + 2);
    img->fillAll(kBorder);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            *reinterpret_cast<uint32_t*>(img->seek(x + 1, y + 1)) = content(x, y);
    return img;
}

std::unique_ptr<CBlockVMTC> backdrop(int32_t w, int32_t h, uint32_t col) {
    auto img = std::make_unique<CBlockVMTC>(w, h);
    img->fillImageAll(col & 0xFFFFFF);
    sBox all{0, 0, w, h};
    img->setAlpha(all, col >> 24);
    return img;
}

TransformFrame quad(sFPos c0, sFPos c1, sFPos c2, sFPos c3) {
    TransformFrame f{};
    f[0] = c0;
    f[1] = c1;
    f[2] = c2;
    f[3] = c3;
    updateFrameMidpoints(f);
    f[kMarkerAnchor] = f[kMarkerCentre];
    return f;
}

std::vector<uint32_t> pixelsOf(const CBlockVMTC& img) {
    std::vector<uint32_t> out;
    for (int32_t y = 0; y < img.height(); ++y)
        for (int32_t x = 0; x < img.width(); ++x) out.push_back(img.getColor(x, y));
    return out;
}

}  // namespace

TEST(FreeTransformMap, CompositeOverPixel) {
    struct Case {
        uint32_t d, s, want;
    };
    const Case cases[] = {
        // A transparent destination takes the source as it is.
        {0x00112233, 0x80C80032, 0x80C80032},
        // Source (B 50, G 0, R 200, A 128) over opaque grey 100: 100 x 127 / 255 = 49, plus
        // 128 x 50 / 255 = 25, 0 and 128 x 200 / 255 = 100; alpha 128 + 255 x 127 / 255.
        {0xFF646464, 0x80C80032, 0xFF95314A},
        // An opaque source replaces; a transparent one leaves the destination.
        {0xFF646464, 0xFF010203, 0xFF010203},
        {0x40646464, 0x00010203, 0x40646464},
    };
    for (const Case& c : cases) {
        sBGRA d = sBGRA::fromWord(c.d);
        compositeOverPixel(d, sBGRA::fromWord(c.s));
        EXPECT_EQ(d.word(), c.want) << std::hex << c.d << " " << c.s;
    }
}

TEST(FreeTransformMap, IdentityFrameCopiesTheContent) {
    const auto srcP = lifted(4, 3);
    const TMTC& src = *srcP;
    for (bool simple : {false, true}) {
        const auto dstP = backdrop(8, 6, kBack);
        CBlockVMTC& dst = *dstP;
        const TransformFrame f = quad({2, 1}, {6, 1}, {6, 4}, {2, 4});
        ASSERT_TRUE(simple ? simpleMoveImage(dst, src, f) : mapImageIntoFrame(dst, src, f, false));
        for (int32_t y = 0; y < 6; ++y)
            for (int32_t x = 0; x < 8; ++x) {
                const bool in = x >= 2 && x < 6 && y >= 1 && y < 4;
                EXPECT_EQ(dst.getColor(x, y), in ? content(x - 2, y - 1) : kBack)
                    << simple << " at " << x << "," << y;
            }
    }
}

TEST(FreeTransformMap, QuarterTurnSamplesTheLeftEdges) {
    // Content 3 x 2 turned clockwise into the frame (2,0) (2,3) (0,3) (0,0): X = x - 2, Y = y,
    // s = Y / 3 and t = -X / 2, so column 1 (t = 1/2) reads content row 1 and column 0
    // (t = 1) reads the bottom border row.
    const auto srcP = lifted(3, 2);
    const TMTC& src = *srcP;
    const auto dstP = backdrop(2, 3, kBack);
    CBlockVMTC& dst = *dstP;
    ASSERT_TRUE(mapImageIntoFrame(dst, src, quad({2, 0}, {2, 3}, {0, 3}, {0, 0}), false));
    for (int32_t y = 0; y < 3; ++y) {
        EXPECT_EQ(dst.getColor(0, y), kBorder) << y;
        EXPECT_EQ(dst.getColor(1, y), content(y, 1)) << y;
    }
}

TEST(FreeTransformMap, DoubleWidthNearestAndArea) {
    // Content 2 x 2 into (0,0)-(4,4): u = 1 + x / 2 rounded halves to even gives source
    // columns 1, 2, 2, 2, that is content columns 0, 1, 1, 1 (rows the same).
    const auto srcP = lifted(2, 2);
    const TMTC& src = *srcP;
    const auto dstP = backdrop(4, 4, kBack);
    CBlockVMTC& dst = *dstP;
    const TransformFrame f = quad({0, 0}, {4, 0}, {4, 4}, {0, 4});
    ASSERT_TRUE(mapImageIntoFrame(dst, src, f, false));
    const int32_t idx[] = {0, 1, 1, 1};
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(dst.getColor(x, y), content(idx[x], idx[y])) << x << "," << y;

    // Area: u = 3 x / 4 with areas one pixel wide (int(2 / 4 + 0.5)).  Pixel (0, 0) covers
    // only the border (alpha 0: left as it is); pixel (3, 3) covers [2.25, 3.25) on both
    // axes, content pixel (1, 1) alone.
    TMTC flat(4, 4);
    flat.fillAll(kBorder);
    for (int32_t y = 1; y <= 2; ++y)
        for (int32_t x = 1; x <= 2; ++x) *reinterpret_cast<uint32_t*>(flat.seek(x, y)) = 0xFF1E140A;
    const auto areaP = backdrop(4, 4, kBack);
    CBlockVMTC& area = *areaP;
    ASSERT_TRUE(mapImageIntoFrame(area, flat, f, true));
    EXPECT_EQ(area.getColor(0, 0), kBack);
    EXPECT_EQ(area.getColor(2, 2), 0xFF1E140Au);  // [1.5, 2.5): all content
}

// Enlarged fourfold, int(2 / 8 + 0.5) is 0: each destination pixel still averages one
// source pixel, so the enlarged content is not left transparent.  Pixel (4, 4): u = 4 x 3 / 8
// = 1.5, the area [1.5, 2.5) on both axes lies wholly in the content.
TEST(FreeTransformMap, AreaOfALargeEnlargementIsOneSourcePixelAtLeast) {
    TMTC flat(4, 4);
    flat.fillAll(kBorder);
    for (int32_t y = 1; y <= 2; ++y)
        for (int32_t x = 1; x <= 2; ++x) *reinterpret_cast<uint32_t*>(flat.seek(x, y)) = 0xFF1E140A;
    const auto dstP = backdrop(8, 8, kBack);
    CBlockVMTC& dst = *dstP;
    ASSERT_TRUE(mapImageIntoFrame(dst, flat, quad({0, 0}, {8, 0}, {8, 8}, {0, 8}), true));
    EXPECT_EQ(dst.getColor(4, 4), 0xFF1E140Au);
    EXPECT_EQ(dst.getColor(3, 5), 0xFF1E140Au);  // u = 1.125, v = 1.875
}

TEST(FreeTransformMap, DistortedQuadCorners) {
    // Frame (0,0) (8,0) (10,6) (0,4) over content 8 x 4: e1 = (8, 0), e3 = (0, 4),
    // e2 = (2, 2).  Pixel (7, 0): s = 7/8, t = 0, content (7, 0).  Pixel (9, 5): s = 0.927,
    // t = 0.854, u = 8.42, v = 4.42, content (7, 3).  Pixel (0, 3): s = 0, t = 3/4, content
    // (0, 3).  Pixel (9, 0) gives s = 1.125 and (0, 5) t = 5/4: both stay.
    const auto srcP = lifted(8, 4);
    const TMTC& src = *srcP;
    const auto dstP = backdrop(12, 8, 0xFF000000);
    CBlockVMTC& dst = *dstP;
    ASSERT_TRUE(mapImageIntoFrame(dst, src, quad({0, 0}, {8, 0}, {10, 6}, {0, 4}), false));
    EXPECT_EQ(dst.getColor(0, 0), content(0, 0));
    EXPECT_EQ(dst.getColor(7, 0), content(7, 0));
    EXPECT_EQ(dst.getColor(9, 5), content(7, 3));
    EXPECT_EQ(dst.getColor(0, 3), content(0, 3));
    EXPECT_EQ(dst.getColor(9, 0), 0xFF000000u);
    EXPECT_EQ(dst.getColor(0, 5), 0xFF000000u);
    EXPECT_EQ(dst.getColor(10, 6), 0xFF000000u);  // outside the bounds
}

TEST(FreeTransformMap, SimpleMoveByTwoAndThree) {
    const auto srcP = lifted(3, 2);
    const TMTC& src = *srcP;
    const auto dstP = backdrop(8, 8, 0xFF404040);
    CBlockVMTC& dst = *dstP;
    ASSERT_TRUE(simpleMoveImage(dst, src, quad({2, 3}, {5, 3}, {5, 5}, {2, 5})));
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x) {
            const bool in = x >= 2 && x < 5 && y >= 3 && y < 5;
            EXPECT_EQ(dst.getColor(x, y), in ? content(x - 2, y - 3) : 0xFF404040u)
                << x << "," << y;
        }
}

TEST(FreeTransformMap, EmptyOrOffImageFramesDoNothing) {
    const auto srcP = lifted(2, 2);
    const TMTC& src = *srcP;
    const auto dstP = backdrop(4, 4, kBack);
    CBlockVMTC& dst = *dstP;
    EXPECT_FALSE(mapImageIntoFrame(dst, src, quad({5, 5}, {9, 5}, {9, 9}, {5, 9}), false));
    EXPECT_FALSE(mapImageIntoFrame(dst, src, quad({1, 1}, {1, 1}, {1, 1}, {1, 1}), true));
    EXPECT_FALSE(simpleMoveImage(dst, src, quad({-9, 0}, {-5, 0}, {-5, 2}, {-9, 2})));
}

TEST(FreeTransformMap, MaskNearestAndSimpleMove) {
    TChannel src(2, 2);
    *src.seek(0, 0) = 10;
    *src.seek(1, 0) = 20;
    *src.seek(0, 1) = 30;
    *src.seek(1, 1) = 40;
    // Double size: u = x / 2 rounded halves to even and clamped: columns 0, 0, 1, 1.
    TChannel dst(5, 5);
    dst.PixelFill(0);
    ASSERT_TRUE(mapMask(dst, src, quad({0, 0}, {4, 0}, {4, 4}, {0, 4})));
    const int32_t idx[] = {0, 0, 1, 1};
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(*dst.seek(x, y), *src.seek(idx[x], idx[y])) << x << "," << y;
    EXPECT_EQ(*dst.seek(4, 4), 0);

    TChannel moved(5, 5);
    moved.PixelFill(0);
    ASSERT_TRUE(simpleMoveMask(moved, src, quad({3, 2}, {5, 2}, {5, 4}, {3, 4})));
    EXPECT_EQ(*moved.seek(3, 2), 10);
    EXPECT_EQ(*moved.seek(4, 3), 40);
    EXPECT_EQ(*moved.seek(2, 2), 0);
}

class FreeTransformMapThreads : public ::testing::Test {
  protected:
    void TearDown() override { setParallelThreads(0); }
};

TEST_F(FreeTransformMapThreads, RotatedMappingIsTheSameOnAnyThreadCount) {
    TMTC src(402, 302);
    uint32_t seed = 7;
    for (int32_t y = 0; y < 302; ++y)
        for (int32_t x = 0; x < 402; ++x) {
            seed = seed * 1103515245u + 12345u;
            *reinterpret_cast<uint32_t*>(src.seek(x, y)) = seed;
        }
    // The 400 x 300 rectangle turned by 30 degrees about (300, 250).
    TransformFrame f = quad({100, 100}, {500, 100}, {500, 400}, {100, 400});
    for (size_t i = 0; i < 4; ++i) f[i] = rotatePoint(f[i], {300, 250}, 0.5235988f);
    TChannel msrc(400, 300);
    for (int32_t y = 0; y < 300; ++y)
        for (int32_t x = 0; x < 400; ++x) *msrc.seek(x, y) = uint8_t(x * 7 + y * 3);
    for (bool aa : {false, true}) {
        std::vector<uint32_t> one;
        std::vector<uint8_t> oneMask;
        for (int32_t threads : {1, 4, 7}) {
            setParallelThreads(threads);
            const auto dstP = backdrop(640, 560, 0x80336699);
            CBlockVMTC& dst = *dstP;
            ASSERT_TRUE(mapImageIntoFrame(dst, src, f, aa));
            TChannel mdst(640, 560);
            mdst.PixelFill(0);
            ASSERT_TRUE(mapMask(mdst, msrc, f));
            const std::vector<uint8_t> mask(mdst.m_pBuffer,
                                            mdst.m_pBuffer + mdst.getImageDataBytes());
            if (threads == 1) {
                one = pixelsOf(dst);
                oneMask = mask;
                continue;
            }
            EXPECT_TRUE(pixelsOf(dst) == one) << aa << " " << threads;
            EXPECT_TRUE(mask == oneMask) << threads;
        }
    }
}

TEST(FreeTransformMap, ProjectiveCoefficientsAndConvexity) {
    struct Case {
        const char* name;
        TransformFrame shown;
        bool convex;
        float want[8];  // a..h
    };
    const TransformFrame square = quad({0, 0}, {4, 0}, {4, 4}, {0, 4});
    // The trapezoid (0, 0), (4, 0), (3, 4), (1, 4) onto the square: corners 0 and 1 give
    // c = f = d = 0 and a = 4g + 1; (1, 4) -> (0, 4) gives a + 4b = 0 and e = g + 4h + 1;
    // (3, 4) -> (4, 4) gives e = 3g + 4h + 1, so g = 0, a = 1, b = -1/4, 2 / (4h + 1) = 4,
    // h = -1/8 and e = 1/2.  The width doubled: a = 1/2, e = 1.
    const Case cases[] = {
        {"identity", square, true, {1, 0, 0, 0, 1, 0, 0, 0}},
        {"trapezoid",
         quad({0, 0}, {4, 0}, {3, 4}, {1, 4}),
         true,
         {1, -0.25f, 0, 0, 0.5f, 0, 0, -0.125f}},
        {"double width", quad({0, 0}, {8, 0}, {8, 4}, {0, 4}), true, {0.5f, 0, 0, 0, 1, 0, 0, 0}},
        // Corner 2 inside the triangle of the others: the turn there goes the other way.
        {"dart", quad({0, 0}, {4, 0}, {1, 1}, {0, 4}), false, {}},
        // Crossed edges: the turns alternate.
        {"bow tie", quad({0, 0}, {4, 0}, {0, 4}, {4, 4}), false, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isConvexFrame(c.shown), c.convex) << c.name;
        if (!c.convex) continue;
        ProjectiveParams p{};
        ASSERT_TRUE(calcProjectiveParams(c.shown, square, p)) << c.name;
        for (size_t i = 0; i < 8; ++i) EXPECT_NEAR(p[i], c.want[i], 1e-5f) << c.name << " " << i;
    }
    ProjectiveParams p{};
    EXPECT_FALSE(calcProjectiveParams(quad({1, 1}, {1, 1}, {1, 1}, {1, 1}), square, p));
}

TEST(FreeTransformMap, ProjectiveMappingOfTheIdentityAndATrapezoid) {
    // The identity frame at (2, 1) copies the content as the bilinear mapping does.
    {
        const auto src = lifted(4, 3);
        const auto dst = backdrop(8, 6, kBack);
        const TransformFrame f = quad({2, 1}, {6, 1}, {6, 4}, {2, 4});
        ProjectiveParams p{};
        ASSERT_TRUE(calcProjectiveParams(f, f, p));
        ASSERT_TRUE(mapImageProjective(*dst, *src, f, f, p, false));
        for (int32_t y = 0; y < 6; ++y)
            for (int32_t x = 0; x < 8; ++x) {
                const bool in = x >= 2 && x < 6 && y >= 1 && y < 4;
                EXPECT_EQ(dst->getColor(x, y), in ? content(x - 2, y - 1) : kBack) << x << "," << y;
            }
    }
    // The trapezoid above over a 4 x 4 content: (1, 2) has the denominator 1 - 2/8 = 3/4,
    // u = (1 - 2/4) / (3/4) = 2/3 and v = 1 / (3/4) = 4/3, so s = 1/6 and t = 1/3 and the
    // nearest source pixel is (round(1 + 4/6), round(1 + 4/3)) = (2, 2), content (1, 1).
    // (0, 3) has u = -3/4 / (5/8) < 0: outside, it stays.
    const auto src = lifted(4, 4);
    const auto dst = backdrop(6, 6, kBack);
    const TransformFrame square = quad({0, 0}, {4, 0}, {4, 4}, {0, 4});
    const TransformFrame trap = quad({0, 0}, {4, 0}, {3, 4}, {1, 4});
    ProjectiveParams p{};
    ASSERT_TRUE(calcProjectiveParams(trap, square, p));
    ASSERT_TRUE(mapImageProjective(*dst, *src, trap, square, p, false));
    EXPECT_EQ(dst->getColor(1, 2), content(1, 1));
    EXPECT_EQ(dst->getColor(0, 3), kBack);
    // Corner 0 maps to the first content pixel; a first frame without width maps nothing.
    EXPECT_EQ(dst->getColor(0, 0), content(0, 0));
    const TransformFrame flat = quad({0, 0}, {0, 0}, {0, 4}, {0, 4});
    EXPECT_FALSE(mapImageProjective(*dst, *src, trap, flat, p, false));
}
