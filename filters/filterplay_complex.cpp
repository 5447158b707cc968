// The play routines of the filters whose record carries a data block, and of the floor.

#include <vector>

#include "base/bytebuffer.h"
#include "filters/blurkernels.h"
#include "filters/colorkernels.h"
#include "filters/filterplay.h"
#include "filters/floorkernels.h"
#include "filters/fltplaycore.h"
#include "filters/lightkernels.h"

namespace {

// A record of one item of bytes, the slots from slots (nullptr: zero).
bool playComplex(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool push, fptrFilter4 fn,
                 uint8_t code, const std::vector<uint8_t>& item, const LDATA* slots) {
    sFltObjComplex rec;
    // The item length is narrowed to 16 bits, so an item has to stay within 65535 bytes; 65536
    // would arrive as 0.
    initFltObjComplex(rec, 1, uint16_t(item.size()));
    if (slots != nullptr) {
        // The slots are separate members, so a pointer table lets one loop fill them. A non-null
        // slots must hold at least eight values.
        LDATA* to[8] = {&rec.data0, &rec.data1, &rec.data2, &rec.data3,
                        &rec.data4, &rec.data5, &rec.data6, &rec.data7};
        for (int i = 0; i < 8; ++i) *to[i] = slots[i];
    }
    // The record borrows the bytes; the callers' writers outlive this call, so the pointer holds
    // while the filter runs.
    rec.data = item.data();
    return playWithCore(dw, flow, idx, push, fn, code, &rec);
}

}  // namespace

bool playFilterLighting(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup&, bool push,
                        const SEvFilterComplex& head, const SFltLight& light) {
    ByteWriter w;
    writeFltLight(w, light);
    return playComplex(dw, flow, idx, push, filterLighting, 74, w.data(), head.data);
}

bool playFilterCustom55(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup&, bool push,
                        const SEvFilterComplex&, const SFltCustom& kernel) {
    ByteWriter w;
    writeFltCustom(w, kernel);
    // Passing nullptr instead of the head's slots is what keeps the slots zero.
    return playComplex(dw, flow, idx, push, filterCustom55, 51, w.data(), nullptr);
}

bool playFilterGradateMap(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup&, bool,
                          bool protect, bool reverse, const CColorSlotGroup& crsg,
                          const SGradAttr& attr) {
    sFltObjGradientMap rec;
    initFltObjGradientMap(rec);
    // Only the address of the ramp is stored, so crsg has to live until playFilterOnly returns.
    rec.crsg = &crsg;
    rec.attr = attr;
    rec.reverse = reverse;
    rec.protect = protect;
    return playFilterOnly(dw, flow, idx, filterGradientMap, &rec, kFltObjGradientMapLen);
}

bool playFilterFloor(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                     const SFltFloor& rec) {
    const uint8_t version = rec.sfloor.version;
    // Version 0 must branch off first, since the test below would send it to filterFloorV1. Of the
    // rest, 2 gives filterFloorV1 and 3 gives filterFloor.
    if (version == 0) return playFilterFloorOld(dw, flow, idx, bkup, push, rec);
    return playFilterOnly(dw, flow, idx, version > 2 ? filterFloor : filterFloorV1, &rec,
                          kFltFloorLen);
}
