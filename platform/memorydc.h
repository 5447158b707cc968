#pragma once

// The bitmap section a display image keeps its pixels in, and the memory device context it is
// selected into: the headless form of the window system's drawing calls on such a bitmap.
//
// A section holds 32-bit pixels (B, G, R, A bytes; the word 0xAARRGGBB) with the rows stored
// bottom-up: the bottom row of the picture comes first in memory.  Device-context coordinates
// have (0, 0) at the top-left pixel.  Colours given to the context (pens, brushes, text) are
// platform colours 0x00BBGGRR; what the context draws is stored as the word 0x00RRGGBB, alpha
// byte 0, as the window system's drawing calls leave it in a 32-bit bitmap.  Everything is
// clipped to the selected section; with none selected nothing is drawn.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/records.h"
#include "base/zeroedblock.h"
#include "platform/bitmapsurface.h"
#include "platform/glyphdraw.h"

namespace platform {

// Raster operations of bitBlt: the bits 16 .. 23 hold the truth table of the result for the
// brush P, the source S and the destination D (P S D = 1 1 1 is bit 23, 0 0 0 bit 16).
inline constexpr uint32_t SRCCOPY = 0x00CC0020;
inline constexpr uint32_t SRCPAINT = 0x00EE0086;
inline constexpr uint32_t SRCAND = 0x008800C6;
inline constexpr uint32_t SRCINVERT = 0x00660046;
inline constexpr uint32_t SRCERASE = 0x00440328;
inline constexpr uint32_t NOTSRCCOPY = 0x00330008;
inline constexpr uint32_t NOTSRCERASE = 0x001100A6;
inline constexpr uint32_t MERGEPAINT = 0x00BB0226;
inline constexpr uint32_t DSTINVERT = 0x00550009;
inline constexpr uint32_t BLACKNESS = 0x00000042;
inline constexpr uint32_t WHITENESS = 0x00FF0062;

// Text-drawing flags of drawText.
inline constexpr uint32_t DT_LEFT = 0x0000;
inline constexpr uint32_t DT_TOP = 0x0000;
inline constexpr uint32_t DT_CENTER = 0x0001;
inline constexpr uint32_t DT_RIGHT = 0x0002;
inline constexpr uint32_t DT_VCENTER = 0x0004;
inline constexpr uint32_t DT_BOTTOM = 0x0008;
inline constexpr uint32_t DT_WORDBREAK = 0x0010;
inline constexpr uint32_t DT_SINGLELINE = 0x0020;
inline constexpr uint32_t DT_NOCLIP = 0x0100;
inline constexpr uint32_t DT_CALCRECT = 0x0400;
inline constexpr uint32_t DT_END_ELLIPSIS = 0x8000;

// Background modes of text drawing.
inline constexpr int32_t TRANSPARENT = 1;
inline constexpr int32_t OPAQUE = 2;

// The pixel word a platform colour 0x00BBGGRR is stored as: 0x00RRGGBB.
inline uint32_t colorRefToPixel(uint32_t col) {
    return ((col & 0xFF) << 16) | (col & 0xFF00) | ((col >> 16) & 0xFF);
}

class DibSection {
  public:
    // A zero-filled section; nullptr for a side below 1, a block above 0x7FFFFFFF bytes or when
    // the memory cannot be had.
    static std::unique_ptr<DibSection> create(int32_t width, int32_t height);

    int32_t width() const { return m_width; }
    int32_t height() const { return m_height; }
    // The pixel block, 4 x width x height bytes, bottom row first.
    uint8_t* bits() const { return m_bits.get(); }
    // The first pixel of picture row y (0 = the top row); unchecked.
    uint8_t* row(int32_t y) const {
        return m_bits.get() + 4 * size_t(m_width) * size_t(m_height - 1 - y);
    }
    uint32_t pixel(int32_t x, int32_t y) const;
    void setPixel(int32_t x, int32_t y, uint32_t word);
    bool inside(int32_t x, int32_t y) const {
        return uint32_t(x) < uint32_t(m_width) && uint32_t(y) < uint32_t(m_height);
    }

  private:
    DibSection(int32_t w, int32_t h, ZeroedBlock bits)
        : m_width(w), m_height(h), m_bits(std::move(bits)) {}

    int32_t m_width;
    int32_t m_height;
    ZeroedBlock m_bits;
};

// A pen of width 0 (one pixel) or none; a solid brush or none.
struct DCPen {
    bool visible = true;
    uint32_t color = 0x000000;
};
struct DCBrush {
    bool visible = true;
    uint32_t color = 0xFFFFFF;
};

class MemoryDC : public DeviceContext {
  public:
    // A context with nothing selected: the black pen, the white brush, no font (the
    // context's own default font), opaque background in white, black text.
    MemoryDC() = default;
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;

    // Selects a section (nullptr: none) and answers the one selected before.
    DibSection* selectBitmap(DibSection* bmp);
    DibSection* selectedBitmap() const { return m_bitmap; }

    // Copies the block into the selected section (clipped); its height, 0 when nothing is
    // selected or the block is empty.
    int32_t drawBits32(int32_t x, int32_t y, int32_t width, int32_t height, const uint8_t* bits,
                       bool topDown) override;

    // The w x h pixels of src at (sx, sy) combined into this context at (x, y) by the raster
    // operation rop with the current brush as P (no brush: black).  The source is switched to
    // 32 bits per pixel first (it stays so).  False when nothing is selected or the source
    // cannot be read; both rectangles are clipped to their bitmaps.
    bool bitBlt(int32_t x, int32_t y, int32_t w, int32_t h, BitmapSurface& src, int32_t sx,
                int32_t sy, uint32_t rop);

    DCPen selectPen(const DCPen& pen);
    DCBrush selectBrush(const DCBrush& brush);
    const DCPen& pen() const { return m_pen; }
    const DCBrush& brush() const { return m_brush; }

    // A one-pixel frame of r (right column and bottom row excluded, as for every rectangle)
    // in the platform colour col; nothing for an empty rectangle.  False when nothing is
    // selected.
    bool frameRect(const TRect& r, uint32_t col);
    // The polygon of count points (at least 2): its inside filled with the brush (alternate
    // rule: a pixel is inside when its point lies between an odd number of edge crossings of
    // its row, edges counting from their upper end and not at their lower end, and crossings
    // at x included from the left, not at the right), then its outline with the pen (each
    // edge as a one-pixel line from its start up to but not including its end).
    bool polygon(const sPos* pts, int32_t count);

    // Text.  A null font selects the context's default font (defaultGlyphFont: the program's
    // font factory's font of a 16-pixel cell).
    const GlyphFont* selectFont(const GlyphFont* font);
    const GlyphFont* font() const { return m_font; }
    int32_t setBkMode(int32_t mode);  // answers the previous mode
    int32_t bkMode() const { return m_bkMode; }
    uint32_t setBkColor(uint32_t col);
    uint32_t setTextColor(uint32_t col);
    uint32_t textColor() const { return m_textColor; }
    // Draws text (UTF-8) into r by the flags: DT_LEFT, DT_CENTER, DT_RIGHT across;
    // DT_SINGLELINE with DT_TOP, DT_VCENTER ((height of r - line height) div 2 below its top)
    // or DT_BOTTOM; without it, lines broken at CR, LF and CR LF (and, with DT_WORDBREAK, at
    // blanks where a line is too wide) stacked from the top; DT_END_ELLIPSIS cuts a line that
    // is too wide to the longest start that fits with "..." after it; clipped to r unless
    // DT_NOCLIP.  In the opaque background mode each line's cell area is first filled with the
    // background colour.  The height of the text; 0 when nothing is selected.
    int32_t drawText(const std::string& text, const TRect& r, uint32_t format);
    // What DT_CALCRECT asks of the window system: the rectangle the text of drawText (same
    // lines, breaks and ellipsis) takes, from r's top-left corner: its widest line across,
    // its lines down.  Draws nothing and needs no section.
    TRect measureText(const std::string& text, const TRect& r, uint32_t format) const;

  private:
    const GlyphFont& currentFont() const;
    // The lines drawText draws: broken at CR and LF (unless single-line) and at blanks by
    // DT_WORDBREAK, each cut by DT_END_ELLIPSIS to the width of r.
    std::vector<std::u32string> layoutLines(const std::string& text, const TRect& r,
                                            uint32_t format) const;

    DibSection* m_bitmap = nullptr;
    DCPen m_pen;
    DCBrush m_brush;
    const GlyphFont* m_font = nullptr;
    int32_t m_bkMode = OPAQUE;
    uint32_t m_bkColor = 0xFFFFFF;
    uint32_t m_textColor = 0x000000;
};

}  // namespace platform
