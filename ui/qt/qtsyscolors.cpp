/*
 * Maps a Qt palette to the table of system colours and, through sysColor32FromTable, to the
 * TColor32 set. Colours come from the palette's active group, except for a few entries that stand
 * for inactive or disabled parts.
 */
#include "ui/qt/qtsyscolors.h"

namespace {

// 0x00BBGGRR.
uint32_t platformColor(const QColor& C) {
    // Red goes into the lowest byte and alpha is dropped: red 0x12, green 0x34, blue 0x56 give
    // 0x00563412.
    return uint32_t(C.red()) | (uint32_t(C.green()) << 8) | (uint32_t(C.blue()) << 16);
}

}  // namespace

TSysColorTable sysColorTableFromPalette(const QPalette& Palette) {
    using P = QPalette;
    auto role = [&](P::ColorRole r) { return platformColor(Palette.color(P::Active, r)); };
    auto inactive = [&](P::ColorRole r) { return platformColor(Palette.color(P::Inactive, r)); };
    auto disabled = [&](P::ColorRole r) { return platformColor(Palette.color(P::Disabled, r)); };
    // The entries are matched by position alone, so their order must stay that of the slots array
    // in sysColor32FromTable. Two swapped lines would still compile and exchange the colours. Some
    // roles serve several entries: Highlight fills the active caption, its gradient and the
    // selection.
    return TSysColorTable{{
        role(P::Shadow),           // sc3DDkShadow
        role(P::Button),           // scBtnFace
        role(P::Light),            // scBtnHighlight
        role(P::Midlight),         // sc3DLight
        role(P::Dark),             // scBtnShadow
        role(P::Window),           // scActiveBorder
        role(P::Highlight),        // scActiveCaption
        role(P::Mid),              // scAppWorkspace
        role(P::Dark),             // scBackground
        role(P::ButtonText),       // scBtnText
        role(P::HighlightedText),  // scCaptionText
        role(P::Highlight),        // scGradientActiveCaption
        role(P::Mid),              // scGradientInactiveCaption
        disabled(P::Text),         // scGrayText
        role(P::Highlight),        // scHighlight
        role(P::HighlightedText),  // scHighlightText
        role(P::Link),             // scHotLight
        inactive(P::Window),       // scInactiveBorder
        role(P::Mid),              // scInactiveCaption
        disabled(P::WindowText),   // scInactiveCaptionText
        role(P::ToolTipBase),      // scInfoBk
        role(P::ToolTipText),      // scInfoText
        role(P::Window),           // scMenu
        role(P::WindowText),       // scMenuText
        role(P::Button),           // scScrollBar
        role(P::Base),             // scWindow
        role(P::Shadow),           // scWindowFrame
        role(P::Text),             // scWindowText
    }};
}

TSysColor32 sysColor32FromPalette(const QPalette& Palette) {
    return sysColor32FromTable(sysColorTableFromPalette(Palette));
}
