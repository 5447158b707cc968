// The hue, saturation and value fills of the colour pickers.

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>
#include <vector>

#include "foundation/geometry.h"
#include "ui/colorconversions.h"
#include "ui/memorygraphic.h"

namespace {

// Paints the colour fields of a picker: rectangles in which one or two of hue, saturation and
// value change from pixel to pixel, and discs or rings in which hue follows the angle. The public
// fills describe what varies as PickerAxis entries or a HueDisc and hand over to fillPicker or
// paintHueDisc, which get their colours from pickerColor and blend them into the surface. Each
// fill first lets CalcDrawRect clip its box and returns false, with nothing painted, when that
// fails. Hue is an angle in radians, so kTurn is the full circle.
constexpr double kTurn = 2 * std::numbers::pi;

// Which of hue, saturation and value a fill varies, and along which direction.
enum Slot : int32_t { slotHue, slotSaturation, slotValue };

// The slot number doubles as the index into the hsv arrays below, so the enumerators have to keep
// the order hue 0, saturation 1, value 2.
struct PickerAxis {
    Slot slot;
    TAppearanceDirection dir;
};

bool vertical(TAppearanceDirection dir) {
    return dir == adTopBottom || dir == adBottomTop;
}

bool reversed(TAppearanceDirection dir) {
    return dir == adBottomTop || dir == adRightLeft;
}

// The quantity of an axis at index i of a run of L pixels; base is the hue the run starts at.
float axisValue(const PickerAxis& axis, float base, int32_t i, int32_t L) {
    // Hue divides the turn by L, not L - 1, because the circle closes: four pixels stand 0, 90,
    // 180 and 270 degrees from base, and one at 360 would repeat the first. A reversed axis steps
    // backwards from the same base.
    if (axis.slot == slotHue) {
        const double step = (reversed(axis.dir) ? -kTurn : kTurn) / L;
        return float(double(base) + i * step);
    }
    // Saturation and value must reach both ends, hence L - 1: five pixels give 0, 0.25, 0.5, 0.75
    // and 1, mirrored when reversed. A run of one pixel would divide 0 by 0, so t is set to 0
    // there, which a reversed axis turns into 1.
    const double t = L > 1 ? double(i) / (L - 1) : 0.0;
    return float(reversed(axis.dir) ? 1 - t : t);
}

// Sets only R, G and B; the alpha is still that of cNone32, so both callers write their own
// afterwards.
TColor32 pickerColor(const float hsv[3], bool HSV) {
    TColor32 c = cNone32;
    if (HSV) {
        hsvToRGBBytes(hsv[0], hsv[1], hsv[2], c.R, c.G, c.B);
    } else {
        hslToRGBBytes(hsv[0], hsv[1], hsv[2], c.R, c.G, c.B);
    }
    return c;
}

// The alpha byte of density D.
uint8_t densityAlpha(float D) {
    // The clamp comes before the narrowing, since a density outside 0 to 1 would otherwise wrap
    // around in the byte. A density of 0.5 gives 128.
    return uint8_t(std::clamp(saturateToInt32(double(D) * 255 + 0.5), 0, 255));
}

// The fills over the clipped rectangle: hsv holds the fixed quantities, each axis sets its
// own per pixel.  One axis: its run of colours is worked out once.
bool fillPicker(TMemoryGraphic& g, const TRect& ARect, float H, float S, float V, float D,
                const PickerAxis* axes, int32_t count, TBlendProc BlendRGB, TBlendProc BlendA,
                bool HSV) {
    int32_t x, y, w, h;
    if (!g.CalcDrawRect(ARect, x, y, w, h)) return false;
    // Same order as Slot. For a hue axis the entry is the starting angle; for the other two
    // axisValue ignores it, so callers pass 0.
    const float fixed[3] = {H, S, V};
    const uint8_t alpha = densityAlpha(D);
    auto colorAt = [&](int32_t i, int32_t j) {
        float hsv[3] = {fixed[0], fixed[1], fixed[2]};
        for (int32_t a = 0; a < count; ++a) {
            const bool v = vertical(axes[a].dir);
            // The run length is the clipped height or width, so an axis spans its whole range over
            // the part that is painted.
            hsv[axes[a].slot] = axisValue(axes[a], fixed[axes[a].slot], v ? j : i, v ? h : w);
        }
        TColor32 c = pickerColor(hsv, HSV);
        c.A = alpha;
        return c;
    };
    std::vector<TColor32> run;
    if (count == 1) {
        const bool v = vertical(axes[0].dir);
        // The run is allocated before the first pixel is touched, so running out of memory returns
        // false with the surface unchanged.
        try {
            run.resize(size_t(v ? h : w));
        } catch (const std::bad_alloc&) {
            return false;
        }
        for (size_t n = 0; n < run.size(); ++n)
            run[n] = v ? colorAt(0, int32_t(n)) : colorAt(int32_t(n), 0);
    }
    for (int32_t j = 0; j < h; ++j) {
        TColor32* row = g.Seek(x, y + j);
        for (int32_t i = 0; i < w; ++i) {
            // A 200 by 100 fill with one horizontal axis converts 200 colours instead of 20000.
            // With two axes the colour depends on both i and j and is worked out in place.
            const TColor32 c =
                count == 1 ? run[size_t(vertical(axes[0].dir) ? j : i)] : colorAt(i, j);
            blendColor32(row[i], c, D, 1.0f, BlendRGB, BlendA);
        }
    }
    return true;
}

// The hue discs and rings: radial is the slot that grows from the centre (slotHue: none),
// innerRadius above 0 makes a ring.
struct HueDisc {
    // H is added to the angle of each pixel. The quantity named by radial is overwritten per
    // pixel, so its value here does not matter.
    float H, S, V, D;
    Slot radial;
    TBlendProc BlendRGB, BlendA;
    bool HSV;
};

void paintHueDisc(TMemoryGraphic& g, int32_t x, int32_t y, int32_t n, double innerRadius,
                  const HueDisc& disc) {
    // Pixels are measured by their index, so the centre of n pixels lies at (n - 1) / 2: 2 for n =
    // 5, 1.5 for n = 4.
    const double c = (n - 1) / 2.0, half = n / 2.0;
    const uint8_t alpha = densityAlpha(disc.D);
    for (int32_t row = 0; row < n; ++row) {
        for (int32_t col = 0; col < n; ++col) {
            const double d = std::hypot(col - c, row - c);
            if (innerRadius > 0 && d < innerRadius) continue;
            // Full at distance c and gone at c + 1. With n = 5 the middle of a side has d = 2 and
            // coverage 1, while the corner has d = 2.83 and about 0.17.
            const double outer = c - d + 1;
            const double k = innerRadius > 0 ? ringCoverage(outer, d - innerRadius) : outer;
            if (k <= 0) continue;
            // Rows count downwards, so half - row makes the hue grow counter-clockwise on screen,
            // starting from H at the right.
            float hsv[3] = {float(disc.H + std::atan2(half - row, col - half)), disc.S, disc.V};
            // Rim pixels lie beyond c and would exceed 1 without the limit. The division needs n >
            // 1, which the callers with a radial slot check.
            if (disc.radial != slotHue) hsv[disc.radial] = float(std::min(d / c, 1.0));
            TColor32 color = pickerColor(hsv, disc.HSV);
            color.A = alpha;
            // At the rim the coverage scales both weights, so the edge fades into what is already
            // there.
            const bool full = k >= 1;
            blendColor32(*g.Seek(x + col, y + row), color, full ? disc.D : float(disc.D * k),
                         full ? 1.0f : float(k), disc.BlendRGB, disc.BlendA);
        }
    }
}

}  // namespace

bool TMemoryGraphic::FillHueRectangle(const TRect& ARect, float H, float S, float V, float D,
                                      TAppearanceDirection Dir, TBlendProc BlendRGB,
                                      TBlendProc BlendA, bool HSV) {
    const PickerAxis axes[] = {{slotHue, Dir}};
    return fillPicker(*this, ARect, H, S, V, D, axes, 1, BlendRGB, BlendA, HSV);
}

bool TMemoryGraphic::FillSaturationRectangle(const TRect& ARect, float H, float V, float D,
                                             TAppearanceDirection Dir, TBlendProc BlendRGB,
                                             TBlendProc BlendA, bool HSV) {
    const PickerAxis axes[] = {{slotSaturation, Dir}};
    return fillPicker(*this, ARect, H, 0, V, D, axes, 1, BlendRGB, BlendA, HSV);
}

bool TMemoryGraphic::FillValueRectangle(const TRect& ARect, float H, float S, float D,
                                        TAppearanceDirection Dir, TBlendProc BlendRGB,
                                        TBlendProc BlendA, bool HSV) {
    const PickerAxis axes[] = {{slotValue, Dir}};
    return fillPicker(*this, ARect, H, S, 0, D, axes, 1, BlendRGB, BlendA, HSV);
}

bool TMemoryGraphic::FillHueValueRectangle(const TRect& ARect, float H, float S, float D,
                                           TAppearanceDirection DirH, TAppearanceDirection DirV,
                                           TBlendProc BlendRGB, TBlendProc BlendA, bool HSV) {
    const PickerAxis axes[] = {{slotHue, DirH}, {slotValue, DirV}};
    return fillPicker(*this, ARect, H, S, 0, D, axes, 2, BlendRGB, BlendA, HSV);
}

bool TMemoryGraphic::FillHueSaturationRectangle(const TRect& ARect, float H, float V, float D,
                                                TAppearanceDirection DirH,
                                                TAppearanceDirection DirS, TBlendProc BlendRGB,
                                                TBlendProc BlendA, bool HSV) {
    const PickerAxis axes[] = {{slotHue, DirH}, {slotSaturation, DirS}};
    return fillPicker(*this, ARect, H, 0, V, D, axes, 2, BlendRGB, BlendA, HSV);
}

bool TMemoryGraphic::FillSaturationValueRectangle(const TRect& ARect, float H, float D,
                                                  TAppearanceDirection DirS,
                                                  TAppearanceDirection DirV, TBlendProc BlendRGB,
                                                  TBlendProc BlendA, bool HSV) {
    const PickerAxis axes[] = {{slotSaturation, DirS}, {slotValue, DirV}};
    return fillPicker(*this, ARect, H, 0, 0, D, axes, 2, BlendRGB, BlendA, HSV);
}

bool TMemoryGraphic::FillHueCircle(TPoint Pos, int32_t Diameter, float H, float S, float V, float D,
                                   TBlendProc BlendRGB, TBlendProc BlendA, bool HSV) {
    int32_t x, y, w, h;
    if (!CalcDrawRect(Pos.X, Pos.Y, Diameter, Diameter, x, y, w, h)) return false;
    // The disc takes the square of the shorter side at the top left of the clipped box. One pixel
    // is enough here, as no radial slot divides by the radius.
    paintHueDisc(*this, x, y, std::min(w, h), 0, {H, S, V, D, slotHue, BlendRGB, BlendA, HSV});
    return true;
}

bool TMemoryGraphic::FillHueSaturationCircle(TPoint Pos, int32_t Diameter, float H, float V,
                                             float D, TBlendProc BlendRGB, TBlendProc BlendA,
                                             bool HSV) {
    int32_t x, y, w, h;
    // A side of one pixel would make the radius 0, and the centre pixel would compute 0 / 0.
    if (!CalcDrawRect(Pos.X, Pos.Y, Diameter, Diameter, x, y, w, h) || w <= 1 || h <= 1)
        return false;
    paintHueDisc(*this, x, y, std::min(w, h), 0,
                 {H, 0, V, D, slotSaturation, BlendRGB, BlendA, HSV});
    return true;
}

bool TMemoryGraphic::FillHueValueCircle(TPoint Pos, int32_t Diameter, float H, float S, float D,
                                        TBlendProc BlendRGB, TBlendProc BlendA, bool HSV) {
    int32_t x, y, w, h;
    if (!CalcDrawRect(Pos.X, Pos.Y, Diameter, Diameter, x, y, w, h) || w <= 1 || h <= 1)
        return false;
    paintHueDisc(*this, x, y, std::min(w, h), 0, {H, S, 0, D, slotValue, BlendRGB, BlendA, HSV});
    return true;
}

bool TMemoryGraphic::DrawHueCircle(TPoint Pos, int32_t Diameter, int32_t EdgeWidth, float H,
                                   float S, float V, float D, TBlendProc BlendRGB,
                                   TBlendProc BlendA, bool HSV) {
    int32_t x, y, w, h;
    if (!CalcDrawRect(Pos.X, Pos.Y, Diameter, Diameter, x, y, w, h)) return false;
    const int32_t n = std::min(w, h);
    const double innerRadius = (n - 1) / 2.0 - EdgeWidth;
    // paintHueDisc reads an inner radius of 0 or less as a full disc, so an edge that reaches the
    // centre goes to the plain fill. With n = 11 and EdgeWidth 3 the inner radius is 2, and the
    // ring fades in between distances 2 and 3.
    if (innerRadius <= 0) return FillHueCircle(Pos, Diameter, H, S, V, D, BlendRGB, BlendA, HSV);
    paintHueDisc(*this, x, y, n, innerRadius, {H, S, V, D, slotHue, BlendRGB, BlendA, HSV});
    return true;
}
