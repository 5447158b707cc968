// The oldest edition's event packet stream: validated by LoadFromMemory, then handed out record
// by record as the replay takes it, once whole and once cut short in the middle.
//
// A refused stream leaves the packet empty.  A taken one is the whole input; every record of
// it reads, the packets read are the ones counted, and the replay ends on the end code.  Cut
// short, the replay stops at the first record that is not all there; no read passes the cut.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "events/eventpacket.h"
#include "fuzz/fuzzcheck.h"
#include "paint/stroke.h"

namespace {

using fuzzing::check;

// Reads the record of code; false when it is not all there or the code is none of the
// stream's.
bool readRecord(TEventPacket& ev, uint16_t code, TStroke& stroke) {
    int32_t a = 0, b = 0, c = 0, d = 0, e = 0;
    uint8_t r = 0, g = 0, bl = 0;
    bool flag = false;
    float x = 0, y = 0, p = 0;
    std::vector<TPoint> pts;
    if (code <= EP_STROKE_LAST) {
        if (!ev.PopEventStrokeBegin(stroke, x, y, p)) return false;
        const int32_t count = ev.StrokeCount();
        for (int32_t i = 0; ev.IfStroking(); ++i) {
            const int32_t before = ev.Event().Position();
            const bool last = ev.PopEventStroke(x, y, p);
            if (ev.Event().Position() == before) return false;
            check(last == (i + 1 == count), "the last point ends the stroke");
        }
        return true;
    }
    if (code >= EP_LOCK_FIRST && code <= EP_LOCK_LAST) return true;
    switch (code) {
        case EP_LAYER_COMBINE:
        case EP_EDIT_ROTATE_RIGHT:
        case EP_EDIT_ROTATE_LEFT:
        case EP_EDIT_UNDO_DISPOSE:
        case EP_EDIT_UPSIDE_DOWN:
        case EP_EDIT_MIRROR:
        case EP_EDIT_180:
        case EP_EDIT_NEGAPOSI:
        case EP_END:
            return true;
        case EP_LAYER_ADD:
            return ev.PopEventLayerAdd(a);
        case EP_LAYER_DELETE:
        case EP_LAYER_COPY:
        case EP_LAYER_COMB_LOWER:
        case EP_LAYER_UNDO:
        case EP_LAYER_ACTIVE:
        case EP_LAYER_VISIBLE_FLIP:
        case EP_LAYER_UPSIDE_DOWN:
        case EP_LAYER_MIRROR:
        case EP_LAYER_180:
        case EP_LAYER_NEGAPOSI:
        case EP_LAYER_CLEAR:
        case EP_EDIT_UNDO_DISPOSE_INDEX:
            return ev.PopEventLayerDelete(a);
        case EP_LAYER_INSERT:
        case EP_LAYER_TRANS:
        case EP_LAYER_MODE:
            return ev.PopEventLayerInsert(a, b);
        case EP_LAYER_VISIBLE:
            return ev.PopEventLayerVisible(a, flag);
        case EP_LAYER_FILL:
            return ev.PopEventLayerFill(a, r, g, bl);
        case EP_LAYER_MOVE:
            return ev.PopEventLayerMove(a, b, c);
        case EP_LAYER_RECT_CUT:
            return ev.PopEventLayerRectCut(a, b, c, d, e);
        case EP_LAYER_RECT_FILL:
            return ev.PopEventLayerRectFill(a, b, c, d, e, r, g, bl);
        case EP_LAYER_POLY_CUT:
            if (!ev.PopEventLayerPolyCut(a, b, pts)) return false;
            check(size_t(b) == pts.size(), "the polygon has its points");
            return true;
        case EP_LAYER_POLY_FILL:
            if (!ev.PopEventLayerPolyFill(a, r, g, bl, b, pts)) return false;
            check(size_t(b) == pts.size(), "the polygon has its points");
            return true;
        case EP_LAYER_LINE:
            return ev.PopEventLayerLine(stroke, a, b, c, d);
        case EP_EDIT_CREATE:
        case EP_EDIT_RESO:
            return ev.PopEventEditCreate(a, b);
        case EP_EDIT_CREATE2:
            return ev.PopEventEditCreate2(a, b);
        case EP_EDIT_PC:
            return ev.PopEventEditPC(r, g, bl);
        case EP_EDIT_RESIZE:
            return ev.PopEventEditResize(a, b, c);
        default:
            return false;
    }
}

struct Replayed {
    int32_t packets = 0;  // lock marks aside
    bool ended = false;   // the end code was read
};

Replayed replay(TEventPacket& ev, TStroke& stroke) {
    Replayed out;
    const TMyMemory& m = ev.Event();
    while (m.ReadRemain() >= 2) {
        const int32_t at = m.Position();
        const uint16_t code = ev.PopInstruction();
        const bool read = readRecord(ev, code, stroke);
        check(m.Position() <= m.Writed(), "no read passes the written bytes");
        if (!read) {
            check(code <= EP_STROKE_LAST || m.Position() == at + 2,
                  "a record not all there is left unread");
            break;
        }
        if (code < EP_LOCK_FIRST || code > EP_LOCK_LAST) ++out.packets;
        if (code == EP_END) {
            out.ended = true;
            break;
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::quietWarnings();
    TEventPacket ev;
    TEventChecker checker;
    bool protect = false;
    if (!ev.LoadFromMemory(std::span<const uint8_t>(data, size), checker, protect)) {
        check(ev.Event().Writed() == 0 && !protect, "a refused stream is not taken");
        return 0;
    }
    check(size_t(ev.Event().Writed()) == size && ev.Event().Position() == 0,
          "a taken stream is the whole input, from its start");
    check(ev.EventNum() >= 2, "a taken stream has the paper and the end code");
    // Every code read counts, the lock marks too (a mark may stand more than once), so the
    // count is bounded by the codes the bytes can hold.
    check(checker.m_criticalEvent >= 2 && size_t(checker.m_criticalEvent) <= size / 2,
          "the critical packets are some of the codes read");

    TStroke stroke(0);
    const Replayed whole = replay(ev, stroke);
    check(whole.ended && whole.packets == ev.EventNum(),
          "the replay reads every packet counted and ends on the end code");

    // Cut in the middle: the replay stops inside the cut.
    ev.EventReset();
    ev.Event().SetWrited(int32_t(size / 2));
    replay(ev, stroke);
    check(ev.Event().Position() <= int32_t(size / 2), "no read passes the cut");
    return 0;
}
