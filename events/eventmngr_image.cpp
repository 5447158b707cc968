// Recording of images: pasted images and filter textures (image packets), and the coverage
// images of seed fills, magic wands, text and colour-range selections (group 13).

#include <vector>

#include "events/eventmngr.h"
#include "events/recordutil.h"
#include "foundation/byteimage.h"
#include "foundation/channel.h"
#include "foundation/imageload.h"
#include "foundation/tmtc.h"
#include "platform/datapack.h"

namespace {

// Builds two sorts of packet for the event stream: images with raw 32-bit pixels, and coverage
// areas packed into a block. Each push method checks its arguments first, so a bad request returns
// false even when nothing is being recorded, then does its writing inside guarded. Image packets
// pass their rows to writePacketParts straight from the picture. Coverage goes through
// recordAlpha, which packs the covered rectangle, appends three counts to the head its caller
// built and commits the event. Records that belong with a coverage image must be put into the
// stream before that call, since the commit closes the event.
constexpr uint64_t kU32Max = 0xFFFFFFFFu;
// The packer starts with a block of this size and may enlarge it.
constexpr int32_t kPackStart = 65536;

// Group 12 takes codes 0 to 5, group 0 only 128 and 129; both push methods below refuse other
// pairs before anything is written.
bool isImagePacketKind(uint8_t grp, uint8_t code) {
    if (grp == 12) return code <= 5;
    return grp == 0 && (code == 128 || code == 129);
}

enum ePackResult : uint8_t { prOK, prFailed, prNoMemory };

// Packs the bytes of img into block (capacity bytes, possibly enlarged); m is the packed count
// rounded up to even, the pad byte zero.  The rounded count must fit the block.
ePackResult packCoverage(const SByteImage& img, PackBlock& block, int32_t& capacity,
                         uint32_t& packed, uint32_t& m) {
    block = newPackBlock(kPackStart);
    if (!block) return prNoMemory;
    capacity = kPackStart;
    uint8_t* buf = block.get();
    platform::PackContext ctx;
    ctx.realloc = packRealloc;
    const GDllErr e =
        platform::packData(img.data.get(), size_t(byteImageBytes(img)), buf, capacity, ctx);
    // The block may have moved, also when packing failed.
    (void)block.release();
    // The release above must come first: reset on a block that still owned its pointer would free
    // it, and buf may be that same pointer.
    block.reset(buf);
    // Kept apart from the other errors because recordAlpha ends the recording when memory runs
    // out, but merely refuses the event when packing fails.
    if (e == GDLLERR_NO_MEMORY) return prNoMemory;
    if (e != GDLLERR_NOTHING) return prFailed;
    packed = ctx.result;
    // Rounds up to even: 7 gives 8, and 8 stays 8. For a packed count of 0xFFFFFFFF the sum wraps
    // to 0, which the m < packed test below catches.
    m = (packed + 1) & ~1u;
    if (uint64_t(m) > uint64_t(capacity) || m < packed) return prFailed;
    // The index is inside the block, because m, which is packed + 1 here, was just checked against
    // capacity.
    if (m != packed) block.get()[packed] = 0;
    return prOK;
}

// The part of an alpha image body that comes before the packed counts, for the layout of
// pushEventAlpha (42 bytes).
void putAlphaHead(ByteWriter& b, int32_t idx, int32_t midx, const sSize& layerSize,
                  const sPos* seedpos, uint8_t kind, eMaskAddType mt, uint8_t op0, uint16_t op1,
                  uint8_t op2, const sBox& box) {
    evPutIdx(b, idx);
    evPutIdx(b, midx);
    b.i32(layerSize.x);
    b.i32(layerSize.y);
    // The field is written even without a seed position, as a default one, so the head keeps its
    // length.
    evPutPos(b, seedpos != nullptr ? *seedpos : sPos{});
    b.u8(kind);
    b.u8(mt);
    b.u8(op0);
    // op2 goes before op1, unlike the parameter order: the four single bytes stay together and the
    // 16-bit value follows them.
    b.u8(op2);
    b.u16(op1);
    evPutBox(b, box);
}

// Turns edges into origin and size: edges 10, 20, 50, 80 become origin 10, 20 and size 40 by 60.
sBox rectToBoxOf(const sRect& r) {
    return sBox{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
}

// Maps the packet code to the kind byte in the head. Kinds 4 and 5 do not come from here;
// pushEventAlphaEx writes them itself for its own codes.
uint8_t alphaKind(uint8_t code) {
    switch (code) {
        case 1:
            return 1;
        case 16:
            return 2;
        case 17:
            return 3;
        case 32:
            return 6;
        default:
            return 0;  // 0 and 4
    }
}

}  // namespace

// ---- image packets ----

bool CEventMngr::writeImagePacket(int32_t idx, const TMTC& tc, const SKlyHeader* lyr,
                                  const std::string& nam, uint8_t grp, uint8_t code) {
    if (!tc.isEnable()) return false;
    const sSize sz = tc.size();
    if (sz.x <= 0 || sz.y <= 0) return false;
    // Computed in 64 bits so that a large image is refused below instead of wrapping: 40000 by
    // 40000 needs 6,400,000,000 bytes, more than a 32-bit count can hold.
    const uint64_t pixelBytes = uint64_t(sz.x) * uint64_t(sz.y) * 4;
    const std::vector<uint8_t> name = nam.empty() ? std::vector<uint8_t>{} : evNameToUtf16(nam);
    const uint64_t ext = (lyr != nullptr ? cKlyHeaderBytes : 0) + name.size();
    // The extension is made even; the pixel bytes are a multiple of 4, so the count of what
    // follows the head is even too.
    const uint64_t pad = ext & 1;
    // For a 3 by 2 image with no layer header and a 10-byte name, ext is 10, pad 0 and the pixels
    // 24 bytes, so follow is 34.
    const uint64_t follow = ext + pad + pixelBytes;
    // The 22 is the fixed head, from the index to the pixel byte count; the whole body has to fit
    // a 32-bit length.
    if (pixelBytes > kU32Max || 22 + follow > kU32Max) return false;

    ByteWriter head;
    evPutIdx(head, idx);
    head.i32(sz.x);
    head.i32(sz.y);
    head.u8(32);
    // Says whether a layer header comes after the fixed head, so it must agree with the condition
    // on writeKlyHeader below.
    head.u8(lyr != nullptr ? 1 : 0);
    head.u32(uint32_t(follow));
    // The name length leaves out the pad byte, while follow above includes it.
    head.u16(uint16_t(name.size()));
    head.u32(uint32_t(pixelBytes));
    if (lyr != nullptr) writeKlyHeader(head, *lyr);
    head.bytes(name.data(), name.size());
    head.zeros(size_t(pad));

    // The rows go top to bottom whatever the image's own row order; they are read where they
    // are, so the image is neither copied nor changed.
    std::vector<SEvPacketPart> parts;
    parts.reserve(size_t(sz.y) + 1);
    // The head has to be the first part, since writePacketParts looks there for the length field
    // of a variable kind. The part points into head's buffer, so nothing may be added to head from
    // here on.
    parts.push_back({head.data().data(), uint32_t(head.size())});
    // Counts pixel bytes only, so any gap between rows in memory stays out of the packet. The
    // product cannot overflow, as the whole image was checked to fit 32 bits.
    const uint32_t rowBytes = uint32_t(sz.x) * 4;
    for (int32_t y = 0; y < sz.y; ++y) parts.push_back({tc.seek(0, y), rowBytes});
    return writePacketParts(SEventHdr{grp, code}, parts.data(), parts.size());
}

// Adds the packet to the event being built without status records or a commit; a later commit has
// to close that event.
bool CEventMngr::pushEventImagePacket(int32_t idx, const TMTC& tc, const SKlyHeader* lyr,
                                      const std::string& nam, uint8_t grp, uint8_t code) {
    if (!isImagePacketKind(grp, code)) return false;
    if (!canRecord()) return notRecordingAnswer(false);
    return guarded([&] { return writeImagePacket(idx, tc, lyr, nam, grp, code); });
}

// Records a group 12 image as an event of its own: basic status first, then the image, then the
// commit. The chain stops at the first step that fails.
bool CEventMngr::pushEventImage(int32_t idx, const TMTC& tc, const SKlyHeader* lyr,
                                const std::string& nam, uint8_t code) {
    if (!isImagePacketKind(12, code)) return false;
    if (!canRecord()) return notRecordingAnswer(false);
    return guarded([&] {
        return writeStatusSet(essetBasic) && writeImagePacket(idx, tc, lyr, nam, 12, code) &&
               commitOrFault();
    });
}

// ---- alpha images ----

bool CEventMngr::recordAlpha(const ByteWriter& head, const TChannel& ch, const sRect& r,
                             uint8_t code) {
    SByteImage img;
    // Only the rectangle is copied and packed, so r must be the same one whose box the caller put
    // in the head.
    if (!saveChannelArea(img, ch, rectToBoxOf(r))) return false;
    PackBlock block;
    int32_t capacity = 0;
    uint32_t packed = 0;
    uint32_t m = 0;
    const ePackResult pr = packCoverage(img, block, capacity, packed, m);
    // Running out of memory drops the event being built and stops the recording, whereas the other
    // packing failure below only refuses this image.
    if (pr == prNoMemory) {
        recordFault();
        return false;
    }
    if (pr != prOK) return false;

    ByteWriter b;
    b.bytes(head.data().data(), head.size());
    // The counts are the padded length, the unpacked length and the true packed length. With 7
    // packed bytes, m is 8, the last count is 7 and 8 bytes follow.
    b.u32(m);
    b.u32(uint32_t(byteImageBytes(img)));
    b.u32(packed);
    return recordEvent(essetAll, 13, code, b, block.get(), m);
}

// Takes codes 0, 1, 4, 16, 17 and 32. A channel for which findRect gives no rectangle is refused,
// whether or not recording is on.
bool CEventMngr::pushEventAlpha(int32_t idx, int32_t midx, const TChannel& ch, const sPos* seedpos,
                                eMaskAddType mt, uint8_t op0, uint16_t op1, uint8_t op2,
                                uint8_t code) {
    if (!evCodeIn(code, {{0, 1}, {4, 4}, {16, 17}, {32, 32}})) return false;
    sRect r;
    if (!ch.findRect(r)) return false;
    if (!canRecord()) return notRecordingAnswer(false);
    return guarded([&] {
        sSize layerSize;
        // The head needs the layer's size, so without a document or for a layer it does not know,
        // nothing is written.
        if (ownerDocLayers == nullptr || !ownerDocLayers->getLayerSize(idx, layerSize))
            return false;
        ByteWriter head;
        putAlphaHead(head, idx, midx, layerSize, seedpos, alphaKind(code), mt, op0, op1, op2,
                     rectToBoxOf(r));
        return recordAlpha(head, ch, r, code);
    });
}

// Variant for codes 2, 3 and 5 that takes the size from the caller and so never asks the document.
// Its head differs from putAlphaHead's: it holds two positions and extra zero bytes.
bool CEventMngr::pushEventAlphaEx(int32_t idx, int32_t midx, const TChannel& ch,
                                  const sPos& seedpos, const sPos& ofspos, const sSize& sz,
                                  eMaskAddType mt, uint8_t op0, uint16_t op1, uint8_t op2,
                                  uint8_t code) {
    if (!evCodeIn(code, {{2, 3}, {5, 5}})) return false;
    sRect r;
    if (!ch.findRect(r)) return false;
    if (!canRecord()) return notRecordingAnswer(false);
    return guarded([&] {
        ByteWriter head;
        evPutIdx(head, idx);
        evPutIdx(head, midx);
        head.i32(sz.x);
        head.i32(sz.y);
        // The offset comes before the seed position, the reverse of the parameter order.
        evPutPos(head, ofspos);
        evPutPos(head, seedpos);
        head.zeros(8);
        head.u8(code == 3 ? 5 : 4);
        head.u8(mt);
        head.u8(op0);
        head.u8(op2);
        head.u16(op1);
        head.zeros(2);
        evPutBox(head, rectToBoxOf(r));
        return recordAlpha(head, ch, r, code);
    });
}

// Writes two packets as one event: the colour mask with its colours (group 0, code 136), then the
// coverage image with code 32. col may be null only when cm.cnt is 0.
bool CEventMngr::pushEventAlphaColorRange(int32_t idx, int32_t midx, const SColorMask& cm,
                                          const SPicCol* col, const TChannel& ch, eMaskAddType mt) {
    if (cm.cnt < 0 || (cm.cnt > 0 && col == nullptr)) return false;
    // The size of the mask plus cnt colours; the 4 added in the next test is the length field that
    // precedes them in the packet.
    const uint64_t n = cColorMaskBytes + uint64_t(cPicColBytes) * uint32_t(cm.cnt);
    if (n + 4 > kU32Max) return false;
    sRect r;
    if (!ch.findRect(r)) return false;
    if (!canRecord()) return notRecordingAnswer(false);
    return guarded([&] {
        sSize layerSize;
        if (ownerDocLayers == nullptr || !ownerDocLayers->getLayerSize(idx, layerSize))
            return false;
        ByteWriter rec;
        // The length leaves itself out and must equal what the next two lines write.
        rec.u32(uint32_t(n));
        writeColorMask(rec, cm);
        for (int32_t i = 0; i < cm.cnt; ++i) writePicCol(rec, col[i]);
        if (!putPacket(0, 136, rec.data().data(), uint32_t(rec.size()))) return false;
        ByteWriter head;
        putAlphaHead(head, idx, midx, layerSize, nullptr, alphaKind(32), mt, 0, 0, 0,
                     rectToBoxOf(r));
        return recordAlpha(head, ch, r, 32);
    });
}

// Records the coverage of text. The font attributes and the text go in ahead of the image, and the
// commit inside recordAlpha closes all of them as one event.
bool CEventMngr::pushEventAlphaFont(int32_t idx, int32_t midx, const TChannel& ch,
                                    const sPos* seedpos, eMaskAddType mt, const std::string& text,
                                    const platform::LOGFONTW& lf, uint16_t spac, uint16_t lead,
                                    uint8_t code) {
    if (code != 16 && code != 17) return false;
    sRect r;
    if (!ch.findRect(r)) return false;
    if (!canRecord()) return notRecordingAnswer(false);
    return guarded([&] {
        sSize layerSize;
        if (ownerDocLayers == nullptr || !ownerDocLayers->getLayerSize(idx, layerSize))
            return false;
        if (!writeFontAttr(lf, spac, lead) || !writeFontText(text)) return false;
        ByteWriter head;
        putAlphaHead(head, idx, midx, layerSize, seedpos, alphaKind(code), mt, 0, 0, 0,
                     rectToBoxOf(r));
        return recordAlpha(head, ch, r, code);
    });
}
