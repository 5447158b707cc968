#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "document/layers/layerdata.h"
#include "document/layers/layermngr.h"
#include "document/paper.h"
#include "document/view/viewrotate.h"
#include "foundation/tmtc.h"
#include "palette/toolformstate.h"
#include "shell/drawwindowcore.h"
#include "tests/shell/drawwindowfakes.h"
#include "tests/shell/render_fixture.h"

namespace {

constexpr int32_t kPaperW = 48;
constexpr int32_t kPaperH = 40;
// What the composed image holds before each composition, so that a pixel left unwritten shows.
constexpr uint32_t kGarbage = 0x5A3C1E7Fu;

// One layer of a stack, from the bottom: its blend, opacity, visibility, group level, whether it
// clips to the layer below, whether it dithers.
struct SLyr {
    TLayerMode mode = LM_STD;
    uint8_t trans = 255;
    bool vis = true;
    int32_t level = 0;
    bool clip = false;
    bool dither = false;
};

// A pixel of layer salt's content: a hash for the colour, a varying alpha and holes of alpha 0,
// so that every blend and every clip has something to work on.
uint32_t contentPixel(int32_t x, int32_t y, int32_t salt) {
    uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u ^ uint32_t(salt + 1) * 83492791u;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    if ((x / 7 + y / 5 + salt) % 4 == 0) return h & 0x00FFFFFFu;
    return (h & 0x00FFFFFFu) | (((h >> 24) | 0x30u) << 24);
}

// Layer idx of p painted with content salt over w x h from its corner (dx, dy).
bool paintContent(TPaper& p, int32_t idx, int32_t salt, int32_t w, int32_t h, int32_t dx = 0,
                  int32_t dy = 0) {
    TMTC img(w, h);
    for (int32_t y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(img.seek(0, y));
        for (int32_t x = 0; x < w; ++x) row[x] = contentPixel(x, y, salt);
    }
    return p.bltToLayer(idx, img, dx, dy, 255);
}

// The first pixel where two compositions differ ("" when they are the same), for a short
// failure message.
std::string firstDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    if (a.size() != b.size()) return "sizes differ";
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i]) continue;
        char buf[96];
        std::snprintf(buf, sizeof buf, "(%d, %d): %08X, not %08X", int(i % kPaperW),
                      int(i / kPaperW), unsigned(a[i]), unsigned(b[i]));
        return buf;
    }
    return "";
}

class DrawWindowViewCacheTest : public RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        // The window keeps its zoom when the document is shown (no fitting).
        profile.EnbAutoSize = 0;
    }
    void TearDown() override {
        core.reset();
        RenderTest::TearDown();
    }

    // A new window on a document of the stack (layer 0 is the document's own first layer)
    // with layer active current and the canvas colour shown or not, composed whole, its view at
    // zoom 1 in a client smaller than the paper, so that the visible rectangle is a part of it.
    void makeWindow(const std::vector<SLyr>& stack, int32_t active, bool canvas) {
        core.reset();
        core = std::make_unique<CDrawWindowCore>(&app, &palette, shell, clock);
        ASSERT_TRUE(core->resize(sSize{30, 24}));
        TPaper& p = core->paper();
        ASSERT_TRUE(p.EventEditCreate("doc", &core->flow(), kPaperW, kPaperH, 72, false, false));
        CLayerMngr& lm = *p.layerMngr();
        for (size_t i = 0; i < stack.size(); ++i) {
            const SLyr& s = stack[i];
            int32_t idx = 0;
            if (i > 0) idx = lm.addLayer(kPaperW, kPaperH, s.mode, false, s.trans, s.vis);
            ASSERT_EQ(idx, int32_t(i));
            CLayerData& ld = *lm.getLayer(idx);
            ld.mode = s.mode;
            ld.trans = s.trans;
            ld.visible = s.vis;
            ld.groupLevel = s.level;
            ld.underLyrClip = s.clip;
            ld.ditherEnable = s.dither;
            ld.dither = 160;
            if (i > 0) {
                ASSERT_TRUE(paintContent(p, idx, idx, kPaperW, kPaperH));
            }
        }
        ASSERT_TRUE(lm.initGroupAry(true));
        lm.setCurIndex(active);
        ASSERT_EQ(p.ActiveLayer(), active);
        p.setVisCanvasCol(canvas);
        core->afterLoadFile();
        core->view().changeZoom(1, 1, false, sPos{kPaperW / 2, kPaperH / 2});
        const sRect& vr = core->view().viewRect();
        ASSERT_GT(vr.x0, 0);
        ASSERT_GT(vr.y0, 0);
        ASSERT_LT(vr.x1, kPaperW);
        ASSERT_LT(vr.y1, kPaperH);
    }

    // The active layer changed as a drag changes it: moved by (2, 1) and painted over.
    void changeActiveLayer() {
        TPaper& p = core->paper();
        CLayerData& ld = *p.getActiveLayerData();
        ld.viewPos.X += 2;
        ld.viewPos.Y += 1;
        ASSERT_TRUE(paintContent(p, p.ActiveLayer(), 99, 20, 16, 10, 12));
    }

    void fillGarbage() { core->paper().viewImage()->fillAll(kGarbage); }

    std::vector<uint32_t> composed() const {
        const TTC& v = *core->paper().viewImage();
        std::vector<uint32_t> out;
        for (int32_t y = 0; y < v.m_dwHeight; ++y)
            for (int32_t x = 0; x < v.m_dwWidth; ++x) out.push_back(v.getColor(x, y));
        return out;
    }

    // The whole recomposition of box, from garbage.
    std::vector<uint32_t> fullRecomposition(const sBox& box) {
        fillGarbage();
        core->paper().UpdateVRAMPart(box, true, false);
        return composed();
    }

    sBox viewBox() const {
        const sRect& r = core->view().viewRect();
        return sBox{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
    }

    CNotingWindowShell shell;
    CStillClock clock;
    CToolFormState palette;
    std::unique_ptr<CDrawWindowCore> core;
};

TEST_F(DrawWindowViewCacheTest, TheCacheGivesTheWholeCompositionBitForBit) {
    const SLyr std0{};
    const std::vector<SLyr> blends = {std0,           {LM_MUL, 200}, {LM_SCR, 128},
                                      {LM_OVLY, 255}, {LM_DIF, 90},  {LM_ADD, 255}};
    const std::vector<SLyr> hidden = {std0, {LM_STD, 255, false}, {LM_MUL, 180}, {LM_LIGHT, 255}};
    // A group head of opacity 0 with two members, then a layer outside it.
    const std::vector<SLyr> zeroGroup = {
        std0, {LM_STD, 0, true, 0}, {LM_MUL, 255, true, 1}, {LM_SCR, 200, true, 1}, {LM_DARK}};
    // A group head at 128 with a nested head at 200 (its member at level 2), then a layer
    // outside.
    const std::vector<SLyr> group = {std0,
                                     {LM_STD, 128, true, 0},
                                     {LM_MUL, 255, true, 1},
                                     {LM_DIF, 200, true, 1},
                                     {LM_SCR, 160, true, 2},
                                     {LM_STD, 255, true, 0}};
    // A clipping group on layer 1 (two clipped layers), then a layer on top.
    const std::vector<SLyr> clipping = {std0,
                                        {LM_STD, 200},
                                        {LM_MUL, 255, true, 0, true},
                                        {LM_STD, 128, true, 0, true},
                                        {LM_SCR, 220}};
    const std::vector<SLyr> clipOnBottom = {
        std0, {LM_MUL, 255, true, 0, true}, {LM_STD, 128, true, 0, true}};
    const std::vector<SLyr> hiddenBelow = {
        {LM_STD, 255, false}, {LM_STD, 255, false}, {LM_MUL, 200}, {LM_STD, 150}};
    const std::vector<SLyr> oneVisibleBelow = {{LM_STD, 255, false}, {LM_SCR, 200}, {LM_MUL}};
    const std::vector<SLyr> ditherAbove = {
        std0, {LM_MUL, 255}, {LM_STD, 200, true, 0, false, true}};

    struct Case {
        const char* name;
        const std::vector<SLyr>* stack;
        int32_t active;
        // The cache is filled (the clip parent above 0 with a visible layer below it).
        bool cached;
        // The change of the active layer shows in the composition.
        bool shows;
    };
    const Case cases[] = {
        {"blends, top", &blends, 5, true, true},
        {"blends, middle", &blends, 3, true, true},
        {"blends, second", &blends, 1, true, true},
        {"blends, bottom: i = 0", &blends, 0, false, true},
        {"hidden layer below", &hidden, 3, true, true},
        {"hidden layer active", &hidden, 1, true, false},
        {"zero group below", &zeroGroup, 4, true, true},
        {"in a zero group", &zeroGroup, 3, true, false},
        {"zero group head active", &zeroGroup, 1, true, false},
        {"group member, its head cached", &group, 3, true, true},
        {"nested member", &group, 4, true, true},
        {"above the group", &group, 5, true, true},
        {"above a clipping group", &clipping, 4, true, true},
        {"clipped layer: its base is the parent", &clipping, 3, true, true},
        {"first clipped layer", &clipping, 2, true, true},
        {"clipping base", &clipping, 1, true, true},
        {"clip parent 0", &clipOnBottom, 2, false, true},
        {"first visible layer is i", &hiddenBelow, 2, false, true},
        {"first visible layer above i", &hiddenBelow, 1, false, false},
        {"a visible layer below i", &hiddenBelow, 3, true, true},
        {"one visible layer below", &oneVisibleBelow, 2, true, true},
        {"dithering layer above", &ditherAbove, 2, true, true},
    };
    for (const Case& c : cases) {
        for (const bool canvas : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (canvas ? ", canvas shown" : ", canvas hidden"));
            makeWindow(*c.stack, c.active, canvas);
            if (HasFatalFailure()) return;
            const sBox vb = viewBox();
            const std::vector<uint32_t> before = fullRecomposition(vb);
            EXPECT_EQ(core->buildViewCache(), c.cached);
            EXPECT_EQ(core->viewCache().cached, c.cached);
            EXPECT_EQ(core->viewCache().idx,
                      c.cached ? core->paper().layerMngr()->getClipParent(c.active) : -1);
            changeActiveLayer();
            // The cache's box, a box inside it, one that runs out of it and off the paper, and
            // one wholly outside it.
            const sBox boxes[] = {vb,
                                  {vb.x + 3, vb.y + 2, vb.w - 7, vb.h - 5},
                                  {vb.x - 6, vb.y + 2, vb.w, kPaperH},
                                  {0, 0, vb.x, 5}};
            for (const sBox& box : boxes) {
                SCOPED_TRACE("box " + std::to_string(box.x) + "," + std::to_string(box.y) + " " +
                             std::to_string(box.w) + "x" + std::to_string(box.h));
                const std::vector<uint32_t> full = fullRecomposition(box);
                fillGarbage();
                const std::vector<uint32_t> untouched = composed();
                EXPECT_EQ(core->drawFromViewCache(box), c.cached);
                EXPECT_EQ(firstDifference(composed(), c.cached ? full : untouched), "");
                // Through the window's refresh: the cache, or the whole recomposition.
                fillGarbage();
                core->UpdateAllPartWithVramCache(box);
                EXPECT_EQ(firstDifference(composed(), full), "");
            }
            if (c.shows) {
                EXPECT_NE(fullRecomposition(vb), before);
            }
        }
    }
}

TEST_F(DrawWindowViewCacheTest, ADitheringLayerBelowKeepsThePatternOfTheCacheBox) {
    // Layer 1 dithers with the pattern of one pass over the box it is composed in; over the
    // cache's own box the cache gives the whole composition's bytes.
    const std::vector<SLyr> stack = {{}, {LM_STD, 200, true, 0, false, true}, {LM_MUL, 220}};
    for (const bool canvas : {true, false}) {
        SCOPED_TRACE(canvas ? "canvas shown" : "canvas hidden");
        makeWindow(stack, 2, canvas);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(core->buildViewCache());
        changeActiveLayer();
        const std::vector<uint32_t> full = fullRecomposition(viewBox());
        fillGarbage();
        ASSERT_TRUE(core->drawFromViewCache(viewBox()));
        EXPECT_EQ(firstDifference(composed(), full), "");
    }
}

TEST_F(DrawWindowViewCacheTest, TheCacheIsEmptyAtCreationAndWhenEmptied) {
    const std::vector<SLyr> stack = {{}, {LM_MUL, 200}, {LM_SCR, 128}};
    makeWindow(stack, 2, true);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(core->viewCache().idx, -1);
    EXPECT_FALSE(core->viewCache().cached);
    EXPECT_FALSE(core->viewCache().started);
    EXPECT_FALSE(core->drawFromViewCache(viewBox()));

    ASSERT_TRUE(core->buildViewCache());
    EXPECT_TRUE(core->viewCache().started);
    ASSERT_NE(core->viewCache().tc, nullptr);
    // The box is the visible rectangle; the image is its size.
    const sBox vb = viewBox();
    EXPECT_EQ(core->viewCache().box.x, vb.x);
    EXPECT_EQ(core->viewCache().box.w, vb.w);
    EXPECT_EQ(core->viewCache().tc->m_dwWidth, vb.w);
    EXPECT_EQ(core->viewCache().tc->m_dwHeight, vb.h);

    core->clearViewCache();
    EXPECT_EQ(core->viewCache().idx, -1);
    EXPECT_FALSE(core->viewCache().cached);
    EXPECT_EQ(core->viewCache().tc, nullptr);
    EXPECT_FALSE(core->drawFromViewCache(vb));
}

TEST_F(DrawWindowViewCacheTest, TheCachedRefreshShowsOnlyTheClientRectangleOfTheBox) {
    const std::vector<SLyr> stack = {{}, {LM_MUL, 200}, {LM_SCR, 128}};
    makeWindow(stack, 2, true);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(core->buildViewCache());
    changeActiveLayer();
    const sBox vb = viewBox();
    const sBox box{vb.x + 2, vb.y + 3, 10, 6};
    shell.rects.clear();
    const int whole = shell.wholeInvalidations;
    core->UpdateAllPartWithVramCache(box);
    EXPECT_EQ(shell.wholeInvalidations, whole);
    sBox d;
    ASSERT_TRUE(viewSTDDestBox(core->paper().viewState(), box, d));
    ASSERT_EQ(shell.rects.size(), 1u);
    EXPECT_EQ(shell.rects[0].Left, d.x);
    EXPECT_EQ(shell.rects[0].Top, d.y);
    EXPECT_EQ(shell.rects[0].Right, d.x + box.w);
    EXPECT_EQ(shell.rects[0].Bottom, d.y + box.h);
    // The back buffer shows the box's colours of the composed image.
    const TTC& bb = core->backBuffer();
    const TTC& vram = *core->paper().viewImage();
    int64_t differ = 0;
    for (int32_t y = 0; y < box.h; ++y)
        for (int32_t x = 0; x < box.w; ++x)
            differ += (bb.getColor(d.x + x, d.y + y) & 0xFFFFFFu) !=
                      (vram.getColor(box.x + x, box.y + y) & 0xFFFFFFu);
    EXPECT_EQ(differ, 0);
    // With nothing cached the whole view is shown again.
    core->clearViewCache();
    core->UpdateAllPartWithVramCache(box);
    EXPECT_GT(shell.wholeInvalidations, whole);
}

TEST_F(DrawWindowViewCacheTest, ALayerListChangedSinceTheBuildFallsBackToTheWholeComposition) {
    const std::vector<SLyr> stack = {{}, {LM_MUL, 200}, {LM_SCR, 128}};
    makeWindow(stack, 2, true);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(core->buildViewCache());
    // A layer inserted under the cached parent: the cache no longer holds what lies below.
    CLayerMngr& lm = *core->paper().layerMngr();
    const int32_t idx = lm.addLayerAt(1, kPaperW, kPaperH, LM_DIF, false, 255, true);
    ASSERT_EQ(idx, 1);
    ASSERT_TRUE(paintContent(core->paper(), idx, 7, kPaperW, kPaperH));
    const std::vector<uint32_t> full = fullRecomposition(viewBox());
    fillGarbage();
    EXPECT_FALSE(core->drawFromViewCache(viewBox()));
    core->UpdateAllPartWithVramCache(viewBox());
    EXPECT_EQ(firstDifference(composed(), full), "");
}

}  // namespace
