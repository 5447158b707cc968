// Complex undo records of groups and clipping groups, of the merge of all layers and of a split
// by a mask: each undone gives the earlier layer list bit for bit (objects, ids, order,
// attributes, pixels) and redone gives the later one.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "document/image/blockvmtc.h"
#include "document/layers/layerdata.h"
#include "document/layers/layermngr.h"
#include "foundation/byteimage.h"
#include "undocomplex_fixture.h"

namespace {

class UndoGroupTest : public UndoComplexTest {
  protected:
    std::vector<bool> clipsOf() const {
        std::vector<bool> v;
        for (int32_t i = 0; i < layers->getLayerCount(); ++i)
            v.push_back(layers->getLayer(i)->underLyrClip);
        return v;
    }
    // The group-level record of layer 1 with its two tables.
    bool pushLevels(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after,
                    SUndoPushData& data) {
        data.table0 = before;
        data.table1 = after;
        CUndoObj none;
        return um->pushUndo(none, udcnComplexLayerGroup, 1, layers->index2id(1), 0, 0, data);
    }
    // Undo then redo of the newest record, the lists compared with before and after.
    void roundTrip(const std::vector<LayerShot>& before, const std::vector<LayerShot>& after,
                   int32_t undoIdx, int32_t redoIdx) {
        int32_t idx = -1;
        ASSERT_TRUE(undo(idx));
        EXPECT_EQ(shoot(*layers), before);
        if (undoIdx >= 0) {
            EXPECT_EQ(idx, undoIdx);
        }
        expectRenumbered(*layers);
        ASSERT_TRUE(redo(idx));
        EXPECT_EQ(shoot(*layers), after);
        if (redoIdx >= 0) {
            EXPECT_EQ(idx, redoIdx);
        }
        expectRenumbered(*layers);
        // And once more, so that the record survived both steps.
        ASSERT_TRUE(undo(idx));
        EXPECT_EQ(shoot(*layers), before);
    }
};

TEST_F(UndoGroupTest, ReleaseClippingGroupUndoClipsTheMembersAndRedoLeavesTheBaseUnclipped) {
    struct Case {
        std::vector<bool> clips;  // before the release
        int32_t base;
        bool baseFlag;  // the base's own flag, as the release found it
        int32_t members;
        std::vector<bool> released;  // after the release
    };
    const Case cases[] = {
        // A base at 0 with two members under a plain layer.
        {{false, true, true, false}, 0, false, 2, {false, false, false, false}},
        // A base above a plain layer.
        {{false, false, true, true}, 1, false, 2, {false, false, false, false}},
        // Layer 0 clipping with nothing above it: the release switches its own flag off.
        {{true, false, false}, 0, true, 0, {false, false, false}},
    };
    for (const Case& c : cases) {
        install(makeClips(c.clips));
        CUndoObj none;
        ASSERT_TRUE(um->pushUndo(none, udcnComplexLayerReleaseClippingGroup, c.base,
                                 c.baseFlag ? 1 : 0, c.members, 0));
        layers->getLayer(c.base)->underLyrClip = false;
        layers->releaseClipGroup(c.base);
        ASSERT_EQ(clipsOf(), c.released);
        int32_t idx = -1;
        ASSERT_TRUE(undo(idx));
        EXPECT_EQ(idx, c.base);
        EXPECT_EQ(clipsOf(), c.clips) << c.base;
        ASSERT_TRUE(redo(idx));
        // The base stays unclipped: redo clears exactly what the release cleared.
        EXPECT_EQ(clipsOf(), c.released) << c.base;
    }
}

TEST_F(UndoGroupTest, GroupLevelsComeBackFromTheTables) {
    SUndoPushData data;
    ASSERT_TRUE(pushLevels({0, 0, 0}, {0, 1, 1}, data));
    EXPECT_TRUE(data.table0.empty());
    layers->getLayer(1)->setGroupLevel(1);
    layers->getLayer(2)->setGroupLevel(1);
    const auto after = shoot(*layers);
    layers->getLayer(1)->setGroupLevel(0);
    layers->getLayer(2)->setGroupLevel(0);
    const auto before = shoot(*layers);
    layers->getLayer(1)->setGroupLevel(1);
    layers->getLayer(2)->setGroupLevel(1);
    roundTrip(before, after, -1, -1);
    EXPECT_EQ(levelsOf(*layers), (std::vector<int32_t>{0, 0, 0}));
}

TEST_F(UndoGroupTest, DeletedHeadReturnsAndItsMembersRejoin) {
    install(makeLevels({0, 0, 1, 1}));
    layers->setCurIndex(1);
    // An id past 65535: the push names it by its low 16 bits, the record keeps it whole.
    layers->getLayer(1)->__setUniqueID(0x10007);
    const auto before = shoot(*layers);
    CLayerData* head = layers->getLayer(1);
    const uint16_t headLow = uint16_t(head->uniqueID);
    const uint16_t activeLow = uint16_t(layers->index2id(1));
    CUndoObj none;
    SUndoPushData data;
    data.table0 = {0, 0, 1, 1};
    ASSERT_TRUE(um->pushUndo(none, udcnComplexDelLayerGroup, 1,
                             LDATA::fromWords(headLow, activeLow).all, LDATA::fromWords(4, 2).all,
                             0, data));
    // The document's side: the members leave the group, the head leaves the list.
    layers->modifyGroup(2, 2, -1, true);
    CUndoData* top = nullptr;
    ASSERT_TRUE(um->getTopUndo(top));
    top->dataObj.hold(layers->removeAt(1));
    const auto after = shoot(*layers);
    ASSERT_EQ(levelsOf(*layers), (std::vector<int32_t>{0, 0, 0}));
    roundTrip(before, after, 1, -1);
    EXPECT_EQ(layers->getLayer(1), head);
}

TEST_F(UndoGroupTest, RemovedGroupLayersReturnInOrder) {
    install(makeLevels({0, 1, 1, 0}));
    const auto before = shoot(*layers);
    auto list = std::make_unique<TLayerList>();
    list->push_back(layers->popAt(1));
    list->push_back(layers->popAt(1));
    layers->renumberIndex();
    layers->setCurIndex(0);
    const auto after = shoot(*layers);
    CUndoObj obj;
    obj.hold(std::move(list));
    const uint16_t activeLow = uint16_t(layers->index2id(0));
    ASSERT_TRUE(
        um->pushUndo(obj, udcnComplexDelGroupLayers, 1, 2, 2, LDATA::fromWords(0, activeLow).all));
    EXPECT_FALSE(obj.isSet());
    roundTrip(before, after, 1, 0);
}

TEST_F(UndoGroupTest, MovedGroupReturnsWithItsLevels) {
    struct Case {
        std::vector<int32_t> levels;
        int32_t src, cnt, dst;
    };
    const Case cases[] = {
        // A group of two at the bottom moved above the last layer.
        {{0, 1, 0, 0}, 0, 2, 4},
        // A group of two at the top moved to the bottom.
        {{0, 0, 0, 1}, 2, 2, 0},
    };
    for (const Case& c : cases) {
        install(makeLevels(c.levels));
        const auto before = shoot(*layers);
        const int32_t srcLevel = layers->getLayer(c.src)->groupLevel;
        const uint16_t srcLow = uint16_t(layers->index2id(c.src));
        const int32_t now = layers->moveLayers(c.dst, c.src, c.cnt);
        ASSERT_GE(now, 0) << c.src;
        const auto after = shoot(*layers);
        CUndoObj none;
        ASSERT_TRUE(um->pushUndo(
            none, udcnComplexMoveLayerGroup, LDATA::fromWords(uint16_t(c.src), uint16_t(c.dst)).all,
            LDATA::fromWords(uint16_t(srcLevel), uint16_t(layers->getLayer(now)->groupLevel)).all,
            LDATA::fromWords(srcLow, uint16_t(c.cnt)).all, now));
        roundTrip(before, after, c.src, now);
    }
}

TEST_F(UndoGroupTest, ShiftedGroupComesBackWithItsReplacedLayers) {
    for (udCmdName cn : {udcnComplexMoveLayerGroupPos, udcnComplexMoveLayerGroupSelPos}) {
        rebuild();
        CMaskData* md = paper.masks->getMask(0);
        ASSERT_TRUE(md->createMask(16, 16));
        md->viewPos = {4, 4};
        const auto before = shoot(*layers);
        // Layer 0 moved by (3, -5); layer 1 replaced by a fresh layer.
        layers->getLayer(0)->viewPos.X -= 3;
        layers->getLayer(0)->viewPos.Y += 5;
        auto fresh = std::make_unique<CLayerData>(1, false);
        ASSERT_TRUE(fresh->createLayer(96, 80, LM_STD));
        auto list = std::make_unique<TLayerList>();
        list->push_back(nullptr);
        list->push_back(layers->__replaceLayerData(1, std::move(fresh)));
        if (cn == udcnComplexMoveLayerGroupSelPos) md->viewPos = {1, 9};
        const auto after = shoot(*layers);
        CUndoObj obj;
        obj.hold(std::move(list));
        SUndoPushData data;
        data.offset = {3, -5};
        ASSERT_TRUE(um->pushUndo(obj, cn, 0, 2, 0, 0, data)) << int(cn);
        int32_t idx = -1;
        ASSERT_TRUE(undo(idx));
        EXPECT_EQ(shoot(*layers), before) << int(cn);
        EXPECT_EQ(idx, 0);
        EXPECT_EQ(md->viewPos.X, 4);
        EXPECT_EQ(md->viewPos.Y, 4);
        ASSERT_TRUE(redo(idx));
        EXPECT_EQ(shoot(*layers), after) << int(cn);
        const TPoint moved = cn == udcnComplexMoveLayerGroupSelPos ? TPoint{1, 9} : TPoint{4, 4};
        EXPECT_EQ(md->viewPos.X, moved.X);
        EXPECT_EQ(md->viewPos.Y, moved.Y);
    }
}

TEST_F(UndoGroupTest, MergeOfAllLayersUndoneAndRedone) {
    const auto before = shoot(*layers);
    auto merged = std::make_unique<CLayerData>(0, false);
    ASSERT_TRUE(merged->createLayer(64, 64, LM_STD));
    scribble(*merged->imageTC, {0, 0, 64, 64}, 99u);
    const int32_t mergedId = merged->uniqueID;
    // The saved list: the layer the result replaced, then the other layers as they were.
    auto list = std::make_unique<TLayerList>();
    list->push_back(layers->__replaceLayerData(0, std::move(merged)));
    list->push_back(layers->popAt(1));
    list->push_back(layers->popAt(1));
    layers->chkCurIndex();
    layers->renumberIndex();
    const auto after = shoot(*layers);
    ASSERT_EQ(after.size(), 1u);
    CUndoObj obj;
    obj.hold(std::move(list));
    ASSERT_TRUE(um->pushUndo(obj, udcnComplexBindAllLayers, 0, mergedId, 0, 0));
    roundTrip(before, after, -1, 0);
}

TEST_F(UndoGroupTest, SplitWithMaskPutsTheAlphaBack) {
    CLayerData* src = layers->getLayer(1);
    const auto before = shoot(*layers);
    SUndoPushData data;
    ASSERT_TRUE(saveAlphaArea(data.alpha, *src->imageTC, {0, 0, 64, 64}));
    // The split: the new part above, the source's alpha cleared in a box.
    auto part = std::make_unique<CLayerData>(2, false);
    ASSERT_TRUE(part->createLayer(*src));
    CLayerData* partPtr = part.get();
    ASSERT_EQ(layers->insertLayer(2, std::move(part)), 2);
    sBox cut{8, 8, 20, 12};
    ASSERT_TRUE(src->imageTC->setAlpha(cut, 0));
    const auto after = shoot(*layers);
    CUndoObj obj;
    obj.refer(partPtr);
    ASSERT_TRUE(um->pushUndo(obj, udcnComplexSplitWithMask, 1, src->uniqueID, 0, 0, data));
    EXPECT_FALSE(isByteImageValid(data.alpha));
    // The record counts the 64 x 64 alpha bytes it keeps; the new part is in the document.
    CUndoData* pushed = nullptr;
    ASSERT_TRUE(um->getTopUndo(pushed));
    EXPECT_EQ(pushed->getUsedMemSize(), 64u * 64u);
    roundTrip(before, after, 1, 2);
    CUndoData* top = nullptr;
    ASSERT_TRUE(um->getTopRedo(top));
    EXPECT_EQ(top->dataObj.address(), partPtr);
    EXPECT_TRUE(top->dataObj.isOwned());
}

TEST_F(UndoGroupTest, PushesNeedingAMissingLayerPushNothingAndKeepTheData) {
    const int32_t missing = layers->index2id(2) + 1000;
    CUndoObj none;
    SUndoPushData data;
    data.table0 = {0, 0, 0};
    data.table1 = {0, 1, 0};
    EXPECT_FALSE(um->pushUndo(none, udcnComplexLayerGroup, 1, missing, 0, 0, data));
    EXPECT_EQ(data.table0.size(), 3u);
    // A head whose low 16 bits do not match the layer at the index.
    const uint16_t wrongLow = uint16_t(layers->index2id(1) + 1);
    EXPECT_FALSE(um->pushUndo(none, udcnComplexDelLayerGroup, 1, LDATA::fromWords(wrongLow, 0).all,
                              LDATA::fromWords(3, 1).all, 0, data));
    EXPECT_FALSE(um->pushUndo(none, udcnComplexLayerReleaseClippingGroup, 7, 0, 0, 0));
    EXPECT_EQ(um->getUndoCnt(), 0);
}

TEST_F(UndoGroupTest, AFailedStepDropsEveryRecord) {
    const int32_t id = layers->index2id(1);
    SUndoPushData data;
    ASSERT_TRUE(pushLevels({0, 0, 0}, {0, 1, 0}, data));
    layers->getLayer(1)->__setUniqueID(id + 5000);
    int32_t idx = -1;
    EXPECT_FALSE(undo(idx));
    EXPECT_EQ(um->getUndoCnt(), 0);
    EXPECT_EQ(um->getRedoCnt(), 0);
}

}  // namespace
