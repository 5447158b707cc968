// The document's stroke entries and paint levels: which engine generation draws the strokes,
// the stroke managers of levels 4 and 5, and the begin, add and end of a stroke at each level.

#include "document/image/blockvmtc.h"
#include "document/layers/layerdata.h"
#include "document/paper.h"
#include "document/pen/flowimage.h"
#include "document/pen/paperpixelput.h"
#include "paint/stroke.h"

// ---- managers and renderers ----

IStrokeRender4* TPaper::getActivePenRender() const {
    // While the window plays back events its own engine is used, even if that engine is null; the
    // application's engine serves only outside playback. The result can be null, so callers check
    // it.
    if (m_ownerDW != nullptr && m_ownerDW->eventPlaying()) return m_ownerDW->playPenRender();
    return m_app != nullptr ? m_app->FpenRender() : nullptr;
}

IStrokeRender5* TPaper::getActivePenRender5() const {
    if (m_ownerDW != nullptr && m_ownerDW->eventPlaying()) return m_ownerDW->playPenRender5();
    return m_app != nullptr ? m_app->FPenRender5() : nullptr;
}

// Levels 1 and 2 decide by the stroke's draw mode, levels 4 and 5 by whether the active engine has
// its first renderer enabled. A missing engine or any other level gives false. EventStrokeEnd
// relies on the answer to decide whether the flow's alpha must be cleared.
bool TPaper::isUsingAlphaPaint(const TStroke& stroke) const {
    switch (m_strokes.actPaintLevel) {
        case PAINT_LEVEL_pV1:
        case PAINT_LEVEL_pV2:
            return stroke.m_drawMode == DM_PEN || stroke.m_drawMode == DM_BLUR2;
        case PAINT_LEVEL_pV4: {
            const IStrokeRender* r = getActivePenRender();
            return r != nullptr && r->isEnbRender1();
        }
        case PAINT_LEVEL_pV5: {
            const IStrokeRender* r = getActivePenRender5();
            return r != nullptr && r->isEnbRender1();
        }
    }
    return false;
}

// ---- draw procedures ----

void drawProcPV1(TPaper& paper, TFlowImage& flow, TStroke& stroke) {
    paper.Draw(flow, stroke);
}

void drawProcPV2(TPaper& paper, TFlowImage& flow, TStroke& stroke) {
    paper.Draw2(flow, stroke);
}

void drawProcPV4(TPaper& paper, TFlowImage& flow, TStroke& stroke) {
    paper.Draw4(flow, stroke);
}

void drawProcPV5(TPaper& paper, TFlowImage& flow, TStroke& stroke) {
    paper.Draw5(flow, stroke);
}

// Compares the stored function itself, not the paint level, so everything except drawProcPV1
// counts as new, a null pointer included.
bool TPaper::isDrawProcNew() const {
    return m_strokes.m_fnDraw != drawProcPV1;
}

// Draws with whichever manager is active at the moment. The target and the stroke are set again
// before each stroker() call, so the manager works on the flow and stroke passed in here and not
// on those of an earlier call.
void TPaper::Draw4(TFlowImage& flow, TStroke& stroke) {
    if (m_strokes.strokeMngr == nullptr) return;
    m_strokes.strokeMngr->setTarget(&flow, this);
    m_strokes.strokeMngr->setObject(&stroke, true);
    m_strokes.strokeMngr->stroker();
}

// Level 5 needs no drawing code of its own: the active manager carries the difference between the
// two levels.
void TPaper::Draw5(TFlowImage& flow, TStroke& stroke) {
    Draw4(flow, stroke);
}

// ---- paint levels ----

void TPaper::changeDrawProc(fptrDraw fn, ePaintLevel lv) {
    m_strokes.m_fnDraw = fn;
    // Documents of the oldest level keep no document undo.
    if (fn == drawProcPV1) freeUndoMngr();
    // The maximum only rises here, while the active level follows every call. With a maximum of
    // pV5, choosing pV2 leaves the maximum at pV5 and sets the active level to pV2.
    if (lv > m_strokes.maxPaintLevel) m_strokes.maxPaintLevel = lv;
    m_strokes.actPaintLevel = lv;
}

void TPaper::useDrawProcPV1() {
    changeDrawProc(drawProcPV1, PAINT_LEVEL_pV1);
}

void TPaper::useDrawProcPV2() {
    changeDrawProc(drawProcPV2, PAINT_LEVEL_pV2);
}

void TPaper::useDrawProcPV4() {
    changeDrawProc(drawProcPV4, PAINT_LEVEL_pV4);
}

void TPaper::useDrawProcPV5() {
    changeDrawProc(drawProcPV5, PAINT_LEVEL_pV5);
}

// Moves a document off the oldest level. The draw procedure is changed first and the undo manager
// created after it, then all layer alpha and the active flow's alpha become opaque, and last the
// managers of the newer levels are started.
void TPaper::changePaintModePV1toPV2() {
    useDrawProcPV2();
    createUndoMngr();
    // The selections of the oldest edition give way to the masks.
    freeSelectMng();
    // MaxLayer() is itself a valid index, hence the inclusive bound; layers without data are
    // skipped.
    for (int32_t i = 0; i <= MaxLayer(); ++i) {
        if (CLayerData* ld = getLayerData(i)) ld->fillAlpha(255);
    }
    if (TFlowImage* flow = getActiveFlow()) flow->Alpha().PixelFill(255);
    // Set directly because changeDrawProc never lowers the maximum. A value above pV4 left here
    // would make startPaintModePV5 return at once without creating managers.
    m_strokes.maxPaintLevel = PAINT_LEVEL_pV2;
    m_strokes.actPaintLevel = PAINT_LEVEL_pV2;
    startPaintModePV5();
}

// Creates the managers of levels 4 and 5 once. A maximum above pV4 marks them as present, so later
// calls return true without doing anything. The result is false when either manager could not be
// made.
bool TPaper::startPaintModePV5() {
    if (m_strokes.maxPaintLevel > PAINT_LEVEL_pV4) return true;
    TStroke* stroke = getActiveTStroke();
    if (m_app != nullptr) {
        m_strokes.strokeMngr5 =
            m_app->createStrokeMngr(PAINT_LEVEL_pV5, stroke, getActivePenRender5());
        m_strokes.strokeMngr4 =
            m_app->createStrokeMngr(PAINT_LEVEL_pV4, stroke, getActivePenRender());
    }
    const bool both = m_strokes.strokeMngr4 != nullptr && m_strokes.strokeMngr5 != nullptr;
    // The maximum rises only when both managers exist. If one is missing it stays as it was, and a
    // later call tries to create both again.
    if (both) m_strokes.maxPaintLevel = PAINT_LEVEL_pV5;
    if (m_app != nullptr) switchPaintLevel(m_app->paintLevel());
    dispatchStrokeMngr(true);
    if (m_strokes.strokeMngr4 != nullptr) m_strokes.strokeMngr4->setObject(stroke, false);
    if (m_strokes.strokeMngr5 != nullptr) m_strokes.strokeMngr5->setObject(stroke, false);
    return both;
}

void TPaper::closePaintModePV5() {
    if (m_strokes.strokeMngr == nullptr) return;
    // The active pointer is cleared before the two managers are released, so it never refers to
    // one that is gone.
    m_strokes.strokeMngr = nullptr;
    m_strokes.strokeMngr5.reset();
    m_strokes.strokeMngr4.reset();
    // Both levels are assigned directly, as changeDrawProc can't lower the maximum. With the
    // maximum back at pV2, startPaintModePV5 will build the managers anew. An active level of pV1
    // is left alone.
    m_strokes.maxPaintLevel = PAINT_LEVEL_pV2;
    if (m_strokes.actPaintLevel > PAINT_LEVEL_pV2) m_strokes.actPaintLevel = PAINT_LEVEL_pV2;
}

// ---- managers ----

void TPaper::dispatchStrokeMngr(bool act) {
    // The event manager is told of the change in every case; the stroke settings are synced only
    // on request and outside playback.
    if (m_lists.eventMngr != nullptr) m_lists.eventMngr->updateStrokeMngr();
    const bool playing = m_ownerDW != nullptr && m_ownerDW->eventPlaying();
    if (act && !playing) syncStroke();
}

void TPaper::syncStroke() {
    if (m_strokes.strokeMngr == nullptr) return;
    if (m_ownerDW != nullptr && m_ownerDW->eventPlaying()) return;
    // Both managers are synced, not just the active one, so a switch between levels 4 and 5
    // doesn't meet stale settings.
    if (m_strokes.strokeMngr4 != nullptr) m_strokes.strokeMngr4->syncStroke();
    if (m_strokes.strokeMngr5 != nullptr) m_strokes.strokeMngr5->syncStroke();
}

// Gives both managers their engine and the active stroke again. The engines are looked up on each
// call, so a call after playback starts or stops moves the managers to the engine that now
// applies.
void TPaper::setActiveObject() {
    if (m_strokes.strokeMngr4 == nullptr || m_strokes.strokeMngr5 == nullptr) return;
    TStroke* stroke = getActiveTStroke();
    m_strokes.strokeMngr4->setRender(getActivePenRender());
    m_strokes.strokeMngr4->setObject(stroke, false);
    m_strokes.strokeMngr5->setRender(getActivePenRender5());
    m_strokes.strokeMngr5->setObject(stroke, false);
}

// Detaches both managers from their engine and stroke but keeps them alive; setActiveObject
// attaches them again.
void TPaper::resetStrokeManagers() {
    if (m_strokes.strokeMngr4 == nullptr || m_strokes.strokeMngr5 == nullptr) return;
    for (IPaperStrokeMngr* m : {m_strokes.strokeMngr4.get(), m_strokes.strokeMngr5.get()}) {
        m->setRender(nullptr);
        m->setObject(nullptr, false);
    }
}

// ---- stroke entries ----

namespace {

// The window's nowStroking cleared when the scope ends, however it ends.
class CStrokingEndScope {
  public:
    explicit CStrokingEndScope(IPaperOwner* owner) : m_owner(owner) {}
    ~CStrokingEndScope() {
        if (m_owner != nullptr) m_owner->setNowStroking(false);
    }
    // A copy would clear the flag at its own end, while the stroke's scope could still be running.
    CStrokingEndScope(const CStrokingEndScope&) = delete;
    CStrokingEndScope& operator=(const CStrokingEndScope&) = delete;

  private:
    IPaperOwner* m_owner;
};

void startStroking(IPaperOwner* owner) {
    if (owner == nullptr) return;
    owner->setNowStroking(true);
    // Starts from zero so that the first added sample makes the count 1; the begin point itself
    // isn't counted.
    owner->setCntStroking(0);
}

void countStroking(IPaperOwner* owner) {
    if (owner != nullptr) owner->setCntStroking(owner->cntStroking() + 1);
}

}  // namespace

void TPaper::EventStrokeBeginOld(TFlowImage& flow, TStroke& stroke, float x, float y, float p,
                                 bool undo) {
    if (undo && m_lists.eventMngr != nullptr) m_lists.eventMngr->pushEventStrokeBegin(x, y, p);
    setFlow(&flow, stroke.m_drawLayer, false);
    stroke.InitBeginStrokeOld(*this, x, y, p, flow.Image());
    m_strokes.m_bDirWold = -1;
    prepareStrokePixelFuncs(stroke, strokePutTarget());
    startStroking(m_ownerDW);
}

void TPaper::eventStrokeBegin(TFlowImage& flow, TStroke& stroke, float x, float y, float p,
                              bool undo) {
    if (undo && m_lists.eventMngr != nullptr) m_lists.eventMngr->pushEventStrokeBegin(x, y, p);
    setFlow(&flow, stroke.m_drawLayer, false);
    // Unlike the old entry, this one also passes the flow's view position to the stroke.
    stroke.initBeginStroke(*this, flow.Image(), flow.viewPos, x, y, p);
    m_strokes.m_bDirWold = -1;
    prepareStrokePixelFuncs(stroke, strokePutTarget());
    startStroking(m_ownerDW);
}

// Shared by levels 4 and 5, whose difference lies in the active manager. reset() binds the layer,
// flow, paper and stroke, and must come before start(), which takes the first sample. Without a
// manager the rest of the setup still runs.
void TPaper::beginManagedStroke(TFlowImage& flow, TStroke& stroke, float x, float y, float p,
                                bool undo) {
    setFlow(&flow, stroke.m_drawLayer, false);
    if (m_strokes.strokeMngr != nullptr) {
        m_strokes.strokeMngr->reset(stroke.m_drawLayer, &flow, this, &stroke);
        const SStrokeData sd{x, y, p};
        m_strokes.strokeMngr->start(sd);
    }
    m_strokes.m_bDirWold = -1;
    prepareStrokePixelFuncs(stroke, strokePutTarget());
    // Recorded after the managers started, unlike the oldest levels.
    if (undo && m_lists.eventMngr != nullptr) m_lists.eventMngr->pushEventStrokeBegin(x, y, p);
    startStroking(m_ownerDW);
}

void TPaper::eventStrokeBegin4(TFlowImage& flow, TStroke& stroke, float x, float y, float p,
                               bool undo) {
    beginManagedStroke(flow, stroke, x, y, p, undo);
}

void TPaper::eventStrokeBegin5(TFlowImage& flow, TStroke& stroke, float x, float y, float p,
                               bool undo) {
    beginManagedStroke(flow, stroke, x, y, p, undo);
}

void TPaper::EventStrokeAdd(TFlowImage& flow, TStroke& stroke, float mx, float my, float Press,
                            platform::DeviceContext* dc, bool undo) {
    if (undo && m_lists.eventMngr != nullptr) m_lists.eventMngr->pushEventStrokeAdd(mx, my, Press);
    countStroking(m_ownerDW);
    stroke.AddStroke(mx, my, Press);
    // The sample is already in the stroke here, so the draw procedure includes it; the box to
    // refresh is asked for only after that.
    if (m_strokes.m_fnDraw != nullptr) m_strokes.m_fnDraw(*this, flow, stroke);
    sBox box;
    stroke.GetMinimumMoveRange(box);
    refreshStrokeBox(flow, dc, box, stroke);
}

// Here the sample goes to the manager and not to the stroke. The draw procedure then leads through
// Draw4 back to the same manager, which draws it and afterwards reports the box to refresh.
void TPaper::addManagedSample(TFlowImage& flow, TStroke& stroke, const SStrokeData& sd,
                              platform::DeviceContext* dc) {
    if (m_strokes.strokeMngr != nullptr) m_strokes.strokeMngr->add(sd);
    if (m_strokes.m_fnDraw != nullptr) m_strokes.m_fnDraw(*this, flow, stroke);
    sBox box;
    if (m_strokes.strokeMngr != nullptr) m_strokes.strokeMngr->getUpdateBox(box);
    refreshStrokeBox(flow, dc, box, stroke);
}

void TPaper::eventStrokeAdd4(TFlowImage& flow, TStroke& stroke, float x, float y, float p,
                             platform::DeviceContext* dc, bool undo) {
    if (undo && m_lists.eventMngr != nullptr) m_lists.eventMngr->pushEventStrokeAdd(x, y, p);
    countStroking(m_ownerDW);
    addManagedSample(flow, stroke, SStrokeData{x, y, p}, dc);
}

void TPaper::eventStrokeAdd5(TFlowImage& flow, TStroke& stroke, float x, float y, float p,
                             platform::DeviceContext* dc, bool undo) {
    // A sample is recorded and counted once, however many passes the pen-up below makes of it.
    if (undo && m_lists.eventMngr != nullptr) m_lists.eventMngr->pushEventStrokeAdd(x, y, p);
    countStroking(m_ownerDW);
    const SStrokeData sd{x, y, p};
    if (p != 0) {
        addManagedSample(flow, stroke, sd, dc);
        return;
    }
    // Pen up: the sample goes in once for each point the smoothing holds back, and once more.
    const int32_t n = m_strokes.strokeMngr != nullptr ? m_strokes.strokeMngr->getSmoothLevel() : -1;
    // The bound is inclusive: a smoothing level of 3 gives four passes, 0 gives one, and -1, used
    // when there is no manager, gives none. The 64-bit counter keeps the loop finite even for the
    // largest 32-bit level.
    for (int64_t i = 0; i <= int64_t(n); ++i) addManagedSample(flow, stroke, sd, dc);
}

// Moves the finished stroke from the flow into its layer, for all levels. Returns the box in layer
// coordinates, which the callers use to clear the flow's alpha.
sBox TPaper::finishStroke(TFlowImage& flow, TStroke& stroke, const sBox& box, bool undo) {
    const int32_t idx = stroke.m_drawLayer;
    sBox lbox = toLayerBox(idx, box);
    if (undo) {
        // The end event is pushed before the box is tested, and its result tells retractEvent
        // whether there was an end to take back.
        const bool recorded =
            m_lists.eventMngr != nullptr && m_lists.eventMngr->pushEventStrokeEnd();
        if (lbox.w <= 0 || lbox.h <= 0) {
            // A stroke that put no dab changes no pixel: it leaves neither an event nor an
            // undo step, and the history stays as it was.
            retractEvent(recorded);
        }
    }
    // The flow replaces the layer's pixels under the box; only the blocks where it differs from
    // them change, so only those are stocked and written, and a block the flow left as it was
    // gets no memory.
    CLayerData* ld = getLayerData(idx);
    // One list serves both the undo stock and the copy, so undo holds the same blocks that get
    // overwritten. It stays empty when the layer or its image is missing.
    std::vector<TPoint> changed;
    if (ld != nullptr && ld->imageTC != nullptr)
        ld->imageTC->findChangedBlocks(flow.Image(), sPos{lbox.x, lbox.y}, lbox, changed);
    // The layer's old pixels are stocked before the flow replaces them.
    if (undo && lbox.w > 0 && lbox.h > 0) undoStockBlocks(idx, lbox, changed, udcnImageStroke);
    if (ld != nullptr && ld->imageTC != nullptr)
        ld->imageTC->copyBlocksFrom(flow.Image(), sPos{lbox.x, lbox.y}, lbox, changed);
    return lbox;
}

void TPaper::EventStrokeEnd(TFlowImage& flow, TStroke& stroke, platform::DeviceContext* dc,
                            sBox& box, bool undo) {
    // Declared first so that it is destroyed last: the window counts as stroking until the layer,
    // alpha and screen are done, also when an exception leaves the function.
    const CStrokingEndScope ending(m_ownerDW);
    stroke.GetMinimumStrokeRange(box);
    const sBox lbox = finishStroke(flow, stroke, box, undo);
    // Done after the pixels reached the layer, so the next stroke doesn't start with this one's
    // alpha.
    if (isUsingAlphaPaint(stroke)) flow.Alpha().fillBox(lbox, 0);
    if (m_state.m_paperMode == PM_NETWORK) {
        // A copy is refreshed, so the caller gets back the stroke's own range whatever the refresh
        // does to its box.
        sBox b = box;
        refreshStrokeBox(flow, dc, b, stroke);
    }
}

void TPaper::endManagedStroke(TFlowImage& flow, TStroke& stroke, sBox& box, bool undo) {
    const CStrokingEndScope ending(m_ownerDW);
    // Takes the box of the whole stroke, where adding a sample uses only the update box. Without a
    // manager, box keeps the value the caller passed in.
    if (m_strokes.strokeMngr != nullptr) m_strokes.strokeMngr->getUpdateAllBox(box);
    const sBox lbox = finishStroke(flow, stroke, box, undo);
    if (m_strokes.strokeMngr != nullptr) {
        // The alpha is cleared under the layer box while the manager still has the stroke open;
        // endStroke() comes last.
        m_strokes.strokeMngr->clearFlowAlpha(&lbox, false);
        m_strokes.strokeMngr->endStroke();
    }
}

void TPaper::eventStrokeEnd4(TFlowImage& flow, TStroke& stroke, platform::DeviceContext* /*dc*/,
                             sBox& box, bool undo) {
    // Nothing is refreshed at the end, as each added sample has already refreshed its own box.
    endManagedStroke(flow, stroke, box, undo);
}

void TPaper::eventStrokeEnd5(TFlowImage& flow, TStroke& stroke, platform::DeviceContext* /*dc*/,
                             sBox& box, bool undo) {
    endManagedStroke(flow, stroke, box, undo);
}
