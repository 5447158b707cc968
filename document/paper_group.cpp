// Layer groups and clipping groups of the document: the range rectangles, the group queries,
// grouping a layer in or out, showing a group, switching a layer's clipping and merging a
// clipping group or a layer group into one layer.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "document/blockvmtc.h"
#include "document/flowimage.h"
#include "document/layerdata.h"
#include "document/paper.h"
#include "document/undodata.h"
#include "foundation/geometry.h"
#include "platform/cursor.h"

// The owning list of layers that the records of merged groups hold.
using TLayerList = std::vector<std::unique_ptr<CLayerData>>;

// ---- range rectangles ----

int32_t TPaper::unitLayerRects(int32_t idx, int32_t cnt, sRect& ar, const bool* vis) const {
    ar = sRect{0, 0, m_paperSize.x, m_paperSize.y};
    int32_t n = 0;
    const int64_t end = std::min<int64_t>(int64_t(idx) + cnt, getLayerCount());
    for (int64_t i = std::max(idx, 0); i < end; ++i) {
        const CLayerData* ld = getLayerData(int32_t(i));
        if (vis != nullptr && ld->visible != *vis) continue;
        sRect r;
        ld->getLayerRect(r);
        ar.x0 = std::min(ar.x0, r.x0);
        ar.y0 = std::min(ar.y0, r.y0);
        ar.x1 = std::max(ar.x1, r.x1);
        ar.y1 = std::max(ar.y1, r.y1);
        ++n;
    }
    return n;
}

int32_t TPaper::findMaxVisRect(int32_t idx, int32_t cnt, sRect& ar, bool vis) const {
    return unitLayerRects(idx, cnt, ar, &vis);
}

int32_t TPaper::findMaxVisRect(sRect& ar, bool vis) const {
    return findMaxVisRect(0, getLayerCount(), ar, vis);
}

int32_t TPaper::findMaxRect(int32_t idx, int32_t cnt, sRect& ar) const {
    return unitLayerRects(idx, cnt, ar, nullptr);
}

int32_t TPaper::findMaxRect(sRect& ar) const {
    return findMaxRect(0, getLayerCount(), ar);
}

// ---- group queries ----

bool TPaper::canGroup(int32_t idx, bool _in, bool mk) {
    if (layerMngr == nullptr) return false;
    return _in ? layerMngr->canGroupIn(idx, mk) : layerMngr->canGroupOut(idx, mk);
}

bool TPaper::canGroup(bool _in, bool mk) {
    return canGroup(ActiveLayer(), _in, mk);
}

bool TPaper::hasLayerGroup() const {
    return layerMngr != nullptr && layerMngr->getMaxGroupLevel() > 0;
}

int32_t TPaper::getLayerGroupCount(int32_t idx) const {
    if (layerMngr == nullptr || !isIndexValid(idx)) return 1;
    return std::max(layerMngr->countGroupMember(idx, true), 0) + 1;
}

int32_t TPaper::getActiveLayerGroupCount() const {
    return getLayerGroupCount(ActiveLayer());
}

bool TPaper::canLayerGroupBind(int32_t idx) const {
    const CLayerData* ld = getLayerData(idx);
    return ld != nullptr && getActiveLayerGroupCount() > 1 && ld->visible && ld->mode == LM_STD;
}

bool TPaper::canGroupDelLayers(int32_t idx) const {
    const int32_t n = getActiveLayerGroupCount();
    return isIndexValid(idx) && n > 1 && n < getLayerCount();
}

// ---- grouping ----

bool TPaper::eventLayerGroup(TFlowImage* flow, int32_t idx, bool _in, bool undo) {
    if (layerMngr == nullptr || !layerMngr->initGroupAry(true) || !canGroup(idx, _in, false))
        return false;
    SDynArray before;
    if (undo && !layerMngr->makeGroupAry(before)) return false;
    setFlow(flow, idx, false);
    if (!layerMngr->doGroup(idx, _in, false)) return false;
    if (undo) {
        SDynArray after;
        bool kept = layerMngr->makeGroupAry(after);
        if (kept && eventMngr != nullptr)
            eventMngr->pushEventGroupIn(idx, _in, before.num, before.data(), after.data());
        CUndoObj none;
        kept = kept && pushUndo(none, udcnComplexLayerGroup, idx, layerMngr->index2id(idx), 0, 0);
        // Without its record the change could not be undone in step with the stream.
        if (!kept) disposeUndoAll();
    }
    markModified(true);
    dispatchView(idx);
    if (IPaperToolPalette* tool = toolPalette()) tool->UpdateLayerView();
    return true;
}

bool TPaper::eventLayerGroupVisible(int32_t idx, int32_t cnt, bool vis, bool undo) {
    const CLayerData* ld = getLayerData(idx);
    if (ld == nullptr || ld->visible == vis || cnt <= 0) return false;
    const int32_t c = std::min(cnt, getLayerCount() - idx);
    const uint32_t d1 = uint32_t(vis ? 1 : 0) | (uint32_t(c) << 16);
    if (undo) {
        if (eventMngr != nullptr)
            eventMngr->pushEventGroupData2(16, idx, uint16_t(getLayerCount()), d1, 0);
        CUndoObj none;
        pushUndo(none, udcnComplexVisLayerGroup, idx, int32_t(d1), 0, 0);
    }
    layerMngr->changeVis(idx, c, vis);
    markModified(true);
    dispatchView(idx);
    if (IPaperToolPalette* tool = toolPalette()) tool->UpdateLayerView();
    return true;
}

// ---- clipping ----

bool TPaper::eventLayerClipping(int32_t idx, bool undo) {
    CLayerData* ld = getLayerData(idx);
    if (ld == nullptr) return false;
    const bool clip = !ld->getUnderLyrClip();
    if (undo) {
        if (eventMngr != nullptr) eventMngr->pushEventLayerClipping(idx, clip);
        pushUndo(ld, clip ? 1 : 0, 0, udcnValueLayerClipping);
    }
    ld->ChangeUnderLyrClip(clip);
    markModified(true);
    UpdateVRAM(true, true);
    return true;
}

bool TPaper::eventBindClippingGroup(int32_t idx, bool undo) {
    if (layerMngr == nullptr || !isIndexValid(idx)) return false;
    const int32_t base = layerMngr->getClipParent(idx);
    const int32_t n = layerMngr->countClipMember(base);
    if (n <= 0) return false;
    platform::WaitCursorScope wait;
    try {
        std::unique_ptr<CLayerData> merged = layerMngr->bindClipGroup(base);
        if (merged == nullptr) return false;
        auto list = std::make_unique<TLayerList>();
        list->reserve(size_t(n) + 1);
        const int32_t count = getLayerCount();
        if (undo && eventMngr != nullptr)
            eventMngr->pushEventLayerClippingGroupData(55, idx, uint16_t(n), uint32_t(count), 0);
        // The merged layer takes the base's place, so that a full list has room for it.
        list->push_back(layerMngr->__replaceLayerData(base, std::move(merged)));
        for (int32_t k = base + n; k > base; --k)
            list->insert(list->begin() + 1, layerMngr->popAt(k));
        layerMngr->chkCurIndex();
        layerMngr->renumberIndex();
        if (undo) {
            CUndoObj held;
            held.hold(std::move(list));
            pushUndo(held, udcnComplexLayerBindClippingGroup, base, n + 1, getLayerCount(), idx);
        }
        EventLayerActive(getActiveFlow(), base);
        markModified(true);
        PreviewRefresh(false, base, m_paperSize);
        UpdateVRAM(true, true);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}
