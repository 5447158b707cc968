#pragma once

// Pen-tip and brush set files built byte by byte for the tests: the header chunk, the tip
// chunk and the brush chunk (the thumbnail chunks that follow them come from
// tests/foundation/thumbfixture.h).

#include <cstdint>
#include <vector>

#include "base/bytebuffer.h"

// The fields of a set header.
struct SPenSetHeaderSpec {
    const char* tag = "PSST";
    uint32_t size = 24;
    uint16_t version = 1;
    uint16_t count = 1;
    int16_t current = 0;
    uint8_t flags = 0;
    int16_t subIndex = 0;
    uint8_t shortcuts[5] = {0, 0, 0, 0, 0};
};

inline std::vector<uint8_t> penSetHeaderBytes(const SPenSetHeaderSpec& s) {
    ByteWriter w;
    w.chars(s.tag);
    w.u32(s.size);
    w.u16(s.version);
    w.u16(0xEEEE);  // not read
    w.u16(s.count);
    w.i16(s.current);
    w.u8(s.flags);
    w.zeros(3);
    w.i16(s.subIndex);
    w.bytes(s.shortcuts, 5);
    w.zeros(5);
    return w.data();
}

// The fields of one tip chunk.
struct STipChunkSpec {
    uint8_t kind = 0;
    uint16_t version = 2;
    uint8_t mapType = 3;
    uint16_t mapFlat = 0, mapAdd = 0;
    uint16_t radius = 1000, radiusMin = 1000, aspect = 1000, degree = 0;
    uint32_t antiOff = 0;
    uint16_t zoom = 100;
    std::vector<uint8_t> name;  // the name's bytes as stored
    int64_t nameLength = -1;    // the name length field; the name's length when < 0
    uint32_t tail = 0;          // bytes after the name inside the chunk
    int64_t size = -1;          // the size field; 120 + name + tail when < 0
};

inline std::vector<uint8_t> tipChunkBytes(const STipChunkSpec& s) {
    std::vector<uint8_t> rec(120, 0xCC);  // the fields not read hold a filler
    auto put16 = [&](size_t at, uint16_t v) {
        rec[at] = uint8_t(v);
        rec[at + 1] = uint8_t(v >> 8);
    };
    rec[0] = s.kind;
    put16(2, s.nameLength >= 0 ? uint16_t(s.nameLength) : uint16_t(s.name.size()));
    put16(4, s.version);
    rec[16] = s.mapType;
    put16(20, s.mapFlat);
    put16(22, s.mapAdd);
    put16(40, s.radius);
    put16(42, s.radiusMin);
    put16(44, s.aspect);
    put16(46, s.degree);
    put16(64, uint16_t(s.antiOff));
    put16(66, uint16_t(s.antiOff >> 16));
    put16(88, s.zoom);
    ByteWriter w;
    w.chars("PSHP");
    w.u32(s.size >= 0 ? uint32_t(s.size) : uint32_t(120 + s.name.size() + s.tail));
    w.bytes(rec.data(), rec.size());
    w.bytes(s.name.data(), s.name.size());
    w.zeros(s.tail);
    return w.data();
}

// The fields of one brush chunk.
struct SBrushChunkSpec {
    uint16_t version = 3;
    uint32_t flags = 0;
    uint8_t renderMode = 0, subRenderMode = 0, shapeMode = 0;
    uint32_t param1 = 0, param2 = 0, param3 = 0;
    uint16_t opaque = 1000, prsGamma = 100, spacing = 100, everyFreqR = 0, highDensityR = 0;
    uint8_t smooth = 0, interpolateType = 0;
    std::vector<uint8_t> name;
    int64_t nameLength = -1;
    uint32_t tail = 0;
    int64_t size = -1;  // 72 + name + tail when < 0
};

inline std::vector<uint8_t> brushChunkBytes(const SBrushChunkSpec& s) {
    ByteWriter w;
    w.chars("PMTD");
    w.u32(s.size >= 0 ? uint32_t(s.size) : uint32_t(72 + s.name.size() + s.tail));
    w.u16(0xCCCC);
    w.u16(s.nameLength >= 0 ? uint16_t(s.nameLength) : uint16_t(s.name.size()));
    w.u16(s.version);
    w.u16(0xCCCC);
    w.u32(s.flags);
    w.u32(0xCCCCCCCC);
    w.u8(s.renderMode);
    w.u8(s.subRenderMode);
    w.u8(s.shapeMode);
    w.u8(0xCC);
    w.u32(s.param1);
    w.u32(s.param2);
    w.u32(s.param3);
    w.zeros(8);
    w.u16(s.opaque);
    w.u16(s.prsGamma);
    w.u16(s.spacing);
    w.u16(s.everyFreqR);
    w.u16(s.highDensityR);
    w.u8(s.smooth);
    w.u8(s.interpolateType);
    w.zeros(20);
    w.bytes(s.name.data(), s.name.size());
    w.zeros(s.tail);
    return w.data();
}
