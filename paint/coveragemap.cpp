/*
 * Fills integer maps with fixed-point values for circles and ellipses: how far each cell is
 * covered, or how far it lies from the centre relative to the edge. The shape's bounds choose the
 * lines to visit, a chord gives the span on each line, and walkSpan cuts the span into cells.
 * Cells that no span reaches are not written and keep what the caller put there. origin receives
 * the centre's cell counted from the first cell of the bounds, so a map can be placed without
 * knowing the bounds.
 */
#include "paint/coveragemap.h"

#include <cmath>
#include <cstdlib>

#include "foundation/fixedpoint.h"
#include "foundation/geometry.h"

namespace {

// Half a cell: it moves a line's edge to its centre, and a half extent below it means a shape
// narrower than one cell.
constexpr int32_t kHalf = 0x8000;
constexpr float kDegToRad = 0.017453292519943295769f;

// Adds in 64 bits and then limits the result, because a centre near the end of the 32-bit range
// plus a radius would overflow.
int32_t sum32(int64_t a, int64_t b) {
    return clampToInt32(a + b);
}

// Walks the cells crossed by the span a0..a1: f(lo, hi, single) gives the value of the cell
// whose covered part is lo..hi (single: the span lies within one cell).  At most n cells,
// stride apart.
template <class F>
int32_t walkSpan(int32_t a0, int32_t a1, int32_t n, int32_t stride, int32_t* p, F f) {
    if (n < 1 || p == nullptr) return 0;
    const int64_t i0 = fixFloor(a0);
    // The span 1.25 to 3.5 gives 4 - 1 = 3 cells, with covered parts of 0.75, 1 and 0.5. An empty
    // span such as 2 to 2 gives 0 and still writes one cell.
    const int64_t cells = int64_t(fixCeil(a1)) - i0;
    if (cells <= 1) {
        p[0] = f(a0, a1, true);
        return 1;
    }
    int32_t count = 0;
    int64_t left = cells;
    int64_t lo = a0;
    int64_t hi = (i0 + 1) * FIX_ONE;
    const auto put = [&](int64_t l, int64_t h) {
        p[int64_t(count) * stride] = f(l, h, false);
        ++count;
        --left;
    };
    put(lo, hi);
    // Stops one cell short, since the last cell ends at a1 and not at a cell border; it is put
    // after the loop, if n still has room for it.
    while (count < n && left > 1) {
        lo = hi;
        hi = lo + FIX_ONE;
        put(lo, hi);
    }
    if (count < n && left > 0) put(hi, a1);
    return count;
}

// How one map is walked: runs along one axis (nAlong cells, sAlong apart), one run per line
// across it (nAcross lines, sAcross apart).
struct Axes {
    int32_t nAlong;
    int32_t nAcross;
    int32_t sAlong;
    int32_t sAcross;
};

Axes rowAxes(sSize s) {
    return {s.x, s.y, 1, s.x};
}
Axes colAxes(sSize s) {
    return {s.y, s.x, s.x, 1};
}

bool mapUsable(const int32_t* map, sSize s) {
    return map != nullptr && s.x > 0 && s.y > 0;
}

// The weight of the line k of the lines b0..b1 that a shape of centre c and half extent r
// crosses: the covered part of the first and of the last line, 1.0 between.
int32_t lineWeight(int32_t k, int32_t b0, int32_t b1, int32_t c, int32_t r) {
    if (k == b0) return clampToInt32(int64_t(b0 + 1) * FIX_ONE - (int64_t(c) - r));
    if (k == b1) return clampToInt32(int64_t(c) + r - int64_t(b1) * FIX_ONE);
    return FIX_ONE;
}

// The area map along the axes: ca, cb the centre along and across, ra, rb the half extents,
// chord(d, e0, e1) the chord of the line at centre-relative offset d.  oa, ob receive the
// origin along and across.
template <class Chord>
void areaMap(int32_t* map, const Axes& ax, int32_t ca, int32_t cb, int32_t ra, int32_t rb,
             int32_t& oa, int32_t& ob, Chord chord) {
    const SCoverageBounds b = coverageBounds(ca, cb, ra, rb);
    oa = fixFloor(ca) - b.x0;
    if (ra < kHalf) {
        ob = 0;
        spanCoverage(sum32(ca, -int64_t(ra)), sum32(ca, ra), kHalf, ax.nAlong, ax.sAlong, map);
        return;
    }
    ob = fixFloor(cb) - b.y0;
    for (int64_t k = b.y0; k <= b.y1 && k - b.y0 < ax.nAcross; ++k) {
        const int32_t weight = lineWeight(int32_t(k), b.y0, b.y1, cb, rb);
        const int32_t d = clampToInt32(k * FIX_ONE - cb + kHalf);
        int32_t e0 = 0;
        int32_t e1 = 0;
        if (!chord(d, e0, e1)) continue;
        const int32_t s0 = sum32(ca, e0);
        const int64_t at = int64_t(fixFloor(s0)) - b.x0;
        // A map narrower than the shape can end before the chord starts, and p would then point
        // outside this line.
        if (at < 0 || at >= ax.nAlong) continue;
        int32_t* p = map + (k - b.y0) * ax.sAcross + at * ax.sAlong;
        // Only the cells left on this line are offered, so a long chord is cut off instead of
        // running on into the next line.
        spanCoverage(s0, sum32(ca, e1), weight, ax.nAlong - int32_t(at), ax.sAlong, p);
    }
}

// The circle's chord at offset d: +-sqrt(R^2 - d^2) when that is positive.
struct CircleChord {
    float R2;
    bool operator()(int32_t d, int32_t& e0, int32_t& e1) const {
        const float df = fixToFloat(d);
        const float w2 = R2 - df * df;
        // The negated test also turns away NaN, which a plain w2 <= 0 would let through to the
        // square root.
        if (!(w2 > 0.0f)) return false;
        e1 = floatToFix(std::sqrt(w2));
        e0 = -e1;
        return true;
    }
};

float radiusSquared(int32_t r) {
    const float R = fixToFloat(r);
    return R * R;
}

}  // namespace

// Prepares the ellipse whose edge is AA*x^2 + BB*x*y + CC*y^2 = DD around its centre; w and h are
// its half extents along x and y after turning. For a 10, flat 50 and deg 0, b is 5, AA 25, CC
// 100, DD 2500 and det 10000, which gives w 10 and h 5. flat is raised to at least 1 because it is
// a divisor; a is one too and must not be 0.
void setupEllipseParam(SEllipseParam& p, float a, int32_t flat, int32_t deg) {
    if (flat < 1) flat = 1;
    p.Flat = float(flat) / 100.0f;
    p.IFlat = 100.0f / float(flat);
    p.a = a;
    p.b = a * p.Flat;
    p.rad = float(deg) * kDegToRad;
    p.sn = std::sin(p.rad);
    p.cn = std::cos(p.rad);
    const float a2 = p.a * p.a;
    const float b2 = p.b * p.b;
    p.AA = a2 * p.sn * p.sn + b2 * p.cn * p.cn;
    p.BB = 2.0f * (a2 - b2) * p.sn * p.cn;
    p.CC = a2 * p.cn * p.cn + b2 * p.sn * p.sn;
    p.DD = a2 * b2;
    p.det = 4.0f * p.AA * p.CC - p.BB * p.BB;
    p.w = std::sqrt(4.0f * p.CC * p.DD / p.det);
    p.h = std::sqrt(4.0f * p.AA * p.DD / p.det);
    p.IR = 1.0f / p.a;
}

SCoverageBounds coverageBounds(int32_t cx, int32_t cy, int32_t rx, int32_t ry) {
    SCoverageBounds b;
    b.area = {sum32(cx, -int64_t(rx)), sum32(cy, -int64_t(ry)), sum32(cx, rx), sum32(cy, ry)};
    b.x0 = fixFloor(b.area.x0);
    b.y0 = fixFloor(b.area.y0);
    // The last cell is inclusive: a right edge at exactly 4.0 touches cell 3 but not cell 4.
    b.x1 = fixCeil(b.area.x1) - 1;
    b.y1 = fixCeil(b.area.y1) - 1;
    return b;
}

int32_t spanCoverage(int32_t a0, int32_t a1, int32_t v, int32_t n, int32_t stride, int32_t* p) {
    return walkSpan(a0, a1, n, stride, p,
                    [v](int64_t lo, int64_t hi, bool) { return fixMul(clampToInt32(hi - lo), v); });
}

// d2 is the squared offset across the run, in cells and not in fixed point. A point on the edge
// gives 1.0; larger results are not capped here, unlike in ellipseDistance.
int32_t circleDistance(int32_t dx, float invR, float d2) {
    const float x = fixToFloat(dx);
    return floatToFix(std::sqrt(x * x + d2) * invR);
}

int32_t distanceSpan(int32_t c, int32_t a0, int32_t a1, int32_t n, int32_t stride, float invR,
                     float d2, int32_t* p) {
    return walkSpan(a0, a1, n, stride, p, [=](int64_t lo, int64_t hi, bool) {
        // Measured at the middle of the covered part, not of the cell: for c 2.5 and the part 1.25
        // to 2 the offset is 1.625 - 2.5 = -0.875.
        return circleDistance(clampToInt32(lo + (hi - lo) / 2 - c), invR, d2);
    });
}

void circleAreaMapRows(int32_t* map, sSize size, int32_t cx, int32_t cy, int32_t r, sPos& origin) {
    if (!mapUsable(map, size)) return;
    areaMap(map, rowAxes(size), cx, cy, r, r, origin.X, origin.Y, CircleChord{radiusSquared(r)});
}

void circleAreaMapCols(int32_t* map, sSize size, int32_t cx, int32_t cy, int32_t r, sPos& origin) {
    if (!mapUsable(map, size)) return;
    // Runs go down the columns, so the y values take the places along the run and the x values
    // those across it.
    areaMap(map, colAxes(size), cy, cx, r, r, origin.Y, origin.X, CircleChord{radiusSquared(r)});
}

void circleDistanceMap(int32_t* map, sSize size, int32_t cx, int32_t cy, int32_t r, bool dirX,
                       sPos& origin) {
    if (!mapUsable(map, size)) return;
    const SCoverageBounds b = coverageBounds(cx, cy, r, r);
    origin = {fixFloor(cx) - b.x0, fixFloor(cy) - b.y0};
    const float invR = 1.0f / fixToFloat(r);
    // dirX matters only for such a small circle, whose single run goes through the centre along a
    // row or down a column. Larger ones are walked by rows either way.
    if (r < kHalf) {
        if (dirX) {
            origin.Y = 0;
            distanceSpan(cx, b.area.x0, b.area.x1, size.x, 1, invR, 0.0f, map);
        } else {
            origin.X = 0;
            distanceSpan(cy, b.area.y0, b.area.y1, size.y, size.x, invR, 0.0f, map);
        }
        return;
    }
    const float R2 = radiusSquared(r);
    for (int64_t k = b.y0; k <= b.y1 && k - b.y0 < size.y; ++k) {
        const float dy = fixToFloat(clampToInt32(k * FIX_ONE - cy + kHalf));
        const float d2 = dy * dy;
        if (!(R2 - d2 > 0.0f)) continue;
        const int32_t g = floatToFix(std::sqrt(R2 - d2));
        const int32_t s0 = sum32(cx, -int64_t(g));
        const int64_t at = int64_t(fixFloor(s0)) - b.x0;
        if (at < 0 || at >= size.x) continue;
        distanceSpan(cx, s0, sum32(cx, g), size.x - int32_t(at), 1, invR, d2,
                     map + (k - b.y0) * size.x + at);
    }
}

// Solves the edge equation for one coordinate with the other fixed at t: for x when rows is set,
// else for y. With the ellipse of a 10 and b 5, unturned, t 3 gives disc 250000 - 90000 = 160000,
// s 400 and the ends -8 and 8.
bool ellipseChord(const SEllipseParam& p, int32_t t, bool rows, int32_t& e0, int32_t& e1) {
    const float A = rows ? p.AA : p.CC;
    const float k = 1.0f / (2.0f * A);
    const float y = fixToFloat(t);
    const float disc = -p.det * y * y + 4.0f * A * p.DD;
    if (!(disc >= 0.0f)) return false;
    const float s = std::sqrt(disc);
    e0 = floatToFix((-p.BB * y - s) * k);
    e1 = floatToFix((-p.BB * y + s) * k);
    return true;
}

// Turns the offset into the ellipse's own axes and stretches the short one by IFlat, which makes
// the edge a circle of radius a. With a 10 and b 5, unturned, the point (0, 5) becomes 10 and so
// 1.0, the highest value returned.
int32_t ellipseDistance(const SEllipseParam& p, int32_t x, int32_t y) {
    const float xf = fixToFloat(x);
    const float yf = fixToFloat(y);
    const float u = xf * p.cn - yf * p.sn;
    const float v = (xf * p.sn + yf * p.cn) * p.IFlat;
    const int32_t d = floatToFix(std::sqrt(u * u + v * v) * p.IR);
    return d < FIX_ONE ? d : FIX_ONE;
}

int32_t ellipseDistanceSpan(const SEllipseParam& p, int32_t s0, int32_t e1, int32_t y, int32_t n,
                            int32_t* dst) {
    // Unlike distanceSpan this subtracts no centre, so s0 and e1 must already be relative to it.
    return walkSpan(s0, e1, n, 1, dst, [&](int64_t lo, int64_t hi, bool single) {
        // A span within one cell is measured at half its length from the centre.
        const int64_t x = single ? (hi - lo) / 2 : lo + (hi - lo) / 2;
        return ellipseDistance(p, clampToInt32(x), y);
    });
}

namespace {

struct EllipseChord {
    const SEllipseParam& p;
    int32_t limit;
    bool rows;
    bool operator()(int32_t d, int32_t& e0, int32_t& e1) const {
        // Widened before abs, because the lowest 32-bit value has no positive counterpart. limit
        // is the half extent across the lines.
        return std::abs(int64_t(d)) < limit && ellipseChord(p, d, rows, e0, e1);
    }
};

}  // namespace

void ellipseAreaMapRows(int32_t* map, sSize size, int32_t cx, int32_t cy, const SEllipseParam& p,
                        sPos& origin) {
    if (!mapUsable(map, size)) return;
    const int32_t rx = floatToFix(p.w);
    const int32_t ry = floatToFix(p.h);
    areaMap(map, rowAxes(size), cx, cy, rx, ry, origin.X, origin.Y, EllipseChord{p, ry, true});
}

void ellipseAreaMapCols(int32_t* map, sSize size, int32_t cx, int32_t cy, const SEllipseParam& p,
                        sPos& origin) {
    if (!mapUsable(map, size)) return;
    const int32_t rx = floatToFix(p.w);
    const int32_t ry = floatToFix(p.h);
    // The roles swap as for the circle, and rx is now both the extent across and the chord's
    // limit.
    areaMap(map, colAxes(size), cy, cx, ry, rx, origin.Y, origin.X, EllipseChord{p, rx, false});
}

void ellipseDistanceMap(int32_t* map, sSize size, int32_t cx, int32_t cy, const SEllipseParam& p,
                        bool dirX, sPos& origin) {
    if (!mapUsable(map, size)) return;
    const int32_t rx = floatToFix(p.w);
    const int32_t ry = floatToFix(p.h);
    const SCoverageBounds b = coverageBounds(cx, cy, rx, ry);
    origin = {fixFloor(cx) - b.x0, fixFloor(cy) - b.y0};
    if (rx < kHalf) {
        if (dirX) {
            origin.Y = 0;
            distanceSpan(cx, b.area.x0, b.area.x1, size.x, 1, p.IR, 0.0f, map);
        } else {
            origin.X = 0;
            distanceSpan(cy, sum32(cy, -int64_t(rx)), sum32(cy, rx), size.y, size.x, p.IR, 0.0f,
                         map);
        }
        return;
    }
    const EllipseChord chord{p, ry, true};
    for (int64_t k = b.y0; k <= b.y1 && k - b.y0 < size.y; ++k) {
        const int32_t y = clampToInt32(k * FIX_ONE - cy + kHalf);
        int32_t e0 = 0;
        int32_t e1 = 0;
        if (!chord(y, e0, e1)) continue;
        const int32_t start = sum32(cx, e0);
        const int64_t at = int64_t(fixFloor(start)) - b.x0;
        if (at < 0 || at >= size.x) continue;
        // The left edge of the chord's first cell, relative to the centre: cx 2.5 and e0 -1.25
        // start at 1.25, so s0 is -1.25 - 0.25 = -1.5.
        const int32_t s0 = clampToInt32(int64_t(e0) - fixFrac(start));
        ellipseDistanceSpan(p, s0, e1, y, size.x - int32_t(at), map + (k - b.y0) * size.x + at);
    }
}
