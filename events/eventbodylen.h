#pragma once

// The body length of every packet kind of the event stream (header excluded).  A kind's body is
// a fixed part and, for some kinds, a variable part whose length a field of the fixed part
// states: length = base + factor x field, the field being an unsigned 16- or 32-bit
// little-endian value at an offset inside the fixed part.  A kind that is not in the table is
// not a valid packet.

#include <cstdint>

#include "events/eventhdr.h"

struct SEventBodyRule {
    int32_t base = -1;       // fixed part in bytes; -1: not a valid packet kind
    uint8_t fieldWidth = 0;  // 0: no variable part; 2: u16 field; 4: u32 field
    uint8_t fieldOfs = 0;    // offset of the length field in the body
    uint8_t factor = 0;      // bytes of variable part per unit of the field

    bool isValid() const { return base >= 0; }
    bool hasVariablePart() const { return fieldWidth != 0; }
};

// The rule of a packet kind; base -1 for a kind not in the table.
SEventBodyRule getEventBodyRule(uint8_t group, uint8_t code);
inline SEventBodyRule getEventBodyRule(const SEventHdr& hdr) {
    return getEventBodyRule(hdr.group, hdr.code);
}

// The body length of a kind given the value of its length field (ignored for kinds without a
// variable part); -1 for a kind not in the table.  Computed in 64 bits: 160 + a 32-bit field
// does not fit a 32-bit length.
int64_t eventBodyLength(const SEventBodyRule& rule, uint32_t fieldValue);

// The length field read from the first bytes of a body (at least fieldOfs + fieldWidth bytes,
// little-endian); false when fewer bytes are given.  A kind without a variable part gives 0.
bool readEventBodyField(const SEventBodyRule& rule, const uint8_t* body, uint32_t avail,
                        uint32_t& fieldValue);
