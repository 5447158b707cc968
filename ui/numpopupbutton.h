#pragma once

// The state of the small arrow button bound to a number manager that opens the trackbar
// pop-up for it: its look (inactive, plain, hot, pushed), where the pop-up asks to appear,
// the value of the moment of opening and what closing does with it (an accepted pop-up keeps
// the value the trackbar reached, any other result restores the old one).  The window creates
// the pop-up on each opening and frees it on each closing, and copies Image().

#include <cstdint>
#include <functional>

#include "base/records.h"
#include "base/warningbox.h"
#include "ui/graphictrackbar.h"
#include "ui/memorygraphic.h"
#include "ui/nummngr.h"

class TAppearanceManager;

// The look of the arrow button.
enum eNUDStatus : uint8_t { nudInactive, nudNone, nudHot, nudPushed };

// Where a pop-up asks to appear, in the button's client coordinates: its top-left corner, and
// the rectangle to keep clear (the button) when there is one.
struct TNumPopupRequest {
    TPoint At{0, 0};
    bool HasExclude = false;
    TRect Exclude{0, 0, 0, 0};
};

// The right-pointing arrow of the number pop-up buttons about (CX, CY): three vertical strokes,
// each from its start up to but not including its end: x = CX - 1 from CY - 2 to CY + 3,
// x = CX from CY - 1 to CY + 2 and x = CX + 1 from CY to CY + 1 (5, 3 and 1 pixels).
void drawNumPopupArrow(TMemoryGraphic& G, int32_t CX, int32_t CY, TColor32 Color);

class TCustomNumPopupButton : public TNumAssociate {
  public:
    static constexpr int32_t DefaultSide = 16;

    // Skin must outlive the button.  The button starts DefaultSide square.
    explicit TCustomNumPopupButton(const TAppearanceManager& Skin);
    ~TCustomNumPopupButton() override = default;

    // UpdateStatus (the label kind also shows the value).
    void UpdateValues() override;
    // nudInactive without a manager or while disabled, else nudPushed while the pop-up is open,
    // else nudHot while the mouse is over the button, else nudNone; a change draws the picture
    // again.
    virtual void UpdateStatus();
    eNUDStatus Status() const { return FStatus; }

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    bool Hover() const { return FHover; }
    void SetHover(bool Value);
    // The window makes a read-only button ignore the pointer (its hover guard fails).
    bool ReadOnly() const { return FReadOnly; }
    virtual void SetReadOnly(bool Value) { FReadOnly = Value; }
    TGraphicTrackbarOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TGraphicTrackbarOrientation Value) { FOrientation = Value; }
    bool CenterLine() const { return FCenterLine; }
    void SetCenterLine(bool Value) { FCenterLine = Value; }

    // The value when the pop-up opened.
    float OldValue() const { return FOldValue; }
    // A pop-up of this button is open (the label kind: the control is busy).
    virtual bool IsPopupOpen() const { return FPopupOpen; }
    // A left press opens a pop-up: canHover passed (HoverPassed), the control has a parent and
    // none is open.
    bool CanOpenPopup(bool HoverPassed, bool HasParent) const;
    // The pop-up's request for a button of the control's size, the mouse at height MouseY:
    // horizontal and dials at the bottom-left corner, off the button; vertical at
    // (Width - Height + 2, MouseY), with no rectangle to keep clear.
    TNumPopupRequest PopupRequest(int32_t MouseY) const;
    // The pop-up's OnPopupOpen: the old value noted, the look pushed, then OnPopupOpen.  The
    // window then shows the manager's position on the pop-up's trackbar.
    virtual void PopupOpened();
    // The pop-up's OnPopupClose: unless Result is mrOk the manager's value goes back to the
    // old one; OnPopupClose; the pop-up is gone (the window frees it); the hover is whether the
    // cursor is over the button now (CursorInside), and the look follows.
    virtual void PopupClosed(TModalResult Result, bool CursorInside);

    // The control's size; the picture takes it and is drawn again.
    virtual void SetBounds(int32_t AWidth, int32_t AHeight);
    int32_t Width() const { return FWidth; }
    int32_t Height() const { return FHeight; }
    const TMemoryGraphic& Image() const { return FImage; }
    // Draws the picture again, then OnInvalidate.
    void Redraw();

    std::function<void()> OnPopupOpen;
    std::function<void()> OnPopupClose;
    // Handed to each pop-up's trackbar.
    TPositionFilterEvent OnInFilter;
    TPositionFilterEvent OnOutFilter;
    // The picture changed (the window repaints).
    std::function<void()> OnInvalidate;

  protected:
    // The button over the whole client area: a raised scroll-arrow button (sunken while
    // pushed) with the arrow in the button text colour, grey while inactive.
    virtual void DrawButton();
    // Everything drawn into the picture; DrawButton here.
    virtual void Paint();

    const TAppearanceManager& FSkin;
    TMemoryGraphic FImage;
    int32_t FWidth = 0;
    int32_t FHeight = 0;

  private:
    // UpdateStatus, and the picture drawn again when the status stayed.
    void refresh();

    float FOldValue = 0;
    eNUDStatus FStatus = nudInactive;
    bool FHover = false;
    bool FReadOnly = false;
    bool FEnabled = true;
    bool FPopupOpen = false;
    TGraphicTrackbarOrientation FOrientation = gtHorizontal;
    bool FCenterLine = false;
};
