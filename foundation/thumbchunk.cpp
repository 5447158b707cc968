#include "foundation/thumbchunk.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "foundation/channel.h"
#include "foundation/thumbscramble.h"
#include "foundation/tmtc.h"
#include "platform/datapack.h"

namespace {

constexpr char cTag[4] = {'P', 'T', 'N', 'L'};
// The chunk bytes after its 8-byte lead that come before the packed data.
constexpr uint32_t cHeadRest = SThumbnailHead::cBytes - 8;
// Bytes a stated unpacked length may go beyond what the packed bytes can give.
constexpr uint64_t cUnpackSlack = 64;

bool isSide(int32_t v) {
    return v >= 1 && v <= TMTC::kMaxBmpSide;
}

bool isGreyKind(uint16_t kind) {
    return kind == SThumbnailHead::cImageGrey || kind == SThumbnailHead::cImageGreyAlt;
}

// The bytes of one pixel of an image kind: 4 for colour, 1 for the 8-bit kinds and the rest.
uint64_t pixelBytes(uint16_t imageKind) {
    return imageKind == SThumbnailHead::cImageColor ? 4 : 1;
}

void parseHead(const uint8_t* b, SThumbnailHead& head) {
    head.size = loadLE32(b + 4);
    head.kind = loadLE16(b + 8);
    head.imageKind = loadLE16(b + 10);
    std::memcpy(head.scramble, b + 12, 4);
    head.docWidth = int32_t(loadLE32(b + 16));
    head.docHeight = int32_t(loadLE32(b + 20));
    head.width = int32_t(loadLE32(b + 24));
    head.height = int32_t(loadLE32(b + 28));
    head.packedLength = loadLE32(b + 32);
    head.unpackedLength = loadLE32(b + 36);
}

}  // namespace

int32_t readThumbnailData(ByteReader& r, SThumbnailHead& head, std::vector<uint8_t>& pixels,
                          uint32_t& length, bool scrambledToo) {
    length = 0;
    const std::span<const uint8_t> b = r.view(SThumbnailHead::cBytes);
    if (b.empty()) return cThumbShortRead;
    if (std::memcmp(b.data(), cTag, 4) != 0) return cThumbWrongTag;
    SThumbnailHead h;
    parseHead(b.data(), h);
    const bool scrambled = h.kind == SThumbnailHead::cKindScrambled;
    if (h.kind != SThumbnailHead::cKindPlain && !(scrambledToo && scrambled))
        return cThumbUnknownKind;
    if (!isSide(h.width) || !isSide(h.height)) return cThumbTooLarge;
    if (h.size < cHeadRest || h.packedLength > h.size - cHeadRest) return cThumbWrongSize;
    const uint64_t body = uint64_t(h.size) - cHeadRest;
    if (body > r.remaining()) return cThumbShortRead;
    const std::span<const uint8_t> stored = r.view(h.packedLength);
    if (stored.size() != h.packedLength) return cThumbShortRead;
    r.skip(body - h.packedLength);
    length = h.size + 8;
    head = h;

    // The scrambled kind keeps its tail behind the packed bytes.
    const uint32_t tail = scrambled ? h.scramble[3] : 0;
    if (tail > cThumbScrambleMaxTail || tail > h.packedLength) return cThumbShortRead;
    const uint32_t packedLength = h.packedLength - tail;

    // The pixels must come from the chunk: a buffer shorter than its image, longer than the
    // image with its rows padded to 4 bytes, or longer than the packed bytes can give, is
    // refused before anything is allocated for it.
    const uint64_t rowBytes = uint64_t(h.width) * pixelBytes(h.imageKind);
    const uint64_t imageBytes = rowBytes * uint64_t(h.height);
    const uint64_t paddedBytes = (rowBytes + 3) / 4 * 4 * uint64_t(h.height);
    if (h.unpackedLength < imageBytes || h.unpackedLength > paddedBytes ||
        h.unpackedLength > uint64_t(packedLength) * platform::kMaxUnpackRatio + cUnpackSlack)
        return cThumbShortRead;
    std::vector<uint8_t> packed;
    std::vector<uint8_t> out;
    try {
        if (scrambled) packed.assign(stored.begin(), stored.begin() + packedLength);
        out.resize(h.unpackedLength);
    } catch (const std::bad_alloc&) {
        return cThumbNoMemory;
    }
    const uint8_t* src = stored.data();
    if (scrambled) {
        SThumbScramble s;
        std::memcpy(s.p, h.scramble, 4);
        thumbUnscramble(packed.data(), packed.size(), s);
        uint8_t check[4];
        storeLE32(check, thumbScrambleCheck(packed.data(), packed.size()));
        if (std::memcmp(check, stored.data() + packedLength, tail) != 0) return cThumbShortRead;
        src = packed.data();
    }
    if (h.unpackedLength > 0 &&
        platform::unpackData(src, packedLength, out.data(), out.size()) != GDLLERR_NOTHING)
        return cThumbShortRead;
    pixels = std::move(out);
    return cThumbOK;
}

namespace {

// readThumbnailData into img, whose kind isKind accepts: img becomes an image of the stated
// size holding the start of the unpacked buffer; img is only changed on success.
int32_t readThumbnailInto(ByteReader& r, SThumbnailHead& head, CDibCore& img, uint32_t& length,
                          bool (*isKind)(uint16_t), bool scrambledToo) {
    std::vector<uint8_t> pixels;
    SThumbnailHead h;
    const int32_t code = readThumbnailData(r, h, pixels, length, scrambledToo);
    if (code != cThumbOK) return code;
    head = h;
    if (!isKind(h.imageKind)) return cThumbImageKind;
    if (!img.Resize(h.width, h.height) || !img.isEnable()) return cThumbNoMemory;
    std::memcpy(img.m_pBuffer, pixels.data(), img.getImageDataBytes());
    return cThumbOK;
}

bool isColorKind(uint16_t kind) {
    return kind == SThumbnailHead::cImageColor;
}

// Writes img as a plain thumbnail chunk of imageKind, the document size being the image's.
int32_t writeThumbnailOf(ByteWriter& w, const CDibCore& img, uint16_t imageKind) {
    SThumbnailHead desc;
    desc.kind = SThumbnailHead::cKindPlain;
    desc.imageKind = imageKind;
    desc.docWidth = img.m_dwWidth;
    desc.docHeight = img.m_dwHeight;
    desc.width = img.m_dwWidth;
    desc.height = img.m_dwHeight;
    desc.unpackedLength = img.getImageDataBytes();
    return writeThumbnailChunk(w, desc, img.m_pBuffer);
}

}  // namespace

int32_t readThumbnailChannel(ByteReader& r, SThumbnailHead& head, TChannel& ch, uint32_t& length) {
    return readThumbnailInto(r, head, ch, length, isGreyKind, false);
}

int32_t readThumbnailImage(ByteReader& r, SThumbnailHead& head, TMTC& tc, uint32_t& length,
                           bool scrambledToo) {
    return readThumbnailInto(r, head, tc, length, isColorKind, scrambledToo);
}

int32_t writeThumbnailChunk(ByteWriter& w, const SThumbnailHead& desc, const uint8_t* pixels) {
    const bool scrambled = desc.kind == SThumbnailHead::cKindScrambled;
    if (desc.kind != SThumbnailHead::cKindPlain && !scrambled) return cThumbUnknownKind;
    std::vector<uint8_t> packed;
    SThumbScramble params;
    try {
        if (platform::packToVector(pixels, desc.unpackedLength, packed) != GDLLERR_NOTHING)
            return cThumbNoMemory;
        if (scrambled) {
            params = thumbScrambleParams();
            uint8_t check[4];
            storeLE32(check, thumbScrambleCheck(packed.data(), packed.size()));
            thumbScramble(packed.data(), packed.size(), params);
            packed.insert(packed.end(), check, check + params.p[3]);
        }
    } catch (const std::bad_alloc&) {
        return cThumbNoMemory;
    }
    const uint32_t packedLength = uint32_t(packed.size());
    const uint32_t padding = (4 - packedLength % 4) % 4;
    w.bytes(cTag, 4);
    w.u32(cHeadRest + packedLength + padding);
    w.u16(desc.kind);
    w.u16(desc.imageKind);
    w.bytes(params.p, 4);
    w.i32(desc.docWidth);
    w.i32(desc.docHeight);
    w.i32(desc.width);
    w.i32(desc.height);
    w.u32(packedLength);
    w.u32(desc.unpackedLength);
    w.zeros(8);
    w.bytes(packed.data(), packed.size());
    w.zeros(padding);
    return cThumbOK;
}

int32_t writeThumbnailChannel(ByteWriter& w, const TChannel& ch, uint16_t imageKind) {
    if (!ch.isEnable() || !isGreyKind(imageKind)) return cThumbImageKind;
    return writeThumbnailOf(w, ch, imageKind);
}

int32_t writeThumbnailImage(ByteWriter& w, const TMTC& tc) {
    if (!tc.isEnable()) return cThumbImageKind;
    return writeThumbnailOf(w, tc, SThumbnailHead::cImageColor);
}
