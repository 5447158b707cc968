// The image undo and redo of the undo manager: limits, order, exact restoring, copies and the
// memory warnings.

#include "document/undorec/undomngr.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/warningbox.h"
#include "base/warninglog.h"
#include "document/image/blockvmtc.h"

namespace {

// Drives the undo manager on small layer images: each test pushes the state of a box, paints over
// it, then steps back or forward and compares what the image shows. A push must come before the
// change it protects, since the record holds the pixels as they are at that moment. Each undo or
// redo puts a record into the image and saves the replaced state in the opposite list, so a step
// can be reversed. Warnings raised on the way go to a log in the fixture, which tests read to tell
// a quiet refusal from a failed save.
class UndoMngrTest : public ::testing::Test {
  protected:
    void SetUp() override { setWarningPresenter(&warnings); }
    // The presenter is a pointer to a member of this fixture, so it has to be cleared before the
    // fixture is destroyed.
    void TearDown() override { setWarningPresenter(nullptr); }
    CWarningLog warnings;
};

// Every pixel of the box := col (committing its blocks).
void paint(CBlockVMTC& img, const sBox& b, uint32_t col) {
    for (int32_t y = b.y; y < b.y + b.h; ++y) {
        for (int32_t x = b.x; x < b.x + b.w; ++x) img.setPixel(x, y, col);
    }
}

// Pixels of a small deterministic sequence, so no two neighbours are alike.
void scribble(CBlockVMTC& img, const sBox& b, uint32_t seed) {
    uint32_t v = seed;
    for (int32_t y = b.y; y < b.y + b.h; ++y) {
        for (int32_t x = b.x; x < b.x + b.w; ++x) {
            // Unsigned arithmetic wraps modulo 2^32, so equal seeds give equal pixels everywhere.
            // The whole word is used, so alpha varies along with the colours.
            v = v * 1664525u + 1013904223u;
            img.setPixel(x, y, v);
        }
    }
}

// What a layer image shows and which blocks hold memory.
struct Snapshot {
    std::vector<uint32_t> pixels;
    // Compared along with the colours: an undo that shows the right pixels but leaves a formerly
    // uncommitted block committed still counts as a difference.
    std::vector<bool> committed;
    bool operator==(const Snapshot&) const = default;
};

Snapshot snap(const CBlockVMTC& img) {
    Snapshot s;
    for (int32_t y = 0; y < img.height(); ++y) {
        for (int32_t x = 0; x < img.width(); ++x) s.pixels.push_back(img.getColor(x, y));
    }
    const sSize rep = img.getRepSize();
    for (int32_t by = 0; by < rep.y; ++by) {
        for (int32_t bx = 0; bx < rep.x; ++bx)
            s.committed.push_back(img.getBlockPack(bx, by)->commit);
    }
    return s;
}

// Exactly one block, so widening to the block grid leaves it as it is. pushUndo takes its box by
// reference and may change it, so tests pass a copy of this constant.
const sBox kBlock{0, 0, 32, 32};

// ---- order and limits -------------------------------------------------------------------------

// Four pushes, each followed by painting state k into the first block; then undo and redo as far
// as the lists go.
struct LimitCase {
    int32_t limit;
    bool pushAccepted;
    // Push k saves state k - 1. With limit 3 the four pushes save 0, 1, 2, 3 and the first is
    // dropped, so the undos show 3, 2, 1 and the redos then 2, 3, 4.
    std::vector<uint32_t> afterUndos;  // the state shown after each successful undo
    std::vector<uint32_t> afterRedos;
};

TEST_F(UndoMngrTest, PushUndoRedoOrderFollowsTheLimit) {
    const LimitCase cases[] = {
        {0, false, {}, {}},
        {1, true, {3}, {4}},
        {3, true, {3, 2, 1}, {2, 3, 4}},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.limit);
        CBlockVMTC img(64, 64);
        CUndoMngr um(c.limit, c.limit);
        paint(img, kBlock, 0xFF000000);
        for (uint32_t k = 1; k <= 4; ++k) {
            sBox b = kBlock;
            // With limit 0 each push is refused, yet the painting goes on, so the image still ends
            // in state 4.
            EXPECT_EQ(um.pushUndo(0, 7, img, b), c.pushAccepted);
            paint(img, kBlock, 0xFF000000 | k);
        }
        EXPECT_EQ(um.getUndoCnt(), int32_t(c.afterUndos.size()));
        std::vector<uint32_t> seen;
        // Passed to each pop to receive the changed area; this test looks only at the pixels and
        // the counts.
        sBox changed;
        while (um.popUndo(img, changed)) seen.push_back(img.getColor(5, 5) & 0xFF);
        EXPECT_EQ(seen, c.afterUndos);
        EXPECT_EQ(um.getRedoCnt(), int32_t(c.afterRedos.size()));
        seen.clear();
        while (um.popRedo(img, changed)) seen.push_back(img.getColor(5, 5) & 0xFF);
        EXPECT_EQ(seen, c.afterRedos);
        // Whatever the limit, redoing everything that was undone must end at the last painted
        // state.
        EXPECT_EQ(img.getColor(5, 5), 0xFF000004u);
    }
    // A push refused because the limit is 0 is no failure and must not warn.
    EXPECT_TRUE(warnings.texts.empty());
}

TEST_F(UndoMngrTest, ANewPushClearsTheRedoList) {
    CBlockVMTC img(64, 64);
    CUndoMngr um(8, 8);
    for (uint32_t k = 1; k <= 2; ++k) {
        sBox b = kBlock;
        ASSERT_TRUE(um.pushUndo(0, 1, img, b));
        paint(img, kBlock, 0xFF000000 | k);
    }
    sBox changed;
    ASSERT_TRUE(um.popUndo(img, changed));
    ASSERT_TRUE(um.canRedo());
    sBox b = kBlock;
    // One undo has left one record in each list. This push brings the undo list back to two and
    // must empty the redo list, whose record belongs to a state that is no longer ahead.
    ASSERT_TRUE(um.pushUndo(0, 1, img, b));
    EXPECT_FALSE(um.canRedo());
    EXPECT_EQ(um.getRedoCnt(), 0);
    EXPECT_EQ(um.getUndoCnt(), 2);
    EXPECT_FALSE(um.popRedo(img, changed));
}

TEST_F(UndoMngrTest, TheLimitDropsTheOldestRecord) {
    CBlockVMTC img(64, 64);
    CUndoMngr um(8, 8);
    paint(img, kBlock, 0xFF000000);
    for (uint32_t k = 1; k <= 10; ++k) {
        sBox b = kBlock;
        // The push number goes in as the layer index, so the records that survive can be
        // recognised below.
        ASSERT_TRUE(um.pushUndo(int32_t(k), 1, img, b));
        paint(img, kBlock, 0xFF000000 | k);
        EXPECT_LE(um.getUndoCnt(), 8);
    }
    // Pushes 3 .. 10 remain, newest first; the oldest saved the state painted after push 2.
    ASSERT_EQ(um.getUndoCnt(), 8);
    EXPECT_EQ(um.getUndoList().getAt(0)->layerIdx, 10);
    EXPECT_EQ(um.getUndoList().getAt(7)->layerIdx, 3);
    sBox changed;
    while (um.popUndo(img, changed)) {
    }
    EXPECT_EQ(img.getColor(0, 0), 0xFF000002u);
}

TEST_F(UndoMngrTest, TheRedoListKeepsItsOwnLimit) {
    CBlockVMTC img(64, 64);
    CUndoMngr um(3, 1);
    for (uint32_t k = 1; k <= 3; ++k) {
        sBox b = kBlock;
        ASSERT_TRUE(um.pushUndo(0, 1, img, b));
        paint(img, kBlock, 0xFF000000 | k);
    }
    sBox changed;
    // The undos save states 3, 2 and 1 in that order for redo. With room for one, each new record
    // pushes out the one before, leaving state 1.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(um.popUndo(img, changed));
    EXPECT_EQ(um.getRedoCnt(), 1);
    // The one redo left is the newest: it brings back the state after push 1.
    ASSERT_TRUE(um.popRedo(img, changed));
    EXPECT_EQ(img.getColor(0, 0), 0xFF000001u);
}

TEST_F(UndoMngrTest, EmptyListsAndEmptyBoxesChangeNothing) {
    CBlockVMTC img(64, 64);
    CUndoMngr um(8, 8);
    sBox box{1, 2, 3, 4};
    EXPECT_FALSE(um.popUndo(img, box));
    EXPECT_FALSE(um.popRedo(img, box));
    // A failed pop must leave the caller's box untouched, so the values set above are still there.
    EXPECT_EQ(box.x, 1);
    EXPECT_EQ(box.w, 3);
    sBox empty{10, 10, 0, 5};
    EXPECT_FALSE(um.pushUndo(0, 1, img, empty));
    EXPECT_EQ(um.getUndoCnt(), 0);
    EXPECT_TRUE(warnings.texts.empty());
}

// ---- exact pixels -----------------------------------------------------------------------------

struct StockCase {
    sBox box;      // what the caller stocks
    // Edges move outward to multiples of 32: x 37 to 47 becomes 32 to 64, and x -10 to 10 becomes
    // -32 to 32. Negative starts round down, not towards zero.
    sBox widened;  // the record's box
};

TEST_F(UndoMngrTest, UndoAndRedoRestoreTheStockedRectangleBitForBit) {
    const StockCase cases[] = {
        {{37, 5, 10, 10}, {32, 0, 32, 32}},
        {{0, 0, 100, 70}, {0, 0, 128, 96}},
        {{90, 60, 10, 10}, {64, 32, 64, 64}},     // reaches past the right and bottom edges
        {{-10, -3, 20, 20}, {-32, -32, 64, 64}},  // begins left of and above the image
    };
    for (const StockCase& c : cases) {
        SCOPED_TRACE(c.box.x);
        CBlockVMTC img(100, 70);
        // Some committed blocks with content, one uncommitted block with its own fill colour.
        scribble(img, {0, 0, 100, 40}, 11);
        // Rows 0 to 39 were scribbled, which reaches only the first two block rows; block (1, 2)
        // starts at row 64. Its fill colour has to survive the steps as well.
        img.seekBlockBP(1, 2, false)->bgCol = sBGRA::fromWord(0x80102030);
        const Snapshot before = snap(img);

        CUndoMngr um(8, 8);
        sBox b = c.box;
        ASSERT_TRUE(um.pushUndo(3, 9, img, b));
        // The push reports the widened box through its argument, and the record must start at the
        // same corner.
        EXPECT_EQ(b.x, c.widened.x);
        EXPECT_EQ(b.y, c.widened.y);
        EXPECT_EQ(b.w, c.widened.w);
        EXPECT_EQ(b.h, c.widened.h);
        const CUndoData* rec = um.getUndoList().getAt(0);
        ASSERT_NE(rec, nullptr);
        EXPECT_EQ(rec->pos.X, c.widened.x);
        EXPECT_EQ(rec->pos.Y, c.widened.y);

        // The change: only inside the stocked rectangle (as a stroke inside its box).
        sBox inside = c.box;
        // Cuts the box to the image before drawing; the box that starts at (-10, -3) becomes 10
        // wide and 17 high from (0, 0).
        ASSERT_TRUE(img.clipping(inside));
        scribble(img, inside, 99);
        const Snapshot changedImg = snap(img);
        // Without a visible change, the comparisons after the undo would pass even if nothing was
        // restored.
        ASSERT_FALSE(changedImg == before);

        sBox area;
        ASSERT_TRUE(um.popUndo(img, area));
        EXPECT_EQ(area.x, c.widened.x);
        EXPECT_EQ(area.w, c.widened.w);
        EXPECT_TRUE(snap(img) == before);
        ASSERT_TRUE(um.popRedo(img, area));
        EXPECT_TRUE(snap(img) == changedImg);
        // This undo uses the record that the redo made, not the one pushed above, so it checks
        // that inverse records are exact too.
        ASSERT_TRUE(um.popUndo(img, area));
        EXPECT_TRUE(snap(img) == before);
    }
}

TEST_F(UndoMngrTest, TheWidestLayerKeepsItsWholeRow) {
    CBlockVMTC img(CBlockImage::kMaxSide, 40);
    // The last column lies in a block that the image edge cuts short, so a record that loses the
    // partial block would lose this pixel.
    img.setPixel(9999, 39, 0xFF123456);
    CUndoMngr um(2, 2);
    sBox b{0, 0, CBlockImage::kMaxSide, 40};
    ASSERT_TRUE(um.pushUndo(0, 1, img, b));
    // The grid would reach 10016; the record stops at the largest side.
    EXPECT_EQ(b.w, CBlockImage::kMaxSide);
    EXPECT_EQ(b.h, 64);
    img.setPixel(9999, 39, 0xFF000000);
    sBox area;
    ASSERT_TRUE(um.popUndo(img, area));
    EXPECT_EQ(img.getColor(9999, 39), 0xFF123456u);
}

// ---- ids, memory, copies ----------------------------------------------------------------------

TEST_F(UndoMngrTest, IdsAbove65535SurviveUndoAndRedo) {
    // 65535 is the largest value 16 bits can hold. Cut to 16 bits, 65536 would turn into 0 and
    // 70000 into 4464.
    const int32_t ids[] = {65535, 65536, 70000, 0x7FFFFFFF};
    for (int32_t id : ids) {
        SCOPED_TRACE(id);
        CBlockVMTC img(64, 64);
        CUndoMngr um(4, 4);
        sBox b = kBlock;
        ASSERT_TRUE(um.pushUndo(5, id, img, b));
        EXPECT_EQ(um.getUndoList().getAt(0)->layerID, id);
        sBox area;
        ASSERT_TRUE(um.popUndo(img, area));
        ASSERT_EQ(um.getRedoCnt(), 1);
        // The redo record is newly made during the undo, so the id and the index have to be
        // carried over from the undone record.
        EXPECT_EQ(um.getRedoList().getAt(0)->layerID, id);
        EXPECT_EQ(um.getRedoList().getAt(0)->layerIdx, 5);
        ASSERT_TRUE(um.popRedo(img, area));
        EXPECT_EQ(um.getUndoList().getAt(0)->layerID, id);
    }
}

TEST_F(UndoMngrTest, MemoryCountsTheCommittedBlocksOfBothLists) {
    CBlockVMTC img(128, 64);
    paint(img, {0, 0, 40, 10}, 0xFF0000FF);  // blocks (0, 0) and (1, 0)
    CUndoMngr um(8, 8);
    sBox b{0, 0, 128, 64};
    ASSERT_TRUE(um.pushUndo(0, 1, img, b));
    // Two committed blocks of 32 x 32 pixels of 4 bytes.
    EXPECT_EQ(um.getUsedMemSize(), 2u * 4096u);
    sBox small{64, 32, 10, 10};
    ASSERT_TRUE(um.pushUndo(0, 1, img, small));  // an uncommitted block: no bytes
    EXPECT_EQ(um.getUsedMemSize(), 2u * 4096u);
    sBox area;
    ASSERT_TRUE(um.popUndo(img, area));
    ASSERT_TRUE(um.popUndo(img, area));
    // Undoing the small box adds a redo record without bytes; undoing the large one adds a record
    // with the same two committed blocks.
    EXPECT_EQ(um.getUsedMemSize(), 2u * 4096u);  // now all in the redo list
}

TEST_F(UndoMngrTest, ACopyHoldsDeepCopiesInTheSameOrder) {
    CBlockVMTC img(64, 64);
    CUndoMngr um(5, 4);
    paint(img, kBlock, 0xFF000000);
    for (uint32_t k = 1; k <= 3; ++k) {
        sBox b = kBlock;
        ASSERT_TRUE(um.pushUndo(int32_t(k), int32_t(100 + k), img, b));
        paint(img, kBlock, 0xFF000000 | k);
    }
    sBox area;
    ASSERT_TRUE(um.popUndo(img, area));  // the redo list holds one record too

    // Starts with limits smaller than the source's lists, so the copy has to take over the limits
    // as well as the records.
    CUndoMngr cp(1, 1);
    ASSERT_TRUE(cp.copy(um));
    EXPECT_EQ(cp.getUndoMaxCnt(), 5);
    EXPECT_EQ(cp.getRedoMaxCnt(), 4);
    ASSERT_EQ(cp.getUndoCnt(), 2);
    ASSERT_EQ(cp.getRedoCnt(), 1);
    for (int32_t i = 0; i < 2; ++i) {
        const CUndoData* a = um.getUndoList().getAt(i);
        const CUndoData* c = cp.getUndoList().getAt(i);
        EXPECT_EQ(c->layerID, a->layerID);
        // Different image pointers with equal pixels show that the copy does not share images with
        // the source.
        EXPECT_NE(c->image.get(), a->image.get());
        EXPECT_EQ(c->image->getColor(1, 1), a->image->getColor(1, 1));
        EXPECT_FALSE(c->dataObj.isSet());
    }
    // The copy works on its own image after the original is gone.
    CBlockVMTC other(64, 64);
    // Empties the source before the copy is used; a shared image would show up in the undos that
    // follow.
    um.cleanAll();
    // The undone third push is gone from this list, so the remaining records bring back state 1
    // and then state 0.
    ASSERT_TRUE(cp.popUndo(other, area));
    EXPECT_EQ(other.getColor(0, 0), 0xFF000001u);
    ASSERT_TRUE(cp.popUndo(other, area));
    EXPECT_EQ(other.getColor(0, 0), 0xFF000000u);
}

// ---- memory warnings --------------------------------------------------------------------------

TEST_F(UndoMngrTest, AFailedPushWarnsAndKeepsTheLists) {
    CBlockVMTC img(64, 64);
    CUndoMngr um(4, 4);
    sBox b = kBlock;
    ASSERT_TRUE(um.pushUndo(0, 1, img, b));
    um.failNextRecords(1);
    b = kBlock;
    EXPECT_FALSE(um.pushUndo(0, 1, img, b));
    ASSERT_EQ(warnings.texts.size(), 1u);
    // The text is written out here, so a change to its wording makes this test fail.
    EXPECT_EQ(warnings.texts[0], "メモリ不足によりアンドゥ情報の保存に失敗しました！");
    EXPECT_EQ(um.getUndoCnt(), 1);
}

TEST_F(UndoMngrTest, AFailedInverseRecordWarnsButTheStepStands) {
    for (bool undoSide : {true, false}) {
        SCOPED_TRACE(undoSide);
        // Both rounds share the fixture's log, so it is emptied to let each round count exactly
        // one warning.
        warnings.texts.clear();
        CBlockVMTC img(64, 64);
        CUndoMngr um(4, 4);
        paint(img, kBlock, 0xFF000001);
        sBox b = kBlock;
        ASSERT_TRUE(um.pushUndo(0, 1, img, b));
        paint(img, kBlock, 0xFF000002);
        sBox area;
        if (!undoSide) {
            ASSERT_TRUE(um.popUndo(img, area));
        }

        // Set only after the preparing undo of the redo round; any earlier, that undo would use up
        // the failure instead of the redo under test.
        um.failNextRecords(1);
        if (undoSide) {
            ASSERT_TRUE(um.popUndo(img, area));
            EXPECT_EQ(img.getColor(3, 3), 0xFF000001u);
            // The step has used up its own record and its inverse could not be saved, so both
            // lists are now empty and the step cannot be reversed.
            EXPECT_EQ(um.getRedoCnt(), 0);
        } else {
            ASSERT_TRUE(um.popRedo(img, area));
            EXPECT_EQ(img.getColor(3, 3), 0xFF000002u);
            EXPECT_EQ(um.getUndoCnt(), 0);
        }
        ASSERT_EQ(warnings.texts.size(), 1u);
        EXPECT_EQ(warnings.texts[0], kMsgUndoSaveFailed);
    }
}

}  // namespace
