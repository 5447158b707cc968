/*
 * Carries a pen stroke's state between its start, its dabs and its end, and tracks which document
 * pixels it touched. A stroke begins with reset, which clears the rectangles and picks the layer,
 * then beginStroke, which passes opacity and colour on to the renderer. For each sample the
 * protected helpers convert coordinates and pressure and grow two rectangles, later read back as
 * even boxes. The renderer comes from a virtual call and may be null, so each use of it is tested
 * first.
 */
#include "paint/strokemngrcore.h"

#include <algorithm>
#include <cmath>

#include "foundation/channel.h"
#include "foundation/geometry.h"
#include "paint/stroke.h"
#include "paint/strokeflow.h"
#include "paint/strokepaper.h"
#include "paint/strokerender.h"

namespace {

// r as a box whose left and top are rounded down to even and whose right and bottom are
// rounded up to even; clearing bit 0 rounds a negative value down as well.
sBox evenBox(const sRect& r) {
    // The sums are done in 64 bits so that adding 1 at the top of the int32 range cannot overflow.
    // A rectangle (-3, 5, 4, 8) becomes left -4, top 4, width 8, height 4.
    const int64_t left = int64_t(r.x0) & ~int64_t(1);
    const int64_t top = int64_t(r.y0) & ~int64_t(1);
    const int64_t right = (int64_t(r.x1) + 1) & ~int64_t(1);
    const int64_t bottom = (int64_t(r.y1) + 1) & ~int64_t(1);
    return {clampToInt32(left), clampToInt32(top), clampToInt32(right - left),
            clampToInt32(bottom - top)};
}

}  // namespace

void CStrokeMngrCore::setObject(TStroke* strk, bool inDraw) {
    (void)inDraw;
    Fstroke = strk;
    if (IStrokeRender* r = strokeRender()) r->setStroke(strk);
}

void CStrokeMngrCore::setTarget(IStrokeFlow* flw, IStrokePaper* pa) {
    Fflow = flw;
    Fpaper = pa;
    if (IStrokeRender* r = strokeRender()) r->setPaper(pa);
}

void CStrokeMngrCore::setParam(const SStrokeParam* prm) {
    if (prm != nullptr) strokeParam = *prm;
}

// The document must be stored first, because reset(idx) asks it for the active and highest layer.
// That call is virtual, so a derived class's override runs here too.
bool CStrokeMngrCore::reset(int32_t idx, IStrokeFlow* flw, IStrokePaper* pa, TStroke* strk) {
    setTarget(flw, pa);
    reset(idx);
    setObject(strk, true);
    return true;
}

bool CStrokeMngrCore::reset(int32_t idx) {
    penPutCount = 0;
    bDirWold = -1;
    updtRect = sRect{};
    updtRectAll = sRect{};
    if (Fpaper != nullptr) {
        if (idx < 0)
            layerIdx = Fpaper->ActiveLayer();
        else if (idx <= Fpaper->MaxLayer())
            layerIdx = idx;
    }
    return true;
}

void CStrokeMngrCore::syncStroke() {
    if (Fstroke != nullptr) strokeParamSetOpaque(strokeParam, Fstroke->getOpaque());
    if (IStrokeRender* r = strokeRender()) r->updatePenColor();
}

void CStrokeMngrCore::getUpdateBox(sBox& box) const {
    box = evenBox(updtRect);
}

void CStrokeMngrCore::getUpdateAllBox(sBox& box) const {
    box = evenBox(updtRectAll);
}

void CStrokeMngrCore::clearFlowAlpha(const sBox* box, bool force) {
    TChannel* alpha = Fflow != nullptr ? Fflow->flowAlpha() : nullptr;
    if (alpha == nullptr) return;
    IStrokeRender* r = strokeRender();
    // With force the channel is cleared even without a renderer or when it paints colour directly.
    if (!force && (r == nullptr || !r->isEnbRender1())) return;
    if (box != nullptr)
        alpha->fillBox(*box, 0);
    else
        alpha->PixelFill(0);
}

void CStrokeMngrCore::endStroke() {
    if (IStrokeRender* r = strokeRender()) r->endRender();
}

void CStrokeMngrCore::beginStroke(const SStrokeData& sd) {
    // The pen state is prepared even when there is no renderer or target to start.
    if (Fstroke != nullptr) Fstroke->setPenProgress(0);
    syncStroke();
    IStrokeRender* r = strokeRender();
    if (r == nullptr || Fflow == nullptr) return;
    if (Fpaper != nullptr && Fpaper->isEventPlaying())
        r->setPenShapeObj(Fpaper->getPlayPenShapeObj(), false, false, false);
    const TPoint vp = Fflow->flowViewPos();
    r->startRender(Fflow->flowImage(), float(double(sd.x) + vp.X), float(double(sd.y) + vp.Y),
                   sd.p);
}

void CStrokeMngrCore::addUpdateRect(int32_t x, int32_t y, int32_t hx, int32_t hy, bool first) {
    // The margin of 2 widens each side: x 10 with hx 3 covers 5 to 15.
    const sRect r{clampToInt32(int64_t(x) - hx - 2), clampToInt32(int64_t(y) - hy - 2),
                  clampToInt32(int64_t(x) + hx + 2), clampToInt32(int64_t(y) + hy + 2)};
    // Nothing here advances penPutCount. While it stays 0 each call discards the earlier
    // rectangles, so the caller has to count its dabs.
    if (penPutCount == 0) {
        updtRect = r;
        updtRectAll = r;
        return;
    }
    unionRect(updtRectAll, r);
    if (first)
        updtRect = r;
    else
        unionRect(updtRect, r);
}

void CStrokeMngrCore::addUpdateSquare(int32_t x, int32_t y, bool first, int32_t h) {
    addUpdateRect(x, y, h, h, first);
}

void CStrokeMngrCore::addDabRect(float x, float y, const sSize& sz, bool first) {
    // Rounding comes before the conversion, which takes whole-pixel points.
    TPoint pos{roundSingle(x), roundSingle(y)};
    if (Fpaper != nullptr) Fpaper->convLayerPosToVramPos(layerIdx, pos);
    addUpdateRect(pos.X, pos.Y, sz.x, sz.y, first);
}

SStrokeData CStrokeMngrCore::toLayerSample(const SStrokeData& sd) const {
    SStrokeData out = sd;
    if (Fpaper != nullptr) Fpaper->convVramPosToLayerPos(layerIdx, out.x, out.y);
    // Pressures come from outside: anything beyond 0..1 (or NaN) is taken as its nearer end.
    // (+ 0.0 turns a pressure of -0 into 0.)
    const double p = double(clampUnit(sd.p)) + 0.0;
    // With prsGamma 200 a pressure of 0.5 becomes 0.25; with 100 it is unchanged.
    out.p = float(std::pow(p, strokeParam.prsGamma / 100.0));
    return out;
}

// rMin + range gives r back: r 10 and rLow 2 yield 2 and 8.
void CStrokeMngrCore::radiusRange(float r, float rLow, float& rMin, float& range) const {
    rMin = r;
    range = 0;
    if (!strokeParam.enbPrsRadius) return;
    rMin = rLow;
    range = float(double(r) - rLow);
}

SStrokeData CStrokeMngrCore::dabSample(float a, float x, float y) const {
    return {x, y, float(double(strokeParam.opaque) * a / 1000.0)};
}

CStrokeMngrCore::SDabTarget CStrokeMngrCore::dabTarget() const {
    SDabTarget t;
    IStrokeRender* r = strokeRender();
    if (r == nullptr) return t;
    SPenRenderAttr attr;
    r->getRenderAttr(attr);
    t.renderMode = attr.renderMode;
    t.render1 = r->isEnbRender1();
    // Just one of alpha and fgCol is filled in; the other keeps its default.
    if (t.render1) {
        t.alpha = Fflow->flowAlpha();
    } else {
        SPenColor col;
        r->getPenColor(col);
        t.fgCol = col.fgCol;
    }
    return t;
}

CStrokeMngrCore::PenTransGuard::PenTransGuard(TStroke* stroke) : m_stroke(stroke) {
    // The value is taken once, here, so however often set is called the destructor restores what
    // held before the guard. The stroke must outlive the guard.
    if (m_stroke != nullptr) m_saved = m_stroke->m_penIfTrans;
}

CStrokeMngrCore::PenTransGuard::~PenTransGuard() {
    if (m_stroke != nullptr) m_stroke->m_penIfTrans = m_saved;
}

void CStrokeMngrCore::PenTransGuard::set(bool v) {
    if (m_stroke != nullptr) m_stroke->m_penIfTrans = v;
}
