/*
 * Decides when a pop-up closes, leaving the window itself to the caller. The input handlers record
 * the modal flag and answer a result, but only closed takes the pop-up down, so the caller has to
 * pass that result on. Until markShown has run they answer mrNone.
 */
#include "ui/popupcore.h"

#include "platform/keyboard.h"

bool TPopupCore::beginShow(uint32_t NowMs, TPoint CursorInForm) {
    if (FDown) return false;
    if (DragClose) {
        FDragging = true;
        FLastPos = CursorInForm;
        FLastTime = NowMs;
    }
    return true;
}

void TPopupCore::markShown() {
    FDown = true;
    FPopupResult = mrNone;
}

TRect TPopupCore::placement(TPoint XY, sSize Size, TPoint Cursor, const TRect* Exclude,
                            const TMonitorList& Monitors) {
    TRect r{XY.X, XY.Y, XY.X + Size.x, XY.Y + Size.y};
    if (Exclude != nullptr)
        fitRectBeside(r, Cursor, *Exclude, Monitors);
    else
        fitRectToMonitor(r, Cursor, Monitors);
    return r;
}

TModalResult TPopupCore::keyDown(int32_t Key, bool InModal) {
    FInModal = InModal;
    if (InModal || !FDown) return mrNone;
    switch (Key) {
        case platform::VK_TAB:
        case platform::VK_RETURN:
        case platform::VK_SPACE:
            return mrOk;
        case platform::VK_ESCAPE:
            return mrCancel;
        default:
            return mrNone;
    }
}

TModalResult TPopupCore::buttonDown(TPoint ScreenPos, const TRect& Bounds, bool InModal) {
    FInModal = InModal;
    if (InModal || !FDown) return mrNone;
    // The right and bottom edges count as outside.
    const bool inside = ScreenPos.X >= Bounds.Left && ScreenPos.X < Bounds.Right &&
                        ScreenPos.Y >= Bounds.Top && ScreenPos.Y < Bounds.Bottom;
    return inside ? mrNone : mrOk;
}

TModalResult TPopupCore::leftButtonUp(uint32_t NowMs, bool InModal) {
    FInModal = InModal;
    if (InModal || !FDown) return mrNone;
    // Unsigned subtraction survives the clock wrapping: opened at 0xFFFFFF00 and released at 0x300
    // gives 1024 ms, enough for the default 1000.
    if (DragClose && FDragging && NowMs - FLastTime >= DragCloseTime) return mrOk;
    // A quick release turns drag closing off; FDragging stays set, so this flag alone keeps later
    // releases from closing the pop-up.
    DragClose = false;
    return mrNone;
}

TModalResult TPopupCore::deactivated(bool InModal) {
    FInModal = InModal;
    if (InModal || !FDown) return mrNone;
    return mrOk;
}

bool TPopupCore::swallowsShortcut(bool InModal) {
    FInModal = InModal;
    return FDown && !InModal;
}

void TPopupCore::closed(TModalResult Result) {
    FPopupResult = Result;
    FDown = false;
}
