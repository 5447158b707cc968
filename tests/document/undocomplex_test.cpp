// Complex and mask undo records of the document's undo manager: layers added, deleted, moved
// and merged come back as the same objects at the same places; mask removals round trip; and a
// random run of layer commands undone to the start gives the first layer list bit for bit.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "document/undo/undolayerops.h"
#include "undocomplex_fixture.h"

namespace {

// Drives layer and mask commands through the undo manager and checks that stepping back and
// forward gives the earlier and later lists exactly. Each test changes the list, pushes a record,
// then calls undo and redo and compares either object addresses or whole snapshots, so a copy with
// equal contents would not pass where addresses are compared. Ownership is the shared thread: a
// layer or mask taken out of its list is held by the newest record, and goes back to the list when
// the step reverses. Refused pushes and failed undos are checked as well, and a seeded random run
// mixes six kinds of command.
TEST_F(UndoComplexTest, AddUndoRedoReturnsTheSameLayerAtTheSameIndex) {
    ASSERT_TRUE(addLayer(2));
    CLayerData* added = layers->getLayer(2);
    const int32_t id = added->uniqueID;
    int32_t idx = -1;
    ASSERT_TRUE(undo(idx));
    EXPECT_EQ(layers->getLayerCount(), 3);
    EXPECT_EQ(layers->findLayer(id), -1);
    EXPECT_EQ(idx, 1);  // the layer active before the add
    CUndoData* top = nullptr;
    // Exactly one side owns the layer at a time. Undo moved it from the list into the record,
    // which is now the newest redo record; after the redo below the list owns it again and the
    // record no longer does.
    ASSERT_TRUE(um->getTopRedo(top));
    EXPECT_EQ(top->dataObj.address(), added);
    EXPECT_TRUE(top->dataObj.isOwned());

    ASSERT_TRUE(redo(idx));
    EXPECT_EQ(idx, 2);
    EXPECT_EQ(layers->getLayer(2), added);
    EXPECT_EQ(layers->getLayerCount(), 4);
    ASSERT_TRUE(um->getTopUndo(top));
    EXPECT_FALSE(top->dataObj.isOwned());

    // Undone again and the redo history dropped: the record frees the layer (leak check).
    ASSERT_TRUE(undo(idx));
    um->cleanRedoAll();
    EXPECT_EQ(layers->getLayerCount(), 3);
}

// The helper pushes the record while the layer is still in the list, because a push that names a
// missing layer is refused, and only then hands the removed layer to that record.
TEST_F(UndoComplexTest, DeleteUndoReinsertsTheLayerWithItsIdAndPixels) {
    CLayerData* victim = layers->getLayer(1);
    const int32_t id = victim->uniqueID;
    // A copy of the pixels, taken before the delete, so the later comparison does not depend on
    // the layer object itself.
    const std::vector<uint32_t> px = pixels(*victim->imageTC);
    ASSERT_TRUE(deleteLayer(1));
    EXPECT_EQ(layers->getLayerCount(), 2);

    int32_t idx = -1;
    ASSERT_TRUE(undo(idx));
    EXPECT_EQ(idx, 1);
    ASSERT_EQ(layers->getLayerCount(), 3);
    EXPECT_EQ(layers->getLayer(1), victim);
    EXPECT_EQ(victim->uniqueID, id);
    EXPECT_EQ(victim->index, 1);
    EXPECT_EQ(pixels(*victim->imageTC), px);

    // Redo takes it out again without freeing it: the record holds it.
    ASSERT_TRUE(redo(idx));
    EXPECT_EQ(layers->findLayer(id), -1);
    CUndoData* top = nullptr;
    ASSERT_TRUE(um->getTopUndo(top));
    EXPECT_EQ(top->dataObj.address(), victim);
    EXPECT_TRUE(top->dataObj.isOwned());
}

// The snapshots include each layer's own index field, so they also check that the list is
// renumbered after every step, not only that the order is right.
TEST_F(UndoComplexTest, MoveUndoRedo) {
    const auto first = shoot(*layers);
    ASSERT_TRUE(moveLayer(0, 2));
    const auto moved = shoot(*layers);
    EXPECT_EQ(moved[2].obj, first[0].obj);
    int32_t idx = -1;
    ASSERT_TRUE(undo(idx));
    EXPECT_EQ(idx, 0);
    EXPECT_EQ(shoot(*layers), first);
    ASSERT_TRUE(redo(idx));
    EXPECT_EQ(idx, 2);
    EXPECT_EQ(shoot(*layers), moved);
}

TEST_F(UndoComplexTest, MergeDownUndoRedoBitForBit) {
    // Half-transparent upper pixels so that the merge changes the lower layer.
    CBlockVMTC& up = *layers->getLayer(2)->imageTC;
    // Only the alpha byte is replaced: 0x80 is 128 of 255, and the low 24 bits keep their
    // scribbled colour.
    for (int32_t y = 0; y < 64; ++y) {
        for (int32_t x = 0; x < 64; ++x)
            up.setPixel(x, y, (up.getColor(x, y) & 0x00FFFFFFu) | 0x80000000u);
    }
    const auto first = shoot(*layers);
    ASSERT_TRUE(mergeDown(2));
    const auto merged = shoot(*layers);
    ASSERT_EQ(merged.size(), 2u);
    // The merge puts a new object in the lower place but gives it the lower layer's id. Undo must
    // therefore bring back the old object, which a comparison of ids alone would not show.
    EXPECT_NE(merged[1].obj, first[1].obj);
    EXPECT_EQ(merged[1].id, first[1].id);
    EXPECT_NE(merged[1].px, first[1].px);

    int32_t idx = -1;
    ASSERT_TRUE(undo(idx));
    EXPECT_EQ(idx, 2);
    EXPECT_EQ(shoot(*layers), first);  // the very objects, pixels and attributes of before
    CUndoData* top = nullptr;
    ASSERT_TRUE(um->getTopRedo(top));
    // The undo exchanged the two lower layers: the old one is in the list and the record keeps the
    // merged one for the redo.
    EXPECT_EQ(top->dataObj.address(), merged[1].obj);

    ASSERT_TRUE(redo(idx));
    EXPECT_EQ(idx, 1);
    EXPECT_EQ(shoot(*layers), merged);
    // A second undo shows that the redo left the record with everything it needs to go back again.
    ASSERT_TRUE(undo(idx));
    EXPECT_EQ(shoot(*layers), first);
}

// The record finds the merged layer by its id. When that fails, undo reports false, the undo list
// is emptied and the two remaining layers stay in place.
TEST_F(UndoComplexTest, MergeUndoFailsWhenTheMergedLayerIsGone) {
    ASSERT_TRUE(mergeDown(2));
    const int32_t mergedId = layers->index2id(1);
    // The merged layer replaced behind the record's back: its id no longer matches.
    layers->getLayer(1)->__setUniqueID(mergedId + 1000);
    int32_t idx = -1;
    EXPECT_FALSE(undo(idx));
    EXPECT_EQ(um->getUndoList().getCount(), 0);
    EXPECT_EQ(layers->getLayerCount(), 2);
}

TEST_F(UndoComplexTest, MaskRemoveRoundTrip) {
    CMaskMngr& mm = *paper.masks;
    // The list starts with one mask; two more make three.
    ASSERT_GE(mm.insertMask(1), 0);
    ASSERT_GE(mm.insertMask(2), 0);
    ASSERT_EQ(mm.getMaskCount(), 3);
    mm.setCurIndex(1);
    // The raw pointer stays valid throughout, since the mask only changes owner: from the list to
    // md, then to obj, then to the record.
    CMaskData* gone = mm.getMask(1);
    const int32_t id = gone->uniqueID;

    std::unique_ptr<CMaskData> md;
    ASSERT_TRUE(mm.removeMask(1, md));
    mm.setCurIndex(0);
    CUndoObj obj;
    obj.hold(std::move(md));
    ASSERT_TRUE(um->pushUndo(obj, udcnMaskRemove, 1, 1, id, LDATA::fromWords(1, 0).all));
    // A successful push takes the held mask over and leaves obj empty.
    EXPECT_FALSE(obj.isSet());

    int32_t idx = -1;
    ASSERT_TRUE(undo(idx));
    ASSERT_EQ(mm.getMaskCount(), 3);
    EXPECT_EQ(mm.getMask(1), gone);
    EXPECT_EQ(mm.getActiveMask(), gone);  // the mask current before is current again
    ASSERT_TRUE(redo(idx));
    EXPECT_EQ(mm.getMaskCount(), 2);
    EXPECT_EQ(mm.getActiveMask(), mm.getMask(0));
    CUndoData* top = nullptr;
    ASSERT_TRUE(um->getTopUndo(top));
    EXPECT_EQ(top->dataObj.address(), gone);
    EXPECT_TRUE(top->dataObj.isOwned());
}

TEST_F(UndoComplexTest, PushNeedingAMissingLayerPushesNothing) {
    CUndoObj none;
    const int32_t missing = layers->index2id(2) + 1000;
    const udCmdName cmds[] = {udcnComplexAddLayer, udcnComplexDelLayer, udcnComplexDupLayer};
    for (udCmdName cn : cmds) {
        EXPECT_FALSE(um->pushUndo(none, cn, 0, missing, 0, 0)) << int(cn);
    }
    // A move carries the id as its third number, after the source and target indexes, so the
    // missing id goes there.
    EXPECT_FALSE(um->pushUndo(none, udcnComplexMoveLayer, 0, 1, missing, 0));
    // A lower index that is not a layer.
    EXPECT_FALSE(um->pushUndo(none, udcnComplexBindLayer, 2, 7, layers->index2id(2), 0));
    EXPECT_EQ(um->getUndoCnt(), 0);
}

TEST_F(UndoComplexTest, ReplaceLayerExchangesTheObjects) {
    CLayerData* old = layers->getLayer(1);
    const auto first = shoot(*layers);
    auto fresh = std::make_unique<CLayerData>(1, false);
    ASSERT_TRUE(fresh->createLayer(32, 16, LM_STD));
    // A different id from the old layer's, so the record must cope with the id at index 1 changing
    // in each direction.
    fresh->__setUniqueID(old->uniqueID + 500);
    CLayerData* freshPtr = fresh.get();
    std::unique_ptr<CLayerData> out = layers->__replaceLayerData(1, std::move(fresh));
    ASSERT_EQ(out.get(), old);
    CUndoObj obj;
    obj.hold(std::move(out));
    ASSERT_TRUE(um->pushUndo(obj, udcnComplexReplaceLayer, 1, freshPtr->uniqueID, 1, 0));
    EXPECT_FALSE(obj.isSet());

    int32_t idx = -1;
    ASSERT_TRUE(undo(idx));
    EXPECT_EQ(idx, 1);
    EXPECT_EQ(shoot(*layers), first);
    ASSERT_TRUE(redo(idx));
    EXPECT_EQ(layers->getLayer(1), freshPtr);
    ASSERT_TRUE(undo(idx));
    EXPECT_EQ(layers->getLayer(1), old);
}

TEST_F(UndoComplexTest, AHeldLayerThatCannotGoInStaysWithItsHolder) {
    const auto first = shoot(*layers);
    auto ld = std::make_unique<CLayerData>(0, false);
    ASSERT_TRUE(ld->createLayer(16, 16, LM_STD));
    const CLayerData* held = ld.get();
    CUndoObj holder;
    // The holder owns the layer from here; held is kept only to compare addresses after each
    // refused call.
    holder.hold(std::move(ld));
    // No layer at these indexes to exchange with; a negative index cannot be inserted at.
    for (const int32_t idx : {-1, 3, 99}) {
        SCOPED_TRACE(idx);
        EXPECT_FALSE(exchangeHeldLayer(*layers, holder, idx));
        EXPECT_EQ(holder.get<CLayerData>(), held);
        EXPECT_TRUE(holder.isOwned());
    }
    EXPECT_EQ(insertHeldLayer(*layers, holder, -1), -1);
    EXPECT_EQ(holder.get<CLayerData>(), held);
    EXPECT_TRUE(holder.isOwned());
    EXPECT_EQ(shoot(*layers), first);
    // Once it can, the exchange hands the layer over and takes the one it replaces.
    const CLayerData* was = layers->getLayer(2);
    ASSERT_TRUE(exchangeHeldLayer(*layers, holder, 2));
    EXPECT_EQ(layers->getLayer(2), held);
    EXPECT_EQ(holder.get<CLayerData>(), was);
    EXPECT_TRUE(holder.isOwned());
}

TEST_F(UndoComplexTest, VisibilityRecordsRestoreEveryLayer) {
    struct Case {
        udCmdName cn;
        void (*change)(CLayerMngr&);
    };
    const Case cases[] = {
        {udcnComplexVisOnlyLayer, [](CLayerMngr& m) { m.visOnly(0); }},
        {udcnComplexVisAllLayer, [](CLayerMngr& m) { m.visAll(false); }},
        {udcnComplexVisFlipLayer, [](CLayerMngr& m) { m.visFlip(); }},
    };
    layers->getLayer(2)->visible = false;
    for (const Case& c : cases) {
        const auto before = shoot(*layers);
        CUndoObj none;
        // Pushed before the change: no visibility flags are passed in, so the old ones can only be
        // read from the list as it stands now.
        ASSERT_TRUE(um->pushUndo(none, c.cn, 0, 0, 0, 0)) << int(c.cn);
        c.change(*layers);
        const auto after = shoot(*layers);
        // If the command changed nothing, the undo check below would pass without proving
        // anything.
        ASSERT_NE(after, before) << int(c.cn);
        int32_t idx = -1;
        ASSERT_TRUE(undo(idx));
        EXPECT_EQ(shoot(*layers), before) << int(c.cn);
        ASSERT_TRUE(redo(idx));
        EXPECT_EQ(shoot(*layers), after) << int(c.cn);
        // Leaves the list as it was found, so the next command starts from the same mix of flags.
        ASSERT_TRUE(undo(idx));
    }
}

TEST_F(UndoComplexTest, MaskInsertAndMovePosRoundTrip) {
    CMaskMngr& mm = *paper.masks;
    const int32_t pos = mm.insertMask(1);
    ASSERT_EQ(pos, 1);
    CMaskData* added = mm.getMask(1);
    CUndoObj obj;
    // The mask is already in the list, which owns it, so the record is given a reference and not
    // ownership.
    obj.refer(added);
    ASSERT_TRUE(
        um->pushUndo(obj, udcnMaskInsert2, 0, 1, added->uniqueID, LDATA::fromWords(0, 1).all));
    mm.setCurIndex(1);
    int32_t idx = -1;
    ASSERT_TRUE(undo(idx));
    EXPECT_EQ(mm.getMaskCount(), 1);
    EXPECT_EQ(mm.getActiveMask(), mm.getMask(0));
    ASSERT_TRUE(redo(idx));
    EXPECT_EQ(mm.getMask(1), added);
    EXPECT_EQ(mm.getActiveMask(), added);

    // A shift of (3, -4): undo adds the offset to the position, redo takes it off again.
    added->viewPos = {10, 20};
    // The push itself moves nothing. The mask already stands at (10, 20), the place after the
    // shift, so undo must give 10 + 3 = 13 and 20 - 4 = 16.
    ASSERT_TRUE(um->pushUndo(obj, udcnMaskMovePos, 0, 1, 3, -4));
    ASSERT_TRUE(undo(idx));
    EXPECT_EQ(added->viewPos.X, 13);
    EXPECT_EQ(added->viewPos.Y, 16);
    ASSERT_TRUE(redo(idx));
    EXPECT_EQ(added->viewPos.X, 10);
    EXPECT_EQ(added->viewPos.Y, 20);
}

TEST_F(UndoComplexTest, MaskActivateAndMoveRoundTrip) {
    CMaskMngr& mm = *paper.masks;
    ASSERT_GE(mm.insertMask(1), 0);
    ASSERT_GE(mm.insertMask(2), 0);
    CMaskData* m0 = mm.getMask(0);
    CMaskData* m2 = mm.getMask(2);
    CUndoObj none;
    // Mask 2 made current while 0 was.
    mm.setCurIndex(2);
    ASSERT_TRUE(um->pushUndo(none, udcnMaskActivate, 0, 2, 0, 0));
    int32_t idx = -1;
    ASSERT_TRUE(undo(idx));
    EXPECT_EQ(mm.getActiveMask(), m0);
    ASSERT_TRUE(redo(idx));
    EXPECT_EQ(mm.getActiveMask(), m2);

    // Mask 0 moved to 2.
    ASSERT_EQ(mm.moveMask(2, 0), 2);
    ASSERT_TRUE(um->pushUndo(none, udcnMaskMove, 0, 0, 2, 0));
    // Mask 2 was active before the move, yet both steps are expected to leave the moved mask
    // active, at 0 after undo and at 2 after redo.
    ASSERT_TRUE(undo(idx));
    EXPECT_EQ(mm.getMask(0), m0);
    EXPECT_EQ(mm.getActiveMask(), m0);
    ASSERT_TRUE(redo(idx));
    EXPECT_EQ(mm.getMask(2), m0);
    EXPECT_EQ(mm.getActiveMask(), m0);
}

TEST_F(UndoComplexTest, MergedGroupUndoRedo) {
    for (udCmdName cn : {udcnComplexBindLayerGroup, udcnComplexLayerBindClippingGroup}) {
        rebuild();
        const auto first = shoot(*layers);
        // Layers 1 and 2 merged into one new layer at 1.
        auto merged = std::make_unique<CLayerData>(1, false);
        ASSERT_TRUE(merged->createLayer(64, 64, LM_STD));
        merged->__setUniqueID(layers->index2id(2) + 100);
        CLayerData* mergedPtr = merged.get();
        auto list = std::make_unique<std::vector<std::unique_ptr<CLayerData>>>();
        // Both pops use index 1, because the layer above slides down into the gap. The saved list
        // is therefore in bottom to top order.
        list->push_back(layers->popAt(1));
        list->push_back(layers->popAt(1));
        ASSERT_EQ(layers->insertLayer(1, std::move(merged)), 1);
        const auto after = shoot(*layers);
        CUndoObj obj;
        obj.hold(std::move(list));
        ASSERT_TRUE(um->pushUndo(obj, cn, 1, 2, 0, mergedPtr->uniqueID)) << int(cn);

        int32_t idx = -1;
        ASSERT_TRUE(undo(idx));
        EXPECT_EQ(idx, 1);
        EXPECT_EQ(shoot(*layers), first) << int(cn);
        ASSERT_TRUE(redo(idx));
        EXPECT_EQ(shoot(*layers), after) << int(cn);
        ASSERT_TRUE(undo(idx));
        EXPECT_EQ(shoot(*layers), first) << int(cn);
    }
}

// The snapshots compare object addresses too, so deleted and merged layers must come back as the
// very same objects. The fixed seed makes each run draw the same commands.
TEST_F(UndoComplexTest, RandomCommandsUndoneToTheFirstState) {
    const auto first = shoot(*layers);
    std::mt19937 rng(20261218u);
    auto pick = [&](int32_t n) { return int32_t(rng() % uint32_t(n)); };
    int32_t done = 0;
    int32_t used[6] = {};
    while (done < 30) {
        const int32_t n = layers->getLayerCount();
        bool ok = false;
        // Adds twice as likely, since deletes and merges both shrink the list.
        const int32_t cmd = pick(7) % 6;
        // pick(7) gives 0 to 6 and 6 wraps to 0, so an add gets two of the seven draws and each
        // other command one.
        switch (cmd) {
            case 0:
                ok = addLayer(pick(n + 1));
                break;
            case 1:
                // At least one layer is kept, so n never reaches 0 and pick(n) never divides by
                // zero.
                if (n > 1) ok = deleteLayer(pick(n));
                break;
            case 2:
                if (n > 1) {
                    const int32_t src = pick(n);
                    // Never equals src: with n = 4 and src = 2 the sum is 3, 4 or 5, which wraps
                    // to 3, 0 or 1.
                    const int32_t dst = (src + 1 + pick(n - 1)) % n;
                    ok = moveLayer(src, dst);
                }
                break;
            case 3: {
                CLayerData* ld = layers->getLayer(pick(n));
                // The record has to be pushed before the value changes, since the old value is not
                // passed in.
                ok = um->pushUndo(ld, 0, 0, udcnValueLayerTrans);
                if (ok) ld->trans = uint8_t(pick(256));
                break;
            }
            case 4: {
                CLayerData* ld = layers->getLayer(pick(n));
                // The box stays inside a 64 x 64 layer: the largest start is 47 and the largest
                // size 16, which ends at 63.
                sBox b{pick(48), pick(48), 1 + pick(16), 1 + pick(16)};
                const sBox drawn = b;
                ok = um->pushUndo(ld, b, udcnImageBox);
                if (ok) scribble(*ld->imageTC, drawn, rng());
                break;
            }
            default:
                // The upper index runs from 1 to n - 1, so there is a layer beneath it to merge
                // into.
                if (n > 1) ok = mergeDown(1 + pick(n - 1));
                break;
        }
        // Commands that were skipped or refused do not count, so 30 done means 30 records to undo.
        if (ok) {
            ++done;
            ++used[cmd];
        }
    }
    // The seed gives every kind of command at least once.
    for (int32_t k = 0; k < 6; ++k) EXPECT_GT(used[k], 0) << k;
    int32_t undone = 0;
    int32_t idx = -1;
    while (undo(idx)) ++undone;
    // The loop ends on a failed step just as it does on an empty history; the count tells the two
    // apart.
    EXPECT_EQ(undone, 30);
    EXPECT_EQ(shoot(*layers), first);
}

}  // namespace
