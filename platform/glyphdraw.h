#pragma once

// What the display image's text drawing needs of a font: its line metrics, the advance of each
// character and a way to lay a character's coverage into a drawing target.  The program's
// fonts are the system's outline fonts (FreeTypeFont, made through glyphfontfactory.h);
// BoxGlyphFont serves the tests: every character is a fixed-width cell drawn as a hollow box,
// so layouts can be worked out by hand.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Coverage levels run from 0 (nothing) to kGlyphFullCoverage (the whole pixel).
inline constexpr uint8_t kGlyphFullCoverage = 64;

// What a font is chosen by.  height follows the platform's rule: below 0 the character height
// (the em square) is -height pixels, above 0 the cell (ascent + descent) is height pixels, 0
// means a cell of kDefaultFontCell pixels.  weight runs 1..1000 (400 regular, 700 bold; 0 counts
// as 400).  A family beginning with "@" names the same family for vertical writing.
inline constexpr int32_t kDefaultFontCell = 16;
struct FontRequest {
    std::string family;
    int32_t height = 0;
    int32_t weight = 0;
    bool italic = false;
};

// Receives the coverage of a glyph pixel by pixel, in the target's coordinates.
class GlyphSink {
  public:
    virtual ~GlyphSink() = default;
    virtual void coverage(int32_t x, int32_t y, uint8_t level) = 0;
};

class GlyphFont {
  public:
    virtual ~GlyphFont() = default;

    // Pixels above and below the baseline; a line is ascent() + descent() pixels high.
    virtual int32_t ascent() const = 0;
    virtual int32_t descent() const = 0;
    // The horizontal advance of character c.
    virtual int32_t advance(char32_t c) const = 0;
    // Draws c with the left end of its baseline at (x, baseline).
    virtual void drawGlyph(GlyphSink& sink, int32_t x, int32_t baseline, char32_t c) const = 0;

    int32_t lineHeight() const { return ascent() + descent(); }
    // The sum of the advances.
    int32_t textWidth(const std::u32string& text) const;
};

// A font of fixed cells cellWidth wide and ascent + descent high.  Every character but the
// space is the one-pixel outline of its cell less the cell's last column (so neighbouring
// cells stay apart); the space draws nothing.  Sides below 1 count as 1 (descent: below 0 as 0).
class BoxGlyphFont : public GlyphFont {
  public:
    BoxGlyphFont(int32_t cellWidth, int32_t ascent, int32_t descent);

    int32_t ascent() const override { return m_ascent; }
    int32_t descent() const override { return m_descent; }
    int32_t advance(char32_t c) const override;
    void drawGlyph(GlyphSink& sink, int32_t x, int32_t baseline, char32_t c) const override;

  private:
    int32_t m_cellWidth;
    int32_t m_ascent;
    int32_t m_descent;
};

// UTF-8 to code points; a malformed sequence gives U+FFFD for each byte of it.
std::u32string utf8ToCodePoints(const std::string& text);

}  // namespace platform
