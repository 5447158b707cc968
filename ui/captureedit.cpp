/*
 * Tracks one edit from Enter to Exit. KeyDown and ButtonDown only name a result and change
 * nothing, so the edit goes on until the window passes that result to Exit.
 */
#include "ui/captureedit.h"

#include "platform/keyboard.h"

bool TCaptureEditCore::Enter() {
    if (FDown) return false;
    FDown = true;
    FEditResult = mrNone;
    return true;
}

TModalResult TCaptureEditCore::KeyDown(int32_t Key) const {
    if (!FDown) return mrNone;
    switch (Key) {
        case platform::VK_TAB:
        case platform::VK_RETURN:
            return mrOk;
        case platform::VK_SPACE:
            return FSpaceEnds ? mrOk : mrNone;
        case platform::VK_ESCAPE:
            return mrCancel;
        default:
            return mrNone;
    }
}

TModalResult TCaptureEditCore::ButtonDown(TPoint Point, sSize ClientSize) const {
    if (!FDown) return mrNone;
    // The right and bottom limits are already outside: an edit 100 wide covers X from 0 to 99.
    const bool inside =
        Point.X >= 0 && Point.Y >= 0 && Point.X < ClientSize.x && Point.Y < ClientSize.y;
    return inside ? mrNone : mrOk;
}

bool TCaptureEditCore::Exit(TModalResult Result) {
    if (!FDown) return false;
    FDown = false;
    if (Result != mrNone) FEditResult = Result;
    return true;
}
