/*
 * Paints the dabs of a pen stroke one at a time, in 16.16 fixed point. A stroke opens with
 * startRender, which prepares what the render mode needs; then each dab goes through setupDab,
 * which leaves the clipped box, position and pressure in renderParam and the tip in shapeMap. The
 * stamping loops read both through stampValue, so they must follow a setupDab that succeeded for
 * the same target. Blur, rub and watercolour differ in where the colour comes from, and some modes
 * swap the pixel put function while they stamp.
 */
#include "document/pen/penrender.h"

#include <algorithm>
#include <cmath>

#include "base/warningbox.h"
#include "document/image/blockvmtc.h"
#include "document/pen/colorputscope.h"
#include "document/pen/paperpixelput.h"
#include "foundation/fixedpoint.h"
#include "foundation/geometry.h"
#include "foundation/pentipimage.h"
#include "foundation/pixelput.h"
#include "paint/penrenderconfig.h"
#include "paint/penshapeobj.h"
#include "paint/stroke.h"
#include "paint/strokepaper.h"

namespace {

constexpr int32_t kGradeMapSize = 2048;
// Keeps a very thin dab from shrinking to an empty box: with the outward rounding in
// setupRenderParam it still covers at least one pixel before clipping.
constexpr float kMinHalfSize = 0.1f;
// The largest radius of a round or elliptic tip, in pixels.
constexpr float kMaxTipRadius = 512.0f;
constexpr const char* kNoMemoryText = "メモリ不足により%sの実行に失敗しました！";
constexpr const char* kBlurName = "ぼかし";

}  // namespace

// ---- configuration ----------------------------------------------------------------------------

CPenRender::CPenRender(TStroke* stroke)
    : CPenRenderBase(stroke), mapObj(kGradeMapSize), shapeMap(&mapObj) {
    shapeMap.switchAreaMap(true);
    shapeMap.switchRadiusMap(true);
    shapeMap.switchGradeMap(true);
}

CPenRender::~CPenRender() = default;

void CPenRender::buildImageTip(CPenShapeObj* obj) {
    shapeMap.buildImage(obj, true);
}

bool CPenRender::changePenColor(const SPenColor* col) {
    // A null or equal colour answers false and leaves FPenColor as it was, so true means a real
    // change.
    if (col == nullptr || penColorEqual(FPenColor, *col)) return false;
    FPenColor = *col;
    return true;
}

bool CPenRender::changeGradeParam(const SGradeMapParam* prm) {
    if (!mapObj.setParam(prm)) return false;
    // The shape's maps are combined with the fall-off table, so a new table has no effect on them
    // until they are combined again.
    shapeMap.updateGradeMap();
    return true;
}

bool CPenRender::setPenShapeData(const SPenShapeData* data) {
    if (data == nullptr) return false;
    // Each result is stored before the || below; calling the three inside the expression would
    // skip the later ones as soon as one answered true.
    const bool map = changeGradeParam(&data->map);
    const bool prm = changePenParam(&data->param);
    const bool atr = changePenAttr(&data->attr);
    return map || prm || atr;
}

void CPenRender::getPenShapeData(SPenShapeData& data) const {
    data.map = mapObj.mapParam;
    data.param = FPenParam;
    data.attr = FPenAttr;
}

// ---- queries ----------------------------------------------------------------------------------

float CPenRender::getPenRadius() const {
    // The saved zoom is used because prepareShape rezooms the tip object for every dab, so its
    // live zoom follows the last dab and not the pen's setting.
    if (FUseBitmap) return float(FBitmapZoom);
    return penParamGetRadius(FPenParam);
}

float CPenRender::getPenMinRadius(float r) const {
    if (FUseBitmap && FShapeObj != nullptr) return imageTipMinZoom(*FShapeObj, FPenParam);
    return penParamGetRadiusMin(FPenParam) * r;
}

float CPenRender::calcPenSpacing(float r, float spc) const {
    // With an image tip r plays no part: the spacing follows the object's current zoom. With spc
    // 0.2, image radius 50 and zoom 40 it is 0.2 x 50 x 40 x 0.01 = 4 pixels.
    if (FUseBitmap && FShapeObj != nullptr)
        return spc * float(FShapeObj->ImageR()) * float(FShapeObj->ZoomRate()) * 0.01f;
    return spc * r;
}

void CPenRender::calcEffectivePenSize(float r, sSize* sz) const {
    if (sz == nullptr) return;
    // These are the extents of the tip map built last, so the answer follows the latest dab's zoom
    // and ignores r.
    if (FUseBitmap) {
        *sz = {fixCeil(shapeMap.szR.x), fixCeil(shapeMap.szR.y)};
        return;
    }
    const int32_t c = saturateToInt32(std::ceil(double(r)));
    *sz = {c, c};
}

float CPenRender::radiusInPixels() const {
    if (FUseBitmap && FShapeObj != nullptr) return FShapeObj->RealRadius();
    return penParamGetRadius(FPenParam);
}

// ---- stroke start and end ---------------------------------------------------------------------

void CPenRender::startRender(const TMTC& dst, float x, float y, float p) {
    // Comes before the mode's own start step and runs for every mode, including those that have no
    // step below.
    beginStroke();
    switch (FRenderAttr.renderMode) {
        case PRMODE_WC:
            startWaterColor4(dst, x, y);
            break;
        case PRMODE_RubSingle:
        case PRMODE_RubDouble:
            if (FStroke != nullptr) FStroke->initRubPen(dst, x, y, p, radiusInPixels());
            break;
        case PRMODE_GammaL: {
            // An effect of 100 gives g = 1.2; sub mode 0 uses it as it is, any other sub mode uses
            // the inverse, about 0.833. The table is filled once here, not for each dab.
            const float g = 1.0f + float(effect1Of(FRenderAttr)) * 0.002f;
            makeGammaTable(lightnessCurve, FRenderAttr.subRenderMode == 0 ? g : 1.0f / g);
            break;
        }
        default:
            break;
    }
}

void CPenRender::setBlurParam(float r, CBlockVMTC* img) {
    // An effect of 50 with r 20 gives a half width of 10. The image is only pointed to, so it must
    // stay alive while blur dabs are rendered; renderBlur raises a result of 0 to 1.
    blurLen = roundSingle(float(effect1Of(FRenderAttr)) * r / 100.0f);
    refImage = img;
}

// ---- one dab ----------------------------------------------------------------------------------

bool CPenRender::setupRenderParam(const SStrokeData& locus, float hx, float hy, uint32_t col,
                                  int32_t w, int32_t h) {
    // Written as a negated comparison so that a NaN pressure is refused too. Positions that are
    // not finite must stop here, before the conversion to fixed point.
    if (!(locus.p > 0.0f) || !std::isfinite(locus.x) || !std::isfinite(locus.y)) return false;
    renderParam.pos = {floatToFix(locus.x), floatToFix(locus.y)};
    renderParam.pres = floatToFix(locus.p);
    renderParam.sizeR = {floatToFix(std::max(hx, kMinHalfSize)),
                         floatToFix(std::max(hy, kMinHalfSize))};
    renderParam.color = col;
    // Widened to 64 bits so that adding the half size and the rounding term cannot overflow near
    // the ends of the 16.16 range.
    const int64_t px = renderParam.pos.x;
    const int64_t py = renderParam.pos.y;
    // The left and top edges round down and the right and bottom edges round up. Position 10.25
    // with half size 2.5 spans 7.75 to 12.75, giving columns 7 up to but not including 13.
    const sRect box{clampToInt32((px - renderParam.sizeR.x) >> 16),
                    clampToInt32((py - renderParam.sizeR.y) >> 16),
                    clampToInt32((px + renderParam.sizeR.x + 0xFFFF) >> 16),
                    clampToInt32((py + renderParam.sizeR.y + 0xFFFF) >> 16)};
    return clipDabBox(box, w, h, renderParam.rect, renderParam.ofs);
}

bool CPenRender::prepareShape(float r) {
    if (FUseBitmap) {
        if (FShapeObj == nullptr || !std::isfinite(r)) return false;
        // Rounds the radius to the nearest whole zoom, so 12.6 becomes 13. For an image tip r is a
        // zoom and not a number of pixels.
        FShapeObj->changeZoom(saturateToInt32(std::trunc(double(r) + 0.5)));
        return shapeMap.buildImage(FShapeObj, false);
    }
    // Round and elliptic tips take their radius from renderParam, so setupRenderParam must already
    // have run for this dab.
    const int32_t a = renderParam.sizeR.x;
    if (a > floatToFix(kMaxTipRadius)) return false;
    // Flatness and angle are stored in tenths; a flatRate of 455 becomes 45 percent. Only exactly
    // 100 takes the cheaper circle path.
    const int32_t flat = FPenParam.flatRate / 10;
    const int32_t deg = FPenParam.degree / 10;
    // This mode builds the map for the dab's exact sub-pixel position, so the map belongs to this
    // dab alone. The builds further down depend on size, flatness and angle but not on position.
    if (FRenderAttr.shapeMode == PSMODE_RealTimeXY) {
        const int32_t x = renderParam.pos.x;
        const int32_t y = renderParam.pos.y;
        if (flat == 100) return shapeMap.makeCircleMap(x, y, a, bShapeDirX);
        return shapeMap.makeEllipseMap(x, y, a, flat, -deg, bShapeDirX);
    }
    if (flat == 100) return shapeMap.buildRound(a);
    return shapeMap.buildEllipse(a, flat, -deg);
}

bool CPenRender::setupDab(const SStrokeData& locus, float r, uint32_t col, int32_t w, int32_t h) {
    // The order differs by tip. An image tip has to be built first because its box comes from the
    // map's extents, while a round or elliptic tip is built from the size and position that the
    // box step stores.
    if (FUseBitmap) {
        if (!prepareShape(r)) return false;
        return setupRenderParam(locus, fixToFloat(shapeMap.szR.x), fixToFloat(shapeMap.szR.y), col,
                                w, h);
    }
    if (!std::isfinite(r) || !setupRenderParam(locus, r, r, col, w, h)) return false;
    return prepareShape(r);
}

int32_t CPenRender::stampValue(int32_t i, int32_t j) const {
    // The offset runs from the dab centre to the pixel centre, hence the added half pixel. For a
    // dab at 10.25, pixel 10 gives 10.5 - 10.25 = 0.25, or 0x4000.
    const int32_t dx = clampToInt32((int64_t(i) << 16) - renderParam.pos.x + 0x8000);
    const int32_t dy = clampToInt32((int64_t(j) << 16) - renderParam.pos.y + 0x8000);
    int64_t v = shapeMap.getValueCenter(dx, dy);
    // Turns the soft edge into a hard one: a value below antiOff is dropped and anything else
    // becomes the full 255.
    if (FPenAttr.antiOff != 0) v = v < FPenAttr.antiOff ? 0 : int64_t(255) << 16;
    // Both factors are 16.16, so a tip value of 200 at pressure 0.5 gives 100. A product below one
    // whole step counts as 0, which the callers treat as nothing to paint.
    const int64_t e = (v * renderParam.pres) >> 16;
    return e > 0xFFFF ? clampToInt32(e >> 16) : 0;
}

void CPenRender::stampImage(TMTC& tc, uint32_t col) {
    // The box was clipped to the size of tc in setupDab, so seek is called without a bounds check.
    // Passing another, smaller image here would reach outside its pixels.
    const sRect& rc = renderParam.rect;
    for (int32_t j = rc.y0; j < rc.y1; ++j)
        for (int32_t i = rc.x0; i < rc.x1; ++i)
            if (const int32_t a = stampValue(i, j); a > 0)
                strokePut32(reinterpret_cast<psBGRA>(tc.seek(i, j)), i, j, col, uint32_t(a));
}

void CPenRender::stampChannel(TChannel& ch, uint32_t col) {
    const sRect& rc = renderParam.rect;
    for (int32_t j = rc.y0; j < rc.y1; ++j)
        for (int32_t i = rc.x0; i < rc.x1; ++i)
            if (const int32_t a = stampValue(i, j); a > 0)
                strokePut8(ch.seek(i, j), i, j, col, uint32_t(a));
}

bool CPenRender::render(TMTC& tc, const SStrokeData* locus, float r, uint32_t col) {
    if (locus == nullptr || !tc.isEnable()) return false;
    const uint8_t mode = FRenderAttr.renderMode;
    if (mode >= PRMODE_MAX_NUM) return false;
    if (!setupDab(*locus, r, col, tc.m_dwWidth, tc.m_dwHeight)) return false;
    switch (mode) {
        case PRMODE_Std:
            stampImage(tc, col);
            return true;
        case PRMODE_WC:
            // Must run between setupDab and the stamp: it samples the canvas before this dab
            // changes it, then replaces both the colour and the pressure in renderParam that
            // stamping uses.
            waterColorStep(tc, r);
            stampImage(tc, renderParam.color);
            return true;
        case PRMODE_Blur:
            return renderBlur(tc);
        case PRMODE_Erase: {
            renderParam.color = eraseColor(col);
            // The put function is chosen for this stamp only. The scope object has to live until
            // stampImage returns, which is why the case has its own block.
            const CColorPutScope scope(protectsMask() ? strokeColorPut : putAlphaErase);
            stampImage(tc, renderParam.color);
            return true;
        }
        case PRMODE_RubSingle:
            return renderRubSingle(tc);
        case PRMODE_RubDouble:
            return renderRubDouble(tc);
        // Takes the modes without a case of their own, PRMODE_GammaL among them, whose curve
        // startRender prepared.
        default: {
            const CColorPutScope scope(putLightnessCurve);
            stampImage(tc, col);
            return true;
        }
    }
}

// The render mode is not consulted, so the mode's colour work is left out and the dab adds
// coverage only.
bool CPenRender::render1(TChannel& ch, const SStrokeData* locus, float r, uint32_t col) {
    if (locus == nullptr || !ch.isEnable()) return false;
    if (!setupDab(*locus, r, col, ch.m_dwWidth, ch.m_dwHeight)) return false;
    stampChannel(ch, col);
    return true;
}

bool CPenRender::renderPen1(TChannel& ch, const SStrokeData* locus, float r, uint32_t col) {
    const uint8_t saved = FRenderAttr.shapeMode;
    FRenderAttr.shapeMode = PSMODE_RealTimeXY;
    // A small tip is stamped twice, once in each direction, and only the second pass decides the
    // result. The flag stays false afterwards, so later real-time tips use that direction until it
    // is set again.
    if (r >= 0.5f && r < 3.0f) {
        bShapeDirX = true;
        render1(ch, locus, r, col);
        bShapeDirX = false;
    }
    const bool ok = render1(ch, locus, r, col);
    // The forced shape mode must be undone on failure as well, which is why the result is held in
    // ok first.
    FRenderAttr.shapeMode = saved;
    return ok;
}

// ---- blur -------------------------------------------------------------------------------------

namespace {

// What pixel (x, y) of img adds to a blur column: its channels weighted by its alpha (or
// plain), and its alpha.
sdRGBA blurPixel(const CBlockVMTC& img, int64_t x, int64_t y, bool weighted) {
    const sBGRA px = sBGRA::fromWord(img.PixelGet(clampToInt32(x), clampToInt32(y)));
    const uint32_t al = px.A;
    sdRGBA s;
    if (weighted) {
        // Weighting keeps the hidden colour of transparent pixels out of the average: red 200 at
        // alpha 128 adds 100, and at alpha 0 it adds nothing.
        s.r = px.R * al / 255;
        s.g = px.G * al / 255;
        s.b = px.B * al / 255;
    } else {
        s.r = px.R;
        s.g = px.G;
        s.b = px.B;
    }
    s.a = al;
    return s;
}

void addTo(sdRGBA& dst, const sdRGBA& s) {
    dst.r += s.r;
    dst.g += s.g;
    dst.b += s.b;
    dst.a += s.a;
}

// Exact only if the same pixel still yields the values that were added, so the blurred image must
// not change while a dab is being computed.
void takeFrom(sdRGBA& dst, const sdRGBA& s) {
    dst.r -= s.r;
    dst.g -= s.g;
    dst.b -= s.b;
    dst.a -= s.a;
}

}  // namespace

// A box blur with running sums: cols holds one vertical sum per column, and tot slides along the
// row over 2a + 1 of them. The cost per pixel therefore hardly depends on the blur width.
bool CPenRender::renderBlur(TMTC& tc) {
    const int32_t a = std::clamp(blurLen, 1, 0x3FFF);
    const int32_t n = 2 * a + 1;
    const sRect& rc = renderParam.rect;
    // The sums of the columns rc.x0 - a .. rc.x1 - 1 + a over the rows y - a .. y + a of the
    // row y being painted; they move down a row by taking the row leaving and adding the row
    // entering.
    const int64_t colCount = int64_t(rc.x1) - rc.x0 + 2 * int64_t(a);
    // The byte size is checked against int32 before the narrowing casts. For columns 5 to 14 and a
    // = 2 there are 14 slots, covering columns 3 to 16; a buffer that is already large enough is
    // reused.
    if (colCount > INT32_MAX / int32_t(sizeof(sdRGBA)) ||
        (sumAry.num < colCount &&
         !allocDynArray(sumAry, int32_t(sizeof(sdRGBA)), int32_t(colCount)))) {
        char text[256];
        std::snprintf(text, sizeof(text), kNoMemoryText, kBlurName);
        showWarningMsg(text);
        return false;
    }
    if (refImage == nullptr || !refImage->isEnable()) return false;
    const CBlockVMTC& img = *refImage;
    const bool weighted = !protectsMask();
    const CColorPutScope scope(weighted ? putAlphaMerge : strokeColorPut);
    sdRGBA* cols = sumAry.items<sdRGBA>();
    const int64_t first = int64_t(rc.x0) - a;  // the column in slot 0
    const uint64_t area = uint64_t(n) * uint64_t(n);
    int64_t sumsRow = 0;
    bool sumsReady = false;
    for (int32_t j = rc.y0; j < rc.y1; ++j) {
        int32_t i0 = rc.x0;
        while (i0 < rc.x1 && stampValue(i0, j) < 1) ++i0;
        // A row without coverage is skipped and leaves the sums behind at an earlier row; the loop
        // that moves them catches up later.
        if (i0 >= rc.x1) continue;
        if (!sumsReady) {
            for (int64_t c = 0; c < colCount; ++c) {
                cols[c] = sdRGBA{};
                for (int64_t k = int64_t(j) - a; k <= int64_t(j) + a; ++k)
                    addTo(cols[c], blurPixel(img, first + c, k, weighted));
            }
            sumsReady = true;
        } else {
            // Steps one row at a time from the row the sums stand on. With a = 2, going from row
            // 10 to 11 takes away row 8 and adds row 13.
            for (int64_t y = sumsRow; y < j; ++y)
                for (int64_t c = 0; c < colCount; ++c) {
                    takeFrom(cols[c], blurPixel(img, first + c, y - a, weighted));
                    addTo(cols[c], blurPixel(img, first + c, y + 1 + a, weighted));
                }
        }
        sumsRow = j;
        // The box round pixel i holds the columns i - a .. i + a.
        uint64_t tot[4] = {0, 0, 0, 0};
        // A negative term wraps in unsigned arithmetic, but each total still comes out right
        // because the true sum is never below 0.
        auto add = [&tot](const sdRGBA& s, int sign) {
            tot[0] += uint64_t(int64_t(sign) * s.r);
            tot[1] += uint64_t(int64_t(sign) * s.g);
            tot[2] += uint64_t(int64_t(sign) * s.b);
            tot[3] += uint64_t(int64_t(sign) * s.a);
        };
        for (int64_t c = int64_t(i0) - a; c <= int64_t(i0) + a; ++c) add(cols[c - first], 1);
        for (int32_t i = i0; i < rc.x1; ++i) {
            // The window moves before the coverage test below, since a skipped pixel must still
            // shift it or all later totals in the row would be off.
            if (i > i0) {
                add(cols[int64_t(i) - 1 - a - first], -1);
                add(cols[int64_t(i) + a - first], 1);
            }
            const int32_t v = stampValue(i, j);
            if (v < 1) continue;
            sBGRA c;
            if (weighted) {
                // A fully transparent box has no colour to give and would divide by zero, so the
                // pixel is left alone.
                if (tot[3] == 0) continue;
                // Dividing by the summed alpha undoes the weighting: sums of 100 and 128 give back
                // 199. The alpha itself is averaged over the whole box, so transparent neighbours
                // lower it.
                c.R = clampByte(int32_t(tot[0] * 255 / tot[3]));
                c.G = clampByte(int32_t(tot[1] * 255 / tot[3]));
                c.B = clampByte(int32_t(tot[2] * 255 / tot[3]));
                c.A = clampByte(int32_t(tot[3] / area));
            } else {
                c.R = clampByte(int32_t(tot[0] / area));
                c.G = clampByte(int32_t(tot[1] / area));
                c.B = clampByte(int32_t(tot[2] / area));
                // The alpha of the box's bottom right pixel.
                c.A = uint8_t(blurPixel(img, int64_t(i) + a, int64_t(j) + a, false).a);
            }
            strokePut32(reinterpret_cast<psBGRA>(tc.seek(i, j)), i, j, c.word(), uint32_t(v));
        }
    }
    return true;
}

// ---- rub pens ---------------------------------------------------------------------------------

bool CPenRender::stampPickUp(TMTC& tc) {
    if (penTC == nullptr) return false;
    sSize ofs;
    if (!penTC->getOffset(ofs, &renderParam.sizeR)) return false;
    const CColorPutScope scope(protectsMask() ? strokeColorPut : putAlphaMerge);
    const sRect& rc = renderParam.rect;
    for (int32_t j = rc.y0; j < rc.y1; ++j) {
        for (int32_t i = rc.x0; i < rc.x1; ++i) {
            const int32_t v = stampValue(i, j);
            if (v < 1) continue;
            // Adds what the clip cut off. If the box lost 3 columns on the left, its first visible
            // pixel reads image column ofs.x + 3, so the picked-up image does not shift at the
            // canvas edge.
            const int64_t px = int64_t(ofs.x) + renderParam.ofs.X + (i - rc.x0);
            const int64_t py = int64_t(ofs.y) + renderParam.ofs.Y + (j - rc.y0);
            uint32_t col = renderParam.color;
            if (penTC->isEnable() && px >= 0 && py >= 0 && px < penTC->m_dwWidth &&
                py < penTC->m_dwHeight) {
                const sBGRA pick =
                    *reinterpret_cast<const sBGRA*>(penTC->seek(int32_t(px), int32_t(py)));
                // A transparent pick, like a position outside the image, falls back to the dab's
                // own colour.
                if (pick.A != 0) col = pick.word();
            }
            strokePut32(reinterpret_cast<psBGRA>(tc.seek(i, j)), i, j, col, uint32_t(v));
        }
    }
    return true;
}

bool CPenRender::renderRubSingle(TMTC& tc) {
    penTC = FStroke != nullptr ? FStroke->getPenTC(0) : nullptr;
    // Stamps the image picked up earlier and only then hands tc to the stroke, so the next step
    // sees the canvas with this dab on it. The double pen works the other way round.
    const bool ok = stampPickUp(tc);
    if (FStroke != nullptr)
        FStroke->nextSingleRubPen(tc, fixToFloat(renderParam.pos.x), fixToFloat(renderParam.pos.y),
                                  radiusInPixels());
    return ok;
}

bool CPenRender::renderRubDouble(TMTC& tc) {
    if (FStroke == nullptr) return false;
    FStroke->nextDoubleRubPen(tc, fixToFloat(renderParam.pos.x), fixToFloat(renderParam.pos.y),
                              radiusInPixels());
    // Fetched after the step above so that this dab stamps the newest pick-up; without one nothing
    // is painted.
    penTC = FStroke->getLastPenTC();
    return penTC != nullptr && stampPickUp(tc);
}

// ---- watercolour ------------------------------------------------------------------------------

void CPenRender::startWaterColor4(const TMTC& dst, float x, float y) {
    if (FStroke == nullptr || !dst.isEnable() || !std::isfinite(x) || !std::isfinite(y)) return;
    SWaterColorWork& wc = FStroke->m_wcWork;
    waterColorPickUp(wc, dst, x, y);
    startWaterColor(wc, wc.firstCol.R, wc.firstCol.G, wc.firstCol.B, FPenColor.fgCol, FRenderAttr);
}

void CPenRender::waterColorStep(const TMTC& tc, float r) {
    SWaterColorWork* const work = startWaterColorDab(r, renderParam.color);
    // Without a work record the colour and pressure stay as setupDab left them, and the caller
    // stamps a plain dab.
    if (work == nullptr) return;
    SWaterColorWork& wc = *work;

    // The canvas just outside the dab's box on its four sides.
    const int64_t x = renderParam.pos.x;
    const int64_t y = renderParam.pos.y;
    const int64_t hx = renderParam.sizeR.x;
    const int64_t hy = renderParam.sizeR.y;
    auto whole = [](int64_t v) { return clampToInt32(v >> 16); };
    sdRGBA s;
    tc.sumPixel(whole(x), whole(y - hy + FIX_ONE), s);
    tc.sumPixel(whole(x), whole(y + hy + FIX_ONE), s);
    tc.sumPixel(whole(x - hx + FIX_ONE), whole(y), s);
    tc.sumPixel(whole(x + hx + FIX_ONE), whole(y), s);
    const int64_t sum[3] = {s.r, s.g, s.b};
    renderParam.color = waterColorFollow(wc, FRenderAttr, sum);

    // The base is either the dab's pressure or the stroke's opacity, and only a fixed share of it
    // is kept for the stamp. The box was settled earlier and is not affected.
    const int32_t base =
        FStroke->m_penIfTrans ? renderParam.pres : floatToFix(FStroke->getOpaque());
    renderParam.pres = fixMul(base, kWaterColorShare);
}
