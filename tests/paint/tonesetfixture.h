#pragma once

// Tone set files built byte by byte for the tests: the header chunk and the pattern chunks
// (the thumbnail chunks that follow them come from tests/foundation/thumbfixture.h).

#include <cstdint>
#include <vector>

#include "base/bytebuffer.h"

// A tone set header: tag, header body size, kind, version, pattern count, current index.
inline std::vector<uint8_t> toneSetHeaderBytes(const char* tag, uint32_t size, uint16_t kind,
                                               uint16_t version, uint16_t count, int16_t current) {
    ByteWriter w;
    w.chars(tag);
    w.u32(size);
    w.u16(kind);
    w.u16(version);
    w.u16(count);
    w.i16(current);
    w.zeros(16);
    return w.data();
}

// The fields of one pattern chunk.
struct SPatChunkSpec {
    uint16_t depth = 8;
    uint8_t kind = 0;
    uint16_t version = 2;
    uint32_t flags = 0x100;
    int32_t zoom = 100;
    int32_t ofsX = 0;
    int32_t ofsY = 0;
    int32_t width = 1;
    int32_t height = 1;
    int32_t pattern = 0;
    float dpi = 0, line = 0, percent = 0, degree = 0;
    int32_t band = 0;
    std::vector<uint8_t> name;  // the name's bytes as stored
    int64_t nameLength = -1;    // the name length field; the name's length when < 0
    uint32_t tail = 0;          // zero bytes after the name inside the chunk
    int64_t size = -1;          // the size field; 72 + name + tail when < 0
};

inline std::vector<uint8_t> patChunkBytes(const SPatChunkSpec& s) {
    ByteWriter w;
    w.chars("PPAT");
    w.u32(s.size >= 0 ? uint32_t(s.size) : uint32_t(72 + s.name.size() + s.tail));
    w.u16(s.depth);
    w.u8(s.kind);
    w.u8(0);
    w.u16(s.nameLength >= 0 ? uint16_t(s.nameLength) : uint16_t(s.name.size()));
    w.u16(s.version);
    w.u32(s.flags);
    w.i32(s.zoom);
    w.i32(s.ofsX);
    w.i32(s.ofsY);
    w.i32(s.width);
    w.i32(s.height);
    w.zeros(8);
    w.i32(s.pattern);
    w.f32(s.dpi);
    w.f32(s.line);
    w.f32(s.percent);
    w.f32(s.degree);
    w.i32(s.band);
    w.zeros(8);
    w.bytes(s.name.data(), s.name.size());
    w.zeros(s.tail);
    return w.data();
}
