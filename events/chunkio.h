#pragma once

// The chunk convention of the program's own files (event files, the layered image file): a
// chunk is a four-character tag, a 32-bit size of the bytes behind its 8-byte head, and its body
// padded with zero bytes to a multiple of 4 (the padding counted in the size).  Block chunks
// that belong to an owner chunk follow it directly and are not counted in its size.
//
// Every reader and writer of these files answers one of the result codes below (0 success)
// and never raises.

#include <cstdint>
#include <string>

#include "base/stream.h"

// Result codes of the chunk readers and writers.
enum : int32_t {
    cChunkOK = 0,
    cChunkNoMemory = 1,
    cChunkStrayBlock = 2,  // a block chunk outside the run of its owner; skipped
    cChunkException = 3,
    cChunkNoFile = 4,
    cChunkCannotOpen = 6,
    cChunkShortWrite = 8,
    cChunkShortRead = 9,
    cChunkSeekFailed = 10,
    cChunkPastEnd = 11,  // a chunk's size reaches beyond the end of the file
    cChunkVersion = 12,
    cChunkTooLarge = 13,  // an image side above 10000
    cChunkThumbKind = 14,
    cChunkUnsupported = 15,  // flags or image kind not supported
    cChunkWrongTag = 16,
    cChunkWrongSize = 17,
    cChunkThumbnail = 19,  // a thumbnail met by the image loader; skipped
    cChunkLayerCreate = 21,
    cChunkLayerBlockSize = 22,
    cChunkLayerNoBlocks = 23,
    cChunkLayerBlockKind = 24,
    cChunkLayerBlockSum = 25,
    cChunkLayerBlockGet = 26,
    cChunkNoMaskList = 28,
    cChunkMaskCreate = 29,
    cChunkMaskBlockSize = 30,
    cChunkMaskNoBlocks = 31,
    cChunkMaskBlockKind = 32,
    cChunkMaskBlockSum = 33,
    cChunkMaskBlockGet = 34,
    cChunkMaskInsert = 35,
    cChunkNoPaletteColor = 37,
    cChunkNoRecorder = 40,    // the document's recorder is missing or not ready
    cChunkPlainEvents = 41,   // the recorder did not take the plain event data whole
    cChunkNoEvents = 42,      // there is no event data
    cChunkSegmentShort = 43,  // a segment gave fewer bytes than asked
    cChunkUnitLength = 44,    // a segment longer than the unit, or a unit of another length
    cChunkEventBlock = 45,    // the recorder did not take an event block whole
    cChunkSwatchInsert = 48,
    // The PSD import.
    cPsdRefused = 52,        // the reader refuses the file
    cPsdCannotOpen = 53,     // the reader cannot open it
    cPsdNoHeader = 55,       // the header cannot be read
    cPsdNoPlane = 56,        // the merged image gave no plane
    cPsdNothingLoaded = 57,  // nothing was loaded, or a layer gave no usable channel
    cPsdNoMask = 58,         // the extra channels gave no mask
};

// The largest side of an image a file may state.
inline constexpr int32_t cChunkMaxSide = 10000;

// A tag as the 32-bit little-endian word its four characters make.
constexpr uint32_t chunkTag(const char (&t)[5]) {
    return uint32_t(uint8_t(t[0])) | (uint32_t(uint8_t(t[1])) << 8) |
           (uint32_t(uint8_t(t[2])) << 16) | (uint32_t(uint8_t(t[3])) << 24);
}
// The four characters of a tag word.
std::string chunkTagText(uint32_t tag);

// The 8-byte head of a chunk.
struct SChunkHead {
    static constexpr uint32_t cBytes = 8;
    uint32_t tag = 0;
    uint32_t size = 0;
};

// 0 when the head carries the tag, else 16.
int32_t checkChunkTag(const SChunkHead& head, uint32_t tag);
// 16 when the tag differs, 17 when the tag matches and the size differs, else 0.
int32_t checkChunkTagSize(const SChunkHead& head, uint32_t tag, uint32_t size);

// The head at the stream's position: 0, or 9 when fewer than 8 bytes are left.
int32_t readChunkHead(TStream& s, SChunkHead& head);
// The head written: 0, or 8 on a short write.
int32_t writeChunkHead(TStream& s, uint32_t tag, uint32_t size);

// Zero bytes that pad n to a multiple of 4 (0 .. 3).
constexpr uint32_t chunkPadding(uint64_t n) {
    return uint32_t((4 - n % 4) % 4);
}
// n rounded up to a multiple of 4.
constexpr uint64_t chunkPadded(uint64_t n) {
    return n + chunkPadding(n);
}
// Writes n zero bytes (n < 4 in use): 0, or 8.
int32_t writeChunkPadding(TStream& s, uint32_t n);

// Exactly n bytes taken from the stream as a text of the system code page (CP932), ending at
// the first zero byte or after n bytes; text becomes UTF-8.  0, 1 (no memory), 9 (short read:
// fewer than n bytes left, the stream then at its end and text untouched).
int32_t readAnsiString(TStream& s, uint32_t n, std::string& text);
// Exactly n bytes taken from the stream as UTF-16LE, ending at the first zero unit (an odd
// last byte is dropped); text becomes UTF-8.  0, 1, 9.
int32_t readWideString(TStream& s, uint32_t n, std::string& text);

// Whether the stream has at least n bytes between its position and its end.
bool chunkBytesLeft(TStream& s, uint64_t n);
