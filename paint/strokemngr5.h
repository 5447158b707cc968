#pragma once

// The stroke manager of paint level 5: smooths the samples of a stroke, lays a curve through
// them, walks each segment of the curve at a spacing that follows the dab radius (the distance
// left over carried into the next segment), maps pressure to radius and opacity and hands every
// dab to the level-5 renderer.  It keeps the rectangles the stroke touched.

#include <cstdint>
#include <vector>

#include "foundation/strokedata.h"
#include "paint/interpolater.h"
#include "paint/smoother.h"
#include "paint/strokemngrcore.h"
#include "paint/strokeparam.h"
#include "paint/strokerender5.h"

class CStrokeMngr5 final : public CStrokeMngrCore {
  public:
    // No document, layerIdx -1, default options, a B-spline curve and a smoother of level 0.
    CStrokeMngr5(TStroke* strk, IStrokeRender5* pr);

    void setRender(IStrokeRender5* pr) { FPenRender = pr; }
    IStrokeRender5* getRender() const { return FPenRender; }

    int32_t getSmoothLevel() const { return strokeParam.smooth; }
    // Refuses a level outside 0..kMaxSmoothLevel (false); true when it changed.
    bool setSmoothLevel(int32_t level);
    eInterpolateType getInterpolateType() const { return strokeParam.interpolateType; }
    // True when it changed.
    bool setInterpolateType(eInterpolateType type);

    using CStrokeMngrCore::reset;
    // The shared reset, the carried distance 0 and no curve point counted.
    bool reset(int32_t idx) override;
    // Smoother and curve start with sd, the renderer's start; false (nothing drawn) when the
    // smoother's window cannot be had.  No dab is put.
    bool start(const SStrokeData& sd);
    // sd into the smoother; when it is enabled its smoothed point into the curve.
    void add(const SStrokeData& sd);
    // The smoother's newest raw sample; false when it is not enabled.
    bool getLast(SStrokeData& sd) const;
    // Draws the pending segment(s) of the curve.
    void stroker();

    // ---- fields ----
    IStrokeRender5* FPenRender = nullptr;  // not owned
    CSmoother FSmoother;
    CInterpolater FInterpolater{iptBSpline};
    float FResidueDist = 0;  // distance still to go before the next dab
    bool isFirst = false;    // the next dab starts a new updtRect

  protected:
    IStrokeRender* strokeRender() const override { return FPenRender; }

  private:
    // The dabs from a to b (document pixels).
    void strokeSegment(const SStrokeData& a, const SStrokeData& b);
    // The dab radius for pressure p: range x p + rMin, at least 0.1; and the spacing after it.
    float dabRadius(float rMin, float range, float p) const;
    float dabSpace(float r) const;
    // One dab of opacity factor a and radius r at (x, y) of the layer, and its rectangle.
    // dt is what the walk read before its first dab.
    void putDab(const SDabTarget& dt, float a, float r, float x, float y);

    std::vector<SStrokeData> points;  // the curve's points of the current stroker call
};
