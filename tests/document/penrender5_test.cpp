// The level-5 pen renderer: dab geometry, radius and spacing from the tip, the render modes on
// small flow images, the image tip and its stamp.

#include "document/pen/penrender5.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "document/pen/dabraster5.h"
#include "document/pen/paperpixelput.h"
#include "foundation/channel.h"
#include "foundation/parallel.h"
#include "foundation/tmtc.h"
#include "paint/penshapeobj.h"
#include "paint/stroke.h"
#include "paint/strokepaper.h"
#include "tests/document/pentip_fixture.h"
#include "tests/document/putslots_saved.h"
#include "tests/document/strokepaper_fake.h"
#include "tests/foundation/threadcompare.h"

namespace {

SPenParam penOf(float radius, int32_t flatRate, int32_t degree) {
    SPenParam p;
    penParamInit(p, radius);
    p.flatRate = flatRate;
    p.degree = degree;
    return p;
}

uint32_t pixel(const TMTC& tc, int32_t x, int32_t y) {
    return reinterpret_cast<const sBGRA*>(tc.seek(x, y))->word();
}

// The pixels a round dab of radius 2 at (4, 4) touches (centre (4.5, 4.5)): rows 2 and 6 from
// column 3 to 5, rows 3 to 5 from column 2 to 6.
bool inRoundDab(int32_t x, int32_t y) {
    if (y == 2 || y == 6) return x >= 3 && x <= 5;
    if (y >= 3 && y <= 5) return x >= 2 && x <= 6;
    return false;
}

class PenRender5Test : public ::testing::Test {
  protected:
    void SetUp() override {
        strokePut8 = put8Plain;
        strokePut32 = put32Plain;
        strokeValuePut8 = putMaxScaled;
        strokeColorPut = putAlphaOver;
        render.setPaper(&paper);
    }
    void TearDown() override { setParallelThreads(0); }

    // A round tip of radius r with every touched pixel at full alpha.
    void roundAntiOff(float r) {
        const SPenParam prm = penOf(r, 1000, 0);
        render.changePenParam(&prm);
        SPenAttr atr;
        atr.antiOff = 1;
        render.changePenAttr(&atr);
    }
    void setMode(uint8_t mode, int32_t e1 = 0, int32_t e2 = 0, int32_t e3 = 0) {
        SPenRenderAttr a;
        a.renderMode = mode;
        a.param1 = LDATA::fromWords(uint16_t(e1), uint16_t(e2));
        a.param2 = LDATA::fromWords(uint16_t(e3), 0);
        render.changeRenderAttr(&a, 7);
    }

    const CStrokeSlotsKeeper savedSlots;
    TStroke stroke{5};
    FakePaper paper;
    CPenRender5 render{&stroke};
};

// ---- geometry ---------------------------------------------------------------------------------

TEST(PenRender5Geometry, EllipsesAsHalfSizesAndShear) {
    struct Case {
        int32_t flatRate, degree;
        float sx, sy, k;
        bool colShear;
    };
    // r = 10.  Flatness 50: g = 0.5; at 30 degrees cos^2 + g^2 sin^2 = 0.8125, so
    // sx = 10 sqrt(0.8125) = 9.0139, sy = 5 / sqrt(0.8125) = 5.5470 and
    // k = 0.75 x 0.5 x 0.8660 / 0.8125 = 0.3997.  350 degrees is -10: cos^2 + g^2 sin^2 =
    // 0.96985 + 0.25 x 0.03015 = 0.97739, k = -0.75 x 0.17101 / 0.97739 = -0.13123.
    const Case cases[] = {
        {500, 300, 9.0139f, 5.5470f, 0.3997f, true},
        {500, 600, 5.5470f, 9.0139f, 0.3997f, false},
        {500, 3300, 9.0139f, 5.5470f, -0.3997f, true},
        {500, 900, 5.0f, 10.0f, 0.0f, false},
        {500, 0, 10.0f, 5.0f, 0.0f, true},
        {500, 1800, 10.0f, 5.0f, 0.0f, true},
        {1000, 300, 10.0f, 10.0f, 0.0f, false},
        {500, 3500, 9.8863f, 5.0575f, -0.1312f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degree);
        const SDabGeometry5 g = calcShapeGeometry5(penOf(10.0f, c.flatRate, c.degree), 10.0f);
        EXPECT_NEAR(g.sx, c.sx, 1e-3f);
        EXPECT_NEAR(g.sy, c.sy, 1e-3f);
        EXPECT_NEAR(g.k, c.k, 1e-3f);
        EXPECT_EQ(g.colShear, c.colShear);
    }
}

TEST(PenRender5Geometry, SmallDabsReadTheRowFormOfTheSameEllipse) {
    // 30 degrees, flatness 50: sin^2 + g^2 cos^2 = 0.25 + 0.1875 = 0.4375, so
    // sy = 10 sqrt(0.4375) = 6.6144, sx = 5 / sqrt(0.4375) = 7.5593, k = 0.32476 / 0.4375.
    const SDabGeometry5 g = calcShapeGeometryRows5(penOf(10.0f, 500, 300), 10.0f);
    EXPECT_FALSE(g.colShear);
    EXPECT_NEAR(g.sx, 7.5593f, 1e-3f);
    EXPECT_NEAR(g.sy, 6.6144f, 1e-3f);
    EXPECT_NEAR(g.k, 0.74231f, 1e-3f);
    // A line along the horizontal has no row form: the column form stays.
    const SDabGeometry5 line = calcShapeGeometryRows5(penOf(10.0f, 0, 0), 10.0f);
    EXPECT_TRUE(line.colShear);
    EXPECT_FLOAT_EQ(line.sx, 10.0f);
    EXPECT_FLOAT_EQ(line.sy, 0.0f);
}

// ---- configuration ------------------------------------------------------------------------------

TEST_F(PenRender5Test, ModeChangesReportWhatChanged) {
    EXPECT_FALSE(render.changeMode(255, 255, -1, 0));
    EXPECT_TRUE(render.changeMode(PRMODE_WC, 255, -1, 0));
    EXPECT_FALSE(render.changeMode(PRMODE_WC, 255, -1, 0));
    EXPECT_TRUE(render.changeMode(255, 255, -1, 1));
    EXPECT_TRUE(render.isEnbRender1());
    EXPECT_TRUE(render.changeMode(255, PSMODE_RealTimeXY, 3, 1));
    SPenRenderAttr a;
    render.getRenderAttr(a);
    EXPECT_EQ(a.renderMode, PRMODE_WC);
    EXPECT_EQ(a.shapeMode, PSMODE_RealTimeXY);
    EXPECT_EQ(a.subRenderMode, 3);

    SPenRenderAttr p;
    p.param1 = 5;
    p.param2 = 6;
    p.param3 = 7;
    EXPECT_TRUE(render.changeRenderParam(&p, 2));
    render.getRenderAttr(a);
    EXPECT_EQ(a.param1.all, 0);
    EXPECT_EQ(a.param2.all, 6);
    EXPECT_FALSE(render.changeRenderParam(&p, 2));
    EXPECT_TRUE(render.changeRenderParam(&p, 5));
    render.getRenderAttr(a);
    EXPECT_EQ(a.param1.all, 5);
    EXPECT_EQ(a.param3.all, 7);
}

TEST_F(PenRender5Test, ColoursComeFromThePenState) {
    stroke.m_drawColor = 0x00123456;
    stroke.m_bgCol = 0x00ABCDEF;
    EXPECT_TRUE(render.updatePenColor());
    SPenColor c;
    render.getPenColor(c);
    EXPECT_EQ(c.fgCol, 0x00123456u);
    EXPECT_EQ(c.bgCol, 0x00ABCDEFu);
    EXPECT_EQ(render.fgCol(), 0x00123456u);
    render.setStroke(nullptr);
    EXPECT_FALSE(render.updatePenColor());
}

TEST_F(PenRender5Test, RadiusMinimumAndSpacingOfAnEllipse) {
    SPenParam prm = penOf(10.0f, 1000, 0);
    prm.radiusMin = 500;
    EXPECT_TRUE(render.changePenParam(&prm));
    EXPECT_FALSE(render.changePenParam(&prm));
    EXPECT_FLOAT_EQ(render.getRadius(), 10.0f);
    EXPECT_FLOAT_EQ(render.getMinRadius(), 5.0f);
    EXPECT_FLOAT_EQ(render.calcPenSpace(7.5f, 0.1f), 0.75f);
}

// Flatness 50 at 0 degrees: an ellipse 10 wide and 5 high, in the column form, so the box is
// 10 by 5 + |0| x 10.  Turned to 90 degrees between two dabs it is 5 wide and 10 high, in the row
// form; back at 0 degrees and 6 pixels, 6 by 3.
TEST_F(PenRender5Test, TheDabEllipseFollowsARotationBetweenDabs) {
    struct Case {
        int32_t degree;
        float r;
        float boxX;
        float boxY;
    };
    const Case cases[] = {
        {0, 10.0f, 10.0f, 5.0f}, {900, 10.0f, 5.0f, 10.0f}, {0, 6.0f, 6.0f, 3.0f}};
    for (const Case& c : cases) {
        const SPenParam prm = penOf(10.0f, 500, c.degree);
        render.changePenParam(&prm);
        TChannel ch(40, 40);
        render.render1chPen(ch, {20.0f, 20.0f, 1.0f}, c.r, 255);
        EXPECT_FLOAT_EQ(render.getRenderSizeWidth(), c.boxX) << c.degree << " " << c.r;
        EXPECT_FLOAT_EQ(render.getRenderSizeHeight(), c.boxY) << c.degree << " " << c.r;
    }
}

TEST_F(PenRender5Test, RadiusMinimumAndSpacingOfAnImageTip) {
    auto tip = imageTip(0);
    tip->PenParamPtr()->radiusMin = 500;
    render.setPenShapeObj(tip.get(), true, true, true);
    ASSERT_TRUE(render.usesImageTip());
    // No zoom is saved before the stroke starts.
    EXPECT_FLOAT_EQ(render.getRadius(), 0.0f);
    TMTC flow(8, 8);
    render.startRender(flow, 4, 4, 1);
    EXPECT_FLOAT_EQ(render.getRadius(), 100.0f);
    // zmin 100 + 50 x (100 - 100) div 100; then at zoom 300: 100 + 50 x 200 div 100 = 200.
    EXPECT_FLOAT_EQ(render.getMinRadius(), 100.0f);
    ASSERT_TRUE(tip->changeZoom(300));
    EXPECT_FLOAT_EQ(render.getMinRadius(), 200.0f);
    // space x image radius 4 x zoom 300 / 100.
    EXPECT_FLOAT_EQ(render.calcPenSpace(1.0f, 0.5f), 6.0f);
    // The stroke's end gives the preset its zoom back.
    render.endRender();
    EXPECT_EQ(tip->ZoomRate(), 100);
    // A tip without an image makes dabs ellipses again.
    render.setPenShapeObj(nullptr, false, false, false);
    EXPECT_FALSE(render.usesImageTip());
}

TEST_F(PenRender5Test, StartOnAnOlderPaintLevelDoesNothing) {
    auto tip = imageTip(0);
    render.setPenShapeObj(tip.get(), true, true, true);
    setMode(PRMODE_WC);
    paper.level = PAINT_LEVEL_pV4;
    TMTC flow(16, 16);
    flow.PixelFill(0xFF204060);
    stroke.m_wcWork.firstCol = sBGRA::fromWord(0x01020304);
    render.startRender(flow, 8, 8, 1);
    EXPECT_FLOAT_EQ(render.getRadius(), 0.0f);
    EXPECT_EQ(stroke.m_wcWork.firstCol.word(), 0x01020304u);
}

// A stroke that did not start (no paper, or one of an older level) saved no zoom, so its end
// leaves the preset's zoom alone rather than giving it the zoom of an earlier stroke.
TEST_F(PenRender5Test, EndWithoutAStartedStrokeKeepsThePresetZoom) {
    auto tip = imageTip(0);
    render.setPenShapeObj(tip.get(), true, true, true);
    TMTC flow(8, 8);
    render.startRender(flow, 4, 4, 1);
    render.endRender();
    ASSERT_EQ(tip->ZoomRate(), 100);
    struct Case {
        bool withPaper;
        ePaintLevel level;
    };
    const Case cases[] = {{true, PAINT_LEVEL_pV4}, {false, PAINT_LEVEL_pV5}};
    for (const Case& c : cases) {
        ASSERT_TRUE(tip->changeZoom(250));
        paper.level = c.level;
        render.setPaper(c.withPaper ? &paper : nullptr);
        render.startRender(flow, 4, 4, 1);
        render.endRender();
        EXPECT_EQ(tip->ZoomRate(), 250) << c.withPaper;
        ASSERT_TRUE(tip->changeZoom(100));
    }
}

// ---- dispatch -----------------------------------------------------------------------------------

// Each path stamps exactly what the rasteriser it picks stamps for the same dab.
TEST_F(PenRender5Test, EachDabGoesToItsRasteriser) {
    enum Kind { kSmall, kRows, kCols };
    struct Case {
        float r;
        int32_t flatRate, degree;
        Kind oneCh, fourCh;
    };
    const Case cases[] = {
        {1.5f, 1000, 0, kSmall, kRows},   {0.6f, 1000, 0, kSmall, kSmall},
        {2.5f, 1000, 0, kRows, kRows},    {1.5f, 500, 300, kSmall, kCols},
        {3.0f, 500, 300, kCols, kCols},   {3.0f, 500, 600, kRows, kRows},
        {0.8f, 500, 300, kSmall, kSmall}, {3.0f, 400, 900, kRows, kRows},
    };
    const SStrokeData at{7.3f, 6.6f, 0.8f};
    const ADistanceTable distance;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r << " " << c.degree);
        const SPenParam prm = penOf(c.r, c.flatRate, c.degree);
        render.changePenParam(&prm);
        const SDabGeometry5 geo = c.oneCh == kSmall || c.fourCh == kSmall
                                      ? calcShapeGeometryRows5(prm, c.r)
                                      : calcShapeGeometry5(prm, c.r);
        const SDabGeometry5 full = calcShapeGeometry5(prm, c.r);
        auto dabOf = [&](Kind k) {
            return makeEllipseDab5(at, k == kSmall ? geo : full, false, 255, render.alphaMap(),
                                   distance);
        };
        TChannel got(16, 16), want(16, 16);
        render.render1chPen(got, at, c.r, 255);
        const SDab5 d1 = dabOf(c.oneCh);
        if (c.oneCh == kSmall) rasterSmall1ch(want, d1);
        if (c.oneCh == kRows) rasterRows1ch(want, d1);
        if (c.oneCh == kCols) rasterCols1ch(want, d1);
        EXPECT_EQ(pixelBytes(got), pixelBytes(want));
        EXPECT_NE(pixelBytes(got), pixelBytes(TChannel(16, 16)));

        TMTC got4(16, 16), want4(16, 16);
        render.render4chPen(got4, at, c.r, 0x00102030);
        SDab5 d4 = dabOf(c.fourCh);
        d4.color = 0x00102030;
        if (c.fourCh == kSmall) rasterSmall4ch(want4, d4);
        if (c.fourCh == kRows) rasterRows4ch(want4, d4);
        if (c.fourCh == kCols) rasterCols4ch(want4, d4);
        EXPECT_EQ(pixelBytes(got4), pixelBytes(want4));
    }
}

// ---- render modes -------------------------------------------------------------------------------

TEST_F(PenRender5Test, NormalModePaintsTheColourOverTheDab) {
    roundAntiOff(2.0f);
    struct Case {
        float p;
        uint32_t want;
    };
    // Full opacity stores the colour opaque; at 0.5 the value round(127.5) = 128 makes an empty
    // pixel's alpha 128 and shows the colour at full strength.
    const Case cases[] = {{1.0f, 0xFF112233}, {0.5f, 0x80112233}};
    for (const Case& c : cases) {
        TMTC flow(10, 10);
        render.render4chPen(flow, {4.0f, 4.0f, c.p}, 2.0f, 0x00112233);
        for (int32_t y = 0; y < 10; ++y)
            for (int32_t x = 0; x < 10; ++x)
                EXPECT_EQ(pixel(flow, x, y), inRoundDab(x, y) ? c.want : 0u) << x << "," << y;
    }
    // The last dab's box and its whole-pixel half size.
    EXPECT_FLOAT_EQ(render.getRenderSizeWidth(), 2.0f);
    const SPenRenderParam5& last = render.lastDab();
    EXPECT_EQ(last.rect.x0, 2);
    EXPECT_EQ(last.rect.x1, 6);
    sSize sz;
    render.getRenderingSize(sz);
    EXPECT_EQ(sz.x, 2);
    EXPECT_EQ(sz.y, 2);
}

TEST_F(PenRender5Test, CoverageIntoTheFlowAlpha) {
    roundAntiOff(2.0f);
    TChannel alpha(10, 10);
    render.render1chPen(alpha, {4.0f, 4.0f, 1.0f}, 2.0f, 255);
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 10; ++x)
            EXPECT_EQ(alpha.getColor(x, y), inRoundDab(x, y) ? 255 : 0) << x << "," << y;
    // A second dab of lower opacity keeps the larger coverage.
    render.render1chPen(alpha, {4.0f, 4.0f, 0.25f}, 2.0f, 255);
    EXPECT_EQ(alpha.getColor(4, 4), 255);
}

TEST_F(PenRender5Test, NoDabWithoutOpacityOrOutsideTheTarget) {
    roundAntiOff(2.0f);
    const SStrokeData cases[] = {{4.0f, 4.0f, 0.0f},   {4.0f, 4.0f, -1.0f}, {40.0f, 4.0f, 1.0f},
                                 {-9.0f, -9.0f, 1.0f}, {NAN, 4.0f, 1.0f},   {-3e9f, 4.0f, 1.0f},
                                 {4.0f, 3e9f, 1.0f}};
    for (const SStrokeData& s : cases) {
        TMTC flow(10, 10);
        TChannel alpha(10, 10);
        render.render4chPen(flow, s, 2.0f, 0x00112233);
        render.render1chPen(alpha, s, 2.0f, 255);
        EXPECT_EQ(pixelBytes(flow), pixelBytes(TMTC(10, 10)));
        EXPECT_EQ(pixelBytes(alpha), pixelBytes(TChannel(10, 10)));
    }
}

TEST_F(PenRender5Test, ModesOfOtherLevelsPaintNothing) {
    roundAntiOff(2.0f);
    for (uint8_t mode : {PRMODE_Blur, PRMODE_RubSingle, PRMODE_RubDouble, PRMODE_GammaL}) {
        setMode(mode);
        TMTC flow(10, 10);
        render.render4chPen(flow, {4.0f, 4.0f, 1.0f}, 2.0f, 0x00112233);
        EXPECT_EQ(pixelBytes(flow), pixelBytes(TMTC(10, 10)));
    }
}

TEST_F(PenRender5Test, EraserTakesTheAlphaAndRestoresThePut) {
    roundAntiOff(2.0f);
    setMode(PRMODE_Erase);
    stroke.m_drawLayer = 3;
    TMTC flow(10, 10);
    flow.PixelFill(0xFF808080);
    render.render4chPen(flow, {4.0f, 4.0f, 1.0f}, 2.0f, 0x00112233);
    EXPECT_EQ(paper.askedLayer, 3);
    EXPECT_EQ(strokeColorPut, &putAlphaOver);
    // Coverage 255 clears the alpha and keeps the colour bytes.
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 10; ++x)
            EXPECT_EQ(pixel(flow, x, y), inRoundDab(x, y) ? 0x00808080u : 0xFF808080u);
    EXPECT_EQ(render.lastDab().color, 0x00FFFFFFu);

    // With the layer's transparency protected the layer mode's fill colour is painted.
    stroke.m_bProtectMask = true;
    flow.PixelFill(0xFF808080);
    render.render4chPen(flow, {4.0f, 4.0f, 1.0f}, 2.0f, 0x00112233);
    EXPECT_EQ(strokeColorPut, &putAlphaOver);
    EXPECT_EQ(pixel(flow, 4, 4), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(flow, 0, 0), 0xFF808080u);
}

// An erasing stroke asks the layer's colour once, at its start, and keeps it to its end; a dab
// outside a stroke asks again.
TEST_F(PenRender5Test, EraserTakesTheLayerColourOnceAStroke) {
    roundAntiOff(2.0f);
    setMode(PRMODE_Erase);
    paper.bgColor = 0x00A0B0C0;
    stroke.m_drawLayer = 2;
    TMTC flow(10, 10);
    render.startRender(flow, 4.0f, 4.0f, 1.0f);
    EXPECT_EQ(paper.askCount, 1);
    EXPECT_EQ(paper.askedLayer, 2);
    paper.bgColor = 0x00010203;
    for (int k = 0; k < 3; ++k) {
        render.render4chPen(flow, {4.0f, 4.0f, 1.0f}, 2.0f, 0x00112233);
        EXPECT_EQ(render.lastDab().color, 0x00A0B0C0u);
    }
    EXPECT_EQ(paper.askCount, 1);
    render.endRender();
    render.render4chPen(flow, {4.0f, 4.0f, 1.0f}, 2.0f, 0x00112233);
    EXPECT_EQ(render.lastDab().color, 0x00010203u);
    EXPECT_EQ(paper.askCount, 2);
}

// Canvas (R 200, G 100, B 50) opaque, drawing colour black, effects 40, 40, 0.
class PenRender5WaterColour : public PenRender5Test {
  protected:
    void SetUp() override {
        PenRender5Test::SetUp();
        roundAntiOff(2.0f);
        setMode(PRMODE_WC, 40, 40, 0);
        stroke.m_drawColor = 0;
        render.updatePenColor();
        flow.PixelFill(0xFFC86432);
    }
    TMTC flow{16, 16};
};

TEST_F(PenRender5WaterColour, StartPicksUpTheCanvas) {
    render.startRender(flow, 8.7f, 8.2f, 1.0f);
    const SWaterColorWork& wc = stroke.m_wcWork;
    EXPECT_EQ(wc.firstCol.R, 200);
    EXPECT_EQ(wc.firstCol.G, 100);
    EXPECT_EQ(wc.firstCol.B, 50);
    EXPECT_FLOAT_EQ(wc.penCol.r, 200.0f);
    EXPECT_FLOAT_EQ(wc.penCol.g, 100.0f);
    EXPECT_FLOAT_EQ(wc.penCol.b, 50.0f);
    // Toward black at 255 - trunc(40 x 255 / 100) = 153, which is 0.6: 200 x 0.4 = 80.
    EXPECT_EQ(wc.blendCol[0].R, 80);
    EXPECT_EQ(wc.blendCol[0].G, 40);
    EXPECT_EQ(wc.blendCol[0].B, 20);
}

TEST_F(PenRender5WaterColour, TransparentCanvasAndTheMaskShowTheDrawingColour) {
    // Left of column 8 the canvas is transparent, from it on the mask hides it: the colour
    // under every picked pixel is the drawing colour.
    stroke.m_drawColor = 0x000A141E;
    render.updatePenColor();
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 8; ++x) reinterpret_cast<sBGRA*>(flow.seek(x, y))->A = 0;
    paper.maskFrom = 8;
    render.startRender(flow, 8.0f, 8.0f, 1.0f);
    EXPECT_EQ(stroke.m_wcWork.firstCol.word() & 0xFFFFFF, 0x0A141Eu);
}

TEST_F(PenRender5WaterColour, DabsMixThePickedUpColour) {
    render.startRender(flow, 8.0f, 8.0f, 1.0f);
    // The canvas round the dab is now (210, 90, 50): the pen colour moves by at most
    // 40 / 10 = 4 a dab, to (204, 96, 50); with effect 3 at 0 the work colour is the drawing
    // colour, mixed toward the pen colour at trunc(40 x 2.55) = 102 (0.4):
    // 204 x 0.4 = 81.6 -> 81, 96 x 0.4 = 38.4 -> 38, 50 x 0.4 = 20.
    flow.PixelFill(0xFFD25A32);
    render.render4chPen(flow, {8.0f, 8.0f, 1.0f}, 2.0f, 0);
    const SWaterColorWork& wc = stroke.m_wcWork;
    EXPECT_FLOAT_EQ(wc.penCol.r, 204.0f);
    EXPECT_FLOAT_EQ(wc.penCol.g, 96.0f);
    EXPECT_FLOAT_EQ(wc.penCol.b, 50.0f);
    EXPECT_EQ(pixel(flow, 8, 8), 0xFF512614u);
    EXPECT_EQ(pixel(flow, 0, 0), 0xFFD25A32u);
    // The opacity of an image tip would be 0.35 of the stroke's: 22937 / 65536.
    EXPECT_FLOAT_EQ(render.lastDab().pres, 22937.0f / 65536.0f);
    // Closer than the step, the pen colour takes the picked-up colour.
    flow.PixelFill(0xFFCE6233);
    render.render4chPen(flow, {8.0f, 8.0f, 1.0f}, 2.0f, 0);
    EXPECT_FLOAT_EQ(wc.penCol.r, 206.0f);
    EXPECT_FLOAT_EQ(wc.penCol.g, 98.0f);
    EXPECT_FLOAT_EQ(wc.penCol.b, 51.0f);
}

TEST_F(PenRender5WaterColour, ProgressMovesTheWorkColourTowardTheDrawingColour) {
    // effect 3 = 10 and radius 2: L = 40; after 10 pixels the work colour is a quarter of the
    // way from the blend colour (80, 40, 20) to the drawing colour black: alpha
    // (0x4000 x 255) >> 16 = 63, 80 - 80 x 63 / 255 = 60.2 -> 60, 40 -> 30.1 -> 30, 20 -> 15.06
    // -> 15.  The pen colour stays (200, 100, 50); the mix at 0.4 gives
    // 60 + 140 x 0.4 = 116, 30 + 70 x 0.4 = 58, 15 + 35 x 0.4 = 29.
    setMode(PRMODE_WC, 40, 40, 10);
    render.startRender(flow, 8.0f, 8.0f, 1.0f);
    stroke.m_penProgress = 10.0f;
    render.render4chPen(flow, {8.0f, 8.0f, 1.0f}, 2.0f, 0);
    EXPECT_EQ(stroke.m_wcWork.blendCol[1].word() & 0xFFFFFF, 0x743A1Du);
}

TEST_F(PenRender5Test, WatercolourImageTipStampsAtAShareOfTheOpacity) {
    auto tip = imageTip(0);
    render.setPenShapeObj(tip.get(), true, true, true);
    setMode(PRMODE_WC, 40, 40, 0);
    stroke.m_drawColor = 0x00405060;
    render.updatePenColor();
    struct Case {
        bool byPressure;
        float p;
        uint32_t alpha;
    };
    // On a transparent canvas every picked colour is the drawing colour.  The opacity is
    // 0.35 (22937 in 16.16) of the stroke's 1.0: 255 x 22937 >> 16 = 89; by pressure 0.5 it is
    // (32768 x 22937) >> 16 = 11468, and 255 x 11468 >> 16 = 44.
    const Case cases[] = {{false, 1.0f, 89}, {true, 0.5f, 44}};
    for (const Case& c : cases) {
        stroke.m_penIfTrans = c.byPressure;
        TMTC flow(12, 12);
        render.startRender(flow, 5.0f, 5.0f, c.p);
        render.render4chPen(flow, {5.0f, 5.0f, c.p}, 100.0f, render.fgCol());
        EXPECT_EQ(pixel(flow, 4, 4), (c.alpha << 24) | 0x405060u);
        EXPECT_EQ(pixel(flow, 1, 1), 0u);
        render.endRender();
    }
}

// ---- image tip ----------------------------------------------------------------------------------

TEST(PenBitmapShape5, RateByTipSize) {
    const int32_t sizes[] = {1, 2, 3, 4, 7, 8, 15, 16, 29, 30};
    const int32_t rates[] = {2, 2, 3, 5, 4, 2, 2, 1, 1, 1};
    for (size_t i = 0; i < std::size(sizes); ++i)
        EXPECT_EQ(CPenBitmapShape5::calcRate(sizes[i]), rates[i]) << sizes[i];
}

TEST(PenBitmapShape5, MapOfABlackTip) {
    auto tip = imageTip(0);
    CGradeMapObj5 map(1024);
    map.setParam(&tip->GradeMap());
    CPenBitmapShape5 shape(&map);
    ASSERT_TRUE(shape.buildImage(tip.get(), true));
    // Half size 2 pixels at zoom 100: the area (-1.5 .. 2.5) spans 5 pixels, 5 cells each.
    EXPECT_EQ(shape.FRotateRect.x, 0x20000);
    EXPECT_EQ(shape.FRotateSize.x, 5);
    EXPECT_EQ(shape.FRate, 5);
    EXPECT_EQ(shape.FShapeSize.x, 25);
    EXPECT_EQ(shape.FCenter.X, 0x28000);
    EXPECT_EQ(shape.getCenterValue(0, 0), 0x10000);
    // Cell 24 reads the image at 4.9 pixels: nothing of it.
    EXPECT_EQ(shape.getCenterValue(0x24CCC, 0), 0);
    EXPECT_EQ(shape.getCenterValue(0x30000, 0), 0);
    // The same tip asked again is not rebuilt; a white tip paints nothing.
    EXPECT_TRUE(shape.buildImage(tip.get(), false));
    auto white = imageTip(255);
    ASSERT_TRUE(shape.buildImage(white.get(), false));
    EXPECT_EQ(shape.getCenterValue(0, 0), 0);
}

TEST(PenBitmapShape5, ATurnedTipGrowsItsExtents) {
    auto tip = imageTip(0);
    tip->PenParamPtr()->degree = 300;  // stored negated: -30 degrees
    CGradeMapObj5 map(1024);
    CPenBitmapShape5 shape(&map);
    ASSERT_TRUE(shape.buildImage(tip.get(), true));
    EXPECT_EQ(shape.FDegree, -30);
    // Half sizes 2 x 2 turned: 2 x cos + 2 x sin = 2 x 56756 / 65536 + 1 = 179048 / 65536
    // (2.732 pixels, already a multiple of 8); the area -2.23 .. 3.23 spans 7 pixels, rate 4.
    EXPECT_EQ(shape.FSin, -32768);
    EXPECT_EQ(shape.FCos, 56756);
    EXPECT_EQ(shape.FRotateRect.x, 179048);
    EXPECT_EQ(shape.FRotateRect.y, 179048);
    EXPECT_EQ(shape.FRotateSize.x, 7);
    EXPECT_EQ(shape.FRate, 4);
    EXPECT_EQ(shape.FShapeSize.y, 28);
    // Asked again without init the same turned tip is kept as it is.
    shape.FPenShapeArray.items<int32_t>()[0] = 12345;
    EXPECT_TRUE(shape.buildImage(tip.get(), false));
    EXPECT_EQ(shape.FPenShapeArray.items<int32_t>()[0], 12345);
}

TEST(PenBitmapShape5, TheAlphaTableFadesTheMap) {
    auto tip = imageTip(0);
    CGradeMapObj5 map(1024);  // GMAP_LINEAR without a flat core: entry 0 is 254
    CPenBitmapShape5 shape(&map);
    ASSERT_TRUE(shape.buildImage(tip.get(), true));
    // The centre cell (12, 12) lies half a cell from the map's centre: t = 0.5 / 17.68 of the
    // way out, entry round(1023 x 0.0283) = 29, still 254: 65536 x 254 div 255 = 65278.
    EXPECT_EQ(shape.getCenterValue(0, 0), 65278);
    // The refill follows a change of the table.
    SGradeMapParam flat;
    gradeMapParamInit(flat);
    flat.flatRate = 1000;
    map.setParam(&flat);
    EXPECT_TRUE(shape.updateShape());
    EXPECT_EQ(shape.getCenterValue(0, 0), 0x10000);
}

TEST(PenBitmapShape5, ImagesWithoutPixelsAreRefused) {
    CGradeMapObj5 map(1024);
    CPenBitmapShape5 shape(&map);
    CPenShapeObj plain;
    EXPECT_FALSE(shape.buildImage(&plain, true));
    EXPECT_FALSE(shape.buildImage(nullptr, true));
    EXPECT_FALSE(shape.FEnable);
    EXPECT_EQ(shape.getCenterValue(0, 0), 0);
}

TEST(PenBitmapShape5, StampPutsTheCellTimesTheOpacity) {
    CGradeMapObj5 map(1024);
    CPenBitmapShape5 shape(&map);
    ASSERT_TRUE(shape.setupSize(0x10000, 0x10000, false));  // 3 x 3 pixels, rate 3
    int32_t* cell = shape.FPenShapeArray.items<int32_t>();
    for (int32_t i = 0; i < shape.FPenShapeArray.num; ++i) cell[i] = 0x8000;
    // The top-left pixel's cells: 0x100 x 255 = 0xFF00, not above 0xFFFF.
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 3; ++x) cell[y * 9 + x] = 0x100;
    struct Case {
        float pres;
        bool antiOff;
        int32_t centre;
    };
    // 0.5 at full opacity: (0x8000 x 255) >> 16 = 127; at 0.5: 63; antiOff: 255 x p.
    const Case cases[] = {{1.0f, false, 127}, {0.5f, false, 63}, {0.5f, true, 127}};
    for (const Case& c : cases) {
        TChannel ch(5, 5);
        SBitmapDab5 d;
        d.x = 2.5f;  // the centre of pixel 2
        d.y = 2.5f;
        d.pres = c.pres;
        d.box = {0, 0, 5, 5};
        d.antiOff = c.antiOff;
        d.color = 255;
        d.shape = &shape;
        stampBitmap1ch(ch, d);
        // The map covers the pixels 1..3 round the centre pixel 2.
        EXPECT_EQ(ch.getColor(2, 2), c.centre);
        EXPECT_EQ(ch.getColor(3, 3), c.centre);
        EXPECT_EQ(ch.getColor(0, 2), 0);
        EXPECT_EQ(ch.getColor(4, 2), 0);
        EXPECT_EQ(ch.getColor(1, 1), c.antiOff ? c.centre : 0);
    }
}

TEST_F(PenRender5Test, ImageTipDabIntoTheFlowAlpha) {
    auto tip = imageTip(0);
    render.setPenShapeObj(tip.get(), true, true, true);
    TChannel alpha(12, 12);
    // Zoom 100: the box is 2 pixels round (5, 5), columns and rows 3..6, all of them black.
    render.render1chPen(alpha, {5.0f, 5.0f, 1.0f}, 100.0f, 255);
    for (int32_t y = 0; y < 12; ++y)
        for (int32_t x = 0; x < 12; ++x) {
            const bool in = x >= 3 && x <= 6 && y >= 3 && y <= 6;
            EXPECT_EQ(alpha.getColor(x, y), in ? 255 : 0) << x << "," << y;
        }
    sSize sz;
    render.getRenderingSize(sz);
    EXPECT_EQ(sz.x, 2);
    // A dab at zoom 200 takes the preset to that zoom and paints the whole map.
    TChannel big(12, 12);
    render.render1chPen(big, {5.0f, 5.0f, 1.0f}, 200.4f, 255);
    EXPECT_EQ(tip->ZoomRate(), 200);
    EXPECT_EQ(big.getColor(3, 3), 255);
    EXPECT_EQ(big.getColor(2, 5), 0);  // the box stays the one of zoom 100
}

// ---- the same pixels every time -------------------------------------------------------------

TEST_F(PenRender5Test, AFixedListOfDabsPaintsTheSamePixels) {
    SPenParam prm = penOf(6.0f, 600, 250);
    render.changePenParam(&prm);
    SGradeMapParam g;
    gradeMapParamInit(g);
    g.mapType = GMAP_ROUNDTOP;
    g.flatRate = 200;
    render.changeGradeParam(&g);
    auto paint = [&]() {
        TMTC flow(64, 48);
        TChannel alpha(64, 48);
        for (int32_t i = 0; i < 40; ++i) {
            const SStrokeData s{3.0f + float(i) * 1.43f, 40.0f - float(i) * 0.87f,
                                0.2f + float(i % 7) * 0.11f};
            const float r = 0.5f + float(i % 9) * 1.1f;
            render.render4chPen(flow, s, r, 0x00336699);
            render.render1chPen(alpha, s, r, 255);
        }
        std::vector<uint8_t> v = pixelBytes(flow);
        const std::vector<uint8_t> a = pixelBytes(alpha);
        v.insert(v.end(), a.begin(), a.end());
        return v;
    };
    const std::vector<uint8_t> first = paint();
    EXPECT_NE(first, std::vector<uint8_t>(first.size(), 0));
    EXPECT_EQ(paint(), first);
    expectSameOnAnyThreadCount(paint);
}

}  // namespace
