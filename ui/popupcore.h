#pragma once

// The decisions of the pop-up base: a pop-up shown without a modal loop that still behaves
// modally.  While it is up it watches every input event of the program and closes itself on
// Tab, Enter, Space (accepted) or Esc (cancelled), on a button pressed outside it (accepted),
// on the program losing the focus (accepted), and, when a held button opened it, on that
// button's release once DragCloseTime has passed since it opened (accepted); a quicker
// release leaves it open as an ordinary pop-up.  While a modal window is up (one opened from
// the pop-up) nothing closes it and the program's shortcuts work; otherwise they are
// swallowed.  The window shell feeds it the events and closes the window when told.

#include <cstdint>

#include "base/records.h"
#include "base/warningbox.h"
#include "ui/monitorfit.h"

class TPopupCore {
  public:
    // Ready for a drag-opened show: the owner sets it before showing when the button that
    // opens the pop-up is still held.
    bool DragClose = false;
    // How long after a drag-opened show a release of the left button closes the pop-up.
    uint32_t DragCloseTime = 1000;

    bool Down() const { return FDown; }
    bool Dragging() const { return FDragging; }
    // mrNone while open or never closed, mrOk accepted, mrCancel cancelled.
    TModalResult PopupResult() const { return FPopupResult; }
    // Where the cursor was, in the pop-up's coordinates, when a drag-opened pop-up was shown.
    TPoint LastPos() const { return FLastPos; }
    uint32_t LastTime() const { return FLastTime; }
    bool InModal() const { return FInModal; }

    // The start of a show: false, and nothing changes, when the pop-up is already down.
    // Otherwise a drag-opened show notes the cursor and the time; then the pop-up is down with
    // the result mrNone once markShown is called (the shell tells the owner in between).
    bool beginShow(uint32_t NowMs, TPoint CursorInForm);
    void markShown();
    // The place of a pop-up of Size asked for at XY: onto the monitor nearest the cursor, and
    // off Exclude (the screen rectangle of the opening control) when one is given.  XY itself
    // when there is no monitor or the size is empty.
    static TRect placement(TPoint XY, sSize Size, TPoint Cursor, const TRect* Exclude,
                           const TMonitorList& Monitors);

    // The input the pop-up watches.  Each answers the result to close with, mrNone to stay
    // open; InModal: some window of the program is modal now.
    // A key pressed (a virtual-key code).
    TModalResult keyDown(int32_t Key, bool InModal);
    // A mouse button pressed at a screen point; Bounds the pop-up's screen rectangle.
    TModalResult buttonDown(TPoint ScreenPos, const TRect& Bounds, bool InModal);
    // The left button released.
    TModalResult leftButtonUp(uint32_t NowMs, bool InModal);
    // The program lost the focus.
    TModalResult deactivated(bool InModal);
    // Whether a shortcut of the program is swallowed.
    bool swallowsShortcut(bool InModal);

    // The pop-up was closed with Result (by a rule above or by its owner).
    void closed(TModalResult Result);

  private:
    bool FInModal = false;
    TModalResult FPopupResult = mrNone;
    bool FDown = false;
    bool FDragging = false;
    TPoint FLastPos{0, 0};
    uint32_t FLastTime = 0xFFFFFFFF;
};
