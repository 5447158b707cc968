#pragma once

// Small helpers shared by the recorder's files: code tables, index fields and names.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/bytebuffer.h"
#include "base/records.h"

// An inclusive range of packet codes.
struct SEvCodeRange {
    uint8_t first;
    uint8_t last;
};

inline bool evCodeIn(uint8_t code, std::initializer_list<SEvCodeRange> ranges) {
    for (const SEvCodeRange& r : ranges)
        if (code >= r.first && code <= r.last) return true;
    return false;
}

// Layer and mask indices are stored in 16 bits (-1 becomes 0xFFFF).
inline void evPutIdx(ByteWriter& w, int32_t idx) {
    w.u16(uint16_t(idx));
}

inline void evPutBox(ByteWriter& w, const sBox& b) {
    w.i32(b.x);
    w.i32(b.y);
    w.i32(b.w);
    w.i32(b.h);
}

inline void evPutPos(ByteWriter& w, const sPos& p) {
    w.i32(p.X);
    w.i32(p.Y);
}

inline void evPutFPos(ByteWriter& w, const sFPos& p) {
    w.f32(p.x);
    w.f32(p.y);
}

// The largest name a packet stores: its byte count, terminator included, is a 16-bit value.
inline constexpr size_t cEvMaxNameUnits = 32766;

// text (UTF-8) as UTF-16LE bytes followed by a terminating zero unit.  A malformed sequence
// becomes U+FFFD; a text of more than cEvMaxNameUnits units is cut there (never inside a
// surrogate pair).  The byte count is always even and at most 65534.
std::vector<uint8_t> evNameToUtf16(const std::string& text);
