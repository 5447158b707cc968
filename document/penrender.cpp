/*
 * Paints single dabs of a pen tip into a colour image or a one-channel map. Setters supply the
 * tip, the colours and the render settings, and startRender prepares what the watercolour, rub and
 * lightness modes keep for a stroke. For each dab, render fills renderParam, builds the tip in
 * shapeMap and branches on the render mode; the painting steps then read both through stampValue,
 * which gives the strength at a pixel. Blur also needs setBlurParam before render, and endRender
 * gives an image tip its zoom back.
 */
#include "document/penrender.h"

#include <algorithm>
#include <cmath>

#include "base/warningbox.h"
#include "document/blockvmtc.h"
#include "document/colorputscope.h"
#include "document/paperpixelput.h"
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
constexpr float kMinHalfSize = 0.1f;
// The largest radius of a round or elliptic tip, in pixels.
constexpr float kMaxTipRadius = 512.0f;
constexpr const char* kNoMemoryText = "メモリ不足により%sの実行に失敗しました！";
constexpr const char* kBlurName = "ぼかし";

// Without a stroke the mask counts as unprotected, so erasing, blurring and rubbing then use
// putAlphaErase or putAlphaMerge instead of strokeColorPut.
bool protectsMask(const TStroke* stroke) {
    return stroke != nullptr && stroke->m_bProtectMask;
}

}  // namespace

// ---- small records ----------------------------------------------------------------------------

void penColorInit(SPenColor& col, uint32_t fg, uint32_t bg) {
    col.fgCol = fg;
    col.bgCol = bg;
}

bool penColorEqual(const SPenColor& a, const SPenColor& b) {
    return a.fgCol == b.fgCol && a.bgCol == b.bgCol;
}

void penRenderAttrInit(SPenRenderAttr& attr) {
    attr = SPenRenderAttr{};
}

// ---- configuration ----------------------------------------------------------------------------

CPenRender::CPenRender(TStroke* stroke)
    : FStroke(stroke), mapObj(kGradeMapSize), shapeMap(&mapObj) {
    penParamInit(penParam, 10.0f);
    penAttrClear(penAttr);
    penColorInit(penColor, 0xFFFFFF, 0);
    penRenderAttrInit(renderAttr);
    shapeMap.switchAreaMap(true);
    shapeMap.switchRadiusMap(true);
    shapeMap.switchGradeMap(true);
}

CPenRender::~CPenRender() = default;

// Hands back the previous paper so that a caller can restore it; neither paper is freed here.
IStrokePaper* CPenRender::setPaper(IStrokePaper* paper) {
    IStrokePaper* const old = FPaper;
    FPaper = paper;
    return old;
}

TStroke* CPenRender::setStroke(TStroke* stroke) {
    TStroke* const old = FStroke;
    FStroke = stroke;
    return old;
}

// Selects an image tip when obj is enabled and has an image, and otherwise falls back to the round
// or elliptic tip. The flags are looked at after that choice, so an object without a usable image
// can still supply its parameters, attributes and grade map. A null obj only switches the image
// tip off.
void CPenRender::setPenShapeObj(CPenShapeObj* obj, bool map, bool prm, bool atr) {
    if (obj != nullptr && obj->Enable() && obj->hasImage()) {
        shapeObj = obj;
        bShapeImg = true;
        shapeMap.buildImage(obj, true);
    } else {
        shapeObj = nullptr;
        bShapeImg = false;
        shapeImgR = 0;
    }
    if (obj == nullptr) return;
    if (prm) changePenParam(&obj->PenParam());
    if (atr) changePenAttr(&obj->PenAttr());
    if (map) changeGradeParam(&obj->GradeMap());
}

bool CPenRender::changePenParam(const SPenParam* prm) {
    return takePenParam(penParam, prm);
}

bool CPenRender::changePenAttr(const SPenAttr* atr) {
    return takePenAttr(penAttr, atr);
}

bool CPenRender::changePenColor(const SPenColor* col) {
    if (col == nullptr || penColorEqual(penColor, *col)) return false;
    penColor = *col;
    return true;
}

bool CPenRender::changeGradeParam(const SGradeMapParam* prm) {
    if (!mapObj.setParam(prm)) return false;
    // shapeMap was constructed on mapObj, so a change of the grade settings has to be passed on to
    // it; when setParam reports no change the update is skipped.
    shapeMap.updateGradeMap();
    return true;
}

bool CPenRender::setPenShapeData(const SPenShapeData* data) {
    if (data == nullptr) return false;
    // Each result goes into its own variable so that all three changes are made; joined directly
    // with ||, the first one to return true would keep the others from running.
    const bool map = changeGradeParam(&data->map);
    const bool prm = changePenParam(&data->param);
    const bool atr = changePenAttr(&data->attr);
    return map || prm || atr;
}

void CPenRender::getPenShapeData(SPenShapeData& data) const {
    data.map = mapObj.mapParam;
    data.param = penParam;
    data.attr = penAttr;
}

bool CPenRender::changeRenderMode(const SPenRenderAttr* attr) {
    if (attr == nullptr) return false;
    return changeMode(attr->renderMode, attr->shapeMode, attr->subRenderMode, attr->renderType);
}

bool CPenRender::changeMode(uint8_t ren, uint8_t shp, int32_t sub, uint8_t rentype) {
    return changeRenderModeOf(renderAttr, ren, shp, sub, rentype);
}

bool CPenRender::changeRenderParam(const SPenRenderAttr* attr, uint32_t f) {
    return changeRenderParamOf(renderAttr, attr, f);
}

bool CPenRender::changeRenderAttr(const SPenRenderAttr* attr, uint32_t f) {
    const bool a = changeRenderMode(attr);
    const bool b = changeRenderParam(attr, f);
    return a || b;
}

bool CPenRender::updatePenColor() {
    return takeStrokeColors(penColor, FStroke);
}

// ---- queries ----------------------------------------------------------------------------------

float CPenRender::getPenRadius() const {
    // For an image tip this is the zoom rate that startRender saved, not a length; radiusInPixels
    // gives the length.
    if (bShapeImg) return float(shapeImgR);
    return penParamGetRadius(penParam);
}

float CPenRender::getPenMinRadius(float r) const {
    if (bShapeImg && shapeObj != nullptr) {
        const int64_t z = shapeObj->ZoomRate();
        const int64_t zmin = shapeObj->ZoomRange().min;
        const int64_t p = penParamGetRadiusMinPercent(penParam);
        // Interpolates between the smallest zoom and the current one, leaving r unused: zmin = 20,
        // z = 100 and p = 25 give 20 + 25 x 80 / 100 = 40. The division is done on integers and
        // drops the fraction.
        return float(zmin + p * (z - zmin) / 100);
    }
    return penParamGetRadiusMin(penParam) * r;
}

// An image tip ignores r and takes its radius from the image and the zoom percentage: spc = 0.1,
// ImageR = 50 and a zoom of 200 give a spacing of 10.
float CPenRender::calcPenSpacing(float r, float spc) const {
    if (bShapeImg && shapeObj != nullptr)
        return spc * float(shapeObj->ImageR()) * float(shapeObj->ZoomRate()) * 0.01f;
    return spc * r;
}

void CPenRender::calcEffectivePenSize(float r, sSize* sz) const {
    if (sz == nullptr) return;
    // The size comes from the image map built last, so for an image tip it follows the latest
    // prepareShape or setPenShapeObj and not the r passed in.
    if (bShapeImg) {
        *sz = {fixCeil(shapeMap.szR.x), fixCeil(shapeMap.szR.y)};
        return;
    }
    const int32_t c = saturateToInt32(std::ceil(double(r)));
    *sz = {c, c};
}

float CPenRender::radiusInPixels() const {
    if (bShapeImg && shapeObj != nullptr) return shapeObj->RealRadius();
    return penParamGetRadius(penParam);
}

// ---- stroke start and end ---------------------------------------------------------------------

void CPenRender::startRender(const TMTC& dst, float x, float y, float p) {
    // prepareShape changes the shape object's own zoom at every dab, so the zoom from before the
    // stroke is saved here for endRender.
    shapeImgR = bShapeImg && shapeObj != nullptr ? shapeObj->ZoomRate() : 0;
    switch (renderAttr.renderMode) {
        case PRMODE_WC:
            startWaterColor4(dst, x, y);
            break;
        case PRMODE_RubSingle:
        case PRMODE_RubDouble:
            if (FStroke != nullptr) FStroke->initRubPen(dst, x, y, p, radiusInPixels());
            break;
        case PRMODE_GammaL: {
            // The table is made once for the whole stroke. An effect value of 100 gives g = 1.2; a
            // subRenderMode other than 0 uses the inverse, about 0.83.
            const float g = 1.0f + float(effect1Of(renderAttr)) * 0.002f;
            makeGammaTable(lightnessCurve, renderAttr.subRenderMode == 0 ? g : 1.0f / g);
            break;
        }
        default:
            break;
    }
}

// Has to follow startRender with the same shape object still set, since the zoom saved there is
// written into whichever object is current.
void CPenRender::endRender() {
    if (bShapeImg && shapeObj != nullptr) shapeObj->changeZoom(shapeImgR);
}

// The box half width is a percentage of the radius: an effect value of 50 with r = 30 gives 15, a
// box 31 pixels wide. Only the pointer to img is kept, so the image has to outlive the dabs that
// blur from it.
void CPenRender::setBlurParam(float r, CBlockVMTC* img) {
    blurLen = roundSingle(float(effect1Of(renderAttr)) * r / 100.0f);
    refImage = img;
}

// ---- one dab ----------------------------------------------------------------------------------

bool CPenRender::setupRenderParam(const SStrokeData& locus, float hx, float hy, uint32_t col,
                                  int32_t w, int32_t h) {
    // Written as a negated comparison so that a pressure that is not a number is refused along
    // with zero and negative ones.
    if (!(locus.p > 0.0f) || !std::isfinite(locus.x) || !std::isfinite(locus.y)) return false;
    renderParam.pos = {floatToFix(locus.x), floatToFix(locus.y)};
    renderParam.pres = floatToFix(locus.p);
    renderParam.sizeR = {floatToFix(std::max(hx, kMinHalfSize)),
                         floatToFix(std::max(hy, kMinHalfSize))};
    renderParam.color = col;
    const int64_t px = renderParam.pos.x;
    const int64_t py = renderParam.pos.y;
    // Positions and sizes are 16.16 fixed point. The shift rounds down, for negative values too,
    // and adding 0xFFFF first rounds up, so each partly touched pixel is inside: a centre of 10.5
    // with a half size of 2 gives 8 to 13, the end excluded. The sums are made in 64 bits so that
    // large coordinates cannot overflow before the clamp.
    const sRect box{clampToInt32((px - renderParam.sizeR.x) >> 16),
                    clampToInt32((py - renderParam.sizeR.y) >> 16),
                    clampToInt32((px + renderParam.sizeR.x + 0xFFFF) >> 16),
                    clampToInt32((py + renderParam.sizeR.y + 0xFFFF) >> 16)};
    renderParam.rect = {std::max(box.x0, 0), std::max(box.y0, 0), std::min(box.x1, w),
                        std::min(box.y1, h)};
    // How much was clipped off at the left and top: a box starting at x = -3 gives 3. stampPickUp
    // needs it to keep the picked-up image aligned with the dab.
    renderParam.ofs = {clampToInt32(int64_t(renderParam.rect.x0) - box.x0),
                       clampToInt32(int64_t(renderParam.rect.y0) - box.y0)};
    // False when nothing of the box is left inside the canvas, which ends the dab before any
    // painting.
    return renderParam.rect.x0 < renderParam.rect.x1 && renderParam.rect.y0 < renderParam.rect.y1;
}

// Builds the tip for the current dab. For an image tip r is a zoom rate, rounded to a whole
// number; for the other tips r is not used and the size is read from renderParam.sizeR, so that
// must be set beforehand.
bool CPenRender::prepareShape(float r) {
    if (bShapeImg) {
        if (shapeObj == nullptr || !std::isfinite(r)) return false;
        shapeObj->changeZoom(saturateToInt32(std::trunc(double(r) + 0.5)));
        return shapeMap.buildImage(shapeObj, false);
    }
    const int32_t a = renderParam.sizeR.x;
    if (a > floatToFix(kMaxTipRadius)) return false;
    // The last digit is dropped: a flatRate of 1000 gives 100, the round tip, while 999 gives 99
    // and goes through the ellipse code.
    const int32_t flat = penParam.flatRate / 10;
    const int32_t deg = penParam.degree / 10;
    // In this mode the map is made for the dab's own position, so it is built from renderParam.pos
    // as well as the size; the calls further down depend on size and form only.
    if (renderAttr.shapeMode == PSMODE_RealTimeXY) {
        const int32_t x = renderParam.pos.x;
        const int32_t y = renderParam.pos.y;
        if (flat == 100) return shapeMap.makeCircleMap(x, y, a, bShapeDirX);
        return shapeMap.makeEllipseMap(x, y, a, flat, -deg, bShapeDirX);
    }
    if (flat == 100) return shapeMap.buildRound(a);
    return shapeMap.buildEllipse(a, flat, -deg);
}

// The order of the two steps depends on the tip. The size of an image tip is known only once its
// map is built, so prepareShape runs first there; the round and elliptic tips are built from
// renderParam, so setupRenderParam has to come first.
bool CPenRender::setupDab(const SStrokeData& locus, float r, uint32_t col, int32_t w, int32_t h) {
    if (bShapeImg) {
        if (!prepareShape(r)) return false;
        return setupRenderParam(locus, fixToFloat(shapeMap.szR.x), fixToFloat(shapeMap.szR.y), col,
                                w, h);
    }
    if (!std::isfinite(r) || !setupRenderParam(locus, r, r, col, w, h)) return false;
    return prepareShape(r);
}

// Strength of the dab at pixel (i, j), tip value times pressure, with 0 meaning nothing to paint.
// It is measured from the pixel's centre, hence the half pixel 0x8000: pixel 10 with the dab at
// 10.25 gives dx = 0.25.
int32_t CPenRender::stampValue(int32_t i, int32_t j) const {
    const int32_t dx = clampToInt32((int64_t(i) << 16) - renderParam.pos.x + 0x8000);
    const int32_t dy = clampToInt32((int64_t(j) << 16) - renderParam.pos.y + 0x8000);
    int64_t v = shapeMap.getValueCenter(dx, dy);
    // With antiOff set the edge becomes hard: values below the threshold vanish and the rest turn
    // to 255.
    if (penAttr.antiOff != 0) v = v < penAttr.antiOff ? 0 : int64_t(255) << 16;
    // Both factors are 16.16, so the product is shifted back once: a value of 200 at pressure 0.5
    // gives 100. Results below one whole unit count as 0.
    const int64_t e = (v * renderParam.pres) >> 16;
    return e > 0xFFFF ? clampToInt32(e >> 16) : 0;
}

// Relies on renderParam.rect being clipped to this image's size, since seek is called without a
// further check; the same holds for stampChannel.
void CPenRender::stampImage(TMTC& tc, uint32_t col) {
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
    const uint8_t mode = renderAttr.renderMode;
    if (mode >= PRMODE_MAX_NUM) return false;
    if (!setupDab(*locus, r, col, tc.m_dwWidth, tc.m_dwHeight)) return false;
    switch (mode) {
        case PRMODE_Std:
            stampImage(tc, col);
            return true;
        case PRMODE_WC:
            // waterColorStep replaces the colour and the pressure in renderParam, so it must run
            // after setupDab has filled them and before stamping; that is why the stamp takes
            // renderParam.color and not col.
            waterColorStep(tc, r);
            stampImage(tc, renderParam.color);
            return true;
        case PRMODE_Blur:
            return renderBlur(tc);
        case PRMODE_Erase: {
            const int32_t layer = FStroke != nullptr ? FStroke->m_drawLayer : -1;
            // The eraser paints the paper's background colour for the layer, with layer -1 when
            // there is no stroke, and falls back to col without a paper. With the mask protected
            // that colour is put by strokeColorPut instead of putAlphaErase.
            renderParam.color = FPaper != nullptr ? FPaper->layerModeBgColor(layer) : col;
            const CColorPutScope scope(protectsMask(FStroke) ? strokeColorPut : putAlphaErase);
            stampImage(tc, renderParam.color);
            return true;
        }
        case PRMODE_RubSingle:
            return renderRubSingle(tc);
        case PRMODE_RubDouble:
            return renderRubDouble(tc);
        default: {
            const CColorPutScope scope(putLightnessCurve);
            stampImage(tc, col);
            return true;
        }
    }
}

// Leaves the render mode out of account: the tip is stamped into the channel with the given colour
// whatever renderAttr.renderMode says.
bool CPenRender::render1(TChannel& ch, const SStrokeData* locus, float r, uint32_t col) {
    if (locus == nullptr || !ch.isEnable()) return false;
    if (!setupDab(*locus, r, col, ch.m_dwWidth, ch.m_dwHeight)) return false;
    stampChannel(ch, col);
    return true;
}

bool CPenRender::renderPen1(TChannel& ch, const SStrokeData* locus, float r, uint32_t col) {
    const uint8_t saved = renderAttr.shapeMode;
    renderAttr.shapeMode = PSMODE_RealTimeXY;
    // Small tips are stamped twice, once with bShapeDirX set and once without, so r = 2 gets two
    // passes and r = 3 only one. The flag is cleared again before the second pass, whose result is
    // the one returned.
    if (r >= 0.5f && r < 3.0f) {
        bShapeDirX = true;
        render1(ch, locus, r, col);
        bShapeDirX = false;
    }
    const bool ok = render1(ch, locus, r, col);
    renderAttr.shapeMode = saved;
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
    // Weighting by alpha keeps the colour of transparent pixels out of the sum: R = 200 at alpha
    // 128 adds 100. renderBlur divides by the summed alpha to get the colour back.
    if (weighted) {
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

// Undoes addTo exactly, because blurPixel rounds the same pixel the same way each time. This holds
// only while the reference image stays unchanged during the dab.
void takeFrom(sdRGBA& dst, const sdRGBA& s) {
    dst.r -= s.r;
    dst.g -= s.g;
    dst.b -= s.b;
    dst.a -= s.a;
}

}  // namespace

bool CPenRender::renderBlur(TMTC& tc) {
    // The lower limit gives at least a 3 x 3 box; the upper one keeps n at 32767 or less, and the
    // 64-bit totals have ample room for n x n pixels, even multiplied by 255.
    const int32_t a = std::clamp(blurLen, 1, 0x3FFF);
    const int32_t n = 2 * a + 1;
    const sRect& rc = renderParam.rect;
    // The sums of the columns rc.x0 - a .. rc.x1 - 1 + a over the rows y - a .. y + a of the
    // row y being painted; they move down a row by taking the row leaving and adding the row
    // entering.
    const int64_t colCount = int64_t(rc.x1) - rc.x0 + 2 * int64_t(a);
    // The buffer is kept between dabs and grows only when a wider one is needed. The first test
    // keeps its size in bytes within 32 bits; it fails the same way as a refused allocation, with
    // a warning and no painting.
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
    const bool weighted = !protectsMask(FStroke);
    const CColorPutScope scope(weighted ? putAlphaMerge : strokeColorPut);
    sdRGBA* cols = sumAry.items<sdRGBA>();
    const int64_t first = int64_t(rc.x0) - a;  // the column in slot 0
    const uint64_t area = uint64_t(n) * uint64_t(n);
    int64_t sumsRow = 0;
    bool sumsReady = false;
    for (int32_t j = rc.y0; j < rc.y1; ++j) {
        int32_t i0 = rc.x0;
        while (i0 < rc.x1 && stampValue(i0, j) < 1) ++i0;
        // A row the tip does not touch leaves the sums where they are; the next touched row
        // catches up from sumsRow.
        if (i0 >= rc.x1) continue;
        // Only the first touched row adds up its columns in full, n pixels each; later rows cost
        // one pixel out and one in per column and row moved.
        if (!sumsReady) {
            for (int64_t c = 0; c < colCount; ++c) {
                cols[c] = sdRGBA{};
                for (int64_t k = int64_t(j) - a; k <= int64_t(j) + a; ++k)
                    addTo(cols[c], blurPixel(img, first + c, k, weighted));
            }
            sumsReady = true;
        } else {
            for (int64_t y = sumsRow; y < j; ++y)
                for (int64_t c = 0; c < colCount; ++c) {
                    // With a = 2, going from row 4 (rows 2 to 6) to row 5 takes out row 2 and adds
                    // row 7.
                    takeFrom(cols[c], blurPixel(img, first + c, y - a, weighted));
                    addTo(cols[c], blurPixel(img, first + c, y + 1 + a, weighted));
                }
        }
        sumsRow = j;
        // The box round pixel i holds the columns i - a .. i + a.
        uint64_t tot[4] = {0, 0, 0, 0};
        // With sign -1 the product wraps round as an unsigned number, and the addition wraps it
        // back, so the total comes out right because it never really falls below zero.
        auto add = [&tot](const sdRGBA& s, int sign) {
            tot[0] += uint64_t(int64_t(sign) * s.r);
            tot[1] += uint64_t(int64_t(sign) * s.g);
            tot[2] += uint64_t(int64_t(sign) * s.b);
            tot[3] += uint64_t(int64_t(sign) * s.a);
        };
        for (int64_t c = int64_t(i0) - a; c <= int64_t(i0) + a; ++c) add(cols[c - first], 1);
        for (int32_t i = i0; i < rc.x1; ++i) {
            // Done before the strength test, so the box keeps moving over pixels that are then
            // skipped. With a = 2, going to i = 11 takes out column 8 and adds column 13.
            if (i > i0) {
                add(cols[int64_t(i) - 1 - a - first], -1);
                add(cols[int64_t(i) + a - first], 1);
            }
            const int32_t v = stampValue(i, j);
            if (v < 1) continue;
            sBGRA c;
            if (weighted) {
                // Colour is divided by the summed alpha but alpha by the box area. One opaque red
                // pixel among eight transparent ones gives R = 255 and A = 28: still pure red,
                // only fainter. A box with no alpha has no colour to divide out and is left
                // unpainted.
                if (tot[3] == 0) continue;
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
    const CColorPutScope scope(protectsMask(FStroke) ? strokeColorPut : putAlphaMerge);
    const sRect& rc = renderParam.rect;
    for (int32_t j = rc.y0; j < rc.y1; ++j) {
        for (int32_t i = rc.x0; i < rc.x1; ++i) {
            const int32_t v = stampValue(i, j);
            if (v < 1) continue;
            // Goes from the canvas pixel to the picked-up image: its offset, plus the part clipped
            // off, plus the distance from the clipped edge. If 3 columns were clipped, the first
            // painted pixel reads column ofs.x + 3.
            const int64_t px = int64_t(ofs.x) + renderParam.ofs.X + (i - rc.x0);
            const int64_t py = int64_t(ofs.y) + renderParam.ofs.Y + (j - rc.y0);
            // The dab's own colour stands in where the picked-up image does not reach or is fully
            // transparent.
            uint32_t col = renderParam.color;
            if (penTC->isEnable() && px >= 0 && py >= 0 && px < penTC->m_dwWidth &&
                py < penTC->m_dwHeight) {
                const sBGRA pick =
                    *reinterpret_cast<const sBGRA*>(penTC->seek(int32_t(px), int32_t(py)));
                if (pick.A != 0) col = pick.word();
            }
            strokePut32(reinterpret_cast<psBGRA>(tc.seek(i, j)), i, j, col, uint32_t(v));
        }
    }
    return true;
}

bool CPenRender::renderRubSingle(TMTC& tc) {
    penTC = FStroke != nullptr ? FStroke->getPenTC(0) : nullptr;
    // The dab is painted from the existing pick-up before nextSingleRubPen sees the canvas, so
    // that call receives a canvas which already holds this dab. renderRubDouble works the other
    // way round: it advances first and paints from the resulting image.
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
    penTC = FStroke->getLastPenTC();
    return penTC != nullptr && stampPickUp(tc);
}

// ---- watercolour ------------------------------------------------------------------------------

void CPenRender::startWaterColor4(const TMTC& dst, float x, float y) {
    if (FStroke == nullptr || !dst.isEnable() || !std::isfinite(x) || !std::isfinite(y)) return;
    SWaterColorWork& wc = FStroke->m_wcWork;
    // The pick-up has to come first, since startWaterColor is given wc.firstCol as its starting
    // colour.
    waterColorPickUp(wc, dst, x, y);
    startWaterColor(wc, wc.firstCol.R, wc.firstCol.G, wc.firstCol.B, penColor.fgCol, renderAttr);
}

void CPenRender::waterColorStep(const TMTC& tc, float r) {
    if (FStroke == nullptr) return;
    SWaterColorWork& wc = FStroke->m_wcWork;
    const float radius = bShapeImg && shapeObj != nullptr ? shapeObj->RealRadius() : r;
    // The colour change is spread over a length counted in tip diameters: an effect value of 5
    // with radius 10 gives 100, so a pen progress of 50 is 0.5. A length of 0 leaves progress at 1
    // and avoids the division.
    const float len = float(effect3Of(renderAttr)) * radius * 2.0f;
    int64_t progress = FIX_ONE;
    if (len != 0.0f) progress = floatToFix(FStroke->m_penProgress / len);
    waterColorTarget(wc, renderParam.color, progress);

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
    // The target colour set above is combined with the four canvas samples, and the result
    // replaces the dab's colour for the stamp that follows.
    renderParam.color = waterColorFollow(wc, renderAttr, sum);

    // Replaces the pressure that stampValue multiplies by. With pressure to opacity the dab's own
    // pressure is the base, otherwise the stroke's opacity is; either way only the
    // kWaterColorShare part is applied.
    const int32_t base =
        FStroke->m_penIfTrans ? renderParam.pres : floatToFix(FStroke->getOpaque());
    renderParam.pres = fixMul(base, kWaterColorShare);
}
