// The layer events of the oldest edition's playback: adding, deleting, copying and moving a
// layer change the document and record neither an event nor an undo record.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "paper_layerevents_fixture.h"

namespace {

using PaperOrgEventsTest = PaperEventsTest;

TEST_F(PaperOrgEventsTest, AddPutsAClearedLayerOnTopAndMakesItActive) {
    paper->layerMngr()->setCurIndex(0);
    const uint32_t from = mark();
    ASSERT_TRUE(paper->orgEventLayerAdd(flow.get(), LM_SCR));
    ASSERT_EQ(paper->getLayerCount(), 4);
    const CLayerData& ld = layer(3);
    EXPECT_EQ(ld.mode, LM_SCR);
    EXPECT_EQ(ld.title, "レイヤ4");
    EXPECT_EQ(ld.imageTC->width(), kW);
    EXPECT_EQ(ld.imageTC->height(), kH);
    // Cleared under the current draw procedure: transparent.
    EXPECT_EQ(ld.imageTC->getColor(10, 10) >> 24, 0u);
    EXPECT_EQ(paper->ActiveLayer(), 3);
    EXPECT_EQ(flow->LayerIndex(), 3);
    EXPECT_EQ(mark(), from);
    EXPECT_EQ(undoCount(), 0);
    // A mode read from the stream that is no mode adds nothing.
    const std::vector<LayerSnap> now = snap();
    EXPECT_FALSE(paper->orgEventLayerAdd(flow.get(), TLayerMode(22)));
    EXPECT_EQ(snap(), now);
}

TEST_F(PaperOrgEventsTest, DeleteAndCopyRecordNothing) {
    const uint32_t from = mark();
    // The copy takes the active layer (2), whatever index it is given, and puts it on top.
    ASSERT_EQ(paper->ActiveLayer(), 2);
    ASSERT_TRUE(paper->orgEventLayerCopy(flow.get(), 0));
    ASSERT_EQ(paper->getLayerCount(), 4);
    EXPECT_EQ(layer(3).mode, LM_MUL);
    EXPECT_EQ(layer(3).imageTC->getColor(5, 6), 0x80405060u);
    EXPECT_EQ(paper->ActiveLayer(), 3);
    const int32_t id2 = layer(2).uniqueID;
    ASSERT_TRUE(paper->orgEventLayerDelete(flow.get(), 1));
    ASSERT_EQ(paper->getLayerCount(), 3);
    EXPECT_EQ(layer(1).uniqueID, id2);
    EXPECT_EQ(mark(), from);
    EXPECT_EQ(undoCount(), 0);
    EXPECT_FALSE(paper->orgEventLayerDelete(flow.get(), 3));
}

// Layer 1 moved by (5, -2): the image stays paper-sized at view position (0, 0); the pixels
// the move uncovers take alpha.
class PaperOrgMoveTest : public PaperOrgEventsTest {
  protected:
    void expectMoved(uint32_t alpha) {
        // A pixel near the right edge leaves the image when moved by 5 to the right.
        ASSERT_TRUE(layer(1).imageTC->setPixel(kW - 2, 0, 0xFF010203u));
        const uint32_t from = mark();
        ASSERT_TRUE(paper->orgEventLayerMove(flow.get(), 1, 5, -2));
        const CLayerData& ld = layer(1);
        EXPECT_EQ(ld.imageTC->width(), kW);
        EXPECT_EQ(ld.imageTC->height(), kH);
        EXPECT_EQ(ld.viewPos.X, 0);
        EXPECT_EQ(ld.viewPos.Y, 0);
        // (3, 4) moved to (8, 2); (3, 4) itself uncovered.
        EXPECT_EQ(ld.imageTC->getColor(8, 2), 0xFF102030u);
        EXPECT_EQ(ld.imageTC->getColor(3, 4) >> 24, alpha);
        // The bottom two rows come from nowhere: uncovered too.
        EXPECT_EQ(ld.imageTC->getColor(8, kH - 1) >> 24, alpha);
        for (int32_t x = 0; x < kW; ++x) EXPECT_NE(ld.imageTC->getColor(x, 0), 0xFF010203u);
        EXPECT_EQ(mark(), from);
        // The oldest draw procedure works without the document's undo manager.
        if (paper->undoMngrEx() != nullptr) {
            EXPECT_EQ(undoCount(), 0);
        }
        EXPECT_FALSE(paper->orgEventLayerMove(flow.get(), 3, 1, 1));
    }
};

TEST_F(PaperOrgMoveTest, MoveShiftsThePixelsInsideAPaperSizedImage) {
    expectMoved(0u);
}

TEST_F(PaperOrgMoveTest, UnderTheOldestDrawProcedureUncoveredPixelsAreOpaque) {
    paper->useDrawProcPV1();
    expectMoved(255u);
}

TEST_F(PaperOrgMoveTest, AnOffsetFarBeyondThePaperLeavesOnlyTheClearedImage) {
    ASSERT_TRUE(paper->orgEventLayerMove(flow.get(), 1, INT32_MIN, INT32_MAX));
    EXPECT_EQ(layer(1).imageTC->getColor(3, 4) >> 24, 0u);
    EXPECT_EQ(layer(1).imageTC->width(), kW);
}

}  // namespace
