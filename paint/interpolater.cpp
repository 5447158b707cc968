/*
 * Turns a run of stroke points into curve segments, one at a time. start fills the four-entry
 * history with the first point, add shifts in a newer one, and getInterpolatePoints reads the
 * history without changing it, so a call after each add gives segments that join end to end. In
 * spline mode the two ends are computed first and subdivide fills in between.
 */
#include "paint/interpolater.h"

#include <cmath>

namespace {

// Intervals shorter than this are not split again, nor points closer than this to the chord
// inserted.
constexpr double kMinInterval = 0.0625;
constexpr double kMinDeviation = 0.5;

}  // namespace

bool CInterpolater::setType(eInterpolateType type) {
    if (iptType == type) return false;
    iptType = type;
    return true;
}

void CInterpolater::start(const SStrokeData& sd) {
    strokeDataArray.fill(sd);
    dataCount = 1;
}

void CInterpolater::add(const SStrokeData& sd) {
    for (size_t i = strokeDataArray.size() - 1; i > 0; --i)
        strokeDataArray[i] = strokeDataArray[i - 1];
    strokeDataArray[0] = sd;
    if (dataCount < INT32_MAX) ++dataCount;
}

// The weights sum to 6, hence the division; at t = 0 they are 1, 4, 1, 0, so the curve passes near
// its control points rather than through them. Pressure runs linearly from entry 1 to entry 0
// instead.
SStrokeData CInterpolater::splinePoint(double t) const {
    const SStrokeData& q0 = strokeDataArray[3];
    const SStrokeData& q1 = strokeDataArray[2];
    const SStrokeData& q2 = strokeDataArray[1];
    const SStrokeData& q3 = strokeDataArray[0];
    const double t2 = t * t;
    const double t3 = t2 * t;
    const double u = 1 - t;
    const double b0 = u * u * u;
    const double b1 = 3 * t3 - 6 * t2 + 4;
    const double b2 = -3 * t3 + 3 * t2 + 3 * t + 1;
    const double b3 = t3;
    SStrokeData p;
    p.x = float((q0.x * b0 + q1.x * b1 + q2.x * b2 + q3.x * b3) / 6);
    p.y = float((q0.y * b0 + q1.y * b1 + q2.y * b2 + q3.y * b3) / 6);
    p.p = float(t * q3.p + (1 - t) * q2.p);
    return p;
}

// Intervals of 1, 1/2, 1/4, 1/8 and 1/16 may be split, so at most 31 points are inserted.
void CInterpolater::subdivide(double t0, const SStrokeData& p0, double t1, const SStrokeData& p1) {
    if (t1 - t0 < kMinInterval) return;
    const double tm = (t0 + t1) / 2;
    const SStrokeData pm = splinePoint(tm);
    const double cx = (double(p0.x) + p1.x) / 2;
    const double cy = (double(p0.y) + p1.y) / 2;
    if (std::hypot(pm.x - cx, pm.y - cy) < kMinDeviation) return;
    // Each half is judged by its own end points only, so working the earlier half first gives
    // the points in the order of t.
    subdivide(t0, p0, tm, pm);
    interpolateDataArray.push_back(pm);
    subdivide(tm, pm, t1, p1);
}

bool CInterpolater::getInterpolatePoints(std::vector<SStrokeData>& list) {
    list.clear();
    if (iptType == iptLinear) {
        list.push_back(strokeDataArray[1]);
        list.push_back(strokeDataArray[0]);
        return true;
    }
    // start counts one point, so three calls of add must follow; until then the list stays empty.
    if (dataCount < 4) return false;
    const SStrokeData first = splinePoint(0);
    const SStrokeData last = splinePoint(1);
    interpolateDataArray.clear();
    subdivide(0, first, 1, last);
    list.push_back(first);
    list.insert(list.end(), interpolateDataArray.begin(), interpolateDataArray.end());
    list.push_back(last);
    return true;
}
