#pragma once

// Hand-built chunks of the layered image file, written field by field from the layouts, for
// the loader's tests and the fuzz seeds.

#include <cstdint>
#include <string>
#include <vector>

#include "base/bytebuffer.h"
#include "platform/datapack.h"

namespace pvifix {

using Bytes = std::vector<uint8_t>;

inline void append(Bytes& to, const Bytes& more) {
    to.insert(to.end(), more.begin(), more.end());
}

// The 56-byte header chunk.
struct Header {
    int32_t width = 64;
    int32_t height = 32;
    int32_t version = 2;
    uint32_t flags = 0;
    uint32_t paperColor = 0;
    int16_t active = 0;
    int16_t mask = 0;
    uint16_t dpi = 0;
    int16_t layers = 0;
    int16_t layerCaption = 0;
    int16_t masks = 0;
    int16_t maskCaption = 0;
    uint32_t size = 48;
    const char* tag = "PPIM";
};

inline Bytes build(const Header& h) {
    ByteWriter w;
    w.chars(h.tag);
    w.u32(h.size);
    w.i32(h.width);
    w.i32(h.height);
    w.i32(h.version);
    w.zeros(4);
    w.u32(h.flags);
    w.u32(h.paperColor);
    w.i16(h.active);
    w.i16(h.mask);
    w.u16(h.dpi);
    w.zeros(2);
    w.i16(h.layers);
    w.i16(h.layerCaption);
    w.i16(h.masks);
    w.i16(h.maskCaption);
    w.zeros(8);
    return w.data();
}

// A title field: the text's bytes, then zeros to a multiple of 4 (at least one zero).
inline Bytes wideTitle(const std::u16string& t) {
    Bytes b;
    for (char16_t c : t) {
        b.push_back(uint8_t(c));
        b.push_back(uint8_t(c >> 8));
    }
    b.push_back(0);
    while (b.size() % 4 != 0) b.push_back(0);
    return b;
}
inline Bytes ansiTitle(const Bytes& t) {
    Bytes b = t;
    b.push_back(0);
    while (b.size() % 4 != 0) b.push_back(0);
    return b;
}

// The layer chunk head and title.
struct Layer {
    int32_t index = 0;
    uint16_t flags = 0x11;  // visible, dither fields valid
    uint8_t mode = 3;
    uint8_t trans = 255;
    int32_t blkW = 32, blkH = 32;
    int32_t repX = 2, repY = 1;
    int32_t w = 64, h = 32;
    int32_t viewX = 0, viewY = 0;
    int32_t viewW = 64, viewH = 32;
    uint32_t bgCol = 0x00FFFFFF;
    uint16_t nameLength = 1;
    uint16_t version = 0;
    uint8_t dither = 0;
    uint8_t group = 0;
    uint8_t clip = 0;
    int32_t seed = 0;
    Bytes title = Bytes(4, 0);
    int64_t size = -1;  // the size field; -1: 72 + the title
};

inline Bytes build(const Layer& l) {
    ByteWriter w;
    w.chars("PLYR");
    w.u32(l.size >= 0 ? uint32_t(l.size) : uint32_t(72 + l.title.size()));
    w.i32(l.index);
    w.u16(l.flags);
    w.u8(l.mode);
    w.u8(l.trans);
    for (int32_t v : {l.blkW, l.blkH, l.repX, l.repY, l.w, l.h, l.viewX, l.viewY, l.viewW, l.viewH})
        w.i32(v);
    w.u32(l.bgCol);
    w.u16(l.nameLength);
    w.u16(l.version);
    w.u8(l.dither);
    w.u8(l.group);
    w.u8(l.clip);
    w.u8(0);
    w.i32(l.seed);
    w.zeros(8);
    w.bytes(l.title.data(), l.title.size());
    return w.data();
}

// The mask chunk head and title.
struct Mask {
    int32_t index = 0;
    uint16_t flags = 1;
    int32_t repX = 1, repY = 1;
    int32_t w = 64, h = 32;
    int32_t x = 0, y = 0;
    uint16_t version = 0;
    Bytes title = Bytes(4, 0);
};

inline Bytes build(const Mask& m) {
    ByteWriter w;
    w.chars("PMSK");
    w.u32(uint32_t(72 + m.title.size()));
    w.i32(m.index);
    w.u16(m.flags);
    w.zeros(10);
    for (int32_t v : {m.repX, m.repY, m.w, m.h, m.x, m.y}) w.i32(v);
    w.zeros(14);
    w.u16(m.version);
    w.zeros(16);
    w.bytes(m.title.data(), m.title.size());
    return w.data();
}

// A block chunk: the 40-byte head, the data and its padding.
struct Block {
    const char* tag = "PBIM";
    int32_t bw = 32, bh = 32;
    uint8_t kind = 2;
    int32_t count = 1;
    uint32_t packed = 0;
    uint32_t unpacked = 0;
    Bytes data;
    int64_t size = -1;  // the size field; -1: 32 + the padded data
};

inline Bytes build(const Block& b) {
    Bytes data = b.data;
    while (data.size() % 4 != 0) data.push_back(0);
    ByteWriter w;
    w.chars(b.tag);
    w.u32(b.size >= 0 ? uint32_t(b.size) : uint32_t(32 + data.size()));
    w.i32(b.bw);
    w.i32(b.bh);
    w.u8(b.kind);
    w.zeros(3);
    w.i32(b.count);
    w.u32(b.packed);
    w.u32(b.unpacked);
    w.zeros(8);
    w.bytes(data.data(), data.size());
    return w.data();
}

// A kind 2 chunk of fill words.
inline Block fills(const char* tag, int32_t unit, const std::vector<uint32_t>& words) {
    Block b;
    b.tag = tag;
    b.bw = b.bh = unit;
    b.kind = 2;
    b.count = int32_t(words.size());
    ByteWriter w;
    for (uint32_t v : words) w.u32(v);
    b.data = w.data();
    return b;
}

// A kind 1 chunk of the raw bytes of count blocks.
inline Block pixels(const char* tag, int32_t unit, int32_t count, const Bytes& raw) {
    Block b;
    b.tag = tag;
    b.bw = b.bh = unit;
    b.kind = 1;
    b.count = count;
    platform::packToVector(raw.data(), raw.size(), b.data);
    b.packed = uint32_t(b.data.size());
    b.unpacked = uint32_t(raw.size());
    return b;
}

// Any chunk: tag, size, body (padded by the caller).
inline Bytes chunk(const char* tag, const Bytes& body, int64_t size = -1) {
    ByteWriter w;
    w.chars(tag);
    w.u32(size >= 0 ? uint32_t(size) : uint32_t(body.size()));
    w.bytes(body.data(), body.size());
    return w.data();
}

}  // namespace pvifix
