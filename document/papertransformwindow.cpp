/*
 * Passes what a free transform asks for on to the document, the document's owning window or the
 * main window's tool palette. The only state is the reference to the document, so the document
 * must outlive this object. The owner and the palette are looked up again on each call; when one
 * is absent, the drawing or the display of values is dropped silently, while coordinates and
 * records still go through the document.
 */
#include "document/papertransformwindow.h"

#include <memory>

#include "document/blockvmtc.h"
#include "document/layerdata.h"
#include "document/maskdata.h"
#include "document/paper.h"

float CPaperTransformWindow::zoomScale() const {
    return m_paper.GetZoomScale();
}

// Both points take the same path through viewToPaper, so a shift that the mapping adds to each
// cancels in the subtraction. Converting (dx, dy) alone would leave that shift in the result.
sFPos CPaperTransformWindow::viewDeltaToPaper(float dx, float dy) const {
    const sFPos a = viewToPaper({0, 0});
    const sFPos b = viewToPaper({dx, dy});
    return {b.x - a.x, b.y - a.y};
}

sFPos CPaperTransformWindow::paperToView(sFPos p) const {
    m_paper.convToViewPos(p);
    return p;
}

// Without an owner a default sSize stands in for the client area. CursorCorrection works on the
// by-value copy p, so the caller's point stays as it was.
sFPos CPaperTransformWindow::viewToPaper(sFPos p) const {
    const IPaperOwner* owner = m_paper.ownerDrawWindow();
    const sSize cln = owner != nullptr ? owner->clnSize() : sSize{};
    m_paper.CursorCorrection(cln.x, cln.y, p.x, p.y);
    return p;
}

void CPaperTransformWindow::xorLine(sPos a, sPos b, uint32_t colour) {
    if (IPaperOwner* owner = m_paper.ownerDrawWindow()) owner->xorLine(a, b, colour);
}

void CPaperTransformWindow::xorRect(const sRect& r, uint32_t colour) {
    if (IPaperOwner* owner = m_paper.ownerDrawWindow()) owner->xorRect(r, colour);
}

void CPaperTransformWindow::xorEllipse(const sRect& r, uint32_t colour) {
    if (IPaperOwner* owner = m_paper.ownerDrawWindow()) owner->xorEllipse(r, colour);
}

void CPaperTransformWindow::setTransDat(float x, float y) {
    if (IPaperToolPalette* tool = m_paper.toolPalette()) tool->setTransDat(x, y);
}

void CPaperTransformWindow::setTransScale(float w, float h) {
    if (IPaperToolPalette* tool = m_paper.toolPalette()) tool->setTransScale(w, h);
}

void CPaperTransformWindow::setTransAngle(float degrees) {
    if (IPaperToolPalette* tool = m_paper.toolPalette()) tool->setTransAngle(degrees);
}

void CPaperTransformWindow::updateOptionView() {
    if (IPaperToolPalette* tool = m_paper.toolPalette()) tool->UpdateOptionView(true);
}

void CPaperTransformWindow::updateAnts() {
    m_paper.updateAnts(true, true);
}

void CPaperTransformWindow::layerChanged(const sBox& box) {
    m_paper.refreshView(m_paper.getActiveFlow(), m_paper.ActiveLayer(), box, false);
}

// Code 32 records the mask, 56 the layer and 57 both; another code records nothing. Event and undo
// are independent: without a recorder the undo is still pushed.
void CPaperTransformWindow::recordFreeTransform(int32_t code, const std::array<sFPos, 4>& corners,
                                                bool simple) {
    const int32_t idx = m_paper.ActiveLayer();
    const int32_t midx = m_paper.getActiveMaskIndex();
    CEventMngr* ev = m_paper.eventMngr();
    if (code == 32) {
        const CMaskData* md = m_paper.getActiveMaskData();
        if (ev != nullptr)
            ev->pushEventSelectFreeTransform(corners[0], corners[1], corners[2], corners[3], simple,
                                             32);
        // The undo gets its own new CMaskData, built from the current mask; with no active mask
        // only the event is recorded.
        if (md != nullptr)
            m_paper.pushUndoFreeMaskTrans(std::make_unique<CMaskData>(*md), idx, midx,
                                          md->uniqueID);
    } else if (code == 56 || code == 57) {
        if (ev != nullptr)
            ev->pushEventLayerFreeTransform(corners[0], corners[1], corners[2], corners[3], simple,
                                            uint8_t(code));
        if (code == 57) {
            m_paper.pushUndoFreeLyrAndMaskTrans(idx, midx);
        } else if (const CLayerData* ld = m_paper.getLayerData(idx); ld != nullptr && ld->imageTC) {
            // The box covers the whole layer image, from (0, 0) to its width and height, not just
            // the transformed corners. A layer without an image gets no undo record.
            m_paper.pushUndoFreeLyrTrans(idx, {0, 0, ld->imageTC->width(), ld->imageTC->height()});
        }
    }
}
