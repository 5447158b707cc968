#pragma once

// The play routines of the filter events of the current filter set: each one drives the filter
// engine (CFlt4Core) with its filter's kernel over layer idx of the window's document and a
// parameter record rebuilt from the event's values (every byte not named here is zero).  The
// filter runs use the same routines' kernels and codes.
//
// push false (playback) filters the layer within the active mask and refreshes the view;
// nothing is recorded and no undo step is pushed.  push true records the event again (with the
// code the routine's comment names) and pushes the undo step.  bkup is the player's backup
// slot; only the floor uses it, handing it to the older floor replay (filters/legacyreplay.h).
// A layer the engine cannot set up, or a record the kernel refuses, answers false and leaves
// the layer as it was.
//
// protect is the value the event player hands over for some codes: the layer's transparency
// protection for streams newer than version 2.06, false for older ones.

#include <cstdint>

#include "base/records.h"
#include "events/eventfltrecords.h"
#include "events/eventmngr.h"
#include "filters/fltobj.h"
#include "filters/legacyreplay.h"
#include "paint/gradobj.h"

// ---- no parameters (group 0x20) ---------------------------------------------------------------

// current true: the blur of the current set, code 64; false: its older blur, code 0.
bool playFilterBlur(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                    bool protect, bool current);  // 0x20/64
// current true: the strong blur, code 65; false: its older strong blur, code 1.
bool playFilterBlurStrong(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup,
                          bool push, bool protect, bool current);  // 0x20/65
// playFilterBlur with the older kernel (records 0).
bool playFilterBlurOld(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                       bool protect);  // 0x20/0
// playFilterBlurStrong with the older kernel (records 1).
bool playFilterBlurStrongOld(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup,
                             bool push, bool protect);  // 0x20/1
bool playFilterSharp4(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                      bool protect);  // 0x20/12
bool playFilterSharpStrong4(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup,
                            bool push, bool protect);  // 0x20/13
// The older density-to-alpha event: playEditDens2A with the draw colour of the document's
// current pen state and no extra flag (records 0x21/63).
bool playEditDens2AColor(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup,
                         bool push);  // 0x20/52
bool playFilterFindEdge(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup,
                        bool push);  // 0x20/53
bool playFilterSolarization(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup,
                            bool push);  // 0x20/56
bool playFilterNega(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup,
                    bool push);  // 0x20/81
bool playFilterFlipLR(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup,
                      bool push);  // 0x20/82
bool playFilterFlipTB(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup,
                      bool push);  // 0x20/83
bool playFilterRot180(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup,
                      bool push);  // 0x20/84
bool playFilterMono(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup,
                    bool push);  // 0x20/87

// ---- two slots (group 0x21) -------------------------------------------------------------------

// b0, b1: bytes 0 and 1 of the first slot as recorded, angle its upper half (the dialog's
// -180..180 degrees); d1 the second slot.  With b1 not 0 the angle is taken as recorded and the
// second slot is cleared.
bool playFilterBlurMove4(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                         bool protect, uint8_t b0, uint8_t b1, int16_t angle,
                         LDATA d1);  // 0x21/4
bool playFilterSharpCustom4(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup,
                            bool push, LDATA d0);  // 0x21/14
// The second slot := protect.
bool playFilterMosaic4(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                       bool protect, LDATA d0);  // 0x21/26
bool playFilterPoster4(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                       LDATA d0);  // 0x21/27
bool playFilterMonotone(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                        const sFltObj2& rec);  // 0x21/49
// The polar play with the older polar kernel (records 55); b0 the first byte, byte 1 := protect.
bool playFilterPolarOld(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                        bool protect, uint8_t b0);  // 0x21/55
// The rotate play with the older rotate kernel (records 58); d0 the first slot, b1 byte 1 of the
// second (its byte 0 := protect).
bool playFilterRotateOld(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                         bool protect, LDATA d0, uint8_t b1);  // 0x21/58
// d0 the draw colour, flag byte 0 of the second slot.
bool playEditDens2A(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                    LDATA d0, bool flag);  // 0x21/63
bool playFilterBlurZoom(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                        const sFltObj2& rec);  // 0x21/66
bool playFilterGauss(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                     const sFltObj2& rec);  // 0x21/67
bool playFilterTwist(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                     const sFltObj2& rec);  // 0x21/68
// kind 0: the first older wave kernel (code 69); 1: the second (80); 2: the current one (85).
bool playFilterWave(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                    int32_t kind, const sFltObj2& rec);  // 0x21/69, 80, 85
bool playFilterMedian4(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                       const sFltObj2& rec);  // 0x21/86
// d0 the first slot, b1 byte 1 of the second (its byte 0 := protect).
bool playFilterRotate4(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                       bool protect, LDATA d0, uint8_t b1);  // 0x21/97
// b0 the first byte; byte 1 := protect.
bool playFilterPolar(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                     bool protect, uint8_t b0);  // 0x21/98

// ---- four slots (group 0x22) ------------------------------------------------------------------

// Both colour-balance codes; records 24.
bool playFilterColorBalance(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup,
                            bool push, LDATA d0, LDATA d1, LDATA d2);  // 0x22/17, 24
bool playFilterNoise4(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                      LDATA d0, bool d1, LDATA d2);  // 0x22/25
bool playFilterHalftone(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                        LDATA d0, LDATA d1, LDATA d2, LDATA d3);  // 0x22/48
bool playFilterEmboss4(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                       LDATA d0, LDATA d1, LDATA d2);  // 0x22/50
// The zoom play with the older scale kernel (records 57); b1 byte 1 of the third slot (its
// byte 0 := protect).
bool playFilterZoomOld(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                       bool protect, LDATA d0, LDATA d1, uint8_t b1);  // 0x22/57
// f0, f1 bytes 0 and 1 of the fourth slot; its byte 2 := protect.
bool playFilterDifuse(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                      bool protect, LDATA d0, LDATA d1, LDATA d2, bool f0,
                      bool f1);  // 0x22/59
// f0, f1 bytes 0 and 1 of the fourth slot.
bool playFilterHLS4(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                    LDATA d0, LDATA d1, LDATA d2, bool f0, bool f1);  // 0x22/61
// f0 byte 0 of the third slot.
bool playFilterContrast4(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                         LDATA d0, LDATA d1, bool f0);  // 0x22/62
bool playFilterCloud(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                     const sFltObj4& rec);  // 0x22/70
bool playFilterPlasma(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                      const sFltObj4& rec);  // 0x22/71
bool playFilterTile(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                    const sFltObj4& rec);  // 0x22/73
// b1 byte 1 of the third slot (its byte 0 := protect).
bool playFilterZoom4(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                     bool protect, LDATA d0, LDATA d1, uint8_t b1);  // 0x22/96

// ---- six slots (group 0x23) -------------------------------------------------------------------

// f0 byte 0 of the sixth slot.
bool playFilterLevels4(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                       LDATA d0, LDATA d1, LDATA d2, LDATA d3, LDATA d4, bool f0);  // 0x23/60
bool playFilterRock(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                    const sFltObj6& rec);  // 0x23/72

// ---- records with a data block (group 0x26) ---------------------------------------------------

// One light; the record's slots from the event head.
bool playFilterLighting(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                        const SEvFilterComplex& head, const SFltLight& light);  // 0x26/74
// One 5 x 5 kernel; the record's slots are zero whatever the head holds.
bool playFilterCustom55(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                        const SEvFilterComplex& head, const SFltCustom& kernel);  // 0x26/51
// The gradient map over the ramp crsg with its attributes: filters and refreshes only; records
// nothing and pushes no undo whatever push says.
bool playFilterGradateMap(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup,
                          bool push, bool protect, bool reverse, const CColorSlotGroup& crsg,
                          const SGradAttr& attr);  // 0x26/54
// The floor by its parameters' version: above 2 the current floor kernel, 1 or 2 the previous
// one (both filter and refresh only, whatever push says), 0 the older floor replay
// (playFilterFloorOld).  The textures are the caller's.
bool playFilterFloor(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                     const SFltFloor& rec);  // 0x26/40, 99
