#pragma once

// The linear congruential sequence SRand: state' = state * 134775813 + 1 (mod 2^32), mapped
// onto the interval min .. max - 1 by the high word of a 32 x 32-bit product.

#include <cstdint>

#include "base/records.h"

// seed = seed, range = (min, max), cnt = 0, val = seed.
void initRand(SRand& r, uint32_t seed, int32_t min, int32_t max);
// v * 134775813 + 1, modulo 2^32.
uint32_t nextRandSeed(uint32_t v);
// The high 32 bits of the unsigned 64-bit product a * b.
uint32_t mulHigh32(uint32_t a, uint32_t b);
// cnt += 1, val = nextRandSeed(val); min + mulHigh32(max - min, val): a value in min .. max - 1,
// or min when max = min.  The span max - min is taken as unsigned, so any range up to the full
// int32 one works; a range with max below min wraps as the 32-bit arithmetic does.
int32_t nextRand(SRand& r);
// The state after n calls of nextRand, reached in about log2(n) steps: cnt += n (mod 2^32) and
// val stepped n times.  Lets a piece of work that starts after n draws take up the sequence
// where one pass over the whole would have it.
void skipRand(SRand& r, uint64_t n);
