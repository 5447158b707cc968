#pragma once

// A 32-bit pixel read or written as one word at any byte address (image and block memory are
// addressed in bytes and need not be aligned for a word), and runs of pixels filled with one
// word.  Words are little-endian: B in bits 0-7, A in bits 24-31.

#include <bit>
#include <cstdint>
#include <cstring>

static_assert(std::endian::native == std::endian::little,
              "pixel words are read straight from B, G, R, A bytes");

inline uint32_t loadWord(const void* p) {
    uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

inline void storeWord(void* p, uint32_t w) {
    std::memcpy(p, &w, 4);
}

// n pixels from p set to w; nothing for n <= 0.
inline void fillWords(uint8_t* p, int64_t n, uint32_t w) {
    for (int64_t i = 0; i < n; ++i) storeWord(p + 4 * i, w);
}
