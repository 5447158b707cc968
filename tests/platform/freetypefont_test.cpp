#include "platform/freetypefont.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <filesystem>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/glyphfontfactory.h"

namespace {

using platform::FontRequest;
using platform::FreeTypeFont;
using platform::GlyphMetrics;

// The font these tests are worked for: IPAGothic (Debian's fonts-ipafont-gothic), 2048 units
// to the em, OS/2 winAscent 1802 and winDescent 401, horizontal header ascender 1802,
// descender -246, line gap 0, xAvgCharWidth 1024, widest advance 2048.  Its kana and kanji are
// one em wide, its Latin letters half an em.
constexpr const char* kIpaGothicFile = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

bool sameFile(const std::string& a, const std::string& b) {
    std::error_code ec1, ec2;
    const auto ca = std::filesystem::canonical(a, ec1);
    const auto cb = std::filesystem::canonical(b, ec2);
    return !ec1 && !ec2 && ca == cb;
}

// IPAGothic at the request's size, or nullptr when fontconfig does not give that file.
std::unique_ptr<FreeTypeFont> ipaGothic(FontRequest req) {
    req.family = req.family.empty() ? "IPAGothic" : req.family;
    auto f = FreeTypeFont::open(req);
    if (!f || !sameFile(f->file().path, kIpaGothicFile)) return nullptr;
    return f;
}

#define REQUIRE_IPA_GOTHIC(font) \
    if (!(font)) GTEST_SKIP() << "IPAGothic (" << kIpaGothicFile << ") is not installed"

// FreeType's own rendering of one glyph of the font file, for comparison.
struct Reference {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    Reference(const char* path, int32_t ppem) {
        if (FT_Init_FreeType(&lib) != 0) return;
        if (FT_New_Face(lib, path, 0, &face) != 0) {
            face = nullptr;
            return;
        }
        FT_Set_Pixel_Sizes(face, FT_UInt(ppem), FT_UInt(ppem));
    }
    ~Reference() {
        if (face != nullptr) FT_Done_Face(face);
        if (lib != nullptr) FT_Done_FreeType(lib);
    }
    // The hinted outline of glyph index in 256 greys; false when it fails.
    bool render(FT_UInt index) {
        return face != nullptr &&
               FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) == 0 &&
               FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0;
    }
};

// Checks m and bits against FreeType's rendering of the reference's current glyph: the black
// box and origin as FreeType places the bitmap, the increment its advance rounded, every grey
// quantised, rows padded to 4 bytes with zeros.
void expectAsRendered(const Reference& ref, const GlyphMetrics& m,
                      const std::vector<uint8_t>& bits) {
    const FT_GlyphSlot s = ref.face->glyph;
    const FT_Bitmap& bm = s->bitmap;
    EXPECT_EQ(m.gmBlackBoxX, bm.width);
    EXPECT_EQ(m.gmBlackBoxY, bm.rows);
    EXPECT_EQ(m.gmptGlyphOrigin.X, s->bitmap_left);
    EXPECT_EQ(m.gmptGlyphOrigin.Y, s->bitmap_top);
    EXPECT_EQ(m.gmCellIncX, (s->advance.x + 32) >> 6);
    EXPECT_EQ(m.gmCellIncY, 0);
    const size_t stride = (size_t(bm.width) + 3) / 4 * 4;
    ASSERT_EQ(bits.size(), stride * bm.rows);
    for (size_t y = 0; y < bm.rows; ++y) {
        for (size_t x = 0; x < stride; ++x) {
            const uint8_t want =
                x < bm.width ? platform::coverageLevel(bm.buffer[y * size_t(bm.pitch) + x]) : 0;
            ASSERT_EQ(bits[y * stride + x], want) << "x " << x << " y " << y;
        }
    }
}

}  // namespace

TEST(FreeTypeFont, GreysQuantiseToTheNearestOf65Levels) {
    // level = round(g x 64 / 255): 2 x 64 / 255 = 0.502, 128 -> 32.13, 130 -> 32.63,
    // 253 -> 63.50 (63.498), 254 -> 63.75.
    const std::pair<uint8_t, uint8_t> cases[] = {
        {0, 0}, {1, 0}, {2, 1}, {127, 32}, {128, 32}, {130, 33}, {253, 63}, {254, 64}, {255, 64}};
    for (const auto& [grey, level] : cases) {
        EXPECT_EQ(platform::coverageLevel(grey), level) << int(grey);
    }
    for (int g = 1; g < 256; ++g) {
        EXPECT_LE(platform::coverageLevel(uint8_t(g)), 64);
        EXPECT_GE(platform::coverageLevel(uint8_t(g)), platform::coverageLevel(uint8_t(g - 1)));
    }
}

TEST(FreeTypeFont, TextMetricsFollowTheFontUnits) {
    struct Case {
        int32_t height;  // the request's
        int32_t ppem, ascent, descent;
    };
    const Case cases[] = {
        // Em 32: ascent 1802 x 32 / 2048 = 28.16 -> 28, descent 401 x 32 / 2048 = 6.27 -> 6.
        {-32, 32, 28, 6},
        // A cell of 34: em 34 x 2048 / (1802 + 401) = 31.61 -> 32, as above.
        {34, 32, 28, 6},
        // The default cell of 16: em 16 x 2048 / 2203 = 14.87 -> 15; ascent 13.20 -> 13,
        // descent 2.94 -> 3.
        {0, 15, 13, 3},
        // Em 12: ascent 10.56 -> 11, descent 2.35 -> 2.
        {-12, 12, 11, 2},
    };
    for (const Case& c : cases) {
        auto f = ipaGothic({"", c.height, 400, false});
        REQUIRE_IPA_GOTHIC(f);
        const platform::TextMetrics& tm = f->textMetrics();
        EXPECT_EQ(f->pixelsPerEm(), c.ppem) << c.height;
        EXPECT_EQ(tm.tmAscent, c.ascent) << c.height;
        EXPECT_EQ(tm.tmDescent, c.descent) << c.height;
        EXPECT_EQ(tm.tmHeight, c.ascent + c.descent) << c.height;
        EXPECT_EQ(tm.tmInternalLeading, c.ascent + c.descent - c.ppem) << c.height;
        // The gap 0 - ((1802 + 401) - (1802 + 246)) is below 0: no external leading.
        EXPECT_EQ(tm.tmExternalLeading, 0) << c.height;
        EXPECT_EQ(tm.tmMaxCharWidth, c.ppem) << c.height;
        EXPECT_EQ(tm.tmAveCharWidth, (c.ppem + 1) / 2) << c.height;
        EXPECT_EQ(tm.tmWeight, 400);
        EXPECT_FALSE(tm.tmItalic);
        EXPECT_EQ(f->ascent(), c.ascent);
        EXPECT_EQ(f->lineHeight(), c.ascent + c.descent);
    }
}

TEST(FreeTypeFont, TheFontFileHoldsTheUnitsTheTestsAreWorkedFor) {
    Reference ref(kIpaGothicFile, 32);
    if (ref.face == nullptr) GTEST_SKIP() << kIpaGothicFile << " is not installed";
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ref.face, FT_SFNT_OS2));
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(ref.face, FT_SFNT_HHEA));
    ASSERT_NE(os2, nullptr);
    ASSERT_NE(hhea, nullptr);
    EXPECT_EQ(ref.face->units_per_EM, 2048);
    EXPECT_EQ(os2->usWinAscent, 1802);
    EXPECT_EQ(os2->usWinDescent, 401);
    EXPECT_EQ(os2->xAvgCharWidth, 1024);
    EXPECT_EQ(hhea->Ascender, 1802);
    EXPECT_EQ(hhea->Descender, -246);
    EXPECT_EQ(hhea->Line_Gap, 0);
    EXPECT_EQ(ref.face->max_advance_width, 2048);
}

TEST(FreeTypeFont, GlyphsAreFreeTypesBitmapsIn65LevelsWithPaddedRows) {
    auto f = ipaGothic({"", -32, 400, false});
    REQUIRE_IPA_GOTHIC(f);
    Reference ref(kIpaGothicFile, 32);
    ASSERT_NE(ref.face, nullptr);
    struct Case {
        char32_t c;
        int16_t cellInc;  // half an em for Latin letters, one em for the rest
    };
    // 𠮟 (U+20B9F) lies outside the basic plane: one code point, one glyph.
    const Case cases[] = {{U'A', 16}, {U'あ', 32}, {U'漢', 32}, {U'\U00020B9F', 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(uint32_t(c.c));
        EXPECT_TRUE(f->hasGlyph(c.c));
        GlyphMetrics m;
        std::vector<uint8_t> bits;
        ASSERT_TRUE(f->getGlyph(c.c, m, bits));
        EXPECT_EQ(m.gmCellIncX, c.cellInc);
        EXPECT_EQ(f->advance(c.c), c.cellInc);
        // Something is drawn, within the line: no higher than the ascent, no lower than the
        // descent.
        EXPECT_GT(m.gmBlackBoxX, 0u);
        EXPECT_GT(m.gmBlackBoxY, 0u);
        EXPECT_LE(m.gmptGlyphOrigin.Y, f->ascent());
        EXPECT_LE(int64_t(m.gmBlackBoxY) - m.gmptGlyphOrigin.Y, f->descent());
        const FT_UInt index = FT_Get_Char_Index(ref.face, FT_ULong(c.c));
        ASSERT_NE(index, 0u);
        ASSERT_TRUE(ref.render(index));
        expectAsRendered(ref, m, bits);
        for (uint8_t b : bits) ASSERT_LE(b, 64);
        EXPECT_GT(*std::max_element(bits.begin(), bits.end()), 0);
    }
}

TEST(FreeTypeFont, ABlankCharacterHasNoBitsButAdvances) {
    auto f = ipaGothic({"", -32, 400, false});
    REQUIRE_IPA_GOTHIC(f);
    GlyphMetrics m;
    std::vector<uint8_t> bits{1, 2, 3};
    ASSERT_TRUE(f->getGlyph(U' ', m, bits));
    EXPECT_TRUE(bits.empty());
    EXPECT_EQ(m.gmBlackBoxX, 1u);
    EXPECT_EQ(m.gmBlackBoxY, 1u);
    EXPECT_EQ(m.gmCellIncX, 16);
}

TEST(FreeTypeFont, AnUnmappedCodePointGivesTheDefaultGlyph) {
    auto f = ipaGothic({"", -32, 400, false});
    REQUIRE_IPA_GOTHIC(f);
    Reference ref(kIpaGothicFile, 32);
    ASSERT_TRUE(ref.render(0));
    // A private-use code point the font lacks, and values beyond the code space.
    for (char32_t c : {char32_t(0x10FFFD), char32_t(0x110000), char32_t(0xFFFFFFFF)}) {
        SCOPED_TRACE(uint32_t(c));
        EXPECT_FALSE(f->hasGlyph(c));
        GlyphMetrics m;
        std::vector<uint8_t> bits;
        ASSERT_TRUE(f->getGlyph(c, m, bits));
        expectAsRendered(ref, m, bits);
    }
}

TEST(FreeTypeFont, AMissingFamilyFallsBackToAJapaneseFont) {
    for (const char* family : {"No Such Family k14", ""}) {
        auto f = FreeTypeFont::open({family, -20, 400, false});
        ASSERT_NE(f, nullptr) << family;
        EXPECT_TRUE(f->file().fellBack) << family;
        EXPECT_TRUE(f->hasGlyph(U'あ')) << family;
        EXPECT_TRUE(f->hasGlyph(U'漢')) << family;
        EXPECT_EQ(f->pixelsPerEm(), 20);
    }
    auto f = ipaGothic({"", -20, 400, false});
    REQUIRE_IPA_GOTHIC(f);
    EXPECT_FALSE(f->file().fellBack);
    EXPECT_FALSE(f->vertical());
    // The name is matched without regard to case; "@" asks for vertical writing.
    auto v = ipaGothic({"@ipagothic", -20, 400, false});
    ASSERT_NE(v, nullptr);
    EXPECT_FALSE(v->file().fellBack);
    EXPECT_TRUE(v->vertical());
}

TEST(FreeTypeFont, ItalicWithoutAnItalicFaceSlantsTheOutlines) {
    auto upright = ipaGothic({"", -32, 400, false});
    auto italic = ipaGothic({"", -32, 400, true});
    REQUIRE_IPA_GOTHIC(upright);
    ASSERT_NE(italic, nullptr);
    EXPECT_TRUE(italic->textMetrics().tmItalic);
    GlyphMetrics mu, mi;
    std::vector<uint8_t> bu, bi;
    ASSERT_TRUE(upright->getGlyph(U'I', mu, bu));
    ASSERT_TRUE(italic->getGlyph(U'I', mi, bi));
    // The top leans right: the bar gets wider, the advance stays.
    EXPECT_GT(mi.gmBlackBoxX, mu.gmBlackBoxX);
    EXPECT_EQ(mi.gmCellIncX, mu.gmCellIncX);
}

TEST(FreeTypeFont, SizesOutsideTheLimitsAreClamped) {
    const std::pair<int32_t, int32_t> cases[] = {
        {-1, 1}, {INT32_MIN, platform::kMaxFontEm}, {INT32_MAX, platform::kMaxFontEm}};
    for (const auto& [height, ppem] : cases) {
        auto f = ipaGothic({"", height, 400, false});
        REQUIRE_IPA_GOTHIC(f);
        EXPECT_EQ(f->pixelsPerEm(), ppem) << height;
    }
}

TEST(FreeTypeFont, DrawingPutsTheBitmapAtItsOrigin) {
    auto f = ipaGothic({"", -32, 400, false});
    REQUIRE_IPA_GOTHIC(f);
    struct Collect : platform::GlyphSink {
        std::map<std::pair<int32_t, int32_t>, uint8_t> seen;
        void coverage(int32_t x, int32_t y, uint8_t level) override { seen[{x, y}] = level; }
    } sink;
    f->drawGlyph(sink, 100, 50, U'あ');
    GlyphMetrics m;
    std::vector<uint8_t> bits;
    ASSERT_TRUE(f->getGlyph(U'あ', m, bits));
    const size_t stride = (m.gmBlackBoxX + 3) / 4 * 4;
    std::map<std::pair<int32_t, int32_t>, uint8_t> want;
    for (uint32_t y = 0; y < m.gmBlackBoxY; ++y) {
        for (uint32_t x = 0; x < m.gmBlackBoxX; ++x) {
            const uint8_t b = bits[y * stride + x];
            if (b != 0)
                want[{100 + m.gmptGlyphOrigin.X + int32_t(x),
                      50 - m.gmptGlyphOrigin.Y + int32_t(y)}] = b;
        }
    }
    EXPECT_FALSE(want.empty());
    EXPECT_EQ(sink.seen, want);
}

TEST(GlyphFontFactory, TheInstalledFactoryMakesTheFontsAndTheDefault) {
    int calls = 0;
    platform::GlyphFontFactory old =
        platform::setGlyphFontFactory([&calls](const FontRequest& req) {
            ++calls;
            return platform::makeBoxGlyphFont(req);
        });
    // The box font of a cell of 16: 16 x 13 div 16 = 13 above, 3 below, 8 wide.
    const platform::GlyphFont& d = platform::defaultGlyphFont();
    EXPECT_EQ(d.ascent(), 13);
    EXPECT_EQ(d.descent(), 3);
    EXPECT_EQ(d.advance(U'x'), 8);
    EXPECT_EQ(&platform::defaultGlyphFont(), &d);  // made once
    // A cell of 24 (either sign): 19 above, 5 below, 12 wide.
    auto f = platform::makeGlyphFont({"Anything", -24, 700, false});
    EXPECT_EQ(f->ascent(), 19);
    EXPECT_EQ(f->descent(), 5);
    EXPECT_EQ(f->advance(U'x'), 12);
    EXPECT_EQ(calls, 2);
    // A factory that fails still gives a font: the box of the request's height.
    platform::setGlyphFontFactory([](const FontRequest&) { return nullptr; });
    EXPECT_EQ(platform::makeGlyphFont({"", 24, 0, false})->ascent(), 19);
    platform::setGlyphFontFactory(std::move(old));
}

TEST(GlyphFontFactory, TheSystemFactoryGivesAnOutlineFont) {
    platform::GlyphFontFactory old = platform::setGlyphFontFactory({});
    auto f = platform::makeGlyphFont({"IPAGothic", -32, 400, false});
    auto* ft = dynamic_cast<FreeTypeFont*>(f.get());
    if (ft == nullptr || !sameFile(ft->file().path, kIpaGothicFile)) {
        platform::setGlyphFontFactory(std::move(old));
        GTEST_SKIP() << "IPAGothic (" << kIpaGothicFile << ") is not installed";
    }
    EXPECT_EQ(ft->advance(U'漢'), 32);
    EXPECT_NE(dynamic_cast<const FreeTypeFont*>(&platform::defaultGlyphFont()), nullptr);
    platform::setGlyphFontFactory(std::move(old));
}
