#pragma once

// The thumbnail chunk ("PTNL"): a small image packed behind a 48-byte head.  Documents and
// event files keep their thumbnail in it, and the preset sets keep the 8-bit images of their
// items in it (pen-tip images, screen-tone patterns).
//
// Head, little-endian: tag, size (40 + packed length + padding to a multiple of 4), kind
// (1 plain, 2 scrambled), image kind (0 a 32-bit colour image, 2 and 4 8-bit images), four
// scramble parameters, the size of the document shown, the image size, the packed length, the
// unpacked length (the byte size of the image's pixel buffer) and 8 zero bytes.  The pixel
// buffer is the image's own: for an 8-bit image one byte per pixel, rows bottom-up.
//
// The readers treat their bytes as hostile: sides, lengths and sizes are checked against the
// limits and the bytes left before anything is allocated.

#include <cstdint>
#include <vector>

#include "base/bytebuffer.h"

class TChannel;
class TMTC;

// The result codes of the chunk readers (0 is success).
inline constexpr int32_t cThumbOK = 0;
inline constexpr int32_t cThumbNoMemory = 1;
inline constexpr int32_t cThumbShortRead = 9;  // a short head or data, or data that fail to unpack
inline constexpr int32_t cThumbTooLarge = 13;  // an image side outside 1..10000
inline constexpr int32_t cThumbUnknownKind = 14;
inline constexpr int32_t cThumbImageKind = 15;  // an image kind the reader does not take
inline constexpr int32_t cThumbWrongTag = 16;
inline constexpr int32_t cThumbWrongSize = 17;  // a packed length the chunk's size cannot hold

struct SThumbnailHead {
    static constexpr uint32_t cBytes = 48;
    static constexpr uint16_t cKindPlain = 1;
    static constexpr uint16_t cKindScrambled = 2;
    static constexpr uint16_t cImageColor = 0;
    static constexpr uint16_t cImageGrey = 2;
    static constexpr uint16_t cImageGreyAlt = 4;

    uint32_t size = 0;  // the chunk's size field
    uint16_t kind = cKindPlain;
    uint16_t imageKind = cImageColor;
    uint8_t scramble[4] = {0, 0, 0, 0};
    int32_t docWidth = 0;
    int32_t docHeight = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t packedLength = 0;
    uint32_t unpackedLength = 0;
};

// Reads one thumbnail chunk at the reader's position: the head and the unpacked pixel buffer.
// length becomes the chunk's whole length (size + 8) once its packed bytes are read, and the
// reader then stands behind the chunk; before that length is 0 and the reader stands where the
// failing read left it.  0, 9 (short head or data, an unpacked length below the image's buffer,
// beyond the image with its rows padded to 4 bytes or beyond what the packed bytes can give, or
// data that do not unpack to it, a scrambled chunk whose tail is longer than 4 bytes or than
// its packed bytes or does not match them), 16 (tag), 14 (a kind other than plain, or with
// scrambledToo other than plain or scrambled: the scrambled kind is kept for documents and
// event files, foundation/thumbscramble.h), 13 (an image side outside 1..10000), 17 (a packed
// length beyond the chunk's size).
int32_t readThumbnailData(ByteReader& r, SThumbnailHead& head, std::vector<uint8_t>& pixels,
                          uint32_t& length, bool scrambledToo = false);

// readThumbnailData for an 8-bit image (image kinds 2 and 4, else 15): ch becomes an image of
// the stated size holding the start of the unpacked buffer.  ch is only changed on success.
int32_t readThumbnailChannel(ByteReader& r, SThumbnailHead& head, TChannel& ch, uint32_t& length);

// readThumbnailData for a 32-bit colour image (image kind 0, else 15): tc becomes an image of
// the stated size holding the start of the unpacked buffer.  tc is only changed on success.
int32_t readThumbnailImage(ByteReader& r, SThumbnailHead& head, TMTC& tc, uint32_t& length,
                           bool scrambledToo = false);

// Writes a thumbnail chunk of desc's kind (plain or scrambled, else 14), image kind, document
// size, image size and unpacked length, of the desc.unpackedLength bytes at pixels; the
// scramble parameters are zero for the plain kind and the scramble step's own for the other.
// 0, 14, 1 when the pixels cannot be packed; nothing is written on failure.
int32_t writeThumbnailChunk(ByteWriter& w, const SThumbnailHead& desc, const uint8_t* pixels);

// Writes ch as a plain thumbnail chunk of the given 8-bit image kind, the document size being
// the image's.  0, 15 for an empty channel or a kind that is not 8-bit (nothing written), 1 when
// the pixels cannot be packed (nothing written).
int32_t writeThumbnailChannel(ByteWriter& w, const TChannel& ch,
                              uint16_t imageKind = SThumbnailHead::cImageGrey);
// Writes tc as a plain thumbnail chunk of the colour kind, the document size being the
// image's.  0, 15 for an empty image (nothing written), 1 when the pixels cannot be packed.
int32_t writeThumbnailImage(ByteWriter& w, const TMTC& tc);
