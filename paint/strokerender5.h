#pragma once

// The level-5 pen renderer as its stroke manager drives it: the dab calls and the radius and
// spacing queries.

#include "base/records.h"
#include "foundation/strokedata.h"
#include "paint/strokerender.h"

class TChannel;

class IStrokeRender5 : public IStrokeRender {
  public:
    // One dab's coverage into ch, or its colour into tc by render mode; locus in the target's
    // pixels, r the radius (a zoom in percent with an image tip), col the colour.
    virtual void render1chPen(TChannel& ch, const SStrokeData* locus, float r, uint32_t col) = 0;
    virtual void render4chPen(TMTC& tc, const SStrokeData* locus, float r, uint32_t col) = 0;
    // The pen's radius, and the radius the lowest pressure reaches.
    virtual float getRadius() const = 0;
    virtual float getMinRadius() const = 0;
    // The distance between dabs of radius r for a spacing fraction space.
    virtual float calcPenSpace(float r, float space) const = 0;
    // The whole-pixel half size of the last dab.
    virtual void getRenderingSize(sSize* sz) const = 0;
};
