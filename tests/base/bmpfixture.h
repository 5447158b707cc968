#pragma once

// BMP files written by hand for the readers' tests: both headers, the masks, the palette and
// the pixel data exactly as given.

#include <cstdint>
#include <vector>

#include "base/bytebuffer.h"

namespace bmpfix {

// What a test BMP holds; the pixel data is given as the file stores it.
struct BmpSpec {
    uint32_t headerSize = 40;
    int32_t width = 1;
    int32_t height = 1;
    uint16_t bitCount = 24;
    uint32_t compression = 0;
    uint32_t clrUsed = 0;
    int32_t ppm = 0;                // both resolutions, pixels per metre
    std::vector<uint32_t> palette;  // 0x00RRGGBB
    std::vector<uint32_t> masks;    // written after a 40-byte header, or inside a longer one
    uint32_t gap = 0;               // junk bytes 0xEE between the palette and the pixels
    std::vector<uint8_t> data;
};

// The file: the data offset names the first byte after the gap, the file size the last byte.
inline std::vector<uint8_t> makeBmp(const BmpSpec& s) {
    ByteWriter w;
    w.chars("BM");
    w.u32(0);  // file size: patched below
    w.u32(0);
    w.u32(0);  // data offset: patched below
    w.u32(s.headerSize);
    if (s.headerSize == 12) {
        w.u16(uint16_t(s.width));
        w.u16(uint16_t(s.height));
        w.u16(1);
        w.u16(s.bitCount);
    } else {
        w.i32(s.width);
        w.i32(s.height);
        w.u16(1);
        w.u16(s.bitCount);
        w.u32(s.compression);
        w.u32(uint32_t(s.data.size()));
        w.i32(s.ppm);
        w.i32(s.ppm);
        w.u32(s.clrUsed);
        w.u32(0);
        size_t written = 40;
        for (size_t i = 0; i < s.masks.size() && s.headerSize > 40; ++i, written += 4) {
            w.u32(s.masks[i]);
        }
        if (s.headerSize > written) w.zeros(s.headerSize - written);
        if (s.headerSize == 40) {
            for (uint32_t m : s.masks) w.u32(m);
        }
    }
    for (uint32_t c : s.palette) {
        w.u8(uint8_t(c));
        w.u8(uint8_t(c >> 8));
        w.u8(uint8_t(c >> 16));
        if (s.headerSize != 12) w.u8(0);
    }
    for (uint32_t i = 0; i < s.gap; ++i) w.u8(0xEE);
    w.patchU32(10, uint32_t(w.size()));
    w.bytes(s.data.data(), s.data.size());
    w.patchU32(2, uint32_t(w.size()));
    return w.data();
}

}  // namespace bmpfix
