/*
 * Carries a change in layer idx to whatever shows it: the merged VRAM image first, then the
 * window, the preview and the tool palette. The dispatchView calls take paper coordinates, while
 * dispatchViewFast and refreshView start from layer coordinates and shift them by the layer's
 * position before they touch the VRAM. The fast form handles just the rectangles traced by the
 * layer image, so a small edit avoids a full remix.
 */
#include "document/image/blockvmtc.h"
#include "document/layers/layerdata.h"
#include "document/paper.h"
#include "foundation/geometry.h"

// ---- carrying a change to the view, the window and the thumbnails ----

void TPaper::dispatchView(int32_t idx) {
    if (m_images.m_vram == nullptr) return;
    if (!m_view.bVisCanvasCol && m_images.m_mixTC != nullptr && m_images.m_mixTC->isEnable())
        m_images.m_mixTC->fillAll(0xCCCCCCu);
    dispatchView(idx, sRect{0, 0, m_images.m_vram->m_dwWidth, m_images.m_vram->m_dwHeight});
}

void TPaper::dispatchView(int32_t idx, const sRect& r) {
    UpdateVRAMPart(rectToBox(r), true, true);
    if (m_ownerDW != nullptr) m_ownerDW->updateViewPart(r);
    PreviewRefresh(false, idx, r);
    if (idx != ActiveLayer()) {
        if (IPaperToolPalette* tool = toolPalette()) tool->UpdateLayerView(idx);
    }
}

void TPaper::dispatchViewFast(int32_t idx, const sRect* r, bool prv) {
    CLayerData* ld = getLayerData(idx);
    if (ld != nullptr && ld->imageTC != nullptr && m_images.m_vram != nullptr) {
        ld->imageTC->setupTraceRect();
        const SRectTracer& t = ld->imageTC->getRectTrace();
        // Both bounds apply, so that a count above kMaxRects cannot read past rects.
        for (int32_t i = 0; i < t.cnt && i < SRectTracer::kMaxRects; ++i) {
            sRect rc = t.rects[i];
            // Layer to paper: with viewPos.X at 20, a change at layer x 50 shows at paper x 30.
            moveRect(rc, -ld->viewPos.X, -ld->viewPos.Y);
            if (!clipRectToSize(rc, m_images.m_vram->m_dwWidth, m_images.m_vram->m_dwHeight))
                continue;
            if (r != nullptr && !clipRect(rc, *r)) continue;
            UpdateVRAMPart(rectToBox(rc), true, true);
            if (m_ownerDW != nullptr) m_ownerDW->updateViewPart(rc);
            if (prv) PreviewRefresh(false, idx, rc);
        }
    }
    if (idx != ActiveLayer()) {
        if (IPaperToolPalette* tool = toolPalette()) tool->UpdateLayerView(idx);
    }
}

void TPaper::refreshView(TFlowImage* flow, int32_t idx, const sBox& box, bool f2l) {
    const sRect r = boxToRect(box);
    RefreshFlow(flow, idx, &r, f2l);
    // RefreshFlow works in layer coordinates, so the box is converted only afterwards; its size
    // stays the same.
    TPoint pos{box.x, box.y};
    convLayerPosToVramPos(idx, pos);
    const sBox pbox{pos.X, pos.Y, box.w, box.h};
    UpdateVRAMPart(pbox, true, true);
    PreviewRefresh(false, idx, pbox);
    invalidateView(false);
    if (IPaperToolPalette* tool = toolPalette()) {
        tool->UpdateLayerView();
        tool->UpdateMaskView();
    }
}

void TPaper::refreshView(TFlowImage* flow, int32_t idx, bool f2l) {
    const CLayerData* ld = getLayerData(idx);
    if (ld == nullptr || ld->imageTC == nullptr) return;
    refreshView(flow, idx, sBox{0, 0, ld->imageTC->width(), ld->imageTC->height()}, f2l);
}
