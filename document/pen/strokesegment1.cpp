/*
 * Stamps one stroke segment by giving walkStrokeSegment1 a callback that paints a single dab for
 * the current draw mode. The walk asks segmentDabInterval1 how many steps lie between dabs and
 * segmentHalfSteps1 whether to halve its steps. The step count and progress live in the pen state
 * and carry over from segment to segment, so dab spacing and the watercolour fade continue across
 * joins. Segments of a stroke therefore have to be drawn in order with the same TStroke.
 */
#include "document/pen/strokesegment1.h"

#include <algorithm>
#include <cmath>

#include "document/image/blockvmtc.h"
#include "document/image/layermodetable.h"
#include "document/layers/layerdata.h"
#include "document/pen/dab12.h"
#include "foundation/channel.h"
#include "foundation/pixelput.h"
#include "foundation/strokedata.h"
#include "foundation/tmtc.h"
#include "paint/stroke.h"

namespace {

// int(v / div) + 1 for a width v, the quotient held inside the 32-bit range.
int32_t widthInterval(float v, float div) {
    // The clamp comes before the cast because converting an out-of-range floating value to an
    // integer is undefined. A width of 20 with div 8 gives 2.5, truncated to 2, so the interval is
    // 3.
    const double q = std::clamp(double(v) / div, -1e9, 1e9);
    return int32_t(std::trunc(q)) + 1;
}

// int(v) held inside the 32-bit range (positions far outside every image stay outside).
int32_t truncCoord(float v) {
    return int32_t(std::clamp(std::trunc(v), -1e9f, 1e9f));
}

// The watercolour dab at (cx, cy) with pressure p.
void waterColorDab1(TStroke& s, TMTC& flow, float cx, float cy, float p) {
    const float w = s.m_penWidth;
    // With pressure-to-size on, the radius runs from a third of the width at p 0 to the full width
    // at p 1: a width of 30 at p 0.5 gives 10 + 10 = 20.
    const float r = s.m_penIfSize ? w / 3 * 2 * p + w / 3 : w;
    const float a = s.m_penIfTrans ? 0.35f * p : 0.35f;
    const float span = s.m_penSpeed * w * 2;
    // The share of the draw colour grows with stroke progress: progress 30 over a span of 60 gives
    // 0.5, passed on as 127 of 255. A zero span means full colour at once and avoids the division.
    float f = span != 0 ? s.m_penProgress / span : 1.0f;
    f = clampUnit(f);
    SWaterColorWork& wc = s.m_wcWork;
    waterColorWorkColor(wc, s.m_drawColor, uint32_t(std::trunc(f * 255)));

    // The colour round the dab: four pixels just outside its rim, read clamped.
    const float weight = std::clamp(std::trunc(s.m_penEnv * 255 / 100), 0.0f, 255.0f);
    // Runs before the circle is drawn, so the samples predate this dab and blendCol[1] is up to
    // date when painted. An m_penEnv of 50 gives a step of 5 and a weight of 127.
    waterColorTakeAround(wc, flow,
                         {TPoint{truncCoord(cx), truncCoord(cy + r + 1)},
                          TPoint{truncCoord(cx), truncCoord(cy - r - 1)},
                          TPoint{truncCoord(cx + r + 1), truncCoord(cy)},
                          TPoint{truncCoord(cx - r - 1), truncCoord(cy)}},
                         s.m_penEnv / 10, uint32_t(weight));
    flow.pv11_DrawCircle(cx, cy, r, wc.blendCol[1].word(), a, true, s.m_penIfEdge);
}

}  // namespace

int32_t truncSegmentCoord(float v) {
    return truncCoord(v);
}

void waterColorTakeAround(SWaterColorWork& wc, const TMTC& flow, const std::array<TPoint, 4>& at,
                          float step, uint32_t weight) {
    int64_t sum[3] = {0, 0, 0};  // R, G, B
    for (const TPoint& q : at) {
        // Only the three colour channels are summed; the pixel's alpha has no influence on the
        // pick-up.
        const sBGRA c = sBGRA::fromWord(flow.PixelGet(q.X, q.Y));
        sum[0] += c.R;
        sum[1] += c.G;
        sum[2] += c.B;
    }
    waterColorFollowAround(wc, sum, step, false, weight, pixelPutHalfDelta);
}

int32_t segmentDabInterval1(const TStroke& stroke, float p1, float p2) {
    const float w = stroke.m_penWidth;
    int32_t e = 1;
    switch (stroke.m_drawMode) {
        case DM_PEN:
            // The thinner end sets the spacing for the whole segment, so dabs stay close enough
            // there: widths 40 and 10 give min(6, 2) = 2.
            e = std::min(widthInterval(stroke.GetPenWidth(p1), 8),
                         widthInterval(stroke.GetPenWidth(p2), 8));
            break;
        case DM_WC:
            e = widthInterval(w, 12);
            break;
        case DM_BLUR:
        case DM_BLUR2:
            e = widthInterval(w, 4);
            break;
        case DM_ERASE:
            e = std::min(widthInterval(stroke.GetPenWidth(p1), 4),
                         widthInterval(stroke.GetPenWidth(p2), 4));
            break;
        default:
            break;
    }
    // The walk takes the step count modulo this value, so it must not be 0. A negative width could
    // otherwise yield one below 1: -20 over 8 gives -1.
    return std::max(e, 1);
}

bool segmentHalfSteps1(const TStroke& stroke, float p1, float p2) {
    const float w = stroke.m_penWidth;
    switch (stroke.m_drawMode) {
        case DM_PEN:
            if (stroke.m_penIfSize) return stroke.GetPenWidth(p1) < 2 || stroke.GetPenWidth(p2) < 2;
            return w < 2;
        case DM_ERASE:
            // Tests the plain width, whatever the pressure, because the eraser's circle is drawn
            // with that radius too.
            return w < 3;
        default:
            return false;
    }
}

void drawStrokeSegment1(TStroke& stroke, float x1, float y1, float p1, float x2, float y2, float p2,
                        TMTC& imageflow, TChannel& alphaflow, const CLayerData& ld) {
    stroke.MinimumRectUpdate();
    const uint32_t bg = getLayerModeBgColor(ld.mode);
    // Has to match the walk's own axis test, including ties going to y; otherwise the pen's thin
    // runs would lie along the stroke instead of across it.
    const bool alongX = std::fabs(x2 - x1) > std::fabs(y2 - y1);
    const float w = stroke.m_penWidth;
    walkStrokeSegment1(stroke, x1, y1, p1, x2, y2, p2, [&](float cx, float cy, float p) {
        switch (stroke.m_drawMode) {
            case DM_PEN: {
                const float r = stroke.GetPenWidth(p);
                const float a = stroke.m_penIfTrans ? p : 1.0f;
                if (r > 1) alphaflow.pv11_DrawCircle(cx, cy, r, 255, a, true, false);
                // Radii above 1 and below 8 get both the circle and the run, radii up to 1 only
                // the run, and radii from 8 only the circle.
                if (r < 8) {
                    if (alongX) {
                        // The run's ends keep their fractions for smooth edges, while its column
                        // is cut to a whole pixel.
                        alphaflow.pv61DrawAntiYLine(cy - r, cy + r, truncCoord(cx), 255, a, true);
                    } else {
                        alphaflow.pv61DrawAntiXLine(cx - r, cx + r, truncCoord(cy), 255, a, true);
                    }
                }
                break;
            }
            case DM_ERASE:
                // Pressure affects only the opacity here; the radius stays w, although the dab
                // interval follows the pressure-dependent width.
                imageflow.pv11_DrawCircle(cx, cy, w, bg, stroke.m_penIfTrans ? p : 1.0f, true,
                                          stroke.m_penIfEdge);
                break;
            case DM_BLUR:
                // Without a layer image nothing is stamped, but the walk still advances the count
                // and progress. The dab takes cy before cx.
                if (ld.imageTC)
                    drawBlurDab1(imageflow, *ld.imageTC,
                                 int32_t(std::trunc(w * stroke.m_penEffect / 100)), w, cy, cx);
                break;
            case DM_BLUR2:
                // The walk has clamped p to 0..1, so the value stays within 0..32 and fits the
                // byte; p 0.5 gives 16.
                alphaflow.pv11_DrawCircle(cx, cy, w, uint8_t(std::trunc(32 * p)), 1.0f, true, true);
                break;
            case DM_WC:
                waterColorDab1(stroke, imageflow, cx, cy, p);
                break;
            default:
                break;
        }
    });
}
