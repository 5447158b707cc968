/*
 * Checks the table that maps each tool to its button group, and the tool each group starts with.
 * Groups run from 0 to 15; a value that is no tool gives group -1, and a number that is no group
 * gives tdNone.
 */
#include "palette/toolgroups.h"

#include <gtest/gtest.h>

namespace {

TEST(ToolGroupsTest, EachToolHasTheGroupOfItsButton) {
    struct Case {
        TToolDetail td;
        int32_t group;
    };
    // The first and the last tool of each group, where a wrong boundary would show.
    const Case cases[] = {
        {tdPencil5, 0},
        {tdPencil1, 0},
        {tdEraser5, 1},
        {tdSeedEraser, 1},
        {tdEraser1, 1},
        {tdWaterColor5, 2},
        {tdWaterColor1, 2},
        {tdAirBrush5, 3},
        {tdAirBrush1, 3},
        {tdBlur4, 4},
        {tdFingerTip1, 4},
        {tdBurn4, 5},
        {tdDodge1, 5},
        {tdFillRectangle, 6},
        {tdFillLasso, 6},
        {tdSeedFill, 7},
        {tdGradient, 7},
        {tdSelectRectangle, 8},
        {tdSelectLasso, 8},
        {tdMagicWand, 9},
        {tdLayerMove, 10},
        {tdLayerMoveWithSelection, 10},
        {tdFillText, 11},
        {tdSelectText, 11},
        {tdTrim, 12},
        {tdSpuit, 13},
        {tdGrabberPosition, 14},
        {tdGrabberRotation, 14},
        {tdZoom, 15},
        {tdNone, -1},
        {TToolDetail(42), -1},
    };
    // The tool's number is printed on failure, since the loop alone would not tell which row was
    // wrong.
    for (const Case& c : cases) EXPECT_EQ(toolDetailGroup(c.td), c.group) << int(c.td);
}

TEST(ToolGroupsTest, AGroupFirstRemembersItsFirstTool) {
    EXPECT_EQ(initialGroupTool(0), tdPencil5);
    EXPECT_EQ(initialGroupTool(1), tdEraser5);
    EXPECT_EQ(initialGroupTool(7), tdSeedFill);
    EXPECT_EQ(initialGroupTool(15), tdZoom);
    // 16 and -1 lie just outside the groups on either side, where an unchecked index would read
    // past the table.
    EXPECT_EQ(initialGroupTool(16), tdNone);
    EXPECT_EQ(initialGroupTool(-1), tdNone);
    const auto all = initialGroupTools();
    // The whole list must agree with the single lookups, so a state filled from it starts with the
    // same tools.
    for (int32_t g = 0; g < kToolGroupCount; ++g) EXPECT_EQ(all[size_t(g)], initialGroupTool(g));
}

}  // namespace
