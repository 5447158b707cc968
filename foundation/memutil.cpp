/*
 * Compares, reverses, fills and copies raw byte blocks without requiring alignment. The 32-bit
 * fills all end in fillDWords and the copies in copyBytes, so a change there reaches every
 * variant.
 */
#include "foundation/memutil.h"

#include <cstring>

int32_t compareBytes(const void* a, const void* b, size_t len) {
    const auto* pa = static_cast<const uint8_t*>(a);
    const auto* pb = static_cast<const uint8_t*>(b);
    for (size_t i = 0; i < len; ++i) {
        if (pa[i] != pb[i]) return pa[i] < pb[i] ? -1 : 1;
    }
    return 0;
}

void reverseBytes(void* p, size_t len) {
    // A length of 0 would put hi before the block.
    if (len < 2) return;
    auto* lo = static_cast<uint8_t*>(p);
    auto* hi = lo + len - 1;
    // With 5 bytes, 0 and 4 then 1 and 3 swap; the middle one stays.
    while (lo < hi) {
        const uint8_t t = *lo;
        *lo++ = *hi;
        *hi-- = t;
    }
}

void fillBytes(void* p, size_t len, uint8_t value) {
    if (len != 0) std::memset(p, value, len);
}

void fillDWords(void* p, size_t len, uint32_t pattern) {
    if (len == 0) return;
    auto* d = static_cast<uint8_t*>(p);
    // The words as the machine stores them (little-endian), written unaligned-safe.
    const uint8_t word[4] = {uint8_t(pattern), uint8_t(pattern >> 8), uint8_t(pattern >> 16),
                             uint8_t(pattern >> 24)};
    const size_t words = len / 4;
    for (size_t i = 0; i < words; ++i) std::memcpy(d + i * 4, word, 4);
    const size_t rest = len % 4;
    // Length 7 with pattern 0x11223344 gives 44 33 22 11 44 44 44.
    if (rest != 0) std::memset(d + words * 4, word[0], rest);
}

void fillMemory32(void* p, size_t len, uint32_t value) {
    fillDWords(p, len, value);
}

void fillBytes32(void* p, size_t len, uint8_t value) {
    // 0xAB becomes 0xABABABAB, so the tail bytes equal value too.
    fillDWords(p, len, uint32_t(value) * 0x01010101u);
}

void copyBytes(void* dst, const void* src, size_t len) {
    // memmove, unlike memcpy, allows the blocks to overlap.
    if (len != 0 && dst != src) std::memmove(dst, src, len);
}

void copyMemoryLoop(void* dst, const void* src, size_t len) {
    copyBytes(dst, src, len);
}
void copyMemory(void* dst, const void* src, size_t len) {
    copyBytes(dst, src, len);
}
