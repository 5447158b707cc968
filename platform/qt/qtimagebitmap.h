#pragma once

// A bitmap of the window system on Qt: a QImage (a picture loaded for an image control, a
// skin image) read row by row as 32-bit pixels.  QImage::Format_RGB32 and Format_ARGB32 are
// 32 bits per pixel as they are; any other format is turned into one of them by switchTo32:
// formats with an alpha channel into Format_ARGB32 (alpha kept, not premultiplied), the others
// into Format_RGB32 with the fourth bytes 0, as the window system's conversion of a 24-bit
// bitmap leaves them.

#include <QImage>
#include <cstdint>

#include "platform/bitmapsurface.h"

namespace platform {

class QtImageBitmap : public BitmapSurface {
  public:
    explicit QtImageBitmap(QImage image) : m_image(std::move(image)) {}

    int32_t width() const override { return m_image.width(); }
    int32_t height() const override { return m_image.height(); }
    // False for a null image or one that cannot be converted.
    bool switchTo32() override;
    const uint8_t* scanLine32(int32_t y) const override;

    const QImage& image() const { return m_image; }
    bool is32() const;

  private:
    QImage m_image;
};

}  // namespace platform
