#pragma once

// The display image: a 32-bit image whose pixels live in a bitmap section, selected into a
// memory device context of its own unless it is made without one.  Everything the plain
// 32-bit image does works on it unchanged; in addition it copies itself onto windows, paint
// boxes, image controls and device contexts, and can be drawn on with the device context's
// frame, polygon and text calls.  Document views, navigator and preview images and owner-drawn
// lists use it as their back buffer.
//
// Rows are stored bottom-up, as the section keeps them: m_pTable[y] = 4 x width x
// (height - 1 - y) and getSkipLineSize is -width.  Row y of the image is row y of the picture
// counted from the top, as for every other kind.

#include <cstdint>
#include <memory>
#include <string>

#include "base/records.h"
#include "foundation/tmtc.h"
#include "platform/bitmapsurface.h"
#include "platform/drawtarget.h"
#include "platform/glyphdraw.h"
#include "platform/memorydc.h"

class TTC : public TMTC {
  public:
    // Empty; Resize makes a device context.
    TTC() { TTC::initMembers(); }
    // Empty, with the flag given.
    explicit TTC(bool makeDC);
    // The flag set, then Resize.
    TTC(const sSize& sz, bool mk);
    TTC(int32_t x, int32_t y, bool mk);
    ~TTC() override;

    TTC(const TTC&) = delete;
    TTC& operator=(const TTC&) = delete;

    // ---- overrides, in slot order ----
    void initMembers() override;
    // The section put back out of the device context, the context and the section freed, then
    // the core's freeMembers.
    void freeMembers() override;
    using CDibCore::Resize;
    // True at once when the image is enabled and already x by y (content kept).  Otherwise a
    // new zero-filled section of x by y pixels (a side below 1 counts as 1) with, when
    // m_makeDC is set, a memory device context it is selected into.  False, the image empty,
    // when the block would be too large or the memory cannot be had.
    bool Resize(int32_t x, int32_t y) override;
    int32_t getSkipLineSize() const override { return -m_dwWidth; }

    // True at once when the image is enabled, has a device context and is w x h already;
    // otherwise freeMembers, m_makeDC true and Resize(w, h).
    bool makeDC(int32_t w, int32_t h);

    // ---- copies onto other drawing targets ----
    // With Autosize to (0, 0): plainly when the target's client area has the image's size,
    // otherwise stretched to the client size; without, plainly to (x, y).  Nothing when the
    // image is empty or the target has no device context now.
    void Flip2HWND(platform::DrawTarget& hw, int32_t x, int32_t y, bool Autosize) const;
    // The same onto a paint box's canvas and an image control's canvas.
    void Flip2PAINTBOX(platform::DrawTarget& pb, int32_t x, int32_t y, bool Autosize) const;
    void Flip2IMAGE(platform::DrawTarget& image, int32_t x, int32_t y, bool Autosize) const;
    // A plain copy of the whole image to dc (a canvas) at (x, y).
    void Flip2HDC(platform::DeviceContext& dc, int32_t x, int32_t y) const;
    void Flip2Canvas(platform::DeviceContext& cnvs, int32_t x, int32_t y) const;

    // ---- drawing through the image's own device context (false when it has none) ----
    // The whole of an image control's picture, from its (0, 0), INTO this image at (x, y)
    // with the raster operation rop (platform::SRCCOPY for a plain copy).  The picture is
    // switched to 32 bits per pixel first.
    bool copy(platform::BitmapSurface& img, int32_t x, int32_t y, uint32_t rop);
    bool copy(platform::BitmapSurface& img, const sPos& pos, uint32_t rop);
    // A one-pixel frame of the rectangle in the platform colour col (0x00BBGGRR).
    bool drawFrame(const sBox& box, uint32_t col);
    bool drawFrame(const sRect& r, uint32_t col);
    // The triangle of the three points filled and outlined in the platform colour color; the
    // pen and brush selected before are put back.
    bool fillTriangle(const sPos (&pos)[3], uint32_t color);
    // str (UTF-8) into the box with the font, background transparent, by the text-drawing
    // flags frmt; frmt 0 means 0x8026 (single line, vertically centred, right-aligned, an
    // ellipsis at the end of a text that does not fit).  The font and background mode
    // selected before are put back.
    bool drawText(const platform::GlyphFont& font, const sBox& box, const std::string& str,
                  uint32_t frmt);

    // The image's device context, nullptr when it has none.
    platform::MemoryDC* dc() const { return m_hDC.get(); }

    // ---- fields ----
    // The memory device context, nullptr when none.
    std::unique_ptr<platform::MemoryDC> m_hDC;
    // The section that owns the pixels; m_pBuffer points into it.
    std::unique_ptr<platform::DibSection> m_hBitmap;
    // What the device context held before the section was selected (nullptr: nothing).
    platform::DibSection* m_hOldHandle = nullptr;
    // Whether Resize makes a memory device context.
    bool m_makeDC = true;

  private:
    void flipTo(platform::DrawTarget& t, int32_t x, int32_t y, bool autosize) const;
};
