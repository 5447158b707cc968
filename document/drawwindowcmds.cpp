#include "document/drawwindowcmds.h"

#include <algorithm>

#include "document/layers/layerdata.h"
#include "document/paper.h"
#include "document/paperowner.h"
#include "document/pen/flowimage.h"
#include "document/pen/paperpixelput.h"
#include "document/undorec/undodata.h"
#include "events/eventmngr.h"
#include "foundation/channel.h"
#include "foundation/geometry.h"
#include "paint/stroke.h"
#include "paint/strokepixelfuncs.h"

namespace {

// While a command puts pixels into the document, the put routines work for its target (the
// caller hands it to prepareStrokePixelFuncs); when the target kept before is another one, it,
// the mask context and the pen state's routines of before come back at the end.
class CDocumentDrawScope {
  public:
    explicit CDocumentDrawScope(const TPaper& p)
        : m_prev(keptStrokePutTarget()), m_prevFuncs(strokePixelFuncs()) {
        m_set = !(m_prev == p.strokePutTarget());
    }
    ~CDocumentDrawScope() {
        if (!m_set) return;
        restoreStrokePutTarget(m_prev);
        setStrokePixelFuncs(m_prevFuncs);
    }
    CDocumentDrawScope(const CDocumentDrawScope&) = delete;
    CDocumentDrawScope& operator=(const CDocumentDrawScope&) = delete;

  private:
    SStrokePutTarget m_prev;
    IStrokePixelFuncs* m_prevFuncs;
    bool m_set = false;
};

// The delete routine in strokePut32, the routines locked and the pen's screen tone off while
// a delete fills; each given back on every way out.
class CSelectDeleteScope {
  public:
    explicit CSelectDeleteScope(TStroke& s)
        : m_stroke(s), m_tone(s.getUseTone()), m_put(strokePut32), m_locked(pixelFuncsLocked) {
        s.switchScreenTone(false, false);
        strokePut32 = put32SelectDelete;
        pixelFuncsLocked = true;
    }
    ~CSelectDeleteScope() {
        pixelFuncsLocked = m_locked;
        strokePut32 = m_put;
        m_stroke.switchScreenTone(m_tone, false);
    }
    CSelectDeleteScope(const CSelectDeleteScope&) = delete;
    CSelectDeleteScope& operator=(const CSelectDeleteScope&) = delete;

  private:
    TStroke& m_stroke;
    bool m_tone;
    fptrStrokePut32 m_put;
    bool m_locked;
};

}  // namespace

bool canDeleteWithSelect(const TPaper& paper) {
    return paper.hasActiveMaskImage() && paper.getEnbMask();
}

bool doSelectFill(TPaper& paper, TFlowImage* flow, int32_t idx, uint32_t color, bool undo,
                  bool rec) {
    if (rec) {
        IPaperOwner* dw = paper.ownerDrawWindow();
        if (dw != nullptr && !dw->canAcceptEditCmd(true, false, true)) return false;
    }
    const bool ok = paper.eventFillAll(flow, idx, color, undo, rec);
    paper.UpdateView(true);
    return ok;
}

bool doSelectDelete(TPaper& paper, TFlowImage* flow, int32_t idx, uint32_t color, bool undo,
                    bool rec) {
    if (!canDeleteWithSelect(paper)) return false;
    TStroke* stroke = dynamic_cast<TStroke*>(paper.getActiveStroke());
    if (stroke == nullptr) return false;
    const CDocumentDrawScope window(paper);
    // The routines as the pen state and the document ask, before the delete routine replaces
    // the positional put.
    prepareStrokePixelFuncs(*stroke, paper.strokePutTarget());
    bool ok = false;
    {
        const CSelectDeleteScope deleting(*stroke);
        ok = doSelectFill(paper, flow, idx, color, undo, false);
        if (ok && rec && paper.eventMngr() != nullptr) {
            const uint32_t old = stroke->getDrawColor();
            stroke->SetDrawColor(color);
            paper.syncStroke();
            paper.eventMngr()->pushEventFillCmd(idx, color, sFPos{}, sFPos{}, 5);
            stroke->SetDrawColor(old);
        }
    }
    return ok;
}

bool bltFlowToImage(TPaper& paper, TFlowImage& flow, int32_t id, const sBox& box) {
    sPos dpos{box.x, box.y};
    sBox b = box;
    return paper.bltToLayer(id, flow.Image(), dpos, b, 255);
}

namespace {

// The box of the layer's paper position, for the view and the thumbnails.
sBox paperBoxOf(const TPaper& paper, int32_t idx, const sBox& box) {
    TPoint pos{box.x, box.y};
    paper.convLayerPosToVramPos(idx, pos);
    return sBox{pos.X, pos.Y, box.w, box.h};
}

}  // namespace

void dispatchFontAlpha(TPaper& paper, TFlowImage& flow, int32_t idx, TStroke& stroke,
                       const sBox& box, bool undo) {
    if (undo) paper.UndoStockPart(stroke.m_drawLayer, box.x, box.y, box.w, box.h, udcnImageFont);
    paper.flowBltAlphaStd(flow, stroke, box);
    bltFlowToImage(paper, flow, stroke.m_drawLayer, box);
    paper.UpdateVRAMPart(paperBoxOf(paper, idx, box), true, true);
    paper.UpdateView(true);
}

bool doFontDraw(TPaper& paper, TFlowImage& flow, TStroke& strk, const sBox* box, bool trgtMask,
                bool undo) {
    const int32_t idx = strk.m_drawLayer;
    const CLayerData* ld = paper.getLayerData(idx);
    if (ld == nullptr || ld->imageTC == nullptr || flow.LayerIndex() != idx) return false;
    // The box as far as it lies on the layer and in the alpha (a played box may lie anywhere).
    sBox b;
    if (box != nullptr) {
        b = *box;
    } else {
        sRect r;
        if (!flow.Alpha().findRect(r)) return false;
        b = rectToBox(r);
    }
    const sSize a = flow.Alpha().FPSZ();
    if (!clipBoxToSize(b, std::min(a.x, ld->imageTC->width()),
                       std::min(a.y, ld->imageTC->height())))
        return false;

    const CDocumentDrawScope window(paper);
    prepareStrokePixelFuncs(strk, paper.strokePutTarget());
    bool ok = true;
    if (trgtMask) {
        ok = paper.eventSelectText(&flow, idx, b, undo);
    } else {
        dispatchFontAlpha(paper, flow, idx, strk, b, undo);
        // The thumbnails of the paper box the text changed (the box placed as the view's).
        paper.PreviewRefresh(false, idx, paperBoxOf(paper, idx, b));
        flow.clearAlpha();
    }
    paper.invalidateView(false);
    return ok;
}
