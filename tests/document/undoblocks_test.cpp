// A stroke's flow lands in the layer only in the blocks it changes, its undo step keeps only
// those blocks and gives the pixels back exactly, and the undo list's byte budget drops the
// oldest steps.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "document/image/blockvmtc.h"
#include "document/pen/penrender.h"
#include "document/pen/penrender5.h"
#include "document/undo/undomngrex.h"
#include "document/undorec/undoblocks.h"
#include "foundation/tmtc.h"
#include "paint/penparam.h"
#include "paint/stroke.h"
#include "paper_fixture.h"
#include "platform/physicalmemory.h"

namespace {

constexpr int32_t kBlock = CBlockVMTC::kUnit;

// Pixel (x, y) of a flat image := col.
void put(TMTC& img, int32_t x, int32_t y, uint32_t col) {
    std::memcpy(img.seek(x, y), &col, 4);
}

// ---- the layer image's changed blocks ---------------------------------------------------------

// A 4 x 3 block layer with block (1, 0) committed (a colour) and a flat copy of it where the
// table's pixels differ; the blocks found and the copy limited to them.
TEST(BlockVMTCChangedBlocks, FindsOnlyTheBlocksWhosePixelsDiffer) {
    struct SCase {
        const char* what;
        std::vector<TPoint> pixels;  // pixels of the source changed
        std::vector<TPoint> blocks;  // the blocks expected, in grid order
    };
    const SCase cases[] = {
        {"nothing changed", {}, {}},
        {"one pixel of an empty block", {{3 * kBlock + 31, 2 * kBlock + 31}}, {{3, 2}}},
        {"one pixel of the committed block", {{kBlock, 0}}, {{1, 0}}},
        // Pixels in the same block and in two others, found in grid order.
        {"several", {{70, 70}, {0, 95}, {71, 70}, {40, 1}}, {{1, 0}, {2, 2}, {0, 2}}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CBlockVMTC layer(4 * kBlock, 3 * kBlock);
        ASSERT_TRUE(layer.setPixel(kBlock + 3, 4, 0x80112233));
        TMTC flat(4 * kBlock, 3 * kBlock);
        for (int32_t y = 0; y < flat.m_dwHeight; ++y)
            for (int32_t x = 0; x < flat.m_dwWidth; ++x) put(flat, x, y, layer.getColor(x, y));
        for (const TPoint& p : c.pixels) put(flat, p.X, p.Y, 0xFF00FF00);
        std::vector<TPoint> found;
        ASSERT_TRUE(layer.findChangedBlocks(flat, sPos{0, 0}, sBox{0, 0, 128, 96}, found));
        std::vector<TPoint> want = c.blocks;
        // Grid order: rows from the top, blocks from the left.
        std::sort(want.begin(), want.end(), [](const TPoint& a, const TPoint& b) {
            return a.Y != b.Y ? a.Y < b.Y : a.X < b.X;
        });
        ASSERT_EQ(found.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(found[i].X, want[i].X);
            EXPECT_EQ(found[i].Y, want[i].Y);
        }
        // The copy of those blocks alone gives the pixels of the copy of the whole box, and
        // commits no block it left alone.
        CBlockVMTC whole(layer);
        ASSERT_TRUE(whole.bltFrom(flat, 0, 0, 255));
        const int32_t before = layer.getCommitCount();
        ASSERT_TRUE(layer.copyBlocksFrom(flat, sPos{0, 0}, sBox{0, 0, 128, 96}, found));
        EXPECT_EQ(shoot(layer), shoot(whole));
        int32_t fresh = 0;
        for (const TPoint& p : found) fresh += (p.X == 1 && p.Y == 0) ? 0 : 1;
        EXPECT_EQ(layer.getCommitCount(), before + fresh);
    }
}

// A box that reaches past the image is clipped as bltFrom clips it; a source point off the
// layer's grid offsets the comparison by as much.
TEST(BlockVMTCChangedBlocks, ClipsAndOffsetsAsTheBlitDoes) {
    CBlockVMTC layer(2 * kBlock + 6, kBlock);
    TMTC flat(10, 10);
    flat.fillAll(0x00FFFFFF);  // the empty layer's fill colour
    put(flat, 9, 9, 0xFF000000);
    std::vector<TPoint> found;
    // The source box (0, 0, 10, 10) put at (60, 20): pixel (9, 9) lands on (69, 29), block
    // (2, 0); the rest of the box past the bottom edge (32) and the right edge (70) is cut.
    ASSERT_TRUE(layer.findChangedBlocks(flat, sPos{60, 20}, sBox{0, 0, 10, 10}, found));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].X, 2);
    EXPECT_EQ(found[0].Y, 0);
    ASSERT_TRUE(layer.copyBlocksFrom(flat, sPos{60, 20}, sBox{0, 0, 10, 10}, found));
    EXPECT_EQ(layer.getColor(69, 29), 0xFF000000u);
    EXPECT_EQ(layer.getColor(68, 29), 0x00FFFFFFu);
    EXPECT_EQ(layer.getCommitCount(), 1);
    // Nothing left after clipping.
    EXPECT_FALSE(layer.findChangedBlocks(flat, sPos{200, 0}, sBox{0, 0, 10, 10}, found));
    EXPECT_TRUE(found.empty());
}

// Saved blocks write back their memory and fill colours, committed or not, and nothing else.
TEST(UndoBlocks, RestoresTheSavedBlocksOnly) {
    CBlockVMTC layer(3 * kBlock, kBlock);
    ASSERT_TRUE(layer.setPixel(5, 6, 0xFF0000FF));
    const std::vector<uint32_t> before = shoot(layer);
    CUndoBlocks saved;
    saved.save(layer, {{0, 0}, {1, 0}, {9, 9}});  // (9, 9) lies outside the grid: left out
    EXPECT_EQ(saved.count(), 2);
    EXPECT_EQ(saved.memSize(), uint64_t(kBlock) * kBlock * 4);  // one committed block
    // Change all three blocks, then write back the two saved ones.
    layer.setPixel(5, 6, 0xFF00FF00);
    layer.setPixel(40, 3, 0xFF00FF00);
    layer.setPixel(70, 3, 0xFF00FF00);
    ASSERT_TRUE(saved.restore(layer));
    std::vector<uint32_t> want = before;
    want[2 + 3 * 3 * kBlock + 70] = 0xFF00FF00;  // row 3, column 70 was not saved
    EXPECT_EQ(shoot(layer), want);
    // The saved empty block is empty again.
    EXPECT_EQ(layer.getCommitCount(), 2);
    const std::unique_ptr<CUndoBlocks> copy = saved.clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->count(), 2);
    EXPECT_EQ(copy->memSize(), saved.memSize());
}

// ---- a thin stroke on a large paper -----------------------------------------------------------

constexpr int32_t kSide = 1024;

class PaperThinStrokeTest : public PaperTest {
  protected:
    void SetUp() override {
        PaperTest::SetUp();
        SPenParam prm;
        penParamInit(prm, 3.0f);
        render5.changePenParam(&prm);
        pen.SetDrawColor(0x204080);
        app.penState = &pen;
        app.render4 = &render4;
        app.render5 = &render5;
        app.level = PAINT_LEVEL_pV5;
        paper->changePaintModePV1toPV2();
        ASSERT_TRUE(paper->EventEditCreate("t", flow.get(), kSide, kSide, 0, false, false));
        ASSERT_EQ(paper->getActPaintLevel(), PAINT_LEVEL_pV5);
    }
    // A stroke from (x0, y0) to (x1, y1), a sample every 3 pixels.
    void line(float x0, float y0, float x1, float y1) {
        pen.m_drawLayer = paper->ActiveLayer();
        paper->eventStrokeBegin5(*flow, pen, x0, y0, 1.0f, true);
        const int n = 300;
        for (int i = 1; i <= n; ++i) {
            const float t = float(i) / float(n);
            paper->eventStrokeAdd5(*flow, pen, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t,
                                   i == n ? 0.0f : 1.0f, nullptr, true);
        }
        sBox box;
        paper->eventStrokeEnd5(*flow, pen, nullptr, box, true);
    }
    const CBlockVMTC& image() { return *layer(paper->ActiveLayer()).imageTC; }
    const CUndoData* topUndo() { return paper->undoMngrEx()->getUndoList().getAt(0); }

    TStroke pen{5};
    CPenRender render4{&pen};
    CPenRender5 render5{&pen};
};

TEST_F(PaperThinStrokeTest, TheUndoStepHoldsOnlyTheTouchedBlocksAndRestoresExactly) {
    const std::vector<uint32_t> empty = shoot(image());
    line(10, 10, 1010, 1010);
    const std::vector<uint32_t> first = shoot(image());
    // The flow reached only the blocks along the diagonal: a few per block row, not the 32 x 32
    // blocks of the bounding box.
    const int32_t touched = image().getCommitCount();
    EXPECT_GT(touched, 32);
    EXPECT_LT(touched, 4 * 32);
    const CUndoData* rec = topUndo();
    ASSERT_NE(rec, nullptr);
    ASSERT_TRUE(rec->hasBlocks());
    EXPECT_FALSE(rec->hasImage());
    EXPECT_EQ(rec->blocks->count(), touched);
    // The layer was empty: the saved blocks hold no memory.
    EXPECT_EQ(rec->getUsedMemSize(), 0u);

    // A second stroke across the first: its step keeps its own blocks, not the first stroke's
    // blocks inside its bounding box.
    line(1010, 10, 10, 1010);
    const std::vector<uint32_t> second = shoot(image());
    rec = topUndo();
    ASSERT_NE(rec, nullptr);
    ASSERT_TRUE(rec->hasBlocks());
    EXPECT_LT(rec->blocks->count(), 4 * 32);
    // Only the blocks where the two lines cross were committed before it.
    EXPECT_LE(rec->getUsedMemSize(), uint64_t(8) * kBlock * kBlock * 4);

    ASSERT_TRUE(undoStep());
    EXPECT_EQ(shoot(image()), first);
    ASSERT_TRUE(undoStep());
    EXPECT_EQ(shoot(image()), empty);
    EXPECT_EQ(image().getCommitCount(), 0);
    ASSERT_TRUE(redoStep());
    EXPECT_EQ(shoot(image()), first);
    ASSERT_TRUE(redoStep());
    EXPECT_EQ(shoot(image()), second);
    ASSERT_TRUE(undoStep());
    EXPECT_EQ(shoot(image()), first);
}

// ---- the byte budget --------------------------------------------------------------------------

TEST_F(PaperThinStrokeTest, TheByteBudgetDropsTheOldestSteps) {
    CUndoMngrEx& um = *paper->undoMngrEx();
    // Three strokes in separate places, each on blocks of its own over a filled area, so each
    // step holds the bytes of its blocks.
    TMTC fill(kSide, kSide);
    fill.fillAll(0xFF808080);
    ASSERT_TRUE(paper->bltToLayer(paper->ActiveLayer(), fill, 0, 0, 255));
    um.cleanAll();
    line(10, 100, 1010, 100);
    const uint64_t one = um.getUsedMemSize();
    ASSERT_GT(one, 0u);
    line(10, 500, 1010, 500);
    line(10, 900, 1010, 900);
    ASSERT_EQ(um.getUndoCnt(), 3);
    const uint64_t all = um.getUndoList().getUsedMemSize();
    // A budget below the three steps but above the newest two drops the oldest only.
    const uint64_t newestTwo = all - um.getUndoList().getAt(2)->getUsedMemSize();
    um.setMemoryLimit(newestTwo);
    EXPECT_EQ(um.getUndoCnt(), 2);
    EXPECT_EQ(um.getUndoList().getUsedMemSize(), newestTwo);
    // The next step pushes the oldest out again.
    line(10, 300, 1010, 300);
    EXPECT_LE(um.getUndoList().getUsedMemSize(), newestTwo);
    EXPECT_GE(um.getUndoCnt(), 1);
    EXPECT_LE(um.getUndoCnt(), 2);
    // A budget below one step keeps the newest step alone.
    um.setMemoryLimit(1);
    EXPECT_EQ(um.getUndoCnt(), 1);
    // No budget keeps every step again.
    um.setMemoryLimit(0);
    line(10, 700, 1010, 700);
    EXPECT_EQ(um.getUndoCnt(), 2);
}

TEST(UndoMemoryBudget, MegabytesOrAQuarterOfThePhysicalMemory) {
    CAppProfile p;
    EXPECT_EQ(p.undoMemoryMB, 0);
    // 0: a quarter of the machine's memory.
    EXPECT_EQ(undoMemoryBudget(p), platform::physicalMemoryBytes() / 4);
    EXPECT_GT(platform::physicalMemoryBytes(), 0u);
    p.undoMemoryMB = 3;
    EXPECT_EQ(undoMemoryBudget(p), uint64_t(3) * 1024 * 1024);
}

}  // namespace
