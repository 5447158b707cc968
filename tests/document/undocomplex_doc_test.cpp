// Complex records of whole-document changes (a layer moved with the mask, a free transform of a
// layer and a mask, the canvas turned, resized, cropped or resampled) and the mask records of
// the switches, merges and titles.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "document/image/anchoroffset.h"
#include "document/image/blockvmtc.h"
#include "document/layers/layerdata.h"
#include "document/layers/layermngr.h"
#include "document/masks/maskdata.h"
#include "document/masks/maskmngr.h"
#include "undocomplex_fixture.h"

namespace {

// Each test makes a change to the document by hand, pushes the record that describes it, then
// steps back and forth and compares pixels, positions or object addresses with what it noted
// before and after. An object displaced by a change, such as a layer, a mask or a whole list, goes
// into the record, and undo and redo exchange it with the one in use. That is why many checks
// compare pointers and not just contents. Where a table drives the test and the document is
// altered, it is rebuilt for each case, so that no case sees the steps of the one before.
class UndoDocTest : public UndoComplexTest {
  protected:
    // Mask 0 given a w x h image at viewPos pos.
    CMaskData* maskWithImage(int32_t idx, int32_t w, int32_t h, TPoint pos) {
        CMaskData* md = paper.masks->getMask(idx);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and so cannot
        // be used in a function that returns a pointer.
        EXPECT_NE(md, nullptr);
        EXPECT_TRUE(md->createMask(w, h));
        md->viewPos = pos;
        return md;
    }
    // The whole ids of a layer-and-selection move's layer and mask.
    static SUndoPushData idsOf(const CLayerData& ld, const CMaskData& md) {
        // The whole ids travel beside the packed arguments of the push, whose words have room for
        // only 16 bits of each id.
        SUndoPushData d;
        d.layerID = ld.uniqueID;
        d.maskID = md.uniqueID;
        return d;
    }
    static void expectPos(const CMaskData* md, int32_t x, int32_t y) {
        EXPECT_EQ(md->viewPos.X, x);
        EXPECT_EQ(md->viewPos.Y, y);
    }
};

TEST(AnchorOffsetTest, EachAnchorPinsTheOldImage) {
    // (90, 75) from (64, 64): dx = 26, dy = 11, halves 13 and 5.
    struct Case {
        pgType place;
        sPos out;
    };
    // The offset is where the old image's top left corner lands on the new canvas: nothing at the
    // left or top, half the difference at the centre, all of it at the right or bottom. So pgtR
    // gives 90 - 64 = 26 across and 11 / 2 = 5 down. The value 9 must give the same result as
    // pgtTL.
    const Case cases[] = {{pgtTL, {0, 0}},   {pgtL, {0, 5}},     {pgtBL, {0, 11}}, {pgtT, {13, 0}},
                          {pgtC, {13, 5}},   {pgtB, {13, 11}},   {pgtTR, {26, 0}}, {pgtR, {26, 5}},
                          {pgtBR, {26, 11}}, {pgType(9), {0, 0}}};
    for (const Case& c : cases) {
        const sPos out = getAnchorOffset({90, 75}, {64, 64}, c.place);
        EXPECT_EQ(out.X, c.out.X) << int(c.place);
        EXPECT_EQ(out.Y, c.out.Y) << int(c.place);
    }
    // A smaller canvas: -5 halves toward zero to -2.
    const sPos small = getAnchorOffset({59, 64}, {64, 64}, pgtC);
    // Integer division cuts -5 / 2 to -2; an arithmetic shift to the right would give -3 and fail
    // here.
    EXPECT_EQ(small.X, -2);
    EXPECT_EQ(small.Y, 0);
}

TEST_F(UndoDocTest, LayerMovedWithTheMaskComesBackWithIt) {
    CMaskData* md = maskWithImage(0, 16, 16, {5, 5});
    const auto before = shoot(*layers);
    // The layer replaced by its moved copy; the mask moved by (3, -2).
    auto moved = std::make_unique<CLayerData>(1, false);
    ASSERT_TRUE(moved->createLayer(*layers->getLayer(1)));
    moved->viewPos = {-3, 2};
    // Taken before the move below empties the pointer; the test needs it to check that redo brings
    // back this very object and not a copy.
    CLayerData* movedPtr = moved.get();
    CUndoObj obj;
    // The replace call hands back the layer it displaced, and the record becomes its owner until
    // undo puts it back.
    obj.hold(layers->__replaceLayerData(1, std::move(moved)));
    // A view position runs against the movement: a move by (3, -2) takes (5, 5) to (2, 7). Undo
    // adds the move back, 2 + 3 and 7 - 2, and redo subtracts it again.
    md->viewPos = {2, 7};
    const auto after = shoot(*layers);
    SUndoPushData ids = idsOf(*movedPtr, *md);
    ASSERT_TRUE(um->pushUndo(obj, udcnComplexMoveLayerSelectPos,
                             LDATA::fromWords(1, uint16_t(movedPtr->uniqueID)).all,
                             LDATA::fromWords(0, uint16_t(md->uniqueID)).all, 3, -2, ids));
    int32_t idx = -1;
    ASSERT_TRUE(undo(idx));
    EXPECT_EQ(idx, 1);
    EXPECT_EQ(shoot(*layers), before);
    expectPos(md, 5, 5);
    ASSERT_TRUE(redo(idx));
    EXPECT_EQ(shoot(*layers), after);
    expectPos(md, 2, 7);
    EXPECT_EQ(layers->getLayer(1), movedPtr);
}

TEST_F(UndoDocTest, LayerMovedWithAMaskThatLostItsImageFails) {
    CMaskData* md = maskWithImage(0, 16, 16, {0, 0});
    auto moved = std::make_unique<CLayerData>(1, false);
    ASSERT_TRUE(moved->createLayer(*layers->getLayer(1)));
    const int32_t id = moved->uniqueID;
    SUndoPushData ids = idsOf(*moved, *md);
    CUndoObj obj;
    obj.hold(layers->__replaceLayerData(1, std::move(moved)));
    ASSERT_TRUE(um->pushUndo(obj, udcnComplexMoveLayerSelectPos,
                             LDATA::fromWords(1, uint16_t(id)).all,
                             LDATA::fromWords(0, uint16_t(md->uniqueID)).all, 1, 1, ids));
    // The image goes only after the push has succeeded, so it is the undo that must notice the
    // loss.
    md->maskTC.reset();
    const auto now = shoot(*layers);
    int32_t idx = -1;
    EXPECT_FALSE(undo(idx));
    // Tested before anything changed.
    EXPECT_EQ(shoot(*layers), now);
    // A step that fails is dropped from the list, so it cannot be tried a second time.
    EXPECT_EQ(um->getUndoCnt(), 0);
}

TEST_F(UndoDocTest, LayerMovedWithTheMaskIsNamedByItsWholeIds) {
    // Ids past 65535, so that the low 16 bits alone (7 and 9) name other ids as well.
    constexpr int32_t kLayerId = 0x10007;
    constexpr int32_t kMaskId = 0x20009;
    struct Case {
        int32_t layerID, maskID;  // the whole ids the push gives
        bool pushed;
    };
    const Case cases[] = {
        {kLayerId, kMaskId, true},
        // The same low 16 bits, other ids: the layer or the mask there is not the one meant.
        {7, kMaskId, false},
        {kLayerId + 0x10000, kMaskId, false},
        {kLayerId, 9, false},
        // Not given at all.
        {-1, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layerID);
        SCOPED_TRACE(c.maskID);
        rebuild();
        CMaskData* md = maskWithImage(0, 16, 16, {5, 5});
        md->__setUniqueID(kMaskId);
        const auto before = shoot(*layers);
        auto moved = std::make_unique<CLayerData>(1, false);
        ASSERT_TRUE(moved->createLayer(*layers->getLayer(1)));
        moved->__setUniqueID(kLayerId);
        CUndoObj obj;
        obj.hold(layers->__replaceLayerData(1, std::move(moved)));
        md->viewPos = {2, 7};
        const auto after = shoot(*layers);
        SUndoPushData ids;
        ids.layerID = c.layerID;
        ids.maskID = c.maskID;
        // The packed indexes and low words are the same in each case, so only the whole ids in the
        // last argument decide whether the push is accepted.
        EXPECT_EQ(um->pushUndo(obj, udcnComplexMoveLayerSelectPos, LDATA::fromWords(1, 7).all,
                               LDATA::fromWords(0, 9).all, 3, -2, ids),
                  c.pushed);
        EXPECT_EQ(um->getUndoCnt(), c.pushed ? 1 : 0);
        if (!c.pushed) continue;
        int32_t idx = -1;
        ASSERT_TRUE(undo(idx));
        EXPECT_EQ(shoot(*layers), before);
        expectPos(md, 5, 5);
        ASSERT_TRUE(redo(idx));
        EXPECT_EQ(shoot(*layers), after);
        expectPos(md, 2, 7);
    }
}

TEST_F(UndoDocTest, FreeTransformExchangesTheLayerImageAndTheMask) {
    CMaskData* oldMask = maskWithImage(0, 16, 16, {0, 0});
    CUndoObj obj;
    // The old mask is still in use at this point, so the record only refers to it. Ownership
    // follows further down, once the mask has been replaced.
    obj.refer(oldMask);
    const auto before = shoot(*layers);
    ASSERT_TRUE(
        um->pushUndo(obj, udcnComplexLayerAndMaskFreeTransform, 1, 0, 0, layers->index2id(1)));
    // The transform: new pixels in the layer, a new mask in place of the old one.
    scribble(*layers->getLayer(1)->imageTC, {10, 10, 30, 20}, 777u);
    auto fresh = std::make_unique<CMaskData>(0, 24, 24);
    CMaskData* freshPtr = fresh.get();
    CUndoData* top = nullptr;
    ASSERT_TRUE(um->getTopUndo(top));
    // The replaced mask leaves the mask list here, and the step already on top of the undo list
    // takes it over. Without this the record would be left pointing at a destroyed mask.
    top->dataObj.hold(paper.masks->replaceAt(0, std::move(fresh)));
    const auto after = shoot(*layers);

    int32_t idx = -1;
    ASSERT_TRUE(undo(idx));
    EXPECT_EQ(idx, 1);
    EXPECT_EQ(shoot(*layers), before);
    EXPECT_EQ(paper.masks->getMask(0), oldMask);
    EXPECT_EQ(paper.antsBuilt, 1);
    EXPECT_TRUE(paper.enb);
    EXPECT_TRUE(paper.vis);
    ASSERT_TRUE(redo(idx));
    EXPECT_EQ(shoot(*layers), after);
    EXPECT_EQ(paper.masks->getMask(0), freshPtr);
}

TEST_F(UndoDocTest, TurnOfTheCanvasTurnsBackTheOtherWay) {
    CUndoObj none;
    // Turned to the right (n1 = 1): undo turns left, redo right again.
    ASSERT_TRUE(um->pushUndo(none, udcnComplexRot90All, 0, 1, 0, 0));
    int32_t idx = -1;
    ASSERT_TRUE(undo(idx));
    ASSERT_TRUE(redo(idx));
    ASSERT_TRUE(undo(idx));
    // The list logs one entry per turn, true for a turn to the right. The third step shows that a
    // redo leaves the record ready to turn left again.
    EXPECT_EQ(paper.turns, (std::vector<bool>{false, true, false}));
}

TEST_F(UndoDocTest, CanvasResizeAndCropPutTheListAndTheMasksBack) {
    struct Case {
        udCmdName cn;
        sSize size;
        int32_t place;
        sBox crop;
        TPoint maskAfter;  // mask 0 starts at (0, 0)
    };
    // The masks' positions run against the offset of the old image, hence the minus signs. With
    // pgtBR the whole difference counts: 80 - 64 = 16 and 70 - 64 = 6.
    const Case cases[] = {
        // 64 x 64 to 80 x 70 about the centre: the old origin lands at (8, 3).
        {udcnComplexResize, {80, 70}, pgtC, {}, {-8, -3}},
        {udcnComplexResize, {80, 70}, pgtBR, {}, {-16, -6}},
        // A crop at (10, 20): the masks' positions grow by (10, 20).
        {udcnComplexCrop, {30, 30}, 0, {10, 20, 30, 30}, {10, 20}},
    };
    for (const Case& c : cases) {
        rebuild();
        CMaskData* md = maskWithImage(0, 16, 16, {0, 0});
        CLayerMngr* old = layers.get();
        const auto before = shoot(*layers);
        auto list = makeList(2, c.size.x, c.size.y);
        CLayerMngr* fresh = list.get();
        // The call exchanges the lists: afterwards the variable holds the old list, which is what
        // the record is given below.
        ASSERT_TRUE(paper.__replaceLayerMngr(c.size.x, c.size.y, list));
        md->viewPos = c.maskAfter;
        const auto after = shoot(*layers);
        CUndoObj obj;
        obj.hold(std::move(list));
        SUndoPushData data;
        data.box = c.crop;
        ASSERT_TRUE(um->pushUndo(obj, c.cn, 0, c.size.x, c.size.y, c.place, data)) << int(c.cn);
        int32_t idx = -1;
        ASSERT_TRUE(undo(idx));
        EXPECT_EQ(layers.get(), old);
        EXPECT_EQ(shoot(*layers), before);
        EXPECT_EQ(paper.paperSize.x, 64);
        EXPECT_EQ(paper.paperSize.y, 64);
        expectPos(md, 0, 0);
        ASSERT_TRUE(redo(idx));
        EXPECT_EQ(layers.get(), fresh);
        EXPECT_EQ(shoot(*layers), after);
        expectPos(md, c.maskAfter.X, c.maskAfter.Y);
        // A second undo shows that the masks' shift is taken back exactly and does not add up over
        // repeated steps.
        ASSERT_TRUE(undo(idx));
        expectPos(md, 0, 0);
    }
}

TEST_F(UndoDocTest, ResolutionChangePutsBothListsBack) {
    CMaskMngr* oldMasks = paper.masks.get();
    CLayerMngr* old = layers.get();
    const auto before = shoot(*layers);
    auto list = makeList(3, 32, 32);
    CLayerMngr* fresh = list.get();
    ASSERT_TRUE(paper.__replaceLayerMngr(32, 32, list));
    auto masks = std::make_unique<CMaskMngr>(nullptr, 8);
    CMaskMngr* freshMasks = masks.get();
    ASSERT_TRUE(paper.__replaceMaskMngr(32, 32, masks));
    CUndoObj obj;
    obj.hold(std::move(list));
    SUndoPushData data;
    // This record needs two objects, so the old mask list travels in the push data while the old
    // layer list goes in the first argument.
    data.masks.hold(std::move(masks));
    ASSERT_TRUE(um->pushUndo(obj, udcnComplexReso, 0, 32, 32, 0, data));
    // A successful push takes the mask list out of the caller's data, which leaves the record as
    // its only owner.
    EXPECT_FALSE(data.masks.isSet());
    int32_t idx = -1;
    ASSERT_TRUE(undo(idx));
    EXPECT_EQ(layers.get(), old);
    EXPECT_EQ(paper.masks.get(), oldMasks);
    EXPECT_EQ(shoot(*layers), before);
    EXPECT_EQ(idx, 1);
    ASSERT_TRUE(redo(idx));
    EXPECT_EQ(layers.get(), fresh);
    EXPECT_EQ(paper.masks.get(), freshMasks);
}

TEST_F(UndoDocTest, MaskStateSwitchesBackAndForth) {
    // Shown but not enabled (w1 = enabled, w0 = shown), then both.
    paper.enb = true;
    paper.vis = true;
    CUndoObj none;
    // The third number is the state before and the fourth the state after. The words (1, 0) mean
    // shown = 1 and enabled = 0.
    ASSERT_TRUE(um->pushUndo(none, udcnMaskState, 0, 0, LDATA::fromWords(1, 0).all,
                             LDATA::fromWords(1, 1).all));
    int32_t idx = -1;
    ASSERT_TRUE(undo(idx));
    EXPECT_FALSE(paper.enb);
    EXPECT_TRUE(paper.vis);
    ASSERT_TRUE(redo(idx));
    EXPECT_TRUE(paper.enb);
    EXPECT_TRUE(paper.vis);
}

TEST_F(UndoDocTest, MaskBindGivesTheDestinationBack) {
    CMaskMngr& mm = *paper.masks;
    ASSERT_GE(mm.insertMask(1), 0);
    maskWithImage(0, 8, 8, {0, 0});
    CMaskData* dstOld = maskWithImage(1, 8, 8, {-4, -4});
    std::unique_ptr<CMaskData> replaced;
    // Mask 0 is merged into mask 1. The result is a new object at index 1, and the old destination
    // comes back for the record to keep.
    ASSERT_TRUE(mm.bindMask(1, 0, replaced, matAdd));
    ASSERT_EQ(replaced.get(), dstOld);
    CMaskData* bound = mm.getMask(1);
    CUndoObj obj;
    obj.hold(std::move(replaced));
    ASSERT_TRUE(um->pushUndo(obj, udcnMaskBind, 0, 0, 1, matAdd));
    int32_t idx = -1;
    ASSERT_TRUE(undo(idx));
    EXPECT_EQ(mm.getMask(1), dstOld);
    ASSERT_TRUE(redo(idx));
    EXPECT_EQ(mm.getMask(1), bound);
    CUndoData* top = nullptr;
    ASSERT_TRUE(um->getTopUndo(top));
    // After undo and redo the old destination is back in the record, which must own it because the
    // mask list no longer does.
    EXPECT_EQ(top->dataObj.address(), dstOld);
    EXPECT_TRUE(top->dataObj.isOwned());
}

TEST_F(UndoDocTest, MaskNameUndoneAndRedone) {
    CMaskData* md = paper.masks->getMask(0);
    const std::string old = md->title;
    ASSERT_EQ(old, "マスク1");
    SUndoPushData data;
    // The record gets both titles as text and no object: undo writes the first and redo the
    // second.
    data.name0 = old;
    data.name1 = "輪郭";
    CUndoObj none;
    ASSERT_TRUE(um->pushUndo(none, udcnMaskName, 0, 0, 0, 0, data));
    md->title = "輪郭";
    int32_t idx = -1;
    ASSERT_TRUE(undo(idx));
    EXPECT_EQ(md->title, "マスク1");
    ASSERT_TRUE(redo(idx));
    EXPECT_EQ(md->title, "輪郭");
}

}  // namespace
