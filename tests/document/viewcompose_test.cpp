// The view composition: layers over the canvas or over a transparent background, group
// opacities, clipping groups, the layers that show nothing and the ones clipped to them, the
// opacity given back, and the same bytes on one thread and on several.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "document/image/layerblt.h"
#include "document/image/layermodetable.h"
#include "document/layers/layerdata.h"
#include "document/layers/layermngr.h"
#include "document/view/viewcompose.h"
#include "document/view/viewstate.h"
#include "foundation/parallel.h"
#include "foundation/pixelput.h"
#include "foundation/tmtc.h"
#include "layermngr_fixture.h"

namespace {

constexpr int32_t kW = 8;
constexpr int32_t kH = 4;

// The layer's whole image set to col.
void paintLayer(CLayerData& ld, uint32_t col) {
    TMTC src(ld.imageTC->width(), ld.imageTC->height());
    src.fillAll(col);
    ld.imageTC->bltFrom(src, 0, 0, 255);
}

// The left half of the layer set to col, the right half to 0x00FFFFFF.
void paintLeftHalf(CLayerData& ld, uint32_t col) {
    const int32_t w = ld.imageTC->width(), h = ld.imageTC->height();
    TMTC src(w, h);
    src.fillAll(0x00FFFFFF);
    src.fillBox(0, 0, w / 2, h, col);
    ld.imageTC->bltFrom(src, 0, 0, 255);
}

class ViewComposeTest : public LayerMngrTest {
  protected:
    void SetUp() override {
        LayerMngrTest::SetUp();
        vram.Resize(kW, kH);
        clip.Resize(kW, kH);
        vs.m_paperSize = sSize{kW, kH};
    }
    void TearDown() override {
        setParallelThreads(0);
        LayerMngrTest::TearDown();
    }
    // makeStack with layers of the paper's size.
    std::unique_ptr<CLayerMngr> paperStack(const std::vector<SStackRow>& rows) {
        auto m = makeList(int32_t(rows.size()), kW, kH, LM_STD);
        for (size_t i = 0; i < rows.size(); ++i) {
            CLayerData* ld = m->getLayer(int32_t(i));
            ld->setGroupLevel(rows[i].level);
            ld->underLyrClip = rows[i].clip;
            ld->visible = rows[i].vis;
        }
        return m;
    }
    void compose(CLayerMngr& m) { composeVRAM(vram, clip, m, sBox{0, 0, kW, kH}, vs); }
    uint32_t at(int32_t x, int32_t y) const { return vram.getColor(x, y); }
    // Every pixel of vram is col.
    void expectAll(uint32_t col) const {
        for (int32_t y = 0; y < kH; ++y)
            for (int32_t x = 0; x < kW; ++x) ASSERT_EQ(at(x, y), col) << x << "," << y;
    }

    TMTC vram;
    TMTC clip;
    SPaperViewState vs;
};

TEST_F(ViewComposeTest, GroupTableAtLevelZeroGivesTheLayersOwnOpacity) {
    auto m = paperStack({{0, false, true}, {1, false, true}, {1, false, true}, {0, false, true}});
    m->getLayer(0)->trans = 128;
    m->getLayer(1)->trans = 128;
    m->getLayer(2)->trans = 200;
    m->getLayer(2)->visible = false;
    m->getLayer(3)->trans = 77;
    tblLyrGrpAttr t{};
    EXPECT_EQ(updtGrpLyrTbl(*m, 0, t), 128);
    // 128 x 128 x 32897 >> 23 = 64.
    EXPECT_EQ(updtGrpLyrTbl(*m, 1, t), 64);
    // Hidden: 0, yet its entry is stored.
    EXPECT_EQ(updtGrpLyrTbl(*m, 2, t), 0);
    EXPECT_EQ(t[1].index, 2);
    EXPECT_EQ(t[1].group, 1);
    EXPECT_EQ(t[1].trans, 200);
    EXPECT_EQ(updtGrpLyrTbl(*m, 3, t), 77);
    EXPECT_EQ(t[0].index, 3);
    EXPECT_EQ(updtGrpLyrTbl(*m, 9, t), 0);
}

TEST_F(ViewComposeTest, CanvasFillKeepsAlphaAndTransparentFillIsWhite) {
    vram.fillAll(0x7F123456);
    vs.m_canvascolor = 0x00A0B0C0;
    EXPECT_TRUE(fillCanvasColor(vram, sBox{-2, 1, 4, 10}, vs));
    EXPECT_EQ(at(0, 1), 0x7FA0B0C0u);
    EXPECT_EQ(at(1, 3), 0x7FA0B0C0u);
    EXPECT_EQ(at(2, 1), 0x7F123456u);
    EXPECT_EQ(at(0, 0), 0x7F123456u);
    vs.bVisCanvasCol = false;
    EXPECT_TRUE(fillCanvasColor(vram, sBox{0, 0, 1, 1}, vs));
    EXPECT_EQ(at(0, 0), 0x00FFFFFFu);
    EXPECT_FALSE(fillCanvasColor(vram, sBox{kW, 0, 3, 3}, vs));
}

TEST_F(ViewComposeTest, NormalLayerAtHalfOpacityOverWhiteCanvas) {
    auto m = makeList(1, kW, kH, LM_STD);
    paintLayer(*m->getLayer(0), 0xFF000000);
    m->getLayer(0)->trans = 128;
    compose(*m);
    // a = 128 x 255 div 255 = 128; 255 x (8388735 - 128 x 32897) >> 23 = 127; the canvas
    // alpha (0) stays.
    expectAll(0x007F7F7F);
}

// Two layers in a few modes and opacities, against the rule: the canvas, then each layer's
// composing put at its opacity, bottom first.
struct STwoLayers {
    TLayerMode lower;
    uint8_t lowerTrans;
    uint32_t lowerCol;
    TLayerMode upper;
    uint8_t upperTrans;
    uint32_t upperCol;
};

class ViewComposeModes : public ViewComposeTest,
                         public ::testing::WithParamInterface<STwoLayers> {};

TEST_P(ViewComposeModes, MatchesThePutsInOrder) {
    const STwoLayers& c = GetParam();
    auto m = makeList(2, kW, kH, LM_STD);
    CLayerData* lo = m->getLayer(0);
    CLayerData* up = m->getLayer(1);
    ASSERT_TRUE(lo->setLayerMode(c.lower));
    ASSERT_TRUE(up->setLayerMode(c.upper));
    paintLayer(*lo, c.lowerCol);
    paintLayer(*up, c.upperCol);
    lo->trans = c.lowerTrans;
    up->trans = c.upperTrans;
    vs.m_canvascolor = 0x00E0C0A0;
    compose(*m);
    sBGRA px = sBGRA::fromWord(0x00E0C0A0);
    getLayerModeParam(c.lower)->fnPutA(&px, c.lowerCol, c.lowerTrans);
    getLayerModeParam(c.upper)->fnPutA(&px, c.upperCol, c.upperTrans);
    expectAll(px.word());
    EXPECT_EQ(lo->trans, c.lowerTrans);
    EXPECT_EQ(up->trans, c.upperTrans);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ViewComposeModes,
    ::testing::Values(STwoLayers{LM_STD, 255, 0xFF4080C0, LM_STD, 100, 0xFF102030},
                      STwoLayers{LM_STD, 200, 0xFF4080C0, LM_MUL, 255, 0xFF808080},
                      STwoLayers{LM_MUL, 128, 0xFF336699, LM_SCR, 180, 0xC0446688},
                      STwoLayers{LM_STD, 255, 0x80FF0000, LM_ADD, 90, 0xFF202020}));

TEST_F(ViewComposeTest, LayersThatShowNothingSkipTheirClippedLayers) {
    // Layer 0 the base of a clipping group (layer 1 clips to it); layer 2 the head of a group
    // whose member is layer 3.  Every top colour is opaque black, so any leak shows.
    struct SCase {
        const char* name;
        bool baseVisible;
        uint8_t baseTrans;
        uint8_t headTrans;
    };
    const SCase cases[] = {{"hidden base", false, 255, 0},
                           {"base at opacity 0", true, 0, 0},
                           {"group folding to 0", true, 0, 0}};
    for (bool canvas : {true, false}) {
        for (const SCase& c : cases) {
            SCOPED_TRACE(c.name);
            auto m =
                makeStack({{0, false, true}, {0, true, true}, {0, false, true}, {1, false, true}});
            for (int32_t i = 0; i < 4; ++i) paintLayer(*m->getLayer(i), 0xFF000000);
            m->getLayer(0)->visible = c.baseVisible;
            m->getLayer(0)->trans = c.baseTrans;
            m->getLayer(2)->trans = c.headTrans;
            vs.bVisCanvasCol = canvas;
            compose(*m);
            expectAll(0x00FFFFFF);
            EXPECT_EQ(m->getLayer(0)->trans, c.baseTrans);
            EXPECT_EQ(m->getLayer(2)->trans, c.headTrans);
        }
    }
}

TEST_F(ViewComposeTest, ClippingGroupShowsOnlyWhereTheBaseHasCoverage) {
    auto m = paperStack({{0, false, true}, {0, true, true}});
    paintLeftHalf(*m->getLayer(0), 0xFFFF0000);
    paintLayer(*m->getLayer(1), 0xFF0000FF);
    compose(*m);
    for (int32_t y = 0; y < kH; ++y) {
        for (int32_t x = 0; x < kW; ++x) {
            // Left: the clipped blue over the red base, put onto the canvas (alpha kept 0);
            // right: the base has no alpha there and the canvas shows.
            ASSERT_EQ(at(x, y), x < kW / 2 ? 0x000000FFu : 0x00FFFFFFu) << x;
        }
    }
}

TEST_F(ViewComposeTest, ClippingGroupOverTransparentBackground) {
    auto m = paperStack({{0, false, true}, {0, true, true}});
    paintLeftHalf(*m->getLayer(0), 0xFFFF0000);
    paintLayer(*m->getLayer(1), 0xFF0000FF);
    vs.bVisCanvasCol = false;
    compose(*m);
    EXPECT_EQ(at(0, 0), 0xFF0000FFu);
    EXPECT_EQ(at(kW - 1, kH - 1), 0x00FFFFFFu);
}

TEST_F(ViewComposeTest, BaseWithOnlyHiddenClippedLayersComposesAlone) {
    for (bool hide : {true, false}) {
        auto m = paperStack({{0, false, true}, {0, true, true}, {0, true, true}});
        paintLayer(*m->getLayer(0), 0xFF000000);
        paintLayer(*m->getLayer(1), 0xFF0000FF);
        paintLayer(*m->getLayer(2), 0xFF00FF00);
        if (hide) {
            m->getLayer(1)->visible = false;
            m->getLayer(2)->visible = false;
        } else {
            m->getLayer(1)->trans = 0;
            m->getLayer(2)->trans = 0;
        }
        compose(*m);
        expectAll(0x00000000);
    }
}

TEST_F(ViewComposeTest, OpaqueLayerOverTransparentBackgroundCoversIt) {
    auto m = makeList(1, kW, kH, LM_STD);
    paintLeftHalf(*m->getLayer(0), 0xFF204080);
    vs.bVisCanvasCol = false;
    compose(*m);
    EXPECT_EQ(at(0, 0), 0xFF204080u);
    EXPECT_EQ(at(kW / 2, 0), 0x00FFFFFFu);
}

TEST_F(ViewComposeTest, OnlyTheBoxChanges) {
    auto m = makeList(1, kW, kH, LM_STD);
    paintLayer(*m->getLayer(0), 0xFF000000);
    vram.fillAll(0x11223344);
    composeVRAM(vram, clip, *m, sBox{2, 1, 3, 2}, vs);
    for (int32_t y = 0; y < kH; ++y)
        for (int32_t x = 0; x < kW; ++x) {
            const bool in = x >= 2 && x < 5 && y >= 1 && y < 3;
            ASSERT_EQ(at(x, y), in ? 0x11000000u : 0x11223344u) << x << "," << y;
        }
}

TEST_F(ViewComposeTest, OldestDrawProcedureComposesByTheOldBlend) {
    auto m = makeList(1, kW, kH, LM_STD);
    paintLeftHalf(*m->getLayer(0), 0xFF204080);
    m->getLayer(0)->trans = 200;
    vs.drawProcNew = false;
    compose(*m);
    TMTC ref(kW, kH);
    ref.fillAll(0x00FFFFFF);
    m->getLayer(0)->oldBltPartTo(ref, 0, 0, kW, kH);
    for (int32_t y = 0; y < kH; ++y)
        for (int32_t x = 0; x < kW; ++x) ASSERT_EQ(at(x, y), ref.getColor(x, y)) << x;
    EXPECT_EQ(m->getLayer(0)->trans, 200);
}

TEST_F(ViewComposeTest, ClippingImageTakesThePaintedLayerFromTheFlow) {
    auto m = paperStack({{0, false, true}, {0, true, true}});
    paintLayer(*m->getLayer(0), 0x00FFFFFF);
    paintLayer(*m->getLayer(1), 0xFF0000FF);
    TMTC flow(kW, kH);
    flow.fillAll(0x00FFFFFF);
    flow.fillBox(0, 0, kW / 2, kH, 0xFFFF0000);
    // The base painted in the flow: the blue goes where the flow's base has coverage (the
    // alpha of the base kept).
    ASSERT_TRUE(updateClippingImage_inFlow(*m, clip, flow, 0, sBox{0, 0, kW, kH}, 0));
    EXPECT_EQ(clip.getColor(0, 0), 0xFF0000FFu);
    EXPECT_EQ(clip.getColor(kW - 1, 0), 0x000000FFu);
    // The clipped layer painted in the flow: its pixels come from there.
    paintLeftHalf(*m->getLayer(0), 0xFF000000);
    flow.fillAll(0xFF00FF00);
    ASSERT_TRUE(updateClippingImage_inFlow(*m, clip, flow, 0, sBox{0, 0, kW, kH}, 1));
    EXPECT_EQ(clip.getColor(0, 0), 0xFF00FF00u);
    EXPECT_EQ(clip.getColor(kW - 1, 0), 0x0000FF00u);
    // Without the flow the layer's own image is drawn.
    ASSERT_TRUE(updateClippingImage(*m, clip, 0, sBox{0, 0, kW, kH}));
    EXPECT_EQ(clip.getColor(0, 0), 0xFF0000FFu);
    // No clipped layer that shows: nothing built.
    m->getLayer(1)->trans = 0;
    EXPECT_FALSE(updateClippingImage_inFlow(*m, clip, flow, 0, sBox{0, 0, kW, kH}, 1));
    EXPECT_FALSE(updateClippingImage(*m, clip, 1, sBox{0, 0, kW, kH}));
}

// ---- one thread and several ----

uint32_t noise(uint32_t seed, int32_t x, int32_t y) {
    uint32_t v = seed * 2654435761u + uint32_t(x) * 40503u + uint32_t(y) * 2246822519u;
    v = (v ^ (v >> 13)) * 0x5BD1E995u;
    return v ^ (v >> 15);
}

// Every pixel of img set to noise(seed, x, y).
void fillNoise(TMTC& img, uint32_t seed) {
    for (int32_t y = 0; y < img.m_dwHeight; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(img.seek(0, y));
        for (int32_t x = 0; x < img.m_dwWidth; ++x) row[x] = noise(seed, x, y);
    }
}

// The layer's whole image set to noise(seed, x, y).
void paintNoise(CLayerData& ld, uint32_t seed) {
    TMTC src(ld.imageTC->width(), ld.imageTC->height());
    fillNoise(src, seed);
    ld.imageTC->bltFrom(src, 0, 0, 255);
}

class ViewComposeThreads : public LayerMngrTest {
  protected:
    void TearDown() override {
        setParallelThreads(0);
        LayerMngrTest::TearDown();
    }
};

TEST_F(ViewComposeThreads, SameBytesOnOneAndSeveralThreads) {
    constexpr int32_t W = 600, H = 520;
    auto m = makeList(5, W, H, LM_STD);
    m->getLayer(1)->underLyrClip = true;
    m->getLayer(3)->setGroupLevel(1);
    const TLayerMode modes[] = {LM_STD, LM_MUL, LM_SCR, LM_ADD, LM_STD};
    for (int32_t i = 0; i < 5; ++i) {
        CLayerData* ld = m->getLayer(i);
        ASSERT_TRUE(ld->setLayerMode(modes[i]));
        ld->trans = uint8_t(120 + 30 * i);
        paintNoise(*ld, uint32_t(i + 1));
    }
    m->getLayer(4)->dither = 180;
    // With a dithering layer the box is one pass; without, strips on several threads against
    // one pass on one thread (a clipping group and a group included).
    for (bool dither : {true, false}) {
        m->getLayer(4)->ditherEnable = dither;
        for (bool canvas : {true, false}) {
            SPaperViewState vs;
            vs.bVisCanvasCol = canvas;
            vs.m_paperSize = sSize{W, H};
            std::vector<std::vector<uint8_t>> results;
            for (int32_t threads : {1, 4, 7}) {
                setParallelThreads(threads);
                TMTC vram(W, H), clip(W, H);
                composeVRAM(vram, clip, *m, sBox{5, 3, W - 9, H - 4}, vs);
                results.emplace_back(vram.m_pBuffer, vram.m_pBuffer + size_t(W) * H * 4);
            }
            EXPECT_EQ(results[0], results[1]) << dither << canvas;
            EXPECT_EQ(results[0], results[2]) << dither << canvas;
            for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(m->getLayer(i)->trans, 120 + 30 * i);
        }
    }
}

TEST_F(ViewComposeThreads, StripsGiveTheBytesOfOnePassPerLayer) {
    constexpr int32_t W = 600, H = 520;
    auto m = makeList(3, W, H, LM_STD);
    const TLayerMode modes[] = {LM_STD, LM_MUL, LM_SCR};
    for (int32_t i = 0; i < 3; ++i) {
        CLayerData* ld = m->getLayer(i);
        ASSERT_TRUE(ld->setLayerMode(modes[i]));
        ld->trans = uint8_t(150 + 40 * i);
        paintNoise(*ld, uint32_t(i + 7));
    }
    m->getLayer(2)->setGroupLevel(1);
    SPaperViewState vs;
    vs.m_canvascolor = 0x00306090;
    const sBox box{3, 7, W - 10, H - 20};
    // Each layer over the whole box in turn, the group's opacity folded in by hand.
    TMTC ref(W, H);
    fillCanvasColor(ref, box, vs);
    const uint8_t folded[] = {150, 190, uint8_t(mulDiv255(230, 190))};
    for (int32_t i = 0; i < 3; ++i) {
        CLayerData* ld = m->getLayer(i);
        SLayerBltAttr a = layerBltAttr(*ld);
        a.trans = folded[i];
        ld->imageTC->layerBltTo(ref, a, sPos{box.x, box.y}, box, false);
    }
    for (int32_t threads : {1, 4, 7}) {
        setParallelThreads(threads);
        TMTC vram(W, H), clip(W, H);
        composeVRAM(vram, clip, *m, box, vs);
        EXPECT_EQ(std::vector<uint8_t>(vram.m_pBuffer, vram.m_pBuffer + size_t(W) * H * 4),
                  std::vector<uint8_t>(ref.m_pBuffer, ref.m_pBuffer + size_t(W) * H * 4))
            << threads;
    }
}

// ---- the boxes of one update in one loop ----

// A stack of every kind the composition takes: modes with and without row routines, a clipping
// group, a group, a layer larger than the paper at an offset that is no whole number of blocks.
class ViewComposeBoxes : public ViewComposeThreads {
  protected:
    static constexpr int32_t W = 300, H = 260;

    void SetUp() override {
        ViewComposeThreads::SetUp();
        m = makeList(5, W, H, LM_STD);
        ASSERT_EQ(m->addLayer(W + 50, H + 70, LM_STD, false, 255, true), 5);
        m->getLayer(5)->viewPos = TPoint{13, 45};
        m->getLayer(1)->underLyrClip = true;
        m->getLayer(3)->setGroupLevel(1);
        const TLayerMode modes[] = {LM_STD, LM_MUL, LM_SCR, LM_ADD, LM_STD, LM_SUB};
        for (int32_t i = 0; i < 6; ++i) {
            CLayerData* ld = m->getLayer(i);
            ASSERT_TRUE(ld->setLayerMode(modes[i]));
            ld->trans = uint8_t(110 + 25 * i);
            paintNoise(*ld, uint32_t(i + 3));
        }
        m->getLayer(4)->dither = 150;
    }

    // vram (noise before, so that what lies outside the boxes shows) composed through the boxes
    // in one call, or box by box through composeVRAM.
    std::vector<uint8_t> composed(const std::vector<sBox>& boxes, bool oneCall,
                                  const SPaperViewState& vs) {
        TMTC vram(W, H), clip(W, H);
        fillNoise(vram, 99);
        if (oneCall) {
            composeVRAMBoxes(vram, clip, *m, boxes, vs);
        } else {
            for (const sBox& b : boxes) composeVRAM(vram, clip, *m, b, vs);
        }
        return std::vector<uint8_t>(vram.m_pBuffer, vram.m_pBuffer + size_t(W) * H * 4);
    }

    std::unique_ptr<CLayerMngr> m;
};

TEST_F(ViewComposeBoxes, OneLoopOverTheBoxesGivesTheBytesOfOneCallPerBox) {
    // Bands of 64 rows over the whole paper (the last one short); boxes with gaps between them,
    // across block lines and partly outside the paper; boxes that overlap (one after the
    // other); no box inside the paper.
    std::vector<sBox> bands;
    for (int32_t y = 0; y < H; y += 64) bands.push_back(sBox{0, y, W, 64});
    const std::vector<std::vector<sBox>> cases = {
        bands,
        {{-7, 30, 50, 40},
         {60, 3, 200, 29},
         {1, 100, 290, 1},
         {250, 200, 80, 90},
         {120, 150, 9, 9}},
        {{10, 10, 100, 100}, {50, 50, 100, 100}, {0, 0, W, H}},
        {{W, 0, 5, 5}, {0, -9, W, 9}},
    };
    for (bool dither : {false, true}) {
        m->getLayer(4)->ditherEnable = dither;
        for (bool canvas : {true, false}) {
            SPaperViewState vs;
            vs.bVisCanvasCol = canvas;
            vs.m_canvascolor = 0x00405060;
            vs.m_paperSize = sSize{W, H};
            for (size_t c = 0; c < cases.size(); ++c) {
                setParallelThreads(1);
                const std::vector<uint8_t> ref = composed(cases[c], false, vs);
                for (int32_t threads : {1, 3, 8}) {
                    setParallelThreads(threads);
                    EXPECT_EQ(composed(cases[c], true, vs), ref)
                        << "dither " << dither << " canvas " << canvas << " case " << c
                        << " threads " << threads;
                    EXPECT_EQ(composed(cases[c], false, vs), ref)
                        << "dither " << dither << " canvas " << canvas << " case " << c
                        << " threads " << threads;
                }
            }
            for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(m->getLayer(i)->trans, 110 + 25 * i);
        }
    }
}

}  // namespace
