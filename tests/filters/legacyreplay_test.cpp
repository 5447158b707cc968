// Hand-built filter events of the older codes replayed into small layers of a headless
// document: the kernel's pixels, the refresh, push false leaving no undo and no event, push
// true recording the event in its own layout with one undo step, compaction of the layer,
// the mosaic's protect rule, the backup slot, and refused records.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "document/paper_fixture.h"
#include "filters/fltheadless.h"
#include "filters/legacyreplay.h"
#include "tests/events/recorder_fakes.h"
#include "tests/filters/legacylayer.h"

namespace {

using rectest::B;
using rectest::Bytes;

class LegacyReplayTest : public PaperTest {
  protected:
    void SetUp() override {
        PaperTest::SetUp();
        win = std::make_unique<CHeadlessFltWindow>(paper.get());
        sources.attach(*paper->eventMngr());
    }
    void TearDown() override {
        win.reset();
        PaperTest::TearDown();
    }
    // A layer of w x h with the rows given (the rest left to the fill colour), loaded into the
    // flow image; the marks taken.
    void makeLayer(int32_t w, int32_t h,
                   std::initializer_list<std::initializer_list<uint32_t>> rows) {
        sizePaper(w, h);
        win->view = {0, 0, w, h};
        idx = addLayer(w, h);
        int32_t y = 0;
        for (const auto& row : rows) {
            int32_t x = 0;
            for (uint32_t c : row) ASSERT_TRUE(layer(idx).imageTC->setPixel(x++, y, c));
            ++y;
        }
        ASSERT_TRUE(paper->setFlow(flow.get(), idx, true));
        mark = eventMark();
        undoCount = paper->undoMngrEx()->getUndoCnt();
        before = pixels();
    }
    // The layer's size and then its pixels, row by row.
    std::vector<uint32_t> pixels() const { return shoot(*paper->getLayerData(idx)->imageTC); }
    uint32_t at(int32_t x, int32_t y) const {
        return paper->getLayerData(idx)->imageTC->getColor(x, y);
    }
    // Nothing recorded, no undo step, nothing refreshed, the layer as before.
    void expectUntouched() const {
        EXPECT_TRUE(eventsSince(mark).empty());
        EXPECT_EQ(paper->undoMngrEx()->getUndoCnt(), undoCount);
        EXPECT_TRUE(win->redraws.empty());
        EXPECT_EQ(pixels(), before);
    }
    // The head of every filter body: layer and mask index.
    B head() const {
        B b;
        b.u16(uint16_t(idx)).u16(uint16_t(paper->getActiveMaskIndex()));
        return b;
    }

    rectest::RecorderSources sources;
    std::unique_ptr<CHeadlessFltWindow> win;
    int32_t idx = -1;
    uint32_t mark = 0;
    int32_t undoCount = 0;
    std::vector<uint32_t> before;
    TFltBackup bkup;
};

TEST_F(LegacyReplayTest, SharpenWithoutPushLeavesNoUndoAndNoEvent) {
    makeLayer(3, 3,
              {{grey(50), grey(50), grey(50)},
               {grey(100), grey(100), grey(100)},
               {grey(100), grey(100), grey(100)}});
    ASSERT_TRUE(playFilterSharpOld(win.get(), flow.get(), idx, bkup, false));
    // (9c - a - b) / 7 by rows: 42, 107, 100.
    for (int32_t x = 0; x < 3; ++x) {
        EXPECT_EQ(at(x, 0), grey(42));
        EXPECT_EQ(at(x, 1), grey(107));
        EXPECT_EQ(at(x, 2), grey(100));
    }
    EXPECT_TRUE(eventsSince(mark).empty());
    EXPECT_EQ(paper->undoMngrEx()->getUndoCnt(), undoCount);
    EXPECT_EQ(bkup, nullptr);
    // Refreshed: modified, the flow image reloaded, the layer redrawn.
    EXPECT_TRUE(win->modified);
    EXPECT_EQ(flow->Image().getColor(0, 1), grey(107));
    EXPECT_EQ(win->redraws.size(), 1u);
    EXPECT_EQ(win->layerViewCalls, 1);
}

TEST_F(LegacyReplayTest, PushRecordsTheEventAndOneUndoStep) {
    makeLayer(3, 3,
              {{grey(50), grey(50), grey(50)},
               {grey(100), grey(100), grey(100)},
               {grey(100), grey(100), grey(100)}});
    ASSERT_TRUE(playFilterSharpStrongOld(win.get(), flow.get(), idx, bkup, true));
    expectOneEvent(mark, 0x20, 9, head());
    ASSERT_EQ(paper->undoMngrEx()->getUndoCnt(), undoCount + 1);
    EXPECT_EQ(bkup, nullptr);
    // 3c - a - b: rows 0, 150, 100; the undo step brings the layer back.
    EXPECT_EQ(at(1, 1), grey(150));
    int32_t uidx = -1;
    sBox box;
    ASSERT_TRUE(paper->undoMngrEx()->popUndo(uidx, &layer(idx), box));
    EXPECT_EQ(pixels(), before);
}

TEST_F(LegacyReplayTest, EventsRecordedInTheirOwnLayout) {
    // Each replay with push: the slots it read packed back where they came from, the ones it
    // did not use written as 0.
    makeLayer(4, 2, {{grey(10), grey(200), grey(30), grey(90)}, {grey(60), grey(70), 0x80112233u}});
    const LDATA half = LDATA::fromFloat(0.5f);
    sFltObj2 noise{LDATA(0x7701), LDATA(16)};
    ASSERT_TRUE(playFilterNoiseOld(win.get(), flow.get(), idx, bkup, true, noise));
    expectOneEvent(mark, 0x21, 22, head().u32(1).u32(16));

    mark = eventMark();
    sFltObj2 poster{LDATA(4), LDATA(99)};
    ASSERT_TRUE(playFilterPosterOld(win.get(), flow.get(), idx, bkup, true, poster));
    expectOneEvent(mark, 0x21, 21, head().u32(4).u32(0));

    mark = eventMark();
    sFltObj4 twist{half, LDATA(0x0501), half, half};
    ASSERT_TRUE(playFilterTwistOld(win.get(), flow.get(), idx, bkup, true, twist));
    expectOneEvent(mark, 0x22, 33, head().f32(0.5f).u32(1).f32(0.5f).f32(0.5f));

    mark = eventMark();
    layer(idx).maskProtected = true;
    sFltObj4 zoom{LDATA(2), LDATA(1), LDATA(1), LDATA(0)};
    ASSERT_TRUE(playFilterBlurZoomOld(win.get(), flow.get(), idx, bkup, true, false, zoom));
    // The radial blur records the layer's protection as it is now in data3.
    expectOneEvent(mark, 0x22, 3, head().u32(2).u32(1).u32(1).u32(1));

    mark = eventMark();
    sFltObj6 levels{LDATA(0), LDATA(128), LDATA(255), LDATA(0), LDATA(255), LDATA(7)};
    ASSERT_TRUE(playFilterLevelsOld(win.get(), flow.get(), idx, bkup, true, levels));
    expectOneEvent(mark, 0x23, 16, head().u32(0).u32(128).u32(255).u32(0).u32(255).u32(0));

    mark = eventMark();
    sFltObj6 clouds{LDATA(int32_t(0xFF204080u)), LDATA(int32_t(0xFF000000u)), LDATA(5),
                    LDATA::fromWords(8, 8),      LDATA::fromWords(30, 77),    LDATA(9)};
    ASSERT_TRUE(playFilterRockOld(win.get(), flow.get(), idx, bkup, true, clouds));
    expectOneEvent(mark, 0x23, 37,
                   head().u32(0xFF204080u).u32(0xFF000000u).u32(5).u32(0x00080008u).u32(30).u32(0));
    EXPECT_EQ(paper->undoMngrEx()->getUndoCnt(), undoCount + 5);
}

TEST_F(LegacyReplayTest, PosterizeCompactsAndLevelsDoesNot) {
    // One 32 x 32 block of greys that both turn uniform: 2 levels map 10 and 20 to 0; levels
    // with input white 5 map everything above 5 to 255.  No flow image is passed: reloading
    // one compacts whatever layer it loads.
    for (const bool poster : {true, false}) {
        makeLayer(32, 32, {});
        for (int32_t y = 0; y < 32; ++y)
            for (int32_t x = 0; x < 32; ++x)
                ASSERT_TRUE(layer(idx).imageTC->setPixel(x, y, grey((x + y) % 2 ? 10 : 20)));
        // The block's 4096 bytes are committed.
        const uint64_t committed = layer(idx).calcMemSize();
        if (poster) {
            ASSERT_TRUE(playFilterPosterOld(win.get(), nullptr, idx, bkup, false,
                                            sFltObj2{LDATA(2), LDATA(0)}));
            EXPECT_EQ(at(3, 4), grey(0));
            EXPECT_EQ(layer(idx).calcMemSize(), committed - 4096);
        } else {
            ASSERT_TRUE(playFilterLevelsOld(
                win.get(), nullptr, idx, bkup, false,
                sFltObj6{LDATA(0), LDATA(2), LDATA(5), LDATA(0), LDATA(255), LDATA(0)}));
            EXPECT_EQ(at(3, 4), grey(255));
            EXPECT_EQ(layer(idx).calcMemSize(), committed);
        }
        paper->layerMngr()->deleteLayer(idx);
    }
}

TEST_F(LegacyReplayTest, MosaicUsesTheProtectValueNotTheLayerFlag) {
    // One cell of 2 over opaque black and grey 200 at alpha 51, row 1 clamped to row 0:
    // A = 612, each colour 2 x 200 x 51 / 612 = 33, alpha 612 / 4 = 153.  The layer protects
    // its transparency, but the event of an older stream hands over false.
    const struct {
        bool protect;
        uint32_t expect;
    } cases[] = {{false, 0x99212121u}, {true, 0xFF212121u}};
    for (const auto& c : cases) {
        makeLayer(2, 1, {{0xFF000000u, 0x33C8C8C8u}});
        layer(idx).maskProtected = true;
        ASSERT_TRUE(playFilterMosaicOld(win.get(), flow.get(), idx, bkup, true, c.protect,
                                        sFltObj2{LDATA(2), LDATA(0)}));
        EXPECT_EQ(at(0, 0), c.expect) << c.protect;
        expectOneEvent(mark, 0x21, 23, head().u32(2).u32(c.protect ? 1 : 0));
        paper->layerMngr()->deleteLayer(idx);
    }
}

TEST_F(LegacyReplayTest, CallersBackupIsUsedAndKept) {
    makeLayer(1, 3, {{grey(50)}, {grey(100)}, {grey(100)}});
    // The source the caller gives: a column of 0, 70, 0 (3c - a - b at the middle = 210).
    bkup = std::make_unique<CBlockVMTC>(1, 3);
    ASSERT_TRUE(bkup->setPixel(0, 0, grey(0)));
    ASSERT_TRUE(bkup->setPixel(0, 1, grey(70)));
    ASSERT_TRUE(bkup->setPixel(0, 2, grey(0)));
    CBlockVMTC* given = bkup.get();
    ASSERT_TRUE(playFilterSharpStrongOld(win.get(), flow.get(), idx, bkup, false));
    EXPECT_EQ(bkup.get(), given);
    EXPECT_EQ(at(0, 1), grey(210));
}

TEST_F(LegacyReplayTest, RefusedRecordsChangeNothing) {
    makeLayer(4, 4, {{grey(10), grey(20)}, {grey(30), grey(40)}});
    const LDATA nan = LDATA(0x7FC00000);
    // Posterize levels 1 and 255, lightness outside -127..127, a tile count of 0, a cloud tile
    // of 0, a mosaic cell of 1, a motion angle that is not a number.
    EXPECT_FALSE(playFilterPosterOld(win.get(), flow.get(), idx, bkup, true, {LDATA(1), 0}));
    EXPECT_FALSE(playFilterPosterOld(win.get(), flow.get(), idx, bkup, true, {LDATA(255), 0}));
    EXPECT_FALSE(playFilterHLSOld(win.get(), flow.get(), idx, bkup, true,
                                  {LDATA(0), LDATA(0), LDATA(128), LDATA(0)}));
    EXPECT_FALSE(playFilterTileOld(win.get(), flow.get(), idx, bkup, true,
                                   {LDATA::fromWords(0, 4), LDATA(-1), LDATA(-1), LDATA(-1)}));
    EXPECT_FALSE(playFilterRockOld2(win.get(), flow.get(), idx, bkup, true,
                                    {LDATA(-1), LDATA(0), LDATA(1), LDATA::fromWords(0, 8),
                                     LDATA::fromWords(40, 4), LDATA(0)}));
    EXPECT_FALSE(
        playFilterMosaicOld(win.get(), flow.get(), idx, bkup, true, false, {LDATA(1), LDATA(0)}));
    EXPECT_FALSE(
        playFilterBlurMoveOld(win.get(), flow.get(), idx, bkup, true, false, {LDATA(3), nan}));
    EXPECT_EQ(bkup, nullptr);
    expectUntouched();
    // A layer index the document does not have.
    EXPECT_FALSE(playFilterSharpOld(win.get(), flow.get(), idx + 5, bkup, true));
    EXPECT_FALSE(playFilterSharpOld(nullptr, flow.get(), idx, bkup, true));
    expectUntouched();
}

TEST_F(LegacyReplayTest, NoChangeRecordsRecordAndRefresh) {
    // A motion distance of 0 asks for no change: true, the event and undo as for any run.
    makeLayer(2, 2, {{grey(10), grey(20)}, {grey(30), grey(40)}});
    ASSERT_TRUE(playFilterBlurMoveOld(win.get(), flow.get(), idx, bkup, true, false,
                                      {LDATA(0), LDATA::fromFloat(1.0f)}));
    expectOneEvent(mark, 0x21, 2, head().u32(0).f32(1.0f));
    EXPECT_EQ(paper->undoMngrEx()->getUndoCnt(), undoCount + 1);
    EXPECT_EQ(pixels(), before);
}

TEST_F(LegacyReplayTest, NoiseReplayIsReproducible) {
    makeLayer(5, 3,
              {{grey(90), grey(90), grey(90), grey(90), grey(90)},
               {grey(90), grey(90), grey(90), grey(90), grey(90)},
               {grey(90), grey(90), grey(90), grey(90), grey(90)}});
    ASSERT_TRUE(playFilterNoiseOld(win.get(), flow.get(), idx, bkup, false, {LDATA(0), LDATA(40)}));
    const std::vector<uint32_t> first = pixels();
    EXPECT_NE(first, before);
    // Another noise run in between does not disturb the next replay of the same event.
    auto reset = [&] {
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 5; ++x)
                ASSERT_TRUE(layer(idx).imageTC->setPixel(x, y, grey(90)));
    };
    reset();
    ASSERT_TRUE(playFilterNoiseOld(win.get(), flow.get(), idx, bkup, false, {LDATA(1), LDATA(77)}));
    reset();
    ASSERT_TRUE(playFilterNoiseOld(win.get(), flow.get(), idx, bkup, false, {LDATA(0), LDATA(40)}));
    EXPECT_EQ(pixels(), first);
}

TEST_F(LegacyReplayTest, CloudsOnALayerLargerThanThePaper) {
    // The paper is 8 x 8, the layer 40 x 24 with a tile of 100 x 100 cut to the layer.
    sizePaper(8, 8);
    win->view = {0, 0, 8, 8};
    idx = addLayer(40, 24);
    ASSERT_TRUE(paper->setFlow(flow.get(), idx, true));
    const sFltObj6 rec{LDATA(int32_t(0xFF204080u)), LDATA(int32_t(0xFF000000u)), LDATA(5),
                       LDATA::fromWords(100, 100),  LDATA::fromWords(300, 0),    LDATA(0)};
    ASSERT_TRUE(playFilterRockOld(win.get(), flow.get(), idx, bkup, false, rec));
    for (int32_t y = 0; y < 24; ++y)
        for (int32_t x = 0; x < 40; ++x) ASSERT_EQ(at(x, y) >> 24, 0xFFu) << x << "," << y;
}

TEST_F(LegacyReplayTest, LightingAndOlderFloorGoThroughTheirRenderers) {
    makeLayer(2, 2, {{grey(10), grey(20)}, {grey(30), grey(40)}});
    SEvFilterComplex headRec;
    headRec.count = 1;
    headRec.eachLen = 56;
    headRec.allLen = 56;
    // A light of power 0 adds nothing; brightness 0 (data1) with a black ambient takes every
    // channel to 0, the alpha kept.
    SFltLight light;
    EXPECT_TRUE(playFilterLightingOld(win.get(), flow.get(), idx, bkup, false, headRec, light));
    EXPECT_EQ(bkup, nullptr);
    EXPECT_EQ(pixels(),
              (std::vector<uint32_t>{2, 2, 0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u}));
    EXPECT_TRUE(eventsSince(mark).empty());
    EXPECT_EQ(paper->undoMngrEx()->getUndoCnt(), undoCount);

    // With push the same replay records its event and one undo step.
    EXPECT_TRUE(playFilterLightingOld(win.get(), flow.get(), idx, bkup, true, headRec, light));
    EXPECT_FALSE(eventsSince(mark).empty());
    EXPECT_EQ(paper->undoMngrEx()->getUndoCnt(), undoCount + 1);
}

TEST_F(LegacyReplayTest, OlderFloorWithoutTexturesLeavesTheLayer) {
    makeLayer(2, 2, {{grey(10), grey(20)}, {grey(30), grey(40)}});
    SFltFloor floor;
    EXPECT_TRUE(playFilterFloorOld(win.get(), flow.get(), idx, bkup, false, floor));
    EXPECT_EQ(bkup, nullptr);
    EXPECT_EQ(pixels(), before);
    EXPECT_TRUE(eventsSince(mark).empty());
    EXPECT_EQ(paper->undoMngrEx()->getUndoCnt(), undoCount);
}

}  // namespace
