// Right triangles on the drawing surface, and the sums of the pixels under a shape.

#include <algorithm>
#include <cmath>

#include "ui/memorygraphic.h"

bool TMemoryGraphic::FillRightTriangle(TPoint P0, TPoint P1, TColor32 AColor, TBlendProc BlendRGB,
                                       TBlendProc BlendA) {
    int32_t cx, cy, cw, ch;
    if (!CalcDrawRect(P0, P1, cx, cy, cw, ch)) return false;
    // The whole box in its own axes: u 0 .. eu to the right, v 0 .. ev down.
    const int64_t bx = std::min(P0.X, P1.X), by = std::min(P0.Y, P1.Y);
    const double eu = double(std::max(P0.X, P1.X)) - bx - 1;
    const double ev = double(std::max(P0.Y, P1.Y)) - by - 1;
    const bool right0 = P0.X > P1.X, bottom0 = P0.Y > P1.Y;
    // The diagonal from the P0 corner (ax, ay) to the P1 corner; the corner after P0
    // counter-clockwise (top-left, bottom-left, bottom-right, top-right) is the inside.
    const double ax = right0 ? eu : 0, ay = bottom0 ? ev : 0;
    const double dx = (right0 ? 0 : eu) - ax, dy = (bottom0 ? 0 : ev) - ay;
    const bool insideRight = bottom0, insideBelow = !right0;
    // Less steep than 45 degrees: the distance is measured vertically.
    const bool vertical = ev < eu;
    for (int32_t y = cy; y < cy + ch; ++y) {
        const double v = double(y) - by;
        TColor32* p = Seek(cx, y);
        for (int32_t x = cx; x < cx + cw; ++x, ++p) {
            const double u = double(x) - bx;
            double d = 0;
            if (vertical) {
                d = v - (ay + (u - ax) * dy / dx);
                if (!insideBelow) d = -d;
            } else if (dy != 0) {
                d = u - (ax + (v - ay) * dx / dy);
                if (!insideRight) d = -d;
            }
            const double k = (d + 1) / 2;
            if (k > 0) paintColor32(*p, AColor, float(std::min(k, 1.0)), BlendRGB, BlendA);
        }
    }
    return true;
}

int32_t TMemoryGraphic::SumPolygon(TColorSingle& AColor, const TPointSingle* Pos,
                                   int32_t Count) const {
    if (!GetPrepared() || Count < 3) return 0;
    // The box of the points clipped to the surface, worked out in double so that any float
    // (NaN included) ends up inside the surface's range.
    double x0 = Pos[0].x, x1 = Pos[0].x, y0 = Pos[0].y, y1 = Pos[0].y;
    for (int32_t i = 1; i < Count; ++i) {
        x0 = std::min(x0, double(Pos[i].x));
        x1 = std::max(x1, double(Pos[i].x));
        y0 = std::min(y0, double(Pos[i].y));
        y1 = std::max(y1, double(Pos[i].y));
    }
    if (!(x0 <= x1 && y0 <= y1)) return 0;
    const int32_t left = int32_t(std::clamp(std::ceil(x0), 0.0, double(FWidth)));
    const int32_t right = int32_t(std::clamp(std::ceil(x1), 0.0, double(FWidth)));
    const int32_t top = int32_t(std::clamp(std::ceil(y0), 0.0, double(FHeight)));
    const int32_t bottom = int32_t(std::clamp(std::ceil(y1), 0.0, double(FHeight)));
    int32_t count = 0;
    for (int32_t y = top; y < bottom; ++y) {
        for (int32_t x = left; x < right; ++x) {
            // Crossings of the ray from (x, y) to the right; an edge holds its upper end.
            bool inside = false;
            for (int32_t i = 0, j = Count - 1; i < Count; j = i++) {
                const double xi = Pos[i].x, yi = Pos[i].y, xj = Pos[j].x, yj = Pos[j].y;
                if ((yi > y) == (yj > y)) continue;
                if (x < xi + (y - yi) * (xj - xi) / (yj - yi)) inside = !inside;
            }
            if (!inside) continue;
            const TColor32 c = *Seek(x, y);
            AColor.b += c.B / 255.0f;
            AColor.g += c.G / 255.0f;
            AColor.r += c.R / 255.0f;
            AColor.a += c.A / 255.0f;
            ++count;
        }
    }
    return count;
}

namespace {

// Left <= x < Right and Top <= y < Bottom hold for some point.
bool hasInside(const TRectSingle& R) {
    return R.Left < R.Right && R.Top < R.Bottom;
}

}  // namespace

int32_t TMemoryGraphic::GetSumColor(TColorSingle& AColor, const TRectSingle& ARect) const {
    if (!hasInside(ARect)) return 0;
    return GetSumColor(AColor, {ARect.Left, ARect.Top}, {ARect.Right, ARect.Top},
                       {ARect.Right, ARect.Bottom}, {ARect.Left, ARect.Bottom});
}

int32_t TMemoryGraphic::GetSumColor(TColorSingle& AColor, const TRectSingle& ARect,
                                    TSumColorDirection ADirection) const {
    if (!hasInside(ARect)) return 0;
    // The corners clockwise from the top-left; the triangle is the named one and its two
    // neighbours.
    const TPointSingle corners[4] = {{ARect.Left, ARect.Top},
                                     {ARect.Right, ARect.Top},
                                     {ARect.Right, ARect.Bottom},
                                     {ARect.Left, ARect.Bottom}};
    int32_t c = 0;
    switch (ADirection) {
        case scTopLeft:
            break;
        case scTopRight:
            c = 1;
            break;
        case scBottomRight:
            c = 2;
            break;
        case scBottomLeft:
            c = 3;
            break;
    }
    const TPointSingle triangle[3] = {corners[(c + 3) % 4], corners[c], corners[(c + 1) % 4]};
    return SumPolygon(AColor, triangle, 3);
}

int32_t TMemoryGraphic::GetSumColor(TColorSingle& AColor, TPointSingle Pos0, TPointSingle Pos1,
                                    TPointSingle Pos2, TPointSingle Pos3) const {
    const TPointSingle quad[4] = {Pos0, Pos1, Pos2, Pos3};
    return SumPolygon(AColor, quad, 4);
}
