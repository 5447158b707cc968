/*
 * Checks how a table of system colours becomes the record of 32-bit colours. The first test fills
 * the table with numbered entries, which proves the order of the fields, the order of the channels
 * and the alpha of the derived translucent colours. The second runs the classic table through the
 * same conversion and compares it with fixed words. Table entries hold red in the low byte while
 * the words compared hold blue there, so each value changes its byte order on the way.
 */
#include "ui/systemcolors.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The fields in the order of the table.
constexpr TColor32 TSysColor32::*kOrder[TSysColorTable::Count] = {
    &TSysColor32::sc3DDkShadow,
    &TSysColor32::scBtnFace,
    &TSysColor32::scBtnHighlight,
    &TSysColor32::sc3DLight,
    &TSysColor32::scBtnShadow,
    &TSysColor32::scActiveBorder,
    &TSysColor32::scActiveCaption,
    &TSysColor32::scAppWorkspace,
    &TSysColor32::scBackground,
    &TSysColor32::scBtnText,
    &TSysColor32::scCaptionText,
    &TSysColor32::scGradientActiveCaption,
    &TSysColor32::scGradientInactiveCaption,
    &TSysColor32::scGrayText,
    &TSysColor32::scHighlight,
    &TSysColor32::scHighlightText,
    &TSysColor32::scHotLight,
    &TSysColor32::scInactiveBorder,
    &TSysColor32::scInactiveCaption,
    &TSysColor32::scInactiveCaptionText,
    &TSysColor32::scInfoBk,
    &TSysColor32::scInfoText,
    &TSysColor32::scMenu,
    &TSysColor32::scMenuText,
    &TSysColor32::scScrollBar,
    &TSysColor32::scWindow,
    &TSysColor32::scWindowFrame,
    &TSysColor32::scWindowText,
};

TEST(SysColor32, TableFillsTheFieldsInOrderOpaque) {
    // Entry i: red i + 1, green i + 2, blue i + 3 (0x00BBGGRR).
    TSysColorTable t{};
    // The three channels of an entry differ, so swapped channels are caught as well as swapped
    // entries: entry 0 is 0x00030201 here and must come out as the word 0xFF010203.
    for (int32_t i = 0; i < TSysColorTable::Count; ++i)
        t.Colors[i] = uint32_t(i + 1) | uint32_t(i + 2) << 8 | uint32_t(i + 3) << 16;
    const TSysColor32 c = sysColor32FromTable(t);
    for (int32_t i = 0; i < TSysColorTable::Count; ++i) {
        SCOPED_TRACE(std::to_string(i));
        // Reads the field through its member pointer. kOrder must list a field for each entry of
        // the table: with a larger Count its tail would hold null member pointers, which must not
        // be followed.
        const TColor32 v = c.*kOrder[i];
        EXPECT_EQ(v.R, i + 1);
        EXPECT_EQ(v.G, i + 2);
        EXPECT_EQ(v.B, i + 3);
        EXPECT_EQ(v.A, 255);
    }
    // scBtnFace is entry 1 (2, 3, 4), scHighlight entry 14, scGrayText entry 13.
    EXPECT_EQ(c.scBtnFaceClear.word(), 0x00020304u);
    // The derived colours keep the channels of their base and change only the alpha: 0x80 is 128
    // of 255, 0x55 is 85 or one third, 0xAA is 170 or two thirds.
    EXPECT_EQ(c.scBtnFaceHalf.word(), 0x80020304u);
    EXPECT_EQ(c.scBtnFaceThird.word(), 0x55020304u);
    EXPECT_EQ(c.scBtnFaceTwoThirds.word(), 0xAA020304u);
    // Entry 14 has the channels 15, 16, 17, in hex 0F, 10, 11.
    EXPECT_EQ(c.scHighlightHalf.word(), 0x800F1011u);
    EXPECT_EQ(c.scGrayTextHalf.word(), 0x800E0F10u);
}

// Expected values are written red first, unlike the table entries: navy is 0x00800000 in the table
// and 0xFF000080 here. The last six cases are derived colours without an entry of their own, so
// they follow from scHighlight, scGrayText and scBtnFace.
TEST(SysColor32, ClassicTable) {
    // Words are 0xAARRGGBB.
    const struct {
        TColor32 TSysColor32::*field;
        uint32_t want;
    } cases[] = {
        {&TSysColor32::sc3DDkShadow, 0xFF000000},
        {&TSysColor32::scBtnFace, 0xFFC0C0C0},
        {&TSysColor32::scBtnHighlight, 0xFFFFFFFF},
        {&TSysColor32::sc3DLight, 0xFFDFDFDF},
        {&TSysColor32::scBtnShadow, 0xFF808080},
        {&TSysColor32::scActiveBorder, 0xFFC0C0C0},
        {&TSysColor32::scActiveCaption, 0xFF000080},
        {&TSysColor32::scAppWorkspace, 0xFF808080},
        {&TSysColor32::scBackground, 0xFF008080},
        {&TSysColor32::scBtnText, 0xFF000000},
        {&TSysColor32::scCaptionText, 0xFFFFFFFF},
        {&TSysColor32::scGradientActiveCaption, 0xFF1084D0},
        {&TSysColor32::scGradientInactiveCaption, 0xFFC0C0C0},
        {&TSysColor32::scGrayText, 0xFF808080},
        {&TSysColor32::scHighlight, 0xFF000080},
        {&TSysColor32::scHighlightText, 0xFFFFFFFF},
        {&TSysColor32::scHotLight, 0xFF0000FF},
        {&TSysColor32::scInactiveBorder, 0xFFC0C0C0},
        {&TSysColor32::scInactiveCaption, 0xFF808080},
        {&TSysColor32::scInactiveCaptionText, 0xFFC0C0C0},
        {&TSysColor32::scInfoBk, 0xFFFFFFE1},
        {&TSysColor32::scInfoText, 0xFF000000},
        {&TSysColor32::scMenu, 0xFFC0C0C0},
        {&TSysColor32::scMenuText, 0xFF000000},
        {&TSysColor32::scScrollBar, 0xFFC0C0C0},
        {&TSysColor32::scWindow, 0xFFFFFFFF},
        {&TSysColor32::scWindowFrame, 0xFF000000},
        {&TSysColor32::scWindowText, 0xFF000000},
        {&TSysColor32::scHighlightHalf, 0x80000080},
        {&TSysColor32::scGrayTextHalf, 0x80808080},
        {&TSysColor32::scBtnFaceClear, 0x00C0C0C0},
        {&TSysColor32::scBtnFaceHalf, 0x80C0C0C0},
        {&TSysColor32::scBtnFaceThird, 0x55C0C0C0},
        {&TSysColor32::scBtnFaceTwoThirds, 0xAAC0C0C0},
    };
    const TSysColor32 c = sysColor32FromTable(classicSysColorTable());
    int32_t i = 0;
    for (const auto& k : cases) EXPECT_EQ((c.*k.field).word(), k.want) << "case " << i++;
}

}  // namespace
