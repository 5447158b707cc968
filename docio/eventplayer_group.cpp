// Playback of the layer group packets (group 5): grouping in and out, deleting, moving,
// merging and showing a group.

#include <cstdint>
#include <vector>

#include "base/bytebuffer.h"
#include "base/records.h"
#include "docio/eventplayer.h"
#include "document/paper.h"

namespace {

// The head of a grouping packet, in front of its two index tables.
constexpr uint32_t kGroupHeadLen = 24;

}  // namespace

bool CEventPlayer::playGroupInOut(uint8_t code) {
    const uint32_t start = mngr.getPlayTopPos();
    std::vector<uint8_t> head;
    if (!readBody(head, kGroupHeadLen)) return false;
    ByteReader r(head.data(), head.size());
    uint16_t raw = 0, cnt = 0;
    uint8_t width = 0, tables = 0;
    uint32_t tableBytes = 0;
    const bool read = r.u16(raw) && r.u16(cnt) && r.skip(2) && r.u8(width) && r.u8(tables) &&
                      r.skip(4) && r.u32(tableBytes);
    // Two tables of one byte per layer: anything else is refused with the position left on
    // the body.
    std::vector<uint8_t> tbl;
    if (!read || width != 1 || tables != 2 || tableBytes % 2 != 0 ||
        uint64_t(tableBytes) != uint64_t(cnt) * 2 || !readBody(tbl, tableBytes)) {
        mngr.setPlayTopPos(start);
        return false;
    }
    int32_t idx = 0;
    if (!packetLayerIndex(raw, idx)) return false;
    playUpdt.include(updtLayerWin);
    return ownerPaper.eventLayerGroup(flowImage(), idx, code == 0, false);
}

bool CEventPlayer::playLayerGroup(uint8_t code) {
    if (code == 0 || code == 1) return playGroupInOut(code);
    std::vector<uint8_t> body;
    if (!readPacketBody(SEventHdr{5, code}, body)) return false;
    ByteReader r(body.data(), body.size());
    TPaper& p = ownerPaper;
    TFlowImage* const flow = flowImage();
    uint16_t raw = 0;
    int32_t idx = 0;
    if (!r.u16(raw) || !packetLayerIndex(raw, idx)) return false;
    const int64_t count = p.getLayerCount();
    bool result = false;
    switch (code) {
        case 8:
        case 11:
        case 12:
        case 13:
        case 16: {
            uint16_t d0 = 0;
            uint32_t d1 = 0;
            if (!r.u16(d0) || !r.u32(d1) || !r.skip(4)) return false;
            if (code == 8) {
                result = p.eventLayerGroupDelete(flow, idx, false);
            } else if (code == 11) {
                // The group goes below the layer at d0, the top of the list included.
                const int32_t cnt = int32_t(d1 & 0xFFFF);
                if (d0 > count || cnt > count) return false;
                result = p.eventLayerGroupInsert(flow, idx, cnt, d0, false);
            } else if (code == 16) {
                const int32_t cnt = int32_t(d1 >> 16);
                if (cnt > count) return false;
                result = p.eventLayerGroupVisible(idx, cnt, (d1 & 0xFFFF) != 0, false);
            } else {
                if (d0 > count) return false;
                result = code == 12 ? p.eventLayerGroupBind(flow, idx, d0, false)
                                    : p.eventGroupDelLayers(flow, idx, d0, false);
            }
            break;
        }
        case 9:
        case 10: {
            // Code 9 records the layer count where the mask index stands; it is not read.
            uint16_t rawMask = 0;
            sPos ofs;
            uint32_t d0 = 0;
            if (!r.u16(rawMask) || !r.i32(ofs.X) || !r.i32(ofs.Y) || !r.u32(d0) || !r.skip(4))
                return false;
            if (d0 > count) return false;
            if (code == 9) {
                result = p.eventLayerGroupMove(flow, idx, int32_t(d0), ofs, false);
            } else {
                int32_t midx = -1;
                if (!packetMaskIndex(rawMask, midx)) return false;
                result = p.eventLayerGroupSelectMove(flow, idx, midx, int32_t(d0), ofs, false);
            }
            break;
        }
        default:
            return false;
    }
    playUpdt.include(updtRefresh);
    playUpdt.include(updtPreview);
    return result;
}
