#pragma once

// One font of the text tool as glyph bitmaps (`CFontGlyph`): the grey bitmap of a character in
// 0..255, its size, and the pen movements around it.  Also the table that spreads the outline
// service's 65 grey levels to 0..255.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/records.h"
#include "document/text/textfont.h"
#include "platform/freetypefont.h"
#include "platform/memorydc.h"

class IPaperOwner;

// v limited to -2^30 .. 2^30, the range the text tool keeps its pen positions in.
int32_t clampPen(int64_t v);

// Entry i = (i x 255) shr 6 for the grey levels i = 0..64 (64 gives 255).
inline constexpr int32_t kGlyphGreyLevels = 65;
extern const std::array<uint8_t, kGlyphGreyLevels> glyphGreyTable;

// The glyph transform in 16.16 (the identity: eM11 = eM22 = 1.0, eM12 = eM21 = 0).
struct _FIXED {
    uint16_t fract = 0;
    int16_t value = 0;
};
struct _MAT2 {
    _FIXED eM11;
    _FIXED eM12;
    _FIXED eM21;
    _FIXED eM22;
};

// The widths of a character: A before its black box, B the black box, C after it.
struct _ABC {
    int32_t abcA = 0;
    uint32_t abcB = 0;
    int32_t abcC = 0;
};

class CFontGlyph {
  public:
    // Keeps a copy of f and opens its outline font; the identity matrix; vertical writing when
    // the name begins with "@".
    CFontGlyph(IPaperOwner* dw, const TFont& f);
    ~CFontGlyph();
    CFontGlyph(const CFontGlyph&) = delete;
    CFontGlyph& operator=(const CFontGlyph&) = delete;

    bool isBold() const { return font.bold(); }
    bool vertical() const { return bVert; }
    // The outline font (the font handle); nullptr when it could not be opened.
    const platform::FreeTypeFont* handle() const { return m_outline.get(); }
    const platform::GlyphMetrics& glyphMetrics() const { return metrics; }
    IPaperOwner* target() const { return trgtDW; }
    const _MAT2& matrix() const { return mat; }
    // The character last asked for.
    int32_t lastCode() const { return code; }

    // The ABC widths of the characters c0..c1 into sp[0 .. c1 - c0], the font selected into dc
    // meanwhile; false (sp partly written) when c1 < c0 or a glyph cannot be had.
    bool getCharWidth(platform::MemoryDC& dc, char32_t c0, char32_t c1, _ABC* sp);
    // A + B + C of c; 0 on failure.
    int32_t getCharWidth(platform::MemoryDC& dc, char32_t c0);
    // The grey bitmap of c, its levels spread to 0..255 through glyphGreyTable, the font
    // selected into dc meanwhile: sz bytes in bits (0 for a blank character) and the glyph's
    // metrics kept.  False when the glyph cannot be rendered.
    bool getGlyph(platform::MemoryDC& dc, char32_t c, uint32_t& sz, std::vector<uint8_t>& bits);
    // The bitmap of len bytes as rows of (gmBlackBoxX + 3) and not 3 bytes: its width and
    // height.  A length that is no whole number of rows is reported through showWarningMsg
    // ("ERROR!   X: %d, Y: %d, len: %d") and gives false.
    bool getSize(uint32_t len, sSize& size) const;
    // x += sp + gmCellIncX when gmCellIncX > 0; y += ld + gmCellIncY when gmCellIncY > 0.
    // The three movements keep the pen within clampPen's range.
    void moveNext(int32_t& x, int32_t& y, int32_t sp, int32_t ld) const;
    // From the pen to the bitmap's top-left corner: x += origin.x, y -= origin.y.
    void addOffset(int32_t& x, int32_t& y) const;
    // The same for the bitmap turned a quarter turn: x += origin.y - gmBlackBoxY,
    // y += origin.x.
    void addOffsetVert(int32_t& x, int32_t& y) const;

  private:
    IPaperOwner* trgtDW;
    TFont font;
    _MAT2 mat;
    int32_t code = 0;
    bool bVert = false;
    platform::GlyphMetrics metrics;
    std::unique_ptr<platform::FreeTypeFont> m_outline;
};
