#pragma once

// The gradient evaluator: given a start point, an end point, a ramp and the attributes, the
// colour of any pixel for the linear, rotary and grade (elliptical) geometries with their
// repetition and mapping; and the renderers that draw an evaluated gradient into a TMTC.
//
// Colours are sRGBA with the interpolated stop opacity in the A byte; a renderer stores them
// with red and blue exchanged (the sBGRA layout of TMTC pixels).  The evaluation runs in
// single precision, each step's value rounded to float.

#include <cstdint>

#include "base/records.h"
#include "foundation/colormath.h"
#include "paint/gradobj.h"

class TMTC;
class CGradation;

// The geometry, repetition and mapping routines chosen by setGradType.
using fptrGradCalc = float (*)(const CGradation& g, sFPos d);
using fptrGradRep = float (*)(const CGradation& g, float t);
using fptrGradMap = float (*)(float t);

// The direction of v as a fraction of a full turn, 0 <= t < 1 (y grows downward, so a quarter
// turn points straight down).
float angleOfVector(sFPos v);

class CGradation {
  public:
    // Linear, from (0, 0) to (100, 0) on the ramp crsg (not owned).
    explicit CGradation(const CColorSlotGroup* crsg);
    // Linear, from p0 to p1 (16.16) on the ramp crsg.
    CGradation(TPoint p0, TPoint p1, const CColorSlotGroup* crsg);

    // Start (0, 0), end (100, 0), then as below.
    void init(eGradType gt, const CColorSlotGroup* crsg);
    // setGradGroup, setPos, setGradType(gt, gmNormal, grTimes, 1), in this order.
    void init(eGradType gt, TPoint p0, TPoint p1, const CColorSlotGroup* crsg);
    // The ramp colours come from; the owner keeps it alive, packed and refreshed.
    void setGradGroup(const CColorSlotGroup* crsg) { crsGroup = crsg; }
    const CColorSlotGroup* getGradGroup() const { return crsGroup; }
    // Valid only for gt 0..2, gm 0..1, gr 0..1 and rep > 0 (else false, nothing changed).
    // Leaves the normalising size of the grade type as the last setPos made it.
    bool setGradType(int32_t gt, int32_t gm, int32_t gr, int32_t rep);
    // Start and end point in 16.16 pixel units; the grade type's normalising size follows
    // the type in force now.
    void setPos(TPoint p0, TPoint p1);
    void getPosFX(TPoint& p0, TPoint& p1) const;
    const SGradAttr& getGradAttr() const { return gradAttr; }

    // The colour at a pixel (integer or float pixel coordinates; pixels are evaluated at their
    // integer coordinates, not at their centres).  Transparent black without a ramp.  A start
    // point on the end point has no direction: the linear type then gives the first colour.
    sRGBA getColor(TPoint pos) const;
    sRGBA getColor(sFPos pos) const;
    // Every pixel of the box (clipped to the image; false when nothing is left) set to the
    // colour at it, red and blue exchanged.
    bool drawGradation(TMTC& tc, sBox box) const;

    // ---- the routines setGradType chooses from ----
    static float calcLinear(const CGradation& g, sFPos d);
    static float calcRot(const CGradation& g, sFPos d);
    static float calcGrade(const CGradation& g, sFPos d);
    static float repTimes(const CGradation& g, float t);
    static float repEndless(const CGradation& g, float t);
    static float repRot(const CGradation& g, float t);
    static float mapNormal(float t);
    static float mapReturn(float t);

  private:
    // The colour at d from the start point.
    sRGBA colorAt(sFPos d) const;

    SGradAttr gradAttr;
    float rotUnit = 1.0f;
    fptrGradCalc fnCalc = calcLinear;
    fptrGradRep fnRep = repTimes;
    fptrGradMap fnMap = mapNormal;
    const CColorSlotGroup* crsGroup = nullptr;
    TPoint fxpos0, fxpos1;
    sFPos fpos0, fpos1;
    sFSize unitSz;
    TPoint V;
    sFPos FV;
    float R2 = 0;
    float angle = 0;
};

// A gradient object over the whole image for the preset list and the preview control, with
// the attributes attr (the caller picks the common ones or the gradient's own): at most ten
// repetitions of a linear or grade gradient are shown.  False when attr is not valid.
bool drawGradPreview(TMTC& tc, const CGradObj& grad, const SGradAttr& attr);
