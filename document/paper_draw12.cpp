// The draw procedures of the two oldest paint levels: each added sample paints the segment
// between the two newest samples of the pen state into the document window's flow.  The
// oldest level hands the segment to the level-1 segment walk; the next level walks it in unit
// steps and stamps the dab of the pen's draw mode.

#include <algorithm>
#include <cmath>

#include "document/image/blockvmtc.h"
#include "document/image/layermodetable.h"
#include "document/layers/layerdata.h"
#include "document/paper.h"
#include "document/pen/colorputscope.h"
#include "document/pen/dab12.h"
#include "document/pen/flowimage.h"
#include "document/pen/paperpixelput.h"
#include "document/pen/strokesegment1.h"
#include "document/pen/strokesegment2.h"
#include "foundation/channel.h"
#include "foundation/pentipimage.h"
#include "foundation/strokedata.h"
#include "foundation/tmtc.h"
#include "paint/stroke.h"

namespace {

// int(v), a window too large (or not a number) kept just above the largest the dabs take.
int32_t truncWindow(float v) {
    // The test is negated because a NaN fails every comparison, so it lands in this branch too. It
    // must come before the cast below, since converting an out-of-range float to an integer is
    // undefined.
    if (!(v < float(kMaxBlurHalfSize + 1))) return kMaxBlurHalfSize + 1;
    // Negative values end at 0: -0.5 truncates to it, and -1 or less takes the other branch.
    return v > -1 ? int32_t(std::trunc(v)) : 0;
}

// The watercolour dab of the second level at (x, y).
void waterColorDab2(TStroke& s, TMTC& img, float x, float y, float alpha, float radius) {
    // The stroke's progress is measured against a length made of pen speed and width. Speed 10 and
    // width 20 give 400, so a progress of 100 yields 0.25 and a blend argument of 63. A zero
    // length counts as fully progressed, which avoids the division.
    const float span = s.m_penSpeed * s.m_penWidth * 2;
    const float f = span != 0 ? std::min(s.m_penProgress / span, 1.0f) : 1.0f;
    SWaterColorWork& wc = s.m_wcWork;
    waterColorWorkColor(wc, s.m_drawColor, uint32_t(std::trunc(clampUnit(f) * 255)));
    // The dab's own alpha counts just when m_penIfTrans is set; otherwise the strength stays at
    // 0.35.
    const float da = s.m_penIfTrans ? 0.35f * alpha : 0.35f;
    // Scales a 0 to 100 setting to 0 to 255, so 50 becomes 127.
    const float weight = std::clamp(std::trunc(s.m_penEnv * 2.55f), 0.0f, 255.0f);
    // The four points lie about one radius from the centre along the axes. The image is handed
    // over here before the circle is drawn into it, so this dab's own paint is not among the
    // pixels.
    waterColorTakeAround(wc, img,
                         {TPoint{truncSegmentCoord(x), truncSegmentCoord(y + radius + 1)},
                          TPoint{truncSegmentCoord(x), truncSegmentCoord(y - radius + 1)},
                          TPoint{truncSegmentCoord(x + radius + 1), truncSegmentCoord(y)},
                          TPoint{truncSegmentCoord(x - radius + 1), truncSegmentCoord(y)}},
                         s.m_penEnv / 10, uint32_t(weight));
    img.exDrawCircle(x, y, radius, wc.blendCol[1].word(), s.getOpaque() * da, true, s.m_penIfEdge);
}

}  // namespace

void TPaper::Draw(TFlowImage& flow, TStroke& stroke) {
    SStrokeData s1, s2;
    stroke.getSD(s1, 1);
    stroke.getSD(s2, 2);
    // A gamma of 0 means no pressure curve; raising to the power 0 would turn any pressure into 1.
    // With gamma 2 a pressure of 0.5 becomes 0.25.
    if (stroke.m_penGamma != 0) {
        s1.p = clampUnit(std::pow(s1.p, stroke.m_penGamma));
        s2.p = clampUnit(std::pow(s2.p, stroke.m_penGamma));
    }
    const CLayerData* ld = getLayerData(stroke.m_drawLayer);
    if (ld == nullptr) return;
    drawStrokeSegment1(stroke, s2.x, s2.y, s2.p, s1.x, s1.y, s1.p, flow.Image(), flow.Alpha(), *ld);
}

// Walks the segment from sample 2 to sample 1 and calls the lambda for each dab, which picks the
// drawing routine by draw mode.
void TPaper::Draw2(TFlowImage& flow, TStroke& stroke) {
    SStrokeData s1, s2;
    stroke.getSD(s1, 1);
    stroke.getSD(s2, 2);
    // The flow image shares the layer's coordinates, so both ends are moved by the layer's view
    // offset before the walk.
    convVramPosToLayerPos(stroke.m_drawLayer, s1.x, s1.y);
    convVramPosToLayerPos(stroke.m_drawLayer, s2.x, s2.y);

    TMTC& img = flow.Image();
    TChannel& alpha8 = flow.Alpha();
    const CLayerData* ld = getLayerData(stroke.m_drawLayer);
    const CBlockVMTC* layerImage = ld != nullptr ? ld->imageTC.get() : nullptr;
    const float opaque = stroke.getOpaque();

    // The walk state is copied from the document and written back after the walk, so the next
    // segment continues where this one ended. The lambda captures it by reference and sees
    // direction changes during the walk.
    SSegmentWalk2 walk{m_strokes.m_bDirW, m_strokes.m_bDirWold, m_strokes.m_lastPos};
    walkStrokeSegment2(stroke, s2, s1, walk, [&](float x, float y, float alpha, float radius) {
        switch (stroke.m_drawMode) {
            case DM_PEN:
                // Small dabs are filled by rows and by columns, larger ones by one of the two,
                // chosen by the walk direction. These fill functions take y before x, unlike the
                // circle calls.
                if (radius < 3) {
                    fillAADiscRows(alpha8, 255, alpha, radius, y, x);
                    fillAADiscCols(alpha8, 255, alpha, radius, y, x);
                } else if (stroke.m_penPutCount < 5) {
                    // While the put count is below 5 a whole circle is stamped, whatever the walk
                    // direction is.
                    alpha8.exDrawCircle8(x, y, radius, 255, alpha, true, true);
                } else if (walk.dirW) {
                    fillAADiscCols(alpha8, 255, alpha, radius, y, x);
                } else {
                    fillAADiscRows(alpha8, 255, alpha, radius, y, x);
                }
                break;
            case DM_WC:
                waterColorDab2(stroke, img, x, y, alpha, radius);
                break;
            case DM_BLUR: {
                if (layerImage == nullptr) break;
                // The blur window is a percentage of the radius: radius 20 with effect 50 gives
                // 10.
                const int32_t kb = truncWindow(radius * stroke.m_penEffect / 100);
                if (stroke.m_bProtectMask) {
                    drawBlurDabProtected(img, *layerImage, kb, opaque * alpha, radius, y, x);
                } else {
                    // The pixel put is in force for the lifetime of this named object, so it has
                    // to be declared before the draw call and in the same block.
                    const CColorPutScope put(putAlphaMerge);
                    drawBlurDab(img, *layerImage, kb, opaque * alpha, radius, y, x);
                }
                break;
            }
            case DM_ERASE: {
                const fptrPixelPut4core put =
                    stroke.m_bProtectMask ? strokeColorPut : putAlphaErase;
                const CColorPutScope scope(put);
                img.exDrawCircle(x, y, radius, getLayerModeBgColor(getStrokeLM(stroke)),
                                 opaque * alpha, true, stroke.m_penIfEdge);
                break;
            }
            case DM_AIRBRUSH:
                drawSoftDab(img, stroke.m_drawColor, opaque * alpha, radius, y, x);
                break;
            case DM_RUBPEN: {
                // The pen image is advanced first, because the picked image fetched next belongs
                // to this position. Without one the dab is skipped.
                stroke.nextDoubleRubPen(img, x, y);
                const CPenTC* picked = stroke.getLastPenTC();
                if (picked == nullptr) break;
                const fptrPixelPut4core put =
                    stroke.m_bProtectMask ? strokeColorPut : putAlphaMerge;
                const CColorPutScope scope(put);
                drawSoftDabPicked(img, stroke.curLayerBG.word(), *picked, opaque * alpha, radius, y,
                                  x);
                break;
            }
            case DM_DARKEN:
            case DM_LIGHTEN: {
                // Darken and lighten run the same code here with the same pixel put.
                const CColorPutScope scope(putLightnessCurve);
                drawSoftDab(img, stroke.m_drawColor, opaque * alpha, radius, y, x);
                break;
            }
            default:  // the second blur works in the flow blit
                break;
        }
    });
    m_strokes.m_bDirW = walk.dirW;
    m_strokes.m_bDirWold = walk.dirWold;
    m_strokes.m_lastPos = walk.lastPos;
}
