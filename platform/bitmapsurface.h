#pragma once

// What the 32-bit image needs of the window system's bitmaps and drawing targets: a bitmap it
// can be made from (read row by row as 32-bit pixels) and a device context it can draw a
// block of 32-bit pixels into.  The window code implements them over its own images; the
// in-memory kinds below serve the headless build and the tests.

#include <cstdint>
#include <vector>

namespace platform {

// A bitmap of the window system.
class BitmapSurface {
  public:
    virtual ~BitmapSurface() = default;

    virtual int32_t width() const = 0;
    virtual int32_t height() const = 0;
    // Switches the bitmap to 32 bits per pixel; it stays so afterwards.  False when it cannot.
    virtual bool switchTo32() = 0;
    // Row y (0 = the top row) of a 32-bit bitmap: width() pixels of B, G, R, A bytes.  Null
    // when y lies outside or the bitmap is not (yet) 32 bits per pixel.
    virtual const uint8_t* scanLine32(int32_t y) const = 0;
};

// A drawing target of the window system.
class DeviceContext {
  public:
    virtual ~DeviceContext() = default;

    // Copies a block of width x height 32-bit pixels (B, G, R, A; rows of 4 x width bytes)
    // with its top-left pixel at (x, y), replacing what is there.  When topDown the block's
    // first row in memory is the top row of the picture, otherwise its bottom row.  Returns the
    // number of rows copied (the block's height), 0 when nothing could be drawn.
    virtual int32_t drawBits32(int32_t x, int32_t y, int32_t width, int32_t height,
                               const uint8_t* bits, bool topDown) = 0;
};

// A bitmap in plain memory of 24 or 32 bits per pixel.  The pixels are kept as 32-bit words
// either way; while the bitmap is 24-bit its fourth bytes do not count, and switching it to
// 32 bits sets them to 0, as the window system's conversion does.
class MemoryBitmap : public BitmapSurface {
  public:
    // Sides below 0 are taken as 0; bitsPerPixel other than 24 is taken as 32.
    MemoryBitmap(int32_t width, int32_t height, int32_t bitsPerPixel);

    int32_t width() const override { return m_width; }
    int32_t height() const override { return m_height; }
    bool switchTo32() override;
    const uint8_t* scanLine32(int32_t y) const override;

    int32_t bitsPerPixel() const { return m_bitsPerPixel; }
    // Pixel words 0xAARRGGBB; outside the bitmap setPixel does nothing and pixel gives 0.
    void setPixel(int32_t x, int32_t y, uint32_t word);
    uint32_t pixel(int32_t x, int32_t y) const;

  private:
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_bitsPerPixel = 32;
    std::vector<uint8_t> m_bits;  // top row first
};

// A drawing target in plain memory: a canvas of 32-bit pixels, top row first, that clips what
// is drawn to it.  Counts the calls so tests can see that a draw happened.
class MemoryDeviceContext : public DeviceContext {
  public:
    // Sides below 0 are taken as 0; the canvas starts as the word fill.
    MemoryDeviceContext(int32_t width, int32_t height, uint32_t fill = 0);

    int32_t drawBits32(int32_t x, int32_t y, int32_t width, int32_t height, const uint8_t* bits,
                       bool topDown) override;

    int32_t width() const { return m_width; }
    int32_t height() const { return m_height; }
    // The canvas pixel word at (x, y); 0 outside.
    uint32_t pixel(int32_t x, int32_t y) const;
    int32_t drawCalls() const { return m_drawCalls; }

  private:
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_drawCalls = 0;
    std::vector<uint32_t> m_canvas;  // top row first
};

}  // namespace platform
