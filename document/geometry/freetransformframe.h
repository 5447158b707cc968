#pragma once

// The geometry of the free-transform frame: ten points in paper pixels (float), the markers
// on it, the hit test, the turning and scaling of points and the inverse of the frame's
// bilinear mapping.  Plain code: nothing here draws or touches a document.
//
// Marker indexes: 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left corner; 4 top,
// 5 right, 6 bottom, 7 left edge midpoint; 8 the anchor; 9 the frame centre.

#include <array>
#include <cstdint>

#include "base/records.h"

using TransformFrame = std::array<sFPos, 10>;

inline constexpr int32_t kMarkerAnchor = 8;
inline constexpr int32_t kMarkerCentre = 9;
inline constexpr int32_t kMarkerInside = 10;
inline constexpr int32_t kMarkerOutside = 11;
inline constexpr int32_t kMarkerNone = 99;

inline constexpr float kTransformPi = 3.1415926535897932385f;
inline constexpr float kTransformTwoPi = 6.283185307179586477f;

// The angle brought into -pi..pi by whole turns.
float wrapTransformAngle(float a);

// The frame centre: where the line joining the left and right midpoints meets the line
// joining the top and bottom midpoints; when they are parallel, the x of the left/right
// midpoints' mean and the y of the top/bottom midpoints' mean.
sFPos frameCentre(const TransformFrame& f);
// Midpoints 4..7 and the centre 9 recomputed from the corners 0..3.
void updateFrameMidpoints(TransformFrame& f);
// A frame on the rectangle r (corners, midpoints, centre) with the anchor on the centre.
TransformFrame frameFromRect(const sFRect& r);

// The opposite marker (0-2, 1-3, 4-6, 5-7); kMarkerNone for 8 and beyond.
int32_t getSymmetricMarker(int32_t marker);

// q is hit by p when round(p) >= round(q - r) and round(p) < round(q + r) on both axes.
bool markerHit(sFPos p, sFPos q, float r);
// What p is on: the anchor (8) first, then markers 0..7 in order, each hit with
// r = 10 / zoomScale; else 10 inside the frame, 11 outside.
int32_t hitTestFrame(const TransformFrame& f, sFPos p, float zoomScale);

// Solves X = s e1.x + t e3.x + s t e2.x, Y = s e1.y + t e3.y + s t e2.y in single precision:
// the root of s with the positive square root first, then the other; the first pair with s
// and t both in 0..1 is given.  False when there is none.
bool solveInverseBilinear(float X, float Y, sFPos e1, sFPos e2, sFPos e3, float& s, float& t);
// The terms of that solution that depend only on the edges, for solving many points of one frame.
struct BilinearEdges {
    sFPos e1, e2, e3;
    float a4, a2;          // 4 a and 2 a, a = e2.x e1.y - e1.x e2.y
    float e3xe1y, e1xe3y;  // e3.x e1.y and e1.x e3.y
    bool linear;           // a is 0
};
BilinearEdges bilinearEdges(sFPos e1, sFPos e2, sFPos e3);
// The terms that depend also on Y, for solving a row of points.
struct BilinearRow {
    float Y, e2xY, e3xY;
};
BilinearRow bilinearRow(const BilinearEdges& be, float Y);
// solveInverseBilinear of (X, row.Y) with be's edges, the same result to the bit.
bool solveInverseBilinear(const BilinearEdges& be, const BilinearRow& row, float X, float& s,
                          float& t);
// The inverse bilinear mapping of the four corners gives both parameters in 0..1 for p.
bool insideFrame(const TransformFrame& f, sFPos p);

// In 16.16 fixed point: t = (p.x - c.x) x sx, u = (p.y - c.y) x sy, the result
// (c.x + cos a x t - sin a x u, c.y + sin a x t + cos a x u).  Every product and sum is
// saturated to the fixed-point range, so a point far off the frame is clamped, never wrapped.
sFPos scaleRotatePoint(sFPos p, sFPos c, float sy, float sx, float angle);
// p turned by angle about c (scaleRotatePoint with scales 1).
sFPos rotatePoint(sFPos p, sFPos c, float angle);

// The rounded bounds of the four corners: left, top, right and bottom (right and bottom are
// the rounded largest coordinates).
sRect frameBounds(const TransformFrame& f);
// frameBounds as a box (width and height saturated to the int32 range).
sBox frameBox(const TransformFrame& f);

// Where the line through a1, a2 meets the line through b1, b2; false when they are parallel.
bool intersectLines(sFPos a1, sFPos a2, sFPos b1, sFPos b2, sFPos& out);

// The projective mapping u = (a X + b Y + c) / (g X + h Y + 1),
// v = (d X + e Y + f) / (g X + h Y + 1), coefficients a..h in this order.
using ProjectiveParams = std::array<float, 8>;
// The coefficients that take each corner of shown to the matching corner of first, both
// measured from first's corner 0, solved by Gauss-Jordan inversion of the 8 x 8 system with
// partial pivoting; false (p unchanged) on a zero pivot.
bool calcProjectiveParams(const TransformFrame& shown, const TransformFrame& first,
                          ProjectiveParams& p);
// (u, v) of the point (X, Y); false where the denominator is 0.
bool applyProjective(const ProjectiveParams& p, float X, float Y, float& u, float& v);
// The four corners make a convex quadrilateral: every turn from one edge to the next goes the
// same way (a straight or folded corner fails).
bool isConvexFrame(const TransformFrame& f);
