/*
 * Fills rectangles, polygons, ellipses and whole layers with the active stroke's settings, and
 * clears or floods layers. The figure events check the layer index, fall back to the active flow
 * image, fill into that flow, record the event and then refresh the view. The whole-layer fill and
 * the gradient fill are built on the rectangle event: they change the stroke for the call, record
 * a command of their own and put the stroke back. The clear and flood functions write to the layer
 * itself, so any undo data has to be stocked before they touch it.
 */
#include "document/fill/ellipsefiller.h"
#include "document/fill/figurefill.h"
#include "document/fill/polygonfiller.h"
#include "document/image/blockvmtc.h"
#include "document/layers/layerdata.h"
#include "document/paper.h"
#include "document/pen/flowimage.h"
#include "paint/stroke.h"
#include "platform/cursor.h"

namespace {

// One figure fill: make the filler (init false: nothing to fill), fill into the flow image,
// then stock the update box of the layer, which the flow image reaches only afterwards
// (refreshView): a fill that fills no pixel leaves no undo record, as it records no event.
// Exceptions are reported through the document's handlers.
template <class Filler, class Init, class Fill>
bool fillFigure(TPaper& paper, TFlowImage* flow, int32_t idx, bool undo, sBox& box, Filler& f,
                Init init, Fill fill) {
    // The steps run in a fixed order, and each early return leaves before an undo record is made.
    // The caller gets the update box through the reference and uses it for the refresh.
    return paper.guardedEdit([&] {
        if (!init(f)) return false;
        f.getUpdateBox(box);
        // A false from setFlow is no failure when the flow image already carries layer idx; it is
        // one for a missing flow or another layer.
        if (!paper.setFlow(flow, idx, false) && (flow == nullptr || flow->LayerIndex() != idx))
            return false;
        f.dispatchMode();
        // The fill result is treated as a count, and zero or less ends the edit as unsuccessful.
        if (fill(f, flow->Image()) <= 0) return false;
        if (undo) paper.undoStockPart(idx, box, udcnImageBox);
        return true;
    });
}

}  // namespace

// Gives null when there is no active stroke and also when the active one is not a TStroke, so
// callers need a single test.
TStroke* TPaper::getActiveTStroke() const {
    return dynamic_cast<TStroke*>(getActiveStroke());
}

// ---- the figure fills ----

bool TPaper::fillRectOnLayer(TFlowImage* flow, int32_t idx, bool undo, sBox& box, const sFPos& p0,
                             const sFPos& p1) {
    TStroke* stroke = getActiveTStroke();
    if (stroke == nullptr) return false;
    // The filler lives on the stack for this one fill and is bound to the stroke, whose settings
    // must stay unchanged until fillFigure returns.
    CFillMngr f(strokePutTarget(), *stroke);
    return fillFigure(
        *this, flow, idx, undo, box, f, [&](CFillMngr& m) { return m.initBoxFill(p0, p1); },
        [](CFillMngr& m, TMTC& tc) { return m.boxFill(tc); });
}

bool TPaper::fillPolygonOnLayer(TFlowImage* flow, int32_t idx, bool undo, sBox& box,
                                const sFPos* plist, int32_t n) {
    TStroke* stroke = getActiveTStroke();
    if (stroke == nullptr) return false;
    CPolygonFiller f(strokePutTarget(), *stroke);
    return fillFigure(
        *this, flow, idx, undo, box, f,
        [&](CPolygonFiller& m) { return m.initPolygonFill(plist, n); },
        [](CPolygonFiller& m, TMTC& tc) { return m.polygonFill(tc); });
}

bool TPaper::fillEllipseOnLayer(TFlowImage* flow, int32_t idx, int32_t ver, bool undo, sBox& box,
                                const sFPos& p0, const sFPos& p1) {
    TStroke* stroke = getActiveTStroke();
    if (stroke == nullptr) return false;
    // The version goes to the filler's constructor, so it is settled before the ellipse is
    // initialised.
    CEllipseFiller f(strokePutTarget(), *stroke, ver);
    return fillFigure(
        *this, flow, idx, undo, box, f,
        [&](CEllipseFiller& m) { return m.initEllipseFill(p0, p1); },
        [](CEllipseFiller& m, TMTC& tc) { return m.ellipseFill(tc); });
}

// ---- fill events ----

bool TPaper::eventFillRect(TFlowImage* flow, int32_t idx, const sFPos& p0, const sFPos& p1,
                           bool undo, bool rec) {
    if (idx < 0 || idx > MaxLayer()) return false;
    if (flow == nullptr) flow = getActiveFlow();
    sBox box;
    if (!fillRectOnLayer(flow, idx, undo, box, p0, p1)) return false;
    // Recording has its own flag here, apart from undo, so that eventFillAll can ask for an undo
    // record without a rectangle event. The last argument tells the fill commands apart: 1 is the
    // rectangle, 0 the whole layer, 2 the gradient and 6 the ellipse.
    if (rec && m_lists.eventMngr != nullptr) m_lists.eventMngr->pushEventFillCmd(idx, 0, p0, p1, 1);
    refreshView(flow, idx, box, true);
    return true;
}

bool TPaper::eventFillPolygon(TFlowImage* flow, int32_t idx, const sFPos* plist, int32_t n,
                              bool undo) {
    // An empty or missing point list is refused before a filler is made.
    if (!isIndexValid(idx) || plist == nullptr || n <= 0) return false;
    if (flow == nullptr) flow = getActiveFlow();
    sBox box;
    if (!fillPolygonOnLayer(flow, idx, undo, box, plist, n)) return false;
    // For polygons the undo flag governs both the undo record and the event.
    if (undo && m_lists.eventMngr != nullptr) m_lists.eventMngr->pushEventFillPoly(idx, n, plist);
    refreshView(flow, idx, box, true);
    return true;
}

bool TPaper::eventFillEllipse(TFlowImage* flow, int32_t idx, int32_t ver, const sFPos& p0,
                              const sFPos& p1, bool undo) {
    if (m_lists.layerMngr == nullptr || !m_lists.layerMngr->chkIndex(idx)) return false;
    if (flow == nullptr) flow = getActiveFlow();
    sBox box;
    if (!fillEllipseOnLayer(flow, idx, ver, undo, box, p0, p1)) return false;
    if (undo && m_lists.eventMngr != nullptr)
        m_lists.eventMngr->pushEventFillCmd(idx, 0, p0, p1, 6);
    refreshView(flow, idx, box, true);
    return true;
}

bool TPaper::eventFillAll(TFlowImage* flow, int32_t idx, uint32_t color, bool undo, bool rec) {
    TStroke* stroke = getActiveTStroke();
    const CLayerData* ld = getLayerData(idx);
    if (stroke == nullptr || ld == nullptr || ld->imageTC == nullptr) return false;
    platform::WaitCursorScope wait;
    // The colour is swapped on the shared stroke because the rectangle fill takes its settings
    // from there. It is put back below whether or not the fill succeeded.
    const uint32_t old = stroke->getDrawColor();
    stroke->SetDrawColor(color);
    // The rectangle spans the layer's image and not the paper, so an 800 by 600 image is filled
    // from (0, 0) to (800, 600) even if the paper is smaller.
    const sFPos p1{float(ld->imageTC->width()), float(ld->imageTC->height())};
    // The rectangle event is told not to record itself; the whole-layer command below takes its
    // place and carries the colour instead of points.
    const bool filled = eventFillRect(flow, idx, sFPos{0, 0}, p1, undo, false);
    if (filled && rec && m_lists.eventMngr != nullptr)
        m_lists.eventMngr->pushEventFillCmd(idx, color, sFPos{}, sFPos{}, 0);
    stroke->SetDrawColor(old);
    return filled;
}

bool TPaper::eventLayerGradation(TFlowImage* flow, int32_t idx, const sFPos& p0, const sFPos& p1,
                                 bool setonly, bool undo) {
    // The points are stored even when there is no stroke to fill with, and setonly stops right
    // after that.
    setGradation(p0, p1);
    if (setonly) return true;
    TStroke* stroke = getActiveTStroke();
    if (stroke == nullptr) return false;
    const bool old = stroke->getUseGradation();
    // Gradient use is switched on just for this fill, and the earlier state is restored
    // afterwards. Passing the stroke's own colour leaves the colour as it was.
    stroke->switchGradation(true, true);
    // With recording off in the inner call, the event list gets one entry, the gradient command
    // with its two points.
    const bool filled = eventFillAll(flow, idx, stroke->getDrawColor(), undo, false);
    if (filled && undo && m_lists.eventMngr != nullptr)
        m_lists.eventMngr->pushEventFillCmd(idx, 0, p0, p1, 2);
    stroke->switchGradation(old, true);
    return filled;
}

// ---- clear events ----

bool TPaper::EventLayerClear(TFlowImage* flow, int32_t index, bool undo) {
    CLayerData* ld = getLayerData(index);
    if (ld == nullptr || ld->imageTC == nullptr) return false;
    if (flow == nullptr) flow = getActiveFlow();
    // The clear below works directly on the layer's image, so the whole image must be stocked
    // while the old pixels are still there.
    if (undo) {
        if (m_lists.eventMngr != nullptr) m_lists.eventMngr->pushEventLayerCmd(index, index, 2);
        UndoStock(index, udcnImageAll);
    }
    setFlow(flow, index, false);
    ld->imageTC->clearImage(ld->mode);
    // The value of an empty mask depends on the draw procedure: 0 for the new one, 255 for the
    // older ones.
    fillLayerMask(index, isDrawProcNew() ? 0 : 255);
    RefreshFlow(flow, index, false);
    UpdateVRAM(true, true);
    ld->initPreview(isDrawProcNew());
    return true;
}

// Floods the layer without an undo record or an event, so a caller that needs either must make it
// itself.
bool TPaper::orgEventLayerFill(TFlowImage* flow, int32_t index, uint32_t color) {
    CLayerData* ld = getLayerData(index);
    if (ld == nullptr || ld->imageTC == nullptr) return false;
    if (flow == nullptr) flow = getActiveFlow();
    setFlow(flow, index, false);
    const TStroke* pen =
        m_app != nullptr ? dynamic_cast<const TStroke*>(m_app->GetStroke()) : nullptr;
    // With the mask protected under the new draw procedure, the colour word is written as given.
    // Otherwise its top byte is forced to 255, so 0x00123456 is filled as 0xFF123456.
    if (isDrawProcNew() && pen != nullptr && pen->m_bProtectMask) {
        ld->imageTC->fillImageAll(color);
    } else {
        ld->imageTC->PixelFill(0xFF000000u | color);
    }
    refreshView(flow, index, false);
    return true;
}

bool TPaper::orgEventLayerClearPart(TFlowImage* flow, int32_t index, int32_t x, int32_t y,
                                    int32_t w, int32_t h) {
    if (!isIndexValid(index)) return false;
    if (flow == nullptr) flow = getActiveFlow();
    setFlow(flow, index, false);
    // The box is in the layer's coordinates, and the same box limits both the clearing and the
    // refresh.
    const sBox box{x, y, w, h};
    ClearLayer(index, box);
    if (isDrawProcNew()) fillLayerMask(index, 0);
    refreshView(flow, index, box, false);
    return true;
}
