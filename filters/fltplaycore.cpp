#include "filters/fltplaycore.h"

#include <new>

#include "platform/cursor.h"

bool filterWhole(CFlt4Core& core, const void* obj, int32_t len) {
    if (!core.CheckParams()) return false;
    const platform::WaitCursorScope wait;
    bool ran = false;
    try {
        ran = core.Filter(obj, len, nullptr);
    } catch (const std::bad_alloc&) {
        core.AddDirtyRect(core.FMaskRect);
        core.Recovery(nullptr);
        throw;
    }
    if (!ran) {
        // The kernel may have written part of the rectangle before it stopped.
        core.AddDirtyRect(core.FMaskRect);
        core.Recovery(nullptr);
        return false;
    }
    return true;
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
