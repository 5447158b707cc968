#pragma once

// What the stroke managers of both paint levels call on their pen renderer alike: the pen state
// and document it works with, the image tip taken at stroke start, the stroke's start and end,
// the pen colour and the render mode.  The level-specific dab calls are in
// paint/strokerender5.h and paint/strokerender4.h.

#include <cstdint>

#include "paint/penrenderattr5.h"

class CPenShapeObj;
class IStrokePaper;
class TMTC;
class TStroke;

class IStrokeRender {
  public:
    virtual ~IStrokeRender() = default;
    // Each replaces the reference and returns the previous one.
    virtual TStroke* setStroke(TStroke* stroke) = 0;
    virtual IStrokePaper* setPaper(IStrokePaper* paper) = 0;
    // obj with an image becomes the image tip; otherwise the renderer draws without one.  With
    // obj not nullptr, map, prm and atr take its fall-off, geometry and attributes.
    virtual void setPenShapeObj(CPenShapeObj* obj, bool map, bool prm, bool atr) = 0;
    // The stroke begins at (x, y) of dst with pressure p.
    virtual void startRender(const TMTC& dst, float x, float y, float p) = 0;
    virtual void endRender() = 0;
    // The pen colours from the pen state's draw and background colours; false without one.
    virtual bool updatePenColor() = 0;
    // Dabs paint coverage into the flow alpha only (bit 0 of renderType).
    virtual bool isEnbRender1() const = 0;
    virtual void getRenderAttr(SPenRenderAttr& attr) const = 0;
    virtual void getPenColor(SPenColor& col) const = 0;
};
