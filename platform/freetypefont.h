#pragma once

// A GlyphFont on an outline font read by FreeType, chosen through fontconfig.  Besides the
// layout calls of GlyphFont it answers what the text tool asks of the platform's glyph-outline
// service: the grey bitmap of one character in 65 levels with its metrics, and the font's text
// metrics.
//
// Conversion rules (the font's units to pixels):
// - The em square is ppem pixels: -height of the request when below 0; for a cell height h
//   above 0, h x unitsPerEm / (winAscent + winDescent) rounded to nearest (the OS/2 table's
//   ascent and descent; the horizontal header's when the font has no OS/2 table); limited to
//   1..kMaxFontEm.
// - A length v in font units is floor(v x ppem / unitsPerEm + 1/2) pixels.
// - Glyphs are hinted outlines (embedded bitmaps are not used) rendered in 256 greys; a grey g
//   becomes the level coverageLevel(g) = (g x 64 + 127) div 255, 0..64.  A font without an
//   italic face asked for italic gets its upright outlines slanted.
// - The cell increment is the hinted advance (26.6 pixels) rounded to nearest, halves up.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/records.h"
#include "platform/fontlookup.h"
#include "platform/glyphdraw.h"

namespace platform {

// Larger em squares are refused (so no glyph bitmap grows beyond a few tens of megabytes).
inline constexpr int32_t kMaxFontEm = 4096;

// One glyph as the outline service reports it.  The black box is the bitmap's width and
// height; the origin is the bitmap's top-left corner relative to the pen on the baseline (y
// upward); the cell increment is how far the pen moves.
struct GlyphMetrics {
    uint32_t gmBlackBoxX = 0;
    uint32_t gmBlackBoxY = 0;
    TPoint gmptGlyphOrigin;
    int16_t gmCellIncX = 0;
    int16_t gmCellIncY = 0;
};

// The font's line metrics in pixels: height = ascent + descent, internal leading = height - the
// em square, external leading the gap the font asks for between lines.
struct TextMetrics {
    int32_t tmHeight = 0;
    int32_t tmAscent = 0;
    int32_t tmDescent = 0;
    int32_t tmInternalLeading = 0;
    int32_t tmExternalLeading = 0;
    int32_t tmAveCharWidth = 0;
    int32_t tmMaxCharWidth = 0;
    int32_t tmWeight = 0;
    bool tmItalic = false;
};

// A grey 0..255 as one of the 65 coverage levels 0..64, rounded to nearest.
uint8_t coverageLevel(uint8_t grey);

// Rendered glyphs are kept for reuse, so one font serves one thread at a time.
class FreeTypeFont : public GlyphFont {
  public:
    // The font fontconfig finds for req (with its fallback); nullptr when none can be loaded.
    static std::unique_ptr<FreeTypeFont> open(const FontRequest& req);
    // The face file.index at the size, weight and slant of req; nullptr when it cannot be
    // loaded or has no outlines.
    static std::unique_ptr<FreeTypeFont> openFile(const FontFile& file, const FontRequest& req);
    ~FreeTypeFont() override;

    int32_t ascent() const override { return m_metrics.tmAscent; }
    int32_t descent() const override { return m_metrics.tmDescent; }
    int32_t advance(char32_t c) const override;
    void drawGlyph(GlyphSink& sink, int32_t x, int32_t baseline, char32_t c) const override;

    const FontFile& file() const { return m_file; }
    int32_t pixelsPerEm() const { return m_ppem; }
    const TextMetrics& textMetrics() const { return m_metrics; }
    // The family was asked for with a leading "@" (vertical writing).
    bool vertical() const { return m_vertical; }
    // Whether the font maps code point c to a glyph of its own.
    bool hasGlyph(char32_t c) const;

    // The grey bitmap of code point c: gmBlackBoxY rows from the top, each gmBlackBoxX levels
    // 0..64 padded with zeros to a multiple of 4 bytes.  A blank character (a space) gives no
    // bytes and a black box of 1 x 1.  A code point the font does not map gives the font's
    // default glyph.  False (m and bits emptied) when the glyph cannot be rendered.
    bool getGlyph(char32_t c, GlyphMetrics& m, std::vector<uint8_t>& bits) const;

  private:
    struct Face;
    struct Glyph {
        bool ok = false;
        GlyphMetrics metrics;
        std::vector<uint8_t> bits;
    };

    FreeTypeFont() = default;
    const Glyph& glyph(char32_t c) const;
    Glyph render(char32_t c) const;

    std::unique_ptr<Face> m_face;
    FontFile m_file;
    int32_t m_ppem = 0;
    bool m_vertical = false;
    bool m_slant = false;
    TextMetrics m_metrics;
    // Rendered glyphs, dropped all at once when they hold more than a few megabytes.
    mutable std::unordered_map<char32_t, Glyph> m_cache;
    mutable size_t m_cacheBytes = 0;
};

}  // namespace platform
