/*
 * Builds the opacity map of a pen tip. Every build here follows the same path: the geometry is
 * recorded, setupMaps sizes and clears three equal maps, a fill routine writes distance and
 * coverage, and combineMaps merges them into dataAry. enable is true only after that whole path
 * has succeeded, and the builders use it to skip a rebuild of the same tip. The switches clear it,
 * so after a change a build must run again; a changed fall-off table needs only updateGradeMap,
 * which reuses the distance and area maps.
 */
#include "paint/penshape.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/channel.h"
#include "foundation/fixedpoint.h"
#include "paint/grademapobj.h"
#include "paint/penshapeobj.h"
#include "paint/tipgeometry.h"

namespace {

// Radii above 512 pixels (2r above 0x4000000) are refused by the supersampled builds.
constexpr int32_t kMaxRadius = 0x2000000;

}  // namespace

// ---- steps ----------------------------------------------------------------------------------

int32_t quantizeRadius(int32_t r) {
    // Masking rounds down: 0x35555 (3.33 pixels) becomes 0x34000 (3.25). Below 1/8 pixel the mask
    // leaves 0, which is replaced by 1/16 so that a tip never has radius 0.
    if (r > 0x9FFFF) return r & ~0x7FFF;
    if (r > 0x2FFFF) return r & ~0x3FFF;
    r &= ~0x1FFF;
    return r <= 0 ? 4096 : r;
}

// Small tips get more cells because single pixels show more in them: 4 to 6 pixels give 5, 7 gives
// 4, 8 to 25 give 2, and 26 and above give 1.
int32_t calcSampleRate(int32_t m) {
    if (m <= 2) return 2;
    if (m == 3) return 3;
    if (m <= 7) return std::min(30 / m, 5);
    if (m <= 49) return std::min(50 / m, 2);
    return 1;
}

int32_t calcDistance(int32_t dx, int32_t dy, float k, int32_t& dist) {
    const float x = fixToFloat(dx);
    const float y = fixToFloat(dy);
    const float d = std::sqrt(x * x + y * y);
    dist = floatToFix(d);
    return floatToFix(d * k);
}

namespace {

// The covered part c of a cell of side s crossed by an edge parallel to one of its sides.
int32_t stripCoverage(int64_t c, int64_t s) {
    // Both ends are settled before the division, so a cell size of 0 never becomes a divisor.
    if (c <= 0) return 0;
    if (c >= s) return FIX_ONE;
    return fixDivF(int32_t(c), int32_t(s));
}

// The area of the cell square of centre (ux, uy) (both >= 0) and half sizes hx, hy on the
// circle's side of the tangent at distance r from the centre, perpendicular to the radial
// direction; d is the cell centre's distance.  All 16.16; areas in 32.32.
int32_t pixelTangentCoverage(int64_t ux, int64_t uy, int64_t d, int64_t r, int64_t hx, int64_t hy) {
    // Also keeps d, ux and uy from being zero where they are divisors below.
    if (d <= 0 || ux <= 0 || uy <= 0) return r > 0 ? FIX_ONE : 0;
    // Distances of the nearest and the farthest corner along the radial direction.
    const int64_t w = (ux * (ux - hx) + uy * (uy - hy)) / d;
    // w is the nearest corner's distance. The cell is symmetric about its centre at d, so the
    // farthest corner lies at 2d - w.
    if (r <= w) return 0;
    if (r >= 2 * d - w) return FIX_ONE;
    // Beyond the cell's centre the part outside the mirrored tangent is measured instead.
    const bool mirrored = r > d;
    // By the same symmetry, the part outside the tangent at r equals the part inside the one at 2d
    // - r. With d = 10 and r = 10.3 the area is measured at 9.7 and subtracted from 1 at the end.
    const int64_t rr = mirrored ? 2 * d - r : r;
    // The part near the nearest corner: s ux + t uy <= c, s and t measured from that corner.
    const int64_t c = (rr - w) * d;
    const int64_t sx = 2 * hx;
    const int64_t sy = 2 * hy;
    // s0 and t0 are where the tangent meets the two cell sides leaving the nearest corner;
    // comparing them with the side lengths tells which shape is cut off.
    const int64_t s0 = c / ux;
    const int64_t t0 = c / uy;
    int64_t area = 0;
    if (s0 <= sx && t0 <= sy) {
        area = s0 * t0 / 2;  // triangle
    } else if (t0 <= sy) {
        area = sx * (t0 + (c - ux * sx) / uy) / 2;  // trapezoid over the whole width
    } else if (s0 <= sx) {
        area = sy * (s0 + (c - uy * sy) / ux) / 2;  // trapezoid over the whole height
    } else {
        // The tangent passes beyond both sides, so only a triangle at the farthest corner is
        // missing from the whole cell.
        area = sx * sy - (sx - (c - uy * sy) / ux) * (sy - (c - ux * sx) / uy) / 2;
    }
    const int64_t whole = sx * sy;
    int64_t cov = whole > 0 ? (area * FIX_ONE + whole / 2) / whole : 0;
    cov = std::clamp<int64_t>(cov, 0, FIX_ONE);
    return int32_t(mirrored ? FIX_ONE - cov : cov);
}

}  // namespace

int32_t pixelCoverage(int32_t dx, int32_t dy, int32_t d, int32_t r, int32_t hx, int32_t hy) {
    int64_t x = dx;
    int64_t y = dy;
    int64_t dd = d;
    int64_t rr = r;
    int64_t sx = hx;
    int64_t sy = hy;
    // Coverage is a ratio, so halving all six values together changes it only by rounding, while
    // the 64-bit products stay small. An offset of 20 pixels is halved twice, to 5.
    while (std::llabs(x) > 0x80000 || std::llabs(y) > 0x80000) {
        x /= 2;
        y /= 2;
        dd /= 2;
        rr /= 2;
        sx /= 2;
        sy /= 2;
    }
    const int64_t ax = std::llabs(x);
    const int64_t ay = std::llabs(y);
    // Close to an axis the tangent is almost parallel to a cell side and the general formula would
    // divide by a tiny offset, so a straight strip is measured instead.
    if (ay > ax && (ax < 4096 || ay > 200 * ax)) return stripCoverage(rr + sx - ay, 2 * sx);
    if (ax >= ay && (ay < 4096 || ax > 200 * ay)) return stripCoverage(rr + sy - ax, 2 * sy);
    return pixelTangentCoverage(ax, ay, dd, rr, sx, sy);
}

// ---- CPenShape ------------------------------------------------------------------------------

CPenShape::CPenShape(CGradeMapObj* map) : mapObj(map) {
    buildRound(10);
}

bool CPenShape::switchFlag(bool& flag, bool sw) {
    if (flag == sw) return false;
    flag = sw;
    // Without this, the next build of the same tip would return early and keep maps combined under
    // the old switches.
    enable = false;
    return true;
}

bool CPenShape::switchAreaMap(bool sw) {
    return switchFlag(enbAreaMap, sw);
}

bool CPenShape::switchRadiusMap(bool sw) {
    return switchFlag(enbRadiusMap, sw);
}

bool CPenShape::switchGradeMap(bool sw) {
    return switchFlag(enbGradeMap, sw);
}

bool CPenShape::updateGradeMap() {
    return combineMaps();
}

void CPenShape::setAngle(int32_t deg) {
    degree = deg;
    tipAngle(deg, radian, fsin, fcos);
}

// combineMaps walks all three maps with one index and reads them as int32_t, so they must agree in
// cell size and in dimensions.
bool CPenShape::mapsValid() const {
    const auto ok = [this](const SDynArray2D& m) {
        return isDynArray2DValid(m) && m.elmsz == 4 && m.size.x == zsize.x && m.size.y == zsize.y;
    };
    return ok(shapeAry) && ok(areaAry) && ok(dataAry);
}

bool CPenShape::setupMaps(int32_t a, int32_t b, bool rotate) {
    szRreq = {a, b};
    if (rotate) {
        // With rotate, radius holds the zoom in percent: a half width of 100 pixels at zoom 50
        // gives 50. The caller must therefore set radius and the angle beforehand.
        const int32_t e = fixMul(a, radius) / 100;
        const int32_t f = fixMul(b, radius) / 100;
        int32_t mx = 0;
        int32_t my = 0;
        // Two corners are enough, as the other two are their negatives and only absolute values
        // count.
        for (int32_t yy : {f, -f}) {
            const int32_t xr = fixMul(e, fcos) + fixMul(yy, fsin);
            const int32_t yr = fixMul(yy, fcos) - fixMul(e, fsin);
            mx = std::max(mx, std::abs(xr));
            my = std::max(my, std::abs(yr));
        }
        szR = {roundUp8(mx), roundUp8(my)};
    } else {
        szR = {a, b};
    }
    tipPixelFrame(szR, center, penRect, isize);
    rate = calcSampleRate(std::max(isize.x, isize.y));
    zsize = {rate * isize.x, rate * isize.y};
    if (zsize.x < 1 || zsize.y < 1 || zsize.x > kMaxMapSide || zsize.y > kMaxMapSide) {
        // Freeing the maps makes mapsValid fail, so no later combineMaps can work on maps of an
        // earlier size.
        freeDynArray2D(shapeAry);
        freeDynArray2D(areaAry);
        freeDynArray2D(dataAry);
        return false;
    }
    bool ok = true;
    // ok stands last so that the remaining maps are still allocated and cleared after one has
    // failed.
    for (SDynArray2D* m : {&shapeAry, &areaAry, &dataAry})
        ok = allocDynArray2D(*m, 4, zsize.x, zsize.y) && fillDynArray2D(*m, 0) && ok;
    return ok;
}

bool CPenShape::setupEllipse(int32_t a, int32_t flt, int32_t deg) {
    radius = a;
    flatrate = flt;
    setAngle(deg);
    setupEllipseParam(elps, fixToFloat(a), flt, deg);
    return setupMaps(floatToFix(elps.w + 2.0f), floatToFix(elps.h + 2.0f), false);
}

bool CPenShape::combineMaps() {
    if (!mapsValid()) return false;
    // The table matters only with both switches on. With the radius map off, a cell's opacity is
    // its coverage times 255; with only the fall-off off, it is kGradeFull scaled by the coverage.
    const bool useTable = enbRadiusMap && enbGradeMap;
    if (useTable && (mapObj == nullptr || !mapObj->enable)) return false;
    const int32_t* dist = shapeAry.items<int32_t>();
    const int32_t* area = areaAry.items<int32_t>();
    int32_t* out = dataAry.items<int32_t>();
    const int32_t* table = useTable ? mapObj->getMapTable() : nullptr;
    const int32_t maxIdx = useTable ? mapObj->mapMaxIdx : 0;
    for (int32_t i = 0; i < dataAry.num; ++i) {
        if (!enbRadiusMap) {
            out[i] = int32_t(int64_t(area[i]) * 255);
            continue;
        }
        int32_t v = kGradeFull;
        if (enbGradeMap) {
            const int32_t d = dist[i];
            // Distances at or beyond the rim take the last entry and negative ones the first. With
            // maxIdx 255, a distance of 0x8000 reads entry 127.
            v = d >= FIX_ONE ? table[maxIdx] : table[(int64_t(maxIdx) * std::max(d, 0)) >> 16];
        }
        out[i] = fixMul(v, area[i]);
    }
    return true;
}

bool CPenShape::buildRound(int32_t r) {
    r = quantizeRadius(r);
    // Compared after quantising, so radii that fall on the same step share one build.
    if (enable && shapeObj == nullptr && r == radius && flatrate == 100) return true;
    // Cleared before the first step that can fail, so a refused radius leaves the tip disabled.
    enable = false;
    if (r > kMaxRadius) return false;
    shapeObj = nullptr;
    if (!setupMaps(r, r, false)) return false;
    radius = r;
    flatrate = 100;
    degree = 0;
    radian = 0;
    fsin = 0;
    fcos = FIX_ONE;
    enable = buildRoundMaps() && combineMaps();
    return enable;
}

bool CPenShape::buildEllipse(int32_t a, int32_t flt, int32_t deg) {
    a = quantizeRadius(a);
    if (enable && shapeObj == nullptr && a == radius && flt == flatrate && deg == degree)
        return true;
    enable = false;
    if (a > kMaxRadius) return false;
    shapeObj = nullptr;
    if (!setupEllipse(a, flt, deg)) return false;
    enable = buildEllipseMaps() && combineMaps();
    return enable;
}

bool CPenShape::buildImage(const CPenShapeObj* obj, bool init) {
    // Returns before any field is touched, so an unusable preset leaves the previous tip built.
    if (obj == nullptr || !obj->Enable() || !obj->hasImage()) return false;
    const int32_t flat = obj->PenParam().flatRate / 10;
    const int32_t deg = obj->PenParam().degree / 10;
    const int32_t z = obj->ZoomRate();
    // The preset is recognised by its ID, and the angle is compared negated because setAngle
    // stores it that way below.
    if (!init && enable && shapeObj != nullptr && shapeID == obj->ID() && radius == fixShl(z) &&
        flat == flatrate && -deg == degree)
        return true;
    shapeObj = obj;
    shapeID = obj->ID();
    enable = false;
    radius = fixShl(z);
    flatrate = flat;
    setAngle(-deg);
    const TChannel& img = *obj->Image();
    // A shift by 15 gives half the side in 16.16: a width of 64 becomes 0x200000, or 32 pixels.
    if (!setupMaps(int32_t(uint32_t(img.m_dwWidth) << 15), int32_t(uint32_t(img.m_dwHeight) << 15),
                   true))
        return false;
    enable = buildImageMaps(*obj) && combineMaps();
    return enable;
}

// enable is not tested here, so the caller has to make sure a build has succeeded.
int32_t CPenShape::getValueCenter(int32_t dx, int32_t dy) const {
    return tipCellAt(dataAry, zsize, center, rate, dx, dy);
}
