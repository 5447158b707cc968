#pragma once

// The system colours every custom-drawn control paints with, cached once at start as TColor32
// values, and the few translucent forms of them the controls blend with.  The window program
// takes them from its palette; without one (the headless program and the tests) they are the
// fixed classic table below.

#include <cstdint>

#include "ui/color32.h"

struct TSysColor32 {
    TColor32 sc3DDkShadow;
    TColor32 scBtnFace;
    TColor32 scBtnHighlight;
    TColor32 sc3DLight;
    TColor32 scBtnShadow;
    TColor32 scActiveBorder;
    TColor32 scActiveCaption;
    TColor32 scAppWorkspace;
    TColor32 scBackground;
    TColor32 scBtnText;
    TColor32 scCaptionText;
    TColor32 scGradientActiveCaption;
    TColor32 scGradientInactiveCaption;
    TColor32 scGrayText;
    TColor32 scHighlight;
    TColor32 scHighlightText;
    TColor32 scHotLight;
    TColor32 scInactiveBorder;
    TColor32 scInactiveCaption;
    TColor32 scInactiveCaptionText;
    TColor32 scInfoBk;
    TColor32 scInfoText;
    TColor32 scMenu;
    TColor32 scMenuText;
    TColor32 scScrollBar;
    TColor32 scWindow;
    TColor32 scWindowFrame;
    TColor32 scWindowText;

    // The same colours with another alpha, set by completeSysColor32.
    TColor32 scHighlightHalf;     // scHighlight, 128
    TColor32 scGrayTextHalf;      // scGrayText, 128
    TColor32 scBtnFaceClear;      // scBtnFace, 0
    TColor32 scBtnFaceHalf;       // scBtnFace, 128
    TColor32 scBtnFaceThird;      // scBtnFace, 85
    TColor32 scBtnFaceTwoThirds;  // scBtnFace, 170
};

// The 28 system colours as platform colours 0x00BBGGRR, in the order of TSysColor32.
struct TSysColorTable {
    static constexpr int32_t Count = 28;
    uint32_t Colors[Count];
};

// The classic grey scheme: face 0xC0C0C0, shadow 0x808080, highlight white, navy selection.
const TSysColorTable& classicSysColorTable();

// Each colour of the table with alpha 255, then the translucent forms.
TSysColor32 sysColor32FromTable(const TSysColorTable& Table);

// The translucent forms worked out again from their opaque colours.
void completeSysColor32(TSysColor32& C);
