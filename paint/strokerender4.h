#pragma once

// The level-4 pen renderer as its stroke manager drives it: the dab calls, the radius, spacing
// and dab-size queries, the blur's source and the direction real-time tips are built in.

#include "base/records.h"
#include "foundation/strokedata.h"
#include "paint/strokerender.h"

class CBlockVMTC;
class TChannel;

class IStrokeRender4 : public IStrokeRender {
  public:
    // One dab's colour into tc, or its coverage into ch; true when something was painted.
    virtual bool render(TMTC& tc, const SStrokeData* locus, float r, uint32_t col) = 0;
    virtual bool renderPen1(TChannel& ch, const SStrokeData* locus, float r, uint32_t col) = 0;
    virtual float getPenRadius() const = 0;
    // The radius the lowest pressure reaches for a pen of radius r.
    virtual float getPenMinRadius(float r) const = 0;
    // The distance between dabs of radius r for a spacing fraction spc.
    virtual float calcPenSpacing(float r, float spc) const = 0;
    // The whole-pixel half size of a dab of radius r.
    virtual void calcEffectivePenSize(float r, sSize* sz) const = 0;
    // The blur's width for a dab of radius r, and the layer image it reads.
    virtual void setBlurParam(float r, CBlockVMTC* img) = 0;
    // Real-time tips are built by rows (true) or by columns.
    virtual void setShapeDirX(bool dirX) = 0;
};
