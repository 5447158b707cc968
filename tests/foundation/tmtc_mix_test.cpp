// Mixing with source and destination alphas, the parameterised compositing mix, and the
// anti-aliased circles of the 32-bit image.  Expected values are worked by hand.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "foundation/pixelput.h"
#include "foundation/tcmix.h"
#include "foundation/tmtc.h"
#include "foundation/tmtcglobals.h"

namespace {

// ---- mixWith / mixFill ----------------------------------------------------------------------

TEST(TMTCMix, DestinationAlphaThenPut) {
    TMTC dst(2, 1), src(2, 1);
    dst.fillAll(0xC8102030);  // A 200
    src.fillAll(0x00AABBCC);
    // A = mulTable[200][128] = 25600 div 255 = 100; the blend at 255 copies the colour only.
    ASSERT_TRUE(dst.mixWith(src, sPos{0, 0}, sBox{0, 0, 1, 1}, 128, 255, pixelPutBlend));
    EXPECT_EQ(dst.getColor(0, 0), 0x64AABBCCu);
    EXPECT_EQ(dst.getColor(1, 0), 0xC8102030u);
}

TEST(TMTCMix, ClipsAgainstBothImages) {
    TMTC dst(3, 1), src(2, 2);
    src.fillBox(0, 0, 1, 1, 0xFF0000FF);
    src.fillBox(1, 0, 1, 1, 0xFF00FF00);
    ASSERT_TRUE(dst.mixWith(src, sPos{2, 0}, sBox{0, 0, 2, 2}, 255, 255, pixelPutCopy));
    EXPECT_EQ(dst.getColor(2, 0), 0xFF0000FFu);
    EXPECT_EQ(dst.getColor(1, 0), 0u);
    EXPECT_FALSE(dst.mixWith(src, sPos{3, 0}, sBox{0, 0, 2, 2}, 255, 255, pixelPutCopy));
    EXPECT_FALSE(dst.mixWith(src, sPos{0, 0}, sBox{2, 0, 2, 2}, 255, 255, pixelPutCopy));
}

TEST(TMTCMix, RefusalsChangeNothing) {
    TMTC dst(2, 2), src(2, 2);
    dst.fillAll(0xC8102030);
    src.fillAll(0xFFFFFFFF);
    const sTCMixParam mix{sBGRA{}, 0, pixelPutBlend, pixelPutBlend};
    // sA = 0: nothing to mix, and the destination alpha is not faded either.
    EXPECT_FALSE(dst.mixWith(src, sPos{0, 0}, sBox{0, 0, 2, 2}, 128, 0, pixelPutBlend));
    EXPECT_FALSE(dst.mixFill(sBox{0, 0, 2, 2}, 0xFFFFFFFF, 128, 0, pixelPutBlend));
    EXPECT_FALSE(dst.mixWithEx(src, sPos{0, 0}, sBox{0, 0, 2, 2}, 128, 0, mix));
    EXPECT_FALSE(dst.mixFillEx(sBox{0, 0, 2, 2}, 0xFFFFFFFF, 128, 0, mix));
    // A destination alpha beyond the table, or no put.
    EXPECT_FALSE(dst.mixFill(sBox{0, 0, 2, 2}, 0xFFFFFFFF, 256, 255, pixelPutBlend));
    EXPECT_FALSE(dst.mixFillEx(sBox{0, 0, 2, 2}, 0xFFFFFFFF, 300, 255, mix));
    EXPECT_FALSE(dst.mixFill(sBox{0, 0, 2, 2}, 0xFFFFFFFF, 255, 255, nullptr));
    EXPECT_FALSE(dst.mixFill(sBox{2, 2, 2, 2}, 0xFFFFFFFF, 255, 255, pixelPutBlend));
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 2; ++x) EXPECT_EQ(dst.getColor(x, y), 0xC8102030u);
}

TEST(TMTCMix, MixFillBlendsTheColour) {
    TMTC dst(2, 1);
    dst.fillAll(0xFF000000);
    // Red 255 over 0 at 128 = 128; dA 255 keeps the alpha.
    ASSERT_TRUE(dst.mixFill(sBox{0, 0, 1, 5}, 0x00FF0000, 255, 128, pixelPutBlend));
    EXPECT_EQ(dst.getColor(0, 0), 0xFF800000u);
    EXPECT_EQ(dst.getColor(1, 0), 0xFF000000u);
}

// ---- mixPixelParam, mixWithEx, mixFillEx ----------------------------------------------------

// Destination (B 100, G 0, R 200, A 128) and source (B 50, G 255, R 0, A 255).
constexpr uint32_t kDst = 0x80C80064;
constexpr uint32_t kSrc = 0xFF00FF32;

struct MixCase {
    const char* name;
    uint32_t dst;
    uint32_t col;
    uint32_t dA, sA;
    bsMixTypeFlag flags;
    uint32_t want;
};

TEST(TMTCMixParam, CompositingMixTable) {
    // With sA 128: e = 128, c = 128, g = 128 + 128 - 64 = 192.
    //  plain: W = 0, then the old pixel at 128 -> (50, 0, 100), then the source at 128
    //         -> (50, 128, 49); x 255 div 192 -> B 66, G 170, R 65.
    //  init from source: W = source, old pixel at 128 -> (75, 127, 100), source at 128
    //         -> (62, 191, 49); -> B 82, G 253, R 65.
    // A transparent source: e = 0.  With mtfNopSrcTP nothing changes; without it g = 128 and
    // W = the old pixel at 128 = (50, 0, 100) -> B 99, R 199.
    const MixCase cases[] = {
        {"plain", kDst, kSrc, 255, 128, 0, 0xC041AA42},
        {"init from source", kDst, kSrc, 255, 128, mtfSet({mtfInitSrc}), 0xC041FD52},
        {"destination alpha faded first", 0xFFC80064, kSrc, 128, 128, 0, 0xC041AA42},
        {"transparent source kept out", kDst, 0x0000FF32, 255, 255, mtfSet({mtfNopSrcTP}), kDst},
        {"transparent source mixed", kDst, 0x0000FF32, 255, 255, 0, 0x80C70063},
        {"both transparent", 0x00C80064, 0x0000FF32, 255, 255, 0, 0x00C80064},
        {"opaque source", kDst, kSrc, 255, 255, 0, 0xFF00FF32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const sTCMixParam mix{sBGRA{}, c.flags, pixelPutBlend, pixelPutBlend};

        TMTC fill(2, 1);
        fill.fillAll(c.dst);
        ASSERT_TRUE(fill.mixFillEx(sBox{0, 0, 1, 1}, c.col, c.dA, c.sA, mix));
        EXPECT_EQ(fill.getColor(0, 0), c.want);
        EXPECT_EQ(fill.getColor(1, 0), c.dst);

        TMTC dst(2, 1), src(1, 1);
        dst.fillAll(c.dst);
        src.fillAll(c.col);
        ASSERT_TRUE(dst.mixWithEx(src, sPos{1, 0}, sBox{0, 0, 1, 1}, c.dA, c.sA, mix));
        EXPECT_EQ(dst.getColor(1, 0), c.want);
        EXPECT_EQ(dst.getColor(0, 0), c.dst);

        if (c.dA == 255) {
            sBGRA p = sBGRA::fromWord(c.dst);
            mixPixelParam(&p, c.col, c.sA, mix);
            EXPECT_EQ(p.word(), c.want);
        }
    }
}

TEST(TMTCMixParam, StartsFromTheNeutralColour) {
    // Only the second put: W = c0 = (B 10, G 20, R 30), then the source at e = 255 is added
    // (B 10 + 50 = 60, G 20 + 255 -> 255, R 30); g = 255.
    const sTCMixParam mix{sBGRA{10, 20, 30, 0}, 0, nullptr, pixelPutAdd};
    sBGRA p = sBGRA::fromWord(kDst);
    mixPixelParam(&p, kSrc, 255, mix);
    EXPECT_EQ(p.word(), 0xFF1EFF3Cu);
}

TEST(TMTCMixParam, FlagSets) {
    EXPECT_EQ(mtfSet({mtfInitSrc}), 0x08);
    EXPECT_EQ(mtfSet({mtfNopSrcTP}), 0x40);
    EXPECT_EQ(mtfSet({mtfNega, mtfNeutral}), 0x21);
    EXPECT_TRUE(mtfHas(0x48, mtfInitSrc));
    EXPECT_FALSE(mtfHas(0x48, mtfHLS));
}

// ---- circles --------------------------------------------------------------------------------

struct Rec {
    int32_t x, y;
    uint32_t a;
    bool operator==(const Rec&) const = default;
};

std::vector<Rec>* gRecorded = nullptr;

bool recordPut(TMTC&, int32_t x, int32_t y, uint32_t, uint32_t a) {
    gRecorded->push_back({x, y, a});
    return true;
}

class TMTCCircle : public ::testing::Test {
  protected:
    void SetUp() override {
        gRecorded = &puts;
        setTMTCExPut(recordPut);
    }
    void TearDown() override {
        setTMTCExPut(nullptr);
        gRecorded = nullptr;
    }
    std::vector<Rec> puts;
};

TEST_F(TMTCCircle, SmallCircleCoverage) {
    TMTC img(6, 6);
    // R2 = 16, centre (8, 8) in quarters; pixels 1..3 on each axis.  Pixel (1, 1): 8 of the
    // 16 points inside; (2, 1) and (1, 2): 11; (2, 2): 15; the pixels of column and row 3
    // have no corner inside.  Alphas 255 n div 16.
    img.exDrawCircle(2.0f, 2.0f, 1.0f, 0x00FFFFFF, 1.0f, true, false);
    EXPECT_EQ(puts, (std::vector<Rec>{{1, 1, 127}, {2, 1, 175}, {1, 2, 175}, {2, 2, 239}}));

    puts.clear();
    img.exDrawCircle(2.0f, 2.0f, 1.0f, 0x00FFFFFF, 1.0f, false, true);  // r < 3: no smoothing
    EXPECT_EQ(puts, (std::vector<Rec>{{1, 1, 255}, {2, 1, 255}, {1, 2, 255}, {2, 2, 255}}));

    puts.clear();
    img.exDrawCircle(2.0f, 2.0f, 1.0f, 0x00FFFFFF, 0.5f, false, false);  // a255 = 127
    EXPECT_EQ(puts.size(), 4u);
    EXPECT_EQ(puts[0].a, 127u);
}

TEST_F(TMTCCircle, HalfPixelRadiusDrawsNothing) {
    TMTC img(16, 16);
    img.exDrawCircle(10.5f, 10.5f, 0.5f, 0x00FFFFFF, 1.0f, true, false);
    EXPECT_TRUE(puts.empty());
}

TEST_F(TMTCCircle, SmoothWeights) {
    TMTC img(8, 8);
    img.exDrawCircle(4.0f, 4.0f, 3.0f, 0x00FFFFFF, 1.0f, true, true);
    auto at = [&](int32_t x, int32_t y) -> int64_t {
        for (const Rec& r : puts)
            if (r.x == x && r.y == y) return r.a;
        return -1;
    };
    // R2 = 144.  (4, 4): d 0, w 255 -> 255 x 255 >> 8 = 254.  (3, 4): d 16, w 255 - 28 = 227
    // -> 226.  (2, 2): d 128, w 255 - 226 = 29 -> 28.  (6, 4): d 64, w 142, a corner outside
    // but all 16 points inside -> 255 x 142 x 16 >> 12 = 141.
    EXPECT_EQ(at(4, 4), 254);
    EXPECT_EQ(at(3, 4), 226);
    EXPECT_EQ(at(2, 2), 28);
    EXPECT_EQ(at(6, 4), 141);
    EXPECT_EQ(at(7, 4), -1);  // no corner inside
}

TEST_F(TMTCCircle, LargeRadiiUse64BitSquares) {
    // r = 1000 at (804, 4): R2 = 16e6; pixel (4, 4) has u = -3200 and d = 10240000, whose
    // d x 255 does not fit 32 bits: w = 255 - 163 = 92 -> 255 x 92 >> 8 = 91.  Pixel (0, 0):
    // d = 3216^2 + 16^2 = 10342912, w = 255 - 164 = 91 -> 90.
    TMTC img(8, 8);
    img.exDrawCircle(804.0f, 4.0f, 1000.0f, 0x00FFFFFF, 1.0f, true, true);
    ASSERT_EQ(puts.size(), 64u);
    EXPECT_EQ(puts[0], (Rec{0, 0, 90}));
    EXPECT_EQ(puts[4 * 8 + 4], (Rec{4, 4, 91}));

    // r = 20000 at (20004, 4): R2 = 6.4e9 (beyond 32 bits).  Column 4 (u = -80000) has its
    // right corners inside and 12 of 16 points: 191; columns 5..7 are wholly inside.
    puts.clear();
    img.exDrawCircle(20004.0f, 4.0f, 20000.0f, 0x00FFFFFF, 1.0f, true, false);
    ASSERT_EQ(puts.size(), 32u);
    for (const Rec& r : puts) EXPECT_EQ(r.a, r.x == 4 ? 191u : 255u) << r.x << "," << r.y;
    EXPECT_EQ(puts[0], (Rec{4, 0, 191}));
}

TEST_F(TMTCCircle, WildInputsDrawNothing) {
    TMTC img(8, 8);
    img.exDrawCircle(std::nanf(""), 4.0f, 3.0f, 0, 1.0f, true, true);
    img.exDrawCircle(4.0f, 4.0f, std::nanf(""), 0, 1.0f, true, true);
    img.exDrawCircle(4.0f, 4.0f, 3.0f, 0, std::nanf(""), true, true);
    img.exDrawCircle(4.0f, 4.0f, -3.0f, 0, 1.0f, true, true);
    img.exDrawCircle(1e30f, -1e30f, 1e30f, 0, 1.0f, true, true);
    img.exDrawCircle(-100.0f, -100.0f, 5.0f, 0, 1.0f, true, true);
    EXPECT_TRUE(puts.empty());
    // An alpha above 1 is kept to 255.
    img.exDrawCircle(4.0f, 4.0f, 1.0f, 0, 3.0f, false, false);
    ASSERT_FALSE(puts.empty());
    EXPECT_EQ(puts[0].a, 255u);
}

TEST(TMTCCircleDefault, DefaultPutBlendsAndPv11PutsHalfDelta) {
    ASSERT_EQ(tmtcExPut(), tmtcExPutDefault);
    TMTC img(6, 6);
    img.fillAll(0xFF000000);
    // White blended over black at alpha a gives a in each channel.
    img.exDrawCircle(2.0f, 2.0f, 1.0f, 0x00FFFFFF, 1.0f, true, false);
    EXPECT_EQ(img.getColor(1, 1), 0xFF7F7F7Fu);
    EXPECT_EQ(img.getColor(2, 2), 0xFFEFEFEFu);
    EXPECT_EQ(img.getColor(3, 3), 0xFF000000u);

    // Half delta: halves 127 - 0, 2 x a x 127 div 255: a 127 -> 126, 175 -> 174, 239 -> 238.
    TMTC pv(6, 6);
    pv.fillAll(0xFF000000);
    pv.pv11_DrawCircle(2.0f, 2.0f, 1.0f, 0x00FFFFFF, 1.0f, true, false);
    EXPECT_EQ(pv.getColor(1, 1), 0xFF7E7E7Eu);
    EXPECT_EQ(pv.getColor(2, 1), 0xFFAEAEAEu);
    EXPECT_EQ(pv.getColor(2, 2), 0xFFEEEEEEu);
}

TEST(TMTCGlobals, ExPutCanBeReplacedAndRestored) {
    EXPECT_EQ(tmtcExPut(), tmtcExPutDefault);
    setTMTCExPut(recordPut);
    EXPECT_EQ(tmtcExPut(), recordPut);
    setTMTCExPut(nullptr);
    EXPECT_EQ(tmtcExPut(), tmtcExPutDefault);
    TMTC img(1, 1);
    EXPECT_TRUE(tmtcExPutDefault(img, 0, 0, 0x00FFFFFF, 255));
    EXPECT_FALSE(tmtcExPutDefault(img, 1, 0, 0x00FFFFFF, 255));
    EXPECT_EQ(img.getColor(0, 0), 0x00FFFFFFu);
}

}  // namespace
