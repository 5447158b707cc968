// The document's flow compositing: each stroke step shown in the view with the flow image
// standing in for the painted layer (the layer untouched), the alpha blits that turn coverage
// into colour at each paint level, and the same bytes on one thread and on several.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "document/image/blockvmtc.h"
#include "document/pen/paperpixelput.h"
#include "foundation/parallel.h"
#include "foundation/tmtc.h"
#include "paint/stroke.h"
#include "paper_fixture.h"
#include "platform/bitmapsurface.h"
#include "tests/foundation/threadcompare.h"
#include "tests/paint/strokemngr_fakes.h"

namespace {

constexpr int32_t kSide = 8;

class PaperFlowTest : public PaperTest {
  protected:
    void SetUp() override {
        PaperTest::SetUp();
        slots.emplace();
        strokePut32 = put32Plain;
        strokeColorPut = pixelPutBlend;
        stroke.setOpaque(1.0f);
        stroke.m_drawColor = 0x000000;
    }
    void TearDown() override {
        slots.reset();
        setParallelThreads(0);
        PaperTest::TearDown();
    }
    // A layer of w x h whose every pixel is col.
    int32_t filledLayer(int32_t w, int32_t h, uint32_t col, TLayerMode lm = LM_STD) {
        const int32_t idx = addLayer(w, h, lm);
        TMTC src(w, h);
        src.fillAll(col);
        EXPECT_TRUE(paper->bltToLayer(idx, src, 0, 0, 255));
        return idx;
    }
    // The layer loaded into the flow and the stroke set to paint on it.
    void loadFlow(int32_t idx) {
        ASSERT_TRUE(paper->setFlow(flow.get(), idx, true));
        stroke.m_drawLayer = idx;
    }
    uint32_t flowAt(int32_t x, int32_t y) const { return flow->Image().getColor(x, y); }
    uint32_t layerAt(int32_t idx, int32_t x, int32_t y) {
        return layer(idx).imageTC->PixelGet(x, y);
    }
    std::vector<uint8_t> cacheBytes() const {
        std::vector<uint8_t> all;
        for (int32_t i = 0; i < kZoomCacheCount; ++i) {
            const TMTC* c = paper->zoomCacheLevel(i);
            if (c == nullptr || !c->isEnable()) continue;
            const std::vector<uint8_t> b = pixelBytes(*c);
            all.insert(all.end(), b.begin(), b.end());
        }
        return all;
    }

    TStroke stroke{0};
    std::optional<CStrokeSlotsKeeper> slots;
};

TEST_F(PaperFlowTest, StepShowsTheFlowInTheViewAndLeavesTheLayer) {
    sizePaper(kSide, kSide);
    const int32_t idx = filledLayer(kSide, kSide, 0x00FFFFFF);
    paper->UpdateVRAM(false, true);
    loadFlow(idx);
    stroke.m_drawMode = DM_ERASE;  // no alpha blit at level 2
    flow->Image().fillBox(2, 3, 1, 1, 0xFF0000FF);
    const std::vector<uint8_t> cachesBefore = cacheBytes();

    platform::MemoryDeviceContext dc(kSide, kSide);
    sBox box{-2, -2, 6, 6};
    EXPECT_TRUE(paper->refreshStrokeBox(*flow, &dc, box, stroke));
    // Clipped to the paper in place.
    EXPECT_EQ(box.x, 0);
    EXPECT_EQ(box.y, 0);
    EXPECT_EQ(box.w, 4);
    EXPECT_EQ(box.h, 4);
    // The opaque blue of the flow put onto the white canvas (its alpha 0 kept); the transparent
    // rest shows the canvas.
    EXPECT_EQ(paper->viewImage()->getColor(2, 3), 0x000000FFu);
    EXPECT_EQ(paper->viewImage()->getColor(1, 1), 0x00FFFFFFu);
    // The layer itself keeps its pixel until the stroke ends.
    EXPECT_EQ(layerAt(idx, 2, 3), 0x00FFFFFFu);
    EXPECT_NE(cacheBytes(), cachesBefore);
    EXPECT_GT(dc.drawCalls(), 0);
    EXPECT_EQ(owner.updateViewPartCalls, 0);
    // Without a device context the owning window draws the clipped box itself.
    sBox again{6, 6, 5, 5};
    EXPECT_TRUE(paper->refreshStrokeBox(*flow, nullptr, again, stroke));
    EXPECT_EQ(owner.updateViewPartCalls, 1);
    EXPECT_EQ(owner.lastViewPart.x0, 6);
    EXPECT_EQ(owner.lastViewPart.y0, 6);
    EXPECT_EQ(owner.lastViewPart.x1, 8);
    EXPECT_EQ(owner.lastViewPart.y1, 8);
}

TEST_F(PaperFlowTest, StepOutsideThePaperPaintsTheFlowOnly) {
    sizePaper(kSide, kSide);
    // The layer reaches beyond the paper's right side.
    const int32_t idx = filledLayer(kSide + 4, kSide, 0xFFFFFFFF);
    paper->UpdateVRAM(false, true);
    loadFlow(idx);
    stroke.m_drawMode = DM_PEN;
    stroke.m_drawColor = 0x0000FF;
    flow->Alpha().fillBox(9, 1, 1, 1, 255);
    const std::vector<uint8_t> vramBefore = pixelBytes(*paper->viewImage());
    const std::vector<uint8_t> cachesBefore = cacheBytes();

    platform::MemoryDeviceContext dc(kSide, kSide);
    sBox box{9, 0, 2, 2};
    EXPECT_FALSE(paper->refreshStrokeBox(*flow, &dc, box, stroke));
    // The coverage became the stroke's colour at full opacity.
    EXPECT_EQ(flowAt(9, 1), 0xFF0000FFu);
    EXPECT_EQ(flowAt(10, 1), 0xFFFFFFFFu);
    EXPECT_EQ(pixelBytes(*paper->viewImage()), vramBefore);
    EXPECT_EQ(cacheBytes(), cachesBefore);
    EXPECT_EQ(dc.drawCalls(), 0);
    sBox again{9, 0, 2, 2};
    EXPECT_FALSE(paper->refreshStrokeBox(*flow, nullptr, again, stroke));
    EXPECT_EQ(owner.updateViewPartCalls, 0);
}

TEST_F(PaperFlowTest, StepsAtHalfOpacityNeverDarkenBeyondOnePass) {
    sizePaper(kSide, kSide);
    const int32_t idx = filledLayer(kSide, kSide, 0xFFFFFFFF);
    loadFlow(idx);
    stroke.m_drawMode = DM_PEN;
    stroke.setOpaque(0.5f);  // 127 of 255
    flow->Alpha().fillBox(1, 1, 1, 1, 255);
    // Black at coverage 255 x 127 / 255 = 127 over white: 255 x (255 - 127) / 255 = 128.
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        EXPECT_TRUE(paper->effectAlphaPaint(*flow, stroke, sBox{0, 0, 4, 4}));
        EXPECT_EQ(flowAt(1, 1), 0xFF808080u);
        EXPECT_EQ(flowAt(2, 1), 0xFFFFFFFFu);
    }
    EXPECT_EQ(layerAt(idx, 1, 1), 0xFFFFFFFFu);
}

TEST_F(PaperFlowTest, OldestDrawProcedurePutsTheFlowByTheOldBlend) {
    sizePaper(kSide, kSide);
    filledLayer(kSide, kSide, 0xFFFFFFFF);
    const int32_t act = filledLayer(kSide, kSide, 0x00FFFFFF);
    paper->useDrawProcPV1();
    loadFlow(act);
    stroke.m_drawMode = DM_ERASE;
    flow->Image().fillBox(2, 2, 1, 1, 0x80FF0000);
    sBox box{0, 0, kSide, kSide};
    EXPECT_TRUE(paper->refreshStrokeBox(*flow, nullptr, box, stroke));
    // Red at 255 x 128 / 255 = 128 over the white layer below: green and blue
    // 255 x (255 - 128) / 255 = 127.
    EXPECT_EQ(paper->viewImage()->getColor(2, 2), 0x00FF7F7Fu);
    EXPECT_EQ(paper->viewImage()->getColor(3, 2), 0x00FFFFFFu);
}

struct SModeCase {
    TDrawMode mode;
    bool blits;
    uint32_t rgb;  // of the covered flow pixel afterwards
};

TEST_F(PaperFlowTest, OnlyThePenAndTheSecondBlurBlitAtTheOldestLevels) {
    // The layer is white; the covered flow pixel (coverage 200) starts red.  The pen puts
    // black over the restored white: 255 x (255 - 200) / 255 = 55; the second blur averages
    // the uniform white layer round the pixel, which gives white.
    const SModeCase cases[] = {
        {DM_PEN, true, 0x373737},     {DM_WC, false, 0xFF0000},     {DM_BLUR, false, 0xFF0000},
        {DM_ERASE, false, 0xFF0000},  {DM_BLUR2, true, 0xFFFFFF},   {DM_AIRBRUSH, false, 0xFF0000},
        {DM_RUBPEN, false, 0xFF0000}, {DM_DARKEN, false, 0xFF0000}, {DM_LIGHTEN, false, 0xFF0000},
    };
    sizePaper(kSide, kSide);
    const int32_t idx = filledLayer(kSide, kSide, 0xFFFFFFFF);
    for (ePaintLevel lv : {PAINT_LEVEL_pV1, PAINT_LEVEL_pV2}) {
        paper->setActPaintLevel(lv);
        for (const SModeCase& c : cases) {
            SCOPED_TRACE(int(c.mode));
            loadFlow(idx);
            flow->Image().fillBox(3, 2, 1, 1, 0xFFFF0000);
            flow->Alpha().fillBox(3, 2, 1, 1, 200);
            stroke.m_drawMode = c.mode;
            EXPECT_EQ(paper->isUsingAlphaPaint(stroke), c.blits);
            EXPECT_EQ(paper->effectAlphaPaint(*flow, stroke, sBox{2, 1, 3, 3}), c.blits);
            EXPECT_EQ(flowAt(3, 2) & 0xFFFFFF, c.rgb);
        }
    }
}

TEST_F(PaperFlowTest, NewerLevelsBlitWhenTheirRendererPaintsCoverage) {
    sizePaper(kSide, kSide);
    const int32_t idx = filledLayer(kSide, kSide, 0xFFFFFFFF);
    FakeRender4 coverage4, colour4;
    FakeRender5 coverage5, colour5;
    coverage4.render1 = true;
    coverage5.render1 = true;
    stroke.m_drawMode = DM_ERASE;  // the draw mode does not count at these levels
    stroke.m_drawColor = 0x00FF00;
    for (ePaintLevel lv : {PAINT_LEVEL_pV4, PAINT_LEVEL_pV5}) {
        paper->setActPaintLevel(lv);
        // The renderer of the level: one that paints coverage, one that paints colour, none.
        for (int kind : {0, 1, 2}) {
            const bool blits = kind == 0;
            SCOPED_TRACE(testing::Message() << int(lv) << " " << blits);
            // The renderer of the other level paints colour.
            app.render4 = &colour4;
            app.render5 = &colour5;
            if (lv == PAINT_LEVEL_pV4)
                app.render4 = kind == 0 ? &coverage4 : kind == 1 ? &colour4 : nullptr;
            if (lv == PAINT_LEVEL_pV5)
                app.render5 = kind == 0 ? &coverage5 : kind == 1 ? &colour5 : nullptr;
            loadFlow(idx);
            flow->Alpha().fillBox(0, 0, 1, 1, 255);
            EXPECT_EQ(paper->effectAlphaPaint(*flow, stroke, sBox{0, 0, 2, 2}), blits);
            EXPECT_EQ(flowAt(0, 0), blits ? 0xFF00FF00u : 0xFFFFFFFFu);
        }
    }
    // While an event file plays, the player's renderers count instead.
    paper->setActPaintLevel(PAINT_LEVEL_pV5);
    app.render5 = &colour5;
    owner.playRender5 = &coverage5;
    owner.playing = true;
    EXPECT_TRUE(paper->isUsingAlphaPaint(stroke));
    owner.playing = false;
    EXPECT_FALSE(paper->isUsingAlphaPaint(stroke));
}

struct SEraseCase {
    bool protect;
    uint32_t pixel;
};

TEST_F(PaperFlowTest, EraseThroughCoverageRemovesAlphaUnlessTheMaskIsProtected) {
    // Layer pixels 0x80112233, coverage 255 at full opacity.  Protected: the normal mode's fill
    // colour (white) stored through the colour put, the alpha kept.  Otherwise putAlphaErase:
    // A - 255 x A / 255 = 0, the colour kept.
    const SEraseCase cases[] = {{true, 0x80FFFFFF}, {false, 0x00112233}};
    sizePaper(kSide, kSide);
    const int32_t idx = filledLayer(kSide, kSide, 0x80112233);
    for (const SEraseCase& c : cases) {
        SCOPED_TRACE(c.protect);
        loadFlow(idx);
        flow->Alpha().fillBox(1, 1, 2, 2, 255);
        stroke.m_bProtectMask = c.protect;
        EXPECT_TRUE(paper->flowBltAlphaEraseMask(*flow, stroke, sBox{0, 0, 4, 4}));
        EXPECT_EQ(flowAt(1, 1), c.pixel);
        EXPECT_EQ(flowAt(2, 2), c.pixel);
        EXPECT_EQ(flowAt(3, 3), 0x80112233u);
        EXPECT_EQ(strokeColorPut, &pixelPutBlend);
    }
}

TEST_F(PaperFlowTest, AlphaBlitsWithoutTheStrokesLayerDoNothing) {
    sizePaper(kSide, kSide);
    filledLayer(kSide, kSide, 0xFFFFFFFF);
    loadFlow(0);
    stroke.m_drawLayer = 5;
    const sBox box{0, 0, 4, 4};
    EXPECT_FALSE(paper->flowBltAlphaStd(*flow, stroke, box));
    EXPECT_FALSE(paper->flowBltAlphaEraseMask(*flow, stroke, box));
    EXPECT_FALSE(paper->flowBltAlphaBlur2(*flow, stroke, box));
}

// ---- the view recomposed from the flow ----

class PaperFlowComposeTest : public PaperFlowTest {
  protected:
    static constexpr int32_t kW = 24, kH = 20;
    // Five layers: 0 a normal base with 1 (multiply) clipped to it, 2 a hidden group head at
    // half opacity, 3 and 4 members of its group, each with its own noise.
    void makeStack(int32_t w, int32_t h) {
        sizePaper(w, h);
        const TLayerMode modes[] = {LM_STD, LM_MUL, LM_STD, LM_SCR, LM_STD};
        for (int32_t i = 0; i < 5; ++i) {
            const int32_t idx = addLayer(w, h, modes[i]);
            const std::unique_ptr<TMTC> src = noiseImage(sSize{w, h}, uint32_t(11 + i));
            ASSERT_TRUE(paper->bltToLayer(idx, *src, 0, 0, 255));
            layer(idx).trans = uint8_t(140 + 25 * i);
        }
        layer(1).underLyrClip = true;
        layer(2).visible = false;
        layer(2).trans = 128;
        layer(3).setGroupLevel(1);
        layer(4).setGroupLevel(1);
    }
    // Layer act loaded into the flow with a box of it painted col; the stroke puts no
    // coverage.
    void paintFlow(int32_t act, uint32_t col) {
        loadFlow(act);
        flow->Image().fillBox(3, 2, 9, 7, col);
        stroke.m_drawMode = DM_ERASE;
    }
    std::vector<uint8_t> layerBytes(int32_t idx) {
        TMTC copy(paper->paperSize());
        EXPECT_TRUE(paper->bltFromLayer(copy, idx, 0, 0, 255, false));
        return pixelBytes(copy);
    }
};

TEST_F(PaperFlowComposeTest, FlowStandsInForThePaintedLayer) {
    // Composing with the flow standing in for a layer gives the bytes of composing the
    // document after the flow became that layer's content; the layer itself is left alone
    // meanwhile.  The painted layers: a clipping base, a clipped layer and two group members.
    for (bool canvas : {true, false}) {
        for (int32_t act : {0, 1, 3, 4}) {
            SCOPED_TRACE(testing::Message() << canvas << " " << act);
            paper = std::make_unique<TPaper>(&owner, &app);
            flow = std::make_unique<TFlowImage>(paper.get());
            owner.flow = flow.get();
            makeStack(kW, kH);
            paper->setVisCanvasCol(canvas);
            paintFlow(act, 0xC0336699);
            const std::vector<uint8_t> layerBefore = layerBytes(act);
            const sBox box{2, 1, 15, 12};
            paper->viewImage()->fillAll(0);
            sBox b = box;
            EXPECT_TRUE(paper->refreshStrokeBox(*flow, nullptr, b, stroke));
            const std::vector<uint8_t> withFlow = pixelBytes(*paper->viewImage());
            EXPECT_EQ(layerBytes(act), layerBefore);

            ASSERT_TRUE(paper->bltToLayer(act, flow->Image(), 0, 0, 255));
            paper->viewImage()->fillAll(0);
            paper->UpdateVRAMPart(box, false, false);
            EXPECT_EQ(pixelBytes(*paper->viewImage()), withFlow);
        }
    }
}

TEST_F(PaperFlowComposeTest, SameBytesOnOneAndSeveralThreads) {
    constexpr int32_t W = 600, H = 260;
    makeStack(W, H);
    for (bool dither : {false, true}) {
        layer(4).ditherEnable = dither;
        layer(4).dither = 170;
        for (bool canvas : {true, false}) {
            SCOPED_TRACE(testing::Message() << dither << " " << canvas);
            paper->setVisCanvasCol(canvas);
            expectSameOnAnyThreadCount([&] {
                paintFlow(4, 0xA0804020);
                paper->viewImage()->fillAll(0);
                sBox box{5, 3, W - 9, H - 4};
                EXPECT_TRUE(paper->refreshStrokeBox(*flow, nullptr, box, stroke));
                return pixelBytes(*paper->viewImage());
            });
        }
    }
}

}  // namespace
