// Layer groups and clipping groups of the document: the range rectangles, the group queries,
// grouping a layer in or out, showing a group, switching a layer's clipping and merging a
// clipping group or a layer group into one layer.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "document/geometry/layergeometry.h"
#include "document/image/blockvmtc.h"
#include "document/layers/layerdata.h"
#include "document/layers/transrestore.h"
#include "document/paper.h"
#include "document/pen/flowimage.h"
#include "document/undo/undomngrex.h"
#include "document/undorec/undodata.h"
#include "foundation/geometry.h"
#include "platform/cursor.h"

// ---- range rectangles ----

int32_t TPaper::unitLayerRects(int32_t idx, int32_t cnt, sRect& ar, const bool* vis) const {
    // The rectangle starts as the paper, so the result covers the paper even when no layer is
    // counted. With a 100 by 100 paper, a layer from (-20, 10) to (50, 130) gives (-20, 0) to
    // (100, 130).
    ar = sRect{0, 0, m_canvas.m_paperSize.x, m_canvas.m_paperSize.y};
    int32_t n = 0;
    // The sum is made in 64 bits, so a huge count cannot overflow, and it is cut at the number of
    // layers. A negative start skips the missing places: index -2 with count 5 visits layers 0 to
    // 2.
    const int64_t end = std::min<int64_t>(int64_t(idx) + cnt, getLayerCount());
    for (int64_t i = std::max(idx, 0); i < end; ++i) {
        const CLayerData* ld = getLayerData(int32_t(i));
        // A null filter takes each layer; otherwise the layer's visible flag must equal the given
        // value, so false measures the hidden layers.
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
    if (m_lists.layerMngr == nullptr) return false;
    return _in ? m_lists.layerMngr->canGroupIn(idx, mk) : m_lists.layerMngr->canGroupOut(idx, mk);
}

bool TPaper::canGroup(bool _in, bool mk) {
    return canGroup(ActiveLayer(), _in, mk);
}

bool TPaper::hasLayerGroup() const {
    return m_lists.layerMngr != nullptr && m_lists.layerMngr->getMaxGroupLevel() > 0;
}

int32_t TPaper::getLayerGroupCount(int32_t idx) const {
    if (m_lists.layerMngr == nullptr || !isIndexValid(idx)) return 1;
    // The layer itself is counted along with its members, so a plain layer gives 1. A negative
    // member count is raised to 0 first.
    return std::max(m_lists.layerMngr->countGroupMember(idx, true), 0) + 1;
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
    // The group array is initialised before the question whether grouping is possible; nothing has
    // been changed if either fails.
    if (m_lists.layerMngr == nullptr || !m_lists.layerMngr->initGroupAry(true) ||
        !canGroup(idx, _in, false))
        return false;
    SDynArray before;
    // The state before the change is needed for undo, so failing to take it stops the event while
    // the layers are still untouched.
    if (undo && !m_lists.layerMngr->makeGroupAry(before)) return false;
    setFlow(flow, idx, false);
    if (!m_lists.layerMngr->doGroup(idx, _in, false)) return false;
    if (undo) {
        SDynArray after;
        // By now the grouping is done and can no longer be refused. If the second snapshot fails,
        // the event still succeeds but the undo history is dropped.
        bool kept = m_lists.layerMngr->makeGroupAry(after);
        if (kept && m_lists.eventMngr != nullptr)
            m_lists.eventMngr->pushEventGroupIn(idx, _in, before.num, before.data(), after.data());
        if (kept) {
            SUndoPushData data;
            // The record owns copies of both tables, since the two arrays end with this block.
            data.table0.assign(before.data(), before.data() + before.num);
            data.table1.assign(after.data(), after.data() + after.num);
            CUndoObj none;
            pushMaskRecord(none, udcnComplexLayerGroup, idx, m_lists.layerMngr->index2id(idx), 0, 0,
                           &data);
        } else {
            // No record can describe the change: none may undo over it.
            disposeUndoAll();
        }
    }
    markModified(true);
    dispatchView(idx);
    if (IPaperToolPalette* tool = toolPalette()) tool->UpdateLayerView();
    return true;
}

bool TPaper::eventLayerGroupVisible(int32_t idx, int32_t cnt, bool vis, bool undo) {
    const CLayerData* ld = getLayerData(idx);
    if (ld == nullptr || ld->visible == vis || cnt <= 0) return false;
    // The count is cut to the layers that exist from idx on: index 5 and count 10 among 8 layers
    // leaves 3.
    const int32_t c = std::min(cnt, getLayerCount() - idx);
    // The low half holds the new visibility and the high half the count, so showing 3 layers gives
    // 0x30001. The event and the undo record both carry this word.
    const uint32_t d1 = uint32_t(vis ? 1 : 0) | (uint32_t(c) << 16);
    if (undo) {
        if (m_lists.eventMngr != nullptr)
            m_lists.eventMngr->pushEventGroupData2(16, idx, uint16_t(getLayerCount()), d1, 0);
        CUndoObj none;
        pushUndo(none, udcnComplexVisLayerGroup, idx, int32_t(d1), 0, 0);
    }
    m_lists.layerMngr->changeVis(idx, c, vis);
    markModified(true);
    dispatchView(idx);
    if (IPaperToolPalette* tool = toolPalette()) tool->UpdateLayerView();
    return true;
}

// ---- clipping ----

bool TPaper::eventLayerClipping(int32_t idx, bool undo) {
    CLayerData* ld = getLayerData(idx);
    if (ld == nullptr) return false;
    // The event is a toggle: the new state is the opposite of the layer's present one.
    const bool clip = !ld->getUnderLyrClip();
    if (undo) {
        if (m_lists.eventMngr != nullptr) m_lists.eventMngr->pushEventLayerClipping(idx, clip);
        // Pushed while the layer still has its old clipping state.
        pushUndo(ld, clip ? 1 : 0, 0, udcnValueLayerClipping);
    }
    ld->ChangeUnderLyrClip(clip);
    markModified(true);
    UpdateVRAM(true, true);
    return true;
}

// Puts a merged layer in place of a run of cnt layers starting at index at, and gathers the
// replaced layers for undo. The caller must have built the merged layer completely, because the
// layer list changes from here on.
void TPaper::putMergedRun(TFlowImage* flow, int32_t at, int32_t cnt,
                          std::unique_ptr<CLayerData> merged, udCmdName cn, int32_t n3, bool undo) {
    auto list = std::make_unique<TLayerList>();
    // Room for the whole run is taken before the first layer moves, so adding to the list later
    // needs no new storage.
    list->reserve(size_t(cnt));
    // The merged layer takes the first layer's place, so that a full list has room for it.
    list->push_back(m_lists.layerMngr->__replaceLayerData(at, std::move(merged)));
    // The run is removed from the top down, so the lower indices stay valid. Inserting at position
    // 1 restores the ascending order: for at 2 and cnt 3, layers 4 and 3 are popped and the list
    // ends as 2, 3, 4.
    for (int32_t k = at + cnt - 1; k > at; --k)
        list->insert(list->begin() + 1, m_lists.layerMngr->popAt(k));
    m_lists.layerMngr->chkCurIndex();
    m_lists.layerMngr->renumberIndex();
    // The record takes over the old layers, together with the layer count after the merge. Without
    // undo they are released when the list goes out of scope.
    if (undo) {
        CUndoObj held;
        held.hold(std::move(list));
        pushUndo(held, cn, at, cnt, getLayerCount(), n3);
    }
    EventLayerActive(flow, at);
    markModified(true);
    PreviewRefresh(false, at, m_canvas.m_paperSize);
    UpdateVRAM(true, true);
}

bool TPaper::eventBindClippingGroup(int32_t idx, bool undo) {
    if (m_lists.layerMngr == nullptr || !isIndexValid(idx)) return false;
    // idx may name any member of the clipping group; the work is done from the layer it clips to.
    const int32_t base = m_lists.layerMngr->getClipParent(idx);
    const int32_t n = m_lists.layerMngr->countClipMember(base);
    if (n <= 0) return false;
    platform::WaitCursorScope wait;
    try {
        // The merged layer is finished before any layer is removed, so a null result or a failed
        // allocation here leaves the document as it was.
        std::unique_ptr<CLayerData> merged = m_lists.layerMngr->bindClipGroup(base);
        if (merged == nullptr) return false;
        const int32_t count = getLayerCount();
        if (undo && m_lists.eventMngr != nullptr)
            m_lists.eventMngr->pushEventLayerClippingGroupData(55, idx, uint16_t(n),
                                                               uint32_t(count), 0);
        // The member count leaves out the base layer, so the run is one longer: two clipped layers
        // make a run of three.
        putMergedRun(getActiveFlow(), base, n + 1, std::move(merged),
                     udcnComplexLayerBindClippingGroup, idx, undo);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool TPaper::eventLayerGroupBind(TFlowImage* flow, int32_t idx, int32_t cnt, bool undo) {
    const CLayerData* head = getLayerData(idx);
    // A single layer is no group to bind, and the end of the run is compared in 64 bits so that it
    // cannot wrap.
    if (cnt <= 1 || head == nullptr || int64_t(idx) + cnt > getLayerCount()) return false;
    platform::WaitCursorScope wait;
    try {
        sRect r;
        // Hidden layers do not enlarge the result, but the paper is covered in any case.
        findMaxVisRect(idx, cnt, r, true);
        auto merged = std::make_unique<CLayerData>(idx, false);
        if (!merged->createLayer(r.x1 - r.x0, r.y1 - r.y0, LM_STD)) return false;
        // The view offset is added when going from paper to layer coordinates. If the rectangle
        // starts at x -20, the offset is 20 and paper position 0 falls on image column 20.
        merged->viewPos = sPos{-r.x0, -r.y0};
        merged->viewSize = m_canvas.m_paperSize;
        merged->title = head->title;
        merged->setGroupLevel(head->groupLevel);
        merged->imageTC->clearImage(head->mode);
        // The enclosing groups' opacity stays out of the result.
        tblLyrGrpAttr tbl{};
        // The table is built up layer by layer, so it is run from layer 0 up to the head before
        // the group's own entries are read.
        for (int32_t i = 0; i < idx; ++i) updtGrpLyrTbl(i, tbl);
        // The levels up to and including the head's are set to full opacity, with the loop bounded
        // by the table size.
        for (int32_t l = 0; l <= head->groupLevel && l < kLyrGrpTableSize; ++l)
            tbl[size_t(l)].trans = 255;
        for (int32_t k = 0; k < cnt; ++k) {
            CLayerData* ld = getLayerData(idx + k);
            // The table is updated before the skip test, so hidden or imageless layers also take
            // part in it.
            const uint8_t e = updtGrpLyrTbl(idx + k, tbl);
            if (e == 0 || !ld->visible || ld->imageTC == nullptr) continue;
            sRect lr;
            ld->getLayerRect(lr);
            const sBox box{0, 0, ld->imageTC->width(), ld->imageTC->height()};
            // Positions are relative to the merged image: a layer starting at x -5 in a rectangle
            // starting at -20 is placed at 15.
            const sPos pos{lr.x0 - r.x0, lr.y0 - r.y0};
            // The keeper is made before the opacity is replaced, so the source layer has its own
            // value back at the end of each pass. Undo relies on this, as these layers go into the
            // record.
            const CTransRestore keep(*ld);
            ld->trans = e;
            merged->mixWithEx(*ld, pos, box, 0x30003);
        }
        merged->imageTC->shrinkMemory();
        merged->resizePreview();
        merged->updatePreview();
        const int32_t count = getLayerCount();
        // Read now because the head is moved out of the layer list by putMergedRun, and without
        // undo it is gone when that returns.
        const int32_t headId = head->uniqueID;
        if (undo && m_lists.eventMngr != nullptr) {
            // The last word packs the head's level in the low half and the layer count before the
            // merge in the high half: level 1 with 6 layers gives 0x60001.
            m_lists.eventMngr->pushEventGroupData2(
                12, idx, uint16_t(cnt), uint32_t(head->groupLevel) | (uint32_t(count) << 16), 0);
        }
        putMergedRun(flow, idx, cnt, std::move(merged), udcnComplexBindLayerGroup, headId, undo);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool TPaper::eventLayerCutOutside(TFlowImage* flow, int32_t idx, bool undo) {
    const CLayerData* ld = getLayerData(idx);
    // A layer that does not extend beyond the paper has nothing to cut, and no record is made.
    if (ld == nullptr || ld->imageTC == nullptr || !ld->hasExtendSize()) return false;
    platform::WaitCursorScope wait;
    try {
        // The paper's part of the layer copied to (0, 0) of a paper-sized layer with all its
        // attributes.
        std::unique_ptr<CLayerData> cut = makeLayerOnCanvas(
            *ld, m_canvas.m_paperSize, m_lists.layerMngr->getPreviewSize(), m_canvas.m_paperSize,
            sPos{0, 0}, sPos{-ld->viewPos.X, -ld->viewPos.Y}, -1);
        if (cut == nullptr) return false;
        cut->imageTC->shrinkMemory();
        // The id has to be read before the new layer is moved into the list.
        const int32_t newId = cut->uniqueID;
        std::unique_ptr<CLayerData> old =
            m_lists.layerMngr->__replaceLayerData(idx, std::move(cut));
        if (old == nullptr) return false;
        if (undo) {
            if (m_lists.eventMngr != nullptr) m_lists.eventMngr->pushEventLayerCmd(idx, idx, 8);
            CUndoObj held;
            // The old layer moves into the undo record whole, so undo does not depend on the
            // pixels that were cut away. Without undo it is released on return.
            held.hold(std::move(old));
            pushUndo(held, udcnComplexReplaceLayer, idx, newId, 1, 0);
        }
        refreshMovedLayer(flow, idx);
        return true;
    } catch (const std::bad_alloc&) {
        err_memHandler();
        return false;
    }
}

bool TPaper::eventLayerGroupInsert(TFlowImage* flow, int32_t src, int32_t cnt, int32_t dst,
                                   bool undo) {
    if (m_lists.layerMngr == nullptr || !m_lists.layerMngr->canMoveLayers(dst, src, cnt, true))
        return false;
    // The level and id are read before the move, since afterwards src may name a different layer.
    const int32_t level = getLayerData(src)->groupLevel;
    const int32_t id = m_lists.layerMngr->index2id(src);
    const int32_t at = m_lists.layerMngr->moveLayers(dst, src, cnt);
    // A negative index is treated as a lack of memory and reported; neither an event nor an undo
    // record follows.
    if (at < 0) {
        warnLayerEventNoMemory(undo);
        return false;
    }
    if (undo) {
        if (m_lists.eventMngr != nullptr) {
            m_lists.eventMngr->pushEventGroupData2(
                11, src, uint16_t(dst), uint32_t(cnt & 0xFFFF) | (uint32_t(level) << 16), 0);
        }
        // The undo record has four numbers, so values are packed in pairs of 16 bits. Source 3 and
        // destination 7 become 458755, which is 3 + 7 * 65536.
        const int32_t n0 = (src & 0xFFFF) | (dst << 16);
        // Holds the level before the move and the level the block's first layer has after it.
        const int32_t n1 = (level & 0xFFFF) | (getLayerData(at)->groupLevel << 16);
        const int32_t n2 = (id & 0xFFFF) | (cnt << 16);
        CUndoObj none;
        pushUndo(none, udcnComplexMoveLayerGroup, n0, n1, n2, at);
    }
    markModified(true);
    EventLayerActive(flow, at);
    UpdateVRAM(true, true);
    return true;
}

bool TPaper::eventReleaseClippingGroup(int32_t idx, bool undo) {
    if (m_lists.layerMngr == nullptr || !isIndexValid(idx)) return false;
    const int32_t base = m_lists.layerMngr->getClipParent(idx);
    CLayerData* ld = getLayerData(base);
    const bool lc = ld->getUnderLyrClip();
    int32_t n = m_lists.layerMngr->countClipMember(base);
    // True for the bottom layer when it has its clipping switched on and no members.
    const bool selfOff = n == 0 && base == 0 && lc;
    if (n == 0 && !selfOff) return false;
    if (selfOff) {
        // Layer 0 clipping itself has nothing below it: its own clipping is switched off.
        ld->ChangeUnderLyrClip(false);
        // The count is taken again because switching the flag off can change which layers belong
        // to this base.
        n = m_lists.layerMngr->countClipMember(base);
    }
    if (undo) {
        if (m_lists.eventMngr != nullptr)
            m_lists.eventMngr->pushEventLayerClippingGroupData(54, base, uint16_t(n),
                                                               uint32_t(getLayerCount()), 0);
        CUndoObj none;
        // The earlier clipping flag is stored with the count, because the flag may already have
        // been switched off above.
        pushUndo(none, udcnComplexLayerReleaseClippingGroup, base, lc ? 1 : 0, n, 0);
    }
    // In the bottom-layer case there may be no members to release, and the call still succeeds
    // through selfOff.
    const bool released = n > 0 && m_lists.layerMngr->releaseClipGroup(base);
    markModified(true);
    UpdateVRAM(true, true);
    return released || selfOff;
}

// ---- deleting groups ----

bool TPaper::doLayerDelete(TFlowImage* flow, int32_t idx, bool undo) {
    // A layer with members takes the group path, which keeps them; any other is deleted as a plain
    // layer.
    if (m_lists.layerMngr != nullptr && m_lists.layerMngr->countGroupMember(idx, true) > 0)
        return eventLayerGroupDelete(flow, idx, undo);
    return EventLayerDelete(flow, idx, undo);
}

bool TPaper::eventLayerGroupDelete(TFlowImage* flow, int32_t idx, bool undo) {
    if (m_lists.layerMngr == nullptr) return false;
    const int32_t m = m_lists.layerMngr->countGroupMember(idx, true);
    if (m <= 0) return EventLayerDelete(flow, idx, undo);
    if (!CanLayerDelete() || !isIndexValid(idx)) return false;
    const int32_t count = getLayerCount();
    bool held = false;
    if (undo) {
        if (m_lists.eventMngr != nullptr)
            m_lists.eventMngr->pushEventGroupData2(8, idx, uint16_t(m), uint32_t(count), 0);
        // The ids of the head and the active layer are packed while both are still in the list.
        const int32_t ids = (m_lists.layerMngr->index2id(idx) & 0xFFFF) |
                            (m_lists.layerMngr->index2id(ActiveLayer()) << 16);
        CUndoObj none;
        // The result tells whether a record was made, and is passed on below so that the removed
        // head can be put into it.
        held = pushUndo(none, udcnComplexDelLayerGroup, idx, ids, (count & 0xFFFF) | (m << 16), 0);
    }
    // The members stay, one level up; the head goes into the record that undoes it.
    m_lists.layerMngr->modifyGroup(idx + 1, m, -1, false);
    // The members were moved up a level first, while they still stood at idx + 1; after this
    // removal they begin at idx.
    holdInTopUndo(held, m_lists.layerMngr->removeAt(idx));
    markModified(true);
    EventLayerActive(flow, ActiveLayer());
    UpdateVRAM(true, true);
    return true;
}

bool TPaper::eventGroupDelLayers(TFlowImage* flow, int32_t idx, int32_t cnt, bool undo) {
    // cnt names the whole group headed at idx (a head and its members), and at least one
    // layer stays.
    const int32_t count = getLayerCount();
    if (!canGroupDelLayers(idx) || cnt <= 1 || cnt != getLayerGroupCount(idx) || cnt >= count)
        return false;
    if (undo && m_lists.eventMngr != nullptr) {
        // The event is pushed before the layers are taken out, because it needs the head's level
        // and the original count.
        m_lists.eventMngr->pushEventGroupData2(
            13, idx, uint16_t(cnt),
            uint32_t(getLayerData(idx)->groupLevel & 0xFFFF) | (uint32_t(count) << 16), 0);
    }
    auto list = std::make_unique<TLayerList>();
    list->reserve(size_t(cnt));
    // Each removal brings the next layer down to idx, so the same index is popped cnt times and
    // the list keeps the layers in ascending order.
    for (int32_t k = 0; k < cnt; ++k) list->push_back(m_lists.layerMngr->popAt(idx));
    m_lists.layerMngr->chkCurIndex();
    m_lists.layerMngr->renumberIndex();
    // The layer below the group becomes active, or layer 0 when the group stood at the bottom.
    const int32_t active = std::max(idx - 1, 0);
    EventLayerActive(flow, active);
    if (undo) {
        CUndoObj held;
        held.hold(std::move(list));
        // Taken after the renumbering, so index and id describe the active layer in the shortened
        // list.
        const int32_t n3 = (active & 0xFFFF) | (m_lists.layerMngr->index2id(active) << 16);
        // The record owns the removed layers and notes how many remain.
        pushUndo(held, udcnComplexDelGroupLayers, idx, cnt, getLayerCount(), n3);
    }
    markModified(true);
    PreviewRefresh(false, active, m_canvas.m_paperSize);
    UpdateVRAM(true, true);
    return true;
}
