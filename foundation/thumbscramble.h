#pragma once

// The scramble step of the scrambled thumbnail kind (foundation/thumbchunk.h).  Documents and
// event files keep their thumbnail scrambled, so that a plain unpacker cannot show it; the step
// is reversible and works in place on the packed bytes, portion by portion.
//
// Four parameter bytes steer it, stored in the chunk's head:
// - p[0] seeds the key of each portion (the key of portion i starts at p[0] xor (i x p[2]));
// - p[1] steps the key from byte to byte: key := key x 5 + (p[1] or 1), modulo 256;
// - p[2] sets the portions apart;
// - p[3] counts the tail bytes: the first p[3] bytes (at most 4) of the check value of the
//   unscrambled packed bytes, little-endian, appended behind the scrambled data and not
//   scrambled themselves.
// Each portion of at most 16384 bytes is xor-ed with its key stream and then reversed;
// unscrambling reverses it and xors it again.

#include <cstddef>
#include <cstdint>

inline constexpr size_t cThumbScramblePortion = 16384;
// The most tail bytes a chunk may state.
inline constexpr uint8_t cThumbScrambleMaxTail = 4;

struct SThumbScramble {
    uint8_t p[4] = {0, 0, 0, 0};
};

// The parameters the writer uses.
SThumbScramble thumbScrambleParams();
// Scrambles or unscrambles the n bytes at data in place.
void thumbScramble(uint8_t* data, size_t n, const SThumbScramble& s);
void thumbUnscramble(uint8_t* data, size_t n, const SThumbScramble& s);
// The check value of n bytes (32-bit FNV-1a), whose first tail bytes follow the data.
uint32_t thumbScrambleCheck(const uint8_t* data, size_t n);
