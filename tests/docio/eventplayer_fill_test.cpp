// The fill player: each fill recorded through the document plays back into a second document
// bit for bit; the delete inside the selection goes to the window; bodies that lie fail.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/docio/player_fill_fixture.h"

namespace {

using rectest::B;

using FillPlayerTest = PlayCaseTest;

const sFPos kTri[] = {{2, 2}, {28, 5}, {9, 20}};

const PlayCase kFills[] = {
    {"all",
     [](TPaper& p, TFlowImage* f) { return p.eventFillAll(f, 0, 0x00C08040u, true, true); },
     {{6, 0, true}}},
    {"rect",
     [](TPaper& p, TFlowImage* f) {
         return p.eventFillRect(f, 0, sFPos{3, 4}, sFPos{20, 15}, true, true);
     },
     {{6, 1, true}}},
    // Partly off the layer, where the two fillers differ.
    {"ellipse",
     [](TPaper& p, TFlowImage* f) {
         return p.eventFillEllipse(f, 0, 1, sFPos{-6.5f, -4.25f}, sFPos{20.75f, 15.5f}, true);
     },
     {{6, 6, true}}},
    {"polygon",
     [](TPaper& p, TFlowImage* f) { return p.eventFillPolygon(f, 0, kTri, 3, true); },
     {{6, 4, true}}},
    // A fill inside a selection: the selection is played first and limits the fill.
    {"rect inside a selection",
     [](TPaper& p, TFlowImage* f) {
         return p.eventSelectRect(f, 0, sFPos{6, 6}, sFPos{14, 12}, matNew, true) &&
                p.eventFillRect(f, 0, sFPos{0, 0}, sFPos{31, 23}, true, true);
     },
     {{10, 16, true}, {6, 1, true}}},
};

TEST_P(FillPlayerTest, PlaysTheRecordedFillBitForBit) {
    const std::vector<LayerSnap> untouched = withoutIds(snapLayers(*played));
    expectPlaysAsRecorded();
    EXPECT_NE(withoutIds(snapLayers(*played)), untouched);
    EXPECT_TRUE(player->PlayUpdtFlags().contains(updtRefresh));
    EXPECT_TRUE(player->PlayUpdtFlags().contains(updtPreview));
}

INSTANTIATE_TEST_SUITE_P(Fills, FillPlayerTest, ::testing::ValuesIn(kFills), caseName<PlayCase>);

using FillPlayerEdgeTest = PlayGroupsTest;

// An ellipse of code 3 in a stream without an application record (program version 200) is
// drawn by the older filler (version 0), whose edges differ where the layer cuts the ellipse.
TEST_F(FillPlayerEdgeTest, OldEllipseCodeWithoutApplicationRecordUsesTheOlderFiller) {
    const sFPos p0{-6.5f, -4.25f}, p1{20.75f, 15.5f};
    ASSERT_TRUE(paper->eventFillEllipse(flow.get(), 0, 0, p0, p1, false));
    EXPECT_TRUE(playOne(6, 3, B().u16(0).u32(0).f32(p0.x).f32(p0.y).f32(p1.x).f32(p1.y)));
    expectSameLayers();
}

// The same packet recorded by this program (its application record says 5.05) is drawn by the
// current filler (version 1).
TEST_F(FillPlayerEdgeTest, OldEllipseCodeOfThisProgramUsesTheCurrentFiller) {
    const sFPos p0{-6.5f, -4.25f}, p1{20.75f, 15.5f};
    ASSERT_TRUE(paper->eventMngr()->pushEventFillCmd(0, 0, p0, p1, 3));
    ASSERT_TRUE(paper->eventFillEllipse(flow.get(), 0, 1, p0, p1, false));
    EXPECT_EQ(playRecorded(), (std::vector<PlayedPacket>{{6, 3, true}}));
    EXPECT_EQ(player->getAppVersion(), 505);
    expectSameLayers();
}

// The delete inside the selection is the window's: it gets the layer and the colour, with
// neither undo nor recording.
TEST_F(FillPlayerEdgeTest, DeleteInsideTheSelectionGoesToTheWindow) {
    EXPECT_TRUE(playOne(6, 5, B().u16(0).u32(0x00112233u).zeros(16)));
    using Cmd = CHeadlessPaperOwner::SWindowCmd;
    EXPECT_EQ(owner2.windowCmds, (std::vector<Cmd>{{"doSelectDelete", {0, 0x00112233, 0, 0}, {}}}));
    EXPECT_TRUE(player->PlayUpdtFlags().contains(updtRefresh));
}

// A body shorter than its code needs, a polygon whose count runs past the stream, and a code
// no fill has all fail with the play position left behind the header.
TEST_F(FillPlayerEdgeTest, BodiesThatDoNotHoldTheirFieldsFail) {
    expectEachFails(6, {
                           {1, B().u16(0).u32(0).f32(1).f32(1)},
                           {4, B().u16(0).u16(5).f32(1).f32(1).f32(9).f32(9)},
                           {4, B().u16(0).u16(0xFFFF)},
                           {7, B().u16(0).zeros(20)},
                       });
    expectSameLayers();
}

}  // namespace
