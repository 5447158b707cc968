/*
 * Holds the pen settings and carries one stroke from its start to its update boxes. A begin call
 * resets the history and ranges and prepares what the draw mode needs; AddStroke then pushes each
 * sample, and MinimumRectUpdate turns samples 1 and 2 into the area touched. The rub pen runs
 * beside this with two pick-up images that its step methods refill in turn or singly. Settings
 * that affect pixel routines reach them through strokePixelFuncs, which may be null, so each use
 * checks it.
 */
#include "paint/stroke.h"

#include <algorithm>
#include <cmath>

#include "foundation/geometry.h"
#include "foundation/pentipimage.h"
#include "foundation/tmtc.h"
#include "paint/strokepaper.h"

namespace {

// v limited to lo..hi; a value that is not a number (a damaged setting) counts as lo.
float clampF(float v, float lo, float hi) {
    if (!(v >= lo)) return lo;
    return v > hi ? hi : v;
}

// floor(v) (up: ceil(v) + 1) with bit 0 cleared; a negative value goes down to the even
// value below.
int32_t evenFloor(float v) {
    // Clearing bit 0 of a two's complement number rounds down for negatives too: 3.7 gives 3, then
    // 2, while -2.5 gives -3, then -4.
    return saturateToInt32(std::floor(double(v))) & ~int32_t(1);
}
int32_t evenCeilPlus1(float v) {
    const int32_t c = saturateToInt32(std::ceil(double(v)));
    // Adding 1 before clearing bit 0 rounds up to even: 4.2 gives 5, 6, 6, and 4.0 gives 4, 5, 4.
    // INT32_MAX is left as it is because adding 1 would overflow.
    return (c == INT32_MAX ? c : c + 1) & ~int32_t(1);
}

void extendUpdateRange(SUpdateRange& r, const SUpdateRange& b) {
    r.x0 = std::min(r.x0, b.x0);
    r.y0 = std::min(r.y0, b.y0);
    r.x1 = std::max(r.x1, b.x1);
    r.y1 = std::max(r.y1, b.y1);
}

SUpdateRange boxAround(const SStrokeData& sd, float a) {
    return {sd.x - a, sd.y - a, sd.x + a, sd.y + a};
}

void rangeToBox(const SUpdateRange& r, sBox& box) {
    box.x = evenFloor(r.x0);
    box.y = evenFloor(r.y0);
    // The difference is taken in 64 bits, as two saturated edges can lie further apart than an
    // int32_t holds. A range from 3.5 to 8.2 gives x 2, right edge 10 and width 8.
    box.w = clampToInt32(int64_t(evenCeilPlus1(r.x1)) - box.x);
    box.h = clampToInt32(int64_t(evenCeilPlus1(r.y1)) - box.y);
}

TPoint truncPoint(float x, float y) {
    return {saturateToInt32(x), saturateToInt32(y)};
}

}  // namespace

TStroke::TStroke(int32_t ver) : m_versionID(ver) {
    setOpaque(1.0f);
    // Both images exist for the whole life of the stroke, which is why the rub pen methods use
    // them without a null check.
    for (auto& tc : penTC) tc = std::make_unique<CPenTC>();
}

// Defined here because the header only declares CPenTC, and unique_ptr needs the complete type to
// delete it.
TStroke::~TStroke() = default;

// ---- colour and layer ----

void TStroke::SetDrawColor(uint32_t color) {
    setMarked(m_drawColor, color);
}
void TStroke::SetDrawLayer(int32_t index) {
    m_drawLayer = index;
}
void TStroke::setFgCol(uint32_t cc) {
    m_drawColor = cc;
}
void TStroke::setBgCol(uint32_t cc) {
    m_bgCol = cc;
}

// ---- settings ----

void TStroke::SetDrawMode(TDrawMode dm) {
    setMarked(m_drawMode, dm);
}
void TStroke::SetPenIfSize(bool v) {
    setMarked(m_penIfSize, v);
}
void TStroke::SetPenIfTrans(bool v) {
    setMarked(m_penIfTrans, v);
}
void TStroke::SetPenIfEdge(bool v) {
    setMarked(m_penIfEdge, v);
}
void TStroke::SetPenMin(float size) {
    setMarked(m_penMin, size);
}
void TStroke::SetPenEffect(float v) {
    setMarked(m_penEffect, v);
}
void TStroke::SetPenEnv(float v) {
    setMarked(m_penEnv, v);
}
void TStroke::SetPenSpeed(float v) {
    setMarked(m_penSpeed, v);
}
void TStroke::SetPenGamma(float gamma) {
    if (m_penGamma != gamma) m_changed = true;
    m_penGamma = clampF(gamma, 0.01f, 6.0f);
}
void TStroke::SetPenWidth(float width) {
    setMarked(m_penWidth, width);
    m_penWidth = clampF(m_penWidth, 0.1f, 500.0f);
}

void TStroke::SetPenMinAdd(float add) {
    m_penMin = clampF(m_penMin + add, 0.0f, 100.0f);
}
void TStroke::SetPenWidthAdd(float add) {
    m_penWidth = clampF(m_penWidth + add, 0.1f, 500.0f);
}
void TStroke::SetPenEffectAdd(float add) {
    m_penEffect = clampF(m_penEffect + add, 0.0f, 100.0f);
}
void TStroke::SetPenEnvAdd(float add) {
    m_penEnv = clampF(m_penEnv + add, 0.0f, 100.0f);
}
void TStroke::SetPenSpeedAdd(float add) {
    m_penSpeed = clampF(m_penSpeed + add, 0.0f, 100.0f);
}

void TStroke::setOpaque(float v) {
    m_opaque = clampF(v, 0.01f, 1.0f);
}

float TStroke::getOpaque() const {
    const IStrokePixelFuncs* const funcs = strokePixelFuncs();
    return funcs != nullptr && funcs->activeDrawProcOld() ? 1.0f : m_opaque;
}

uint32_t TStroke::OpaqueDWORD() const {
    const IStrokePixelFuncs* const funcs = strokePixelFuncs();
    if (funcs != nullptr && funcs->activeDrawProcOld()) return 255;
    // The lower clamp in setOpaque keeps this above 0: an opacity of 0.01 still gives 2, and 0.5
    // gives 127.
    return uint32_t(saturateToInt32(double(getOpaque()) * 255));
}

void TStroke::setPenSpacing(float sp) {
    m_penSpacing = clampF(sp, 0.02f, 2.0f);
}

float TStroke::getPenSpacing() const {
    float sp = m_penSpacing;
    drawModeFixedSpacing(m_drawMode, sp);
    // The floor matters for a new stroke, whose m_penSpacing is 0 until setPenSpacing is called.
    return std::max(sp, 0.02f);
}

bool TStroke::switchScreenTone(bool sw, bool updt) {
    // Taken before setMarked overwrites the field; afterwards the comparison could not show a
    // change.
    const bool changed = m_bUseTone != sw;
    setMarked(m_bUseTone, sw);
    if (updt) setupPixelFuncs();
    return changed;
}

bool TStroke::switchGradation(bool sw, bool updt) {
    const bool changed = m_bUseGradation != sw;
    setMarked(m_bUseGradation, sw);
    if (updt) setupPixelFuncs();
    return changed;
}

bool TStroke::switchMaskProtection(bool sw, bool updt) {
    const bool changed = m_bProtectMask != sw;
    m_bProtectMask = sw;
    if (updt) setupPixelFuncs();
    return changed;
}

bool TStroke::isScreenToneSupported() const {
    return drawModeToneSupported(m_drawMode);
}
bool TStroke::isGradationSupported() const {
    return drawModeGradationSupported(m_drawMode);
}

void TStroke::applyAirMap(uint8_t kind, bool force) {
    if (IStrokePixelFuncs* const funcs = strokePixelFuncs()) {
        funcs->setAirMap(this, kind, force);
    } else {
        m_abMap = kind;
    }
}

void TStroke::setupPixelFuncs() {
    if (IStrokePixelFuncs* const funcs = strokePixelFuncs()) funcs->setupStrokePixelFuncs(*this);
}

// ---- sample history ----

bool TStroke::getSD(SStrokeData& sd, int32_t idx) const {
    if (idx < 0 || idx >= int32_t(strokeData.size())) return false;
    sd = strokeData[size_t(idx)];
    return true;
}

// Sets just the two samples MinimumRectUpdate measures; sample 0 and the older ones keep their
// values.
void TStroke::setStrokePos(float x1, float y1, float p1, float x2, float y2, float p2) {
    strokeData[2] = {x1, y1, p1};
    strokeData[1] = {x2, y2, p2};
}

// ---- stroke begin and samples ----

void TStroke::resetStrokeHistory(const IStrokePaper& paper, float x, float y) {
    m_penPutCount = 0;
    m_penCount = 0;
    m_penProgress = 0;
    curLayerBG = sBGRA::fromWord(paper.layerModeBgColor(m_drawLayer));
    // An inverted range, so the first box merged in replaces all four edges. Until
    // MinimumRectUpdate has run, GetMinimumStrokeRange returns a negative width and height.
    updtRangeAll = {65535, 65535, -65535, -65535};
    // Every sample starts at the first point with pressure 0, so the averaging in AddStroke has a
    // defined older neighbour from the first call on.
    strokeData.fill(SStrokeData{x, y, 0});
}

void TStroke::prepareDrawModeStart(const TMTC& target, float x, float y, float p) {
    IStrokePixelFuncs* const funcs = strokePixelFuncs();
    switch (m_drawMode) {
        case DM_WC:
            // The pick-up has to come first: both calls work on m_wcWork, and the blend mixes the
            // pen colour into what was picked up.
            waterColorPickUp(m_wcWork, target, x, y);
            waterColorStartBlend(m_wcWork, m_drawColor, m_penEffect);
            break;
        case DM_RUBPEN:
            initRubPen(target, x, y, p, m_penWidth);
            break;
        case DM_DARKEN:
            // Darken and lighten use reciprocal values: an effect of 100 gives 1.2 here and 1 /
            // 1.2, about 0.83, for lighten. An effect of 0 gives 1 in both.
            if (funcs != nullptr) funcs->makeLightnessCurve(float(1 + double(m_penEffect) * 0.002));
            break;
        case DM_LIGHTEN:
            if (funcs != nullptr) {
                funcs->makeLightnessCurve(float(1 / (1 + double(m_penEffect) * 0.002)));
            }
            break;
        default:
            break;
    }
}

void TStroke::initBeginStroke(const IStrokePaper& paper, const TMTC& flowImage, TPoint viewPos,
                              float x, float y, float p) {
    resetStrokeHistory(paper, x, y);
    prepareDrawModeStart(flowImage, float(double(x) + viewPos.X), float(double(y) + viewPos.Y), p);
}

void TStroke::InitBeginStrokeOld(const IStrokePaper& paper, float x, float y, float p,
                                 const TMTC& dst) {
    resetStrokeHistory(paper, x, y);
    prepareDrawModeStart(dst, x, y, p);
}

void TStroke::AddStroke(float x, float y, float p) {
    // Runs from the oldest end so that each sample is copied before it is overwritten.
    for (size_t i = strokeData.size() - 1; i > 0; --i) strokeData[i] = strokeData[i - 1];
    strokeData[0] = {x, y, p};
    if (!m_bRawPoint) {
        const SStrokeData& a = strokeData[0];
        const SStrokeData& b = strokeData[2];
        // After the shift, sample 2 is the previous sample 1, itself already a mean, so the
        // smoothing builds on earlier results. Starting at x 0, adding 10 puts 5 into sample 1;
        // adding 20 then gives (20 + 5) / 2 = 12.5. Pressure is averaged the same way, so a first
        // sample of 0.8 yields 0.4.
        strokeData[1] = {float((double(a.x) + b.x) / 2), float((double(a.y) + b.y) / 2),
                         float((double(a.p) + b.p) / 2)};
    }
}

// ---- ranges ----

void TStroke::MinimumRectUpdate() {
    const float a = float(double(m_penWidth) + 2);
    const SUpdateRange b1 = boxAround(strokeData[1], a);
    const SUpdateRange b2 = boxAround(strokeData[2], a);
    // updtRange is replaced on each call and covers the latest move only, while updtRangeAll keeps
    // growing until the next stroke begins. Call this after the samples have been set.
    updtRange = b1;
    extendUpdateRange(updtRange, b2);
    extendUpdateRange(updtRangeAll, b1);
    extendUpdateRange(updtRangeAll, b2);
}

void TStroke::GetMinimumMoveRange(sBox& box) const {
    rangeToBox(updtRange, box);
}

void TStroke::GetMinimumStrokeRange(sBox& box) const {
    rangeToBox(updtRangeAll, box);
}

float TStroke::GetPenWidth(float p) const {
    if (!IfPenIfSizeEnabled(m_drawMode) || !m_penIfSize) return m_penWidth;
    // Runs linearly from the minimum share of the width up to the full width. With width 20 and
    // minimum 25, a is 5, so pressure 0 gives 5, 0.5 gives 12.5 and 1 gives 20. The pressure is
    // not clamped here.
    const double a = double(m_penWidth) * m_penMin / 100;
    return float(a + double(p) * (m_penWidth - a));
}

// ---- rub pen ----

void TStroke::initRubPen(const TMTC& dst, float x, float y, float /*p*/, float r) {
    // Step 0 means that only the starting pick-up exists, so getLastPenTC answers nullptr until a
    // step method has succeeded.
    actPenTC = 0;
    lastPos = truncPoint(x, y);
    for (auto& tc : penTC) tc->clear();
    penTC[0]->init(dst, x, y, r);
}

bool TStroke::nextSingleRubPen(const TMTC& dst, float x, float y, float r) {
    const TPoint pos = truncPoint(x, y);
    // A move that stays on the same integer point takes no new pick-up and leaves the step count
    // alone.
    if (pos.X == lastPos.X && pos.Y == lastPos.Y) return false;
    lastPos = pos;
    // Held at 1 so that getLastPenTC keeps choosing image 0, the one image this variant refills.
    actPenTC = 1;
    penTC[0]->init(dst, x, y, r);
    return true;
}

bool TStroke::nextDoubleRubPen(const TMTC& dst, float x, float y, float r) {
    const TPoint pos = truncPoint(x, y);
    if (pos.X == lastPos.X && pos.Y == lastPos.Y) return false;
    lastPos = pos;
    ++actPenTC;
    // The low bit of the step count alternates the images: step 1 fills image 1 and step 2 fills
    // image 0, so the previous pick-up survives each step.
    penTC[size_t(actPenTC & 1)]->init(dst, x, y, r);
    return true;
}

CPenTC* TStroke::getPenTC(int32_t idx) const {
    return idx == 0 || idx == 1 ? penTC[size_t(idx)].get() : nullptr;
}

CPenTC* TStroke::getLastPenTC() const {
    if (actPenTC < 1) return nullptr;
    // Picks the image the current step did not fill: at step 2, (2 + 1) & 1 is 1, the image filled
    // at step 1.
    return penTC[size_t((actPenTC + 1) & 1)].get();
}
