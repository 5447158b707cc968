/*
 * Checks a paint layer object, CLayerData, from construction through attributes, view geometry,
 * thumbnails, pixel edits, undo, merging and composing. The layer's constructor draws on
 * process-wide state, an id counter and a millisecond clock, so the fixture resets or replaces
 * both before a test body builds a layer and puts the hooks back afterwards. Its factory then
 * yields layers whose image starts as uncommitted 32-pixel blocks; setting a pixel commits a
 * block, and many tests depend on that difference. Expected colours are worked out by hand in
 * truncating integer arithmetic, so a change of rounding in the blend code shows up here. The last
 * tests run without the fixture and check the replaceable providers themselves.
 */
#include "document/layers/layerdata.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "document/blockvmtc_fixture.h"
#include "document/host/paletteview.h"
#include "document/host/previewsizes.h"
#include "document/undorec/undomngr.h"
#include "foundation/random.h"
#include "foundation/tmtc.h"

namespace {

// Shared by the whole program run. SetUp puts it back to 12345, so a test may change it freely,
// but a layer keeps the seed it read when it was constructed.
uint32_t g_clockValue = 0;
uint32_t fixedClock() {
    return g_clockValue;
}

// Packs to 0xAARRGGBB, so px(1, 2, 3, 255) is 0xFF010203. The arguments are not masked: a value
// outside 0..255 would spill into the neighbouring channel.
uint32_t px(int r, int g, int b, int a) {
    return uint32_t(b) | (uint32_t(g) << 8) | (uint32_t(r) << 16) | (uint32_t(a) << 24);
}

class LayerDataTest : public ::testing::Test {
  protected:
    // Runs before the test body builds a layer. Zeroing the counter makes the first layer of a
    // test get id 0 whatever ran earlier, which the tests that compare exact ids rely on.
    void SetUp() override {
        layerUniqueIDCounter() = 0;
        g_clockValue = 12345;
        // The setters return what was installed before. Those values are kept so that TearDown can
        // put them back instead of assuming a default.
        m_oldClock = setLayerSeedClock(fixedClock);
        m_oldSizes = setPreviewSizes(&sizes);
        setWarningPresenter(&warnings);
    }
    // The hooks point at members of this fixture, which die with it, so they have to be taken out
    // here. Otherwise later tests would reach a destroyed sizes or warnings object.
    void TearDown() override {
        setWarningPresenter(nullptr);
        setPreviewSizes(m_oldSizes);
        setLayerSeedClock(m_oldClock);
    }

    // A layer with an image of w x h in mode lm.
    std::unique_ptr<CLayerData> make(int32_t w, int32_t h, TLayerMode lm, bool undo = false) {
        // All layers from here have index 0 and differ by their id. A failed createLayer is
        // reported, but the layer is still returned, so the test body goes on.
        auto ld = std::make_unique<CLayerData>(0, undo);
        EXPECT_TRUE(ld->createLayer(w, h, lm));
        return ld;
    }

    // 40 is the longest side of a layer thumbnail and 32 that of a mask thumbnail. The thumbnail
    // sizes expected in the tests below follow from the 40.
    CFixedPreviewSizes sizes{40, 32};
    CWarningLog warnings;

  private:
    fptrMsClock m_oldClock = nullptr;
    IPreviewSizes* m_oldSizes = nullptr;
};

// ---- construction ------------------------------------------------------------------------

TEST_F(LayerDataTest, NewLayerFields) {
    CLayerData ld(7, false);
    EXPECT_EQ(ld.index, 7);
    EXPECT_EQ(ld.uniqueID, 0);
    EXPECT_TRUE(ld.title.empty());
    EXPECT_EQ(ld.viewPos.X, 0);
    EXPECT_EQ(ld.viewSize.x, 0);
    EXPECT_FALSE(ld.maskProtected);
    EXPECT_EQ(ld.trans, 255);
    // LM_MUL is mode 0, so a layer starts with the zero mode until createLayer gives it another.
    // It also starts invisible and without an image or thumbnail.
    EXPECT_EQ(ld.mode, LM_MUL);
    EXPECT_FALSE(ld.ditherEnable);
    EXPECT_EQ(ld.dither, 255);
    EXPECT_FALSE(ld.visible);
    EXPECT_EQ(ld.groupLevel, 0);
    EXPECT_EQ(ld.imageTC, nullptr);
    EXPECT_EQ(ld.previewTC, nullptr);
    EXPECT_EQ(ld.previewPos, 0u);
    EXPECT_FALSE(ld.hasUndo());
    EXPECT_FALSE(ld.underLyrClip);
    // The dither state is seeded from the millisecond clock with the range 0..255.
    EXPECT_EQ(ld.dizRand.seed, 12345u);
    EXPECT_EQ(ld.dizRand.val, 12345u);
    EXPECT_EQ(ld.dizRand.cnt, 0u);
    EXPECT_EQ(ld.dizRand.range.min, 0);
    EXPECT_EQ(ld.dizRand.range.max, 255);

    CLayerData withUndo(0, true);
    ASSERT_TRUE(withUndo.hasUndo());
    EXPECT_EQ(withUndo.undoMngr->getUndoMaxCnt(), 8);
    EXPECT_EQ(withUndo.undoMngr->getRedoMaxCnt(), 8);
    // freeUndo removes the manager itself, whereas disposeUndo and destroyLayer drop the records
    // and keep the manager.
    withUndo.freeUndo();
    EXPECT_FALSE(withUndo.hasUndo());
}

TEST_F(LayerDataTest, UniqueIdsWrapFromTheLargestIntegerToTheSmallest) {
    // The counter is unsigned while the id is a signed int. The second layer takes 0x80000000,
    // which reads as the smallest int, and the counter moves on to 0x80000001 without signed
    // overflow.
    layerUniqueIDCounter() = 0x7FFFFFFFu;
    CLayerData a(0, false);
    CLayerData b(0, false);
    EXPECT_EQ(a.uniqueID, 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so the smallest value
    // cannot be spelled as a plain negated int literal.
    EXPECT_EQ(b.uniqueID, -2147483647 - 1);
    EXPECT_EQ(layerUniqueIDCounter(), 0x80000001u);
}

TEST_F(LayerDataTest, UniqueIdsCountUpAlsoForCopies) {
    auto first = make(40, 40, LM_STD);
    EXPECT_EQ(first->uniqueID, 0);
    CLayerData copyOfFirst(1, false);
    EXPECT_EQ(copyOfFirst.uniqueID, 1);
    ASSERT_TRUE(copyOfFirst.createLayer(*first));
    EXPECT_EQ(copyOfFirst.uniqueID, 1);  // copying keeps the copy's own id
    CLayerData third(2, false);
    EXPECT_EQ(third.uniqueID, 2);
    EXPECT_EQ(layerUniqueIDCounter(), 3u);
    third.__setUniqueID(77);
    third.__setIndex(5);
    EXPECT_EQ(third.uniqueID, 77);
    EXPECT_EQ(third.index, 5);
}

TEST_F(LayerDataTest, CreateLayerCommitsNothing) {
    for (int m = 0; m < LM_MAX_NUM; ++m) {
        CLayerData ld(0, false);
        // These fields are set away from their defaults first, so the checks below prove that
        // createLayer resets them rather than finding them untouched.
        ld.trans = 3;
        ld.maskProtected = true;
        ld.underLyrClip = true;
        ASSERT_TRUE(ld.createLayer(100, 50, TLayerMode(m)));
        ASSERT_NE(ld.imageTC, nullptr);
        // The background is kept as one fill value per block, so a new image of any mode needs no
        // pixel memory.
        EXPECT_EQ(ld.imageTC->getCommitCount(), 0);
        EXPECT_TRUE(ld.visible);
        EXPECT_EQ(ld.trans, 255);
        EXPECT_FALSE(ld.maskProtected);
        EXPECT_FALSE(ld.underLyrClip);
        EXPECT_EQ(ld.mode, TLayerMode(m));
        EXPECT_EQ(ld.viewSize.x, 100);
        EXPECT_EQ(ld.viewSize.y, 50);
        const uint32_t bg = getLayerModeParam(uint32_t(m))->bg.word();
        // 100 x 50 pixels need 4 x 2 blocks of 32, the last column and row being partly outside
        // the image. They must carry the mode's background as well.
        for (int32_t by = 0; by < 2; ++by)
            for (int32_t bx = 0; bx < 4; ++bx) EXPECT_EQ(bgOf(*ld.imageTC, bx, by), bg) << m;
        // The thumbnail keeps the 2:1 aspect at the list's 40 pixels, filled with white.
        ASSERT_NE(ld.previewTC, nullptr);
        EXPECT_EQ(ld.previewTC->m_dwWidth, 40);
        EXPECT_EQ(ld.previewTC->m_dwHeight, 20);
        EXPECT_EQ(ld.previewTC->getColor(39, 19), 0x00FFFFFFu);
    }
}

TEST_F(LayerDataTest, CreateLayerRefusesBadModesAndSizes) {
    // The first three rows have a bad mode with a good size, the last three a good mode with a
    // zero, negative or too large side. 0x83 has the top bit set: it is refused here, though the
    // merges ignore that bit in a stored mode.
    const struct {
        int32_t w, h;
        uint32_t mode;
    } cases[] = {
        {10, 10, 22},    {10, 10, 0x83},   {10, 10, 0xFF},
        {0, 10, LM_STD}, {10, -1, LM_STD}, {10001, 10, LM_STD},
    };
    for (const auto& c : cases) {
        CLayerData ld(0, false);
        // The layer is filled first so that the refusal can be seen to empty it. A failed
        // createLayer does not keep the previous image: image, thumbnail and visibility are all
        // gone afterwards.
        ASSERT_TRUE(ld.createLayer(8, 8, LM_STD));
        EXPECT_FALSE(ld.createLayer(c.w, c.h, TLayerMode(c.mode))) << c.w << "x" << c.h;
        EXPECT_EQ(ld.imageTC, nullptr);
        EXPECT_EQ(ld.previewTC, nullptr);
        EXPECT_FALSE(ld.visible);
    }
}

TEST_F(LayerDataTest, DestroyLayerEmptiesButKeepsTheUndoManager) {
    auto ld = make(64, 64, LM_STD, true);
    // Gives the manager a record to lose. The records describe the image that destroyLayer drops,
    // so they must go with it, while the manager stays ready for a new image.
    ASSERT_TRUE(ld->pushImageAll());
    ld->destroyLayer();
    EXPECT_FALSE(ld->visible);
    EXPECT_EQ(ld->imageTC, nullptr);
    EXPECT_EQ(ld->previewTC, nullptr);
    ASSERT_TRUE(ld->hasUndo());
    EXPECT_FALSE(ld->canUndo());
}

// ---- attributes --------------------------------------------------------------------------

void setAttrs(CLayerData& ld) {
    // Each value differs from what a freshly created layer holds, so an attribute that a copy
    // forgets will fail the comparison. A new attribute needs a line both here and in expectAttrs.
    ld.title = "線画";
    ld.visible = false;
    ld.trans = 100;
    ld.maskProtected = true;
    ld.mode = LM_SCR;
    ld.groupLevel = 3;
    ld.dither = 50;
    ld.ditherEnable = true;
    ld.setDitherState(999);
    ld.underLyrClip = true;
}

// Compares what copyAttr carries over. Position, view size, index and id are left out on purpose,
// since the tests expect those to differ or check them on their own. The checks are non-fatal, so
// one run lists all the differences.
void expectAttrs(const CLayerData& a, const CLayerData& b) {
    EXPECT_EQ(a.title, b.title);
    EXPECT_EQ(a.visible, b.visible);
    EXPECT_EQ(a.trans, b.trans);
    EXPECT_EQ(a.maskProtected, b.maskProtected);
    EXPECT_EQ(a.mode, b.mode);
    EXPECT_EQ(a.groupLevel, b.groupLevel);
    EXPECT_EQ(a.dither, b.dither);
    EXPECT_EQ(a.ditherEnable, b.ditherEnable);
    EXPECT_EQ(a.dizRand.seed, b.dizRand.seed);
    EXPECT_EQ(a.dizRand.val, b.dizRand.val);
    EXPECT_EQ(a.dizRand.cnt, b.dizRand.cnt);
    EXPECT_EQ(a.underLyrClip, b.underLyrClip);
}

TEST_F(LayerDataTest, CopyAttrCopiesTheAttributesOnly) {
    auto src = make(64, 64, LM_STD);
    setAttrs(*src);
    src->viewPos = TPoint{4, 5};
    nextRand(src->dizRand);  // the whole state travels, its count too
    // Size and mode differ from the source, so the checks can tell copied attributes from things
    // that must stay: the 32-pixel image, the view position and the id.
    auto dst = make(32, 32, LM_MUL);
    dst->copyAttr(*src);
    expectAttrs(*dst, *src);
    EXPECT_EQ(dst->dizRand.cnt, 1u);
    EXPECT_EQ(dst->viewPos.X, 0);
    EXPECT_EQ(dst->imageTC->width(), 32);
    EXPECT_NE(dst->uniqueID, src->uniqueID);
}

TEST_F(LayerDataTest, CopyGivesAnEqualLayerWithANewId) {
    auto src = make(70, 40, LM_STD);
    // The two pixels lie in different blocks, (0, 0) and (2, 1) of a 3 x 2 grid. The remaining
    // blocks stay uncommitted, and the equal commit counts below show that copying does not expand
    // them.
    src->imageTC->setPixel(3, 4, 0x80112233);
    src->imageTC->setPixel(69, 39, 0xFF445566);
    src->imageTC->fillImageAll(0x00ABCDEF);  // changes colours, keeps alpha
    setAttrs(*src);
    src->viewPos = TPoint{0, 0};
    // Brings the edited image into the thumbnail before copying. The pixel comparison at the end
    // then works on real content instead of two thumbnails still in their white starting fill.
    src->updatePreview();

    CLayerData cp(1, false);
    ASSERT_TRUE(cp.createLayer(*src));
    EXPECT_EQ(cp.uniqueID, 1);
    EXPECT_EQ(cp.index, 1);
    expectAttrs(cp, *src);
    EXPECT_EQ(cp.viewSize.x, 70);
    ASSERT_NE(cp.imageTC, nullptr);
    EXPECT_EQ(cp.imageTC->getCommitCount(), src->imageTC->getCommitCount());
    expectPixels(*cp.imageTC, [&](int32_t x, int32_t y) { return src->imageTC->getColor(x, y); });
    ASSERT_NE(cp.previewTC, nullptr);
    ASSERT_EQ(cp.previewTC->m_dwWidth, src->previewTC->m_dwWidth);
    ASSERT_EQ(cp.previewTC->m_dwHeight, src->previewTC->m_dwHeight);
    for (int32_t y = 0; y < cp.previewTC->m_dwHeight; ++y)
        for (int32_t x = 0; x < cp.previewTC->m_dwWidth; ++x)
            ASSERT_EQ(cp.previewTC->getColor(x, y), src->previewTC->getColor(x, y));
}

TEST_F(LayerDataTest, CopyCarriesUndoListsWhenBothHaveManagers) {
    auto src = make(64, 64, LM_STD, true);
    // The record is taken before the pixel is painted, so it holds the empty white block. Undoing
    // in the copy must therefore bring back 0x00FFFFFF there.
    ASSERT_TRUE(src->pushImageAll());
    src->imageTC->setPixel(1, 1, 0xFF000000);
    auto withUndo = make(64, 64, LM_STD, true);
    ASSERT_TRUE(withUndo->copy(*src));
    EXPECT_TRUE(withUndo->canUndo());
    // A target without a manager still copies successfully. It gets the image, and the source's
    // undo records are left behind rather than a manager being made for them.
    auto without = make(64, 64, LM_STD, false);
    ASSERT_TRUE(without->copy(*src));
    EXPECT_FALSE(without->hasUndo());
    // The copied record restores the copy's own image.
    TRect r;
    ASSERT_TRUE(withUndo->doUndo(nullptr, r));
    EXPECT_EQ(withUndo->imageTC->getColor(1, 1), 0x00FFFFFFu);
    EXPECT_EQ(src->imageTC->getColor(1, 1), 0xFF000000u);
}

TEST_F(LayerDataTest, GroupLevelIsClampedBothWays) {
    // The level stays within 0..250. The row 250 + INT_MAX matters most: a plain 32-bit sum would
    // overflow and could come out negative, yet the result has to be 250.
    const struct {
        int32_t start, add, want;
    } adds[] = {
        {3, -10, 0},     {0, -1, 0},  {249, 5, 250},  {250, INT_MAX, 250},
        {0, INT_MIN, 0}, {10, 5, 15}, {250, -250, 0},
    };
    CLayerData ld(0, false);
    for (const auto& c : adds) {
        ld.groupLevel = c.start;
        EXPECT_EQ(ld.addGroupLevel(c.add), c.want) << c.start << " + " << c.add;
        EXPECT_EQ(ld.groupLevel, c.want);
    }
    const struct {
        int32_t v, want;
    } sets[] = {{300, 250}, {250, 250}, {0, 0}, {-5, 0}, {INT_MIN, 0}, {INT_MAX, 250}, {17, 17}};
    for (const auto& c : sets) {
        EXPECT_EQ(ld.setGroupLevel(c.v), c.want) << c.v;
        EXPECT_EQ(ld.groupLevel, c.want);
    }
}

TEST_F(LayerDataTest, DitherStateAndClipFlag) {
    CLayerData ld(0, false);
    // Advances the state by one, so that setDitherState has a count to reset. The value range is
    // not part of the reset and stays at 0..255.
    nextRand(ld.dizRand);
    ld.setDitherState(4242);
    EXPECT_EQ(ld.dizRand.seed, 4242u);
    EXPECT_EQ(ld.dizRand.val, 4242u);
    EXPECT_EQ(ld.dizRand.cnt, 0u);
    EXPECT_EQ(ld.dizRand.range.max, 255);
    // The return value is the flag before the change, not the new one: setting true on a new layer
    // gives false, and setting false next gives true.
    EXPECT_FALSE(ld.ChangeUnderLyrClip(true));
    EXPECT_TRUE(ld.getUnderLyrClip());
    EXPECT_TRUE(ld.ChangeUnderLyrClip(false));
    EXPECT_FALSE(ld.getUnderLyrClip());
}

TEST_F(LayerDataTest, SetLayerModeChecksTheValue) {
    CLayerData ld(0, false);
    // The rows share one layer and build on each other. A refused value leaves the mode of the
    // last accepted row, which is why 22 and 0x83 still show LM_PINLIGHT.
    const struct {
        uint32_t m;
        bool ok;
        TLayerMode after;
    } cases[] = {{LM_PINLIGHT, true, LM_PINLIGHT}, {22, false, LM_PINLIGHT},
                 {0x83, false, LM_PINLIGHT},       {0, true, LM_MUL},
                 {0xFFFFFFFFu, false, LM_MUL},     {LM_STD, true, LM_STD}};
    for (const auto& c : cases) {
        EXPECT_EQ(ld.setLayerMode(c.m), c.ok) << c.m;
        EXPECT_EQ(ld.mode, c.after) << c.m;
    }
}

// ---- geometry ----------------------------------------------------------------------------

TEST_F(LayerDataTest, LayerRectAndViewPosition) {
    auto ld = make(120, 80, LM_STD);
    // A 120 x 80 image behind a 100 x 50 view leaves view positions 0..20 across and 0..30 down,
    // both ends included. The table probes these ends and one step beyond them.
    ld->viewSize = sSize{100, 50};
    EXPECT_TRUE(ld->hasExtendSize());
    const struct {
        int32_t x, y;
        bool ok;
        int32_t cx, cy;  // after correcting
    } cases[] = {
        {0, 0, true, 0, 0},        {20, 30, true, 20, 30}, {21, 30, false, 20, 30},
        {20, 31, false, 20, 30},   {-1, 5, false, 0, 5},   {-7, -9, false, 0, 0},
        {500, 500, false, 20, 30},
    };
    for (const auto& c : cases) {
        ld->viewPos = TPoint{c.x, c.y};
        sRect r;
        ld->getLayerRect(r);
        // The rectangle places the image relative to the view, so it moves against viewPos: at
        // (20, 30) it runs from (-20, -30) to (100, 50).
        EXPECT_EQ(r.x0, -c.x);
        EXPECT_EQ(r.y0, -c.y);
        EXPECT_EQ(r.x1, 120 - c.x);
        EXPECT_EQ(r.y1, 80 - c.y);
        // With false the position is only judged. With true it is also pulled into range, but the
        // answer still describes the position before the correction: (21, 30) returns false and
        // becomes (20, 30).
        EXPECT_EQ(ld->checkViewPos(false), c.ok) << c.x << "," << c.y;
        EXPECT_EQ(ld->viewPos.X, c.x);
        EXPECT_EQ(ld->checkViewPos(true), c.ok);
        EXPECT_EQ(ld->viewPos.X, c.cx);
        EXPECT_EQ(ld->viewPos.Y, c.cy);
    }
    ld->viewSize = sSize{120, 80};
    EXPECT_FALSE(ld->hasExtendSize());
    // An image smaller than the view: the range is empty and correcting gives 0.
    ld->viewSize = sSize{130, 80};
    ld->viewPos = TPoint{3, 0};
    EXPECT_FALSE(ld->checkViewPos(true));
    EXPECT_EQ(ld->viewPos.X, 0);
}

TEST_F(LayerDataTest, MoveParallelShiftsTheView) {
    auto ld = make(120, 80, LM_STD);
    ld->viewSize = sSize{100, 50};
    ld->viewPos = TPoint{10, 10};
    // The offset is subtracted, because moving the picture one way moves the view the other way:
    // 10 - (-5) = 15 and 10 - 10 = 0, both within range.
    EXPECT_TRUE(ld->moveParallel(sPos{-5, 10}));
    EXPECT_EQ(ld->viewPos.X, 15);
    EXPECT_EQ(ld->viewPos.Y, 0);
    // 0 - 1 leaves the range, and the result says so. The position is nevertheless kept at -1; a
    // caller who wants it in range has to call checkViewPos(true).
    EXPECT_FALSE(ld->moveParallel(sPos{0, 1}));
    EXPECT_EQ(ld->viewPos.Y, -1);
}

// ---- thumbnail ---------------------------------------------------------------------------

TEST_F(LayerDataTest, ResizePreviewKeepsTheAspect) {
    const struct {
        int32_t vw, vh, w, h;
        bool ok;
        int32_t pw, ph;
    } cases[] = {
        {400, 100, 40, 40, true, 40, 10}, {100, 400, 40, 40, true, 10, 40},
        {100, 100, 40, 30, true, 30, 30}, {1000, 1, 40, 40, true, 40, 1},
        {1, 1000, 40, 40, true, 1, 40},   {0, 0, 40, 40, false, 0, 0},
        {10, 10, 0, 40, false, 0, 0},     {10, 10, 40, -3, false, 0, 0},
    };
    for (const auto& c : cases) {
        auto ld = make(16, 16, LM_STD);
        // The aspect comes from the view size, not from the 16 x 16 image. 400 x 100 within 40 x
        // 40 gives 40 wide and 40 * 100 / 400 = 10 high. For 1000 x 1 the short side would come to
        // 0 and is held at 1.
        ld->viewSize = sSize{c.vw, c.vh};
        EXPECT_EQ(ld->resizePreview(c.w, c.h), c.ok) << c.vw << "x" << c.vh;
        if (!c.ok) continue;
        EXPECT_EQ(ld->previewTC->m_dwWidth, c.pw) << c.vw << "x" << c.vh;
        EXPECT_EQ(ld->previewTC->m_dwHeight, c.ph) << c.vw << "x" << c.vh;
        // The far corner is checked to show that the resized thumbnail is filled with white over
        // its whole new area.
        EXPECT_EQ(ld->previewTC->getColor(c.pw - 1, c.ph - 1), 0x00FFFFFFu);
    }
    // Without a thumbnail nothing is resized.
    CLayerData empty(0, false);
    empty.viewSize = sSize{10, 10};
    EXPECT_FALSE(empty.resizePreview(40, 40));
}

TEST_F(LayerDataTest, ResizePreviewReadsTheListSize) {
    auto ld = make(400, 100, LM_STD);
    EXPECT_EQ(ld->previewTC->m_dwWidth, 40);
    // Changing the provider does not touch the existing thumbnail. The new limit is read when
    // resizePreview is called without arguments: 64 wide and 64 * 100 / 400 = 16 high.
    sizes.setLayerPreviewMax(64);
    EXPECT_TRUE(ld->resizePreview());
    EXPECT_EQ(ld->previewTC->m_dwWidth, 64);
    EXPECT_EQ(ld->previewTC->m_dwHeight, 16);
}

TEST_F(LayerDataTest, PreviewFromTheImage) {
    auto ld = make(64, 64, LM_ADD);
    ld->fillAlpha(255);  // every pixel black and opaque, nothing committed
    EXPECT_EQ(ld->imageTC->getCommitCount(), 0);
    EXPECT_TRUE(ld->updatePreview());
    EXPECT_EQ(ld->previewTC->getColor(0, 0), 0xFF000000u);
    EXPECT_EQ(ld->previewTC->getColor(39, 39), 0xFF000000u);
    // The white pixel sits where no thumbnail sample falls, so the refreshed thumbnail must still
    // show black in its last corner.
    ld->imageTC->setPixel(63, 63, 0xFFFFFFFF);
    // Nearest samples: thumbnail (39, 39) reads image (39*64/40, ...) = (62, 62).
    EXPECT_TRUE(ld->updatePreview(38, 38, 2, 2));
    EXPECT_EQ(ld->previewTC->getColor(39, 39), 0xFF000000u);
    ld->initPreview(true);
    EXPECT_EQ(ld->previewTC->getColor(5, 5), 0x00000000u);
    // The mode is changed directly so that the next fill takes another background colour: black
    // for LM_ADD before, mid grey for LM_OVLY now.
    ld->mode = LM_OVLY;
    ld->initPreview(false);
    EXPECT_EQ(ld->previewTC->getColor(5, 5), 0xFF7F7F7Fu);
}

// ---- pixels ------------------------------------------------------------------------------

TEST_F(LayerDataTest, AlphaEditsAndClear) {
    auto ld = make(40, 40, LM_STD);
    ld->imageTC->setPixel(2, 2, 0x80102030);
    // Inverts alpha and leaves colour alone: 0x80 becomes 0x7F. Pixel (39, 39) lies in a block
    // that was not committed, and its alpha must turn from 0 to 255 all the same.
    EXPECT_TRUE(ld->notAlpha());
    EXPECT_EQ(ld->imageTC->getColor(2, 2), 0x7F102030u);
    EXPECT_EQ(ld->imageTC->getColor(39, 39), 0xFFFFFFFFu);
    EXPECT_TRUE(ld->fillAlpha(0x12));
    EXPECT_EQ(ld->imageTC->getColor(2, 2), 0x12102030u);
    ld->mode = LM_PINLIGHT;
    // Clearing replaces the colour with the background of the current mode and keeps alpha, hence
    // 0x12 from fillAlpha in front of the grey.
    EXPECT_TRUE(ld->clearImage());
    EXPECT_EQ(ld->imageTC->getColor(2, 2), 0x127F7F7Fu);
    // A mode that names no row is refused.
    ld->mode = TLayerMode(40);
    EXPECT_FALSE(ld->clearImage());
    EXPECT_EQ(ld->imageTC->getColor(2, 2), 0x127F7F7Fu);
}

TEST_F(LayerDataTest, CopyToSkipsEmptyBlocks) {
    auto ld = make(64, 32, LM_STD);
    // Commits the left one of the two blocks. The right one stays without content, so the target
    // must keep its own colour there. The copy is raw, without blending, even though the pixel is
    // half transparent.
    ld->imageTC->setPixel(1, 1, 0x40AABBCC);
    TMTC dst(64, 32);
    dst.PixelFill(0x11223344);
    EXPECT_TRUE(ld->copyTo(dst));
    EXPECT_EQ(dst.getColor(1, 1), 0x40AABBCCu);   // all four bytes
    EXPECT_EQ(dst.getColor(0, 0), 0x00FFFFFFu);   // the committed block's fill
    EXPECT_EQ(dst.getColor(40, 1), 0x11223344u);  // block without content skipped
    dst.PixelFill(0x11223344);
    // The box limits the copy to the single pixel (1, 1), so its neighbour in the same committed
    // block is not written.
    EXPECT_TRUE(ld->copyTo(dst, sBox{1, 1, 1, 1}));
    EXPECT_EQ(dst.getColor(1, 1), 0x40AABBCCu);
    EXPECT_EQ(dst.getColor(0, 0), 0x11223344u);
}

TEST_F(LayerDataTest, MemorySizes) {
    auto ld = make(100, 100, LM_STD);
    // A 40 x 40 thumbnail.
    EXPECT_EQ(ld->calcMemSize(), uint64_t(40 * 40 * 4));
    // The two pixels are in opposite corner blocks, so two blocks are committed. Each takes 32 *
    // 32 * 4 = 4096 bytes, which with the 6400 of the thumbnail makes 14592. Uncommitted blocks
    // add nothing.
    ld->imageTC->setPixel(0, 0, 0xFF000000);
    ld->imageTC->setPixel(99, 99, 0xFF000000);
    EXPECT_EQ(ld->calcMemSize(), uint64_t(2 * 32 * 32 * 4 + 40 * 40 * 4));
    EXPECT_EQ(ld->calcUndoMemSize(), 0u);
    CLayerData empty(0, false);
    EXPECT_EQ(empty.calcMemSize(), 0u);
}

// The layer image's own queries are used as they are: findRect commits nothing, a turn into
// a too small image is refused.
TEST_F(LayerDataTest, ImageQueriesDoNotCommit) {
    auto ld = make(64, 64, LM_STD);
    // Gives findRect something to find while the blocks still exist as fill values only, so that a
    // query that commits blocks would show in the count.
    ld->fillAlpha(255);
    sRect r;
    EXPECT_TRUE(ld->imageTC->findRect(r));
    EXPECT_EQ(ld->imageTC->getCommitCount(), 0);
    TMTC small(10, 10);
    EXPECT_FALSE(ld->imageTC->rot90(small, true));
}

// ---- undo --------------------------------------------------------------------------------

TEST_F(LayerDataTest, UndoWithoutManagerIsRefused) {
    auto ld = make(64, 64, LM_STD, false);
    // Filled with known values because a refused undo or redo must leave the caller's rectangle as
    // it was.
    TRect r{1, 2, 3, 4};
    EXPECT_FALSE(ld->pushImageAll());
    EXPECT_FALSE(ld->pushImagePart(sBox{0, 0, 4, 4}));
    EXPECT_FALSE(ld->doUndo(nullptr, r));
    EXPECT_FALSE(ld->doRedo(nullptr, r));
    EXPECT_FALSE(ld->canUndo());
    EXPECT_FALSE(ld->canRedo());
    EXPECT_EQ(r.Left, 1);
    ld->disposeUndo();
}

TEST_F(LayerDataTest, UndoAndRedoRestoreThePixels) {
    auto ld = make(64, 64, LM_STD, true);
    // Set before the push, because the record stores the layer's index and id at that moment.
    ld->index = 3;
    ld->imageTC->setPixel(40, 5, 0xFF0000FF);
    // Takes the state with the blue pixel; the green one painted afterwards is the change to undo.
    // The box spans 37..46 and 5..14, which lies within a single block.
    ASSERT_TRUE(ld->pushImagePart(sBox{37, 5, 10, 10}));
    EXPECT_TRUE(ld->canUndo());
    EXPECT_GT(ld->calcUndoMemSize(), 0u);
    EXPECT_EQ(ld->undoMngr->getUndoList().getAt(0)->layerID, ld->uniqueID);
    EXPECT_EQ(ld->undoMngr->getUndoList().getAt(0)->layerIdx, 3);
    ld->imageTC->setPixel(40, 5, 0xFF00FF00);

    TMTC view(64, 64);
    view.PixelFill(0);
    TRect r;
    // Besides restoring the layer image, undo draws the restored area into the given view. Pixel
    // (31, 5) is just left of that area and must stay 0. Passing null, as the redo below does,
    // skips the drawing.
    ASSERT_TRUE(ld->doUndo(&view, r));
    EXPECT_EQ(ld->imageTC->getColor(40, 5), 0xFF0000FFu);
    // The box widened to the 32-pixel grid.
    EXPECT_EQ(r.Left, 32);
    EXPECT_EQ(r.Top, 0);
    EXPECT_EQ(r.Right, 64);
    EXPECT_EQ(r.Bottom, 32);
    EXPECT_EQ(view.getColor(40, 5), 0xFF0000FFu);
    EXPECT_EQ(view.getColor(31, 5), 0u);
    EXPECT_TRUE(ld->canRedo());
    ASSERT_TRUE(ld->doRedo(nullptr, r));
    EXPECT_EQ(ld->imageTC->getColor(40, 5), 0xFF00FF00u);
    ld->disposeUndo();
    EXPECT_FALSE(ld->canUndo());
    EXPECT_FALSE(ld->canRedo());
    EXPECT_TRUE(ld->hasUndo());
}

// ---- merging -----------------------------------------------------------------------------

// A layer of 32 x 32 (one block) with pixel (0, 0) set to c, the rest of the block its fill.
std::unique_ptr<CLayerData> onePixel(TLayerMode m, uint32_t c, uint32_t fill) {
    auto ld = std::make_unique<CLayerData>(0, false);
    EXPECT_TRUE(ld->createLayer(32, 32, m));
    // The fill has to come first. setPixel then commits the block, which takes over the current
    // fill around the one pixel; filling afterwards would overwrite the pixel.
    ld->imageTC->PixelFill(fill);
    ld->imageTC->setPixel(0, 0, c);
    return ld;
}

TEST_F(LayerDataTest, MixWithUsesTheUpperModesCompositingPut) {
    // mergeMultiply with e = 255 and f = 255 * 128 / 255 = 128 (the lower opacity faded in):
    // g = 128, h = 255; R (200*128 + 128*255 - 128*(128 + 200 - 100)) / 255 = 113,
    // G (100*128 + 255*255 - 128*(255 + 100 - 100)) / 255 = 177, B (255 - 128) / 255 = 0.
    auto lower = onePixel(LM_STD, px(200, 100, 0, 255), 0);
    lower->trans = 128;
    auto upper = onePixel(LM_MUL, px(128, 255, 1, 255), 0);
    EXPECT_TRUE(lower->mixWith(*upper));
    EXPECT_EQ(lower->imageTC->getColor(0, 0), px(113, 177, 0, 255));
    // The lower layer's opacity of 128 has been worked into its pixels, so it goes back to 255.
    // Keeping 128 would apply it a second time when the layer is drawn.
    EXPECT_EQ(lower->trans, 255);
}

struct SMergeCase {
    const char* what;
    TLayerMode lower, upper;
    uint32_t lowerPx, upperPx;
    // The low bits choose the merge version, 0 to 3 in these tests. Bit 16 is a separate flag that
    // stops the mix from rebuilding a pixel under a transparent source, and bit 17 makes no
    // difference: 0x20003 gives the same result as 3.
    uint32_t ver;
    uint32_t want;
};

// Worked by hand:
// - STD over STD with version 3 uses mergeNormal: into an empty pixel the colour comes at full
//   strength with alpha 128 (alpha 128 x 255 / 128); version 0 builds the mix (c0 0, both puts
//   the blend): R blend(127, 0, 128) = 63 -> 63*255/128 = 125, G blend(1, 0, 128) = 0, B 255.
// - A transparent source over STD/SCR: without bit 16 the mix rebuilds the colour through the
//   work pixel: R blend(1, 0, 128) = 0, G 64 -> 64*255/128 = 127, B 128 -> 255; with bit 16
//   the pixel is left.
// - SUB under SCR (no row): the colours are inverted after the mix (source transparent with
//   bit 16, so only the inversion shows); SUB under SUB uses mergeLinear (row 1), no inversion.
const SMergeCase kMergeCases[] = {
    {"std/std v3 mergeNormal", LM_STD, LM_STD, px(0, 0, 0, 0), px(127, 1, 255, 128), 3,
     px(127, 1, 255, 128)},
    {"std/std v0 mix", LM_STD, LM_STD, px(0, 0, 0, 0), px(127, 1, 255, 128), 0,
     px(125, 0, 255, 128)},
    {"bit 17 is not a version", LM_STD, LM_STD, px(0, 0, 0, 0), px(127, 1, 255, 128), 0x20003,
     px(127, 1, 255, 128)},
    {"std/std v2 mix", LM_STD, LM_STD, px(0, 0, 0, 0), px(127, 1, 255, 128), 2,
     px(125, 0, 255, 128)},
    {"transparent source rebuilt", LM_STD, LM_SCR, px(1, 128, 255, 128), px(9, 9, 9, 0), 0,
     px(0, 127, 255, 128)},
    {"transparent source left (bit 16)", LM_STD, LM_SCR, px(1, 128, 255, 128), px(9, 9, 9, 0),
     0x10000, px(1, 128, 255, 128)},
    {"negating lower mode", LM_SUB, LM_SCR, px(100, 0, 255, 255), px(9, 9, 9, 0), 0x10000,
     px(155, 255, 0, 255)},
    // mergeLinear: c = 255, e = 255, g = 255: R (100*255 + 20*255) / 255 = 120.
    {"sub/sub row, no inversion", LM_SUB, LM_SUB, px(100, 0, 200, 255), px(20, 30, 40, 255), 0,
     px(120, 30, 240, 255)},
};

TEST_F(LayerDataTest, MixWithExByMergeVersion) {
    for (const SMergeCase& c : kMergeCases) {
        // Pixel path (committed blocks) and fill path (whole uncommitted blocks).
        for (bool committed : {true, false}) {
            // Both paths must give the same colour, or a merged picture would show its block grid
            // wherever committed and uncommitted blocks meet. The box below covers the whole
            // block, which lets the second path work on fill values.
            std::unique_ptr<CLayerData> lower, upper;
            if (committed) {
                lower = onePixel(c.lower, c.lowerPx, c.lowerPx);
                upper = onePixel(c.upper, c.upperPx, c.upperPx);
            } else {
                lower = make(32, 32, c.lower);
                upper = make(32, 32, c.upper);
                lower->imageTC->PixelFill(c.lowerPx);
                upper->imageTC->PixelFill(c.upperPx);
            }
            lower->trans = 255;
            EXPECT_TRUE(lower->mixWithEx(*upper, sPos{0, 0}, sBox{0, 0, 32, 32}, c.ver));
            EXPECT_EQ(lower->imageTC->getColor(0, 0), c.want)
                << c.what << (committed ? " (pixels)" : " (fill)");
            EXPECT_EQ(lower->imageTC->getColor(31, 31), c.want) << c.what;
            EXPECT_EQ(lower->trans, 255);
        }
    }
}

TEST_F(LayerDataTest, MergesRefuseModesThatNameNoRow) {
    auto lower = onePixel(LM_STD, px(1, 2, 3, 255), 0);
    // A successful merge sets the opacity to 255, so 100 serves as a marker: if it survives, the
    // refusal came before any change to the layer.
    lower->trans = 100;
    auto upper = onePixel(LM_STD, px(9, 9, 9, 255), 0);
    upper->mode = TLayerMode(22);
    EXPECT_FALSE(lower->mixWithEx(*upper, sPos{0, 0}, sBox{0, 0, 32, 32}, 3));
    EXPECT_FALSE(lower->mixWith(*upper));
    EXPECT_FALSE(lower->clipBltToLayer(*upper));
    EXPECT_EQ(lower->trans, 100);
    EXPECT_EQ(lower->imageTC->getColor(0, 0), px(1, 2, 3, 255));
    TMTC flat(32, 32);
    flat.PixelFill(0xFF000000);
    // Here the layer with the bad mode is the source, and the target is a plain image. The three
    // calls must refuse before writing, so the flat image is still black at the end.
    EXPECT_FALSE(upper->mixToEx(flat, sPos{0, 0}, sBox{0, 0, 32, 32}, 0));
    EXPECT_FALSE(bltLayerToTC(flat, flat, sPos{0, 0}, sBox{0, 0, 1, 1}, *upper, false));
    EXPECT_FALSE(mixLayerImageTo(flat, flat, *upper, sPos{0, 0}, sBox{0, 0, 1, 1}, 0));
    EXPECT_EQ(flat.getColor(0, 0), 0xFF000000u);
    upper->mode = TLayerMode(0x80 | LM_STD);  // the top bit is ignored
    EXPECT_TRUE(lower->mixWithEx(*upper, sPos{0, 0}, sBox{0, 0, 32, 32}, 3));
}

// A multiply layer onto a flat opaque image: version 2 has the (STD, MUL) row, mergeMultiply:
// e = 128, f = 255, g = 128, h = 255, R (200*255 + 128*128 - 128*228) / 255 = 149; version 0
// builds the mix from white, the blend and the multiply at 128: R inv = 255 - 128*127/255 =
// 192, 200*192/255 = 150.
TEST_F(LayerDataTest, MixToExOntoAFlatImage) {
    const struct {
        uint32_t ver;
        uint32_t want;
    } cases[] = {{2, px(149, 100, 0, 255)},
                 {3, px(149, 100, 0, 255)},
                 {0, px(150, 100, 0, 255)},
                 {1, px(150, 100, 0, 255)}};
    for (const auto& c : cases) {
        auto ld = onePixel(LM_MUL, px(128, 255, 1, 128), 0x00FFFFFF);
        TMTC flat(32, 32);
        flat.PixelFill(px(200, 100, 0, 255));
        EXPECT_TRUE(ld->mixToEx(flat, sPos{0, 0}, sBox{0, 0, 32, 32}, c.ver));
        EXPECT_EQ(flat.getColor(0, 0), c.want) << "v" << c.ver;
        EXPECT_EQ(ld->trans, 255);  // the source layer keeps its opacity

        // Repeats the case with a plain 1 x 1 source. Here ld supplies the mode and opacity while
        // the pixels come from src, and the result has to match the layer's own merge for each
        // version.
        TMTC src(1, 1), dst(1, 1);
        src.PixelFill(px(128, 255, 1, 128));
        dst.PixelFill(px(200, 100, 0, 255));
        EXPECT_TRUE(mixLayerImageTo(dst, src, *ld, sPos{0, 0}, sBox{0, 0, 1, 1}, c.ver));
        EXPECT_EQ(dst.getColor(0, 0), c.want) << "flat v" << c.ver;
    }
}

// ---- composing ---------------------------------------------------------------------------

// The pattern a dithered composition of density 128 and opaque white leaves on black: pixel i
// is white when the i-th value of the sequence seeded with seed is below 128.
std::vector<bool> ditherPattern(uint32_t seed, int n) {
    // Uses the same generator and range as the layer, so the tests fix how values are consumed,
    // one per pixel from left to right, and not a particular pattern.
    SRand r;
    initRand(r, seed, 0, 255);
    std::vector<bool> out;
    for (int i = 0; i < n; ++i) out.push_back(nextRand(r) < 128);
    return out;
}

std::vector<bool> whiteOf(const TMTC& tc) {
    std::vector<bool> out;
    // Reads the first row, as the images compared are one pixel high. Dithering either puts a
    // pixel in full or leaves it, so anything but exact opaque white counts as not painted.
    for (int32_t x = 0; x < tc.m_dwWidth; ++x) out.push_back(tc.getColor(x, 0) == 0xFFFFFFFFu);
    return out;
}

TEST_F(LayerDataTest, BltLayerToTCWithModeOpacityAndDither) {
    auto ld = make(16, 1, LM_STD);
    TMTC src(16, 1), dst(16, 1);
    // putStdA at 255 x 128 / 255 = 128: R blend(127, 0, 128) = 63, B 128; alpha kept.
    src.PixelFill(px(127, 1, 255, 128));
    dst.PixelFill(px(0, 0, 0, 77));
    EXPECT_TRUE(bltLayerToTC(dst, src, sPos{0, 0}, sBox{0, 0, 16, 1}, *ld, false));
    EXPECT_EQ(dst.getColor(3, 0), px(63, 0, 128, 77));

    // Dithered: the stored state (seeded 12345 at creation) for whole compositions, never
    // advanced; the clock for part compositions.
    ld->ditherEnable = true;
    ld->dither = 128;
    src.PixelFill(0xFFFFFFFF);
    const std::vector<bool> stored = ditherPattern(12345, 16);
    // Composing twice must give the same pattern, or a layer would shimmer at each repaint. The
    // draw therefore works without advancing the stored state, as the zero count confirms
    // afterwards.
    for (int run = 0; run < 2; ++run) {
        dst.PixelFill(0xFF000000);
        EXPECT_TRUE(bltLayerToTC(dst, src, sPos{0, 0}, sBox{0, 0, 16, 1}, *ld, false));
        EXPECT_EQ(whiteOf(dst), stored) << run;
    }
    EXPECT_EQ(ld->dizRand.cnt, 0u);
    // Changed after the layer was made, so the two seed sources can be told apart: the stored
    // state still starts from 12345, while a part composition, selected by the last argument, has
    // to follow 777.
    g_clockValue = 777;
    dst.PixelFill(0xFF000000);
    EXPECT_TRUE(bltLayerToTC(dst, src, sPos{0, 0}, sBox{0, 0, 16, 1}, *ld, true));
    EXPECT_EQ(whiteOf(dst), ditherPattern(777, 16));
    ld->setDitherState(31337);
    dst.PixelFill(0xFF000000);
    EXPECT_TRUE(bltLayerToTC(dst, src, sPos{0, 0}, sBox{0, 0, 16, 1}, *ld, false));
    EXPECT_EQ(whiteOf(dst), ditherPattern(31337, 16));
    // Guards the checks above: if both seeds gave the same 16 pixels, a draw that ignored the new
    // state would pass unnoticed.
    EXPECT_NE(ditherPattern(31337, 16), stored);

    // The layer image composes the same way.
    ld->imageTC->PixelFill(0xFFFFFFFF);
    ld->imageTC->setPixel(0, 0, 0xFFFFFFFF);  // committed: the pixels go one by one
    dst.PixelFill(0xFF000000);
    EXPECT_TRUE(ld->bltTo(dst, 0, 0));
    EXPECT_EQ(whiteOf(dst), ditherPattern(31337, 16));
}

TEST_F(LayerDataTest, OldBltByMode) {
    // Multiply at 255: 200*128/255 = 100, 100*255/255 = 100, 50*0 = 0; the alpha is kept.
    auto ld = onePixel(LM_MUL, px(128, 255, 0, 255), 0x00FFFFFF);
    TMTC dst(32, 32);
    dst.PixelFill(px(200, 100, 50, 9));
    EXPECT_TRUE(ld->oldBltTo(dst, 0, 0));
    EXPECT_EQ(dst.getColor(0, 0), px(100, 100, 0, 9));
    // A normal layer into another layer image; the painted tile is made opaque.
    auto top = onePixel(LM_STD, px(10, 20, 30, 255), 0x00FFFFFF);
    auto base = make(32, 32, LM_STD);
    EXPECT_TRUE(top->oldBltTo(*base->imageTC, 0, 0));
    EXPECT_EQ(base->imageTC->getColor(0, 0), px(10, 20, 30, 255));
}

TEST_F(LayerDataTest, ClipBltPaintsOnlyWhereTheBaseHasAlpha) {
    auto base = make(64, 64, LM_STD);
    base->imageTC->setPixel(5, 5, px(0, 0, 0, 255));
    auto clip = make(64, 64, LM_STD);
    clip->imageTC->setPixel(5, 5, px(255, 0, 128, 255));
    // Pixel (6, 6) shares a block with (5, 5), but the base is transparent there. Clipping must
    // therefore be decided per pixel; a test per block would let the colour through.
    clip->imageTC->setPixel(6, 6, px(255, 0, 128, 255));
    clip->trans = 128;
    EXPECT_TRUE(base->clipBltToLayer(*clip));
    // putStdA at 128: R blend(255, 0, 128) = 128, B blend(128, 0, 128) = 64; alpha kept.
    EXPECT_EQ(base->imageTC->getColor(5, 5), px(128, 0, 64, 255));
    EXPECT_EQ(base->imageTC->getColor(6, 6), 0x00FFFFFFu);
}

TEST_F(LayerDataTest, CreateResizeLayer) {
    auto ld = make(64, 64, LM_SCR, true);
    ld->index = 4;
    ld->viewPos = TPoint{2, 3};
    ld->viewSize = sSize{60, 60};
    ld->imageTC->setPixel(3, 4, 0xFF102030);
    // The old content moves by the offset: pixel (3, 4) lands on (13, 24), and the view position
    // moves with it from (2, 3) to (12, 23), so the view still shows the same part. The view size
    // is not adapted to the new image.
    std::unique_ptr<CLayerData> nl = ld->createResizeLayer(sSize{100, 80}, sPos{10, 20});
    ASSERT_NE(nl, nullptr);
    EXPECT_EQ(nl->index, 4);
    EXPECT_NE(nl->uniqueID, ld->uniqueID);
    EXPECT_TRUE(nl->hasUndo());
    EXPECT_EQ(nl->mode, LM_SCR);
    EXPECT_EQ(nl->imageTC->width(), 100);
    EXPECT_EQ(nl->imageTC->height(), 80);
    EXPECT_EQ(nl->viewPos.X, 12);
    EXPECT_EQ(nl->viewPos.Y, 23);
    EXPECT_EQ(nl->viewSize.x, 60);
    EXPECT_EQ(nl->imageTC->getColor(13, 24), 0xFF102030u);
    // One step outside the old image's corner at (10, 20), so this is newly added area.
    EXPECT_EQ(nl->imageTC->getColor(9, 19), 0x00000000u);  // the mode's fill colour
    // An impossible size gives null instead of a half-built layer, so callers have to check the
    // result before using it.
    EXPECT_EQ(ld->createResizeLayer(sSize{0, 80}, sPos{0, 0}), nullptr);
}

TEST_F(LayerDataTest, ReplaceImageHandsBackTheOldOne) {
    auto ld = make(32, 32, LM_STD);
    // The raw pointer is taken before the swap, because ownership then passes to the returned
    // pointer. It serves only for the identity check.
    CBlockVMTC* old = ld->imageTC.get();
    std::unique_ptr<CBlockVMTC> back = ld->replaceImage(std::make_unique<CBlockVMTC>(8, 8));
    EXPECT_EQ(back.get(), old);
    EXPECT_EQ(ld->imageTC->width(), 8);
}

// ---- the palette's providers -------------------------------------------------------------

TEST(LayerPaletteProviders, DefaultsAndFakes) {
    EXPECT_EQ(previewSizes().layerPreviewMax(), CFixedPreviewSizes::kDefaultPreviewMax);
    CFixedPreviewSizes fake(20, 30);
    // Null as the previous provider means that the built-in default was in use, and installing
    // null brings that default back. This also depends on earlier fixture tests having restored
    // their hooks.
    EXPECT_EQ(setPreviewSizes(&fake), nullptr);
    EXPECT_EQ(layerPreviewMax(), 20);
    EXPECT_EQ(maskPreviewMax(), 30);
    EXPECT_EQ(setPreviewSizes(nullptr), &fake);
    EXPECT_EQ(layerPreviewMax(), CFixedPreviewSizes::kDefaultPreviewMax);

    paletteView().UpdateLayerView();  // the default does nothing
    // A local recorder, so it must be uninstalled before the test ends. The setter hands it back,
    // which confirms that nothing else replaced it in between.
    CRecordingPaletteView rec;
    EXPECT_EQ(setPaletteView(&rec), nullptr);
    paletteView().UpdateLayerView();
    paletteView().UpdateLayerView(3);
    // The index goes through unchanged, even -1, and stays a different call from the form without
    // an argument, which stands for all masks.
    paletteView().UpdateMaskView(-1);
    paletteView().UpdateMaskView();
    EXPECT_EQ(setPaletteView(nullptr), &rec);
    ASSERT_EQ(rec.calls.size(), 4u);
    EXPECT_EQ(rec.calls[0].call, CRecordingPaletteView::pvLayerAll);
    EXPECT_EQ(rec.calls[1].call, CRecordingPaletteView::pvLayerIndex);
    EXPECT_EQ(rec.calls[1].index, 3);
    EXPECT_EQ(rec.calls[2].call, CRecordingPaletteView::pvMaskIndex);
    EXPECT_EQ(rec.calls[2].index, -1);
    EXPECT_EQ(rec.calls[3].call, CRecordingPaletteView::pvMaskAll);
}

TEST(LayerSeedClock, DefaultAndInstalled) {
    EXPECT_EQ(setLayerSeedClock(fixedClock), nullptr);
    // Set after the clock was installed, to show that the function is called at each reading and
    // its value is not kept from installation.
    g_clockValue = 5;
    EXPECT_EQ(layerSeedClock(), 5u);
    // Besides checking the return value, this puts the default clock back, so later tests do not
    // read the fixed value.
    EXPECT_EQ(setLayerSeedClock(nullptr), fixedClock);
}

}  // namespace
