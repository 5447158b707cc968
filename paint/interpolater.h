#pragma once

// The curve of a level-5 stroke through its smoothed points: straight from the previous point
// to the newest, or a uniform cubic B-spline over the last four points, subdivided until each
// segment lies within half a pixel of its chord or spans less than 1/16 of the parameter.

#include <array>
#include <cstdint>
#include <vector>

#include "foundation/strokedata.h"
#include "paint/strokeparam.h"

class CInterpolater {
  public:
    explicit CInterpolater(eInterpolateType type = iptBSpline) : iptType(type) {}

    // True when the type changed.
    bool setType(eInterpolateType type);
    eInterpolateType getType() const { return iptType; }
    // Every history entry := sd; one point counted.
    void start(const SStrokeData& sd);
    // The history shifts by one and sd becomes entry 0.
    void add(const SStrokeData& sd);
    // No point counted.
    void reset() { dataCount = 0; }
    // list := the points of the current segment, ordered along it: the previous and the newest
    // point (iptLinear), or the subdivided spline between the middle two of the last four
    // points (iptBSpline, false until four points were counted since start).
    bool getInterpolatePoints(std::vector<SStrokeData>& list);

    // ---- fields ----
    eInterpolateType iptType;
    std::array<SStrokeData, 4> strokeDataArray{};  // newest at index 0
    std::vector<SStrokeData> interpolateDataArray;
    int32_t dataCount = 0;

  private:
    // The spline's point at t, from the oldest control point entry 3 to the newest entry 0.
    SStrokeData splinePoint(double t) const;
    // Appends the points strictly inside (t0, t1) to interpolateDataArray, ordered by t.
    void subdivide(double t0, const SStrokeData& p0, double t1, const SStrokeData& p1);
};
