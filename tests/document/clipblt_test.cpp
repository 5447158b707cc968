// Clipping blits: a source painted onto a layer image only where that image has alpha.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "document/blockvmtc_fixture.h"
#include "document/image/blockvmtc.h"
#include "document/image/layermodetable.h"
#include "document/layers/layerdata.h"
#include "foundation/tmtc.h"

namespace {

constexpr uint32_t rgb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

const SLayerParam& stdRow() {
    return *getLayerModeParam(LM_STD);
}

// The base colour with alpha a, and the clipping layer's colour (opaque).
constexpr uint32_t baseCol(uint32_t a) {
    return rgb(a, 200, 100, 30);
}
constexpr uint32_t kClip = rgb(255, 100, 200, 140);
// putStdA of kClip over the base at opacity 255 and 128 (effective alpha 255 and 128):
// at 128: R (100 x 128 + 200 x 127) div 255 = 149, G (200 x 128 + 100 x 127) div 255 = 150,
// B (140 x 128 + 30 x 127) div 255 = 85.
constexpr uint32_t painted255(uint32_t a) {
    return rgb(a, 100, 200, 140);
}
constexpr uint32_t painted128(uint32_t a) {
    return rgb(a, 149, 150, 85);
}

// A base whose pixels have alpha 255 where (x + y) is even and 0 elsewhere (all committed).
void checkerBase(CBlockVMTC& base) {
    for (int32_t y = 0; y < base.height(); ++y)
        for (int32_t x = 0; x < base.width(); ++x)
            base.setPixel(x, y, baseCol(((x + y) & 1) == 0 ? 255 : 0));
}

class ClipBltTest : public BlockVMTCTest {};

// ---- clipBltTo ----------------------------------------------------------------------------------

// A base narrower and lower than one block still takes the clipping layer where it has alpha.
TEST_F(ClipBltTest, BaseSmallerThanABlock) {
    CBlockVMTC base(20, 20), clip(20, 20);
    checkerBase(base);
    clip.PixelFill(kClip);  // a visible fill, nothing committed
    ASSERT_TRUE(base.clipBltTo(clip, sBox{0, 0, 20, 20}, sBox{0, 0, 20, 20}, 255, stdRow()));
    expectPixels(base, [](int32_t x, int32_t y) {
        return ((x + y) & 1) == 0 ? painted255(255) : baseCol(0);
    });
}

// The fill of an uncommitted source block is put only where the destination has alpha.
TEST_F(ClipBltTest, UncommittedSourceHonoursDestinationAlpha) {
    CBlockVMTC base(40, 40), clip(40, 40);
    checkerBase(base);
    clip.PixelFill(kClip);
    ASSERT_TRUE(base.clipBltTo(clip, sBox{0, 0, 40, 40}, sBox{0, 0, 40, 40}, 128, stdRow()));
    expectPixels(base, [](int32_t x, int32_t y) {
        return ((x + y) & 1) == 0 ? painted128(255) : baseCol(0);
    });
    EXPECT_EQ(clip.getCommitCount(), 0);
}

// Uniform blocks on both sides stay uncommitted: only the base's fill colours change.
TEST_F(ClipBltTest, UniformBlocksChangeOnlyFillColours) {
    struct Case {
        sBox dstBox, srcBox;
    };
    // Aligned, shifted by a part of a block sideways, and both ways (four source blocks on
    // each destination block).
    const Case cases[] = {
        {{0, 0, 64, 64}, {0, 0, 128, 128}},
        {{0, 0, 64, 64}, {7, 0, 128, 128}},
        {{0, 0, 64, 64}, {7, 13, 128, 128}},
    };
    for (const Case& c : cases) {
        CBlockVMTC base(64, 64), clip(128, 128);
        base.PixelFill(baseCol(200));
        clip.PixelFill(kClip);
        ASSERT_TRUE(base.clipBltTo(clip, c.dstBox, c.srcBox, 255, stdRow()));
        EXPECT_EQ(base.getCommitCount(), 0);
        EXPECT_EQ(bgOf(base, 0, 0), painted255(200));
        EXPECT_EQ(bgOf(base, 1, 1), painted255(200));
    }
}

// A source shifted against the base: destination pixel x shows source pixel x + delta, where
// delta = source view position - base view position.
TEST_F(ClipBltTest, ShiftedSourceAcrossBlockAndImageEdges) {
    struct Case {
        int32_t dvx, dvy, svx, svy;
    };
    const Case cases[] = {
        {0, 0, 0, 0}, {0, 0, 5, 3}, {9, 2, 1, 30}, {0, 0, 37, 33}, {40, 40, 0, 0}};
    for (const Case& c : cases) {
        CBlockVMTC base(40, 40), clip(50, 45);
        checkerBase(base);
        // Clip layer: committed rows of a gradient in the top half, a visible fill in block
        // (1, 1), no content elsewhere.
        for (int32_t y = 0; y < 20; ++y)
            for (int32_t x = 0; x < 50; ++x) clip.setPixel(x, y, rgb(255, x * 5, y * 5, 7));
        {
            sBox fb{32, 32, 18, 13};
            ASSERT_TRUE(clip.maskImage(fb, 0xFFFFFFFF, kClip));
        }
        ASSERT_TRUE(base.clipBltTo(clip, sBox{c.dvx, c.dvy, 40, 40}, sBox{c.svx, c.svy, 50, 45},
                                   255, stdRow()));
        const int32_t dx = c.svx - c.dvx, dy = c.svy - c.dvy;
        expectPixels(base, [&](int32_t x, int32_t y) {
            const uint32_t own = baseCol(((x + y) & 1) == 0 ? 255 : 0);
            const int32_t sx = x + dx, sy = y + dy;
            if ((own >> 24) == 0 || sx < 0 || sy < 0 || sx >= 50 || sy >= 45) return own;
            const uint32_t s = clip.getColor(sx, sy);
            if ((s >> 24) == 0) return own;
            // Opaque source at opacity 255: its colour, the base's alpha.
            return (own & 0xFF000000u) | (s & 0x00FFFFFFu);
        });
    }
}

TEST_F(ClipBltTest, BaseWithoutAlphaIsNotTouched) {
    CBlockVMTC base(64, 64), clip(64, 64);
    clip.PixelFill(kClip);
    clip.setPixel(3, 3, kClip);
    ASSERT_TRUE(base.clipBltTo(clip, sBox{0, 0, 64, 64}, sBox{5, 5, 64, 64}, 255, stdRow()));
    EXPECT_EQ(base.getCommitCount(), 0);
    EXPECT_EQ(bgOf(base, 0, 0), CBlockVMTC::kInitColor);
}

TEST_F(ClipBltTest, SourceSmallerThanTheBaseLeavesTheRestAlone) {
    // The source image ends inside a destination block: its fill covers only its own pixels.
    CBlockVMTC base(64, 64), clip(40, 40);
    base.PixelFill(baseCol(255));
    clip.PixelFill(kClip);
    ASSERT_TRUE(base.clipBltTo(clip, sBox{0, 0, 64, 64}, sBox{0, 0, 40, 40}, 255, stdRow()));
    expectPixels(base, [](int32_t x, int32_t y) {
        return x < 40 && y < 40 ? painted255(255) : baseCol(255);
    });
}

TEST_F(ClipBltTest, DisabledImagesAreRefused) {
    CBlockVMTC base(40, 40), bad(0, 0);
    EXPECT_FALSE(base.clipBltTo(bad, sBox{0, 0, 40, 40}, sBox{0, 0, 0, 0}, 255, stdRow()));
    EXPECT_FALSE(bad.clipBltTo(base, sBox{0, 0, 0, 0}, sBox{0, 0, 40, 40}, 255, stdRow()));
}

// ---- clippingBlockBlt ---------------------------------------------------------------------------

TEST_F(ClipBltTest, ClippingBlockBltReadsEndCoordinates) {
    CBlockVMTC base(64, 64), clip(64, 64);
    base.PixelFill(baseCol(255));
    clip.PixelFill(kClip);
    SBlockPack* dp = base.seekBlockBP(0, 0, false);
    const SBlockPack* sp = clip.getBlockPack(1, 0);
    // Columns 4..9, rows 2..4 of the source block put at (10, 20).
    base.clippingBlockBlt(dp, sp, TPoint{10, 20}, sBox{4, 2, 10, 5}, 255, stdRow().fnPutA);
    ASSERT_TRUE(isCommitted(base, 0, 0));
    expectPixels(base, [](int32_t x, int32_t y) {
        return x >= 10 && x < 16 && y >= 20 && y < 23 ? painted255(255) : baseCol(255);
    });
}

TEST_F(ClipBltTest, ClippingBlockBltRefusesNegativesAndEmptySources) {
    CBlockVMTC base(64, 64), clip(64, 64);
    base.PixelFill(baseCol(255));
    SBlockPack* dp = base.seekBlockBP(0, 0, false);
    // No content in the source: nothing, nothing committed.
    base.clippingBlockBlt(dp, clip.getBlockPack(0, 0), TPoint{0, 0}, sBox{0, 0, 32, 32}, 255,
                          stdRow().fnPutA);
    EXPECT_FALSE(isCommitted(base, 0, 0));
    clip.PixelFill(kClip);
    base.clippingBlockBlt(dp, clip.getBlockPack(0, 0), TPoint{-1, 0}, sBox{0, 0, 32, 32}, 255,
                          stdRow().fnPutA);
    base.clippingBlockBlt(dp, clip.getBlockPack(0, 0), TPoint{0, 0}, sBox{0, 0, -1, 32}, 255,
                          stdRow().fnPutA);
    // A pack of another image is not this image's.
    base.clippingBlockBlt(clip.seekBlockBP(0, 0, false), clip.getBlockPack(0, 0), TPoint{0, 0},
                          sBox{0, 0, 32, 32}, 255, stdRow().fnPutA);
    EXPECT_FALSE(isCommitted(base, 0, 0));
    EXPECT_EQ(bgOf(clip, 0, 0), kClip);
}

// ---- block to block -----------------------------------------------------------------------------

TEST_F(ClipBltTest, BlockToBlockCheckAndBlt) {
    CBlockVMTC base(40, 40), clip(40, 40);
    base.PixelFill(baseCol(255));
    clip.PixelFill(kClip);
    const fptrPixelPut4core put = stdRow().fnPutA;
    // Both uncommitted and the whole block: its bgCol only.
    EXPECT_TRUE(base.clipBltBlkToBlkCheckAndBlt(base.seekBlockBP(0, 0, false),
                                                clip.getBlockPack(0, 0), TPoint{0, 0},
                                                sBox{0, 0, 32, 32}, 128, put));
    EXPECT_FALSE(isCommitted(base, 0, 0));
    EXPECT_EQ(bgOf(base, 0, 0), painted128(255));
    // The edge block (1, 1) is 8 x 8: the area is limited to it and still whole.
    EXPECT_TRUE(base.clipBltBlkToBlkCheckAndBlt(base.seekBlockBP(1, 1, false),
                                                clip.getBlockPack(1, 1), TPoint{0, 0},
                                                sBox{0, 0, 32, 32}, 255, put));
    EXPECT_FALSE(isCommitted(base, 1, 1));
    EXPECT_EQ(bgOf(base, 1, 1), painted255(255));
    // A part: committed, only the area painted.
    EXPECT_TRUE(base.clipBltBlkToBlkCheckAndBlt(base.seekBlockBP(1, 0, false),
                                                clip.getBlockPack(1, 0), TPoint{2, 3},
                                                sBox{0, 0, 4, 5}, 255, put));
    EXPECT_TRUE(isCommitted(base, 1, 0));
    EXPECT_EQ(base.getColor(34, 3), painted255(255));
    EXPECT_EQ(base.getColor(37, 7), painted255(255));
    EXPECT_EQ(base.getColor(38, 7), baseCol(255));
    EXPECT_EQ(base.getColor(34, 8), baseCol(255));
    // No content on either side, and negative positions, give false.
    CBlockVMTC empty(40, 40);
    EXPECT_FALSE(base.clipBltBlkToBlkCheckAndBlt(base.seekBlockBP(0, 1, false),
                                                 empty.getBlockPack(0, 1), TPoint{0, 0},
                                                 sBox{0, 0, 32, 32}, 255, put));
    EXPECT_FALSE(empty.clipBltBlkToBlkCheckAndBlt(empty.seekBlockBP(0, 1, false),
                                                  clip.getBlockPack(0, 1), TPoint{0, 0},
                                                  sBox{0, 0, 32, 32}, 255, put));
    EXPECT_FALSE(base.clipBltBlkToBlkCheckAndBlt(base.seekBlockBP(0, 1, false),
                                                 clip.getBlockPack(0, 1), TPoint{0, -2},
                                                 sBox{0, 0, 32, 32}, 255, put));
    EXPECT_FALSE(isCommitted(base, 0, 1));
}

TEST_F(ClipBltTest, ClipBlockToBlockOnlyWhereTheDestinationHasAlpha) {
    CBlockVMTC base(32, 32), clip(32, 32);
    checkerBase(base);
    clip.PixelFill(kClip);
    const fptrPixelPut4core put = stdRow().fnPutA;
    SBlockPack* dp = base.seekBlockBP(0, 0, false);
    ASSERT_TRUE(base.clipBltBlkToBlk(dp, clip.getBlockPack(0, 0), TPoint{0, 0}, sBox{0, 0, 32, 32},
                                     255, put));
    expectPixels(base, [](int32_t x, int32_t y) {
        return ((x + y) & 1) == 0 ? painted255(255) : baseCol(0);
    });
    // bltBlkToBlk puts everywhere: the colour lands also where the alpha is 0 (kept 0).
    ASSERT_TRUE(
        base.bltBlkToBlk(dp, clip.getBlockPack(0, 0), TPoint{0, 0}, sBox{0, 0, 32, 32}, 255, put));
    EXPECT_EQ(base.getColor(1, 0), painted255(0));
    // An uncommitted destination is refused by both.
    CBlockVMTC other(32, 32);
    EXPECT_FALSE(other.clipBltBlkToBlk(other.seekBlockBP(0, 0, false), clip.getBlockPack(0, 0),
                                       TPoint{0, 0}, sBox{0, 0, 32, 32}, 255, put));
}

// ---- flat and layer-image sources ---------------------------------------------------------------

TEST_F(ClipBltTest, FlatSourceNeverWritesWhereTheBaseHasNoAlpha) {
    CBlockVMTC base(64, 64);
    // Block (0, 0) committed with the checker; block (1, 0) a visible fill; block (0, 1) a fill
    // without alpha; block (1, 1) committed and all transparent.
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 32; ++x) base.setPixel(x, y, baseCol(((x + y) & 1) == 0 ? 255 : 0));
    {
        sBox b{32, 0, 32, 32};
        base.maskImage(b, 0xFFFFFFFF, baseCol(90));
        base.setPixel(40, 40, baseCol(0));
    }
    TMTC src(64, 64);
    src.PixelFill(kClip);
    ASSERT_TRUE(base.clipBltTcFrom(src, TPoint{0, 0}, sBox{0, 0, 64, 64}, 255, stdRow().fnPutA));
    EXPECT_TRUE(isCommitted(base, 1, 0));
    EXPECT_FALSE(isCommitted(base, 0, 1));
    expectPixels(base, [](int32_t x, int32_t y) {
        if (x < 32 && y < 32) return ((x + y) & 1) == 0 ? painted255(255) : baseCol(0);
        if (y < 32) return painted255(90);
        if (x < 32) return CBlockVMTC::kInitColor;
        return x == 40 && y == 40 ? baseCol(0) : CBlockVMTC::kInitColor;
    });
    // Boxes outside give false and change nothing.
    EXPECT_FALSE(base.clipBltTcFrom(src, TPoint{64, 0}, sBox{0, 0, 64, 64}, 255, stdRow().fnPutA));
    EXPECT_FALSE(base.clipBltTcFrom(src, TPoint{0, 0}, sBox{64, 0, 64, 64}, 255, stdRow().fnPutA));
}

TEST_F(ClipBltTest, LayerImageSourceClipsNegativePositionsAndReadsClamped) {
    CBlockVMTC base(40, 40), clip(10, 10);
    base.PixelFill(baseCol(255));
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 10; ++x) clip.setPixel(x, y, rgb(255, x * 10, y * 10, 1));
    // dpos (-3, 2): the first 3 source columns are cut; the box reaches past the source, which
    // is read clamped (its last column and row repeat).
    ASSERT_TRUE(
        base.clipBltBlkTCFrom(clip, TPoint{-3, 2}, sBox{0, 0, 20, 12}, 255, stdRow().fnPutA));
    expectPixels(base, [&](int32_t x, int32_t y) {
        if (x >= 17 || y < 2 || y >= 14) return baseCol(255);
        const int32_t sx = std::min(x + 3, 9), sy = std::min(y - 2, 9);
        return rgb(255, sx * 10, sy * 10, 1);
    });
    EXPECT_FALSE(
        base.clipBltBlkTCFrom(clip, TPoint{-30, 0}, sBox{0, 0, 20, 12}, 255, stdRow().fnPutA));
    EXPECT_FALSE(
        base.clipBltBlkTCFrom(clip, TPoint{40, 0}, sBox{0, 0, 20, 12}, 255, stdRow().fnPutA));
}

TEST_F(ClipBltTest, ThroughALayerAndItsOpacity) {
    struct Case {
        uint8_t trans;
        bool result;
        uint32_t want;
    };
    const Case cases[] = {
        {0, false, baseCol(255)}, {128, true, painted128(255)}, {255, true, painted255(255)}};
    for (const Case& c : cases) {
        CLayerData ld(0, false);
        ASSERT_TRUE(ld.createLayer(40, 40, LM_STD));
        ld.trans = c.trans;
        CBlockVMTC base(40, 40);
        base.PixelFill(baseCol(255));
        TMTC src(8, 8);
        src.PixelFill(kClip);
        EXPECT_EQ(base.ClipBltTcToLyr(src, layerBltAttr(ld), sPos{30, 30}, sBox{0, 0, 8, 8}, false),
                  c.result);
        EXPECT_EQ(base.getColor(33, 33), c.want) << int(c.trans);
        ld.imageTC->PixelFill(kClip);
        CBlockVMTC base2(40, 40);
        base2.PixelFill(baseCol(255));
        EXPECT_EQ(base2.clipBltBlkTCToLyr(*ld.imageTC, layerBltAttr(ld), sPos{0, 0},
                                          sBox{0, 0, 40, 40}, false),
                  c.result);
        EXPECT_EQ(base2.getColor(39, 0), c.want) << int(c.trans);
    }
}

TEST_F(ClipBltTest, ClipBltImageToChangesNothing) {
    CBlockVMTC img(40, 40);
    img.setAlphaAll(255);
    TMTC dst(40, 40);
    dst.PixelFill(baseCol(7));
    img.clipBltImageTo(dst, TPoint{0, 0}, sBox{0, 0, 40, 40}, TPoint{0, 0}, 255, stdRow().fnPutA);
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x < 40; ++x) ASSERT_EQ(dst.getColor(x, y), baseCol(7));
}

}  // namespace
