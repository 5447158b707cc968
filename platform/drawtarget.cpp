/*
 * Scales a 32-bit pixel block in memory and hands the result to the device context in one
 * drawBits32 call; equal sizes skip the scaling and pass the caller's bits straight on.
 */
#include "platform/drawtarget.h"

#include <cstring>
#include <new>
#include <vector>

namespace platform {

int32_t stretchBits32(DeviceContext& dc, int32_t x, int32_t y, int32_t dstWidth, int32_t dstHeight,
                      int32_t srcWidth, int32_t srcHeight, const uint8_t* bits, bool topDown) {
    if (bits == nullptr || dstWidth <= 0 || dstHeight <= 0 || srcWidth <= 0 || srcHeight <= 0) {
        return 0;
    }
    if (dstWidth == srcWidth && dstHeight == srcHeight) {
        return dc.drawBits32(x, y, dstWidth, dstHeight, bits, topDown);
    }
    // Image sides stay far below the limits where these products overflow 64 bits, but a
    // window may be large: the block is built row by row, top row first.
    const uint64_t bytes = uint64_t(dstWidth) * uint64_t(dstHeight) * 4;
    // Even two sides of 2^31 - 1 give a byte count just under 2^64, so this test sees the true
    // size.
    if (bytes > (uint64_t(1) << 31)) return 0;
    std::vector<uint8_t> block;
    try {
        block.resize(size_t(bytes));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    std::vector<int32_t> cols(size_t(dstWidth), 0);
    for (int32_t i = 0; i < dstWidth; ++i) {
        // Going from 4 columns to 6 gives 0, 0, 1, 2, 2, 3; i stays below dstWidth, so the result
        // stays below srcWidth.
        cols[size_t(i)] = int32_t(int64_t(i) * srcWidth / dstWidth);
    }
    const size_t srcRow = size_t(srcWidth) * 4;
    for (int32_t j = 0; j < dstHeight; ++j) {
        const int32_t sy = int32_t(int64_t(j) * srcHeight / dstHeight);
        // In a bottom-up block of 3 rows, image row 0 lies at memory row 2.
        const int32_t memRow = topDown ? sy : srcHeight - 1 - sy;
        const uint8_t* s = bits + size_t(memRow) * srcRow;
        uint8_t* d = block.data() + size_t(j) * size_t(dstWidth) * 4;
        for (int32_t i = 0; i < dstWidth; ++i)
            std::memcpy(d + 4 * size_t(i), s + 4 * size_t(cols[size_t(i)]), 4);
    }
    return dc.drawBits32(x, y, dstWidth, dstHeight, block.data(), true);
}

}  // namespace platform
