#pragma once

// The end-of-edit rules of an in-place edit.  While it edits, the edit watches every input
// event of the program: Tab or Enter (and Space in a number edit) accept the edit, Esc cancels
// it, a button pressed outside the edit accepts it and is not delivered, the program losing
// the focus accepts it, and shortcuts pressed with Ctrl or Alt are kept from the menus and
// the program's commands.  A text edit takes Space as text: a name may hold spaces.  The
// window feeds it the events and ends the edit when told.

#include <cstdint>

#include "base/records.h"
#include "base/warningbox.h"

class TCaptureEditCore {
  public:
    // SpaceEnds: Space accepts the edit (number edits).
    explicit TCaptureEditCore(bool SpaceEnds) : FSpaceEnds(SpaceEnds) {}

    // mrNone while editing, mrOk accepted, mrCancel cancelled (also mrNone after an end that
    // came from elsewhere, such as the focus moving away).
    TModalResult EditResult() const { return FEditResult; }
    // The edit watches the program's events.
    bool Down() const { return FDown; }

    // The focus arrived, or the owner starts the edit: true when the watching begins now
    // (the result is cleared); false while it is on already.
    bool Enter();
    // A key pressed (a virtual-key code): the result to end with, mrNone to let it pass.
    TModalResult KeyDown(int32_t Key) const;
    // A left or right button pressed at Point in the edit's coordinates: mrOk outside the
    // edit (the press is then not delivered), mrNone inside.
    TModalResult ButtonDown(TPoint Point, sSize ClientSize) const;
    // Whether a shortcut is kept from the program's commands.
    bool SwallowsShortcut(bool Ctrl, bool Alt) const { return FDown && (Ctrl || Alt); }
    // The program lost the focus.
    TModalResult Deactivated() const { return FDown ? mrOk : mrNone; }
    // The end of the edit with Result (mrNone: the result stays as it is): true when the
    // edit was on, and the window then runs its exit and stops watching.
    bool Exit(TModalResult Result);

  private:
    bool FSpaceEnds;
    bool FDown = false;
    TModalResult FEditResult = mrNone;
};
