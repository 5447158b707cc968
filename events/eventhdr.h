#pragma once

// The two-byte head of every packet in the event stream: which family of packets it belongs
// to (group) and which kind within that family (code).  It is read and written byte by byte,
// group first; the body that follows depends on both values.

#include <cstdint>

struct SEventHdr {
    uint8_t group = 0;
    uint8_t code = 0;
};
