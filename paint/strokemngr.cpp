/*
 * Draws a stroke one segment at a time, stepping along the longer axis and handing dabs to the
 * renderer. After reset and start, each added sample should be followed by a stroker call, since
 * that call draws only the newest corrected segment. The step count lives in the object, so dab
 * spacing runs on across segments. The dabs' rectangles are gathered through the shared core.
 */
#include "paint/strokemngr.h"

#include <algorithm>
#include <cmath>

#include "foundation/geometry.h"
#include "paint/stroke.h"
#include "paint/strokeflow.h"
#include "paint/strokepaper.h"

namespace {

// Streams of this version or older keep the pen state's own transparency switch for the
// watercolour dab.
constexpr int32_t kLastOwnTransVersion = 33;
// No segment walks more steps than this, however far apart its samples lie.
constexpr int64_t kMaxSteps = int64_t(1) << 19;

}  // namespace

CStrokeMngr::CStrokeMngr(TStroke* strk, IStrokeRender4* pr)
    : CStrokeMngrCore(strk), penRender(pr) {}

bool CStrokeMngr::reset(int32_t idx) {
    CStrokeMngrCore::reset(idx);
    penCount = 0;
    return true;
}

bool CStrokeMngr::start(const SStrokeData& sd) {
    // The history must be running before the sample goes in; on failure neither the sample nor the
    // renderer's start takes place.
    if (!correcter.start()) return false;
    add(sd);
    beginStroke(sd);
    return true;
}

void CStrokeMngr::putDab(const SDabTarget& dt, bool ownTrans, float a, float r, float x, float y) {
    const SStrokeData sd = dabSample(a, x, y);
    PenTransGuard trans(Fstroke);
    if (ownTrans) trans.set(strokeParam.enbPrsOpaque);
    // The blur settings depend on the radius, which pressure can change from dab to dab, so they
    // are set again each time.
    if (dt.renderMode == PRMODE_Blur)
        penRender->setBlurParam(r,
                                Fpaper != nullptr ? Fpaper->strokeLayerImage(layerIdx) : nullptr);
    penRender->setShapeDirX(!bDirW);
    if (dt.render1) {
        if (dt.alpha != nullptr) penRender->renderPen1(*dt.alpha, &sd, r, 255);
    } else {
        penRender->render(Fflow->flowImage(), &sd, r, dt.fgCol);
    }
}

int32_t CStrokeMngr::stroker() {
    if (penRender == nullptr || Fflow == nullptr) return 0;
    SStrokeData p1;
    SStrokeData p0;
    if (!correcter.getP1(p1) || !correcter.getP0(p0)) return 0;
    // This uses document coordinates, so it has to come before the conversion to layer samples.
    addUpdateSquare(roundSingle(p0.x), roundSingle(p0.y), true, 8);
    p1 = toLayerSample(p1);
    p0 = toLayerSample(p0);

    const double dx = double(p1.x) - p0.x;
    const double dy = double(p1.y) - p0.y;
    const double dp = double(p1.p) - p0.p;
    const double L = std::max(std::fabs(dx), std::fabs(dy));
    // A pen that only changes pressure on the spot has length 0 and puts no dab.
    if (L == 0 || !std::isfinite(L)) return 0;

    bDirW = std::fabs(dx) >= std::fabs(dy);
    float sx = float(dx);
    float sy = float(dy);
    float sp = float(dp);
    // Dividing by L makes one step a whole pixel on the longer axis: dx 10 and dy 4 give ten steps
    // of 1 and 0.4. Below length 1 the single step covers the whole segment.
    if (L >= 1) {
        sx = float(dx / L);
        sy = float(dy / L);
        sp = float(dp / L);
    }
    int64_t n = int64_t(std::ceil(L));

    float x = p0.x + 0.25f;
    float y = p0.y + 0.25f;
    float p = p0.p;

    const float R = penRender->getPenRadius();
    float rMin = 0;
    float range = 0;
    radiusRange(R, strokeParam.enbPrsRadius ? penRender->getPenMinRadius(R) : R, rMin, range);
    const float r1 = float(double(rMin) + double(range) * p1.p);
    const float r0 = float(double(rMin) + double(range) * p0.p);

    const float progress = float(std::hypot(dx, dy) / L * 4);

    const float spacing = penRender->calcPenSpacing(R, strokeParamGetSpacing(strokeParam));
    int32_t every = saturateToInt32(std::ceil(double(spacing)));
    if (r1 < strokeParam.everyFreqR || r0 < strokeParam.everyFreqR) every = 1;
    // A spacing of 0 (or below) from a record puts a dab on every step.
    every = std::max(every, 1);

    // Thin lines get finer steps: ten steps of 1 become thirty of a third when the smaller radius
    // is at most 0.7, otherwise twenty of a half. The distance stays the same, but every counts
    // steps, so dabs move closer together as well.
    if (r1 < strokeParam.highDensityR || r0 < strokeParam.highDensityR) {
        const int32_t sub = std::min(r1, r0) <= 0.7f ? 3 : 2;
        n *= sub;
        sx /= float(sub);
        sy /= float(sub);
        sp /= float(sub);
    }
    n = std::min(n, kMaxSteps);

    const SDabTarget dt = dabTarget();
    // In the watercolour mode the dab sets the transparency switch, except while a stream of
    // version kLastOwnTransVersion or older plays.
    const bool ownTrans =
        dt.renderMode == PRMODE_WC && !(Fpaper != nullptr && Fpaper->isEventPlaying() &&
                                        Fpaper->getEventFileVersion() <= kLastOwnTransVersion);
    int32_t put = 0;
    bool first = true;
    for (int64_t i = 0; i < n; ++i) {
        const float a = strokeParam.enbPrsOpaque ? p : 1.0f;
        const float r = float(double(range) * p + rMin);
        // With every at 3 and a count of 4 left by the last segment, the first dab here falls on
        // the third step, at count 6. A count of 0 after reset puts a dab on the first step.
        if (penCount % every == 0) {
            putDab(dt, ownTrans, a, r, x, y);
            sSize half;
            penRender->calcEffectivePenSize(r, &half);
            addDabRect(x, y, half, first);
            first = false;
            ++penPutCount;
            ++put;
        }
        x += sx;
        y += sy;
        p += sp;
        bDirWold = bDirW ? 1 : 0;
        lastPos = {x, y};
        p = std::clamp(p, 0.0f, 1.0f);
        if (Fstroke != nullptr) Fstroke->AddPenProgress(float(double(progress) * p));
        // The count wraps to 0 instead of overflowing a signed integer.
        penCount = penCount < INT32_MAX ? penCount + 1 : 0;
    }
    return put;
}
