/*
 * Moves rectangles onto monitors by working on each axis separately. A point first selects its
 * nearest monitor, then the offset for the two axes is worked out against that monitor and
 * applied. Placement beside a control builds on this: it starts from the fitted rectangle and
 * tests other places with the same offset calculation, taking one that needs no move.
 */
#include "ui/monitorfit.h"

#include <cstdint>
#include <limits>

namespace {

bool isEmpty(const TRect& R) {
    return R.Right <= R.Left || R.Bottom <= R.Top;
}

// Right and Bottom are exclusive, so rectangles that merely touch do not overlap; a pop-up
// starting at Exclude.Bottom is clear of it.
bool overlaps(const TRect& A, const TRect& B) {
    return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom;
}

void offsetRect(TRect& R, int32_t dx, int32_t dy) {
    R.Left += dx;
    R.Right += dx;
    R.Top += dy;
    R.Bottom += dy;
}

// The distance that way from v to the run [lo, hi).
int64_t gap(int32_t v, int32_t lo, int32_t hi) {
    if (v < lo) return int64_t(lo) - v;
    // hi itself is outside the run: for [0, 100) the value 100 is 1 away, just as -1 is.
    if (v >= hi) return int64_t(v) - (int64_t(hi) - 1);
    return 0;
}

// One side: the offset of [lo, hi) onto [mlo, mhi).
int32_t sideOffset(int32_t lo, int32_t hi, int32_t mlo, int32_t mhi) {
    if (lo < mlo) return mlo - lo;
    if (mhi < hi) {
        // For [1900, 2000) on [0, 1920) d is -80. For [10, 2010) d is -90, which would put the
        // start at -80, so the result is -10 instead.
        const int64_t d = int64_t(mhi) - hi;
        // Wider than the monitor: its start on the monitor's start.
        return lo + d < mlo ? mlo - lo : int32_t(d);
    }
    return 0;
}

TRect placed(const TRect& R, int32_t left, int32_t top) {
    return {left, top, left + (R.Right - R.Left), top + (R.Bottom - R.Top)};
}

bool fits(const TRect& R, const TRect& M) {
    int32_t dx = 0, dy = 0;
    monitorOffset(R, M, dx, dy);
    return dx == 0 && dy == 0;
}

}  // namespace

bool nearestMonitor(const TMonitorList& Monitors, TPoint P, TRect& Monitor) {
    // Squared distances order the monitors as the distances would, without a root. The starting
    // maximum doubles as the mark that no monitor was seen.
    int64_t best = std::numeric_limits<int64_t>::max();
    for (const TRect& m : Monitors) {
        const int64_t gx = gap(P.X, m.Left, m.Right), gy = gap(P.Y, m.Top, m.Bottom);
        const int64_t d = gx * gx + gy * gy;
        if (d < best) {
            best = d;
            Monitor = m;
        }
    }
    return best != std::numeric_limits<int64_t>::max();
}

void monitorOffset(const TRect& R, const TRect& M, int32_t& dx, int32_t& dy) {
    dx = sideOffset(R.Left, R.Right, M.Left, M.Right);
    dy = sideOffset(R.Top, R.Bottom, M.Top, M.Bottom);
}

bool fitRectToMonitor(TRect& R, TPoint P, const TMonitorList& Monitors) {
    TRect m;
    if (isEmpty(R) || !nearestMonitor(Monitors, P, m)) return false;
    int32_t dx = 0, dy = 0;
    monitorOffset(R, m, dx, dy);
    offsetRect(R, dx, dy);
    return true;
}

bool fitRectBeside(TRect& R, TPoint P, const TRect& Exclude, const TMonitorList& Monitors) {
    if (!fitRectToMonitor(R, P, Monitors)) return false;
    if (!overlaps(R, Exclude)) return true;
    TRect m;
    // The result needs no check: fitRectToMonitor has already found a monitor for the same point
    // and list.
    nearestMonitor(Monitors, P, m);
    const int32_t w = R.Right - R.Left, h = R.Bottom - R.Top;
    // Each place changes one axis of the fitted R and keeps the other. On a monitor 1080 high,
    // with Exclude from 1000 to 1030 and h 100, below would end at 1130, so above (900 to 1000) is
    // taken.
    const TRect tries[4] = {
        placed(R, R.Left, Exclude.Bottom),
        placed(R, R.Left, Exclude.Top - h),
        placed(R, Exclude.Right, R.Top),
        placed(R, Exclude.Left - w, R.Top),
    };
    for (const TRect& t : tries) {
        if (fits(t, m)) {
            R = t;
            return true;
        }
    }
    return true;
}
