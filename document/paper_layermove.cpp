// Moves that carry the selection along, and moves of whole layer groups (with or without the
// selection).  A layer whose move would uncover the paper is replaced by a grown copy; any
// other layer only shifts its view position.

#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "document/geometry/layergeometry.h"
#include "document/image/blockvmtc.h"
#include "document/layers/layerdata.h"
#include "document/masks/maskdata.h"
#include "document/paper.h"
#include "document/pen/flowimage.h"
#include "document/undo/undomngrex.h"
#include "document/undorec/undodata.h"
#include "foundation/blockimage.h"
#include "platform/cursor.h"

bool TPaper::hasSelection(int32_t midx) const {
    return m_lists.maskMngr != nullptr && midx >= 0 && hasMask(m_lists.maskMngr->getMask(midx));
}

bool TPaper::moveSelect(int32_t midx, const sPos& ofs, bool updt) {
    if (m_lists.maskMngr == nullptr) return false;
    CMaskData* md = m_lists.maskMngr->getMask(midx < 0 ? getActiveMaskIndex() : midx);
    if (md == nullptr) return false;
    md->viewPos.X -= ofs.X;
    md->viewPos.Y -= ofs.Y;
    m_lists.maskMngr->updatePreview(md);
    if (updt) {
        m_lists.maskMngr->createAnts(m_canvas.m_paperSize, -1);
        updateSelectWindow(-1);
    }
    return true;
}

bool TPaper::eventLayerSelectMove(TFlowImage* flow, int32_t idx, int32_t midx, const sPos& ofs,
                                  bool undo) {
    CLayerData* ld = getLayerData(idx);
    if (ld == nullptr || (ofs.X == 0 && ofs.Y == 0)) return ld != nullptr;
    if (m_lists.maskMngr == nullptr || m_lists.maskMngr->getMask(midx) == nullptr)
        return eventLayerMove(flow, idx, ofs.X, ofs.Y, undo);
    // A group head moves its whole group with the selection.
    const int32_t members = m_lists.layerMngr->countGroupMember(idx, true);
    if (members > 0) return eventLayerGroupSelectMove(flow, idx, midx, members + 1, ofs, undo);
    const int32_t t = calcLayerMoveState(*ld, ofs.X, ofs.Y);
    if (t > 0) return eventLayerSelectMoveEx(flow, idx, midx, t, ofs, undo);
    const bool result = moveSelect(midx, ofs, true);
    ld->moveParallel(ofs);
    if (undo) {
        if (m_lists.eventMngr != nullptr)
            m_lists.eventMngr->pushEventLayerSelectMove(idx, midx, ofs);
        pushUndo(ld, ofs.X, ofs.Y, udcnValueLayerSelectPos);
    }
    refreshMovedLayer(flow, idx);
    return result;
}

bool TPaper::eventLayerSelectMoveEx(TFlowImage* flow, int32_t idx, int32_t midx, int32_t t,
                                    const sPos& ofs, bool undo) {
    // The grown copy's record puts the selection back, so it needs one: a mask without an
    // image (a fresh document's) moves the layer alone, as for a group.
    if (!hasSelection(midx)) return eventLayerMoveEx(flow, idx, t, ofs.X, ofs.Y, 1, undo);
    return moveLayerGrown(flow, idx, t, ofs.X, ofs.Y, 1, midx, undo);
}

bool TPaper::eventLayerGroupMove(TFlowImage* flow, int32_t idx, int32_t cnt, const sPos& ofs,
                                 bool undo) {
    return moveLayerGroup(flow, idx, -1, cnt, ofs, undo);
}

bool TPaper::eventLayerGroupSelectMove(TFlowImage* flow, int32_t idx, int32_t midx, int32_t cnt,
                                       const sPos& ofs, bool undo) {
    if (!hasSelection(midx)) return eventLayerGroupMove(flow, idx, cnt, ofs, undo);
    return moveLayerGroup(flow, idx, midx, cnt, ofs, undo);
}

bool TPaper::moveLayerGroup(TFlowImage* flow, int32_t idx, int32_t midx, int32_t cnt,
                            const sPos& ofs, bool undo) {
    if (!isIndexValid(idx) || cnt <= 0 || int64_t(idx) + cnt > getLayerCount()) return false;
    platform::WaitCursorScope wait;
    try {
        // Every grown copy is made before the list changes.
        // One item per layer: nullptr for a layer that only shifts, else its grown copy.
        TLayerList items;
        items.reserve(size_t(cnt));
        for (int32_t k = 0; k < cnt; ++k) {
            const CLayerData& ld = *getLayerData(idx + k);
            const int32_t t = calcLayerMoveState(ld, ofs.X, ofs.Y);
            if (t == 0 || ld.imageTC == nullptr) {
                items.push_back(nullptr);
                continue;
            }
            sPos pos;
            sSize size;
            sPos place;
            calcLayerGrowForMove(ld, t, ofs.X, ofs.Y, pos, size, place);
            if (size.x > CBlockImage::kMaxSide || size.y > CBlockImage::kMaxSide) return false;
            std::unique_ptr<CLayerData> grown = makeLayerOnCanvas(
                ld, size, m_lists.layerMngr->getPreviewSize(), m_canvas.m_paperSize, pos, place, 1);
            if (grown == nullptr) return false;
            items.push_back(std::move(grown));
        }
        const bool withSelection = midx >= 0;
        if (undo && m_lists.eventMngr != nullptr) {
            // With the selection the mask count rides in the high half of the layer count.
            const uint32_t counts = withSelection ? uint32_t(getLayerCount() & 0xFFFF) |
                                                        (uint32_t(getMaskCount()) << 16)
                                                  : uint32_t(getLayerCount());
            m_lists.eventMngr->pushEventGroupMovePos(withSelection ? 10 : 9, idx, midx, ofs,
                                                     uint32_t(cnt), counts);
        }
        for (int32_t k = 0; k < cnt; ++k) {
            if (items[size_t(k)] != nullptr) {
                items[size_t(k)] =
                    m_lists.layerMngr->__replaceLayerData(idx + k, std::move(items[size_t(k)]));
            } else {
                getLayerData(idx + k)->moveParallel(ofs);
            }
        }
        const bool result = !withSelection || moveSelect(midx, ofs, true);
        if (undo) {
            CUndoObj held;
            held.hold(std::make_unique<TLayerList>(std::move(items)));
            SUndoPushData data;
            data.offset = ofs;
            const udCmdName cn =
                withSelection ? udcnComplexMoveLayerGroupSelPos : udcnComplexMoveLayerGroupPos;
            pushMaskRecord(held, cn, idx, cnt, 0, withSelection ? midx : 0, &data);
        }
        markModified(true);
        if (flow != nullptr) flow->changeSize(false);
        setFlow(flow, ActiveLayer(), true);
        refreshView(flow, idx, false);
        return result;
    } catch (const std::bad_alloc&) {
        return false;
    }
}
