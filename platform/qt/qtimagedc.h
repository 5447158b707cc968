#pragma once

// A drawing target of the window system on Qt: a 32-bit QImage (Format_RGB32, Format_ARGB32 or
// Format_ARGB32_Premultiplied) that blocks of 32-bit pixels are copied into byte for byte,
// clipped to the image.  A window's back buffer, a paint box's or an image control's picture
// is such an image; the widget then paints it.

#include <QImage>
#include <cstdint>

#include "platform/drawtarget.h"

namespace platform {

class QtImageDC : public DeviceContext {
  public:
    // Draws into image (not owned); nothing is drawn while it is null or not of 32 bits.
    explicit QtImageDC(QImage* image) : m_image(image) {}

    int32_t drawBits32(int32_t x, int32_t y, int32_t width, int32_t height, const uint8_t* bits,
                       bool topDown) override;

    void setImage(QImage* image) { m_image = image; }
    QImage* image() const { return m_image; }

  private:
    QImage* m_image;
};

// A draw target over a QImage of its own: the client area is the image's size.
class QtImageDrawTarget : public DrawTarget {
  public:
    // A Format_RGB32 image of width x height (sides below 0 count as 0), filled with fill.
    QtImageDrawTarget(int32_t width, int32_t height, QRgb fill = 0);
    QtImageDrawTarget(const QtImageDrawTarget&) = delete;
    QtImageDrawTarget& operator=(const QtImageDrawTarget&) = delete;

    int32_t clientWidth() const override { return m_image.width(); }
    int32_t clientHeight() const override { return m_image.height(); }
    // Nil while the image is empty.
    DeviceContext* deviceContext() override;

    QImage& image() { return m_image; }
    const QImage& image() const { return m_image; }

  private:
    QImage m_image;
    QtImageDC m_dc{&m_image};
};

}  // namespace platform
