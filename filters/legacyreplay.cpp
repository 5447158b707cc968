/*
 * Replays one filter event on a layer and, on request, writes the event again and hands the old
 * pixels to the undo list. A public routine decodes the slots of its record and supplies two
 * callables, one that runs the kernel and one that writes the event; replay drives both, through
 * replay0 when the event has no slots. The order in replay is fixed: find the target, secure a
 * backup, run the kernel, then either restore the layer or refresh, record and push the undo step.
 * SReplayTarget carries the document, layer and mask of one call to both callables, and the backup
 * slot is passed by reference so that its ownership can move.
 */
#include "filters/legacyreplay.h"

#include <new>

#include "base/bytebuffer.h"
#include "document/layers/layerdata.h"
#include "document/masks/maskdata.h"
#include "document/paper.h"
#include "document/pen/flowimage.h"
#include "document/undorec/undodata.h"
#include "filters/flt4core.h"
#include "filters/legacyfloor.h"
#include "filters/legacykernels.h"
#include "filters/legacylighting.h"
#include "platform/cursor.h"

namespace {

// What a replay needs of the window's document for layer idx.
struct SReplayTarget {
    // The pointers are borrowed from the window's document for the length of one replay; nothing
    // here frees them.
    TPaper* paper = nullptr;
    CLayerData* layer = nullptr;
    CMaskData* mask = nullptr;
    // The kernel works with mask, while the recorded event stores this index.
    int32_t maskIndex = -1;
};

// Fills t and answers false when the window, its document, the layer or the layer's image is
// missing; t may then be half filled and must not be used. The active mask is fetched but not
// tested, so its absence does not stop a replay. replay relies on the image test, because it goes
// through imageTC without asking again.
bool findTarget(IFltWindow* dw, int32_t idx, SReplayTarget& t) {
    t.paper = dw != nullptr ? dw->paper() : nullptr;
    if (t.paper == nullptr) return false;
    t.layer = t.paper->getLayerData(idx);
    if (t.layer == nullptr || t.layer->imageTC == nullptr) return false;
    t.mask = t.paper->getActiveMaskData();
    t.maskIndex = t.paper->getActiveMaskIndex();
    return true;
}

// The backup handed to the undo list as the step of the filter; on success the list owns it.
// A push that fails empties the undo and redo lists (their steps no longer meet the layer).
void pushUndo(const SReplayTarget& t, int32_t idx, TFltBackup& bkup) {
    CUndoMngrEx* undo = t.paper->undoMngrEx();
    // Without an undo manager the backup stays in the caller's slot, and replay decides what
    // becomes of it.
    if (undo == nullptr || bkup == nullptr) return;
    CUndoObj obj;
    // The move empties the caller's slot. After a successful push the slot stays empty, which is
    // how replay and its caller see that the list took the backup.
    obj.hold(std::move(bkup));
    if (undo->pushUndo(obj, udcnImageFilter, idx, t.layer->uniqueID, 0, 0)) return;
    // The backup goes back into the slot before obj leaves scope, so a backup given by the caller
    // is still the caller's after a failed push, and one made by replay is freed there.
    bkup = obj.take<CBlockVMTC>();
    undo->cleanAll();
}

// The steps every replay shares.  kernel(source, target) runs the older kernel; record(mngr,
// target) records the event again and answers whether it was recorded.  With floor, the result
// of a replay that ran and pushed is the result of the record.
template <class Kernel, class Record>
bool replay(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
            bool compact, Kernel&& kernel, Record&& record, bool floor = false) {
    // Steps that can fail without touching the layer come first: up to the kernel call, a false
    // answer means that nothing was changed, recorded or pushed.
    SReplayTarget t;
    if (!findTarget(dw, idx, t)) return false;
    // Has to be noted before the slot is filled, since afterwards an own backup and a given one
    // look the same.
    const bool owned = bkup == nullptr;
    if (owned) {
        bkup = backupLayerImage(*t.layer);
        if (bkup == nullptr) return false;
    }
    // Lives until the function returns, so it spans the kernel, the restoring, the refresh and the
    // recording.
    const platform::WaitCursorScope wait;
    bool ok = false;
    bool noMemory = false;
    // Only a failed allocation is caught. It leaves ok false, so it takes the same restoring path
    // as a kernel that refuses; any other exception passes through to the caller.
    try {
        // The kernel sees the backup as const because those pixels are needed again afterwards, to
        // restore the layer or to become the undo step.
        ok = kernel(static_cast<const CBlockVMTC&>(*bkup), t);
    } catch (const std::bad_alloc&) {
        noMemory = true;
    }
    if (!ok) {
        // The kernel may have stopped part-way.
        t.layer->imageTC->copyArea(*bkup);
        // Reported after the pixels are back, so the layer is already restored when the handler
        // runs.
        if (noMemory) t.paper->err_memHandler();
    } else {
        // Done before the refresh and only after success; each routine chooses through compact
        // whether its result goes through this step.
        if (compact) t.layer->imageTC->shrinkMemory();
        updateAfterFilter(flow, dw, idx);
        if (push) {
            CEventMngr* m = t.paper->eventMngr();
            // The event is written before the undo step is pushed. With no event manager record is
            // not called and recorded is false, but the undo step is pushed all the same, because
            // the layer has changed.
            const bool recorded = m != nullptr && record(*m, t);
            pushUndo(t, idx, bkup);
            // For the other routines a failed record does not show in the answer: true then means
            // only that the kernel ran.
            if (floor) ok = recorded;
        }
    }
    // Frees an own backup that the undo list did not take; after a successful push the slot is
    // already empty and this does nothing. A given backup is left alone.
    if (owned) bkup.reset();
    return ok;
}

// Protection as an event slot: 1 for true, 0 for false.
LDATA protectSlot(bool v) {
    return LDATA(v ? 1 : 0);
}

// A replay of a kernel without a record: event of group 0x20.
template <class Kernel>
bool replay0(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
             uint8_t code, Kernel&& kernel) {
    // The lambda may capture by reference because replay calls it before replay0 returns. The
    // false before kernel is compact, so these filters skip shrinkMemory.
    return replay(dw, flow, idx, bkup, push, false, kernel,
                  [&](CEventMngr& m, const SReplayTarget& t) {
                      return m.pushEventFilter0(idx, t.maskIndex, code);
                  });
}

// The two slots of a group 0x21 event recorded again.
auto record2(int32_t idx, uint8_t code, LDATA d0, LDATA d1) {
    // Captured by value, since the closure is returned and outlives the parameters. Only the mask
    // index is read late, from the target that replay found.
    return [=](CEventMngr& m, const SReplayTarget& t) {
        return m.pushEventFilter2(idx, t.maskIndex, code, d0, d1);
    };
}
// The same for the four slots of a group 0x22 event.
auto record4(int32_t idx, uint8_t code, LDATA d0, LDATA d1, LDATA d2, LDATA d3) {
    return [=](CEventMngr& m, const SReplayTarget& t) {
        return m.pushEventFilter4(idx, t.maskIndex, code, d0, d1, d2, d3);
    };
}
// The same for the six slots of a group 0x23 event. The slots are copied one by one into the
// closure, so it does not depend on the caller's braced list.
auto record6(int32_t idx, uint8_t code, const LDATA (&d)[6]) {
    return [=, d0 = d[0], d1 = d[1], d2 = d[2], d3 = d[3], d4 = d[4], d5 = d[5]](
               CEventMngr& m, const SReplayTarget& t) {
        return m.pushEventFilter6(idx, t.maskIndex, code, d0, d1, d2, d3, d4, d5);
    };
}

// The older cloud record of an event: foreColor data0, backColor data1, seed data2, the tile
// from the halves of data3 and the amount from the lower half of data4.
SLegacyCloudRecord cloudRecord(const sFltObj6& rec) {
    // The upper half of data4 is not taken here; playFilterRockOld2 reads it separately.
    SLegacyCloudRecord c;
    c.foreColor = sBGRA::fromWord(rec.data0.bits());
    c.backColor = sBGRA::fromWord(rec.data1.bits());
    c.seed = rec.data2.all;
    c.tileWidth = rec.data3.w0();
    c.tileHeight = rec.data3.w1();
    c.amount = rec.data4.w0();
    return c;
}

}  // namespace

bool playFilterSharpOld(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup,
                        bool push) {
    // The number before the lambda is the event code, used only for recording; the lambda alone
    // decides which kernel runs, so the two must be kept in step.
    return replay0(dw, flow, idx, bkup, push, 8, [](const CBlockVMTC& src, SReplayTarget& t) {
        return sharpenLayer(src, *t.layer, t.mask);
    });
}

bool playFilterSharpStrongOld(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup,
                              bool push) {
    return replay0(dw, flow, idx, bkup, push, 9, [](const CBlockVMTC& src, SReplayTarget& t) {
        return sharpenLayerMore(src, *t.layer, t.mask);
    });
}

bool playFilterMonoOld(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push) {
    // This kernel gets no source and works on the layer in place; the backup serves only for
    // restoring and undo.
    return replay0(dw, flow, idx, bkup, push, 20, [](const CBlockVMTC&, SReplayTarget& t) {
        return legacyFilterG(*t.layer, t.mask);
    });
}

bool playFilterBlurMoveOld(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup,
                           bool push, bool protect, const sFltObj2& rec) {
    // data0 is a whole number turned into a float, while data1 holds the bits of a float. protect
    // goes to the kernel only, as both slots of the new event are taken by the values that came
    // in.
    return replay(
        dw, flow, idx, bkup, push, true,
        [&](const CBlockVMTC& src, SReplayTarget& t) {
            return legacyFilterA(src, *t.layer, t.mask, protect, rec.data1._float(),
                                 float(rec.data0.all));
        },
        record2(idx, 2, rec.data0, rec.data1));
}

bool playFilterBlurZoomOld(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup,
                           bool push, bool protect, const sFltObj4& rec) {
    // data1 and data2 are read as integers and data0 is converted to float.
    return replay(
        dw, flow, idx, bkup, push, true,
        [&](const CBlockVMTC& src, SReplayTarget& t) {
            return legacyFilterB(src, *t.layer, t.mask, protect, rec.data1.all, rec.data2.all,
                                 float(rec.data0.all));
        },
        [&](CEventMngr& m, const SReplayTarget& t) {
            // The fourth slot is written from the layer's maskProtected at the time of recording,
            // not from protect or rec.data3, so the new event can differ there from the one
            // replayed.
            return m.pushEventFilter4(idx, t.maskIndex, 3, rec.data0, rec.data1, rec.data2,
                                      protectSlot(t.layer->maskProtected));
        });
}

bool playFilterSharpCustomOld(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup,
                              bool push, const sFltObj2& rec) {
    // One float in data0 is the whole setting; data1 is not read and is recorded as 0.
    return replay(
        dw, flow, idx, bkup, push, false,
        [&](const CBlockVMTC& src, SReplayTarget& t) {
            return legacySharpenCustom(src, *t.layer, t.mask, rec.data0._float());
        },
        record2(idx, 10, rec.data0, 0));
}

bool playFilterContrastOld(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup,
                           bool push, const sFltObj2& rec) {
    // data0 is an integer and data1 a float. The kernel changes the layer in place.
    return replay(
        dw, flow, idx, bkup, push, false,
        [&](const CBlockVMTC&, SReplayTarget& t) {
            return legacyFilterI(*t.layer, t.mask, rec.data0.all, rec.data1._float(), nullptr);
        },
        record2(idx, 18, rec.data0, rec.data1));
}

bool playFilterHLSOld(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                      const sFltObj4& rec) {
    // Three integers go to the kernel; the fourth slot is not read and is recorded as 0.
    return replay(
        dw, flow, idx, bkup, push, false,
        [&](const CBlockVMTC&, SReplayTarget& t) {
            return legacyFilterH(*t.layer, t.mask, rec.data0.all, rec.data1.all, rec.data2.all,
                                 nullptr);
        },
        record4(idx, 19, rec.data0, rec.data1, rec.data2, 0));
}

bool playFilterPosterOld(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                         const sFltObj2& rec) {
    // Only data0 matters, as an integer; the second slot is recorded as 0.
    return replay(
        dw, flow, idx, bkup, push, true,
        [&](const CBlockVMTC&, SReplayTarget& t) {
            return legacyFilterE(*t.layer, t.mask, rec.data0.all, nullptr);
        },
        record2(idx, 21, rec.data0, 0));
}

bool playFilterNoiseOld(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                        const sFltObj2& rec) {
    // Only byte b0 of data0 counts, as a switch that any non-zero value turns on. The new event
    // keeps just that byte, with its value and not reduced to 1.
    return replay(
        dw, flow, idx, bkup, push, false,
        [&](const CBlockVMTC& src, SReplayTarget& t) {
            return legacyFilterC(src, *t.layer, t.mask, nullptr, 0, rec.data0.b0() != 0,
                                 rec.data1.all);
        },
        record2(idx, 22, LDATA(rec.data0.b0()), rec.data1));
}

bool playFilterMosaicOld(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                         bool protect, const sFltObj2& rec) {
    // The second slot of the new event holds the protection the kernel really ran with; rec.data1
    // is not read.
    return replay(
        dw, flow, idx, bkup, push, true,
        [&](const CBlockVMTC& src, SReplayTarget& t) {
            return legacyFilterD(src, *t.layer, t.mask, nullptr, protect, rec.data0.all);
        },
        record2(idx, 23, rec.data0, protectSlot(protect)));
}

bool playFilterLevelsOld(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                         const sFltObj6& rec) {
    // Five integers are used in slot order, and the sixth slot is recorded as 0.
    return replay(
        dw, flow, idx, bkup, push, false,
        [&](const CBlockVMTC&, SReplayTarget& t) {
            return legacyFilterF(*t.layer, t.mask, rec.data0.all, rec.data1.all, rec.data2.all,
                                 rec.data3.all, rec.data4.all, nullptr);
        },
        record6(idx, 16, {rec.data0, rec.data1, rec.data2, rec.data3, rec.data4, 0}));
}

bool playFilterGaussOld(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                        const sFltObj2& rec) {
    // data0 is read as a float; the second slot is recorded as 0.
    return replay(
        dw, flow, idx, bkup, push, true,
        [&](const CBlockVMTC& src, SReplayTarget& t) {
            return legacyGaussianBlur(src, *t.layer, t.mask, rec.data0._float());
        },
        record2(idx, 32, rec.data0, 0));
}

bool playFilterTwistOld(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                        const sFltObj4& rec) {
    // The float slots are written back unchanged, but of data1 only byte b0 is kept, the one
    // tested as a switch.
    return replay(
        dw, flow, idx, bkup, push, false,
        [&](const CBlockVMTC& src, SReplayTarget& t) {
            return legacyTwist(src, *t.layer, t.mask, rec.data0._float(), rec.data1.b0() != 0,
                               rec.data2._float(), rec.data3._float());
        },
        record4(idx, 33, rec.data0, LDATA(rec.data1.b0()), rec.data2, rec.data3));
}

bool playFilterEmbossOld(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                         const sFltObj2& rec) {
    // Both slots are floats and are written back unchanged.
    return replay(
        dw, flow, idx, bkup, push, true,
        [&](const CBlockVMTC& src, SReplayTarget& t) {
            return legacyEmboss(src, *t.layer, t.mask, rec.data0._float(), rec.data1._float());
        },
        record2(idx, 34, rec.data0, rec.data1));
}

bool playFilterWaveOld(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                       const sFltObj6& rec) {
    // Five floats in slot order; the sixth slot is recorded as 0.
    return replay(
        dw, flow, idx, bkup, push, false,
        [&](const CBlockVMTC& src, SReplayTarget& t) {
            return legacyWave(src, *t.layer, t.mask, rec.data0._float(), rec.data1._float(),
                              rec.data2._float(), rec.data3._float(), rec.data4._float());
        },
        record6(idx, 35, {rec.data0, rec.data1, rec.data2, rec.data3, rec.data4, 0}));
}

bool playFilterTileOld(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                       const sFltObj4& rec) {
    // data0 packs three values: two bytes for count and shape and the upper half for size.
    // Unpacking happens only for the kernel; the new event gets the packed slots as they came.
    SLegacyTileRecord tile;
    tile.count = rec.data0.b0();
    tile.shape = rec.data0.b1();
    tile.size = rec.data0.w1();
    tile.color1 = sBGRA::fromWord(rec.data1.bits());
    tile.color2 = sBGRA::fromWord(rec.data2.bits());
    tile.color3 = sBGRA::fromWord(rec.data3.bits());
    return replay(
        dw, flow, idx, bkup, push, true,
        [&](const CBlockVMTC& src, SReplayTarget& t) {
            return legacyTiles(src, *t.layer, t.mask, tile);
        },
        record4(idx, 36, rec.data0, rec.data1, rec.data2, rec.data3));
}

bool playFilterRockOld(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                       const sFltObj6& rec) {
    // Decoded once before the replay, while the event is written from the raw slots. The kernel
    // also gets the flow image's Alpha, or null when there is no flow image.
    const SLegacyCloudRecord cloud = cloudRecord(rec);
    return replay(
        dw, flow, idx, bkup, push, true,
        [&](const CBlockVMTC& src, SReplayTarget& t) {
            return legacyClouds(src, *t.layer, t.mask, cloud,
                                flow != nullptr ? &flow->Alpha() : nullptr);
        },
        record6(
            idx, 37,
            {rec.data0, rec.data1, rec.data2, rec.data3, LDATA::fromWords(rec.data4.w0(), 0), 0}));
}

bool playFilterRockOld2(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                        const sFltObj6& rec) {
    const SLegacyCloudRecord cloud = cloudRecord(rec);
    // Unlike code 37, this kernel also uses the upper half of data4, so the slot is recorded
    // whole. For code 37 a data4 of 0x00050064 gives amount 100 and is recorded as 0x00000064.
    return replay(
        dw, flow, idx, bkup, push, true,
        [&](const CBlockVMTC& src, SReplayTarget& t) {
            return legacyRocks(src, *t.layer, t.mask, cloud,
                               flow != nullptr ? &flow->Alpha() : nullptr, rec.data4.w1());
        },
        record6(idx, 38, {rec.data0, rec.data1, rec.data2, rec.data3, rec.data4, 0}));
}

bool playFilterLightingOld(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup,
                           bool push, const SEvFilterComplex& head, const SFltLight& light) {
    // data[0] holds the ambient colour and data[1] the brightness, the reverse of the order in
    // which the kernel takes them. A negative count makes the kernel refuse, and replay then
    // answers false.
    return replay(
        dw, flow, idx, bkup, push, false,
        [&](const CBlockVMTC& src, SReplayTarget& t) {
            return legacyLighting(src, *t.layer, t.mask, head.data[1].all,
                                  sBGRA::fromWord(head.data[0].bits()), head.count, &light);
        },
        [&](CEventMngr& m, const SReplayTarget& t) {
            SEvFilterComplex fc;
            // The indices are narrowed to 16 bits, so a mask index of -1 would be stored as 65535.
            initEvFilterComplex(fc, uint16_t(idx), uint16_t(t.maskIndex), 1,
                                uint16_t(cFltLightBytes));
            fc.data[0] = head.data[0];
            fc.data[1] = head.data[1];
            // The light is written out as bytes behind the head; w has to stay alive until the
            // push call returns, because the call gets a pointer into its buffer.
            ByteWriter w;
            writeFltLight(w, light);
            return m.pushEventFilterComplex(39, fc, w.data().data());
        });
}

bool playFilterFloorOld(IFltWindow* dw, TFlowImage* flow, int32_t idx, TFltBackup& bkup, bool push,
                        const SFltFloor& rec) {
    // Floor records of version 1 and later belong to the current floor kernels.
    if (rec.sfloor.version != 0) return false;
    // The closing true selects the floor rule of replay: with push, a kernel that ran but whose
    // event was not recorded answers false, although the layer keeps its new pixels.
    return replay(
        dw, flow, idx, bkup, push, false,
        [&](const CBlockVMTC& src, SReplayTarget& t) {
            return legacyFloor(src, *t.layer, t.mask, rec);
        },
        [&](CEventMngr& m, const SReplayTarget& t) {
            return m.pushEventFilterFloor(idx, t.maskIndex, rec);
        },
        true);
}
