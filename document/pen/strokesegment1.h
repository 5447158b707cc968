#pragma once

// One segment of a stroke of the oldest paint level, stamped into a document window's flow:
// the segment is walked one pixel (or half a pixel) at a time along its longer axis and the
// dab of the pen's draw mode is stamped at every e-th step of the pen state's running count.
// The pen, eraser and second blur modes put coverage into the flow alpha; the eraser,
// watercolour and blur modes paint into the flow colour image.  Coordinates are pixels of the
// flow image as given; pressures are 0..1 (a pressure outside is clamped when a dab uses it).

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "base/records.h"
#include "foundation/strokedata.h"
#include "paint/stroke.h"

class CLayerData;
class TChannel;
class TMTC;

// int(v) held inside the 32-bit range (positions far outside every image stay outside).
int32_t truncSegmentCoord(float v);

// The watercolour's pick-up round a dab: the average of the flow's pixels at the four points
// (read clamped to the image; per channel the sum div 4) pulls each of penCol's R, G, B to
// itself when it lies within step, else by step toward it; then the working colour blendCol[1]
// moves toward penCol (each channel truncated) by pixelPutHalfDelta at weight.
void waterColorTakeAround(SWaterColorWork& wc, const TMTC& flow, const std::array<TPoint, 4>& at,
                          float step, uint32_t weight);

// The longest walk: a segment whose major axis spans more pixels only walks this many
// (undoubled) steps.
inline constexpr int32_t kMaxSegmentSteps = 65536;

// The dab interval e of the pen state's draw mode for a segment from pressure p1 to p2 (with
// W the pen's width at a pressure and w its width): the pen min(int(W(p1) / 8) + 1,
// int(W(p2) / 8) + 1), watercolour int(w / 12) + 1, the two blurs int(w / 4) + 1, the
// eraser min(int(W(p1) / 4) + 1, int(W(p2) / 4) + 1), any other mode 1; never below 1.
int32_t segmentDabInterval1(const TStroke& stroke, float p1, float p2);
// Whether the segment walks in half steps: the pen when its width (W(p1) or W(p2) with
// pressure-to-size on, w with it off) is below 2, the eraser when w is below 3.
bool segmentHalfSteps1(const TStroke& stroke, float p1, float p2);

// The walk without the dabs: from (x1, y1) at p1 toward (x2, y2) at p2, n = int(|major
// span|) + 1 steps (doubled, at half the step, in half-step mode).  At each step whose running
// count m_penCount is a multiple of the interval the pressure is clamped to 0..1 (and stays
// so) and dab(x + 0.5, y + 0.5, p) is called; then the position and the pressure advance, the
// count goes up by one and the progress by L / (int(|major span|) + 1) x 4 x p.  The major
// axis is x when |x2 - x1| > |y2 - y1|, else y.  A coordinate or pressure that is not a finite
// number walks nothing.
// dab is called as dab(float cx, float cy, float p).
template <typename F>
void walkStrokeSegment1(TStroke& stroke, float x1, float y1, float p1, float x2, float y2, float p2,
                        F&& dab) {
    for (const float v : {x1, y1, p1, x2, y2, p2})
        if (!std::isfinite(v)) return;
    const int32_t e = segmentDabInterval1(stroke, p1, p2);
    const bool alongX = std::fabs(x2 - x1) > std::fabs(y2 - y1);
    const float M1 = alongX ? x1 : y1;
    const float M2 = alongX ? x2 : y2;
    const float m1 = alongX ? y1 : x1;
    const float m2 = alongX ? y2 : x2;
    const float span = std::fabs(M2 - M1);
    float dp = span != 0 ? (p2 - p1) / span : 0.0f;
    float sm = span != 0 ? (m2 - m1) / span : 0.0f;
    float sM = M2 >= M1 ? 1.0f : -1.0f;
    const int32_t steps = int32_t(std::min(std::trunc(span), float(kMaxSegmentSteps - 1))) + 1;
    int32_t n = steps;
    if (segmentHalfSteps1(stroke, p1, p2)) {
        n *= 2;
        dp /= 2;
        sm /= 2;
        sM /= 2;
    }
    const float L = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
    const float unit = L / float(steps) * 4;

    float M = M1;
    float m = m1;
    float p = p1;
    for (int32_t i = 0; i < n; ++i) {
        if (stroke.m_penCount % e == 0) {
            p = clampUnit(p);
            const float x = alongX ? M : m;
            const float y = alongX ? m : M;
            dab(x + 0.5f, y + 0.5f, p);
        }
        m += sm;
        p += dp;
        M += sM;
        stroke.IncPenCount();
        stroke.AddPenProgress(unit * p);
    }
}

// The segment stamped into the flow (imageflow its colour image, alphaflow its alpha) for the
// layer ld (its blend mode gives the eraser's colour, its image the blur's source), after the
// pen state's MinimumRectUpdate.  Pen: a circle of radius W(p) into the alpha when W(p) > 1
// (only raising), and below 8 also an anti-aliased run across the walk through the centre.
// Eraser: a circle of radius w of the mode's fill colour into the colour image.  Blur: the
// level-1 blur dab of radius w.  Second blur: a smoothed circle of value int(32 x p) into the
// alpha.  Watercolour: the picked-up, fading colour dab.  The other modes stamp nothing but
// walk all the same.
void drawStrokeSegment1(TStroke& stroke, float x1, float y1, float p1, float x2, float y2, float p2,
                        TMTC& imageflow, TChannel& alphaflow, const CLayerData& ld);
