// The level-4 pen renderer: configuration and queries, the stamping formula on tiny images,
// and the render modes (eraser, blur, watercolour, lightness curve, rub pens).

#include "document/pen/penrender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "document/image/blockvmtc.h"
#include "document/pen/paperpixelput.h"
#include "foundation/channel.h"
#include "foundation/fixedpoint.h"
#include "foundation/tmtc.h"
#include "paint/penshapeobj.h"
#include "paint/stroke.h"
#include "tests/document/pentip_fixture.h"
#include "tests/document/putslots_saved.h"
#include "tests/document/strokepaper_fake.h"

namespace {

// Puts that show what the renderer asked for: the channel value becomes the coverage (or
// counts the puts), the image pixel becomes the colour with the coverage as its alpha (or the
// colour alone).
void put8Coverage(uint8_t* dst, int32_t, int32_t, uint32_t, uint32_t a) {
    *dst = uint8_t(a);
}
void put8Count(uint8_t* dst, int32_t, int32_t, uint32_t, uint32_t) {
    ++*dst;
}
void put32Coverage(psBGRA dst, int32_t, int32_t, uint32_t col, uint32_t a) {
    *dst = sBGRA::fromWord(col);
    dst->A = uint8_t(a);
}
void put32Colour(psBGRA dst, int32_t, int32_t, uint32_t col, uint32_t) {
    *dst = sBGRA::fromWord(col);
}
// A final colour put no renderer installs itself.
void colourPutMarker(psBGRA, uint32_t, uint32_t) {}

uint32_t pixel(const TMTC& tc, int32_t x, int32_t y) {
    return reinterpret_cast<const sBGRA*>(tc.seek(x, y))->word();
}
uint8_t alphaAt(const TMTC& tc, int32_t x, int32_t y) {
    return reinterpret_cast<const sBGRA*>(tc.seek(x, y))->A;
}
uint8_t valueAt(const TChannel& ch, int32_t x, int32_t y) {
    return *ch.seek(x, y);
}

class PenRenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        strokePut8 = put8Coverage;
        strokePut32 = put32Coverage;
        strokeValuePut8 = putMaxScaled;
        strokeColorPut = colourPutMarker;
        paper.level = PAINT_LEVEL_pV4;
        render.setPaper(&paper);
    }

    // A round tip of radius r, with or without the hard edge.
    void roundTip(float r, bool antiOff) {
        SPenParam prm;
        penParamInit(prm, r);
        render.changePenParam(&prm);
        SPenAttr atr;
        atr.antiOff = antiOff ? 1 : 0;
        render.changePenAttr(&atr);
    }
    void setMode(uint8_t mode, int32_t e1 = 0, int32_t e2 = 0, int32_t e3 = 0, int32_t sub = 0) {
        SPenRenderAttr a;
        a.renderMode = mode;
        a.subRenderMode = uint8_t(sub);
        a.param1 = LDATA::fromWords(uint16_t(e1), uint16_t(e2));
        a.param2 = LDATA::fromWords(uint16_t(e3), 0);
        render.changeRenderAttr(&a, 7);
    }

    const CStrokeSlotsKeeper savedSlots;
    TStroke stroke{5};
    FakePaper paper;
    CPenRender render{&stroke};
};

// ---- configuration and queries ----------------------------------------------------------------

TEST_F(PenRenderTest, StartsWithATenPixelRoundTip) {
    SPenParam prm;
    render.getPenParam(prm);
    SPenParam want;
    penParamInit(want, 10.0f);
    EXPECT_TRUE(penParamEqual(prm, want));
    SPenColor col;
    render.getPenColor(col);
    EXPECT_EQ(col.fgCol, 0xFFFFFFu);
    EXPECT_EQ(col.bgCol, 0u);
    SPenRenderAttr attr;
    render.getRenderAttr(attr);
    EXPECT_EQ(attr.renderMode, 0);
    EXPECT_EQ(attr.renderType, 0);
    EXPECT_FALSE(render.isEnbRender1());
    EXPECT_FLOAT_EQ(render.getPenRadius(), 10.0f);
    EXPECT_EQ(render.shape().mapObj->mapMaxIdx, 2047);
}

TEST_F(PenRenderTest, SettersAnswerWhetherTheyChangedSomething) {
    SPenColor col{0x112233, 0x445566};
    EXPECT_TRUE(render.changePenColor(&col));
    EXPECT_FALSE(render.changePenColor(&col));
    EXPECT_FALSE(render.changePenColor(nullptr));

    SGradeMapParam map;
    gradeMapParamInit(map);
    map.flatRate = 500;
    EXPECT_TRUE(render.changeGradeParam(&map));
    EXPECT_FALSE(render.changeGradeParam(&map));

    SPenShapeData data;
    render.getPenShapeData(data);
    EXPECT_EQ(data.map.flatRate, 500);
    EXPECT_FALSE(render.setPenShapeData(&data));
    data.attr.antiOff = 1;
    EXPECT_TRUE(render.setPenShapeData(&data));

    EXPECT_TRUE(render.changeMode(PRMODE_Blur, 255, -1, 1));
    EXPECT_FALSE(render.changeMode(255, 255, -1, 1));
    EXPECT_TRUE(render.isEnbRender1());

    render.setStroke(nullptr);
    EXPECT_FALSE(render.updatePenColor());
    render.setStroke(&stroke);
    stroke.SetDrawColor(0x00ABCDEF);
    EXPECT_TRUE(render.updatePenColor());
    render.getPenColor(col);
    EXPECT_EQ(col.fgCol, 0x00ABCDEFu);
}

TEST_F(PenRenderTest, RadiusSpacingAndDabSizeOfARoundTip) {
    SPenParam prm;
    penParamInit(prm, 8.0f);
    prm.radiusMin = 250;
    render.changePenParam(&prm);
    EXPECT_FLOAT_EQ(render.getPenRadius(), 8.0f);
    EXPECT_FLOAT_EQ(render.getPenMinRadius(6.0f), 1.5f);
    EXPECT_FLOAT_EQ(render.calcPenSpacing(8.0f, 0.25f), 2.0f);
    sSize sz;
    render.calcEffectivePenSize(2.2f, &sz);
    EXPECT_EQ(sz.x, 3);
    EXPECT_EQ(sz.y, 3);
}

TEST_F(PenRenderTest, RadiusSpacingAndDabSizeOfAnImageTip) {
    auto tip = imageTip(0);
    tip->PenParamPtr()->radiusMin = 500;
    render.setPenShapeObj(tip.get(), true, true, true);
    // No zoom is saved before the stroke starts.
    EXPECT_FLOAT_EQ(render.getPenRadius(), 0.0f);
    TMTC tc(16, 16);
    tc.PixelFill(0);
    render.startRender(tc, 8, 8, 1);
    EXPECT_FLOAT_EQ(render.getPenRadius(), 100.0f);
    // zmin 100 + 50 x (100 - 100) div 100; at zoom 300: 100 + 50 x 200 div 100 = 200.
    EXPECT_FLOAT_EQ(render.getPenMinRadius(100.0f), 100.0f);
    ASSERT_TRUE(tip->changeZoom(300));
    EXPECT_FLOAT_EQ(render.getPenMinRadius(100.0f), 200.0f);
    // spacing x image radius 4 x zoom 300 x 0.01.
    EXPECT_FLOAT_EQ(render.calcPenSpacing(1.0f, 0.5f), 6.0f);
    // A dab at zoom 100 (the radius given) paints the dark tip round its centre.
    const SStrokeData s{8.0f, 8.0f, 1.0f};
    EXPECT_TRUE(render.render(tc, &s, 100.0f, 0x00112233));
    EXPECT_EQ(tip->ZoomRate(), 100);
    EXPECT_GT(alphaAt(tc, 8, 8), 0);
    sSize sz;
    render.calcEffectivePenSize(100.0f, &sz);
    EXPECT_EQ(sz.x, fixCeil(render.shape().szR.x));
    EXPECT_GE(sz.x, 2);
    ASSERT_TRUE(tip->changeZoom(300));
    // The stroke's end gives the preset its zoom back.
    render.endRender();
    EXPECT_EQ(tip->ZoomRate(), 100);
    // Without an image the dab size is the radius's ceiling again.
    render.setPenShapeObj(nullptr, false, false, false);
    render.calcEffectivePenSize(2.2f, &sz);
    EXPECT_EQ(sz.x, 3);
}

// ---- stamping ---------------------------------------------------------------------------------

// With the hard edge the centre's map value is opaque (255 x 65536), so the put value is
// (255 x 65536 x pres) >> 32 and nothing is put unless the product exceeds 0xFFFF.
TEST_F(PenRenderTest, StampValueIsTheMapValueTimesThePressure) {
    roundTip(2.0f, true);
    struct Case {
        int32_t pres;  // 16.16
        int32_t want;  // at the centre; 0 untouched
    };
    const Case cases[] = {{0x10000, 255}, {0x8000, 127}, {258, 1}, {257, 0}, {1, 0}};
    for (const Case& c : cases) {
        TChannel ch(8, 8);
        ch.PixelFill(0);
        const SStrokeData s{4.0f, 4.0f, fixToFloat(c.pres)};
        const bool painted = render.render1(ch, &s, 2.0f, 255);
        EXPECT_TRUE(painted) << c.pres;
        EXPECT_EQ(valueAt(ch, 4, 4), c.want) << c.pres;
        EXPECT_EQ(render.lastDab().pres, c.pres);
        // The box is (2, 2) to (6, 6), right and bottom excluded.
        const sRect box{2, 2, 6, 6};
        EXPECT_EQ(render.lastDab().rect.x0, box.x0);
        EXPECT_EQ(render.lastDab().rect.y1, box.y1);
        EXPECT_EQ(valueAt(ch, 6, 4), 0);
        EXPECT_EQ(valueAt(ch, 1, 4), 0);
    }
}

TEST_F(PenRenderTest, HardEdgeMakesEveryCoveredCellOpaque) {
    for (const bool antiOff : {false, true}) {
        roundTip(2.0f, antiOff);
        TChannel ch(8, 8);
        ch.PixelFill(0);
        const SStrokeData s{4.25f, 3.5f, 1.0f};
        ASSERT_TRUE(render.render1(ch, &s, 2.0f, 255));
        const CPenShape& shape = render.shape();
        const SPenRenderParam4& d = render.lastDab();
        int32_t opaque = 0;
        for (int32_t j = 0; j < 8; ++j) {
            for (int32_t i = 0; i < 8; ++i) {
                const bool inBox =
                    i >= d.rect.x0 && i < d.rect.x1 && j >= d.rect.y0 && j < d.rect.y1;
                const int32_t v = inBox ? shape.getValueCenter((i << 16) - d.pos.x + 0x8000,
                                                               (j << 16) - d.pos.y + 0x8000)
                                        : 0;
                int32_t want = v >> 16;
                if (antiOff) want = v >= 1 ? 255 : 0;
                EXPECT_EQ(valueAt(ch, i, j), want) << i << "," << j << " antiOff " << antiOff;
                if (valueAt(ch, i, j) == 255) ++opaque;
            }
        }
        if (antiOff) {
            EXPECT_GT(opaque, 4);
        }
    }
}

TEST_F(PenRenderTest, NoDabWithoutPressureOutsideTheTargetOrAboveTheLargestTip) {
    roundTip(2.0f, true);
    TMTC tc(8, 8);
    tc.PixelFill(0);
    const SStrokeData none{4.0f, 4.0f, 0.0f};
    EXPECT_FALSE(render.render(tc, &none, 2.0f, 0x00102030));
    const SStrokeData outside{-10.0f, 4.0f, 1.0f};
    EXPECT_FALSE(render.render(tc, &outside, 2.0f, 0x00102030));
    const SStrokeData inside{4.0f, 4.0f, 1.0f};
    EXPECT_FALSE(render.render(tc, &inside, 600.0f, 0x00102030));
    for (int32_t j = 0; j < 8; ++j)
        for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(pixel(tc, i, j), 0u);
    EXPECT_TRUE(render.render(tc, &inside, 2.0f, 0x00102030));
    EXPECT_EQ(pixel(tc, 4, 4), 0xFF102030u);
}

TEST_F(PenRenderTest, ChannelPenOfSmallRadiiRendersByRowsThenByColumns) {
    strokePut8 = put8Count;
    struct Case {
        float r;
        int32_t passes;
    };
    const Case cases[] = {{2.0f, 2}, {0.5f, 2}, {3.0f, 1}, {0.4f, 1}};
    for (const Case& c : cases) {
        roundTip(c.r, true);
        TChannel ch(12, 12);
        ch.PixelFill(0);
        const SStrokeData s{6.5f, 6.5f, 1.0f};
        EXPECT_TRUE(render.renderPen1(ch, &s, c.r, 255));
        EXPECT_EQ(valueAt(ch, 6, 6), c.passes) << c.r;
        SPenRenderAttr attr;
        render.getRenderAttr(attr);
        EXPECT_EQ(attr.shapeMode, PSMODE_Std);
        if (c.passes == 2) {
            EXPECT_FALSE(render.shapeDirX());
        }
        render.setShapeDirX(true);
    }
}

// Only a stroke's start saves the image tip's zoom: a second end after a stroke (zoom 100
// saved) leaves the preset's zoom 250 as it is, and an end after another tip was taken leaves
// both tips' zooms alone.
TEST_F(PenRenderTest, EndGivesTheZoomBackOnlyToTheTipTheStartSavedItFrom) {
    auto tip = imageTip(0);
    render.setPenShapeObj(tip.get(), true, true, true);
    TMTC tc(8, 8);
    render.startRender(tc, 4, 4, 1);
    render.endRender();
    ASSERT_TRUE(tip->changeZoom(250));
    render.endRender();
    EXPECT_EQ(tip->ZoomRate(), 250);
    render.startRender(tc, 4, 4, 1);
    ASSERT_TRUE(tip->changeZoom(300));
    auto other = imageTip(0);
    render.setPenShapeObj(other.get(), false, false, false);
    ASSERT_TRUE(other->changeZoom(400));
    render.endRender();
    EXPECT_EQ(other->ZoomRate(), 400);
    EXPECT_EQ(tip->ZoomRate(), 300);
}

// ---- render modes -----------------------------------------------------------------------------

TEST_F(PenRenderTest, EraserPutsTheLayerColourAndRestoresThePut) {
    roundTip(2.0f, true);
    setMode(PRMODE_Erase);
    paper.bgColor = 0x00A0B0C0;
    stroke.m_drawLayer = 3;
    fptrPixelPut4core seen = nullptr;
    static fptrPixelPut4core* probe = nullptr;
    probe = &seen;
    strokePut32 = [](psBGRA dst, int32_t, int32_t, uint32_t col, uint32_t a) {
        *probe = strokeColorPut;
        *dst = sBGRA::fromWord(col);
        dst->A = uint8_t(a);
    };
    TMTC tc(8, 8);
    tc.PixelFill(0);
    const SStrokeData s{4.0f, 4.0f, 1.0f};
    EXPECT_TRUE(render.render(tc, &s, 2.0f, 0x00112233));
    EXPECT_EQ(paper.askedLayer, 3);
    EXPECT_EQ(pixel(tc, 4, 4), 0xFFA0B0C0u);
    EXPECT_EQ(seen, &putAlphaErase);
    EXPECT_EQ(strokeColorPut, &colourPutMarker);
    stroke.m_bProtectMask = true;
    EXPECT_TRUE(render.render(tc, &s, 2.0f, 0x00112233));
    EXPECT_EQ(seen, &colourPutMarker);
}

TEST_F(PenRenderTest, LightnessCurveOfTheGammaPen) {
    roundTip(2.0f, true);
    struct Case {
        int32_t sub;
        float gamma;
    };
    const Case cases[] = {{0, 1.2f}, {1, 1.0f / 1.2f}};
    TMTC tc(8, 8);
    tc.PixelFill(0);
    for (const Case& c : cases) {
        setMode(PRMODE_GammaL, 100, 0, 0, c.sub);
        render.startRender(tc, 4.0f, 4.0f, 1.0f);
        EXPECT_EQ(lightnessCurve[2047], 0x10000u);
        EXPECT_EQ(lightnessCurve[0], 0u);
        const double mid = std::pow(1023.0 / 2047.0, double(c.gamma)) * 65536.0;
        EXPECT_NEAR(double(lightnessCurve[1023]), mid, 2.0) << c.sub;
    }
    const SStrokeData s{4.0f, 4.0f, 1.0f};
    EXPECT_TRUE(render.render(tc, &s, 2.0f, 0x00112233));
    EXPECT_EQ(strokeColorPut, &colourPutMarker);
}

TEST_F(PenRenderTest, WaterColourStampsWithAShareOfTheOpacity) {
    roundTip(2.0f, true);
    setMode(PRMODE_WC, 0, 0, 0);
    // 0.35 of 1.0 is 22937 in 16.16; 255 x 22937 >> 16 is 89.
    struct Case {
        bool byPressure;
        float p;
        float opaque;
    };
    const Case cases[] = {{true, 1.0f, 0.3f}, {false, 0.4f, 1.0f}};
    for (const Case& c : cases) {
        stroke.m_penIfTrans = c.byPressure;
        stroke.setOpaque(c.opaque);
        TMTC tc(16, 16);
        tc.PixelFill(0xFF808080);
        render.startRender(tc, 8.0f, 8.0f, c.p);
        const SStrokeData s{8.0f, 8.0f, c.p};
        EXPECT_TRUE(render.render(tc, &s, 2.0f, 0x00112233));
        EXPECT_EQ(render.lastDab().pres, 22937);
        EXPECT_EQ(alphaAt(tc, 8, 8), 89);
    }
}

// A 5 x 5 layer: red 10x + y, green 20, blue 3xy, opaque; a dab of radius 1 at (2, 2) puts the
// 3 x 3 average round its centre: red (10 x 18 + 18) / 9 = 22, blue 3 x 36 / 9 = 12.
TEST_F(PenRenderTest, BlurPutsTheBoxAverageOfTheLayer) {
    strokePut32 = put32Colour;
    roundTip(1.0f, true);
    setMode(PRMODE_Blur, 0);
    CBlockVMTC layer(5, 5);
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 5; ++x) {
            sBGRA c;
            c.R = uint8_t(10 * x + y);
            c.G = 20;
            c.B = uint8_t(3 * x * y);
            c.A = 255;
            *layer.seekPixel(x, y) = c;
        }
    TMTC tc(5, 5);
    tc.PixelFill(0);
    render.startRender(tc, 2.0f, 2.0f, 1.0f);
    render.setBlurParam(1.0f, &layer);
    EXPECT_EQ(render.getBlurLen(), 0);
    const SStrokeData s{2.0f, 2.0f, 1.0f};
    EXPECT_TRUE(render.render(tc, &s, 1.0f, 0x00112233));
    EXPECT_EQ(pixel(tc, 2, 2), 0xFF16140Cu);
    // At the corner the box is clamped: columns and rows 0, 0, 1 give red 33 / 9 = 3, blue 3 / 9.
    const SStrokeData corner{0.0f, 0.0f, 1.0f};
    EXPECT_TRUE(render.render(tc, &corner, 1.0f, 0x00112233));
    EXPECT_EQ(pixel(tc, 0, 0), 0xFF031400u);
    EXPECT_EQ(strokeColorPut, &colourPutMarker);
}

// Columns 0 and 1 transparent red 50, columns 2 to 4 opaque red 200.  Weighted by alpha the
// centre (2, 2) sees red 1200 x 255 / 1530 = 200 and alpha 1530 / 9 = 170; with the mask
// protected the plain average is 1350 / 9 = 150 and the alpha that of the last pixel read.
TEST_F(PenRenderTest, BlurWeightsByAlphaUnlessTheMaskIsProtected) {
    strokePut32 = put32Colour;
    roundTip(1.0f, true);
    setMode(PRMODE_Blur, 100);
    CBlockVMTC layer(5, 5);
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 5; ++x) {
            sBGRA c;
            c.R = x >= 2 ? 200 : 50;
            c.A = x >= 2 ? 255 : 0;
            *layer.seekPixel(x, y) = c;
        }
    TMTC tc(5, 5);
    struct Case {
        bool protect;
        uint32_t want;
    };
    const Case cases[] = {{false, 0xAAC80000u}, {true, 0xFF960000u}};
    for (const Case& c : cases) {
        stroke.m_bProtectMask = c.protect;
        tc.PixelFill(0);
        render.startRender(tc, 2.0f, 2.0f, 1.0f);
        render.setBlurParam(1.0f, &layer);
        EXPECT_EQ(render.getBlurLen(), 1);
        const SStrokeData s{2.0f, 2.0f, 1.0f};
        EXPECT_TRUE(render.render(tc, &s, 1.0f, 0x00112233));
        EXPECT_EQ(pixel(tc, 2, 2), c.want) << c.protect;
    }
}

// A dab of radius 3 at (4, 4) over a 9 x 9 layer of varied colour and alpha: every pixel it
// paints gets the average of the 5 x 5 box round it (blur half width 2), the box read clamped
// into the layer.  Weighted: each channel sum of c x alpha div 255, times 255 div the alpha
// sum, alpha the alpha sum div 25; with the mask protected the plain sums div 25 and the alpha
// of the box's bottom-right pixel.
TEST_F(PenRenderTest, BlurAveragesTheBoxOfEveryPixelOfALargeDab) {
    static std::vector<TPoint> painted;
    strokePut32 = [](psBGRA dst, int32_t x, int32_t y, uint32_t col, uint32_t) {
        *dst = sBGRA::fromWord(col);
        painted.push_back({x, y});
    };
    roundTip(3.0f, true);
    setMode(PRMODE_Blur, 50);
    constexpr int32_t side = 9;
    CBlockVMTC layer(side, side);
    auto at = [&layer](int64_t x, int64_t y) {
        return *layer.seekPixel(int32_t(std::clamp<int64_t>(x, 0, side - 1)),
                                int32_t(std::clamp<int64_t>(y, 0, side - 1)));
    };
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x) {
            sBGRA c;
            c.R = uint8_t((37 * x + 11 * y) % 256);
            c.G = uint8_t((5 * x * y + 90) % 256);
            c.B = uint8_t((200 - 13 * x + 7 * y) % 256);
            c.A = uint8_t((x + 2 * y) % 5 == 0 ? 0 : 40 * x + 17 * y % 60);
            *layer.seekPixel(x, y) = c;
        }
    for (const bool protect : {false, true}) {
        stroke.m_bProtectMask = protect;
        painted.clear();
        TMTC tc(side, side);
        tc.PixelFill(0);
        render.startRender(tc, 4.0f, 4.0f, 1.0f);
        render.setBlurParam(4.0f, &layer);
        ASSERT_EQ(render.getBlurLen(), 2);
        const SStrokeData s{4.0f, 4.0f, 1.0f};
        EXPECT_TRUE(render.render(tc, &s, 3.0f, 0x00112233));
        EXPECT_GT(painted.size(), 20u);
        for (const TPoint& q : painted) {
            uint64_t sum[4] = {0, 0, 0, 0};
            for (int64_t y = q.Y - 2; y <= q.Y + 2; ++y)
                for (int64_t x = q.X - 2; x <= q.X + 2; ++x) {
                    const sBGRA c = at(x, y);
                    const uint32_t w = protect ? 255 : c.A;
                    sum[0] += c.R * w / 255;
                    sum[1] += c.G * w / 255;
                    sum[2] += c.B * w / 255;
                    sum[3] += c.A;
                }
            sBGRA want;
            if (protect) {
                want = sBGRA::fromWord(0);
                want.R = uint8_t(sum[0] / 25);
                want.G = uint8_t(sum[1] / 25);
                want.B = uint8_t(sum[2] / 25);
                want.A = at(q.X + 2, q.Y + 2).A;
            } else {
                ASSERT_GT(sum[3], 0u);
                want.R = uint8_t(sum[0] * 255 / sum[3]);
                want.G = uint8_t(sum[1] * 255 / sum[3]);
                want.B = uint8_t(sum[2] * 255 / sum[3]);
                want.A = uint8_t(sum[3] / 25);
            }
            EXPECT_EQ(pixel(tc, q.X, q.Y), want.word()) << protect << " " << q.X << "," << q.Y;
        }
    }
}

// An erasing stroke asks the layer's colour once, at its start, and keeps it to its end; a dab
// outside a stroke asks again.
TEST_F(PenRenderTest, EraserTakesTheLayerColourOnceAStroke) {
    roundTip(2.0f, true);
    setMode(PRMODE_Erase);
    paper.bgColor = 0x00A0B0C0;
    stroke.m_drawLayer = 2;
    TMTC tc(8, 8);
    tc.PixelFill(0);
    render.startRender(tc, 4.0f, 4.0f, 1.0f);
    EXPECT_EQ(paper.askCount, 1);
    EXPECT_EQ(paper.askedLayer, 2);
    paper.bgColor = 0x00010203;
    const SStrokeData s{4.0f, 4.0f, 1.0f};
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(render.render(tc, &s, 2.0f, 0x00112233));
        EXPECT_EQ(render.lastDab().color, 0x00A0B0C0u);
    }
    EXPECT_EQ(pixel(tc, 4, 4), 0xFFA0B0C0u);
    EXPECT_EQ(paper.askCount, 1);
    render.endRender();
    EXPECT_TRUE(render.render(tc, &s, 2.0f, 0x00112233));
    EXPECT_EQ(render.lastDab().color, 0x00010203u);
    EXPECT_EQ(paper.askCount, 2);
}

// The rub pens stamp what they picked up where it has alpha, else the dab's colour.  The
// double rub pen stamps the square of the step before, so a dab at the start pixel has none.
TEST_F(PenRenderTest, RubPensStampThePickedUpImage) {
    roundTip(2.0f, true);
    struct Case {
        uint8_t mode;
        float x;
        uint32_t canvas;
        uint32_t want;  // at the dab's centre, the coverage as alpha; 0 nothing painted
    };
    const Case cases[] = {{PRMODE_RubSingle, 8.0f, 0xFF112233u, 0xFF112233u},
                          {PRMODE_RubSingle, 8.0f, 0x00112233u, 0xFF445566u},
                          {PRMODE_RubDouble, 8.0f, 0xFF112233u, 0xFF112233u},
                          {PRMODE_RubDouble, 9.0f, 0xFF112233u, 0xFF112233u},
                          {PRMODE_RubDouble, 9.0f, 0x00112233u, 0xFF445566u}};
    for (const Case& c : cases) {
        setMode(c.mode);
        TMTC tc(16, 16);
        tc.PixelFill(c.canvas);
        render.startRender(tc, 8.0f, 8.0f, 1.0f);
        const SStrokeData s{c.x, 8.0f, 1.0f};
        const bool stepped = c.mode == PRMODE_RubSingle || c.x != 8.0f;
        EXPECT_EQ(render.render(tc, &s, 2.0f, 0x00445566), stepped) << int(c.mode) << " " << c.x;
        EXPECT_EQ(pixel(tc, int32_t(c.x), 8), stepped ? c.want : c.canvas)
            << int(c.mode) << " " << c.x;
        EXPECT_EQ(strokeColorPut, &colourPutMarker);
    }
}

}  // namespace
