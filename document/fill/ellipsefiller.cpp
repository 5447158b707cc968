/*
 * Fills the ellipse inscribed in a rectangle, row by row. The init turns the rectangle into a list
 * of row crossings and a clipped extent; the fill then takes the crossings as span ends, sets the
 * base's scan fields for each row and lets fillSpan write it.
 */
#include "document/fill/ellipsefiller.h"

#include <cmath>

#include "foundation/geometry.h"

CEllipseFiller::CEllipseFiller(const SStrokePutTarget& dst, TStroke& strk, int32_t ver)
    : CFillMngr(dst, strk), version(ver) {
    clearRotEllipse(re);
}

CEllipseFiller::~CEllipseFiller() = default;

bool CEllipseFiller::initEllipseFill(sFPos p0, sFPos p1) {
    // Cleared first, so that after a failed init ellipseFill writes nothing.
    initOk = false;
    dots = 0;
    const sFRect r = pointsToFRect(p0, p1);
    const float my = float((double(r.y0) + r.y1) / 2.0);
    pos0 = {r.x0, my};
    pos1 = {r.x1, my};
    pos2 = {float((double(r.x0) + r.x1) / 2.0), r.y0};
    if (!initRotEllipse(re, pos0, pos1, pos2)) return false;
    if (!rotEllipseToPolyline(fposArray, pos0, pos1, false, dots, pos2) || dots <= 0) {
        dots = 0;
        return false;
    }
    rangeOfX(rngX, fposArray.items<sFPos>(), dots);
    fillFRect = {rngX.min, re.rngFY.min, rngX.max, re.rngFY.max};
    fillBoxNC = fRectToBox(fillFRect);
    initOk = setFillExtent();
    if (version == 0) fillBoxNC = fillBox;
    return initOk;
}

void CEllipseFiller::setEdgeRuns(int32_t y) {
    const float hb = float(fillBoxNC.h / 2.0);
    const float dy = float(double(y) - fillBoxNC.y - hb);
    float g = float(std::sqrt(double(hb) * hb - double(dy) * dy));
    // Also catches the NaN of a row outside the box, where the root's argument is negative.
    if (!(g > 0)) g = 0.1f;
    // The slope of the ellipse's edge in pixels per row: in a 40 x 20 box, 6 rows off the centre,
    // g is 8 and run 6 x 20 / (10 x 8) = 1.5.
    float run = float(double(dy) * (fillBoxNC.w / 2.0) / (double(hb) * g));
    if (run == 0 || !std::isfinite(run)) run = 0.1f;
    scanDY0 = -run;
    scanDY1 = run;
}

int32_t CEllipseFiller::ellipseFill(CDibCore& tc) {
    if (!initOk) return 0;
    imageTC = &tc;
    const sFPos* pts = fposArray.items<sFPos>();
    int32_t n = 0;
    for (int32_t i = 0; i < dots;) {
        const float y = pts[i].y;
        // Two neighbouring points with exactly equal y are the ends of one span; a lone point
        // gives a span of no width.
        const bool pair = i + 1 < dots && pts[i + 1].y == y;
        scanIY = saturateToInt32(double(y));
        scanFX0 = pts[i].x;
        scanFX1 = pair ? pts[i + 1].x : pts[i].x;
        i += pair ? 2 : 1;
        scanFA = rowCoverage(scanIY, re.rngY.min, re.rngY.max, re.rngFY.min, re.rngFY.max);
        setEdgeRuns(scanIY);
        n += fillSpan();
    }
    return n;
}
