/*
 * Holds the state shared by both levels' renderers and carries it through a stroke. Between
 * strokes the setters copy in pen, colour and mode records and report whether anything changed. At
 * the start of a stroke beginStroke saves the image tip's zoom and, when erasing, the layer's
 * colour; the dabs then read that state, and endRender hands the zoom back. Swapping the paper or
 * the pen state drops the saved erase colour, because it was derived from both.
 */
#include "document/pen/penrenderbase.h"

#include "foundation/fixedpoint.h"
#include "paint/penrenderconfig.h"
#include "paint/penshapeobj.h"
#include "paint/stroke.h"
#include "paint/strokepaper.h"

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

template <class TRender>
CPenRenderBase<TRender>::CPenRenderBase(TStroke* stroke) : FStroke(stroke) {
    penParamInit(FPenParam, 10.0f);
    penAttrClear(FPenAttr);
    penColorInit(FPenColor, 0xFFFFFF, 0);
    penRenderAttrInit(FRenderAttr);
}

template <class TRender>
CPenRenderBase<TRender>::~CPenRenderBase() = default;

template <class TRender>
IStrokePaper* CPenRenderBase<TRender>::setPaper(IStrokePaper* paper) {
    IStrokePaper* const old = FPaper;
    FPaper = paper;
    // The saved colour came from the previous paper's layer. Until the next beginStroke,
    // eraseColor asks the current paper again.
    FEraseColorTaken = false;
    return old;
}

template <class TRender>
TStroke* CPenRenderBase<TRender>::setStroke(TStroke* stroke) {
    TStroke* const old = FStroke;
    FStroke = stroke;
    FEraseColorTaken = false;
    return old;
}

template <class TRender>
void CPenRenderBase<TRender>::setPenShapeObj(CPenShapeObj* obj, bool map, bool prm, bool atr) {
    if (obj != nullptr && obj->Enable() && obj->hasImage()) {
        FShapeObj = obj;
        FUseBitmap = true;
        buildImageTip(obj);
    } else {
        FShapeObj = nullptr;
        FUseBitmap = false;
        FBitmapZoom = 0;
    }
    // A preset that is disabled or has no image still passes on its parameters below; only a null
    // one stops here.
    if (obj == nullptr) return;
    if (prm) changePenParam(&obj->PenParam());
    if (atr) changePenAttr(&obj->PenAttr());
    if (map) changeGradeParam(&obj->GradeMap());
}

template <class TRender>
bool CPenRenderBase<TRender>::changePenParam(const SPenParam* prm) {
    return takePenParam(FPenParam, prm);
}

template <class TRender>
bool CPenRenderBase<TRender>::changePenAttr(const SPenAttr* atr) {
    return takePenAttr(FPenAttr, atr);
}

template <class TRender>
bool CPenRenderBase<TRender>::changeRenderMode(const SPenRenderAttr* attr) {
    if (attr == nullptr) return false;
    return changeMode(attr->renderMode, attr->shapeMode, attr->subRenderMode, attr->renderType);
}

template <class TRender>
bool CPenRenderBase<TRender>::changeMode(uint8_t ren, uint8_t shp, int32_t sub, uint8_t rentype) {
    return changeRenderModeOf(FRenderAttr, ren, shp, sub, rentype);
}

template <class TRender>
bool CPenRenderBase<TRender>::changeRenderParam(const SPenRenderAttr* attr, uint32_t f) {
    return changeRenderParamOf(FRenderAttr, attr, f);
}

template <class TRender>
bool CPenRenderBase<TRender>::changeRenderAttr(const SPenRenderAttr* attr, uint32_t f) {
    // Both calls run before the results are combined; a direct || would skip copying the
    // parameters whenever the mode had changed.
    const bool a = changeRenderMode(attr);
    const bool b = changeRenderParam(attr, f);
    return a || b;
}

template <class TRender>
bool CPenRenderBase<TRender>::updatePenColor() {
    return takeStrokeColors(FPenColor, FStroke);
}

template <class TRender>
void CPenRenderBase<TRender>::beginStroke() {
    FBitmapZoom = FUseBitmap && FShapeObj != nullptr ? FShapeObj->ZoomRate() : 0;
    FZoomOwner = FUseBitmap ? FShapeObj : nullptr;
    // Must be cleared before eraseColor is called below, or that call would return the previous
    // stroke's colour instead of asking the paper.
    FEraseColorTaken = false;
    if (FRenderAttr.renderMode == PRMODE_Erase && FPaper != nullptr) {
        FEraseColor = eraseColor(0);
        FEraseColorTaken = true;
    }
}

template <class TRender>
void CPenRenderBase<TRender>::endRender() {
    // Only the preset whose zoom this stroke saved gets it back.
    if (FUseBitmap && FShapeObj != nullptr && FShapeObj == FZoomOwner)
        FShapeObj->changeZoom(FBitmapZoom);
    FZoomOwner = nullptr;
    FEraseColorTaken = false;
}

template <class TRender>
uint32_t CPenRenderBase<TRender>::eraseColor(uint32_t col) const {
    // The colour taken at the stroke's start wins, so a blend mode changed halfway does not alter
    // the rest of the stroke.
    if (FEraseColorTaken) return FEraseColor;
    if (FPaper == nullptr) return col;
    return FPaper->layerModeBgColor(FStroke != nullptr ? FStroke->m_drawLayer : -1);
}

template <class TRender>
bool CPenRenderBase<TRender>::protectsMask() const {
    return FStroke != nullptr && FStroke->m_bProtectMask;
}

template <class TRender>
SWaterColorWork* CPenRenderBase<TRender>::startWaterColorDab(float r, uint32_t col) {
    if (FStroke == nullptr) return nullptr;
    SWaterColorWork& wc = FStroke->m_wcWork;
    const float radius = FUseBitmap && FShapeObj != nullptr ? FShapeObj->RealRadius() : r;
    // With an effect3 value of 2 and a radius of 10, len is 40, so a progress of 10 gives 0.25 in
    // fixed point. A len of 0 skips the division and keeps FIX_ONE.
    const float len = float(effect3Of(FRenderAttr)) * radius * 2.0f;
    int64_t progress = FIX_ONE;
    if (len != 0.0f) progress = floatToFix(FStroke->m_penProgress / len);
    waterColorTarget(wc, col, progress);
    return &wc;
}

// The template's members are defined in this source file and the header declares these instances
// extern, so a renderer for another interface needs its own line in both places.
template class CPenRenderBase<IStrokeRender4>;
template class CPenRenderBase<IStrokeRender5>;
