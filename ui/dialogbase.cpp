/*
 * Works out button places, key results and the position of a modal dialog from the arguments
 * alone, keeping no state.
 */
#include "ui/dialogbase.h"

TRect dialogButtonRect(const TRect& Design, int32_t ClientWidth) {
    // At a client width of 400 the shift is 80, and OK moves from 216..304 to 296..384.
    const int32_t shift = ClientWidth - TDialogBaseLayout::ClientSize.x;
    return {Design.Left + shift, Design.Top, Design.Right + shift, Design.Bottom};
}

TDialogButtons dialogModeButtons(TDialogMode Mode) {
    if (Mode == dmOK) return {true, false, false};
    return {false, true, true};
}

TModalResult dialogKeyResult(TDialogMode Mode, EDialogKey Key, bool FocusOnCancel) {
    if (Key == EDialogKey::Escape) return Mode == dmOK ? mrOk : mrCancel;
    return FocusOnCancel && Mode == dmOKCancel ? mrCancel : mrOk;
}

TPoint dialogPosition(const TRect& Owner, sSize Frame, const TMonitorList& Monitors) {
    if (Monitors.empty()) return {0, 0};
    TRect m = Monitors.front();
    if (Owner.Right > Owner.Left && Owner.Bottom > Owner.Top)
        nearestMonitor(Monitors,
                       {int32_t((int64_t(Owner.Left) + Owner.Right) / 2),
                        int32_t((int64_t(Owner.Top) + Owner.Bottom) / 2)},
                       m);
    // A frame larger than the monitor gives a negative margin: 1200 on a monitor spanning 0..1000
    // starts at -100, which the offset from monitorOffset then corrects.
    const int32_t left = int32_t(m.Left + (int64_t(m.Right - m.Left) - Frame.x) / 2);
    const int32_t top = int32_t(m.Top + (int64_t(m.Bottom - m.Top) - Frame.y) / 2);
    TRect r{left, top, left + Frame.x, top + Frame.y};
    int32_t dx = 0, dy = 0;
    monitorOffset(r, m, dx, dy);
    return {r.Left + dx, r.Top + dy};
}
