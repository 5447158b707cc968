#pragma once

// The walk of one segment of a stroke of the second oldest paint level: unit steps (or half
// steps) along the longer axis from the older sample toward the newer one, a dab at every k-th
// step of the pen state's running count, the radius and alpha following the pressure.  The
// dab itself is the draw mode's, given by the caller.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "base/records.h"
#include "document/pen/strokesegment1.h"
#include "foundation/strokedata.h"
#include "paint/drawmode.h"
#include "paint/stroke.h"

// The constants of a draw mode at this level: the minimum size fraction when pressure controls
// the size (-1: none), and the radii below which every step gets a dab (interval off) and the
// walk takes half steps.
struct SSegmentMode2 {
    float minSize;
    int32_t intervalOff;
    int32_t halfStep;
};
extern const std::array<SSegmentMode2, kDrawModeCount> kSegmentModes2;

// What a walk leaves for the next one and for the dabs: whether the latest segment ran mainly
// along x, that flag as of the last step (-1 before the first step of a stroke), and the
// position reached.
struct SSegmentWalk2 {
    bool dirW = false;
    int32_t dirWold = -1;
    sFPos lastPos;
};

// The radius of the segment's dabs at pressure q is a + d x q: with pressure to size, a = w x f
// and d = w - a, f the mode's minimum fraction (m_penMin / 100 when the pen state's version is
// above 0 or the mode has none); without, a = w and d = 0.
void segmentRadius2(const TStroke& stroke, float& a, float& d);
// k = Ceil(getPenSpacing x w), at least 1; 1 when r1 or r2 is below the mode's interval-off
// radius.
int32_t segmentDabInterval2(const TStroke& stroke, float r1, float r2);

// The walk from s2 (the older sample) toward s1, both in the drawing layer's coordinates, after
// the pen state's MinimumRectUpdate; nothing more for a draw mode outside the nine, a segment
// of no length, or a coordinate that is not a finite number.  Pressures go through
// Power(p, m_penGamma).  The walk starts at s2 + 0.5 and stops short of s1: at each step
// dab(x, y, alpha, radius) is called when m_penCount is a multiple of the interval (and
// m_penPutCount counted), then the position and pressure advance, the pressure is clamped to
// 0..1 (not a number: 0), walk records the step, and the count and the progress go on.
// dab is called as dab(float x, float y, float alpha, float radius).
template <typename F>
void walkStrokeSegment2(TStroke& stroke, const SStrokeData& s2, const SStrokeData& s1,
                        SSegmentWalk2& walk, F&& dab) {
    stroke.MinimumRectUpdate();
    if (stroke.m_drawMode >= kDrawModeCount) return;
    for (const float v : {s1.x, s1.y, s2.x, s2.y})
        if (!std::isfinite(v)) return;
    const float p1 = std::pow(s1.p, stroke.m_penGamma);
    const float p2 = std::pow(s2.p, stroke.m_penGamma);
    const float dx = s1.x - s2.x;
    const float dy = s1.y - s2.y;
    const float dp = p1 - p2;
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
    if (r1 < float(half) || r2 < float(half)) {
        sx /= 2;
        sy /= 2;
        sp /= 2;
        n *= 2;
    }

    for (int32_t i = 0; i < n; ++i) {
        const float alpha = stroke.m_penIfTrans ? p : 1.0f;
        const float radius = d * p + a;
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
