// Layer moves that carry the selection along and grow the layer: the grown pixels, the
// selection's new position, the recorded event, and undo and redo bit for bit.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "document/masks/maskdata.h"
#include "paper_layerevents_fixture.h"

namespace {

using rectest::Bytes;

using PaperSelectMoveTest = PaperEventsTest;

TEST_F(PaperSelectMoveTest, GrowingMoveCarriesTheSelection) {
    // Opaque all over, so that the grown copy keeps every pixel it was given.
    ASSERT_TRUE(layer(1).fillAlpha(255));
    // Mask 0 holds a selection (all of the paper).
    ASSERT_TRUE(paper->eventSelectAll(flow.get(), 0, false));
    CMaskData* md = paper->maskMngr()->getMask(0);
    ASSERT_TRUE(hasMask(md));
    ASSERT_EQ(md->viewPos.X, 0);
    ASSERT_EQ(md->viewPos.Y, 0);
    const std::vector<LayerSnap> before = snap();
    const int32_t undos = undoCount();
    const uint32_t from = mark();
    // (-3, 2) uncovers the paper on both axes of the paper-sized layer: t = 3.
    ASSERT_EQ(paper->calcLayerMoveState(layer(1), -3, 2), 3);
    ASSERT_TRUE(paper->eventLayerSelectMove(flow.get(), 1, 0, sPos{-3, 2}, true));

    // layer 1, mask 0, (-3, 2), t 3, 6 zeros
    Bytes body{1, 0, 0, 0, 0xFD, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 3, 0};
    body.insert(body.end(), 6, 0);
    expectOneEvent(from, 4, 13, body);
    EXPECT_EQ(undoCount(), undos + 1);

    // 64 + 3 by 48 + 2: the old image keeps its columns (the view moves 3 to the right) and
    // goes 2 rows down.
    const CLayerData& ld = layer(1);
    ASSERT_EQ(ld.imageTC->width(), kW + 3);
    ASSERT_EQ(ld.imageTC->height(), kH + 2);
    EXPECT_EQ(ld.viewPos.X, 3);
    EXPECT_EQ(ld.viewPos.Y, 0);
    EXPECT_EQ(ld.imageTC->getColor(3, 6), 0xFF102030u);
    // The grown strips hold nothing.
    EXPECT_EQ(ld.imageTC->getColor(kW + 1, 10) >> 24, 0u);
    EXPECT_EQ(ld.imageTC->getColor(10, 0) >> 24, 0u);
    // The selection lost the offset.
    EXPECT_EQ(md->viewPos.X, 3);
    EXPECT_EQ(md->viewPos.Y, -2);

    const std::vector<LayerSnap> after = snap();
    ASSERT_TRUE(undo());
    EXPECT_EQ(snap(), before);
    EXPECT_EQ(md->viewPos.X, 0);
    EXPECT_EQ(md->viewPos.Y, 0);
    ASSERT_TRUE(redo());
    EXPECT_EQ(snap(), after);
    EXPECT_EQ(md->viewPos.X, 3);
    EXPECT_EQ(md->viewPos.Y, -2);
    // Undo and redo record no event.
    EXPECT_EQ(eventsSince(from).size(), 1u);
}

TEST_F(PaperSelectMoveTest, WithoutTheMaskItIsTheLayerMove) {
    ASSERT_TRUE(layer(1).fillAlpha(255));
    const CMaskData* md = paper->maskMngr()->getMask(0);
    ASSERT_NE(md, nullptr);
    const std::vector<LayerSnap> before = snap();
    const uint32_t from = mark();
    // Mask 7 does not exist: the grown move of the layer alone, t 1, version 1.
    ASSERT_TRUE(paper->eventLayerSelectMoveEx(flow.get(), 1, 7, 1, sPos{4, 0}, true));
    expectOneEvent(from, 4, 7, Bytes{1, 0, 1, 1, 4, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(layer(1).imageTC->width(), kW + 4);
    EXPECT_EQ(layer(1).imageTC->getColor(7, 4), 0xFF102030u);
    EXPECT_EQ(md->viewPos.X, 0);
    EXPECT_EQ(md->viewPos.Y, 0);
    expectUndoRedo(before);
}

TEST_F(PaperSelectMoveTest, AMaskWithoutASelectionMovesTheLayerAloneAndUndoes) {
    // A fresh document: mask 0 exists but holds no selection.
    const CMaskData* md = paper->maskMngr()->getMask(0);
    ASSERT_NE(md, nullptr);
    ASSERT_FALSE(hasMask(md));
    // (5, -6) uncovers the paper on both axes of the paper-sized layer: t = 3.
    ASSERT_EQ(paper->calcLayerMoveState(layer(1), 5, -6), 3);
    for (const bool ex : {false, true}) {
        SCOPED_TRACE(ex);
        const std::vector<LayerSnap> before = snap();
        const int32_t undos = undoCount();
        const uint32_t from = mark();
        if (ex) {
            ASSERT_TRUE(paper->eventLayerSelectMoveEx(flow.get(), 1, 0, 3, sPos{5, -6}, true));
        } else {
            ASSERT_TRUE(paper->eventLayerSelectMove(flow.get(), 1, 0, sPos{5, -6}, true));
        }
        // The grown move of the layer alone: layer 1, t 3, version 1, (5, -6).
        expectOneEvent(from, 4, 7, Bytes{1, 0, 3, 1, 5, 0, 0, 0, 0xFA, 0xFF, 0xFF, 0xFF});
        EXPECT_EQ(undoCount(), undos + 1);
        EXPECT_NE(snap(), before);
        EXPECT_EQ(md->viewPos.X, 0);
        EXPECT_EQ(md->viewPos.Y, 0);
        expectUndoRedo(before);
        ASSERT_TRUE(undo());
        EXPECT_EQ(snap(), before);
    }
    EXPECT_EQ(warnings.count, 0);
}

}  // namespace
