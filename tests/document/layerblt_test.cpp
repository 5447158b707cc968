// The row routines of layer composition and the view composition of a layer image into a flat
// image (layerBltTo), the old composition and the blits and mixes into flat images.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "document/blockvmtc_fixture.h"
#include "document/image/blockvmtc.h"
#include "document/image/layerblt.h"
#include "document/image/layermodetable.h"
#include "document/layers/layerdata.h"
#include "foundation/channel.h"
#include "foundation/random.h"
#include "foundation/tmtc.h"

namespace {

constexpr uint32_t rgb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// The destination and source pixels most hand-worked cases use.
constexpr uint32_t kDst = rgb(160, 200, 100, 30);
constexpr uint32_t kSrc = rgb(255, 100, 200, 140);

SLayerBltAttr attr(uint32_t mode, uint8_t trans) {
    SLayerBltAttr a;
    a.mode = mode;
    a.trans = trans;
    return a;
}

// A small fixed-sequence generator for the identity sweeps.
struct Lcg {
    uint32_t v;
    uint32_t next() {
        v = v * 1664525u + 1013904223u;
        return v;
    }
};

class LayerBltTest : public BlockVMTCTest {};

// ---- row routines -------------------------------------------------------------------------------

// The row routines, in every instruction set this machine runs, must give exactly the bytes of
// their put called pixel by pixel, for every opacity and every source alpha, on rows of every
// length around the four- and eight-pixel steps.
TEST_F(LayerBltTest, RowRoutinesGiveTheBytesOfTheirPut) {
    for (const ERowIsa isa : {ERowIsa::kPlain, ERowIsa::kSse2, ERowIsa::kAvx2}) {
        for (const TLayerMode mode : {LM_STD, LM_MUL}) {
            const SLayerParam* lp = getLayerModeParam(mode);
            ASSERT_NE(lp, nullptr);
            const fptrPutRow row = mode == LM_STD ? putRowStdAFor(isa) : putRowMulAFor(isa);
            if (row == nullptr) continue;  // not on this machine
            Lcg g{12345u + mode};
            for (uint32_t alpha = 0; alpha < 256; ++alpha) {
                for (uint32_t As = 0; As < 256; ++As) {
                    // 19 pixels: two steps of eight and a tail of three.
                    constexpr int n = 19;
                    sBGRA src[n], a[n], b[n];
                    for (int i = 0; i < n; ++i) {
                        // Every fourth pixel keeps the sweep's alpha; the others vary, some 0 and
                        // some 255, so that whole steps of transparent pixels also occur.
                        const uint32_t r = g.next();
                        uint32_t sa = As;
                        if (i % 4 != 0)
                            sa = (r >> 30) == 0 ? 0 : ((r >> 30) == 1 ? 255 : (r >> 8) & 255);
                        if (As < 64 && i < 8) sa = 0;
                        src[i] = sBGRA::fromWord((sa << 24) | (g.next() & 0xFFFFFF));
                        a[i] = b[i] = sBGRA::fromWord(g.next());
                    }
                    row(a, src, n, alpha);
                    for (int i = 0; i < n; ++i) lp->fnPutA(&b[i], src[i].word(), alpha);
                    for (int i = 0; i < n; ++i) {
                        ASSERT_EQ(a[i].word(), b[i].word())
                            << lp->name << " isa " << int(isa) << " alpha " << alpha << " As " << As
                            << " pixel " << i;
                    }
                }
            }
        }
    }
}

// Every source and destination byte pair at a few effective alphas, in every instruction set.
TEST_F(LayerBltTest, RowRoutinesAgreeForEveryBytePair) {
    std::vector<sBGRA> src(256 * 256), a(256 * 256), b(256 * 256);
    for (const ERowIsa isa : {ERowIsa::kPlain, ERowIsa::kSse2, ERowIsa::kAvx2}) {
        for (const TLayerMode mode : {LM_STD, LM_MUL}) {
            const SLayerParam* lp = getLayerModeParam(mode);
            const fptrPutRow row = mode == LM_STD ? putRowStdAFor(isa) : putRowMulAFor(isa);
            if (row == nullptr) continue;
            for (uint32_t alpha : {1u, 77u, 128u, 254u, 255u}) {
                for (uint32_t s = 0; s < 256; ++s) {
                    for (uint32_t d = 0; d < 256; ++d) {
                        const size_t k = s * 256 + d;
                        src[k] = sBGRA::fromWord(rgb(200 + (s & 31) + (d & 23), s, 255 - s, s ^ d));
                        a[k] = b[k] = sBGRA::fromWord(rgb(d, d, d ^ 0x5A, 255 - d));
                    }
                }
                row(a.data(), src.data(), int32_t(src.size()), alpha);
                for (size_t k = 0; k < src.size(); ++k) lp->fnPutA(&b[k], src[k].word(), alpha);
                for (size_t k = 0; k < src.size(); ++k)
                    ASSERT_EQ(a[k].word(), b[k].word())
                        << lp->name << " isa " << int(isa) << " at " << k;
            }
        }
    }
}

TEST_F(LayerBltTest, RowRoutinesOnlyForTheNormalAndMultiplyPuts) {
    EXPECT_NE(findPutRow(getLayerModeParam(LM_STD)->fnPutA), nullptr);
    EXPECT_NE(findPutRow(getLayerModeParam(LM_MUL)->fnPutA), nullptr);
    EXPECT_NE(putRowStdAFor(ERowIsa::kPlain), nullptr);
    EXPECT_EQ(findPutRow(getLayerModeParam(LM_ADD)->fnPutA), nullptr);
    EXPECT_EQ(findPutRow(pixelPutBlend), nullptr);
    EXPECT_EQ(findPutRow(pixelPutRandom), nullptr);
    EXPECT_EQ(findPutRow(nullptr), nullptr);
}

// The counting put counts the calls of the routine it is handed to and writes nothing; only the
// dithering put is one whose result follows the order of its calls.
TEST_F(LayerBltTest, CountingPutCountsCallsAndWritesNothing) {
    sBGRA row[7];
    for (sBGRA& p : row) p = sBGRA::fromWord(kDst);
    const sBGRA src[7] = {};
    const uint64_t n = countPutCalls([&](fptrPixelPut4core put) {
        putLayerRow(SLayerPut{put, nullptr}, row, src, 7, 255);
        fillLayerRow(SLayerPut{put, nullptr}, row, kSrc, 5, 128);
    });
    EXPECT_EQ(n, 12u);
    for (const sBGRA& p : row) EXPECT_EQ(p.word(), kDst);
    EXPECT_EQ(takePutCount(), 0u);
    EXPECT_TRUE(putFollowsOrder(pixelPutRandom));
    EXPECT_FALSE(putFollowsOrder(pixelPutBlend));
    EXPECT_FALSE(putFollowsOrder(nullptr));
}

// Hand-worked: opacity 128, source alpha 200: effective alpha 128 x 200 div 255 = 100.
TEST_F(LayerBltTest, RowRoutinesHandWorked) {
    const uint32_t s = rgb(200, 100, 200, 140);
    sBGRA d = sBGRA::fromWord(kDst);
    putRowStdA(&d, reinterpret_cast<const sBGRA*>(&s), 1, 128);
    // R (100 x 100 + 200 x 155) div 255 = 160, G (200 x 100 + 100 x 155) div 255 = 139,
    // B (140 x 100 + 30 x 155) div 255 = 73; alpha kept.
    EXPECT_EQ(d.word(), rgb(160, 160, 139, 73));
    d = sBGRA::fromWord(kDst);
    putRowMulA(&d, reinterpret_cast<const sBGRA*>(&s), 1, 128);
    // inv = 255 - 100 x (255 - s) div 255: 195, 234, 210; then d x inv div 255.
    EXPECT_EQ(d.word(), rgb(160, 152, 91, 24));
}

// ---- view composition ---------------------------------------------------------------------------

// Every mode of the table through layerBltTo on one committed pixel, opacity 255, source alpha
// 255: the plain rule of the mode, destination alpha kept.
TEST_F(LayerBltTest, EveryModeThroughTheTable) {
    struct Case {
        TLayerMode mode;
        uint32_t src;
        uint32_t want;
    };
    const uint32_t kSoft = rgb(255, 100, 50, 0);
    const Case cases[] = {
        {LM_MUL, kSrc, rgb(160, 78, 78, 16)},          // d x s div 255
        {LM_ADD, kSrc, rgb(160, 255, 255, 170)},       // d + s, at most 255
        {LM_SUB, kSrc, rgb(160, 100, 0, 0)},           // d - s, at least 0
        {LM_STD, kSrc, rgb(160, 100, 200, 140)},       // s
        {LM_SCR, kSrc, rgb(160, 222, 222, 154)},       // d + s - d s div 255
        {LM_OVLY, kSrc, rgb(160, 188, 156, 32)},       // tested on d
        {LM_HARDLIGHT, kSrc, rgb(160, 156, 188, 52)},  // tested on s
        {LM_SOFTLIGHT, kSoft, rgb(160, 190, 63, 4)},   // s < 128 in every channel
        {LM_DIF, kSrc, rgb(160, 100, 100, 110)},
        {LM_EXCLUSION, kSrc, rgb(160, 144, 144, 138)},
        {LM_DARK, kSrc, rgb(160, 100, 100, 30)},
        {LM_LIGHT, kSrc, rgb(160, 200, 200, 140)},
        {LM_BURN, kSrc, rgb(160, 115, 58, 0)},
        {LM_DODGE, kSrc, rgb(160, 255, 255, 66)},
        {LM_HUE, kSrc, rgb(160, 14, 184, 82)},
        {LM_SATURATION, kSrc, rgb(160, 164, 110, 72)},
        {LM_COLOR, kSrc, rgb(160, 58, 157, 98)},
        {LM_LUMINOSITY, kSrc, rgb(160, 230, 145, 85)},
        {LM_SUBNEG, kSrc, rgb(160, 45, 45, 0)},          // d - (255 - s), at least 0
        {LM_LINEARLIGHT, kSrc, rgb(160, 144, 244, 54)},  // d + 2s - 256
        {LM_VIVIDLIGHT, kSrc, rgb(160, 185, 231, 33)},
        {LM_PINLIGHT, kSrc, rgb(160, 200, 145, 30)},
    };
    static_assert(sizeof(cases) / sizeof(cases[0]) == LM_MAX_NUM);
    for (const Case& c : cases) {
        CBlockVMTC img(40, 40);
        ASSERT_TRUE(img.setPixel(33, 35, c.src));
        TMTC dst(40, 40);
        dst.PixelFill(kDst);
        ASSERT_TRUE(img.layerBltTo(dst, attr(c.mode, 255), sPos{0, 0}, sBox{0, 0, 40, 40}, false));
        EXPECT_EQ(dst.getColor(33, 35), c.want) << "mode " << int(c.mode);
        // The rest of the committed block has alpha 0 and leaves the destination alone, except
        // where a mode changes a pixel even at alpha 0 (none of the table does).
        EXPECT_EQ(dst.getColor(32, 35), kDst) << "mode " << int(c.mode);
        EXPECT_EQ(dst.getColor(0, 0), kDst) << "mode " << int(c.mode);
    }
}

TEST_F(LayerBltTest, OpacityOfTheNormalLayer) {
    struct Case {
        uint8_t trans;
        bool result;
        uint32_t want;
    };
    // Source alpha 200: effective alpha trans x 200 div 255.
    const Case cases[] = {
        {0, false, kDst},
        {128, true, rgb(160, 160, 139, 73)},   // alpha 100
        {255, true, rgb(160, 121, 178, 116)},  // alpha 200
    };
    for (const Case& c : cases) {
        CBlockVMTC img(40, 40);
        img.setPixel(5, 6, rgb(200, 100, 200, 140));
        TMTC dst(40, 40);
        dst.PixelFill(kDst);
        EXPECT_EQ(img.layerBltTo(dst, attr(LM_STD, c.trans), sPos{0, 0}, sBox{0, 0, 40, 40}, false),
                  c.result);
        EXPECT_EQ(dst.getColor(5, 6), c.want) << int(c.trans);
    }
}

TEST_F(LayerBltTest, EmptyLayerWritesNothing) {
    CBlockVMTC img(100, 70);
    TMTC dst(100, 70);
    dst.PixelFill(kDst);
    // No traced rectangle: no walk runs, and nothing is written even through a mode whose
    // fill would change the destination.
    EXPECT_TRUE(img.layerBltTo(dst, attr(LM_STD, 255), sPos{0, 0}, sBox{0, 0, 100, 70}, false));
    for (int32_t y = 0; y < 70; ++y)
        for (int32_t x = 0; x < 100; ++x) ASSERT_EQ(dst.getColor(x, y), kDst);
}

// The composition through row routines (row by row across the blocks) gives the pixels of the
// mode's put applied to each pixel of the image, committed blocks, fills and empty blocks
// alike; so does a mode without a row routine.
TEST_F(LayerBltTest, CompositionGivesThePutOfEveryPixel) {
    for (const TLayerMode mode : {LM_STD, LM_MUL, LM_ADD}) {
        CBlockVMTC img(100, 70);
        Lcg g{99};
        // Blocks (0, 0), (1, 0), (3, 1), (2, 2) committed with noise; (2, 0) and (0, 2) fills.
        for (const sPos b : {sPos{0, 0}, sPos{1, 0}, sPos{3, 1}, sPos{2, 2}}) {
            for (int32_t y = b.Y * 32; y < std::min(b.Y * 32 + 32, 70); ++y)
                for (int32_t x = b.X * 32; x < std::min(b.X * 32 + 32, 100); ++x)
                    img.setPixel(x, y, g.next());
        }
        sBox f1{64, 0, 32, 32}, f2{0, 64, 32, 6};
        img.maskImage(f1, 0xFFFFFFFF, rgb(90, 10, 20, 30));
        img.maskImage(f2, 0xFFFFFFFF, rgb(255, 250, 20, 130));
        TMTC dst(90, 80), ref(90, 80);
        for (int32_t y = 0; y < 80; ++y) {
            for (int32_t x = 0; x < 90; ++x) {
                const uint32_t c = g.next();
                *reinterpret_cast<uint32_t*>(dst.seek(x, y)) = c;
                *reinterpret_cast<uint32_t*>(ref.seek(x, y)) = c;
            }
        }
        const sPos dpos{-7, 13};
        const sBox box{3, 2, 95, 66};
        ASSERT_TRUE(img.layerBltTo(dst, attr(mode, 170), dpos, box, false));
        const fptrPixelPut4core put = getLayerModeParam(mode)->fnPutA;
        for (int32_t y = box.y; y < box.y + box.h; ++y) {
            for (int32_t x = box.x; x < box.x + box.w; ++x) {
                const int32_t dx = dpos.X + x - box.x, dy = dpos.Y + y - box.y;
                if (dx < 0 || dy < 0 || dx >= 90 || dy >= 80) continue;
                const uint32_t s = img.getColor(x, y);
                // Only blocks with content are composed.
                const SBlockPack* p = img.getPixelBlock(x, y);
                if (!p->commit && p->bgCol.A == 0) continue;
                put(reinterpret_cast<psBGRA>(ref.seek(dx, dy)), s, 170);
            }
        }
        for (int32_t y = 0; y < 80; ++y)
            for (int32_t x = 0; x < 90; ++x)
                ASSERT_EQ(dst.getColor(x, y), ref.getColor(x, y))
                    << "mode " << int(mode) << " at " << x << "," << y;
    }
}

TEST_F(LayerBltTest, ModeWithoutARowIsRefused) {
    CBlockVMTC img(40, 40);
    img.setPixel(1, 1, kSrc);
    TMTC dst(40, 40);
    dst.PixelFill(kDst);
    EXPECT_FALSE(img.layerBltTo(dst, attr(22, 255), sPos{0, 0}, sBox{0, 0, 40, 40}, false));
    EXPECT_EQ(dst.getColor(1, 1), kDst);
    // The top bit of a mode byte is not part of the mode.
    EXPECT_TRUE(
        img.layerBltTo(dst, attr(0x80 + LM_STD, 255), sPos{0, 0}, sBox{0, 0, 40, 40}, false));
    EXPECT_EQ(dst.getColor(1, 1), rgb(160, 100, 200, 140));
}

// A 40 x 40 layer (a partial second block each way) composed at an offset: committed pixels,
// a block of visible fill and blocks without content, cut at the destination's edges.
TEST_F(LayerBltTest, AcrossBlockAndImageEdges) {
    CBlockVMTC img(40, 40);
    // Block (1, 0) (pixels 32..39 x 0..31): a visible fill, not committed.
    sBox fillBox{32, 0, 8, 32};
    ASSERT_TRUE(img.maskImage(fillBox, 0xFFFFFFFF, rgb(255, 10, 20, 30)));
    ASSERT_FALSE(isCommitted(img, 1, 0));
    img.setPixel(31, 31, kSrc);  // block (0, 0), its last pixel
    img.setPixel(32, 32, kSrc);  // block (1, 1), the partial corner block
    img.setPixel(39, 39, kSrc);  // the image's last pixel
    const sPos dpos{-3, 5};
    TMTC dst(36, 40);
    dst.PixelFill(kDst);
    ASSERT_TRUE(img.layerBltTo(dst, attr(LM_STD, 255), dpos, sBox{0, 0, 40, 40}, false));
    for (int32_t y = 0; y < 40; ++y) {
        for (int32_t x = 0; x < 36; ++x) {
            const int32_t sx = x - dpos.X, sy = y - dpos.Y;
            uint32_t want = kDst;
            if (sx >= 0 && sy >= 0 && sx < 40 && sy < 40) {
                if ((sx == 31 && sy == 31) || (sx == 32 && sy == 32) || (sx == 39 && sy == 39))
                    want = rgb(160, 100, 200, 140);
                else if (sx >= 32 && sy < 32)
                    want = rgb(160, 10, 20, 30);
            }
            ASSERT_EQ(dst.getColor(x, y), want) << x << "," << y;
        }
    }
    // Reading leaves the image as it was.
    EXPECT_FALSE(isCommitted(img, 1, 0));
}

TEST_F(LayerBltTest, BoxAndPointOutsideWriteNothing) {
    CBlockVMTC img(40, 40);
    img.setAlphaAll(255);
    TMTC dst(20, 20);
    dst.PixelFill(kDst);
    EXPECT_FALSE(img.layerBltTo(dst, attr(LM_STD, 255), sPos{20, 0}, sBox{0, 0, 40, 40}, false));
    // A box outside every traced rectangle runs no walk at all, which counts as true.
    EXPECT_TRUE(img.layerBltTo(dst, attr(LM_STD, 255), sPos{0, 0}, sBox{40, 0, 10, 10}, false));
    EXPECT_FALSE(img.layerBltTo(dst, attr(LM_STD, 255), sPos{-40, 0}, sBox{0, 0, 40, 40}, false));
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 20; ++x) ASSERT_EQ(dst.getColor(x, y), kDst);
    // A destination smaller than the image takes only what fits.
    EXPECT_TRUE(img.layerBltTo(dst, attr(LM_STD, 255), sPos{-30, -30}, sBox{0, 0, 40, 40}, false));
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 20; ++x)
            ASSERT_EQ(dst.getColor(x, y), x < 10 && y < 10 ? rgb(160, 255, 255, 255) : kDst);
}

TEST_F(LayerBltTest, DitheredCompositionRepeatsItsPatternAndKeepsTheLayerState) {
    CBlockVMTC img(64, 64);
    img.setAlphaAll(255);
    img.setPixel(0, 0, kSrc);  // one committed block, three of visible fill
    SLayerBltAttr a = attr(LM_STD, 255);
    a.ditherEnable = true;
    a.dither = 128;
    initRand(a.dizRand, 777u, 0, 255);
    const SRand before = a.dizRand;
    TMTC d1(64, 64), d2(64, 64);
    d1.PixelFill(kDst);
    d2.PixelFill(kDst);
    ASSERT_TRUE(img.layerBltTo(d1, a, sPos{0, 0}, sBox{0, 0, 64, 64}, false));
    ASSERT_TRUE(img.layerBltTo(d2, a, sPos{0, 0}, sBox{0, 0, 64, 64}, false));
    int changed = 0;
    for (int32_t y = 0; y < 64; ++y) {
        for (int32_t x = 0; x < 64; ++x) {
            ASSERT_EQ(d1.getColor(x, y), d2.getColor(x, y));
            changed += d1.getColor(x, y) != kDst;
        }
    }
    // About half the pixels at density 128; neither none nor all.
    EXPECT_GT(changed, 64 * 64 / 4);
    EXPECT_LT(changed, 64 * 64 * 3 / 4);
    EXPECT_EQ(a.dizRand.val, before.val);
    EXPECT_EQ(a.dizRand.cnt, before.cnt);
}

TEST_F(LayerBltTest, ThroughALayer) {
    CLayerData ld(0, false);
    ASSERT_TRUE(ld.createLayer(40, 40, LM_MUL));
    ld.imageTC->setPixel(3, 4, kSrc);
    ld.trans = 128;
    TMTC dst(40, 40);
    dst.PixelFill(kDst);
    ASSERT_TRUE(
        ld.imageTC->layerBltTo(dst, layerBltAttr(ld), sPos{0, 0}, sBox{0, 0, 40, 40}, false));
    // Effective alpha 128: inv = 255 - 128 x (255 - s) div 255 = 178, 228, 198.
    // R 200 x 178 div 255 = 139, G 100 x 228 div 255 = 89, B 30 x 198 div 255 = 23.
    EXPECT_EQ(dst.getColor(3, 4), rgb(160, 139, 89, 23));
    // The fill of a new multiply layer (white, alpha 0) leaves the rest alone.
    EXPECT_EQ(dst.getColor(4, 4), kDst);
    ld.trans = 0;
    EXPECT_FALSE(
        ld.imageTC->clipLayerBltTo(dst, layerBltAttr(ld), sPos{0, 0}, sBox{0, 0, 40, 40}, false));
}

// ---- old composition ----------------------------------------------------------------------------

TEST_F(LayerBltTest, OldCompositionUsesThePlainPutsOfTheOldModes) {
    struct Case {
        TLayerMode mode;
        uint32_t want;
    };
    // Source alpha 100, opacity 255: the old multiply, add and subtract ignore the source
    // alpha; every other mode is the normal put at 255 x 100 div 255 = 100.
    const uint32_t s = rgb(100, 100, 200, 140);
    const Case cases[] = {
        {LM_MUL, rgb(160, 78, 78, 16)},
        {LM_ADD, rgb(160, 255, 255, 170)},
        {LM_SUB, rgb(160, 100, 0, 0)},
        // R (100 x 100 + 200 x 155) div 255 = 160, G (200 x 100 + 100 x 155) div 255 = 139,
        // B (140 x 100 + 30 x 155) div 255 = 73.
        {LM_STD, rgb(160, 160, 139, 73)},
        {LM_SCR, rgb(160, 160, 139, 73)},
    };
    for (const Case& c : cases) {
        CLayerData ld(0, false);
        ASSERT_TRUE(ld.createLayer(40, 40, c.mode));
        ld.imageTC->setPixel(35, 2, s);
        TMTC dst(40, 40);
        dst.PixelFill(kDst);
        ASSERT_TRUE(
            ld.imageTC->layerOldBltTo(dst, layerBltAttr(ld), sPos{0, 0}, sBox{0, 0, 40, 40}));
        EXPECT_EQ(dst.getColor(35, 2), c.want) << int(c.mode);
    }
}

// ---- blits and mixes with flat images -----------------------------------------------------------

TEST_F(LayerBltTest, BltToAndFromAtTheThreeOpacities) {
    struct Case {
        uint32_t alpha;
        uint32_t committed;  // a committed pixel kSrc over kDst
    };
    // 128: pixelPutBlend, R (100 x 128 + 200 x 127) div 255 = 149, G 150, B 85, alpha kept.
    const Case cases[] = {{0, kDst}, {128, rgb(160, 149, 150, 85)}, {255, kSrc}};
    for (const Case& c : cases) {
        CBlockVMTC img(40, 40);
        img.setPixel(33, 1, kSrc);  // block (1, 0) committed
        sBox fb{0, 32, 32, 8};
        img.maskImage(fb, 0xFFFFFFFF, rgb(7, 1, 2, 3));  // block (0, 1) a fill
        TMTC dst(40, 40);
        dst.PixelFill(kDst);
        sPos d{0, 0};
        sBox b{0, 0, 40, 40};
        ASSERT_TRUE(img.bltTo(dst, d, b, c.alpha, true));
        EXPECT_EQ(dst.getColor(33, 1), c.committed) << c.alpha;
        // The fill of an uncommitted block goes over unchanged, all four bytes, at any
        // opacity; with fast, fills without alpha are skipped.
        EXPECT_EQ(dst.getColor(5, 35), rgb(7, 1, 2, 3)) << c.alpha;
        EXPECT_EQ(dst.getColor(5, 5), kDst) << c.alpha;

        // And back: a flat image into the layer image.
        CBlockVMTC back(40, 40);
        back.PixelFill(kDst);
        TMTC src(10, 10);
        src.PixelFill(kSrc);
        d = {28, 28};
        b = {0, 0, 10, 10};
        EXPECT_EQ(back.bltFrom(src, d, b, c.alpha), c.alpha != 0);
        EXPECT_EQ(back.getColor(28, 28), c.committed) << c.alpha;
        EXPECT_EQ(back.getColor(37, 37), c.committed) << c.alpha;
        EXPECT_EQ(back.getColor(27, 28), kDst) << c.alpha;
        EXPECT_EQ(back.getCommitCount(), c.alpha != 0 ? 4 : 0);
    }
}

TEST_F(LayerBltTest, BltFromChannelPaintsTheColourThroughThePut) {
    CBlockVMTC img(40, 40);
    TChannel ch(10, 10);
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 10; ++x) *ch.seek(x, y) = uint8_t(x * 20);
    sPos d{28, 30};
    sBox b{0, 0, 10, 10};
    ASSERT_TRUE(img.bltFromCH(ch, d, b, rgb(0, 255, 0, 0), pixelPutBlend));
    // Clipped to the image: 10 x 10 at (28, 30) leaves 10 x 10 inside, over four blocks.
    EXPECT_TRUE(isCommitted(img, 0, 0) && isCommitted(img, 1, 0) && isCommitted(img, 0, 1) &&
                isCommitted(img, 1, 1));
    // Over white, alpha 0: R stays 255; G and B fall to 255 x (255 - v) div 255 = 255 - v.
    EXPECT_EQ(img.getColor(28 + 3, 30 + 4), rgb(0, 255, 195, 195));
    EXPECT_EQ(img.getColor(28, 30), rgb(0, 255, 255, 255));
    EXPECT_EQ(img.getColor(27, 30), CBlockVMTC::kInitColor);
}

TEST_F(LayerBltTest, MixToFadesTheDestinationThenPuts) {
    CBlockVMTC img(40, 40);
    // Block (0, 0) committed with one pixel; block (1, 0) a visible fill; the others empty.
    img.setPixel(2, 2, rgb(255, 100, 200, 140));
    sBox fb{32, 0, 8, 32};
    img.maskImage(fb, 0xFFFFFFFF, rgb(255, 100, 200, 140));
    TMTC dst(40, 40);
    dst.PixelFill(rgb(200, 200, 100, 30));
    sPos d{0, 0};
    sBox b{0, 0, 40, 40};
    ASSERT_TRUE(img.mixTo(dst, d, b, 128, 128, pixelPutBlend));
    // Alpha 200 x 128 div 255 = 100; colour: pixelPutBlend at 128:
    // R (100 x 128 + 200 x 127) div 255 = 149, G (200 x 128 + 100 x 127) div 255 = 150,
    // B (140 x 128 + 30 x 127) div 255 = 85.
    EXPECT_EQ(dst.getColor(2, 2), rgb(100, 149, 150, 85));
    EXPECT_EQ(dst.getColor(35, 10), rgb(100, 149, 150, 85));
    // Empty blocks are mixed as well, with their fill colour (white): only the alpha shows it
    // here, the colour goes toward white.
    EXPECT_EQ(dst.getColor(3, 3) >> 24, 100u);
    // sA 0 changes nothing.
    TMTC dst2(40, 40);
    dst2.PixelFill(kDst);
    d = {0, 0};
    b = {0, 0, 40, 40};
    EXPECT_FALSE(img.mixTo(dst2, d, b, 128, 0, pixelPutBlend));
    EXPECT_EQ(dst2.getColor(2, 2), kDst);
}

TEST_F(LayerBltTest, MixToExVisitsOnlyTracedRectangles) {
    sTCMixParam mix;
    mix.c0 = sBGRA::fromWord(0);
    mix.fnPut1 = pixelPutBlend;
    mix.fnPut2 = pixelPutBlend;
    CBlockVMTC img(64, 64);
    TMTC dst(64, 64);
    dst.PixelFill(rgb(100, 200, 100, 30));
    // Nothing traced: nothing mixed, and the result is true.
    EXPECT_TRUE(img.mixToEx(dst, sPos{0, 0}, sBox{0, 0, 64, 64}, 255, 128, mix));
    EXPECT_EQ(dst.getColor(10, 10), rgb(100, 200, 100, 30));
    img.setPixel(40, 40, kSrc);
    EXPECT_TRUE(img.mixToEx(dst, sPos{0, 0}, sBox{0, 0, 64, 64}, 255, 128, mix));
    // e = 255 x 128 div 255 = 128, c = 100, g = 100 + 128 - 50 = 178; W from black:
    // after the destination (78, 39, 11), after the source (89, 119, 75); x 255 div 178.
    EXPECT_EQ(dst.getColor(40, 40), rgb(178, 127, 170, 107));
    // Block (1, 1)'s other pixels are mixed with its fill (alpha 0: e = 0, colour rescaled).
    EXPECT_NE(dst.getColor(41, 40), rgb(100, 200, 100, 30));
    // Block (0, 0) lies outside the tracer and is not touched.
    EXPECT_EQ(dst.getColor(10, 10), rgb(100, 200, 100, 30));
}

}  // namespace
