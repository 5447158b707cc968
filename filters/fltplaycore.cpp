/*
 * Runs a kernel through a CFlt4Core: playFilterOnly builds the core, and filterAndRefresh redraws
 * only after filterWhole succeeds.
 */
#include "filters/fltplaycore.h"

#include "platform/cursor.h"

bool filterWhole(CFlt4Core& core, const void* obj, int32_t len) {
    // Lives until the return, so the cursor also covers any putting back of the layer.
    const platform::WaitCursorScope wait;
    return core.filterOrRestore(obj, len, nullptr);
}

bool filterAndRefresh(CFlt4Core& core, const void* obj, int32_t len) {
    if (!filterWhole(core, obj, len)) return false;
    updateAfterFilter(core.FFlowImage, core.FDrawWindow, core.FLayerIndex);
    return true;
}

bool playFilterOnly(IFltWindow* dw, TFlowImage* flow, int32_t idx, fptrFilter4 fn, const void* obj,
                    int32_t len) {
    CFlt4Core core(dw, flow, idx, fn, false);
    return filterAndRefresh(core, obj, len);
}
