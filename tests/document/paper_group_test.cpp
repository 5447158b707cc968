// Layer groups and clipping groups of the document: the range rectangles, the group queries,
// grouping in and out, and merging a clipping group with its undo and redo.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "paper_layerevents_fixture.h"

namespace {

using rectest::Bytes;
using rectest::Packet;

using PaperGroupTest = PaperEventsTest;

bool sameRect(const sRect& a, const sRect& b) {
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

TEST_F(PaperGroupTest, RangeRectanglesAlwaysHoldThePaper) {
    const sRect paperRect{0, 0, kW, kH};
    sRect r;
    // Every layer lies inside the paper.
    EXPECT_EQ(paper->findMaxRect(r), 3);
    EXPECT_TRUE(sameRect(r, paperRect));
    // Layer 1 moved 4 pixels to the left grows by 4: its image now starts at -4 on the paper.
    ASSERT_TRUE(paper->eventLayerMove(flow.get(), 1, -4, 0, false));
    EXPECT_EQ(paper->findMaxRect(1, 1, r), 1);
    EXPECT_TRUE(sameRect(r, (sRect{-4, 0, kW, kH})));
    layer(1).visible = false;
    EXPECT_EQ(paper->findMaxVisRect(r, true), 2);
    EXPECT_TRUE(sameRect(r, paperRect));
    EXPECT_EQ(paper->findMaxVisRect(r, false), 1);
    EXPECT_TRUE(sameRect(r, (sRect{-4, 0, kW, kH})));
    // A range past the list counts only the layers there are.
    EXPECT_EQ(paper->findMaxRect(2, 5, r), 1);
}

TEST_F(PaperGroupTest, GroupQueries) {
    EXPECT_FALSE(paper->hasLayerGroup());
    EXPECT_EQ(paper->getLayerGroupCount(1), 1);
    layer(2).setGroupLevel(1);
    EXPECT_TRUE(paper->hasLayerGroup());
    EXPECT_EQ(paper->getLayerGroupCount(1), 2);
    EXPECT_EQ(paper->getLayerGroupCount(7), 1);
    paper->layerMngr->setCurIndex(1);
    EXPECT_EQ(paper->getActiveLayerGroupCount(), 2);
    EXPECT_TRUE(paper->canGroupDelLayers(1));
    // Layer 1 is visible in LM_STD and heads a group of two.
    EXPECT_TRUE(paper->canLayerGroupBind(1));
    EXPECT_FALSE(paper->canLayerGroupBind(2));  // LM_MUL
}

TEST_F(PaperGroupTest, GroupingInRecordsBothTables) {
    const uint32_t from = mark();
    ASSERT_TRUE(paper->eventLayerGroup(flow.get(), 2, true, true));
    EXPECT_EQ(layer(2).groupLevel, 1);
    const std::vector<Packet> ev = eventsSince(from);
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].group, 5);
    EXPECT_EQ(ev[0].code, 0);
    // index 2, 3 entries, 0, 1 byte each, 2 tables, 0, 6 bytes, 8 zeros, before, after
    Bytes body{2, 0, 3, 0, 0, 0, 1, 2, 0, 0, 0, 0, 6, 0, 0, 0};
    body.insert(body.end(), 8, 0);
    body.insert(body.end(), {0, 0, 0, 0, 0, 1});
    EXPECT_EQ(ev[0].body, body);
    // And out again, without undo: nothing recorded.
    const uint32_t now = mark();
    ASSERT_TRUE(paper->eventLayerGroup(flow.get(), 2, false, false));
    EXPECT_EQ(layer(2).groupLevel, 0);
    EXPECT_EQ(mark(), now);
    // Layer 0 cannot be grouped in, nor a layer of level 0 out.
    EXPECT_FALSE(paper->eventLayerGroup(flow.get(), 0, true, true));
    EXPECT_FALSE(paper->eventLayerGroup(flow.get(), 1, false, true));
    EXPECT_EQ(mark(), now);
}

TEST_F(PaperGroupTest, ClippingSwitchesAndIsUndone) {
    ASSERT_TRUE(paper->eventLayerClipping(2, true));
    EXPECT_TRUE(layer(2).getUnderLyrClip());
    EXPECT_TRUE(paper->isClippingGroup(1));
    ASSERT_TRUE(undo());
    EXPECT_FALSE(layer(2).getUnderLyrClip());
}

TEST_F(PaperGroupTest, MergingAClippingGroupAndBack) {
    ASSERT_TRUE(paper->eventLayerClipping(2, false));
    const std::vector<LayerSnap> before = snap();
    const uint32_t from = mark();
    ASSERT_TRUE(paper->eventBindClippingGroup(2, true));
    const std::vector<Packet> ev = eventsSince(from);
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].group, 4);
    EXPECT_EQ(ev[0].code, 55);
    // index 2, one member, 3 layers, 0
    EXPECT_EQ(ev[0].body, (Bytes{2, 0, 1, 0, 3, 0, 0, 0, 0, 0, 0, 0}));
    ASSERT_EQ(paper->getLayerCount(), 2);
    EXPECT_EQ(paper->ActiveLayer(), 1);
    // The base's pixel is kept in the merged layer.
    EXPECT_EQ(layer(1).imageTC->getColor(3, 4), 0xFF102030u);
    EXPECT_FALSE(layer(1).getUnderLyrClip());
    const std::vector<LayerSnap> after = snap();
    ASSERT_TRUE(undo());
    EXPECT_EQ(snap(), before);
    ASSERT_TRUE(redo());
    EXPECT_EQ(snap(), after);
    EXPECT_EQ(warnings.count, 0);
}

TEST_F(PaperGroupTest, ShowingAGroupSetsEveryMember) {
    layer(2).visible = false;
    layer(1).visible = false;
    ASSERT_TRUE(paper->eventLayerGroupVisible(1, 5, true, true));
    EXPECT_TRUE(layer(1).visible);
    EXPECT_TRUE(layer(2).visible);
    ASSERT_TRUE(undo());
    EXPECT_FALSE(layer(1).visible);
    EXPECT_FALSE(layer(2).visible);
    EXPECT_TRUE(layer(0).visible);
}

}  // namespace
