/*
 * Hides packed thumbnail bytes in place by two passes over the same portions, a xor and a
 * reversal, and restores them by running the passes in the opposite order. The check value is
 * computed separately, over unscrambled bytes.
 */
#include "foundation/thumbscramble.h"

#include <algorithm>

namespace {

// Xors each portion with its key stream.
void xorPortions(uint8_t* data, size_t n, const SThumbScramble& s) {
    // An odd step keeps the key moving even when p[1] is 0: key x 5 + step equals key only if 4 x
    // key cancels step modulo 256, which no odd step allows.
    const uint8_t step = uint8_t(s.p[1] | 1);
    size_t index = 0;
    for (size_t at = 0; at < n; at += cThumbScramblePortion, ++index) {
        const size_t len = std::min(cThumbScramblePortion, n - at);
        uint8_t key = uint8_t(s.p[0] ^ uint8_t(index * s.p[2]));
        for (size_t j = 0; j < len; ++j) {
            data[at + j] ^= key;
            key = uint8_t(key * 5 + step);
        }
    }
}

void reversePortions(uint8_t* data, size_t n) {
    for (size_t at = 0; at < n; at += cThumbScramblePortion) {
        const size_t len = std::min(cThumbScramblePortion, n - at);
        std::reverse(data + at, data + at + len);
    }
}

}  // namespace

SThumbScramble thumbScrambleParams() {
    return SThumbScramble{{0x5A, 0x3B, 0x11, cThumbScrambleMaxTail}};
}

void thumbScramble(uint8_t* data, size_t n, const SThumbScramble& s) {
    xorPortions(data, n, s);
    reversePortions(data, n);
}

void thumbUnscramble(uint8_t* data, size_t n, const SThumbScramble& s) {
    reversePortions(data, n);
    xorPortions(data, n, s);
}

uint32_t thumbScrambleCheck(const uint8_t* data, size_t n) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < n; ++i) {
        h ^= data[i];
        h *= 16777619u;
    }
    return h;
}
