#pragma once

// What the pen state needs of the document's pixel-put routines (document/pen/paperpixelput.h):
// rebuilding the stroke's put chain, the airbrush profile and the lightness curve, and whether
// the current drawing window's document runs the oldest draw procedure.  The document side
// implements the interface and installs it (initPaintGlobals); until then the pen state only
// keeps its own fields.

#include <cstdint>

class TStroke;

// The airbrush fall-off profiles (stored as one byte; bit 7 is ignored when a profile is
// built).
enum eAirMap : uint8_t {
    ABMAP_FLAT90 = 0,
    ABMAP_CIRCLE = 1,
    ABMAP_ROUNDTOP = 2,
    ABMAP_LINEAR = 3,
    ABMAP_PINTOP = 4,
    ABMAP_MAX_NUM = 5,
};

class IStrokePixelFuncs {
  public:
    virtual ~IStrokePixelFuncs() = default;
    // setupStrokePixelFuncs(stroke).
    virtual void setupStrokePixelFuncs(TStroke& stroke) = 0;
    // setAirMap(stroke, kind, force).
    virtual void setAirMap(TStroke* stroke, uint8_t kind, bool force) = 0;
    // makeGammaTable(lightnessCurve, gamma).
    virtual void makeLightnessCurve(float gamma) = 0;
    // There is a current drawing window and its document runs the oldest draw procedure.
    virtual bool activeDrawProcOld() const = 0;
};

// The installed routines; nullptr until the document side installs them.
IStrokePixelFuncs* strokePixelFuncs();
// Installs funcs (nullptr: none) and returns the ones it replaces.
IStrokePixelFuncs* setStrokePixelFuncs(IStrokePixelFuncs* funcs);
