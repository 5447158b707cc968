/*
 * Turns pen samples into dabs in floating point and hands them to the raster and stamp functions.
 * The flatness and angle give a shape for radius 1, which is kept between dabs and scaled by each
 * dab's radius; image tips use FBitmapShape instead. setupDab fills FRenderParam and the geometry,
 * and painting must follow it. One path writes coverage into a channel, the other writes colour
 * and handles the standard, watercolour and erase modes.
 */
#include "document/pen/penrender5.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "document/pen/colorputscope.h"
#include "document/pen/dabraster5.h"
#include "document/pen/paperpixelput.h"
#include "foundation/fixedpoint.h"
#include "foundation/geometry.h"
#include "foundation/pixelput.h"
#include "foundation/tmtc.h"
#include "paint/penrenderconfig.h"
#include "paint/penshapeobj.h"
#include "paint/stroke.h"
#include "paint/strokepaper.h"

namespace {

constexpr float kDegToRad = 0.017453292519943295769f;
constexpr float kMinHalfSize = 0.1f;
// The side of the square of canvas the watercolour start colour is picked up from.
constexpr int32_t kPickSide = 11;

// The flatness in whole percent and the angle in whole degrees within -179..180.
void flatAndAngle(const SPenParam& prm, int32_t& flat, int32_t& deg) {
    // Both values are stored in tenths. An angle of 2700 becomes 270 and then -90, and -180
    // becomes 180, so each direction has a single value for the tests in calcDabShape5.
    flat = prm.flatRate / 10;
    deg = prm.degree / 10 % 360;
    if (deg > 180) deg -= 360;
    if (deg <= -180) deg += 360;
}

// The row-shear form of the ellipse at angle th with minor axis g of a unit major axis: the
// root q of sin^2 + g^2 cos^2 and the shear; false when it has no height (g 0 at a horizontal
// angle).
bool unitRowForm(float g, float th, float& q, float& k) {
    // Describes the tilted ellipse as an upright one of half height q and half width g / q whose
    // rows slide sideways by k per unit of y. For g = 0.5 at 45 degrees, d is 0.625, q about 0.79
    // and k is 0.6.
    const float s = std::sin(th);
    const float c = std::cos(th);
    const float d = s * s + g * g * (c * c);
    if (!(d > 0.0f)) return false;
    q = std::sqrt(d);
    k = (1.0f - g * g) * s * c / d;
    return true;
}

// The column-shear form: the root q of cos^2 + g^2 sin^2 and the shear.
void unitColForm(float g, float th, float& q, float& k) {
    const float s = std::sin(th);
    const float c = std::cos(th);
    const float d = c * c + g * g * (s * s);
    q = std::sqrt(d);
    k = (1.0f - g * g) * s * c / d;
}

}  // namespace

// ---- geometry ---------------------------------------------------------------------------------

SDabShape5 calcDabShape5(const SPenParam& prm) {
    int32_t flat = 0;
    int32_t deg = 0;
    flatAndAngle(prm, flat, deg);
    SDabShape5 shape;
    // Limited to 0..1 so that the minor axis never exceeds the major one.
    shape.g = float(std::clamp(flat, 0, 100)) / 100.0f;
    // Flat tips near the horizontal are sheared by columns and the others by rows, which keeps the
    // divisor d well away from zero in the chosen form.
    const bool nearHorizontal = std::abs(deg) < 45 || std::abs(deg) > 135;
    shape.colShear = nearHorizontal && flat < 100;
    const float th = float(deg) * kDegToRad;
    if (flat >= 100) {
        shape.form = SDabShape5::Round;
    } else if (deg % 90 == 0) {
        // At right angles the axes line up with the pixels, so no shear is needed. After
        // flatAndAngle the multiples of 90 left are -90, 0, 90 and 180.
        shape.form = deg == 90 || deg == -90 ? SDabShape5::Tall : SDabShape5::Wide;
    } else if (nearHorizontal) {
        shape.form = SDabShape5::Cols;
        unitColForm(shape.g, th, shape.q, shape.k);
    } else {
        shape.form =
            unitRowForm(shape.g, th, shape.q, shape.k) ? SDabShape5::Rows : SDabShape5::Empty;
    }
    // Tips sheared by columns also get a row form, because small dabs are always drawn by rows. It
    // fails for a tip of zero thickness lying flat, and rowsOk records that.
    if (shape.colShear) shape.rowsOk = unitRowForm(shape.g, th, shape.rowsQ, shape.rowsK);
    return shape;
}

// The shape holds for radius 1, so scaling by r is enough and no trigonometry is needed per dab.
// An Empty shape keeps the default sizes.
SDabGeometry5 dabGeometry5(const SDabShape5& shape, float r) {
    SDabGeometry5 geo;
    geo.colShear = shape.colShear;
    switch (shape.form) {
        case SDabShape5::Empty:
            break;
        case SDabShape5::Round:
            geo.sx = geo.sy = r;
            break;
        case SDabShape5::Wide:
            geo.sx = r;
            geo.sy = shape.g * r;
            break;
        case SDabShape5::Tall:
            geo.sx = shape.g * r;
            geo.sy = r;
            break;
        case SDabShape5::Cols:
            geo.sx = r * shape.q;
            geo.sy = r * shape.g / shape.q;
            geo.k = shape.k;
            break;
        case SDabShape5::Rows:
            // With q 0.79, g 0.5 and r 10 the half height is 7.9 and the half width 6.3. The shear
            // is a ratio and does not scale.
            geo.sy = r * shape.q;
            geo.sx = r * shape.g / shape.q;
            geo.k = shape.k;
            break;
    }
    return geo;
}

SDabGeometry5 dabGeometryRows5(const SDabShape5& shape, float r) {
    // Shapes that are not sheared by columns are in row form already, and one without a usable row
    // form keeps its normal geometry.
    if (!shape.colShear || !shape.rowsOk) return dabGeometry5(shape, r);
    SDabGeometry5 rows;
    rows.sy = r * shape.rowsQ;
    rows.sx = r * shape.g / shape.rowsQ;
    rows.k = shape.rowsK;
    rows.colShear = false;
    return rows;
}

SDabGeometry5 calcShapeGeometry5(const SPenParam& prm, float r) {
    // Works the shape out anew on every call; inside the renderer dabShape keeps it between dabs.
    return dabGeometry5(calcDabShape5(prm), r);
}

SDabGeometry5 calcShapeGeometryRows5(const SPenParam& prm, float r) {
    return dabGeometryRows5(calcDabShape5(prm), r);
}

// ---- CPenRender5 ------------------------------------------------------------------------------

CPenRender5::CPenRender5(TStroke* stroke)
    : CPenRenderBase(stroke), FMapObj(1024), FBitmapShape(&FMapObj) {}

CPenRender5::~CPenRender5() = default;

void CPenRender5::buildImageTip(CPenShapeObj* obj) {
    FBitmapShape.buildImage(obj, true);
}

bool CPenRender5::changeGradeParam(const SGradeMapParam* prm) {
    // Nothing is rebuilt here: FBitmapShape was given a pointer to this table, and setupDab
    // updates that shape before each image dab.
    return FMapObj.setParam(prm);
}

float CPenRender5::getRadius() const {
    // The saved zoom stays put while setupDab rezooms the tip object from dab to dab.
    if (FUseBitmap) return float(FBitmapZoom);
    return penParamGetRadius(FPenParam);
}

float CPenRender5::getMinRadius() const {
    if (FUseBitmap && FShapeObj != nullptr) return imageTipMinZoom(*FShapeObj, FPenParam);
    // The stored minimum is a fraction of the full radius, so it is multiplied by the radius to
    // give pixels.
    return penParamGetRadiusMin(FPenParam) * penParamGetRadius(FPenParam);
}

float CPenRender5::calcPenSpace(float r, float space) const {
    if (FUseBitmap && FShapeObj != nullptr)
        return space * (float(FShapeObj->ImageR()) * float(FShapeObj->ZoomRate())) / 100.0f;
    return space * r;
}

void CPenRender5::getRenderingSize(sSize& sz) const {
    if (FUseBitmap) {
        sz = {fixCeil(FBitmapShape.FRotateRect.x), fixCeil(FBitmapShape.FRotateRect.y)};
        return;
    }
    // Reports the half sizes of the dab set up last, including the room its shear needs, and not
    // the size set for the pen.
    sz = {saturateToInt32(std::ceil(double(FRenderParam.size.x))),
          saturateToInt32(std::ceil(double(FRenderParam.size.y)))};
}

// ---- stroke start and end ---------------------------------------------------------------------

void CPenRender5::startRender(const TMTC& dst, float x, float y, float p) {
    // Leaves before beginStroke, so without a level 5 paper no stroke state is touched.
    if (FPaper == nullptr || FPaper->getActPaintLevel() != PAINT_LEVEL_pV5) return;
    beginStroke();
    initRender(dst, x, y, p);
}

void CPenRender5::sampleCanvasColor5(const TMTC& dst, int32_t x, int32_t y, sBGRA col,
                                     int64_t sum[3]) const {
    // A sample beyond the edge takes the nearest edge pixel, so the caller always gets one full
    // sample per call. dst must not be empty, or the upper limit would fall below 0.
    const int32_t cx = std::clamp(x, 0, dst.m_dwWidth - 1);
    const int32_t cy = std::clamp(y, 0, dst.m_dwHeight - 1);
    const sBGRA px = *reinterpret_cast<const sBGRA*>(dst.seek(cx, cy));
    int64_t a = px.A;
    if (FPaper != nullptr)
        a = std::min<int64_t>(FPaper->activeMaskEffect(cx, cy, uint32_t(a)), 255);
    // Lays the canvas pixel over col by its masked alpha. With alpha 51, col red 100 and canvas
    // red 200 the result is (204 x 100 + 51 x 200) / 255 = 120; where the canvas is transparent,
    // col comes through unchanged.
    sum[0] += ((255 - a) * col.R + a * px.R) / 255;
    sum[1] += ((255 - a) * col.G + a * px.G) / 255;
    sum[2] += ((255 - a) * col.B + a * px.B) / 255;
}

void CPenRender5::initRender(const TMTC& dst, float x, float y, float /*p*/) {
    if (FRenderAttr.renderMode != PRMODE_WC || FStroke == nullptr || !dst.isEnable()) return;
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    const int32_t ix = saturateToInt32(std::trunc(double(x)));
    const int32_t iy = saturateToInt32(std::trunc(double(y)));
    // The pen colour lies under the samples, so a stroke begun on an empty canvas starts with its
    // own colour.
    const sBGRA fg = sBGRA::fromWord(FPenColor.fgCol);
    int64_t sum[3] = {0, 0, 0};
    // Integer division makes the range -5 to 5, which is 11 steps each way and matches the 121
    // samples divided out below. Changing the side to an even number would break that match.
    for (int32_t j = -kPickSide / 2; j <= kPickSide / 2; ++j)
        for (int32_t i = -kPickSide / 2; i <= kPickSide / 2; ++i)
            sampleCanvasColor5(dst, clampToInt32(int64_t(ix) + i), clampToInt32(int64_t(iy) + j),
                               fg, sum);
    constexpr int64_t n = int64_t(kPickSide) * kPickSide;
    startWaterColor(FStroke->m_wcWork, clampByte(int32_t(sum[0] / n)),
                    clampByte(int32_t(sum[1] / n)), clampByte(int32_t(sum[2] / n)), FPenColor.fgCol,
                    FRenderAttr);
}

// ---- one dab ----------------------------------------------------------------------------------

bool CPenRender5::setupRenderParam5(const SStrokeData& locus, float bx, float by, uint32_t col,
                                    int32_t w, int32_t h) {
    // The negated test also turns away a NaN pressure.
    if (!(locus.p > 0.0f) || !std::isfinite(locus.x) || !std::isfinite(locus.y)) return false;
    FRenderParam.pos = {locus.x, locus.y};
    FRenderParam.pres = locus.p;
    FRenderParam.size = {std::max(bx, kMinHalfSize), std::max(by, kMinHalfSize)};
    FRenderParam.color = col;
    // Computed in double and rounded outwards so that partly covered edge pixels stay inside the
    // box; the saturating casts hold far-off positions within int32.
    const double x0 = std::floor(double(locus.x) - FRenderParam.size.x);
    const double y0 = std::floor(double(locus.y) - FRenderParam.size.y);
    const double x1 = std::ceil(double(locus.x) + FRenderParam.size.x);
    const double y1 = std::ceil(double(locus.y) + FRenderParam.size.y);
    const sRect box{saturateToInt32(x0), saturateToInt32(y0), saturateToInt32(x1),
                    saturateToInt32(y1)};
    return clipDabBox(box, w, h, FRenderParam.rect, FRenderParam.ofs);
}

bool CPenRender5::imageTipReady() const {
    return FShapeObj != nullptr && FShapeObj->hasImage() && FBitmapShape.FEnable;
}

const SDabShape5& CPenRender5::dabShape() {
    // Compares the raw settings the shape depends on, so a changed pen is noticed here without
    // anyone having to reset the cache. The reference returned is to the member and shows later
    // updates.
    if (!FDabShapeReady || FDabShapeFlat != FPenParam.flatRate ||
        FDabShapeDegree != FPenParam.degree) {
        FDabShape = calcDabShape5(FPenParam);
        FDabShapeFlat = FPenParam.flatRate;
        FDabShapeDegree = FPenParam.degree;
        FDabShapeReady = true;
    }
    return FDabShape;
}

bool CPenRender5::setupDab(const SStrokeData& locus, float r, uint32_t col, int32_t w, int32_t h,
                           SDabGeometry5& geo) {
    if (FUseBitmap) {
        // Checked before the rounding below, which needs a finite radius. On this branch geo is
        // left untouched, and the image stamps do not read it.
        if (!imageTipReady() || !std::isfinite(r)) return false;
        FShapeObj->changeZoom(saturateToInt32(std::trunc(double(r) + 0.5)));
        if (!FBitmapShape.updateShape()) return false;
        return setupRenderParam5(locus, fixToFloat(FBitmapShape.FRotateRect.x),
                                 fixToFloat(FBitmapShape.FRotateRect.y), col, w, h);
    }
    geo = dabGeometry5(dabShape(), r);
    // Shear pushes the outline sideways by up to |k| times the other half size. With sx 6.3, sy
    // 7.9 and k 0.6 the box reaches 11.0 to each side, a little more than the ellipse needs but
    // never less.
    const float bx = geo.colShear ? geo.sx : geo.sx + std::fabs(geo.k) * geo.sy;
    const float by = geo.colShear ? geo.sy + std::fabs(geo.k) * geo.sx : geo.sy;
    return setupRenderParam5(locus, bx, by, col, w, h);
}

SDab5 makeEllipseDab5(const SStrokeData& locus, const SDabGeometry5& geo, bool antiOff,
                      uint32_t col, const CGradeMapObj5& map, const ADistanceTable& dist) {
    SDab5 d;
    d.x = locus.x;
    d.y = locus.y;
    d.p = locus.p;
    d.sx = geo.sx;
    d.sy = geo.sy;
    d.k = geo.k;
    d.antiOff = antiOff;
    d.color = col;
    // The dab only points to the fall-off and distance tables, so both must outlive it.
    d.alphaMap = &map;
    d.distance = &dist;
    return d;
}

void CPenRender5::render1chPen(TChannel& ch, const SStrokeData& locus, float r, uint32_t col) {
    if (!ch.isEnable()) return;
    SDabGeometry5 geo;
    if (!setupDab(locus, r, col, ch.m_dwWidth, ch.m_dwHeight, geo)) return;
    const bool antiOff = penAttrIsAntiOff(FPenAttr);
    if (FUseBitmap) {
        stampBitmap1ch(ch, {FRenderParam.pos.x, FRenderParam.pos.y, FRenderParam.pres,
                            FRenderParam.rect, antiOff, col, &FBitmapShape});
        return;
    }
    // Below radius 2 the row form goes to the small-dab rasterer whatever the tip's angle. The
    // colour path makes the same switch below radius 1, so a radius of 1.5 is small here but not
    // there.
    const bool small = r < 2.0f;
    const SDab5 dab = makeEllipseDab5(locus, small ? dabGeometryRows5(dabShape(), r) : geo, antiOff,
                                      col, FMapObj, FDistanceTable);
    if (small)
        rasterSmall1ch(ch, dab);
    else if (geo.colShear)
        rasterCols1ch(ch, dab);
    else
        rasterRows1ch(ch, dab);
}

// Relies on the caller having run setupDab for this dab: the image branch reads FRenderParam, and
// the other branch needs geo to choose between rows and columns.
void CPenRender5::paint4ch(TMTC& tc, const SStrokeData& locus, float r, const SDabGeometry5& geo,
                           uint32_t col) {
    const bool antiOff = penAttrIsAntiOff(FPenAttr);
    if (FUseBitmap) {
        stampBitmap4ch(tc, {FRenderParam.pos.x, FRenderParam.pos.y, FRenderParam.pres,
                            FRenderParam.rect, antiOff, col, &FBitmapShape});
        return;
    }
    const bool small = r < 1.0f;
    const SDab5 dab = makeEllipseDab5(locus, small ? dabGeometryRows5(dabShape(), r) : geo, antiOff,
                                      col, FMapObj, FDistanceTable);
    if (small)
        rasterSmall4ch(tc, dab);
    else if (geo.colShear)
        rasterCols4ch(tc, dab);
    else
        rasterRows4ch(tc, dab);
}

uint32_t CPenRender5::waterColorStep(const TMTC& tc, const SStrokeData& locus, float r) {
    SWaterColorWork* const work = startWaterColorDab(r, FRenderParam.color);
    // Without a work record the colour given to setupDab is used unchanged.
    if (work == nullptr) return FRenderParam.color;
    SWaterColorWork& wc = *work;

    // The canvas just outside the dab's box on its four sides, under the work colour.
    const float x = FRenderParam.pos.x;
    const float y = FRenderParam.pos.y;
    const float bx = FRenderParam.size.x;
    const float by = FRenderParam.size.y;
    const int32_t rx = roundSingle(x);
    const int32_t ry = roundSingle(y);
    int64_t sum[3] = {0, 0, 0};
    // Transparent canvas counts as the current work colour, so empty surroundings do not pull the
    // mix towards black.
    sampleCanvasColor5(tc, rx, roundSingle(y - by + 1.0f), wc.blendCol[1], sum);
    sampleCanvasColor5(tc, rx, roundSingle(y + by + 1.0f), wc.blendCol[1], sum);
    sampleCanvasColor5(tc, roundSingle(x - bx + 1.0f), ry, wc.blendCol[1], sum);
    sampleCanvasColor5(tc, roundSingle(x + bx + 1.0f), ry, wc.blendCol[1], sum);

    FRenderParam.color = waterColorFollow(wc, FRenderAttr, sum);

    const float base = FStroke->m_penIfTrans ? locus.p : FStroke->getOpaque();
    FRenderParam.pres = fixToFloat(fixMul(floatToFix(base), kWaterColorShare));
    return FRenderParam.color;
}

void CPenRender5::render4chPen(TMTC& tc, const SStrokeData& locus, float r, uint32_t col) {
    if (!tc.isEnable()) return;
    const uint8_t mode = FRenderAttr.renderMode;
    // Other modes are refused before setupDab, so a dab that will not be painted does not rezoom
    // the tip or alter FRenderParam.
    if (mode != PRMODE_Std && mode != PRMODE_WC && mode != PRMODE_Erase) return;
    SDabGeometry5 geo;
    if (!setupDab(locus, r, col, tc.m_dwWidth, tc.m_dwHeight, geo)) return;
    if (mode == PRMODE_Std) {
        paint4ch(tc, locus, r, geo, col);
    } else if (mode == PRMODE_WC) {
        // The step runs while the arguments are evaluated, so the canvas is sampled before
        // paint4ch writes this dab to it.
        paint4ch(tc, locus, r, geo, waterColorStep(tc, locus, r));
    } else {
        const uint32_t bg = eraseColor(col);
        FRenderParam.color = bg;
        // The put function is replaced for this one dab; the scope has to stay open until paint4ch
        // returns.
        const CColorPutScope scope(protectsMask() ? strokeColorPut : putAlphaErase);
        paint4ch(tc, locus, r, geo, bg);
    }
}
