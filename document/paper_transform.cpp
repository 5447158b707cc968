// The document side of the free transform: starting a transform of the selection or of the
// active layer, the pointer and key steps, its end (applied and recorded, or cancelled), the
// playback of a recorded transform and the undo records an applied one pushes.

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <utility>

#include "base/warningbox.h"
#include "document/image/blockvmtc.h"
#include "document/layers/layerdata.h"
#include "document/masks/maskdata.h"
#include "document/paper.h"
#include "platform/cursor.h"
#include "platform/keyboard.h"

const char* const kMsgCannotTransform = "レイヤー内に何も含まれていないため変形できません。";

namespace {

sFPos toFPos(const sPos& p) {
    return {float(p.X), float(p.Y)};
}

// The modifier keys held now.
TransformKeys keysNow() {
    const platform::KeyState& keys = platform::keyState();
    auto down = [&](int32_t vk) { return (keys.asyncKeyState(vk) & 0x8000) != 0; };
    return {down(platform::VK_SHIFT), down(platform::VK_CONTROL), down(platform::VK_MENU)};
}

// The window a free transform of the document works through: the view's zoom and turn come from
// the document and its window, the transform's values go to the tool palette, and the records
// and refreshes that follow a change go to the document.
class CPaperTransformWindow final : public ITransformWindow {
  public:
    explicit CPaperTransformWindow(TPaper& paper) : m_paper(paper) {}

    float zoomScale() const override { return m_paper.GetZoomScale(); }
    // The difference of the two window points (0, 0) and (dx, dy) taken to the paper.
    sFPos viewDeltaToPaper(float dx, float dy) const override {
        const sFPos a = viewToPaper({0, 0});
        const sFPos b = viewToPaper({dx, dy});
        return {b.x - a.x, b.y - a.y};
    }
    sFPos paperToView(sFPos p) const override {
        m_paper.convToViewPos(p);
        return p;
    }
    sFPos viewToPaper(sFPos p) const override {
        const IPaperOwner* owner = m_paper.ownerDrawWindow();
        const sSize cln = owner != nullptr ? owner->clnSize() : sSize{};
        m_paper.CursorCorrection(cln.x, cln.y, p.x, p.y);
        return p;
    }
    // The frame drawn by the owning window (nothing without one).
    void xorLine(sPos a, sPos b, uint32_t colour) override {
        if (IPaperOwner* owner = m_paper.ownerDrawWindow()) owner->xorLine(a, b, colour);
    }
    void xorRect(const sRect& r, uint32_t colour) override {
        if (IPaperOwner* owner = m_paper.ownerDrawWindow()) owner->xorRect(r, colour);
    }
    void xorEllipse(const sRect& r, uint32_t colour) override {
        if (IPaperOwner* owner = m_paper.ownerDrawWindow()) owner->xorEllipse(r, colour);
    }
    void setTransDat(float x, float y) override {
        if (IPaperToolPalette* tool = m_paper.toolPalette()) tool->setTransDat(x, y);
    }
    void setTransScale(float w, float h) override {
        if (IPaperToolPalette* tool = m_paper.toolPalette()) tool->setTransScale(w, h);
    }
    void setTransAngle(float degrees) override {
        if (IPaperToolPalette* tool = m_paper.toolPalette()) tool->setTransAngle(degrees);
    }
    void updateOptionView() override {
        if (IPaperToolPalette* tool = m_paper.toolPalette()) tool->UpdateOptionView(true);
    }
    // The ants shown and enabled, built for the paper.
    void updateAnts() override { m_paper.updateAnts(true, true); }
    // The active layer's box brought into the flow image and the view refreshed.
    void layerChanged(const sBox& box) override {
        m_paper.refreshView(m_paper.getActiveFlow(), m_paper.ActiveLayer(), box, false);
    }
    // The event of code and the undo record of the active layer and the current mask.
    void recordFreeTransform(int32_t code, const std::array<sFPos, 4>& corners,
                             bool simple) override {
        const int32_t idx = m_paper.ActiveLayer();
        const int32_t midx = m_paper.getActiveMaskIndex();
        CEventMngr* ev = m_paper.eventMngr();
        if (code == 32) {
            const CMaskData* md = m_paper.getActiveMaskData();
            if (ev != nullptr)
                ev->pushEventSelectFreeTransform(corners[0], corners[1], corners[2], corners[3],
                                                 simple, 32);
            if (md != nullptr)
                m_paper.pushUndoFreeMaskTrans(std::make_unique<CMaskData>(*md), idx, midx,
                                              md->uniqueID);
        } else if (code == 56 || code == 57) {
            if (ev != nullptr)
                ev->pushEventLayerFreeTransform(corners[0], corners[1], corners[2], corners[3],
                                                simple, uint8_t(code));
            if (code == 57) {
                m_paper.pushUndoFreeLyrAndMaskTrans(idx, midx);
            } else if (const CLayerData* ld = m_paper.getLayerData(idx);
                       ld != nullptr && ld->imageTC) {
                m_paper.pushUndoFreeLyrTrans(idx,
                                             {0, 0, ld->imageTC->width(), ld->imageTC->height()});
            }
        }
    }

  private:
    TPaper& m_paper;
};

}  // namespace

ITransformWindow* TPaper::transformWindow() {
    if (!m_transWnd) m_transWnd = std::make_unique<CPaperTransformWindow>(*this);
    return m_transWnd.get();
}

// ---- starting ----------------------------------------------------------------------------

bool TPaper::canLayerTransform() const {
    const CLayerData* ld = getActiveLayerData();
    sRect vr;
    if (ld == nullptr || !ld->imageTC || !ld->imageTC->findVisibleRect(vr)) return false;
    const CMaskData* md = getActiveMaskData();
    sRect mr;
    if (!hasMask(md) || !md->getMaskEnbRect(mr)) return true;
    // Edges that touch count as overlapping.
    return vr.x0 <= mr.x1 && mr.x0 <= vr.x1 && vr.y0 <= mr.y1 && mr.y0 <= vr.y1;
}

bool TPaper::doSelectTransform() {
    m_transform.FFreeTransformer = std::make_unique<TSelectTransform>(transformWindow());
    if (!m_transform.FFreeTransformer->createFreeTransform(getActiveLayerData(),
                                                           getActiveMaskData())) {
        m_transform.FFreeTransformer.reset();
        return false;
    }
    m_transform.FFreeTransformer->setTransMask();
    if (IPaperToolPalette* tool = toolPalette()) tool->setTransPopup();
    m_transform.FFreeTransformer->initOptionFormValue();
    m_transform.FFreeTransformer->initParam();
    return true;
}

bool TPaper::doLayerTransform() {
    bool ok = false;
    if (canLayerTransform()) {
        m_transform.FFreeTransformer = std::make_unique<TSelectTransform>(transformWindow());
        ok = m_transform.FFreeTransformer->createFreeTransform(getActiveLayerData(),
                                                               getActiveMaskData());
        if (ok) {
            m_transform.FFreeTransformer->setTransMask();
            ok = m_transform.FFreeTransformer->setTransImage();
        }
        if (ok) {
            if (IPaperToolPalette* tool = toolPalette()) tool->setTransPopup();
            m_transform.FFreeTransformer->initOptionFormValue();
            m_transform.FFreeTransformer->initParam();
        } else {
            // Whatever was lifted goes back before the controller is dropped.
            m_transform.FFreeTransformer->transformCancel();
        }
    } else {
        ok = doSelectTransform();
    }
    if (!ok) {
        cannotTransformDialog();
        m_transform.FFreeTransformer.reset();
    }
    return ok;
}

void TPaper::cannotTransformDialog() {
    showWarningBox(kMsgCannotTransform, nullptr, defaultWarningCaption().c_str());
}

// ---- pointer and keys --------------------------------------------------------------------

void TPaper::doTransformDragStart(const sPos& pos) {
    if (!m_transform.FFreeTransformer) return;
    sPos p = pos;
    if (m_ownerDW != nullptr) m_ownerDW->convToCanvasPos(p, pos);
    TSelectTransform& ft = *m_transform.FFreeTransformer;
    ft.setMarkerTypeInPos(toFPos(p));
    const int32_t marker = ft.markerTypeNow();
    if (marker == kMarkerNone) {
        ft.dragStart(ft.transformType(), ft.lastPressMarker(), toFPos(p));
        return;
    }
    int32_t op = TSelectTransform::operationForMarker(marker);
    if (op == kTransNone) op = kTransRotate;
    ft.dragStart(op, marker, toFPos(p));
}

void TPaper::doTransformDrag(const sPos& pos, int32_t dx, int32_t dy) {
    if (!m_transform.FFreeTransformer) return;
    sPos p = pos;
    if (m_ownerDW != nullptr) m_ownerDW->convToCanvasPos(p, pos);
    m_transform.FFreeTransformer->transform(toFPos(p), float(dx), float(dy), keysNow());
}

void TPaper::doTransformDragEnd() {
    if (!m_transform.FFreeTransformer) return;
    platform::WaitCursorScope wait;
    TSelectTransform& ft = *m_transform.FFreeTransformer;
    if (ft.isTransformSelect()) ft.transformMask();
    if (ft.isTransformImage()) {
        ft.transformImage(false);
        if (ft.transformType() != kTransAnchor && m_ownerDW != nullptr) {
            sBox box = ft.getUpdateBox();
            const int32_t x1 = std::min(box.x + box.w, m_canvas.m_paperSize.x);
            const int32_t y1 = std::min(box.y + box.h, m_canvas.m_paperSize.y);
            box.x = std::max(box.x, 0);
            box.y = std::max(box.y, 0);
            box.w = x1 - box.x;
            box.h = y1 - box.y;
            if (box.w > 0 && box.h > 0) m_ownerDW->UpdateAllPartWithVramCache(box);
        }
    }
    ft.dragEnd();
    ft.saveTransStartPoints();
}

void TPaper::doTransformKeyMove(const sPos& ofs) {
    if (!m_transform.FFreeTransformer) return;
    m_transform.FFreeTransformer->setTransformOfs(ofs);
    doTransformDragEnd();
    m_transform.FFreeTransformer->setTransformType(kTransAnchor);
    m_transform.FFreeTransformer->setOptionFormValue(float(ofs.X), float(ofs.Y));
    m_transform.FFreeTransformer->setTransformType(kTransNone);
}

// ---- the end and playback ----------------------------------------------------------------

void TPaper::doTransformEnd(bool apply) {
    if (!m_transform.FFreeTransformer) return;
    platform::WaitCursorScope wait;
    if (apply && m_transform.FFreeTransformer->isModify())
        m_transform.FFreeTransformer->transformApply(true);
    else
        m_transform.FFreeTransformer->transformCancel();
    m_transform.FFreeTransformer.reset();
}

void TPaper::eventFreeTransform(const sFPos& topleft, const sFPos& topright,
                                const sFPos& bottomright, const sFPos& bottomleft, bool simple,
                                uint8_t code) {
    auto ft = std::make_unique<TSelectTransform>(transformWindow());
    platform::WaitCursorScope wait;
    IPaperToolPalette* tool = toolPalette();
    if (tool != nullptr) tool->UpdateOptionView(true);
    ft->setTarget(getActiveLayerData(), getActiveMaskData());
    ft->setTransformPoints(topleft, topright, bottomright, bottomleft);
    ft->setSimpleMove(simple);
    bool run = true;
    switch (code) {
        case 32:
            ft->setTransMask();
            break;
        case 56:
            ft->setTransImage();
            ft->setLastUdtBox();
            break;
        case 57:
            ft->setTransMask();
            ft->setTransImage();
            ft->setLastUdtBox();
            break;
        default:
            run = false;
            break;
    }
    if (run) {
        ft->initOptionFormValue();
        ft->transformApply(false);
    }
    if (tool != nullptr) tool->UpdateOptionView(true);
}

// ---- undo records ------------------------------------------------------------------------

bool TPaper::pushUndoFreeLyrAndMaskTrans(int32_t lyrIdx, int32_t maskIdx) {
    const CMaskData* md = getMaskData(maskIdx);
    if (md == nullptr) return false;
    // The copy takes the mask's place when the transform is undone: it keeps the mask's id,
    // by which the mask's older records find it.
    auto copy = std::make_unique<CMaskData>(*md);
    copy->__setUniqueID(md->uniqueID);
    CUndoObj obj;
    obj.hold(std::move(copy));
    return pushUndo(obj, udcnComplexLayerAndMaskFreeTransform, lyrIdx, maskIdx, 0, 0);
}

bool TPaper::pushUndoFreeLyrTrans(int32_t index, const sBox& box) {
    return undoStockPart(index, box, udcnImageBox);
}

bool TPaper::pushUndoFreeMaskTrans(std::unique_ptr<CMaskData> bkupMask, int32_t lyrIdx,
                                   int32_t maskIdx, int32_t maskUniqueID) {
    if (!bkupMask) return false;
    // The copy takes the mask's place when the transform is undone: it keeps the mask's id,
    // by which the mask's older records find it.
    bkupMask->__setUniqueID(maskUniqueID);
    CUndoObj obj;
    obj.hold(std::move(bkupMask));
    return pushMaskRecord(obj, udcnMaskReplace, lyrIdx, maskIdx, maskUniqueID, 0);
}
