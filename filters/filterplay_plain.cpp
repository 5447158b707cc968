// The play routines of the filters without parameters, and of density to alpha.

#include "document/paper.h"
#include "filters/blurkernels.h"
#include "filters/colorkernels.h"
#include "filters/filterplay.h"
#include "filters/fltplaycore.h"
#include "filters/geomkernels.h"
#include "paint/penstate.h"

// Plays the filters without parameters by handing a fixed kernel and event code to playWithCore,
// whose result is returned unchanged. The two blurs choose between a current and an older kernel,
// and the Old routines reach them with current false. Density to alpha is the exception that
// builds a record, with the colour either given or read from the active pen.
bool playFilterBlur(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup&, bool push, bool,
                    bool current) {
    return playWithCore(dw, flow, idx, push, current ? filterBlur : filterBlurOld,
                        current ? 64 : 0);
}

bool playFilterBlurStrong(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup&, bool push,
                          bool, bool current) {
    // Kernel and code switch on the same flag and have to stay in step: true gives
    // filterBlurStrong with 65, false filterBlurStrongOld with 1.
    return playWithCore(dw, flow, idx, push, current ? filterBlurStrong : filterBlurStrongOld,
                        current ? 65 : 1);
}

bool playFilterBlurOld(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                       bool protect) {
    return playFilterBlur(dw, flow, idx, bkup, push, protect, false);
}

bool playFilterBlurStrongOld(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup,
                             bool push, bool protect) {
    return playFilterBlurStrong(dw, flow, idx, bkup, push, protect, false);
}

bool playFilterSharp4(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup&, bool push, bool) {
    return playWithCore(dw, flow, idx, push, filterSharpen, 12);
}

bool playFilterSharpStrong4(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup&, bool push,
                            bool) {
    return playWithCore(dw, flow, idx, push, filterSharpenStrong, 13);
}

bool playEditDens2AColor(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup,
                         bool push) {
    const TPaper* paper = dw != nullptr ? dw->paper() : nullptr;
    const IPaperStroke* pen = paper != nullptr ? paper->getActiveStroke() : nullptr;
    // A missing window, document or active stroke ends up as a null pen here, so the play fails
    // before the layer is touched.
    if (pen == nullptr) return false;
    // The event carries no colour, so the result depends on the pen state at playback. Going
    // through playEditDens2A means the event is recorded with code 63 and the colour stored.
    return playEditDens2A(dw, flow, idx, bkup, push, LDATA(int32_t(pen->getDrawColor())), false);
}

bool playEditDens2A(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup&, bool push, LDATA d0,
                    bool flag) {
    // The flag takes byte 0 of the second slot and the other three bytes are zero.
    const sFltObj2 rec{d0, LDATA::fromBytes(flagByte(flag), 0, 0, 0)};
    // The record is a local, so its address is good only during this call.
    return playWithCore(dw, flow, idx, push, filterLumToAlpha, 63, &rec);
}

bool playFilterFindEdge(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup&, bool push) {
    return playWithCore(dw, flow, idx, push, filterFindEdge, 53);
}

bool playFilterSolarization(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup&, bool push) {
    return playWithCore(dw, flow, idx, push, filterSolarization, 56);
}

bool playFilterNega(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup&, bool push) {
    return playWithCore(dw, flow, idx, push, filterNegative, 81);
}

bool playFilterFlipLR(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup&, bool push) {
    return playWithCore(dw, flow, idx, push, filterFlipLR, 82);
}

bool playFilterFlipTB(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup&, bool push) {
    return playWithCore(dw, flow, idx, push, filterFlipTB, 83);
}

bool playFilterRot180(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup&, bool push) {
    return playWithCore(dw, flow, idx, push, filterRotate180, 84);
}

bool playFilterMono(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup&, bool push) {
    return playWithCore(dw, flow, idx, push, filterGrayscale, 87);
}
