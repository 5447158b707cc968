#pragma once

// The image file of the oldest edition (".yhb", read only): a 35-byte header, then (storage kind
// 0) one record and a run-coded pixel block per layer from the bottom up, then the legacy event
// stream of the document.  All numbers little-endian.
//
// Pixel runs: a count byte c; c above 124 is followed by 255 - c literal pixels, otherwise by one
// pixel repeated c times; a pixel is three bytes (red, green, blue) and has alpha 0.  The pixels
// fill the image in memory order of a bottom-up image: the first row of the file is the bottom
// row.
//
// The readers check every count and length against the bytes left and the limits before
// anything is made from them.

#include <cstddef>
#include <cstdint>
#include <span>

class TMTC;
class TStream;

inline constexpr size_t kYhbHeaderBytes = 35;
inline constexpr size_t kYhbLayerRecordBytes = 11;
inline constexpr int32_t kYhbMaxSide = 10000;

struct SYhbHeader {
    uint32_t storage = 0;  // 0: the layers follow run-coded; any other value: no layer data
    int32_t width = 0;
    int32_t height = 0;
    uint32_t canvasColor = 0;
    uint8_t maxLayer = 0;  // layer count - 1
    uint8_t activeLayer = 0;
    uint8_t noEventAdd = 0;
    uint32_t eventLength = 0;
};

struct SYhbLayerRecord {
    uint8_t mode = 0;
    uint8_t opacity = 0;
    uint8_t visible = 0;
    uint32_t dataLength = 0;
};

enum eYhbResult : uint8_t {
    yhbOK,
    yhbShort,     // the file ends inside a header, a record or a length it announces
    yhbBadMagic,  // not "YHB2"
    yhbBadSize,   // a side outside 1 .. 10000
};

// The header from its 35 bytes.  The magic is checked first, then the sides.
eYhbResult parseYhbHeader(std::span<const uint8_t> bytes, SYhbHeader& h);
// A layer record from its 11 bytes.
SYhbLayerRecord parseYhbLayerRecord(std::span<const uint8_t> bytes);

// The run decoder: fed the pixel block in pieces of any size, it writes the pixels into a
// width x height image (bottom row first) and stops at its last pixel.
class CYhbRunDecoder {
  public:
    // dst must be enabled and at least width x height.
    CYhbRunDecoder(TMTC& dst, int32_t width, int32_t height);
    // Decodes the bytes; false once the image is full (the rest need not be fed).
    bool feed(std::span<const uint8_t> bytes);
    // Pixels written so far.
    int64_t written() const { return m_pos; }
    bool full() const { return m_pos >= m_total; }

  private:
    // Writes value into the next n pixels; n is at most the pixels left.
    void fill(uint32_t value, int64_t n);

    TMTC& m_dst;
    int32_t m_width;
    int32_t m_height;
    int64_t m_total;
    int64_t m_pos = 0;
    // Where the next pixel goes: its column, its row and that row's first pixel.
    int32_t m_col = 0;
    int32_t m_rowY;
    uint8_t* m_row = nullptr;
    // The piece being read: a count byte, then the pixel bytes that follow it.
    bool m_haveCount = false;
    int32_t m_repeat = 0;   // the repeat count of a run (its pixel not complete yet)
    int32_t m_literal = 0;  // literal pixels still to come
    uint8_t m_px[3] = {0, 0, 0};
    int32_t m_pxFill = 0;
};

// Reads n bytes of a stream in pieces through the decoder, stopping when the image is full;
// the stream is left at the end of the n bytes.  False when the stream ends early.
bool decodeYhbRuns(TStream& s, uint32_t n, CYhbRunDecoder& dec);
