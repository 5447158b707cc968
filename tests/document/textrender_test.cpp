#include "document/text/textrender.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/warninglog.h"
#include "platform/debugout.h"
#include "platform/glyphdraw.h"

namespace {

using platform::FontRequest;
using platform::FreeTypeFont;
using platform::GlyphMetrics;

// The font these tests are worked for: IPAGothic as fontconfig finds it for "IPAGothic"
// (Debian's fonts-ipafont-gothic).  The tests skip when that family resolves to another file.
constexpr const char* kIpaGothicFile = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

bool isIpaGothic(const FreeTypeFont* f) {
    if (f == nullptr) return false;
    std::error_code e1, e2;
    const auto a = std::filesystem::canonical(f->file().path, e1);
    const auto b = std::filesystem::canonical(kIpaGothicFile, e2);
    return !e1 && !e2 && a == b;
}

// 12 points at 96 pixels per inch: an em of 16 pixels (height -16).
TFont textFont(const std::string& name, uint8_t style) {
    TFont f;
    f.name = name;
    f.size = 12;
    f.pixelsPerInch = 96;
    f.style = style;
    return f;
}

// The platform font the text is expected to come from, asked for directly.
std::unique_ptr<FreeTypeFont> sourceFont(const std::string& family, bool bold, bool italic) {
    FontRequest req;
    req.family = family;
    req.height = -16;
    req.weight = bold ? 700 : 400;
    req.italic = italic;
    auto f = FreeTypeFont::open(req);
    return isIpaGothic(f.get()) ? std::move(f) : nullptr;
}

#define REQUIRE_IPA_GOTHIC(font) \
    if (!(font)) GTEST_SKIP() << "IPAGothic (" << kIpaGothicFile << ") is not installed"

// One glyph of the source font: its metrics and its bitmap spread to 0..255 (by the table
// (i x 255) shr 6), rows of (black box x + 3) and not 3 bytes.
struct RefGlyph {
    GlyphMetrics m;
    std::vector<uint8_t> grey;
    int32_t w = 0;
    int32_t h = 0;
};

RefGlyph refGlyph(const FreeTypeFont& f, char32_t c) {
    RefGlyph g;
    EXPECT_TRUE(f.getGlyph(c, g.m, g.grey));
    for (uint8_t& b : g.grey) b = uint8_t((b * 255) >> 6);
    g.w = int32_t((g.m.gmBlackBoxX + 3) / 4 * 4);
    g.h = g.grey.empty() ? 0 : int32_t(g.grey.size()) / g.w;
    return g;
}

// The bold form: one column wider, each pixel the larger of itself and its left neighbour.
void embolden(RefGlyph& g) {
    std::vector<uint8_t> out(size_t(g.w + 1) * size_t(g.h), 0);
    for (int32_t y = 0; y < g.h; ++y)
        for (int32_t x = 0; x <= g.w; ++x) {
            const uint8_t here = x < g.w ? g.grey[size_t(y * g.w + x)] : 0;
            const uint8_t left = x > 0 ? g.grey[size_t(y * g.w + x - 1)] : 0;
            out[size_t(y * (g.w + 1) + x)] = std::max(here, left);
        }
    g.grey = std::move(out);
    g.w += 1;
}

// An expected coverage image, top row first; glyphs are laid where they do not overlap, so a
// pixel takes the glyph byte (255 blended in at the byte's alpha over 0 gives the byte).
struct Expected {
    int32_t w, h;
    std::vector<uint8_t> px;
    Expected(int32_t w_, int32_t h_) : w(w_), h(h_), px(size_t(w_) * size_t(h_), 0) {}
    void set(int32_t x, int32_t y, uint8_t v) {
        if (x >= 0 && y >= 0 && x < w && y < h && v != 0) px[size_t(y * w + x)] = v;
    }
    // g upright with its top-left corner at the pen plus (origin x, -origin y).
    void stamp(const RefGlyph& g, int32_t penX, int32_t penY) {
        const int32_t cx = penX + g.m.gmptGlyphOrigin.X;
        const int32_t cy = penY - g.m.gmptGlyphOrigin.Y;
        for (int32_t y = 0; y < g.h; ++y)
            for (int32_t x = 0; x < g.w; ++x) set(cx + x, cy + y, g.grey[size_t(y * g.w + x)]);
    }
    // g turned clockwise (its top row becomes the right column) with its corner at the pen
    // plus (origin y - black box y, origin x).
    void stampVert(const RefGlyph& g, int32_t penX, int32_t penY) {
        const int32_t cx = penX + g.m.gmptGlyphOrigin.Y - int32_t(g.m.gmBlackBoxY);
        const int32_t cy = penY + g.m.gmptGlyphOrigin.X;
        for (int32_t y = 0; y < g.h; ++y)
            for (int32_t x = 0; x < g.w; ++x)
                set(cx + (g.h - 1 - y), cy + x, g.grey[size_t(y * g.w + x)]);
    }
};

void expectChannel(const TChannel& ch, const Expected& e) {
    ASSERT_EQ(ch.m_dwWidth, e.w);
    ASSERT_EQ(ch.m_dwHeight, e.h);
    int32_t wrong = 0;
    for (int32_t y = 0; y < e.h; ++y)
        for (int32_t x = 0; x < e.w; ++x)
            if (ch.getColor(x, y) != e.px[size_t(y * e.w + x)] && ++wrong <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << int(ch.getColor(x, y))
                              << ", expected " << int(e.px[size_t(y * e.w + x)]);
    EXPECT_EQ(wrong, 0);
}

// Stores the bitmap byte itself, so a test sees which byte went where.
void putCoverage(uint8_t* dst, uint32_t, uint32_t a) {
    *dst = uint8_t(a);
}

class TextRenderTest : public ::testing::Test {
  protected:
    void SetUp() override { setWarningPresenter(&warnings); }
    void TearDown() override { setWarningPresenter(nullptr); }

    // Renders text with font f into a w x h channel from the pen (x, y).
    int32_t render(const TFont& f, const std::u16string& text, int32_t w, int32_t h, int32_t x,
                   int32_t y, int32_t spacing = 0, int32_t leading = 0) {
        ch.Resize(w, h);
        ch.PixelFill(7);
        job = STextJob{};
        job.dc = &dc;
        job.font = &f;
        job.text = text.c_str();
        job.channel = &ch;
        job.x = x;
        job.y = y;
        job.spacing = spacing;
        job.leading = leading;
        return renderText(job);
    }

    CWarningLog warnings;
    platform::MemoryDC dc;
    TChannel ch;
    STextJob job;
};

// ---- tables ----

TEST(TextRenderTables, GreyTableSpreadsTheLevels) {
    struct Case {
        int level;
        uint8_t grey;
    };
    // (i x 255) shr 6: 0, 255 / 64 = 3.98, 8160 / 64 = 127.5, 16065 / 64 = 251.0, 16320 / 64.
    const Case cases[] = {{0, 0}, {1, 3}, {32, 127}, {63, 251}, {64, 255}};
    for (const Case& c : cases) EXPECT_EQ(glyphGreyTable[size_t(c.level)], c.grey) << c.level;
}

TEST(TextRenderTables, CharSetNames) {
    const auto& n = fontCharSetNames();
    EXPECT_EQ(n[0], "欧文");
    EXPECT_EQ(n[1], "その他");
    EXPECT_EQ(n[128], "日本語");
    EXPECT_EQ(n[129], "ハングル");
    EXPECT_EQ(n[130], "ハングル");
    EXPECT_EQ(n[238], "中央ヨーロッパ言語");
    EXPECT_EQ(n[254], "その他");
    EXPECT_EQ(n[255], "OEM_CHARSET");
}

// ---- the font record ----

TEST(TextFontTest, HeightFromPointsRoundsHalfAwayFromZero) {
    struct Case {
        int32_t size, ppi, height;
    };
    // -(size x ppi / 72): 1152 / 72 = 16; 720 / 72 = 10; 960 / 72 = 13.33; 1056 / 72 = 14.67;
    // 36 / 72 = 0.5 rounds away from zero; a negative size is a cell height.
    const Case cases[] = {{12, 96, -16}, {10, 72, -10}, {10, 96, -13},
                          {11, 96, -15}, {3, 12, -1},   {-20, 72, 20}};
    for (const Case& c : cases) {
        TFont f;
        f.size = c.size;
        f.pixelsPerInch = c.ppi;
        EXPECT_EQ(f.height(), c.height) << c.size << " pt at " << c.ppi;
    }
}

TEST(TextFontTest, LogFontAndCopy) {
    TFont f = textFont("@IPAゴシック", fsBold | fsUnderline);
    f.charSet = 128;
    const platform::LOGFONTW lf = makeLogFont(f);
    EXPECT_EQ(lf.lfHeight, -16);
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_EQ(lf.lfItalic, 0);
    EXPECT_EQ(lf.lfUnderline, 1);
    EXPECT_EQ(lf.lfCharSet, 128);
    EXPECT_EQ(std::u16string(lf.lfFaceName), u"@IPAゴシック");

    // A long name keeps 31 units and the terminator; a pair that would not fit is left out.
    TFont longName;
    longName.name = std::string(30, 'a') + "\xF0\xA0\xAE\x9F";  // 30 x 'a', U+20B9F
    EXPECT_EQ(std::u16string(makeLogFont(longName).lfFaceName), std::u16string(30, u'a'));

    TFont copy;
    copyFontAttrs(copy, f);
    EXPECT_EQ(copy.name, f.name);
    EXPECT_EQ(copy.charSet, 128);
    EXPECT_EQ(copy.size, 12);
    EXPECT_EQ(copy.pixelsPerInch, 96);
    EXPECT_EQ(copy.style, fsBold | fsUnderline);
}

// ---- glyph placement ----

TEST(TextRenderPut, UprightAndTurnedWithClipping) {
    // A 3 x 2 bitmap: rows (1 2 3) and (4 5 6).
    const uint8_t bits[] = {1, 2, 3, 4, 5, 6};
    struct Case {
        bool vert;
        sPos pos;
        sBox box;
        std::vector<std::vector<uint8_t>> rows;  // the 4 x 4 channel afterwards
    };
    // Upright at (2, 1): the right column falls off the channel.  Turned at (0, 0): 2 wide and
    // 3 high, column u row v = bits(x = v, y = 1 - u): left column 4 5 6, right 1 2 3.  Turned
    // at (-1, 2): the left column and the last row are cut.
    const Case cases[] = {
        {false, {2, 1}, {2, 1, 2, 2}, {{0, 0, 0, 0}, {0, 0, 1, 2}, {0, 0, 4, 5}, {0, 0, 0, 0}}},
        {true, {0, 0}, {0, 0, 2, 3}, {{4, 1, 0, 0}, {5, 2, 0, 0}, {6, 3, 0, 0}, {0, 0, 0, 0}}},
        {true, {-1, 2}, {0, 2, 1, 2}, {{0, 0, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        TChannel ch(4, 4);
        sBox box;
        const bool ok = c.vert ? putGlyphImageVert(ch, c.pos, {3, 2}, putCoverage, 0, box, bits)
                               : putGlyphImage(ch, c.pos, {3, 2}, putCoverage, 0, box, bits);
        ASSERT_TRUE(ok);
        EXPECT_EQ(box.x, c.box.x);
        EXPECT_EQ(box.y, c.box.y);
        EXPECT_EQ(box.w, c.box.w);
        EXPECT_EQ(box.h, c.box.h);
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 4; ++x)
                EXPECT_EQ(ch.getColor(x, y), c.rows[size_t(y)][size_t(x)])
                    << (c.vert ? "turned" : "upright") << " (" << x << ", " << y << ")";
    }
}

TEST(TextRenderPut, NothingInsideGivesFalse) {
    const uint8_t bits[] = {9, 9, 9, 9};
    TChannel ch(4, 4);
    sBox box{7, 7, 7, 7};
    EXPECT_FALSE(putGlyphImage(ch, {4, 0}, {2, 2}, blendByte, 255, box, bits));
    EXPECT_FALSE(putGlyphImageVert(ch, {0, -2}, {2, 2}, blendByte, 255, box, bits));
    EXPECT_EQ(box.x, 7);
    TChannel empty;
    EXPECT_FALSE(putGlyphImage(empty, {0, 0}, {2, 2}, blendByte, 255, box, bits));
}

TEST(TextRenderPut, BoldAddsAColumnAndKeepsTheBrighterNeighbour) {
    // A black box 5 wide has rows of 8 bytes; bold makes them 9.
    sSize size{8, 2};
    std::vector<uint8_t> bits = {0,   100, 50, 0, 0,  0, 0, 0,  //
                                 255, 0,   0,  0, 30, 0, 0, 0};
    ASSERT_TRUE(makeFontBold(size, bits));
    EXPECT_EQ(size.x, 9);
    EXPECT_EQ(size.y, 2);
    const std::vector<uint8_t> want = {0,   100, 100, 50, 0,  0,  0, 0, 0,  //
                                       255, 255, 0,   0,  30, 30, 0, 0, 0};
    EXPECT_EQ(bits, want);

    // A size larger than the bitmap is refused.
    sSize tooBig{8, 3};
    EXPECT_FALSE(makeFontBold(tooBig, bits));
    EXPECT_EQ(tooBig.x, 8);
}

TEST(TextRenderPut, TextMetricsNeedAnOutlineFont) {
    platform::MemoryDC dc;
    platform::TextMetrics tm;
    platform::BoxGlyphFont box(8, 12, 4);
    EXPECT_FALSE(getTextMetrics(dc, &box, tm));
    EXPECT_FALSE(getTextMetrics(dc, nullptr, tm));
}

// ---- glyphs of the font ----

TEST_F(TextRenderTest, GlyphLevelsSizeAndWidths) {
    auto src = sourceFont("IPAGothic", false, false);
    REQUIRE_IPA_GOTHIC(src);
    CFontGlyph g(nullptr, textFont("IPAGothic", 0));
    ASSERT_TRUE(isIpaGothic(g.handle()));
    const RefGlyph a = refGlyph(*src, U'A');

    uint32_t sz = 0;
    std::vector<uint8_t> bits;
    ASSERT_TRUE(g.getGlyph(dc, U'A', sz, bits));
    EXPECT_EQ(g.lastCode(), int32_t(U'A'));
    EXPECT_EQ(bits, a.grey);
    EXPECT_EQ(sz, uint32_t(a.grey.size()));
    sSize size;
    ASSERT_TRUE(g.getSize(sz, size));
    EXPECT_EQ(size.x, a.w);
    EXPECT_EQ(size.x % 4, 0);
    EXPECT_EQ(size.y, int32_t(a.m.gmBlackBoxY));
    EXPECT_EQ(warnings.count, 0);

    // A length that is no whole number of rows.
    EXPECT_FALSE(g.getSize(sz + 1, size));
    EXPECT_EQ(warnings.last, "ERROR!   X: " + std::to_string(a.m.gmBlackBoxX) +
                                 ", Y: " + std::to_string(a.m.gmBlackBoxY) +
                                 ", len: " + std::to_string(sz + 1));

    // A + B + C is the cell increment.
    EXPECT_EQ(g.getCharWidth(dc, U'A'), a.m.gmCellIncX);
    _ABC w[2];
    ASSERT_TRUE(g.getCharWidth(dc, U'A', U'B', w));
    EXPECT_EQ(w[0].abcA, a.m.gmptGlyphOrigin.X);
    EXPECT_EQ(w[0].abcB, a.m.gmBlackBoxX);
    EXPECT_FALSE(g.getCharWidth(dc, U'B', U'A', w));

    // A blank character has no bitmap; the font selected for the call is taken out again.
    ASSERT_TRUE(g.getGlyph(dc, U' ', sz, bits));
    EXPECT_EQ(sz, 0u);
    EXPECT_EQ(dc.font(), nullptr);
}

// ---- whole texts ----

TEST_F(TextRenderTest, LatinKanaKanjiAndAPairOutsideTheBasicPlane) {
    auto src = sourceFont("IPAGothic", false, false);
    REQUIRE_IPA_GOTHIC(src);
    ASSERT_TRUE(src->hasGlyph(0x20B9F));
    const TFont f = textFont("IPAGothic", 0);
    // "Aあ漢" and U+20B9F as the pair D842 DF9F.
    const std::u16string text = u"Aあ漢\xD842\xDF9F";
    const int32_t x0 = 3, y0 = 20, sp = 2;
    ASSERT_EQ(render(f, text, 90, 28, x0, y0, sp), 4);

    Expected e(90, 28);
    int32_t x = x0;
    for (char32_t c : {U'A', U'あ', U'漢', char32_t(0x20B9F)}) {
        const RefGlyph g = refGlyph(*src, c);
        e.stamp(g, x, y0);
        x += g.m.gmCellIncX + sp;
    }
    expectChannel(ch, e);
    // The box covers the drawn bitmaps (the padding columns included) and the log font is out.
    const RefGlyph a = refGlyph(*src, U'A');
    EXPECT_EQ(job.box.x, x0 + a.m.gmptGlyphOrigin.X);
    EXPECT_EQ(job.logFont.lfHeight, -16);
    EXPECT_EQ(std::u16string(job.logFont.lfFaceName), u"IPAGothic");
}

TEST_F(TextRenderTest, LoneSurrogateIsDrawnAsReplacementCharacter) {
    auto src = sourceFont("IPAGothic", false, false);
    REQUIRE_IPA_GOTHIC(src);
    const TFont f = textFont("IPAGothic", 0);
    // A high surrogate followed by "A", then a low surrogate alone at the end.
    ASSERT_EQ(render(f,
                     u"\xD800"
                     u"A\xDC00",
                     60, 24, 1, 18),
              3);
    Expected e(60, 24);
    const RefGlyph r = refGlyph(*src, 0xFFFD);
    const RefGlyph a = refGlyph(*src, U'A');
    e.stamp(r, 1, 18);
    e.stamp(a, 1 + r.m.gmCellIncX, 18);
    e.stamp(r, 1 + r.m.gmCellIncX + a.m.gmCellIncX, 18);
    expectChannel(ch, e);
}

TEST_F(TextRenderTest, CarriageReturnStartsTheNextLineAndSpaceOnlyAdvances) {
    auto src = sourceFont("IPAGothic", false, false);
    REQUIRE_IPA_GOTHIC(src);
    const platform::TextMetrics& tm = src->textMetrics();
    const int32_t ld = 3;
    const int32_t step = tm.tmHeight + tm.tmExternalLeading + ld;
    const TFont f = textFont("IPAGothic", 0);
    // "A B", CR LF, "C": the space draws nothing, the LF adds nothing.
    ASSERT_EQ(render(f, u"A B\r\nC", 50, 50, 2, 16, 1, ld), 3);
    Expected e(50, 50);
    const RefGlyph a = refGlyph(*src, U'A');
    const RefGlyph space = refGlyph(*src, U' ');
    e.stamp(a, 2, 16);
    e.stamp(refGlyph(*src, U'B'), 2 + a.m.gmCellIncX + 1 + space.m.gmCellIncX + 1, 16);
    e.stamp(refGlyph(*src, U'C'), 2, 16 + step);
    expectChannel(ch, e);
    EXPECT_EQ(job.box.y, 16 - a.m.gmptGlyphOrigin.Y);
}

TEST_F(TextRenderTest, BoldItalicAndVertical) {
    struct Case {
        const char* name;
        uint8_t style;
    };
    const Case cases[] = {{"IPAGothic", fsBold}, {"IPAGothic", fsItalic}, {"@IPAGothic", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " style " + std::to_string(c.style));
        const bool bold = (c.style & fsBold) != 0;
        const bool vert = c.name[0] == '@';
        auto src = sourceFont(c.name, bold, (c.style & fsItalic) != 0);
        REQUIRE_IPA_GOTHIC(src);
        const TFont f = textFont(c.name, c.style);
        const platform::TextMetrics& tm = src->textMetrics();
        const int32_t step = tm.tmHeight + tm.tmExternalLeading;
        // Two characters, then a CR (no LF) and a third: in vertical writing the third goes
        // one line step to the left, at the start y.
        const int32_t x0 = vert ? 40 : 2, y0 = vert ? 2 : 18;
        ASSERT_EQ(render(f, u"Aあ\r漢", 60, 60, x0, y0, 1), 3);
        Expected e(60, 60);
        int32_t pen = vert ? y0 : x0;
        for (char32_t ch32 : {U'A', U'あ'}) {
            RefGlyph g = refGlyph(*src, ch32);
            if (bold) embolden(g);
            if (vert)
                e.stampVert(g, x0, pen);
            else
                e.stamp(g, pen, y0);
            pen += g.m.gmCellIncX + 1 + (bold ? 1 : 0);
        }
        RefGlyph k = refGlyph(*src, U'漢');
        if (bold) embolden(k);
        if (vert)
            e.stampVert(k, x0 - step, y0);
        else
            e.stamp(k, x0, y0 + step);
        expectChannel(ch, e);
    }
}

TEST_F(TextRenderTest, GlyphsOutsideTheChannelLeaveItCleared) {
    auto src = sourceFont("IPAGothic", false, false);
    REQUIRE_IPA_GOTHIC(src);
    const TFont f = textFont("IPAGothic", 0);
    ASSERT_EQ(render(f, u"Aあ", 20, 20, -500, 10), 0);
    expectChannel(ch, Expected(20, 20));
}

TEST_F(TextRenderTest, HugeSpacingAndLeadingPushTheRestOutOfTheChannel) {
    auto src = sourceFont("IPAGothic", false, false);
    REQUIRE_IPA_GOTHIC(src);
    const TFont f = textFont("IPAGothic", 0);
    Expected e(30, 30);
    e.stamp(refGlyph(*src, U'A'), 2, 18);
    struct Case {
        int32_t spacing, leading;
    };
    // Only the first A stays inside: the others are pushed right (or left) by the spacing or
    // down by the leading, as far as the pen can go, without the positions overflowing.
    const Case cases[] = {{INT32_MAX, 0}, {INT32_MIN, 0}, {0, INT32_MAX}};
    for (const Case& c : cases) {
        const std::u16string text = c.leading != 0 ? u"A\rA\rA" : u"AAA";
        EXPECT_EQ(render(f, text, 30, 30, 2, 18, c.spacing, c.leading), 1) << c.spacing;
        expectChannel(ch, e);
    }
}

TEST_F(TextRenderTest, MissingPartsOfTheJobFail) {
    const TFont f = textFont("IPAGothic", 0);
    STextJob bad;
    bad.dc = &dc;
    bad.font = &f;
    EXPECT_EQ(renderText(bad), -1);  // no channel
    bad.channel = &ch;
    bad.dc = nullptr;
    EXPECT_EQ(renderText(bad), -1);  // no context
}

}  // namespace
