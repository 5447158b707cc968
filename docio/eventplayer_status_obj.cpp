// The players of the status records that carry objects: tone objects and pen shape objects
// with the id records that refer to them, and the texture images of the floor filter.  An
// object comes once per stream; the id records that follow name it by the serial it had when
// it was recorded, which maps to its index in the play tone manager or the play shape list.

#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <vector>

#include "base/bytebuffer.h"
#include "docio/eventplayer.h"
#include "docio/imagepacketread.h"
#include "foundation/channel.h"
#include "foundation/tmtc.h"
#include "paint/patternobj.h"
#include "paint/penshapeobj.h"
#include "paint/tonemaker.h"
#include "paint/tonemngr.h"
#include "platform/datapack.h"
#include "platform/textconv.h"

namespace {

constexpr int32_t kMaxSide = 10000;

// The m packed bytes unpacked (unpacked bytes of them, at least width x height) into a new
// channel of width x height, rows from the top; nullptr when any count is out of range or the
// bytes do not unpack.
std::unique_ptr<TChannel> unpackChannel(std::span<const uint8_t> packed, uint32_t unpacked,
                                        int32_t w, int32_t h) {
    if (w < 1 || w > kMaxSide || h < 1 || h > kMaxSide) return nullptr;
    const uint64_t pixels = uint64_t(w) * uint64_t(h);
    constexpr uint64_t kMaxImageBytes = uint64_t(kMaxSide) * kMaxSide;
    if (unpacked < pixels || unpacked > kMaxImageBytes) return nullptr;
    // No packed stream could give that many bytes.
    if (uint64_t(unpacked) > uint64_t(packed.size()) * platform::kMaxUnpackRatio) return nullptr;
    try {
        std::vector<uint8_t> bytes(unpacked);
        if (platform::unpackData(packed.data(), packed.size(), bytes.data(), bytes.size()) !=
            GDLLERR_NOTHING)
            return nullptr;
        auto ch = std::make_unique<TChannel>(w, h);
        if (!ch->isEnable()) return nullptr;
        for (int32_t y = 0; y < h; ++y)
            std::memcpy(ch->seek(0, y), bytes.data() + size_t(y) * size_t(w), size_t(w));
        return ch;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// The body of the status record code, whole, and a reader over it.
struct SStatusBody {
    std::vector<uint8_t> bytes;
    ByteReader reader() const { return ByteReader(bytes.data(), bytes.size()); }
};

}  // namespace

// ---- tone objects ----

bool CEventPlayer::playToneObj() {
    if (playToneMngr == nullptr) return false;
    SStatusBody body;
    if (!readPacketBody(SEventHdr{0, 36}, body.bytes)) return false;
    ByteReader r = body.reader();
    SEvToneObjHead head;
    if (!head.get(r) || r.remaining() != head.m) return false;
    uint32_t known = 0;
    if (mngr.mapToneObj.lookup(head.serial, known)) return false;

    std::unique_ptr<TChannel> img;
    if (head.m != 0) {
        if (head.bits != 8) return false;
        img = unpackChannel(r.view(head.m), head.unpacked, head.width, head.height);
        if (img == nullptr) return false;
    }
    CToneMngr& tm = *playToneMngr;
    int32_t idx = -1;
    if (head.objType == 0) {
        if (img == nullptr) return false;
        idx = tm.appendPattern(*img, head.zoom, &head.ofs);
    } else if (head.objType == 1) {
        SToneAttr attr = head.toneAttr;
        idx = tm.appendTone(&attr, false, img.get());
        if (CPatObj* pat = tm.getPattern(idx)) {
            pat->ofs = head.ofs;
            pat->zoom = head.zoom;
        }
    } else {
        return false;
    }
    CPatObj* pat = tm.getPattern(idx);
    if (idx < 0 || pat == nullptr) return false;
    pat->setName(platform::ansiToUtf8(head.name));
    if (auto* p8 = dynamic_cast<CPat8*>(pat))
        p8->Fnega = (head.flags & SEvToneObjHead::cFlagNegative) != 0;
    if (tm.setCurPat(idx) != idx) return false;
    if (!mngr.mapToneObj.setAt(head.serial, uint32_t(idx))) return false;

    SEvToneID& id = mngr.evToneID;
    id.serial = head.serial;
    id.objType = uint8_t(head.objType);
    const auto* p8 = dynamic_cast<const CPat8*>(pat);
    const bool negative = p8 != nullptr && p8->Fnega;
    id.flags = uint8_t((negative ? 1 : 0) | (head.objType == 1 ? 2 : 0));
    const auto* tone = dynamic_cast<const CPat8Tone*>(pat);
    id.d = tone != nullptr && tone->maker() != nullptr ? tone->maker()->d : 0.0f;
    id.zoom = uint16_t(pat->zoom);
    id.ofs = pat->ofs;
    mngr.setEnbStat(enbToneObj, true);
    return true;
}

bool CEventPlayer::playToneID() {
    if (playToneMngr == nullptr) return false;
    SStatusBody body;
    if (!readPacketBody(SEventHdr{0, 37}, body.bytes)) return false;
    ByteReader r = body.reader();
    SEvToneID rec;
    if (!rec.get(r)) return false;
    uint32_t index = 0;
    if (!mngr.mapToneObj.lookup(rec.serial, index)) return false;
    CToneMngr& tm = *playToneMngr;
    CPatObj* pat = tm.getPattern(int32_t(index));
    if (pat == nullptr) return false;
    pat->ofs = rec.ofs;
    pat->zoom = rec.zoom;
    if (auto* p8 = dynamic_cast<CPat8*>(pat)) p8->Fnega = (rec.flags & 1) != 0;
    if (tm.setCurPat(int32_t(index)) != int32_t(index)) return false;
    mngr.evToneID = rec;
    mngr.setEnbStat(enbToneObj, true);
    return true;
}

// ---- pen shape objects ----

bool CEventPlayer::rebuildPlayShapeImage(uint32_t index, uint32_t serial, int32_t zoom) {
    playPenShapeImg.reset();
    if (index >= playPenShapeList.size() || playPenShapeList[index] == nullptr) return false;
    const TChannel& ch = *playPenShapeList[index];
    if (!ch.isEnable()) return false;
    try {
        auto obj = std::make_unique<CPenShapeObj>();
        // The played pen's fall-off, geometry and attributes, when it has them.
        obj->copy(playPenShapeObj.get());
        if (!obj->setImage(ch, false)) return false;
        obj->changeZoom(zoom);
        obj->setID(int32_t(serial));
        playPenShapeImg = std::move(obj);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool CEventPlayer::playPenShapeObjRec(int gen) {
    const bool g4 = gen == 4;
    if (playPenShapeObj == nullptr) return false;
    SStatusBody body;
    if (!readPacketBody(SEventHdr{0, uint8_t(g4 ? 44 : 74)}, body.bytes)) return false;
    ByteReader r = body.reader();
    SEvPenShapeObjHead head;
    if (!head.get(r) || r.remaining() != head.m) return false;
    uint32_t known = 0;
    if (mngr.mapPenShapeObj.lookup(head.serial, known)) return false;
    // Only image shapes travel in the stream.
    if (head.m == 0) return false;
    std::unique_ptr<TChannel> ch =
        unpackChannel(r.view(head.m), head.unpacked, head.width, head.height);
    if (ch == nullptr) return false;

    const uint32_t index = uint32_t(playPenShapeList.size());
    try {
        playPenShapeList.push_back(std::move(ch));
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!mngr.mapPenShapeObj.setAt(head.serial, index)) return false;
    if (!rebuildPlayShapeImage(index, head.serial, head.zoom)) return false;

    SEvPen4ShapeID& id = g4 ? mngr.evPen4ShapeID : mngr.evPen5ShapeID;
    id = SEvPen4ShapeID{};
    id.serial = head.serial;
    id.zoom = uint16_t(head.zoom);
    id.imgSize = sSize{head.width, head.height};
    mngr.setEnbStat(g4 ? enbPen4ShapeID : enbPen5ShapeID, true);
    playUpdt.include(updtPenShpWin);
    return true;
}

bool CEventPlayer::playPenShapeID(int gen) {
    const bool g4 = gen == 4;
    SStatusBody body;
    if (!readPacketBody(SEventHdr{0, uint8_t(g4 ? 45 : 75)}, body.bytes)) return false;
    ByteReader r = body.reader();
    SEvPen4ShapeID rec;
    if (!rec.get(r)) return false;
    uint32_t index = 0;
    if (!mngr.mapPenShapeObj.lookup(rec.serial, index)) return false;
    if (!rebuildPlayShapeImage(index, rec.serial, rec.zoom)) return false;
    (g4 ? mngr.evPen4ShapeID : mngr.evPen5ShapeID) = rec;
    mngr.setEnbStat(g4 ? enbPen4ShapeID : enbPen5ShapeID, true);
    playUpdt.include(updtPenShpWin);
    return true;
}

// ---- texture images ----

bool CEventPlayer::playTexture(uint8_t code) {
    SStatusBody body;
    if (!readPacketBody(SEventHdr{0, code}, body.bytes)) return false;
    ByteReader r = body.reader();
    SEvImagePacket pk;
    if (!readImagePacket(r, pk)) return false;
    // Only the image is kept; the layer head and the name are dropped.
    (code == 128 ? playTC0 : playTC1) = std::move(pk.image);
    return true;
}
