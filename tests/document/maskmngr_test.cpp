/*
 * Tests CMaskMngr: its list bookkeeping, the arithmetic of combining masks, inverting and cutting
 * to the paper, outline ants, and scaling. MaskMngrTest builds a fresh manager over a fake owner
 * and swaps process-wide hooks (warning presenter, preview sizes, ID counter), which TearDown puts
 * back or clears. MaskCombineTest adds a known old mask and a new shape, so results can be worked
 * out by hand. Positions come in two signs: makeMask takes a paper position, while viewPos and the
 * sPos arguments hold its negative. getMaskValue is asked in paper coordinates and gives -1
 * outside the mask.
 */
#include "document/masks/maskmngr.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/warningbox.h"
#include "base/warninglog.h"
#include "document/host/previewsizes.h"
#include "foundation/ttc.h"
#include "platform/debugout.h"

namespace {

// Stands in for the document. The manager reads the paper size through this object, so a test
// changes the canvas by assigning `paper`, even after the manager was built.
struct FakeOwner : IMaskOwner {
    sSize paper{128, 128};
    sSize maskPaperSize() const override { return paper; }
    // There is no view to draw into, so the ant tests check the point lists and offsets and not
    // any drawing.
    IAntView* maskAntView() const override { return nullptr; }
};

using PixelFn = std::function<uint8_t(int32_t x, int32_t y)>;

// A channel of w x h with pixel (x, y) = f(x, y).
std::unique_ptr<TChannel> makeChannel(int32_t w, int32_t h, const PixelFn& f) {
    // seek gives the address of one pixel, so zeros are written here too, unlike in makeMask.
    auto ch = std::make_unique<TChannel>(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) *ch->seek(x, y) = f(x, y);
    return ch;
}

// A mask of w x h whose pixel (x, y) is f(x, y), placed at paper (px, py).
std::unique_ptr<CMaskData> makeMask(int32_t w, int32_t h, int32_t px, int32_t py,
                                    const PixelFn& f) {
    auto md = std::make_unique<CMaskData>(0, w, h);
    // Zero pixels are skipped, so a block that would hold nothing but zeros gets no write and
    // stays uncommitted. The memory and commit count tests depend on this.
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if (f(x, y) != 0) md->maskTC->setPixel(x, y, f(x, y));
    // viewPos is the paper position negated: a mask at paper (5, 5) has viewPos (-5, -5), and
    // paper point p falls on mask pixel p + viewPos.
    md->viewPos = {-px, -py};
    return md;
}

// Ignores the coordinates, so the same function serves an image of whatever size.
PixelFn filled(uint8_t v) {
    return [v](int32_t, int32_t) { return v; };
}

// Flattens the block-wise storage of a point list, block after block, so that a test can count and
// index the points.
std::vector<TPoint> points(const CPointList& l) {
    std::vector<TPoint> out;
    for (int32_t b = 0; b < l.getBlockCount(); ++b)
        for (int32_t i = 0; i < l.getTableCount(b); ++i) out.push_back(l.getTable(b)[i]);
    return out;
}

// Gives every test a manager holding one empty mask, with predictable unique IDs and with warnings
// recorded in a log.
class MaskMngrTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setWarningPresenter(&warnings);
        setPreviewSizes(&sizes);
        // The counter is a global shared by the whole process. It must be saved and set before the
        // manager is built, because the constructor already takes an ID for its first mask, which
        // therefore gets 100.
        savedCounter = maskUniqueIDCounter();
        maskUniqueIDCounter() = 100;
        mm = std::make_unique<CMaskMngr>(&owner, 16);
    }
    void TearDown() override {
        // The manager goes first, while the presenter and preview sizes it may use are still
        // installed. Those point at members of this fixture, so they must be cleared before it is
        // destroyed.
        mm.reset();
        setWarningPresenter(nullptr);
        setPreviewSizes(nullptr);
        maskUniqueIDCounter() = savedCounter;
    }
    // The list's titles in order.
    std::vector<std::string> titles() const {
        // Titles serve as the visible identity of masks when a test checks the order of the list.
        std::vector<std::string> t;
        for (int32_t i = 0; i < mm->getMaskCount(); ++i) t.push_back(mm->getMask(i)->title);
        return t;
    }
    // Every mask's index equals its position.
    void expectNumbered() const {
        // Inserting, moving and removing shift the masks behind them, so the stored index has to
        // be renumbered each time. This check is repeated after such operations.
        for (int32_t i = 0; i < mm->getMaskCount(); ++i) EXPECT_EQ(mm->getMask(i)->index, i);
    }
    // Four masks titled A, B, C, D.
    void fourMasks() {
        // Needs a fresh manager with one mask. Mask 0 exists already; for i = 1 to 3 the index
        // equals the count, and setCurIndex then appends a mask.
        const std::string names[] = {"A", "B", "C", "D"};
        for (int32_t i = 0; i < 4; ++i) {
            if (i > 0) mm->setCurIndex(i);
            CMaskData* md = mm->getMask(i);
            ASSERT_NE(md, nullptr);
            md->title = names[i];
        }
        // The appending left index 3 current. Going back to 0 gives callers a known start.
        mm->setCurIndex(0);
    }
    // The existing mask at index 0.
    void setExisting(std::unique_ptr<CMaskData> md) {
        // The title is set so that tests can see whether an operation carried it over to a
        // replacement mask.
        md->title = "既存";
        // The mask handed back is dropped here and so destroyed; a pointer taken earlier from
        // getMask(0) must not be used afterwards.
        mm->replaceAt(0, std::move(md));
    }

    CWarningLog warnings;
    // The second number, 32, is the limit for the longer side of a mask thumbnail.
    CFixedPreviewSizes sizes{48, 32};
    FakeOwner owner;
    uint32_t savedCounter = 0;
    // Declared after the owner, which it refers to by plain pointer, so it would also be destroyed
    // before it.
    std::unique_ptr<CMaskMngr> mm;
};

}  // namespace

// ---- the list ----

TEST_F(MaskMngrTest, ANewListHoldsOneEmptyMask) {
    EXPECT_EQ(mm->getMaskCount(), 1);
    EXPECT_EQ(mm->curIndex, 0);
    EXPECT_EQ(mm->totalNum, 1);
    // -1 stands for "no mask has ants", since 0 is a valid index.
    EXPECT_EQ(mm->idxAnts, -1);
    EXPECT_FALSE(mm->hasAnts());
    ASSERT_TRUE(mm->hasActiveMask());
    const CMaskData* md = mm->getActiveMask();
    EXPECT_FALSE(md->hasMask());
    EXPECT_EQ(md->title, "マスク1");
    EXPECT_EQ(md->uniqueID, 100);
    EXPECT_EQ(mm->findLastIndexMaskImage(), -1);
    // A mask without an image holds no blocks and adds nothing to the sum.
    EXPECT_EQ(mm->calcMemSize(), 0u);
}

TEST_F(MaskMngrTest, InsertMaskAtTheCurrentIndexComesBeforeIt) {
    // -1 means the current index, here 0. The number in the title comes from the running total and
    // not from the position, so the second mask made is called マスク2 although it stands first.
    EXPECT_EQ(mm->insertMask(-1), 0);
    EXPECT_EQ(titles(), (std::vector<std::string>{"マスク2", "マスク1"}));
    EXPECT_EQ(mm->getMask(0)->uniqueID, 101);
    EXPECT_EQ(mm->getMask(1)->uniqueID, 100);
    expectNumbered();
    EXPECT_EQ(mm->insertMask(2), 2);  // = count: appended
    EXPECT_EQ(mm->getMask(2)->title, "マスク3");
    // An index beyond the count is refused. The total of 3 below shows that the refused call used
    // up no title number.
    EXPECT_EQ(mm->insertMask(9), -1);
    EXPECT_EQ(mm->getMaskCount(), 3);
    EXPECT_EQ(mm->totalNum, 3);
}

TEST_F(MaskMngrTest, SetCurIndexAtTheCountAppendsAnUntitledMask) {
    EXPECT_EQ(mm->setCurIndex(1), 1);
    EXPECT_EQ(mm->getMaskCount(), 2);
    // insertMask makes up a title; appending through setCurIndex leaves it empty for the caller to
    // fill in.
    EXPECT_TRUE(mm->getMask(1)->title.empty());
    EXPECT_EQ(mm->getMask(1)->index, 1);
    EXPECT_EQ(mm->setCurIndex(5), 1);   // invalid: unchanged
    EXPECT_EQ(mm->setCurIndex(-1), 1);  // invalid: unchanged
    EXPECT_EQ(mm->getMaskCount(), 2);
    EXPECT_EQ(mm->setCurIndex(0), 0);
}

TEST_F(MaskMngrTest, DuplicatePutsTheCopyFirst) {
    fourMasks();
    mm->getMask(2)->title = "C";
    // Both copies are titled C, so the titles cannot tell them apart. The ID can: the original
    // keeps its own and moves up to index 3, while the copy at index 2 gets a new one.
    const int32_t copiedId = mm->getMask(2)->uniqueID;
    EXPECT_EQ(mm->duplicateMask(2), 2);
    EXPECT_EQ(titles(), (std::vector<std::string>{"A", "B", "C", "C", "D"}));
    EXPECT_EQ(mm->getMask(3)->uniqueID, copiedId);
    EXPECT_NE(mm->getMask(2)->uniqueID, copiedId);
    expectNumbered();
    mm->setCurIndex(0);
    // -1 again picks the current mask.
    EXPECT_EQ(mm->duplicateMask(-1), 0);
    EXPECT_EQ(mm->getMask(0)->title, "A");
    // The list has grown from 4 to 6, so 6 is the count. insertMask would append there, but there
    // is no mask at 6 to duplicate.
    EXPECT_EQ(mm->duplicateMask(6), -1);
    EXPECT_EQ(mm->getMaskCount(), 6);
}

TEST_F(MaskMngrTest, MoveMaskTakesOutAndInsertsAtTheDestination) {
    struct Case {
        // dst counts in the list after the source was taken out. For dst 3, src 0: removing A
        // leaves B, C, D, and inserting at 3 puts A last. With four masks 3 is therefore the
        // highest dst, and 4 is refused. Equal indexes give -1 too, as nothing moves.
        int32_t dst, src, result;
        std::vector<std::string> order;
    } cases[] = {
        {0, 3, 0, {"D", "A", "B", "C"}},   {3, 0, 3, {"B", "C", "D", "A"}},
        {1, 2, 1, {"A", "C", "B", "D"}},   {2, 1, 2, {"A", "C", "B", "D"}},
        {1, 1, -1, {"A", "B", "C", "D"}},  {4, 0, -1, {"A", "B", "C", "D"}},
        {0, -1, -1, {"A", "B", "C", "D"}},
    };
    for (const Case& c : cases) {
        // A move changes the order, so every row starts from a new manager.
        mm = std::make_unique<CMaskMngr>(&owner, 16);
        fourMasks();
        EXPECT_EQ(mm->moveMask(c.dst, c.src), c.result) << c.dst << "<-" << c.src;
        EXPECT_EQ(titles(), c.order) << c.dst << "<-" << c.src;
        expectNumbered();
    }
}

TEST_F(MaskMngrTest, DeletingTheLastMaskLeavesAnEmptyOneWithItsTitle) {
    setExisting(makeMask(4, 4, 0, 0, filled(255)));
    const int32_t oldId = mm->getMask(0)->uniqueID;
    std::unique_ptr<CMaskData> old;
    // The list keeps at least one mask here: the deleted one is handed out through `old`, and an
    // empty mask with a new ID takes its place and its title.
    ASSERT_TRUE(mm->deleteMask(0, old));
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->uniqueID, oldId);
    EXPECT_TRUE(old->hasMask());
    EXPECT_EQ(mm->getMaskCount(), 1);
    const CMaskData* now = mm->getMask(0);
    EXPECT_FALSE(now->hasMask());
    EXPECT_EQ(now->title, "既存");
    EXPECT_NE(now->uniqueID, oldId);
    // Index 1 equals the count and names no mask.
    EXPECT_FALSE(mm->deleteMask(1, old));
    // Removing is refused for the last mask.
    EXPECT_FALSE(mm->removeMask(0, old));
    EXPECT_EQ(mm->getMaskCount(), 1);
}

TEST_F(MaskMngrTest, RemoveKeepsTheCurrentIndexValid) {
    fourMasks();
    mm->setCurIndex(3);
    std::unique_ptr<CMaskData> out;
    // The current mask is the last one and is removed. The index must step back from 3 to 2, or it
    // would point past the end.
    ASSERT_TRUE(mm->removeMask(3, out));
    EXPECT_EQ(out->title, "D");
    EXPECT_EQ(mm->curIndex, 2);
    ASSERT_TRUE(mm->removeMask(0, out));
    EXPECT_EQ(titles(), (std::vector<std::string>{"B", "C"}));
    expectNumbered();
    EXPECT_FALSE(mm->removeMask(2, out));
    // deleteAll returns how many masks it removed. Unlike removeMask it may empty the list, and
    // the current index then becomes -1, so getActiveMask has nothing to return.
    EXPECT_EQ(mm->deleteAll(), 2);
    EXPECT_EQ(mm->curIndex, -1);
    EXPECT_EQ(mm->getActiveMask(), nullptr);
}

TEST_F(MaskMngrTest, InsertReplaceAndCopyCheckTheirIndexes) {
    fourMasks();
    // insertAt accepts 0 up to and including the count, here 4. It gives -1 no special meaning, in
    // contrast to insertMask, and it refuses a null mask.
    EXPECT_EQ(mm->insertAt(5, std::make_unique<CMaskData>(0)), -1);
    EXPECT_EQ(mm->insertAt(-1, std::make_unique<CMaskData>(0)), -1);
    EXPECT_EQ(mm->insertAt(0, nullptr), -1);
    EXPECT_EQ(mm->insertAt(4, std::make_unique<CMaskData>(0)), 4);
    EXPECT_EQ(mm->getMaskCount(), 5);

    auto e = std::make_unique<CMaskData>(0);
    e->title = "E";
    auto back = mm->replaceAt(1, std::move(e));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->title, "B");
    auto f = std::make_unique<CMaskData>(0);
    f->title = "F";
    // replaceAt with an index outside the list does not fail: the mask goes to the end (index 5,
    // not 9), and null is returned because nothing was replaced.
    EXPECT_EQ(mm->replaceAt(9, std::move(f)), nullptr);  // appended
    EXPECT_EQ(mm->getMask(5)->title, "F");

    std::unique_ptr<CMaskData> md = std::make_unique<CMaskData>(0);
    md->title = "G";
    // replaceMask is strict where replaceAt is lenient: index 6 is the count, so it fails and `md`
    // still holds G for the next call.
    EXPECT_FALSE(mm->replaceMask(6, md));
    ASSERT_TRUE(mm->replaceMask(0, md));
    // On success the two masks are swapped through the reference: G went into the list and `md`
    // now owns A.
    EXPECT_EQ(md->title, "A");
    EXPECT_EQ(mm->getMask(0)->title, "G");

    std::unique_ptr<CMaskData> old;
    EXPECT_FALSE(mm->copyMask(0, 6, old));
    const int32_t srcId = mm->getMask(2)->uniqueID;
    // The first index is the destination, the second the source. The copy keeps the title but gets
    // its own ID, and the mask it displaced comes back in `old`.
    ASSERT_TRUE(mm->copyMask(0, 2, old));
    EXPECT_EQ(old->title, "G");
    EXPECT_EQ(mm->getMask(0)->title, "C");
    EXPECT_NE(mm->getMask(0)->uniqueID, srcId);
    expectNumbered();
}

TEST_F(MaskMngrTest, RectanglesAndSizesAgainstThePaper) {
    // 128 x 128 paper.
    struct Case {
        int32_t w, h, px, py;
        // `inside` asks whether the whole mask lies on the paper: 118 + 10 = 128 still fits, 119 +
        // 10 = 129 does not. `extend` asks whether the mask is larger than the paper in width or
        // height, wherever it lies, so the 10 x 10 mask at 119 sticks out without being too large.
        bool inside, extend;
    } cases[] = {
        {128, 128, 0, 0, true, false},  {10, 10, 118, 118, true, false},
        {10, 10, 119, 0, false, false}, {10, 10, -1, 0, false, false},
        {129, 10, -1, 0, false, true},  {10, 200, 0, -50, false, true},
    };
    for (const Case& c : cases) {
        setExisting(makeMask(c.w, c.h, c.px, c.py, filled(0)));
        sRect r;
        // The rectangle is filled in whichever way the answer goes. Its right and lower edges are
        // exclusive: y1 = py + h.
        EXPECT_EQ(mm->getMaskRect(mm->getMask(0), r), c.inside) << c.w << " at " << c.px;
        EXPECT_EQ(r.x0, c.px);
        EXPECT_EQ(r.y1, c.py + c.h);
        EXPECT_EQ(mm->hasExtendSize(-1), c.extend) << c.w << " at " << c.px;
    }
    sRect r;
    EXPECT_FALSE(mm->getMaskRect(nullptr, r));
}

TEST_F(MaskMngrTest, FindMaxRectUnitesTheMasksWithImages) {
    setExisting(makeMask(10, 10, -5, 20, filled(0)));
    mm->insertMask(1);  // no image
    mm->insertAt(2, makeMask(4, 4, 130, 140, filled(0)));
    // The rectangle is both input and output: it starts as the paper and grows. The first mask
    // covers (-5, 20) to (5, 30) and moves x0 to -5; the last covers (130, 140) to (134, 144) and
    // moves x1 and y1. y0 stays 0, as no mask reaches above it.
    sRect ar{0, 0, 128, 128};
    EXPECT_EQ(mm->findMaxRect(ar), 2);
    EXPECT_EQ(ar.x0, -5);
    EXPECT_EQ(ar.y0, 0);
    EXPECT_EQ(ar.x1, 134);
    EXPECT_EQ(ar.y1, 144);
    EXPECT_EQ(mm->findLastIndexMaskImage(), 2);
}

TEST_F(MaskMngrTest, MemoryIsTheSumOfCommittedBlocks) {
    // 130 pixels span three blocks of 64, but the only column set is 65, which lies in the second,
    // so one block is committed. The 10 x 10 mask adds one more: 2 x 4096 = 8192 bytes.
    setExisting(makeMask(130, 10, 0, 0, [](int32_t x, int32_t) { return x == 65 ? 1 : 0; }));
    mm->insertAt(1, makeMask(10, 10, 0, 0, filled(9)));
    EXPECT_EQ(mm->calcMemSize(), 2u * 64 * 64);
}

TEST(MaskAddTypeCaption, EachModeAndNothingElse) {
    struct Case {
        int32_t mat;
        const char* text;
    } cases[] = {
        {matNew, "選択範囲をコピー(&C)"},
        {matAdd, "選択範囲に加える(&A)"},
        {matSub, "選択範囲から取り除く(&R)"},
        {matAnd, "共通部分に置き換える(&E)"},
        {4, ""},
        {-1, ""},
        {255, ""},
    };
    // A value outside the four modes gives an empty text, so a caller may pass a plain integer
    // unchecked.
    for (const Case& c : cases) EXPECT_EQ(getMaskAddTypeCaption(c.mat), c.text) << c.mat;
}

// ---- combining ----
//
// The existing mask: 66 x 2 at the paper origin, so its pixels 0..63 and 64..65 lie in two
// blocks; old = 200 on row 0 and 50 on row 1 of columns 62..65, 0 elsewhere.  The new shape:
// 6 x 3 at paper (62, 0), 100 on rows 0 and 1 and 255 on row 2.

namespace {

uint8_t oldValue(int32_t x, int32_t y) {
    // The mask lies at the paper origin, so x and y are mask and paper coordinates at once.
    if (x < 62) return 0;
    return y == 0 ? 200 : 50;
}

uint8_t newValue(int32_t, int32_t y) {
    // Rows are those of the shape. It starts at paper row 0, so a test may also pass paper
    // coordinates.
    return y == 2 ? 255 : 100;
}

}  // namespace

// Sets up one old mask and one new shape that overlap in columns 62 to 65, on both sides of the
// block edge at 64, so that a mistake in crossing blocks shows up in the values.
class MaskCombineTest : public MaskMngrTest {
  protected:
    void SetUp() override {
        // The base must run first, because setExisting needs the manager it builds.
        MaskMngrTest::SetUp();
        setExisting(makeMask(66, 2, 0, 0, oldValue));
        shape = makeChannel(6, 3, newValue);
    }
    std::unique_ptr<CMaskData> combine(eMaskAddType mat) {
        // The offset is the negated paper position, so -62 places the shape at paper x = 62. The
        // result belongs to the caller and does not enter the list.
        return mm->createMask(0, *shape, sSize{6, 3}, sPos{-62, 0}, mat);
    }

    std::unique_ptr<TChannel> shape;
};

TEST_F(MaskCombineTest, NewIsTheShapeAtItsOffset) {
    auto md = combine(matNew);
    ASSERT_NE(md, nullptr);
    EXPECT_EQ(md->maskTC->width(), 6);
    EXPECT_EQ(md->maskTC->height(), 3);
    EXPECT_EQ(md->viewPos.X, -62);
    EXPECT_EQ(md->viewPos.Y, 0);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 62; x < 68; ++x) EXPECT_EQ(md->getMaskValue(x, y), newValue(x, y));
    // createMask leaves the title to its caller; replaceMask below is the one that carries the old
    // title over.
    EXPECT_TRUE(md->title.empty());
    EXPECT_EQ(mm->getMaskCount(), 1);  // the list is not changed
}

TEST_F(MaskCombineTest, EachModeWorkedByHandAcrossTheBlockEdge) {
    struct Pixel {
        // v is the value expected at paper (x, y); -1 means that the point lies outside the
        // resulting mask, which differs from a pixel of value 0.
        int32_t x, y, v;
    };
    struct Case {
        // w and h are the size of the result. Adding and intersecting give the union of both
        // areas; subtracting keeps the old area, as nothing can be added outside it.
        eMaskAddType mat;
        int32_t w, h;
        std::vector<Pixel> px;
    } cases[] = {
        // The union (0, 0, 68, 3); max(new, old).
        {matAdd,
         68,
         3,
         {{0, 0, 0},
          {61, 1, 0},
          {61, 2, 0},
          {62, 0, 200},
          {63, 0, 200},
          {64, 0, 200},
          {65, 0, 200},
          {63, 1, 100},
          {64, 1, 100},
          {66, 0, 100},
          {67, 1, 100},
          {62, 2, 255},
          {64, 2, 255},
          {67, 2, 255}}},
        // The union; new x old div 255 inside the old mask, 0 outside it:
        // 100 x 200 div 255 = 78, 100 x 50 div 255 = 19.
        {matAnd,
         68,
         3,
         {{0, 0, 0},
          {61, 0, 0},
          {62, 0, 78},
          {63, 0, 78},
          {64, 0, 78},
          {65, 0, 78},
          {63, 1, 19},
          {64, 1, 19},
          {66, 0, 0},
          {67, 1, 0},
          {62, 2, 0},
          {67, 2, 0}}},
        // The old mask's own area; min(old, 255 - new): min(200, 155), min(50, 155).
        {matSub,
         66,
         2,
         {{0, 0, 0},
          {61, 1, 0},
          {62, 0, 155},
          {63, 0, 155},
          {64, 0, 155},
          {65, 0, 155},
          {63, 1, 50},
          {64, 1, 50},
          {66, 0, -1},
          {62, 2, -1}}},
    };
    for (const Case& c : cases) {
        auto md = combine(c.mat);
        ASSERT_NE(md, nullptr) << int(c.mat);
        EXPECT_EQ(md->maskTC->width(), c.w) << int(c.mat);
        EXPECT_EQ(md->maskTC->height(), c.h) << int(c.mat);
        EXPECT_EQ(md->viewPos.X, 0);
        EXPECT_EQ(md->viewPos.Y, 0);
        for (const Pixel& p : c.px)
            EXPECT_EQ(md->getMaskValue(p.x, p.y), p.v) << int(c.mat) << " at " << p.x << "," << p.y;
    }
    // The existing mask is only read.
    const CMaskData* old = mm->getMask(0);
    // Reads (64, 0), which the modes turned into 200, 78 and 155 in their results, to show that
    // they wrote to a new mask.
    EXPECT_EQ(old->getMaskValue(64, 0), 200);
    EXPECT_EQ(old->getMaskValue(10, 1), 0);
}

TEST_F(MaskCombineTest, AddOfTwoSquaresSpansBoth) {
    setExisting(makeMask(10, 10, 0, 0, filled(255)));
    auto sq = makeChannel(10, 10, filled(255));
    // The second square covers paper 20 to 29, so the union is 30 x 30. The gap between the
    // squares, such as (10, 10) or (15, 3), belongs to the mask but must stay 0.
    auto md = mm->createMask(0, *sq, sSize{10, 10}, sPos{-20, -20}, matAdd);
    ASSERT_NE(md, nullptr);
    EXPECT_EQ(md->maskTC->width(), 30);
    EXPECT_EQ(md->maskTC->height(), 30);
    EXPECT_EQ(md->viewPos.X, 0);
    EXPECT_EQ(md->viewPos.Y, 0);
    EXPECT_EQ(md->getMaskValue(9, 9), 255);
    EXPECT_EQ(md->getMaskValue(10, 10), 0);
    EXPECT_EQ(md->getMaskValue(15, 3), 0);
    EXPECT_EQ(md->getMaskValue(20, 20), 255);
    EXPECT_EQ(md->getMaskValue(29, 29), 255);
}

TEST_F(MaskCombineTest, AndOfDisjointShapesSelectsNothing) {
    setExisting(makeMask(10, 10, 0, 0, filled(255)));
    auto sq = makeChannel(10, 10, filled(255));
    // The second square starts at paper 70, in another block than the first, so blocks that just
    // one side covers must come out as 0 as well.
    auto md = mm->createMask(0, *sq, sSize{10, 10}, sPos{-70, -70}, matAnd);
    ASSERT_NE(md, nullptr);
    sRect r;
    // getMaskEnbRect finds the bounds of the set pixels and returns false when there are none. The
    // mask itself exists, so an empty intersection is a result and not a failure.
    EXPECT_FALSE(md->getMaskEnbRect(r));
}

TEST_F(MaskCombineTest, SubAndAndNeedAnImageAndOtherModesFail) {
    std::unique_ptr<CMaskData> old;
    ASSERT_TRUE(mm->deleteMask(0, old));  // now without image
    // With no old image there is nothing to subtract from or intersect with, so both modes fail
    // instead of returning an empty mask.
    EXPECT_EQ(combine(matSub), nullptr);
    EXPECT_EQ(combine(matAnd), nullptr);
    // The casts make values that no enumerator covers; these must be refused and not fall into one
    // of the known modes.
    EXPECT_EQ(combine(static_cast<eMaskAddType>(4)), nullptr);
    EXPECT_EQ(combine(static_cast<eMaskAddType>(255)), nullptr);
    // Adding to nothing gives the shape itself.
    auto md = combine(matAdd);
    ASSERT_NE(md, nullptr);
    EXPECT_EQ(md->maskTC->width(), 6);
    EXPECT_EQ(md->getMaskValue(62, 2), 255);
    // An empty size or channel makes nothing.
    EXPECT_EQ(mm->createMask(0, *shape, sSize{0, 3}, sPos{0, 0}, matNew), nullptr);
    TChannel empty;
    EXPECT_EQ(mm->createMask(0, empty, sSize{3, 3}, sPos{0, 0}, matNew), nullptr);
}

TEST_F(MaskCombineTest, ReplaceMaskKeepsTheTitleAndHandsBackTheOld) {
    const int32_t oldId = mm->getMask(0)->uniqueID;
    std::unique_ptr<CMaskData> old;
    ASSERT_TRUE(mm->replaceMask(0, *shape, sSize{6, 3}, sPos{-62, 0}, old, matSub));
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->uniqueID, oldId);
    EXPECT_EQ(mm->getMask(0)->title, "既存");
    // min(200, 255 - 100) = 155, the same value as createMask gives for this pixel.
    EXPECT_EQ(mm->getMask(0)->getMaskValue(64, 0), 155);
    // A failed combination changes nothing.
    std::unique_ptr<CMaskData> none;
    EXPECT_FALSE(
        mm->replaceMask(0, *shape, sSize{6, 3}, sPos{0, 0}, none, static_cast<eMaskAddType>(9)));
    // `none` stays null because the old mask is handed out only once the new one exists.
    EXPECT_EQ(none, nullptr);
    EXPECT_FALSE(mm->replaceMask(3, *shape, sSize{6, 3}, sPos{0, 0}, none, matNew));
    EXPECT_TRUE(mm->insertMask(1, *shape, sSize{6, 3}, sPos{0, 0}, matNew));
    // Two masks: the one insertion counts, the failed calls before it left nothing behind.
    EXPECT_EQ(mm->getMaskCount(), 2);
    expectNumbered();
}

TEST_F(MaskCombineTest, ResultsAreShrunkAndGetAThumbnail) {
    // 130 x 70 of 255: six blocks written; the two lying wholly inside are uniform.
    auto full = makeChannel(130, 70, filled(255));
    auto md = mm->createMask(0, *full, sSize{130, 70}, sPos{0, 0}, matNew);
    ASSERT_NE(md, nullptr);
    // 130 x 70 needs 3 x 2 blocks of 64. The first two of the upper row are completely covered and
    // get released; the other four reach over the right or lower edge and stay committed.
    EXPECT_EQ(md->maskTC->getBlockCount(), 6);
    EXPECT_EQ(md->maskTC->getCommitCount(), 4);
    // This pixel lies in a released block. Such a block still remembers its uniform value, so it
    // reads as 255 and not as 0.
    EXPECT_EQ(md->getMaskValue(10, 10), 255);
    EXPECT_EQ(md->getMaskValue(129, 69), 255);
    // Paper 128 x 128, preview size 32: 32 x 32.
    ASSERT_TRUE(md->previewTC->isEnable());
    // The thumbnail shows the paper, so its proportions follow the 128 x 128 canvas and not the
    // 130 x 70 mask.
    EXPECT_EQ(md->previewTC->m_dwWidth, 32);
    EXPECT_EQ(md->previewTC->m_dwHeight, 32);
    // Paper 128 x 64 with preview size 30: 30 x 15.
    owner.paper = {128, 64};
    sizes.setMaskPreviewMax(30);
    // Paper and limit are read anew on this call. The longer side becomes 30 and the other 64 x 30
    // / 128 = 15.
    ASSERT_TRUE(mm->updatePreview(md.get()));
    EXPECT_EQ(md->previewTC->m_dwWidth, 30);
    EXPECT_EQ(md->previewTC->m_dwHeight, 15);
    EXPECT_FALSE(mm->updatePreview(nullptr));
}

TEST_F(MaskCombineTest, BindCombinesOneMaskIntoAnother) {
    // Source at 1: the shape as a mask of its own.
    mm->insertAt(1, makeMask(6, 3, 62, 0, newValue));
    mm->getMask(1)->title = "元";
    std::unique_ptr<CMaskData> old;
    // The first index is the target, the second the source, and `old` receives the target as it
    // was before.
    ASSERT_TRUE(mm->bindMask(0, 1, old, matAnd));
    EXPECT_EQ(old->getMaskValue(62, 0), 200);
    EXPECT_EQ(mm->getMask(0)->title, "既存");
    EXPECT_EQ(mm->getMask(0)->getMaskValue(62, 0), 78);
    // Row 2 lies below the old mask, which has two rows, so the intersection there is 0 although
    // the source holds 255.
    EXPECT_EQ(mm->getMask(0)->getMaskValue(62, 2), 0);
    // Into a mask without an image: subtract and intersect fail, new copies.
    mm->insertMask(2);
    const std::string t = mm->getMask(2)->title;
    EXPECT_FALSE(mm->bindMask(2, 1, old, matSub));
    EXPECT_FALSE(mm->bindMask(2, 1, old, matAnd));
    EXPECT_FALSE(mm->bindMask(2, 1, old, static_cast<eMaskAddType>(7)));
    ASSERT_TRUE(mm->bindMask(2, 1, old, matNew));
    // The three failed calls and the successful one all leave the title that insertMask gave.
    EXPECT_EQ(mm->getMask(2)->title, t);
    EXPECT_EQ(mm->getMask(2)->getMaskValue(63, 2), 255);
    // The source must have an image.
    mm->insertMask(3);
    EXPECT_FALSE(mm->bindMask(0, 3, old, matAdd));
}

// ---- inversion, cutting and shrinking ----

TEST_F(MaskMngrTest, InvertingAMaskCoveringThePaperWorksInPlace) {
    // The block edge at 64 separates the two values, so each of the four blocks is uniform: 255
    // becomes 0 and 10 becomes 245.
    setExisting(makeMask(128, 128, 0, 0, [](int32_t x, int32_t) { return x < 64 ? 255 : 10; }));
    std::unique_ptr<CMaskData> old;
    ASSERT_TRUE(mm->invertMaskEx(0, old));
    // The mask already covers the paper, so no replacement is needed and there is no old mask to
    // hand out. A caller must expect null here despite the success.
    EXPECT_EQ(old, nullptr);
    EXPECT_EQ(mm->getMask(0)->getMaskValue(0, 0), 0);
    EXPECT_EQ(mm->getMask(0)->getMaskValue(100, 5), 245);
    // Uniform blocks after the inversion are released.
    EXPECT_EQ(mm->getMask(0)->maskTC->getCommitCount(), 0);
    EXPECT_FALSE(mm->invertMask(3));
}

TEST_F(MaskMngrTest, InvertingASmallMaskCoversThePaperOutsideIt) {
    setExisting(makeMask(10, 10, 5, 5, filled(255)));
    const int32_t oldId = mm->getMask(0)->uniqueID;
    std::unique_ptr<CMaskData> old;
    ASSERT_TRUE(mm->invertMaskEx(0, old));
    // Outside a mask counts as 0 and inverts to 255, so the result must cover the whole paper. A
    // new mask is made and the old one handed out.
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->uniqueID, oldId);
    const CMaskData* md = mm->getMask(0);
    EXPECT_EQ(md->maskTC->width(), 128);
    EXPECT_EQ(md->maskTC->height(), 128);
    EXPECT_EQ(md->viewPos.X, 0);
    EXPECT_EQ(md->title, "既存");
    EXPECT_EQ(md->getMaskValue(0, 0), 255);
    EXPECT_EQ(md->getMaskValue(5, 5), 0);
    // The mask covers 5 to 14 in both directions; (14, 14) is its last pixel and (15, 14) the
    // first one outside.
    EXPECT_EQ(md->getMaskValue(14, 14), 0);
    EXPECT_EQ(md->getMaskValue(15, 14), 255);
    EXPECT_EQ(md->getMaskValue(127, 127), 255);
}

TEST_F(MaskMngrTest, ExtendingAMaskBeyondThePaperUnitesBoth) {
    auto md = makeMask(20, 20, -10, -6, filled(255));
    md->title = "外";
    md->index = 4;
    std::unique_ptr<CMaskData> n;
    // The mask covers (-10, -6) to (10, 14). United with the paper this gives (-10, -6) to (128,
    // 128), that is 138 x 134, and viewPos is the negated corner (10, 6). Title and index are
    // copied from the source.
    ASSERT_TRUE(mm->makeExtendMask(*md, n));
    EXPECT_EQ(n->maskTC->width(), 138);
    EXPECT_EQ(n->maskTC->height(), 134);
    EXPECT_EQ(n->viewPos.X, 10);
    EXPECT_EQ(n->viewPos.Y, 6);
    EXPECT_EQ(n->title, "外");
    EXPECT_EQ(n->index, 4);
    EXPECT_EQ(n->getMaskValue(-10, -6), 255);
    EXPECT_EQ(n->getMaskValue(9, 13), 255);
    EXPECT_EQ(n->getMaskValue(10, 13), 0);
    EXPECT_EQ(n->getMaskValue(127, 127), 0);
    EXPECT_TRUE(warnings.texts.empty());
    // Too large a union cannot be made.
    auto far = makeMask(4, 4, 20000, 0, filled(255));
    // The union would be 20004 pixels wide. The failure is reported as false together with one
    // warning and does not escape as an exception.
    EXPECT_FALSE(mm->makeExtendMask(*far, n));
    ASSERT_EQ(warnings.texts.size(), 1u);
    EXPECT_EQ(warnings.texts[0], "makeExtendMask: exception!");
}

TEST_F(MaskMngrTest, CutOutsideKeepsThePaperPart) {
    setExisting(makeMask(20, 20, -10, -10, filled(255)));
    std::unique_ptr<CMaskData> old;
    // Of the mask's columns and rows -10 to 9, those from 0 to 9 are kept. The result has the size
    // of the paper and not of the remaining 10 x 10 part; the rest is filled with 0.
    ASSERT_TRUE(mm->cutOutside(0, old));
    ASSERT_NE(old, nullptr);
    const CMaskData* md = mm->getMask(0);
    EXPECT_EQ(md->maskTC->width(), 128);
    EXPECT_EQ(md->maskTC->height(), 128);
    EXPECT_EQ(md->viewPos.X, 0);
    EXPECT_EQ(md->viewPos.Y, 0);
    EXPECT_EQ(md->title, "既存");
    EXPECT_EQ(md->getMaskValue(0, 0), 255);
    EXPECT_EQ(md->getMaskValue(9, 9), 255);
    EXPECT_EQ(md->getMaskValue(10, 9), 0);
    EXPECT_TRUE(md->previewTC->isEnable());
    // A mask on the paper is left alone.
    EXPECT_FALSE(mm->cutOutside(0));
}

TEST_F(MaskMngrTest, ShrinkSizeMovesTheMaskToItsContent) {
    // 200 x 200 at the paper origin, content only at mask (150..159, 140..149).
    setExisting(makeMask(200, 200, 0, 0, [](int32_t x, int32_t y) {
        return x >= 150 && x < 160 && y >= 140 && y < 150 ? 255 : 0;
    }));
    std::unique_ptr<CMaskData> old;
    // The content moves to mask pixel (0, 0), hence viewPos (-150, -140), so that it keeps its
    // place on the paper. The mask then starts at paper x = 150 and (149, 140) lies outside it,
    // which reads as -1.
    ASSERT_TRUE(mm->shrinkSize(0, old));
    const CMaskData* md = mm->getMask(0);
    EXPECT_EQ(md->maskTC->width(), 128);  // max(paper 128, content 10)
    EXPECT_EQ(md->maskTC->height(), 128);
    EXPECT_EQ(md->viewPos.X, -150);
    EXPECT_EQ(md->viewPos.Y, -140);
    EXPECT_EQ(md->getMaskValue(150, 140), 255);
    EXPECT_EQ(md->getMaskValue(159, 149), 255);
    EXPECT_EQ(md->getMaskValue(160, 149), 0);
    EXPECT_EQ(md->getMaskValue(149, 140), -1);
    EXPECT_EQ(md->title, "既存");
    // Only block (0, 0) holds the content; nothing else stays committed.
    EXPECT_EQ(md->maskTC->getCommitCount(), 1);

    // An empty mask beyond the paper is cut to the paper.
    setExisting(makeMask(200, 200, -3, 0, filled(0)));
    // With no content there is no corner to move to, so the mask goes back to the paper origin.
    ASSERT_TRUE(mm->shrinkSize(0));
    EXPECT_EQ(mm->getMask(0)->maskTC->width(), 128);
    EXPECT_EQ(mm->getMask(0)->viewPos.X, 0);
    // A mask on the paper is left alone.
    EXPECT_FALSE(mm->shrinkSize(0));
}

TEST_F(MaskMngrTest, AddThatLeavesThePaperIsShrunk) {
    setExisting(makeMask(10, 10, 0, 0, filled(0)));
    auto sq = makeChannel(10, 10, filled(255));
    std::unique_ptr<CMaskData> old;
    // The union (0, 0, 140, 10) is wider than the paper; its content begins at 130.
    ASSERT_TRUE(mm->replaceMask(0, *sq, sSize{10, 10}, sPos{-130, 0}, old, matAdd));
    const CMaskData* md = mm->getMask(0);
    EXPECT_EQ(md->viewPos.X, -130);
    EXPECT_EQ(md->maskTC->width(), 128);
    EXPECT_EQ(md->getMaskValue(135, 5), 255);
}

// ---- marching ants ----

TEST_F(MaskMngrTest, AntsOutlineTheShownMaskOnThePaper) {
    // 4 x 4 at paper (70, 5) with only mask pixel (1, 1) set: paper (71, 6).
    setExisting(makeMask(4, 4, 70, 5, [](int32_t x, int32_t y) { return x == 1 && y == 1; }));
    // With no ants created yet there is no pattern to walk.
    EXPECT_FALSE(mm->walkAnts());
    EXPECT_FALSE(mm->showAnts(nullptr, sSize{128, 128}));
    // -1 traces the current mask; idxAnts then holds the real index, 0.
    ASSERT_TRUE(mm->createAnts(sSize{128, 128}, -1));
    EXPECT_TRUE(mm->hasAnts());
    EXPECT_EQ(mm->idxAnts, 0);
    // This reference is read again after createAntsEx below, so the test relies on the manager
    // refilling the same object.
    const CAntPoints& a = *mm->curAnts;
    // Edges are kept by direction and by whether the mask begins or ends there. A begin edge has
    // the pixel's own position, an end edge that of the next pixel: x ends at 72 and y at 7 for
    // the pixel (71, 6).
    struct Case {
        const CPointList& list;
        TPoint p;
    } cases[] = {
        {*a.xonList, {71, 6}},
        {*a.xoffList, {72, 6}},
        {*a.yonList, {71, 6}},
        {*a.yoffList, {71, 7}},
    };
    for (const Case& c : cases) {
        const auto pts = points(c.list);
        ASSERT_EQ(pts.size(), 1u);
        EXPECT_EQ(pts[0].X, c.p.X);
        EXPECT_EQ(pts[0].Y, c.p.Y);
    }
    // Starts at (9, 9) so that the zeros below prove that the offset was written.
    TPoint ofs{9, 9};
    mm->getAntsOfs(ofs);
    EXPECT_EQ(ofs.X, 0);
    EXPECT_EQ(ofs.Y, 0);
    // Walking rotates the pattern one bit right.
    EXPECT_TRUE(mm->walkAnts());
    // 102 is 01100110 in binary, which an 8-bit pattern 11001100 gives when rotated by one.
    EXPECT_EQ(a.curMask, 102);

    // The same on the mask's own channel, the offset carrying the position.
    ASSERT_TRUE(mm->createAntsEx(0));
    auto pts = points(*a.xonList);
    ASSERT_EQ(pts.size(), 1u);
    EXPECT_EQ(pts[0].X, 1);
    EXPECT_EQ(pts[0].Y, 1);
    mm->getAntsOfs(ofs);
    EXPECT_EQ(ofs.X, 70);
    EXPECT_EQ(ofs.Y, 5);

    EXPECT_TRUE(mm->deleteAnts());
    EXPECT_FALSE(mm->hasAnts());
    EXPECT_EQ(mm->idxAnts, -1);
    // The result tells whether there were ants to delete, so a second call gives false.
    EXPECT_FALSE(mm->deleteAnts());
}

TEST_F(MaskMngrTest, AntsOfAMaskWithoutImageOrOffThePaperAreCleared) {
    setExisting(makeMask(4, 4, 10, 10, filled(255)));
    ASSERT_TRUE(mm->createAnts(sSize{128, 128}, 0));
    // Off the traced area: the copy finds nothing to copy.
    mm->getMask(0)->viewPos = {-500, 0};
    // viewPos -500 puts the mask at paper x = 500, beyond the 128 traced columns. The failed call
    // also drops the ants of the earlier one, so no outdated outline remains.
    EXPECT_FALSE(mm->createAnts(sSize{128, 128}, 0));
    EXPECT_FALSE(mm->hasAnts());
    // The traced area comes from this argument and not from the owner's paper, so a width of 1000
    // reaches the mask at 500.
    ASSERT_TRUE(mm->createAnts(sSize{1000, 128}, 0));
    EXPECT_EQ(points(*mm->curAnts->xonList)[0].X, 500);
    mm->insertMask(1);
    EXPECT_FALSE(mm->createAnts(sSize{128, 128}, 1));
    EXPECT_FALSE(mm->hasAnts());
    // An area without width and an index beyond the list are both refused.
    EXPECT_FALSE(mm->createAnts(sSize{0, 128}, 0));
    EXPECT_FALSE(mm->createAnts(sSize{128, 128}, 7));
}

// ---- scaling ----

TEST_F(MaskMngrTest, HalvingTheResolutionHalvesSizeAndPosition) {
    owner.paper = {100, 100};
    setExisting(makeMask(20, 20, 10, -4, filled(255)));  // viewPos (-10, 4)
    // Kinds 1 and 2 are the two valid scaling methods; 0 and 3, tested below, lie just outside
    // that range.
    for (int32_t kind : {1, 2}) {
        auto md = mm->makeResizeMask(0, sSize{50, 50}, kind);
        ASSERT_NE(md, nullptr) << kind;
        EXPECT_EQ(md->maskTC->width(), 10);
        EXPECT_EQ(md->maskTC->height(), 10);
        EXPECT_EQ(md->viewPos.X, -5);
        EXPECT_EQ(md->viewPos.Y, 2);
        EXPECT_EQ(md->title, "既存");
        // getColor takes the channel's own coordinates, so the position of the mask plays no part
        // here.
        EXPECT_EQ(md->maskTC->getColor(3, 7), 255) << kind;
        EXPECT_TRUE(md->previewTC->isEnable());
    }
    EXPECT_EQ(mm->makeResizeMask(0, sSize{50, 50}, 0), nullptr);
    EXPECT_EQ(mm->makeResizeMask(0, sSize{50, 50}, 3), nullptr);
    EXPECT_EQ(mm->makeResizeMask(1, sSize{50, 50}, 2), nullptr);
}

TEST_F(MaskMngrTest, PositionsScaleWithTheSignKept) {
    // 16.16 ratios: 3/4 = 0xC000.  (-11 x 0xC000) shr 16 = -8.25 rounded down = -9.
    owner.paper = {100, 100};
    setExisting(makeMask(8, 8, 11, -12, filled(0)));
    auto md = mm->makeResizeMaskHQ(0, sSize{75, 75});
    ASSERT_NE(md, nullptr);
    // Rounding goes towards minus infinity: -8.25 becomes -9, where cutting off the fraction would
    // give -8. The other axis is exact, 12 x 3/4 = 9, as is the width, 8 x 3/4 = 6.
    EXPECT_EQ(md->viewPos.X, -9);
    EXPECT_EQ(md->viewPos.Y, 9);
    EXPECT_EQ(md->maskTC->width(), 6);
}

TEST_F(MaskMngrTest, AreaAveragingScalesTheMaskImage) {
    // Four source columns 0, 100, 200, 40 averaged in pairs: 50 and 120.
    CBlockVCH src(4, 1);
    // The pairs average to (0 + 100) / 2 = 50 and (200 + 40) / 2 = 120. Picking single pixels
    // would return values from this table instead.
    const uint8_t v[4] = {0, 100, 200, 40};
    for (int32_t x = 0; x < 4; ++x) src.setPixel(x, 0, v[x]);
    CBlockVCH dst(2, 1);
    ASSERT_TRUE(CMaskMngr::scaleMaskImage(src, dst));
    EXPECT_EQ(dst.getColor(0, 0), 50);
    EXPECT_EQ(dst.getColor(1, 0), 120);
    // A source read never commits anything.
    CBlockVCH blank(130, 2);
    CBlockVCH out(65, 1);
    ASSERT_TRUE(CMaskMngr::scaleMaskImage(blank, out));
    EXPECT_EQ(blank.getCommitCount(), 0);
    // The target stays uncommitted as well, so scaling an empty mask costs no pixel memory.
    EXPECT_EQ(out.getCommitCount(), 0);
}

TEST_F(MaskMngrTest, ChangeResolutionReplacesEveryMask) {
    owner.paper = {100, 100};
    setExisting(makeMask(20, 20, 0, 0, filled(255)));
    mm->insertMask(1);
    // The ratio is 200 / 100, so 20 becomes 40. A mask without an image passes through with its
    // title and does not make the whole change fail.
    ASSERT_TRUE(mm->changeResolutionHQ(sSize{200, 200}));
    EXPECT_EQ(mm->getMask(0)->maskTC->width(), 40);
    EXPECT_FALSE(mm->getMask(1)->hasMask());
    EXPECT_EQ(mm->getMask(1)->title, "マスク2");
    EXPECT_FALSE(mm->changeResolution(sSize{200, 200}, 5));
}

TEST_F(MaskMngrTest, ChangeResolutionThatFailsLeavesEveryMask) {
    // The second mask would grow to 6000 x 2 = 12000 pixels wide, beyond the image limit, so
    // the first, which would scale, must not have been replaced either.
    owner.paper = {100, 100};
    setExisting(makeMask(20, 20, 0, 0, filled(255)));
    ASSERT_GE(mm->insertMask(1, makeMask(6000, 1, 0, 0, filled(9))), 0);
    // The addresses are kept because comparing them proves that the same objects are still in the
    // list; equal sizes alone would not rule out a copy.
    const CMaskData* first = mm->getMask(0);
    const CMaskData* second = mm->getMask(1);
    // All new masks have to be made before the first one is put into the list, or a failure at the
    // second would leave masks of different resolutions.
    EXPECT_FALSE(mm->changeResolutionHQ(sSize{200, 200}));
    EXPECT_EQ(mm->getMask(0), first);
    EXPECT_EQ(mm->getMask(1), second);
    EXPECT_EQ(mm->getMask(0)->maskTC->width(), 20);
    EXPECT_EQ(mm->getMaskCount(), 2);
}

TEST_F(MaskMngrTest, MoveMasksShiftsEveryMaskByTheOffset) {
    // The old canvas lands at (3, -2) in the new one: a mask at paper (1, 1) moves to (4, -1),
    // that is viewPos (-1, -1) - (3, -2) = (-4, 1).
    setExisting(makeMask(2, 2, 1, 1, filled(255)));
    mm->insertMask(1);
    EXPECT_TRUE(mm->moveMasks(sPos{3, -2}));
    EXPECT_EQ(mm->getMask(0)->viewPos.X, -4);
    EXPECT_EQ(mm->getMask(0)->viewPos.Y, 1);
    EXPECT_EQ(mm->getMask(0)->getMaskValue(4, -1), 255);
    // A mask without an image is shifted too: (0, 0) - (3, -2) = (-3, 2).
    EXPECT_EQ(mm->getMask(1)->viewPos.X, -3);
    EXPECT_EQ(mm->getMask(1)->viewPos.Y, 2);
    mm->deleteAll();
    // With an empty list there is nothing to shift, which is reported as false.
    EXPECT_FALSE(mm->moveMasks(sPos{1, 1}));
}

TEST_F(MaskMngrTest, ZoomedListIsNewAndThisOneUnchanged) {
    owner.paper = {100, 100};
    setExisting(makeMask(20, 20, 0, 0, filled(255)));
    mm->insertMask(1);
    mm->setCurIndex(1);
    auto zl = mm->makeZoomMaskOld(sSize{50, 50});
    ASSERT_NE(zl, nullptr);
    EXPECT_EQ(zl->getMaskCount(), 2);
    // The current index and the title counter are taken over, so the new list can stand in for
    // this one and go on numbering from the same total.
    EXPECT_EQ(zl->curIndex, 1);
    EXPECT_EQ(zl->totalNum, mm->totalNum);
    EXPECT_EQ(zl->getMask(0)->maskTC->width(), 10);
    EXPECT_EQ(zl->getMask(0)->title, "既存");
    EXPECT_EQ(zl->getMask(1)->title, "マスク2");
    EXPECT_EQ(mm->getMask(0)->maskTC->width(), 20);
    // The capture must exist before the failing call, because the message goes to the debug
    // output; the call itself just returns null.
    platform::DebugCapture cap;
    EXPECT_EQ(mm->makeZoomMask(sSize{50, 50}, 9), nullptr);
    EXPECT_NE(cap.text().find("makeZoomMask: Exception!"), std::string::npos);
}
