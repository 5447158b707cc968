#pragma once

// The first byte of an input of the filter-record target names the reader in its low three
// bits (0 to 4: the slot records, the custom kernel, the light; 5 to 7: a complex head) and,
// for a complex head, its code in bits 3 to 5: an index into kComplexCodes.

#include <cstddef>
#include <cstdint>

namespace fuzzing {

inline constexpr uint8_t kComplexCodes[8] = {39, 40, 51, 54, 74, 99, 16, 0};

// The code of the complex head the first byte tag names.
inline constexpr uint8_t complexCodeOf(uint8_t tag) {
    return kComplexCodes[(tag >> 3) & 7];
}

// The first byte that names the complex head of code: 5 + 8 x its index; 0 (a slot record)
// for a code the table does not hold.
inline constexpr uint8_t complexTag(uint8_t code) {
    for (size_t i = 0; i < 8; ++i)
        if (kComplexCodes[i] == code) return uint8_t(5 + 8 * i);
    return 0;
}

}  // namespace fuzzing
