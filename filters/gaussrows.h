#pragma once

// The row routine of the Gaussian blur: one row of output pixels, each the alpha-weighted sum
// of its taps.  Lane i reads, for each tap k, the pixel 4 i bytes after tap[k]; both passes
// use it, the vertical one with a tap per source row, the horizontal one with a tap per
// column offset into one row.
//
// A tap of weight w on a pixel (b, g, r, a) adds t = a x w to S_t, t x c to each colour sum,
// a to S_a and 1 to the count.  The result is (S_c / S_t for each colour, S_a / count), all
// integer divisions; a lane whose S_t or count is 0 is not written.  The weights are the
// table's 16.16 values >> 5 (at most 2048 together, plus the table's rounding), so every sum
// fits 32 bits.
//
// The routine is built plain (which the compiler vectorises for the machine it targets) and,
// on x86, also with AVX2, eight lanes at a time, chosen at run time when the processor has it.
// Both give the same bytes.

#include <cstddef>
#include <cstdint>

struct SGaussRow {
    const uint8_t* const* tap = nullptr;  // per tap: the pixel lane 0 reads
    const int32_t* weight = nullptr;      // per tap
    int32_t taps = 0;
    int32_t begin = 0, end = 0;  // the lanes to make
    // Per lane: how many of its taps lie inside the image (a tap outside reads a transparent
    // black pixel); null when every tap of every lane does.
    const int32_t* count = nullptr;
};

// out[i] := lane i's pixel and written[i] := ~0u, or both 0 when the lane is not written, for
// the lanes from begin to end.  Lanes of the row before begin may be made again alongside (with
// the same values).
void blurGaussRow(const SGaussRow& row, uint32_t* out, uint32_t* written);

// The same for a span, whose taps are consecutive pixels of one row (tap[k] = tap[0] + 4 k),
// with scratch of gaussSpanScratch(end, taps) 16-bit values (the weights >> 5 must fit them).
size_t gaussSpanScratch(int32_t lanes, int32_t taps);
void blurGaussSpan(const SGaussRow& row, int16_t* scratch, uint32_t* out, uint32_t* written);

// A vertical pass over rows of one image, several output rows at a time: output row j's tap k
// (k from k0[j] to k1[j], those inside the image) reads source row base + j + k, with weight
// weight[k]; lanes begin to end of each output row j go to out[j], the flags to flags.
struct SGaussColumns {
    const uint8_t* src = nullptr;  // lane 0 of source row 0
    size_t stride = 0;             // bytes from one source row to the next
    int32_t base = 0;
    int32_t rows = 0;  // output rows
    const int32_t* k0 = nullptr;
    const int32_t* k1 = nullptr;
    const int32_t* weight = nullptr;
    int32_t begin = 0, end = 0;
};
// The most taps and output rows the pass takes, and the 16-bit values of its scratch.
inline constexpr int32_t kMaxGaussTaps = 128;
inline constexpr int32_t kMaxGaussRows = 32;
size_t gaussColumnsScratch(int32_t rows, int32_t taps, int32_t lanes);
void blurGaussColumns(const SGaussColumns& c, int16_t* scratch, uint32_t* const* out,
                      uint32_t* flags);

// Whether the blur may use the AVX2 form when the processor has it (on by default; the tests
// compare both forms).
void useWideGaussRows(bool on);
