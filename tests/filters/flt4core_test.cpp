// The filter engine on a headless document: the filter rectangle under the selection, the
// final run with its refresh, event and undo step, replay, refusing kernels, previews and their
// restore, the record shapes and their event bodies, and the same bytes on any thread count.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "document/paper_fixture.h"
#include "filters/colorkernels.h"
#include "filters/flt4core.h"
#include "filters/fltheadless.h"
#include "filters/fltscan.h"
#include "fltdocfixture.h"
#include "foundation/parallel.h"
#include "tests/events/recorder_fakes.h"

namespace {

using rectest::Bytes;
using rectest::Packet;

constexpr int32_t kW = 70;
constexpr int32_t kH = 50;

uint32_t pattern(int32_t x, int32_t y) {
    return 0x80000000u | (uint32_t(x) << 16) | (uint32_t(y) << 8) | uint32_t((x * 3 + y) & 0xFF);
}

// What the test kernels saw on their last call.
struct SKernelCall {
    int calls = 0;
    int32_t len = -1;
    const void* obj = nullptr;
    sFlt4Params params;
};
SKernelCall g_call;

// Every covered pixel of dstRect becomes opaque black with its strength in blue.
bool strengthKernel(psFlt4Params p, const void* obj, int32_t len) {
    ++g_call.calls;
    g_call.len = len;
    g_call.obj = obj;
    g_call.params = *p;
    if (p->dstRect.x0 >= p->dstRect.x1 || p->dstRect.y0 >= p->dstRect.y1) return false;
    return scanCoveredPixels(*p, [](psBGRA px, int32_t, int32_t, uint32_t cov) {
        *px = sBGRA::fromWord(0xFF000000u | cov);
    });
}

bool refusingKernel(psFlt4Params p, const void* obj, int32_t len) {
    ++g_call.calls;
    g_call.len = len;
    g_call.obj = obj;
    g_call.params = *p;
    return false;
}

// Paints the top half of dstRect, then stops as a kernel that fails part-way does: by its answer
// or by running out of memory.
void paintTopHalf(psFlt4Params p) {
    ++g_call.calls;
    const sRect& r = p->dstRect;
    for (int32_t y = r.y0; y < r.y0 + (r.y1 - r.y0) / 2; ++y)
        for (int32_t x = r.x0; x < r.x1; ++x) p->layerTC->setPixel(x, y, 0xFF123456u);
}
bool halfThenFalse(psFlt4Params p, const void*, int32_t) {
    paintTopHalf(p);
    return false;
}
bool halfThenNoMemory(psFlt4Params p, const void*, int32_t) {
    paintTopHalf(p);
    throw std::bad_alloc();
}

class FltCoreTest : public FltDocTest {
  protected:
    FltCoreTest() : FltDocTest(kW, kH) {}
    void SetUp() override {
        g_call = SKernelCall{};
        FltDocTest::SetUp();
    }
    // The right part is left uncommitted (the fill colour of the mode).
    void paintLayer(CBlockVMTC& img) override {
        for (int32_t y = 0; y < kH; ++y)
            for (int32_t x = 0; x < 40; ++x) img.setPixel(x, y, pattern(x, y));
    }

    // Every pixel: inside r the kernel's colour of full strength, outside the original.
    void expectPaintedOnly(const sRect& r) const {
        for (int32_t y = 0; y < kH; ++y) {
            for (int32_t x = 0; x < kW; ++x) {
                const bool in = x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
                ASSERT_EQ(at(x, y), in ? 0xFF0000FFu : orig(x, y)) << x << ", " << y;
            }
        }
    }
    // The active mask given an image of w x h at viewPos pos, value v over r (mask-local).
    CMaskData& selection(int32_t w, int32_t h, sPos pos, const sRect& r, uint8_t v) {
        CMaskData& m = *paper->getActiveMaskData();
        EXPECT_TRUE(m.createMask(w, h));
        m.viewPos = pos;
        sRect f = r;
        m.maskTC->fillArea(f, v);
        return m;
    }
};

// ---- the filter rectangle ---------------------------------------------------------------------

TEST_F(FltCoreTest, FilterRectangleFollowsTheSelection) {
    CLayerData& ld = layer(idx);
    ld.viewPos = {3, 2};
    // Layer-local = mask-local + layer viewPos - mask viewPos = mask-local + (2, -2).
    struct Case {
        sRect maskBox;  // mask-local, value 200; empty: the mask has an image but nothing in it
        bool ok;
        sRect rect;
    };
    const Case cases[] = {
        {{10, 10, 20, 15}, true, {12, 8, 22, 13}},
        // Cut to the layer on the left and at the top.
        {{0, 0, 5, 4}, true, {2, 0, 7, 2}},
        // Touches the right edge only: true, no width.
        {{68, 5, 80, 9}, true, {70, 3, 70, 7}},
        // Beyond the bottom edge.
        {{10, 60, 20, 70}, false, {}},
        {{0, 0, 0, 0}, false, {}},
    };
    for (const Case& c : cases) {
        CMaskData& m = selection(100, 100, {1, 4}, c.maskBox, 200);
        sRect r{-1, -1, -1, -1};
        EXPECT_EQ(getFilterRect(ld, &m, r), c.ok) << c.maskBox.x0 << ", " << c.maskBox.y0;
        if (c.ok) {
            EXPECT_EQ(r.x0, c.rect.x0);
            EXPECT_EQ(r.y0, c.rect.y0);
            EXPECT_EQ(r.x1, c.rect.x1);
            EXPECT_EQ(r.y1, c.rect.y1);
        }
    }
    // Without content the whole layer.
    CMaskData empty(0);
    sRect r;
    ASSERT_TRUE(getFilterRect(ld, &empty, r));
    EXPECT_EQ(r.x0, 0);
    EXPECT_EQ(r.y0, 0);
    EXPECT_EQ(r.x1, kW);
    EXPECT_EQ(r.y1, kH);
}

TEST_F(FltCoreTest, BackupIsAFullCopyThatKeepsUncommittedBlocks) {
    const CBlockVMTC& img = *layer(idx).imageTC;
    const std::unique_ptr<CBlockVMTC> b = backupLayerImage(layer(idx));
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->width(), kW);
    ASSERT_EQ(b->height(), kH);
    // Columns 0..39 were written: blocks of columns 0..31 and 32..63, two block rows.
    EXPECT_EQ(img.getCommitCount(), 4);
    EXPECT_EQ(b->getCommitCount(), 4);
    for (int32_t y = 0; y < kH; ++y)
        for (int32_t x = 0; x < kW; ++x) ASSERT_EQ(b->getColor(x, y), orig(x, y)) << x << ", " << y;
    CLayerData bare(0, false);
    EXPECT_EQ(backupLayerImage(bare), nullptr);
}

TEST_F(FltCoreTest, SetUpThatFailsLeavesNothingToRun) {
    const CFlt4Core none;
    EXPECT_FALSE(none.CheckParams());
    EXPECT_EQ(none.FLayerIndex, -1);
    EXPECT_TRUE(none.Push);

    CHeadlessFltWindow noPaper(nullptr);
    const std::function<CFlt4Core*()> cores[] = {
        [&] { return new CFlt4Core(win.get(), flow.get(), 5, strengthKernel, true); },
        [&] { return new CFlt4Core(win.get(), flow.get(), -1, strengthKernel, true); },
        [&] { return new CFlt4Core(win.get(), nullptr, idx, strengthKernel, true); },
        [&] { return new CFlt4Core(win.get(), flow.get(), idx, nullptr, true); },
        [&] { return new CFlt4Core(&noPaper, flow.get(), idx, strengthKernel, true); },
        [&] { return new CFlt4Core(nullptr, flow.get(), idx, strengthKernel, true); },
    };
    for (const auto& make : cores) {
        std::unique_ptr<CFlt4Core> core(make());
        EXPECT_FALSE(core->CheckParams());
        EXPECT_FALSE(core->EventFilter(0));
        EXPECT_FALSE(core->Updates(nullptr, 0));
    }
    EXPECT_EQ(g_call.calls, 0);
    EXPECT_EQ(pixels(), original);
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(paper->undoMngrEx()->getUndoCnt(), undoCount);
}

TEST_F(FltCoreTest, SelectionOutsideTheLayerDoesNothing) {
    selection(200, 200, {0, 0}, {100, 100, 120, 120}, 255);
    CFlt4Core core(win.get(), flow.get(), idx, strengthKernel, true);
    EXPECT_FALSE(core.CheckParams());
    EXPECT_FALSE(core.EventFilter(0));
    EXPECT_EQ(g_call.calls, 0);
    EXPECT_EQ(pixels(), original);
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(paper->undoMngrEx()->getUndoCnt(), undoCount);
    EXPECT_EQ(win->setModifiedCalls, 0);
}

// ---- the final run ----------------------------------------------------------------------------

TEST_F(FltCoreTest, FinalRunFiltersRefreshesRecordsAndUndoesBitForBit) {
    CFlt4Core core(win.get(), flow.get(), idx, strengthKernel, true);
    ASSERT_TRUE(core.CheckParams());
    EXPECT_EQ(core.FMaskRect.x1, kW);
    EXPECT_EQ(core.FMaskRect.y1, kH);
    ASSERT_TRUE(core.EventFilter(0));

    // The kernel's block: the whole layer at full strength, the backup and the flow image.
    EXPECT_EQ(g_call.len, 0);
    EXPECT_EQ(g_call.obj, nullptr);
    EXPECT_EQ(g_call.params.layerTC, layer(idx).imageTC.get());
    EXPECT_EQ(g_call.params.flowTC, &flow->Image());
    EXPECT_EQ(g_call.params.flowCh, &flow->Alpha());
    EXPECT_EQ(g_call.params.fnEffectMask, &maskValueFull);
    EXPECT_EQ(g_call.params.dstRect.x1, kW);
    EXPECT_EQ(g_call.params.dstRect.y1, kH);
    expectPaintedOnly({0, 0, kW, kH});

    // Refresh: modified, the flow image reloaded, the filter rectangle redrawn with thumbnails,
    // the palette's views.
    EXPECT_TRUE(win->modified);
    EXPECT_EQ(flow->Image().getColor(5, 7), 0xFF0000FFu);
    ASSERT_EQ(win->redraws.size(), 1u);
    EXPECT_TRUE(win->redraws[0].prv);
    EXPECT_EQ(win->redraws[0].rect.x1, kW);
    EXPECT_EQ(win->redraws[0].rect.y1, kH);
    EXPECT_EQ(win->navigatorViewCalls, 1);
    EXPECT_EQ(win->layerViewCalls, 1);
    // The hourglass was shown and the arrow is back.
    EXPECT_GE(cursor.changes(), 2);
    EXPECT_EQ(cursor.currentCursor(), platform::IDC_ARROW);

    // The event: group 0x20, layer and active mask index.
    const std::vector<Packet> ev = events();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].group, 0x20);
    EXPECT_EQ(ev[0].code, 0);
    EXPECT_EQ(ev[0].body, (Bytes{uint8_t(idx), 0, uint8_t(paper->getActiveMaskIndex()), 0}));

    // The undo list owns the backup; undoing restores every pixel, redoing filters again.
    EXPECT_EQ(core.FBkupTC, nullptr);
    ASSERT_EQ(paper->undoMngrEx()->getUndoCnt(), undoCount + 1);
    int32_t uidx = -1;
    sBox box;
    ASSERT_TRUE(paper->undoMngrEx()->popUndo(uidx, &layer(idx), box));
    EXPECT_EQ(pixels(), original);
    ASSERT_TRUE(paper->undoMngrEx()->popRedo(uidx, &layer(idx), box));
    expectPaintedOnly({0, 0, kW, kH});
}

TEST_F(FltCoreTest, SelectionGivesStrengthAndRectangle) {
    // Layer at viewPos (2, 1), mask at (0, 0): layer-local = mask-local + (2, 1).
    layer(idx).viewPos = {2, 1};
    CMaskData& m = selection(kW, kH, {0, 0}, {10, 10, 20, 14}, 255);
    sRect half{12, 12, 20, 14};
    m.maskTC->fillArea(half, 100);
    m.maskTC->setPixel(15, 10, 0);
    layer(idx).maskProtected = true;
    CFlt4Core core(win.get(), flow.get(), idx, strengthKernel, false);
    ASSERT_TRUE(core.CheckParams());
    EXPECT_EQ(core.FMaskRect.x0, 12);
    EXPECT_EQ(core.FMaskRect.y0, 11);
    EXPECT_EQ(core.FMaskRect.x1, 22);
    EXPECT_EQ(core.FMaskRect.y1, 15);
    ASSERT_TRUE(core.EventFilter(0));
    EXPECT_EQ(g_call.params.fnEffectMask, &maskValueOnLayer);
    EXPECT_EQ(g_call.params.maskData, &m);
    EXPECT_EQ(g_call.params.bkupTC, core.FBkupTC.get());
    EXPECT_TRUE(g_call.params.layerPrt);
    EXPECT_EQ(g_call.params.layerMode, LM_STD);
    EXPECT_EQ(g_call.params.layerPos.X, 2);
    EXPECT_EQ(g_call.params.layerPos.Y, 1);
    EXPECT_EQ(g_call.params.maskRect.x0, 12);
    EXPECT_EQ(g_call.params.maskRect.y1, 15);
    EXPECT_EQ(g_call.params.dstRect.x0, 12);
    EXPECT_EQ(g_call.params.dstRect.y1, 15);
    for (int32_t y = 0; y < kH; ++y) {
        for (int32_t x = 0; x < kW; ++x) {
            const int32_t mx = x - 2, my = y - 1;
            uint32_t want = orig(x, y);
            if (mx >= 10 && mx < 20 && my >= 10 && my < 14 && !(mx == 15 && my == 10))
                want = (mx >= 12 && my >= 12) ? 0xFF000064u : 0xFF0000FFu;
            ASSERT_EQ(at(x, y), want) << x << ", " << y;
        }
    }
    // The redraw is the filter rectangle in document coordinates.
    ASSERT_EQ(win->redraws.size(), 1u);
    EXPECT_EQ(win->redraws[0].rect.x0, 10);
    EXPECT_EQ(win->redraws[0].rect.y0, 10);
    EXPECT_EQ(win->redraws[0].rect.x1, 20);
    EXPECT_EQ(win->redraws[0].rect.y1, 14);
}

TEST_F(FltCoreTest, ReplayFiltersWithoutEventOrUndo) {
    CFlt4Core core(win.get(), flow.get(), idx, strengthKernel, false);
    ASSERT_TRUE(core.EventFilter(0));
    expectPaintedOnly({0, 0, kW, kH});
    EXPECT_EQ(flow->Image().getColor(60, 40), 0xFF0000FFu);
    EXPECT_EQ(win->redraws.size(), 1u);
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(paper->undoMngrEx()->getUndoCnt(), undoCount);
    EXPECT_NE(core.FBkupTC, nullptr);
}

// The kernels read the layer from the flow image, which a larger layer grew and another layer
// may hold: the core loads its layer, and hands the kernels the layer's part alone, so that
// what lies past the layer's edges (what a larger layer left) never reaches a filter.
TEST_F(FltCoreTest, TheKernelsReadTheLayerAloneFromTheFlowImage) {
    const int32_t big = addLayer(kW + 10, kH + 6);
    TMTC fill(kW + 10, kH + 6);
    fill.fillAll(0xFF445566u);
    ASSERT_TRUE(paper->bltToLayer(big, fill, 0, 0, 255));
    ASSERT_TRUE(paper->setFlow(flow.get(), big, true));
    CFlt4Core core(win.get(), flow.get(), idx, refusingKernel, false);
    ASSERT_TRUE(core.CheckParams());
    EXPECT_EQ(flow->LayerIndex(), idx);
    EXPECT_FALSE(core.Filter(nullptr, 0, nullptr));
    ASSERT_EQ(g_call.calls, 1);
    const TMTC& src = *g_call.params.flowTC;
    ASSERT_EQ(src.m_dwWidth, kW);
    ASSERT_EQ(src.m_dwHeight, kH);
    for (const sPos p : {sPos{0, 0}, sPos{39, 49}, sPos{kW - 1, kH - 1}})
        EXPECT_EQ(src.getColor(p.X, p.Y), flow->Image().getColor(p.X, p.Y)) << p.X << "," << p.Y;
    EXPECT_EQ(src.getColor(5, 7), orig(5, 7));
}

TEST_F(FltCoreTest, RefusingKernelChangesNothing) {
    CFlt4Core core(win.get(), flow.get(), idx, refusingKernel, true);
    ASSERT_TRUE(core.CheckParams());
    const sFltObj4 rec{LDATA(1), LDATA(2), LDATA(3), LDATA(4)};
    EXPECT_FALSE(core.EventFilter(3, &rec));
    EXPECT_EQ(g_call.calls, 1);
    EXPECT_EQ(cursor.currentCursor(), platform::IDC_ARROW);
    EXPECT_EQ(pixels(), original);
    EXPECT_EQ(win->setModifiedCalls, 0);
    EXPECT_TRUE(win->redraws.empty());
    EXPECT_EQ(win->layerViewCalls, 0);
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(paper->undoMngrEx()->getUndoCnt(), undoCount);
    EXPECT_NE(core.FBkupTC, nullptr);
}

TEST_F(FltCoreTest, RecordTheKernelRefusesRecordsNothing) {
    // Levels with an input white at its black (both 0): refused before any pixel changes.
    const sFltObj6 bad{};
    CFlt4Core core(win.get(), flow.get(), idx, filterLevels, true);
    ASSERT_TRUE(core.CheckParams());
    EXPECT_FALSE(core.EventFilter(60, &bad));
    EXPECT_EQ(pixels(), original);
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(paper->undoMngrEx()->getUndoCnt(), undoCount);
    EXPECT_EQ(win->setModifiedCalls, 0);
    EXPECT_FALSE(core.Updates(&bad, 24));
    EXPECT_FALSE(core.FDirty);
    EXPECT_EQ(pixels(), original);
}

TEST_F(FltCoreTest, KernelThatStopsPartWayLeavesTheLayerAsItWas) {
    const struct Case {
        fptrFilter4 kernel;
        std::vector<std::string> warnings;
    } cases[] = {
        {halfThenFalse, {}},
        {halfThenNoMemory, {"メモリ不足のため実行できませんでした！"}},
    };
    for (const Case& c : cases) {
        warnings = CWarningLog{};
        g_call = SKernelCall{};
        // The final run: the rectangle put back, nothing refreshed, recorded or pushed.
        {
            CFlt4Core core(win.get(), flow.get(), idx, c.kernel, true);
            ASSERT_TRUE(core.CheckParams());
            EXPECT_FALSE(core.EventFilter(0));
            EXPECT_EQ(g_call.calls, 1);
            EXPECT_EQ(pixels(), original);
            EXPECT_EQ(win->setModifiedCalls, 0);
            EXPECT_TRUE(win->redraws.empty());
            EXPECT_TRUE(events().empty());
            EXPECT_EQ(paper->undoMngrEx()->getUndoCnt(), undoCount);
            EXPECT_NE(core.FBkupTC, nullptr);
            EXPECT_EQ(cursor.currentCursor(), platform::IDC_ARROW);
            EXPECT_EQ(warnings.texts, c.warnings);
        }
        // A preview after a good one: the good one is put back, the failed one leaves nothing,
        // and the good one's rectangle is redrawn.
        warnings = CWarningLog{};
        win->view = {10, 5, 30, 25};
        CFlt4Core core(win.get(), flow.get(), idx, strengthKernel, true);
        ASSERT_TRUE(core.Updates(nullptr, 0));
        win->redraws.clear();
        win->view = {0, 20, 60, 50};
        core.AttachFilter(c.kernel);
        EXPECT_FALSE(core.Updates(nullptr, 0));
        EXPECT_EQ(pixels(), original);
        EXPECT_FALSE(core.FDirty);
        EXPECT_FALSE(core.Revert(true));
        ASSERT_EQ(win->redraws.size(), 1u);
        EXPECT_EQ(win->redraws[0].rect.x0, 10);
        EXPECT_EQ(win->redraws[0].rect.y0, 5);
        EXPECT_EQ(win->redraws[0].rect.x1, 30);
        EXPECT_EQ(win->redraws[0].rect.y1, 25);
        EXPECT_FALSE(win->redraws[0].prv);
        EXPECT_EQ(warnings.texts, c.warnings);
        win->redraws.clear();
        win->view = {0, 0, kW, kH};
    }
}

TEST_F(FltCoreTest, FailedUndoPushKeepsTheBackupAndEmptiesTheLists) {
    // An earlier step in the list.
    {
        CFlt4Core first(win.get(), flow.get(), idx, strengthKernel, true);
        ASSERT_TRUE(first.EventFilter(0));
    }
    ASSERT_EQ(paper->undoMngrEx()->getUndoCnt(), undoCount + 1);
    CFlt4Core core(win.get(), flow.get(), idx, strengthKernel, true);
    paper->undoMngrEx()->failNextExRecords(1);
    ASSERT_TRUE(core.EventFilter(0));
    EXPECT_NE(core.FBkupTC, nullptr);
    EXPECT_EQ(paper->undoMngrEx()->getUndoCnt(), 0);
    EXPECT_EQ(paper->undoMngrEx()->getRedoCnt(), 0);
    // The event is recorded all the same, and the filtered layer stands.
    EXPECT_EQ(events().size(), 2u);
    expectPaintedOnly({0, 0, kW, kH});
}

// ---- record shapes ----------------------------------------------------------------------------

TEST_F(FltCoreTest, EveryShapeGivesItsSizeAndEventBody) {
    const sFltObj2 r2{LDATA(-2), LDATA(0x01020304)};
    const sFltObj4 r4{LDATA(1), LDATA(2), LDATA(3), LDATA(int32_t(0xF0000000u))};
    const sFltObj6 r6{LDATA(6), LDATA(5), LDATA(4), LDATA(3), LDATA(2), LDATA(1)};
    SFltCustom custom;
    initFltCustom(custom);
    custom.matrix[12] = 1;
    ByteWriter cw;
    writeFltCustom(cw, custom);
    sFltObjComplex cx;
    initFltObjComplex(cx, 1, 108);
    cx.resv0 = 0xAAAAAAAA;
    cx.data2 = LDATA(9);
    cx.data = cw.data().data();
    SFltFloor floor;
    initFltFloor(floor);
    floor.stex[0].dpi = 0x10048;  // only the low 16 bits are written: 72
    floor.stex[1].dpi = 350;

    const uint8_t L = uint8_t(idx), S = uint8_t(paper->getActiveMaskIndex());
    struct Case {
        std::function<bool(CFlt4Core&)> run;
        int32_t len;
        const void* obj;
        uint8_t group, code;
        Bytes body;
    };
    const Case cases[] = {
        {[&](CFlt4Core& c) { return c.EventFilter(2, &r2); }, 8, &r2, 0x21, 2,
         rectest::B().u16(L).u16(S).i32(-2).u32(0x01020304)},
        {[&](CFlt4Core& c) { return c.EventFilter(3, &r4); }, 16, &r4, 0x22, 3,
         rectest::B().u16(L).u16(S).u32(1).u32(2).u32(3).u32(0xF0000000u)},
        {[&](CFlt4Core& c) { return c.EventFilter(16, &r6); }, 24, &r6, 0x23, 16,
         rectest::B().u16(L).u16(S).u32(6).u32(5).u32(4).u32(3).u32(2).u32(1)},
        {[&](CFlt4Core& c) { return c.EventFilter(51, &cx); }, 50, &cx, 0x26, 51,
         rectest::B().u16(L).u16(S).u16(108).u16(1).u16(108).zeros(8).zeros(8).u32(9).zeros(20).raw(
             cw.data())},
        {[&](CFlt4Core& c) { return c.EventFilter(99, &floor); }, 87, &floor, 0x26, 99,
         rectest::B()
             .u16(L)
             .u16(S)
             .u16(63)
             .u16(1)
             .u16(63)
             .zeros(8)
             .u16(72)
             .u16(350)
             .zeros(28)
             .zeros(44)
             .u8(1)  // drawfar
             .u8(0)
             .u8(30)  // maxfar
             .zeros(16)},
    };
    for (const Case& c : cases) {
        const uint32_t from = paper->eventMngr()->getCurLength();
        CFlt4Core core(win.get(), flow.get(), idx, strengthKernel, true);
        ASSERT_TRUE(c.run(core));
        EXPECT_EQ(g_call.len, c.len);
        EXPECT_EQ(g_call.obj, c.obj);
        const std::vector<Packet> ev = rectest::eventPackets(
            rectest::walkPackets(*paper->eventMngr(), from, paper->eventMngr()->getCurLength()));
        ASSERT_EQ(ev.size(), 1u) << int(c.code);
        EXPECT_EQ(ev[0].group, c.group);
        EXPECT_EQ(ev[0].code, c.code);
        EXPECT_EQ(ev[0].body, c.body) << int(c.code);
    }
}

TEST_F(FltCoreTest, CodeOfAnotherGroupIsNotRecorded) {
    // 62 is a four-slot code: through the two-slot shape nothing is written, but the run stands
    // and its undo step is pushed.
    const sFltObj2 r2{LDATA(1), LDATA(2)};
    CFlt4Core core(win.get(), flow.get(), idx, strengthKernel, true);
    ASSERT_TRUE(core.EventFilter(62, &r2));
    // The missing event is reported once, by the run.
    EXPECT_EQ(warnings.texts, std::vector<std::string>{"イベント記録に問題が検出されました!"});
    EXPECT_FALSE(core.PushEvent(62, &r2));
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(paper->undoMngrEx()->getUndoCnt(), undoCount + 1);
    expectPaintedOnly({0, 0, kW, kH});
}

TEST_F(FltCoreTest, AFaultOfTheRecorderIsReportedOnceByTheRecorder) {
    // The stream may not grow by a whole filter packet: the first push faults, the recorder
    // reports it and its stream is broken; the next push fails quietly.  Both runs stand and
    // keep their undo steps.
    CEventMngr& m = *paper->eventMngr();
    m.setMaxStreamLength(m.getLimitLength());
    // Small events up to the end of the stream's last unit, leaving less than a filter packet.
    while (m.getLimitLength() - m.getCurLength() >= 6) ASSERT_TRUE(m.pushEventGlobalCmd(4));
    ASSERT_FALSE(m.isStreamBroken());
    mark = m.getCurLength();
    for (int run = 0; run < 2; ++run) {
        CFlt4Core core(win.get(), flow.get(), idx, strengthKernel, true);
        ASSERT_TRUE(core.EventFilter(0));
        EXPECT_EQ(core.FBkupTC, nullptr);
        EXPECT_TRUE(paper->eventMngr()->isStreamBroken());
    }
    EXPECT_EQ(warnings.texts,
              std::vector<std::string>{
                  "イベント記録中に例外が発生しました!\r以降のイベント記録は停止します..."});
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(paper->undoMngrEx()->getUndoCnt(), undoCount + 2);
    expectPaintedOnly({0, 0, kW, kH});
}

// ---- previews ---------------------------------------------------------------------------------

TEST_F(FltCoreTest, PreviewsRestoreTheLastOneAndCancelRestoresAll) {
    layer(idx).viewPos = {4, 3};
    CFlt4Core core(win.get(), flow.get(), idx, strengthKernel, true);
    ASSERT_TRUE(core.CheckParams());

    // The view in document coordinates; the kernel works on it moved by viewPos.
    win->view = {0, 0, 10, 8};
    ASSERT_TRUE(core.Updates(nullptr, 0));
    expectPaintedOnly({4, 3, 14, 11});
    EXPECT_TRUE(core.FDirty);
    EXPECT_EQ(core.DirtyRect.x0, 4);
    EXPECT_EQ(core.DirtyRect.y1, 11);
    ASSERT_EQ(win->redraws.size(), 1u);
    EXPECT_FALSE(win->redraws[0].prv);
    EXPECT_EQ(win->redraws[0].rect.x0, 0);
    EXPECT_EQ(win->redraws[0].rect.x1, 10);

    // The view moved, partly beyond the layer: the first preview is put back first.
    win->view = {60, 40, 90, 60};
    ASSERT_TRUE(core.Updates(nullptr, 0));
    expectPaintedOnly({64, 43, kW, kH});
    // The dirty rectangle is the whole rectangle handed to the kernel.
    EXPECT_EQ(core.DirtyRect.x0, 64);
    EXPECT_EQ(core.DirtyRect.x1, 94);
    EXPECT_EQ(core.DirtyRect.y1, 63);

    // Cancel: everything back, the restored rectangle redrawn.
    ASSERT_TRUE(core.Revert(true));
    EXPECT_EQ(pixels(), original);
    EXPECT_FALSE(core.FDirty);
    ASSERT_EQ(win->redraws.size(), 3u);
    EXPECT_EQ(win->redraws[2].rect.x0, 60);
    EXPECT_EQ(win->redraws[2].rect.y0, 40);
    EXPECT_EQ(win->redraws[2].rect.x1, 90);
    EXPECT_FALSE(core.Revert(true));
    EXPECT_EQ(win->redraws.size(), 3u);

    // A view that misses the filter rectangle: the kernel refuses, nothing changes.
    win->view = {200, 200, 210, 210};
    EXPECT_FALSE(core.Updates(nullptr, 0));
    EXPECT_EQ(pixels(), original);
    EXPECT_FALSE(core.FDirty);

    // Previews record nothing and push nothing.
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(paper->undoMngrEx()->getUndoCnt(), undoCount);
    EXPECT_EQ(win->setModifiedCalls, 0);
}

TEST_F(FltCoreTest, FinalRunAfterPreviewsStartsFromTheUntouchedLayer) {
    CFlt4Core core(win.get(), flow.get(), idx, filterNegative, true);
    win->view = {5, 5, 25, 25};
    ASSERT_TRUE(core.Updates(nullptr, 0));
    ASSERT_TRUE(core.Updates(nullptr, 0));
    // The dialog closes with OK: previews reverted without a redraw, then the final run.
    ASSERT_TRUE(core.Revert(false));
    EXPECT_EQ(pixels(), original);
    ASSERT_TRUE(core.EventFilter(12));
    // Negative: each colour channel inverted, alpha kept, at full strength.
    for (int32_t y = 0; y < kH; y += 7) {
        for (int32_t x = 0; x < kW; x += 3) {
            EXPECT_EQ(at(x, y), orig(x, y) ^ 0x00FFFFFFu) << x << ", " << y;
        }
    }
}

TEST_F(FltCoreTest, DirtyRectangleGrowsByUnion) {
    CFlt4Core core;
    core.AddDirtyRect({5, 5, 10, 10});
    EXPECT_TRUE(core.FDirty);
    core.AddDirtyRect({0, 8, 6, 20});
    EXPECT_TRUE(core.FDirty);
    EXPECT_EQ(core.DirtyRect.x0, 0);
    EXPECT_EQ(core.DirtyRect.y0, 5);
    EXPECT_EQ(core.DirtyRect.x1, 10);
    EXPECT_EQ(core.DirtyRect.y1, 20);
    // Recovery without a layer still clears the state.
    EXPECT_TRUE(core.Recovery(nullptr));
    EXPECT_FALSE(core.FDirty);
    EXPECT_FALSE(core.Recovery(nullptr));
}

// ---- threads ----------------------------------------------------------------------------------

class FltCoreThreads : public PaperTest {
  protected:
    void TearDown() override {
        setParallelThreads(0);
        PaperTest::TearDown();
    }
};

TEST_F(FltCoreThreads, FinalRunAndPreviewGiveTheSameBytesOnAnyThreadCount) {
    constexpr int32_t w = 611, h = 433;
    const int32_t li = addLayer(w, h);
    CBlockVMTC& img = *layer(li).imageTC;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if ((x / 64 + y / 64) % 3 != 0) img.setPixel(x, y, pattern(x, y) ^ uint32_t(x * y));
    const std::unique_ptr<CBlockVMTC> start = std::make_unique<CBlockVMTC>(img);
    CMaskData& m = *paper->getActiveMaskData();
    ASSERT_TRUE(m.createMask(w, h));
    for (int32_t y = 3; y < h - 5; ++y)
        for (int32_t x = 7; x < w - 2; ++x) m.maskTC->setPixel(x, y, uint32_t(x + 2 * y) & 0xFF);
    CHeadlessFltWindow win(paper.get());
    win.view = {20, 10, 500, 400};

    auto bytesOf = [&](const CBlockVMTC& b) {
        std::vector<uint8_t> v;
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                const uint32_t c = b.getColor(x, y);
                for (int k = 0; k < 4; ++k) v.push_back(uint8_t(c >> (8 * k)));
            }
        }
        return v;
    };
    auto run = [&](bool preview) {
        ASSERT_TRUE(layer(li).imageTC->copyArea(*start));
        ASSERT_TRUE(paper->setFlow(flow.get(), li, true));
        CFlt4Core core(&win, flow.get(), li, filterNegative, false);
        ASSERT_TRUE(core.CheckParams());
        if (preview) {
            ASSERT_TRUE(core.Updates(nullptr, 0));
        } else {
            ASSERT_TRUE(core.EventFilter(12));
        }
    };
    for (bool preview : {false, true}) {
        setParallelThreads(1);
        run(preview);
        const std::vector<uint8_t> one = bytesOf(*layer(li).imageTC);
        EXPECT_NE(one, bytesOf(*start));
        for (int32_t threads : {4, 7}) {
            setParallelThreads(threads);
            run(preview);
            EXPECT_EQ(bytesOf(*layer(li).imageTC), one) << threads << " threads, " << preview;
        }
    }
}

}  // namespace
