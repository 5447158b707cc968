#pragma once

// The steps the play routines and the filter runs share around one CFlt4Core.

#include <cstdint>

#include "base/records.h"
#include "filters/flt4core.h"
#include "filters/flt4params.h"
#include "filters/fltwindow.h"

class TFlowImage;

// The common play: a core over layer idx with fn and undo := push; when it is set up, the
// final run of code with the record (none for group 0x20).  False when the core cannot be set
// up or the kernel refuses.
template <class... Rec>
bool playWithCore(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool push, fptrFilter4 fn,
                  uint8_t code, const Rec*... rec) {
    CFlt4Core core(dw, flow, idx, fn, push);
    if (!core.CheckParams()) return false;
    return core.EventFilter(code, rec...);
}

// The kernel over the whole filter rectangle under the wait cursor; nothing refreshed or
// recorded.  A kernel that refuses or stops part-way leaves the layer as it was (put back from
// the core's backup; a memory failure reported through the document) and answers false.
bool filterWhole(CFlt4Core& core, const void* obj, int32_t len);
// filterWhole, then the refresh; nothing recorded and no undo pushed.
bool filterAndRefresh(CFlt4Core& core, const void* obj, int32_t len);

// A core over layer idx with fn (no undo) and filterAndRefresh; false when it cannot be set up.
bool playFilterOnly(IFltWindow* dw, TFlowImage* flow, int32_t idx, fptrFilter4 fn, const void* obj,
                    int32_t len);

// A bool as the slot value 0 or 1.
inline uint8_t flagByte(bool v) {
    return v ? 1 : 0;
}

// The slot of the geometric kernels: byte 0 the protection, byte 1 the method.
inline LDATA protectMethodSlot(bool protect, uint8_t method) {
    return LDATA::fromBytes(flagByte(protect), method, 0, 0);
}
