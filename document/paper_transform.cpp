// The document side of the free transform: starting a transform of the selection or of the
// active layer, the pointer and key steps, its end (applied and recorded, or cancelled), the
// playback of a recorded transform and the undo records an applied one pushes.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

#include "base/warningbox.h"
#include "document/blockvmtc.h"
#include "document/layerdata.h"
#include "document/maskdata.h"
#include "document/paper.h"
#include "document/papertransformwindow.h"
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
