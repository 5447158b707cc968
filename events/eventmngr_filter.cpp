// Recording of the filter packets (groups 32 to 35 with 0, 2, 4 or 6 values, group 38 with a
// parameter block).

#include "events/eventmngr.h"
#include "events/recordutil.h"
#include "foundation/tmtc.h"

namespace {

// Both group 38 pushes build their header here, so the order of these writes is the packet layout;
// moving one shifts the fields behind it for anyone reading the record.
void putFilterComplex(ByteWriter& b, const SEvFilterComplex& fc) {
    b.u16(fc.layer);
    b.u16(fc.select);
    b.u16(fc.allLen);
    b.u16(fc.count);
    b.u16(fc.eachLen);
    b.u32(fc.resv0);
    b.u32(fc.resv1);
    // Writes the whole data array whatever fc.count says, so unused slots need a defined value
    // too.
    for (const LDATA& d : fc.data) b.u32(d.bits());
}

}  // namespace

// The code is checked before the recording state, so a code from another group gets false even
// when nothing is being recorded.
bool CEventMngr::pushEventFilter0(int32_t idx, int32_t midx, uint8_t code) {
    // Each pair is a closed range: {81, 84} admits 81, 82, 83 and 84, and {20, 20} just 20.
    if (!evCodeIn(
            code,
            {{0, 1}, {8, 9}, {12, 13}, {20, 20}, {52, 53}, {56, 56}, {64, 65}, {81, 84}, {87, 87}}))
        return false;
    if (!canRecord()) return notRecordingAnswer(false);
    return guarded([&] {
        ByteWriter b;
        evPutIdx(b, idx);
        evPutIdx(b, midx);
        return recordEvent(essetAll, 32, code, b);
    });
}

// The code tables of these pushes do not overlap, so a code accepted here is refused by the
// others; a new code belongs in the one whose value count matches.
bool CEventMngr::pushEventFilter2(int32_t idx, int32_t midx, uint8_t code, LDATA d0, LDATA d1) {
    if (!evCodeIn(code, {{2, 2},
                         {4, 4},
                         {10, 10},
                         {14, 14},
                         {18, 18},
                         {21, 23},
                         {26, 27},
                         {32, 32},
                         {34, 34},
                         {49, 49},
                         {55, 55},
                         {58, 58},
                         {63, 63},
                         {66, 69},
                         {80, 80},
                         {85, 86},
                         {97, 98}}))
        return false;
    if (!canRecord()) return notRecordingAnswer(false);
    return guarded([&] {
        ByteWriter b;
        evPutIdx(b, idx);
        evPutIdx(b, midx);
        // The values follow the two indices in argument order, as raw bits without conversion.
        b.u32(d0.bits());
        b.u32(d1.bits());
        return recordEvent(essetAll, 33, code, b);
    });
}

bool CEventMngr::pushEventFilter4(int32_t idx, int32_t midx, uint8_t code, LDATA d0, LDATA d1,
                                  LDATA d2, LDATA d3) {
    if (!evCodeIn(code, {{3, 3},
                         {17, 17},
                         {19, 19},
                         {24, 25},
                         {33, 33},
                         {36, 36},
                         {48, 48},
                         {50, 50},
                         {57, 57},
                         {59, 59},
                         {61, 62},
                         {70, 71},
                         {73, 73},
                         {96, 96}}))
        return false;
    if (!canRecord()) return notRecordingAnswer(false);
    return guarded([&] {
        ByteWriter b;
        evPutIdx(b, idx);
        evPutIdx(b, midx);
        // The braced list fixes the write order as d0 to d3.
        for (const LDATA& d : {d0, d1, d2, d3}) b.u32(d.bits());
        return recordEvent(essetAll, 34, code, b);
    });
}

bool CEventMngr::pushEventFilter6(int32_t idx, int32_t midx, uint8_t code, LDATA d0, LDATA d1,
                                  LDATA d2, LDATA d3, LDATA d4, LDATA d5) {
    if (!evCodeIn(code, {{16, 16}, {35, 35}, {37, 38}, {60, 60}, {72, 72}})) return false;
    if (!canRecord()) return notRecordingAnswer(false);
    return guarded([&] {
        ByteWriter b;
        evPutIdx(b, idx);
        evPutIdx(b, midx);
        for (const LDATA& d : {d0, d1, d2, d3, d4, d5}) b.u32(d.bits());
        return recordEvent(essetAll, 35, code, b);
    });
}

// The indices have no parameters of their own here; the caller fills in the whole header,
// including the lengths.
bool CEventMngr::pushEventFilterComplex(uint8_t code, const SEvFilterComplex& fc,
                                        const uint8_t* data) {
    if (!evCodeIn(code, {{39, 39}, {51, 51}, {54, 54}, {74, 74}})) return false;
    // A null block is accepted only with a zero allLen. Otherwise data must point to at least
    // allLen bytes, since that length goes to recordEvent with it.
    if (fc.allLen > 0 && data == nullptr) return false;
    if (!canRecord()) return notRecordingAnswer(false);
    return guarded([&] {
        ByteWriter b;
        putFilterComplex(b, fc);
        return recordEvent(essetAll, 38, code, b, data, fc.allLen);
    });
}

// Takes no code, because it always records 99, which pushEventFilterComplex refuses.
bool CEventMngr::pushEventFilterFloor(int32_t idx, int32_t midx, const SFltFloor& param) {
    if (!canRecord()) return notRecordingAnswer(false);
    return guarded([&] {
        // The textures in use travel ahead of the packet as image records; one that has no
        // image to write stops the push.
        const bool used[2] = {hasTexture0(param.sfloor), hasTexture1(param.sfloor)};
        for (int t = 0; t < 2; ++t) {
            if (!used[t]) continue;
            // The null test must stay first, as the call after it dereferences tex.tc. Slot 0 is
            // written with 128 and slot 1 with 129.
            const SFltTexture& tex = param.stex[t];
            if (tex.tc == nullptr ||
                !writeImagePacket(idx, *tex.tc, nullptr, tex.path, 0, uint8_t(128 + t)))
                return false;
        }
        SEvFilterComplex fc;
        // The casts keep the low 16 bits of each index, so -1 becomes 65535.
        initEvFilterComplex(fc, uint16_t(idx), uint16_t(midx), 1, cFltFloorParamBytes);
        // Both dpi values share one data slot, and are stored even for a texture that is not in
        // use.
        fc.data[0] = LDATA::fromWords(uint16_t(param.stex[0].dpi), uint16_t(param.stex[1].dpi));
        ByteWriter b;
        putFilterComplex(b, fc);
        ByteWriter prm;
        writeFltFloorParam(prm, param.sfloor);
        // The block size is what writeFltFloorParam produced, while the header was built from
        // cFltFloorParamBytes; a change to the parameter layout must keep the two equal.
        return recordEvent(essetAll, 38, 99, b, prm.data().data(), uint32_t(prm.size()));
    });
}
