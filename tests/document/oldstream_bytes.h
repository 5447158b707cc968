#pragma once

// Little-endian bytes of a hand-built event stream of the oldest edition.

#include <cstdint>
#include <vector>

using OldStream = std::vector<uint8_t>;

inline void w8(OldStream& s, uint8_t v) {
    s.push_back(v);
}
inline void w16(OldStream& s, int32_t v) {
    s.push_back(uint8_t(v & 0xFF));
    s.push_back(uint8_t((v >> 8) & 0xFF));
}
