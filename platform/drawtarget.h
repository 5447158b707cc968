#pragma once

// A window's client area, a paint box or an image control as the display image copies itself
// onto it: something of a size that is drawn on through a device context.  The window code
// implements it over its widgets; MemoryDrawTarget serves the headless build and the tests.

#include <cstdint>

#include "platform/bitmapsurface.h"

namespace platform {

class DrawTarget {
  public:
    virtual ~DrawTarget() = default;

    // The size of the area that can be drawn on (a window's client area).
    virtual int32_t clientWidth() const = 0;
    virtual int32_t clientHeight() const = 0;
    // The device context to draw through; nullptr when there is none at the moment.
    virtual DeviceContext* deviceContext() = 0;
};

// Stretches a block of srcWidth x srcHeight 32-bit pixels (rows of 4 x srcWidth bytes, the
// top row first in memory when topDown) onto dstWidth x dstHeight pixels of dc at (x, y):
// destination column i takes source column i x srcWidth div dstWidth, row j source row
// j x srcHeight div dstHeight (nearest neighbour, as a stretch that deletes or repeats whole
// rows and columns).  Returns dc's result, 0 when there is nothing to draw or no memory.
int32_t stretchBits32(DeviceContext& dc, int32_t x, int32_t y, int32_t dstWidth, int32_t dstHeight,
                      int32_t srcWidth, int32_t srcHeight, const uint8_t* bits, bool topDown);

// A draw target in plain memory over a MemoryDeviceContext of its own.
class MemoryDrawTarget : public DrawTarget {
  public:
    MemoryDrawTarget(int32_t width, int32_t height, uint32_t fill = 0)
        : m_dc(width, height, fill) {}

    int32_t clientWidth() const override { return m_dc.width(); }
    int32_t clientHeight() const override { return m_dc.height(); }
    DeviceContext* deviceContext() override { return &m_dc; }

    const MemoryDeviceContext& canvas() const { return m_dc; }

  private:
    MemoryDeviceContext m_dc;
};

}  // namespace platform
