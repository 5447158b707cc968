// The layer chunk "PLYR" of the layered image file: the 80-byte head (the layer head
// SKlyHeader behind the chunk head), the title field, then the layer's block chunks.

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "base/bytebuffer.h"
#include "docio/layeredfile.h"
#include "document/host/progresswindow.h"
#include "document/image/blockvmtc.h"
#include "document/layers/layerdata.h"
#include "document/layers/layermngr.h"
#include "document/paper.h"
#include "events/layeredimagefile.h"
#include "foundation/blockimage.h"

namespace {

// Layer head flags.
constexpr uint16_t kLyrVisible = 0x01;
constexpr uint16_t kLyrProtected = 0x02;
constexpr uint16_t kLyrDitherValid = 0x10;
constexpr uint16_t kLyrDither = 0x20;
// The newest layer chunk version: 1 for the blend modes above 3.
constexpr uint16_t kLyrVersion = 1;

bool isSide(int32_t v) {
    return v >= 1 && v <= CBlockImage::kMaxSide;
}

// The farthest a stored layer position may lie from the paper: far beyond any paper or layer
// image (10000 a side), and near enough that sums of positions and image coordinates stay
// within 32 bits.
constexpr int64_t kMaxViewPos = int64_t(1) << 30;

bool isViewPos(const sPos& p) {
    return std::abs(int64_t(p.X)) <= kMaxViewPos && std::abs(int64_t(p.Y)) <= kMaxViewPos;
}

SKlyHeader makeLayerHead(const CLayerData& ld, uint16_t nameLength) {
    SKlyHeader h;
    h.index = ld.index;
    h.flags = kLyrDitherValid;
    if (ld.visible) h.flags |= kLyrVisible;
    if (ld.maskProtected) h.flags |= kLyrProtected;
    if (ld.ditherEnable) h.flags |= kLyrDither;
    h.mode = uint8_t(ld.mode);
    h.trans = ld.trans;
    if (const CBlockVMTC* img = ld.imageTC.get()) {
        h.blkSize = img->getUnitSize();
        h.repSize = img->getRepSize();
        h.imgSize = img->getImageSize();
        h.bgCol = img->getInitColor();
    }
    h.viewPos = ld.viewPos;
    h.viewSize = ld.viewSize;
    h.nameLength = nameLength;
    h.version = ld.mode <= 3 ? 0 : kLyrVersion;
    h.dither = ld.dither;
    h.groupLevel = uint8_t(ld.groupLevel);
    h.underLyrClip = ld.getUnderLyrClip() ? 1 : 0;
    h.dizSeed = int32_t(ld.dizRand.val);
    return h;
}

// The attributes of the head put on the new layer.
void applyLayerHead(CLayerData& ld, const SKlyHeader& h) {
    // A view of the paper that no layer could have keeps the paper's.
    if (isSide(h.viewSize.x) && isSide(h.viewSize.y)) ld.viewSize = h.viewSize;
    // The position as stored: a layer smaller than the paper, or partly off it, lies at a
    // negative position or past its image's edge, and stays there.  One no document can hold
    // is damage: the layer is kept within the paper then.
    ld.viewPos = h.viewPos;
    if (!isViewPos(h.viewPos)) ld.checkViewPos(true);
    ld.maskProtected = (h.flags & kLyrProtected) != 0;
    if ((h.flags & kLyrDitherValid) != 0) {
        ld.ditherEnable = (h.flags & kLyrDither) != 0;
        ld.dither = h.dither;
        ld.setDitherState(uint32_t(h.dizSeed));
    }
    ld.setGroupLevel(h.groupLevel);
    ld.ChangeUnderLyrClip(h.underLyrClip != 0);
}

}  // namespace

int32_t checkChunkTitleSize(const SChunkHead& head) {
    if (head.size < cKlyHeaderBytes || head.size - cKlyHeaderBytes > chunkPadded(0xFFFF))
        return cChunkWrongSize;
    return cChunkOK;
}

int32_t readChunkTitle(TStream& s, const SChunkHead& head, bool wide, std::string& title) {
    if (const int32_t c = checkChunkTitleSize(head); c != cChunkOK) return c;
    const uint32_t n = head.size - cKlyHeaderBytes;
    if (!chunkBytesLeft(s, n)) return cChunkShortRead;
    return wide ? readWideString(s, n, title) : readAnsiString(s, n, title);
}

int32_t writeLayerChunk(TStream& s, const CLayerData& ld, uint32_t* size) {
    return guardChunk([&]() -> int32_t {
        uint16_t stored = 0;
        const std::vector<uint8_t> title = makeTitleField(ld.title, stored);
        const uint32_t total = SChunkHead::cBytes + cKlyHeaderBytes + uint32_t(title.size());
        if (size != nullptr) {
            *size = total;
            return cChunkOK;
        }
        ByteWriter w;
        w.u32(cTagPLYR);
        w.u32(total - SChunkHead::cBytes);
        writeKlyHeader(w, makeLayerHead(ld, stored));
        w.bytes(title.data(), title.size());
        return s.WriteBuffer(w.data().data(), int64_t(w.size())) ? cChunkOK : cChunkShortWrite;
    });
}

int32_t readLayerChunk(TStream& s, const SChunkHead& head, TPaper& paper, bool wide,
                       IProgressWindow* progress) {
    return guardChunk([&]() -> int32_t {
        uint8_t raw[cKlyHeaderBytes];
        if (!s.ReadBuffer(raw, sizeof raw)) return cChunkShortRead;
        ByteReader r(raw, sizeof raw);
        SKlyHeader h;
        readKlyHeader(r, h);
        if (h.version > kLyrVersion) return cChunkVersion;
        if (const int32_t c = checkChunkTitleSize(head); c != cChunkOK) return c;
        if (!isSide(h.imgSize.x) || !isSide(h.imgSize.y)) return cChunkLayerCreate;
        if (!blockGridFits(s, head.size - cKlyHeaderBytes, h.imgSize, CBlockVMTC::kUnit))
            return cChunkShortRead;
        const int32_t idx =
            paper.CreateLayer(h.index, h.imgSize.x, h.imgSize.y, static_cast<TLayerMode>(h.mode),
                              h.trans, (h.flags & kLyrVisible) != 0);
        CLayerData* ld = paper.getLayerData(idx);
        if (idx < 0 || ld == nullptr || ld->imageTC == nullptr) return cChunkLayerCreate;
        applyLayerHead(*ld, h);
        if (const int32_t c = readChunkTitle(s, head, wide, ld->title); c != cChunkOK) return c;
        if (progress != nullptr) progress->setMsg2(ld->title + "をロードしています...");
        const int32_t code = readLayerBlocks(s, *ld->imageTC);
        if (code == cChunkOK) {
            ld->imageTC->shrinkMemory();
            paper.ResizePreview(idx);
            paper.updatePreview(idx);
        }
        if (progress != nullptr) progress->incStep(1);
        return code;
    });
}
