/*
 * Walks one stroke segment from s2 to s1 and calls dab with a position, alpha and radius wherever
 * one is due. Pressure is shaped by the pen's gamma, then interpolated along with the position.
 * Dab spacing is counted by the stroke's own pen counter, not by a counter local to the segment.
 */
#include "document/strokesegment2.h"

#include <algorithm>
#include <cmath>

#include "document/strokesegment1.h"
#include "paint/stroke.h"

const std::array<SSegmentMode2, kDrawModeCount> kSegmentModes2 = {{
    {-1, 8, 2},      // pen
    {0.333f, 0, 0},  // watercolour
    {1.0f, 0, 0},    // blur
    {1.0f, 4, 3},    // eraser
    {1.0f, 0, 0},    // second blur
    {-1, 0, 0},      // airbrush
    {-1, 0, 0},      // rub pen
    {-1, 0, 0},      // darken
    {-1, 0, 0},      // lighten
}};

// Splits the width so that a + d * p is the radius at pressure p. With width 20, m_penMin 25 and a
// mode whose minSize is -1, a is 5 and d is 15, so full pressure gives 20.
void segmentRadius2(const TStroke& stroke, float& a, float& d) {
    const float w = stroke.m_penWidth;
    if (!stroke.m_penIfSize) {
        a = w;
        d = 0;
        return;
    }
    float f = kSegmentModes2[stroke.m_drawMode % kDrawModeCount].minSize;
    if (stroke.m_versionID > 0 || !(f > 0)) f = stroke.m_penMin / 100;
    a = w * f;
    d = w - a;
}

int32_t segmentDabInterval2(const TStroke& stroke, float r1, float r2) {
    const int32_t off = kSegmentModes2[stroke.m_drawMode % kDrawModeCount].intervalOff;
    if (r1 < float(off) || r2 < float(off)) return 1;
    const double k = std::ceil(double(stroke.getPenSpacing() * stroke.m_penWidth));
    return int32_t(std::clamp(k, 1.0, double(kMaxSegmentSteps)));
}

void walkStrokeSegment2(
    TStroke& stroke, const SStrokeData& s2, const SStrokeData& s1, SSegmentWalk2& walk,
    const std::function<void(float x, float y, float alpha, float radius)>& dab) {
    stroke.MinimumRectUpdate();
    if (stroke.m_drawMode >= kDrawModeCount) return;
    for (const float v : {s1.x, s1.y, s2.x, s2.y})
        if (!std::isfinite(v)) return;
    const float p1 = std::pow(s1.p, stroke.m_penGamma);
    const float p2 = std::pow(s2.p, stroke.m_penGamma);
    const float dx = s1.x - s2.x;
    const float dy = s1.y - s2.y;
    const float dp = p1 - p2;
    // The longer axis sets the step count, so a step moves one pixel along it: dx 6 and dy 3 give
    // six steps of (1, 0.5). Below length 1 the delta stays undivided and a single step covers it.
    const float L = std::max(std::fabs(dx), std::fabs(dy));
    if (L == 0) return;

    walk.dirW = std::fabs(dx) >= std::fabs(dy);
    float sx = dx, sy = dy, sp = dp;
    if (L >= 1) {
        sx /= L;
        sy /= L;
        sp /= L;
    }
    float x = s2.x + 0.5f;
    float y = s2.y + 0.5f;
    float p = p2;
    int32_t n = int32_t(std::min(std::ceil(L), float(kMaxSegmentSteps)));
    const float u = std::sqrt(dx * dx + dy * dy) / L * 4;

    float a = 0, d = 0;
    segmentRadius2(stroke, a, d);
    const float r1 = a + d * p1;
    const float r2 = a + d * p2;
    const int32_t k = segmentDabInterval2(stroke, r1, r2);
    const int32_t half = kSegmentModes2[stroke.m_drawMode].halfStep;
    // Halving the steps and doubling their number covers the same ground with finer positions for
    // a thin pen.
    if (r1 < float(half) || r2 < float(half)) {
        sx /= 2;
        sy /= 2;
        sp /= 2;
        n *= 2;
    }

    for (int32_t i = 0; i < n; ++i) {
        const float alpha = stroke.m_penIfTrans ? p : 1.0f;
        const float radius = d * p + a;
        // The dab comes before the move, so the segment's start point can receive one, while the
        // position after the last step is only stored in lastPos.
        if (stroke.m_penCount % k == 0) {
            dab(x, y, alpha, radius);
            ++stroke.m_penPutCount;
        }
        x += sx;
        y += sy;
        p += sp;
        walk.dirWold = walk.dirW ? 1 : 0;
        walk.lastPos = sFPos{x, y};
        p = clampUnit(p);
        stroke.IncPenCount();
        stroke.AddPenProgress(u * p);
    }
}
