/*
 * Draws pixel blocks, frames, polygons and text into a 32-bit bitmap held in memory. A caller
 * selects a section and then pens, brushes or a font; the context keeps bare pointers to the
 * section and font, so both must outlive their selection. Coordinates are widened to 64 bits so
 * that sums of 32-bit inputs cannot overflow before they are clipped. Measuring and drawing text
 * share one line layout, which keeps their breaks and ellipses in step, and glyph coverage reaches
 * the pixels through a sink that clips and blends.
 */
#include "platform/memorydc.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "platform/glyphfontfactory.h"

namespace platform {

namespace {

// Copying through memcpy avoids alignment and aliasing trouble. The word takes the machine's byte
// order, so the bytes B, G, R, A read as 0xAARRGGBB on a little-endian machine.
uint32_t loadWord(const uint8_t* p) {
    uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

void storeWord(uint8_t* p, uint32_t w) {
    std::memcpy(p, &w, 4);
}

// The ternary raster operation on whole words: the OR of the minterms whose bit is set.
uint32_t rop3(uint32_t code, uint32_t P, uint32_t S, uint32_t D) {
    uint32_t r = 0;
    for (int i = 0; i < 8; ++i) {
        // Bit i of code stands for one combination of P, S and D. For SRCCOPY the code 0xCC sets
        // bits 2, 3, 6 and 7, just those where S is 1, so the result is S. The alpha byte goes
        // through the same operation.
        if ((code >> i) & 1) r |= ((i & 4) ? P : ~P) & ((i & 2) ? S : ~S) & ((i & 1) ? D : ~D);
    }
    return r;
}

// A clip rectangle (right and bottom excluded) in 64 bits.
struct Clip {
    int64_t x0, y0, x1, y1;
    bool contains(int64_t x, int64_t y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

// Coverage into a section within a clip, mixing the text colour over the pixel.
class SectionSink : public GlyphSink {
  public:
    SectionSink(DibSection& s, const Clip& c, uint32_t word) : m_s(s), m_clip(c), m_word(word) {}
    void coverage(int32_t x, int32_t y, uint8_t level) override {
        if (level == 0 || !m_clip.contains(x, y)) return;
        // Capping the level keeps the unsigned subtraction below from wrapping.
        const uint32_t l = std::min<uint32_t>(level, kGlyphFullCoverage);
        const uint32_t d = m_s.pixel(x, y);
        uint32_t out = 0;
        for (int sh = 0; sh < 24; sh += 8) {
            const uint32_t dc = (d >> sh) & 0xFF;
            const uint32_t tc = (m_word >> sh) & 0xFF;
            // At full coverage the old colour drops out and the text colour is stored exactly; in
            // between, the division rounds down. The loop stops at bit 24, so the alpha byte
            // becomes 0.
            out |= ((tc * l + dc * (kGlyphFullCoverage - l)) / kGlyphFullCoverage) << sh;
        }
        m_s.setPixel(x, y, out);
    }

  private:
    DibSection& m_s;
    Clip m_clip;
    uint32_t m_word;
};

// Every pixel of the clipped span [x0, x1) of row y set to word.
void fillSpan(DibSection& s, const Clip& c, int64_t y, int64_t x0, int64_t x1, uint32_t word) {
    // Callers pass a clip that lies within the section, so the narrowing casts below lose nothing.
    if (y < c.y0 || y >= c.y1) return;
    x0 = std::max(x0, c.x0);
    x1 = std::min(x1, c.x1);
    for (int64_t x = x0; x < x1; ++x) s.setPixel(int32_t(x), int32_t(y), word);
}

std::vector<std::u32string> splitLines(const std::u32string& text, bool single) {
    // Starting with one line means empty text still yields one empty line, and a break at the very
    // end yields an empty last line.
    std::vector<std::u32string> lines(1);
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c == U'\r' || c == U'\n') {
            // Single-line text drops the break without putting a blank in its place: "a", LF, "b"
            // becomes "ab".
            if (single) continue;
            // Stepping over the LF makes CR LF count as one break instead of two.
            if (c == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ++i;
            lines.emplace_back();
            continue;
        }
        lines.back().push_back(c);
    }
    return lines;
}

// Greedy breaking at blanks: a line takes words while they fit; a word wider than the whole
// width stands alone on its line.
std::vector<std::u32string> wrapLine(const std::u32string& line, const GlyphFont& f,
                                     int64_t width) {
    std::vector<std::u32string> out;
    std::u32string cur;
    size_t i = 0;
    while (i < line.size()) {
        size_t j = i;
        while (j < line.size() && line[j] != U' ') ++j;
        const std::u32string word = line.substr(i, j - i);
        const std::u32string trial = cur.empty() ? word : cur + U' ' + word;
        // An empty cur accepts the word untested, which lets an overlong word through. Leading
        // blanks give an empty word here and so vanish, and a run of blanks between words shrinks
        // to one.
        if (cur.empty() || f.textWidth(trial) <= width) {
            cur = trial;
        } else {
            out.push_back(cur);
            cur = word;
        }
        i = j;
        while (i < line.size() && line[i] == U' ') ++i;
    }
    // Pushed even when empty, so a blank line in the text keeps its height.
    out.push_back(cur);
    return out;
}

std::u32string withEllipsis(const std::u32string& line, const GlyphFont& f, int64_t width) {
    if (f.textWidth(line) <= width) return line;
    const std::u32string dots = U"...";
    const int64_t dotsW = f.textWidth(dots);
    // Characters are taken while they and the dots still fit. With 8-pixel characters, dots 24
    // wide and a width of 60, four are kept (32 + 24 = 56). If not even the dots fit, they are
    // returned alone and exceed the width.
    int64_t w = 0;
    size_t k = 0;
    while (k < line.size() && w + f.advance(line[k]) + dotsW <= width) w += f.advance(line[k++]);
    return line.substr(0, k) + dots;
}

}  // namespace

// ---- DibSection ---------------------------------------------------------------------------

std::unique_ptr<DibSection> DibSection::create(int32_t width, int32_t height) {
    if (width < 1 || height < 1) return nullptr;
    // The product is formed in 64 bits, where even the two largest sides fit. A section of 16384 x
    // 32768 comes to 2^31 bytes, one above the limit, and is refused.
    const uint64_t bytes = uint64_t(width) * uint64_t(height) * 4;
    if (bytes > 0x7FFFFFFFull) return nullptr;
    ZeroedBlock bits = allocZeroedBlock(size_t(bytes));
    if (!bits) return nullptr;
    return std::unique_ptr<DibSection>(new (std::nothrow)
                                           DibSection(width, height, std::move(bits)));
}

uint32_t DibSection::pixel(int32_t x, int32_t y) const {
    // A point outside reads as 0, which a caller cannot tell from a black pixel.
    return inside(x, y) ? loadWord(row(y) + 4 * size_t(x)) : 0;
}

void DibSection::setPixel(int32_t x, int32_t y, uint32_t word) {
    if (inside(x, y)) storeWord(row(y) + 4 * size_t(x), word);
}

// ---- MemoryDC -----------------------------------------------------------------------------

DibSection* MemoryDC::selectBitmap(DibSection* bmp) {
    // Ownership stays with the caller; the old pointer is returned so that it can be selected
    // again afterwards.
    DibSection* old = m_bitmap;
    m_bitmap = bmp;
    return old;
}

int32_t MemoryDC::drawBits32(int32_t x, int32_t y, int32_t width, int32_t height,
                             const uint8_t* bits, bool topDown) {
    if (m_bitmap == nullptr || bits == nullptr || width <= 0 || height <= 0) return 0;
    const size_t rowBytes = size_t(width) * 4;
    // c0 and c1 bound the source columns that land in the section. With x = -3, width 10 and a
    // section 5 wide they are 3 and 8, so columns 3 to 7 go to pixels 0 to 4.
    const int64_t c0 = std::max<int64_t>(0, -int64_t(x));
    const int64_t c1 = std::min<int64_t>(width, int64_t(m_bitmap->width()) - x);
    // A block wholly off to the side still reports its full height, as does one above or below.
    if (c0 >= c1) return height;
    for (int32_t r = 0; r < height; ++r) {
        const int64_t ty = int64_t(y) + r;
        if (ty < 0 || ty >= m_bitmap->height()) continue;
        const int32_t memRow = topDown ? r : height - 1 - r;
        const uint8_t* s = bits + size_t(memRow) * rowBytes + 4 * size_t(c0);
        // Bytes are copied unchanged, alpha included. Each row is placed separately because the
        // section is stored bottom-up whatever the order of the block.
        std::memcpy(m_bitmap->row(int32_t(ty)) + 4 * size_t(x + c0), s, 4 * size_t(c1 - c0));
    }
    return height;
}

bool MemoryDC::bitBlt(int32_t x, int32_t y, int32_t w, int32_t h, BitmapSurface& src, int32_t sx,
                      int32_t sy, uint32_t rop) {
    // The source is converted before the size is looked at, so even an empty transfer leaves it at
    // 32 bits.
    if (m_bitmap == nullptr || !src.switchTo32()) return false;
    if (w <= 0 || h <= 0) return true;
    const uint32_t code = (rop >> 16) & 0xFF;
    const uint32_t P = m_brush.visible ? colorRefToPixel(m_brush.color) : 0;
    for (int64_t j = 0; j < h; ++j) {
        const int64_t ty = int64_t(y) + j;
        const int64_t syy = int64_t(sy) + j;
        if (ty < 0 || ty >= m_bitmap->height()) continue;
        const bool haveRow = syy >= 0 && syy < src.height();
        const uint8_t* line = haveRow ? src.scanLine32(int32_t(syy)) : nullptr;
        // Rows handled before this one have already been drawn when this fails.
        if (haveRow && line == nullptr) return false;
        for (int64_t i = 0; i < w; ++i) {
            const int64_t tx = int64_t(x) + i;
            const int64_t sxx = int64_t(sx) + i;
            if (tx < 0 || tx >= m_bitmap->width()) continue;
            // Pixels outside the source are not drawn, as the window system clips the source.
            if (line == nullptr || sxx < 0 || sxx >= src.width()) continue;
            const uint32_t S = loadWord(line + 4 * size_t(sxx));
            const uint32_t D = m_bitmap->pixel(int32_t(tx), int32_t(ty));
            m_bitmap->setPixel(int32_t(tx), int32_t(ty), rop3(code, P, S, D));
        }
    }
    return true;
}

DCPen MemoryDC::selectPen(const DCPen& pen) {
    const DCPen old = m_pen;
    m_pen = pen;
    return old;
}

DCBrush MemoryDC::selectBrush(const DCBrush& brush) {
    const DCBrush old = m_brush;
    m_brush = brush;
    return old;
}

bool MemoryDC::frameRect(const TRect& r, uint32_t col) {
    if (m_bitmap == nullptr) return false;
    if (r.Right <= r.Left || r.Bottom <= r.Top) return true;
    const uint32_t word = colorRefToPixel(col);
    const Clip c{0, 0, m_bitmap->width(), m_bitmap->height()};
    fillSpan(*m_bitmap, c, r.Top, r.Left, r.Right, word);
    fillSpan(*m_bitmap, c, int64_t(r.Bottom) - 1, r.Left, r.Right, word);
    // The corner rows are already filled, so the sides skip them. A 3 x 3 frame fills rows 0 and 2
    // and, in row 1, only columns 0 and 2.
    for (int64_t y = int64_t(r.Top) + 1; y < int64_t(r.Bottom) - 1; ++y) {
        fillSpan(*m_bitmap, c, y, r.Left, int64_t(r.Left) + 1, word);
        fillSpan(*m_bitmap, c, y, int64_t(r.Right) - 1, r.Right, word);
    }
    return true;
}

bool MemoryDC::polygon(const sPos* pts, int32_t count) {
    if (m_bitmap == nullptr || pts == nullptr || count < 2) return false;
    DibSection& s = *m_bitmap;
    const Clip c{0, 0, s.width(), s.height()};
    if (m_brush.visible) {
        const uint32_t word = colorRefToPixel(m_brush.color);
        int64_t minY = pts[0].Y, maxY = pts[0].Y;
        for (int32_t i = 1; i < count; ++i) {
            minY = std::min<int64_t>(minY, pts[i].Y);
            maxY = std::max<int64_t>(maxY, pts[i].Y);
        }
        // Only rows of the section are scanned, however far the polygon reaches beyond it.
        minY = std::max<int64_t>(minY, 0);
        maxY = std::min<int64_t>(maxY, int64_t(s.height()) - 1);
        std::vector<double> xs;
        for (int64_t y = minY; y <= maxY; ++y) {
            xs.clear();
            for (int32_t i = 0; i < count; ++i) {
                const sPos& a = pts[i];
                const sPos& b = pts[(i + 1) % count];
                // A horizontal edge has no single crossing with a row, and would divide by zero
                // below.
                if (a.Y == b.Y) continue;
                const int64_t lo = std::min(a.Y, b.Y), hi = std::max(a.Y, b.Y);
                // Leaving out the lower end means that where one edge ends and the next goes on
                // downwards, the shared vertex counts once. This keeps the number of crossings in
                // a row even, as the pairing below needs.
                if (y < lo || y >= hi) continue;
                // For an edge from (0, 0) to (10, 4), row 2 is crossed at 0 + 2 * 10 / 4 = 5.
                xs.push_back(double(a.X) + double(y - a.Y) * double(int64_t(b.X) - a.X) /
                                               double(int64_t(b.Y) - a.Y));
            }
            std::sort(xs.begin(), xs.end());
            for (size_t k = 0; k + 1 < xs.size(); k += 2) {
                // Pixels with xl <= x < xr.
                const double xl = std::max(xs[k], -1.0),
                             xr = std::min(xs[k + 1], double(s.width()) + 1);
                if (!(xl < xr)) continue;
                // Rounding both ends up gives the half-open rule: crossings at 2.3 and 5.0 fill
                // pixels 3 and 4.
                fillSpan(s, c, y, int64_t(std::ceil(xl)), int64_t(std::ceil(xr)), word);
            }
        }
    }
    if (m_pen.visible) {
        const uint32_t word = colorRefToPixel(m_pen.color);
        // The last point joins back to the first. Each edge omits its end, which the next edge of
        // non-zero length draws as its start; if all points coincide, no pixel is drawn.
        for (int32_t i = 0; i < count; ++i) {
            int64_t x0 = pts[i].X, y0 = pts[i].Y;
            const int64_t x1 = pts[(i + 1) % count].X, y1 = pts[(i + 1) % count].Y;
            const int64_t dx = std::llabs(x1 - x0), dy = -std::llabs(y1 - y0);
            const int64_t stx = x0 < x1 ? 1 : -1, sty = y0 < y1 ? 1 : -1;
            // An edge wholly to one side of the section cannot touch it.
            if ((x0 < 0 && x1 < 0) || (y0 < 0 && y1 < 0) || (x0 >= c.x1 && x1 >= c.x1) ||
                (y0 >= c.y1 && y1 >= c.y1)) {
                continue;
            }
            // Integer line stepping, with dy held negative. From (0, 0) to (3, 1), err starts at 2
            // and the pixels drawn are (0, 0), (1, 0) and (2, 1).
            int64_t err = dx + dy;
            while (x0 != x1 || y0 != y1) {
                if (c.contains(x0, y0)) s.setPixel(int32_t(x0), int32_t(y0), word);
                const int64_t e2 = 2 * err;
                if (e2 >= dy) {
                    err += dy;
                    x0 += stx;
                }
                if (e2 <= dx) {
                    err += dx;
                    y0 += sty;
                }
            }
        }
    }
    return true;
}

const GlyphFont* MemoryDC::selectFont(const GlyphFont* font) {
    const GlyphFont* old = m_font;
    m_font = font;
    return old;
}

int32_t MemoryDC::setBkMode(int32_t mode) {
    const int32_t old = m_bkMode;
    m_bkMode = mode;
    return old;
}

uint32_t MemoryDC::setBkColor(uint32_t col) {
    const uint32_t old = m_bkColor;
    m_bkColor = col;
    return old;
}

uint32_t MemoryDC::setTextColor(uint32_t col) {
    const uint32_t old = m_textColor;
    m_textColor = col;
    return old;
}

const GlyphFont& MemoryDC::currentFont() const {
    // The default is resolved at each use and not stored, so font() still answers null while it is
    // in effect.
    return m_font != nullptr ? *m_font : defaultGlyphFont();
}

std::vector<std::u32string> MemoryDC::layoutLines(const std::string& text, const TRect& r,
                                                  uint32_t format) const {
    const GlyphFont& f = currentFont();
    const bool single = (format & DT_SINGLELINE) != 0;
    const int64_t rw = int64_t(r.Right) - r.Left;
    std::vector<std::u32string> lines;
    for (const auto& l : splitLines(utf8ToCodePoints(text), single)) {
        // Single-line layout takes precedence: DT_WORDBREAK has no effect beside it.
        if (!single && (format & DT_WORDBREAK) != 0) {
            for (auto& w : wrapLine(l, f, rw)) lines.push_back(std::move(w));
        } else {
            lines.push_back(l);
        }
    }
    // Runs after wrapping, so a word that wrapLine left wider than the rectangle is cut here.
    if ((format & DT_END_ELLIPSIS) != 0) {
        for (auto& l : lines) l = withEllipsis(l, f, rw);
    }
    return lines;
}

TRect MemoryDC::measureText(const std::string& text, const TRect& r, uint32_t format) const {
    const GlyphFont& f = currentFont();
    int64_t width = 0;
    const std::vector<std::u32string> lines = layoutLines(text, r, format);
    for (const auto& l : lines) width = std::max<int64_t>(width, f.textWidth(l));
    // The bottom of r and the alignment flags play no part in the result.
    const int64_t height = int64_t(f.lineHeight()) * int64_t(lines.size());
    return {r.Left, r.Top, int32_t(std::min<int64_t>(r.Left + width, INT32_MAX)),
            int32_t(std::min<int64_t>(r.Top + height, INT32_MAX))};
}

int32_t MemoryDC::drawText(const std::string& text, const TRect& r, uint32_t format) {
    if (m_bitmap == nullptr) return 0;
    const GlyphFont& f = currentFont();
    const bool single = (format & DT_SINGLELINE) != 0;
    const int64_t rw = int64_t(r.Right) - r.Left;
    const int64_t rh = int64_t(r.Bottom) - r.Top;
    const std::vector<std::u32string> lines = layoutLines(text, r, format);
    const int64_t lineH = f.lineHeight();
    int64_t top = r.Top;
    // Vertical placement applies to single-line text only, and DT_BOTTOM wins over DT_VCENTER.
    if (single) {
        if ((format & DT_BOTTOM) != 0) {
            top = int64_t(r.Bottom) - lineH;
        } else if ((format & DT_VCENTER) != 0) {
            // The division truncates towards zero: a 16-pixel line in a height of 20 starts 2
            // below the top, in a height of 13 it starts 1 above.
            top = r.Top + (rh - lineH) / 2;
        }
    }
    // The clip starts as the whole section, so DT_NOCLIP lifts only the limit of r.
    Clip clip{0, 0, m_bitmap->width(), m_bitmap->height()};
    if ((format & DT_NOCLIP) == 0) {
        clip.x0 = std::max<int64_t>(clip.x0, r.Left);
        clip.y0 = std::max<int64_t>(clip.y0, r.Top);
        clip.x1 = std::min<int64_t>(clip.x1, r.Right);
        clip.y1 = std::min<int64_t>(clip.y1, r.Bottom);
    }
    SectionSink sink(*m_bitmap, clip, colorRefToPixel(m_textColor));
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::u32string& l = lines[i];
        const int64_t w = f.textWidth(l);
        int64_t x = r.Left;
        // DT_RIGHT wins over DT_CENTER. A line wider than r then starts to the left of it.
        if ((format & DT_RIGHT) != 0) {
            x = int64_t(r.Right) - w;
        } else if ((format & DT_CENTER) != 0) {
            x = r.Left + (rw - w) / 2;
        }
        const int64_t y = top + int64_t(i) * lineH;
        // The background must go down before the glyphs, because the sink mixes the text colour
        // with what the pixel already holds.
        if (m_bkMode == OPAQUE) {
            const uint32_t bk = colorRefToPixel(m_bkColor);
            for (int64_t yy = y; yy < y + lineH; ++yy) fillSpan(*m_bitmap, clip, yy, x, x + w, bk);
        }
        // Positions beyond the 32-bit range cannot reach the section.
        if (x < INT32_MIN / 2 || x > INT32_MAX / 2 || y < INT32_MIN / 2 || y > INT32_MAX / 2) {
            continue;
        }
        int64_t pen = x;
        for (char32_t ch : l) {
            f.drawGlyph(sink, int32_t(pen), int32_t(y + f.ascent()), ch);
            pen += f.advance(ch);
            // Stopping at half the 32-bit range keeps the cast of pen valid for the next glyph.
            if (pen > INT32_MAX / 2) break;
        }
    }
    // Counts all laid-out lines, including those clipped away or skipped.
    return int32_t(std::min<int64_t>(lineH * int64_t(lines.size()), INT32_MAX));
}

}  // namespace platform
