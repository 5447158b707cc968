#pragma once

// The ellipse filler (`CEllipseFiller`): the ellipse inscribed in a rectangle, filled row by
// row from its row crossings with the edge ramps of the ellipse inscribed in its box.

#include <cstdint>

#include "document/fill/figurefill.h"
#include "foundation/rotellipse.h"

class CEllipseFiller : public CFillMngr {
  public:
    // As the base, with the version (0: the edge ramps use the clipped box); cleared ellipse.
    CEllipseFiller(const SStrokePutTarget& dst, TStroke& strk, int32_t ver);
    ~CEllipseFiller() override;

    // The ellipse inscribed in pointsToFRect(p0, p1).  False when it is degenerate, misses the
    // clip area, has no row crossing or storage cannot be had.
    bool initEllipseFill(sFPos p0, sFPos p1);
    // Fills it into tc; the number of pixels written (0 before a successful init).
    int32_t ellipseFill(CDibCore& tc);

    // ---- fields, in declaration order ----
    int32_t version = 0;
    sBox fillBoxNC;
    sFPos pos0, pos1, pos2;  // left middle, right middle, top middle of the rectangle
    sFRange rngX;
    SRotEllipse re;
    int32_t dots = 0;
    SDynArray fposArray;

  private:
    // scanDY0 and scanDY1 for row y from the ellipse inscribed in fillBoxNC.
    void setEdgeRuns(int32_t y);
};
