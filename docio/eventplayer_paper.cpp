// Playback of the paper packets (group 2): creation, canvas colour, size and resolution, the
// whole-document commands, crop, the visibility of the whole list and the stream's begin and
// end.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "base/bytebuffer.h"
#include "base/records.h"
#include "docio/eventplayer.h"
#include "document/paper.h"
#include "document/undorec/undodata.h"
#include "foundation/docenums.h"

namespace {

// The sides a played paper and its first layer may have.
constexpr int32_t kMinSide = 1;
constexpr int32_t kMaxSide = 10000;

bool sideInRange(int32_t v) {
    return v >= kMinSide && v <= kMaxSide;
}

// The command of codes 16-19 (visible layers) and 32-35 (every layer), by code & 3.
udCmdName globalCmdOf(uint8_t code) {
    static constexpr udCmdName kCmd[4] = {udcnCmdVisFlipLR, udcnCmdVisFlipTB, udcnCmdVisRot180,
                                          udcnCmdVisNot};
    return kCmd[code & 3];
}

bool readBox(ByteReader& r, sBox& b) {
    return r.i32(b.x) && r.i32(b.y) && r.i32(b.w) && r.i32(b.h);
}

}  // namespace

bool CEventPlayer::playPaper(uint8_t code) {
    std::vector<uint8_t> body;
    if (!readPacketBody(SEventHdr{2, code}, body)) return false;
    ByteReader r(body.data(), body.size());
    TPaper& p = ownerPaper;
    TFlowImage* const flow = flowImage();
    const auto add = [this](std::initializer_list<eEvPlayUpdtKind> kinds) {
        for (eEvPlayUpdtKind k : kinds) playUpdt.include(k);
    };
    const std::initializer_list<eEvPlayUpdtKind> kView = {updtRefresh, updtPreview, updtCaption};
    const std::initializer_list<eEvPlayUpdtKind> kSized = {updtRefresh, updtPreview, updtCaption,
                                                           updtSize};
    switch (code) {
        case 0:
        case 8: {
            int32_t pw = 0, ph = 0, lw = 0, lh = 0, dpi = 0;
            uint8_t canvasAlpha = 255, layerAlpha = 0;
            if (!r.i32(pw) || !r.i32(ph) || !r.i32(lw) || !r.i32(lh)) return false;
            if (code == 8 && (!r.i32(dpi) || !r.u8(canvasAlpha) || !r.u8(layerAlpha))) return false;
            if (!sideInRange(pw) || !sideInRange(ph) || !sideInRange(lw) || !sideInRange(lh))
                return false;
            p.eventEditCreate("", flow, pw, ph, lw, lh, dpi, canvasAlpha == 0, layerAlpha == 0);
            return true;
        }
        case 1: {
            uint32_t col = 0;
            if (!r.u32(col)) return false;
            p.EventEditPC(col, false);
            return true;
        }
        case 2: {
            uint8_t place = 0, ver = 0;
            int32_t w = 0, h = 0;
            if (!r.u8(place) || !r.u8(ver) || !r.i32(w) || !r.i32(h) || place > pgtBR) return false;
            p.eventEditResize(flow, w, h, pgType(place), ver, false);
            add(kSized);
            return true;
        }
        case 3:
        case 9:
        case 12: {
            uint16_t ver = 0;
            int32_t w = 0, h = 0;
            if (!r.u16(ver) || !r.i32(w) || !r.i32(h)) return false;
            if (code == 3)
                p.eventEditResolutionOld(flow, w, h, ver, false);
            else if (code == 9)
                p.eventEditResolutionHQ(flow, w, h, ver, false);
            else
                p.eventEditResolutionHQ2(flow, w, h, ver, false);
            add(kSized);
            return true;
        }
        case 4:
        case 5:
            add(kSized);
            return p.EventEditRotate(flow, code == 4, false);
        case 7:
            add(kView);
            return p.eventBindLayerAll(flow, 0, 0, false);
        case 10: {
            // idx, d0 and d1 as bytes: the merge's kind and version are d1's two low bytes, the
            // version's flags (its high half) the third (0 from older recorders).
            uint8_t tp = 0, ver = 0, flags = 0;
            if (!r.skip(4) || !r.u8(tp) || !r.u8(ver) || !r.u8(flags)) return false;
            add(kView);
            return p.eventBindLayerAll(flow, tp, int32_t(ver) | int32_t(flags) << 16, false);
        }
        case 16:
        case 17:
        case 18:
        case 19:
            add(kView);
            return p.eventVisLayerCmd(flow, globalCmdOf(code), false);
        case 32:
        case 33:
        case 34:
        case 35:
            add(kView);
            return p.eventAllLayerCmd(flow, globalCmdOf(code), false);
        case 6:
        case 11: {
            // The crop's layer index is recorded but not used by it.
            uint16_t idx = 0, ver = 0;
            sBox box;
            if (!r.u16(idx) || (code == 11 && !r.u16(ver)) || !readBox(r, box)) return false;
            add(kSized);
            return p.eventEditCrop(flow, idx, box, false, ver);
        }
        case 24: {
            // The whole list shown or hidden; the index is recorded but not used.
            uint16_t idx = 0;
            int16_t dt = 0;
            if (!r.u16(idx) || !r.i16(dt)) return false;
            add(kView);
            return p.eventLayerVisAll(idx, dt != 0, false);
        }
        case 25: {
            uint16_t raw = 0;
            int32_t idx = 0;
            if (!r.u16(raw) || !packetLayerIndex(raw, idx)) return false;
            add(kView);
            return p.eventLayerVisOnly(idx, false);
        }
        case 26: {
            uint16_t idx = 0;
            if (!r.u16(idx)) return false;
            p.eventLayerVisFlip(idx, false);
            add(kView);
            return true;
        }
        case 254:
            clearReceivedObjects();
            return true;
        case 255:
            mngr.setEnbStat(enbPlayEnding, true);
            return true;
        default:
            return false;
    }
}
