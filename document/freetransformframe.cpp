/*
 * Does the plane geometry of a transform frame: four corners clockwise from the top left (0 to 3),
 * the midpoints of the top, right, bottom and left edges (4 to 7), the centre and an anchor.
 * updateFrameMidpoints derives the midpoints and centre from the corners, so it has to run after a
 * corner changes; it leaves the anchor alone. The inside test inverts the frame's bilinear map,
 * while turning and scaling go through 16.16 fixed point.
 */
#include "document/freetransformframe.h"

#include <algorithm>
#include <cmath>

#include "foundation/fixedpoint.h"
#include "foundation/geometry.h"

float wrapTransformAngle(float a) {
    // Infinity would never leave the loops below. Both ends of the range stay as they are; 4.0
    // becomes about -2.28.
    if (!std::isfinite(a)) return 0.0f;
    while (a > kTransformPi) a -= kTransformTwoPi;
    while (a < -kTransformPi) a += kTransformTwoPi;
    return a;
}

bool intersectLines(sFPos a1, sFPos a2, sFPos b1, sFPos b2, sFPos& out) {
    const float dax = a2.x - a1.x, day = a2.y - a1.y;
    const float dbx = b2.x - b1.x, dby = b2.y - b1.y;
    const float den = dax * dby - day * dbx;
    // Zero for parallel lines. The lines run on past their points, so k may lie outside 0 to 1:
    // (0,0)-(4,0) and (2,-1)-(2,1) give den 8, k 0.5 and the point (2,0).
    if (den == 0.0f || !std::isfinite(den)) return false;
    const float k = ((b1.x - a1.x) * dby - (b1.y - a1.y) * dbx) / den;
    out = {a1.x + k * dax, a1.y + k * day};
    return std::isfinite(out.x) && std::isfinite(out.y);
}

// Crosses the two midlines, so entries 4 to 7 must be current; a frame collapsed to a line takes
// the averages instead.
sFPos frameCentre(const TransformFrame& f) {
    sFPos c;
    if (intersectLines(f[7], f[5], f[4], f[6], c)) return c;
    return {(f[7].x + f[5].x) / 2.0f, (f[4].y + f[6].y) / 2.0f};
}

void updateFrameMidpoints(TransformFrame& f) {
    auto mid = [](sFPos a, sFPos b) { return sFPos{(a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f}; };
    f[4] = mid(f[0], f[1]);
    f[5] = mid(f[1], f[2]);
    f[6] = mid(f[2], f[3]);
    f[7] = mid(f[3], f[0]);
    f[kMarkerCentre] = frameCentre(f);
}

TransformFrame frameFromRect(const sFRect& r) {
    TransformFrame f{};
    f[0] = {r.x0, r.y0};
    f[1] = {r.x1, r.y0};
    f[2] = {r.x1, r.y1};
    f[3] = {r.x0, r.y1};
    updateFrameMidpoints(f);
    f[kMarkerAnchor] = f[kMarkerCentre];
    return f;
}

int32_t getSymmetricMarker(int32_t marker) {
    if (marker >= 0 && marker < 4) return (marker + 2) % 4;
    if (marker >= 4 && marker < 8) return 4 + (marker - 4 + 2) % 4;
    return kMarkerNone;
}

bool markerHit(sFPos p, sFPos q, float r) {
    const int32_t px = roundSingle(p.x), py = roundSingle(p.y);
    return px >= roundSingle(q.x - r) && px < roundSingle(q.x + r) && py >= roundSingle(q.y - r) &&
           py < roundSingle(q.y + r);
}

int32_t hitTestFrame(const TransformFrame& f, sFPos p, float zoomScale) {
    // Turns a screen distance into a paper distance: at zoom 2 a marker catches within 5 paper
    // pixels. The anchor is tried first because it may lie on a marker.
    const float r = 10.0f / zoomScale;
    if (markerHit(p, f[kMarkerAnchor], r)) return kMarkerAnchor;
    for (int32_t i = 0; i < 8; ++i)
        if (markerHit(p, f[size_t(i)], r)) return i;
    return insideFrame(f, p) ? kMarkerInside : kMarkerOutside;
}

BilinearEdges bilinearEdges(sFPos e1, sFPos e2, sFPos e3) {
    // A point is s*e1 + t*e3 + s*t*e2; removing t leaves a quadratic in s whose leading factor is
    // a. For a parallelogram e2 is 0, and so is a.
    const float a = e2.x * e1.y - e1.x * e2.y;
    return {e1, e2, e3, 4.0f * a, 2.0f * a, e3.x * e1.y, e1.x * e3.y, a == 0.0f};
}

BilinearRow bilinearRow(const BilinearEdges& be, float Y) {
    return {Y, be.e2.x * Y, be.e3.x * Y};
}

bool solveInverseBilinear(const BilinearEdges& be, const BilinearRow& row, float X, float& s,
                          float& t) {
    const sFPos e1 = be.e1, e2 = be.e2, e3 = be.e3;
    const float Y = row.Y;
    const float b = e2.y * X + be.e3xe1y - be.e1xe3y - row.e2xY;
    const float c = e3.y * X - row.e3xY;
    float roots[2];
    int32_t n = 0;
    if (be.linear) {
        if (b == 0.0f) return false;
        roots[n++] = -c / b;
    } else {
        const float disc = b * b - be.a4 * c;
        if (disc < 0.0f) return false;
        const float q = std::sqrt(disc);
        roots[n++] = (-b + q) / be.a2;
        roots[n++] = (-b - q) / be.a2;
    }
    // Takes the first root whose s and t both lie in 0 to 1. For e1 (10,0), e3 (0,10), e2 (0,0)
    // and the point (5,2), b is -100 and c is 50, so s is 0.5; dx is 0, so t comes from y and is
    // 0.2.
    for (int32_t i = 0; i < n; ++i) {
        const float si = roots[i];
        if (!(si >= 0.0f && si <= 1.0f)) continue;
        const float dx = e3.x + si * e2.x;
        float ti;
        if (dx != 0.0f) {
            ti = (X - si * e1.x) / dx;
        } else {
            const float dy = e3.y + si * e2.y;
            if (dy == 0.0f) continue;
            ti = (Y - si * e1.y) / dy;
        }
        if (ti >= 0.0f && ti <= 1.0f) {
            s = si;
            t = ti;
            return true;
        }
    }
    return false;
}

bool solveInverseBilinear(float X, float Y, sFPos e1, sFPos e2, sFPos e3, float& s, float& t) {
    const BilinearEdges be = bilinearEdges(e1, e2, e3);
    return solveInverseBilinear(be, bilinearRow(be, Y), X, s, t);
}

bool insideFrame(const TransformFrame& f, sFPos p) {
    const sFPos c0 = f[0];
    const sFPos e1{f[1].x - c0.x, f[1].y - c0.y};
    const sFPos e3{f[3].x - c0.x, f[3].y - c0.y};
    // How far the corner opposite c0 departs from a parallelogram.
    const sFPos e2{f[2].x - f[1].x - f[3].x + c0.x, f[2].y - f[1].y - f[3].y + c0.y};
    float s = 0, t = 0;
    return solveInverseBilinear(p.x - c0.x, p.y - c0.y, e1, e2, e3, s, t);
}

namespace {

// a x b in 16.16 with the product in 64 bits.
int64_t fixProduct(int64_t a, int64_t b) {
    return (a * b) >> 16;
}

}  // namespace

// Scales first, then turns; sy comes before sx in the arguments. The sums are held in 64 bits and
// clamped, so a sum that is too large stops at the 16.16 limit instead of wrapping.
sFPos scaleRotatePoint(sFPos p, sFPos c, float sy, float sx, float angle) {
    const int64_t t = floatToFix((p.x - c.x) * sx);
    const int64_t u = floatToFix((p.y - c.y) * sy);
    const int64_t cs = floatToFix(std::cos(angle));
    const int64_t sn = floatToFix(std::sin(angle));
    const int64_t x = int64_t(floatToFix(c.x)) + fixProduct(cs, t) - fixProduct(sn, u);
    const int64_t y = int64_t(floatToFix(c.y)) + fixProduct(sn, t) + fixProduct(cs, u);
    return {fixToFloat(clampToInt32(x)), fixToFloat(clampToInt32(y))};
}

sFPos rotatePoint(sFPos p, sFPos c, float angle) {
    return scaleRotatePoint(p, c, 1.0f, 1.0f, angle);
}

// The corners alone bound the frame; the anchor, which may lie outside, is not counted.
sRect frameBounds(const TransformFrame& f) {
    float x0 = f[0].x, x1 = f[0].x, y0 = f[0].y, y1 = f[0].y;
    for (size_t i = 1; i < 4; ++i) {
        x0 = std::min(x0, f[i].x);
        x1 = std::max(x1, f[i].x);
        y0 = std::min(y0, f[i].y);
        y1 = std::max(y1, f[i].y);
    }
    return {roundSingle(x0), roundSingle(y0), roundSingle(x1), roundSingle(y1)};
}

sBox frameBox(const TransformFrame& f) {
    const sRect r = frameBounds(f);
    // Far corners (saturated bounds) give the largest box that fits, never a wrapped one.
    return {r.x0, r.y0, clampToInt32(int64_t(r.x1) - r.x0), clampToInt32(int64_t(r.y1) - r.y0)};
}
