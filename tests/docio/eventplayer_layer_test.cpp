#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "base/bytebuffer.h"
#include "document/layers/layerdata.h"
#include "document/paper.h"
#include "document/undorec/undodata.h"
#include "tests/docio/player_groups_fixture.h"

namespace {

// ---- recorded commands played back ----

using LayerPlayback = CommandPlaybackTest;

// A command done on the recording document and its stream played into the other document
// leave the two the same, bit for bit.
TEST_P(LayerPlayback, GivesTheRecordedDocument) {
    playCommand();
}

const PlayerCommand kLayerCommands[] = {
    {"Add", [](TPaper& p,
               TFlowImage* f) { return p.eventLayerAdd(f, 1, 10, 6, LM_ADD, 128, false, true); }},
    {"AddWithColourAndName",
     [](TPaper& p, TFlowImage* f) {
         return p.eventLayerAddEx(f, 0, 8, 30, LM_SCR, 90, 0xC0123456u, "名前 b", true, true);
     }},
    {"AddOnTop",
     [](TPaper& p, TFlowImage* f) {
         return p.eventLayerAddEx(f, 3, 24, 16, LM_PINLIGHT, 255, 0u, "", true, true);
     }},
    {"Delete", [](TPaper& p, TFlowImage* f) { return p.EventLayerDelete(f, 1, true); }},
    {"Clear", [](TPaper& p, TFlowImage* f) { return p.EventLayerClear(f, 2, true); }},
    {"Copy", [](TPaper& p, TFlowImage* f) { return p.eventLayerCopy(f, 1, true); }},
    {"MoveInList", [](TPaper& p, TFlowImage* f) { return p.EventLayerInsert(f, 0, 2, true); }},
    {"MergeBelow", [](TPaper& p, TFlowImage* f) { return p.EventLayerCombLower(f, 2, true); }},
    {"MergeBelowByVersion",
     [](TPaper& p, TFlowImage* f) { return p.eventLayerBindBelow(f, 2, 1, true); }},
    {"CutOutside",
     [](TPaper& p, TFlowImage* f) {
         return p.eventLayerZoom2(f, 1, 40, 30, true) && p.eventLayerCutOutside(f, 1, true);
     }},
    {"AlphaFill", [](TPaper& p, TFlowImage* f) { return p.eventLayerMaskFill(f, 1, 0x80, true); }},
    {"AlphaInvert", [](TPaper& p, TFlowImage* f) { return p.eventLayerMaskNega(f, 2, true); }},
    {"FlipLR", [](TPaper& p, TFlowImage* f) { return p.eventLayerCmd(f, 1, udcnCmdFlipLR, true); }},
    {"FlipTB", [](TPaper& p, TFlowImage* f) { return p.eventLayerCmd(f, 1, udcnCmdFlipTB, true); }},
    {"Rot180", [](TPaper& p, TFlowImage* f) { return p.eventLayerCmd(f, 2, udcnCmdRot180, true); }},
    {"Invert", [](TPaper& p, TFlowImage* f) { return p.eventLayerCmd(f, 0, udcnCmdNot, true); }},
    {"TurnRight", [](TPaper& p, TFlowImage* f) { return p.eventLayerRotate90(f, 1, true, true); }},
    {"TurnLeft", [](TPaper& p, TFlowImage* f) { return p.eventLayerRotate90(f, 2, false, true); }},
    {"ShiftInsideMargin",
     [](TPaper& p, TFlowImage* f) { return p.eventLayerMove(f, 1, 2, 1, true); }},
    {"ShiftGrowing", [](TPaper& p, TFlowImage* f) { return p.eventLayerMove(f, 2, -5, 3, true); }},
    {"Rotate", [](TPaper& p, TFlowImage* f) { return p.eventLayerRotate(f, 1, 30.0f, true); }},
    {"Rotate2", [](TPaper& p, TFlowImage* f) { return p.eventLayerRotate2(f, 2, -45.0f, true); }},
    {"Zoom", [](TPaper& p, TFlowImage* f) { return p.eventLayerZoom(f, 1, 10, 6, true); }},
    {"Zoom2", [](TPaper& p, TFlowImage* f) { return p.eventLayerZoom2(f, 2, 30, 20, true); }},
    {"Mode", [](TPaper& p, TFlowImage*) { return p.EventLayerMode(1, LM_OVLY, true); }},
    {"Opacity", [](TPaper& p, TFlowImage*) { return p.EventLayerTrans(1, 77, true); }},
    {"Hidden", [](TPaper& p, TFlowImage*) { return p.EventLayerVisible(2, false, true); }},
    {"AlphaProtected",
     [](TPaper& p, TFlowImage*) { return p.eventLayerMaskProtected(1, 1, true); }},
    {"Dither", [](TPaper& p, TFlowImage*) { return p.eventLayerDither(1, true, 3, true); }},
    {"Clipped", [](TPaper& p, TFlowImage*) { return p.eventLayerClipping(1, true); }},
    {"ClippedAndReleased",
     [](TPaper& p, TFlowImage*) {
         return p.eventLayerClipping(2, true) && p.eventLayerClipping(2, true);
     }},
    {"ClippingGroupMerged",
     [](TPaper& p, TFlowImage*) {
         return p.eventLayerClipping(2, true) && p.eventBindClippingGroup(2, true);
     }},
    {"ClippingGroupReleased",
     [](TPaper& p, TFlowImage*) {
         return p.eventLayerClipping(2, true) && p.eventReleaseClippingGroup(2, true);
     }},
    {"Renamed", [](TPaper& p, TFlowImage* f) { return p.eventLayerName(f, 0, "下書き", true); }},
};

INSTANTIATE_TEST_SUITE_P(Commands, LayerPlayback, ::testing::ValuesIn(kLayerCommands),
                         CommandPlaybackTest::rowName);

// The commands that work through the current mask, recorded with a selection.
using LayerSelectionPlayback = CommandPlaybackTest;

TEST_P(LayerSelectionPlayback, GivesTheRecordedDocument) {
    playCommand(true);
}

// The current mask of the document.
int32_t current(const TPaper& p) {
    return p.getActiveMaskIndex();
}

const PlayerCommand kSelectionCommands[] = {
    {"MovedInsideMargin",
     [](TPaper& p, TFlowImage* f) {
         return p.eventLayerZoom2(f, 1, 40, 30, true) &&
                p.eventLayerSelectMove(f, 1, current(p), sPos{-1, -2}, true);
     }},
    {"MovedGrowing",
     [](TPaper& p, TFlowImage* f) {
         return p.eventLayerSelectMove(f, 2, current(p), sPos{-3, 2}, true);
     }},
    {"FlipLR",
     [](TPaper& p, TFlowImage* f) {
         return p.eventLayerCmdEx(f, 1, current(p), udcnCmdFlipLR, false, true);
     }},
    {"FlipTBWithAlpha",
     [](TPaper& p, TFlowImage* f) {
         return p.eventLayerCmdEx(f, 2, current(p), udcnCmdFlipTB, true, true);
     }},
    {"Rot180",
     [](TPaper& p, TFlowImage* f) {
         return p.eventLayerCmdEx(f, 0, current(p), udcnCmdRot180, false, true);
     }},
    {"Invert",
     [](TPaper& p, TFlowImage* f) {
         return p.eventLayerCmdEx(f, 2, current(p), udcnCmdNot, true, true);
     }},
};

INSTANTIATE_TEST_SUITE_P(Commands, LayerSelectionPlayback, ::testing::ValuesIn(kSelectionCommands),
                         CommandPlaybackTest::rowName);

// ---- hand-built packets ----

using LayerPlayerTest = GroupPlayerTest;

// The layer attribute record: idx, mode, opacity, flags (bit 0 visible, 1 protected, 2 clipped,
// 4 dither).
ByteWriter attrBody(uint16_t idx, uint8_t mode, uint8_t trans, uint8_t flags) {
    ByteWriter b;
    b.u16(idx);
    b.u8(mode);
    b.u8(trans);
    b.u8(flags);
    b.u8(0);
    return b;
}

// The dither record sets the dither switch, kind and seed besides the attributes.
TEST_F(LayerPlayerTest, DitherRecordSetsKindAndSeed) {
    playSetup();
    ByteWriter b = attrBody(1, LM_DARK, 40, 0x11);
    b.u8(5);
    b.u8(0);
    b.u32(0x12345678u);
    b.zeros(6);
    loadPacket(4, 21, b);
    ASSERT_TRUE(player->playLayer(21));
    EXPECT_EQ(playPos(), 20u);
    const CLayerData& ld = *played->getLayerData(1);
    EXPECT_TRUE(ld.ditherEnable);
    EXPECT_EQ(ld.dither, 5);
    CLayerData ref(0, false);
    ref.setDitherState(0x12345678u);
    EXPECT_EQ(ld.dizRand.val, ref.dizRand.val);
    EXPECT_EQ(ld.mode, LM_DARK);
    EXPECT_EQ(ld.trans, 40);
    EXPECT_TRUE(ld.visible);
    EXPECT_FALSE(ld.getUnderLyrClip());
    EXPECT_TRUE(player->PlayUpdtFlags().contains(updtRefresh));
}

// With only the six bytes of a plain attribute record left the dither record fails, the
// position and the layer unchanged.
TEST_F(LayerPlayerTest, DitherRecordCutShortFails) {
    playSetup();
    const LayerSnap before = snapLayer(*played->getLayerData(1));
    loadPacket(4, 21, attrBody(1, LM_DARK, 40, 0x11));
    EXPECT_FALSE(player->playLayer(21));
    EXPECT_EQ(playPos(), 2u);
    EXPECT_EQ(snapLayer(*played->getLayerData(1)), before);
    EXPECT_FALSE(played->getLayerData(1)->ditherEnable);
}

// Every attribute record but the protection one asks for a refresh, whatever its opacity;
// the protection record sets the layer's protection and asks for nothing.
TEST_F(LayerPlayerTest, AttributeRecordsAlwaysAskForARefreshButProtection) {
    struct Row {
        uint8_t code;
        uint8_t trans;
        bool refresh;
    };
    const Row rows[] = {{16, 16, true}, {17, 17, true}, {17, 200, true}, {18, 18, true},
                        {52, 52, true}, {53, 9, true},  {20, 20, false}};
    playSetup();
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.code));
        loadPacket(4, row.code, attrBody(2, LM_SCR, row.trans, 0x07));
        ASSERT_TRUE(player->playLayer(row.code));
        EXPECT_EQ(player->PlayUpdtFlags().contains(updtRefresh), row.refresh);
        const CLayerData& ld = *played->getLayerData(2);
        EXPECT_EQ(ld.mode, LM_SCR);
        EXPECT_EQ(ld.trans, row.trans);
        EXPECT_TRUE(ld.visible);
        EXPECT_TRUE(ld.getUnderLyrClip());
        // Only the protection record touches the protection.
        EXPECT_EQ(ld.maskProtected, row.code == 20);
    }
}

// A record naming no layer, or a mode past the 22, fails and changes nothing.
TEST_F(LayerPlayerTest, AttributeRecordsCheckIndexAndMode) {
    playSetup();
    struct Row {
        uint16_t idx;
        uint8_t mode;
    };
    for (const Row& row : {Row{3, LM_STD}, Row{0xFFFF, LM_STD}, Row{1, 22}, Row{1, 255}}) {
        SCOPED_TRACE(int(row.idx) * 1000 + row.mode);
        expectRefused(4, 17, attrBody(row.idx, row.mode, 10, 0));
    }
}

ByteWriter addBody(uint16_t idx, int32_t w, int32_t h, uint8_t lm, uint8_t trn, uint16_t flags) {
    ByteWriter b;
    b.u16(idx);
    b.i32(w);
    b.i32(h);
    b.u8(lm);
    b.u8(trn);
    b.u16(flags);
    return b;
}

// A new layer goes at a place of the list, of sides 1..10000, in one of the modes; else the
// packet fails and the list stays as it was.
TEST_F(LayerPlayerTest, NewLayersAreChecked) {
    playSetup();
    struct Row {
        uint16_t idx;
        int32_t w, h;
        uint8_t lm;
    };
    const Row rows[] = {{4, 8, 8, LM_STD},  {1, 0, 8, LM_STD},     {1, 8, 10001, LM_STD},
                        {1, 8, -3, LM_STD}, {1, 8, 8, LM_MAX_NUM}, {1, 8, 8, 200}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.w * 100 + row.lm);
        expectRefused(4, 0, addBody(row.idx, row.w, row.h, row.lm, 255, 1));
    }
}

// A new layer takes the protection of the packet's flags, and asks for the layer window.
TEST_F(LayerPlayerTest, NewLayerTakesTheProtectionOfItsFlags) {
    playSetup();
    loadPacket(4, 0, addBody(3, 5, 4, LM_SUB, 66, 3));
    ASSERT_TRUE(player->playLayer(0));
    ASSERT_EQ(played->getLayerCount(), 4);
    EXPECT_EQ(played->ActiveLayer(), 3);
    const CLayerData& ld = *played->getLayerData(3);
    EXPECT_TRUE(ld.maskProtected);
    EXPECT_TRUE(ld.visible);
    EXPECT_EQ(ld.mode, LM_SUB);
    EXPECT_EQ(ld.trans, 66);
    EXPECT_EQ(ld.imageTC->width(), 5);
    eEvPlayUpdt layerWin;
    layerWin.include(updtLayerWin);
    EXPECT_EQ(player->PlayUpdtFlags(), layerWin);
}

// A new layer is added with the layer of the cached target record active: when another layer
// is active, the target is made active first (the palette's layer view refreshed for it), then
// the new layer is added; when the target is active already, it is added at once.  Adding
// refreshes the layer view twice (the new layer made active, then the view refreshed).
TEST_F(LayerPlayerTest, NewLayerActivatesTheTargetLayerFirst) {
    struct Row {
        int32_t activeBefore;
        int layerViews;
    };
    for (const Row row : {Row{2, 3}, Row{0, 2}}) {
        SCOPED_TRACE(row.activeBefore);
        renewPlayed();
        ASSERT_TRUE(played->EventEditCreate("p", flow2.get(), kW, kH, 0, false, false));
        ASSERT_TRUE(played->eventLayerAdd(flow2.get(), LM_STD, true));
        ASSERT_TRUE(played->eventLayerAdd(flow2.get(), LM_STD, true));
        // The target record of layer 0 cached as a played stream leaves it.
        ASSERT_TRUE(played->setActiveLayer(flow2.get(), 0));
        ASSERT_TRUE(played->eventMngr()->writeBasicStatus());
        ASSERT_TRUE(played->setActiveLayer(flow2.get(), row.activeBefore));
        CEventMngr& m = *played->eventMngr();
        const uint32_t at = m.getCurLength();
        std::vector<uint8_t> bytes{4, 0};
        const ByteWriter body = addBody(1, 5, 4, LM_STD, 255, 1);
        bytes.insert(bytes.end(), body.data().begin(), body.data().end());
        ASSERT_EQ(m.writeDataEx(bytes.data(), uint32_t(bytes.size())), bytes.size());
        player = std::make_unique<CEventPlayer>(*played);
        m.setPlayTopPos(at + 2);
        const int views = app2.tool.updateLayerViewCalls;
        ASSERT_TRUE(player->playLayer(0));
        EXPECT_EQ(app2.tool.updateLayerViewCalls - views, row.layerViews);
        EXPECT_EQ(played->getLayerCount(), 4);
        EXPECT_EQ(played->ActiveLayer(), 1);
    }
}

// The old form of a new layer carries its name in 8-bit characters.
TEST_F(LayerPlayerTest, OldNewLayerPacketTakesAn8BitName) {
    playSetup();
    ByteWriter b;
    b.u16(1);
    b.i32(6);
    b.i32(7);
    b.zeros(8);
    b.u8(LM_STD);
    b.u8(255);
    b.u16(1);
    b.u32(0xFF00FF00u);
    b.zeros(14);
    b.u16(4);
    b.chars("abc");
    b.u8(0);
    loadPacket(4, 11, b);
    ASSERT_TRUE(player->playLayer(11));
    ASSERT_EQ(played->getLayerCount(), 4);
    const CLayerData& ld = *played->getLayerData(1);
    EXPECT_EQ(ld.title, "abc");
    EXPECT_EQ(ld.imageTC->getColor(5, 6), 0xFF00FF00u);
}

// The layer commands name a layer of the document; the cut with a selection names a mask of
// it or the current one (0xFFFF).
TEST_F(LayerPlayerTest, CommandsCheckTheirIndices) {
    playSetup();
    const uint16_t masks = uint16_t(played->getMaskCount());
    struct Row {
        uint8_t code;
        uint16_t idx0, idx1;
    };
    const Row rows[] = {{1, 3, 0}, {2, 0xFFFF, 0}, {32, 3, 3},
                        {4, 0, 4}, {9, 0, masks},  {36, 7, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.code));
        ByteWriter b;
        b.u16(row.idx0);
        b.u16(row.idx1);
        expectRefused(4, row.code, b);
    }
}

// A rotation whose angle is not a number fails and leaves the layer.
TEST_F(LayerPlayerTest, RotationNeedsAFiniteAngle) {
    playSetup();
    ByteWriter b;
    b.u16(1);
    b.u16(0);
    b.u32(0x7FC00000u);  // a quiet NaN
    b.u32(0);
    expectRefused(4, 40, b);
}

// A free transform whose corners are not all numbers fails.
TEST_F(LayerPlayerTest, FreeTransformNeedsFiniteCorners) {
    playSetup();
    for (uint8_t code : {uint8_t(56), uint8_t(57)}) {
        ByteWriter b;
        for (float v :
             {0.0f, 0.0f, 8.0f, 0.0f, 8.0f, std::numeric_limits<float>::infinity(), 0.0f, 8.0f})
            b.f32(v);
        b.u8(1);
        b.u8(0);
        expectRefused(4, code, b);
    }
}

// The names of codes 19 (8-bit) and 26 (UTF-16) end at their first zero or their last whole
// character.
TEST_F(LayerPlayerTest, NamesOfBothWidths) {
    playSetup();
    ByteWriter narrow;
    narrow.u16(2);
    narrow.u16(5);
    narrow.chars("xy");
    narrow.u8(0);
    narrow.chars("zw");
    loadPacket(4, 19, narrow);
    ASSERT_TRUE(player->playLayer(19));
    EXPECT_EQ(played->getLayerData(2)->title, "xy");

    ByteWriter wide;
    wide.u16(0);
    wide.u16(5);
    wide.u16(0x4E0A);  // 上
    wide.u16(0x0041);
    wide.u8(0x42);  // an odd last byte, dropped
    loadPacket(4, 26, wide);
    ASSERT_TRUE(player->playLayer(26));
    EXPECT_EQ(played->getLayerData(0)->title, "上A");
    EXPECT_TRUE(player->PlayUpdtFlags().empty());
}

}  // namespace
