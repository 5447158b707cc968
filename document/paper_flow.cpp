// The document's flow compositing: while a stroke is drawn its layer lives in the window's flow
// image, and every step is shown in the view from there; the layer itself changes only at the
// stroke's end.  The alpha blits turn the coverage a pen put into the flow alpha into colour.

#include "document/image/blockvmtc.h"
#include "document/image/layermodetable.h"
#include "document/layers/layerdata.h"
#include "document/paper.h"
#include "document/pen/colorputscope.h"
#include "document/pen/flowblt12.h"
#include "document/pen/flowimage.h"
#include "document/pen/paperpixelput.h"
#include "foundation/geometry.h"
#include "paint/stroke.h"

// Moves the corner alone; the width and height stay the same because the layer offset is a pure
// shift. With a view offset of (5, 0) a box at x 10 starts at 15.
sBox TPaper::toLayerBox(int32_t idx, const sBox& box) const {
    TPoint p{box.x, box.y};
    convVramPosToLayerPos(idx, p);
    return sBox{p.X, p.Y, box.w, box.h};
}

bool TPaper::refreshStrokeBox(TFlowImage& flow, platform::DeviceContext* dc, sBox& box,
                              TStroke& stroke) {
    // Coverage is turned into colour before the view is looked at, so the flow image is up to date
    // even when the box lies outside the view and the function returns false.
    effectAlphaPaint(flow, stroke, box);
    if (m_images.m_vram == nullptr || !m_images.m_vram->isEnable() ||
        !m_images.m_vram->clipping(box))
        return false;
    if (m_view.bVisCanvasCol) {
        composeFlowBoxOnCanvas(flow, box, stroke.m_drawLayer);
    } else {
        composeFlowBoxOnWhite(flow, box, stroke.m_drawLayer);
    }
    // The zoom cache has to follow the composed image before the window is repainted.
    updateZoomCache(box);
    // A given device context is painted at once and takes corners, so a box at (10, 20) sized 30
    // by 40 is passed as 10, 20, 40, 60. Without one the request goes through the owner window, if
    // there is one.
    if (dc != nullptr) {
        updateViewPart(*dc, box.x, box.y, box.x + box.w, box.y + box.h);
    } else if (m_ownerDW != nullptr) {
        m_ownerDW->updateViewPart(boxToRect(box));
    }
    return true;
}

bool TPaper::effectAlphaPaint(TFlowImage& flow, TStroke& stroke, const sBox& box) {
    const sBox lbox = toLayerBox(stroke.m_drawLayer, box);
    // False means the stroke does not use the flow alpha, so there is no coverage to convert. Once
    // a blit has been chosen the result is true, whatever the blit returned.
    if (!isUsingAlphaPaint(stroke)) return false;
    // Above this level the standard blit serves each draw mode; at or below it the pen and the
    // second blur have one, and other modes are left alone.
    if (m_strokes.actPaintLevel > PAINT_LEVEL_pV2) {
        flowBltAlphaPV4(flow, stroke, lbox);
    } else {
        flowBltAlphaPV2(flow, stroke, lbox);
    }
    return true;
}

bool TPaper::flowBltAlphaPV2(TFlowImage& flow, TStroke& stroke, const sBox& lbox) {
    switch (stroke.m_drawMode) {
        case DM_PEN:
            return flowBltAlphaStd(flow, stroke, lbox);
        case DM_BLUR2:
            return flowBltAlphaBlur2(flow, stroke, lbox);
        default:
            return false;
    }
}

bool TPaper::flowBltAlphaPV4(TFlowImage& flow, TStroke& stroke, const sBox& lbox) {
    return flowBltAlphaStd(flow, stroke, lbox);
}

namespace {

// The box of the layer's image copied into the flow image at the same place, opacity 255:
// each step starts again from the layer's untouched pixels.
bool restoreFlowFromLayer(TFlowImage& flow, const CLayerData* ld, const sBox& lbox) {
    if (ld == nullptr || ld->imageTC == nullptr) return false;
    sPos dpos{lbox.x, lbox.y};
    // The box is copied because the parameter is const.
    sBox b = lbox;
    ld->imageTC->bltTo(flow.Image(), dpos, b, 255, false);
    return true;
}

}  // namespace

bool TPaper::flowBltAlphaStd(TFlowImage& flow, TStroke& stroke, const sBox& lbox) {
    // The flow alpha holds the stroke's coverage so far. Colouring pixels that were already
    // coloured by an earlier step would apply that coverage twice, so the layer's pixels are put
    // back first.
    if (!restoreFlowFromLayer(flow, getLayerData(stroke.m_drawLayer), lbox)) return false;
    const sPos dpos{lbox.x, lbox.y};
    // The gradient needs both the stroke's switch and a gradient object; if either is missing the
    // plain draw colour is used.
    if (stroke.m_bUseGradation && m_selection.m_grad != nullptr) {
        return bltGradationThroughAlpha(flow.Image(), flow.Alpha(), *m_selection.m_grad,
                                        stroke.OpaqueDWORD(), lbox, dpos, strokeColorPut);
    }
    return bltColorThroughAlpha(flow.Image(), flow.Alpha(), dpos, stroke.OpaqueDWORD(),
                                stroke.m_drawColor, lbox);
}

bool TPaper::flowBltAlphaEraseMask(TFlowImage& flow, TStroke& stroke, const sBox& lbox) {
    const CLayerData* ld = getLayerData(stroke.m_drawLayer);
    // This also guards the use of ld further down, since a null layer makes the restore fail.
    if (!restoreFlowFromLayer(flow, ld, lbox)) return false;
    const sPos dpos{lbox.x, lbox.y};
    // The put stays selected until the function returns, and so covers the blit below.
    const CColorPutScope keep(stroke.m_bProtectMask ? strokeColorPut : putAlphaErase);
    return bltColorThroughAlpha(flow.Image(), flow.Alpha(), dpos, stroke.OpaqueDWORD(),
                                getLayerModeBgColor(uint32_t(ld->mode)), lbox);
}

bool TPaper::flowBltAlphaBlur2(TFlowImage& flow, TStroke& stroke, const sBox& lbox) {
    const CLayerData* ld = getLayerData(stroke.m_drawLayer);
    if (ld == nullptr || ld->imageTC == nullptr) return false;
    // No restore is needed here: the source pixels come from the layer's image and the result goes
    // to the flow image.
    return bltBlur2Flow(flow.Image(), *ld->imageTC, flow.Alpha(), nullptr, lbox);
}

void TPaper::composeFlowBoxOnCanvas(TFlowImage& flow, const sBox& box, int32_t act) {
    if (m_images.m_vram == nullptr || m_lists.layerMngr == nullptr ||
        m_images.clipTempTC == nullptr)
        return;
    // The clipping image is handed to the composition below and must be current before it.
    syncClippingImage();
    composeFlowOnCanvas(*m_images.m_vram, *m_images.clipTempTC, *m_lists.layerMngr, flow.Image(),
                        act, box, viewState());
}

void TPaper::composeFlowBoxOnWhite(TFlowImage& flow, const sBox& box, int32_t act) {
    if (m_images.m_vram == nullptr || m_lists.layerMngr == nullptr ||
        m_images.clipTempTC == nullptr)
        return;
    // The same preparation as for the canvas, but this composition takes no view state.
    syncClippingImage();
    composeFlowTransparent(*m_images.m_vram, *m_images.clipTempTC, *m_lists.layerMngr, flow.Image(),
                           act, box);
}
