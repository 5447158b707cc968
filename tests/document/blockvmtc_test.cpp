/*
 * Checks a layer image kept as a grid of 32 x 32 pixel blocks, where a block is either one fill
 * colour or 4096 bytes of committed memory. A test builds an image, edits or reads it, and then
 * looks at the pixels, and often also at the number of committed blocks and the rectangles held by
 * the tracer, because an edit can give the right pixels and still commit too much. Reads must
 * commit nothing, and edits that cover a block's visible part must stay on its fill colour. The
 * last tests make commits fail through failNextCommits and follow the result through the return
 * value, the fixture's warning count and the pixels.
 */
#include "document/image/blockvmtc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>
#include <vector>

#include "blockvmtc_fixture.h"
#include "document/image/blockvmtc_view.h"
#include "foundation/geometry.h"

namespace {

// White with alpha 0, the fill colour of a new image. Blocks that hold just this colour are not
// visible, so the tracer leaves them out.
constexpr uint32_t kWhite0 = 0x00FFFFFF;

// ---- construction and sizes -----------------------------------------------------------------

TEST_F(BlockVMTCTest, NewImageHasItsGridUncommitted) {
    // 100 div 32 is 3 with 4 left over, so there are four columns and the last is 4 pixels wide;
    // 50 gives two rows, the last 18 high.
    CBlockVMTC img(100, 50);
    ASSERT_TRUE(img.isEnable());
    EXPECT_EQ(img.getRepSize().x, 4);
    EXPECT_EQ(img.getRepSize().y, 2);
    EXPECT_EQ(img.getBlockCount(), 8);
    EXPECT_EQ(img.getCommitCount(), 0);
    EXPECT_EQ(img.getInitColor(), kWhite0);
    EXPECT_EQ(img.getRectTrace().cnt, 0);
    // The last column's box is cut to the image, its memory is the full unit.
    const SBlockPack* p = img.getBlockPack(3, 1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->box.x, 96);
    EXPECT_EQ(p->box.y, 32);
    EXPECT_EQ(p->box.w, 4);
    EXPECT_EQ(p->box.h, 18);
    EXPECT_EQ(p->vLength, 32u * 32u * 4u);
}

// INT32_MAX is in the table because rounding such a side up to whole blocks would overflow if it
// were done before the range check. -32 is a whole number of blocks but still no valid side.
TEST_F(BlockVMTCTest, SidesOutsideOneToTenThousandAreRefused) {
    const struct {
        int32_t w, h;
        bool ok;
    } cases[] = {
        {1, 1, true},      {10000, 1, true},      {1, 10000, true}, {0, 10, false},
        {10, 0, false},    {-1, 5, false},        {5, -32, false},  {10001, 5, false},
        {5, 10001, false}, {INT32_MAX, 1, false},
    };
    for (const auto& c : cases) {
        CBlockVMTC img(c.w, c.h);
        EXPECT_EQ(img.isEnable(), c.ok) << c.w << "x" << c.h;
        // A refused image is still an object that can be called: it has no blocks, its reads give
        // 0 instead of the white of a new image, and its writes report false.
        if (!c.ok) {
            EXPECT_EQ(img.getBlockCount(), 0);
            EXPECT_EQ(img.getColor(0, 0), 0u);
            EXPECT_EQ(img.PixelGet(0, 0), 0u);
            EXPECT_EQ(img.seekPixel(0, 0), nullptr);
            EXPECT_FALSE(img.setPixel(0, 0, 1));
            EXPECT_FALSE(img.fillImageAll(0));
        }
    }
}

TEST_F(BlockVMTCTest, CopyTakesBlocksAndFillColours) {
    // 70 x 40 gives 3 x 2 blocks, and the last one shows only x 64..69 and y 32..39.
    CBlockVMTC src(70, 40);
    ASSERT_TRUE(src.setPixel(5, 5, 0xFF112233));
    sBox whole{64, 32, 6, 8};  // block (2, 1) whole: only its fill colour changes
    ASSERT_TRUE(src.setAlpha(whole, 0x40));
    CBlockVMTC copy(src);
    ASSERT_TRUE(copy.isEnable());
    // Only block (0, 0) was written pixel by pixel. Block (2, 1) differs by its fill colour alone,
    // so the copy must carry that colour over without committing memory for it.
    EXPECT_EQ(copy.getCommitCount(), 1);
    EXPECT_EQ(copy.getColor(5, 5), 0xFF112233u);
    EXPECT_EQ(copy.getColor(6, 5), kWhite0);
    EXPECT_EQ(bgOf(copy, 2, 1), 0x40FFFFFFu);
    EXPECT_EQ(traced(copy), traced(src));
}

TEST_F(BlockVMTCTest, ResizeStartsAnEmptyGrid) {
    CBlockVMTC img(40, 40);
    ASSERT_TRUE(img.setPixel(1, 1, 0xFF000000));
    // The old contents are dropped, not moved: the pixel written at (1, 1) would lie inside the
    // new size, yet no block is committed afterwards.
    ASSERT_TRUE(img.Resize(70, 10));
    EXPECT_EQ(img.getRepSize().x, 3);
    EXPECT_EQ(img.getRepSize().y, 1);
    EXPECT_EQ(img.getCommitCount(), 0);
    EXPECT_EQ(img.getRectTrace().cnt, 0);
    // allSize is the image's width of 70, not the 96 pixels that the three columns span.
    EXPECT_EQ(img.getRectTrace().allSize.x, 70);
    // A refused Resize does not keep the former 70 x 10 image. A caller that gets false is left
    // with a disabled one.
    EXPECT_FALSE(img.Resize(0, 10));
    EXPECT_FALSE(img.isEnable());
}

TEST_F(BlockVMTCTest, BlockViewShowsTheBlockMemory) {
    CBlockVMTC img(40, 40);
    // The pack and its view are fetched once and then used across a commit and a shrink, so both
    // must stay at the same address while the block's memory comes and goes.
    const SBlockPack* p = img.getBlockPack(1, 0);
    ASSERT_NE(p, nullptr);
    const TVMTC* v = CBlockVMTC::view(p);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->blockPack, p);
    EXPECT_FALSE(v->isEnable());  // no memory yet
    ASSERT_TRUE(img.setPixel(33, 2, 0xFF0000FF));
    EXPECT_TRUE(v->isEnable());
    EXPECT_EQ(v->m_pBuffer, p->vAddr.get());
    EXPECT_EQ(v->m_dwWidth, 32);
    EXPECT_EQ(v->m_dwHeight, 32);
    // The line step counts pixels, while m_pTable counts bytes: row 3 starts at 3 x 32 x 4 = 384.
    EXPECT_EQ(v->getSkipLineSize(), 32);
    EXPECT_TRUE(v->isTopDown());
    EXPECT_EQ(v->getImageDataBytes(), 4096u);
    EXPECT_EQ(v->m_pTable[3], 3 * 32 * 4);
    // The view has coordinates of its own block: image pixel (33, 2) is (33 - 32, 2) = (1, 2)
    // here.
    EXPECT_EQ(v->getColor(1, 2), 0xFF0000FFu);
    // The view shows memory that the block holds through vAddr, so it must not take another size
    // by itself.
    EXPECT_FALSE(const_cast<TVMTC*>(v)->Resize(8, 8));
    img.shrinkMemory();  // the block is not uniform: kept
    EXPECT_TRUE(v->isEnable());
    // Writing the fill colour back makes the block uniform but does not free it. The memory goes
    // only with shrinkMemory, and the view's pointer must then be null rather than point at freed
    // memory.
    ASSERT_TRUE(img.setPixel(33, 2, kWhite0));
    EXPECT_EQ(img.shrinkMemory(), 1);
    EXPECT_FALSE(v->isEnable());
    EXPECT_EQ(v->m_pBuffer, nullptr);
}

// ---- pixel access ---------------------------------------------------------------------------

TEST_F(BlockVMTCTest, ReadsOutsideTheImage) {
    CBlockVMTC img(100, 50);
    // Block (3, 0) reaches x = 127 of the grid; its fill colour is made distinct.
    sBox b3{96, 0, 4, 32};
    // The box covers all that is visible of block (3, 0), so the edit changes the fill colour and
    // commits nothing.
    ASSERT_TRUE(img.fillImage(b3, 0x00123456));
    EXPECT_EQ(img.getCommitCount(), 0);
    // The three readers differ outside the image. getColor checks against the 128 x 64 grid and
    // gives 0 beyond it; getColor2 checks against the 100 x 50 image and gives transparent white;
    // PixelGet clamps to the nearest edge pixel, so (128, 0) reads (99, 0) in block (3, 0).
    const struct {
        int32_t x, y;
        uint32_t color, color2, pixelGet;
    } cases[] = {
        {99, 49, kWhite0, kWhite0, kWhite0},
        {99, 0, 0x00123456, 0x00123456, 0x00123456},
        {100, 0, 0x00123456, kWhite0, 0x00123456},  // inside the grid, outside the image
        {127, 31, 0x00123456, kWhite0, 0x00123456},
        {128, 0, 0, kWhite0, 0x00123456},  // outside the grid
        {-1, 0, 0, kWhite0, kWhite0},      // logical shift: far outside
        {0, -1, 0, kWhite0, kWhite0},
        {5000, 5000, 0, kWhite0, kWhite0},  // clamped to (99, 49)
    };
    for (const auto& c : cases) {
        EXPECT_EQ(img.getColor(c.x, c.y), c.color) << c.x << "," << c.y;
        EXPECT_EQ(img.getColor2(c.x, c.y), c.color2) << c.x << "," << c.y;
        EXPECT_EQ(img.PixelGet(c.x, c.y), c.pixelGet) << c.x << "," << c.y;
    }
    EXPECT_EQ(img.getCommitCount(), 0);
}

TEST_F(BlockVMTCTest, SetPixelCommitsOneBlockFilledWithItsColour) {
    CBlockVMTC img(100, 50);
    ASSERT_TRUE(img.setPixel(40, 40, 0xFF102030));
    EXPECT_EQ(img.getCommitCount(), 1);
    // 40 div 32 = 1 on both axes, so this is the one block that may have memory.
    EXPECT_TRUE(isCommitted(img, 1, 1));
    expectPixels(img,
                 [](int32_t x, int32_t y) { return (x == 40 && y == 40) ? 0xFF102030u : kWhite0; });
    // The tracer holds that block's box, cut to the image.
    EXPECT_EQ(traced(img), std::vector<std::string>{"(32,32,64,50)"});
    // Pixels beyond the edge inside the block's memory also show the fill colour.
    EXPECT_EQ(img.getColor(63, 63), kWhite0);
}

TEST_F(BlockVMTCTest, SeekPixelClampsAndSeekPixelNCRefusesOutside) {
    CBlockVMTC img(40, 40);
    EXPECT_EQ(img.seekPixelNC(40, 0), nullptr);
    EXPECT_EQ(img.seekPixelNC(-1, 0), nullptr);
    EXPECT_EQ(img.getCommitCount(), 0);
    // seekPixel returns an address to write through, so it has to commit the block even before
    // anything is written.
    psBGRA p = img.seekPixel(-7, 100);  // (0, 39)
    ASSERT_NE(p, nullptr);
    *p = sBGRA::fromWord(0xFF0A0B0C);
    EXPECT_EQ(img.getColor(0, 39), 0xFF0A0B0Cu);
    EXPECT_TRUE(isCommitted(img, 0, 1));
    // Unlike seekPixel, setPixel does not clamp: a position outside is refused, and the commit
    // count below stays at the one block from before.
    EXPECT_FALSE(img.setPixel(40, 40, 0));
    EXPECT_FALSE(img.setPixel(-1, 3, 0));
    EXPECT_EQ(img.getCommitCount(), 1);
}

TEST_F(BlockVMTCTest, PixelGetYIsTheGreyOfPixelOrFill) {
    CBlockVMTC img(64, 32);
    // calcGray = (R x 19595 + G x 38469 + B x 7472) >> 16.
    ASSERT_TRUE(img.setPixel(1, 1, 0xFFFF0000));  // R 255: 4996725 >> 16 = 76
    // Alpha plays no part in the grey value, as this pixel and the next have alpha 0. The three
    // weights add up to 65536, which is why white comes out as exactly 255.
    ASSERT_TRUE(img.setPixel(2, 1, 0x0000FF00));  // G 255: 9809595 >> 16 = 149
    ASSERT_TRUE(img.setPixel(3, 1, 0x000000FF));  // B 255: 1905360 >> 16 = 29
    EXPECT_EQ(img.PixelGetY(1, 1), 76);
    EXPECT_EQ(img.PixelGetY(2, 1), 149);
    EXPECT_EQ(img.PixelGetY(3, 1), 29);
    // Uncommitted block of white: 255 x 65536 >> 16.
    EXPECT_EQ(img.PixelGetY(40, 5), 255);
    // The box is block (1, 0) as a whole, so the next grey value comes from a changed fill colour
    // and the block is still uncommitted at the end.
    sBox b{32, 0, 32, 32};
    ASSERT_TRUE(img.fillImage(b, 0x00000080));  // B 128: 956416 >> 16 = 14
    EXPECT_EQ(img.PixelGetY(40, 5), 14);
    EXPECT_TRUE(isCommitted(img, 0, 0));
    EXPECT_FALSE(isCommitted(img, 1, 0));
}

// ---- a large image holds only what was written -----------------------------------------------

TEST_F(BlockVMTCTest, LargeImageHoldsOnlyTheBlocksItTouched) {
    CBlockVMTC img(10000, 10000);
    ASSERT_TRUE(img.isEnable());
    // 312 blocks reach only 312 x 32 = 9984 pixels, so a 313th is needed for the last 16.
    EXPECT_EQ(img.getBlockCount(), 313 * 313);
    // One 100 x 100 area at (5000, 5000): columns and rows 5000 div 32 = 156 .. 5099 div 32 =
    // 159, 4 x 4 blocks.
    for (int32_t y = 5000; y < 5100; ++y)
        for (int32_t x = 5000; x < 5100; ++x) ASSERT_TRUE(img.setPixel(x, y, 0xFF204060));
    EXPECT_EQ(img.getCommitCount(), 16);
    for (int32_t by = 156; by <= 159; ++by)
        for (int32_t bx = 156; bx <= 159; ++bx) EXPECT_TRUE(isCommitted(img, bx, by));
    static_assert(std::is_same_v<decltype(img.getImageDataBytes()), uint64_t>);
    // 65536 bytes, where the whole grid would take 313 x 313 x 4096 = 401281024.
    EXPECT_EQ(img.getImageDataBytes(), 16u * 4096u);
    // Block edges, not the written area: 156 x 32 = 4992 and 160 x 32 = 5120. Neighbouring blocks
    // are merged as they are committed, so a single rectangle is left.
    EXPECT_EQ(traced(img), std::vector<std::string>{"(4992,4992,5120,5120)"});

    // Reads anywhere else give the fill colour and commit nothing.
    EXPECT_EQ(img.getColor(0, 0), kWhite0);
    EXPECT_EQ(img.getColor(9999, 9999), kWhite0);
    // Clamped to (9999, 0), which lies in an untouched block.
    EXPECT_EQ(img.PixelGet(20000, -3), kWhite0);
    EXPECT_EQ(img.getColor2(4991, 5000), kWhite0);
    EXPECT_EQ(img.getColor(5000, 5000), 0xFF204060u);
    EXPECT_EQ(img.getColor(5100, 5099), kWhite0);  // same block, outside the area
    EXPECT_EQ(img.PixelGetY(123, 4567), 255);
    std::vector<uint8_t> line(10000);
    // Channel 3 is alpha, which is 0 in the fill colour, so the whole row has to read as zeros.
    EXPECT_EQ(img.getLine(0, 7000, 3, line.data(), 10000), 10000);
    EXPECT_TRUE(std::all_of(line.begin(), line.end(), [](uint8_t v) { return v == 0; }));
    sRect r;
    // findRect narrows down to the visible pixels, with right and bottom exclusive, while
    // findBlockRect below stops at block edges.
    ASSERT_TRUE(img.findRect(r));
    EXPECT_TRUE(sameRect(r, {5000, 5000, 5100, 5100})) << str(r);
    ASSERT_TRUE(img.findBlockRect(r));
    EXPECT_TRUE(sameRect(r, {4992, 4992, 5120, 5120})) << str(r);
    EXPECT_EQ(img.getCommitCount(), 16);

    // Whole-image edits stay on the fill colours where nothing was written.
    ASSERT_TRUE(img.fillImageAll(0x00FF0000));
    // The fill covers every block whole, so untouched blocks change by their fill colour and the
    // 16 committed ones are rewritten in place. Alpha is kept: the drawn pixel becomes 0xFFFF0000,
    // but (4992, 4992), in a committed block yet never drawn, stays at alpha 0.
    EXPECT_EQ(img.getCommitCount(), 16);
    EXPECT_EQ(img.getColor(0, 0), 0x00FF0000u);
    EXPECT_EQ(img.getColor(5000, 5000), 0xFFFF0000u);
    EXPECT_EQ(img.getColor(4992, 4992), 0x00FF0000u);
}

// ---- the tracer -----------------------------------------------------------------------------

TEST_F(BlockVMTCTest, TracerAfterWrites) {
    const struct {
        const char* name;
        std::vector<sPos> writes;
        std::vector<std::string> rects;
    } cases[] = {
        {"one block", {{0, 0}}, {"(0,0,32,32)"}},
        {"two pixels of one block", {{1, 1}, {30, 30}}, {"(0,0,32,32)"}},
        {"corner neighbours merge", {{0, 0}, {40, 40}}, {"(0,0,64,64)"}},
        {"side neighbours merge", {{0, 0}, {40, 0}}, {"(0,0,64,32)"}},
        {"apart stay apart", {{0, 0}, {100, 100}}, {"(0,0,32,32)", "(96,96,128,128)"}},
        {"edge block cut to the image", {{199, 199}}, {"(192,192,200,200)"}},
        // Four apart, then a fifth that joins the nearest: (64,0)-(96,32) and (0,64)-(32,96)
        // lie at the same gap from (64,64)-(96,96) and have the same area; the first held wins.
        {"a fifth joins the nearest",
         {{0, 0}, {64, 0}, {128, 0}, {0, 64}, {64, 64}},
         {"(0,0,32,32)", "(0,64,32,96)", "(128,0,160,32)", "(64,0,96,96)"}},
    };
    for (const auto& c : cases) {
        CBlockVMTC img(200, 200);
        for (const sPos& p : c.writes) ASSERT_TRUE(img.setPixel(p.X, p.Y, 0xFF000000));
        std::vector<std::string> want = c.rects;
        // The traced rectangles are compared as sorted text, so the order in which the tracer
        // holds them does not matter. As text, \"(128,\" sorts before \"(64,\".
        std::sort(want.begin(), want.end());
        EXPECT_EQ(traced(img), want) << c.name;
        // Rebuilt in grid order, the same rectangles come out.
        EXPECT_EQ(img.setupTraceRect(), int32_t(want.size())) << c.name;
        EXPECT_EQ(traced(img), want) << c.name;
    }
}

TEST_F(BlockVMTCTest, TracerFollowsFillColoursWithAlpha) {
    CBlockVMTC img(100, 50);
    sBox b{32, 0, 32, 32};
    // A block can be traced without being committed: what counts here is a fill colour with alpha.
    // Setting alpha back to 0 must therefore take the rectangle away again.
    ASSERT_TRUE(img.setAlpha(b, 255));
    EXPECT_EQ(img.getCommitCount(), 0);
    EXPECT_EQ(traced(img), std::vector<std::string>{"(32,0,64,32)"});
    ASSERT_TRUE(img.setAlpha(b, 0));
    EXPECT_EQ(img.getRectTrace().cnt, 0);
    // PixelFill writes all four channels, so every block becomes visible. The merged rectangle is
    // cut to 100 x 50 although the grid spans 128 x 64.
    img.PixelFill(0xFF000000);
    EXPECT_EQ(traced(img), std::vector<std::string>{"(0,0,100,50)"});
}

TEST_F(BlockVMTCTest, IntersectTraceRect) {
    CBlockVMTC img(100, 50);
    ASSERT_TRUE(img.setPixel(40, 40, 0xFF000000));  // traced (32, 32, 64, 50)
    sPos d{5, 5};
    sBox b{40, 0, 100, 100};
    // The box x 40..139, y 0..99 meets the traced x 32..63, y 32..49 in x 40..63, y 32..49. The
    // position must move by as much as the box's corner does, or source and destination would no
    // longer match: 5 + 32 = 37 in y.
    ASSERT_TRUE(img.intersectTraceRect(0, d, b));
    EXPECT_EQ(b.x, 40);
    EXPECT_EQ(b.y, 32);
    EXPECT_EQ(b.w, 24);
    EXPECT_EQ(b.h, 18);
    EXPECT_EQ(d.X, 5);   // the corner did not move in x
    EXPECT_EQ(d.Y, 37);  // and moved 32 down
    sPos d2{1, 2};
    sBox far{0, 0, 10, 10};
    // With no overlap, neither the box nor the position may change, so a caller can go on to the
    // next rectangle with the same values.
    EXPECT_FALSE(img.intersectTraceRect(0, d2, far));
    EXPECT_EQ(far.w, 10);
    EXPECT_EQ(d2.X, 1);
    // One rectangle is held, so 0 is the only valid index.
    EXPECT_FALSE(img.intersectTraceRect(1, d2, b));
    EXPECT_FALSE(img.intersectTraceRect(-1, d2, b));
}

// ---- box edits ------------------------------------------------------------------------------

TEST_F(BlockVMTCTest, WholeImageEditsOnANewImageCommitNothing) {
    const struct {
        const char* name;
        bool (*edit)(CBlockVMTC&);
        uint32_t bg;
        bool visible;
    } cases[] = {
        {"fillImageAll keeps alpha 0", [](CBlockVMTC& i) { return i.fillImageAll(0xFF123456); },
         0x00123456, false},
        {"setAlphaAll", [](CBlockVMTC& i) { return i.setAlphaAll(255); }, 0xFFFFFFFF, true},
        {"setAlphaAll uses the low byte", [](CBlockVMTC& i) { return i.setAlphaAll(0x1234); },
         0x34FFFFFF, true},
        {"FilterXor of the alpha", [](CBlockVMTC& i) { return i.FilterXor(0xFF000000); },
         0xFFFFFFFF, true},
        {"FilterXor of the colour", [](CBlockVMTC& i) { return i.FilterXor(0x00FF00FF); },
         0x0000FF00, false},
        {"clearImage LM_ADD", [](CBlockVMTC& i) { return i.clearImage(LM_ADD); }, 0x00000000,
         false},
        {"clearImage LM_OVLY", [](CBlockVMTC& i) { return i.clearImage(LM_OVLY); }, 0x007F7F7F,
         false},
        {"clearImage takes the mode's low 7 bits",
         [](CBlockVMTC& i) { return i.clearImage(TLayerMode(0x80 | LM_SUB)); }, 0x00000000, false},
    };
    for (const auto& c : cases) {
        CBlockVMTC img(100, 50);
        ASSERT_TRUE(c.edit(img)) << c.name;
        EXPECT_EQ(img.getCommitCount(), 0) << c.name;
        // All eight blocks are checked, including those cut by the image edge, since a whole-image
        // edit must treat them as fully covered.
        for (int32_t by = 0; by < 2; ++by)
            for (int32_t bx = 0; bx < 4; ++bx) EXPECT_EQ(bgOf(img, bx, by), c.bg) << c.name;
        sRect r;
        EXPECT_EQ(img.findBlockRect(r), c.visible) << c.name;
        EXPECT_EQ(img.findVisibleRect(r), c.visible) << c.name;
        if (c.visible) {
            // r was last written by findVisibleRect. On uncommitted blocks it answers in whole
            // blocks, so the result is the 128 x 64 grid and not the 100 x 50 image.
            EXPECT_TRUE(sameRect(r, {0, 0, 128, 64})) << c.name << str(r);
        }
    }
}

TEST_F(BlockVMTCTest, PartialBoxEditsCommitAndChangeOnlyTheBox) {
    // The inside value is what each pixel of the box must hold afterwards: for a mask, the old
    // bits outside the mask joined with the data bits inside it. White with mask 0xFF000000 and
    // data 0x7F000000 gives 0x7FFFFFFF. For xor cases data is not used.
    struct Case {
        const char* name;
        sBox box;
        uint32_t mask, data;
        bool isXor;
        uint32_t inside;
        int32_t commits;
    };
    // The commit counts are the blocks touched in part. The xor box is cut to x 95..99, y 20..39,
    // which crosses the borders at 96 and 32 and so touches four blocks.
    const Case cases[] = {
        {"fill inside one block", {10, 10, 5, 5}, 0x00FFFFFF, 0x00112233, false, 0x00112233, 1},
        {"fill across four blocks", {30, 30, 4, 4}, 0x00FFFFFF, 0x00112233, false, 0x00112233, 4},
        {"all bits", {30, 0, 4, 1}, 0xFFFFFFFF, 0x80445566, false, 0x80445566, 2},
        {"alpha", {0, 45, 100, 5}, 0xFF000000, 0x7F000000, false, 0x7FFFFFFF, 4},
        {"xor", {95, 20, 10, 20}, 0xFF0000FF, 0, true, 0xFFFFFF00, 4},
    };
    for (const Case& c : cases) {
        CBlockVMTC img(100, 50);
        sBox b = c.box;
        const bool ok = c.isXor ? img.effectXor(b, c.mask) : img.maskImage(b, c.mask, c.data);
        ASSERT_TRUE(ok) << c.name;
        EXPECT_EQ(img.getCommitCount(), c.commits) << c.name;
        // The expected box is clipped separately from b, because the edit takes b by reference and
        // cuts it too. A caller that reuses its box gets the cut one: 10 wide from x 95 comes back
        // 5 wide.
        sBox clipped = c.box;
        clipBoxToSize(clipped, 100, 50);
        expectPixels(img, [&](int32_t x, int32_t y) {
            return boxContains(clipped, x, y) ? c.inside : kWhite0;
        });
        // The box was clipped in place.
        EXPECT_EQ(b.w, clipped.w) << c.name;
        EXPECT_EQ(b.h, clipped.h) << c.name;
    }
}

TEST_F(BlockVMTCTest, EditCoveringAWholeEdgeBlockStaysOnItsFillColour) {
    CBlockVMTC img(100, 50);
    // Coverage is judged by the visible 4 x 18 pixels, not by the 32 x 32 of the block's memory.
    sBox edge{96, 32, 4, 18};  // block (3, 1) cut to the image
    ASSERT_TRUE(img.fillImage(edge, 0x00ABCDEF));
    EXPECT_EQ(img.getCommitCount(), 0);
    EXPECT_EQ(bgOf(img, 3, 1), 0x00ABCDEFu);
    // One row short: y 32..48 leaves row 49 with its old alpha, so one fill colour can no longer
    // describe the block and it has to be committed.
    sBox part{96, 32, 4, 17};
    ASSERT_TRUE(img.setAlpha(part, 9));
    EXPECT_EQ(img.getCommitCount(), 1);
    EXPECT_EQ(img.getColor(97, 48), 0x09ABCDEFu);
    EXPECT_EQ(img.getColor(97, 49), 0x00ABCDEFu);
}

TEST_F(BlockVMTCTest, EditsOfCommittedBlocksAndBoxesOutside) {
    CBlockVMTC img(100, 50);
    ASSERT_TRUE(img.setPixel(5, 5, 0x80ABCDEF));
    ASSERT_TRUE(img.clearImage(LM_ADD));
    // clearImage replaces the colour and keeps each pixel's alpha: 0x80 here, and 0 at the
    // neighbour in the same block.
    EXPECT_EQ(img.getColor(5, 5), 0x80000000u);
    EXPECT_EQ(img.getColor(6, 5), 0x00000000u);
    EXPECT_EQ(img.getCommitCount(), 1);
    sBox outside{200, 0, 10, 10};
    // False also means that nothing was left of the box after clipping, whether it lay outside or
    // had no width.
    EXPECT_FALSE(img.fillImage(outside, 0));
    sBox empty{10, 10, 0, 5};
    EXPECT_FALSE(img.effectXor(empty, 0xFFFFFFFF));
}

TEST_F(BlockVMTCTest, PixelFillCommitsNothing) {
    CBlockVMTC img(100, 50);
    ASSERT_TRUE(img.setPixel(70, 10, 0x11223344));
    img.PixelFill(0xFF00FF00);
    // The committed block is overwritten in place and keeps its memory even though it is now
    // uniform. Alpha is replaced as well, unlike with fillImageAll.
    EXPECT_EQ(img.getCommitCount(), 1);
    expectPixels(img, [](int32_t, int32_t) { return 0xFF00FF00u; });
    EXPECT_EQ(bgOf(img, 0, 0), 0xFF00FF00u);
}

// ---- memory ---------------------------------------------------------------------------------

TEST_F(BlockVMTCTest, ShrinkMemoryGivesUniformBlocksBack) {
    CBlockVMTC img(100, 50);
    // Block (1, 1): written, then back to the fill colour.
    ASSERT_TRUE(img.setPixel(40, 40, 0xFF102030));
    ASSERT_TRUE(img.setPixel(40, 40, kWhite0));
    // Block (0, 0): every pixel set to one colour.
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 32; ++x) ASSERT_TRUE(img.setPixel(x, y, 0x80010203));
    // Block (2, 0): two colours.
    ASSERT_TRUE(img.setPixel(64, 0, 0xFF000000));
    // Block (3, 1): every visible pixel set, but its memory beyond the image edge keeps the
    // fill colour, so it is not uniform.
    for (int32_t y = 32; y < 50; ++y)
        for (int32_t x = 96; x < 100; ++x) ASSERT_TRUE(img.setPixel(x, y, 0xFF00FF00));
    EXPECT_EQ(img.getCommitCount(), 4);
    // Blocks (1, 1) and (0, 0) are given back. Each takes its uniform colour as fill colour, so
    // (0, 0) goes from white to 0x80010203 and its pixels read the same as before.
    EXPECT_EQ(img.shrinkMemory(), 2);
    EXPECT_EQ(img.getCommitCount(), 2);
    EXPECT_FALSE(isCommitted(img, 1, 1));
    EXPECT_FALSE(isCommitted(img, 0, 0));
    EXPECT_EQ(bgOf(img, 1, 1), kWhite0);
    EXPECT_EQ(bgOf(img, 0, 0), 0x80010203u);
    EXPECT_EQ(img.getColor(31, 31), 0x80010203u);
    EXPECT_EQ(img.getColor(64, 0), 0xFF000000u);
    EXPECT_EQ(img.getColor(97, 40), 0xFF00FF00u);
    // The tracer was rebuilt: block (0, 0) (fill with alpha), (2, 0) and (3, 1).
    EXPECT_EQ(traced(img), (std::vector<std::string>{"(0,0,32,32)", "(64,0,100,50)"}));
    // The two blocks still committed are not uniform, so a second call finds nothing to free. They
    // meet at the corner (96, 32), which is why the tracer shows them as one rectangle, while (0,
    // 0) lies 32 pixels away and stays apart.
    EXPECT_EQ(img.shrinkMemory(), 0);
}

TEST_F(BlockVMTCTest, CommitThenShrinkLeavesTheImageUnchanged) {
    CBlockVMTC img(50, 50);
    sBox b{32, 0, 18, 32};
    ASSERT_TRUE(img.fillImage(b, 0x00445566));  // block (1, 0) whole
    // Asking for the address is enough to commit, and the new memory is filled with the block's
    // own colour, here 0x00445566, also beyond the image edge. With nothing written through the
    // address, the block is still uniform and can be given back.
    ASSERT_NE(img.seekPixelNC(40, 10), nullptr);
    ASSERT_NE(img.seekPixelNC(0, 40), nullptr);
    EXPECT_EQ(img.getCommitCount(), 2);
    EXPECT_EQ(img.getColor(49, 31), 0x00445566u);
    EXPECT_EQ(img.shrinkMemory(), 2);
    EXPECT_EQ(img.getCommitCount(), 0);
    expectPixels(img,
                 [](int32_t x, int32_t y) { return (x >= 32 && y < 32) ? 0x00445566u : kWhite0; });
    EXPECT_EQ(img.getRectTrace().cnt, 0);
}

// ---- line transfer --------------------------------------------------------------------------

TEST_F(BlockVMTCTest, CopyLineWritesOneChannelAcrossBlocks) {
    std::vector<uint8_t> src(20);
    for (size_t i = 0; i < src.size(); ++i) src[i] = uint8_t(10 + i);
    const struct {
        int32_t x, y, ch, len, written;
    } cases[] = {
        {30, 3, 2, 10, 10},                    // 30..39: two blocks
        {95, 3, 3, 10, 5},                     // cut at the right edge
        {0, 49, 0, 20, 20},                    // last row
        {0, 3, 4, 5, 0},                       // no such channel
        {0, 3, -1, 5, 0},   {0, 50, 0, 5, 0},  // row outside
        {0, -1, 0, 5, 0},   {-1, 3, 0, 5, 0},  // start outside
        {100, 3, 0, 5, 0},  {0, 3, 0, 0, 0},
    };
    for (const auto& c : cases) {
        CBlockVMTC t(100, 50);
        EXPECT_EQ(t.copyLine(c.x, c.y, c.ch, src.data(), c.len), c.written)
            << c.x << "," << c.y << " ch " << c.ch;
        for (int32_t i = 0; i < c.written; ++i) {
            // Only the byte of the chosen channel changes. For channel 2 and value 10, 0x00FFFFFF
            // becomes 0x000AFFFF.
            const uint32_t want =
                (kWhite0 & ~(0xFFu << (8 * c.ch))) | (uint32_t(10 + i) << (8 * c.ch));
            ASSERT_EQ(t.getColor(c.x + i, c.y), want) << c.x + i;
        }
        if (c.written > 0) {
            if (c.x > 0) {
                EXPECT_EQ(t.getColor(c.x - 1, c.y), kWhite0);
            }
            // Read back through getLine.
            std::vector<uint8_t> back(size_t(c.written) + 5, 0xEE);
            // The read asks for the full len again and must be cut like the write was: from x 95,
            // 10 bytes asked for give 100 - 95 = 5.
            EXPECT_EQ(t.getLine(c.x, c.y, c.ch, back.data(), c.len), c.written);
            for (int32_t i = 0; i < c.written; ++i) EXPECT_EQ(back[size_t(i)], uint8_t(10 + i));
        } else {
            // A refused channel, row, start or length has to be noticed before any block is
            // committed.
            EXPECT_EQ(t.getCommitCount(), 0);
        }
    }
}

TEST_F(BlockVMTCTest, GetLineOfUntouchedBlocksCommitsNothing) {
    CBlockVMTC img(100, 50);
    ASSERT_TRUE(img.setPixel(33, 7, 0x11223344));
    std::vector<uint8_t> g(100, 0xEE);
    // The buffer holds 100 bytes though 200 are asked for: the call stops at the image's width and
    // writes no more than that.
    EXPECT_EQ(img.getLine(0, 7, 1, g.data(), 200), 100);
    for (int32_t x = 0; x < 100; ++x) EXPECT_EQ(g[size_t(x)], x == 33 ? 0x33 : 0xFF) << x;
    EXPECT_EQ(img.getCommitCount(), 1);
    EXPECT_EQ(img.getLine(0, 7, 4, g.data(), 10), 0);
}

// Each source byte covers eight pixels, highest bit first; a set bit gives black, a clear one
// white, and alpha is kept. The start is rounded down to a multiple of 8, and the return value is
// the number of bytes used, not pixels.
TEST_F(BlockVMTCTest, CopyLine1) {
    // Each case starts from every pixel 0x80123456 and looks at the first 48 pixels of row 0.
    struct Case {
        const char* name;
        int32_t w, x;
        std::vector<uint8_t> bits;
        int32_t blen, used;
        int32_t first;  // first pixel written
    };
    const Case cases[] = {
        // x = 13 starts at 8: 0xA5 = 1010 0101 -> pixels 8..15; 0x0F -> 16..23.
        {"x 13 starts at 8", 100, 13, {0xA5, 0x0F}, 2, 2, 8},
        // From x 24, the first block takes one byte, the next two.
        {"across a block border", 100, 24, {0x80, 0x01, 0xFF}, 3, 3, 24},
        // (13 + 7) div 8 - 0 = 2 bytes at most; pixels 13..15 beyond the edge are left alone.
        {"cut at the right edge", 13, 0, {0x00, 0xFF, 0xFF, 0xFF}, 4, 2, 0},
        {"blen limits", 100, 0, {0xF0, 0x0F}, 1, 1, 0},
    };
    for (const Case& c : cases) {
        CBlockVMTC img(c.w, 4);
        img.PixelFill(0x80123456);
        EXPECT_EQ(img.copyLine1(c.x, 0, c.bits.data(), c.blen), c.used) << c.name;
        // The loop stops at the grid's width because getColor gives 0 beyond it. The 13-pixel
        // image still has a full block of 32, so the pixels past its edge can be checked for being
        // left alone.
        const int32_t gridW = img.getRepSize().x * 32;
        for (int32_t px = 0; px < std::min(48, gridW); ++px) {
            uint32_t want = 0x80123456;
            const int32_t k = px - c.first;
            if (k >= 0 && k < 8 * c.used && px < c.w) {
                // Bit k mod 8 counted from the top of byte k div 8. With 0xA5 from pixel 8, pixel
                // 8 has k = 0 and its bit is set, so it is black; pixel 9 has k = 1 and is white.
                const bool set = (c.bits[size_t(k / 8)] & (0x80 >> (k % 8))) != 0;
                want = set ? 0x80000000u : 0x80FFFFFFu;
            }
            ASSERT_EQ(img.getColor(px, 0), want) << c.name << " pixel " << px;
        }
        EXPECT_EQ(img.getColor(c.first, 1), 0x80123456u) << c.name;
    }
    CBlockVMTC img(20, 4);
    const uint8_t one = 0xFF;
    EXPECT_EQ(img.copyLine1(0, 4, &one, 1), 0);
    // x is checked as given, before it is rounded down: 20 would become 16, which is inside the
    // 20-pixel image, but the call is still refused.
    EXPECT_EQ(img.copyLine1(20, 0, &one, 1), 0);
    EXPECT_EQ(img.copyLine1(-3, 0, &one, 1), 0);
    EXPECT_EQ(img.getCommitCount(), 0);
}

// ---- refused commits ------------------------------------------------------------------------

TEST_F(BlockVMTCTest, RefusedCommitFailsPixelWrites) {
    CBlockVMTC img(100, 50);
    img.failNextCommits(1);
    EXPECT_FALSE(img.setPixel(5, 5, 0xFF000000));
    EXPECT_EQ(warnings.count, 1);
    EXPECT_EQ(warnings.last, kMsgBlockCommitFailed);
    // A refused write leaves nothing behind: no memory, no changed pixel and no traced rectangle.
    EXPECT_EQ(img.getCommitCount(), 0);
    EXPECT_EQ(img.getColor(5, 5), kWhite0);
    EXPECT_EQ(img.getRectTrace().cnt, 0);
    // Each lone write is an operation of its own.
    img.failNextCommits(2);
    EXPECT_EQ(img.seekPixelNC(5, 5), nullptr);
    // x 500 is clamped to 99, so this asks for block (3, 0) and meets the second refusal. Clamping
    // does not spare the caller a null result.
    EXPECT_EQ(img.seekPixel(500, 5), nullptr);
    EXPECT_EQ(warnings.count, 3);
    // Memory again: the write goes through.
    EXPECT_TRUE(img.setPixel(5, 5, 0xFF000000));
    EXPECT_EQ(warnings.count, 3);
}

TEST_F(BlockVMTCTest, RefusedCommitFailsTheOperationWithOneWarning) {
    const struct {
        const char* name;
        // How many of the next commits are refused. However many fail inside one operation, it
        // must warn only once.
        int32_t fails;
        bool (*op)(CBlockVMTC&);
        int32_t commitsAfter;
    } cases[] = {
        {"maskImage over four blocks, first refused", 1,
         [](CBlockVMTC& i) {
             sBox b{30, 30, 4, 4};
             return i.fillImage(b, 0x00000000);
         },
         3},
        {"effectXor, all refused", 4,
         [](CBlockVMTC& i) {
             sBox b{30, 30, 4, 4};
             return i.effectXor(b, 0xFF000000);
         },
         0},
        {"copyLine stops at the refused block", 2,
         [](CBlockVMTC& i) {
             const uint8_t src[60] = {};
             // copyLine reports a count instead of a bool, so fewer than 60 pixels written is what
             // counts as failure here.
             return i.copyLine(0, 0, 0, src, 60) == 60;
         },
         0},
    };
    for (const auto& c : cases) {
        CBlockVMTC img(100, 50);
        // The fixture's counter is shared by all cases and has to start from 0 for each.
        warnings.count = 0;
        img.failNextCommits(c.fails);
        EXPECT_FALSE(c.op(img)) << c.name;
        EXPECT_EQ(warnings.count, 1) << c.name;
        // fillImage goes on past the refused block and commits the other three, so a false result
        // does not mean that the image is unchanged.
        EXPECT_EQ(img.getCommitCount(), c.commitsAfter) << c.name;
    }
}

TEST_F(BlockVMTCTest, RefusedBlockIsLeftUntouched) {
    CBlockVMTC img(100, 50);
    img.failNextCommits(1);
    // x and y 30..33 cross the border at 32 both ways, giving 2 x 2 pixels in each of four blocks.
    // The single refusal falls on the first block visited, which is (0, 0).
    sBox b{30, 30, 4, 4};
    EXPECT_FALSE(img.fillImage(b, 0x00000000));
    // Block (0, 0) was refused: its pixels of the box keep white; the others were written.
    EXPECT_EQ(img.getColor(30, 30), kWhite0);
    EXPECT_EQ(img.getColor(31, 31), kWhite0);
    EXPECT_EQ(img.getColor(32, 30), 0x00000000u);
    EXPECT_EQ(img.getColor(30, 32), 0x00000000u);
    EXPECT_EQ(img.getColor(33, 33), 0x00000000u);
}

}  // namespace
