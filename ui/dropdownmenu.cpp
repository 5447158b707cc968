/*
 * Turns enabling, hover and menu events into one glyph state and keeps the button's picture in
 * step with it. These events go through setGlyphState, which redraws only on a real change; redraw
 * rebuilds the image and tells the window through OnInvalidate. BeginPopup and EndPopup bracket a
 * menu, with FDown refusing a second one in between.
 */
#include "ui/dropdownmenu.h"

#include "ui/appearance.h"

TCustomDropDownMenu::TCustomDropDownMenu(const TAppearanceManager& Skin) : FSkin(Skin) {
    FImage.SetColor(Skin.Colors().scBtnFace);
    SetBounds(DefaultSide, DefaultSide);
}

void TCustomDropDownMenu::SetEnabled(bool Value, bool CursorOver) {
    FEnabled = Value;
    setGlyphState(!Value ? gsDisabled : CursorOver ? gsActive : gsNone);
}

void TCustomDropDownMenu::MouseEnter(bool Passed) {
    if (Passed) setGlyphState(gsActive);
}

void TCustomDropDownMenu::MouseLeave(bool Passed) {
    if (Passed) setGlyphState(gsNone);
}

void TCustomDropDownMenu::Popup(const std::function<void()>& ShowMenu) {
    if (!BeginPopup(bool(ShowMenu))) return;
    // The destructor runs EndPopup even if ShowMenu throws, so FDown cannot stay set and block
    // later popups.
    struct Up {
        TCustomDropDownMenu& m;
        ~Up() { m.EndPopup(); }
    } up{*this};
    ShowMenu();
}

bool TCustomDropDownMenu::BeginPopup(bool HasMenu) {
    if (!HasMenu || FDown) return false;
    FDown = true;
    return true;
}

void TCustomDropDownMenu::EndPopup() {
    FDown = false;
    setGlyphState(FEnabled ? gsNone : gsDisabled);
    // setGlyphState says nothing when the look is unchanged, so the window is told here in either
    // case.
    if (OnInvalidate) OnInvalidate();
}

void TCustomDropDownMenu::SetBounds(int32_t AWidth, int32_t AHeight) {
    FImage.SetSize(AWidth, AHeight);
    redraw();
}

void TCustomDropDownMenu::setGlyphState(TGlyphState Value) {
    if (Value == FGlyphState) return;
    FGlyphState = Value;
    redraw();
}

void TCustomDropDownMenu::redraw() {
    FImage.Clear();
    const TMemoryGraphic& arrow = FSkin.getArrowImage(TAppearanceManager::akDown, FGlyphState);
    FImage.BlendImage(0, 0, arrow.Width(), arrow.Height(), arrow, 0, 0, mixByte, blendKeep);
    if (OnInvalidate) OnInvalidate();
}
