/*
 * Checks how a layer image built from blocks 32 pixels square mirrors and turns its pixels, and
 * how it finds the bounds of what it holds. The tests paint either a hand-worked 3 x 2 image or a
 * larger one whose pixels carry their own coordinates, run the operation and compare the pixels
 * with a table or a mirror formula. Flips and half turns change the image in place, while quarter
 * turns write to a separate flat or layer image. Beside the pixels, the tests pin down the block
 * bookkeeping: which blocks have memory, what the tracer outlines and how many warnings a refused
 * commit raises.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blockvmtc_fixture.h"
#include "document/image/blockvmtc.h"
#include "foundation/geometry.h"
#include "foundation/tmtc.h"

namespace {

// White with alpha 0, which is what a pixel of a new layer image reads until something is written
// to it.
constexpr uint32_t kWhite0 = 0x00FFFFFF;

// The 3 x 2 image used for the hand-worked flips and turns:
//   A B C
//   D E F
constexpr uint32_t A = 0xFF00000A, B = 0xFF00000B, C = 0xFF00000C;
constexpr uint32_t D = 0xFF00000D, E = 0xFF00000E, F = 0xFF00000F;

void fill3x2(CBlockVMTC& img) {
    // Rows come first, so v[y][x] reads like the picture above. A refused setPixel leaves only
    // this helper; the calling test goes on.
    const uint32_t v[2][3] = {{A, B, C}, {D, E, F}};
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x) ASSERT_TRUE(img.setPixel(x, y, v[y][x]));
}

// A value that tells every pixel of a larger image apart.
uint32_t tag(int32_t x, int32_t y) {
    // x takes the low 12 bits and y the 12 above them, so values stay distinct while both are
    // below 4096. For example tag(39, 34) is 0xFF022027.
    return 0xFF000000u | uint32_t(y) << 12 | uint32_t(x);
}

void fillTagged(CBlockVMTC& img) {
    for (int32_t y = 0; y < img.height(); ++y)
        for (int32_t x = 0; x < img.width(); ++x) ASSERT_TRUE(img.setPixel(x, y, tag(x, y)));
}

// ---- flips ----------------------------------------------------------------------------------

TEST_F(BlockVMTCTest, FlipsOfASmallImage) {
    enum Kind { LR, TB, R180 };
    // Pixels outside the box must keep their place. In the last case the box 1,1,10,10 is cut to
    // columns 1 and 2 of row 1, so only E and F change places.
    const struct {
        const char* name;
        Kind kind;
        sBox box;
        uint32_t want[2][3];
    } cases[] = {
        {"flipLR whole", LR, {0, 0, 3, 2}, {{C, B, A}, {F, E, D}}},
        {"flipTB whole", TB, {0, 0, 3, 2}, {{D, E, F}, {A, B, C}}},
        {"rot180 whole", R180, {0, 0, 3, 2}, {{F, E, D}, {C, B, A}}},
        {"flipLR right two columns", LR, {1, 0, 2, 2}, {{A, C, B}, {D, F, E}}},
        {"flipTB left column", TB, {0, 0, 1, 2}, {{D, B, C}, {A, E, F}}},
        {"rot180 top-left pair", R180, {0, 0, 2, 1}, {{B, A, C}, {D, E, F}}},
        {"rot180 of a box cut by the edge", R180, {1, 1, 10, 10}, {{A, B, C}, {D, F, E}}},
    };
    for (const auto& c : cases) {
        // The operations work in place, so each case starts from a new image.
        CBlockVMTC img(3, 2);
        fill3x2(img);
        bool ok = false;
        switch (c.kind) {
            case LR:
                ok = img.flipLR(c.box);
                break;
            case TB:
                ok = img.flipTB(c.box);
                break;
            case R180:
                ok = img.rot180(c.box);
                break;
        }
        ASSERT_TRUE(ok) << c.name;
        expectPixels(img, [&](int32_t x, int32_t y) { return c.want[y][x]; });
    }
}

TEST_F(BlockVMTCTest, FlipsAcrossBlockEdges) {
    // 40 x 35: the second block column is 8 wide, the second block row 3 high.
    CBlockVMTC img(40, 35);
    fillTagged(img);
    ASSERT_TRUE(img.flipLR(sBox{28, 0, 12, 35}));  // columns 28..39 reversed
    // Columns 28 to 39 mirror about their own middle, so source and target columns add up to 67.
    // The box has 4 columns in the first block and 8 in the second, so pixels have to cross the
    // block edge at 32.
    expectPixels(img, [](int32_t x, int32_t y) { return x >= 28 ? tag(67 - x, y) : tag(x, y); });
    // The same flip again restores the tagged image, which lets the next check start from known
    // pixels.
    ASSERT_TRUE(img.flipLR(sBox{28, 0, 12, 35}));
    ASSERT_TRUE(img.flipTB(sBox{0, 30, 40, 5}));  // rows 30..34 reversed
    // Rows 30 to 34 add up to 64: row 30 now shows row 34, and row 32 stays where it was.
    expectPixels(img, [](int32_t x, int32_t y) { return y >= 30 ? tag(x, 64 - y) : tag(x, y); });
    ASSERT_TRUE(img.flipTB(sBox{0, 30, 40, 5}));
    ASSERT_TRUE(img.rot180(sBox{0, 0, 40, 35}));
    expectPixels(img, [](int32_t x, int32_t y) { return tag(39 - x, 34 - y); });
}

TEST_F(BlockVMTCTest, FlipOfUniformImageEndsWithoutMemory) {
    CBlockVMTC img(100, 50);
    ASSERT_TRUE(img.fillImageAll(0x00102030));
    // Both sides of the mirror hold the same fill, so the flip succeeds and still must leave no
    // block with memory.
    ASSERT_TRUE(img.flipLR(sBox{0, 0, 100, 50}));
    EXPECT_EQ(img.getCommitCount(), 0);
    EXPECT_EQ(img.getColor(0, 0), 0x00102030u);
    // A flipped single pixel lands on the mirror position; the tracer follows it.
    ASSERT_TRUE(img.setPixel(10, 3, 0xFF000000));
    ASSERT_TRUE(img.flipLR(sBox{0, 0, 100, 50}));
    // Column 10 goes to 99 - 10 = 89, which lies in block column 2, pixels 64 to 95.
    EXPECT_EQ(img.getColor(89, 3), 0xFF000000u);
    EXPECT_EQ(img.getColor(10, 3), 0x00102030u);
    // The block that held the pixel before the flip is one colour again and has no memory, so the
    // count stays at one instead of growing to two.
    EXPECT_EQ(img.getCommitCount(), 1);
    EXPECT_EQ(traced(img), std::vector<std::string>{"(64,0,96,32)"});
}

TEST_F(BlockVMTCTest, FlipOfEmptyBoxAndRefusedCommit) {
    CBlockVMTC img(100, 50);
    fillTagged(img);
    // A box that misses the image, or has no width, gives false but is no failure of memory, so no
    // warning is raised.
    EXPECT_FALSE(img.flipLR(sBox{200, 0, 5, 5}));
    EXPECT_FALSE(img.rot180(sBox{0, 0, 0, 5}));
    EXPECT_EQ(warnings.count, 0);
    // A box over uncommitted blocks whose memory is refused: nothing changes at all.
    CBlockVMTC blank(100, 50);
    // These two pixels commit block columns 0 and 3. Columns 1 and 2 have no memory yet, and the
    // one-row flip below spans all four.
    ASSERT_TRUE(blank.setPixel(0, 0, 0xFF000001));
    ASSERT_TRUE(blank.setPixel(99, 0, 0xFF000002));
    blank.failNextCommits(1);
    EXPECT_FALSE(blank.flipLR(sBox{0, 0, 100, 1}));
    EXPECT_EQ(warnings.count, 1);
    EXPECT_EQ(blank.getColor(0, 0), 0xFF000001u);
    EXPECT_EQ(blank.getColor(99, 0), 0xFF000002u);
    // The refused flip must not leave extra blocks committed either.
    EXPECT_EQ(blank.getCommitCount(), 2);
}

// ---- turns ----------------------------------------------------------------------------------

TEST_F(BlockVMTCTest, Rot90IntoAFlatImage) {
    CBlockVMTC img(3, 2);
    fill3x2(img);
    // Right (clockwise):   Left:
    //   D A                  C F
    //   E B                  B E
    //   F C                  A D
    const uint32_t right[3][2] = {{D, A}, {E, B}, {F, C}};
    const uint32_t left[3][2] = {{C, F}, {B, E}, {A, D}};
    for (bool r : {true, false}) {
        TMTC dst(2, 3);
        // Clearing to 0 makes a pixel that the turn missed differ from all six letters.
        dst.fillAll(0);
        ASSERT_TRUE(r ? img.makeRotateRight(dst) : img.makeRotateLeft(dst));
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 2; ++x)
                EXPECT_EQ(dst.getColor(x, y), r ? right[y][x] : left[y][x]) << x << "," << y;
    }
    // A larger destination is filled in its top-left corner only.
    TMTC big(4, 4);
    big.fillAll(0x12345678);
    ASSERT_TRUE(img.rot90(big, true));
    // The turned image is 2 wide and 3 high, so column 2 and row 3 are the first ones that must
    // keep the old fill.
    EXPECT_EQ(big.getColor(1, 0), A);
    EXPECT_EQ(big.getColor(2, 0), 0x12345678u);
    EXPECT_EQ(big.getColor(0, 3), 0x12345678u);
    // Too small a destination is refused and left alone.
    for (sSize s : {sSize{1, 3}, sSize{2, 2}, sSize{3, 1}}) {
        // The turn needs 2 x 3. The first size is too narrow, and the other two are too short even
        // where the width would do.
        TMTC small(s.x, s.y);
        small.fillAll(7);
        EXPECT_FALSE(img.rot90(small, true)) << s.x << "x" << s.y;
        EXPECT_EQ(small.getColor(0, 0), 7u);
    }
    TMTC none;
    EXPECT_FALSE(img.rot90(none, false));
    // Turning only reads the source, so it still has the single block that holds its 3 x 2 pixels.
    EXPECT_EQ(img.getCommitCount(), 1);
}

TEST_F(BlockVMTCTest, Rot90AcrossBlocks) {
    CBlockVMTC img(40, 35);
    fillTagged(img);
    TMTC r(35, 40), l(35, 40);
    ASSERT_TRUE(img.rot90(r, true));
    ASSERT_TRUE(img.rot90(l, false));
    for (int32_t j = 0; j < 40; ++j) {
        for (int32_t i = 0; i < 35; ++i) {
            // A right turn starts from the bottom left: target (0, 0) takes source (0, 34). A left
            // turn starts from the top right, source (39, 0).
            ASSERT_EQ(r.getColor(i, j), tag(j, 34 - i)) << i << "," << j;
            ASSERT_EQ(l.getColor(i, j), tag(39 - j, i)) << i << "," << j;
        }
    }
}

TEST_F(BlockVMTCTest, Rot90IntoALayerImageIsBoundsChecked) {
    // dst pixels written: (ofs.x + i, ofs.y + j) for i in 0..1, j in 0..2, left out when outside.
    const uint32_t right[3][2] = {{D, A}, {E, B}, {F, C}};
    const uint32_t left[3][2] = {{C, F}, {B, E}, {A, D}};
    // The result is true as soon as one pixel lands inside. At offset -1,-2 only i = 1, j = 2
    // does, putting C (right) or D (left) at the corner; at 4,0 the columns 4 and 5 both miss a
    // target 4 wide.
    const struct {
        const char* name;
        sPos ofs;
        sSize dst;
        bool right;
        bool ok;
    } cases[] = {
        {"inside", {1, 1}, {4, 5}, true, true},
        {"inside, left", {1, 1}, {4, 5}, false, true},
        {"partly right and below", {3, 3}, {4, 4}, true, true},
        {"partly right and below, left", {3, 3}, {4, 4}, false, true},
        {"negative offset", {-1, -2}, {4, 4}, true, true},
        {"negative offset, left", {-1, -2}, {4, 4}, false, true},
        {"across a block edge", {31, 30}, {40, 40}, true, true},
        {"all outside", {4, 0}, {4, 4}, true, false},
        {"all outside above", {0, -3}, {4, 4}, false, false},
    };
    for (const auto& c : cases) {
        CBlockVMTC src(3, 2);
        fill3x2(src);
        CBlockVMTC dst(c.dst.x, c.dst.y);
        EXPECT_EQ(src.rot90(c.ofs, dst, c.right), c.ok) << c.name;
        // The whole target is compared, so a write outside the turned area shows up as well as a
        // missing one.
        expectPixels(dst, [&](int32_t x, int32_t y) {
            const int32_t i = x - c.ofs.X;
            const int32_t j = y - c.ofs.Y;
            if (i < 0 || i > 1 || j < 0 || j > 2) return kWhite0;
            return c.right ? right[j][i] : left[j][i];
        });
    }
    // An image cannot be its own target.
    CBlockVMTC self(4, 4);
    EXPECT_FALSE(self.rot90(sPos{0, 0}, self, true));
}

TEST_F(BlockVMTCTest, Rot90IntoALayerImageWithRefusedCommit) {
    CBlockVMTC src(40, 40);
    fillTagged(src);
    CBlockVMTC dst(40, 40);
    // The turned image covers 2 x 2 blocks. Two commits are refused and the other two go through,
    // so unlike a refused flip this leaves a partly written target, with false as the result and
    // one warning for both refusals.
    dst.failNextCommits(2);
    EXPECT_FALSE(src.rot90(sPos{0, 0}, dst, true));
    EXPECT_EQ(warnings.count, 1);
    EXPECT_EQ(dst.getCommitCount(), 2);  // of four blocks
}

// ---- bounds searches ------------------------------------------------------------------------

TEST_F(BlockVMTCTest, FindRectOfOnePixel) {
    CBlockVMTC img(100, 50);
    // Alpha 1 is the smallest that counts as visible, and it is enough here.
    ASSERT_TRUE(img.setPixel(70, 5, 0x01000000));
    sRect r;
    ASSERT_TRUE(img.findRect(r));
    EXPECT_TRUE(sameRect(r, {70, 5, 71, 6})) << str(r);
    ASSERT_TRUE(img.findBlockRect(r));
    // Rectangles exclude x1 and y1. Pixel 70 lies in block column 70 / 32 = 2, hence 64 to 96.
    EXPECT_TRUE(sameRect(r, {64, 0, 96, 32})) << str(r);
}

TEST_F(BlockVMTCTest, FindRectReadsWithoutCommitting) {
    CBlockVMTC img(100, 50);
    sBox b{32, 0, 32, 32};
    ASSERT_TRUE(img.setAlpha(b, 255));              // block (1, 0): visible fill, no memory
    ASSERT_TRUE(img.setPixel(70, 40, 0xFF000000));  // block (2, 1)
    ASSERT_TRUE(img.setPixel(5, 45, 0x00FF0000));   // block (0, 1): colour without alpha
    EXPECT_EQ(img.getCommitCount(), 2);
    sRect r;
    ASSERT_TRUE(img.findRect(r));
    // The fill sets the left and top edges, the pixel at 70,40 the right and bottom ones. Counting
    // the pixel without alpha at 5,45 would have given 5 and 46.
    EXPECT_TRUE(sameRect(r, {32, 0, 71, 41})) << str(r);
    EXPECT_EQ(img.getCommitCount(), 2);
    // The block squares count committed blocks even without alpha.
    ASSERT_TRUE(img.findBlockRect(r));
    // The top edge is 0 although both committed blocks lie in the second row: the visible fill of
    // block (1, 0) counts without memory.
    EXPECT_TRUE(sameRect(r, {0, 0, 96, 64})) << str(r);
    ASSERT_TRUE(img.findVisibleRect(r));
    // Block (0, 1) holds colour but no alpha, so it drops out and the left edge moves to 32.
    EXPECT_TRUE(sameRect(r, {32, 0, 96, 64})) << str(r);
    EXPECT_EQ(img.getCommitCount(), 2);
}

TEST_F(BlockVMTCTest, BoundsSearchesAtTheImageEdge) {
    const struct {
        const char* name;
        void (*prepare)(CBlockVMTC&);
        bool block, visible, tight;
        // Block rectangles run to the full block, here up to 128 x 64, while the tight one stops
        // at the image edge of 100 x 50.
        sRect blockRect, visibleRect, tightRect;
    } cases[] = {
        {"nothing", [](CBlockVMTC&) {}, false, false, false, {}, {}, {}},
        {"committed, no alpha",
         [](CBlockVMTC& i) { ASSERT_TRUE(i.setPixel(3, 3, 0x00000000)); },
         true,
         false,
         false,
         {0, 0, 32, 32},
         {},
         {}},
        {"visible fill of the edge block",
         [](CBlockVMTC& i) {
             // These 4 x 18 pixels are the part of the corner block that lies inside the image.
             sBox b{96, 32, 4, 18};
             ASSERT_TRUE(i.setAlpha(b, 1));
         },
         true,
         true,
         true,
         {96, 32, 128, 64},
         {96, 32, 128, 64},
         {96, 32, 100, 50}},
        // Alpha only in the block's memory beyond the image edge: the block shows something by
        // its memory, the image holds no such pixel.
        {"alpha beyond the edge",
         [](CBlockVMTC& i) {
             // Column 110 is past the image width of 100 but still inside the last block, which
             // reaches to 128.
             uint8_t* p = i.seekBlockPixel(110, 5, true);
             ASSERT_NE(p, nullptr);
             p[3] = 0xFF;
         },
         true,
         true,
         false,
         {96, 0, 128, 32},
         {96, 0, 128, 32},
         {}},
        {"last pixel",
         [](CBlockVMTC& i) { ASSERT_TRUE(i.setPixel(99, 49, 0xFF000000)); },
         true,
         true,
         true,
         {96, 32, 128, 64},
         {96, 32, 128, 64},
         {99, 49, 100, 50}},
    };
    for (const auto& c : cases) {
        CBlockVMTC img(100, 50);
        c.prepare(img);
        // No search could give these values, so they prove that a search returning false leaves
        // its argument as it was.
        const sRect untouched{-1, -2, -3, -4};
        sRect r = untouched;
        EXPECT_EQ(img.findBlockRect(r), c.block) << c.name;
        EXPECT_TRUE(sameRect(r, c.block ? c.blockRect : untouched)) << c.name << str(r);
        r = untouched;
        EXPECT_EQ(img.findVisibleRect(r), c.visible) << c.name;
        EXPECT_TRUE(sameRect(r, c.visible ? c.visibleRect : untouched)) << c.name << str(r);
        r = untouched;
        EXPECT_EQ(img.findRect(r), c.tight) << c.name;
        EXPECT_TRUE(sameRect(r, c.tight ? c.tightRect : untouched)) << c.name << str(r);
    }
}

}  // namespace
