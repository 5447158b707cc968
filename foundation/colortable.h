#pragma once

// Two-colour interpolation and colour-table routines: grey ramps, lookup tables, fills and
// copies, comparison and the nearest and farthest entry to a colour. Table entries are 4-byte
// colours of which bytes 0..2 are the colour (the fourth byte is left alone unless a routine
// copies whole entries).

#include <cstdint>

#include "base/records.h"

// Per byte of the two 4-byte colours: p + (q - p) x a div b (truncated toward zero), kept to
// the byte. b = 0 is not a valid argument and gives p.
uint32_t lerpColor(uint32_t p, uint32_t q, int32_t a, int32_t b);
// The same through a 16.16 weight a / b (truncated) and a 64-bit product, truncated to bytes.
uint32_t lerpColorFix(uint32_t p, uint32_t q, int32_t a, int32_t b);

// n entries, entry i grey i x 255 div (n - 1) in bytes 0..2.
void makeGreyRamp(sBGRA* table, int32_t n);
// n entries made grey: (byte0 x 299 + byte1 x 587 + byte2 x 114) div 1000 in bytes 0..2.
void tableToGrey(sBGRA* table, int32_t n);
// n bytes a, a + d, a + 2d, ... modulo 256.
void fillLinearLUT(uint8_t* lut, int32_t n, uint8_t a, int32_t d);
// n entries: byte k replaced by lutk[byte k] for k = 0, 1, 2 (each table 256 bytes).
void applyLUTs(sBGRA* table, int32_t n, const uint8_t* lut0, const uint8_t* lut1,
               const uint8_t* lut2);
// Fills the entries strictly between i and j (swapped when j < i) with the linear ramp of
// bytes 0..2 between entries i and j, in 16.16 and truncated. Nothing when they are fewer
// than two apart or either index lies outside the n entries.
void rampColorTable(sBGRA* table, int32_t n, int32_t i, int32_t j);

void fillColors(uint32_t* table, int32_t n, uint32_t col);
void copyColors(uint32_t* dst, const uint32_t* src, int32_t n);

// 0 at the first pair of entries whose bytes 0..2 differ, else 1.
int32_t colorsEqual(const uint32_t* a, const uint32_t* b, int32_t n);
// Index of the entry with the least colorDistance2 to col; an exact match returns at once;
// ties keep the first; 0 for an empty table.
int32_t nearestColor(const uint32_t* table, int32_t n, uint32_t col);
// Index of the entry with the greatest colorDistance2 to col; ties keep the first; 0 for an
// empty table.
int32_t farthestColor(const uint32_t* table, int32_t n, uint32_t col);
