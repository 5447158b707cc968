#pragma once

// What the base of every modal dialog decides: its design size and the places of its OK and
// "キャンセル" buttons (anchored top and right), which button Esc presses in each dialog mode,
// the modal result of Enter and Esc, and where the dialog goes: centred on the monitor that
// holds its owner, kept on that monitor.

#include <cstdint>

#include "base/records.h"
#include "base/warningbox.h"
#include "ui/monitorfit.h"

enum TDialogMode : uint8_t { dmOK, dmOKCancel };

struct TDialogBaseLayout {
    // The client area the dialogs are designed for.
    static constexpr sSize ClientSize{320, 80};
    // The buttons at the design size.
    static constexpr TRect ButtonOKRect{216, 8, 304, 28};
    static constexpr TRect ButtonCancelRect{216, 40, 304, 60};
};

// A button anchored top and right at the design width, for a client area ClientWidth wide:
// its right edge keeps its distance from the right side.
TRect dialogButtonRect(const TRect& Design, int32_t ClientWidth);

// The buttons in a dialog mode: dmOK hides Cancel and gives Esc to OK; dmOKCancel shows Cancel
// and gives Esc to it.
struct TDialogButtons {
    bool OKIsCancel = false;
    bool CancelIsCancel = true;
    bool CancelVisible = true;
};
TDialogButtons dialogModeButtons(TDialogMode Mode);

// The keys of a dialog.
enum class EDialogKey : uint8_t { Enter, Escape };
// The modal result of a key: Esc the result of the button that has Esc (mrOk in dmOK, else
// mrCancel); Enter presses the focused button when the focus is on Cancel, else the default
// button OK.
TModalResult dialogKeyResult(TDialogMode Mode, EDialogKey Key, bool FocusOnCancel);

// The top-left corner of a window of Frame's size centred on the monitor that holds the
// owner's centre (the nearest one), moved back onto that monitor where it is larger; Owner
// empty: the first monitor.  (0, 0) with no monitor.
TPoint dialogPosition(const TRect& Owner, sSize Frame, const TMonitorList& Monitors);
