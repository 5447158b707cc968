/*
 * Keeps pictures in plain memory, so that pixels can be read from a bitmap and copied onto a
 * canvas without a window system. The bitmap stores four little-endian bytes a pixel and gives out
 * row pointers once it is at 32 bits; the context stores whole words and converts while a block is
 * drawn. Both find pixel (x, y) at index y * width + x, after checking the coordinates.
 */
#include "platform/bitmapsurface.h"

#include <algorithm>
#include <cstring>

#include "base/bytebuffer.h"

namespace platform {

MemoryBitmap::MemoryBitmap(int32_t width, int32_t height, int32_t bitsPerPixel)
    : m_width(std::max(0, width)),
      m_height(std::max(0, height)),
      m_bitsPerPixel(bitsPerPixel == 24 ? 24 : 32),
      m_bits(size_t(m_width) * size_t(m_height) * 4, uint8_t(0)) {}

bool MemoryBitmap::switchTo32() {
    if (m_bitsPerPixel == 24) {
        // Runs only while the depth is 24, so a second call leaves alone any fourth bytes written
        // since the first.
        for (size_t i = 3; i < m_bits.size(); i += 4) m_bits[i] = 0;
        m_bitsPerPixel = 32;
    }
    return true;
}

const uint8_t* MemoryBitmap::scanLine32(int32_t y) const {
    // A bitmap without width has an empty buffer, so there is no row to point to.
    if (m_bitsPerPixel != 32 || y < 0 || y >= m_height || m_width == 0) return nullptr;
    return m_bits.data() + size_t(y) * size_t(m_width) * 4;
}

void MemoryBitmap::setPixel(int32_t x, int32_t y, uint32_t word) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    uint8_t* p = m_bits.data() + (size_t(y) * size_t(m_width) + size_t(x)) * 4;
    storeLE32(p, word);
}

uint32_t MemoryBitmap::pixel(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
    const uint8_t* p = m_bits.data() + (size_t(y) * size_t(m_width) + size_t(x)) * 4;
    return loadLE32(p);
}

MemoryDeviceContext::MemoryDeviceContext(int32_t width, int32_t height, uint32_t fill)
    : m_width(std::max(0, width)),
      m_height(std::max(0, height)),
      m_canvas(size_t(m_width) * size_t(m_height), fill) {}

int32_t MemoryDeviceContext::drawBits32(int32_t x, int32_t y, int32_t width, int32_t height,
                                        const uint8_t* bits, bool topDown) {
    if (bits == nullptr || width <= 0 || height <= 0) return 0;
    ++m_drawCalls;
    const size_t rowBytes = size_t(width) * 4;
    for (int32_t row = 0; row < height; ++row) {
        // Added in 64 bits, because a position near the int32_t limit plus a row would overflow.
        const int64_t cy = int64_t(y) + row;
        if (cy < 0 || cy >= m_height) continue;
        // Bottom-up with height 3, picture rows 0, 1, 2 come from memory rows 2, 1, 0.
        const int32_t memRow = topDown ? row : height - 1 - row;
        const uint8_t* src = bits + size_t(memRow) * rowBytes;
        for (int32_t col = 0; col < width; ++col) {
            const int64_t cx = int64_t(x) + col;
            if (cx < 0 || cx >= m_width) continue;
            m_canvas[size_t(cy) * size_t(m_width) + size_t(cx)] = loadLE32(src + size_t(col) * 4);
        }
    }
    // Clipped rows count too: a block wholly off the canvas still returns its height.
    return height;
}

uint32_t MemoryDeviceContext::pixel(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
    return m_canvas[size_t(y) * size_t(m_width) + size_t(x)];
}

}  // namespace platform
