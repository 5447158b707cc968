/*
 * Fetches characters of one font as 0..255 grey bitmaps and moves a pen around them. getGlyph
 * stores the metrics that getSize, moveNext and both offset methods read, so it must succeed
 * before they are called for a character. The width queries use local metrics and leave that state
 * alone.
 */
#include "document/text/fontglyph.h"

#include <cstdio>

#include "base/warningbox.h"

namespace {

// The shift rounds down: level 32 gives 8160 >> 6 = 127, and level 64 gives exactly 255.
constexpr std::array<uint8_t, kGlyphGreyLevels> makeGreyTable() {
    std::array<uint8_t, kGlyphGreyLevels> t{};
    for (int32_t i = 0; i < kGlyphGreyLevels; ++i) t[size_t(i)] = uint8_t((i * 255) >> 6);
    return t;
}

// Selects a font into a context for the life of the object.
class FontSelection {
  public:
    // The destructor puts the former font back on every return path; the context must outlive this
    // object.
    FontSelection(platform::MemoryDC& dc, const platform::GlyphFont* f)
        : m_dc(dc), m_old(dc.selectFont(f)) {}
    ~FontSelection() { m_dc.selectFont(m_old); }
    FontSelection(const FontSelection&) = delete;
    FontSelection& operator=(const FontSelection&) = delete;

  private:
    platform::MemoryDC& m_dc;
    const platform::GlyphFont* m_old;
};

// Pen positions are kept within +-2^30, so that a huge spacing or leading (a recorded text
// brings its own) cannot overflow them and a glyph's origin can still be added.
constexpr int64_t kPenLimit = int64_t(1) << 30;

}  // namespace

// The argument is 64-bit so that callers can add first and limit afterwards: 2^30 + 2^30 would
// already overflow an int32_t.
int32_t clampPen(int64_t v) {
    return int32_t(v < -kPenLimit ? -kPenLimit : (v > kPenLimit ? kPenLimit : v));
}

const std::array<uint8_t, kGlyphGreyLevels> glyphGreyTable = makeGreyTable();

CFontGlyph::CFontGlyph(IPaperOwner* dw, const TFont& f)
    : trgtDW(dw), font(f), m_outline(openOutlineFont(f)) {
    mat.eM11.value = 1;
    mat.eM22.value = 1;
    bVert = !font.name.empty() && font.name[0] == '@';
}

CFontGlyph::~CFontGlyph() = default;

bool CFontGlyph::getCharWidth(platform::MemoryDC& dc, char32_t c0, char32_t c1, _ABC* sp) {
    if (!m_outline || c1 < c0 || sp == nullptr) return false;
    FontSelection sel(dc, m_outline.get());
    platform::GlyphMetrics m;
    std::vector<uint8_t> bits;
    // The end test follows the work, so the loop also stops when c1 is the largest char32_t, where
    // a c <= c1 condition would never fail.
    for (char32_t c = c0;; ++c) {
        if (!m_outline->getGlyph(c, m, bits)) return false;
        _ABC& w = sp[c - c0];
        w.abcA = m.gmptGlyphOrigin.X;
        w.abcB = m.gmBlackBoxX;
        // C is what remains of the cell increment: origin 1, box 8 and increment 10 leave 1. It is
        // negative when the box reaches past the cell.
        w.abcC = m.gmCellIncX - w.abcA - int32_t(w.abcB);
        if (c == c1) return true;
    }
}

int32_t CFontGlyph::getCharWidth(platform::MemoryDC& dc, char32_t c0) {
    _ABC w;
    if (!getCharWidth(dc, c0, c0, &w)) return 0;
    return w.abcA + int32_t(w.abcB) + w.abcC;
}

bool CFontGlyph::getGlyph(platform::MemoryDC& dc, char32_t c, uint32_t& sz,
                          std::vector<uint8_t>& bits) {
    code = int32_t(c);
    sz = 0;
    bits.clear();
    if (!m_outline) return false;
    FontSelection sel(dc, m_outline.get());
    if (!m_outline->getGlyph(c, metrics, bits)) return false;
    // Levels above 64 are read as 64, which keeps the index inside the table.
    for (uint8_t& b : bits) b = glyphGreyTable[b < kGlyphGreyLevels ? b : kGlyphGreyLevels - 1];
    sz = uint32_t(bits.size());
    return true;
}

bool CFontGlyph::getSize(uint32_t len, sSize& size) const {
    // Rows are padded to a multiple of 4, and the width returned includes the padding: a box 5
    // wide has rows of 8 bytes, so 80 bytes are 10 rows. Testing w == 0 first avoids a division by
    // zero.
    const uint32_t w = (metrics.gmBlackBoxX + 3) & ~3u;
    if (w == 0 || len % w != 0) {
        char text[96];
        std::snprintf(text, sizeof(text), "ERROR!   X: %d, Y: %d, len: %d",
                      int32_t(metrics.gmBlackBoxX), int32_t(metrics.gmBlackBoxY), int32_t(len));
        showWarningMsg(text);
        return false;
    }
    size.x = int32_t(w);
    size.y = int32_t(len / w);
    return true;
}

void CFontGlyph::moveNext(int32_t& x, int32_t& y, int32_t sp, int32_t ld) const {
    if (metrics.gmCellIncX > 0) x = clampPen(int64_t(x) + sp + metrics.gmCellIncX);
    if (metrics.gmCellIncY > 0) y = clampPen(int64_t(y) + ld + metrics.gmCellIncY);
}

void CFontGlyph::addOffset(int32_t& x, int32_t& y) const {
    // Glyph origins count upward while channel rows count downward, hence the subtraction: pen y
    // 100 with origin 12 puts the top row at 88.
    x = clampPen(int64_t(x) + metrics.gmptGlyphOrigin.X);
    y = clampPen(int64_t(y) - metrics.gmptGlyphOrigin.Y);
}

void CFontGlyph::addOffsetVert(int32_t& x, int32_t& y) const {
    // After the clockwise turn the bitmap's bottom row becomes its left column. With origin 12 and
    // height 15 the bottom lies 3 below the baseline, so the corner is 3 pixels left of the pen.
    x = clampPen(int64_t(x) + metrics.gmptGlyphOrigin.Y - int64_t(metrics.gmBlackBoxY));
    y = clampPen(int64_t(y) + metrics.gmptGlyphOrigin.X);
}
