// The group, clipping and group-move events undone and redone through the document's own undo
// commands: each gives the document back bit for bit, and again as the event left it.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "document/maskdata.h"
#include "paper_layerevents_fixture.h"

namespace {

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
    p.layerMngr->setCurIndex(1);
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
};

INSTANTIATE_TEST_SUITE_P(Events, PaperGroupUndoTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

TEST_F(PaperEventsTest, MovingWithTheSelectionUndoneMovesTheMaskBack) {
    ASSERT_TRUE(paper->eventSelectAll(flow.get(), paper->ActiveLayer(), false));
    const CMaskData* md = paper->maskMngr->getMask(0);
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

}  // namespace
