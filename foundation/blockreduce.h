#pragma once

// Block images read a row at a time, and the reductions built on that: the sums of sample
// windows behind the thumbnails' area averages, the sixteen-sample reduction of a whole image,
// and every block of an image rebuilt from computed contents.  The whole-image work runs on
// every core (foundation/parallel.h), split by destination rows or block rows; block commits
// stay on the calling thread, so the warning of a refused commit is given there.
//
// Every routine here reads pixels exactly as peekColor does (a block without memory shows its
// fill colour), so the results are those of a per-pixel loop over the same samples.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "base/records.h"
#include "foundation/blockimage.h"

// One row of a block image read by column without a block lookup per pixel: per block column
// the address of the row in the block's memory or, for a block without memory, the address of
// its fill colour (read with a step of 0).
class CBlockRowView {
  public:
    // For an enabled image; throws std::bad_alloc when the table cannot be had.
    explicit CBlockRowView(const CBlockImage& img);
    // Row y, inside the image.
    void setRow(int32_t y);
    // Address of pixel x (inside the image) of the row set last; its pixelBytes bytes are the
    // pixel, the low byte first.
    const uint8_t* pixel(int32_t x) const {
        const size_t bx = size_t(uint32_t(x) >> m_shift);
        return m_rows[bx] + size_t(uint32_t(x) & m_masks[bx]) * m_pixelBytes;
    }

  private:
    const CBlockImage& m_img;
    int32_t m_shift;
    uint32_t m_pixelBytes;
    size_t m_rowBytes;
    std::vector<const uint8_t*> m_rows;
    std::vector<uint32_t> m_masks;
};

// How a reduction samples one axis of the source: destination index i reads count samples
// from org + (step x i shr 10) on, along a side of size pixels.  A sample outside the side reads
// the edge pixel when clamp is set; otherwise it reads nothing (it still counts in the mean,
// so it weighs as 0).  step is not negative.
struct SSampleAxis {
    int64_t org = 0;
    int64_t step = 0;
    int64_t count = 1;
    int32_t size = 1;
    bool clamp = true;
};

// The samples of one destination index: each pixel lo..hi once (none when lo > hi), plus
// pixel 0 read below more times and pixel size - 1 above more times (both 0 without clamp).
struct SSampleSpan {
    int64_t lo = 0;
    int64_t hi = -1;
    int64_t below = 0;
    int64_t above = 0;
};
SSampleSpan sampleSpan(const SSampleAxis& a, int64_t i);

// Receives the sums of one row of destination pixels: y, the first x, the number n of pixels,
// and n x pixelBytes sums, pixel after pixel, sums[p x pixelBytes + k] the sum of byte k over
// the samples of pixel p (modulo 2^64).
using fptrWindowRow = void (*)(void* ctx, int32_t y, int32_t x0, int32_t n, const uint64_t* sums);
// For every pixel (x, y) of box (not empty; x and y are destination indexes) the per-byte sums
// of img over the samples of columns ax(x) and rows ay(y), handed row by row to put.  Rows of
// the box go to every core when the reads are many (put is then called from several threads,
// each with its own rows).  False when the buffers cannot be had (some rows may be missing).
bool sumSampleWindows(const CBlockImage& img, const sBox& box, const SSampleAxis& ax,
                      const SSampleAxis& ay, fptrWindowRow put, void* ctx);
template <class F>
bool sumSampleWindows(const CBlockImage& img, const sBox& box, const SSampleAxis& ax,
                      const SSampleAxis& ay, F&& put) {
    using Put = std::remove_reference_t<F>;
    return sumSampleWindows(
        img, box, ax, ay,
        [](void* c, int32_t y, int32_t x0, int32_t n, const uint64_t* s) {
            (*static_cast<Put*>(c))(y, x0, n, s);
        },
        const_cast<void*>(static_cast<const void*>(&put)));
}

// Makes the blocks of one block row: stage holds them one after another, unitBytes each (rows
// of unit width pixels, top-down), filled with what they hold now.
using fptrBlockRowMake = void (*)(void* ctx, int32_t by, uint8_t* stage);
// Every block of img rebuilt: make(by, stage) for each block row, on every core, in bands that
// keep the stage small; then, on the calling thread in grid order, a block whose memory came
// out one pixel repeated is released with that pixel as its fill colour (what shrinkMemory
// would leave) and any other is committed (a refused commit leaves the block as it was) and
// takes its bytes.  Inside the caller's operation scope, if any.  False when no stage could be
// had or a commit was refused.
bool rebuildBlockRows(CBlockImage& img, fptrBlockRowMake make, void* ctx);
template <class F>
bool rebuildBlockRows(CBlockImage& img, F&& make) {
    using Make = std::remove_reference_t<F>;
    return rebuildBlockRows(
        img, [](void* c, int32_t by, uint8_t* stage) { (*static_cast<Make*>(c))(by, stage); },
        const_cast<void*>(static_cast<const void*>(&make)));
}

// The whole of src reduced into the whole of dst (both enabled, of the same pixel bytes): dst
// pixel (m, l) := per byte the mean (truncated) of the 16 pixels of src at
// ((stepX x m + subX x j) shr 10, (stepY x l + subY x i) shr 10), i and j 0..3, with
// stepX = src width x 1024 div dst width and subX = (src width x 1024 div 4) div dst width (y
// alike); a position outside src reads the edge pixel with clamp, else 0.  Written through
// rebuildBlockRows.
bool reduceSixteenSamples(const CBlockImage& src, CBlockImage& dst, bool clamp);
