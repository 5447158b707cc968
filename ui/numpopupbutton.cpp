/*
 * Keeps the look of a small arrow button in step with its number manager, the pointer and its
 * pop-up, and paints that look into an off-screen picture. The setters store their flag first;
 * UpdateStatus then derives the status from the flags and redraws when it differs. PopupOpened has
 * to come before PopupClosed, because it notes the value that closing with a result other than
 * mrOk puts back.
 */
#include "ui/numpopupbutton.h"

#include <optional>

#include "ui/appearance.h"
#include "ui/frame3d.h"

void drawNumPopupArrow(TMemoryGraphic& G, int32_t CX, int32_t CY, TColor32 Color) {
    G.FillRectangle({CX - 1, CY - 2, CX, CY + 3}, Color, mixByte, blendKeep);
    G.FillRectangle({CX, CY - 1, CX + 1, CY + 2}, Color, mixByte, blendKeep);
    G.FillRectangle({CX + 1, CY, CX + 2, CY + 1}, Color, mixByte, blendKeep);
}

TCustomNumPopupButton::TCustomNumPopupButton(const TAppearanceManager& Skin) : FSkin(Skin) {
    FImage.SetColor(Skin.Colors().scBtnFace);
    FWidth = FHeight = DefaultSide;
    FImage.SetSize(FWidth, FHeight);
    // Inside the constructor Paint resolves to this class's version, so a derived button has to
    // redraw once it is built to show its own drawing.
    Redraw();
}

void TCustomNumPopupButton::UpdateValues() {
    UpdateStatus();
}

void TCustomNumPopupButton::UpdateStatus() {
    // The order ranks the states: a disabled button reads inactive even with its pop-up open, and
    // an open pop-up outranks the hover.
    const eNUDStatus s = Associate() == nullptr || !FEnabled ? nudInactive
                         : FPopupOpen                        ? nudPushed
                         : FHover                            ? nudHot
                                                             : nudNone;
    if (s == FStatus) return;
    FStatus = s;
    Redraw();
}

void TCustomNumPopupButton::SetEnabled(bool Value) {
    if (Value == FEnabled) return;
    FEnabled = Value;
    refresh();
}

void TCustomNumPopupButton::SetHover(bool Value) {
    if (Value == FHover) return;
    FHover = Value;
    refresh();
}

void TCustomNumPopupButton::refresh() {
    const eNUDStatus before = FStatus;
    UpdateStatus();
    // UpdateStatus has already drawn if the status changed, so the picture is drawn once either
    // way.
    if (FStatus == before) Redraw();
}

bool TCustomNumPopupButton::CanOpenPopup(bool HoverPassed, bool HasParent) const {
    return HoverPassed && HasParent && !IsPopupOpen();
}

TNumPopupRequest TCustomNumPopupButton::PopupRequest(int32_t MouseY) const {
    TNumPopupRequest r;
    if (FOrientation == gtVertical) {
        // A 60 x 20 button pressed at height 7 asks for (42, 7).
        r.At = {FWidth - FHeight + 2, MouseY};
    } else {
        r.At = {0, FHeight};
        r.HasExclude = true;
        r.Exclude = {0, 0, FWidth, FHeight};
    }
    return r;
}

void TCustomNumPopupButton::PopupOpened() {
    FPopupOpen = true;
    if (Associate() != nullptr) FOldValue = Associate()->Value();
    UpdateStatus();
    if (OnPopupOpen) OnPopupOpen();
}

void TCustomNumPopupButton::PopupClosed(TModalResult Result, bool CursorInside) {
    // The restore refreshes this button too, through UpdateValues. FPopupOpen is still set then,
    // so an enabled button stays pushed until refresh below, and OnPopupClose already sees the old
    // value.
    if (Result != mrOk && Associate() != nullptr) Associate()->setValue(FOldValue);
    if (OnPopupClose) OnPopupClose();
    FPopupOpen = false;
    FHover = CursorInside;
    refresh();
}

void TCustomNumPopupButton::SetBounds(int32_t AWidth, int32_t AHeight) {
    FWidth = AWidth;
    FHeight = AHeight;
    FImage.SetSize(AWidth, AHeight);
    Redraw();
}

void TCustomNumPopupButton::Redraw() {
    if (FImage.GetPrepared()) Paint();
    if (OnInvalidate) OnInvalidate();
}

void TCustomNumPopupButton::Paint() {
    FImage.Clear();
    DrawButton();
}

void TCustomNumPopupButton::DrawButton() {
    const TSysColor32& c = FSkin.Colors();
    const TRect r{0, 0, FWidth, FHeight};
    const bool pushed = FStatus == nudPushed;
    // The classic scroll-bar arrow: a double raised frame, or one shadow line when pushed with
    // the arrow one pixel down and right.
    if (pushed)
        drawFrame3D(FImage, r, c.scBtnShadow, c.scBtnShadow, c.scBtnFace);
    else
        drawDoubleFrame3D(FImage, r, c.sc3DLight, c.scBtnHighlight, c.scBtnShadow, c.sc3DDkShadow,
                          c.scBtnFace);
    const int32_t shift = pushed ? 1 : 0;
    // At 16 x 16 the centre is (7, 7), so the arrow covers columns 6 to 8 and rows 5 to 9; pushed,
    // the centre is (8, 8).
    drawNumPopupArrow(FImage, (FWidth - 1) / 2 + shift, (FHeight - 1) / 2 + shift,
                      FStatus == nudInactive ? c.scGrayText : c.scBtnText);
}
