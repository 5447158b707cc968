#include "paint/tipgeometry.h"

#include <cmath>

#include "foundation/fixedpoint.h"
#include "foundation/scaleimage.h"

namespace {

constexpr float kDegToRad = 0.017453292519943295769f;

}  // namespace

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
    const int64_t x = ((int64_t(dx) + center.X) * rate) >> 16;
    const int64_t y = ((int64_t(dy) + center.Y) * rate) >> 16;
    if (x < 0 || y < 0 || x >= size.x || y >= size.y || x >= map.size.x || y >= map.size.y)
        return 0;
    return map.items<int32_t>()[y * map.size.x + x];
}
