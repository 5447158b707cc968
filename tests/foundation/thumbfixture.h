#pragma once

// Thumbnail chunks built byte by byte for the tests.

#include <cstdint>
#include <vector>

#include "base/bytebuffer.h"
#include "platform/datapack.h"

struct SThumbChunkSpec {
    uint16_t kind = 1;
    uint16_t imageKind = 2;
    int32_t width = 1;
    int32_t height = 1;
    std::vector<uint8_t> pixels;  // the unpacked buffer, packed into the chunk
    int64_t unpacked = -1;        // the unpacked length field; the pixels' length when < 0
    int64_t packedField = -1;     // the packed length field; the packed bytes' length when < 0
    int64_t size = -1;            // the size field; 40 + packed + padding when < 0
};

inline std::vector<uint8_t> thumbChunkBytes(const SThumbChunkSpec& s) {
    std::vector<uint8_t> packed;
    platform::packToVector(s.pixels.data(), s.pixels.size(), packed);
    const uint32_t padding = uint32_t((4 - packed.size() % 4) % 4);
    ByteWriter w;
    w.chars("PTNL");
    w.u32(s.size >= 0 ? uint32_t(s.size) : uint32_t(40 + packed.size() + padding));
    w.u16(s.kind);
    w.u16(s.imageKind);
    w.zeros(4);
    w.i32(s.width);
    w.i32(s.height);
    w.i32(s.width);
    w.i32(s.height);
    w.u32(s.packedField >= 0 ? uint32_t(s.packedField) : uint32_t(packed.size()));
    w.u32(s.unpacked >= 0 ? uint32_t(s.unpacked) : uint32_t(s.pixels.size()));
    w.zeros(8);
    w.bytes(packed.data(), packed.size());
    w.zeros(padding);
    return w.data();
}
