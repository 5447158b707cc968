/*
 * Creates, copies, clears and deletes the document's layers, adds up the memory they use, and
 * keeps the flow image in step with the active layer. Layers are reached through
 * m_lists.layerMngr, and a document without one answers -1, false or 0 instead of failing.
 * Activation runs from EventLayerActive through setActiveLayer, which selects the index first and
 * then offers the layer to the flow image, with RefreshFlow as the fallback. Nothing here records
 * an event or an undo record, so a caller that needs them has to push them itself.
 */
#include "document/host/previewsizes.h"
#include "document/image/blockvmtc.h"
#include "document/layers/layerdata.h"
#include "document/paper.h"
#include "document/pen/flowimage.h"
#include "foundation/geometry.h"

// ---- creating and editing layers ----

int32_t TPaper::CreateLayer(int32_t idx, int32_t w, int32_t h, TLayerMode lm, int32_t trans,
                            bool vis) {
    if (m_lists.layerMngr == nullptr) return -1;
    // The level is settled before the insertion, because afterwards MaxLayer() could name the new
    // layer itself. A layer put at 3 takes the level of layer 2, a negative idx takes that of the
    // top layer, and idx 0 stays at level 0.
    int32_t level = 0;
    if (idx != 0) {
        const CLayerData* below = idx > 0 ? getLayerData(idx - 1) : nullptr;
        if (below == nullptr) below = getLayerData(MaxLayer());
        if (below != nullptr) level = below->groupLevel;
    }
    const int32_t index =
        m_lists.layerMngr->insertLayer(idx, w, h, lm, !isDrawProcNew(), trans, vis);
    if (index >= 0) {
        chkOldMaskMode(index, lm);
        // The place comes from insertLayer's result, since idx may be negative and so no usable
        // index.
        getLayerData(index)->setGroupLevel(level);
    }
    return index;
}

int32_t TPaper::CreateLayer(int32_t idx, TLayerMode lm, int32_t trans, bool vis) {
    return CreateLayer(idx, m_canvas.m_paperSize.x, m_canvas.m_paperSize.y, lm, trans, vis);
}

bool TPaper::DeleteLayer(int32_t index) {
    return m_lists.layerMngr != nullptr && m_lists.layerMngr->deleteLayer(index);
}

bool TPaper::CopyLayer(int32_t src, int32_t dest) {
    // The manager takes the destination first. False can also come from the caption step, when
    // dest has already been written, so callers delete the layer they made for the copy.
    if (m_lists.layerMngr == nullptr || !m_lists.layerMngr->copyLayer(dest, src)) return false;
    return m_lists.layerMngr->copyCaption(dest, src);
}

bool TPaper::ClearLayer(int32_t index, const sBox& box) {
    CLayerData* ld = getLayerData(index);
    if (ld == nullptr || ld->imageTC == nullptr) return false;
    sBox b = box;
    return ld->imageTC->clearImage(b, ld->mode);
}

bool TPaper::ResizePreview(int32_t index) {
    const int32_t pm = layerPreviewMax();
    return m_lists.layerMngr != nullptr && m_lists.layerMngr->resizeLayerPreview(index, pm, pm);
}

// ---- memory ----

uint64_t TPaper::calcUndoMemSize() const {
    if (isUsingNewUndo()) return m_lists.undoMngrEx->getUsedMemSize();
    return m_lists.layerMngr != nullptr ? m_lists.layerMngr->calcUndoMemSize() : 0;
}

uint64_t TPaper::UsedMemory(uint64_t& layer, uint64_t& undo) const {
    layer = m_lists.layerMngr != nullptr ? m_lists.layerMngr->calcMemSize() : 0;
    undo = calcUndoMemSize();
    uint64_t total = layer + undo;
    // The width and height are widened before multiplying: a 30000 x 30000 view counts
    // 8,100,000,000 bytes, which 32 bits cannot hold.
    if (m_images.m_vram != nullptr && m_images.m_vram->isEnable())
        total += 9 * uint64_t(m_images.m_vram->m_dwWidth) * uint64_t(m_images.m_vram->m_dwHeight);
    if (m_images.m_rotation != nullptr && m_images.m_rotation->isEnable())
        total += m_images.m_rotation->getImageDataBytes();
    if (m_images.m_mixTC != nullptr && m_images.m_mixTC->isEnable())
        total += m_images.m_mixTC->getImageDataBytes();
    if (m_lists.maskMngr != nullptr) total += m_lists.maskMngr->calcMemSize();
    return total;
}

// ---- the flow image and the active layer ----

void TPaper::RefreshFlow(TFlowImage* flow, int32_t index, const sRect* r, bool f2l) {
    CLayerData* ld = getLayerData(index);
    if (flow == nullptr || ld == nullptr || ld->imageTC == nullptr) return;
    // A flow image that holds another layer takes this one whole: a part of it copied in
    // would leave the flow image claiming the other layer with this one's pixels, which the
    // next operation on the other layer would paint on.
    if (!f2l && (flow->LayerIndex() != index || flow->ImageType() != fitActiveLayer)) {
        flow->SetFlow(index, ld->imageTC.get(), true);
        return;
    }
    // Noted images that already hold the layer's one colour are left unmade.
    if (!f2l && flow->notedHolds(*ld->imageTC)) return;
    TMTC& img = flow->Image();
    sBox box;
    img.getBox(box);
    if (r != nullptr) box = rectToBox(*r);
    if (img.clipping(box)) {
        // The position is read after clipping, so the pixels land at the same coordinates they are
        // taken from.
        sPos dpos{box.x, box.y};
        if (f2l) {
            ld->imageTC->copyFromFlatUniform(img, dpos, box);
            ld->imageTC->shrinkMemory();
        } else {
            bltFromLayer(img, index, dpos, box, 255, false);
            flow->setImageType(fitActiveLayer);
        }
    }
    flow->clearAlpha();
}

void TPaper::RefreshFlow(TFlowImage* flow, int32_t index, bool f2l) {
    RefreshFlow(flow, index, nullptr, f2l);
}

bool TPaper::setActiveLayer(TFlowImage* flow, int32_t index) {
    if (m_lists.layerMngr == nullptr || !m_lists.layerMngr->chkIndex(index)) return false;
    // The index is selected before the flow image is touched, so ActiveLayer() already agrees with
    // the layer being loaded.
    m_lists.layerMngr->setCurIndex(index);
    CLayerData* ld = getLayerData(index);
    if (IPaperStroke* stroke = getActiveStroke())
        stroke->switchMaskProtection(ld->maskProtected, true);
    // When SetFlow does not take the layer, its pixels are copied over by RefreshFlow instead.
    if (flow != nullptr && !flow->SetFlow(index, ld->imageTC.get(), false))
        RefreshFlow(flow, index, false);
    return true;
}

void TPaper::EventLayerActive(TFlowImage* flow, int32_t idx) {
    if (!setActiveLayer(flow, idx)) return;
    if (IPaperToolPalette* tool = toolPalette()) {
        tool->UpdateLayerView();
        tool->UpdateMaskView();
    }
}
