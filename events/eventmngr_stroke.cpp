// Recording of strokes: the status records of the paint level and the start packet, then the
// points in packets of sixteen, the last packet committing the whole stroke as one event.

#include <cstring>

#include "events/eventmngr.h"
#include "events/recordutil.h"

namespace {

void putSingleLE(uint8_t* p, float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    p[0] = uint8_t(u);
    p[1] = uint8_t(u >> 8);
    p[2] = uint8_t(u >> 16);
    p[3] = uint8_t(u >> 24);
}

// The start packet's group by paint level; a figure drawn as a stroke has the next group.
uint8_t strokeStartGroup(ePaintLevel level, bool shape) {
    uint8_t g = 23;
    if (level == PAINT_LEVEL_pV4) g = 48;
    if (level == PAINT_LEVEL_pV5) g = 80;
    return uint8_t(g + (shape ? 1 : 0));
}

}  // namespace

bool CEventMngr::putStrokePoints(uint8_t group) {
    // The hot path of recording: the points are laid out in a fixed block, 12 bytes each.
    uint8_t body[16 * 12];
    uint8_t* q = body;
    for (uint32_t i = 0; i < strokeCnt; ++i) {
        putSingleLE(q, strokeList[i].x);
        putSingleLE(q + 4, strokeList[i].y);
        putSingleLE(q + 8, strokeList[i].p);
        q += 12;
    }
    return putPacket(group, uint8_t(strokeCnt), body, uint32_t(q - body));
}

bool CEventMngr::pushEventStrokeBegin(float x, float y, float p) {
    if (!canRecord()) return notRecordingAnswer(false);
    return guarded([&] {
        if (ownerPaperState == nullptr || ownerStroke == nullptr) return false;
        const ePaintLevel level = ownerPaperState->getActPaintLevel();
        if (level != PAINT_LEVEL_pV2 && level != PAINT_LEVEL_pV4 && level != PAINT_LEVEL_pV5)
            return false;
        // A stroke that was never ended is dropped rather than merged into this one.
        if (isStroking()) {
            rollbackTo(getTopEventPos());
            evEnbStat.exclude(enbStroking);
        }
        if (!writeStrokeStatus(level)) return false;
        strokeTarget.layer = uint16_t(ownerStroke->getDrawLayer());
        strokeTarget.select = uint16_t(ownerPaperState->getActiveMaskIndex());
        ByteWriter b;
        b.u16(strokeTarget.layer);
        b.u16(strokeTarget.select);
        if (!putPacket(strokeStartGroup(level, ownerStroke->getDrawShape()), 0, b.data().data(),
                       uint32_t(b.size())))
            return false;
        strokeCnt = 0;
        strokeTotalCnt = 0;
        strokePacketCnt = 0;
        strokeList[strokeCnt++] = SStrokeData{x, y, p};
        ++strokeTotalCnt;
        evEnbStat.include(enbStroking);
        return true;
    });
}

bool CEventMngr::pushEventStrokeAdd(float x, float y, float p) {
    if (!canRecord()) return notRecordingAnswer(false);
    if (!isStroking() || strokeCnt > 16) return false;
    return guarded([&] {
        if (strokeCnt == 16) {
            if (!putStrokePoints(17)) return false;
            strokeCnt = 0;
            ++strokePacketCnt;
        }
        strokeList[strokeCnt++] = SStrokeData{x, y, p};
        ++strokeTotalCnt;
        return true;
    });
}

bool CEventMngr::pushEventStrokeEnd() {
    if (!canRecord()) return notRecordingAnswer(false);
    if (!isStroking() || strokeCnt > 16) return false;
    return guarded([&] {
        if (!putStrokePoints(18) || !commitOrFault()) return false;
        evEnbStat.exclude(enbStroking);
        strokeCnt = 0;
        strokeTotalCnt = 0;
        strokePacketCnt = 0;
        return true;
    });
}
