// Playback of the layer packets (group 4): new layers, the list commands, the layer commands
// and moves, the attribute records, names, clipping groups and the free transform.

#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/bytebuffer.h"
#include "base/records.h"
#include "docio/eventplayer.h"
#include "document/layers/layerdata.h"
#include "document/paper.h"
#include "document/undorec/undodata.h"
#include "foundation/layermode.h"
#include "paint/stroke.h"
#include "platform/textconv.h"

namespace {

// Plays the layer packets against the paper. playLayer reads the body and sends attribute records
// to playLayerAttr; its first switch then handles the bodies with a layout of their own, and its
// second the codes that begin with a layer index. Fields are read and checked before the paper's
// event method is called, with layer indices passing packetLayerIndex and mask numbers
// packetMaskIndex. Adding a layer needs a fixed order: the cached target layer is activated, the
// layer added, and the mask protection set last.
constexpr int32_t kMaxSide = 10000;

// Both ends count: 1 and 10000 pass, while 0, negative values and 10001 are refused.
bool sideInRange(int32_t v) {
    return v >= 1 && v <= kMaxSide;
}

// A name of n bytes: 8-bit characters of the system code page, or UTF-16LE (an odd last byte
// dropped); either ends at its first zero.
std::string packetName(const uint8_t* p, size_t n, bool wide) {
    // The length is found by a bounded scan, since the bytes need not hold a zero at all; a name
    // that fills its field is taken whole.
    if (!wide) {
        size_t len = 0;
        while (len < n && p[len] != 0) ++len;
        return platform::ansiToUtf8(std::string(reinterpret_cast<const char*>(p), len));
    }
    std::u16string units;
    for (size_t i = 0; i + 1 < n; i += 2) {
        // The low byte comes first, so the bytes 0x42 0x30 make the unit 0x3042. Surrogate halves
        // are stored as they come and left to the conversion.
        const char16_t u = char16_t(p[i] | (p[i + 1] << 8));
        if (u == 0) break;
        units.push_back(u);
    }
    return platform::utf16ToUtf8(units);
}

// The layer commands of codes 32-35 and 48-51, by code & 3.
udCmdName layerCmdOf(uint8_t code) {
    // The low two bits alone choose the entry: 34 and 50 both give 2, udcnCmdRot180. The order of
    // the table is therefore part of the packet format.
    static constexpr udCmdName kCmd[4] = {udcnCmdFlipLR, udcnCmdFlipTB, udcnCmdRot180, udcnCmdNot};
    return kCmd[code & 3];
}

// NaN and infinity count as a failed read, which keeps them out of the transform. On failure p may
// already be partly written, so callers must drop it.
bool readFPos(ByteReader& r, sFPos& p) {
    return r.f32(p.x) && r.f32(p.y) && std::isfinite(p.x) && std::isfinite(p.y);
}

}  // namespace

// idx is written even when the answer is false; use it only after true. The raw value is unsigned,
// so it cannot turn negative here.
bool CEventPlayer::packetLayerIndex(uint16_t raw, int32_t& idx) const {
    idx = raw;
    return ownerPaper.isIndexValid(idx);
}

bool CEventPlayer::packetMaskIndex(uint16_t raw, int32_t& midx) const {
    // 0xFFFF skips the count check and becomes -1, so it is accepted even in a document without
    // masks. Other values must be below the mask count.
    if (raw == 0xFFFF) {
        midx = -1;
        return true;
    }
    midx = raw;
    return midx < ownerPaper.getMaskCount();
}

// Brings back the layer named by the last target record before a new one is added. Without such a
// record, with an index the list does not have, or with that layer already active, it does nothing
// and reports no error.
void CEventPlayer::activateTargetLayer() {
    if (!mngr.isEnbStat(enbTrgtObj)) return;
    int32_t idx = 0;
    if (!packetLayerIndex(mngr.evTrgtObj.layer, idx) || idx == ownerPaper.ActiveLayer()) return;
    ownerPaper.EventLayerActive(flowImage(), idx);
}

// The pen and the layer each keep their own copy of this switch, so both are set together. The
// layer reached is the one active at the moment of the call, which is why playLayer calls this
// after the new layer has been added.
void CEventPlayer::setPlayMaskProtection(bool sw) {
    if (playStroke != nullptr) playStroke->switchMaskProtection(sw, true);
    if (CLayerData* ld = ownerPaper.getActiveLayerData()) ld->maskProtected = sw;
}

// Applies an attribute record: a layer index of 2 bytes, then mode, opacity, flags and a skipped
// byte. Code 21 adds 6 bytes with the dither kind and seed. In the flags 1 is visibility, 2 mask
// protection, 4 clipping to the layer below and 16 dithering; flags of 5 mean visible and clipped.
bool CEventPlayer::playLayerAttr(uint8_t code, const std::vector<uint8_t>& body) {
    ByteReader r(body.data(), body.size());
    uint16_t raw = 0;
    uint8_t mode = 0, trans = 0, flags = 0;
    int32_t idx = 0;
    if (!r.u16(raw) || !r.u8(mode) || !r.u8(trans) || !r.u8(flags) || !r.skip(1)) return false;
    if (!packetLayerIndex(raw, idx)) return false;
    uint8_t kind = 0;
    uint32_t seed = 0;
    // The dither fields are read before the layer is touched, so a body cut short leaves it
    // unchanged.
    if (code == 21 && (!r.u8(kind) || !r.skip(1) || !r.u32(seed))) return false;
    CLayerData& ld = *ownerPaper.getLayerData(idx);
    // The mode goes through the layer's checked setter first: a refused mode changes nothing.
    if (!ld.setLayerMode(mode)) return false;
    ld.trans = trans;
    ld.visible = (flags & 1) != 0;
    ld.ChangeUnderLyrClip((flags & 4) != 0);
    const bool prot = (flags & 2) != 0;
    // The protection bit is applied for code 20 alone, which returns here without the redraw
    // below.
    if (code == 20) {
        ld.maskProtected = prot;
        ownerPaper.eventLayerMaskProtected(idx, prot ? 1 : 0, false);
        return true;
    }
    if (code == 21) {
        ld.ditherEnable = (flags & 16) != 0;
        ld.dither = kind;
        ld.setDitherState(seed);
    }
    ownerPaper.UpdateVRAM(true, true);
    ownerPaper.PreviewRefresh(true, idx);
    playUpdt.include(updtRefresh);
    return true;
}

bool CEventPlayer::playLayer(uint8_t code) {
    std::vector<uint8_t> body;
    if (!readPacketBody(SEventHdr{4, code}, body)) return false;
    ByteReader r(body.data(), body.size());
    TPaper& p = ownerPaper;
    TFlowImage* const flow = flowImage();

    // Cases in this switch return by themselves; a code that matches none of them goes on to the
    // second switch, where unknown codes are refused.
    switch (code) {
        case 16:
        case 17:
        case 18:
        case 20:
        case 21:
        case 52:
        case 53:
            return playLayerAttr(code, body);
        case 0:
        case 11:
        case 14: {
            uint16_t at = 0, flags = 0;
            int32_t w = 0, h = 0;
            uint8_t lm = 0, trn = 0;
            uint32_t col = 0;
            std::string name;
            if (!r.u16(at) || !r.i32(w) || !r.i32(h)) return false;
            if (code == 0) {
                if (!r.u8(lm) || !r.u8(trn) || !r.u16(flags)) return false;
            } else {
                uint16_t n = 0;
                // Codes 11 and 14 have a head of 42 bytes, skipped ones included, with the name's
                // length in the last two; the name follows at once. Code 0 ends after 14 bytes and
                // has no name.
                if (!r.skip(8) || !r.u8(lm) || !r.u8(trn) || !r.u16(flags) || !r.u32(col) ||
                    !r.skip(14) || !r.u16(n))
                    return false;
                const std::span<const uint8_t> text = r.view(n);
                // A view shorter than n means the body ended before the name did.
                if (text.size() != n) return false;
                name = packetName(text.data(), text.size(), code == 14);
            }
            // A new layer goes at a position of the list (its top included), of a size a layer
            // can have, in one of the modes.
            if (int32_t(at) > p.getLayerCount() || !sideInRange(w) || !sideInRange(h) ||
                !isValidLayerMode(lm))
                return false;
            // This comes after the checks, so a refused packet does not change the active layer.
            activateTargetLayer();
            const bool vis = (flags & 1) != 0;
            const bool ok =
                code == 0
                    ? p.eventLayerAdd(flow, at, w, h, TLayerMode(lm), trn, vis, false)
                    : p.eventLayerAddEx(flow, at, w, h, TLayerMode(lm), trn, col, name, vis, false);
            if (!ok) return false;
            setPlayMaskProtection((flags & 2) != 0);
            playUpdt.include(updtLayerWin);
            return true;
        }
        case 19:
        case 26: {
            uint16_t raw = 0, n = 0;
            int32_t idx = 0;
            if (!r.u16(raw) || !r.u16(n)) return false;
            const std::span<const uint8_t> text = r.view(n);
            if (text.size() != n || !packetLayerIndex(raw, idx)) return false;
            return p.eventLayerName(flow, idx, packetName(text.data(), n, code == 26), false);
        }
        case 54:
        case 55: {
            uint16_t raw = 0;
            int32_t idx = 0;
            if (!r.u16(raw) || !packetLayerIndex(raw, idx)) return false;
            return code == 54 ? p.eventReleaseClippingGroup(idx, false)
                              : p.eventBindClippingGroup(idx, false);
        }
        case 56:
        case 57: {
            sFPos tl, tr, br, bl;
            bool simple = false;
            if (!readFPos(r, tl) || !readFPos(r, tr) || !readFPos(r, br) || !readFPos(r, bl) ||
                !r.boolean(simple))
                return false;
            // The corners run round the shape from top left by way of top right. The code goes
            // along as the last argument, which is how the paper can tell 56, 57 and the
            // selection's 32 apart.
            p.eventFreeTransform(tl, tr, br, bl, simple, code);
            playUpdt.include(updtRefresh);
            return true;
        }
        default:
            break;
    }

    // The rest name a layer first.
    uint16_t raw = 0;
    int32_t idx = 0;
    if (!r.u16(raw) || !packetLayerIndex(raw, idx)) return false;
    bool result = true;
    switch (code) {
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case 8:
        case 9:
        case 24:
        case 25:
        case 32:
        case 33:
        case 34:
        case 35:
        case 36:
        case 37: {
            uint16_t idx1 = 0;
            // The second index is read for this whole group, though only 4, 9 and 24 use it. For
            // the other codes its value is not checked.
            if (!r.u16(idx1)) return false;
            int32_t midx = -1;
            if (code == 9 && !packetMaskIndex(idx1, midx)) return false;
            // The place may be the list's end, above the top layer; nothing further.
            if (code == 4 && int32_t(idx1) > p.getLayerCount()) return false;
            if (code == 1) result = p.EventLayerDelete(flow, idx, false);
            if (code == 2) result = p.EventLayerClear(flow, idx, false);
            if (code == 3) result = p.eventLayerCopy(flow, idx, false);
            if (code == 4) result = p.EventLayerInsert(flow, idx, idx1, false);
            if (code == 5) result = p.EventLayerCombLower(flow, idx, false);
            if (code == 8) result = p.eventLayerCutOutside(flow, idx, false);
            if (code == 9) result = p.eventEditCutLayer(flow, idx, midx, false);
            // From here down the calls' outcome is not taken over, so these codes report true once
            // their fields have been read.
            if (code == 24) p.eventLayerMaskFill(flow, idx, idx1, false);
            if (code == 25) p.eventLayerMaskNega(flow, idx, false);
            if (code >= 32 && code <= 35) p.eventLayerCmd(flow, idx, layerCmdOf(code), false);
            if (code == 36 || code == 37) p.eventLayerRotate90(flow, idx, code == 36, false);
            break;
        }
        case 6:
        case 7: {
            uint8_t f = 0, ver = 0;
            int32_t dx = 0, dy = 0;
            // Both codes carry f and ver, but only code 7 passes them on.
            if (!r.u8(f) || !r.u8(ver) || !r.i32(dx) || !r.i32(dy)) return false;
            if (code == 6)
                p.eventLayerMove(flow, idx, dx, dy, false);
            else
                p.eventLayerMoveEx(flow, idx, f, dx, dy, ver, false);
            break;
        }
        case 10:
        case 38:
        case 39:
        case 40:
        case 41:
        case 48:
        case 49:
        case 50:
        case 51: {
            uint16_t idx1 = 0;
            uint32_t param0 = 0, param1 = 0;
            if (!r.u16(idx1) || !r.u32(param0) || !r.u32(param1)) return false;
            if (code == 10) {
                result = p.eventLayerBindBelow(flow, idx, int32_t(param0), false);
            } else if (code == 38 || code == 40) {
                // The angle travels as the bits of a float inside the integer field: 0x42B40000 is
                // 90 degrees. Such bits can also spell NaN or infinity, hence the test that
                // follows.
                const float deg = LDATA(int32_t(param0))._float();
                if (!std::isfinite(deg)) return false;
                if (code == 38)
                    p.eventLayerRotate(flow, idx, deg, false);
                else
                    p.eventLayerRotate2(flow, idx, deg, false);
            } else if (code == 39 || code == 41) {
                const int32_t w = int32_t(param0), h = int32_t(param1);
                if (!sideInRange(w) || !sideInRange(h)) return false;
                if (code == 39)
                    p.eventLayerZoom(flow, idx, w, h, false);
                else
                    p.eventLayerZoom2(flow, idx, w, h, false);
            } else {
                int32_t midx = -1;
                if (!packetMaskIndex(idx1, midx)) return false;
                // Only the lowest byte of param0 is the flag, so 0x100 counts as false.
                p.eventLayerCmdEx(flow, idx, midx, layerCmdOf(code), (param0 & 0xFF) != 0, false);
            }
            break;
        }
        case 12:
        case 13: {
            uint16_t rawMask = 0;
            int32_t midx = -1;
            sPos ofs;
            int16_t t = 0;
            // t is present in both layouts and must be read for 12 too, although that code does
            // not use it.
            if (!r.u16(rawMask) || !r.i32(ofs.X) || !r.i32(ofs.Y) || !r.i16(t)) return false;
            if (!packetMaskIndex(rawMask, midx)) return false;
            if (code == 12)
                p.eventLayerSelectMove(flow, idx, midx, ofs, false);
            else
                p.eventLayerSelectMoveEx(flow, idx, midx, t, ofs, false);
            break;
        }
        default:
            return false;
    }
    // Reached also when result is false: the view is marked for refresh whatever the paper's
    // method answered.
    playUpdt.include(updtRefresh);
    return result;
}
