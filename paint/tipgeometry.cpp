/*
 * Does the 16.16 fixed-point arithmetic for placing, turning and sampling a pen tip's supersampled
 * map. Intermediate values are 64-bit, and right shifts round down, for negative offsets as well.
 */
#include "paint/tipgeometry.h"

#include <algorithm>
#include <cmath>

#include "foundation/fixedpoint.h"
#include "foundation/scaleimage.h"

namespace {

constexpr float kDegToRad = 0.017453292519943295769f;

}  // namespace

int32_t roundUp8(int64_t v) {
    // The limit is applied before narrowing; 9 gives 16.
    return int32_t(std::min<int64_t>((v + 7) & ~int64_t(7), INT32_MAX & ~7));
}

int64_t tipMul(int64_t a, int64_t b) {
    constexpr int64_t kLimit = int64_t(1) << 32;
    return (std::clamp(a, -kLimit, kLimit) * b) >> 16;
}

void toTipFrame(int64_t dx, int64_t dy, int32_t fsin, int32_t fcos, int64_t q, int64_t& u,
                int64_t& v) {
    u = tipMul(dx, fcos) - tipMul(dy, fsin);
    v = tipMul(tipMul(dx, fsin) + tipMul(dy, fcos), q);
}

void tipPixelFrame(sSize half, TPoint& center, sRect& penRect, sSize& pixels) {
    // For a half width of 1.0 the edges are -0.5 and 1.5, so gx is -1 and three pixels are needed.
    // The shift of one pixel then puts the centre at 1.5 and the edges at 0.5 and 2.5.
    const int64_t l = int64_t(0x8000) - half.x;
    const int64_t t = int64_t(0x8000) - half.y;
    const int64_t r = int64_t(0x8000) + half.x;
    const int64_t b = int64_t(0x8000) + half.y;
    const int64_t gx = l >> 16;
    const int64_t gy = t >> 16;
    pixels = {int32_t(((r + 0xFFFF) >> 16) - gx), int32_t(((b + 0xFFFF) >> 16) - gy)};
    const int64_t sx = gx < 0 ? fixShl(int32_t(-gx)) : 0;
    const int64_t sy = gy < 0 ? fixShl(int32_t(-gy)) : 0;
    center = {int32_t(0x8000 + sx), int32_t(0x8000 + sy)};
    penRect = {int32_t(l + sx), int32_t(t + sy), int32_t(r + sx), int32_t(b + sy)};
}

void tipAngle(int32_t deg, float& radian, int32_t& fsin, int32_t& fcos) {
    radian = float(deg) * kDegToRad;
    fsin = floatToFix(std::sin(radian));
    fcos = floatToFix(std::cos(radian));
}

int32_t tipImageCoverage(CScaleImageCH_fixp& scaler, int64_t cx, int64_t cy, int64_t hx,
                         int64_t hy) {
    int32_t avg = 0;
    return scaler.calcSrcArea(reinterpret_cast<uint8_t*>(&avg), cx - hx, cy - hy, cx + hx, cy + hy,
                              false)
               ? FIX_ONE - avg
               : 0;
}

int32_t tipCellAt(const SDynArray2D& map, sSize size, TPoint center, int32_t rate, int32_t dx,
                  int32_t dy) {
    if (!isDynArray2DValid(map)) return 0;
    // With rate 4, a centre at 1.5 and dx 0.25, the cell is 1.75 x 4 = 7. A small negative
    // position floors to -1 and is rejected, not folded into cell 0.
    const int64_t x = ((int64_t(dx) + center.X) * rate) >> 16;
    const int64_t y = ((int64_t(dy) + center.Y) * rate) >> 16;
    if (x < 0 || y < 0 || x >= size.x || y >= size.y || x >= map.size.x || y >= map.size.y)
        return 0;
    // The row stride is the map's own width, which may exceed size.x.
    return map.items<int32_t>()[y * map.size.x + x];
}
