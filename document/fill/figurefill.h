#pragma once

// Filled figures with anti-aliased edges (`CFillMngr`): the rectangle filler and the scan-line
// machinery that the ellipse and polygon fillers (document/fill/ellipsefiller.h,
// document/fill/polygonfiller.h) share.  A filler paints one figure, either as colour into a
// layer's flow image through the stroke's 32-bit put routine (so that tone, gradient and mask
// protection apply), or in alpha mode as coverage into an 8-bit channel through the stroke's
// byte put routine (selections).
//
// Life of a filler: created for the put routines' target and its pen state, initialised with the
// figure's points (which fixes the update box), filled once, asked for its update box, freed.
// The clip area is the active layer's image; a fill also stays inside its target image.

#include <cstdint>

#include "base/records.h"
#include "document/pen/paperpixelput.h"
#include "foundation/dynarray.h"

class CDibCore;
class CPatObj;
class TStroke;

class CFillMngr {
  public:
    // The clip area is (0, 0, size of the active layer's image) of dst's document (empty
    // without one); empty fill box; colour writer; edge runs 0.01; the stroke's put routines
    // prepared for dst.
    CFillMngr(const SStrokePutTarget& dst, TStroke& strk);
    virtual ~CFillMngr();
    CFillMngr(const CFillMngr&) = delete;
    CFillMngr& operator=(const CFillMngr&) = delete;

    // Remembers the tone pattern and selects the colour writer.
    void setPattern(const CPatObj* pt);
    // With the stroke's tone on, setPattern with the current pattern of the target window's
    // tone manager (none while tones is off or without one); the colour writer; the stroke's put
    // routines prepared again.
    void dispatchMode();
    // Alpha mode: the byte cc is written as coverage.
    void setAlphaMode(uint32_t cc);

    // The rectangle pointsToFRect(p0, p1).  False when it misses the clip area.
    bool initBoxFill(sFPos p0, sFPos p1);
    // Fills it into tc; the number of pixels written (0 before a successful init).  The rows
    // go on every core, each written by one thread, unless the colour put dithers (its random
    // values are drawn in the order of the pixels, so such a fill stays on the calling thread).
    int32_t boxFill(CDibCore& tc);
    // The last fill box (clipped to the clip area).
    void getUpdateBox(sBox& box) const { box = fillBox; }

    // ---- fields, in declaration order ----
    SStrokePutTarget target;
    const IStrokePutDoc* paper = nullptr;
    // Off for the coverage fills of a selection, which take no tone pattern.
    bool tones = true;
    const CPatObj* pat = nullptr;
    TStroke& stroke;
    bool initOk = false;
    uint32_t color = 0;
    sBox clipBox;
    sRect clipRect;
    sFRect clipFRect;
    sBox fillBox;
    sFRect fillFRect;
    int32_t (CFillMngr::*fillScanLine)() = nullptr;
    CDibCore* imageTC = nullptr;
    float scanFX0 = 0;
    float scanFX1 = 0;
    int32_t scanIY = 0;
    float scanFA = 0;
    SDynArray efctArray;
    float scanDY0 = 0.01f;
    float scanDY1 = 0.01f;

  protected:
    // fillFRect's box clipped to the clip area as fillBox and the edge array sized to its
    // width + 5; false when nothing of the figure is inside.
    bool setFillExtent();
    // The span scanFX0 .. scanFX1 of row scanIY through the writer in use; pixels written.
    int32_t fillSpan() { return (this->*fillScanLine)(); }
    // The span writers: colour through the stroke's 32-bit put, coverage through its byte put.
    int32_t colorScanLine() { return colorSpan(scanIY, scanFA, efctArray); }
    int32_t alphaScanLine() { return alphaSpan(scanIY, scanFA, efctArray); }
    // The vertical coverage of row y of a figure whose extent is y0 .. y1 and whose rows run
    // from firstRow to lastRow: the first row floor(y0) + 1 - y0, the last (when it is not the
    // first) 1 - (ceil(y1) - y1), the others 1.  Rows cut off by the clip area are not ends.
    static float rowCoverage(int32_t y, int32_t firstRow, int32_t lastRow, float y0, float y1);

  private:
    // Shared part of the writers: the written pixels first .. first + count - 1 of the target,
    // the edge coverage of each in the edge array and the horizontal factors of the span's end
    // pixels (1 where an end was clipped).  False when nothing is written.
    struct SpanPlan {
        int32_t first = 0;
        int32_t count = 0;
        float opaque = 0;
        float firstFactor = 1;
        float lastFactor = 1;
        // The coverage of written pixel i: int(opaque x edge x factor x 255) at the ends,
        // int(innerScale x edge) between them.
        uint32_t value(const float* efct, int32_t i, double innerScale) const;
    };
    // The span scanFX0 .. scanFX1 of row y at vertical coverage fa, with efct as the edge
    // array.  They read the filler and write only row y and efct, so that rows with arrays of
    // their own can be written at once.
    bool planSpan(uint32_t pixelBytes, int32_t y, float fa, SDynArray& efct, SpanPlan& plan) const;
    int32_t colorSpan(int32_t y, float fa, SDynArray& efct) const;
    int32_t alphaSpan(int32_t y, float fa, SDynArray& efct) const;
};
