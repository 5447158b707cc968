#pragma once

// Where a window goes on the monitors: the monitor nearest to a point, the offset that brings
// a rectangle onto it, and the placement of pop-ups beside the control that opened them.
// Monitors are their full rectangles (not the work areas) in screen coordinates.

#include <vector>

#include "base/records.h"

using TMonitorList = std::vector<TRect>;

// The monitor that holds P, else the one nearest to it (the first of equals); false when the
// list is empty.
bool nearestMonitor(const TMonitorList& Monitors, TPoint P, TRect& Monitor);

// The offset that brings R onto M: dx = M.Left - R.Left when R starts left of M, else
// M.Right - R.Right when it ends right of M, else 0; dy the same with Top and Bottom.  A
// rectangle wider (higher) than M gets its left (top) edge on M's.
void monitorOffset(const TRect& R, const TRect& M, int32_t& dx, int32_t& dy);

// False for an empty rectangle or no monitor; otherwise R moved onto the monitor nearest P.
bool fitRectToMonitor(TRect& R, TPoint P, const TMonitorList& Monitors);

// fitRectToMonitor, and then, when R overlaps Exclude, the first of these places that lies
// wholly on the monitor nearest P: below Exclude, above it, right of it, left of it.  When none
// does, R stays where fitRectToMonitor put it (over Exclude, but on the monitor).
bool fitRectBeside(TRect& R, TPoint P, const TRect& Exclude, const TMonitorList& Monitors);
