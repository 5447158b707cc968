/*
 * Holds the parts of text drawing that need no font library: summing advances, a box font with
 * predictable shapes, and UTF-8 decoding. textWidth relies on the virtual advance(), so it serves
 * every GlyphFont. BoxGlyphFont corrects its sides once in the constructor, and its drawing
 * depends on that. The decoder keeps no state and replaces bad input instead of failing.
 */
#include "platform/glyphdraw.h"

#include <algorithm>

namespace platform {

int32_t GlyphFont::textWidth(const std::u32string& text) const {
    // Summed in 64 bits and clamped, so a very long text gives the int32_t limit instead of
    // wrapping.
    int64_t w = 0;
    for (char32_t c : text) w += advance(c);
    return int32_t(std::clamp<int64_t>(w, INT32_MIN, INT32_MAX));
}

BoxGlyphFont::BoxGlyphFont(int32_t cellWidth, int32_t ascent, int32_t descent)
    : m_cellWidth(std::max(cellWidth, 1)),
      m_ascent(std::max(ascent, 1)),
      m_descent(std::max(descent, 0)) {}

int32_t BoxGlyphFont::advance(char32_t) const {
    return m_cellWidth;
}

void BoxGlyphFont::drawGlyph(GlyphSink& sink, int32_t x, int32_t baseline, char32_t c) const {
    if (c == U' ') return;
    // The cell's columns x .. x + cellWidth - 2 and rows baseline - ascent .. baseline +
    // descent - 1; a cell one pixel wide is drawn as its single column.
    const int32_t x0 = x;
    // At x 0 a cell 8 wide covers columns 0 to 6 and leaves column 7 empty.
    const int32_t x1 = x + std::max(m_cellWidth - 2, 0);
    const int32_t y0 = baseline - m_ascent;
    const int32_t y1 = baseline + m_descent - 1;
    for (int32_t px = x0; px <= x1; ++px) {
        sink.coverage(px, y0, kGlyphFullCoverage);
        // The comparisons here and below, and side rows that leave out y0 and y1, send each pixel
        // to the sink once, even when the box is a single row or column.
        if (y1 != y0) sink.coverage(px, y1, kGlyphFullCoverage);
    }
    for (int32_t py = y0 + 1; py < y1; ++py) {
        sink.coverage(x0, py, kGlyphFullCoverage);
        if (x1 != x0) sink.coverage(x1, py, kGlyphFullCoverage);
    }
}

std::u32string utf8ToCodePoints(const std::string& text) {
    std::u32string out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        int len = 0;
        char32_t cp = 0;
        // The smallest code point the length may encode. It catches overlong forms: C0 80 decodes
        // to 0, below 0x80, and gives two U+FFFD.
        char32_t min = 0;
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            len = 2, cp = b & 0x1F, min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            len = 3, cp = b & 0x0F, min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            len = 4, cp = b & 0x07, min = 0x10000;
        }
        // A stray continuation byte leaves len at 0, and a sequence cut off by the end of the text
        // fails here before any byte past it is read.
        bool ok = len > 0 && i + size_t(len) <= n;
        for (int k = 1; ok && k < len; ++k) {
            if ((p[i + size_t(k)] & 0xC0) != 0x80) {
                ok = false;
            } else {
                cp = (cp << 6) | (p[i + size_t(k)] & 0x3F);
            }
        }
        ok = ok && cp >= min && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        if (ok) {
            out.push_back(cp);
            i += size_t(len);
        } else {
            out.push_back(U'\uFFFD');
            // Only one byte is skipped, so a valid character right after a broken lead byte is
            // still decoded.
            ++i;
        }
    }
    return out;
}

}  // namespace platform
