/*
 * Checks a mask that stores one byte per pixel in 64-pixel square blocks, where a block without
 * memory stands for a single fill value. The tests write through single pixels, lines, areas and
 * whole-image operations, then look at two things: the pixel values read back and which blocks
 * gained memory, since a correct picture held in too many blocks also counts as a failure. Commit
 * counts are cumulative within a test, so the order of writes matters. Refused commits are
 * injected with failNextCommits and seen through a warning log shared by the fixture. A small
 * 32-bit block image supplies the source for the conversions from a layer.
 */
#include "foundation/blockvch.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/warningbox.h"
#include "base/warninglog.h"
#include "foundation/channel.h"
#include "foundation/geometry.h"
#include "foundation/pixelput.h"
#include "foundation/tmtc.h"

namespace {

// Routes warnings into a log owned by the fixture, so a test can count them. GoogleTest builds a
// new fixture for each test, which makes every count start afresh.
class BlockVCHTest : public ::testing::Test {
  protected:
    void SetUp() override { setWarningPresenter(&warnings); }
    // The presenter is a plain pointer to a member of this fixture. TearDown runs before the
    // fixture is destroyed, so clearing it here keeps the pointer from outliving the log.
    void TearDown() override { setWarningPresenter(nullptr); }
    CWarningLog warnings;
};

// A 32-bit block image standing in for a layer image: 32 x 32 blocks of 4 bytes, new blocks
// filled with their bgCol.
class Layer32 : public CBlockImage {
  public:
    // setupBlocks is called in this constructor body rather than left to the base, because virtual
    // calls made from here reach the overrides below, while those made during base construction
    // would not.
    Layer32(int32_t w, int32_t h) : CBlockImage(w, h, 4) { setupBlocks(); }
    // The same dispatch rule holds on the way down: once this destructor ends, virtual calls
    // resolve to the base versions, so the blocks are freed while the object is still a Layer32.
    ~Layer32() override { freeAll(); }
    bool initBlock(SBlockPack* p) override {
        // White with alpha 0: a pixel that was not put reads as transparent, so the conversions
        // must give 0 for it although its grey is 255.
        p->bgCol = sBGRA::fromWord(0x00FFFFFF);
        return true;
    }
    bool commitBlock(SBlockPack* p) override {
        // Returning early protects existing pixels. Without it, a second put into the same block
        // would run the fill loop again and wipe the first.
        if (p->commit) return true;
        if (!CBlockImage::commitBlock(p)) return false;
        const uint32_t w = p->bgCol.word();
        // The new memory takes the fill colour word by word, so a block looks the same just after
        // its commit as it did before. The step of 4 matches the pixel size passed to the base
        // constructor.
        for (uint32_t i = 0; i < p->vLength; i += 4) std::memcpy(p->vAddr.get() + i, &w, 4);
        return true;
    }
    SBlockPack* seekBlock(int32_t x, int32_t y, bool need) override {
        // The cast to unsigned before the shift turns a negative coordinate into a huge block
        // index: x = -1 gives 134217727 instead of -1, far beyond the layer's last column.
        return seekBlockBP(int32_t(uint32_t(x) >> 5), int32_t(uint32_t(y) >> 5), need);
    }
    uint8_t* seekBlockPixel(int32_t x, int32_t y, bool need) override {
        SBlockPack* p = seekBlock(x, y, need);
        if (p == nullptr || !p->commit) return nullptr;
        // The low five bits locate the pixel inside its block, with rows stored top-down. For (35,
        // 2) the block is (1, 0) and the offset is (2 x 32 + 3) x 4 = 268 bytes.
        return p->vAddr.get() + (size_t(y & 31) * 32 + (x & 31)) * 4;
    }
    void put(int32_t x, int32_t y, uint32_t word) {
        std::memcpy(seekBlockPixel(x, y, true), &word, 4);
    }
};

bool committed(const CBlockVCH& m, int32_t bx, int32_t by) {
    // A block position that yields no pack also gives false, so a false result means no memory is
    // held there, not that the block exists.
    const SBlockPack* p = m.getBlockPack(bx, by);
    return p != nullptr && p->commit;
}

// Fill value (or committed byte) of every pixel in a box equal to v.
void expectBox(const CBlockVCH& m, const sBox& b, uint8_t v) {
    for (int32_t y = b.y; y < b.y + b.h; ++y) {
        for (int32_t x = b.x; x < b.x + b.w; ++x) {
            // ASSERT leaves this helper at the first wrong pixel, which keeps a bad box from
            // printing one message per pixel. It does not end the calling test.
            ASSERT_EQ(m.getColor(x, y), v) << "at " << x << "," << y;
        }
    }
}

uint8_t pattern(int32_t x, int32_t y) {
    // For x and y in 0 .. 9 this gives 1 .. 100, all different and none 0, so a shifted copy and
    // an unwritten pixel both show up.
    return uint8_t(x + 10 * y + 1);
}

void putCh(TChannel& ch, int32_t x, int32_t y, uint8_t v) {
    *ch.seek(x, y) = v;
}

}  // namespace

// ---- construction and the 64-pixel blocks ----------------------------------------------------

TEST_F(BlockVCHTest, MaskUsesBlocksOf64PixelsWithFillValueZero) {
    CBlockVCH m(200, 100);
    ASSERT_TRUE(m.isEnable());
    EXPECT_EQ(m.getBlockUnit(), 64);
    EXPECT_EQ(m.getBlockShift(), 6);
    EXPECT_EQ(m.getRepSize().x, 4);  // (200 + 63) div 64
    EXPECT_EQ(m.getRepSize().y, 2);
    EXPECT_EQ(m.getUnitBytes(), 4096u);
    EXPECT_EQ(m.getColor(199, 99), 0);
    EXPECT_EQ(m.getCommitCount(), 0);
    // Pixel (64, 63) sits in the corner of block (1, 0): 64 shr 6 = 1 and 63 shr 6 = 0. It catches
    // an index that is off by one on either axis.
    ASSERT_TRUE(m.setPixel(64, 63, 9));
    EXPECT_TRUE(committed(m, 1, 0));
    EXPECT_EQ(m.getCommitCount(), 1);
    ASSERT_TRUE(m.setPixel(127, 0, 9));  // still block (1, 0)
    EXPECT_EQ(m.getCommitCount(), 1);
    ASSERT_TRUE(m.setPixel(128, 0, 9));
    EXPECT_TRUE(committed(m, 2, 0));
    sPos bp;
    CBlockVCH::getBlockPos({130, 63}, bp);
    EXPECT_EQ(bp.X, 2);
    EXPECT_EQ(bp.Y, 0);

    // With a width of 0 the mask is disabled. Writing to it, copying a channel into it and using
    // it as a source must all report false.
    CBlockVCH empty(0, 10);
    EXPECT_FALSE(empty.isEnable());
    EXPECT_FALSE(empty.setPixel(0, 0, 1));
    TChannel ch(4, 4);
    EXPECT_FALSE(empty.copy(ch, 0, 0));
    EXPECT_FALSE(m.copyArea(empty, 0, 0));
}

TEST_F(BlockVCHTest, LargeMaskHoldsOnlyTheBlocksOfTheWrittenArea) {
    CBlockVCH m(10000, 10000);
    ASSERT_TRUE(m.isEnable());
    // (10000 + 63) div 64 = 157 blocks on a side, so 24649 blocks are described while only four of
    // them end up with memory.
    EXPECT_EQ(m.getBlockCount(), 157 * 157);
    sBox b{5000, 5000, 100, 100};
    EXPECT_TRUE(m.fillArea(b, 255));
    // 5000 .. 5099 lies in blocks 78 (4992 ..) and 79 (5056 .. 5119).
    EXPECT_EQ(m.getCommitCount(), 4);
    EXPECT_EQ(m.getImageDataBytes(), 4u * 4096u);
    EXPECT_EQ(m.getColor(5000, 5000), 255);
    EXPECT_EQ(m.getColor(5099, 5099), 255);
    EXPECT_EQ(m.getColor(4999, 5000), 0);
    EXPECT_EQ(m.getColor(5100, 5000), 0);
    sRect r;
    ASSERT_TRUE(m.findRect(r));
    // The right and bottom edges are exclusive: the last written pixel is 5099, so x1 and y1 are
    // 5100.
    EXPECT_EQ(r.x0, 5000);
    EXPECT_EQ(r.y0, 5000);
    EXPECT_EQ(r.x1, 5100);
    EXPECT_EQ(r.y1, 5100);
}

TEST_F(BlockVCHTest, BlockViewShowsTheBlockMemory) {
    CBlockVCH m(100, 70);
    const SBlockPack* p = m.getBlockPack(1, 0);
    ASSERT_NE(p, nullptr);
    // The view object exists before its block has memory. The test keeps this one pointer
    // throughout, so it also shows that the view follows the block through commit and release
    // without being fetched again.
    const auto* v = static_cast<const TVChannel*>(p->obj.get());
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->blockPack, p);
    EXPECT_FALSE(v->isEnable());  // no memory yet
    ASSERT_TRUE(m.setPixel(65, 2, 9));
    EXPECT_TRUE(v->isEnable());
    EXPECT_EQ(v->m_pBuffer, p->vAddr.get());
    EXPECT_EQ(v->m_dwWidth, 64);
    EXPECT_EQ(v->m_dwHeight, 64);
    // Rows top-down, one unit apart (a plain TChannel stores them bottom-up).
    EXPECT_EQ(v->getSkipLineSize(), 64);
    EXPECT_EQ(v->m_pTable[3], 3 * 64);
    EXPECT_EQ(v->getImageDataBytes(), 4096u);
    EXPECT_EQ(v->seek(1, 2), p->vAddr.get() + 2 * 64 + 1);
    EXPECT_EQ(*v->seek(1, 2), 9);
    // The view's buffer is the block's own memory at a fixed 64 x 64, so a resize has to be
    // refused. The const_cast is there only to make the call possible.
    EXPECT_FALSE(const_cast<TVChannel*>(v)->Resize(8, 8));
    // Writing 0 back makes the whole block uniform again, which is what lets shrinkMemory release
    // it and the view go back to disabled.
    ASSERT_TRUE(m.setPixel(65, 2, 0));
    EXPECT_EQ(m.shrinkMemory(), 1);
    EXPECT_FALSE(v->isEnable());
    EXPECT_EQ(v->m_pBuffer, nullptr);
}

TEST_F(BlockVCHTest, ReadsOfAnUncommittedBlockGiveItsFillValue) {
    CBlockVCH m(200, 100);
    // The box covers block (1, 0) exactly, so the fill only changes that block's fill value and
    // the reads below have no memory to read from.
    sBox b{64, 0, 64, 64};
    EXPECT_TRUE(m.fillArea(b, 255));
    EXPECT_EQ(m.getCommitCount(), 0);
    EXPECT_EQ(m.getColor(100, 10), 255);
    EXPECT_EQ(m.PixelGet(100, -50), 255);  // clamped to (100, 0)
    // The two readers differ outside the image: PixelGet moves the position to the nearest edge
    // pixel, while pixelGet2 answers 0, so a caller cannot swap one for the other.
    EXPECT_EQ(m.pixelGet2(100, -1), 0);
    EXPECT_EQ(m.getColor(63, 10), 0);
    uint8_t line[8];
    // The line crosses from block 0 to block 1 at x = 64: pixels 60 .. 63 come from fill value 0
    // and 64 .. 67 from fill value 255.
    EXPECT_EQ(m.getLine(60, 3, line, 8), 8);
    const uint8_t want[8] = {0, 0, 0, 0, 255, 255, 255, 255};
    EXPECT_EQ(std::memcmp(line, want, 8), 0);
    EXPECT_EQ(m.getCommitCount(), 0);
    // seekPixelNC commits, and the new block shows the fill value.
    uint8_t* p = m.seekPixelNC(100, 10);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(*p, 255);
    EXPECT_EQ(m.getCommitCount(), 1);
    EXPECT_EQ(m.getColor(127, 63), 255);
    // seekPixelNC gives null beyond the last column, whereas seekPixel below clamps and still
    // returns a pixel.
    EXPECT_EQ(m.seekPixelNC(200, 0), nullptr);
    EXPECT_NE(m.seekPixel(500, 500), nullptr);  // clamped to (199, 99)
}

// ---- fills ----------------------------------------------------------------------------------

TEST_F(BlockVCHTest, FillAreaCommitsOnlyPartlyCoveredBlocks) {
    CBlockVCH m(200, 100);
    sBox b{10, 10, 5, 5};
    EXPECT_TRUE(m.fillArea(b, 9));
    EXPECT_EQ(m.getCommitCount(), 1);
    EXPECT_TRUE(committed(m, 0, 0));
    expectBox(m, {10, 10, 5, 5}, 9);
    EXPECT_EQ(m.getColor(9, 10), 0);
    EXPECT_EQ(m.getColor(15, 10), 0);
    EXPECT_EQ(m.getColor(10, 15), 0);
    // The last partial block (192 .. 199 x 64 .. 99) covered whole keeps no memory.
    sRect r{192, 64, 200, 100};
    EXPECT_TRUE(m.fillArea(r, 4));
    EXPECT_FALSE(committed(m, 3, 1));
    EXPECT_EQ(m.getColor(199, 99), 4);
    sBox out{300, 0, 5, 5};
    EXPECT_FALSE(m.fillArea(out, 1));
}

TEST_F(BlockVCHTest, FilterXorTurnsFillValuesWithoutCommitting) {
    CBlockVCH m(200, 100);
    sBox b{10, 10, 5, 5};
    ASSERT_TRUE(m.fillArea(b, 0x0F));
    EXPECT_TRUE(m.FilterXor(255));
    // The committed block has its bytes turned, 0x0F xor 0xFF = 0xF0, and the others only their
    // fill value, 0 xor 255 = 255. The count therefore stays at 1.
    EXPECT_EQ(m.getCommitCount(), 1);
    EXPECT_EQ(m.getColor(10, 10), 0xF0);
    EXPECT_EQ(m.getColor(0, 0), 255);
    EXPECT_EQ(m.getColor(199, 99), 255);
    EXPECT_FALSE(committed(m, 3, 1));
    // Columns 60 .. 67 straddle block (0, 0), which has memory, and block (1, 0), which has only
    // fill value 255. Both halves must come out as 255 xor 255 = 0.
    sBox part{60, 0, 8, 1};
    EXPECT_TRUE(m.effectXor(part, 0x1FF));  // only the low byte counts
    EXPECT_EQ(m.getColor(60, 0), 0);
    EXPECT_EQ(m.getColor(67, 0), 0);
    EXPECT_EQ(m.getColor(68, 0), 255);
}

TEST_F(BlockVCHTest, FillOutsideFillsTheFourBands) {
    CBlockVCH m(100, 100);
    EXPECT_TRUE(m.fillOutside(sRect{10, 10, 90, 90}, 255));
    struct P {
        int32_t x, y;
        uint8_t v;
    };
    // The points sit on both sides of each edge of the kept rectangle, whose last column and row
    // are 89, and in two image corners, where a horizontal and a vertical band meet.
    const P pts[] = {{5, 50, 255}, {50, 5, 255},  {95, 50, 255}, {50, 95, 255}, {50, 50, 0},
                     {10, 10, 0},  {89, 89, 0},   {90, 89, 255}, {89, 90, 255}, {9, 10, 255},
                     {10, 9, 255}, {99, 99, 255}, {0, 0, 255}};
    for (const P& p : pts) EXPECT_EQ(m.getColor(p.x, p.y), p.v) << p.x << "," << p.y;
    CBlockVCH all(100, 100);
    // A rectangle that covers the image leaves no band to fill. The call reports false and the
    // mask stays as it was.
    EXPECT_FALSE(all.fillOutside(sRect{0, 0, 100, 100}, 255));
    EXPECT_FALSE(all.fillOutside(sBox{-5, -5, 200, 200}, 255));
    EXPECT_EQ(all.getColor(0, 0), 0);
}

// ---- bounding rectangles --------------------------------------------------------------------

TEST_F(BlockVCHTest, FindRectIsTheTightRectangle) {
    struct Case {
        const char* name;
        int32_t w, h;
        std::vector<sPos> pixels;
        bool found;
        sRect want;
    };
    const Case cases[] = {
        {"one pixel", 200, 100, {{70, 3}}, true, {70, 3, 71, 4}},
        {"last pixel of a partial block", 100, 100, {{99, 99}}, true, {99, 99, 100, 100}},
        {"across blocks", 200, 100, {{130, 80}, {5, 70}}, true, {5, 70, 131, 81}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CBlockVCH m(c.w, c.h);
        for (const sPos& p : c.pixels) ASSERT_TRUE(m.setPixel(p.X, p.Y, 1));
        // Starting from -1 makes an edge that findRect leaves unset differ from all the expected
        // values.
        sRect r{-1, -1, -1, -1};
        ASSERT_EQ(m.findRect(r), c.found);
        EXPECT_EQ(r.x0, c.want.x0);
        EXPECT_EQ(r.y0, c.want.y0);
        EXPECT_EQ(r.x1, c.want.x1);
        EXPECT_EQ(r.y1, c.want.y1);
    }
}

TEST_F(BlockVCHTest, FindRectOfZeroBlocksAndOfFillValues) {
    CBlockVCH m(100, 100);
    sRect r;
    EXPECT_FALSE(m.findBlockRect(r));
    EXPECT_FALSE(m.findRect(r));
    ASSERT_TRUE(m.setPixel(3, 3, 0));  // committed but all 0
    ASSERT_TRUE(m.setPixel(70, 70, 0));
    // findBlockRect goes by blocks and does not look at the pixels: blocks (0, 0) and (1, 1) have
    // memory, so they count although they hold only 0. findRect reads the values and still finds
    // nothing.
    ASSERT_TRUE(m.findBlockRect(r));
    EXPECT_EQ(r.x0, 0);
    EXPECT_EQ(r.y0, 0);
    EXPECT_EQ(r.x1, 128);  // full squares, not cut to the image
    EXPECT_EQ(r.y1, 128);
    EXPECT_FALSE(m.findRect(r));

    // An uncommitted partial block with a non-zero fill value counts up to the image edge only.
    CBlockVCH f(100, 100);
    // The box is all that block (1, 1) has inside the image, 100 - 64 = 36 on a side, so it
    // becomes a fill value without a commit.
    sBox b{64, 64, 36, 36};
    ASSERT_TRUE(f.fillArea(b, 3));
    ASSERT_FALSE(committed(f, 1, 1));
    ASSERT_TRUE(f.findRect(r));
    EXPECT_EQ(r.x0, 64);
    EXPECT_EQ(r.y0, 64);
    EXPECT_EQ(r.x1, 100);
    EXPECT_EQ(r.y1, 100);
}

TEST_F(BlockVCHTest, ValidateRectKeepsTheLastColumnAndRow) {
    struct Case {
        int32_t w, h;
        sPos pixel;
        sRect want;
    };
    const Case cases[] = {
        // Block (1, 1): x1 = min(2 x 64, 128) = 128 keeps column 127; y1 = min(128, 100) = 100.
        {128, 100, {127, 99}, {64, 64, 128, 100}},
        {200, 100, {199, 99}, {192, 64, 200, 100}},
        {64, 64, {63, 63}, {0, 0, 64, 64}},
        {200, 100, {10, 10}, {0, 0, 64, 64}},
    };
    for (const Case& c : cases) {
        CBlockVCH m(c.w, c.h);
        ASSERT_TRUE(m.setPixel(c.pixel.X, c.pixel.Y, 1));
        // The result is made of whole blocks cut to the image. For pixel (199, 99) the block is
        // (3, 1): x from 192 to min(256, 200) = 200, y from 64 to min(128, 100) = 100.
        const sRect r = m.getValidateRect();
        EXPECT_EQ(r.x0, c.want.x0) << c.w << "x" << c.h;
        EXPECT_EQ(r.y0, c.want.y0) << c.w << "x" << c.h;
        EXPECT_EQ(r.x1, c.want.x1) << c.w << "x" << c.h;
        EXPECT_EQ(r.y1, c.want.y1) << c.w << "x" << c.h;
        EXPECT_TRUE(rectContains(r, c.pixel));
    }
    CBlockVCH none(100, 100);
    const sRect r = none.getValidateRect();
    // An empty mask is recognised by x0 not being less than x1. The exact values are left open
    // here.
    EXPECT_GE(r.x0, r.x1);
}

// ---- memory ---------------------------------------------------------------------------------

TEST_F(BlockVCHTest, ShrinkMemoryReleasesUniformBlocks) {
    CBlockVCH m(100, 100);
    // This write commits the block first. Without it, the fill of the whole block would only set a
    // fill value and there would be no uniform memory to release.
    ASSERT_TRUE(m.setPixel(0, 0, 1));
    sBox whole{0, 0, 64, 64};
    ASSERT_TRUE(m.fillArea(whole, 7));  // committed block filled with 7
    // Edge block (1, 1): its image part 64..99 filled with 3, the memory beyond the edge keeps 0.
    ASSERT_TRUE(m.setPixel(70, 70, 1));
    sBox edge{64, 64, 36, 36};
    ASSERT_TRUE(m.fillArea(edge, 3));
    // Block (1, 0): written and cleared again, so all 0.
    ASSERT_TRUE(m.setPixel(80, 10, 5));
    ASSERT_TRUE(m.setPixel(80, 10, 0));
    ASSERT_EQ(m.getCommitCount(), 3);

    // Blocks (0, 0) and (1, 0) are uniform and go. Block (1, 1) mixes 3 inside the image with 0
    // beyond it, so it has to keep its memory.
    EXPECT_EQ(m.shrinkMemory(), 2);
    EXPECT_FALSE(committed(m, 0, 0));
    EXPECT_EQ(m.getColor(30, 30), 7);
    EXPECT_FALSE(committed(m, 1, 0));
    EXPECT_EQ(m.getColor(80, 10), 0);
    EXPECT_TRUE(committed(m, 1, 1));
    EXPECT_EQ(m.getColor(99, 99), 3);
}

TEST_F(BlockVCHTest, FailedCommitsSkipBlocksAndWarnOnce) {
    CBlockVCH m(200, 100);
    m.failNextCommits(3);
    sBox b{60, 60, 8, 8};  // parts of four blocks
    // The box needs four commits and the first three are refused. The fill carries on to block (1,
    // 1) and writes it, so false means incomplete, not untouched.
    EXPECT_FALSE(m.fillArea(b, 5));
    EXPECT_EQ(warnings.count, 1);
    EXPECT_EQ(m.getCommitCount(), 1);
    EXPECT_TRUE(committed(m, 1, 1));
    EXPECT_EQ(m.getColor(60, 60), 0);
    EXPECT_EQ(m.getColor(64, 64), 5);

    m.failNextCommits(1);
    EXPECT_FALSE(m.setPixel(150, 10, 1));
    EXPECT_EQ(warnings.count, 2);
    m.failNextCommits(1);
    EXPECT_EQ(m.seekPixelNC(150, 10), nullptr);
    EXPECT_EQ(warnings.count, 3);

    // A line through three blocks stops where memory ran out.
    m.failNextCommits(1);
    uint8_t src[100];
    std::memset(src, 9, sizeof src);
    // The return value is the number of pixels written. The very first block is refused, so it is
    // 0 even though the later blocks could have been committed.
    EXPECT_EQ(m.copyLine(0, 0, src, 100), 0);
    EXPECT_EQ(warnings.count, 4);

    // A bigger operation: one warning for all its failed blocks.
    CBlockVCH src2(200, 100);
    ASSERT_TRUE(src2.setPixel(0, 0, 1));
    ASSERT_TRUE(src2.setPixel(100, 0, 1));
    ASSERT_TRUE(src2.setPixel(150, 70, 1));
    CBlockVCH inflated(200, 100);
    // The mask has 4 x 2 = 8 blocks, so 100 refusals outlast one commit attempt for each of them.
    inflated.failNextCommits(100);
    EXPECT_FALSE(inflated.makeInflateFast(src2));
    EXPECT_EQ(warnings.count, 5);
}

// ---- copies ---------------------------------------------------------------------------------

TEST_F(BlockVCHTest, CopyFromAChannelAcrossBlockAndImageEdges) {
    TChannel ch(10, 10);
    ASSERT_TRUE(ch.isEnable());
    for (int32_t y = 0; y < 10; ++y) {
        for (int32_t x = 0; x < 10; ++x) putCh(ch, x, y, pattern(x, y));
    }
    CBlockVCH m(100, 100);
    // Columns and rows 60 .. 69 cross the block edge at 64 on both axes, which is why a 10 x 10
    // copy touches four blocks.
    EXPECT_TRUE(m.copy(ch, 60, 60));
    EXPECT_EQ(m.getCommitCount(), 4);
    for (int32_t y = 0; y < 10; ++y) {
        for (int32_t x = 0; x < 10; ++x) ASSERT_EQ(m.getColor(60 + x, 60 + y), pattern(x, y));
    }
    EXPECT_EQ(m.getColor(59, 60), 0);
    EXPECT_EQ(m.getColor(70, 70), 0);

    // At the image edge only the 5 x 5 that fit are written; the point is written back.
    CBlockVCH e(100, 100);
    sPos d{95, 95};
    sBox b{0, 0, 10, 10};
    // Both the point and the box are passed as variables because the call trims them. From (95,
    // 95) only 100 - 95 = 5 pixels fit on each axis.
    EXPECT_TRUE(e.copy(ch, d, b));
    EXPECT_EQ(b.w, 5);
    EXPECT_EQ(b.h, 5);
    EXPECT_EQ(e.getColor(95, 95), pattern(0, 0));
    EXPECT_EQ(e.getColor(99, 99), pattern(4, 4));
    EXPECT_EQ(e.getCommitCount(), 1);
}

TEST_F(BlockVCHTest, CopyToAChannelWritesFillValuesUnlessFast) {
    CBlockVCH m(100, 100);
    ASSERT_TRUE(m.setPixel(63, 63, 200));
    ASSERT_TRUE(m.setPixel(64, 64, 201));
    sBox fillB{64, 0, 36, 64};  // block (1, 0) whole: fill value 50
    ASSERT_TRUE(m.fillArea(fillB, 50));

    TChannel out(100, 100);
    // The 9 is a marker that the mask does not contain, so a pixel that copyTo left alone can be
    // told from one it wrote as 0.
    out.PixelFill(9);
    EXPECT_TRUE(m.copyTo(out, 0, 0, false));
    EXPECT_EQ(out.getColor(63, 63), 200);
    EXPECT_EQ(out.getColor(64, 64), 201);
    EXPECT_EQ(out.getColor(99, 0), 50);
    EXPECT_EQ(out.getColor(0, 99), 0);  // block (0, 1): fill value 0 written
    EXPECT_EQ(out.getColor(0, 0), 0);

    TChannel fast(100, 100);
    fast.PixelFill(9);
    EXPECT_TRUE(m.copyTo(fast, 0, 0, true));
    EXPECT_EQ(fast.getColor(0, 99), 9);  // fill value 0 skipped
    EXPECT_EQ(fast.getColor(99, 0), 50);
    EXPECT_EQ(fast.getColor(63, 63), 200);
    EXPECT_EQ(fast.getColor(0, 0), 0);  // committed blocks are copied whole

    // A box across block edges into a smaller channel.
    TChannel small(4, 4);
    sPos d{0, 0};
    // The box meets four blocks at its centre. Channel pixel (1, 1) is mask pixel (63, 63), (2, 2)
    // is (64, 64), and (2, 0) is (64, 62) in the block with fill value 50.
    sBox b{62, 62, 4, 4};
    EXPECT_TRUE(m.copyTo(small, d, b, false));
    EXPECT_EQ(small.getColor(1, 1), 200);
    EXPECT_EQ(small.getColor(2, 2), 201);
    EXPECT_EQ(small.getColor(2, 0), 50);
    EXPECT_EQ(m.getCommitCount(), 2);
}

TEST_F(BlockVCHTest, CopyAreaKeepsWholeFillBlocksUncommitted) {
    CBlockVCH src(200, 100);
    sBox whole{64, 0, 64, 64};
    ASSERT_TRUE(src.fillArea(whole, 255));  // block (1, 0): fill value 255
    ASSERT_TRUE(src.setPixel(10, 10, 77));
    CBlockVCH dst(200, 100);
    EXPECT_TRUE(dst.copyArea(src, 0, 0));
    EXPECT_EQ(dst.getCommitCount(), 1);
    EXPECT_TRUE(committed(dst, 0, 0));
    EXPECT_FALSE(committed(dst, 1, 0));
    EXPECT_EQ(dst.getColor(100, 10), 255);
    EXPECT_EQ(dst.getColor(10, 10), 77);

    // Shifted by 32: each fill block now covers halves of two destination blocks.
    CBlockVCH moved(200, 100);
    // The fill block moves from 64 .. 127 to 96 .. 159. The checks at 95, 96, 159 and 160 pin down
    // both ends.
    EXPECT_TRUE(moved.copyArea(src, 32, 0));
    EXPECT_EQ(moved.getColor(95, 0), 0);
    EXPECT_EQ(moved.getColor(96, 0), 255);
    EXPECT_EQ(moved.getColor(159, 63), 255);
    EXPECT_EQ(moved.getColor(160, 0), 0);
    EXPECT_EQ(moved.getColor(42, 10), 77);

    // A mixing put: maximum.
    CBlockVCH mx(200, 100);
    sBox part{60, 0, 10, 10};
    ASSERT_TRUE(mx.fillArea(part, 100));
    sPos d{0, 0};
    sBox b{0, 0, 200, 100};
    // The put sees the value already there: at (60, 0) the source is 0 and 100 stays, at (64, 0)
    // 255 beats 100, and at (10, 10) 77 beats 0.
    EXPECT_TRUE(mx.copyArea(src, d, b, mixPixelMax));
    EXPECT_EQ(mx.getColor(60, 0), 100);
    EXPECT_EQ(mx.getColor(64, 0), 255);
    EXPECT_EQ(mx.getColor(10, 10), 77);
}

TEST_F(BlockVCHTest, CopyLineRunsAcrossBlocksAndStopsAtTheEdge) {
    CBlockVCH m(100, 100);
    uint8_t src[10];
    for (int i = 0; i < 10; ++i) src[i] = uint8_t(i + 1);
    // The line is split at x = 64: four bytes go to block (0, 0) and six to block (1, 0). A split
    // that restarted the source would show in the values, which run from 1 to 10.
    EXPECT_EQ(m.copyLine(60, 5, src, 10), 10);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(m.getColor(60 + i, 5), i + 1);
    EXPECT_EQ(m.getCommitCount(), 2);
    EXPECT_EQ(m.copyLine(95, 6, src, 10), 5);
    EXPECT_EQ(m.getColor(99, 6), 5);
    EXPECT_EQ(m.copyLine(0, 100, src, 10), 0);
    // A start left of the image writes nothing at all; the line is not trimmed on that side as it
    // is on the right.
    EXPECT_EQ(m.copyLine(-1, 0, src, 10), 0);
    uint8_t back[10] = {};
    EXPECT_EQ(m.getLine(60, 5, back, 10), 10);
    EXPECT_EQ(std::memcmp(back, src, 10), 0);
    EXPECT_EQ(m.getLine(98, 5, back, 10), 2);
}

TEST_F(BlockVCHTest, CopyConstructorCopiesBlocksAndFillValues) {
    CBlockVCH a(150, 70);
    ASSERT_TRUE(a.setPixel(140, 69, 8));
    sBox b{64, 0, 64, 64};
    ASSERT_TRUE(a.fillArea(b, 33));
    CBlockVCH c(a);
    ASSERT_TRUE(c.isEnable());
    EXPECT_EQ(c.getCommitCount(), 1);
    EXPECT_EQ(c.getColor(140, 69), 8);
    EXPECT_EQ(c.getColor(100, 10), 33);
    // Writing to the copy after the comparison shows that its committed blocks have memory of
    // their own.
    ASSERT_TRUE(c.setPixel(140, 69, 9));
    EXPECT_EQ(a.getColor(140, 69), 8);
}

// ---- reductions -----------------------------------------------------------------------------

TEST_F(BlockVCHTest, FilterSmallenPartAveragesWithZeroOutside) {
    CBlockVCH m(4, 4);
    sBox all{0, 0, 4, 4};
    ASSERT_TRUE(m.fillArea(all, 90));
    TMTC dst(2, 2);
    ASSERT_TRUE(dst.isEnable());
    // stepX = 4 x 1024 div 2 = 2048: columns 0..2 for pixel 0, 2..4 for pixel 1 (4 is outside).
    ASSERT_TRUE(m.FilterSmallenPart(dst, 0, 0, 2, 2, 0, 0, 4, 4));
    EXPECT_EQ(dst.getColor(0, 0), 90u * 0x010101u);
    EXPECT_EQ(dst.getColor(1, 0), 60u * 0x010101u);  // 6 x 90 / 9
    EXPECT_EQ(dst.getColor(0, 1), 60u * 0x010101u);
    EXPECT_EQ(dst.getColor(1, 1), 40u * 0x010101u);  // 4 x 90 / 9
    // The destination box starts at (5, 5), outside the 2 x 2 image, so nothing is left after
    // clipping and the call reports false.
    EXPECT_FALSE(m.FilterSmallenPart(dst, 5, 5, 2, 2, 0, 0, 4, 4));
}

TEST_F(BlockVCHTest, MakePreviewImgIsBilinearWithEdgeNeighboursReplaced) {
    CBlockVCH m(2, 1);
    ASSERT_TRUE(m.setPixel(1, 0, 200));
    TMTC dst(4, 1);
    ASSERT_TRUE(m.makePreviewImg(dst, {0, 0, 4, 1}, {0, 0, 2, 1}));
    // Scale 2: source positions 0, 0.5, 1, 1.5; at 1.5 the right neighbour lies beyond the edge
    // and is replaced by the pixel itself.
    const uint32_t want[4] = {0xFF000000u, 0xFF646464u, 0xFFC8C8C8u, 0xFFC8C8C8u};
    // At position 0.5 the mean of 0 and 200 is 100, or 0x64; at 1 and 1.5 it is 200, or 0xC8. The
    // alpha byte is set to 0xFF throughout.
    for (int x = 0; x < 4; ++x) EXPECT_EQ(dst.getColor(x, 0), want[x]) << x;
}

TEST_F(BlockVCHTest, FilterSmallenHQTakesSixteenSamplesAndShrinks) {
    CBlockVCH src(8, 8);
    sBox q{0, 0, 4, 4};
    ASSERT_TRUE(src.fillArea(q, 255));
    // One zero among the sixteen samples of the first quadrant makes the average sensitive to a
    // missed or doubled sample: 15 x 255 = 3825, and 3825 div 16 = 239.
    ASSERT_TRUE(src.setPixel(3, 3, 0));
    CBlockVCH dst(2, 2);
    // stepX = 8192 div 2 = 4096, subX = 2048 div 2 = 1024: pixel (m, l) samples its 4 x 4 quadrant.
    ASSERT_TRUE(src.FilterSmallenHQ(dst));
    EXPECT_EQ(dst.getColor(0, 0), 239);  // 15 x 255 div 16
    EXPECT_EQ(dst.getColor(1, 0), 0);
    EXPECT_EQ(dst.getColor(1, 1), 0);

    CBlockVCH zero(8, 8);
    CBlockVCH dz(2, 2);
    ASSERT_TRUE(zero.FilterSmallenHQ(dz));
    EXPECT_EQ(dz.getCommitCount(), 0);  // the uniform result was given back
}

// ---- growing and shrinking ------------------------------------------------------------------

TEST_F(BlockVCHTest, InflateGrowsASinglePixelToASquare) {
    CBlockVCH src(200, 100);
    ASSERT_TRUE(src.setPixel(5, 5, 255));
    using Fn = bool (CBlockVCH::*)(const CBlockVCH&);
    // Member pointers let the three variants share one set of expectations. The pixel lies well
    // inside its block, where they must all agree; the next test covers the edge, where the old
    // form differs.
    const Fn fns[] = {&CBlockVCH::makeInflateFast, &CBlockVCH::makeInflate,
                      &CBlockVCH::makeInflateFast_Old};
    for (Fn fn : fns) {
        CBlockVCH dst(200, 100);
        ASSERT_TRUE((dst.*fn)(src));
        expectBox(dst, {4, 4, 3, 3}, 255);
        EXPECT_EQ(dst.getColor(3, 5), 0);
        EXPECT_EQ(dst.getColor(7, 5), 0);
        EXPECT_EQ(dst.getColor(5, 7), 0);
    }
}

TEST_F(BlockVCHTest, InflateAtABlockEdgeReachesTheNextBlock) {
    CBlockVCH src(200, 100);
    // Column 63 is the last of block (0, 0), so the grown square 62 .. 64 needs block (1, 0),
    // which holds nothing in the source.
    ASSERT_TRUE(src.setPixel(63, 10, 255));
    CBlockVCH fast(200, 100), plain(200, 100), old(200, 100);
    ASSERT_TRUE(fast.makeInflateFast(src));
    ASSERT_TRUE(plain.makeInflate(src));
    ASSERT_TRUE(old.makeInflateFast_Old(src));
    expectBox(fast, {62, 9, 3, 3}, 255);
    expectBox(plain, {62, 9, 3, 3}, 255);
    // The old form writes only the source's block area.
    expectBox(old, {62, 9, 2, 3}, 255);
    EXPECT_EQ(old.getColor(64, 10), 0);
}

TEST_F(BlockVCHTest, DeflateShrinksASquareByOnePixel) {
    CBlockVCH src(100, 100);
    sBox sq{10, 10, 10, 10};
    ASSERT_TRUE(src.fillArea(sq, 255));
    CBlockVCH a(100, 100), b(100, 100);
    ASSERT_TRUE(a.makeDeflate(src));
    ASSERT_TRUE(b.makeDeflateFast(src));
    for (CBlockVCH* m : {&a, &b}) {
        // The square covers 10 .. 19. Losing one pixel on every side leaves 11 .. 18, which is 8 x
        // 8.
        expectBox(*m, {11, 11, 8, 8}, 255);
        EXPECT_EQ(m->getColor(10, 15), 0);
        EXPECT_EQ(m->getColor(19, 15), 0);
    }
    CBlockVCH none(100, 100), out(100, 100);
    // A source with nothing set gives false from growing and shrinking alike, so callers must be
    // ready for false without a memory failure.
    EXPECT_FALSE(out.makeInflateFast(none));
    EXPECT_FALSE(out.makeDeflate(none));
}

TEST_F(BlockVCHTest, FastAndPlainFormsAgree) {
    CBlockVCH src(150, 90);
    uint32_t seed = 12345;
    for (int i = 0; i < 400; ++i) {
        // A fixed seed and unsigned arithmetic, which wraps by definition, give the same pixels on
        // every run, so a mismatch can be reproduced.
        seed = seed * 1103515245u + 12345u;
        const int32_t x = int32_t((seed >> 8) % 150);
        const int32_t y = int32_t((seed >> 20) % 90);
        ASSERT_TRUE(src.setPixel(x, y, (seed >> 4) & 0xFF));
    }
    CBlockVCH i1(150, 90), i2(150, 90), d1(150, 90), d2(150, 90);
    ASSERT_TRUE(i1.makeInflate(src));
    ASSERT_TRUE(i2.makeInflateFast(src));
    ASSERT_TRUE(d1.makeDeflate(src));
    ASSERT_TRUE(d2.makeDeflateFast(src));
    for (int32_t y = 0; y < 90; ++y) {
        for (int32_t x = 0; x < 150; ++x) {
            ASSERT_EQ(i1.getColor(x, y), i2.getColor(x, y)) << x << "," << y;
            ASSERT_EQ(d1.getColor(x, y), d2.getColor(x, y)) << x << "," << y;
        }
    }
}

// ---- from a layer image ---------------------------------------------------------------------

TEST_F(BlockVCHTest, MakeFromValueAndMaskReadTheLayerImage) {
    // At 40 pixels wide the layer spans two blocks of 32, and the two puts land in different ones.
    // It is smaller than the masks, so the area beyond it is exercised too.
    Layer32 layer(40, 10);
    ASSERT_TRUE(layer.isEnable());
    layer.put(1, 1, 0x80C8C8C8);  // grey 200, alpha 128
    layer.put(35, 2, 0xFF000000);
    CBlockVCH v(100, 100), inv(100, 100), mask(100, 100);
    ASSERT_TRUE(v.makeFromValue(layer, false));
    ASSERT_TRUE(inv.makeFromValue(layer, true));
    ASSERT_TRUE(mask.makeFromMask(layer));
    EXPECT_EQ(v.getColor(1, 1), 100);   // 128 x 200 div 255 = 100
    EXPECT_EQ(inv.getColor(1, 1), 27);  // 128 x 55 div 255 = 27
    EXPECT_EQ(mask.getColor(1, 1), 128);
    EXPECT_EQ(v.getColor(35, 2), 0);  // black, opaque
    // Black inverts to 255, and with full alpha 255 x 255 div 255 = 255, so opaque black is
    // selected completely in the inverted mask and not at all in the plain one.
    EXPECT_EQ(inv.getColor(35, 2), 255);
    EXPECT_EQ(mask.getColor(35, 2), 255);
    EXPECT_EQ(v.getColor(0, 0), 0);       // white with alpha 0 (the fill colour)
    EXPECT_EQ(mask.getColor(50, 50), 0);  // outside the layer: untouched
    CBlockVCH other(10, 10);
    EXPECT_FALSE(v.makeFromMask(other));  // not a 32-bit image
}

TEST_F(BlockVCHTest, SaveBmpWritesAnEightBitFile) {
    CBlockVCH m(5, 2);
    ASSERT_TRUE(m.setPixel(0, 0, 9));
    // The process id in the name keeps test processes that run at the same time from writing to
    // the same file.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("blockvch_test_" + std::to_string(::getpid()) + ".bmp"))
                                 .string();
    ASSERT_TRUE(m.saveBmp(path));
    // Rows of a BMP are padded to a multiple of 4 bytes, so 5 pixels take 8. EXPECT rather than
    // ASSERT lets the test go on to remove the file when the size is wrong.
    EXPECT_EQ(std::filesystem::file_size(path), 1094u);  // 14 + 40 + 1024 + 2 x 8
    std::filesystem::remove(path);
}
