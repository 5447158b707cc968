/*
 * Runs a filter kernel over one layer, either for good or as a preview that can be taken back.
 * SetParams gathers layer, mask, rectangle and backup; Filter packs them into the kernel's
 * parameter block, and filterOrRestore wraps Filter so that a failed kernel ends with the backup's
 * pixels. EventFilter goes on through runFinal to the refresh, the event and the undo step, in
 * that order. Updates instead notes the touched area in DirtyRect, which Recovery copies back from
 * FBkupTC. Both paths need that backup: once PushUndo has handed it over, CheckParams fails until
 * SetParams has run again.
 */
#include "filters/flt4core.h"

#include <algorithm>
#include <limits>
#include <new>

#include "base/warningbox.h"
#include "document/eventmessages.h"
#include "document/layers/layerdata.h"
#include "document/masks/maskdata.h"
#include "document/paper.h"
#include "document/pen/flowimage.h"
#include "document/undorec/undodata.h"
#include "events/eventmngr.h"
#include "filters/geomframe.h"
#include "foundation/geometry.h"
#include "platform/cursor.h"

namespace {

// Takes a 64-bit sum, so the addition itself cannot overflow, and holds the result at the limit:
// 2147483647 + 10 gives 2147483647 instead of a negative coordinate that would turn the rectangle
// inside out.
int32_t saturate(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()));
}

// r moved by (dx, dy), each coordinate kept in the int32 range.
sRect offsetRect(const sRect& r, int64_t dx, int64_t dy) {
    return {saturate(r.x0 + dx), saturate(r.y0 + dy), saturate(r.x1 + dx), saturate(r.y1 + dy)};
}

// A layer-local rectangle of layer in document coordinates, and back.
sRect layerToDoc(const CLayerData& layer, const sRect& r) {
    // With viewPos.X = 30, layer column 50 is document column 20. The widening comes before the
    // minus sign, since the lowest int32 value has no int32 negative.
    return offsetRect(r, -int64_t(layer.viewPos.X), -int64_t(layer.viewPos.Y));
}
sRect docToLayer(const CLayerData& layer, const sRect& r) {
    return offsetRect(r, layer.viewPos.X, layer.viewPos.Y);
}

}  // namespace

// ---- free routines ----------------------------------------------------------------------------

bool getFilterRect(const CLayerData& layer, const CMaskData* mask, sRect& rect) {
    // Every false return leaves rect as the caller passed it.
    if (layer.imageTC == nullptr) return false;
    const sRect whole{0, 0, layer.imageTC->width(), layer.imageTC->height()};
    // A mask without content means that nothing is selected, and then the filter takes the whole
    // layer.
    if (!hasMask(mask)) {
        rect = whole;
        return true;
    }
    sRect found;
    if (!mask->maskTC->findRect(found)) return false;
    // From mask to document to layer in one step: the mask's viewPos comes off, the layer's goes
    // on. Mask column 10 with a mask viewPos.X of 4 and a layer viewPos.X of 30 becomes 10 - 4 +
    // 30 = 36.
    const sRect m = offsetRect(found, int64_t(layer.viewPos.X) - mask->viewPos.X,
                               int64_t(layer.viewPos.Y) - mask->viewPos.Y);
    // Cut to the layer; a box that only touches its edge is kept, with no width or height.
    const sRect r{std::max(m.x0, whole.x0), std::max(m.y0, whole.y0), std::min(m.x1, whole.x1),
                  std::min(m.y1, whole.y1)};
    // On a layer 100 wide, a box over columns 100 to 120 gives x0 = 100 and x1 = 100 and is kept
    // without width; one that starts at 101 gives 101 > 100 and is refused.
    if (r.x0 > r.x1 || r.y0 > r.y1) return false;
    rect = r;
    return true;
}

std::unique_ptr<CBlockVMTC> backupLayerImage(const CLayerData& layer) {
    if (layer.imageTC == nullptr) return nullptr;
    const CBlockVMTC& src = *layer.imageTC;
    // Running out of memory here becomes nullptr, so SetParams has a single kind of failure to
    // test.
    try {
        // Block by block: uncommitted blocks stay uncommitted, the memory is copied on every
        // core; a block that cannot get memory fails the copy.
        auto copy = std::make_unique<CBlockVMTC>(src.width(), src.height());
        if (!copy->isEnable() || !copy->simpleCopy(src)) return nullptr;
        return copy;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void updateAfterFilter(TFlowImage* flow, IFltWindow* dw, int32_t idx) {
    if (dw == nullptr) return;
    TPaper* paper = dw->paper();
    // The modified mark is set before the paper is tested, so a window without a document gets it
    // too.
    dw->setModified(true);
    if (paper == nullptr) return;
    paper->updatePreview(idx);
    // The last argument is true here but false in SetParams: the flow image already holds this
    // layer, yet with the pixels from before the filter, so it has to be loaded again.
    paper->setFlow(flow, idx, true);
    const CLayerData* layer = paper->getLayerData(idx);
    sRect r;
    if (layer != nullptr && getFilterRect(*layer, paper->getActiveMaskData(), r))
        dw->dispatchViewFast(idx, layerToDoc(*layer, r), true);
    dw->UpdateNavigatorView();
    dw->UpdateLayerView();
}

// ---- set-up -----------------------------------------------------------------------------------

CFlt4Core::CFlt4Core() {
    InitParams();
}

CFlt4Core::CFlt4Core(IFltWindow* dw, TFlowImage* flow, int32_t idx, fptrFilter4 fn, bool undo) {
    InitParams();
    SetParams(dw, flow, idx, fn, undo);
}

CFlt4Core::~CFlt4Core() = default;

void CFlt4Core::InitParams() {
    FDrawWindow = nullptr;
    FFlowImage = nullptr;
    FLayerIndex = -1;
    FLayerData = nullptr;
    FMaskData = nullptr;
    FMaskRect = sRect{};
    FBkupTC.reset();
    Push = true;
    FDirty = false;
    DirtyRect = sRect{};
    fnFilter = nullptr;
}

bool CFlt4Core::SetParams(IFltWindow* dw, TFlowImage* flow, int32_t idx, fptrFilter4 fn,
                          bool undo) {
    FDrawWindow = dw;
    FFlowImage = flow;
    FLayerIndex = idx;
    TPaper* paper = dw != nullptr ? dw->paper() : nullptr;
    if (paper == nullptr) return false;
    FLayerData = paper->getLayerData(idx);
    if (FLayerData == nullptr) return false;
    // The kernels read the layer from the flow image: it must hold this layer (an undo can
    // leave it holding another one in part).
    paper->setFlow(flow, idx, false);
    FMaskData = paper->getActiveMaskData();
    // Settled before the backup is made, so a selection that misses the layer costs no copy of the
    // image.
    if (!getFilterRect(*FLayerData, FMaskData, FMaskRect)) return false;
    AttachFilter(fn);
    Push = undo;
    // Copies the layer's present pixels, which become the state that previews, failed runs and
    // undo return to. A preview still on the layer at this point would become part of the backup.
    FBkupTC = backupLayerImage(*FLayerData);
    if (FBkupTC == nullptr) return false;
    return CheckParams();
}

// An empty selection still needs a mask object: the pointer must be set, and hasMask in
// makeFlt4Params deals with its lack of content.
bool CFlt4Core::CheckParams() const {
    return FDrawWindow != nullptr && FFlowImage != nullptr && FLayerData != nullptr &&
           FMaskData != nullptr && fnFilter != nullptr && FBkupTC != nullptr && FLayerIndex >= 0;
}

// ---- kernel calls -----------------------------------------------------------------------------

sRect CFlt4Core::kernelRect(const sRect* viewRect) const {
    // A filter rectangle over columns 10 to 60 with a view over columns 40 to 200 leaves 40 to 60
    // for the kernel.
    sRect r = FMaskRect;
    // No overlap: an empty rectangle, which the kernel refuses.
    if (viewRect != nullptr && !clipRect(r, *viewRect)) r = sRect{};
    return r;
}

bool CFlt4Core::makeFlt4Params(sFlt4Params& params, const sRect* viewRect) {
    if (!CheckParams() || FLayerData->imageTC == nullptr) return false;
    params = sFlt4Params{};
    params.layerTC = FLayerData->imageTC.get();
    params.layerMode = FLayerData->mode;
    params.layerPos = FLayerData->viewPos;
    params.layerPrt = FLayerData->maskProtected;
    params.maskData = FMaskData;
    params.maskRect = FMaskRect;
    params.bkupTC = FBkupTC.get();
    params.flowTC = &FFlowImage->Image();
    params.flowCh = &FFlowImage->Alpha();
    params.dstRect = kernelRect(viewRect);
    // Has to agree with getFilterRect: where that took the whole layer for want of mask content,
    // the strength must be 255 at every pixel.
    params.fnEffectMask = hasMask(FMaskData) ? maskValueOnLayer : maskValueFull;
    // The flow image may be larger than the layer, and what it holds past the layer's edges is
    // left from layers loaded before: the kernels, which clamp at their source's edges, get
    // the layer's part alone, so that a filter gives the same on any flow image (a replay's).
    const TMTC& flow = FFlowImage->Image();
    // A flow image smaller than the layer on either side cannot supply a part of the layer's size,
    // so it goes to the kernel as it is.
    if (flow.m_dwWidth < params.layerTC->width() || flow.m_dwHeight < params.layerTC->height())
        return true;
    params.flowTC = layerSizedSource(params, FFlowScratch);
    return params.flowTC != nullptr;
}

// A std::bad_alloc from the kernel passes straight through here; filterOrRestore is the caller
// that catches it and repairs the layer. A direct call gets neither.
bool CFlt4Core::Filter(const void* argp, int32_t args, const sRect* viewRect) {
    sFlt4Params params;
    if (!makeFlt4Params(params, viewRect)) return false;
    return fnFilter(&params, argp, args);
}

// ---- the final run ----------------------------------------------------------------------------

bool CFlt4Core::filterOrRestore(const void* argp, int32_t args, const sRect* viewRect) {
    // Tested here as well as in Filter, because the repair below uses the layer, the backup and
    // the window without further tests.
    if (!CheckParams()) return false;
    bool ran = false;
    bool noMemory = false;
    try {
        ran = Filter(argp, args, viewRect);
    } catch (const std::bad_alloc&) {
        noMemory = true;
    }
    if (ran) return true;
    // The kernel may have written part of its rectangle before it stopped.
    const sRect r = kernelRect(viewRect);
    if (r.x0 < r.x1 && r.y0 < r.y1) {
        sPos dpos = r._p0();
        sBox box = rectToBox(r);
        FLayerData->imageTC->copyArea(*FBkupTC, dpos, box);
    }
    // Comes after the copy, so the document's handler runs with the layer already whole.
    if (noMemory) FDrawWindow->paper()->err_memHandler();
    return false;
}

template <class PushFn>
bool CFlt4Core::runFinal(const void* obj, int32_t len, PushFn&& push) {
    // The wait cursor lasts until this scope ends, through the refresh and the recording. A
    // preview is not put back here, while kernels such as convolveRect blend onto the layer's
    // present pixels, so a preview has to be reverted before a final run.
    const platform::WaitCursorScope wait;
    if (!filterOrRestore(obj, len, nullptr)) return false;
    updateAfterFilter(FFlowImage, FDrawWindow, FLayerIndex);
    // The undo step does not depend on the event, since the pixels have changed either way, and
    // its result does not alter the answer. PushUndo gives the backup away, so it comes last; with
    // Push false the backup stays and the core can run again.
    if (Push) {
        if (!push()) reportEventNotRecorded();
        PushUndo();
    }
    return true;
}

bool CFlt4Core::EventFilter(uint8_t code) {
    return runFinal(nullptr, 0, [&] { return PushEvent(code); });
}

// The length follows from the shape and is not read from obj: 8 bytes for two values, 16 for four
// and 24 for six, 4 bytes a value.
bool CFlt4Core::EventFilter(uint8_t code, const sFltObj2* obj) {
    return runFinal(obj, 8, [&] { return PushEvent(code, obj); });
}

bool CFlt4Core::EventFilter(uint8_t code, const sFltObj4* obj) {
    return runFinal(obj, 16, [&] { return PushEvent(code, obj); });
}

bool CFlt4Core::EventFilter(uint8_t code, const sFltObj6* obj) {
    return runFinal(obj, 24, [&] { return PushEvent(code, obj); });
}

bool CFlt4Core::EventFilter(uint8_t code, const sFltObjComplex* obj) {
    return runFinal(obj, kFltObjComplexLen, [&] { return PushEvent(code, obj); });
}

bool CFlt4Core::EventFilter(uint8_t code, const SFltFloor* obj) {
    return runFinal(obj, kFltFloorLen, [&] { return PushEvent(code, obj); });
}

// ---- recording --------------------------------------------------------------------------------

CEventMngr* CFlt4Core::recorder() const {
    TPaper* paper = FDrawWindow != nullptr ? FDrawWindow->paper() : nullptr;
    return paper != nullptr ? paper->eventMngr() : nullptr;
}

void CFlt4Core::reportEventNotRecorded() const {
    // A write that failed inside the recorder broke the stream and was reported there (a
    // stream already broken was reported when it broke); a recorder that is not recording, or
    // a document without one, records nothing at all.  A refusal while recording is reported
    // here.
    const CEventMngr* m = recorder();
    if (m == nullptr || m->isStreamBroken() || !m->isRecording()) return;
    showWarningMsg(kMsgEventRecordBroken);
}

// Uses the window and its paper untested. The PushEvent functions reach it only after recorder()
// gave a recorder, which proves that both exist; keep that test first in their conditions.
int32_t CFlt4Core::activeMaskIndex() const {
    return FDrawWindow->paper()->getActiveMaskIndex();
}

bool CFlt4Core::PushEvent(uint8_t code) {
    CEventMngr* m = recorder();
    return m != nullptr && m->pushEventFilter0(FLayerIndex, activeMaskIndex(), code);
}

bool CFlt4Core::PushEvent(uint8_t code, const sFltObj2* obj) {
    CEventMngr* m = recorder();
    return m != nullptr && obj != nullptr &&
           m->pushEventFilter2(FLayerIndex, activeMaskIndex(), code, obj->data0, obj->data1);
}

bool CFlt4Core::PushEvent(uint8_t code, const sFltObj4* obj) {
    CEventMngr* m = recorder();
    return m != nullptr && obj != nullptr &&
           m->pushEventFilter4(FLayerIndex, activeMaskIndex(), code, obj->data0, obj->data1,
                               obj->data2, obj->data3);
}

bool CFlt4Core::PushEvent(uint8_t code, const sFltObj6* obj) {
    CEventMngr* m = recorder();
    return m != nullptr && obj != nullptr &&
           m->pushEventFilter6(FLayerIndex, activeMaskIndex(), code, obj->data0, obj->data1,
                               obj->data2, obj->data3, obj->data4, obj->data5);
}

bool CFlt4Core::PushEvent(uint8_t code, const sFltObjComplex* obj) {
    CEventMngr* m = recorder();
    // A separate test before the header is built, because makeEvFilterComplex is given *obj.
    if (m == nullptr || obj == nullptr) return false;
    const SEvFilterComplex head = makeEvFilterComplex(*obj, FLayerIndex, activeMaskIndex());
    return m->pushEventFilterComplex(code, head, obj->data);
}

bool CFlt4Core::PushEvent(uint8_t, const SFltFloor* obj) {
    CEventMngr* m = recorder();
    return m != nullptr && obj != nullptr &&
           m->pushEventFilterFloor(FLayerIndex, activeMaskIndex(), *obj);
}

bool CFlt4Core::PushUndo() {
    TPaper* paper = FDrawWindow != nullptr ? FDrawWindow->paper() : nullptr;
    if (paper == nullptr || FLayerData == nullptr || FBkupTC == nullptr) return false;
    CUndoMngrEx* undo = paper->undoMngrEx();
    if (undo == nullptr) return false;
    CUndoObj obj;
    // From here obj owns the backup and FBkupTC is null. A successful push leaves it so, which
    // also means a later Recovery has nothing to copy over the filtered layer.
    obj.hold(std::move(FBkupTC));
    if (undo->pushUndo(obj, udcnImageFilter, FLayerIndex, FLayerData->uniqueID, 0, 0)) return true;
    // The push failed, so the backup comes back to the core, where CheckParams and Recovery can
    // use it again.
    FBkupTC = obj.take<CBlockVMTC>();
    undo->cleanAll();
    return false;
}

// ---- previews ---------------------------------------------------------------------------------

bool CFlt4Core::Updates(const void* argp, int32_t args) {
    const platform::WaitCursorScope wait;
    sRect previous;
    // Runs before the check and the kernel: the layer loses the old preview even if the check
    // fails, and the new one starts from the original pixels instead of piling up on the last.
    const bool restored = Recovery(&previous);
    if (!CheckParams()) return false;
    const sRect view = FDrawWindow->viewRect();
    const sRect local = docToLayer(*FLayerData, view);
    if (!filterOrRestore(argp, args, &local)) {
        // The layer is as it was before any preview: the last preview's pixels go from the
        // view too.
        if (restored) FDrawWindow->dispatchViewFast(FLayerIndex, previous, false);
        return false;
    }
    // Recovery has cleared FDirty, so this rectangle replaces the old one instead of joining it.
    AddDirtyRect(local);
    sRect shown = layerToDoc(*FLayerData, local);
    if (clipRect(shown, view)) FDrawWindow->dispatchViewFast(FLayerIndex, shown, false);
    return true;
}

void CFlt4Core::AddDirtyRect(const sRect& r) {
    if (!FDirty) {
        DirtyRect = r;
        FDirty = true;
        return;
    }
    // The grown rectangle may take in pixels that no preview changed. Those equal the backup, so
    // copying them back alters nothing.
    unionRect(DirtyRect, r);
    FDirty = DirtyRect.x0 < DirtyRect.x1 && DirtyRect.y0 < DirtyRect.y1;
}

bool CFlt4Core::Recovery(sRect* ARect) {
    if (!FDirty) return false;
    if (FLayerData != nullptr && FLayerData->imageTC != nullptr && FBkupTC != nullptr) {
        sPos dpos = DirtyRect._p0();
        sBox box = rectToBox(DirtyRect);
        FLayerData->imageTC->copyArea(*FBkupTC, dpos, box);
        if (ARect != nullptr) *ARect = layerToDoc(*FLayerData, DirtyRect);
    }
    // The mark is cleared even when layer or backup is missing; then nothing is copied, ARect
    // keeps its old value and the answer is still true.
    DirtyRect = sRect{};
    FDirty = false;
    return true;
}

bool CFlt4Core::Revert(bool updt) {
    sRect r;
    if (!Recovery(&r)) return false;
    if (updt && FDrawWindow != nullptr) FDrawWindow->dispatchViewFast(FLayerIndex, r, false);
    return true;
}
