#pragma once

// Byte-block compare, reverse, fill and copy helpers.  Lengths are byte counts; a length of 0
// does nothing.

#include <cstddef>
#include <cstdint>

// 0 when the len bytes at a and b are equal (also for len 0); otherwise -1 when the first
// differing byte of a is the lower one (compared unsigned), else 1.
int32_t compareBytes(const void* a, const void* b, size_t len);
// Reverses the len bytes at p in place.
void reverseBytes(void* p, size_t len);
// len bytes set to value.
void fillBytes(void* p, size_t len, uint8_t value);
// value stored len / 4 times, then its low byte into the len % 4 bytes left.
void fillMemory32(void* p, size_t len, uint32_t value);
// value repeated into a 32-bit pattern (value * 0x01010101), then filled as fillDWords.
void fillBytes32(void* p, size_t len, uint8_t value);
// pattern stored len / 4 times; the len % 4 bytes left get the pattern's low byte.
void fillDWords(void* p, size_t len, uint32_t pattern);
// Copy len bytes from src to dst.  The three are one routine here (they differed only in how
// the bytes were moved); any overlap is safe, and when dst lies before src the result is the
// one of a copy from the lowest address upward.
void copyBytes(void* dst, const void* src, size_t len);
void copyMemoryLoop(void* dst, const void* src, size_t len);
void copyMemory(void* dst, const void* src, size_t len);
