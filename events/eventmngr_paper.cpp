// Recording of the paper packets (group 2).

#include "events/eventmngr.h"
#include "events/recordutil.h"

// Records each paper operation as an event with a single group 2 packet, whose body has a fixed
// layout for its code. The two create methods write only the control status before the packet, and
// they answer true once the recording has been closed, provided the stream is not broken. The
// other methods write the basic status and answer false in that state. Methods that take a code
// check it before the recording state, so a wrong code is refused even when nothing is recorded.
bool CEventMngr::pushEventCreatePaper(int32_t pw, int32_t ph, int32_t lw, int32_t lh) {
    if (!canRecord()) return notRecordingAnswer(true);
    return guarded([&] {
        ByteWriter w;
        w.i32(pw);
        w.i32(ph);
        w.i32(lw);
        w.i32(lh);
        return recordEvent(essetControl, 2, 0, w);
    });
}

// Extends the plain create packet under code 8: the same four sizes come first, then the
// resolution and two alpha bytes.
bool CEventMngr::pushEventCreatePaperEx(int32_t pw, int32_t ph, int32_t lw, int32_t lh, int32_t dpi,
                                        bool ctp, bool ltp) {
    if (!canRecord()) return notRecordingAnswer(true);
    return guarded([&] {
        ByteWriter w;
        w.i32(pw);
        w.i32(ph);
        w.i32(lw);
        w.i32(lh);
        w.i32(dpi);
        // The alpha of the canvas and of the first layer: 0 when transparent.
        w.u8(ctp ? 0 : 255);
        // ltp true stores 0 and false stores 255; no value in between is recorded.
        w.u8(ltp ? 0 : 255);
        w.zeros(6);
        return recordEvent(essetControl, 2, 8, w);
    });
}

bool CEventMngr::pushEventPaperColor(uint32_t col) {
    if (!canRecord()) return notRecordingAnswer(false);
    return guarded([&] {
        ByteWriter w;
        w.u32(col);
        return recordEvent(essetBasic, 2, 1, w);
    });
}

// place and ver come before the sizes, one byte each, so only the low 8 bits of ver are kept.
bool CEventMngr::pushEventResize(int32_t w, int32_t h, pgType place, int32_t ver) {
    if (!canRecord()) return notRecordingAnswer(false);
    return guarded([&] {
        ByteWriter b;
        b.u8(place);
        b.u8(uint8_t(ver));
        b.i32(w);
        b.i32(h);
        return recordEvent(essetBasic, 2, 2, b);
    });
}

namespace {

// Shared body of codes 3, 9 and 12; a change here alters all three packets.
void putResolution(ByteWriter& b, int32_t w, int32_t h, int32_t ver) {
    b.u16(uint16_t(ver));
    b.i32(w);
    b.i32(h);
}

}  // namespace

bool CEventMngr::pushEventResolutionOld(int32_t w, int32_t h, int32_t ver) {
    if (!canRecord()) return notRecordingAnswer(false);
    return guarded([&] {
        ByteWriter b;
        putResolution(b, w, h, ver);
        return recordEvent(essetBasic, 2, 3, b);
    });
}

bool CEventMngr::pushEventResolutionHQ(int32_t w, int32_t h, int32_t ver) {
    if (!canRecord()) return notRecordingAnswer(false);
    return guarded([&] {
        ByteWriter b;
        putResolution(b, w, h, ver);
        return recordEvent(essetBasic, 2, 9, b);
    });
}

// Differs from the two methods above only in its code, 12, which is all that tells the variants
// apart in the stream.
bool CEventMngr::pushEventResolutionHQ2(int32_t w, int32_t h, int32_t ver) {
    if (!canRecord()) return notRecordingAnswer(false);
    return guarded([&] {
        ByteWriter b;
        putResolution(b, w, h, ver);
        return recordEvent(essetBasic, 2, 12, b);
    });
}

bool CEventMngr::pushEventCrop(int32_t idx, const sBox& bx) {
    if (!canRecord()) return notRecordingAnswer(false);
    return guarded([&] {
        ByteWriter b;
        evPutIdx(b, idx);
        evPutBox(b, bx);
        return recordEvent(essetBasic, 2, 6, b);
    });
}

// ver sits between the index and the box, so the box starts 2 bytes later than in pushEventCrop,
// and code 11 keeps the two layouts apart.
bool CEventMngr::pushEventCropEx(int32_t idx, const sBox& bx, int32_t ver) {
    if (!canRecord()) return notRecordingAnswer(false);
    return guarded([&] {
        ByteWriter b;
        evPutIdx(b, idx);
        b.u16(uint16_t(ver));
        evPutBox(b, bx);
        return recordEvent(essetBasic, 2, 11, b);
    });
}

// These packets have no body, so the code says everything. Codes with a body, and 254 and 255 for
// begin and end, are not accepted.
bool CEventMngr::pushEventGlobalCmd(uint8_t code) {
    if (!evCodeIn(code, {{4, 5}, {7, 7}, {16, 19}, {32, 35}})) return false;
    if (!canRecord()) return notRecordingAnswer(false);
    return guarded([&] { return recordEvent(essetBasic, 2, code, ByteWriter{}); });
}

bool CEventMngr::pushEventGlobalData2(uint8_t code, int32_t idx, uint16_t d0, uint32_t d1,
                                      uint32_t d2) {
    // Only code 10 has this layout, although the code is a parameter.
    if (code != 10) return false;
    if (!canRecord()) return notRecordingAnswer(false);
    return guarded([&] {
        ByteWriter b;
        evPutIdx(b, idx);
        b.u16(d0);
        b.u32(d1);
        b.u32(d2);
        return recordEvent(essetBasic, 2, code, b);
    });
}

bool CEventMngr::pushEventGlobalVis(int32_t idx, int32_t dt, uint8_t code) {
    if (!evCodeIn(code, {{24, 26}})) return false;
    if (!canRecord()) return notRecordingAnswer(false);
    return guarded([&] {
        ByteWriter b;
        evPutIdx(b, idx);
        // dt is stored as a signed 16-bit value, so it must lie between -32768 and 32767 to be
        // kept whole.
        b.i16(int16_t(dt));
        return recordEvent(essetBasic, 2, code, b);
    });
}
