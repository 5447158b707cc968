// One attribute of a layer changed as an event (visibility, opacity, blend mode, dither), the
// visibility commands over the whole list, and the refresh of the parts of the view a layer
// covers.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "document/layers/layerdata.h"
#include "document/paper.h"
#include "foundation/geometry.h"
#include "foundation/layermode.h"
#include "foundation/recttracer.h"

// Each single-layer event here follows one path: find the layer, write the event and the undo
// record while the layer still holds its old value, set the field, then let dispatchLayerView
// redraw the areas the layer or its group covers. The list-wide visibility commands record through
// recordGlobalVis and refresh the view with UpdateVRAM instead of tracing areas. With undo false
// nothing is recorded, but the change and the redraw still happen.
int32_t TPaper::getVisibleLayerCount() const {
    return m_lists.layerMngr ? m_lists.layerMngr->getVisibleCount() : 0;
}

bool TPaper::EventLayerVisible(int32_t index, bool vis, bool undo) {
    CLayerData* ld = getLayerData(index);
    if (ld == nullptr) return false;
    // Setting the state the layer already has counts as success, yet leaves no event and no undo
    // step.
    if (ld->visible == vis) return true;
    if (undo) {
        if (m_lists.eventMngr) m_lists.eventMngr->pushEventLayerVisible(index, vis);
        pushUndo(ld, vis ? 1 : 0, 0, udcnValueLayerVisible);
    }
    ld->visible = vis;
    dispatchLayerView(index, true);
    return true;
}

// Only stores the opacity; recording and redrawing are left to the caller.
void TPaper::SetLayerTrans(int32_t index, uint8_t alpha) {
    CLayerData* ld = getLayerData(index);
    if (ld != nullptr) ld->trans = alpha;
}

bool TPaper::EventLayerTrans(int32_t index, uint8_t alpha, bool undo) {
    CLayerData* ld = getLayerData(index);
    if (ld == nullptr) return false;
    if (undo) {
        if (m_lists.eventMngr) m_lists.eventMngr->pushEventLayerTrans(index, alpha);
        // A layer with group members gets its own undo command, which also carries their number.
        // Only the opacity of ld itself is written below in both cases.
        const int32_t n = m_lists.layerMngr->countGroupMember(index, true);
        if (n > 0)
            pushUndo(ld, alpha, n, udcnValueLayerGroupTrans);
        else
            pushUndo(ld, alpha, 0, udcnValueLayerTrans);
    }
    ld->trans = alpha;
    dispatchLayerView(index, true);
    return true;
}

bool TPaper::eventLayerDither(int32_t idx, bool enb, uint8_t diz, bool undo) {
    CLayerData* ld = getLayerData(idx);
    if (ld == nullptr) return false;
    if (undo) {
        if (m_lists.eventMngr)
            m_lists.eventMngr->pushEventLayerDither(idx, enb, diz, ld->dizRand.val);
        // The switch sits in bit 0 and the dither value in the bits from 8 up: enabled with value
        // 5 packs to 0x501. The random value travels beside it.
        pushUndo(ld, int32_t((enb ? 1u : 0u) | (uint32_t(diz) << 8)), int32_t(ld->dizRand.val),
                 udcnValueLayerDither);
    }
    ld->ditherEnable = enb;
    ld->dither = diz;
    dispatchLayerView(idx, true);
    return true;
}

bool TPaper::EventLayerMode(int32_t index, TLayerMode mode, bool undo) {
    CLayerData* ld = getLayerData(index);
    // A mode the layer's setter refuses (a byte from an event past the 22 modes) changes and
    // records nothing.
    if (ld == nullptr || !isValidLayerMode(mode)) return false;
    if (undo) {
        if (m_lists.eventMngr) m_lists.eventMngr->pushEventLayerMode(index, mode);
        pushUndo(ld, int32_t(mode), 0, udcnValueLayerMode);
    }
    ld->setLayerMode(mode);
    dispatchLayerView(index, true);
    return true;
}

bool TPaper::recordGlobalVis(int32_t idx, int32_t dt, uint8_t code, udCmdName cn, bool undo) {
    if (!undo) return true;
    if (m_lists.eventMngr) m_lists.eventMngr->pushEventGlobalVis(idx, dt, code);
    // The record holds no layer, only the index and dt, since these commands act on the whole
    // list.
    CUndoObj none;
    pushUndo(none, cn, idx, dt, 0, 0);
    return true;
}

bool TPaper::eventLayerVisOnly(int32_t idx, bool undo) {
    if (!m_lists.layerMngr || !isIndexValid(idx)) return false;
    const CLayerData* act = getActiveLayerData();
    if (getVisibleLayerCount() <= 1 && act != nullptr && act->visible) return false;
    recordGlobalVis(idx, 0, 25, udcnComplexVisOnlyLayer, undo);
    // The result of visOnly decides only the redraw; the command is already recorded and returns
    // true either way.
    if (m_lists.layerMngr->visOnly(idx)) UpdateVRAM(true, true);
    return true;
}

bool TPaper::eventLayerVisAll(int32_t idx, bool vis, bool undo) {
    // The record needs the layer the command was given on; a replay does not.
    if (!m_lists.layerMngr || (undo && !isIndexValid(idx))) return false;
    const int32_t visible = getVisibleLayerCount();
    if (vis) {
        // Streams older than version 37 compared with the highest index.
        const int32_t limit = getEventFileVersion() < 37 ? MaxLayer() : getLayerCount();
        // With five layers the old limit is 4, so an old stream showing four of them is refused
        // here, while a newer one goes on to show the fifth.
        if (visible >= limit) return false;
    } else if (visible < 1) {
        return false;
    }
    recordGlobalVis(idx, vis ? 1 : 0, 24, udcnComplexVisAllLayer, undo);
    m_lists.layerMngr->visAll(vis);
    UpdateVRAM(true, true);
    return true;
}

void TPaper::eventLayerVisFlip(int32_t idx, bool undo) {
    if (!m_lists.layerMngr || getLayerCount() == 0 || (undo && !isIndexValid(idx))) return;
    recordGlobalVis(idx, 0, 26, udcnComplexVisFlipLayer, undo);
    m_lists.layerMngr->visFlip();
    UpdateVRAM(true, true);
}

bool TPaper::doLayerVisible(int32_t idx, bool vis, bool undo) {
    if (!m_lists.layerMngr) return false;
    const int32_t n = m_lists.layerMngr->countGroupMember(idx, true);
    // n leaves out the layer at idx itself, so n + 1 covers it and its members.
    if (n > 0) return eventLayerGroupVisible(idx, n + 1, vis, undo);
    return EventLayerVisible(idx, vis, undo);
}

bool TPaper::refreshViewRect(int32_t idx, const sRect& r, bool prv) {
    if (m_images.m_vram == nullptr) return false;
    sRect rc = r;
    // Clipping comes first, so a rectangle wholly outside the view image costs no redraw and
    // reports false.
    if (!clipRectToSize(rc, m_images.m_vram->m_dwWidth, m_images.m_vram->m_dwHeight)) return false;
    const sBox box = rectToBox(rc);
    UpdateVRAMPart(box, true, true);
    if (prv) PreviewRefresh(true, idx, box);
    return true;
}

bool TPaper::refreshLayerAreas(int32_t idx, bool prv) {
    CLayerData* ld = getLayerData(idx);
    if (ld == nullptr || ld->imageTC == nullptr) return false;
    // This call must precede the reading of the rectangles, as it prepares them and returns their
    // count.
    const int32_t cnt = ld->imageTC->setupTraceRect();
    const SRectTracer& t = ld->imageTC->getRectTrace();
    bool met = false;
    for (int32_t i = 0; i < cnt && i < SRectTracer::kMaxRects; ++i) {
        sRect rc = t.rects[i];
        // Turns image coordinates into paper coordinates: with viewPos.X at 30, an edge at 50
        // lands at 20.
        moveRect(rc, -ld->viewPos.X, -ld->viewPos.Y);
        // The call stands left of the || so that it runs for every rectangle; the other way round,
        // the first hit would skip the rest.
        met = refreshViewRect(idx, rc, prv) || met;
    }
    return met;
}

bool TPaper::dispatchLayerView(int32_t idx, bool prv) {
    if (!isIndexValid(idx)) return false;
    const int32_t n = m_lists.layerMngr->countGroupMember(idx, true);
    if (n <= 0) return refreshLayerAreas(idx, prv);
    sRect all;
    if (findMaxRect(idx, n + 1, all) <= 0) return false;
    // The content of the whole group gathered in the group's own coordinates.
    SRectTracer tracer;
    setRectTracerSize(tracer, sSize{all.x1 - all.x0, all.y1 - all.y0});
    for (int32_t i = idx; i <= idx + n && i < getLayerCount(); ++i) {
        CLayerData* ld = getLayerData(i);
        if (ld == nullptr || ld->imageTC == nullptr) continue;
        const int32_t cnt = ld->imageTC->setupTraceRect();
        const SRectTracer& t = ld->imageTC->getRectTrace();
        for (int32_t k = 0; k < cnt && k < SRectTracer::kMaxRects; ++k) {
            sRect rc = t.rects[k];
            // With all.x0 at 100 and viewPos.X at -120, an image edge at 10 becomes 30 here, and
            // adding all.x0 back below gives 130 on the paper.
            moveRect(rc, -(all.x0 + ld->viewPos.X), -(all.y0 + ld->viewPos.Y));
            addTracerRect(tracer, rc);
        }
    }
    bool met = false;
    for (int32_t k = 0; k < tracer.cnt && k < SRectTracer::kMaxRects; ++k) {
        sRect rc = tracer.rects[k];
        moveRect(rc, all.x0, all.y0);
        met = refreshViewRect(idx, rc, prv) || met;
    }
    return met;
}

void TPaper::calcViewBox(sBox& dbox, const sBox& sbox) const {
    const double s = GetZoomScale();
    const double cx = sbox.x + sbox.w / 2.0;
    const double cy = sbox.y + sbox.h / 2.0;
    const double m = std::max(sbox.w, sbox.h);
    // The first form is half the diagonal of a square with side m, scaled by the zoom: m 100 at
    // zoom 2 gives 142. Below zoom 1 it divides instead, so zoom 0.5 gives 283.
    const double e64 = s >= 1.0 ? std::trunc(std::sqrt(2.0) * m * s / 2.0) + 1.0
                                : std::trunc(std::sqrt(2.0) * m / s) + 1.0;
    // Kept inside the integer range for any box and zoom.
    const int32_t e = clampToInt32(int64_t(std::min(e64, 1.0e9)));
    // e is at most 1e9, so the doubled side still fits 32 bits. The corner may not, hence the
    // 64-bit subtraction before the clamp.
    dbox =
        sBox{clampToInt32(int64_t(std::trunc(cx)) - e), clampToInt32(int64_t(std::trunc(cy)) - e),
             clampToInt32(int64_t(e) * 2), clampToInt32(int64_t(e) * 2)};
}
