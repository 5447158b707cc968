/*
 * Clips a block of pixels to a QImage and copies what is left of each row with a plain memcpy. No
 * pixel is converted, so the image's format is checked before anything is written.
 */
#include "platform/qt/qtimagedc.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

bool is32(const QImage& image) {
    switch (image.format()) {
        case QImage::Format_RGB32:
        case QImage::Format_ARGB32:
        case QImage::Format_ARGB32_Premultiplied:
            return true;
        default:
            return false;
    }
}

}  // namespace

int32_t QtImageDC::drawBits32(int32_t x, int32_t y, int32_t width, int32_t height,
                              const uint8_t* bits, bool topDown) {
    if (m_image == nullptr || m_image->isNull() || !is32(*m_image)) return 0;
    if (bits == nullptr || width <= 0 || height <= 0) return 0;
    // 64-bit sums, so that neither -x nor iw - x can overflow for an x near the ends of the
    // int32_t range.
    const int64_t iw = m_image->width(), ih = m_image->height();
    // The block's columns and rows that land inside the image.
    const int64_t c0 = std::max<int64_t>(0, -int64_t(x));
    // A block 10 wide at x = -3 on an image 5 wide gives c0 = 3 and c1 = min(10, 8) = 8: five
    // columns, landing at 0 to 4.
    const int64_t c1 = std::min<int64_t>(width, iw - x);
    const int64_t r0 = std::max<int64_t>(0, -int64_t(y));
    const int64_t r1 = std::min<int64_t>(height, ih - y);
    if (c0 < c1) {
        const size_t rowBytes = size_t(width) * 4;
        for (int64_t row = r0; row < r1; ++row) {
            // A bottom-up block has its last row first in memory: with height 4, row 0 reads
            // memory row 3.
            const int64_t memRow = topDown ? row : height - 1 - row;
            const uint8_t* src = bits + size_t(memRow) * rowBytes + size_t(c0) * 4;
            uint8_t* dst = m_image->scanLine(int(y + row)) + size_t(x + c0) * 4;
            std::memcpy(dst, src, size_t(c1 - c0) * 4);
        }
    }
    // The full height even when clipping left less or nothing; 0 means the call was refused.
    return height;
}

QtImageDrawTarget::QtImageDrawTarget(int32_t width, int32_t height, QRgb fill)
    : m_image(std::max(0, width), std::max(0, height), QImage::Format_RGB32) {
    m_image.fill(fill);
}

DeviceContext* QtImageDrawTarget::deviceContext() {
    if (m_image.isNull()) return nullptr;
    return &m_dc;
}

}  // namespace platform
