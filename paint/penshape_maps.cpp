// The map builders of the pen-tip builder: the supersampled round, elliptic and image tips,
// and the real-time tips built at a dab's exact position.

#include <algorithm>
#include <cmath>

#include "foundation/channel.h"
#include "foundation/fixedpoint.h"
#include "foundation/scaleimage.h"
#include "paint/penshape.h"
#include "paint/penshapeobj.h"
#include "paint/tipgeometry.h"

namespace {

// toTipFrame kept to 32 bits, as the maps' 16.16 arithmetic is.
void toTipFrame32(int32_t dx, int32_t dy, int32_t fsin, int32_t fcos, int32_t q, int32_t& u,
                  int32_t& v) {
    int64_t u64 = 0;
    int64_t v64 = 0;
    toTipFrame(dx, dy, fsin, fcos, q, u64, v64);
    // The casts keep only the low 32 bits, so a coordinate beyond about 32767 pixels either way
    // wraps instead of being held at the limit.
    u = int32_t(u64);
    v = int32_t(v64);
}

}  // namespace

// Fills both maps in one pass over the cells, so shapeAry and areaAry share the index i. Without
// valid maps it returns false before either is touched.
bool CPenShape::buildRoundMaps() {
    if (!mapsValid()) return false;
    int32_t* dist = shapeAry.items<int32_t>();
    int32_t* area = areaAry.items<int32_t>();
    const float k = 1.0f / fixToFloat(szR.x);
    forEachTipCell(zsize, rate, center, [&](int32_t i, int32_t dx, int32_t dy) {
        int32_t d = 0;
        // This call fills d, which pixelCoverage then reads, so the distance has to be worked out
        // before the coverage.
        dist[i] = calcDistance(dx, dy, k, d);
        area[i] = enbAreaMap ? pixelCoverage(dx, dy, d, radius, 0x8000, 0x8000) : FIX_ONE;
    });
    return true;
}

bool CPenShape::buildEllipseMaps() {
    if (!mapsValid()) return false;
    int32_t* dist = shapeAry.items<int32_t>();
    int32_t* area = areaAry.items<int32_t>();
    // A 16.16 stretch factor: a flatrate of 50 gives 2.0 (0x20000), 100 gives 1.0. Holding
    // flatrate to at least 1 keeps the divisor from being zero.
    const int32_t q = fixDiv(100, std::max(flatrate, 1));
    const float k = 1.0f / fixToFloat(radius);
    forEachTipCell(zsize, rate, center, [&](int32_t i, int32_t dx, int32_t dy) {
        int32_t u = 0;
        int32_t v = 0;
        // Each cell is taken into the tip's own frame first, so the distance and coverage routines
        // of the round tip serve the ellipse too.
        toTipFrame32(dx, dy, fsin, fcos, q, u, v);
        int32_t d = 0;
        dist[i] = calcDistance(u, v, k, d);
        area[i] = enbAreaMap ? pixelCoverage(u, v, d, radius, 0x8000, 0x8000) : FIX_ONE;
    });
    return true;
}

bool CPenShape::buildImageMaps(const CPenShapeObj& obj) {
    if (!mapsValid() || !obj.hasImage()) return false;
    const TChannel& img = *obj.Image();
    const int32_t z = std::max(obj.ZoomRate(), 1);
    const int32_t q = fixDiv(100, std::max(flatrate, 1));
    // Half the image width that one tip pixel spans: at zoom 200 that width is 0.5 image pixels,
    // so hx is 0.25 (0x4000). Doubled, it serves below as the scale from tip to image.
    const int32_t hx = fixDiv(100, z) / 2;
    const int32_t hy = fixMul(hx, q);
    // Half the diagonal of the zoomed image: 30 x 40 pixels at zoom 100 give hypot(20, 15) = 25,
    // so k is 0.04.
    const float diag = std::hypot(float(z) * float(img.m_dwHeight) / 200.0f,
                                  float(z) * float(img.m_dwWidth) / 200.0f);
    const float k = 1.0f / diag;
    const int64_t ox = int64_t(center.X) + szRreq.x - szR.x;
    const int64_t oy = int64_t(center.Y) + szRreq.y - szR.y;
    CScaleImageCH_fixp scaler(&img);
    int32_t* dist = shapeAry.items<int32_t>();
    int32_t* area = areaAry.items<int32_t>();
    forEachTipCell(zsize, rate, center, [&](int32_t i, int32_t dx, int32_t dy) {
        int32_t xr = 0;
        int32_t yr = 0;
        toTipFrame32(dx, dy, fsin, fcos, q, xr, yr);
        int32_t d = 0;
        dist[i] = calcDistance(yr, xr, k, d);
        // The source rectangle of the cell in image pixels; dark pixels paint.
        const int64_t cx = int64_t(fixMul(xr, 2 * hx)) + ox;
        const int64_t cy = int64_t(fixMul(yr, 2 * hy)) + oy;
        area[i] = tipImageCoverage(scaler, cx, cy, hx, hy);
    });
    return true;
}

// Both callbacks receive the same origin by reference and report the tip's centre cell through it,
// so center can be set only after they have run. A map that is switched off keeps its starting
// fill when combineMaps merges the two.
template <class Area, class Distance>
bool CPenShape::fillRealTime(Area area, Distance distance) {
    sPos origin;
    if (!setDynArray2DAll(shapeAry, &FIX_ONE) || !fillDynArray2D(areaAry, 0)) return false;
    if (enbAreaMap) area(origin);
    if (enbRadiusMap) distance(origin);
    const bool ok = combineMaps();
    // The middle of the origin cell in 16.16: column 7 becomes 0x78000, which is 7.5. Shifting as
    // uint32_t avoids a signed shift of a negative origin.
    center = {int32_t(uint32_t(origin.X) << 16) + 0x8000,
              int32_t(uint32_t(origin.Y) << 16) + 0x8000};
    rate = 1;
    return ok;
}

namespace {

// The largest radius of a real-time tip: its map of 2r + 5 cells still fits kMaxMapSide.
constexpr int32_t kMaxRealTimeRadius = (CPenShape::kMaxMapSide / 2 - 4) << 16;

}  // namespace

// Clears enable before the checks, so a refused radius leaves the tip disabled rather than showing
// the previous dab's map.
bool CPenShape::makeCircleMap(int32_t x, int32_t y, int32_t r, bool dirX) {
    enable = false;
    if (r <= 0 || r > kMaxRealTimeRadius) return false;
    // The added 0x20000 is a margin of two pixels: a radius of 10 asks for 12, and 2 x 12 + 1 = 25
    // cells agrees with 2r + 5.
    if (!setupMaps(r + 0x20000, r + 0x20000, false)) return false;
    int32_t* a = areaAry.items<int32_t>();
    int32_t* d = shapeAry.items<int32_t>();
    const sSize sz = zsize;
    return fillRealTime(
        [&](sPos& o) {
            if (dirX)
                circleAreaMapRows(a, sz, x, y, r, o);
            else
                circleAreaMapCols(a, sz, x, y, r, o);
        },
        [&](sPos& o) { circleDistanceMap(d, sz, x, y, r, dirX, o); });
}

bool CPenShape::makeEllipseMap(int32_t x, int32_t y, int32_t r, int32_t flt, int32_t deg,
                               bool dirX) {
    enable = false;
    if (r <= 0 || r > kMaxRealTimeRadius) return false;
    // Must succeed before the callbacks run, because they take the ellipse from elps through p and
    // not from flt and deg.
    if (!setupEllipse(r, flt, deg)) return false;
    int32_t* a = areaAry.items<int32_t>();
    int32_t* d = shapeAry.items<int32_t>();
    const sSize sz = zsize;
    const SEllipseParam& p = elps;
    return fillRealTime(
        [&](sPos& o) {
            if (dirX)
                ellipseAreaMapRows(a, sz, x, y, p, o);
            else
                ellipseAreaMapCols(a, sz, x, y, p, o);
        },
        [&](sPos& o) { ellipseDistanceMap(d, sz, x, y, p, dirX, o); });
}
