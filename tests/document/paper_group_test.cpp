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
    paper->layerMngr()->setCurIndex(1);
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
    // index 2, one member, 3 layers, 0
    expectOneEvent(from, 4, 55, Bytes{2, 0, 1, 0, 3, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_EQ(paper->getLayerCount(), 2);
    EXPECT_EQ(paper->ActiveLayer(), 1);
    // The base's pixel is kept in the merged layer.
    EXPECT_EQ(layer(1).imageTC->getColor(3, 4), 0xFF102030u);
    EXPECT_FALSE(layer(1).getUnderLyrClip());
    expectUndoRedo(before);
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

namespace {

using rectest::Bytes;
using rectest::Packet;

using PaperGroupMergeTest = PaperEventsTest;

// Layer 0 heads a group of layers 1 and 2; layer 1 heads a group of layer 2.
void makeNestedGroups(TPaper& p) {
    p.getLayerData(1)->setGroupLevel(1);
    p.getLayerData(2)->setGroupLevel(2);
    p.getLayerData(2)->setLayerMode(LM_STD);
    p.getLayerData(2)->trans = 128;
    p.getLayerData(2)->imageTC->setPixel(5, 6, 0xFF405060u);
}

TEST_F(PaperGroupMergeTest, MergingAGroupIsRecordedAndUndone) {
    makeNestedGroups(*paper);
    const std::vector<LayerSnap> before = snap();
    const uint32_t from = mark();
    ASSERT_TRUE(paper->eventLayerGroupBind(flow.get(), 1, 2, true));
    // index 1, 2 layers, level 1 in the low and 3 layers in the high half, 0
    expectOneEvent(from, 5, 12, Bytes{1, 0, 2, 0, 1, 0, 3, 0, 0, 0, 0, 0});
    ASSERT_EQ(paper->getLayerCount(), 2);
    EXPECT_EQ(layer(1).mode, LM_STD);
    EXPECT_EQ(layer(1).groupLevel, 1);
    EXPECT_EQ(layer(1).title, before[1].title);
    EXPECT_EQ(layer(1).imageTC->getColor(3, 4), 0xFF102030u);
    expectUndoRedo(before);
    EXPECT_FALSE(paper->eventLayerGroupBind(flow.get(), 0, 1, true));
}

TEST_F(PaperGroupMergeTest, MergingAGroupLeavesOutTheOpacityAroundIt) {
    makeNestedGroups(*paper);
    // The same group merged under an enclosing head of opacity 255 and of opacity 60 gives the
    // same pixel; an opacity inside the group changes it.
    auto mergedPixel = [&](uint8_t outer, uint8_t inner) {
        layer(0).trans = outer;
        layer(2).trans = inner;
        EXPECT_TRUE(paper->eventLayerGroupBind(flow.get(), 1, 2, true));
        const uint32_t c = layer(1).imageTC->getColor(5, 6);
        EXPECT_TRUE(undo());
        return c;
    };
    const uint32_t plain = mergedPixel(255, 128);
    EXPECT_EQ(mergedPixel(60, 128), plain);
    EXPECT_NE(mergedPixel(255, 255), plain);
}

TEST_F(PaperGroupMergeTest, CuttingALayerBackToThePaper) {
    ASSERT_TRUE(layer(1).fillAlpha(255));
    ASSERT_TRUE(paper->eventLayerMove(flow.get(), 1, 5, 0, false));
    ASSERT_EQ(layer(1).imageTC->width(), kW + 5);
    const std::vector<LayerSnap> before = snap();
    const uint32_t from = mark();
    ASSERT_TRUE(paper->eventLayerCutOutside(flow.get(), 1, true));
    const std::vector<Packet> ev = eventsSince(from);
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].code, 8);
    EXPECT_EQ(ev[0].body, (Bytes{1, 0, 1, 0}));
    EXPECT_EQ(layer(1).imageTC->width(), kW);
    EXPECT_EQ(layer(1).viewPos.X, 0);
    EXPECT_EQ(layer(1).imageTC->getColor(8, 4), 0xFF102030u);
    EXPECT_EQ(layer(1).title, before[1].title);
    expectUndoRedo(before);
    // A paper-sized layer has nothing outside.
    EXPECT_FALSE(paper->eventLayerCutOutside(flow.get(), 0, true));
}

TEST_F(PaperGroupMergeTest, MovingAGroupInTheList) {
    layer(2).setGroupLevel(1);  // layer 1 heads a group of two
    const uint32_t from = mark();
    ASSERT_TRUE(paper->eventLayerGroupInsert(flow.get(), 1, 2, 0, true));
    // src 1, dst 0, 2 layers in the low and level 0 in the high half, 0
    expectOneEvent(from, 5, 11, Bytes{1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(layer(0).title, "レイヤ2");
    EXPECT_EQ(layer(1).title, "レイヤ3");
    EXPECT_EQ(layer(2).title, "レイヤ1");
    EXPECT_EQ(paper->ActiveLayer(), 0);
    // Into its own range: refused, nothing recorded.
    const uint32_t now = mark();
    EXPECT_FALSE(paper->eventLayerGroupInsert(flow.get(), 0, 2, 1, true));
    EXPECT_EQ(mark(), now);
}

TEST_F(PaperGroupMergeTest, ReleasingAClippingGroup) {
    layer(2).ChangeUnderLyrClip(true);
    const uint32_t from = mark();
    ASSERT_TRUE(paper->eventReleaseClippingGroup(2, true));
    EXPECT_FALSE(layer(2).getUnderLyrClip());
    const std::vector<Packet> ev = eventsSince(from);
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].code, 54);
    // base 1, one member, 3 layers, 0
    EXPECT_EQ(ev[0].body, (Bytes{1, 0, 1, 0, 3, 0, 0, 0, 0, 0, 0, 0}));
    // Nothing left to release: refused.
    EXPECT_FALSE(paper->eventReleaseClippingGroup(2, true));
    // Layer 0 clipping with no clipped layer above switches its own clipping off.
    layer(0).ChangeUnderLyrClip(true);
    EXPECT_TRUE(paper->eventReleaseClippingGroup(0, false));
    EXPECT_FALSE(layer(0).getUnderLyrClip());
}

TEST_F(PaperGroupMergeTest, AddingAFilledLayer) {
    const uint32_t from = mark();
    ASSERT_TRUE(
        paper->eventLayerAddEx(flow.get(), 1, 16, 8, LM_SCR, 200, 0x80112233u, "塗", true, true));
    const CLayerData& ld = layer(1);
    EXPECT_EQ(ld.title, "塗");
    EXPECT_EQ(ld.trans, 200);
    EXPECT_EQ(ld.imageTC->getColor(15, 7), 0x80112233u);
    const std::vector<Packet> ev = eventsSince(from);
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].code, 14);
    ASSERT_TRUE(undo());
    EXPECT_EQ(paper->getLayerCount(), 3);
    // A mode that is none is refused before anything happens.
    const uint32_t now = mark();
    EXPECT_FALSE(
        paper->eventLayerAddEx(flow.get(), 1, 16, 8, TLayerMode(30), 200, 0, "", true, true));
    EXPECT_EQ(mark(), now);
    EXPECT_EQ(paper->getLayerCount(), 3);
}

TEST_F(PaperGroupMergeTest, DeletingAGroupHeadKeepsItsMembers) {
    layer(2).setGroupLevel(1);  // layer 1 heads a group of layer 2
    const int32_t memberId = layer(2).uniqueID;
    const uint32_t from = mark();
    ASSERT_TRUE(paper->doLayerDelete(flow.get(), 1, true));
    // index 1, one member, 3 layers, 0
    expectOneEvent(from, 5, 8, Bytes{1, 0, 1, 0, 3, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_EQ(paper->getLayerCount(), 2);
    EXPECT_EQ(layer(1).uniqueID, memberId);
    EXPECT_EQ(layer(1).groupLevel, 0);
    // A plain layer goes the plain way.
    const uint32_t now = mark();
    ASSERT_TRUE(paper->doLayerDelete(flow.get(), 1, true));
    expectOneEvent(now, 4, 1, Bytes{1, 0, 1, 0});
    EXPECT_EQ(paper->getLayerCount(), 1);
}

TEST_F(PaperGroupMergeTest, DeletingAWholeGroup) {
    layer(2).setGroupLevel(1);
    paper->layerMngr()->setCurIndex(1);
    const uint32_t from = mark();
    ASSERT_TRUE(paper->eventGroupDelLayers(flow.get(), 1, 2, true));
    // index 1, 2 layers, level 0 in the low and 3 layers in the high half, 0
    expectOneEvent(from, 5, 13, Bytes{1, 0, 2, 0, 0, 0, 3, 0, 0, 0, 0, 0});
    ASSERT_EQ(paper->getLayerCount(), 1);
    EXPECT_EQ(paper->ActiveLayer(), 0);
    // The active layer alone is no group: refused.
    EXPECT_FALSE(paper->eventGroupDelLayers(flow.get(), 0, 1, true));
}

TEST_F(PaperGroupMergeTest, DeletingLayersTakesExactlyTheGroupAtTheIndex) {
    struct Case {
        const char* name;
        int32_t member;  // the layer made level 1, a member of the group headed below it
        int32_t active;
        int32_t idx;
        int32_t cnt;
    };
    const Case cases[] = {
        // Layers 0 and 1 make the group: three would take every layer, one only the head.
        {"every layer", 1, 0, 0, 3},
        {"head only", 1, 0, 0, 1},
        // Layers 1 and 2 make the active group, but layer 0 is a plain layer.
        {"plain layer", 2, 1, 0, 2},
        {"past the group", 2, 1, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int32_t i = 0; i < 3; ++i) layer(i).setGroupLevel(i == c.member ? 1 : 0);
        paper->layerMngr()->setCurIndex(c.active);
        ASSERT_TRUE(paper->canGroupDelLayers(c.idx));
        const uint32_t from = mark();
        EXPECT_FALSE(paper->eventGroupDelLayers(flow.get(), c.idx, c.cnt, true));
        EXPECT_EQ(paper->getLayerCount(), 3);
        EXPECT_TRUE(eventsSince(from).empty());
    }
    // The group at index 0 as a whole goes.
    layer(1).setGroupLevel(1);
    layer(2).setGroupLevel(0);
    paper->layerMngr()->setCurIndex(0);
    ASSERT_TRUE(paper->eventGroupDelLayers(flow.get(), 0, 2, true));
    EXPECT_EQ(paper->getLayerCount(), 1);
}

}  // namespace
