// The undo record's image and alpha copies of large areas: against their rules on random
// layers, and on one thread against several.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "blockvmtc_fixture.h"
#include "document/image/blockvmtc.h"
#include "document/undorec/undodata.h"
#include "foundation/blockprobe.h"
#include "foundation/parallel.h"

namespace {

using UndoCopyTest = BlockThreadsTest;

// The same seed has to give the same layer, because some tests build it anew for each thread count
// and compare the results. The trace is set up last, once the blocks have their contents.
std::unique_ptr<CBlockVMTC> randomLayer(int32_t w, int32_t h, uint32_t seed) {
    auto img = std::make_unique<CBlockVMTC>(w, h);
    fillRandomBlocks(*img, seed);
    img->setupTraceRect();
    return img;
}

// Blocks (bx0 + i, by0 + j) of a equal to blocks (i, j) of b, for every block of b.
::testing::AssertionResult sameBlocksAt(const CBlockVMTC& a, int32_t bx0, int32_t by0,
                                        const CBlockVMTC& b) {
    for (int32_t j = 0; j < b.getRepSize().y; ++j) {
        for (int32_t i = 0; i < b.getRepSize().x; ++i) {
            // The block of a is null when the shifted position lies outside its grid, and that
            // counts as a difference. The block of b needs no such check, as the loops stay within
            // its grid.
            const SBlockPack* p = a.getBlockPack(bx0 + i, by0 + j);
            const SBlockPack* q = b.getBlockPack(i, j);
            // The order of the tests matters: null comes first, and the bytes are compared only
            // after both blocks are known to agree on commit. A block without memory has nothing
            // to compare but its fill colour.
            if (p == nullptr || p->commit != q->commit || p->bgCol.word() != q->bgCol.word() ||
                (p->commit && std::memcmp(p->vAddr.get(), q->vAddr.get(), p->vLength) != 0)) {
                return ::testing::AssertionFailure() << "block " << i << "," << j << " differs";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

TEST_F(UndoCopyTest, GridSaveCloneAndRestoreCopyWholeBlocksOnAnyThreadCount) {
    // Both layers are 35 x 32 blocks, the last column and row being only partly covered. Different
    // seeds make the blocks written by the restore differ from those it must leave alone.
    const auto layer = randomLayer(1100, 1000, 41);
    const auto before = randomLayer(1100, 1000, 42);
    std::unique_ptr<CBlockVMTC> saved1, clone1, restored1;
    for (int32_t threads : kThreadCounts) {
        setParallelThreads(threads);
        // Widened to (32, 0, 1024, 960): 32 x 30 blocks, 15 pieces of 64.
        sBox box{40, 30, 1000, 900};
        // The box comes back widened, and copy() is given that one: columns 40..1039 become
        // 32..1055 and rows 30..929 become 0..959.
        CUndoData rec(7, box, udcnImageBox);
        ASSERT_TRUE(rec.copy(*layer, box));
        ASSERT_EQ(rec.image->width(), 1024);
        ASSERT_EQ(rec.image->height(), 960);
        // Blocks and fill colours as they are: block (i, j) of the record is block (1 + i, j).
        EXPECT_TRUE(sameBlocksAt(*layer, 1, 0, *rec.image));

        std::unique_ptr<CUndoData> cp = CUndoData::createCopy(rec);
        ASSERT_NE(cp, nullptr);
        // The clone is compared block by block, so a block without memory must stay without memory
        // in the copy. Comparing colours only would miss a clone that commits all its blocks.
        EXPECT_TRUE(sameBlocks(*cp->image, *rec.image));
        EXPECT_EQ(traced(*cp->image), traced(*rec.image));

        // Each run restores into a fresh copy of the old layer; a target used twice would already
        // hold the right blocks and hide a restore that skips some.
        auto target = std::make_unique<CBlockVMTC>(*before);
        ASSERT_TRUE(rec.copyTo(*target));
        EXPECT_TRUE(sameBlocksAt(*target, 1, 0, *rec.image));
        // The blocks outside the record's box keep what they held.
        for (int32_t by = 0; by < target->getRepSize().y; ++by) {
            for (int32_t bx = 0; bx < target->getRepSize().x; ++bx) {
                // Skips the blocks of the record, columns 1..32 and rows 0..29, which were
                // compared just before.
                if (bx >= 1 && bx < 33 && by < 30) continue;
                const SBlockPack* p = target->getBlockPack(bx, by);
                const SBlockPack* q = before->getBlockPack(bx, by);
                ASSERT_EQ(p->commit, q->commit) << bx << "," << by;
                ASSERT_EQ(p->bgCol.word(), q->bgCol.word()) << bx << "," << by;
            }
        }
        // The run on one thread has to be the first in kThreadCounts, since the later runs compare
        // with the images it leaves here.
        if (threads == 1) {
            // setImage(nullptr) hands out the image and leaves the record without one. That is why
            // it stands after the last use of rec in this run.
            saved1 = rec.setImage(nullptr);
            clone1 = std::move(cp->image);
            restored1 = std::move(target);
            continue;
        }
        EXPECT_TRUE(sameBlocks(*rec.image, *saved1)) << threads << " threads";
        EXPECT_TRUE(sameBlocks(*cp->image, *clone1)) << threads << " threads";
        EXPECT_TRUE(sameBlocks(*target, *restored1)) << threads << " threads";
        EXPECT_EQ(traced(*target), traced(*restored1)) << threads << " threads";
    }
    // None of the copies in the loop may have raised a warning, for any of the thread counts.
    EXPECT_EQ(warnings.count, 0);
}

TEST_F(UndoCopyTest, UnalignedRestoreCopiesEveryPixelOnAnyThreadCount) {
    const auto before = randomLayer(800, 600, 43);
    std::unique_ptr<CBlockVMTC> first;
    for (int32_t threads : kThreadCounts) {
        setParallelThreads(threads);
        CUndoData rec(1);
        // The record takes over the image, so each run needs a new one; seed 44 makes it the same
        // each time. The position (5, 7) is off the grid, so a source block is spread over up to
        // four target blocks and whole blocks can't be copied.
        rec.setImage(0, 1, randomLayer(700, 500, 44), sBox{5, 7, 700, 500}, udcnImageAll);
        auto target = std::make_unique<CBlockVMTC>(*before);
        ASSERT_TRUE(rec.copyTo(*target));
        // Each pixel of (5, 7, 700, 500) from the image, every other pixel as it was.
        for (int32_t y = 0; y < 600; ++y) {
            for (int32_t x = 0; x < 800; ++x) {
                // The area ends before column 5 + 700 = 705 and before row 7 + 500 = 507.
                const bool inside = x >= 5 && x < 705 && y >= 7 && y < 507;
                const uint32_t want =
                    inside ? rec.image->getColor(x - 5, y - 7) : before->getColor(x, y);
                ASSERT_EQ(target->getColor(x, y), want) << x << "," << y;
            }
        }
        // Every block the area touches was written, so it holds memory.
        for (int32_t by = 0; by <= 506 / 32; ++by)
            for (int32_t bx = 0; bx <= 704 / 32; ++bx) ASSERT_TRUE(isCommitted(*target, bx, by));
        // The last column and row touched are 704 and 506, so the blocks checked above run to
        // column 22 and row 15. The first run keeps its target as the model for the others and
        // must therefore be the one on one thread.
        if (threads == 1) {
            first = std::move(target);
            continue;
        }
        // The pixels have been checked already; this adds the commit state and fill colours of the
        // blocks, which colours read pixel by pixel don't show.
        EXPECT_TRUE(sameBlocks(*target, *first)) << threads << " threads";
        EXPECT_EQ(traced(*target), traced(*first)) << threads << " threads";
    }
}

TEST_F(UndoCopyTest, UnalignedRestoreWithRefusedCommitsLeavesThoseBlocks) {
    // Several threads are used on purpose: which blocks are refused must not depend on the order
    // in which the threads work.
    setParallelThreads(4);
    const auto before = randomLayer(1100, 1000, 47);
    CUndoData rec(1);
    rec.setImage(0, 1, randomLayer(1000, 900, 48), sBox{5, 7, 1000, 900}, udcnImageAll);
    CBlockVMTC target(*before);
    // The blocks under the area (columns 0..31, rows 0..28) are committed in grid order before
    // any pixel moves: the first three that had no memory are refused.
    std::vector<int32_t> refusedBlocks;
    for (int32_t i = 0; i < 32 * 29 && refusedBlocks.size() < 3; ++i) {
        // i counts through the 32 columns under the area, while the stored number counts through
        // the 35 columns of the layer. For example i = 33 is column 1 of row 1 and is stored as 35
        // + 1 = 36.
        if (!isCommitted(*before, i % 32, i / 32)) refusedBlocks.push_back(i / 32 * 35 + i % 32);
    }
    // The test needs three blocks without memory under the area. Another seed or fill rule that
    // leaves fewer would stop it here.
    ASSERT_EQ(refusedBlocks.size(), 3u);
    // Set after target has been copied from before, so the refusals hit the commits of the restore
    // and not those of the copy.
    target.failNextCommits(3);
    // The result is false although the other blocks are restored: a failure here means a partly
    // written layer, not an untouched one.
    EXPECT_FALSE(rec.copyTo(target));
    // The three refusals give one warning together, not one for each block.
    EXPECT_EQ(warnings.count, 1);
    // Every third pixel is enough, as each full block still gets at least 10 x 10 samples.
    for (int32_t y = 0; y < 1000; y += 3) {
        for (int32_t x = 0; x < 1100; x += 3) {
            // The same numbering as in refusedBlocks: block row times 35 plus block column, with a
            // shift by 5 for the division by 32.
            const int32_t block = (y >> 5) * 35 + (x >> 5);
            const bool refused =
                std::find(refusedBlocks.begin(), refusedBlocks.end(), block) != refusedBlocks.end();
            const bool inside = x >= 5 && x < 1005 && y >= 7 && y < 907 && !refused;
            const uint32_t want =
                inside ? rec.image->getColor(x - 5, y - 7) : before->getColor(x, y);
            ASSERT_EQ(target.getColor(x, y), want) << x << "," << y;
        }
    }
}

TEST_F(UndoCopyTest, AlphaSaveAndRestoreOnAnyThreadCount) {
    const auto layer = randomLayer(1100, 1000, 45);
    const auto before = randomLayer(1100, 1000, 46);
    // The old alpha written pixel by pixel (committing every block), then shrunk.
    const sBox area{3, 5, 1090, 990};
    CBlockVMTC want(*before);
    for (int32_t y = area.y; y < area.y + area.h; ++y) {
        for (int32_t x = area.x; x < area.x + area.w; ++x)
            want.seekPixelNC(x, y)->A = uint8_t(layer->getColor(x, y) >> 24);
    }
    // The model is shrunk because sameBlocks also compares which blocks hold memory. doAlpha is
    // thus expected to leave the target shrunk as well.
    want.shrinkMemory();
    std::vector<uint8_t> bytes1;
    std::unique_ptr<CBlockVMTC> first;
    for (int32_t threads : kThreadCounts) {
        setParallelThreads(threads);
        CUndoData rec(1);
        // setAlpha may clip its box in place, so it gets a copy. The area ends at column 1093 and
        // row 995, inside the layer, so nothing is cut and the full size can be expected.
        sBox box = area;
        ASSERT_TRUE(rec.setAlpha(3, *layer, box, udcnAlphaFill));
        ASSERT_EQ(rec.dataPtr.size(), size_t(area.w) * area.h);
        for (int32_t y = 0; y < area.h; ++y) {
            for (int32_t x = 0; x < area.w; ++x) {
                // The bytes lie row by row without gaps, area.w to a row, beginning at the corner
                // of the area and not of the layer.
                ASSERT_EQ(rec.dataPtr[size_t(y) * area.w + x],
                          uint8_t(layer->getColor(area.x + x, area.y + y) >> 24))
                    << x << "," << y;
            }
        }
        auto target = std::make_unique<CBlockVMTC>(*before);
        ASSERT_TRUE(rec.doAlpha(*target));
        // The model was built without the record, so even the run on one thread is checked against
        // something other than itself.
        EXPECT_TRUE(sameBlocks(*target, want)) << threads << " threads";
        EXPECT_EQ(traced(*target), traced(want)) << threads << " threads";
        if (threads == 1) {
            // Only the saved bytes are kept from the first run; the targets of all runs are
            // compared with the model.
            bytes1 = rec.dataPtr;
            continue;
        }
        EXPECT_EQ(rec.dataPtr, bytes1) << threads << " threads";
    }
}

}  // namespace
