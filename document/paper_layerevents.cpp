// The layer events of the document: adding, deleting, duplicating, reordering, renaming and
// merging layers, the mask protection switch, and moving a layer.  Each checks its
// precondition first; with undo (a user's command) it records its event and pushes its undo
// record, with undo false (playback) it only changes the layers.  An event is recorded only
// once nothing can refuse the change any more, or taken back when the change fails after all,
// so the stream never holds an event the document did not carry out.

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "base/warningbox.h"
#include "document/geometry/layergeometry.h"
#include "document/image/blockvmtc.h"
#include "document/layers/layerdata.h"
#include "document/masks/maskdata.h"
#include "document/masks/maskmngr.h"
#include "document/paper.h"
#include "document/pen/flowimage.h"
#include "document/undo/undomngrex.h"
#include "document/undorec/undodata.h"
#include "foundation/blockimage.h"
#include "platform/cursor.h"

namespace {

// An index shifts when layers are inserted or removed, so the undo records carry the id beside it.
int32_t idOf(const CLayerMngr& lm, int32_t idx) {
    return lm.index2id(idx);
}

// One axis of a move: a layer that would uncover the paper grows by |d| (the old image at place
// d when it moves forward, the view position carried along when it moves back); otherwise only
// the view position moves.
void growAxisForMove(bool grow, int32_t d, int32_t& pos, int32_t& size, int32_t& place) {
    // View positions run against the movement: a shift of 30 takes pos from 0 to -30.
    if (!grow) {
        pos -= d;
        return;
    }
    // From pos 0 and size 1000, d = 30 gives size 1030 with the old image at place 30 and pos
    // still 0, while d = -30 gives size 1030 with pos 30 and place 0.
    size += std::abs(d);
    if (d < 0) {
        pos += -d;
    } else {
        place = d;
    }
}

}  // namespace

// ---- queries ----

bool TPaper::CanLayerAdd(int32_t chklm) const {
    if (m_lists.layerMngr == nullptr || !m_lists.layerMngr->canAddLayer()) return false;
    // A negative chklm asks only whether there is room for another layer.
    return chklm < 0 || isValidLayerMode(chklm);
}

bool TPaper::CanLayerDelete() const {
    // At least two layers are needed, so the list is never emptied by a delete.
    return m_lists.layerMngr != nullptr && m_lists.layerMngr->getMaxIndex() > 0;
}

bool TPaper::CanLayerCombLower(int32_t index) const {
    if (m_lists.layerMngr == nullptr) return false;
    // The older drawing process only needs a layer underneath; the newer one leaves the decision
    // to the list manager.
    if (!isDrawProcNew()) return index > 0 && index <= MaxLayer();
    return m_lists.layerMngr->canBindBelow(index);
}

bool TPaper::canBindLayerAll(int32_t& top, int32_t tp, int32_t ver) const {
    // top is written even when the answer is false, and is -1 without a list. That value also ends
    // the next test before it can use a null manager.
    top = m_lists.layerMngr != nullptr ? m_lists.layerMngr->getFirstVisIndex() : -1;
    if (top != 0 || m_lists.layerMngr->getVisibleCount() < 2) return false;
    // A nonzero tp accepts whatever mode the bottom layer has; the mode rules below apply only to
    // tp 0.
    if (tp != 0) return true;
    const TLayerMode lm = getLayerData(0)->mode;
    // A nonzero ver names the modes it accepts, while ver 0 only names the two it refuses.
    if (ver != 0) return lm == LM_MUL || lm == LM_STD;
    return lm != LM_ADD && lm != LM_SUB;
}

int32_t TPaper::calcLayerMoveState(const CLayerData& ld, int32_t dx, int32_t dy) const {
    sRect r;
    ld.getLayerRect(r);
    // The sums are made in 64 bits so that a large offset from an event cannot overflow.
    const int64_t x0 = int64_t(r.x0) + dx;
    const int64_t x1 = int64_t(r.x1) + dx;
    const int64_t y0 = int64_t(r.y0) + dy;
    const int64_t y1 = int64_t(r.y1) + dy;
    int32_t t = 0;
    // Bit 1 means the move would uncover the paper across, bit 2 down. On paper 1000 wide, a layer
    // spanning 0 to 1000 moved by 30 starts at 30 and sets bit 1; one spanning -50 to 1050 ends at
    // -20 to 1080 and sets nothing.
    if (x0 > 0 || x1 < m_canvas.m_paperSize.x) t |= 1;
    if (y0 > 0 || y1 < m_canvas.m_paperSize.y) t |= 2;
    return t;
}

bool TPaper::chgGroupLevelOnInsertLayer(int32_t idx) {
    CLayerData* below = getLayerData(idx - 1);
    CLayerData* above = getLayerData(idx + 1);
    CLayerData* ld = getLayerData(idx);
    if (ld == nullptr || below == nullptr || above == nullptr) return false;
    // CreateLayer has given the new layer the level of the one below. Between levels 0 and 1 that
    // would split the group, so the layer is raised to 1; between equal or falling levels it keeps
    // what it has.
    if (below->groupLevel >= above->groupLevel) return false;
    ld->setGroupLevel(above->groupLevel);
    return true;
}

void TPaper::warnLayerEventNoMemory(bool undo) {
    // Playback stays silent; only a user's command shows the message.
    if (undo) showWarningMsg("メモリ不足により正常に実行できませんでした！");
}

void TPaper::refreshMovedLayer(TFlowImage* flow, int32_t idx) {
    markModified(true);
    setFlow(flow, idx, true);
    refreshView(flow, idx, false);
}

void TPaper::retractEvent(bool recorded) {
    // This takes away whatever event is last, so it must run before another one is pushed.
    if (recorded && m_lists.eventMngr != nullptr) m_lists.eventMngr->removeLastEvent();
}

void TPaper::holdInTopUndo(bool pushed, std::unique_ptr<CLayerData> layer,
                           std::unique_ptr<CLayerData> sub) {
    CUndoData* top = nullptr;
    // Call this straight after pushUndo, while the new record is still on top. Without a record
    // the two layers are destroyed on return, as this method owns them by then.
    if (!pushed || !m_lists.undoMngrEx->getTopUndo(top) || top == nullptr) return;
    top->dataObj.hold(std::move(layer));
    if (sub != nullptr) top->dataSubObj.hold(std::move(sub));
}

// ---- adding and deleting ----

CLayerData* TPaper::createNamedLayer(int32_t idx, int32_t w, int32_t h, TLayerMode lm,
                                     int32_t trans, bool vis, bool undo) {
    const int32_t at = CreateLayer(idx, w, h, lm, trans, vis);
    CLayerData* ld = getLayerData(at);
    if (ld == nullptr) {
        // Nothing was recorded yet: only the message.
        warnLayerEventNoMemory(undo);
        return nullptr;
    }
    // The default name is given here, so a caller with a title of its own sets it afterwards.
    m_lists.layerMngr->setDefaultCaption(at, 1);
    chgGroupLevelOnInsertLayer(at);
    return ld;
}

bool TPaper::eventLayerAdd(TFlowImage* flow, TLayerMode lm, bool undo) {
    // The new layer goes directly above the active one, at paper size, visible and with trans 255.
    return eventLayerAdd(flow, ActiveLayer() + 1, m_canvas.m_paperSize.x, m_canvas.m_paperSize.y,
                         lm, 255, true, undo);
}

bool TPaper::eventLayerAdd(TFlowImage* flow, int32_t idx, int32_t w, int32_t h, TLayerMode lm,
                           int32_t trans, bool vis, bool undo) {
    // A mode from an event is checked before it reaches the layer.
    if (!CanLayerAdd(-1) || !isValidLayerMode(lm)) return false;
    const int32_t prevActive = ActiveLayer();
    CLayerData* ld = createNamedLayer(idx, w, h, lm, trans, vis, undo);
    if (ld == nullptr) return false;
    // The index is taken from the layer, because it need not equal the idx that was asked for.
    const int32_t at = ld->index;
    if (undo) {
        if (m_lists.eventMngr != nullptr)
            m_lists.eventMngr->pushEventLayerCreate(at, w, h, lm, uint8_t(ld->trans), vis, false);
        CUndoObj none;
        pushUndo(none, udcnComplexAddLayer, at, idOf(*m_lists.layerMngr, at), prevActive,
                 idOf(*m_lists.layerMngr, prevActive));
    }
    EventLayerActive(flow, at);
    sBox paper{0, 0, m_canvas.m_paperSize.x, m_canvas.m_paperSize.y};
    ld->imageTC->clearImage(paper, ld->mode);
    const bool newProc = isDrawProcNew();
    // The starting mask value depends on the drawing process: 0 for the newer one, 255 for the
    // older.
    fillLayerMask(at, newProc ? 0 : 255);
    ld->initPreview(newProc);
    markModified(true);
    refreshView(flow, at, false);
    return true;
}

bool TPaper::eventLayerAddEx(TFlowImage* flow, int32_t idx, int32_t w, int32_t h, TLayerMode lm,
                             uint32_t trans, uint32_t col, const std::string& str, bool vis,
                             bool undo) {
    if (!CanLayerAdd(lm)) return false;
    const int32_t prevActive = ActiveLayer();
    // Only the low byte of trans reaches the layer, so 0x1FF becomes 255, while the event below
    // keeps the full value.
    CLayerData* ld = createNamedLayer(idx, w, h, lm, int32_t(trans & 0xFF), vis, undo);
    if (ld == nullptr) return false;
    const int32_t at = ld->index;
    // An empty string keeps the default name from createNamedLayer.
    if (!str.empty()) ld->title = str;
    sBox whole{0, 0, ld->imageTC->width(), ld->imageTC->height()};
    ld->imageTC->maskImage(whole, 0xFFFFFFFFu, col);
    ld->imageTC->shrinkMemory();
    // The image holds one colour, so the preview is filled directly instead of being drawn from
    // it. The top byte of col is passed separately: 0x80FF0000 gives 0x80.
    if (ld->previewTC != nullptr)
        ld->previewTC->fillBox(0, 0, ld->previewTC->m_dwWidth, ld->previewTC->m_dwHeight, col,
                               col >> 24);
    if (undo) {
        if (m_lists.eventMngr != nullptr)
            m_lists.eventMngr->pushEventLayerCreateEx(at, w, h, lm, trans, col, str, vis, false);
        CUndoObj none;
        pushUndo(none, udcnComplexAddLayer, at, ld->uniqueID, prevActive,
                 idOf(*m_lists.layerMngr, prevActive));
    }
    markModified(true);
    refreshView(flow, at, false);
    EventLayerActive(flow, at);
    return true;
}

bool TPaper::orgEventLayerDelete(TFlowImage* flow, int32_t index) {
    return EventLayerDelete(flow, index, false);
}

bool TPaper::orgEventLayerCopy(TFlowImage* flow, int32_t index) {
    if (!CanLayerAdd(-1)) return false;
    const CLayerData* act = getActiveLayerData();
    if (act == nullptr) return false;
    // The active layer is what gets copied, and the copy goes to the top of the list. Unlike
    // eventLayerCopy, this records neither an event nor an undo record.
    const int32_t top = CreateLayer(MaxLayer() + 1, act->mode, 255, true);
    if (top < 0) return false;
    if (!CopyLayer(ActiveLayer(), top)) {
        // A copy that failed takes its new layer away again.
        DeleteLayer(top);
        return false;
    }
    UpdateVRAM(true, true);
    PreviewRefresh(false, index, m_canvas.m_paperSize);
    EventLayerActive(flow, top);
    return true;
}

bool TPaper::EventLayerDelete(TFlowImage* flow, int32_t index, bool undo) {
    if (!CanLayerDelete() || !isIndexValid(index)) return false;
    const int32_t prevActive = ActiveLayer();
    bool held = false;
    // Event and record are made before the removal, because the id can only be looked up while the
    // layer is still in the list.
    if (undo) {
        if (m_lists.eventMngr != nullptr) m_lists.eventMngr->pushEventLayerCmd(index, index, 1);
        CUndoObj none;
        held = pushUndo(none, udcnComplexDelLayer, index, idOf(*m_lists.layerMngr, index),
                        idOf(*m_lists.layerMngr, prevActive), 0);
    }
    // The layer leaves the list whether or not a record was pushed: with one, the record keeps it
    // for undo; without one, it is freed here.
    holdInTopUndo(held, m_lists.layerMngr->removeAt(index));
    markModified(true);
    // ActiveLayer() is asked again after the removal, as the earlier index may now name another
    // layer or none.
    EventLayerActive(flow, ActiveLayer());
    UpdateVRAM(true, true);
    return true;
}

bool TPaper::eventLayerCopy(TFlowImage* flow, int32_t index, bool undo) {
    const CLayerData* src = getLayerData(index);
    if (!CanLayerAdd(-1) || src == nullptr || src->imageTC == nullptr) return false;
    // The copy sits directly above its source, with the same image size and mode. Copying layer 2
    // makes layer 3, and the source keeps its index, so index stays valid below.
    const int32_t idx =
        CreateLayer(index + 1, src->imageTC->width(), src->imageTC->height(), src->mode, 255, true);
    if (idx < 0 || !CopyLayer(index, idx)) {
        if (idx >= 0) DeleteLayer(idx);
        warnLayerEventNoMemory(undo);
        return false;
    }
    ResizePreview(idx);
    // The preview is brought to the current size before it is redrawn.
    if (CLayerData* ld = getLayerData(idx)) ld->updatePreview();
    if (undo) {
        // The event names the source only, since playback works out the new place itself. The undo
        // record names both the copy and the source.
        if (m_lists.eventMngr != nullptr) m_lists.eventMngr->pushEventLayerCmd(index, index, 3);
        CUndoObj none;
        pushUndo(none, udcnComplexDupLayer, idx, idOf(*m_lists.layerMngr, idx), index,
                 idOf(*m_lists.layerMngr, index));
    }
    markModified(true);
    UpdateVRAM(true, true);
    PreviewRefresh(false, index, m_canvas.m_paperSize);
    EventLayerActive(flow, idx);
    return true;
}

bool TPaper::EventLayerInsert(TFlowImage* flow, int32_t src, int32_t dst, bool undo) {
    // A full list refuses reordering too.
    // A destination past the ends is the end: a move that lands where the layer is changes
    // nothing and is refused (its record could not be undone).
    if (!CanLayerAdd(-1) || !isIndexValid(src) || src == std::clamp(dst, 0, MaxLayer()))
        return false;
    // The id is read before the move, when src still names this layer.
    const int32_t id = idOf(*m_lists.layerMngr, src);
    const int32_t at = m_lists.layerMngr->moveLayer(dst, src);
    if (at < 0) {
        warnLayerEventNoMemory(undo);
        return false;
    }
    if (undo) {
        // The event keeps dst as it was asked for, while the undo record keeps at, the place the
        // layer really reached.
        if (m_lists.eventMngr != nullptr) m_lists.eventMngr->pushEventLayerCmd(src, dst, 4);
        CUndoObj none;
        pushUndo(none, udcnComplexMoveLayer, src, at, id, 0);
    }
    markModified(true);
    EventLayerActive(flow, at);
    UpdateVRAM(true, true);
    return true;
}

// ---- attributes of the list ----

bool TPaper::eventLayerName(TFlowImage* flow, int32_t idx, const std::string& name, bool undo) {
    CLayerData* ld = getLayerData(idx);
    if (ld == nullptr) return false;
    // The record is pushed before the title changes, because it takes the old name from ld->title.
    if (undo) {
        if (m_lists.eventMngr != nullptr) m_lists.eventMngr->pushEventLayerName(idx, name);
        pushUndo(ld, ld->title, name, udcnValueLayerName);
    }
    ld->title = name;
    markModified(true);
    EventLayerActive(flow, idx);
    return true;
}

bool TPaper::eventLayerMaskProtected(int32_t idx, int32_t val, bool undo) {
    if (idx < 0) idx = ActiveLayer();
    CLayerData* ld = getLayerData(idx);
    if (ld == nullptr) return false;
    // A negative val flips the switch, 0 turns it off and a positive one turns it on.
    const bool sw = val < 0 ? !ld->maskProtected : val > 0;
    if (undo) {
        // The resolved index and state are recorded, so playback depends neither on the active
        // layer nor on the earlier state.
        if (m_lists.eventMngr != nullptr) m_lists.eventMngr->pushEventLayerMaskProtected(idx, sw);
        pushUndo(ld, sw ? 1 : 0, 0, udcnValueLayerMaskProtected);
    }
    ld->maskProtected = sw;
    if (IPaperStroke* stroke = getActiveStroke()) stroke->switchMaskProtection(sw, true);
    markModified(true);
    if (IPaperToolPalette* tool = toolPalette()) tool->UpdateLayerView();
    return true;
}

// ---- merging into the layer below ----

bool TPaper::EventLayerCombLower(TFlowImage* flow, int32_t index, bool undo) {
    // Code 5 writes the plain layer command, which has no field for a version, so this way in is
    // fixed to version 0.
    return bindBelow(flow, index, 0, 5, undo);
}

bool TPaper::eventLayerBindBelow(TFlowImage* flow, int32_t idx, int32_t ver, bool undo) {
    return bindBelow(flow, idx, ver, 10, undo);
}

// Merges layer idx into idx - 1. The event and record come first, then the merge, and a failed
// merge takes both back. Only the low 16 bits of ver are tested: 3 and 0x10002 pass, 4 is refused.
bool TPaper::bindBelow(TFlowImage* flow, int32_t idx, int32_t ver, uint8_t code, bool undo) {
    // A version whose merge would compose nothing is refused before anything is recorded.
    if (!CanLayerCombLower(idx) || (uint32_t(ver) & 0xFFFF) > 3) return false;
    platform::WaitCursorScope wait;
    bool recorded = false;
    bool pushed = false;
    if (undo) {
        if (m_lists.eventMngr != nullptr) {
            recorded = code == 5 ? m_lists.eventMngr->pushEventLayerCmd(idx, idx - 1, 5)
                                 : m_lists.eventMngr->pushEventLayerCmdEx(idx, idx - 1,
                                                                          uint32_t(ver), 0, 10);
        }
        // The record must exist before the merge: its id comes from the upper layer while that is
        // still listed, and bindLayer is told whether a record was pushed.
        CUndoObj none;
        pushed =
            pushUndo(none, udcnComplexBindLayer, idx, idx - 1, idOf(*m_lists.layerMngr, idx), ver);
    }
    std::unique_ptr<CLayerData> replaced;
    if (!m_lists.layerMngr->bindLayer(idx - 1, idx, uint32_t(ver), pushed, &replaced)) {
        // The list is as it was: the record and the event are taken back.
        if (pushed) m_lists.undoMngrEx->popUndo();
        retractEvent(recorded);
        return false;
    }
    // The record takes the layer handed back by the merge as its main object and the upper layer
    // as its second one. With no record, both are freed.
    holdInTopUndo(pushed, std::move(replaced), m_lists.layerMngr->popAt(idx));
    // The list is now one shorter, so the current index and the numbering are put right before
    // layer idx - 1 is activated.
    m_lists.layerMngr->chkCurIndex();
    m_lists.layerMngr->renumberIndex();
    EventLayerActive(flow, idx - 1);
    markModified(true);
    PreviewRefresh(false, idx - 1, m_canvas.m_paperSize);
    UpdateVRAM(true, true);
    return true;
}

// ---- moving ----

bool TPaper::eventLayerMove(TFlowImage* flow, int32_t index, int32_t dx, int32_t dy, bool undo) {
    CLayerData* ld = getLayerData(index);
    // A move by nothing succeeds without recording anything; only a missing layer gives false.
    if (ld == nullptr || (dx == 0 && dy == 0)) return ld != nullptr;
    // A group head moves its whole group.
    const int32_t members = m_lists.layerMngr->countGroupMember(index, true);
    // The count passed on includes the head: 3 members make a move of 4 layers.
    if (members > 0) return eventLayerGroupMove(flow, index, members + 1, sPos{dx, dy}, undo);
    const int32_t t = calcLayerMoveState(*ld, dx, dy);
    if (t != 0) return eventLayerMoveEx(flow, index, t, dx, dy, 1, undo);
    // The old position is saved before the shift, since undo puts that position back while the
    // event stores the offset.
    const sPos old = ld->viewPos;
    ld->moveParallel(sPos{dx, dy});
    if (undo) {
        if (m_lists.eventMngr != nullptr) m_lists.eventMngr->pushEventLayerMove(index, dx, dy);
        pushUndo(ld, old.X, old.Y, udcnValueLayerPos);
    }
    refreshMovedLayer(flow, index);
    return true;
}

void TPaper::calcLayerGrowForMove(const CLayerData& ld, int32_t t, int32_t dx, int32_t dy,
                                  sPos& pos, sSize& size, sPos& place) {
    // Nothing is changed in ld; the results go to the caller. A 1000 x 800 layer at view position
    // 0, 0 with t = 1, dx = 30 and dy = -10 gives size 1030 x 800, place 30, 0 and position 0, 10.
    pos = ld.viewPos;
    size = sSize{ld.imageTC->width(), ld.imageTC->height()};
    place = sPos{0, 0};
    growAxisForMove((t & 1) != 0, dx, pos.X, size.x, place.X);
    growAxisForMove((t & 2) != 0, dy, pos.Y, size.y, place.Y);
}

bool TPaper::eventLayerMoveEx(TFlowImage* flow, int32_t idx, int32_t t, int32_t dx, int32_t dy,
                              int32_t ver, bool undo) {
    // A mask index of -1 means that no selection travels with the layer.
    return moveLayerGrown(flow, idx, t, dx, dy, ver, -1, undo);
}

// Replaces layer idx with a grown copy at its new place and, when midx is not negative, moves that
// selection too. Everything that can refuse comes before the replacement, so a false from those
// checks leaves the document as it was.
bool TPaper::moveLayerGrown(TFlowImage* flow, int32_t idx, int32_t t, int32_t dx, int32_t dy,
                            int32_t ver, int32_t midx, bool undo) {
    CLayerData* ld = getLayerData(idx);
    if (ld == nullptr || ld->imageTC == nullptr) return false;
    // The grown image stays within the side limit.
    if (std::abs(int64_t(dx)) > CBlockImage::kMaxSide ||
        std::abs(int64_t(dy)) > CBlockImage::kMaxSide)
        return false;
    sPos pos;
    sSize size;
    sPos place;
    calcLayerGrowForMove(*ld, t, dx, dy, pos, size, place);
    // Each offset may be within the limit while the sum is not: an image 10 short of it, moved by
    // 30, is refused here.
    if (size.x > CBlockImage::kMaxSide || size.y > CBlockImage::kMaxSide) return false;
    try {
        std::unique_ptr<CLayerData> grown = makeLayerOnCanvas(
            *ld, size, m_lists.layerMngr->getPreviewSize(), m_canvas.m_paperSize, pos, place, 1);
        if (grown == nullptr) return false;
        // The id is read now because grown is empty after the move below. The records need this
        // id, as the grown copy is the layer in the list from then on.
        const int32_t newId = grown->uniqueID;
        // From here on ld points at the replaced layer, which old owns, so the new one has to be
        // reached through idx.
        std::unique_ptr<CLayerData> old =
            m_lists.layerMngr->__replaceLayerData(idx, std::move(grown));
        if (old == nullptr) return false;
        const sPos ofs{dx, dy};
        const bool withSelection = midx >= 0;
        // If the selection cannot be moved, the layer still is, and it is still recorded; only the
        // returned value tells.
        const bool result = !withSelection || moveSelect(midx, ofs, true);
        if (undo) {
            CUndoObj held;
            // Ownership goes to the record, so the replaced layer outlives this call and undo can
            // put it back.
            held.hold(std::move(old));
            if (withSelection) {
                if (m_lists.eventMngr != nullptr)
                    m_lists.eventMngr->pushEventLayerSelectMoveEx(idx, midx, t, ofs);
                // The layer and the mask named by index and the low 16 bits of their ids, their
                // whole ids beside; the record owns the layer the grown copy replaced.
                const CMaskData* md = m_lists.maskMngr->getMask(midx);
                // An id of 0x12345 is cut to 0x2345 in the packed value, which is why ids carries
                // the whole one.
                const int32_t li = LDATA::fromWords(uint16_t(idx), uint16_t(newId)).all;
                const int32_t mi = LDATA::fromWords(uint16_t(midx), uint16_t(md->uniqueID)).all;
                SUndoPushData ids;
                ids.layerID = newId;
                ids.maskID = md->uniqueID;
                pushUndo(held, udcnComplexMoveLayerSelectPos, li, mi, dx, dy, ids);
            } else {
                if (m_lists.eventMngr != nullptr)
                    m_lists.eventMngr->pushEventLayerMoveEx(idx, t, dx, dy, ver);
                pushUndo(held, udcnComplexMoveLayerPos, idx, newId, 1, 0);
            }
        }
        markModified(true);
        // The image may have new dimensions, so the flow image is told before setFlow gives it the
        // layer.
        if (flow != nullptr) flow->changeSize(false);
        setFlow(flow, idx, true);
        refreshView(flow, idx, false);
        return result;
    } catch (const std::bad_alloc&) {
        return false;
    }
}
