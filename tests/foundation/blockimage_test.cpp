/*
 * Exercises a grid of pixel blocks that take memory on first write and until then answer reads
 * with a fill colour. Two subclasses make the base usable: one fills committed blocks with their
 * colour, the other keeps the base's own lookups. The tests commit blocks through put, fillBlock
 * or a lookup with need set, then run walkers and copies and inspect the packs. Walker callbacks
 * append their tiles to a vector whose address travels as an integer, and expectTiles compares
 * them in call order. Refused memory is simulated with failNextCommits, and a warning log
 * installed around a test counts the resulting messages.
 */
#include "foundation/blockimage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/warningbox.h"
#include "base/warninglog.h"
#include "foundation/blockprobe.h"
#include "foundation/channel.h"

namespace {

// A block image of any unit and pixel size whose new blocks are filled with their bgCol, as the
// real kinds do.
class TestBlockImage : public CBlockImage {
  public:
    // The defaults give blocks of 32 x 32 pixels of 4 bytes, 4096 bytes a block, which start as
    // white with alpha 0.
    TestBlockImage(int32_t w, int32_t h, int32_t shift = 5, uint32_t bytes = 4,
                   uint32_t init = 0x00FFFFFF)
        : CBlockImage(w, h, bytes, shift), m_init(init) {
        // This has to wait for the constructor body: by now m_init is set and virtual calls reach
        // the overrides of this class, which would not be so during the base constructor.
        setupBlocks();
    }
    // The blocks are freed while the object still has its own type, so a virtual call made on the
    // way would still reach the overrides here.
    ~TestBlockImage() override { freeAll(); }

    // Only the colour is noted in the pack. The block has no pixel memory yet, so the filling is
    // left to commitBlock.
    bool initBlock(SBlockPack* p) override {
        p->bgCol = sBGRA::fromWord(m_init);
        return true;
    }
    // Puts the fill colour into memory the base has just obtained, so pixels nobody wrote read the
    // same before and after the commit. A block that already has memory returns early, because
    // filling it again would wipe the pixels written so far.
    bool commitBlock(SBlockPack* p) override {
        if (p == nullptr) return false;
        if (p->commit) return true;
        if (!CBlockImage::commitBlock(p)) return false;
        const uint32_t w = p->bgCol.word();
        // Copies the first pixelBytes bytes of the word at each step. This needs pixelBytes to be
        // at most 4 and vLength to be a multiple of it, or the last copy would run past the block.
        for (uint32_t i = 0; i < p->vLength; i += pixelBytes) {
            std::memcpy(p->vAddr.get() + i, &w, pixelBytes);
        }
        return true;
    }
    // The cast to unsigned before the shift turns a negative coordinate into a column far outside
    // the grid: with a shift of 5, x = -1 gives 134217727 rather than -1.
    SBlockPack* seekBlock(int32_t x, int32_t y, bool need) override {
        return seekBlockBP(int32_t(uint32_t(x) >> BLOCK_SHIFT), int32_t(uint32_t(y) >> BLOCK_SHIFT),
                           need);
    }
    // Gives null for a point without a block and for a block without memory, which includes one
    // whose commit was just refused. In a 32-pixel block of 4-byte pixels, (40, 40) is row 8,
    // column 8 of block (1, 1), so (8 x 32 + 8) x 4 = 1056 bytes in.
    uint8_t* seekBlockPixel(int32_t x, int32_t y, bool need) override {
        SBlockPack* p = seekBlock(x, y, need);
        if (p == nullptr || !p->commit) return nullptr;
        return p->vAddr.get() +
               (size_t(y & BLOCK_UNIT_MASK) * unitSize.x + (x & BLOCK_UNIT_MASK)) * pixelBytes;
    }
    // Writes one pixel and commits its block if needed; false means there was no address to write
    // to. The limit is the grid and not the image, so a point past the image edge in a partial
    // block is accepted.
    bool put(int32_t x, int32_t y, uint32_t word) {
        uint8_t* a = seekBlockPixel(x, y, true);
        if (a == nullptr) return false;
        std::memcpy(a, &word, pixelBytes);
        return true;
    }
    // Every pixel of block (bx, by) set to word (committing it).
    void fillBlock(int32_t bx, int32_t by, uint32_t word) {
        // A failing ASSERT here returns from this helper alone, and the calling test goes on with
        // the failure recorded.
        SBlockPack* p = seekBlockBP(bx, by, true);
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(p->commit);
        // The loop covers the full block memory, including the part of an edge block that lies
        // beyond the image. Blocks filled this way are uniform throughout, which shrinkMemory
        // depends on.
        for (uint32_t i = 0; i < p->vLength; i += pixelBytes) {
            std::memcpy(p->vAddr.get() + i, &word, pixelBytes);
        }
    }
    // A position outside the grid counts as not committed. The lookup itself never allocates, so
    // asking does not change the answer.
    bool committed(int32_t bx, int32_t by) const {
        const SBlockPack* p = getBlockPack(bx, by);
        return p != nullptr && p->commit;
    }

  private:
    // Fill colour for new blocks as a packed word; it must be set before setupBlocks runs.
    uint32_t m_init;
};

// A block image that keeps the base's own block and pixel lookups.
class PlainBlockImage : public CBlockImage {
  public:
    // There are no default sizes here, because the tests using this class work out byte offsets
    // from the unit and pixel size they pass.
    PlainBlockImage(int32_t w, int32_t h, int32_t shift, uint32_t bytes)
        : CBlockImage(w, h, bytes, shift) {
        setupBlocks();
    }
    ~PlainBlockImage() override { freeAll(); }
    // Accepts the pack as it is and sets no fill colour, so tests on this class check addresses
    // and run lengths, not colours.
    bool initBlock(SBlockPack*) override { return true; }
    using CBlockImage::allocRowTable;
    using CBlockImage::ytblArray;
};

// Collects the warnings raised during a test so that their number and last text can be checked.
class BlockImageTest : public ::testing::Test {
  protected:
    void SetUp() override { setWarningPresenter(&warnings); }
    // The presenter is taken away before the fixture and its log are destroyed, otherwise a later
    // warning would go to a dead object.
    void TearDown() override { setWarningPresenter(nullptr); }
    CWarningLog warnings;
};

bool sameBox(const sBox& a, const sBox& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// The buffer is large enough for the extremes: four numbers of up to 11 characters, three commas,
// two brackets and the terminator make 50.
std::string str(const sBox& b) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%d,%d,%d,%d)", b.x, b.y, b.w, b.h);
    return buf;
}

// One recorded callback call. The values are copied out, since the callback gets them by pointer
// and the comparison happens after the walk is over.
struct Tile {
    sBox box;
    sPos dpos;
};

// v0 holds the address of the caller's vector, which must outlive the walk. A filter has no second
// position, so dpos stays zero and the comparison is told to skip it.
bool recordFilter(CBlockImage*, const sBox* box, uintptr_t v0, uintptr_t) {
    reinterpret_cast<std::vector<Tile>*>(v0)->push_back({*box, {}});
    return true;
}

// Returns true so that a false result from the walker cannot be blamed on the callback.
bool recordEffect(CBlockImage*, const CBlockImage*, const sPos* dpos, const sBox* box, uintptr_t v0,
                  uintptr_t) {
    reinterpret_cast<std::vector<Tile>*>(v0)->push_back({*box, *dpos});
    return true;
}

bool recordFrom(CBlockImage*, const CDibCore*, const sPos* dpos, const sBox* box, uintptr_t v0,
                uintptr_t) {
    reinterpret_cast<std::vector<Tile>*>(v0)->push_back({*box, *dpos});
    return true;
}

// Here the block image is the source and the plain image the destination, so box lies in the block
// image and dpos in the other one.
bool recordTo(CDibCore*, CBlockImage*, const sPos* dpos, const sBox* box, uintptr_t v0, uintptr_t) {
    reinterpret_cast<std::vector<Tile>*>(v0)->push_back({*box, *dpos});
    return true;
}

// Compares in order, so a walker that visits the right tiles in another sequence fails too. The
// size is asserted first because the loop indexes want with the positions of got.
void expectTiles(const std::vector<Tile>& got, const std::vector<Tile>& want, bool withPos) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_TRUE(sameBox(got[i].box, want[i].box))
            << "tile " << i << " " << str(got[i].box) << " want " << str(want[i].box);
        if (withPos) {
            EXPECT_EQ(got[i].dpos.X, want[i].dpos.X) << "tile " << i;
            EXPECT_EQ(got[i].dpos.Y, want[i].dpos.Y) << "tile " << i;
        }
    }
}

}  // namespace

// ---- grid -----------------------------------------------------------------------------------

TEST_F(BlockImageTest, GridLayoutClipsEdgeBoxesButKeepsFullUnits) {
    // One image size and the grid it must produce. lastBox and unitBytes are listed apart because
    // the box shrinks at the edge while the memory does not.
    struct Case {
        int32_t w, h, shift;
        uint32_t bytes;
        int32_t cols, rows;
        sBox lastBox;  // of the bottom-right block
        uint32_t unitBytes;
    };
    const Case cases[] = {
        {100, 50, 5, 4, 4, 2, {96, 32, 4, 18}, 4096},
        {64, 64, 6, 1, 1, 1, {0, 0, 64, 64}, 4096},
        {65, 1, 6, 1, 2, 1, {64, 0, 1, 1}, 4096},
        {1, 1, 5, 4, 1, 1, {0, 0, 1, 1}, 4096},
        {10000, 10000, 5, 4, 313, 313, {9984, 9984, 16, 16}, 4096},
    };
    // Partial blocks count in full: 10000 pixels at 32 a block make 312.5, hence 313 columns, the
    // last starting at 312 x 32 = 9984 with 16 pixels left.
    for (const Case& c : cases) {
        TestBlockImage img(c.w, c.h, c.shift, c.bytes);
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        ASSERT_TRUE(img.isEnable());
        EXPECT_EQ(img.getRepSize().x, c.cols);
        EXPECT_EQ(img.getRepSize().y, c.rows);
        EXPECT_EQ(img.getBlockCount(), c.cols * c.rows);
        EXPECT_EQ(img.getUnitBytes(), c.unitBytes);
        const SBlockPack* last = img.getBlockPack(c.cols - 1, c.rows - 1);
        ASSERT_NE(last, nullptr);
        EXPECT_TRUE(sameBox(last->box, c.lastBox)) << str(last->box);
        // The pack keeps the full unit as its size even where its box is clipped, so the same row
        // stride holds for edge blocks.
        EXPECT_EQ(last->size.x, 1 << c.shift);
        EXPECT_EQ(last->vLength, c.unitBytes);
        EXPECT_EQ(last->bpos.X, c.cols - 1);
        EXPECT_EQ(last->bpos.Y, c.rows - 1);
        EXPECT_FALSE(last->commit);
        EXPECT_EQ(img.getBlockPack(c.cols, 0), nullptr);
        EXPECT_EQ(img.getBlockPack(-1, 0), nullptr);
        // Laying out the grid takes no pixel memory, not even for the 97969 blocks of the largest
        // case.
        EXPECT_EQ(img.getCommitCount(), 0);
    }
}

// Sides just past both ends of the range and the extreme integers leave a disabled image without
// blocks, and lookups and walks on it must fail quietly instead of reaching into an empty grid.
TEST_F(BlockImageTest, SidesOutsideOneToTenThousandAreRefusedBeforeTheGrid) {
    const sSize bad[] = {{0, 5}, {5, 0}, {-1, 5}, {10001, 1}, {1, 10001}, {INT32_MIN, INT32_MAX}};
    for (const sSize& s : bad) {
        TestBlockImage img(s.x, s.y);
        EXPECT_FALSE(img.isEnable()) << s.x << "x" << s.y;
        EXPECT_EQ(img.getBlockCount(), 0);
        EXPECT_EQ(img.seekBlockBP(0, 0, true), nullptr);
        sBox b{0, 0, 4, 4};
        EXPECT_FALSE(img.filterArea(b, 0, 0, recordFilter));
    }
    // The upper limit itself is still accepted.
    TestBlockImage edge(10000, 1);
    EXPECT_TRUE(edge.isEnable());
}

TEST_F(BlockImageTest, ResizeDiscardsEveryBlock) {
    TestBlockImage img(100, 50);
    // Commits a block first, so that the zero count after the resize shows that old memory went
    // away.
    ASSERT_TRUE(img.put(40, 40, 1));
    EXPECT_TRUE(img.Resize(40, 70));
    EXPECT_EQ(img.getCommitCount(), 0);
    EXPECT_EQ(img.getRepSize().x, 2);
    EXPECT_EQ(img.getRepSize().y, 3);
    // The last pixel of the new size lies in block (1, 2), a row the old 4 x 2 grid did not have,
    // and already answers with the fill colour.
    EXPECT_EQ(img.peekColor(39, 69), 0x00FFFFFFu);
    // A refused resize does not fall back to the former size: the image ends up disabled with no
    // grid.
    EXPECT_FALSE(img.Resize(0, 10));
    EXPECT_FALSE(img.isEnable());
    EXPECT_EQ(img.getBlockCount(), 0);
}

// ---- allocation on first write ---------------------------------------------------------------

// ---- the base's own pixel addressing ----------------------------------------------------------

TEST_F(BlockImageTest, BlockAndPixelLookupsFollowTheUnitAndThePixelSize) {
    // Blocks of 16 x 16 pixels of 2 bytes: 3 x 2 blocks, the grid reaching x = 47.
    PlainBlockImage img(40, 20, 4, 2);
    ASSERT_TRUE(img.isEnable());
    const SBlockPack* b10 = img.getBlockPack(1, 0);
    // 17 >> 4 = 1, so the point belongs to the second column. With need false the pack is found
    // but gets no memory, which the null pixel address below confirms.
    EXPECT_EQ(img.seekBlock(17, 3, false), b10);
    EXPECT_EQ(img.seekBlock(-1, 0, false), nullptr);
    EXPECT_EQ(img.seekBlock(48, 0, false), nullptr);
    EXPECT_EQ(img.seekBlockPixel(17, 3, false), nullptr);
    EXPECT_EQ(img.getCommitCount(), 0);
    // Row 3, column 1 of the block: (3 x 16 + 1) x 2 bytes in.
    uint8_t* a = img.seekBlockPixel(17, 3, true);
    ASSERT_TRUE(b10->commit);
    EXPECT_EQ(a, b10->vAddr.get() + 98);
    EXPECT_EQ(img.peekPixelAddr(17, 3), a);
    // Inside the grid but past the image: still an address.
    const SBlockPack* b20 = img.getBlockPack(2, 0);
    uint8_t* past = img.seekBlockPixel(47, 0, true);
    ASSERT_TRUE(b20->commit);
    // 47 is column 15 of the third block: 15 x 2 = 30 bytes in, though the image ends at x = 39.
    EXPECT_EQ(past, b20->vAddr.get() + 30);
    EXPECT_EQ(img.seekBlockPixel(48, 0, true), nullptr);

    // The table has one entry for each row of a block, holding its byte offset: 16 pixels of 2
    // bytes make steps of 32, up to 15 x 32 = 480.
    ASSERT_TRUE(img.allocRowTable());
    ASSERT_EQ(img.ytblArray.num, 16);
    const int32_t* t = img.ytblArray.items<int32_t>();
    EXPECT_EQ(t[0], 0);
    EXPECT_EQ(t[1], 32);
    EXPECT_EQ(t[15], 480);
}

// Checks how a row is handed out in pieces: done is the number of pixels covered before a run, run
// its own length, and the return value the total covered.
TEST_F(BlockImageTest, RowRunsAreCutAtBlockBordersAndEndAtTheRightEdge) {
    PlainBlockImage img(40, 20, 4, 2);
    // Holds either kind of callback call. Write runs have no pack to record and leave it null.
    struct Run {
        const uint8_t* addr;
        const SBlockPack* pack;
        int32_t done, run;
    };
    std::vector<Run> runs;
    // 30 pixels from x = 10 (the edge cuts len 100): 6 to the first border, 16, then 8.
    EXPECT_EQ(img.writeRowRuns(10, 5, 100,
                               [&](uint8_t* d, int32_t done, int32_t run) {
                                   runs.push_back({d, nullptr, done, run});
                               }),
              30);
    ASSERT_EQ(runs.size(), 3u);
    const int32_t wantDone[] = {0, 6, 22};
    const int32_t wantRun[] = {6, 16, 8};
    // Row 5 of each block, from column 10 in the first and 0 in the others.
    const size_t wantOfs[] = {(5 * 16 + 10) * 2, 5 * 16 * 2, 5 * 16 * 2};
    for (size_t i = 0; i < 3; ++i) {
        const SBlockPack* p = img.getBlockPack(int32_t(i), 0);
        ASSERT_TRUE(p->commit);
        EXPECT_EQ(runs[i].addr, p->vAddr.get() + wantOfs[i]) << i;
        EXPECT_EQ(runs[i].done, wantDone[i]) << i;
        EXPECT_EQ(runs[i].run, wantRun[i]) << i;
    }
    EXPECT_EQ(img.getCommitCount(), 3);

    // Reading the second block row, which nothing committed: no addresses, the packs instead.
    runs.clear();
    // Row 17 is in the second block row. The whole 40 pixels are still reported as covered, since
    // a reader can take the fill colour from the pack where the address is null.
    EXPECT_EQ(
        img.readRowRuns(0, 17, 40,
                        [&](const uint8_t* s, const SBlockPack& p, int32_t done, int32_t run) {
                            runs.push_back({s, &p, done, run});
                        }),
        40);
    ASSERT_EQ(runs.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(runs[i].addr, nullptr) << i;
        EXPECT_EQ(runs[i].pack, img.getBlockPack(int32_t(i), 1)) << i;
        EXPECT_EQ(runs[i].done, 16 * int32_t(i)) << i;
    }
    EXPECT_EQ(runs[2].run, 8);
    EXPECT_EQ(img.getCommitCount(), 3);
    // Read back over the committed row: the addresses of the pixels.
    runs.clear();
    // Pixels 20 to 22 are columns 4 to 6 of block (1, 0), so no border is crossed and a single run
    // comes back.
    img.readRowRuns(20, 5, 3,
                    [&](const uint8_t* s, const SBlockPack& p, int32_t done, int32_t run) {
                        runs.push_back({s, &p, done, run});
                    });
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].addr, img.peekPixelAddr(20, 5));
    EXPECT_EQ(runs[0].run, 3);

    // Nothing for a start outside the image or a length below 1.
    auto none = [](uint8_t*, int32_t, int32_t) { ADD_FAILURE(); };
    // x = 40 and y = 20 are inside the grid, which reaches 48 x 32, yet give nothing: runs are
    // bounded by the image, unlike seekBlockPixel above.
    EXPECT_EQ(img.writeRowRuns(40, 0, 5, none), 0);
    EXPECT_EQ(img.writeRowRuns(0, 20, 5, none), 0);
    EXPECT_EQ(img.writeRowRuns(-1, 0, 5, none), 0);
    EXPECT_EQ(img.writeRowRuns(0, 0, 0, none), 0);
}

TEST_F(BlockImageTest, AWriteRunStopsAtABlockThatCannotGetMemory) {
    PlainBlockImage img(40, 20, 4, 2);
    // The first block gets its memory before the failure is armed, so the refusal hits the second
    // block the run enters.
    ASSERT_NE(img.seekBlockPixel(0, 0, true), nullptr);
    img.failNextCommits(1);
    int32_t calls = 0;
    // The result is the 16 pixels of the first block. The callback is not called for the refused
    // block, nor for the one after it.
    EXPECT_EQ(img.writeRowRuns(0, 0, 40, [&](uint8_t*, int32_t, int32_t) { ++calls; }), 16);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(warnings.count, 1);
    EXPECT_EQ(img.getCommitCount(), 1);
}

TEST_F(BlockImageTest, ReadsGiveTheFillColourAndAllocateNothing) {
    TestBlockImage img(100, 50);
    EXPECT_EQ(img.peekColor(99, 49), 0x00FFFFFFu);
    // The grid reaches x = 127: block (3, 0) still answers with its fill colour.
    EXPECT_EQ(img.peekColor(100, 0), 0x00FFFFFFu);
    // 128 is the first column past the grid's four blocks of 32. With no block there is no fill
    // colour either, and the answer is 0.
    EXPECT_EQ(img.peekColor(128, 0), 0u);
    EXPECT_EQ(img.peekColor(-1, 0), 0u);
    EXPECT_EQ(img.peekPixelAddr(10, 10), nullptr);
    // Finding the pack and finding the pixel differ: the pack exists from the start, the pixel
    // address comes with the memory.
    EXPECT_NE(img.seekBlock(99, 49, false), nullptr);
    EXPECT_EQ(img.seekBlockPixel(99, 49, false), nullptr);
    EXPECT_EQ(img.getCommitCount(), 0);
    EXPECT_EQ(img.getImageDataBytes(), 0u);

    ASSERT_TRUE(img.put(40, 40, 0x80112233));
    EXPECT_EQ(img.getCommitCount(), 1);
    EXPECT_TRUE(img.committed(1, 1));
    EXPECT_EQ(img.getImageDataBytes(), 4096u);
    EXPECT_EQ(img.peekColor(40, 40), 0x80112233u);
    EXPECT_EQ(img.peekColor(41, 40), 0x00FFFFFFu);
    // A second write into the same block costs nothing more.
    ASSERT_TRUE(img.put(63, 63, 7));
    EXPECT_EQ(img.getCommitCount(), 1);
}

TEST_F(BlockImageTest, LargeImageHoldsOnlyTheBlocksOfTheWrittenArea) {
    TestBlockImage img(10000, 10000);
    ASSERT_TRUE(img.isEnable());
    // 100 x 100 pixels touch 4 x 4 blocks, so 16 blocks of 4096 bytes are held out of 97969 in the
    // grid.
    for (int32_t y = 5000; y < 5100; ++y) {
        for (int32_t x = 5000; x < 5100; ++x) ASSERT_TRUE(img.put(x, y, 0xFF000000));
    }
    // Columns and rows 5000 .. 5099 lie in blocks 156 (4992 ..) to 159 (5088 .. 5119).
    EXPECT_EQ(img.getCommitCount(), 16);
    EXPECT_EQ(img.getImageDataBytes(), 16u * 4096u);
    // The rectangle counts blocks, not pixels, and its right and bottom sides are exclusive: the
    // last committed column 159 gives 160.
    const sRect v = img.getValidateBlock();
    EXPECT_EQ(v.x0, 156);
    EXPECT_EQ(v.y0, 156);
    EXPECT_EQ(v.x1, 160);
    EXPECT_EQ(v.y1, 160);
}

TEST_F(BlockImageTest, ValidateBlockOfNoCommittedBlockIsEmpty) {
    TestBlockImage img(100, 50);
    sRect v = img.getValidateBlock();
    // With nothing committed the left and top hold the grid size, 4 x 2, and the right and bottom
    // hold 0. A caller sees emptiness by x0 >= x1, not by a rectangle of zeros.
    EXPECT_EQ(v.x0, 4);
    EXPECT_EQ(v.y0, 2);
    EXPECT_EQ(v.x1, 0);
    EXPECT_EQ(v.y1, 0);
    ASSERT_TRUE(img.put(40, 5, 1));   // block (1, 0)
    ASSERT_TRUE(img.put(99, 49, 1));  // block (3, 1), the last partial one
    v = img.getValidateBlock();
    EXPECT_EQ(v.x0, 1);
    EXPECT_EQ(v.y0, 0);
    EXPECT_EQ(v.x1, 4);
    EXPECT_EQ(v.y1, 2);
}

// ---- walkers --------------------------------------------------------------------------------

TEST_F(BlockImageTest, FilterAreaCutsTilesAtBlockBorders) {
    // clipped is what the walker must write back into the box it was given; tiles are listed row
    // by row, left to right.
    struct Case {
        sBox box;
        sBox clipped;
        std::vector<Tile> tiles;
    };
    const Case cases[] = {
        {{30, 30, 4, 4},
         {30, 30, 4, 4},
         {{{30, 30, 2, 2}, {}}, {{32, 30, 2, 2}, {}}, {{30, 32, 2, 2}, {}}, {{32, 32, 2, 2}, {}}}},
        // At the image's right and bottom edges (100 x 50).
        {{90, 20, 20, 40},
         {90, 20, 10, 30},
         {{{90, 20, 6, 12}, {}},
          {{96, 20, 4, 12}, {}},
          {{90, 32, 6, 18}, {}},
          {{96, 32, 4, 18}, {}}}},
        {{-5, -3, 10, 10}, {0, 0, 5, 7}, {{{0, 0, 5, 7}, {}}}},
    };
    for (const Case& c : cases) {
        TestBlockImage img(100, 50);
        std::vector<Tile> got;
        // The walker changes the box in place, so it gets a copy and the table stays constant.
        sBox b = c.box;
        EXPECT_TRUE(img.filterArea(b, reinterpret_cast<uintptr_t>(&got), 0, recordFilter));
        EXPECT_TRUE(sameBox(b, c.clipped)) << str(b);
        expectTiles(got, c.tiles, false);
    }
}

TEST_F(BlockImageTest, FilterAreaOutsideTheImageCallsNothing) {
    TestBlockImage img(100, 50);
    std::vector<Tile> got;
    sBox b{100, 0, 5, 5};
    EXPECT_FALSE(img.filterArea(b, reinterpret_cast<uintptr_t>(&got), 0, recordFilter));
    // Rows -10 to -1 touch the top edge without overlapping it, so nothing is left after clipping.
    sBox b2{0, -10, 5, 10};
    EXPECT_FALSE(img.filterArea(b2, reinterpret_cast<uintptr_t>(&got), 0, recordFilter));
    EXPECT_TRUE(got.empty());
}

TEST_F(BlockImageTest, EffectAreaCutsAlongSourceThenDestinationBlocks) {
    {
        // Source columns 30 to 33 go to 63 to 66. The source border at 32 and the destination
        // border at 64, which is source column 31, both cut, leaving pieces of 1, 1 and 2 pixels.
        TestBlockImage src(100, 50), dst(100, 50);
        std::vector<Tile> got;
        sPos d{63, 0};
        sBox b{30, 0, 4, 1};
        EXPECT_TRUE(dst.effectArea(&src, d, b, reinterpret_cast<uintptr_t>(&got), 0, recordEffect));
        expectTiles(got,
                    {{{30, 0, 1, 1}, {63, 0}}, {{31, 0, 1, 1}, {64, 0}}, {{32, 0, 2, 1}, {65, 0}}},
                    true);
    }
    {
        // The source is cut at its own 32-pixel borders even though the destination's unit is 64.
        TestBlockImage src(100, 50, 5), dst(100, 50, 6);
        std::vector<Tile> got;
        sPos d{0, 0};
        sBox b{28, 0, 8, 1};
        EXPECT_TRUE(dst.effectArea(&src, d, b, reinterpret_cast<uintptr_t>(&got), 0, recordEffect));
        expectTiles(got, {{{28, 0, 4, 1}, {0, 0}}, {{32, 0, 4, 1}, {4, 0}}}, true);
    }
}

TEST_F(BlockImageTest, EffectAreaFromAndToCutAlongTheBlockImage) {
    TChannel ch(10, 10);
    ASSERT_TRUE(ch.isEnable());
    TestBlockImage img(100, 50);
    {
        // Only the block image cuts here: destination columns 30 to 39 cross its border at 32, so
        // the channel's box is split after 2 columns.
        std::vector<Tile> got;
        sPos d{30, 0};
        sBox b{0, 0, 10, 10};
        EXPECT_TRUE(
            img.effectAreaFrom(&ch, d, b, reinterpret_cast<uintptr_t>(&got), 0, recordFrom));
        expectTiles(got, {{{0, 0, 2, 10}, {30, 0}}, {{2, 0, 8, 10}, {32, 0}}}, true);
    }
    {
        // The destination point -1 clips one column off the box; both are written back.
        std::vector<Tile> got;
        sPos d{-1, 0};
        sBox b{30, 0, 4, 4};
        EXPECT_TRUE(img.effectAreaTo(&ch, d, b, reinterpret_cast<uintptr_t>(&got), 0, recordTo));
        EXPECT_EQ(d.X, 0);
        EXPECT_TRUE(sameBox(b, {31, 0, 3, 4})) << str(b);
        expectTiles(got, {{{31, 0, 1, 4}, {0, 0}}, {{32, 0, 2, 4}, {1, 0}}}, true);
    }
}

// ---- copies ---------------------------------------------------------------------------------

TEST_F(BlockImageTest, SimpleCopyCopiesTheCommonBlocksWithFillColours) {
    TestBlockImage src(100, 50);  // 4 x 2 blocks
    TestBlockImage dst(40, 70);   // 2 x 3 blocks
    ASSERT_TRUE(src.put(5, 5, 0xAABBCCDD));
    // Changes the colour of a block without memory, to show that a copy carries the fill colour
    // when there are no pixels to carry.
    src.seekBlockBP(1, 1, false)->bgCol = sBGRA::fromWord(0x11223344);
    ASSERT_TRUE(dst.put(40, 40, 9));  // block (1, 1): becomes uncommitted
    ASSERT_TRUE(dst.put(0, 65, 9));   // block (0, 2): outside the common part, kept

    EXPECT_TRUE(dst.simpleCopy(src));
    EXPECT_TRUE(dst.committed(0, 0));
    EXPECT_EQ(
        std::memcmp(dst.getBlockPack(0, 0)->vAddr.get(), src.getBlockPack(0, 0)->vAddr.get(), 4096),
        0);
    EXPECT_EQ(dst.peekColor(5, 5), 0xAABBCCDDu);
    EXPECT_FALSE(dst.committed(1, 1));
    EXPECT_EQ(dst.getBlockPack(1, 1)->bgCol.word(), 0x11223344u);
    EXPECT_EQ(dst.peekColor(39, 63), 0x11223344u);
    // Neither side had memory here, and the copy must not create it.
    EXPECT_FALSE(dst.committed(1, 0));
    EXPECT_TRUE(dst.committed(0, 2));
    EXPECT_EQ(dst.peekColor(0, 65), 9u);
}

TEST_F(BlockImageTest, SimpleCopyOfABoxMovesWholeBlocks) {
    // One box copy. The point must have the same offset within a block as the box's corner: 40 and
    // 72 are both 8 into their blocks and match, 45 is 13 in and is refused.
    struct Case {
        const char* name;
        sBox box;
        sPos dpos;
        bool result;
        sBox clipped;
        // Destination block (column, row) -> source block index + 1, 0 for untouched.
        int32_t expect[2][4];
    };
    const Case cases[] = {
        {"same place",
         {40, 8, 10, 10},
         {40, 8},
         true,
         {40, 8, 10, 10},
         {{0, 2, 0, 0}, {0, 0, 0, 0}}},
        {"one block on",
         {40, 8, 10, 10},
         {72, 8},
         true,
         {40, 8, 10, 10},
         {{0, 0, 2, 0}, {0, 0, 0, 0}}},
        {"across block edges",
         {30, 30, 4, 4},
         {30, 30},
         true,
         {30, 30, 4, 4},
         {{1, 2, 0, 0}, {5, 6, 0, 0}}},
        {"at the image edge",
         {90, 40, 20, 20},
         {90, 40},
         true,
         {90, 40, 10, 10},
         {{0, 0, 0, 0}, {0, 0, 7, 8}}},
        {"point not block-aligned", {40, 8, 10, 10}, {45, 8}, false, {40, 8, 10, 10}, {}},
        {"row offset differs", {40, 8, 10, 10}, {40, 9}, false, {40, 8, 10, 10}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestBlockImage src(100, 50);
        for (int32_t j = 0; j < 2; ++j) {
            // Gives each source block its own number, 1 to 8 in grid order, so the value found in
            // the destination names the block it came from.
            for (int32_t i = 0; i < 4; ++i) src.fillBlock(i, j, uint32_t(j * 4 + i + 1));
        }
        TestBlockImage dst(100, 50);
        sBox b = c.box;
        sPos d = c.dpos;
        // The edge case is cut to (90, 40, 10, 10), which touches blocks (2, 1) and (3, 1),
        // numbers 7 and 8. A refused copy must leave the destination without memory.
        EXPECT_EQ(dst.simpleCopy(src, d, b), c.result);
        EXPECT_TRUE(sameBox(b, c.clipped)) << str(b);
        for (int32_t j = 0; j < 2; ++j) {
            for (int32_t i = 0; i < 4; ++i) {
                const int32_t want = c.expect[j][i];
                EXPECT_EQ(dst.committed(i, j), want != 0) << "block " << i << "," << j;
                if (want != 0) {
                    const SBlockPack* p = dst.getBlockPack(i, j);
                    // The whole block, also its last pixel, came from the source block.
                    EXPECT_EQ(dst.peekColor(p->box.x, p->box.y), uint32_t(want));
                    EXPECT_EQ(dst.peekColor(p->box.x + p->box.w - 1, p->box.y + p->box.h - 1),
                              uint32_t(want));
                }
            }
        }
    }
}

// Block memory is copied as it is, so unit and pixel size must both agree. A disabled image is
// refused on either side of the copy.
TEST_F(BlockImageTest, SimpleCopyRefusesImagesOfAnotherBlockFormat) {
    TestBlockImage a(100, 50, 5, 4), unit64(100, 50, 6, 4), bytes1(100, 50, 5, 1);
    ASSERT_TRUE(a.put(1, 1, 5));
    EXPECT_FALSE(unit64.simpleCopy(a));
    EXPECT_FALSE(bytes1.simpleCopy(a));
    sPos d{0, 0};
    sBox b{0, 0, 10, 10};
    EXPECT_FALSE(bytes1.simpleCopy(a, d, b));
    EXPECT_EQ(unit64.getCommitCount(), 0);
    EXPECT_EQ(bytes1.getCommitCount(), 0);
    TestBlockImage disabled(0, 0);
    EXPECT_FALSE(disabled.simpleCopy(a));
    EXPECT_FALSE(a.simpleCopy(disabled));
}

TEST_F(BlockImageTest, AlignBoxToBlocksUsesTheUnitGiven) {
    struct Case {
        sBox box;
        int32_t unit;
        sBox want;
    };
    const Case cases[] = {
        // x 70 -> 64; w = (70 + 10 - 64 + 63) and not 63 = 64; h = (10 + 60 + 63) and not 63 = 128.
        {{70, 10, 10, 60}, 64, {64, 0, 64, 128}},
        // w = (70 + 10 - 64 + 31) and not 31 = 32; h = (10 + 60 + 31) and not 31 = 96.
        {{70, 10, 10, 60}, 32, {64, 0, 32, 96}},
        {{32, 32, 32, 32}, 32, {32, 32, 32, 32}},
        {{33, 0, 1, 1}, 32, {32, 0, 32, 32}},
        {{63, 63, 2, 2}, 64, {0, 0, 128, 128}},
    };
    // The left and top are rounded down and the far sides up: (63, 63, 2, 2) at unit 64 touches
    // four blocks and becomes 128 x 128 from the origin. The result is not clipped to an image.
    for (const Case& c : cases) {
        sBox b = c.box;
        alignBoxToBlocks(b, c.unit);
        EXPECT_TRUE(sameBox(b, c.want)) << str(c.box) << " unit " << c.unit << " gave " << str(b);
    }
    // The member form takes the unit from its own image, here 1 << 6 = 64, and must agree with the
    // first case of the table.
    TestBlockImage img64(200, 200, 6);
    sBox b{70, 10, 10, 60};
    img64.alignBoxToBlocks(b);
    EXPECT_TRUE(sameBox(b, {64, 0, 64, 128})) << str(b);
}

TEST_F(BlockImageTest, WholeBlockBoxIsTheEdgeClippedBlock) {
    TestBlockImage img(100, 50);
    const SBlockPack* edge = img.getBlockPack(3, 1);  // (96, 32, 4, 18)
    EXPECT_TRUE(isWholeBlockBox(edge, {96, 32, 4, 18}));
    EXPECT_FALSE(isWholeBlockBox(edge, {96, 32, 4, 17}));
    // The full 32 x 32 unit is not the answer for an edge block, whose box holds just the part
    // within the image.
    EXPECT_FALSE(isWholeBlockBox(edge, {96, 32, 32, 32}));
    EXPECT_TRUE(isWholeBlockBox(img.getBlockPack(1, 0), {32, 0, 32, 32}));
    EXPECT_FALSE(isWholeBlockBox(img.getBlockPack(1, 0), {32, 0, 31, 32}));
}

// ---- memory ---------------------------------------------------------------------------------

TEST_F(BlockImageTest, ShrinkMemoryGivesBackUniformBlocks) {
    TestBlockImage img(100, 50);
    ASSERT_TRUE(img.put(1, 1, 0x00FFFFFF));  // block (0, 0): commit, still all white
    img.fillBlock(1, 0, 0x12345678);         // uniform in another colour
    ASSERT_TRUE(img.put(70, 1, 0x00FFFFFF));
    ASSERT_TRUE(img.put(71, 1, 0x01FFFFFF));  // block (2, 0): one pixel differs
    // Block (3, 1) at the edge: its image part (96..99 x 32..49) uniform in red, the memory
    // beyond the edge still white.
    for (int32_t y = 32; y < 50; ++y) {
        for (int32_t x = 96; x < 100; ++x) ASSERT_TRUE(img.put(x, y, 0xFFFF0000));
    }
    ASSERT_EQ(img.getCommitCount(), 4);

    // Blocks (0, 0) and (1, 0) go. Block (3, 1) stays although its visible part is uniform, since
    // the comparison takes in the memory beyond the edge, which is still white.
    EXPECT_EQ(img.shrinkMemory(), 2);
    EXPECT_FALSE(img.committed(0, 0));
    EXPECT_EQ(img.getBlockPack(0, 0)->bgCol.word(), 0x00FFFFFFu);
    EXPECT_FALSE(img.committed(1, 0));
    // The uniform colour moves into the pack when the memory goes, so later reads give the same
    // pixels as before.
    EXPECT_EQ(img.getBlockPack(1, 0)->bgCol.word(), 0x12345678u);
    EXPECT_EQ(img.peekColor(40, 20), 0x12345678u);
    EXPECT_TRUE(img.committed(2, 0));
    EXPECT_TRUE(img.committed(3, 1));
    EXPECT_EQ(img.getImageDataBytes(), 2u * 4096u);
    EXPECT_EQ(img.shrinkMemory(), 0);
}

TEST_F(BlockImageTest, FailedCommitsWarnOncePerOperationAndFailIt) {
    TestBlockImage img(100, 50);
    // The next two commits will be refused. The walk below covers four blocks, so both a refused
    // and a granted commit occur in one operation.
    img.failNextCommits(2);
    sBox b{30, 30, 4, 4};
    int calls = 0;
    // The callback returns nothing, so the false result must come from the refused commits inside
    // the walk. All four tiles are visited regardless.
    const bool ok = img.filterAreaWith(b, [&](const sBox& t) {
        ++calls;
        img.seekBlock(t.x, t.y, true);
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(warnings.count, 1);
    EXPECT_EQ(warnings.last, kMsgBlockCommitFailed);
    // The first two blocks could not be had and stay as they were; the other two got memory.
    EXPECT_FALSE(img.committed(0, 0));
    EXPECT_FALSE(img.committed(1, 0));
    EXPECT_TRUE(img.committed(0, 1));
    EXPECT_TRUE(img.committed(1, 1));

    // A lone write is an operation of its own: it fails and warns once.
    img.failNextCommits(1);
    EXPECT_FALSE(img.put(5, 5, 1));
    EXPECT_EQ(warnings.count, 2);
    EXPECT_TRUE(img.put(5, 5, 1));
    EXPECT_EQ(warnings.count, 2);

    // A copy whose destination blocks cannot be had reports false, with one warning.
    TestBlockImage src(100, 50);
    for (int32_t i = 0; i < 4; ++i) src.fillBlock(i, 0, 3);
    TestBlockImage dst(100, 50);
    // Four blocks need memory and three are refused; the copy carries on to the fourth, and (3, 0)
    // is the one committed.
    dst.failNextCommits(3);
    EXPECT_FALSE(dst.simpleCopy(src));
    EXPECT_EQ(warnings.count, 3);
    EXPECT_EQ(dst.getCommitCount(), 1);
    EXPECT_TRUE(dst.committed(3, 0));
    // After the operation a new one warns again.
    dst.failNextCommits(1);
    // The pack is returned even when its commit is refused, so a caller has to look at commit and
    // not just at the pointer.
    EXPECT_FALSE(dst.seekBlockBP(0, 1, true)->commit);
    EXPECT_EQ(warnings.count, 4);
}

// ---- copies on every core -------------------------------------------------------------------

using BlockCopyThreadsTest = BlockThreadsTest;

TEST_F(BlockCopyThreadsTest, BlockCopiesAreTheSameOnAnyThreadCount) {
    // 2-byte pixels in blocks of 16: 63 x 63 blocks, pieces of 256 blocks.
    TestBlockImage src(1000, 1000, 4, 2);
    // The source and the destinations are filled with different numbers, so destination blocks
    // left untouched by a copy can be told from copied ones.
    fillRandomBlocks(src, 51);
    std::unique_ptr<TestBlockImage> box1;
    for (int32_t threads : kThreadCounts) {
        setParallelThreads(threads);
        auto whole = std::make_unique<TestBlockImage>(1000, 1000, 4, 2);
        fillRandomBlocks(*whole, 52);
        ASSERT_TRUE(whole->simpleCopy(src));
        EXPECT_TRUE(sameBlocks(*whole, src)) << threads << " threads";
        // Blocks (2.., 1..) of the source onto blocks (0.., 3..) of another image.
        auto box = std::make_unique<TestBlockImage>(1000, 1000, 4, 2);
        fillRandomBlocks(*box, 53);
        sPos d{3, 50};
        // Corner (35, 18) is 3 and 2 pixels into block (2, 1), and the point (3, 50) is 3 and 2
        // into block (0, 3). Columns 35 to 934 span blocks 2 to 58 and rows 18 to 817 blocks 1 to
        // 51, hence the 57 x 51 loop below.
        sBox b{35, 18, 900, 800};
        ASSERT_TRUE(box->simpleCopy(src, d, b));
        for (int32_t j = 0; j < 51; ++j) {
            for (int32_t i = 0; i < 57; ++i) {
                const SBlockPack* p = box->getBlockPack(i, 3 + j);
                const SBlockPack* q = src.getBlockPack(2 + i, 1 + j);
                ASSERT_EQ(p->commit, q->commit) << i << "," << j;
                ASSERT_EQ(p->bgCol.word(), q->bgCol.word()) << i << "," << j;
                if (p->commit) {
                    // 512 is the memory of one block, 16 x 16 pixels of 2 bytes.
                    ASSERT_EQ(std::memcmp(p->vAddr.get(), q->vAddr.get(), 512), 0);
                }
            }
        }
        // The single-thread result is kept as the reference for the others, so 1 has to come first
        // in kThreadCounts; otherwise box1 would still be null at the comparison.
        if (threads == 1) {
            box1 = std::move(box);
            continue;
        }
        EXPECT_TRUE(sameBlocks(*box, *box1)) << threads << " threads";
    }
    EXPECT_EQ(warnings.count, 0);
}

TEST_F(BlockCopyThreadsTest, RefusedCommitsOfALargeCopyComeInGridOrder) {
    setParallelThreads(4);
    TestBlockImage src(1000, 1000, 4, 2);
    fillRandomBlocks(src, 54);
    TestBlockImage before(1000, 1000, 4, 2);
    fillRandomBlocks(before, 55);
    // The first five blocks, in grid order, whose source has memory and which have none.
    std::vector<int32_t> refused;
    // Index k counts along the rows of the 63 x 63 grid. A block that already has memory needs no
    // new commit and so uses up none of the five refusals.
    for (int32_t k = 0; k < 63 * 63 && refused.size() < 5; ++k) {
        if (src.committed(k % 63, k / 63) && !before.committed(k % 63, k / 63))
            refused.push_back(k);
    }
    TestBlockImage dst(1000, 1000, 4, 2);
    // Same arguments as for before, so the refused list worked out from that image holds for this
    // one, which the copy is about to change.
    fillRandomBlocks(dst, 55);
    dst.failNextCommits(5);
    EXPECT_FALSE(dst.simpleCopy(src));
    // Five refusals inside one copy still give a single warning, also with the work spread over
    // four threads.
    EXPECT_EQ(warnings.count, 1);
    for (int32_t k = 0; k < 63 * 63; ++k) {
        const SBlockPack* p = dst.getBlockPack(k % 63, k / 63);
        const SBlockPack* q = src.getBlockPack(k % 63, k / 63);
        // A refused block keeps no memory but takes the fill colour, as a refused commit does.
        const bool isRefused = std::find(refused.begin(), refused.end(), k) != refused.end();
        // A destination block has memory exactly where the source has it, apart from the five
        // refused ones; memory it held where the source has none is given up.
        ASSERT_EQ(p->commit, q->commit && !isRefused) << k;
        ASSERT_EQ(p->bgCol.word(), q->bgCol.word()) << k;
        if (p->commit) {
            ASSERT_EQ(std::memcmp(p->vAddr.get(), q->vAddr.get(), 512), 0) << k;
        }
    }
}
