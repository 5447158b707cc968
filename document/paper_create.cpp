/*
 * Sets up a new document, resizes and recolours its paper, and steps its history back and forth.
 * Creation sizes the paper first, then adds and fills the first layer, and only then starts event
 * recording and marks the paper ready. Undo and redo keep two histories in step, the undo records
 * and the recorded events, and hand the layer index, rectangle and update flags they receive to
 * one shared refresh. That refresh reads the flags to decide which of the flow, the view, the
 * masks and the palettes to update.
 */
#include "base/warningbox.h"
#include "document/eventmessages.h"
#include "document/image/blockvmtc.h"
#include "document/layers/layerdata.h"
#include "document/paper.h"
#include "document/pen/flowimage.h"
#include "document/undorec/undodata.h"
#include "foundation/geometry.h"
#include "platform/cursor.h"

namespace {

const char* const kMsgEventStateRepaired = "イベント状態の問題を修正しました!";
const char* const kMsgUndoEventFailed = "failed to undo event!";
const char* const kMsgRedoEventFailed = "failed to redo event!";

sRect toRect(const TRect& r) {
    return sRect{r.Left, r.Top, r.Right, r.Bottom};
}

}  // namespace

// ---- creation ----

bool TPaper::eventEditCreate(const std::string& name, TFlowImage* flow, int32_t pw, int32_t ph,
                             int32_t lw, int32_t lh, int32_t dpi, bool ctp, bool ltp) {
    platform::WaitCursorScope wait;
    m_state.m_filename = name;
    m_canvas.m_paperDPI = dpi;
    m_view.bVisCanvasCol = !ctp;
    changePaperSize(flow, pw, ph);
    clearZoomCache();
    const bool newProc = isDrawProcNew();
    // The new drawing process gives the first layer its own size and the standard mode. The other
    // one makes it as large as the paper, in LM_MUL, and leaves lw and lh unused.
    const int32_t idx = newProc ? CreateLayer(0, lw, lh, LM_STD, 255, true)
                                : CreateLayer(0, pw, ph, LM_MUL, 255, true);
    CLayerData* ld = getLayerData(idx);
    if (ld == nullptr || ld->imageTC == nullptr) return false;
    m_lists.layerMngr->setDefaultCaption(idx, 1);
    ld->imageTC->clearImage(ld->mode);
    // A transparent first layer is possible only with the new drawing process; otherwise ltp has
    // no effect and alpha is filled with 255.
    const bool transparent = newProc && ltp;
    ld->fillAlpha(transparent ? 0 : 255);
    ld->initPreview(transparent);
    if (flow == nullptr) flow = getActiveFlow();
    setActiveLayer(flow, idx);
    UpdateVRAM(false, false);
    setGradation(TPoint{0, 0}, TPoint{pw, 0});
    if (m_lists.eventMngr != nullptr)
        m_lists.eventMngr->pushEventCreatePaperEx(pw, ph, lw, lh, dpi, ctp, ltp);
    eventBeginRecording();
    m_state.m_ready = true;
    doChangeReadyState(true);
    invalidateView(false);
    return true;
}

bool TPaper::EventEditCreate(const std::string& filename, TFlowImage* flow, int32_t x, int32_t y,
                             int32_t dpi, bool ctp, bool ltp) {
    return eventEditCreate(filename, flow, x, y, x, y, dpi, ctp, ltp);
}

bool TPaper::LayerCreate(const std::string& filename, TFlowImage* flow, int32_t width,
                         int32_t height) {
    // The selection manager must exist before the call below, since changePaperSize resizes it
    // only when it is there.
    m_oldest.m_select = std::make_unique<TSelectMng>(width, height);
    return EventEditCreate(filename, flow, width, height, 0, false, true);
}

void TPaper::eventBeginRecording() {
    if (m_lists.eventMngr != nullptr) m_lists.eventMngr->pushEventBegin();
}

// ---- paper size and colour ----

void TPaper::changePaperSize(TFlowImage* flow, int32_t w, int32_t h) {
    m_canvas.m_paperSize = sSize{w, h};
    if (m_lists.layerMngr != nullptr) m_lists.layerMngr->setPaperSize(w, h);
    // There may be no active flow either, hence the second null check further down.
    if (flow == nullptr) flow = getActiveFlow();
    if (m_oldest.m_select != nullptr) {
        m_oldest.m_select->Resize(w, h);
        static_cast<void>(m_oldest.m_select->SelectDisabled(
            static_cast<int32_t>(m_oldest.m_select->ActiveSelect())));
    }
    updateMaskPreview();
    if (flow != nullptr) flow->changeSize(false);
    // The boxes the lazy view mode left are composed as they would have been before the resize.
    composePendingView();
    if (m_images.m_vram != nullptr) m_images.m_vram->Resize(w, h);
    resizeClippingImage(w, h);
    resizeZoomCache(w, h);
    if (m_ownerDW != nullptr) m_ownerDW->resetScrollBars();
}

void TPaper::EventEditPC(uint32_t color, bool undo) {
    if (undo) {
        if (m_lists.eventMngr != nullptr) m_lists.eventMngr->pushEventPaperColor(color);
        CUndoObj self;
        self.refer<IUndoPaper>(this);
        // Pushed while the paper still has its old colour; the value handed over is the new one.
        pushUndo(self, udcnValuePaperColor, static_cast<int32_t>(color), 0, 0, 0);
    }
    changePaperColor(color);
    UpdateVRAM(true, true);
}

void TPaper::dispatchCanvasSize(TFlowImage* flow, int32_t idx, bool repos) {
    if (flow != nullptr) {
        flow->changeSize(false);
        setFlow(flow, idx, false);
        RefreshFlow(flow, idx, false);
    }
    UpdateVRAM(true, true);
    // Without an owner window the composed picture is still brought up to date, and only the
    // window's own refresh is skipped.
    if (m_ownerDW == nullptr) return;
    if (repos) m_ownerDW->resetScrollBars();
    m_ownerDW->refreshAfterEvent(repos, true, true);
    m_ownerDW->updateCaption(false);
}

// ---- undo and redo ----

bool TPaper::eventLayerUndo(TFlowImage* flow, int32_t index, TRect& rect) {
    if (!CanLayerUndo(index) || !isUsingNewUndo()) return false;
    platform::WaitCursorScope wait;
    const bool recording = m_lists.eventMngr != nullptr && m_lists.eventMngr->isRecording();
    // Each undo step needs an event to go with it. With 3 events against 5 undo records, the undo
    // list is first asked to clean itself up, and a second warning follows if the events are still
    // behind. The undo goes ahead in either case.
    if (recording && m_lists.eventMngr->getUndoCnt() < m_lists.undoMngrEx->getUndoCnt()) {
        showWarningMsg(kMsgEventStateRepaired);
        m_lists.undoMngrEx->cleanUndoLimit();
        if (m_lists.eventMngr->getUndoCnt() < m_lists.undoMngrEx->getUndoCnt())
            showWarningMsg(kMsgEventRecordBroken);
    }
    int32_t idx = index;
    udUpdateType ut = 0;
    // The index, rectangle and flags are passed by reference, so the refresh uses idx as it stands
    // after this call rather than the caller's index.
    if (!m_lists.layerMngr->doUndo(*m_lists.undoMngrEx, idx, rect, ut)) return false;
    bool result = true;
    if (recording) {
        // The layers have already been undone here. A failure makes the result false, but the
        // refresh must still run to show the changed document.
        if (!m_lists.eventMngr->undoEvent()) {
            showWarningMsg(kMsgUndoEventFailed);
            result = false;
        }
        m_lists.eventMngr->disableEnbStat(bEvEnbF{enbTrgtObj});
    }
    refreshAfterUndo(flow, idx, rect, ut, false);
    return result;
}

bool TPaper::eventLayerRedo(TFlowImage* flow, int32_t index, TRect& rect) {
    if (!canLayerRedo(index) || !isUsingNewUndo()) return false;
    platform::WaitCursorScope wait;
    const bool recording = m_lists.eventMngr != nullptr && m_lists.eventMngr->isRecording();
    if (recording && m_lists.eventMngr->getRedoCnt() < m_lists.undoMngrEx->getRedoCnt())
        showWarningMsg(kMsgEventRecordBroken);
    int32_t idx = index;
    udUpdateType ut = 0;
    if (!m_lists.layerMngr->doRedo(*m_lists.undoMngrEx, idx, rect, ut)) return false;
    bool result = true;
    if (recording && !m_lists.eventMngr->redoEvent()) {
        showWarningMsg(kMsgRedoEventFailed);
        result = false;
    }
    refreshAfterUndo(flow, idx, rect, ut, true);
    return result;
}

void TPaper::refreshAfterUndo(TFlowImage* flow, int32_t idx, TRect& rect, udUpdateType ut,
                              bool redo) {
    // A canvas change refreshes the flow, picture and window as a whole, so the finer steps below
    // are skipped.
    if (hasUpdateFlag(ut, udutCanvas)) {
        dispatchCanvasSize(flow, idx, hasUpdateFlag(ut, udutRepos));
        if (hasUpdateFlag(ut, udutAnts)) {
            invalidateView(false);
            if (m_lists.maskMngr != nullptr) m_lists.maskMngr->createAnts(m_canvas.m_paperSize, -1);
        }
        return;
    }
    if (ActiveLayer() != idx && !hasUpdateFlag(ut, udutNoActiveLayer)) EventLayerActive(flow, idx);
    if (hasUpdateFlag(ut, udutActSize)) {
        const CLayerData* act = getActiveLayerData();
        if (act != nullptr && act->imageTC != nullptr)
            rect = TRect{0, 0, act->imageTC->width(), act->imageTC->height()};
    }
    // After a redo the active layer's flow is refreshed in every case, after an undo only if the
    // undone layer is the active one.
    if (!hasUpdateFlag(ut, udutNoRefreshFlow) && (redo || ActiveLayer() == idx)) {
        const sRect r = toRect(rect);
        RefreshFlow(flow, redo ? ActiveLayer() : idx, &r, false);
    }
    if (hasUpdateFlag(ut, udutMask)) {
        if (hasUpdateFlag(ut, udutAnts) && m_lists.maskMngr != nullptr)
            m_lists.maskMngr->createAnts(m_canvas.m_paperSize, -1);
        if (hasUpdateFlag(ut, udutLayer)) {
            // With both bits set the mask bit is dropped, so that the next block also refreshes
            // the view for the layer change. A mask change alone just invalidates the view.
            ut = udUpdateType(ut & ~udutBit(udutMask));
        } else {
            invalidateView(false);
        }
        if (IPaperToolPalette* tool = toolPalette()) tool->UpdateMaskView();
    }
    if (!hasUpdateFlag(ut, udutMask)) {
        if (!hasUpdateFlag(ut, udutNoChgView)) {
            if (hasUpdateFlag(ut, udutChgLayerView)) {
                dispatchViewFast(idx, nullptr, true);
            } else {
                TPoint ofs;
                getLayerOfs(idx, ofs);
                sRect r = toRect(rect);
                // Subtracting the layer offset turns layer coordinates into paper coordinates.
                // With an offset of (5,-3), a rectangle from (15,17) to (115,67) becomes (10,20)
                // to (110,70).
                moveRect(r, -ofs.X, -ofs.Y);
                dispatchView(idx, r);
            }
        }
        // Adding the layer bit makes the check below update the layer palette too.
        if (hasUpdateFlag(ut, udutAll)) ut = udUpdateType(ut | udutBit(udutLayer));
    }
    if (hasUpdateFlag(ut, udutLayer)) {
        if (IPaperToolPalette* tool = toolPalette()) tool->UpdateLayerView();
    }
}

bool TPaper::orgEventLayerUndo(TFlowImage* flow, int32_t index, TRect& rect) {
    if (!CanLayerUndo(index)) return false;
    platform::WaitCursorScope wait;
    CLayerData* ld = getLayerData(index);
    if (ld != nullptr) {
        // The flow is set to this layer first, because the layer's own undo is given the flow's
        // image to work with. Without a flow it gets a null pointer.
        if (flow != nullptr) flow->SetFlow(index, ld->imageTC.get(), false);
        ld->doUndo(flow != nullptr ? &flow->Image() : nullptr, rect);
    }
    dispatchView(index, toRect(rect));
    RefreshFlow(flow, index, false);
    return true;
}
