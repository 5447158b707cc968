/*
 * Loads one face through FreeType at a fixed pixel size and serves its metrics and grey glyph
 * bitmaps. openFile does all the set-up, and a font is handed out only once its face, size and
 * metrics are in place. Every later request for an advance, a bitmap or a drawing goes through
 * glyph(), which looks in the cache and calls render() on a miss. The cache changes even in const
 * methods, and rendering reuses the face's single glyph slot, so calls on one font must not
 * overlap.
 */
#include "platform/freetypefont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// The cache is emptied before it grows beyond this.
constexpr size_t kCacheLimit = size_t(16) << 20;

// floor(v x ppem / upem + 1/2), for upem > 0.
int64_t scaleUnits(int64_t v, int32_t ppem, int32_t upem) {
    // Numerator and denominator are doubled to keep the half exact. C++ division truncates toward
    // zero, so negative values are rounded down by hand: v -1, ppem 5, upem 4 gives num -6 and den
    // 8, hence -1, where plain division would give 0.
    const int64_t num = 2 * v * ppem + upem;
    const int64_t den = 2 * int64_t(upem);
    return num >= 0 ? num / den : -((-num + den - 1) / den);
}

int32_t clampInt(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

// Owns the FreeType handles. The face is released before its library, because FT_Done_FreeType
// also destroys the faces still open in it. Either handle may be null after a failed load.
struct FreeTypeFont::Face {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    ~Face() {
        if (face != nullptr) FT_Done_Face(face);
        if (lib != nullptr) FT_Done_FreeType(lib);
    }
};

uint8_t coverageLevel(uint8_t grey) {
    // Adding 127 before dividing rounds to nearest: grey 1 gives 191 / 255 = 0, grey 2 gives 255 /
    // 255 = 1, and grey 255 gives 64.
    return uint8_t((uint32_t(grey) * 64 + 127) / 255);
}

std::unique_ptr<FreeTypeFont> FreeTypeFont::open(const FontRequest& req) {
    FontFile file;
    if (!findFontFile(req, file)) return nullptr;
    return openFile(file, req);
}

std::unique_ptr<FreeTypeFont> FreeTypeFont::openFile(const FontFile& file, const FontRequest& req) {
    std::unique_ptr<FreeTypeFont> font(new FreeTypeFont());
    font->m_face = std::make_unique<Face>();
    Face& f = *font->m_face;
    if (FT_Init_FreeType(&f.lib) != 0) return nullptr;
    // FreeType takes a negative face index as a request to probe the file, not to load a face, so
    // it is refused here. Clearing the handle keeps the destructor from releasing a face that was
    // never opened.
    if (file.index < 0 || FT_New_Face(f.lib, file.path.c_str(), file.index, &f.face) != 0) {
        f.face = nullptr;
        return nullptr;
    }
    FT_Face face = f.face;
    // Bitmap-only fonts stop here, and so does a zero em, which is a divisor in everything below.
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) return nullptr;
    const int32_t upem = face->units_per_EM;

    // Ascent and descent in font units, from the OS/2 table where there is one.
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    // FreeType marks an absent OS/2 table with version 0xFFFF.
    const bool hasOs2 = os2 != nullptr && os2->version != 0xFFFF;
    int64_t asc = hasOs2 ? int64_t(os2->usWinAscent) : int64_t(face->ascender);
    // usWinDescent counts downward as positive while the face's descender is negative below the
    // baseline, so the latter changes sign.
    int64_t desc = hasOs2 ? int64_t(os2->usWinDescent) : -int64_t(face->descender);
    // The sum divides the cell height below, so a face without usable extents is treated as one em
    // high with no descent.
    if (asc + desc <= 0) asc = upem, desc = 0;

    const int32_t height = req.height == 0 ? kDefaultFontCell : req.height;
    // A height of -20 gives 20 pixels per em directly. A cell height of 16 with 1000 units per em
    // and asc + desc of 1200 gives (32000 + 1200) / 2400 = 13.
    int64_t ppem = 0;
    if (height < 0) {
        ppem = -int64_t(height);
    } else {
        // Rounded to nearest, halves up.
        ppem = (2 * int64_t(height) * upem + (asc + desc)) / (2 * (asc + desc));
    }
    ppem = std::clamp<int64_t>(ppem, 1, kMaxFontEm);
    if (FT_Set_Pixel_Sizes(face, FT_UInt(ppem), FT_UInt(ppem)) != 0) return nullptr;
    const int32_t em = int32_t(ppem);

    TextMetrics& tm = font->m_metrics;
    tm.tmAscent = clampInt(scaleUnits(asc, em, upem));
    tm.tmDescent = clampInt(scaleUnits(desc, em, upem));
    // The height is the sum of the two rounded parts, not a rounding of their sum, so it agrees
    // with ascent() + descent().
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = tm.tmHeight - em;
    int64_t gap = 0;
    if (hhea != nullptr) {
        // The horizontal header's gap is reduced by what asc + desc already adds over that
        // header's own extent. A gap of 300 with extents of 1200 against 1000 leaves 100; a
        // negative rest counts as 0 below.
        gap = int64_t(hhea->Line_Gap) -
              ((asc + desc) - (int64_t(hhea->Ascender) - int64_t(hhea->Descender)));
    }
    tm.tmExternalLeading = clampInt(scaleUnits(std::max<int64_t>(gap, 0), em, upem));
    tm.tmMaxCharWidth = clampInt(scaleUnits(face->max_advance_width, em, upem));
    tm.tmAveCharWidth =
        hasOs2 ? clampInt(scaleUnits(os2->xAvgCharWidth, em, upem)) : tm.tmMaxCharWidth / 2;
    // The face's own weight and slant (fontconfig's answer may carry the ones it would
    // synthesise).
    const bool faceItalic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    if (hasOs2 && os2->usWeightClass >= 1 && os2->usWeightClass <= 1000) {
        tm.tmWeight = os2->usWeightClass;
    } else {
        tm.tmWeight = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0 ? 700 : 400;
    }
    tm.tmItalic = req.italic || faceItalic;

    font->m_file = file;
    font->m_ppem = em;
    font->m_vertical = !req.family.empty() && req.family[0] == '@';
    // A face that is already italic is not slanted a second time.
    font->m_slant = req.italic && !faceItalic;
    return font;
}

FreeTypeFont::~FreeTypeFont() = default;

bool FreeTypeFont::hasGlyph(char32_t c) const {
    return c <= 0x10FFFF && FT_Get_Char_Index(m_face->face, FT_ULong(c)) != 0;
}

// Every early return before ok is set hands back a failed glyph, which glyph() caches like any
// other, so the same character is not tried again on each call.
FreeTypeFont::Glyph FreeTypeFont::render(char32_t c) const {
    Glyph g;
    FT_Face face = m_face->face;
    // A code point the font does not map (or none at all) takes glyph 0, the default glyph.
    const FT_UInt index = c <= 0x10FFFF ? FT_Get_Char_Index(face, FT_ULong(c)) : 0;
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return g;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return g;
    // The slant works on the outline, so it has to come before rasterising.
    if (m_slant) FT_GlyphSlot_Oblique(slot);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return g;
    const FT_Bitmap& bm = slot->bitmap;
    // An empty bitmap passes whatever its pixel mode, since a space has no pixels to convert.
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY && (bm.width != 0 && bm.rows != 0)) return g;

    // Advances are in 64ths of a pixel: 608 is 9.5 pixels, and (608 + 32) >> 6 gives 10. The clamp
    // keeps the result within the 16-bit field.
    g.metrics.gmCellIncX = int16_t(std::clamp<FT_Pos>((slot->advance.x + 32) >> 6, -32768, 32767));
    g.metrics.gmCellIncY = int16_t(std::clamp<FT_Pos>((slot->advance.y + 32) >> 6, -32768, 32767));
    g.metrics.gmptGlyphOrigin = {slot->bitmap_left, slot->bitmap_top};
    if (bm.width == 0 || bm.rows == 0 || bm.buffer == nullptr) {
        // A blank glyph succeeds with a 1 x 1 box but no bytes, so drawGlyph must test bits and
        // not the box.
        g.metrics.gmBlackBoxX = 1;
        g.metrics.gmBlackBoxY = 1;
        g.ok = true;
        return g;
    }
    const uint64_t w = bm.width;
    const uint64_t h = bm.rows;
    // Rows are padded to 4 bytes, so a width of 5 takes 8. drawGlyph works out the same stride
    // from the black box; the two must change together.
    const uint64_t stride = (w + 3) & ~uint64_t(3);
    const uint64_t pitch = uint64_t(bm.pitch < 0 ? -int64_t(bm.pitch) : int64_t(bm.pitch));
    // Checked before allocating: a pitch shorter than the width would make the copy read past a
    // row, and bitmaps above 64 MiB are refused.
    if (pitch < w || stride * h > (uint64_t(64) << 20)) return g;
    g.metrics.gmBlackBoxX = uint32_t(w);
    g.metrics.gmBlackBoxY = uint32_t(h);
    g.bits.assign(size_t(stride * h), 0);
    for (uint64_t y = 0; y < h; ++y) {
        // A negative pitch stores the rows from the bottom.
        const uint64_t srcRow = bm.pitch < 0 ? h - 1 - y : y;
        const uint8_t* src = bm.buffer + srcRow * pitch;
        uint8_t* dst = g.bits.data() + y * stride;
        for (uint64_t x = 0; x < w; ++x) dst[x] = coverageLevel(src[x]);
    }
    g.ok = true;
    return g;
}

// The reference lasts only until a later miss empties the cache, so callers use it before asking
// for another glyph.
const FreeTypeFont::Glyph& FreeTypeFont::glyph(char32_t c) const {
    auto it = m_cache.find(c);
    if (it != m_cache.end()) return it->second;
    Glyph g = render(c);
    // The fixed size of the entry is counted too, so blank and failed glyphs also use up the
    // limit. A glyph larger than the whole limit is still stored, alone, in the emptied cache.
    const size_t bytes = g.bits.size() + sizeof(Glyph);
    if (m_cacheBytes + bytes > kCacheLimit) {
        m_cache.clear();
        m_cacheBytes = 0;
    }
    m_cacheBytes += bytes;
    return m_cache.emplace(c, std::move(g)).first->second;
}

bool FreeTypeFont::getGlyph(char32_t c, GlyphMetrics& m, std::vector<uint8_t>& bits) const {
    const Glyph& g = glyph(c);
    if (!g.ok) {
        m = GlyphMetrics();
        bits.clear();
        return false;
    }
    // Copies are handed out, so the caller's data outlives the cache entry.
    m = g.metrics;
    bits = g.bits;
    return true;
}

int32_t FreeTypeFont::advance(char32_t c) const {
    const Glyph& g = glyph(c);
    return g.ok ? g.metrics.gmCellIncX : 0;
}

void FreeTypeFont::drawGlyph(GlyphSink& sink, int32_t x, int32_t baseline, char32_t c) const {
    const Glyph& g = glyph(c);
    if (!g.ok || g.bits.empty()) return;
    const uint32_t w = g.metrics.gmBlackBoxX;
    const uint32_t h = g.metrics.gmBlackBoxY;
    const size_t stride = (size_t(w) + 3) & ~size_t(3);
    // The origin's y points up while the target's y points down, hence the subtraction. The sums
    // are 64-bit so that a pen near the int32_t limits cannot overflow; pixels outside that range
    // are skipped.
    const int64_t left = int64_t(x) + g.metrics.gmptGlyphOrigin.X;
    const int64_t top = int64_t(baseline) - g.metrics.gmptGlyphOrigin.Y;
    for (uint32_t row = 0; row < h; ++row) {
        const int64_t py = top + row;
        if (py < INT32_MIN || py > INT32_MAX) continue;
        const uint8_t* src = g.bits.data() + row * stride;
        for (uint32_t col = 0; col < w; ++col) {
            const int64_t px = left + col;
            if (src[col] == 0 || px < INT32_MIN || px > INT32_MAX) continue;
            sink.coverage(int32_t(px), int32_t(py), src[col]);
        }
    }
}

}  // namespace platform
