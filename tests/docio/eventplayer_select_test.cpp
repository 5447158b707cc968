// The selection player: each selection command recorded through the document plays back into
// a second document with the same layers, masks, active mask and switches; the window's
// commands get the recorded values; bodies that lie fail.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/docio/player_fill_fixture.h"

namespace {

using rectest::B;

using SelectPlayerTest = PlayCaseTest;

const sFPos kTri[] = {{2, 2}, {28, 5}, {9, 20}};

// A rectangle selected into the active mask (code 16).
bool selectBox(TPaper& p, TFlowImage* f) {
    return p.eventSelectRect(f, 0, sFPos{6, 5}, sFPos{17, 14}, matNew, true);
}

const PlayCase kSelects[] = {
    {"rect", selectBox, {{10, 16, true}}},
    {"ellipse added",
     [](TPaper& p, TFlowImage* f) {
         return selectBox(p, f) &&
                p.eventSelectEllipse(f, 0, 1, sFPos{12.5f, -3}, sFPos{36, 21.5f}, matAdd, true);
     },
     {{10, 16, true}, {10, 19, true}}},
    {"polygon",
     [](TPaper& p, TFlowImage* f) { return p.eventSelectPolygon(f, 0, kTri, 3, matNew, true); },
     {{10, 18, true}}},
    {"all",
     [](TPaper& p, TFlowImage* f) { return p.eventSelectAll(f, 0, true); },
     {{10, 20, true}}},
    {"invert",
     [](TPaper& p, TFlowImage* f) { return selectBox(p, f) && p.eventSelectInvert(f, 0, true); },
     {{10, 16, true}, {10, 3, true}}},
    {"delete",
     [](TPaper& p, TFlowImage* f) { return selectBox(p, f) && p.eventSelectDelete(f, 0, true); },
     {{10, 16, true}, {10, 1, true}}},
    {"inserted, activated and named",
     [](TPaper& p, TFlowImage* f) {
         return selectBox(p, f) && p.eventSelectInsert(f, 0, -1, true) &&
                p.eventSelectActivate(f, 0, 0, true) && p.eventSelectName(f, 0, 1, "選択 2", true);
     },
     {{10, 16, true}, {10, 0, true}, {10, 5, true}, {10, 15, true}}},
    {"duplicated, moved, bound",
     [](TPaper& p, TFlowImage* f) {
         return selectBox(p, f) && p.eventSelectDuplicate(f, 0, -1, true) &&
                p.eventSelectRect(f, 0, sFPos{1, 1}, sFPos{4, 3}, matNew, true) &&
                p.eventSelectMove(f, 0, 0, 1, true) && p.eventSelectBind(f, 0, 1, 0, matSub, true);
     },
     {{10, 16, true}, {10, 4, true}, {10, 16, true}, {10, 7, true}, {10, 9, true}}},
    // A mask that is not active is activated before it is removed.
    {"removed while another is active",
     [](TPaper& p, TFlowImage* f) {
         return selectBox(p, f) && p.eventSelectInsert(f, 0, -1, true) &&
                p.eventSelectRemove(f, 0, 0, true);
     },
     {{10, 16, true}, {10, 0, true}, {10, 2, true}}},
    {"offset, cut outside",
     [](TPaper& p, TFlowImage* f) {
         return selectBox(p, f) && p.eventMoveActiveMask(sPos{10, 3}, true) &&
                p.eventSelectCutOutside(f, 0, -1, true);
     },
     {{10, 16, true}, {10, 8, true}, {10, 6, true}}},
    {"grown, shrunk",
     [](TPaper& p, TFlowImage* f) {
         return selectBox(p, f) && p.eventSelectInflate(f, 0, -1, true, true) &&
                p.eventSelectInflate2(f, 0, -1, false, true) &&
                p.eventSelectInflate2(f, 0, -1, false, true);
     },
     {{10, 16, true}, {10, 10, true}, {10, 10, true}, {10, 10, true}}},
    {"switches",
     [](TPaper& p, TFlowImage* f) {
         return selectBox(p, f) && !p.eventMaskVisible(false, true) &&
                !p.eventMaskEnable(false, true);
     },
     {{10, 16, true}, {10, 13, true}, {10, 14, true}}},
    {"from the layer, split, copied into the alpha",
     [](TPaper& p, TFlowImage* f) {
         return p.eventFillRect(f, 0, sFPos{2, 2}, sFPos{12, 9}, true, true) &&
                p.eventSelectFromLayer(f, 0, -1, mlcValue, matNew, true) &&
                p.eventSelectSplitLayer(f, 0, -1, 0, false, true) && selectBox(p, f) &&
                p.eventSelectSplitLayer(f, 0, -1, 1, true, true) &&
                p.eventSelectCopyLayerMask(f, 0, -1, true);
     },
     {{6, 1, true},
      {10, 22, true},
      {10, 11, true},
      {10, 16, true},
      {10, 24, true},
      {10, 21, true}}},
};

TEST_P(SelectPlayerTest, PlaysTheRecordedSelectionAsTheDocumentHasIt) {
    expectPlaysAsRecorded();
}

INSTANTIATE_TEST_SUITE_P(Selections, SelectPlayerTest, ::testing::ValuesIn(kSelects),
                         caseName<PlayCase>);

using SelectPlayerEdgeTest = PlayGroupsTest;
using Cmd = CHeadlessPaperOwner::SWindowCmd;

// Growing and shrinking by the window: layer, mask, no recording, the shape from the high half
// of d0 and the count from its low half.
TEST_F(SelectPlayerEdgeTest, GrowAndShrinkGoToTheWindowWithTheHalvesOfTheirValue) {
    EXPECT_TRUE(playOne(10, 25, B().u16(0).u16(0xFFFF).u32(0x00050002u).u32(0)));
    EXPECT_TRUE(playOne(10, 26, B().u16(1).u16(2).u32(0x00030000u).u32(0)));
    EXPECT_EQ(owner2.windowCmds, (std::vector<Cmd>{{"selectExpand", {0, -1, 0, 5, 2}, {}},
                                                   {"selectShrink", {1, 2, 0, 3, 0}, {}}}));
}

// An 8-bit name (code 12) goes to the mask the body names.
TEST_F(SelectPlayerEdgeTest, OldNameCodeTakesEightBitCharacters) {
    EXPECT_TRUE(playOne(10, 12, B().u16(0).u16(4).u8('a').u8('b').u8('c').u8(0)));
    EXPECT_EQ(played->maskMngr()->getMask(0)->title, "abc");
}

// An ellipse of code 17 in a stream without an application record (program version 200) is
// selected by the older filler (version 0), whose edges differ where the layer cuts it.
TEST_F(SelectPlayerEdgeTest, OldEllipseCodeWithoutApplicationRecordUsesTheOlderFiller) {
    const sFPos p0{12.5f, -3}, p1{36, 21.5f};
    ASSERT_TRUE(paper->eventSelectEllipse(flow.get(), 0, 0, p0, p1, matNew, false));
    EXPECT_TRUE(playOne(
        10, 17, B().u16(0).u16(0).u8(matNew).u8(0).f32(p0.x).f32(p0.y).f32(p1.x).f32(p1.y)));
    expectSameDocuments();
}

// The transform of the selection: its four corners and the simple flag, asking for a refresh.
TEST_F(SelectPlayerEdgeTest, TransformOfTheSelectionPlaysItsCorners) {
    ASSERT_TRUE(paper->eventSelectRect(flow.get(), 0, sFPos{6, 5}, sFPos{17, 14}, matNew, true));
    const std::vector<MaskSnap> rectOnly = snapMasks(*paper);
    const sFPos c[4] = {{4, 3}, {22.5f, 6}, {19, 20}, {3, 15.25f}};
    ASSERT_TRUE(
        paper->eventMngr()->pushEventSelectFreeTransform(c[0], c[1], c[2], c[3], false, 32));
    paper->eventFreeTransform(c[0], c[1], c[2], c[3], false, 32);
    EXPECT_EQ(playRecorded(), (std::vector<PlayedPacket>{{10, 16, true}, {10, 32, true}}));
    expectSameDocuments();
    EXPECT_NE(snapMasks(*played), rectOnly);
    EXPECT_TRUE(player->PlayUpdtFlags().contains(updtRefresh));
}

// Bodies shorter than their fields, point and name counts past the stream, and codes no
// selection has fail with the play position left behind the header.
TEST_F(SelectPlayerEdgeTest, BodiesThatDoNotHoldTheirFieldsFail) {
    const std::vector<MaskSnap> before = snapMasks(*played);
    expectEachFails(10, {
                            {7, B().u16(0).u16(0).u32(1)},
                            {16, B().u16(0).u16(0).u8(0).u8(0).f32(1).f32(1)},
                            {18, B().u16(0).u16(0).u8(0).u8(0).u16(4).f32(1).f32(1)},
                            {15, B().u16(0).u16(40).u16('a')},
                            {32, B().zeros(30)},
                            {23, B().u16(0).u16(0)},
                            {27, B().u16(0).u16(0).zeros(8)},
                        });
    EXPECT_EQ(snapMasks(*played), before);
    EXPECT_TRUE(owner2.windowCmds.empty());
}

}  // namespace
