/*
 * Builds the set of system colours from a table, be it the classic one here or one made from a
 * palette. sysColor32FromTable converts the opaque colours and completeSysColor32 then derives the
 * translucent ones. Code that changes an opaque colour later has to call completeSysColor32 again.
 */
#include "ui/systemcolors.h"

#include "ui/colorconversions.h"

namespace {

// Blue is the high byte: 0x800000 is navy, not dark red, and 0xE1FFFF is a pale yellow.
constexpr TSysColorTable kClassic{{
    0x000000,  // sc3DDkShadow
    0xC0C0C0,  // scBtnFace
    0xFFFFFF,  // scBtnHighlight
    0xDFDFDF,  // sc3DLight
    0x808080,  // scBtnShadow
    0xC0C0C0,  // scActiveBorder
    0x800000,  // scActiveCaption
    0x808080,  // scAppWorkspace
    0x808000,  // scBackground
    0x000000,  // scBtnText
    0xFFFFFF,  // scCaptionText
    0xD08410,  // scGradientActiveCaption
    0xC0C0C0,  // scGradientInactiveCaption
    0x808080,  // scGrayText
    0x800000,  // scHighlight
    0xFFFFFF,  // scHighlightText
    0xFF0000,  // scHotLight
    0xC0C0C0,  // scInactiveBorder
    0x808080,  // scInactiveCaption
    0xC0C0C0,  // scInactiveCaptionText
    0xE1FFFF,  // scInfoBk
    0x000000,  // scInfoText
    0xC0C0C0,  // scMenu
    0x000000,  // scMenuText
    0xC0C0C0,  // scScrollBar
    0xFFFFFF,  // scWindow
    0x000000,  // scWindowFrame
    0x000000,  // scWindowText
}};

TColor32 withAlpha(TColor32 C, uint8_t A) {
    C.A = A;
    return C;
}

}  // namespace

const TSysColorTable& classicSysColorTable() {
    return kClassic;
}

TSysColor32 sysColor32FromTable(const TSysColorTable& Table) {
    TSysColor32 c;
    // Slot i receives Table.Colors[i], so slot 1, scBtnFace, takes the second colour. A missing
    // entry would leave a null pointer at the end for the loop to write through.
    TColor32* const slots[TSysColorTable::Count] = {
        &c.sc3DDkShadow,
        &c.scBtnFace,
        &c.scBtnHighlight,
        &c.sc3DLight,
        &c.scBtnShadow,
        &c.scActiveBorder,
        &c.scActiveCaption,
        &c.scAppWorkspace,
        &c.scBackground,
        &c.scBtnText,
        &c.scCaptionText,
        &c.scGradientActiveCaption,
        &c.scGradientInactiveCaption,
        &c.scGrayText,
        &c.scHighlight,
        &c.scHighlightText,
        &c.scHotLight,
        &c.scInactiveBorder,
        &c.scInactiveCaption,
        &c.scInactiveCaptionText,
        &c.scInfoBk,
        &c.scInfoText,
        &c.scMenu,
        &c.scMenuText,
        &c.scScrollBar,
        &c.scWindow,
        &c.scWindowFrame,
        &c.scWindowText,
    };
    for (int32_t i = 0; i < TSysColorTable::Count; ++i)
        *slots[i] = sysColorToColor32(Table.Colors[i], 255);
    // Must follow the loop, as it reads the opaque colours just stored.
    completeSysColor32(c);
    return c;
}

void completeSysColor32(TSysColor32& C) {
    C.scHighlightHalf = withAlpha(C.scHighlight, 128);
    C.scGrayTextHalf = withAlpha(C.scGrayText, 128);
    // Alpha 0 still keeps the red, green and blue of the face.
    C.scBtnFaceClear = withAlpha(C.scBtnFace, 0);
    C.scBtnFaceHalf = withAlpha(C.scBtnFace, 128);
    // Of 255, 85 is exactly one third and 170 two thirds; 128 is the half rounded up.
    C.scBtnFaceThird = withAlpha(C.scBtnFace, 85);
    C.scBtnFaceTwoThirds = withAlpha(C.scBtnFace, 170);
}
