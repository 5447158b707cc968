/*
 * Does the arithmetic of a four-cornered frame that can be pulled out of shape: deciding what a
 * point hits, turning and scaling points, and mapping positions back into the frame. Corners 0..3
 * are the source data; midpoints and centre are derived from them, so updateFrameMidpoints has to
 * run after a corner changes. Hit testing falls back on insideFrame, which solves the inverse
 * bilinear mapping for one point, while the split into edge and row terms serves callers that
 * solve whole rows. No state is kept between calls.
 */
#include "document/geometry/freetransformframe.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "foundation/fixedpoint.h"
#include "foundation/geometry.h"

float wrapTransformAngle(float a) {
    // Infinity less a whole turn is still infinity, so the loops would never end; NaN would fail
    // both comparisons and be handed on.
    if (!std::isfinite(a)) return 0.0f;
    while (a > kTransformPi) a -= kTransformTwoPi;
    while (a < -kTransformPi) a += kTransformTwoPi;
    return a;
}

bool intersectLines(sFPos a1, sFPos a2, sFPos b1, sFPos b2, sFPos& out) {
    const float dax = a2.x - a1.x, day = a2.y - a1.y;
    const float dbx = b2.x - b1.x, dby = b2.y - b1.y;
    const float den = dax * dby - day * dbx;
    if (den == 0.0f || !std::isfinite(den)) return false;
    // k is the position along a1-a2 and is not limited to 0..1, so the lines count as endless. For
    // (0,0)-(4,0) and (1,-1)-(1,1), den is 8, k is 2 / 8 = 0.25 and the point is (1, 0).
    const float k = ((b1.x - a1.x) * dby - (b1.y - a1.y) * dbx) / den;
    out = {a1.x + k * dax, a1.y + k * day};
    // Nearly parallel lines can overflow here; out has been overwritten by then, so a caller must
    // not use it after false.
    return std::isfinite(out.x) && std::isfinite(out.y);
}

sFPos frameCentre(const TransformFrame& f) {
    sFPos c;
    if (intersectLines(f[7], f[5], f[4], f[6], c)) return c;
    // Reached when the frame is flat, for example with zero height, where all four midpoints lie
    // on one line.
    return {(f[7].x + f[5].x) / 2.0f, (f[4].y + f[6].y) / 2.0f};
}

void updateFrameMidpoints(TransformFrame& f) {
    auto mid = [](sFPos a, sFPos b) { return sFPos{(a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f}; };
    f[4] = mid(f[0], f[1]);
    f[5] = mid(f[1], f[2]);
    f[6] = mid(f[2], f[3]);
    f[7] = mid(f[3], f[0]);
    // Comes last because frameCentre reads the four midpoints. The anchor is left alone, so one
    // that was moved keeps its place.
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
    // Counted from 4 so that the step of two wraps within the midpoints: 7 gives 4 + (3 + 2) % 4 =
    // 5.
    if (marker >= 4 && marker < 8) return 4 + (marker - 4 + 2) % 4;
    return kMarkerNone;
}

bool markerHit(sFPos p, sFPos q, float r) {
    const int32_t px = roundSingle(p.x), py = roundSingle(p.y);
    return px >= roundSingle(q.x - r) && px < roundSingle(q.x + r) && py >= roundSingle(q.y - r) &&
           py < roundSingle(q.y + r);
}

int32_t hitTestFrame(const TransformFrame& f, sFPos p, float zoomScale) {
    // The reach is in paper pixels and shrinks as zoomScale grows: 5 at scale 2, 20 at scale 0.5.
    // zoomScale must not be 0.
    const float r = 10.0f / zoomScale;
    if (markerHit(p, f[kMarkerAnchor], r)) return kMarkerAnchor;
    for (int32_t i = 0; i < 8; ++i)
        if (markerHit(p, f[size_t(i)], r)) return i;
    return insideFrame(f, p) ? kMarkerInside : kMarkerOutside;
}

BilinearEdges bilinearEdges(sFPos e1, sFPos e2, sFPos e3) {
    // Eliminating t from the two mapping equations leaves a s^2 + b s + c = 0. a needs only the
    // edges, and is 0 for a parallelogram, where e2 is zero.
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
        // With a and b both 0 the equation no longer determines s.
        if (b == 0.0f) return false;
        roots[n++] = -c / b;
    } else {
        const float disc = b * b - be.a4 * c;
        if (disc < 0.0f) return false;
        const float q = std::sqrt(disc);
        roots[n++] = (-b + q) / be.a2;
        roots[n++] = (-b - q) / be.a2;
    }
    for (int32_t i = 0; i < n; ++i) {
        const float si = roots[i];
        // Written as a negated test so that a NaN root is skipped too.
        if (!(si >= 0.0f && si <= 1.0f)) continue;
        const float dx = e3.x + si * e2.x;
        float ti;
        // Either equation gives t, but an upright frame has dx = 0 and needs the y one. With e1
        // (10,0), e3 (0,5), e2 zero and the point (5,2), s is -25 / -50 = 0.5 and t is 2 / 5 =
        // 0.4.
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
    // How far corner 2 lies from where a parallelogram would put it.
    const sFPos e2{f[2].x - f[1].x - f[3].x + c0.x, f[2].y - f[1].y - f[3].y + c0.y};
    float s = 0, t = 0;
    return solveInverseBilinear(p.x - c0.x, p.y - c0.y, e1, e2, e3, s, t);
}

namespace {

// a x b in 16.16 with the product in 64 bits.
int64_t fixProduct(int64_t a, int64_t b) {
    // Two values with 16 fraction bits multiply to 32 of them; the shift restores 16. 1.5 x 2 is
    // 0x18000 * 0x20000 >> 16 = 0x30000.
    return (a * b) >> 16;
}

}  // namespace

// Scales along the paper's axes first and turns afterwards. The y scale comes before the x scale
// in the parameters, which is easy to swap by mistake.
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

bool calcProjectiveParams(const TransformFrame& shown, const TransformFrame& first,
                          ProjectiveParams& p) {
    constexpr int32_t n = 8;
    // Row 2i: u_i = a X + b Y + c - g X u_i - h Y u_i; row 2i + 1 the same for v_i.
    double m[n][n] = {};
    double rhs[n] = {};
    const sFPos o = first[0];
    for (int32_t i = 0; i < 4; ++i) {
        // Both frames are measured from first's corner 0, so a point given to applyProjective with
        // these coefficients needs the same origin subtracted.
        const double X = double(shown[size_t(i)].x) - o.x, Y = double(shown[size_t(i)].y) - o.y;
        const double u = double(first[size_t(i)].x) - o.x, v = double(first[size_t(i)].y) - o.y;
        double* ru = m[2 * i];
        double* rv = m[2 * i + 1];
        ru[0] = X, ru[1] = Y, ru[2] = 1, ru[6] = -X * u, ru[7] = -Y * u;
        rv[3] = X, rv[4] = Y, rv[5] = 1, rv[6] = -X * v, rv[7] = -Y * v;
        rhs[2 * i] = u;
        rhs[2 * i + 1] = v;
    }
    // inv := the inverse of m, built beside it.
    double inv[n][n] = {};
    for (int32_t i = 0; i < n; ++i) inv[i][i] = 1;
    for (int32_t col = 0; col < n; ++col) {
        int32_t piv = col;
        for (int32_t r = col + 1; r < n; ++r)
            if (std::fabs(m[r][col]) > std::fabs(m[piv][col])) piv = r;
        // The rows alternate between u and v, so m[1][1] starts as 0 and the row search is needed
        // even for a plain rectangle. p has not been written yet at this exit.
        if (m[piv][col] == 0) return false;
        if (piv != col) {
            std::swap(m[piv], m[col]);
            std::swap(inv[piv], inv[col]);
        }
        // Copied first, because the loop overwrites m[col][col] on its way; f below is copied for
        // the same reason.
        const double d = m[col][col];
        for (int32_t k = 0; k < n; ++k) {
            m[col][k] /= d;
            inv[col][k] /= d;
        }
        for (int32_t r = 0; r < n; ++r) {
            if (r == col || m[r][col] == 0) continue;
            const double f = m[r][col];
            for (int32_t k = 0; k < n; ++k) {
                m[r][k] -= f * m[col][k];
                inv[r][k] -= f * inv[col][k];
            }
        }
    }
    for (int32_t r = 0; r < n; ++r) {
        double sum = 0;
        for (int32_t k = 0; k < n; ++k) sum += inv[r][k] * rhs[k];
        p[size_t(r)] = float(sum);
    }
    return true;
}

bool applyProjective(const ProjectiveParams& p, float X, float Y, float& u, float& v) {
    const float den = p[6] * X + p[7] * Y + 1.0f;
    if (den == 0) return false;
    u = (p[0] * X + p[1] * Y + p[2]) / den;
    v = (p[3] * X + p[4] * Y + p[5]) / den;
    return true;
}

bool isConvexFrame(const TransformFrame& f) {
    int32_t sign = 0;
    for (size_t i = 0; i < 4; ++i) {
        const sFPos a = f[i], b = f[(i + 1) % 4], c = f[(i + 2) % 4];
        const double cross =
            (double(b.x) - a.x) * (double(c.y) - b.y) - (double(b.y) - a.y) * (double(c.x) - b.x);
        const int32_t s = cross > 0 ? 1 : cross < 0 ? -1 : 0;
        // Either direction round the frame passes, so a mirrored frame is still convex.
        if (s == 0 || (sign != 0 && s != sign)) return false;
        sign = s;
    }
    return true;
}
