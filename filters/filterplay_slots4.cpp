// The play routines of the filters with a record of four or six slots.

#include "filters/blurkernels.h"
#include "filters/colorkernels.h"
#include "filters/filterplay.h"
#include "filters/fltplaycore.h"
#include "filters/geomkernels.h"
#include "filters/texturekernels.h"

namespace {

// The four-slot counterpart of play2, with the same limit on the record's lifetime. Routines with
// fewer settings must pass 0 for the slots left over, because all four are part of the record.
bool play4(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool push, fptrFilter4 fn, uint8_t code,
           LDATA d0, LDATA d1, LDATA d2, LDATA d3) {
    const sFltObj4 rec{d0, d1, d2, d3};
    return playWithCore(dw, flow, idx, push, fn, code, &rec);
}

// f0 goes to byte 0 and f1 to byte 1, the other two bytes stay 0. Swapping the arguments would
// swap the two options for the kernel without any type error.
LDATA flagPair(bool f0, bool f1) {
    return LDATA::fromBytes(flagByte(f0), flagByte(f1), 0, 0);
}

}  // namespace

// Three settings fill the first three slots in the order given; the fourth is a constant 0.
bool playFilterColorBalance(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup&, bool push,
                            LDATA d0, LDATA d1, LDATA d2) {
    return play4(dw, flow, idx, push, filterColorBalance, 24, d0, d1, d2, 0);
}

// The bool takes a full slot of its own between the two numbers, so d2 stays in the third slot and
// does not move up.
bool playFilterNoise4(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup&, bool push,
                      LDATA d0, bool d1, LDATA d2) {
    return play4(dw, flow, idx, push, filterNoise, 25, d0, flagByte(d1), d2, 0);
}

bool playFilterHalftone(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup&, bool push,
                        LDATA d0, LDATA d1, LDATA d2, LDATA d3) {
    return play4(dw, flow, idx, push, filterColorHalftone, 48, d0, d1, d2, d3);
}

bool playFilterEmboss4(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup&, bool push,
                       LDATA d0, LDATA d1, LDATA d2) {
    return play4(dw, flow, idx, push, filterEmboss, 50, d0, d1, d2, 0);
}

// The order of the slots differs from that of the parameters: protect comes before d0 in the call
// but ends up in the third slot, packed with b1.
bool playFilterZoomOld(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup&, bool push,
                       bool protect, LDATA d0, LDATA d1, uint8_t b1) {
    return play4(dw, flow, idx, push, filterScaleOld, 57, d0, d1, protectMethodSlot(protect, b1),
                 0);
}

bool playFilterDifuse(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup&, bool push,
                      bool protect, LDATA d0, LDATA d1, LDATA d2, bool f0, bool f1) {
    // The last slot holds three flags: f0 in byte 0, f1 in byte 1 and the protection in byte 2.
    // flagPair has no room for the third, so the slot is built here; the first two bytes keep the
    // same places as in flagPair.
    return play4(dw, flow, idx, push, filterDiffuse, 59, d0, d1, d2,
                 LDATA::fromBytes(flagByte(f0), flagByte(f1), flagByte(protect), 0));
}

// The two flags share the fourth slot, which leaves the first three for the numbers.
bool playFilterHLS4(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup&, bool push, LDATA d0,
                    LDATA d1, LDATA d2, bool f0, bool f1) {
    return play4(dw, flow, idx, push, filterHueSaturation, 61, d0, d1, d2, flagPair(f0, f1));
}

// The single flag fills the third slot by itself, and the fourth is 0.
bool playFilterContrast4(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup&, bool push,
                         LDATA d0, LDATA d1, bool f0) {
    return play4(dw, flow, idx, push, filterBrightnessContrast, 62, d0, d1, flagByte(f0), 0);
}

// The record comes ready made from the caller and is passed on by address, so it must stay alive
// and unchanged until the call returns.
bool playFilterCloud(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup&, bool push,
                     const sFltObj4& rec) {
    return playWithCore(dw, flow, idx, push, filterClouds, 70, &rec);
}

bool playFilterPlasma(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup&, bool push,
                      const sFltObj4& rec) {
    return playWithCore(dw, flow, idx, push, filterPlasma, 71, &rec);
}

bool playFilterTile(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup&, bool push,
                    const sFltObj4& rec) {
    return playWithCore(dw, flow, idx, push, filterTiles, 73, &rec);
}

// Fills the slots exactly as playFilterZoomOld does, so the two differ in kernel and code but not
// in the record.
bool playFilterZoom4(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup&, bool push,
                     bool protect, LDATA d0, LDATA d1, uint8_t b1) {
    return play4(dw, flow, idx, push, filterScale, 96, d0, d1, protectMethodSlot(protect, b1), 0);
}

bool playFilterLevels4(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup&, bool push,
                       LDATA d0, LDATA d1, LDATA d2, LDATA d3, LDATA d4, bool f0) {
    // Five numbers and a flag need six slots, more than play4 can build, so the record is made
    // here. The flag must stay last, after d4.
    const sFltObj6 rec{d0, d1, d2, d3, d4, flagByte(f0)};
    return playWithCore(dw, flow, idx, push, filterLevels, 60, &rec);
}

// Uses the six-slot record as playFilterLevels4 does, but filled by the caller.
bool playFilterRock(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup&, bool push,
                    const sFltObj6& rec) {
    return playWithCore(dw, flow, idx, push, filterRockClouds, 72, &rec);
}
