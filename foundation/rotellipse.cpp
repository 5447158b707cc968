/*
 * Builds an ellipse from the two ends of a diameter and a third point, then finds where it meets
 * integer rows or lists points along it. initRotEllipse must succeed first: it derives the conic
 * coefficients and the row range and sets enable, without which the row query reports nothing.
 * rotEllipseToPolyline does this on a local ellipse, then either subdivides a quarter arc and
 * mirrors it or asks for the crossings row by row. Both paths collect into a vector and copy to
 * the output array at the end.
 */
#include "foundation/rotellipse.h"

#include <cmath>
#include <vector>

#include "foundation/geometry.h"

namespace {

constexpr double kHalfPi = 1.5707963267948966;
// Arc parameters closer than this are not split any further.
constexpr float kMinParamStep = 1.0f / 1024.0f;

bool finite(float v) {
    return std::isfinite(v);
}

// The point of parameter t of the quarter arc, relative to the centre.
sFPos arcPoint(const SRotEllipse& e, float t) {
    // Uses just b1.x and c1.y, so the curve is right only for axis-aligned ellipses: t = 0 gives
    // (b1.x, 0) and t = 1 practically (0, c1.y).
    const double a = double(t) * kHalfPi;
    return {float(std::cos(a) * double(e.b1.x)), float(std::sin(a) * double(e.c1.y))};
}

// Appends the points strictly between (t0, q0) and (t1, q1), t0 < t1, in order of t.
void splitArc(const SRotEllipse& e, float t0, sFPos q0, float t1, sFPos q1,
              std::vector<sFPos>& out) {
    // Halving from 1 makes steps of 1/1024 the last that can split, so the recursion is bounded
    // for an ellipse of any size.
    if (t1 - t0 < kMinParamStep) return;
    const float tm = float((double(t0) + double(t1)) / 2.0);
    const sFPos qm = arcPoint(e, tm);
    const double cx = (double(q0.x) + double(q1.x)) / 2.0;
    const double cy = (double(q0.y) + double(q1.y)) / 2.0;
    // For a circle of radius 100, the first chord lies 29.3 from the arc and splits; at 1/16 of
    // the quarter the gap is about 0.12 and splitting stops.
    const double dist = std::hypot(double(qm.x) - cx, double(qm.y) - cy);
    if (dist < double(kEllipseTolerance)) return;
    splitArc(e, t0, q0, tm, qm, out);
    out.push_back(qm);
    splitArc(e, tm, qm, t1, q1, out);
}

bool storePoints(SDynArray& out, const std::vector<sFPos>& pts) {
    // No points is a valid result: an ellipse spanning y 0.2 to 0.8 crosses no integer row.
    if (pts.empty()) {
        freeDynArray(out);
        return true;
    }
    if (!allocDynArray(out, int32_t(sizeof(sFPos)), int32_t(pts.size()))) return false;
    sFPos* dst = out.items<sFPos>();
    for (size_t i = 0; i < pts.size(); ++i) dst[i] = pts[i];
    return true;
}

}  // namespace

void clearRotEllipse(SRotEllipse& e) {
    e = SRotEllipse{};
}

bool initRotEllipse(SRotEllipse& e, sFPos p0, sFPos p1, sFPos p2) {
    clearRotEllipse(e);
    e.a0 = p0;
    e.b0 = p1;
    e.c0 = p2;
    e.o1 = {float((double(p0.x) + double(p1.x)) / 2.0), float((double(p0.y) + double(p1.y)) / 2.0)};
    e.a1 = {p0.x - e.o1.x, p0.y - e.o1.y};
    e.b1 = {p1.x - e.o1.x, p1.y - e.o1.y};
    e.c1 = {p2.x - e.o1.x, p2.y - e.o1.y};
    e.det = float(double(e.a1.x) * e.c1.y - double(e.a1.y) * e.c1.x);
    // This exit keeps the points and det but leaves enable false; the later one clears everything.
    if ((p0.x == p1.x && p0.y == p1.y) || e.det == 0 || !finite(e.det)) return false;

    const sFPos a = e.a1;
    const sFPos c = e.c1;
    e.A2 = float(double(a.x) * a.x + double(a.y) * a.y);
    e.B2 = float(double(c.x) * c.x + double(c.y) * c.y);
    const float I = float(double(a.x) * c.x + double(a.y) * c.y);
    const double det2 = double(e.det) * e.det;
    // The longer of a1 and c1 is taken as a semi-axis, and the other is solved so that the curve
    // passes through the remaining point. With p0 (2,0), p1 (-2,0), p2 (0,3): det 6, B2 9, A2 36/9
    // = 4, L 9, M 0, N 4, P 324, Q 36, k1 3.
    if (e.B2 >= e.A2) {
        // c1 is the longer vector: it gives one axis, A2 the other.
        e.A2 = float(std::fabs(det2 / (double(e.B2) - double(I) * I / e.B2)));
        const double r = double(e.A2) / e.B2;
        e.L = float(double(c.y) * c.y + double(c.x) * c.x * r);
        e.M = float(double(c.y) * c.x * (r - 1.0));
        e.N = float(double(c.x) * c.x + double(c.y) * c.y * r);
    } else {
        e.B2 = float(std::fabs(det2 / (double(e.A2) - double(I) * I / e.A2)));
        const double r = double(e.B2) / e.A2;
        e.L = float(double(a.y) * a.y + double(a.x) * a.x * r);
        e.M = float(double(a.y) * a.x * (r - 1.0));
        e.N = float(double(a.x) * a.x + double(a.y) * a.y * r);
    }
    e.P = float(double(e.L) * e.A2 * e.B2);
    e.Q = float(double(e.L) * e.N - double(e.M) * e.M);
    e.k1 = float(std::sqrt(double(e.P) / e.Q));
    e.rngFY = {e.o1.y - e.k1, e.o1.y + e.k1};
    if (!finite(e.L) || e.L == 0 || !finite(e.M) || !finite(e.P) || !finite(e.Q) || !finite(e.k1) ||
        !finite(e.rngFY.min) || !finite(e.rngFY.max)) {
        clearRotEllipse(e);
        return false;
    }
    // Rounding outward can include end rows that miss the curve: 0.2 to 3.7 becomes 0 to 4.
    e.rngY = {saturateToInt32(std::floor(double(e.rngFY.min))),
              saturateToInt32(std::ceil(double(e.rngFY.max)))};
    e.enable = true;
    return true;
}

int32_t rotEllipseRowCrossings(const SRotEllipse& e, int32_t y, sFPos out[2]) {
    if (!e.enable) return 0;
    const float fy = float(y);
    const float d = fy - e.o1.y;
    // Discriminant of the conic solved for x at height d. At exactly k1 it is forced to 0, since
    // rounding could otherwise turn the touching row into a miss or two points.
    float c = std::fabs(d) == e.k1 ? 0.0f : float(double(e.P) - double(d) * d * e.Q);
    if (c < 0) return 0;
    const float dm = float(double(d) * e.M);
    if (c > 0) {
        const float s = float(std::sqrt(double(c)));
        if (s > 0) {
            // L is positive here, so subtracting the root gives the left crossing. In the example
            // above, row 0 has s = 18 and x = -2 and 2.
            out[0] = {float(double(e.o1.x) + (-double(dm) - s) / e.L), fy};
            out[1] = {float(double(e.o1.x) + (double(s) - dm) / e.L), fy};
            return 2;
        }
    }
    out[0] = {float(double(e.o1.x) - double(dm) / e.L), fy};
    return 1;
}

bool rotEllipseToPolyline(SDynArray& out, sFPos p0, sFPos p1, bool polyline, int32_t& count,
                          sFPos p2) {
    count = 0;
    SRotEllipse e;
    if (!initRotEllipse(e, p0, p1, p2)) {
        freeDynArray(out);
        return false;
    }
    std::vector<sFPos> pts;
    if (polyline) {
        std::vector<sFPos> quarter;
        const sFPos q0 = arcPoint(e, 0.0f);
        const sFPos q1 = arcPoint(e, 1.0f);
        quarter.push_back(q0);
        splitArc(e, 0.0f, q0, 1.0f, q1, quarter);
        quarter.push_back(q1);
        const size_t n = quarter.size();
        pts.reserve(4 * (n - 1));
        const float ox = e.o1.x;
        const float oy = e.o1.y;
        // Each quarter omits its final point because the next begins with it, and the last omits
        // the starting point. With n = 17 this gives 64 distinct positions in the list.
        for (size_t i = 0; i + 1 < n; ++i) pts.push_back({ox + quarter[i].x, oy + quarter[i].y});
        for (size_t i = n - 1; i > 0; --i) pts.push_back({ox - quarter[i].x, oy + quarter[i].y});
        for (size_t i = 0; i + 1 < n; ++i) pts.push_back({ox - quarter[i].x, oy - quarter[i].y});
        for (size_t i = n - 1; i > 0; --i) pts.push_back({ox + quarter[i].x, oy - quarter[i].y});
    } else {
        // Counted in 64 bits because the saturated row limits can span more than an int32_t holds.
        const int64_t rows = int64_t(e.rngY.max) - e.rngY.min + 1;
        if (rows > kMaxEllipseRows) {
            freeDynArray(out);
            return false;
        }
        pts.reserve(size_t(2 * rows));
        sFPos row[2];
        for (int32_t y = e.rngY.min; y <= e.rngY.max; ++y) {
            const int32_t k = rotEllipseRowCrossings(e, y, row);
            for (int32_t i = 0; i < k; ++i) pts.push_back(row[i]);
        }
    }
    if (!storePoints(out, pts)) {
        freeDynArray(out);
        return false;
    }
    count = int32_t(pts.size());
    return true;
}

void rangeOfX(sFRange& range, const sFPos* points, int32_t n) {
    if (points == nullptr || n <= 0) return;
    // Seeding from the first point discards the caller's previous range instead of widening it.
    range = {points[0].x, points[0].x};
    for (int32_t i = 1; i < n; ++i) {
        if (points[i].x < range.min) range.min = points[i].x;
        if (points[i].x > range.max) range.max = points[i].x;
    }
}
