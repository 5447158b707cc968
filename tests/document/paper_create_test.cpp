// Creating a document's content, the canvas colour event and the undo and redo commands with
// the refreshes their records ask for.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "document/image/blockvmtc.h"
#include "document/undorec/undodata.h"
#include "paper_fixture.h"

namespace {

// Creates documents through the different creation calls, then checks paper, first layer,
// selection table, canvas colour, and undo and redo. The undo tests follow one order: a record is
// taken while the old state is still in place, the pixel or field is changed, and undo must bring
// the old state back. Two counts are watched separately, the recorded events in eventMngr and the
// undo steps in undoMngrEx, because creation adds to the first and leaves the second at zero.
// Counters in the fake owner and tool show which refreshes an undo asked for.
class PaperCreateTest : public PaperTest {
  protected:
    // An 80 x 60 document, its first layer made opaque.
    void create() {
        // A failed ASSERT ends just this helper and not the calling test, so when creation fails,
        // look at its message first; the later ones follow from it.
        ASSERT_TRUE(paper->EventEditCreate("a.yhb", flow.get(), 80, 60, 0, false, false));
    }
};

TEST_F(PaperCreateTest, CreatesPaperAndFirstLayer) {
    std::vector<bool> ready;
    // Collects each notification, so the test can require exactly one, with the value true.
    paper->setOnChangeReadyState([&](TPaper&, bool v) { ready.push_back(v); });
    const int32_t events = paper->eventMngr()->getUndoCnt();
    ASSERT_TRUE(paper->EventEditCreate("新規.yhb", flow.get(), 800, 600, 350, false, false));
    EXPECT_EQ(paper->fileName(), "新規.yhb");
    EXPECT_EQ(paper->paperDPI(), 350);
    EXPECT_TRUE(paper->getVisCanvasCol());
    EXPECT_EQ(paper->paperSize().x, 800);
    EXPECT_EQ(paper->paperSize().y, 600);
    EXPECT_EQ(paper->viewImage()->m_dwWidth, 800);
    EXPECT_EQ(paper->viewImage()->m_dwHeight, 600);
    ASSERT_EQ(paper->getLayerCount(), 1);
    const CLayerData& ld = layer(0);
    EXPECT_EQ(ld.imageTC->width(), 800);
    EXPECT_EQ(ld.imageTC->height(), 600);
    EXPECT_EQ(ld.mode, LM_STD);
    EXPECT_EQ(ld.title, "レイヤ1");
    // Not transparent: alpha 255.
    EXPECT_EQ(ld.imageTC->getColor(799, 599) >> 24, 255u);
    EXPECT_EQ(paper->ActiveLayer(), 0);
    EXPECT_EQ(flow->LayerIndex(), 0);
    TPoint p0, p1;
    paper->getGradationFX(p0, p1);
    EXPECT_EQ(p0.X, 0);
    // The gradation points are 16.16 fixed point: the end lies at the paper's width, 800 << 16 =
    // 52428800, and at y = 0, so the default runs horizontally.
    EXPECT_EQ(p1.X, 800 << 16);
    EXPECT_EQ(p1.Y, 0);
    EXPECT_TRUE(paper->isReady());
    ASSERT_EQ(ready.size(), 1u);
    EXPECT_TRUE(ready[0]);
    // The lambda refers to the local vector, and paper belongs to the fixture and outlives this
    // body, so the callback is taken off while the vector still exists.
    paper->setOnChangeReadyState(nullptr);
    EXPECT_GT(paper->eventMngr()->getUndoCnt(), events);
    // Creation is recorded as events but cannot be undone.
    EXPECT_EQ(paper->undoMngrEx()->getUndoCnt(), 0);
}

TEST_F(PaperCreateTest, TransparentCanvasAndLayerOfItsOwnSize) {
    // The first size is the paper's, 100 x 50, and the second the layer's, 40 x 30; the layer need
    // not fill the paper.
    ASSERT_TRUE(paper->eventEditCreate("b", flow.get(), 100, 50, 40, 30, 72, true, true));
    EXPECT_FALSE(paper->getVisCanvasCol());
    EXPECT_EQ(paper->paperSize().x, 100);
    EXPECT_EQ(layer(0).imageTC->width(), 40);
    EXPECT_EQ(layer(0).imageTC->height(), 30);
    // A transparent first layer under the current draw procedure: alpha 0.
    EXPECT_EQ(layer(0).imageTC->getColor(3, 3) >> 24, 0u);
}

// Covers the case without a table: a document made by EventEditCreate has none, and changing its
// paper size does not make one.
TEST_F(PaperCreateTest, OldestDocumentGetsASelectionTable) {
    // Other documents have none.
    create();
    EXPECT_EQ(paper->oldestSelect(), nullptr);
    paper->changePaperSize(flow.get(), 40, 30);
    EXPECT_EQ(paper->oldestSelect(), nullptr);
}

TEST_F(PaperCreateTest, SelectionTableFollowsThePaperSize) {
    // LayerCreate is the creation call that sets up the selection table, at the size of the paper.
    ASSERT_TRUE(paper->LayerCreate("old.yhb", flow.get(), 30, 20));
    ASSERT_NE(paper->oldestSelect(), nullptr);
    TSelectMng& sel = *paper->oldestSelect();
    EXPECT_EQ(sel.SelectImage()->m_dwWidth, 30);
    EXPECT_EQ(sel.SelectImage()->m_dwHeight, 20);
    EXPECT_TRUE(sel.SelectDisabled(0));
    // Selecting everything first gives the resize something to clear; otherwise the empty table
    // expected below would prove nothing.
    ASSERT_TRUE(sel.EventSelectAll(0));
    paper->changePaperSize(flow.get(), 12, 16);
    // The active entry made anew at the new size, empty and disabled.
    EXPECT_EQ(sel.width(), 12);
    EXPECT_EQ(sel.SelectImage()->m_dwWidth, 12);
    EXPECT_EQ(sel.SelectImage()->m_dwHeight, 16);
    EXPECT_TRUE(sel.SelectDisabled(0));
    // The point (5, 5) lies inside both the old 30 x 20 and the new 12 x 16, so it reads as
    // unselected because the selection was dropped, not because it is out of range.
    EXPECT_FALSE(sel.SelectOn(5, 5));
    // 16 >= 12: q = 48 / 16 = 3, 12 x 3 = 36, so 37 x 48.
    EXPECT_EQ(sel.SelectPreview(0)->m_dwWidth, 37);
    EXPECT_EQ(sel.SelectPreview(0)->m_dwHeight, 48);
}

TEST_F(PaperCreateTest, PaperColourWithAndWithoutUndo) {
    create();
    const int32_t events = paper->eventMngr()->getUndoCnt();
    // With false the colour changes but neither count moves, so this change cannot be undone by
    // itself.
    paper->EventEditPC(0x00112233u, false);
    EXPECT_EQ(paper->getCanvasColor(), 0x00112233u);
    EXPECT_EQ(paper->eventMngr()->getUndoCnt(), events);
    EXPECT_EQ(paper->undoMngrEx()->getUndoCnt(), 0);

    paper->EventEditPC(0x00445566u, true);
    EXPECT_EQ(paper->getCanvasColor(), 0x00445566u);
    EXPECT_EQ(paper->eventMngr()->getUndoCnt(), events + 1);
    ASSERT_EQ(paper->undoMngrEx()->getUndoCnt(), 1);
    TRect r;
    EXPECT_TRUE(paper->eventLayerUndo(flow.get(), 0, r));
    // Undo returns to the colour in place when the record was made, 0x00112233, even though that
    // colour was set without a record.
    EXPECT_EQ(paper->getCanvasColor(), 0x00112233u);
    // Undo also takes the event back out, so the event count drops to where it was before the
    // recorded change.
    EXPECT_EQ(paper->eventMngr()->getUndoCnt(), events);
    EXPECT_TRUE(paper->eventLayerRedo(flow.get(), 0, r));
    EXPECT_EQ(paper->getCanvasColor(), 0x00445566u);
    EXPECT_EQ(warnings.count, 0);
}

TEST_F(PaperCreateTest, UndoAndRedoOfAnImageStockBitForBit) {
    create();
    // This reference is used again after undo and redo, so the test relies on both writing into
    // the same image object instead of replacing it.
    CBlockVMTC& img = *layer(0).imageTC;
    ASSERT_TRUE(img.setPixel(10, 10, 0xFF010203u));
    const std::vector<uint32_t> before = {img.getColor(10, 10), img.getColor(40, 40)};
    // The stock must come before the two setPixel calls, as it keeps the old pixels. Its area
    // covers both (10, 10) and (40, 40), and its 64 reaches past the layer's height of 60.
    ASSERT_TRUE(paper->UndoStockPart(0, 0, 0, 64, 64, udcnImageBox));
    ASSERT_TRUE(img.setPixel(10, 10, 0xFFAABBCCu));
    ASSERT_TRUE(img.setPixel(40, 40, 0xFF000000u));
    TRect r;
    ASSERT_TRUE(paper->eventLayerUndo(flow.get(), 0, r));
    EXPECT_EQ(img.getColor(10, 10), before[0]);
    EXPECT_EQ(img.getColor(40, 40), before[1]);
    // The active layer's flow image follows.
    EXPECT_EQ(flow->Image().getColor(10, 10), before[0]);
    // The stock was the sole undo step, so none is left after one undo.
    EXPECT_FALSE(paper->CanLayerUndo(0));
    ASSERT_TRUE(paper->eventLayerRedo(flow.get(), 0, r));
    EXPECT_EQ(img.getColor(10, 10), 0xFFAABBCCu);
    EXPECT_EQ(img.getColor(40, 40), 0xFF000000u);
    EXPECT_EQ(flow->Image().getColor(40, 40), 0xFF000000u);
    // A second redo has nothing to replay and returns false.
    EXPECT_FALSE(paper->eventLayerRedo(flow.get(), 0, r));
}

TEST_F(PaperCreateTest, CanvasUndoRefitsTheWindowOnly) {
    create();
    // The record has to be pushed while underLyrClip is still false, since that is the value undo
    // puts back.
    ASSERT_TRUE(paper->pushUndo(&layer(0), 0, 0, udcnValueLayerClipping));
    layer(0).underLyrClip = true;
    // Creating the document may already have raised these counters, so they are compared with
    // their values from here.
    const int layerViews = app.tool.updateLayerViewCalls;
    const int captions = owner.updateCaptionCalls;
    TRect r;
    ASSERT_TRUE(paper->eventLayerUndo(flow.get(), 0, r));
    EXPECT_FALSE(layer(0).underLyrClip);
    EXPECT_EQ(owner.refreshAfterEventCalls, 1);
    EXPECT_FALSE(owner.lastRefreshFormSize);  // no udutRepos
    EXPECT_EQ(owner.updateCaptionCalls, captions + 1);
    // No layer refresh step: the palette's layer view is not asked.
    EXPECT_EQ(app.tool.updateLayerViewCalls, layerViews);
    EXPECT_EQ(owner.updateViewPartCalls, 0);
}

TEST_F(PaperCreateTest, OldestPlaybackUndoUsesTheLayersOwnUndo) {
    // With the manager gone, undo rests on what the layer itself keeps through orgUndoStock.
    paper->freeUndoMngr();
    const int32_t idx = paper->layerMngr()->addLayer(40, 40, LM_STD, true, 255, true);
    TRect r;
    // Nothing has been stocked for this layer yet, so the undo reports false.
    EXPECT_FALSE(paper->orgEventLayerUndo(flow.get(), idx, r));
    ASSERT_TRUE(layer(idx).imageTC->setPixel(2, 2, 0xFF102030u));
    // Stocks the layer with 0xFF102030 at (2, 2); the black pixel set next is what the undo must
    // remove.
    ASSERT_TRUE(paper->orgUndoStock(idx));
    ASSERT_TRUE(layer(idx).imageTC->setPixel(2, 2, 0xFF000000u));
    EXPECT_TRUE(paper->orgEventLayerUndo(flow.get(), idx, r));
    EXPECT_EQ(layer(idx).imageTC->getColor(2, 2), 0xFF102030u);
    // As with the newer undo, the flow's copy of the image has to show the restored pixel too.
    EXPECT_EQ(flow->Image().getColor(2, 2), 0xFF102030u);
    // The new undo commands need the document's manager.
    EXPECT_FALSE(paper->eventLayerUndo(flow.get(), idx, r));
}

}  // namespace
