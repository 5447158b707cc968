#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/bytebuffer.h"
#include "document/layers/layerdata.h"
#include "document/paper.h"
#include "tests/docio/player_groups_fixture.h"

namespace {

// ---- recorded commands played back ----

using GroupPlayback = CommandPlaybackTest;

// A command done on the recording document and its stream played into the other document
// leave the two the same, bit for bit.
TEST_P(GroupPlayback, GivesTheRecordedDocument) {
    playCommand();
}

// Layer 2 grouped under layer 1, which then heads a group of two; the renaming makes the head
// the active layer (the commands on the active group need it).
bool makeGroup(TPaper& p, TFlowImage* f) {
    return p.eventLayerGroup(f, 2, true, true) && p.eventLayerName(f, 1, "g", true) &&
           p.getLayerGroupCount(1) == 2;
}

const PlayerCommand kGroupCommands[] = {
    {"In", makeGroup},
    {"InAndOut",
     [](TPaper& p, TFlowImage* f) {
         return makeGroup(p, f) && p.eventLayerGroup(f, 2, false, true);
     }},
    {"Hidden",
     [](TPaper& p, TFlowImage* f) { return makeGroup(p, f) && p.doLayerVisible(1, false, true); }},
    {"HeadDeleted",
     [](TPaper& p, TFlowImage* f) {
         return makeGroup(p, f) && p.eventLayerGroupDelete(f, 1, true);
     }},
    {"MovedDown",
     [](TPaper& p, TFlowImage* f) {
         return makeGroup(p, f) && p.eventLayerGroupInsert(f, 1, 2, 0, true);
     }},
    {"Merged",
     [](TPaper& p, TFlowImage* f) {
         return makeGroup(p, f) && p.eventLayerGroupBind(f, 1, 2, true);
     }},
    {"LayersDeleted",
     [](TPaper& p, TFlowImage* f) {
         return makeGroup(p, f) && p.eventGroupDelLayers(f, 1, 2, true);
     }},
    {"Shifted",
     [](TPaper& p, TFlowImage* f) {
         return makeGroup(p, f) && p.eventLayerGroupMove(f, 1, 2, sPos{3, -2}, true);
     }},
};

INSTANTIATE_TEST_SUITE_P(Commands, GroupPlayback, ::testing::ValuesIn(kGroupCommands),
                         CommandPlaybackTest::rowName);

// The group moved with the current mask, recorded with a selection.
using GroupSelectionPlayback = GroupPlayerTest;

TEST_F(GroupSelectionPlayback, ShiftedWithTheSelection) {
    recordAndPlay(
        [](TPaper& p, TFlowImage* f) {
            ASSERT_TRUE(makeGroup(p, f));
            ASSERT_TRUE(
                p.eventLayerGroupSelectMove(f, 1, p.getActiveMaskIndex(), 2, sPos{-2, 1}, true));
        },
        true);
}

// ---- hand-built packets ----

using GroupPlayerTests = GroupPlayerTest;

// The head of a grouping packet: idx, cnt, entry width, table count and table bytes; the
// tables follow, missing bytes short of the head's count.
ByteWriter groupBody(uint16_t idx, uint16_t cnt, uint8_t width, uint8_t tables, uint32_t tableBytes,
                     uint32_t missing = 0) {
    ByteWriter b;
    b.u16(idx);
    b.u16(cnt);
    b.u16(0);
    b.u8(width);
    b.u8(tables);
    b.u32(0);
    b.u32(tableBytes);
    b.zeros(8);
    b.zeros(tableBytes - missing);
    return b;
}

// A head that does not describe two tables of one byte per layer fails with the position left
// on the body and the levels unchanged.
TEST_F(GroupPlayerTests, GroupingHeadIsCheckedBeforeThePositionMoves) {
    playSetup();
    struct Row {
        uint16_t cnt;
        uint8_t width, tables;
        uint32_t tableBytes;
    };
    const Row rows[] = {{3, 1, 2, 5}, {3, 1, 2, 7}, {3, 2, 2, 6}, {3, 0, 2, 6},
                        {3, 1, 1, 6}, {3, 1, 2, 4}, {2, 1, 2, 6}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tableBytes * 100 + row.width * 10 + row.tables);
        for (uint8_t code : {uint8_t(0), uint8_t(1)}) {
            loadPacket(5, code, groupBody(2, row.cnt, row.width, row.tables, row.tableBytes));
            EXPECT_FALSE(player->playLayerGroup(code));
            EXPECT_EQ(playPos(), 2u);
            EXPECT_EQ(played->getLayerData(2)->groupLevel, 0);
        }
    }
}

// A well-formed head: the tables are read and the layer grouped in, asking for the layer
// window; a table cut short fails with the position on the body.
TEST_F(GroupPlayerTests, GroupingReadsItsTables) {
    playSetup();
    loadPacket(5, 0, groupBody(2, 3, 1, 2, 6));
    ASSERT_TRUE(player->playLayerGroup(0));
    EXPECT_EQ(playPos(), 2u + 24u + 6u);
    EXPECT_EQ(played->getLayerData(2)->groupLevel, 1);
    eEvPlayUpdt layerWin;
    layerWin.include(updtLayerWin);
    EXPECT_EQ(player->PlayUpdtFlags(), layerWin);

    loadPacket(5, 1, groupBody(2, 3, 1, 2, 6, 1));
    EXPECT_FALSE(player->playLayerGroup(1));
    EXPECT_EQ(playPos(), 2u);
    EXPECT_EQ(played->getLayerData(2)->groupLevel, 1);
}

ByteWriter data2Body(uint16_t idx, uint16_t d0, uint32_t d1) {
    ByteWriter b;
    b.u16(idx);
    b.u16(d0);
    b.u32(d1);
    b.u32(0);
    return b;
}

// The group commands name a layer of the document, and counts and places within it.
TEST_F(GroupPlayerTests, GroupCommandsCheckTheirIndices) {
    playSetup();
    struct Row {
        uint8_t code;
        uint16_t idx, d0;
        uint32_t d1;
    };
    const Row rows[] = {
        {8, 3, 0, 0},  {11, 1, 4, 2},       {11, 1, 0, 4},        {12, 0xFFFF, 2, 0},
        {13, 1, 4, 0}, {16, 3, 0, 1 << 16}, {16, 1, 0, 4u << 16},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.code));
        expectRefused(5, row.code, data2Body(row.idx, row.d0, row.d1));
    }
}

// The group move with a selection names a mask of the document or the current one.
TEST_F(GroupPlayerTests, GroupMoveWithSelectionChecksTheMask) {
    playSetup();
    ByteWriter b;
    b.u16(1);
    b.u16(uint16_t(played->getMaskCount()));
    b.i32(2);
    b.i32(2);
    b.u32(1);
    b.u32(0);
    expectRefused(5, 10, b);
}

// Showing a group reads its count from the high half of d1 and the switch from the low half.
TEST_F(GroupPlayerTests, GroupVisibilityHalves) {
    playSetup();
    loadPacket(5, 16, data2Body(1, 3, (2u << 16) | 0u));
    ASSERT_TRUE(player->playLayerGroup(16));
    EXPECT_TRUE(played->getLayerData(0)->visible);
    EXPECT_FALSE(played->getLayerData(1)->visible);
    EXPECT_FALSE(played->getLayerData(2)->visible);
    eEvPlayUpdt updates;
    updates.include(updtRefresh);
    updates.include(updtPreview);
    EXPECT_EQ(player->PlayUpdtFlags(), updates);
}

}  // namespace
