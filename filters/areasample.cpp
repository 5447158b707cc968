/*
 * Averages a source rectangle through a CScaleImage and accounts for whatever part of it misses
 * the bounds. The position overloads first widen a 16.16 point to a one-pixel rectangle. From
 * there two paths differ: sampleBlend mixes in the undefined colour by area share, while fade
 * pulls the rectangle back over the border and hands the sample to fn with that share.
 */
#include "filters/areasample.h"

#include <algorithm>

#include "foundation/scaleimage.h"

namespace {

// Needs 64 bits: one square pixel is already 0x10000 x 0x10000 = 2^32. Empty or inverted
// rectangles count as 0.
int64_t area(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    return x1 > x0 && y1 > y0 ? (x1 - x0) * (y1 - y0) : 0;
}

sRect pointRect(const sFXPos& p) {
    return {p.x - 0x8000, p.y - 0x8000, p.x + 0x8000, p.y + 0x8000};
}

// An early return leaves out as it was, so the caller sets it beforehand.
void fade(sBGRA& out, CScaleImage& scaler, fptrSampleMix fn, const sRect& b, const sRect& r,
          bool alpha) {
    // Bounds narrower than half a pixel keep nothing inside.
    if (int64_t(b.x1) - b.x0 < 0x8000 || int64_t(b.y1) - b.y0 < 0x8000) return;
    const int64_t full = area(r.x0, r.y0, r.x1, r.y1);
    // With bounds 0..0x40000, a rectangle at -0x18000..-0x8000 lies wholly outside, yet x0 becomes
    // 0 and x1 0x8000: the border's half pixel.
    const int64_t x0 = std::clamp<int64_t>(r.x0, b.x0, int64_t(b.x1) - 0x8000);
    const int64_t y0 = std::clamp<int64_t>(r.y0, b.y0, int64_t(b.y1) - 0x8000);
    const int64_t x1 = std::clamp<int64_t>(r.x1, int64_t(b.x0) + 0x8000, b.x1);
    const int64_t y1 = std::clamp<int64_t>(r.y1, int64_t(b.y0) + 0x8000, b.y1);
    if (x0 < 0 || y0 < 0) return;
    scaler.calcSrcArea(reinterpret_cast<uint8_t*>(&out), x0, y0, x1, y1, alpha);
    const int64_t inside = area(x0, y0, x1, y1);
    // inside < full also implies full > 0, so the division is defined.
    if (inside < full && fn != nullptr) fn(out, out, float(double(inside) / double(full)));
}

}  // namespace

void sampleBlend(sBGRA& out, sBGRA undef, CScaleImage& scaler, fptrSampleMix fn,
                 const sRect& bounds, const sRect& rect) {
    const int64_t full = area(rect.x0, rect.y0, rect.x1, rect.y1);
    // Inverted bounds hold nothing.
    const int32_t bx1 = std::max(bounds.x0, bounds.x1), by1 = std::max(bounds.y0, bounds.y1);
    // std::clamp requires low <= high, which bx1 and by1 ensure.
    const int64_t x0 = std::clamp(rect.x0, bounds.x0, bx1);
    const int64_t y0 = std::clamp(rect.y0, bounds.y0, by1);
    const int64_t x1 = std::clamp(rect.x1, bounds.x0, bx1);
    const int64_t y1 = std::clamp(rect.y1, bounds.y0, by1);
    const int64_t inside = area(x0, y0, x1, y1);
    out = undef;
    if (inside >= 1 && x0 >= 0 && y0 >= 0)
        scaler.calcSrcArea(reinterpret_cast<uint8_t*>(&out), x0, y0, x1, y1, false);
    // A one-pixel rectangle centred on an edge of the bounds gives 0.5, on a corner 0.25, and one
    // wholly outside 0.
    if (inside < full && fn != nullptr) fn(out, undef, float(double(inside) / double(full)));
}

void sampleBlend(sBGRA& out, sBGRA undef, CScaleImage& scaler, fptrSampleMix fn,
                 const sRect& bounds, const sFXPos& pos) {
    sampleBlend(out, undef, scaler, fn, bounds, pointRect(pos));
}

void sampleFade(sBGRA& out, CScaleImage& scaler, fptrSampleMix fn, const sRect& bounds,
                const sRect& rect) {
    fade(out, scaler, fn, bounds, rect, false);
}

void sampleFade(sBGRA& out, CScaleImage& scaler, fptrSampleMix fn, const sRect& bounds,
                const sFXPos& pos) {
    fade(out, scaler, fn, bounds, pointRect(pos), false);
}

void sampleFadeAlpha(sBGRA& out, CScaleImage& scaler, fptrSampleMix fn, const sRect& bounds,
                     const sRect& rect) {
    fade(out, scaler, fn, bounds, rect, true);
}

void sampleFadeAlpha(sBGRA& out, CScaleImage& scaler, fptrSampleMix fn, const sRect& bounds,
                     const sFXPos& pos) {
    fade(out, scaler, fn, bounds, pointRect(pos), true);
}
