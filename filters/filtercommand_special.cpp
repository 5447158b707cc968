// The run routines that do more than the common run: the clouds, density to alpha, the custom
// kernel, the lighting, the gradient map and the floor.

#include <limits>
#include <memory>
#include <vector>

#include "base/bytebuffer.h"
#include "document/paper.h"
#include "filters/filtercommand.h"
#include "filters/filtercommand_run.h"
#include "filters/fltplaycore.h"
#include "foundation/tmtc.h"
#include "paint/gradsetfile.h"
#include "paint/penstate.h"
#include "platform/tickclock.h"

namespace {

// The run of a command without a dialog whose record is made before the core.
template <class Rec>
bool runFixedRecord(FnFltRun run, IFltWindow* dw, TFlowImage* flow, int32_t idx, const Rec& rec) {
    const SFltCommand* cmd = fltCommandOf(run);
    if (cmd == nullptr || !fltEditAccepted(dw)) return false;
    return fltGuarded(dw, [&] {
        CFlt4Core core(dw, flow, idx, cmd->kernel, true);
        if (!core.CheckParams()) return false;
        rememberFltCommand(*cmd);
        return core.EventFilter(cmd->code, &rec);
    });
}

// The main window's pen state; nullptr without one.
const IPaperStroke* mainPen(IFltWindow* dw) {
    const TPaper* paper = dw != nullptr ? dw->paper() : nullptr;
    IPaperMainWindow* app = paper != nullptr ? paper->mainWindow() : nullptr;
    return app != nullptr ? app->GetStroke() : nullptr;
}

// A colour of the pen state (0x00RRGGBB) as an opaque sBGRA in a slot.
LDATA opaqueSlot(uint32_t rgb) {
    return LDATA(int32_t((rgb & 0x00FFFFFFu) | 0xFF000000u));
}

// The clouds from the palette's colours (which the pen state holds), the tick as seed, the
// roughness 1.0, the blend mode and full opacity.
bool runClouds(FnFltRun run, IFltWindow* dw, TFlowImage* flow, int32_t idx, uint8_t mode) {
    const IPaperStroke* pen = mainPen(dw);
    if (pen == nullptr) return false;
    const sFltObj4 rec{opaqueSlot(pen->getDrawColor()), opaqueSlot(pen->getBgColor()),
                       LDATA(int32_t(platform::tickClock().nowMs())),
                       LDATA::fromBytes(0x00, 0x01, mode, 255)};
    return runFixedRecord(run, dw, flow, idx, rec);
}

// The run of a record with one item: count 1 and the item's length, the slots as the dialog
// gave them, the item's bytes as serialise writes them.
template <class Item, class Serialise>
bool runComplex(FnFltRun run, IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat,
                uint16_t itemLen, Serialise&& serialise) {
    const SFltCommand* cmd = fltCommandOf(run);
    if (cmd == nullptr || !fltEditAccepted(dw)) return false;
    return fltGuarded(dw, [&] {
        CFlt4Core core(dw, flow, idx, cmd->kernel, true);
        if (!core.CheckParams()) return false;
        sFltObjComplex asked;
        initFltObjComplex(asked, 1, itemLen);
        Item item;
        if (!askFltParams(cmd->form, core, repeat, asked, item)) return false;
        ByteWriter w;
        serialise(w, item);
        // The slots as the dialog gave them, one item of the item's length.
        sFltObjComplex rec = asked;
        rec.count = 1;
        rec.eachLen = rec.allLen = itemLen;
        rec.data = w.data().data();
        rememberFltCommand(*cmd);
        return core.EventFilter(cmd->code, &rec);
    });
}

}  // namespace

bool execFilterCloud(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool) {
    return runClouds(execFilterCloud, dw, flow, idx, 0);
}

bool execFilterCloud2(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool) {
    return runClouds(execFilterCloud2, dw, flow, idx, 16);
}

bool execEditDens2A(IFltWindow* dw, TFlowImage* flow, int32_t idx) {
    const IPaperStroke* pen = mainPen(dw);
    if (pen == nullptr) return false;
    const sFltObj2 rec{LDATA(int32_t(pen->getDrawColor())), LDATA(1)};
    const SFltCommand* cmd = findFltCommand("ActEditDens2A");
    return cmd != nullptr && runFixedRecord(cmd->run, dw, flow, idx, rec);
}

bool execFilterCustom55(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat) {
    return runComplex<SFltCustom>(execFilterCustom55, dw, flow, idx, repeat, cFltCustomBytes,
                                  [](ByteWriter& w, const SFltCustom& k) { writeFltCustom(w, k); });
}

bool execFilterLighting(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat) {
    return runComplex<SFltLight>(execFilterLighting, dw, flow, idx, repeat, cFltLightBytes,
                                 [](ByteWriter& w, const SFltLight& l) { writeFltLight(w, l); });
}

bool execFilterGradateMap(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat) {
    const SFltCommand* cmd = fltCommandOf(execFilterGradateMap);
    if (cmd == nullptr || !fltEditAccepted(dw)) return false;
    return fltGuarded(dw, [&] {
        // The dialog's attach and the kernel refuse a core that is not set up.
        CFlt4Core core(dw, flow, idx, cmd->kernel, true);
        sFltObjGradientMap rec;
        initFltObjGradientMap(rec);
        if (!askFltParams(cmd->form, core, repeat, rec) || rec.crsg == nullptr) return false;
        ByteWriter chunk;
        if (writeGradChunk(chunk, *rec.crsg, rec.attr) != 0) return false;
        // The event's block length is 16 bits: a chunk beyond it could not be played back.
        if (chunk.size() > std::numeric_limits<uint16_t>::max()) return false;
        if (!filterWhole(core, &rec, kFltObjGradientMapLen)) return false;
        rememberFltCommand(*cmd);
        updateAfterFilter(flow, dw, idx);
        sFltObjComplex ev;
        initFltObjComplex(ev, 1, uint16_t(chunk.size()));
        ev.data = chunk.data().data();
        ev.data0 = LDATA(rec.crsg->endIdx + 1);
        ev.data1 = LDATA::fromBytes(flagByte(rec.reverse), flagByte(rec.protect), 0, 0);
        core.PushEvent(cmd->code, &ev);
        core.PushUndo();
        return true;
    });
}

bool execFilterFloor(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat) {
    const SFltCommand* cmd = fltCommandOf(execFilterFloor);
    if (cmd == nullptr || !fltEditAccepted(dw)) return false;
    return fltGuarded(dw, [&] {
        CFlt4Core core(dw, flow, idx, cmd->kernel, true);
        if (!core.CheckParams()) return false;
        // The record's two textures, which the dialog fills.
        TMTC tex0, tex1;
        SFltFloor rec;
        initFltFloor(rec);
        rec.stex[0].tc = &tex0;
        rec.stex[1].tc = &tex1;
        if (!askFltParams(cmd->form, core, repeat, rec)) return false;
        rememberFltCommand(*cmd);
        return core.EventFilter(cmd->code, &rec);
    });
}
