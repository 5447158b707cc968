/*
 * Copies settings into the pen renderers' records and does the small sums a dab needs: the zoom
 * limit, the clipping and the watercolour colour steps. The setters of the geometry, attribute and
 * render records report whether a value changed, so a caller can tell when something derived from
 * it is stale. For watercolour, startWaterColor has to run first, since it fills the
 * SWaterColorWork record that waterColorTarget and then waterColorFollow go on changing.
 */
#include "paint/penrenderconfig.h"

#include <algorithm>
#include <cmath>

#include "foundation/fixedpoint.h"
#include "foundation/geometry.h"
#include "foundation/pixelput.h"
#include "paint/penshapeobj.h"
#include "paint/stroke.h"

bool takePenParam(SPenParam& dst, const SPenParam* src) {
    if (src == nullptr || penParamEqual(dst, *src)) return false;
    dst = *src;
    return true;
}

bool takePenAttr(SPenAttr& dst, const SPenAttr* src) {
    if (src == nullptr || dst.antiOff == src->antiOff) return false;
    dst.antiOff = src->antiOff;
    return true;
}

bool changeRenderModeOf(SPenRenderAttr& attr, uint8_t ren, uint8_t shp, int32_t sub,
                        uint8_t rentype) {
    // The old record is kept whole so that the result also covers rentype, which has no value
    // meaning "keep".
    const SPenRenderAttr old = attr;
    if (ren != 255) attr.renderMode = ren;
    if (sub >= 0) attr.subRenderMode = uint8_t(sub);
    if (shp != 255) attr.shapeMode = shp;
    attr.renderType = rentype;
    return old.renderMode != attr.renderMode || old.subRenderMode != attr.subRenderMode ||
           old.shapeMode != attr.shapeMode || old.renderType != attr.renderType;
}

bool changeRenderParamOf(SPenRenderAttr& attr, const SPenRenderAttr* src, uint32_t f) {
    if (src == nullptr) return false;
    bool changed = false;
    auto take = [&changed](LDATA& dst, const LDATA& from) {
        // The flag is only ever set here, so one differing parameter among those copied is enough
        // for true.
        if (dst.all != from.all) changed = true;
        dst = from;
    };
    if ((f & 1) != 0) take(attr.param1, src->param1);
    if ((f & 2) != 0) take(attr.param2, src->param2);
    if ((f & 4) != 0) take(attr.param3, src->param3);
    return changed;
}

bool takeStrokeColors(SPenColor& col, const TStroke* stroke) {
    if (stroke == nullptr) return false;
    col.fgCol = stroke->getDrawColor();
    col.bgCol = stroke->getBgColor();
    return true;
}

float imageTipMinZoom(const CPenShapeObj& obj, const SPenParam& prm) {
    const int64_t z = obj.ZoomRate();
    const int64_t zmin = obj.ZoomRange().min;
    const int64_t p = penParamGetRadiusMinPercent(prm);
    // The division is in whole numbers and drops the fraction: z 100, zmin 20 and p 33 give 20 +
    // 2640 / 100 = 46.
    return float(zmin + p * (z - zmin) / 100);
}

bool clipDabBox(const sRect& box, int32_t w, int32_t h, sRect& rect, TPoint& ofs) {
    rect = {std::max(box.x0, 0), std::max(box.y0, 0), std::min(box.x1, w), std::min(box.y1, h)};
    // A box starting at x0 = -3 gives rect.x0 = 0 and ofs.x = 3. Both outputs are written even
    // when nothing is left, and rect may then be inverted.
    ofs = {clampToInt32(int64_t(rect.x0) - box.x0), clampToInt32(int64_t(rect.y0) - box.y0)};
    return rect.x0 < rect.x1 && rect.y0 < rect.y1;
}

void startWaterColor(SWaterColorWork& wc, uint8_t r, uint8_t g, uint8_t b, uint32_t fgCol,
                     const SPenRenderAttr& attr) {
    wc.firstCol = sBGRA{};
    wc.firstCol.R = r;
    wc.firstCol.G = g;
    wc.firstCol.B = b;
    wc.penCol = {float(r), float(g), float(b), 0.0f};
    waterColorStartBlend(wc, fgCol, float(effect1Of(attr)), pixelPutBlend);
}

void waterColorTarget(SWaterColorWork& wc, uint32_t col, int64_t progress) {
    // Clamping first keeps the weight in 0..255; a progress of 0x8000 gives 127.
    const int64_t weight = (std::clamp<int64_t>(progress, 0, FIX_ONE) * 255) >> 16;
    waterColorWorkColor(wc, col, uint32_t(weight), pixelPutBlend);
}

uint32_t waterColorFollow(SWaterColorWork& wc, const SPenRenderAttr& attr, const int64_t sum[3]) {
    const float step = fixToFloat(fixDiv(effect2Of(attr), 10));
    // An effect2 of 50 gives a step of 5 and a mix of 127.
    const int64_t mix =
        std::clamp<int64_t>(int64_t(std::trunc(float(effect2Of(attr)) * 2.55f)), 0, 255);
    return waterColorFollowAround(wc, sum, step, true, uint32_t(mix), pixelPutBlend);
}
