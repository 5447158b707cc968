// One attribute of a layer changed as an event (visibility, opacity, blend mode, dither), the
// visibility commands over the whole list, and the refresh of the parts of the view a layer
// covers.

#include <cstdint>

#include "document/layerdata.h"
#include "document/paper.h"
#include "foundation/layermode.h"

int32_t TPaper::getVisibleLayerCount() const {
    return layerMngr ? layerMngr->getVisibleCount() : 0;
}

bool TPaper::EventLayerVisible(int32_t index, bool vis, bool undo) {
    CLayerData* ld = getLayerData(index);
    if (ld == nullptr) return false;
    if (ld->visible == vis) return true;
    if (undo) {
        if (eventMngr) eventMngr->pushEventLayerVisible(index, vis);
        pushUndo(ld, vis ? 1 : 0, 0, udcnValueLayerVisible);
    }
    ld->visible = vis;
    dispatchLayerView(index, true);
    return true;
}

void TPaper::SetLayerTrans(int32_t index, uint8_t alpha) {
    CLayerData* ld = getLayerData(index);
    if (ld != nullptr) ld->trans = alpha;
}

bool TPaper::EventLayerTrans(int32_t index, uint8_t alpha, bool undo) {
    CLayerData* ld = getLayerData(index);
    if (ld == nullptr) return false;
    if (undo) {
        if (eventMngr) eventMngr->pushEventLayerTrans(index, alpha);
        const int32_t n = layerMngr->countGroupMember(index, true);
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
        if (eventMngr) eventMngr->pushEventLayerDither(idx, enb, diz, ld->dizRand.val);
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
        if (eventMngr) eventMngr->pushEventLayerMode(index, mode);
        pushUndo(ld, int32_t(mode), 0, udcnValueLayerMode);
    }
    ld->setLayerMode(mode);
    dispatchLayerView(index, true);
    return true;
}

bool TPaper::recordGlobalVis(int32_t idx, int32_t dt, uint8_t code, udCmdName cn, bool undo) {
    if (!undo) return true;
    if (eventMngr) eventMngr->pushEventGlobalVis(idx, dt, code);
    CUndoObj none;
    pushUndo(none, cn, idx, dt, 0, 0);
    return true;
}

bool TPaper::eventLayerVisOnly(int32_t idx, bool undo) {
    if (!layerMngr || !isIndexValid(idx)) return false;
    const CLayerData* act = getActiveLayerData();
    if (getVisibleLayerCount() <= 1 && act != nullptr && act->visible) return false;
    recordGlobalVis(idx, 0, 25, udcnComplexVisOnlyLayer, undo);
    if (layerMngr->visOnly(idx)) UpdateVRAM(true, true);
    return true;
}

bool TPaper::eventLayerVisAll(int32_t idx, bool vis, bool undo) {
    if (!layerMngr) return false;
    const int32_t visible = getVisibleLayerCount();
    if (vis) {
        // Streams older than version 37 compared with the highest index.
        const int32_t limit = getEventFileVersion() < 37 ? MaxLayer() : getLayerCount();
        if (visible >= limit) return false;
    } else if (visible < 1) {
        return false;
    }
    recordGlobalVis(idx, vis ? 1 : 0, 24, udcnComplexVisAllLayer, undo);
    layerMngr->visAll(vis);
    UpdateVRAM(true, true);
    return true;
}

void TPaper::eventLayerVisFlip(int32_t idx, bool undo) {
    if (!layerMngr || getLayerCount() == 0) return;
    recordGlobalVis(idx, 0, 26, udcnComplexVisFlipLayer, undo);
    layerMngr->visFlip();
    UpdateVRAM(true, true);
}

bool TPaper::dispatchLayerView(int32_t idx, bool prv) {
    if (!isIndexValid(idx)) return false;
    const int32_t n = layerMngr->countGroupMember(idx, true);
    if (n <= 0) {
        dispatchViewFast(idx, nullptr, prv);
        return true;
    }
    // A group head: the whole paper the group may cover.
    const sRect r{0, 0, m_paperSize.x, m_paperSize.y};
    for (int32_t i = idx; i <= idx + n; ++i) dispatchViewFast(i, &r, prv);
    return true;
}
