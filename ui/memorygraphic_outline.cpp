// Outlines drawn by the device context's plain lines on a copy of the surface's pixels.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ui/colorconversions.h"
#include "ui/memorygraphic.h"
#include "ui/memorygraphicsection.h"

namespace {

constexpr int32_t kMaxPenWidth = 16;
// Vertices are kept this far from the origin so that their lines stay short enough to step.
constexpr double kMaxCoordinate = 1e6;

// NaN becomes 0 because converting it to an integer is undefined. Adding 0.5 and truncating takes
// 2.5 to 3 but -2.7 to -2.
int32_t roundCoordinate(double v) {
    if (!(v == v)) return 0;
    return int32_t(std::trunc(std::clamp(v, -kMaxCoordinate, kMaxCoordinate) + 0.5));
}

}  // namespace

bool TMemoryGraphic::DrawEllipseGDI(TPointSingle Center, TPointSingle Radius, float Angle,
                                    int32_t EdgeWidth, TColor32 AColor) {
    if (!GetPrepared()) return false;
    // Width 4 gives offsets -1 to 2, width 5 gives -2 to 2.
    const int32_t pen = std::clamp(EdgeWidth, 1, kMaxPenWidth);
    // The pen covers the offsets lo .. hi about each pixel of a line.
    const int32_t lo = -(pen - 1) / 2, hi = pen / 2;
    const double turn = double(Angle) * std::numbers::pi / 180;
    const double ca = std::cos(turn), sa = std::sin(turn);
    TPoint pts[6];
    for (int32_t i = 0; i < 6; ++i) {
        // The point is taken on the unturned ellipse, then rotated about the centre. With Center
        // (20, 20), both radii 10 and Angle 0, i = 1 gives (25, 28.66), rounded to (25, 29).
        const double t = i * std::numbers::pi / 3;
        const double ex = double(Radius.x) * std::cos(t), ey = double(Radius.y) * std::sin(t);
        pts[i] = {roundCoordinate(Center.x + ex * ca - ey * sa),
                  roundCoordinate(Center.y + ex * sa + ey * ca)};
    }
    int64_t x0 = pts[0].X, x1 = pts[0].X, y0 = pts[0].Y, y1 = pts[0].Y;
    for (const TPoint& p : pts) {
        x0 = std::min<int64_t>(x0, p.X);
        x1 = std::max<int64_t>(x1, p.X);
        y0 = std::min<int64_t>(y0, p.Y);
        y1 = std::max<int64_t>(y1, p.Y);
    }
    TRect area;
    // One is added because Right and Bottom are exclusive: vertices from x = 10 to 20 with width 4
    // need columns 9 to 22, so Right is 23.
    if (!CalcDrawRect(
            TRect{int32_t(x0 + lo), int32_t(y0 + lo), int32_t(x1 + hi + 1), int32_t(y1 + hi + 1)},
            area))
        return false;
    std::unique_ptr<platform::DibSection> section =
        platform::DibSection::create(area.Right - area.Left, area.Bottom - area.Top);
    if (!section) return false;
    // The existing pixels go in first, since the whole area is copied back and the lines cover
    // only part of it.
    copySurfaceToSection(*this, area.Left, area.Top, *section);
    platform::MemoryDC dc;
    dc.selectBitmap(section.get());
    dc.selectPen({true, swapRB24(AColor.word())});
    dc.selectBrush({false, 0});
    // One polygon per pen offset builds up the thick line: width 3 takes 9 passes.
    for (int32_t oy = lo; oy <= hi; ++oy) {
        for (int32_t ox = lo; ox <= hi; ++ox) {
            TPoint moved[6];
            for (int32_t i = 0; i < 6; ++i)
                moved[i] = {pts[i].X - area.Left + ox, pts[i].Y - area.Top + oy};
            dc.polygon(moved, 6);
        }
    }
    dc.selectBitmap(nullptr);
    copySectionToSurface(*section, *this, area.Left, area.Top, true);
    return true;
}
