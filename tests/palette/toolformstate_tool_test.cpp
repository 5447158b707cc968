/*
 * Checks how the tool state remembers tools in two steps: each end of the pen remembers a tool
 * group, and each group remembers a tool. Choosing a tool records its group under the end in use,
 * and turning the pen over looks up the other end's group and then that group's tool.
 */
#include <gtest/gtest.h>

#include "base/appprofile.h"
#include "palette/toolformstate.h"

namespace {

class ToolFormToolTest : public ::testing::Test {
  protected:
    void SetUp() override { old = setAppProfile(&profile); }
    void TearDown() override { setAppProfile(old); }
    CAppProfile profile;
    CAppProfile* old = nullptr;
};

TEST_F(ToolFormToolTest, StartsWithTheOlderPencilOnTheNib) {
    CToolFormState s;
    EXPECT_EQ(s.FToolMode(), tdPencil4);
    EXPECT_EQ(s.FStylus(), ssNib);
    EXPECT_EQ(s.lastToolGroup(ssNib), 0);
    EXPECT_EQ(s.lastToolGroup(ssTail), 1);
    // Group 0 remembers tdPencil5 although tdPencil4 is in use; the memory catches up once the pen
    // is turned over, as the next test shows.
    EXPECT_EQ(s.lastGroupTool(0), tdPencil5);
    EXPECT_EQ(s.lastGroupTool(1), tdEraser5);
}

TEST_F(ToolFormToolTest, ATurnedOverPenTakesTheEraserAndTheNibGetsItsPenBack) {
    CToolFormState s;
    s.SetStylusSwitch(ssTail);
    EXPECT_EQ(s.FStylus(), ssTail);
    EXPECT_EQ(s.FToolMode(), tdEraser5);
    EXPECT_EQ(s.FToolSubMode(), tskDrawLocus);
    // The pencil was remembered under the nib, not under the tail.
    EXPECT_EQ(s.lastGroupTool(0), tdPencil4);
    s.SetStylusSwitch(ssNib);
    EXPECT_EQ(s.FStylus(), ssNib);
    EXPECT_EQ(s.FToolMode(), tdPencil4);
    EXPECT_EQ(s.lastGroupTool(1), tdEraser5);
}

TEST_F(ToolFormToolTest, EachEndKeepsTheToolLastChosenWithIt) {
    CToolFormState s;
    s.SetToolMode(tdWaterColor5);
    // The group is noted at once, under the end in use, without waiting for the pen to be turned.
    EXPECT_EQ(s.lastToolGroup(ssNib), 2);
    s.SetStylusSwitch(ssTail);
    EXPECT_EQ(s.FToolMode(), tdEraser5);
    // The magic eraser chosen with the tail end, then the nib and the tail again.
    s.SetToolMode(tdSeedEraser);
    EXPECT_EQ(s.FToolSubMode(), tskSeedErase);
    s.SetStylusSwitch(ssNib);
    // The nib leads to group 2, and group 2 to tdWaterColor5; the eraser chosen with the tail has
    // not disturbed either.
    EXPECT_EQ(s.FToolMode(), tdWaterColor5);
    EXPECT_EQ(s.FToolSubMode(), tskDrawLocus);
    s.SetStylusSwitch(ssTail);
    EXPECT_EQ(s.FToolMode(), tdSeedEraser);
    // The same end again changes nothing.
    s.SetStylusSwitch(ssTail);
    EXPECT_EQ(s.FToolMode(), tdSeedEraser);
}

TEST_F(ToolFormToolTest, APaintingToolTakesTheSubModeAndOthersTheirOwn) {
    CToolFormState s;
    s.setSubPaintMode(spmDrawLine);
    s.SetToolMode(tdAirBrush5);
    // A painting tool follows the chosen way of painting, here a line, while the selection tool
    // below ignores it.
    EXPECT_EQ(s.FToolSubMode(), tskDrawLine);
    s.SetToolMode(tdSelectEllipse);
    EXPECT_EQ(s.FToolSubMode(), tskSelectEllipse);
    EXPECT_EQ(s.lastGroupTool(3), tdAirBrush5);
    EXPECT_EQ(s.lastToolGroup(ssNib), 8);
    // A value outside the tools changes nothing.
    s.SetToolMode(tdNone);
    EXPECT_EQ(s.FToolMode(), tdSelectEllipse);
}

}  // namespace
