/*
 * Stocks undo records and keeps the undo history in step with the event list. When
 * isUsingNewUndo() holds, the stock calls end in the pushUndo family or pushUndoBlocks on
 * m_lists.undoMngrEx; otherwise they fall back to the layer's own image undo. Results of the
 * manager's pushes pass through keptInStep, which can empty the whole history after a refusal. The
 * remaining methods answer queries, drop undo or redo on both the manager and a recording event
 * list, and bring the limits in line with the profile.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "base/appprofile.h"
#include "base/warningbox.h"
#include "document/image/blockvmtc.h"
#include "document/layers/layerdata.h"
#include "document/paper.h"

namespace {

// "The undo count could not be changed!"
const char* const kMsgUndoCountFailed = "アンドゥ回数の変更に失敗しました!";

// The outcome of a push the manager was asked for.  An event is recorded together with its undo
// record: when the manager takes records but refused this one, every undo record is dropped, so
// that no older record is undone in the place of this event.
bool keptInStep(TPaper& paper, bool pushed) {
    // A failed push while the manager takes no records drops nothing; the false simply goes back
    // to the caller.
    if (!pushed && paper.isUndoEnable()) paper.disposeUndoAll();
    return pushed;
}

}  // namespace

// ---- stocking ----

bool TPaper::UndoStock(int32_t index, udCmdName udcn) {
    if (isUsingNewUndo()) return pushUndo(index, udcn);
    // The layer's own undo keeps images only, so udcn has no use on this path.
    CLayerData* ld = getLayerData(index);
    return ld != nullptr && ld->pushImageAll();
}

bool TPaper::undoStockPart(int32_t index, const sBox& box, udCmdName udcn) {
    CLayerData* ld = getLayerData(index);
    // A null ld may go in here, since pushUndo refuses it itself.
    if (isUsingNewUndo()) return pushUndo(ld, box, udcn);
    return ld != nullptr && ld->pushImagePart(box);
}

bool TPaper::undoStockBlocks(int32_t index, const sBox& box, const std::vector<TPoint>& at,
                             udCmdName udcn) {
    CLayerData* ld = getLayerData(index);
    // The layer's own undo takes no list of blocks, so at is ignored and the whole box is stocked
    // instead.
    if (!isUsingNewUndo()) return ld != nullptr && ld->pushImagePart(box);
    // A missing layer is turned away before keptInStep, so it does not cost the document its older
    // records.
    if (ld == nullptr) return false;
    sBox b = box;
    return keptInStep(*this, m_lists.undoMngrEx->pushUndoBlocks(ld, b, at, udcn));
}

bool TPaper::UndoStockPart(int32_t index, int32_t x, int32_t y, int32_t w, int32_t h,
                           udCmdName udcn) {
    return undoStockPart(index, sBox{x, y, w, h}, udcn);
}

bool TPaper::orgUndoStock(int32_t index) {
    return UndoStock(index, udcnImageBox);
}

bool TPaper::orgUndoStockPart(int32_t index, int32_t x, int32_t y, int32_t w, int32_t h) {
    return UndoStockPart(index, x, y, w, h, udcnImageBox);
}

// ---- records ----

bool TPaper::pushUndo(int32_t idx, udCmdName cn) {
    if (!isUsingNewUndo()) return false;
    return pushUndo(getLayerData(idx), cn);
}

bool TPaper::pushUndo(CLayerData* ld, udCmdName cn) {
    // These refusals return before the manager is asked, so they leave the history as it is.
    if (!isUsingNewUndo() || ld == nullptr || ld->imageTC == nullptr) return false;
    return pushUndo(ld, sBox{0, 0, ld->imageTC->width(), ld->imageTC->height()}, cn);
}

bool TPaper::pushUndo(CLayerData* ld, const sBox& box, udCmdName cn) {
    if (!isUsingNewUndo() || ld == nullptr) return false;
    // The manager widens its own copy of the box to the block grid.
    sBox b = box;
    return keptInStep(*this, m_lists.undoMngrEx->pushUndo(ld, b, cn));
}

bool TPaper::pushUndo(CLayerData* ld, int32_t v1, int32_t v2, udCmdName cn) {
    // Here ld is not checked: a null goes on to the manager, and if the manager refuses it while
    // taking records, keptInStep drops the history.
    if (!isUsingNewUndo()) return false;
    return keptInStep(*this, m_lists.undoMngrEx->pushUndo(ld, v1, v2, cn));
}

bool TPaper::pushUndo(CLayerData* ld, const std::string& oldName, const std::string& newName,
                      udCmdName cn) {
    if (!isUsingNewUndo()) return false;
    return keptInStep(*this, m_lists.undoMngrEx->pushUndo(ld, oldName, newName, cn));
}

bool TPaper::pushUndoCmdLayers(CLayerData* ld, udCmdName cn, const std::vector<int32_t>& ids) {
    if (!isUsingNewUndo()) return false;
    return keptInStep(*this, m_lists.undoMngrEx->pushUndoCmdLayers(ld, cn, ids));
}

bool TPaper::pushUndo(CUndoObj& obj, udCmdName cn, int32_t n0, int32_t n1, int32_t n2, int32_t n3) {
    // The meaning of n0 to n3 depends on cn. The layer and mask transform, for example, passes the
    // layer index, the mask index and two zeros.
    if (!isUsingNewUndo()) return false;
    return keptInStep(*this, m_lists.undoMngrEx->pushUndo(obj, cn, n0, n1, n2, n3));
}

bool TPaper::pushUndo(CUndoObj& obj, udCmdName cn, int32_t n0, int32_t n1, int32_t n2, int32_t n3,
                      SUndoPushData& data) {
    if (!isUsingNewUndo()) return false;
    return keptInStep(*this, m_lists.undoMngrEx->pushUndo(obj, cn, n0, n1, n2, n3, data));
}

// ---- queries ----

bool TPaper::isUndoEnable() const {
    return m_lists.undoMngrEx != nullptr && m_lists.undoMngrEx->isUndoEnable();
}

bool TPaper::CanLayerUndo(int32_t index) const {
    // The manager holds one history for the document, so index matters only to the layers' own
    // undo.
    if (isUsingNewUndo()) return m_lists.undoMngrEx->canUndo();
    const CLayerData* ld = getLayerData(index);
    return ld != nullptr && ld->canUndo();
}

bool TPaper::canLayerRedo(int32_t idx) const {
    if (isUsingNewUndo()) return m_lists.undoMngrEx->canRedo();
    const CLayerData* ld = getLayerData(idx);
    return ld != nullptr && ld->canRedo();
}

int32_t TPaper::UndoBufferSize(int32_t index) const {
    const CLayerData* ld = getLayerData(index);
    if (ld == nullptr) return 0;
    // Sizes past INT32_MAX are capped, as a plain cast could turn them negative: 3,000,000,000
    // bytes are reported as 2,147,483,647.
    return static_cast<int32_t>(std::min<uint64_t>(ld->calcUndoMemSize(), INT32_MAX));
}

// ---- housekeeping ----

void TPaper::disposeRedo() {
    if (m_lists.undoMngrEx != nullptr) m_lists.undoMngrEx->cleanRedoAll();
    // The event list is trimmed only while it records; otherwise its redo part stays as it is.
    if (m_lists.eventMngr != nullptr && m_lists.eventMngr->isRecording())
        m_lists.eventMngr->clearRedo();
}

void TPaper::disposeUndoAll() {
    if (m_lists.undoMngrEx != nullptr) m_lists.undoMngrEx->cleanAll();
    if (m_lists.eventMngr != nullptr && m_lists.eventMngr->isRecording())
        m_lists.eventMngr->clearUndo();
}

void TPaper::EventEditUndoDispose() {
    const int32_t n = getLayerCount();
    for (int32_t i = 0; i < n; ++i) {
        // The layers' own undo is dropped whichever undo is in use, and the manager's history
        // after it.
        if (CLayerData* ld = getLayerData(i)) ld->disposeUndo();
    }
    if (isUsingNewUndo()) disposeUndoAll();
}

bool TPaper::dispatchUndoCount() {
    if (m_lists.undoMngrEx == nullptr) return false;
    const uint32_t n = getEventBufferCount();
    // The event buffers are resized before the manager's limits, so a failure leaves those limits
    // unchanged. A document without an event manager counts as resized.
    const bool resized = m_lists.eventMngr == nullptr || m_lists.eventMngr->changeBufSize(n, n);
    if (!resized) {
        showWarningMsg(kMsgUndoCountFailed);
        return false;
    }
    const int32_t limit = AppProfile().undoMax;
    m_lists.undoMngrEx->changeLimit(limit, limit);
    m_lists.undoMngrEx->setMemoryLimit(undoMemoryBudget(AppProfile()));
    return true;
}
