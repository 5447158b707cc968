/*
 * Converts the held QImage to a 32-bit format in place; scanLine32 gives rows only once the image
 * is in such a format, and nullptr otherwise.
 */
#include "platform/qt/qtimagebitmap.h"

namespace platform {

bool QtImageBitmap::is32() const {
    return m_image.format() == QImage::Format_RGB32 || m_image.format() == QImage::Format_ARGB32;
}

bool QtImageBitmap::switchTo32() {
    if (m_image.isNull()) return false;
    if (is32()) return true;
    if (m_image.hasAlphaChannel()) {
        m_image.convertTo(QImage::Format_ARGB32);
        return m_image.format() == QImage::Format_ARGB32;
    }
    m_image.convertTo(QImage::Format_RGB32);
    if (m_image.format() != QImage::Format_RGB32) return false;
    // Qt fills the unused fourth byte with 255 when converting to Format_RGB32, so it is cleared
    // here.
    for (int y = 0; y < m_image.height(); ++y) {
        uint8_t* row = m_image.scanLine(y);
        for (int x = 0; x < m_image.width(); ++x) row[4 * x + 3] = 0;
    }
    return true;
}

const uint8_t* QtImageBitmap::scanLine32(int32_t y) const {
    if (!is32() || y < 0 || y >= m_image.height()) return nullptr;
    return m_image.constScanLine(y);
}

}  // namespace platform
