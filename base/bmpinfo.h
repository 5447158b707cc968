#pragma once

#include <cstddef>
#include <cstdint>

#include "base/bytebuffer.h"

// The 40-byte bitmap information header of BMP files.  Kept as typed fields; written and
// read field by field, little-endian.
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

    void writeTo(ByteWriter& w) const;
    // Reads the 40 bytes; false (the record unchanged) when fewer are left.
    bool readFrom(ByteReader& r);
};
