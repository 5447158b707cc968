// The isosceles triangles of the drawing surface (the arrows of buttons and drop-downs).

#include <algorithm>

#include "ui/memorygraphic.h"

namespace {

// A triangle in its own axes: u runs from the base (0) to the apex (lu - 1), w across it
// (0 .. lw - 1); the apex lies at w = (lw - 1) / 2.  Pixels of the far half are mirrored onto
// the near one: j is a pixel's distance from its nearer side edge.
struct Triangle {
    int32_t x, y, lu, lw;
    TAppearanceDirection dir;

    bool horizontal() const { return dir == adLeftRight || dir == adRightLeft; }

    // The coverage at (u, j) by the near slanted edge from the base corner (0, 0) to the apex
    // (lu - 1, half).
    double coverage(int32_t u, int32_t j) const {
        const double extU = lu - 1, half = (lw - 1) / 2.0;
        // Less steep than 45 degrees on screen: the distance is measured vertically.
        const bool screenVertical = horizontal() ? half < extU : extU < half;
        // Measured vertically across a horizontal triangle, or horizontally across a vertical
        // one, the distance runs along w; otherwise along u.
        const bool alongW = horizontal() == screenVertical;
        double d = 0;
        if (alongW && extU > 0) {
            d = j - u * half / extU;
        } else if (!alongW && half > 0) {
            d = j * extU / half - u;
        }
        return (d + 1) / 2;
    }

    // The surface pixel at (u, w).
    TColor32* pixel(TMemoryGraphic& g, int32_t u, int32_t w) const {
        switch (dir) {
            case adLeftRight:
                return g.Seek(x + u, y + w);
            case adRightLeft:
                return g.Seek(x + lu - 1 - u, y + w);
            case adTopBottom:
                return g.Seek(x + w, y + u);
            case adBottomTop:
                break;
        }
        return g.Seek(x + w, y + lu - 1 - u);
    }
};

bool makeTriangle(const TMemoryGraphic& g, const TRect& r, TAppearanceDirection dir, Triangle& t) {
    int32_t x, y, w, h;
    if (!g.CalcDrawRect(r, x, y, w, h)) return false;
    t = {x, y, 0, 0, dir};
    t.lu = t.horizontal() ? w : h;
    t.lw = t.horizontal() ? h : w;
    return true;
}

// Paints every covered pixel with colorAt(u, w).
template <class ColorAt>
void paintTriangle(TMemoryGraphic& g, const Triangle& t, TBlendProc BlendRGB, TBlendProc BlendA,
                   ColorAt colorAt) {
    for (int32_t w = 0; w < t.lw; ++w) {
        const int32_t j = std::min(w, t.lw - 1 - w);
        for (int32_t u = 0; u < t.lu; ++u) {
            const double k = t.coverage(u, j);
            // Toward the apex the coverage only falls: the rest of the row is empty.
            if (k <= 0) break;
            paintColor32(*t.pixel(g, u, w), colorAt(u, w, j), float(std::min(k, 1.0)), BlendRGB,
                         BlendA);
        }
    }
}

float limitOne(double v) {
    return float(std::min(v, 1.0));
}

}  // namespace

bool TMemoryGraphic::FillIsoscelesTriangle(const TRect& ARect, TColor32 AColor,
                                           TAppearanceDirection Direction, TBlendProc BlendRGB,
                                           TBlendProc BlendA) {
    Triangle t;
    if (!makeTriangle(*this, ARect, Direction, t)) return false;
    paintTriangle(*this, t, BlendRGB, BlendA, [&](int32_t, int32_t, int32_t) { return AColor; });
    return true;
}

bool TMemoryGraphic::FillIsoscelesTriangle(const TRect& ARect, TColor32 C0, TColor32 C1,
                                           TColor32 C2, TAppearanceDirection Direction,
                                           TBlendProc BlendRGB, TBlendProc BlendA) {
    Triangle t;
    if (!makeTriangle(*this, ARect, Direction, t) || t.lu <= 1 || t.lw <= 1) return false;
    const TColor32 middle = mixColor32(C0, C2, 0.5f);
    const bool oddMiddle = t.lw % 2 == 1;
    if (t.horizontal()) {
        // W along the run from the base, H across.
        const double W = t.lu, H = t.lw;
        paintTriangle(*this, t, BlendRGB, BlendA, [&](int32_t u, int32_t w, int32_t j) {
            if (oddMiddle && w == (t.lw - 1) / 2) return mixColor32(middle, C1, float(u / (W - 1)));
            const float B = float(2.0 * j / (H - 1));
            const bool top = w == j;
            const TColor32 base = top ? mixColor32(C0, C2, B / 2) : mixColor32(C2, C0, B / 2);
            const TColor32 edge = top ? mixColor32(C0, C1, B) : mixColor32(C2, C1, B);
            if (j == 0) return base;
            return mixColor32(base, edge, limitOne(u * (H / 2) / ((W - 1) * j)));
        });
    } else {
        // W across, H along the run; rows counted from the apex.
        const double W = t.lw, H = t.lu;
        paintTriangle(*this, t, BlendRGB, BlendA, [&](int32_t u, int32_t w, int32_t j) {
            const int32_t r = t.lu - 1 - u;
            if (oddMiddle && w == (t.lw - 1) / 2)
                return mixColor32(middle, C1, float((H - 1 - r) / (H - 1)));
            const float f = float(r / (H - 1));
            const TColor32 centre = mixColor32(C1, middle, f);
            const TColor32 edge = mixColor32(C1, w == j ? C0 : C2, f);
            if (r == 0) return centre;
            const double s = W / 2 - j;
            return mixColor32(centre, edge, limitOne(s * H / ((W / 2) * r)));
        });
    }
    return true;
}
