#pragma once

// An ellipse given by three points (`SRotEllipse`): two ends of a diameter and one more point on
// the curve.  It answers where an integer row crosses it and turns it into a closed polyline
// or into the list of all its row crossings, which the figure fillers walk row by row.

#include <cstdint>

#include "base/records.h"
#include "foundation/dynarray.h"

// The most rows the crossings of one ellipse may span: larger figures are refused instead of
// filling memory with rows that no image can show.
inline constexpr int32_t kMaxEllipseRows = 65536;

// Polyline tolerance: a chord whose midpoint lies this close to the curve is not split.
inline constexpr float kEllipseTolerance = 0.25f;

struct SRotEllipse {
    bool enable = false;
    float det = 0;
    sFPos a0, b0, c0;  // the three given points
    sFPos a1, b1, c1;  // the same relative to the centre
    sFPos o1;          // the centre
    float A2 = 0;      // squared semi-axes
    float B2 = 0;
    float L = 0;  // L x^2 + 2 M x y + N y^2 = A2 B2 about the centre
    float M = 0;
    float N = 0;
    float P = 0;    // L A2 B2
    float Q = 0;    // L N - M^2
    float k1 = 0;   // half the vertical extent
    sFRange rngFY;  // the vertical extent
    sRange rngY;    // the integer rows spanned: floor and ceil of rngFY
};

// enable false, det 0 and every other field zero.
void clearRotEllipse(SRotEllipse& e);

// The ellipse through p0 and p1 (the ends of a diameter) and p2.  False, with enable false,
// when p0 equals p1, when the three points are collinear with the centre (det 0) or when a
// value does not come out finite.
bool initRotEllipse(SRotEllipse& e, sFPos p0, sFPos p1, sFPos p2);

// The crossings of the integer row y with the ellipse, written to out (room for two): none,
// one (the row touches it) or two, left one first.  The y of each point is the row.  0 for a
// disabled ellipse.
int32_t rotEllipseRowCrossings(const SRotEllipse& e, int32_t y, sFPos out[2]);

// The ellipse through p0, p1 (a diameter) and p2 as points (sFPos items) in out, count
// receiving their number.  polyline true: a closed point list, for ellipses whose p0 lies on
// the horizontal axis and p2 on the vertical one; false: the crossings of every row of rngY in
// row order (a row that misses the ellipse adds nothing; count may be 0).  False, out emptied
// and count 0, for a degenerate ellipse, rows beyond kMaxEllipseRows or memory that cannot be
// had.
bool rotEllipseToPolyline(SDynArray& out, sFPos p0, sFPos p1, bool polyline, int32_t& count,
                          sFPos p2);

// The smallest and largest x of the n points (nothing changes for n <= 0).
void rangeOfX(sFRange& range, const sFPos* points, int32_t n);
