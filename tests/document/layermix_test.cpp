// Copies, blits and mixes from one layer image into another.

#include <gtest/gtest.h>

#include <cstdint>

#include "document/blockvmtc_fixture.h"
#include "document/image/blockvmtc.h"
#include "document/image/layermodetable.h"
#include "document/image/paintputs.h"
#include "document/layers/layerdata.h"
#include "foundation/tcmix.h"
#include "foundation/tmtc.h"

namespace {

constexpr uint32_t rgb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// Gives block (bx, by) of img the fill colour c without committing it.
void setFill(CBlockVMTC& img, int32_t bx, int32_t by, uint32_t c) {
    const SBlockPack* p = img.getBlockPack(bx, by);
    ASSERT_NE(p, nullptr);
    sBox b = p->box;
    ASSERT_TRUE(img.maskImage(b, 0xFFFFFFFF, c));
    ASSERT_FALSE(p->commit);
}

int32_t commits(const CBlockVMTC& img) {
    return img.getCommitCount();
}

class LayerMixTest : public BlockVMTCTest {};

// ---- copyArea -----------------------------------------------------------------------------------

TEST_F(LayerMixTest, CopyBetweenNewImagesCopiesFillColoursOnly) {
    CBlockVMTC src(40, 40), dst(40, 40);
    setFill(src, 0, 0, rgb(255, 1, 2, 3));
    setFill(src, 1, 0, rgb(128, 4, 5, 6));
    setFill(src, 1, 1, rgb(0, 7, 8, 9));
    ASSERT_TRUE(dst.copyArea(src));
    EXPECT_EQ(commits(dst), 0);
    EXPECT_EQ(bgOf(dst, 0, 0), rgb(255, 1, 2, 3));
    EXPECT_EQ(bgOf(dst, 1, 0), rgb(128, 4, 5, 6));
    EXPECT_EQ(bgOf(dst, 0, 1), CBlockVMTC::kInitColor);
    EXPECT_EQ(bgOf(dst, 1, 1), rgb(0, 7, 8, 9));
    // The tracer follows the new fill colours.
    sRect r;
    ASSERT_TRUE(dst.findBlockRect(r));
    EXPECT_TRUE(sameRect(r, sRect{0, 0, 64, 32})) << str(r);
}

TEST_F(LayerMixTest, CopyAtAnOffsetAcrossBlockEdges) {
    CBlockVMTC src(40, 40), dst(40, 40);
    for (int32_t y = 0; y < 40; y += 3)
        for (int32_t x = 0; x < 40; x += 2)
            if (x < 32 || y < 32) src.setPixel(x, y, rgb(x * 6, y, x, 77));
    setFill(src, 1, 1, rgb(200, 9, 9, 9));  // uncommitted block with its own fill
    dst.setAlphaAll(255);
    const uint32_t dstFill = rgb(255, 255, 255, 255);
    sPos d{5, 9};
    sBox b{3, 1, 40, 40};
    ASSERT_TRUE(dst.copyArea(src, d, b));
    // Clipped: box (3, 1, 35, 31) to (5, 9).
    EXPECT_EQ(b.w, 35);
    EXPECT_EQ(b.h, 31);
    expectPixels(dst, [&](int32_t x, int32_t y) {
        const int32_t sx = x - 5 + 3, sy = y - 9 + 1;
        if (x < 5 || y < 9) return dstFill;
        return src.getColor(sx, sy);
    });
}

TEST_F(LayerMixTest, CopyIntoItselfReadsTheOldPixels) {
    CBlockVMTC img(64, 64);
    for (int32_t x = 0; x < 64; ++x) img.setPixel(x, 0, rgb(255, x, 0, 0));
    sPos d{10, 0};
    sBox b{0, 0, 54, 1};
    ASSERT_TRUE(img.copyArea(img, d, b));
    for (int32_t x = 10; x < 64; ++x) ASSERT_EQ(img.getColor(x, 0), rgb(255, x - 10, 0, 0));
}

// ---- layerBlt -----------------------------------------------------------------------------------

TEST_F(LayerMixTest, LayerBltPutsWithTheModeAndOpacity) {
    CLayerData up(0, false);
    ASSERT_TRUE(up.createLayer(40, 40, LM_STD));
    up.trans = 128;
    CBlockVMTC& src = *up.imageTC;
    src.setPixel(3, 3, rgb(200, 100, 200, 140));  // block (0, 0) committed
    setFill(src, 1, 0, rgb(200, 100, 200, 140));  // block (1, 0) a visible fill
    // blocks (0, 1) and (1, 1) have no content
    CBlockVMTC dst(40, 40);
    dst.PixelFill(rgb(160, 200, 100, 30));
    dst.setPixel(10, 35, rgb(160, 200, 100, 30));  // block (0, 1) committed
    ASSERT_TRUE(dst.layerBlt(src, layerBltAttr(up), 0, 0));
    // Effective alpha 128 x 200 div 255 = 100: (160, 139, 73).
    const uint32_t mixed = rgb(160, 160, 139, 73);
    EXPECT_EQ(dst.getColor(3, 3), mixed);
    EXPECT_EQ(dst.getColor(4, 3), rgb(160, 200, 100, 30));  // the source's own fill has alpha 0
    // The visible fill over a whole uncommitted destination block changes only its bgCol.
    EXPECT_FALSE(isCommitted(dst, 1, 0));
    EXPECT_EQ(bgOf(dst, 1, 0), mixed);
    EXPECT_EQ(dst.getColor(10, 35), rgb(160, 200, 100, 30));
    EXPECT_FALSE(isCommitted(dst, 1, 1));
}

TEST_F(LayerMixTest, LayerBltFillIntoAPartOfABlockCommitsIt) {
    CLayerData up(0, false);
    ASSERT_TRUE(up.createLayer(40, 40, LM_MUL));
    up.imageTC->setAlphaAll(255);  // every block a white, opaque fill
    setFill(*up.imageTC, 0, 0, rgb(255, 128, 64, 0));
    CBlockVMTC dst(40, 40);
    dst.PixelFill(rgb(255, 200, 100, 50));
    sPos d{16, 16};
    sBox b{0, 0, 16, 16};
    ASSERT_TRUE(dst.layerBlt(*up.imageTC, layerBltAttr(up), d, b));
    ASSERT_TRUE(isCommitted(dst, 0, 0));
    // Multiply at 255: d x s div 255: 200 x 128 div 255 = 100, 100 x 64 div 255 = 25, 0.
    EXPECT_EQ(dst.getColor(16, 16), rgb(255, 100, 25, 0));
    EXPECT_EQ(dst.getColor(31, 31), rgb(255, 100, 25, 0));
    EXPECT_EQ(dst.getColor(15, 16), rgb(255, 200, 100, 50));
    EXPECT_EQ(dst.getColor(32, 16), rgb(255, 200, 100, 50));
}

// ---- mixWith and mixWithEx ----------------------------------------------------------------------

// Both images uncommitted and the tile covering whole blocks: only fill colours change.
TEST_F(LayerMixTest, MixOfFillColoursChangesOnlyFillColours) {
    CBlockVMTC src(40, 40), dst(40, 40);
    src.PixelFill(rgb(255, 100, 200, 140));
    dst.PixelFill(rgb(200, 200, 100, 30));
    sPos d{0, 0};
    sBox b{0, 0, 40, 40};
    ASSERT_TRUE(dst.mixWith(src, d, b, 128, 128, pixelPutBlend));
    EXPECT_EQ(commits(dst), 0);
    // Alpha 200 x 128 div 255 = 100; colour at 128: (149, 150, 85).
    for (int32_t by = 0; by < 2; ++by)
        for (int32_t bx = 0; bx < 2; ++bx) EXPECT_EQ(bgOf(dst, bx, by), rgb(100, 149, 150, 85));
}

// The same mix gives the same pixels whether the blocks are committed or not.
TEST_F(LayerMixTest, MixGivesTheSameResultForCommittedAndFillBlocks) {
    struct Case {
        uint32_t dA, sA;
    };
    const Case cases[] = {{255, 255}, {128, 128}, {0, 200}, {200, 0}, {255, 0}};
    for (const Case& c : cases) {
        for (int variant = 0; variant < 4; ++variant) {
            CBlockVMTC src(40, 40), dst(40, 40);
            src.PixelFill(rgb(180, 100, 200, 140));
            dst.PixelFill(rgb(200, 200, 100, 30));
            // variant bit 0: source committed, bit 1: destination committed (same pixels).
            if (variant & 1) src.setPixel(0, 0, rgb(180, 100, 200, 140));
            if (variant & 2) dst.setPixel(0, 0, rgb(200, 200, 100, 30));
            sPos d{0, 0};
            sBox b{0, 0, 40, 40};
            dst.mixWith(src, d, b, c.dA, c.sA, mergeNormal);
            CBlockVMTC ref(40, 40);
            ref.PixelFill(rgb(200, 200, 100, 30));
            ref.setPixel(0, 0, rgb(200, 200, 100, 30));
            ref.setPixel(39, 39, rgb(200, 200, 100, 30));
            ref.setPixel(39, 0, rgb(200, 200, 100, 30));
            ref.setPixel(0, 39, rgb(200, 200, 100, 30));
            CBlockVMTC srcC(40, 40);
            srcC.PixelFill(rgb(180, 100, 200, 140));
            for (int32_t y = 0; y < 40; y += 32)
                for (int32_t x = 0; x < 40; x += 32) srcC.setPixel(x, y, rgb(180, 100, 200, 140));
            d = {0, 0};
            b = {0, 0, 40, 40};
            ref.mixWith(srcC, d, b, c.dA, c.sA, mergeNormal);
            expectPixels(dst, [&](int32_t x, int32_t y) { return ref.getColor(x, y); });
        }
    }
}

TEST_F(LayerMixTest, MixWithTransparentUpperLayerOnlyFades) {
    CBlockVMTC src(40, 40), dst(40, 40);
    src.PixelFill(rgb(255, 1, 2, 3));
    dst.PixelFill(rgb(200, 200, 100, 30));
    dst.setPixel(33, 33, rgb(200, 200, 100, 30));
    sPos d{0, 0};
    sBox b{0, 0, 40, 40};
    ASSERT_TRUE(dst.mixWith(src, d, b, 128, 0, pixelPutBlend));
    // 200 x 128 div 255 = 100, colour untouched, committed or not.
    EXPECT_EQ(bgOf(dst, 0, 0), rgb(100, 200, 100, 30));
    EXPECT_EQ(dst.getColor(33, 33), rgb(100, 200, 100, 30));
    EXPECT_EQ(dst.getColor(34, 35), rgb(100, 200, 100, 30));
}

TEST_F(LayerMixTest, MixWithExOnFillColoursUsesTheOnePixelMix) {
    sTCMixParam mix;
    mix.c0 = sBGRA::fromWord(0);
    mix.fnPut1 = pixelPutBlend;
    mix.fnPut2 = pixelPutBlend;
    CBlockVMTC src(40, 40), dst(40, 40);
    src.PixelFill(rgb(255, 100, 200, 140));
    dst.PixelFill(rgb(100, 200, 100, 30));
    dst.setPixel(39, 39, rgb(100, 200, 100, 30));
    sPos d{0, 0};
    sBox b{0, 0, 40, 40};
    ASSERT_TRUE(dst.mixWithEx(src, d, b, 255, 128, mix));
    // g = 100 + 128 - 50 = 178; W (89, 119, 75) x 255 div 178.
    EXPECT_FALSE(isCommitted(dst, 0, 0));
    EXPECT_EQ(bgOf(dst, 0, 0), rgb(178, 127, 170, 107));
    EXPECT_EQ(dst.getColor(39, 39), rgb(178, 127, 170, 107));
    EXPECT_EQ(dst.getColor(33, 39), rgb(178, 127, 170, 107));
}

TEST_F(LayerMixTest, MixRefusesAMissingPutAndAnAlphaAbove255) {
    CBlockVMTC src(40, 40), dst(40, 40);
    sPos d{0, 0};
    sBox b{0, 0, 40, 40};
    EXPECT_FALSE(dst.mixWith(src, d, b, 255, 255, nullptr));
    EXPECT_FALSE(dst.mixWith(src, d, b, 256, 255, pixelPutBlend));
    sPos far{50, 0};
    EXPECT_FALSE(dst.mixWith(src, far, b, 255, 255, pixelPutBlend));
}

// ---- oldBltTo -----------------------------------------------------------------------------------

TEST_F(LayerMixTest, OldBltIntoALayerImageMakesPaintedTilesOpaque) {
    CLayerData ld(0, false);
    ASSERT_TRUE(ld.createLayer(40, 40, LM_MUL));
    CBlockVMTC& up = *ld.imageTC;
    up.setPixel(3, 3, rgb(100, 128, 64, 0));
    setFill(up, 1, 0, rgb(100, 128, 64, 0));
    CBlockVMTC base(40, 40);
    base.PixelFill(rgb(100, 200, 100, 50));
    sPos d{0, 0};
    sBox b{0, 0, 40, 40};
    ASSERT_TRUE(up.oldBltTo(base, layerBltAttr(ld), d, b));
    // The old multiply ignores the source alpha: 200 x 128 div 255 = 100, 100 x 64 div 255 =
    // 25, 0.
    EXPECT_EQ(base.getColor(3, 3), rgb(255, 100, 25, 0));
    // The committed block's other pixels are white (alpha 0): d x 255 div 255 = d; made opaque.
    EXPECT_EQ(base.getColor(4, 3), rgb(255, 200, 100, 50));
    // The visible fill over the whole uncommitted block (1, 0): on its bgCol, opaque.
    EXPECT_FALSE(isCommitted(base, 1, 0));
    EXPECT_EQ(bgOf(base, 1, 0), rgb(255, 100, 25, 0));
    // Blocks without content are skipped.
    EXPECT_EQ(base.getColor(5, 35), rgb(100, 200, 100, 50));
}

}  // namespace
