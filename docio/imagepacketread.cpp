/*
 * Reads one packet body into a local SEvImagePacket and moves it to the caller only when the whole
 * has been read. The head's counts are checked against each other and against the bytes left
 * before the image is allocated, and on success the reader ends exactly behind the counted bytes.
 */
#include "docio/imagepacketread.h"

#include <cstring>
#include <new>
#include <span>
#include <utility>

#include "foundation/tmtc.h"
#include "platform/textconv.h"

namespace {

constexpr int32_t kMaxSide = 10000;

// UTF-16 units up to the first zero (or the end).
std::string nameFromUtf16(std::span<const uint8_t> bytes) {
    std::u16string units;
    // Little-endian units; a single byte left at the end is ignored.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const char16_t c = char16_t(bytes[i] | (bytes[i + 1] << 8));
        if (c == 0) break;
        units.push_back(c);
    }
    return platform::utf16ToUtf8(units);
}

}  // namespace

// Defined here, where TMTC is a complete type, which std::unique_ptr needs to destroy its image.
SEvImagePacket::SEvImagePacket() = default;
SEvImagePacket::~SEvImagePacket() = default;
SEvImagePacket::SEvImagePacket(SEvImagePacket&&) noexcept = default;
SEvImagePacket& SEvImagePacket::operator=(SEvImagePacket&&) noexcept = default;

bool readImagePacket(ByteReader& r, SEvImagePacket& out) {
    uint16_t idx = 0;
    int32_t w = 0;
    int32_t h = 0;
    uint8_t bits = 0;
    uint8_t layerFlag = 0;
    uint32_t follow = 0;
    uint16_t nameBytes = 0;
    uint32_t pixelBytes = 0;
    if (!r.u16(idx) || !r.i32(w) || !r.i32(h) || !r.u8(bits) || !r.u8(layerFlag) ||
        !r.u32(follow) || !r.u16(nameBytes) || !r.u32(pixelBytes))
        return false;
    if (layerFlag > 1) return false;
    if (w < 1 || w > kMaxSide || h < 1 || h > kMaxSide) return false;
    if (follow > r.remaining()) return false;
    // With a layer head and a 5-byte name, ext is 72 + 5 = 77, and one pad byte brings it to 78.
    // The 64-bit sums cannot wrap.
    const uint64_t ext = (layerFlag == 1 ? cKlyHeaderBytes : 0) + uint64_t(nameBytes);
    const uint64_t imageBytes = uint64_t(w) * uint64_t(h) * 4;
    // The pixels are all there: an image is never made bigger than the bytes that fill it.
    if (pixelBytes != imageBytes) return false;
    if (ext + (ext & 1) + pixelBytes > follow) return false;

    const size_t tail = r.pos();
    SEvImagePacket pk;
    pk.idx = int16_t(idx);
    if (layerFlag == 1) {
        if (!readKlyHeader(r, pk.layerHead)) return false;
        pk.hasLayerHead = true;
    }
    pk.name = nameFromUtf16(r.view(nameBytes));
    if (ext & 1) r.skip(1);
    try {
        pk.image = std::make_unique<TMTC>(w, h);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!pk.image->isEnable()) return false;
    // The rows from the top.
    const std::span<const uint8_t> px = r.view(pixelBytes);
    // Covers the reads since the head, before px is used.
    if (!r.ok()) return false;
    const size_t rowBytes = size_t(w) * 4;
    // Row by row, as seek gives the place of each row in the image.
    for (int32_t y = 0; y < h; ++y)
        std::memcpy(pk.image->seek(0, y), px.data() + size_t(y) * rowBytes, rowBytes);
    // Behind the whole packet, whatever padding the count of following bytes covers.
    if (!r.seek(tail + follow) || !r.ok()) return false;
    out = std::move(pk);
    return true;
}
