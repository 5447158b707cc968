// The anti-aliased circles, rings, ellipses and lines of the drawing surface.

#include <algorithm>
#include <cmath>

#include "foundation/geometry.h"
#include "ui/colorconversions.h"
#include "ui/memorygraphic.h"

namespace {

// The blend model over every pixel of the clipped box (x, y, w, h) with the coverage
// cover(x, y): nothing at 0 or below, full strength from 1.
template <class Cover>
void paintCoverage(TMemoryGraphic& g, int32_t x, int32_t y, int32_t w, int32_t h, TColor32 color,
                   TBlendProc BlendRGB, TBlendProc BlendA, Cover cover) {
    // Coordinates are those of the surface, not of the box: the row starts at column 0 and cover
    // receives the same i and j. Covers may return values below 0 or above 1, as the test and the
    // limit here take care of both.
    for (int32_t j = y; j < y + h; ++j) {
        TColor32* row = g.Seek(0, j);
        for (int32_t i = x; i < x + w; ++i) {
            const double k = cover(i, j);
            if (k > 0) paintColor32(row[i], color, float(std::min(k, 1.0)), BlendRGB, BlendA);
        }
    }
}

int32_t floorInt(double v) {
    // Rounds down before narrowing, so -0.5 becomes -1 where a plain cast would give 0. Saturating
    // keeps huge coordinates within 32 bits.
    return saturateToInt32(std::floor(v));
}

int32_t ceilInt(double v) {
    return saturateToInt32(std::ceil(v));
}

// An ellipse by its foci: the long radius a (at least 1), the short one b and the foci.
struct Ellipse {
    double a, b;
    double f1x, f1y, f2x, f2y;

    Ellipse(TPointSingle c, double ra, double rb, double radian) {
        // Sorting the radii keeps a * a - b * b from going negative under the root. The foci then
        // lie at distance f on both sides of the centre, along radian.
        a = std::max(ra, rb);
        b = std::min(ra, rb);
        const double f = std::sqrt(a * a - b * b);
        const double cs = std::cos(radian), sn = std::sin(radian);
        f1x = c.x + f * cs;
        f1y = c.y + f * sn;
        f2x = c.x - f * cs;
        f2y = c.y - f * sn;
    }
    double coverage(double x, double y) const {
        const double d1 = std::hypot(x - f1x, y - f1y), d2 = std::hypot(x - f2x, y - f2y);
        // On the outline d1 + d2 equals 2a, which gives 1. The factor a / (2b) makes the fade
        // about one pixel wide at the short ends: with a = 5, b = 3, the point 3.5 above the
        // centre gets about 0.48. For a circle it reduces to radius - distance + 1. b must be
        // above 0.
        return (2 * a - d1 - d2) * a / (2 * b) + 1;
    }
};

// The ellipse's radii raised to 1.
Ellipse outerEllipse(TPointSingle c, TPointSingle r, float radian) {
    // Keeps b at 1 or more, so coverage never divides by zero for these ellipses, even with radii
    // of 0 or less.
    return Ellipse(c, std::max(double(r.x), 1.0), std::max(double(r.y), 1.0), radian);
}

}  // namespace

// Joins the outer and inner edge of a ring. Where one edge is fully covered the other decides
// alone, and the product counts only where both are partial. The result can be negative or above
// 1, so callers have to limit it.
double ringCoverage(double outer, double inner) {
    if (inner > 1) return outer;
    if (outer < 0) return 0;
    if (outer > 1) return inner;
    return inner * outer;
}

bool TMemoryGraphic::FillCircle(TPointSingle Center, float Radius, TColor32 AColor,
                                TBlendProc BlendRGB, TBlendProc BlendA) {
    // The two extra pixels make room for the rim, which fades out beyond Radius.
    const int32_t side = ceilInt(2 * double(Radius)) + 2;
    int32_t x, y, w, h;
    if (!CalcDrawRect(floorInt(Center.x - double(Radius) - 0.5),
                      floorInt(Center.y - double(Radius) - 0.5), side, side, x, y, w, h))
        return false;
    paintCoverage(*this, x, y, w, h, AColor, BlendRGB, BlendA, [&](int32_t i, int32_t j) {
        // A pixel at exactly Radius is still full, and one half a pixel further out gets 0.5.
        return Radius - std::hypot(i - double(Center.x), j - double(Center.y)) + 1;
    });
    return true;
}

bool TMemoryGraphic::FillCircle(TPoint Pos, int32_t Diameter, TColor32 AColor, TBlendProc BlendRGB,
                                TBlendProc BlendA) {
    int32_t x, y, w, h;
    if (!CalcDrawRect(Pos.X, Pos.Y, Diameter, Diameter, x, y, w, h)) return false;
    const int32_t n = std::min(w, h);
    // The circle is fitted to the shorter clipped side and centred on pixel indices, so 4 pixels
    // have their centre at 1.5.
    const double c = (n - 1) / 2.0;
    paintCoverage(*this, x, y, n, n, AColor, BlendRGB, BlendA,
                  [&](int32_t i, int32_t j) { return c - std::hypot(i - x - c, j - y - c) + 1; });
    return true;
}

bool TMemoryGraphic::DrawCircle(TPoint Pos, int32_t Diameter, int32_t EdgeWidth, TColor32 AColor,
                                TBlendProc BlendRGB, TBlendProc BlendA) {
    int32_t x, y, w, h;
    if (!CalcDrawRect(Pos.X, Pos.Y, Diameter, Diameter, x, y, w, h)) return false;
    const int32_t n = std::min(w, h);
    const double c = (n - 1) / 2.0;
    const double innerRadius = c - EdgeWidth;
    // An edge as wide as the radius leaves no hole: 5 pixels with EdgeWidth 2 give an inner radius
    // of 0 and are filled.
    if (innerRadius <= 0) return FillCircle(Pos, Diameter, AColor, BlendRGB, BlendA);
    paintCoverage(*this, x, y, n, n, AColor, BlendRGB, BlendA, [&](int32_t i, int32_t j) {
        const double d = std::hypot(i - x - c, j - y - c);
        // With EdgeWidth 1 the ring is full at distance c and falls to 0 one pixel to either side.
        return d < innerRadius ? 0.0 : ringCoverage(c - d + 1, d - innerRadius);
    });
    return true;
}

bool TMemoryGraphic::FillEllipse(TPointSingle Center, TPointSingle Radius, float Radian,
                                 TColor32 AColor, TBlendProc BlendRGB, TBlendProc BlendA) {
    const Ellipse e = outerEllipse(Center, Radius, Radian);
    // The box is a square on the long radius, so it does not depend on the rotation.
    const int32_t side = ceilInt(2 * e.a + 2);
    int32_t x, y, w, h;
    if (!CalcDrawRect(floorInt(Center.x - e.a - 0.5), floorInt(Center.y - e.a - 0.5), side, side, x,
                      y, w, h))
        return false;
    paintCoverage(*this, x, y, w, h, AColor, BlendRGB, BlendA,
                  [&](int32_t i, int32_t j) { return e.coverage(i, j); });
    return true;
}

bool TMemoryGraphic::FillEllipse(TPointSingle Center, TPointSingle Radius, float MinRad,
                                 float Radian, TColor32 ACol1, TColor32 ACol2, TBlendProc BlendRGB,
                                 TBlendProc BlendA) {
    // ACol1 is the inner colour and ACol2 the outer. When the inner ellipse fills the whole shape,
    // or is too small to see, a single fill is enough.
    if (MinRad >= 1) return FillEllipse(Center, Radius, Radian, ACol1, BlendRGB, BlendA);
    const Ellipse e = outerEllipse(Center, Radius, Radian);
    // Also catches a MinRad of 0 or below, and keeps the inner b large enough for coverage to
    // divide by.
    if (e.b * MinRad < 1.0 / 255)
        return FillEllipse(Center, Radius, Radian, ACol2, BlendRGB, BlendA);
    const Ellipse inner(Center, e.a * MinRad, e.b * MinRad, Radian);
    const int32_t side = ceilInt(2 * e.a) + 2;
    int32_t x, y, w, h;
    if (!CalcDrawRect(floorInt(Center.x - e.a - 0.5), floorInt(Center.y - e.a - 0.5), side, side, x,
                      y, w, h))
        return false;
    for (int32_t j = y; j < y + h; ++j) {
        for (int32_t i = x; i < x + w; ++i) {
            const double k = e.coverage(i, j);
            if (k <= 0) continue;
            const double m = inner.coverage(i, j);
            // m is the coverage of the inner ellipse. Between 0 and 1 the pixel straddles the
            // colour border, so ACol1 is blended over ACol2 by m first, and only the result is
            // faded by the outer coverage k.
            TColor32 c = m <= 0 ? ACol2 : ACol1;
            if (m > 0 && m < 1) {
                c = ACol2;
                blendColor32(c, ACol1, float(m), float(m), BlendRGB, BlendA);
            }
            paintColor32(*Seek(i, j), c, float(std::min(k, 1.0)), BlendRGB, BlendA);
        }
    }
    return true;
}

bool TMemoryGraphic::GradientEllipse(TPointSingle Center, TPointSingle Radius, float Radian,
                                     TColor32 AColor, TMapProc Map, float AFlat, float AAdd,
                                     TBlendProc BlendRGB, TBlendProc BlendA) {
    // Tested here because outerEllipse would raise such radii to 1 and draw something.
    if (Radius.x <= 0 || Radius.y <= 0) return false;
    const Ellipse e = outerEllipse(Center, Radius, Radian);
    const int32_t side = ceilInt(2 * e.a) + 2;
    int32_t x, y, w, h;
    if (!CalcDrawRect(floorInt(Center.x - e.a - 0.5), floorInt(Center.y - e.a - 0.5), side, side, x,
                      y, w, h))
        return false;
    // Either value at 1 or more skips the map and paints the ellipse solid.
    const bool plain = AFlat >= 1 || AAdd >= 1;
    const double cs = std::cos(double(Radian)), sn = std::sin(double(Radian));
    const double stretch = (e.a + 2) / (e.b + 2);
    paintCoverage(*this, x, y, w, h, AColor, BlendRGB, BlendA, [&](int32_t i, int32_t j) {
        const double k = std::min(e.coverage(i, j), 1.0);
        if (plain || k <= 0) return k;
        const double dx = i - double(Center.x), dy = j - double(Center.y);
        // Turns the offset back by Radian, so u runs along the ellipse and v across it. The
        // stretch makes the ellipse a circle: with a = 10, b = 4 it is 12 / 6 = 2.
        const double u = dx * cs + dy * sn, v = (dy * cs - dx * sn) * stretch;
        // 0 at the centre and 1 two pixels beyond the radii: in that example u = 12 and an
        // unstretched v of 6 both give 1.
        const double t = std::sqrt(u * u + v * v) / (e.a + 2);
        return k * calcAirMapValue(Map, float(t), AFlat, AAdd);
    });
    return true;
}

bool TMemoryGraphic::GradientEllipse(TPointSingle Center, TPointSingle Radius, float Radian,
                                     TColor32 AColor, TBlendProc BlendRGB, TBlendProc BlendA) {
    // Here a is the short radius and c the long one. They are not raised to 1, so a has to be
    // above 0 for the division by it.
    const double a = std::min(Radius.x, Radius.y), c = std::max(Radius.x, Radius.y);
    if (a <= 0) return false;
    const int32_t side = ceilInt(2 * c) + 2;
    int32_t x, y, w, h;
    if (!CalcDrawRect(floorInt(Center.x - c - 0.5), floorInt(Center.y - c - 0.5), side, side, x, y,
                      w, h))
        return false;
    const double cs = std::cos(double(Radian)), sn = std::sin(double(Radian));
    paintCoverage(*this, x, y, w, h, AColor, BlendRGB, BlendA, [&](int32_t i, int32_t j) {
        const double dx = i - double(Center.x), dy = j - double(Center.y);
        const double u = dx * cs + dy * sn, v = (dy * cs - dx * sn) * c / a;
        // Falls in a straight line from 1 at the centre to 0 at the outline and goes negative
        // outside, where paintCoverage skips it. With a = 4, c = 8, a point 2 off the long axis
        // counts as 4 away and gets 0.5.
        return (c - std::sqrt(u * u + v * v)) / c;
    });
    return true;
}

bool TMemoryGraphic::DrawLine(TPointSingle Pos0, TPointSingle Pos1, TColor32 AColor,
                              TBlendProc BlendRGB, TBlendProc BlendA) {
    if (!GetPrepared()) return false;
    // The bounding box, its last column and row included, clipped to the surface.
    const int64_t x0 = std::max<int64_t>(floorInt(std::min(Pos0.x, Pos1.x)), 0);
    const int64_t y0 = std::max<int64_t>(floorInt(std::min(Pos0.y, Pos1.y)), 0);
    const int64_t x1 = std::min<int64_t>(ceilInt(std::max(Pos0.x, Pos1.x)), FWidth - 1);
    const int64_t y1 = std::min<int64_t>(ceilInt(std::max(Pos0.y, Pos1.y)), FHeight - 1);
    // A line whose box misses the surface is refused. This also guarantees the ordered bounds that
    // std::clamp requires.
    if (x0 > x1 || y0 > y1) return false;
    auto clampPoint = [&](TPointSingle p) {
        return sFPos{std::clamp(p.x, float(x0), float(x1)), std::clamp(p.y, float(y0), float(y1))};
    };
    sFPos p0 = clampPoint(Pos0), p1 = clampPoint(Pos1);
    // Along the major axis from the smaller coordinate; (major, minor) pairs.
    const bool xMajor = std::fabs(double(p1.x) - p0.x) > std::fabs(double(p1.y) - p0.y);
    double s0 = xMajor ? p0.x : p0.y, m0 = xMajor ? p0.y : p0.x;
    double s1 = xMajor ? p1.x : p1.y, m1 = xMajor ? p1.y : p1.x;
    if (s1 < s0) {
        std::swap(s0, s1);
        std::swap(m0, m1);
    }
    const double ds = s1 - s0;
    // Slope and position are fixed point with 16 fraction bits. A line without length has no
    // slope, so its step is 0.
    const int64_t step = ds == 0 ? 0 : saturateToInt32((m1 - m0) / ds * 65536 + 0.5);
    int64_t pos = saturateToInt32(m0 * 65536 + 0.5);
    const int32_t first = saturateToInt32(s0 + 0.5), last = saturateToInt32(s1 + 0.5);
    const double alpha = AColor.A;
    auto put = [&](int64_t major, int64_t minor, int64_t weight) {
        const int64_t px = xMajor ? major : minor, py = xMajor ? minor : major;
        if (weight <= 0 || !GetContains(int32_t(px), int32_t(py))) return;
        // A weight of at most 65535 times an alpha of at most 255 is 16711425, so f stays within 0
        // to 1.
        const float f = float(weight * alpha / 16711425);
        blendColor32(*Seek(int32_t(px), int32_t(py)), AColor, f, f, BlendRGB, BlendA);
    };
    for (int32_t m = first; m <= last; ++m, pos += step) {
        // The position falls between two pixels, which share the weight by closeness: a minor
        // coordinate of 2.25 gives about three quarters to pixel 2 and one quarter to pixel 3.
        // That second pixel can lie past the surface, which put checks.
        const int64_t frac = pos & 0xFFFF, at = pos >> 16;
        int64_t near = 65535 - frac, far = frac;
        // The pixel with the largest major coordinate gets a quarter of the weight, whichever end
        // was passed first.
        if (m == last) {
            near >>= 2;
            far >>= 2;
        }
        put(m, at, near);
        put(m, at + 1, far);
    }
    return true;
}

bool TMemoryGraphic::DrawPolyLine(const TPointSingle* Pos, int32_t Count, TColor32 AColor,
                                  TBlendProc BlendRGB, TBlendProc BlendA) {
    if (Pos == nullptr || Count < 2) return false;
    // Stops at the first segment DrawLine refuses; the segments before it stay painted.
    for (int32_t i = 1; i < Count; ++i)
        if (!DrawLine(Pos[i - 1], Pos[i], AColor, BlendRGB, BlendA)) return false;
    return true;
}
