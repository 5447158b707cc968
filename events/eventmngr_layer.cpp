// Recording of the layer packets (group 4) and the layer group packets (group 5).

#include <vector>

#include "events/eventmngr.h"
#include "events/recordutil.h"

namespace {

// Flags of the layer attribute record.
uint16_t layerAttrFlags(const SEvLayerAttr& a) {
    // Each attribute has its own bit and value 8 is left unset: visible and clipping give 5, and
    // dither added to them gives 21.
    uint16_t f = 0;
    if (a.visible) f |= 1;
    if (a.maskProtected) f |= 2;
    if (a.clipping) f |= 4;
    if (a.dither) f |= 16;
    return f;
}

// Uses the same two low bits as layerAttrFlags, so visibility and protection read alike in create
// and attribute packets.
uint16_t visPrtFlags(bool vis, bool prt) {
    return uint16_t((vis ? 1 : 0) | (prt ? 2 : 0));
}

}  // namespace

// The pattern used throughout for group 4: if recording is not possible, notRecordingAnswer(false)
// returns true while the status is esNothing and the stream is unbroken, so callers can carry on,
// and false after the closing event or a fault. Otherwise recordEvent writes the basic status, the
// packet and the commit.
bool CEventMngr::pushEventLayerCreate(int32_t idx, int32_t w, int32_t h, TLayerMode lm, uint8_t trn,
                                      bool vis, bool prt) {
    if (!canRecord()) return notRecordingAnswer(false);
    return guarded([&] {
        ByteWriter b;
        evPutIdx(b, idx);
        b.i32(w);
        b.i32(h);
        b.u8(lm);
        b.u8(trn);
        b.u16(visPrtFlags(vis, prt));
        return recordEvent(essetBasic, 4, 0, b);
    });
}

// Like pushEventLayerCreate, but with a colour and a name. The name is the variable part after the
// fixed body, which ends with the name's length.
bool CEventMngr::pushEventLayerCreateEx(int32_t idx, int32_t w, int32_t h, TLayerMode lm,
                                        uint32_t trn, uint32_t col, const std::string& str,
                                        bool vis, bool prt) {
    if (!canRecord()) return notRecordingAnswer(false);
    return guarded([&] {
        const std::vector<uint8_t> name = evNameToUtf16(str);
        ByteWriter b;
        evPutIdx(b, idx);
        b.i32(w);
        b.i32(h);
        // The zero runs are part of the fixed layout: writePacketParts refuses a packet whose
        // total differs from the length its kind calls for.
        b.zeros(8);
        b.u8(lm);
        // Only the low 8 bits of trn are stored, although the parameter is 32 bits wide.
        b.u8(uint8_t(trn));
        b.u16(visPrtFlags(vis, prt));
        b.u32(col);
        b.zeros(14);
        // The length is in bytes of UTF-16, not in characters, and must sit in the fixed body,
        // where the length check reads it.
        b.u16(uint16_t(name.size()));
        return recordEvent(essetBasic, 4, 14, b, name.data(), uint32_t(name.size()));
    });
}

// Shared by the setters below. It reads the layer's attributes from the document, applies one
// change to that copy and records the whole set, so the packet holds the new value whether or not
// the document has changed yet. The other attributes are recorded as the document has them at the
// time of the call.
bool CEventMngr::recordLayerAttr(int32_t idx, uint8_t code, FnEvLayerChange change, uint32_t value,
                                 bool dither, uint8_t diz, uint32_t val) {
    if (!canRecord()) return notRecordingAnswer(false);
    return guarded([&] {
        // Without a document to ask, or for a layer it does not have, nothing is recorded.
        SEvLayerAttr attr;
        if (ownerDocLayers == nullptr || !ownerDocLayers->getLayerAttr(idx, attr)) return false;
        // Changes the local copy only; the document's layer is not touched.
        change(attr, value);
        ByteWriter b;
        evPutIdx(b, idx);
        b.u8(attr.mode);
        b.u8(attr.trans);
        b.u16(layerAttrFlags(attr));
        // Only the dither packet has these 12 further bytes (1 + 1 + 4 + 4 + 2), so the flag must
        // be set for code 21 and for no other code used here.
        if (dither) {
            b.u8(diz);
            b.u8(0);
            b.u32(val);
            b.u32(0);
            b.u16(0);
        }
        return recordEvent(essetBasic, 4, code, b);
    });
}

// The lambda captures nothing; the new mode reaches it through the value argument, as in the other
// setters.
bool CEventMngr::pushEventLayerMode(int32_t idx, TLayerMode lm) {
    return recordLayerAttr(
        idx, 16, [](SEvLayerAttr& a, uint32_t v) { a.mode = uint8_t(v); }, lm);
}

bool CEventMngr::pushEventLayerTrans(int32_t idx, uint8_t trans) {
    return recordLayerAttr(
        idx, 17, [](SEvLayerAttr& a, uint32_t v) { a.trans = uint8_t(v); }, trans);
}

// The bool travels as 0 or 1 in the 32-bit value and is turned back by the comparison with 0.
bool CEventMngr::pushEventLayerVisible(int32_t idx, bool vis) {
    return recordLayerAttr(
        idx, 18, [](SEvLayerAttr& a, uint32_t v) { a.visible = v != 0; }, vis);
}

bool CEventMngr::pushEventLayerMaskProtected(int32_t idx, bool sw) {
    return recordLayerAttr(
        idx, 20, [](SEvLayerAttr& a, uint32_t v) { a.maskProtected = v != 0; }, sw);
}

// The state is recorded twice: in the code, 52 for on and 53 for off, and in bit 4 of the flags,
// which the lambda sets from the same argument.
bool CEventMngr::pushEventLayerClipping(int32_t idx, bool clip) {
    return recordLayerAttr(
        idx, uint8_t(clip ? 52 : 53), [](SEvLayerAttr& a, uint32_t v) { a.clipping = v != 0; },
        clip);
}

// enb becomes bit 16 of the flags. diz and val are written even when dithering is switched off, so
// the body has the same length either way.
bool CEventMngr::pushEventLayerDither(int32_t idx, bool enb, uint8_t diz, uint32_t val) {
    return recordLayerAttr(
        idx, 21, [](SEvLayerAttr& a, uint32_t v) { a.dither = v != 0; }, enb, true, diz, val);
}

// For commands whose body is just two layer indices. The ranges include both ends, and the gaps
// matter: codes such as 6, 7, 10 and 12 have other bodies and their own methods.
bool CEventMngr::pushEventLayerCmd(int32_t idx0, int32_t idx1, uint8_t code) {
    if (!evCodeIn(code, {{1, 5}, {8, 9}, {24, 25}, {32, 37}})) return false;
    if (!canRecord()) return notRecordingAnswer(false);
    return guarded([&] {
        ByteWriter b;
        evPutIdx(b, idx0);
        evPutIdx(b, idx1);
        return recordEvent(essetBasic, 4, code, b);
    });
}

// Adds two 32-bit parameters to the two indices. Its code ranges do not overlap those of
// pushEventLayerCmd, so each code keeps one body layout.
bool CEventMngr::pushEventLayerCmdEx(int32_t idx0, int32_t idx1, uint32_t param0, uint32_t param1,
                                     uint8_t code) {
    if (!evCodeIn(code, {{10, 10}, {38, 41}, {48, 51}})) return false;
    if (!canRecord()) return notRecordingAnswer(false);
    return guarded([&] {
        ByteWriter b;
        evPutIdx(b, idx0);
        evPutIdx(b, idx1);
        b.u32(param0);
        b.u32(param1);
        return recordEvent(essetBasic, 4, code, b);
    });
}

// Takes codes 54 and 55 only. The body, an index, a 16-bit and two 32-bit values, is laid out as
// in pushEventGroupData2.
bool CEventMngr::pushEventLayerClippingGroupData(uint8_t code, int32_t idx, uint16_t d0,
                                                 uint32_t d1, uint32_t d2) {
    if (!evCodeIn(code, {{54, 55}})) return false;
    if (!canRecord()) return notRecordingAnswer(false);
    return guarded([&] {
        ByteWriter b;
        evPutIdx(b, idx);
        b.u16(d0);
        b.u32(d1);
        b.u32(d2);
        return recordEvent(essetBasic, 4, code, b);
    });
}

bool CEventMngr::pushEventLayerMove(int32_t idx, int32_t dx, int32_t dy) {
    if (!canRecord()) return notRecordingAnswer(false);
    return guarded([&] {
        ByteWriter b;
        evPutIdx(b, idx);
        // Fills the two bytes where pushEventLayerMoveEx puts f and ver, so dx and dy lie at the
        // same offsets in both packets.
        b.u16(0);
        b.i32(dx);
        b.i32(dy);
        return recordEvent(essetBasic, 4, 6, b);
    });
}

// Code 7 instead of 6, with f and ver cut to one byte each; values outside 0 to 255 would not be
// kept whole.
bool CEventMngr::pushEventLayerMoveEx(int32_t idx, int32_t f, int32_t dx, int32_t dy, int32_t ver) {
    if (!canRecord()) return notRecordingAnswer(false);
    return guarded([&] {
        ByteWriter b;
        evPutIdx(b, idx);
        b.u8(uint8_t(f));
        b.u8(uint8_t(ver));
        b.i32(dx);
        b.i32(dy);
        return recordEvent(essetBasic, 4, 7, b);
    });
}

bool CEventMngr::pushEventLayerSelectMove(int32_t idx, int32_t midx, const sPos& ofs) {
    if (!canRecord()) return notRecordingAnswer(false);
    return guarded([&] {
        ByteWriter b;
        evPutIdx(b, idx);
        evPutIdx(b, midx);
        evPutPos(b, ofs);
        // These 8 bytes are where pushEventLayerSelectMoveEx stores t.
        b.zeros(8);
        return recordEvent(essetBasic, 4, 12, b);
    });
}

bool CEventMngr::pushEventLayerSelectMoveEx(int32_t idx, int32_t midx, int32_t t, const sPos& ofs) {
    if (!canRecord()) return notRecordingAnswer(false);
    return guarded([&] {
        ByteWriter b;
        evPutIdx(b, idx);
        evPutIdx(b, midx);
        evPutPos(b, ofs);
        // t takes the first 2 of the 8 closing bytes and zeros the other 6, so codes 12 and 13
        // have bodies of equal length. Only the low 16 bits of t are kept.
        b.i16(int16_t(t));
        b.zeros(6);
        return recordEvent(essetBasic, 4, 13, b);
    });
}

// Does not test canRecord or call guarded itself; the caller has to do both, as pushEventLayerName
// does.
bool CEventMngr::recordName(uint8_t group, uint8_t code, int32_t idx, const std::string& name) {
    const std::vector<uint8_t> text = evNameToUtf16(name);
    ByteWriter b;
    evPutIdx(b, idx);
    // The byte count must match the variable part passed below, or the packet is refused. If the
    // converted text is empty, the count is 0 and a part of length 0 is accepted.
    b.u16(uint16_t(text.size()));
    return recordEvent(essetBasic, group, code, b, text.data(), uint32_t(text.size()));
}

bool CEventMngr::pushEventLayerName(int32_t idx, const std::string& name) {
    if (!canRecord()) return notRecordingAnswer(false);
    return guarded([&] { return recordName(4, 26, idx, name); });
}

// Writes the four corners in the order top left, top right, bottom right, bottom left, that is,
// around the outline and not row by row. Like recordName, it relies on its caller for the
// recording check and the guard.
bool CEventMngr::recordFreeTransform(uint8_t group, uint8_t code, const sFPos& toplft,
                                     const sFPos& toprht, const sFPos& btmrht, const sFPos& btmlft,
                                     bool simple) {
    ByteWriter b;
    evPutFPos(b, toplft);
    evPutFPos(b, toprht);
    evPutFPos(b, btmrht);
    evPutFPos(b, btmlft);
    b.boolean(simple);
    b.u8(0);
    return recordEvent(essetBasic, group, code, b);
}

// Codes 56 and 57 share one body, so only the code tells the two packets apart.
bool CEventMngr::pushEventLayerFreeTransform(const sFPos& toplft, const sFPos& toprht,
                                             const sFPos& btmrht, const sFPos& btmlft, bool simple,
                                             uint8_t code) {
    if (code != 56 && code != 57) return false;
    if (!canRecord()) return notRecordingAnswer(false);
    return guarded(
        [&] { return recordFreeTransform(4, code, toplft, toprht, btmrht, btmlft, simple); });
}

// ---- group 5 ----

bool CEventMngr::pushEventGroupIn(int32_t idx, bool _in, int32_t cnt, const uint8_t* tbl0,
                                  const uint8_t* tbl1) {
    // The count is stored in 16 bits, so a larger one is refused here instead of being cut off.
    if (cnt < 0 || cnt > 0xFFFF) return false;
    // Null tables are accepted only with a count of 0, when no bytes are taken from them.
    if (cnt > 0 && (tbl0 == nullptr || tbl1 == nullptr)) return false;
    if (!canRecord()) return notRecordingAnswer(false);
    return guarded([&] {
        ByteWriter b;
        evPutIdx(b, idx);
        b.u16(uint16_t(cnt));
        b.u16(0);
        b.u8(1);  // bytes per table entry
        b.u8(2);  // tables
        b.u32(0);
        // The byte length of both tables together, one byte per entry: a count of 3 gives 6.
        b.u32(uint32_t(2 * cnt));
        b.zeros(8);
        // Both tables follow the head; the head says how long they are, so they are written as
        // one part with it.
        b.bytes(tbl0, size_t(cnt));
        // The second table starts right after the first: with 3 entries, tbl0 fills bytes 0 to 2
        // after the head and tbl1 bytes 3 to 5.
        b.bytes(tbl1, size_t(cnt));
        // The direction is recorded only in the code: 0 when _in is true, 1 when it is false.
        return recordEvent(essetBasic, 5, uint8_t(_in ? 0 : 1), b);
    });
}

// Codes 9 and 10 are missing from the ranges because they carry a second index and a position, and
// go through pushEventGroupMovePos.
bool CEventMngr::pushEventGroupData2(uint8_t code, int32_t idx, uint16_t d0, uint32_t d1,
                                     uint32_t d2) {
    if (!evCodeIn(code, {{8, 8}, {11, 13}, {16, 16}})) return false;
    if (!canRecord()) return notRecordingAnswer(false);
    return guarded([&] {
        ByteWriter b;
        evPutIdx(b, idx);
        b.u16(d0);
        b.u32(d1);
        b.u32(d2);
        return recordEvent(essetBasic, 5, code, b);
    });
}

// The layout for codes 9 and 10: two indices, the offset, then two 32-bit values.
bool CEventMngr::pushEventGroupMovePos(uint8_t code, int32_t idx, int32_t midx, const sPos& ofs,
                                       uint32_t d0, uint32_t d1) {
    if (code != 9 && code != 10) return false;
    if (!canRecord()) return notRecordingAnswer(false);
    return guarded([&] {
        ByteWriter b;
        evPutIdx(b, idx);
        evPutIdx(b, midx);
        evPutPos(b, ofs);
        b.u32(d0);
        b.u32(d1);
        return recordEvent(essetBasic, 5, code, b);
    });
}
