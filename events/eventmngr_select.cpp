// Recording of the fill packets (group 6) and the selection packets (group 10).

#include "events/eventmngr.h"
#include "events/recordutil.h"

// Packs the points into a block of their own and hands it to recordEvent behind head. The caller
// must already have checked cnt and list, and must have written the same cnt into head, because
// nothing here compares the two. With cnt 0 the list is not touched.
bool CEventMngr::recordPoly(uint8_t group, uint8_t code, const ByteWriter& head, int32_t cnt,
                            const sFPos* list, eEvStatusSet set) {
    ByteWriter pts;
    for (int32_t i = 0; i < cnt; ++i) evPutFPos(pts, list[i]);
    return recordEvent(set, group, code, head, pts.data().data(), uint32_t(pts.size()));
}

// ---- group 6 ----

bool CEventMngr::pushEventFillCmd(int32_t idx, uint32_t col, const sFPos& p0, const sFPos& p1,
                                  uint8_t code) {
    // Code 4 is left out because it carries a point list and is recorded by pushEventFillPoly.
    if (!evCodeIn(code, {{0, 3}, {5, 6}})) return false;
    // The arguments are checked before the recording state, so a bad code gives false even while
    // nothing is being recorded.
    if (!canRecord()) return notRecordingAnswer(false);
    return guarded([&] {
        ByteWriter b;
        evPutIdx(b, idx);
        b.u32(col);
        evPutFPos(b, p0);
        evPutFPos(b, p1);
        // The status records are written here so that the ramp of code 2 can go between them and
        // the fill packet. That is why recordEvent gets essetNone below.
        if (!writeStatusSet(essetAll)) return false;
        // A gradient fill needs its ramp even when the event flags say gradation is off; it
        // follows the other records, which it needs to be written.
        if (code == 2 && !writeGradGroupForFill()) return false;
        return recordEvent(essetNone, 6, code, b);
    });
}

bool CEventMngr::pushEventFillPoly(int32_t idx, int32_t cnt, const sFPos* list) {
    // The count is stored in 16 bits: 65536 would be written as 0 with all its points still
    // following. A null list is accepted when cnt is 0, as no point is read then.
    if (cnt < 0 || cnt > 0xFFFF || (cnt > 0 && list == nullptr)) return false;
    if (!canRecord()) return notRecordingAnswer(false);
    return guarded([&] {
        ByteWriter b;
        evPutIdx(b, idx);
        b.u16(uint16_t(cnt));
        return recordPoly(6, 4, b, cnt, list, essetAll);
    });
}

// ---- group 10 ----

bool CEventMngr::pushEventSelectCmd(int32_t idx, int32_t midx, uint8_t code) {
    // These codes carry nothing but the two indices; codes with more data go through the methods
    // below.
    if (!evCodeIn(code, {{0, 6}, {11, 11}, {20, 21}})) return false;
    if (!canRecord()) return notRecordingAnswer(false);
    return guarded([&] {
        ByteWriter b;
        evPutIdx(b, idx);
        evPutIdx(b, midx);
        return recordEvent(essetBasic, 10, code, b);
    });
}

bool CEventMngr::pushEventSelectCmdData2(int32_t idx, int32_t midx, int32_t d0, int32_t d1,
                                         uint8_t code) {
    // These codes carry two signed 32-bit values after the indices.
    if (!evCodeIn(code, {{7, 10}, {13, 14}, {22, 22}, {24, 26}})) return false;
    if (!canRecord()) return notRecordingAnswer(false);
    return guarded([&] {
        ByteWriter b;
        evPutIdx(b, idx);
        evPutIdx(b, midx);
        b.i32(d0);
        b.i32(d1);
        return recordEvent(essetBasic, 10, code, b);
    });
}

bool CEventMngr::pushEventSelectDrawCmd(int32_t idx, int32_t midx, const sFPos& p0, const sFPos& p1,
                                        eMaskAddType mat, uint8_t code) {
    // Code 18 is missing from the range because it belongs to pushEventSelectPoly.
    if (!evCodeIn(code, {{16, 17}, {19, 19}})) return false;
    if (!canRecord()) return notRecordingAnswer(false);
    return guarded([&] {
        ByteWriter b;
        evPutIdx(b, idx);
        evPutIdx(b, midx);
        b.u8(mat);
        // The zero byte after mat is written in pushEventSelectPoly too, so what follows starts at
        // the same offset in both packets.
        b.u8(0);
        evPutFPos(b, p0);
        evPutFPos(b, p1);
        return recordEvent(essetBasic, 10, code, b);
    });
}

bool CEventMngr::pushEventSelectPoly(int32_t idx, int32_t midx, int32_t cnt, const sFPos* list,
                                     eMaskAddType mat) {
    if (cnt < 0 || cnt > 0xFFFF || (cnt > 0 && list == nullptr)) return false;
    if (!canRecord()) return notRecordingAnswer(false);
    return guarded([&] {
        ByteWriter b;
        evPutIdx(b, idx);
        evPutIdx(b, midx);
        b.u8(mat);
        b.u8(0);
        // The count closes the head, so the points that recordPoly adds come directly after it.
        b.u16(uint16_t(cnt));
        return recordPoly(10, 18, b, cnt, list, essetBasic);
    });
}

bool CEventMngr::pushEventSelectName(int32_t idx, const std::string& name) {
    if (!canRecord()) return notRecordingAnswer(false);
    return guarded([&] { return recordName(10, 15, idx, name); });
}

bool CEventMngr::pushEventSelectFreeTransform(const sFPos& toplft, const sFPos& toprht,
                                              const sFPos& btmrht, const sFPos& btmlft, bool simple,
                                              uint8_t code) {
    // The corners are passed on clockwise from the top left, and that order must be kept.
    if (code != 32) return false;
    if (!canRecord()) return notRecordingAnswer(false);
    return guarded(
        [&] { return recordFreeTransform(10, code, toplft, toprht, btmrht, btmlft, simple); });
}
