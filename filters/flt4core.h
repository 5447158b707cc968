#pragma once

// The one object through which a filter touches a document: a run of a filter, the replay of a
// filter event and the live previews of a filter dialog each make one core for one layer of
// one document window.
//
// At set-up the core fixes the filter rectangle (the layer, cut to the bounding box of the
// active selection when it has content) and takes a full copy of the layer image (the backup:
// the undo data of the run and the source previews are undone from).  It builds the parameter
// block a kernel gets and calls the kernel.  A final run (EventFilter) filters the whole filter
// rectangle, refreshes the document, and with Push records the filter event and hands the
// backup to the document's undo list.  A preview (Updates) filters only the part of the layer
// the window shows, after putting back what the previous preview changed; Recovery and Revert
// put the layer back as it was.
//
// Rectangles handed to kernels and kept here are layer-local (a document point plus the
// layer's viewPos); the window's visible rectangle and the redraws are in document
// coordinates.  The kernels themselves run on every core (filters/fltscan.h); the core does
// its own work on the calling thread.  A kernel that stops part-way (it answers false, or runs
// out of memory) leaves nothing behind: its rectangle is put back from the backup, a memory
// failure is reported through the document, and the run or preview answers false.  The wait
// cursor is restored on every way out.

#include <cstdint>
#include <memory>

#include "base/records.h"
#include "document/image/blockvmtc.h"
#include "filters/flt4params.h"
#include "filters/fltobj.h"
#include "filters/fltwindow.h"

class CLayerData;
class CMaskData;
class TFlowImage;

// The filter rectangle of layer under mask: the layer image rectangle, or with a mask that has
// content the bounding box of its non-zero pixels moved to layer coordinates and cut to the
// layer.  False when the mask has content but no non-zero pixel, or when its box misses the
// layer altogether; a box that only touches the layer's edge gives true with a rectangle of no
// width (or height), which every kernel refuses.
bool getFilterRect(const CLayerData& layer, const CMaskData* mask, sRect& rect);

// A full copy of the layer's block image; nullptr when it cannot be made.
std::unique_ptr<CBlockVMTC> backupLayerImage(const CLayerData& layer);

// The refresh after layer idx of the window's document was filtered: the window marked
// modified, the layer's thumbnail rebuilt, the layer loaded into the flow image again (which
// clears its alpha), the filter rectangle under the present mask redrawn with the thumbnails,
// and the palette's navigator and layer list refreshed.
void updateAfterFilter(TFlowImage* flow, IFltWindow* dw, int32_t idx);

class CFlt4Core {
  public:
    // Nothing set (InitParams).
    CFlt4Core();
    // InitParams, then SetParams; test CheckParams afterwards.
    CFlt4Core(IFltWindow* dw, TFlowImage* flow, int32_t idx, fptrFilter4 fn, bool undo);
    ~CFlt4Core();

    CFlt4Core(const CFlt4Core&) = delete;
    CFlt4Core& operator=(const CFlt4Core&) = delete;

    // Stores the window, the flow image and the index, finds the layer (loading it into the
    // flow image unless it holds it already) and the active mask, fixes the filter rectangle,
    // attaches fn, Push := undo and takes the backup, in that order; the result is CheckParams.  A
    // step that fails stops there (CheckParams is then false).
    bool SetParams(IFltWindow* dw, TFlowImage* flow, int32_t idx, fptrFilter4 fn, bool undo);
    // Window, flow image, layer, mask, backup and kernel unset, index -1, Push true, nothing
    // dirty, both rectangles zero.  A backup the core still owns is freed.
    void InitParams();
    // Window, flow image, layer, mask, kernel and backup set and an index of 0 or more.
    bool CheckParams() const;
    void AttachFilter(fptrFilter4 fn) { fnFilter = fn; }

    // The kernel called with a fresh parameter block over the filter rectangle, or over its
    // part inside viewRect (layer-local) when one is given; false without calling it when
    // CheckParams fails, else what the kernel answers.
    bool Filter(const void* argp, int32_t args, const sRect* viewRect);

    // The final run with a record of each shape (sizes 0, 8, 16, 24, 50 and 87 for the kernel):
    // the whole filter rectangle filtered; when the kernel refuses or stops part-way, the
    // rectangle is put back and false, nothing else happens.  Otherwise updateAfterFilter, and
    // with Push the event recorded (an event that could not be recorded is reported) and the
    // undo step pushed either way; true.
    bool EventFilter(uint8_t code);
    bool EventFilter(uint8_t code, const sFltObj2* obj);
    bool EventFilter(uint8_t code, const sFltObj4* obj);
    bool EventFilter(uint8_t code, const sFltObj6* obj);
    bool EventFilter(uint8_t code, const sFltObjComplex* obj);
    bool EventFilter(uint8_t code, const SFltFloor* obj);

    // The filter event of layer FLayerIndex under the document's active mask index, through the
    // recorder operation of the record's shape (the floor record's code is its own, 99).
    bool PushEvent(uint8_t code);
    bool PushEvent(uint8_t code, const sFltObj2* obj);
    bool PushEvent(uint8_t code, const sFltObj4* obj);
    bool PushEvent(uint8_t code, const sFltObj6* obj);
    bool PushEvent(uint8_t code, const sFltObjComplex* obj);
    bool PushEvent(uint8_t code, const SFltFloor* obj);
    // Filter, and when the kernel answers false or runs out of memory (std::bad_alloc) the
    // rectangle it was given put back from the backup, the memory failure reported through the
    // document's handler, and false.
    bool filterOrRestore(const void* argp, int32_t args, const sRect* viewRect);
    // The backup pushed to the document's undo list as the filter's undo step (layer index and
    // unique id); on success the list owns it.  A push that fails leaves the backup with the
    // core and empties the document's undo and redo lists (their steps no longer meet the
    // layer's pixels).
    bool PushUndo();

    // One live preview: the previous one put back, then the kernel over the part of the filter
    // rectangle the window shows; the whole visible rectangle becomes dirty (outside the filter
    // rectangle the layer equals the backup) and is redrawn without thumbnails.  When the kernel
    // refuses or stops part-way, the layer is left as before any preview (the last preview's
    // rectangle redrawn) and false.
    bool Updates(const void* argp, int32_t args);
    // Puts the dirty rectangle of the layer back from the backup; ARect (when given) receives it
    // in document coordinates.  False, nothing done, when nothing is dirty.
    bool Recovery(sRect* ARect);
    // Recovery, and when it restored something and updt, the restored rectangle redrawn.
    bool Revert(bool updt);
    // DirtyRect grows by r (the first one after a restore replaces it).
    void AddDirtyRect(const sRect& r);

    // ---- fields, in declaration order ----
    IFltWindow* FDrawWindow = nullptr;  // not owned
    TFlowImage* FFlowImage = nullptr;   // not owned
    int32_t FLayerIndex = -1;
    CLayerData* FLayerData = nullptr;      // not owned
    const CMaskData* FMaskData = nullptr;  // not owned
    sRect FMaskRect;
    std::unique_ptr<CBlockVMTC> FBkupTC;
    bool Push = true;
    bool FDirty = false;
    sRect DirtyRect;
    fptrFilter4 fnFilter = nullptr;

  private:
    // The rectangle a kernel call works on: the filter rectangle, cut to viewRect when given
    // (empty when they do not overlap).
    sRect kernelRect(const sRect* viewRect) const;
    // The parameter block of a kernel call (false when CheckParams fails or the layer-sized
    // copy of the flow image cannot be had).
    bool makeFlt4Params(sFlt4Params& params, const sRect* viewRect);
    // The flow image's part over the layer, when the flow image is larger.
    std::unique_ptr<TMTC> FFlowScratch;
    // The final run shared by the shapes: obj of len bytes, then push(), the shape's event;
    // a push that fails is reported (reportEventNotRecorded) and the undo step kept.
    template <class Push>
    bool runFinal(const void* obj, int32_t len, Push&& push);
    // The warning of an event the recorder refused while recording, unless it gave one itself
    // (its stream broke: at this push or before).
    void reportEventNotRecorded() const;
    // The recorder of the window's document; nullptr without one.
    CEventMngr* recorder() const;
    int32_t activeMaskIndex() const;
};
