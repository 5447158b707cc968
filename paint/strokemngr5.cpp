/*
 * Turns smoothed, interpolated samples into dabs whose distance follows their radius. A sample
 * passes through the smoother into the curve, and stroker takes the pending curve points and walks
 * each pair of neighbours. FResidueDist links the segments: it holds the distance left before the
 * next dab, so spacing does not restart at curve points. Call reset and start before adding
 * samples, because start is where the smoothing and curve options reach their objects.
 */
#include "paint/strokemngr5.h"

#include <algorithm>
#include <cmath>

#include "foundation/geometry.h"
#include "paint/stroke.h"
#include "paint/strokeflow.h"
#include "paint/strokepaper.h"

namespace {

// Segments shorter than this count as a pen held still.
constexpr float kMinSegment = 1.0f / 128;
// No spacing walks in steps shorter than this, and no segment puts more dabs than this, however
// the options or the samples were set.
constexpr float kMinSpace = 1.0f / 128;
constexpr int32_t kMaxDabsPerSegment = 1 << 19;

}  // namespace

CStrokeMngr5::CStrokeMngr5(TStroke* strk, IStrokeRender5* pr)
    : CStrokeMngrCore(strk), FPenRender(pr) {}

bool CStrokeMngr5::setSmoothLevel(int32_t level) {
    // False covers both a refused level and an unchanged one. An accepted level is only stored
    // here and takes effect at the next start.
    if (level < 0 || level > kMaxSmoothLevel) return false;
    if (strokeParam.smooth == level) return false;
    strokeParam.smooth = level;
    return true;
}

bool CStrokeMngr5::setInterpolateType(eInterpolateType type) {
    if (strokeParam.interpolateType == type) return false;
    strokeParam.interpolateType = type;
    return true;
}

bool CStrokeMngr5::reset(int32_t idx) {
    CStrokeMngrCore::reset(idx);
    FResidueDist = 0;
    FInterpolater.reset();
    return true;
}

bool CStrokeMngr5::start(const SStrokeData& sd) {
    // Both options are handed over before either object starts, so the whole stroke runs with one
    // smoothing level and one curve type.
    FSmoother.setSmoothLevel(strokeParam.smooth);
    FInterpolater.setType(strokeParam.interpolateType);
    if (!FSmoother.start(sd)) return false;
    FInterpolater.start(sd);
    beginStroke(sd);
    return true;
}

void CStrokeMngr5::add(const SStrokeData& sd) {
    FSmoother.add(sd);
    if (FSmoother.isEnabled()) FInterpolater.add(FSmoother.getSmoothData());
}

bool CStrokeMngr5::getLast(SStrokeData& sd) const {
    if (!FSmoother.isEnabled()) return false;
    sd = FSmoother.getLastData();
    return true;
}

void CStrokeMngr5::stroker() {
    if (!FSmoother.isEnabled() || !FInterpolater.getInterpolatePoints(points)) return;
    if (points.size() < 2) return;
    // The first dab of each call opens a new rectangle, and later dabs of the same call extend it.
    isFirst = true;
    for (size_t i = 0; i + 1 < points.size(); ++i) strokeSegment(points[i], points[i + 1]);
}

float CStrokeMngr5::dabRadius(float rMin, float range, float p) const {
    // The floor keeps a dab drawable at zero pressure: with rMin 0 and range 5, pressure 0 gives
    // 0.1 rather than 0.
    return std::max(float(double(range) * p + rMin), 0.1f);
}

float CStrokeMngr5::dabSpace(float r) const {
    float space = FPenRender->calcPenSpace(r, strokeParamGetSpacing(strokeParam));
    // Tiny dabs are kept at least half a radius apart; a radius of 0.1 is followed by a gap of no
    // less than 0.05.
    if (r <= 1) space = std::max(space, r / 2);
    // A spacing of 0 (or below, or NaN) from a record would never move the walk on.
    if (!(space >= kMinSpace)) space = kMinSpace;
    return space;
}

void CStrokeMngr5::putDab(const SDabTarget& dt, float a, float r, float x, float y) {
    const SStrokeData sd = dabSample(a, x, y);
    {
        // The inner block ends the guard's life right after the render call.
        PenTransGuard trans(Fstroke);
        if (dt.renderMode == PRMODE_WC) trans.set(strokeParam.enbPrsOpaque);
        if (dt.render1) {
            if (dt.alpha != nullptr) FPenRender->render1chPen(*dt.alpha, &sd, r, 255);
        } else {
            FPenRender->render4chPen(Fflow->flowImage(), &sd, r, dt.fgCol);
        }
    }
    sSize half;
    // The size is asked for without a radius, so the call has to follow the rendering of this dab.
    FPenRender->getRenderingSize(&half);
    addDabRect(x, y, half, isFirst);
    isFirst = false;
    ++penPutCount;
}

void CStrokeMngr5::strokeSegment(const SStrokeData& a, const SStrokeData& b) {
    if (FPenRender == nullptr || Fflow == nullptr) return;
    addUpdateSquare(roundSingle(a.x), roundSingle(a.y), isFirst, 8);
    const SStrokeData la = toLayerSample(a);
    const SStrokeData lb = toLayerSample(b);
    const double dx = double(lb.x) - la.x;
    const double dy = double(lb.y) - la.y;
    const double dp = double(lb.p) - la.p;
    const float len = float(std::hypot(dx, dy));

    const float R = FPenRender->getRadius();
    float rMin = 0;
    float range = 0;

    if (!std::isfinite(len)) return;  // samples far outside any image

    if (len >= kMinSegment) {
        const float ux = float(dx / len);
        const float uy = float(dy / len);
        const float up = float(dp / len);
        bDirW = std::fabs(dx) >= std::fabs(dy);
        bDirWold = bDirW ? 1 : 0;
        // The next dab lies beyond this segment, so only the distance is used up: 5 left over and
        // a length of 3 leave 2.
        if (FResidueDist > len) {
            FResidueDist = float(double(FResidueDist) - len);
            return;
        }
        float x = la.x;
        float y = la.y;
        float p = la.p;
        if (FResidueDist > kMinSegment) {
            x = float(x + double(ux) * FResidueDist);
            y = float(y + double(uy) * FResidueDist);
            p = float(p + double(up) * FResidueDist);
        }
        // t is the distance from a to the next dab. With 1 left over, length 10 and a constant
        // spacing of 4, dabs fall at 1, 5 and 9; t ends at 13 and 3 is carried on.
        float t = FResidueDist;
        if (!(R > 0)) return;
        radiusRange(R, strokeParam.enbPrsRadius ? FPenRender->getMinRadius() : R, rMin, range);
        const SDabTarget dt = dabTarget();
        for (int32_t n = 0; t < len && n < kMaxDabsPerSegment; ++n) {
            const float opa = strokeParam.enbPrsOpaque ? p : 1.0f;
            const float r = dabRadius(rMin, range, p);
            const float space = dabSpace(r);
            putDab(dt, opa, r, x, y);
            const float next = float(double(t) + space);
            // At large distances a float can swallow the spacing: 16777216 + 0.5 rounds back to
            // 16777216, and the loop would put its dabs on one spot.
            if (!(next > t)) break;  // the walk can no longer move on at this distance
            t = next;
            x = float(x + double(space) * ux);
            y = float(y + double(space) * uy);
            p = std::clamp(float(p + double(space) * up), 0.0f, 1.0f);
            if (Fstroke != nullptr) Fstroke->AddPenProgress(space);
        }
        // Leaving the loop early can end with t short of len, and the clamp keeps the carried
        // distance from going negative.
        FResidueDist = std::max(float(double(t) - len), 0.0f);
        return;
    }

    // A pen held still, or a plain tap, gets one dab at its start point with that point's
    // pressure. The carried distance is neither consulted nor changed.
    if (!(R > 0)) return;
    radiusRange(R, strokeParam.enbPrsRadius ? FPenRender->getMinRadius() : R, rMin, range);
    const float opa = strokeParam.enbPrsOpaque ? la.p : 1.0f;
    const float r = dabRadius(rMin, range, la.p);
    const float space = dabSpace(r);
    putDab(dabTarget(), opa, r, la.x, la.y);
    if (Fstroke != nullptr) Fstroke->AddPenProgress(space);
}
