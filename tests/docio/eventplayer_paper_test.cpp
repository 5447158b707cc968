#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/bytebuffer.h"
#include "document/layers/layerdata.h"
#include "document/paper.h"
#include "document/undorec/undodata.h"
#include "foundation/docenums.h"
#include "tests/docio/player_groups_fixture.h"

namespace {

// ---- recorded commands played back ----

using PaperPlayback = CommandPlaybackTest;

// A command done on the recording document and its stream played into the other document
// leave the two the same, bit for bit.
TEST_P(PaperPlayback, GivesTheRecordedDocument) {
    playCommand();
}

// The layer in the middle is hidden first where the command reaches only visible layers.
bool hideMiddle(TPaper& p) {
    return p.EventLayerVisible(1, false, true);
}

// A whole-document command on the visible layers, or on every layer, with the middle layer
// hidden first.
std::function<bool(TPaper&, TFlowImage*)> onVisibleLayers(udCmdName cn) {
    return
        [cn](TPaper& p, TFlowImage* f) { return hideMiddle(p) && p.eventVisLayerCmd(f, cn, true); };
}
std::function<bool(TPaper&, TFlowImage*)> onEveryLayer(udCmdName cn) {
    return
        [cn](TPaper& p, TFlowImage* f) { return hideMiddle(p) && p.eventAllLayerCmd(f, cn, true); };
}

const PlayerCommand kPaperCommands[] = {
    {"PaperColour",
     [](TPaper& p, TFlowImage*) {
         p.EventEditPC(0x00336699u, true);
         return true;
     }},
    {"ResizeCentred",
     [](TPaper& p, TFlowImage* f) { return p.eventEditResize(f, 30, 21, pgtC, 1, true); }},
    {"ResizeToBottomRight",
     [](TPaper& p, TFlowImage* f) { return p.eventEditResize(f, 18, 10, pgtBR, 0, true); }},
    {"ResolutionOld",
     [](TPaper& p, TFlowImage* f) { return p.eventEditResolutionOld(f, 12, 8, 0, true); }},
    {"ResolutionHQ",
     [](TPaper& p, TFlowImage* f) { return p.eventEditResolutionHQ(f, 36, 20, 0, true); }},
    {"ResolutionHQ2",
     [](TPaper& p, TFlowImage* f) { return p.eventEditResolutionHQ2(f, 13, 9, 0, true); }},
    {"RotateRight", [](TPaper& p, TFlowImage* f) { return p.EventEditRotate(f, true, true); }},
    {"RotateLeft", [](TPaper& p, TFlowImage* f) { return p.EventEditRotate(f, false, true); }},
    {"BindAllOntoBackground",
     [](TPaper& p, TFlowImage* f) { return p.eventBindLayerAll(f, 0, 0, true); }},
    {"BindAllByVersion",
     [](TPaper& p, TFlowImage* f) { return hideMiddle(p) && p.eventBindLayerAll(f, 1, 1, true); }},
    // The main window's merge of the visible layers: a version whose high half (3) sets the
    // merge's flags, which the replay must merge with too; a new empty layer in LM_LIGHT on
    // top merges otherwise without them.
    {"BindAllAsTheMainWindow",
     [](TPaper& p, TFlowImage* f) {
         return p.eventLayerAdd(f, LM_LIGHT, true) && p.eventBindLayerAll(f, 1, 0x30003, true);
     }},
    {"VisibleFlipLR", onVisibleLayers(udcnCmdVisFlipLR)},
    {"VisibleFlipTB", onVisibleLayers(udcnCmdVisFlipTB)},
    {"VisibleRot180", onVisibleLayers(udcnCmdVisRot180)},
    {"VisibleNot", onVisibleLayers(udcnCmdVisNot)},
    {"AllFlipLR", onEveryLayer(udcnCmdVisFlipLR)},
    {"AllFlipTB", onEveryLayer(udcnCmdVisFlipTB)},
    {"AllRot180", onEveryLayer(udcnCmdVisRot180)},
    {"AllNot", onEveryLayer(udcnCmdVisNot)},
    {"Crop",
     [](TPaper& p, TFlowImage* f) {
         return p.eventEditCrop(f, 2, sBox{3, 2, 15, 9}, true, 1);
     }},
    {"CropOutward",
     [](TPaper& p, TFlowImage* f) {
         return p.eventEditCrop(f, 0, sBox{-4, -2, 30, 20}, true, 0);
     }},
    {"HideAll", [](TPaper& p, TFlowImage*) { return p.eventLayerVisAll(2, false, true); }},
    {"ShowAll",
     [](TPaper& p, TFlowImage*) { return hideMiddle(p) && p.eventLayerVisAll(0, true, true); }},
    {"ShowOnly", [](TPaper& p, TFlowImage*) { return p.eventLayerVisOnly(1, true); }},
    {"FlipVisibility",
     [](TPaper& p, TFlowImage*) {
         if (!hideMiddle(p)) return false;
         p.eventLayerVisFlip(2, true);
         return true;
     }},
};

INSTANTIATE_TEST_SUITE_P(Commands, PaperPlayback, ::testing::ValuesIn(kPaperCommands),
                         CommandPlaybackTest::rowName);

// ---- creation ----

using PaperPlayerTest = GroupPlayerTest;

ByteWriter createBody(int32_t pw, int32_t ph, int32_t lw, int32_t lh) {
    ByteWriter b;
    b.i32(pw);
    b.i32(ph);
    b.i32(lw);
    b.i32(lh);
    return b;
}

// The creation with a resolution: a canvas alpha byte of 0 makes the canvas transparent (not
// shown), a layer alpha byte of 0 makes the first layer transparent; any other byte is opaque.
TEST_F(PaperPlayerTest, CreationTakesTransparencyFromTheAlphaBytes) {
    struct Row {
        uint8_t canvasAlpha, layerAlpha;
        bool canvasShown;
        uint32_t layerAlphaAfter;
    };
    const Row rows[] = {
        {255, 0, true, 0x00},
        {0, 255, false, 0xFF},
        {0, 0, false, 0x00},
        {7, 9, true, 0xFF},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.canvasAlpha) * 1000 + row.layerAlpha);
        renewPlayed();
        ByteWriter b = createBody(20, 10, 16, 8);
        b.i32(144);
        b.u8(row.canvasAlpha);
        b.u8(row.layerAlpha);
        b.zeros(6);
        loadPacket(2, 8, b);
        ASSERT_TRUE(player->playPaper(8));
        EXPECT_EQ(playPos(), 30u);
        EXPECT_EQ(sidesOf(played->paperSize()), std::make_pair(20, 10));
        EXPECT_EQ(played->paperDPI(), 144);
        EXPECT_EQ(played->getVisCanvasCol(), row.canvasShown);
        ASSERT_EQ(played->getLayerCount(), 1);
        const CBlockVMTC& img = *played->getLayerData(0)->imageTC;
        EXPECT_EQ(img.width(), 16);
        EXPECT_EQ(img.height(), 8);
        EXPECT_EQ(img.getColor(0, 0) >> 24, row.layerAlphaAfter);
        EXPECT_EQ(img.getColor(15, 7) >> 24, row.layerAlphaAfter);
        EXPECT_TRUE(player->PlayUpdtFlags().empty());
    }
}

// The plain creation: no resolution, the canvas shown and the first layer transparent.
TEST_F(PaperPlayerTest, PlainCreationHasAShownCanvasAndATransparentLayer) {
    loadPacket(2, 0, createBody(1, 1, 1, 1));
    ASSERT_TRUE(player->playPaper(0));
    EXPECT_EQ(sidesOf(played->paperSize()), std::make_pair(1, 1));
    EXPECT_EQ(played->paperDPI(), 0);
    EXPECT_TRUE(played->getVisCanvasCol());
    ASSERT_EQ(played->getLayerCount(), 1);
    EXPECT_EQ(played->getLayerData(0)->imageTC->getColor(0, 0) >> 24, 0u);
}

// A side of the paper or of its first layer outside 1..10000 fails the packet and makes
// nothing.
TEST_F(PaperPlayerTest, CreationRefusesSidesOutsideTheLimits) {
    const int32_t rows[][4] = {
        {0, 10, 10, 10},  {10001, 10, 10, 10}, {10, 0, 10, 10}, {10, 10001, 10, 10},
        {10, 10, 0, 10},  {10, 10, 10001, 10}, {10, 10, 10, 0}, {10, 10, 10, 10001},
        {-5, 10, 10, 10}, {10, 10, 10, -1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<int32_t>(r, r + 4)));
        for (uint8_t code : {uint8_t(0), uint8_t(8)}) {
            ByteWriter b = createBody(r[0], r[1], r[2], r[3]);
            if (code == 8) b.zeros(12);
            loadPacket(2, code, b);
            EXPECT_FALSE(player->playPaper(code));
            EXPECT_EQ(played->getLayerCount(), 0);
            EXPECT_FALSE(played->isReady());
        }
    }
}

// ---- the other packets ----

// The view updates each kind of packet asks for.
TEST_F(PaperPlayerTest, PacketsAskForTheirViewUpdates) {
    eEvPlayUpdt none;
    eEvPlayUpdt view;
    view.include(updtRefresh);
    view.include(updtPreview);
    view.include(updtCaption);
    eEvPlayUpdt sized = view;
    sized.include(updtSize);
    ByteWriter colour;
    colour.u32(0x00102030u);
    ByteWriter resize;
    resize.u8(pgtTL);
    resize.u8(0);
    resize.i32(kW + 2);
    resize.i32(kH);
    ByteWriter flip;
    flip.u16(0);
    flip.i16(0);
    struct Row {
        uint8_t code;
        ByteWriter body;
        eEvPlayUpdt updates;
    };
    const Row rows[] = {
        {1, colour, none},        {2, resize, sized},       {4, ByteWriter{}, sized},
        {16, ByteWriter{}, view}, {35, ByteWriter{}, view}, {26, flip, view},
    };
    playSetup();
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.code));
        loadPacket(2, row.code, row.body);
        ASSERT_TRUE(player->playPaper(row.code));
        EXPECT_EQ(player->PlayUpdtFlags(), row.updates);
    }
}

// The visibility flip answers true once its body is read, whatever its index and even in a
// document without layers; a body cut short fails.
TEST_F(PaperPlayerTest, VisibilityFlipAnswersTrueOnceItsBodyIsRead) {
    ByteWriter b;
    b.u16(0xFFFF);
    b.i16(0);
    loadPacket(2, 26, b);
    EXPECT_TRUE(player->playPaper(26));
    EXPECT_EQ(playPos(), 6u);

    playSetup();
    loadPacket(2, 26, b);
    EXPECT_TRUE(player->playPaper(26));
    for (int32_t i = 0; i < played->getLayerCount(); ++i)
        EXPECT_FALSE(played->getLayerData(i)->visible) << i;

    ByteWriter cut;
    cut.u16(0);
    loadPacket(2, 26, cut);
    EXPECT_FALSE(player->playPaper(26));
    EXPECT_EQ(playPos(), 2u);
}

// A canvas anchor past the nine places fails and changes nothing.
TEST_F(PaperPlayerTest, ResizeRefusesAnUnknownAnchor) {
    playSetup();
    ByteWriter b;
    b.u8(9);
    b.u8(0);
    b.i32(30);
    b.i32(20);
    expectRefused(2, 2, b);
    EXPECT_EQ(sidesOf(played->paperSize()), std::make_pair(kW, kH));
}

// Showing only one layer reads a layer index that must name a layer.
TEST_F(PaperPlayerTest, ShowOnlyRefusesAMissingLayer) {
    playSetup();
    ByteWriter b;
    b.u16(3);
    b.i16(0);
    expectRefused(2, 25, b);
}

// The begin of the stream forgets the tone and pen shape objects received; its end asks
// playback to end.  A code the group does not have fails.
TEST_F(PaperPlayerTest, BeginEndAndUnknownCodes) {
    loadPacket(2, 254, ByteWriter{});
    ASSERT_TRUE(played->eventMngr()->getMapToneObj().setAt(5, 1));
    ASSERT_TRUE(played->eventMngr()->getMapPenShapeObj().setAt(6, 2));
    ASSERT_TRUE(player->playPaper(254));
    uint32_t v = 0;
    EXPECT_FALSE(played->eventMngr()->getMapToneObj().lookup(5, v));
    EXPECT_FALSE(played->eventMngr()->getMapPenShapeObj().lookup(6, v));
    EXPECT_FALSE(played->eventMngr()->isEnbStat(enbPlayEnding));

    loadPacket(2, 255, ByteWriter{});
    ASSERT_TRUE(player->playPaper(255));
    EXPECT_TRUE(played->eventMngr()->isEnbStat(enbPlayEnding));

    for (uint8_t code : {uint8_t(13), uint8_t(20), uint8_t(36), uint8_t(253)}) {
        loadPacket(2, code, ByteWriter{});
        EXPECT_FALSE(player->playPaper(code)) << int(code);
    }
}

}  // namespace
