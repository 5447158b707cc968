// The play routines of the filters with a record of two slots.

#include "filters/blurkernels.h"
#include "filters/colorkernels.h"
#include "filters/filterplay.h"
#include "filters/fltplaycore.h"
#include "filters/geomkernels.h"
#include "filters/texturekernels.h"

namespace {

// Gathers the two slots into one record and hands it to the core with the kernel and its code. The
// order counts: d0 becomes the first slot and d1 the second. The record is a local, so the pointer
// passed on is valid only until playWithCore returns. No two routines that play through here or
// through play4 share a code, and a new one must keep its kernel and code paired in the same way.
bool play2(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool push, fptrFilter4 fn, uint8_t code,
           LDATA d0, LDATA d1) {
    const sFltObj2 rec{d0, d1};
    return playWithCore(dw, flow, idx, push, fn, code, &rec);
}

// Byte 0 the direction, byte 1 the protection.
LDATA polarSlot(bool protect, uint8_t b0) {
    // Bytes 2 and 3 stay 0. Both polar routines build their first slot here, so a change of layout
    // reaches the old and the new kernel together.
    return LDATA::fromBytes(b0, flagByte(protect), 0, 0);
}

}  // namespace

// b1 decides which slot carries the setting. With b1 at 0 the angle argument is dropped and d1
// goes through as given. The unnamed bool is never read, so it cannot change the record.
bool playFilterBlurMove4(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup&, bool push,
                         bool, uint8_t b0, uint8_t b1, int16_t angle, LDATA d1) {
    LDATA d0 = LDATA::fromBytes(b0, b1, 0, 0);
    if (b1 != 0) {
        // The methods that take the angle from the first slot, in degrees.  Its whole 16 bits:
        // a signed byte would turn the dialog's angles beyond +-127 around.
        d0.setW1(uint16_t(angle));
        // Whatever the caller passed in d1 is discarded here, so the kernel sees 0 in the second
        // slot whenever b1 is set.
        d1 = LDATA(0);
    }
    return play2(dw, flow, idx, push, filterMotionBlur, 4, d0, d1);
}

// The filter has one setting; the second slot is filled with 0 so that the record still has its
// two slots.
bool playFilterSharpCustom4(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup&, bool push,
                            LDATA d0) {
    return play2(dw, flow, idx, push, filterSharpenCustom, 14, d0, 0);
}

// Here the protection is the whole second slot, not a byte inside the first one as in polarSlot.
bool playFilterMosaic4(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup&, bool push,
                       bool protect, LDATA d0) {
    return play2(dw, flow, idx, push, filterMosaic, 26, d0, flagByte(protect));
}

bool playFilterPoster4(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup&, bool push,
                       LDATA d0) {
    return play2(dw, flow, idx, push, filterPosterize, 27, d0, 0);
}

// The caller has already filled the record, so it goes to the core as it is, without play2 and its
// copy.
bool playFilterMonotone(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup&, bool push,
                        const sFltObj2& rec) {
    return playWithCore(dw, flow, idx, push, filterThreshold, 49, &rec);
}

bool playFilterPolarOld(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup&, bool push,
                        bool protect, uint8_t b0) {
    return play2(dw, flow, idx, push, filterPolarOld, 55, polarSlot(protect, b0), 0);
}

// The second slot packs the protection and b1 together through protectMethodSlot, the same packing
// playFilterRotate4 uses for the newer kernel.
bool playFilterRotateOld(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup&, bool push,
                         bool protect, LDATA d0, uint8_t b1) {
    return play2(dw, flow, idx, push, filterRotateOld, 58, d0, protectMethodSlot(protect, b1));
}

bool playFilterBlurZoom(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup&, bool push,
                        const sFltObj2& rec) {
    return playWithCore(dw, flow, idx, push, filterZoomBlur, 66, &rec);
}

bool playFilterGauss(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup&, bool push,
                     const sFltObj2& rec) {
    return playWithCore(dw, flow, idx, push, filterGaussianBlur, 67, &rec);
}

bool playFilterTwist(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup&, bool push,
                     const sFltObj2& rec) {
    return playWithCore(dw, flow, idx, push, filterTwirl, 68, &rec);
}

// kind selects both the kernel and the code and is not stored in the record, so the three variants
// are told apart by their codes 69, 80 and 85 alone.
bool playFilterWave(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup&, bool push,
                    int32_t kind, const sFltObj2& rec) {
    switch (kind) {
        case 0:
            return playWithCore(dw, flow, idx, push, filterWaveOld0, 69, &rec);
        case 1:
            return playWithCore(dw, flow, idx, push, filterWaveOld1, 80, &rec);
        case 2:
            return playWithCore(dw, flow, idx, push, filterWave, 85, &rec);
        // An unknown kind, such as 3 or -1, is refused before the core is called, so nothing is
        // played.
        default:
            return false;
    }
}

bool playFilterMedian4(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup&, bool push,
                       const sFltObj2& rec) {
    return playWithCore(dw, flow, idx, push, filterMedian, 86, &rec);
}

// Takes the same arguments and builds the same record as playFilterRotateOld; just the kernel and
// the code differ.
bool playFilterRotate4(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup&, bool push,
                       bool protect, LDATA d0, uint8_t b1) {
    return play2(dw, flow, idx, push, filterRotate, 97, d0, protectMethodSlot(protect, b1));
}

bool playFilterPolar(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup&, bool push,
                     bool protect, uint8_t b0) {
    return play2(dw, flow, idx, push, filterPolar, 98, polarSlot(protect, b0), 0);
}
