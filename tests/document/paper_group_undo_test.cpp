// The group, clipping and group-move events undone and redone through the document's own undo
// commands: each gives the document back bit for bit, and again as the event left it.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "document/masks/maskdata.h"
#include "paper_layerevents_fixture.h"

namespace {

using rectest::Bytes;

struct GroupUndoCase {
    std::string name;
    // Prepares the three layers (levels, clipping, active layer) without recording.
    std::function<void(TPaper&, TFlowImage*)> prepare;
    // Does the event with undo on; true when it succeeded.
    std::function<bool(TPaper&, TFlowImage*)> run;
};

class PaperGroupUndoTest : public PaperEventsTest,
                           public ::testing::WithParamInterface<GroupUndoCase> {};

TEST_P(PaperGroupUndoTest, UndoAndRedoGiveBothStatesBack) {
    const GroupUndoCase& c = GetParam();
    c.prepare(*paper, flow.get());
    const std::vector<LayerSnap> before = snap();
    const int32_t records = undoCount();
    ASSERT_TRUE(c.run(*paper, flow.get()));
    ASSERT_EQ(undoCount(), records + 1);
    ASSERT_NE(snap(), before);
    expectUndoRedo(before);
    // And back once more: the record still works after a round trip.
    ASSERT_TRUE(undo());
    EXPECT_EQ(snap(), before);
}

void noPrepare(TPaper&, TFlowImage*) {}

// Layer 2 a member of the group headed by layer 1.
void groupOfTwo(TPaper& p, TFlowImage*) {
    p.getLayerData(2)->setGroupLevel(1);
    p.layerMngr()->setCurIndex(1);
}

// The whole paper selected in mask 0.
void selectAll(TPaper& p, TFlowImage* f) {
    ASSERT_TRUE(p.eventSelectAll(f, p.ActiveLayer(), false));
}

// Layer 2 clipped on layer 1.
void clippedOnOne(TPaper& p, TFlowImage*) {
    p.getLayerData(2)->ChangeUnderLyrClip(true);
}

const GroupUndoCase kCases[] = {
    {"GroupIn", noPrepare,
     [](TPaper& p, TFlowImage* f) { return p.eventLayerGroup(f, 2, true, true); }},
    {"GroupOut", groupOfTwo,
     [](TPaper& p, TFlowImage* f) { return p.eventLayerGroup(f, 2, false, true); }},
    {"GroupMoveRight", groupOfTwo,
     [](TPaper& p, TFlowImage* f) {
         return p.eventLayerGroupMove(f, 1, 2, {4, 0}, true);
     }},
    {"GroupMoveGrows", groupOfTwo,
     [](TPaper& p, TFlowImage* f) {
         return p.eventLayerGroupMove(f, 1, 2, {-5, 3}, true);
     }},
    {"ReleaseClipping", clippedOnOne,
     [](TPaper& p, TFlowImage*) { return p.eventReleaseClippingGroup(2, true); }},
    {"DeleteGroupHead", groupOfTwo,
     [](TPaper& p, TFlowImage* f) { return p.eventLayerGroupDelete(f, 1, true); }},
    {"DeleteWholeGroup", groupOfTwo,
     [](TPaper& p, TFlowImage* f) { return p.eventGroupDelLayers(f, 1, 2, true); }},
    {"MoveGroupDown", groupOfTwo,
     [](TPaper& p, TFlowImage* f) { return p.eventLayerGroupInsert(f, 1, 2, 0, true); }},
    {"MoveWithSelectionGrows", selectAll,
     [](TPaper& p, TFlowImage* f) {
         return p.eventLayerSelectMove(f, 1, 0, {4, -3}, true);
     }},
    {"GroupMoveWithSelection",
     [](TPaper& p, TFlowImage* f) {
         groupOfTwo(p, f);
         selectAll(p, f);
     },
     [](TPaper& p, TFlowImage* f) {
         return p.eventLayerGroupSelectMove(f, 1, 0, 2, {-5, 3}, true);
     }},
};

INSTANTIATE_TEST_SUITE_P(Events, PaperGroupUndoTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

TEST_F(PaperEventsTest, MovingWithTheSelectionUndoneMovesTheMaskBack) {
    ASSERT_TRUE(paper->eventSelectAll(flow.get(), paper->ActiveLayer(), false));
    const CMaskData* md = paper->maskMngr()->getMask(0);
    ASSERT_NE(md, nullptr);
    const sPos start = md->viewPos;
    ASSERT_TRUE(paper->eventLayerSelectMove(flow.get(), 1, 0, {4, -3}, true));
    // The mask's position loses the offset, as the layer's does.
    EXPECT_EQ(md->viewPos.X, start.X - 4);
    EXPECT_EQ(md->viewPos.Y, start.Y + 3);
    ASSERT_TRUE(undo());
    EXPECT_EQ(md->viewPos.X, start.X);
    EXPECT_EQ(md->viewPos.Y, start.Y);
    ASSERT_TRUE(redo());
    EXPECT_EQ(md->viewPos.X, start.X - 4);
    EXPECT_EQ(md->viewPos.Y, start.Y + 3);
}

// Layer 1 heads a group of layer 2 and the whole paper is selected in mask 0.
class PaperGroupSelectMoveTest : public PaperEventsTest {
  protected:
    void SetUp() override {
        PaperEventsTest::SetUp();
        groupOfTwo(*paper, flow.get());
        selectAll(*paper, flow.get());
        ASSERT_EQ(paper->getMaskCount(), 1);
        start = paper->maskMngr()->getMask(0)->viewPos;
    }
    sPos maskPos() const { return paper->maskMngr()->getMask(0)->viewPos; }
    sPos start;
};

TEST_F(PaperGroupSelectMoveTest, TheGroupAndTheSelectionMoveTogether) {
    // Opaque all over, so that the grown copy of layer 1 keeps every column it was given.
    ASSERT_TRUE(layer(1).fillAlpha(255));
    const uint32_t from = mark();
    ASSERT_TRUE(paper->eventLayerGroupSelectMove(flow.get(), 1, 0, 2, {4, 0}, true));
    // Head 1, mask 0, offset (4, 0), 2 layers, 3 layers in the low and 1 mask in the high half.
    expectOneEvent(from, 5, 10, Bytes{1, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 3, 0, 1, 0});
    // Both paper-sized layers would uncover the left edge: each is grown by 4 with its pixels
    // 4 to the right; the bottom layer is not in the group.
    EXPECT_EQ(layer(1).imageTC->width(), kW + 4);
    EXPECT_EQ(layer(1).imageTC->getColor(7, 4), 0xFF102030u);
    EXPECT_EQ(layer(2).imageTC->getColor(9, 6), 0x80405060u);
    EXPECT_EQ(layer(0).imageTC->width(), kW);
    EXPECT_EQ(maskPos().X, start.X - 4);
    EXPECT_EQ(maskPos().Y, start.Y);
    ASSERT_TRUE(undo());
    EXPECT_EQ(maskPos().X, start.X);
    EXPECT_EQ(layer(1).imageTC->width(), kW);
    ASSERT_TRUE(redo());
    EXPECT_EQ(maskPos().X, start.X - 4);
    EXPECT_EQ(layer(1).imageTC->width(), kW + 4);
}

TEST_F(PaperGroupSelectMoveTest, MovingTheHeadWithTheSelectionMovesTheGroup) {
    const uint32_t from = mark();
    ASSERT_TRUE(paper->eventLayerSelectMove(flow.get(), 1, 0, {0, -2}, true));
    const std::vector<rectest::Packet> ev = eventsSince(from);
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].group, 5);
    EXPECT_EQ(ev[0].code, 10);
    EXPECT_EQ(layer(2).imageTC->height(), kH + 2);
    EXPECT_EQ(maskPos().Y, start.Y + 2);
}

TEST_F(PaperGroupSelectMoveTest, AMaskWithoutContentMovesOnlyTheGroup) {
    paper->maskMngr()->getMask(0)->maskTC.reset();
    const uint32_t from = mark();
    ASSERT_TRUE(paper->eventLayerGroupSelectMove(flow.get(), 1, 0, 2, {4, 0}, true));
    // The group move's event: head 1, no mask, (4, 0), 2 layers, 3 layers.
    expectOneEvent(from, 5, 9,
                   Bytes{1, 0, 0xFF, 0xFF, 4, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0});
    EXPECT_EQ(maskPos().X, start.X);
    CUndoData* top = nullptr;
    ASSERT_TRUE(paper->undoMngrEx()->getTopUndo(top));
    EXPECT_EQ(top->cmdName, udcnComplexMoveLayerGroupPos);
}

TEST_F(PaperGroupSelectMoveTest, ARefusedMoveRecordsNothingAndChangesNothing) {
    const std::vector<LayerSnap> before = snap();
    const uint32_t from = mark();
    // Three layers from index 1 run past the top of the list.
    EXPECT_FALSE(paper->eventLayerGroupSelectMove(flow.get(), 1, 0, 3, {4, 0}, true));
    EXPECT_EQ(mark(), from);
    EXPECT_EQ(undoCount(), 0);
    EXPECT_EQ(snap(), before);
    EXPECT_EQ(maskPos().X, start.X);
}

}  // namespace
