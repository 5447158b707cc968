#pragma once

// The state and picture of the small drop-down button of the preset and gradient editors: an
// 11 x 11 round arrow button that lights while the mouse is over it and drops its menu down
// below itself.  The window shows the menu and copies Image().

#include <cstdint>
#include <functional>

#include "ui/color32.h"
#include "ui/memorygraphic.h"

class TAppearanceManager;

class TCustomDropDownMenu {
  public:
    static constexpr int32_t DefaultSide = 11;

    // Skin must outlive the button.  The picture starts 11 x 11.
    explicit TCustomDropDownMenu(const TAppearanceManager& Skin);

    TGlyphState GlyphState() const { return FGlyphState; }
    // True while the menu is down.
    bool Down() const { return FDown; }
    bool Enabled() const { return FEnabled; }
    // Disabled: the disabled look; enabled: lit when the cursor is over the button now.
    void SetEnabled(bool Value, bool CursorOver);

    // The mouse entered (left) the button; Passed is what beginHover (endHover) answered.
    void MouseEnter(bool Passed);
    void MouseLeave(bool Passed);
    // Drops the menu down: nothing without a menu (ShowMenu empty) or while it is down;
    // otherwise Down while ShowMenu shows the menu and waits for it to close, then the plain
    // look (the disabled one when the menu's command disabled the button).
    void Popup(const std::function<void()>& ShowMenu);
    // The two halves of Popup, for a window whose button may be gone when its menu closes:
    // BeginPopup answers whether the menu is to be shown (HasMenu, and not down yet) and sets
    // Down; EndPopup clears it and sets the look.
    bool BeginPopup(bool HasMenu);
    void EndPopup();

    // The picture takes the control's size and is drawn again.
    void SetBounds(int32_t AWidth, int32_t AHeight);
    // The face colour, and the down-arrow button of the current state at the top-left corner.
    const TMemoryGraphic& Image() const { return FImage; }
    // The picture changed (the window repaints).
    std::function<void()> OnInvalidate;

  private:
    void setGlyphState(TGlyphState Value);
    void redraw();

    const TAppearanceManager& FSkin;
    TGlyphState FGlyphState = gsNone;
    bool FDown = false;
    bool FEnabled = true;
    TMemoryGraphic FImage;
};
