// The resampling source of the geometric kernels and the area samples, worked by hand.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "document/image/layermodetable.h"
#include "filters/areasample.h"
#include "filters/fltpixel.h"
#include "filters/scaleimagefilter.h"
#include "fltfixture.h"
#include "foundation/pixelword.h"
#include "foundation/scaleimage.h"
#include "foundation/tmtc.h"

namespace {

uint32_t half(const CMaskData*, const sPos*, int32_t, int32_t) {
    return 128;
}
uint32_t none(const CMaskData*, const sPos*, int32_t, int32_t) {
    return 0;
}

void fillLayer(FilterLayer& l, uint32_t c) {
    for (int32_t y = 0; y < l.layer.height(); ++y)
        for (int32_t x = 0; x < l.layer.width(); ++x) l.set(x, y, c);
}

TEST(ScaleImageFilter, OutsideTheLayerIsTheUndefinedColour) {
    FilterLayer l(2, 2);
    fillLayer(l, 0xFF204060);
    l.p.layerMode = LM_MUL;
    const uint32_t fill = getLayerModeBgColor(LM_MUL) & 0x00FFFFFFu;
    for (bool protect : {false, true}) {
        l.p.layerPrt = protect;
        CScaleImageFilter s(l.p, NoOutside, false);
        sBGRA c;
        s.GetColorAA(c, sFXPos{-0x50000, 0x8000});
        EXPECT_EQ(c.word(), fill | (protect ? 0xFF000000u : 0u));
        s.GetColorAA2(c, sFXPos{0x8000, 0x90000});
        EXPECT_EQ(c.word(), fill | (protect ? 0xFF000000u : 0u));
    }
}

TEST(ScaleImageFilter, SelectedPixelsComeFromTheSource) {
    // A uniform opaque layer: the one-pixel box around a pixel centre averages to its colour
    // (its sliver of 1 / 65536 into the next pixel has the same colour).
    FilterLayer l(2, 2);
    fillLayer(l, 0xFF204060);
    CScaleImageFilter s(l.p, UndefOutside, true);
    sBGRA c;
    s.GetColorAA(c, sFXPos{0x8000, 0x8000});
    EXPECT_EQ(c.word(), 0xFF204060u);
    s.GetColorAA2(c, sRect{0, 0, 0x10000, 0x10000});
    EXPECT_EQ(c.word(), 0xFF204060u);
}

TEST(ScaleImageFilter, StrengthBlendsSourceAndUndefinedColour) {
    FilterLayer l(2, 2);
    fillLayer(l, 0xFF000000);
    // Strength 0: every source pixel is the undefined colour (white, alpha 0).
    l.p.fnEffectMask = none;
    sBGRA c;
    CScaleImageFilter s0(l.p, NoOutside, false);
    s0.GetColorAA(c, sFXPos{0x8000, 0x8000});
    EXPECT_EQ(c.word(), getLayerModeBgColor(LM_STD) & 0x00FFFFFFu);
    // Strength 128 over white of alpha 0: alpha 255 * e >> 23 = 128, then black over white
    // at 128: 255 * (8388735 - e) >> 23 = 127.
    l.p.fnEffectMask = half;
    ASSERT_EQ(getLayerModeBgColor(LM_STD) & 0x00FFFFFFu, 0x00FFFFFFu);
    CScaleImageFilter s1(l.p, NoOutside, false);
    s1.GetColorAA(c, sFXPos{0x8000, 0x8000});
    EXPECT_EQ(c.word(), 0x807F7F7Fu);
}

// A 2 x 2 opaque layer of greys 40, 80 / 120, 160 in the overlay mode, whose fill colour is
// grey 127.  Boxes that reach past any edge of the layer, by a part of a pixel or by several,
// count what lies outside as the undefined colour over its whole area: grey 127, opaque with
// the protection, alpha 0 without it.  Neither the edge type nor the use-out-mask flag changes
// the sampling.
TEST(ScaleImageFilter, BoxesPastTheEdgeCountTheOutsideAsUndefined) {
    struct Case {
        const char* name;
        sRect box;
        uint32_t plain, weighted;        // without the protection
        uint32_t plainPrt, weightedPrt;  // with it
    };
    // Half of a 4 x 2 (2 x 4) box outside: (40 + 80 + 120 + 160 + 4 x 127) / 8 = 113.5 -> 113;
    // alpha 4 x 255 / 8 = 127.5 -> 127; alpha-weighted 400 x 255 / (4 x 255) = 100.
    // A pixel box on a corner, a quarter inside: 160 / 4 + 127 x 3 / 4 = 135.25 -> 135 at the
    // bottom right, 40 / 4 + 95.25 = 105.25 -> 105 at the top left; alpha 63.75 -> 63.
    // Row 0 from column 1 to 5: (80 + 3 x 127) / 4 = 115.25 -> 115.
    const Case cases[] = {
        {"rightHalf", {0, 0, 0x40000, 0x20000}, 0x7F717171, 0x7F646464, 0xFF717171, 0xFF717171},
        {"bottomHalf", {0, 0, 0x20000, 0x40000}, 0x7F717171, 0x7F646464, 0xFF717171, 0xFF717171},
        {"leftHalf",
         {-0x20000, 0, 0x20000, 0x20000},
         0x7F717171,
         0x7F646464,
         0xFF717171,
         0xFF717171},
        {"topHalf",
         {0, -0x20000, 0x20000, 0x20000},
         0x7F717171,
         0x7F646464,
         0xFF717171,
         0xFF717171},
        {"bottomRightCorner",
         {0x18000, 0x18000, 0x28000, 0x28000},
         0x3F878787,
         0x3FA0A0A0,
         0xFF878787,
         0xFF878787},
        {"topLeftCorner",
         {-0x8000, -0x8000, 0x8000, 0x8000},
         0x3F696969,
         0x3F282828,
         0xFF696969,
         0xFF696969},
        {"farPastTheRight",
         {0x10000, 0, 0x50000, 0x10000},
         0x3F737373,
         0x3F505050,
         0xFF737373,
         0xFF737373},
        // Wholly outside: the undefined colour; alpha-weighted without the protection the
        // alpha sum is 0, which gives white of alpha 0.
        {"wholyOutside",
         {-0x40000, 0x8000, -0x30000, 0x18000},
         0x007F7F7F,
         0x00FFFFFF,
         0xFF7F7F7F,
         0xFF7F7F7F},
    };
    FilterLayer l(2, 2);
    l.fill([](int32_t x, int32_t y) {
        return 0xFF000000u | 0x010101u * uint32_t(40 + 40 * x + 80 * y);
    });
    l.p.layerMode = LM_OVLY;
    ASSERT_EQ(getLayerModeBgColor(LM_OVLY) & 0x00FFFFFFu, 0x7F7F7Fu);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (eEdgeType edge : {NoOutside, UndefOutside, RepeatOutside, WrapOutside}) {
            for (bool outMask : {false, true}) {
                SCOPED_TRACE(int(edge) * 2 + int(outMask));
                for (bool protect : {false, true}) {
                    l.p.layerPrt = protect;
                    CScaleImageFilter s(l.p, edge, outMask);
                    sBGRA col;
                    s.GetColorAA(col, c.box);
                    EXPECT_EQ(col.word(), protect ? c.plainPrt : c.plain) << protect;
                    s.GetColorAA2(col, c.box);
                    EXPECT_EQ(col.word(), protect ? c.weightedPrt : c.weighted) << protect;
                }
            }
        }
    }
}

TEST(ScaleImageFilter, PointBoxesOnTheCornersReachOutside) {
    // The box around a point is a pixel and 1 / 65536 of one, which moves none of the values
    // above by a whole unit: the corner points give the corner boxes' colours.
    FilterLayer l(2, 2);
    l.fill([](int32_t x, int32_t y) {
        return 0xFF000000u | 0x010101u * uint32_t(40 + 40 * x + 80 * y);
    });
    l.p.layerMode = LM_OVLY;
    CScaleImageFilter s(l.p, NoOutside, false);
    sBGRA col;
    s.GetColorAA(col, sFXPos{0, 0});
    EXPECT_EQ(col.word(), 0x3F696969u);
    s.GetColorAA2(col, sFXPos{0, 0});
    EXPECT_EQ(col.word(), 0x3F282828u);
    s.GetColorAA(col, sFXPos{0x20000, 0x20000});
    EXPECT_EQ(col.word(), 0x3F878787u);
    s.GetColorAA2(col, sFXPos{0x20000, 0x20000});
    EXPECT_EQ(col.word(), 0x3FA0A0A0u);
}

// A 2 x 2 source of grey 100, opaque; bounds the whole source.
class AreaSample : public ::testing::Test {
  protected:
    AreaSample() : src(2, 2), scaler(&src, nullptr) {
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 2; ++x) storeWord(src.seek(x, y), 0xFF646464);
    }
    TMTC src;
    CScaleImageTMTC scaler;
    const sRect bounds{0, 0, 0x20000, 0x20000};
    const sBGRA undef = sBGRA::fromWord(0x00000000);
};

void fadeAlpha(sBGRA& c, sBGRA, float t) {
    scaleAlpha(c, t);
}

TEST_F(AreaSample, BlendCountsTheOutsideAsUndefined) {
    sBGRA out;
    sampleBlend(out, undef, scaler, mixColor, bounds, sRect{0, 0, 0x10000, 0x10000});
    EXPECT_EQ(out.word(), 0xFF646464u);
    // Half outside: the average 100 mixed half and half with black: 50; alpha stays.
    sampleBlend(out, undef, scaler, mixColor, bounds, sRect{-0x8000, 0, 0x8000, 0x10000});
    EXPECT_EQ(out.word(), 0xFF323232u);
    // Wholly outside: the undefined colour.
    sampleBlend(out, undef, scaler, mixColor, bounds, sFXPos{-0x30000, 0x8000});
    EXPECT_EQ(out.word(), 0u);
}

TEST_F(AreaSample, FadeKeepsHalfAPixelInside) {
    sBGRA out;
    // Left of the bounds: clamped to [0, 0.5) x [0, 1), half of the full area: alpha
    // 255 * 0.5 = 127.5 -> 128.
    sampleFade(out, scaler, fadeAlpha, bounds, sRect{-0x20000, 0, -0x10000, 0x10000});
    EXPECT_EQ(out.word(), 0x80646464u);
    sampleFadeAlpha(out, scaler, fadeAlpha, bounds, sFXPos{0x8000, 0x8000});
    EXPECT_EQ(out.word(), 0xFF646464u);
}

// A 3 x 2 source that notes the farthest column and row it is asked for.
class EdgeWatch : public CScaleImage {
  public:
    EdgeWatch() : img(3, 2) {
        img.fillAll(0xFF646464);
        srcSize = {3, 2};
    }
    uint8_t* seekSrc(int32_t x, int32_t y) const override {
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
        return img.seek(std::min(x, 2), std::min(y, 1));
    }
    uint8_t* seekDst(int32_t, int32_t) const override { return nullptr; }
    TMTC img;
    mutable int32_t maxX = -1, maxY = -1;
};

TEST(AreaSampleEdge, BoxesEndingAtTheEdgeReadNothingBeyondIt) {
    const sRect bounds{0, 0, 0x30000, 0x20000};
    const sBGRA undef = sBGRA::fromWord(0);
    // Boxes whose right or bottom edge lies exactly on the image's edge, or beyond it.
    const sRect boxes[] = {
        {0x20000, 0x10000, 0x30000, 0x20000}, {0x28000, 0x18000, 0x38000, 0x28000},
        {0x10000, 0, 0x30000, 0x20000},       {0x2C000, 0x1C000, 0x30000, 0x20000},
        {0x30000, 0x20000, 0x40000, 0x30000},
    };
    for (const sRect& b : boxes) {
        SCOPED_TRACE(b.x0);
        EdgeWatch w;
        sBGRA out;
        sampleFade(out, w, mixColor, bounds, b);
        sampleFadeAlpha(out, w, mixColor, bounds, b);
        sampleBlend(out, undef, w, mixColor, bounds, b);
        sampleFade(out, w, mixColor, bounds, sFXPos{b.x0 + 0x8000, b.y0 + 0x8000});
        sampleBlend(out, undef, w, mixColor, bounds, sFXPos{b.x0 + 0x8000, b.y0 + 0x8000});
        EXPECT_LE(w.maxX, 2);
        EXPECT_LE(w.maxY, 1);
    }
}

}  // namespace
