#pragma once

// The headers at the start of BMP files: the 14-byte file header and the information header
// (the 12-byte core kind, the 40-byte kind and its longer versions), and the one parser of
// both that every BMP reader of the program starts with.  Each reader then applies its own
// rules on what it accepts.

#include <cstddef>
#include <cstdint>

#include "base/bytebuffer.h"
#include "base/fieldlist.h"

// Compression kinds of the information header.
inline constexpr uint32_t kBiRgb = 0;
inline constexpr uint32_t kBiRle8 = 1;
inline constexpr uint32_t kBiRle4 = 2;
inline constexpr uint32_t kBiBitFields = 3;
inline constexpr uint32_t kBiAlphaBitFields = 6;

// The size of the core information header, whose sides are 16-bit.
inline constexpr uint32_t kBmpCoreInfoBytes = 12;

// The 14-byte file header.
struct sBitmapFileHeader {
    uint16_t bfType = 0;
    uint32_t bfSize = 0;
    uint16_t bfReserved1 = 0;
    uint16_t bfReserved2 = 0;
    uint32_t bfOffBits = 0;  // where the pixels start, from the file's first byte

    static constexpr uint16_t kMagic = 0x4D42;  // "BM"
    static constexpr size_t kBytes = 14;

    template <class S, class F>
    static auto fields(S& s, F&& f) {
        return f(s.bfType, s.bfSize, s.bfReserved1, s.bfReserved2, s.bfOffBits);
    }
    void writeTo(ByteWriter& w) const { putRecord(w, *this); }
};
static_assert(cRecordBytes<sBitmapFileHeader> == sBitmapFileHeader::kBytes);

// The 40-byte bitmap information header of BMP files.  Kept as typed fields; written and
// read field by field, little-endian, from its one field list.
struct sBitmapInfoHeader {
    uint32_t biSize = 0;
    int32_t biWidth = 0;
    int32_t biHeight = 0;
    uint16_t biPlanes = 0;
    uint16_t biBitCount = 0;
    uint32_t biCompression = 0;
    uint32_t biSizeImage = 0;
    int32_t biXPelsPerMeter = 0;
    int32_t biYPelsPerMeter = 0;
    uint32_t biClrUsed = 0;
    uint32_t biClrImportant = 0;

    static constexpr size_t kBytes = 40;

    template <class S, class F>
    static auto fields(S& s, F&& f) {
        return f(s.biSize, s.biWidth, s.biHeight, s.biPlanes, s.biBitCount, s.biCompression,
                 s.biSizeImage, s.biXPelsPerMeter, s.biYPelsPerMeter, s.biClrUsed,
                 s.biClrImportant);
    }
    void writeTo(ByteWriter& w) const { putRecord(w, *this); }
    // Reads the 40 bytes; false (the record and the reader unchanged) when fewer are left.
    bool readFrom(ByteReader& r) { return r.remaining() >= kBytes && getRecord(r, *this); }
};
static_assert(cRecordBytes<sBitmapInfoHeader> == sBitmapInfoHeader::kBytes);

// Both headers of a BMP file as readBmpHeaders found them.  A core information header is held
// widened: its size, sides, planes and bit count in info, every other field 0.
struct BmpHeaders {
    sBitmapFileHeader file;
    sBitmapInfoHeader info;
    // R, G, B, A masks held inside an information header of 52 bytes or more (the alpha mask
    // from 56 bytes on), and how many of them it held.
    uint32_t masks[4] = {0, 0, 0, 0};
    int maskCount = 0;

    bool isCore() const { return info.biSize == kBmpCoreInfoBytes; }
    int64_t width() const { return info.biWidth; }
    // Without the sign, computed in 64 bits; a negative biHeight means the rows are stored top
    // row first.
    int64_t height() const { return info.biHeight < 0 ? -int64_t(info.biHeight) : info.biHeight; }
    bool topDown() const { return info.biHeight < 0; }
};

enum class BmpHeaderStatus {
    Ok,
    Short,        // the bytes end inside the headers
    NotBmp,       // the first two bytes are not "BM"
    UnknownKind,  // an information header of a size no kind of header has
    BadSides,     // a width or height outside 1..maxSide
};

// Reads both headers from the reader's position, the first byte of a BMP file, and checks what
// every reader needs: the magic, an information header of a known kind (12, 40, 52, 56, 108 or
// 124 bytes) that is present whole, and sides of 1..maxSide.  The fields are filled in as they
// are read, so after a failure out holds all that came before it: the information header's
// size as soon as it is read, the 40 bytes of the longer kinds before what follows them.  After
// Ok the reader stands at the end of the information header.
BmpHeaderStatus readBmpHeaders(ByteReader& r, int64_t maxSide, BmpHeaders& out);

// The bytes of one stored row of width pixels of bitCount bits: rows are padded to 4 bytes.
inline uint64_t bmpRowBytes(int64_t width, uint16_t bitCount) {
    return (uint64_t(width) * bitCount + 31) / 32 * 4;
}
