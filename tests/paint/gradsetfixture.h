#pragma once

// Gradient set files and gradient chunks built byte by byte for the tests.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "base/bytebuffer.h"

// A chunk of the given chunk version with a raw name and n slots of widths 0x10000; the size
// field says what the name and the slots take unless size is given.
inline std::vector<uint8_t> gradChunkBytes(uint16_t version, const std::vector<uint8_t>& name,
                                           int32_t n, int64_t size = -1) {
    const uint32_t padded = uint32_t((name.size() + 3) & ~size_t(3));
    ByteWriter w;
    w.chars("PGRD");
    w.u32(size >= 0 ? uint32_t(size) : 28 + padded + 24 * uint32_t(n));
    w.u16(0);
    w.u16(version);
    w.zeros(3 * 2);  // linear, normal, repeated
    w.u16(1);        // once
    w.zeros(10);
    w.u16(uint16_t(n));
    w.u16(24);
    w.u16(uint16_t(name.size()));
    w.bytes(name.data(), name.size());
    w.zeros(padded - name.size());
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t slot[24] = {1, 1, 1,   255, uint8_t(i), 0, 0, 0, uint8_t(i * 40),
                                  0, 0, 255, 0,   0,          1, 0};
        w.bytes(slot, sizeof slot);
    }
    return w.data();
}

inline std::vector<uint8_t> joinBytes(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// A set file header: tag, header body size, version, chunk count, flags, stored index.
inline std::vector<uint8_t> gradSetHeaderBytes(const char* tag, uint32_t size, uint16_t version,
                                               uint16_t count, uint8_t flags, int16_t stored) {
    ByteWriter w;
    w.chars(tag);
    w.u32(size);
    w.u16(version);
    w.u16(count);
    w.u8(flags);
    w.zeros(3);
    w.i16(stored);
    w.zeros(14);
    return w.data();
}
