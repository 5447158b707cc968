// The document's undo stocking, its records and the queries and housekeeping around them, with
// the document's undo manager and with the layers' own undo that serves without it.

#include <gtest/gtest.h>

#include <cstdint>

#include "document/image/blockvmtc.h"
#include "document/undorec/undodata.h"
#include "paper_fixture.h"

namespace {

using PaperUndoTest = PaperTest;

// The layer added straight through the layer manager has an undo of its own, the one from the
// fixture's helper has none, so the same calls can be compared on both once the manager is gone.
TEST_F(PaperUndoTest, WithoutTheManagerEveryPushFailsAndTheLayerUndoServes) {
    paper->freeUndoMngr();
    const int32_t own = paper->layerMngr()->addLayer(40, 40, LM_STD, true, 255, true);
    const int32_t plain = addLayer(40, 40);
    CLayerData* ld = &layer(own);
    ASSERT_TRUE(ld->imageTC->setPixel(3, 3, 0xFF000000u));
    CUndoObj obj;
    EXPECT_FALSE(paper->isUsingNewUndo());
    EXPECT_FALSE(paper->isUndoEnable());
    EXPECT_FALSE(paper->pushUndo(own, udcnImageAll));
    EXPECT_FALSE(paper->pushUndo(ld, udcnImageAll));
    EXPECT_FALSE(paper->pushUndo(ld, sBox{0, 0, 4, 4}, udcnImageBox));
    EXPECT_FALSE(paper->pushUndo(ld, 1, 2, udcnValueLayerPos));
    EXPECT_FALSE(paper->pushUndo(obj, udcnValueLayerTrans, 0, 0, 0, 0));
    // The refused pushes must not have slipped into the layer's own undo. Checked here, before the
    // first UndoStock, it also proves that the record found afterwards came from that call.
    EXPECT_FALSE(ld->canUndo());

    EXPECT_FALSE(paper->CanLayerUndo(own));
    EXPECT_TRUE(paper->UndoStock(own, udcnImageAll));
    EXPECT_TRUE(ld->canUndo());
    EXPECT_TRUE(paper->CanLayerUndo(own));
    EXPECT_FALSE(paper->canLayerRedo(own));
    EXPECT_TRUE(paper->orgUndoStockPart(own, 0, 0, 8, 8));
    EXPECT_GT(paper->UndoBufferSize(own), 0);
    // Without the manager the total is the layers' own sum; with it, the next test expects the
    // manager's figure instead.
    EXPECT_EQ(paper->calcUndoMemSize(), paper->layerMngr()->calcUndoMemSize());
    // A layer without an undo of its own stores nothing.
    EXPECT_FALSE(paper->UndoStock(plain, udcnImageAll));
    EXPECT_FALSE(paper->CanLayerUndo(plain));
    EXPECT_EQ(paper->UndoBufferSize(plain), 0);
    // Index 9 names no layer, and the query answers 0 for it just as for a layer without an undo.
    EXPECT_EQ(paper->UndoBufferSize(9), 0);

    // Disposing works without the manager too: it empties the layers' own undo, so the size falls
    // back to 0.
    paper->EventEditUndoDispose();
    EXPECT_FALSE(ld->canUndo());
    EXPECT_EQ(paper->UndoBufferSize(own), 0);
    // Applying an undo count needs the manager; nothing is shown.
    EXPECT_FALSE(paper->dispatchUndoCount());
    EXPECT_EQ(warnings.count, 0);
}

TEST_F(PaperUndoTest, StocksGoToTheDocumentManager) {
    const int32_t idx = addLayer(64, 64);
    CLayerData* ld = &layer(idx);
    ASSERT_TRUE(ld->imageTC->setPixel(3, 3, 0xFF000000u));
    EXPECT_TRUE(paper->isUsingNewUndo());
    EXPECT_TRUE(paper->isUndoEnable());
    EXPECT_FALSE(paper->CanLayerUndo(idx));
    EXPECT_TRUE(paper->UndoStock(idx, udcnImageAll));
    EXPECT_TRUE(paper->undoStockPart(idx, sBox{3, 3, 5, 5}, udcnImageBox));
    EXPECT_TRUE(paper->UndoStockPart(idx, 40, 40, 10, 10, udcnImageBox));
    EXPECT_TRUE(paper->orgUndoStock(idx));
    EXPECT_TRUE(paper->pushUndo(ld, 1, 2, udcnValueLayerPos));
    // Five calls through five entry points give five records: none is merged with another, not
    // even the two that stock the layer without a box, and the limit in force must be at least 5.
    EXPECT_EQ(paper->undoMngrEx()->getUndoCnt(), 5);
    EXPECT_TRUE(paper->CanLayerUndo(idx));
    // Any index asks the document's manager.
    EXPECT_TRUE(paper->CanLayerUndo(-1));
    EXPECT_FALSE(paper->canLayerRedo(idx));
    EXPECT_EQ(paper->calcUndoMemSize(), paper->undoMngrEx()->getUsedMemSize());
    EXPECT_GT(paper->calcUndoMemSize(), 0u);
    // No layer: nothing stored.
    EXPECT_FALSE(paper->UndoStock(7, udcnImageAll));
    EXPECT_FALSE(paper->undoStockPart(-1, sBox{0, 0, 1, 1}, udcnImageBox));
    EXPECT_FALSE(paper->pushUndo(nullptr, udcnImageAll));
    // The three refused calls left the count at 5, so a failed stock leaves no partial record
    // behind.
    EXPECT_EQ(paper->undoMngrEx()->getUndoCnt(), 5);

    // An undo moves the newest record to redo; disposeRedo drops it, disposeUndoAll the rest.
    int32_t at = idx;
    TRect r;
    udUpdateType ut = 0;
    // The newest record is the layer position pushed last. The call works on the copy in at, so
    // idx still names the layer for the checks below.
    ASSERT_TRUE(paper->layerMngr()->doUndo(*paper->undoMngrEx(), at, r, ut));
    EXPECT_TRUE(paper->canLayerRedo(idx));
    paper->disposeRedo();
    EXPECT_FALSE(paper->canLayerRedo(idx));
    // One of the five records went to redo and was dropped there, which leaves 4; disposeRedo does
    // not touch the undo side.
    EXPECT_EQ(paper->undoMngrEx()->getUndoCnt(), 4);
    paper->disposeUndoAll();
    EXPECT_FALSE(paper->CanLayerUndo(idx));
    EXPECT_EQ(paper->undoMngrEx()->getUndoCnt(), 0);

    // A limit of 0 takes no records.
    paper->undoMngrEx()->changeLimit(0, 0);
    // The manager still exists here, so isUndoEnable depends on its limit as well as on its
    // presence.
    EXPECT_FALSE(paper->isUndoEnable());
    EXPECT_FALSE(paper->UndoStock(idx, udcnImageAll));
}

TEST_F(PaperUndoTest, UndoCountFromTheSettings) {
    profile.undoMax = 9;
    EXPECT_TRUE(paper->dispatchUndoCount());
    // The one setting, 9, becomes the limit of both undo and redo.
    EXPECT_EQ(paper->undoMngrEx()->getUndoMaxCnt(), 9);
    EXPECT_EQ(paper->undoMngrEx()->getRedoMaxCnt(), 9);
    EXPECT_EQ(warnings.count, 0);
}

TEST_F(PaperUndoTest, DisposingEveryLayerUndoAlsoEmptiesTheManager) {
    const int32_t own = paper->layerMngr()->addLayer(16, 16, LM_STD, true, 255, true);
    // Pushing on the layer itself bypasses the document, so its own undo gets a record even while
    // the manager is present. UndoStock then puts a second one in the manager, and the dispose has
    // to clear both.
    ASSERT_TRUE(layer(own).pushImageAll());
    ASSERT_TRUE(paper->UndoStock(own, udcnImageAll));
    paper->EventEditUndoDispose();
    EXPECT_FALSE(layer(own).canUndo());
    EXPECT_EQ(paper->undoMngrEx()->getUndoCnt(), 0);
}

}  // namespace
