#pragma once

// The replay of filter events of the older codes: each routine runs its older kernel directly on
// layer idx of the window's document (no filter engine), refreshes the document and, with push,
// records the event again and hands its backup to the undo list.
//
// bkup is the backup slot: empty, the routine makes its own backup of the layer and owns it
// (freed before it returns unless the undo list took it); given, the routine uses it as the
// source and never frees it (the undo list may still take it with push: the slot is then
// empty).  A kernel that refuses leaves the layer as it was (put back from the backup),
// refreshes nothing and records nothing; a kernel that runs out of memory does the same and
// reports it through the document.  With push false nothing is recorded and no undo is pushed.
//
// protect is the value the event player hands over for some codes: the layer's transparency
// protection for streams newer than version 2.06, false for older ones.

#include <cstdint>
#include <memory>

#include "document/image/blockvmtc.h"
#include "events/eventfltrecords.h"
#include "events/eventmngr.h"
#include "filters/fltobj.h"
#include "filters/fltwindow.h"

class TFlowImage;

using TFltBackup = std::unique_ptr<CBlockVMTC>;

bool playFilterSharpOld(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup,
                        bool push);  // 0x20/8
bool playFilterSharpStrongOld(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup,
                              bool push);  // 0x20/9
bool playFilterMonoOld(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup,
                       bool push);  // 0x20/20
// The slots of the event as recorded (each routine reads them as its older kernel needs).
bool playFilterBlurMoveOld(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup,
                           bool push, bool protect, const sFltObj2& rec);  // 0x21/2
bool playFilterBlurZoomOld(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup,
                           bool push, bool protect, const sFltObj4& rec);  // 0x22/3
bool playFilterSharpCustomOld(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup,
                              bool push, const sFltObj2& rec);  // 0x21/10
bool playFilterContrastOld(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup,
                           bool push, const sFltObj2& rec);  // 0x21/18
bool playFilterHLSOld(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                      const sFltObj4& rec);  // 0x22/19
bool playFilterPosterOld(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                         const sFltObj2& rec);  // 0x21/21
bool playFilterNoiseOld(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                        const sFltObj2& rec);  // 0x21/22
bool playFilterMosaicOld(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                         bool protect, const sFltObj2& rec);  // 0x21/23
bool playFilterLevelsOld(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                         const sFltObj6& rec);  // 0x23/16
bool playFilterGaussOld(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                        const sFltObj2& rec);  // 0x21/32
bool playFilterTwistOld(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                        const sFltObj4& rec);  // 0x22/33
bool playFilterEmbossOld(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                         const sFltObj2& rec);  // 0x21/34
bool playFilterWaveOld(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                       const sFltObj6& rec);  // 0x23/35
bool playFilterTileOld(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                       const sFltObj4& rec);  // 0x22/36
bool playFilterRockOld(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                       const sFltObj6& rec);  // 0x23/37
bool playFilterRockOld2(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                        const sFltObj6& rec);  // 0x23/38
bool playFilterLightingOld(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup,
                           bool push, const SEvFilterComplex& head,
                           const SFltLight& light);  // 0x26/39
// 0x26/40 and 0x26/99 of floor record version 0.
bool playFilterFloorOld(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                        const SFltFloor& rec);
