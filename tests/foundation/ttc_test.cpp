#include "foundation/ttc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/bitmapsurface.h"
#include "platform/drawtarget.h"
#include "platform/freetypefont.h"
#include "platform/glyphdraw.h"
#include "platform/memorydc.h"

namespace {

uint32_t tag(int32_t x, int32_t y) {
    return 0xA0000001u | (uint32_t(y) << 16) | (uint32_t(x) << 8);
}

void setWord(TMTC& img, int32_t x, int32_t y, uint32_t w) {
    std::memcpy(img.seek(x, y), &w, 4);
}

void fillTagged(TMTC& img) {
    for (int32_t y = 0; y < img.m_dwHeight; ++y)
        for (int32_t x = 0; x < img.m_dwWidth; ++x) setWord(img, x, y, tag(x, y));
}

// The word at byte offset `at` of the image's pixel block.
uint32_t wordAtOffset(const TMTC& img, size_t at) {
    uint32_t w;
    std::memcpy(&w, img.m_pBuffer + at, 4);
    return w;
}

// Every pixel whose word differs from bg, as (x, y) pairs.
std::set<std::pair<int32_t, int32_t>> marked(const TTC& img, uint32_t bg) {
    std::set<std::pair<int32_t, int32_t>> s;
    for (int32_t y = 0; y < img.m_dwHeight; ++y)
        for (int32_t x = 0; x < img.m_dwWidth; ++x)
            if (img.getColor(x, y) != bg) s.insert({x, y});
    return s;
}

// A font whose glyphs tell the characters apart: '.' is 2 pixels wide and one pixel on the row
// above the baseline; every other character 4 wide and a full column from the top of the
// line down to the baseline's row above.
class ProbeFont : public platform::GlyphFont {
  public:
    int32_t ascent() const override { return 3; }
    int32_t descent() const override { return 1; }
    int32_t advance(char32_t c) const override { return c == U'.' ? 2 : 4; }
    void drawGlyph(platform::GlyphSink& sink, int32_t x, int32_t baseline,
                   char32_t c) const override {
        if (c == U'.') {
            sink.coverage(x, baseline - 1, platform::kGlyphFullCoverage);
            return;
        }
        for (int32_t y = baseline - ascent(); y < baseline; ++y) {
            sink.coverage(x, y, platform::kGlyphFullCoverage);
        }
    }
};

}  // namespace

TEST(TTC, RowsAreStoredBottomUp) {
    struct Case {
        int32_t w, h;
    };
    const Case cases[] = {{1, 1}, {2, 3}, {3, 2}, {4, 1}, {1, 4}};
    for (const Case& c : cases) {
        TTC img(c.w, c.h, true);
        ASSERT_TRUE(img.isEnable());
        EXPECT_EQ(img.getSkipLineSize(), -c.w);
        EXPECT_FALSE(img.isTopDown());
        EXPECT_EQ(img.getImageDataBytes(), uint32_t(4 * c.w * c.h));
        for (int32_t y = 0; y < c.h; ++y) {
            EXPECT_EQ(img.m_pTable[y], 4 * c.w * (c.h - 1 - y)) << c.w << "x" << c.h << " y " << y;
        }
        // The pixels are the section's, and the section sits in the image's own context.
        ASSERT_TRUE(img.m_hBitmap);
        EXPECT_EQ(img.m_pBuffer, img.m_hBitmap->bits());
        ASSERT_NE(img.dc(), nullptr);
        EXPECT_EQ(img.dc()->selectedBitmap(), img.m_hBitmap.get());
    }
    // A 2 x 3 image: the bottom row starts the block.
    TTC img(2, 3, true);
    fillTagged(img);
    EXPECT_EQ(wordAtOffset(img, 0), tag(0, 2));
    EXPECT_EQ(wordAtOffset(img, 4), tag(1, 2));
    EXPECT_EQ(wordAtOffset(img, 8), tag(0, 1));
    EXPECT_EQ(wordAtOffset(img, 16), tag(0, 0));
    EXPECT_EQ(img.seek(1, 0), img.m_pBuffer + 20);
}

TEST(TTC, CreationAndResize) {
    // Sides below 1 count as 1.
    TTC zero(0, 0, true);
    EXPECT_TRUE(zero.isEnable());
    EXPECT_EQ(zero.m_dwWidth, 1);
    EXPECT_EQ(zero.m_dwHeight, 1);
    TTC narrow(-3, 5, false);
    EXPECT_EQ(narrow.m_dwWidth, 1);
    EXPECT_EQ(narrow.m_dwHeight, 5);
    EXPECT_FALSE(narrow.m_makeDC);
    EXPECT_EQ(narrow.dc(), nullptr);
    EXPECT_TRUE(narrow.isEnable());

    TTC empty;
    EXPECT_TRUE(empty.m_makeDC);
    EXPECT_FALSE(empty.isEnable());
    TTC noDC(false);
    EXPECT_FALSE(noDC.m_makeDC);

    // The same size keeps the pixels; another size gives a new zero-filled section.
    TTC img(3, 2, true);
    fillTagged(img);
    const uint8_t* before = img.m_pBuffer;
    EXPECT_TRUE(img.Resize(3, 2));
    EXPECT_EQ(img.m_pBuffer, before);
    EXPECT_EQ(img.getColor(2, 1), tag(2, 1));
    EXPECT_TRUE(img.Resize(sSize{2, 3}));
    EXPECT_EQ(img.m_dwWidth, 2);
    EXPECT_EQ(img.m_dwHeight, 3);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 2; ++x) EXPECT_EQ(img.getColor(x, y), 0u);
    EXPECT_EQ(img.m_pTable[0], 4 * 2 * 2);

    // Too large a block is refused and leaves the image empty.
    EXPECT_FALSE(img.Resize(50000, 50000));
    EXPECT_FALSE(img.isEnable());
    EXPECT_EQ(img.dc(), nullptr);
}

TEST(TTC, MakeDCAndFreeMembers) {
    TTC img(2, 2, false);
    fillTagged(img);
    EXPECT_EQ(img.dc(), nullptr);
    // Without a context it is made anew (the pixels go).
    EXPECT_TRUE(img.makeDC(2, 2));
    ASSERT_NE(img.dc(), nullptr);
    EXPECT_TRUE(img.m_makeDC);
    EXPECT_EQ(img.getColor(1, 1), 0u);
    // With one and the same size nothing changes.
    fillTagged(img);
    platform::MemoryDC* dc = img.dc();
    EXPECT_TRUE(img.makeDC(2, 2));
    EXPECT_EQ(img.dc(), dc);
    EXPECT_EQ(img.getColor(1, 1), tag(1, 1));
    EXPECT_TRUE(img.makeDC(3, 1));
    EXPECT_EQ(img.m_dwWidth, 3);

    img.freeMembers();
    EXPECT_FALSE(img.isEnable());
    EXPECT_EQ(img.m_pBuffer, nullptr);
    EXPECT_EQ(img.m_pTable, nullptr);
    EXPECT_EQ(img.dc(), nullptr);
    EXPECT_FALSE(img.m_hBitmap);
    EXPECT_EQ(img.m_hOldHandle, nullptr);
    EXPECT_EQ(img.m_dwWidth, 0);
}

// Routines of the plain image that step rows by getSkipLineSize or address them through the
// row table map (x, y) to (x, y) whatever the row order of either image.
TEST(TTC, PlainImageRoutinesWorkAcrossRowOrders) {
    TMTC src(3, 2);
    fillTagged(src);
    TTC dst(4, 3, true);
    dst.fillAll(0x11111111);
    const fptrPixelPut4core copyWord = [](psBGRA d, uint32_t col, uint32_t) {
        std::memcpy(static_cast<void*>(d), &col, 4);
    };
    // Source box (1, 0, 2, 2) to (2, 1): dst(2 + i, 1 + j) = src(1 + i, j).
    ASSERT_TRUE(src.bltPartEx2(dst, 1, 0, 2, 2, 2, 1, 255, copyWord));
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < 4; ++x) {
            const bool in = x >= 2 && y >= 1;
            EXPECT_EQ(dst.getColor(x, y), in ? tag(x - 1, y - 1) : 0x11111111u) << x << "," << y;
        }
    }
    // And back from the display image into a plain one, through copyArea (row table) and the
    // full-alpha blit.
    TTC tsrc(2, 2, true);
    fillTagged(tsrc);
    TMTC back(2, 2);
    ASSERT_TRUE(tsrc.pv11_Blt(back, 0, 0, 255));
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 2; ++x) EXPECT_EQ(back.getColor(x, y), tag(x, y));
    TMTC back2(2, 2);
    ASSERT_TRUE(tsrc.bltPartEx2(back2, 0, 0, 2, 2, 0, 0, 255, copyWord));
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 2; ++x) EXPECT_EQ(back2.getColor(x, y), tag(x, y));
    // flipTB walks rows by the skip: row 0 and row 1 exchange.
    tsrc.flipTB();
    EXPECT_EQ(tsrc.getColor(1, 0), tag(1, 1));
    EXPECT_EQ(tsrc.getColor(0, 1), tag(0, 0));
}

TEST(TTC, CopiesToDeviceContextsKeepTheTopRowOnTop) {
    TTC img(2, 3, true);
    fillTagged(img);
    platform::MemoryDeviceContext dc(4, 4, 0x5);
    img.Flip2HDC(dc, 1, 1);
    EXPECT_EQ(dc.drawCalls(), 1);
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 4; ++x) {
            const bool in = x >= 1 && x < 3 && y >= 1;
            EXPECT_EQ(dc.pixel(x, y), in ? tag(x - 1, y - 1) : 0x5u) << x << "," << y;
        }
    }
    platform::MemoryDeviceContext canvas(2, 3);
    img.Flip2Canvas(canvas, 0, -1);
    EXPECT_EQ(canvas.pixel(0, 0), tag(0, 1));
    EXPECT_EQ(canvas.pixel(1, 1), tag(1, 2));
    EXPECT_EQ(canvas.pixel(1, 2), 0u);
    // bltDIB of the plain image hands the rows over the same way.
    platform::MemoryDeviceContext dib(2, 3);
    EXPECT_EQ(img.bltDIB(dib, 0, 0), 3);
    EXPECT_EQ(dib.pixel(0, 0), tag(0, 0));
    EXPECT_EQ(dib.pixel(1, 2), tag(1, 2));

    // One display image copied into another's device context, clipped at its edges.
    TTC other(3, 2, true);
    img.Flip2HDC(*other.dc(), 2, -1);
    EXPECT_EQ(other.getColor(2, 0), tag(0, 1));
    EXPECT_EQ(other.getColor(2, 1), tag(0, 2));
    EXPECT_EQ(other.getColor(1, 0), 0u);

    // An empty image draws nothing.
    TTC empty;
    platform::MemoryDeviceContext none(2, 2);
    empty.Flip2HDC(none, 0, 0);
    EXPECT_EQ(none.drawCalls(), 0);
}

TEST(TTC, FlipToWindowPlainOrStretched) {
    TTC img(2, 2, true);
    fillTagged(img);
    struct Case {
        int32_t cw, ch;
        bool autosize;
        int32_t x, y;
        // Expected canvas: the source pixel (sx, sy) at each canvas pixel, -1 for untouched.
        std::vector<std::vector<std::pair<int, int>>> rows;
    };
    using P = std::pair<int, int>;
    const P no{-1, -1};
    const Case cases[] = {
        // The client area of the image's size: a plain copy to (0, 0), x and y ignored.
        {2, 2, true, 5, 5, {{P{0, 0}, P{1, 0}}, {P{0, 1}, P{1, 1}}}},
        // Twice the size: each pixel doubled (column i takes i x 2 div 4).
        {4,
         4,
         true,
         0,
         0,
         {{P{0, 0}, P{0, 0}, P{1, 0}, P{1, 0}},
          {P{0, 0}, P{0, 0}, P{1, 0}, P{1, 0}},
          {P{0, 1}, P{0, 1}, P{1, 1}, P{1, 1}},
          {P{0, 1}, P{0, 1}, P{1, 1}, P{1, 1}}}},
        // 3 x 1: columns 0, 2 div 3 = 0, 4 div 3 = 1; the row 0.
        {3, 1, true, 0, 0, {{P{0, 0}, P{0, 0}, P{1, 0}}}},
        // Without autosize: plainly at (1, 0) whatever the client size.
        {3, 3, false, 1, 0, {{no, P{0, 0}, P{1, 0}}, {no, P{0, 1}, P{1, 1}}, {no, no, no}}},
    };
    for (const Case& c : cases) {
        platform::MemoryDrawTarget win(c.cw, c.ch, 7);
        img.Flip2HWND(win, c.x, c.y, c.autosize);
        EXPECT_EQ(win.canvas().drawCalls(), 1);
        for (int32_t y = 0; y < c.ch; ++y) {
            for (int32_t x = 0; x < c.cw; ++x) {
                const P s = c.rows[size_t(y)][size_t(x)];
                const uint32_t want = s.first < 0 ? 7u : tag(s.first, s.second);
                EXPECT_EQ(win.canvas().pixel(x, y), want)
                    << c.cw << "x" << c.ch << " at " << x << "," << y;
            }
        }
    }
    // Shrinking 4 x 1 onto 2 x 1 takes columns 0 and 2; the paint box and image control
    // forms do the same.
    TTC wide(4, 1, true);
    fillTagged(wide);
    platform::MemoryDrawTarget pb(2, 1);
    wide.Flip2PAINTBOX(pb, 0, 0, true);
    EXPECT_EQ(pb.canvas().pixel(0, 0), tag(0, 0));
    EXPECT_EQ(pb.canvas().pixel(1, 0), tag(2, 0));
    platform::MemoryDrawTarget ic(2, 1);
    wide.Flip2IMAGE(ic, 0, 0, true);
    EXPECT_EQ(ic.canvas().pixel(1, 0), tag(2, 0));
}

TEST(TTC, CopyFromAPictureWithRasterOperations) {
    platform::MemoryBitmap pic(2, 2, 32);
    pic.setPixel(0, 0, 0xFF0000F0);
    pic.setPixel(1, 0, 0x12345678);
    pic.setPixel(0, 1, 0x0F0F0F0F);
    pic.setPixel(1, 1, 0x80808080);
    struct Case {
        uint32_t rop;
        uint32_t want(uint32_t s, uint32_t d) const {
            switch (rop) {
                case platform::SRCCOPY:
                    return s;
                case platform::SRCINVERT:
                    return s ^ d;
                case platform::SRCAND:
                    return s & d;
                case platform::SRCPAINT:
                    return s | d;
                case platform::NOTSRCCOPY:
                    return ~s;
                case platform::BLACKNESS:
                    return 0;
                default:
                    return 0xFFFFFFFF;  // WHITENESS
            }
        }
    };
    const Case cases[] = {{platform::SRCCOPY},  {platform::SRCINVERT},  {platform::SRCAND},
                          {platform::SRCPAINT}, {platform::NOTSRCCOPY}, {platform::BLACKNESS},
                          {platform::WHITENESS}};
    const uint32_t d = 0x3C3C3CC3;
    for (const Case& c : cases) {
        TTC img(3, 3, true);
        img.fillAll(d);
        ASSERT_TRUE(img.copy(pic, sPos{1, 1}, c.rop));
        for (int32_t y = 0; y < 3; ++y) {
            for (int32_t x = 0; x < 3; ++x) {
                const bool in = x >= 1 && y >= 1;
                const uint32_t want = in ? c.want(pic.pixel(x - 1, y - 1), d) : d;
                EXPECT_EQ(img.getColor(x, y), want) << std::hex << c.rop << " " << x << "," << y;
            }
        }
    }
    // A 24-bit picture is switched to 32 bits (its fourth bytes 0) and stays so; the copy is
    // clipped at the image's edge.
    platform::MemoryBitmap rgb(2, 1, 24);
    rgb.setPixel(0, 0, 0x00ABCDEF);
    rgb.setPixel(1, 0, 0x00123456);
    TTC img(2, 2, true);
    ASSERT_TRUE(img.copy(rgb, -1, 1, platform::SRCCOPY));
    EXPECT_EQ(rgb.bitsPerPixel(), 32);
    EXPECT_EQ(img.getColor(0, 1), 0x00123456u);
    EXPECT_EQ(img.getColor(1, 1), 0u);
    // Without a device context nothing happens.
    TTC noDC(2, 2, false);
    EXPECT_FALSE(noDC.copy(pic, 0, 0, platform::SRCCOPY));
    EXPECT_EQ(noDC.getColor(0, 0), 0u);
}

TEST(TTC, DrawFrame) {
    const uint32_t bg = 0xFF777777;
    struct Case {
        sBox box;
        std::set<std::pair<int32_t, int32_t>> want;
    };
    const Case cases[] = {
        // 3 x 3 at (1, 1): the ring round (2, 2).
        {{1, 1, 3, 3}, {{1, 1}, {2, 1}, {3, 1}, {1, 2}, {3, 2}, {1, 3}, {2, 3}, {3, 3}}},
        // One row high, two wide.
        {{0, 0, 2, 1}, {{0, 0}, {1, 0}}},
        // Partly outside: only what lies inside.
        {{-1, 3, 3, 3}, {{0, 3}, {1, 3}, {1, 4}}},
        // Empty boxes draw nothing.
        {{1, 1, 0, 3}, {}},
        {{1, 1, 2, -1}, {}},
    };
    for (const Case& c : cases) {
        TTC img(5, 5, true);
        img.fillAll(bg);
        ASSERT_TRUE(img.drawFrame(c.box, 0x00332211));
        EXPECT_EQ(marked(img, bg), c.want) << c.box.x << "," << c.box.y;
        // The platform colour 0x00BBGGRR lands as the word 0x00RRGGBB, alpha 0.
        for (const auto& p : c.want) EXPECT_EQ(img.getColor(p.first, p.second), 0x00112233u);
    }
    // The rectangle form: right column and bottom row excluded.
    TTC img(4, 4, true);
    img.fillAll(bg);
    ASSERT_TRUE(img.drawFrame(sRect{0, 0, 2, 3}, 0x000000FF));
    const std::set<std::pair<int32_t, int32_t>> want = {{0, 0}, {1, 0}, {0, 1},
                                                        {1, 1}, {0, 2}, {1, 2}};
    EXPECT_EQ(marked(img, bg), want);
    EXPECT_EQ(img.getColor(0, 0), 0x00FF0000u);
    TTC noDC(2, 2, false);
    EXPECT_FALSE(noDC.drawFrame(sBox{0, 0, 2, 2}, 0));
}

TEST(TTC, FillTriangle) {
    const uint32_t bg = 0xFFFFFFFF;
    struct Case {
        sPos pts[3];
        std::vector<std::pair<int32_t, int32_t>> spans;  // per row y: x from first to second
    };
    const Case cases[] = {
        // Legs of 5 pixels along the top and the left edge.
        {{{0, 0}, {4, 0}, {0, 4}}, {{0, 4}, {0, 3}, {0, 2}, {0, 1}, {0, 0}, {-1, -1}}},
        // The same turned: the right angle at the bottom right.
        {{{4, 0}, {4, 4}, {0, 4}}, {{4, 4}, {3, 4}, {2, 4}, {1, 4}, {0, 4}, {-1, -1}}},
        // A flat one: a single row.
        {{{1, 2}, {3, 2}, {5, 2}}, {{-1, -1}, {-1, -1}, {1, 5}, {-1, -1}, {-1, -1}, {-1, -1}}},
    };
    for (const Case& c : cases) {
        TTC img(6, 6, true);
        img.fillAll(bg);
        ASSERT_TRUE(img.fillTriangle(c.pts, 0x00563412));
        std::set<std::pair<int32_t, int32_t>> want;
        for (int32_t y = 0; y < 6; ++y)
            for (int32_t x = c.spans[size_t(y)].first; x >= 0 && x <= c.spans[size_t(y)].second;
                 ++x)
                want.insert({x, y});
        EXPECT_EQ(marked(img, bg), want) << c.pts[0].X << "," << c.pts[0].Y;
        for (const auto& p : want) EXPECT_EQ(img.getColor(p.first, p.second), 0x00123456u);
        // The pen and brush selected before are back.
        EXPECT_EQ(img.dc()->pen().color, 0x000000u);
        EXPECT_EQ(img.dc()->brush().color, 0xFFFFFFu);
    }
}

TEST(TTC, DrawTextDefaultFlagsRightAlignCentreAndEllipsis) {
    ProbeFont font;
    const uint32_t bg = 0xFFFFFFFF;
    struct Case {
        std::string text;
        uint32_t frmt;
        sBox box;
        // The columns (x) of full glyphs and of dots, on rows worked from the box.
        std::vector<int32_t> bars, dots;
        int32_t top;  // the line's top row
    };
    const Case cases[] = {
        // Width 8 in a box 20 wide: right-aligned at 20 - 8 = 12; line 4 high in a box 8 high:
        // top (8 - 4) div 2 = 2.
        {"ab", 0, {0, 0, 20, 8}, {12, 16}, {}, 2},
        // Width 32 does not fit 20: "abc" (12) + "..." (6) = 18 fits, "abcd..." (22) does not;
        // right-aligned at 2.
        {"abcdefgh", 0, {0, 0, 20, 8}, {2, 6, 10}, {14, 16, 18}, 2},
        // A box 7 high: top (7 - 4) div 2 = 1; the box moved to x 3.
        {"a", 0, {3, 0, 10, 7}, {9}, {}, 1},
        // Explicit flags: left, top, single line, no ellipsis: clipped at the box's right edge.
        {"abcdefgh", platform::DT_SINGLELINE, {0, 0, 10, 8}, {0, 4, 8}, {}, 0},
        // Centred across: (20 - 8) div 2 = 6.
        {"ab", platform::DT_SINGLELINE | platform::DT_CENTER, {0, 0, 20, 8}, {6, 10}, {}, 0},
        // At the bottom: top 8 - 4 = 4.
        {"a", platform::DT_SINGLELINE | platform::DT_BOTTOM, {0, 0, 20, 8}, {0}, {}, 4},
    };
    for (const Case& c : cases) {
        TTC img(24, 10, true);
        img.fillAll(bg);
        img.dc()->setTextColor(0x000000FF);
        ASSERT_TRUE(img.drawText(font, c.box, c.text, c.frmt));
        std::set<std::pair<int32_t, int32_t>> want;
        for (int32_t x : c.bars)
            for (int32_t y = c.top; y < c.top + 3; ++y) want.insert({x, y});
        for (int32_t x : c.dots) want.insert({x, c.top + 2});
        EXPECT_EQ(marked(img, bg), want) << c.text << " " << c.frmt;
        for (const auto& p : want) EXPECT_EQ(img.getColor(p.first, p.second), 0x00FF0000u);
        // The font and the background mode selected before are back.
        EXPECT_EQ(img.dc()->font(), nullptr);
        EXPECT_EQ(img.dc()->bkMode(), platform::OPAQUE);
    }
}

TEST(TTC, DrawTextLinesAndTheBoxFont) {
    // Lines broken at LF and CR LF, stacked from the top; the box font draws each character as
    // the outline of its cell less the last column; blanks draw nothing.
    platform::BoxGlyphFont font(4, 3, 1);
    TTC img(12, 10, true);
    img.fillAll(0xFFFFFFFF);
    ASSERT_TRUE(img.drawText(font, sBox{0, 0, 12, 10}, "a\r\n b", platform::DT_NOCLIP));
    std::set<std::pair<int32_t, int32_t>> want;
    // 'a': columns 0..2, rows 0..3 (baseline 3, descent 1): the ring of that 3 x 4 cell.
    for (int32_t x = 0; x <= 2; ++x) want.insert({x, 0}), want.insert({x, 3});
    for (int32_t y = 1; y <= 2; ++y) want.insert({0, y}), want.insert({2, y});
    // ' b' on the second line (rows 4..7): the b at x 4.
    for (int32_t x = 4; x <= 6; ++x) want.insert({x, 4}), want.insert({x, 7});
    for (int32_t y = 5; y <= 6; ++y) want.insert({4, y}), want.insert({6, y});
    EXPECT_EQ(marked(img, 0xFFFFFFFF), want);

    // Word breaking: "aa bb" is 20 wide in a box 12 wide, so "bb" goes to the next line.
    TTC wrap(12, 10, true);
    wrap.fillAll(0xFFFFFFFF);
    ProbeFont probe;
    ASSERT_TRUE(wrap.drawText(probe, sBox{0, 0, 12, 10}, "aa bb", platform::DT_WORDBREAK));
    std::set<std::pair<int32_t, int32_t>> wantWrap;
    for (int32_t x : {0, 4})
        for (int32_t y = 0; y < 3; ++y) wantWrap.insert({x, y}), wantWrap.insert({x, y + 4});
    EXPECT_EQ(marked(wrap, 0xFFFFFFFF), wantWrap);

    // Without a device context nothing is drawn.
    TTC noDC(4, 4, false);
    EXPECT_FALSE(noDC.drawText(probe, sBox{0, 0, 4, 4}, "a", 0));
}

TEST(TTC, OpaqueTextFillsTheLineCell) {
    ProbeFont font;
    TTC img(10, 6, true);
    img.fillAll(0xFFFFFFFF);
    platform::MemoryDC& dc = *img.dc();
    dc.selectFont(&font);
    dc.setBkColor(0x00FF0000);  // blue
    dc.setTextColor(0x00000000);
    // Opaque is the context's default: the cell of "a." (x 0..5, rows 0..3) is blue, then the
    // glyphs are drawn over it.
    EXPECT_EQ(dc.drawText("a.", TRect{0, 0, 10, 6}, platform::DT_LEFT), 4);
    for (int32_t y = 0; y < 6; ++y) {
        for (int32_t x = 0; x < 10; ++x) {
            uint32_t want = 0xFFFFFFFF;
            if (x < 6 && y < 4) want = 0x000000FF;
            if ((x == 0 && y < 3) || (x == 4 && y == 2)) want = 0;
            EXPECT_EQ(img.getColor(x, y), want) << x << "," << y;
        }
    }
}

TEST(GlyphDraw, Utf8ToCodePoints) {
    EXPECT_EQ(platform::utf8ToCodePoints("a\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80"),
              std::u32string(U"a\u00E9\u3042\U0001F600"));
    // A lone continuation byte, an overlong form and a cut sequence each give U+FFFD per byte.
    EXPECT_EQ(platform::utf8ToCodePoints("\x80"), std::u32string(U"\uFFFD"));
    EXPECT_EQ(platform::utf8ToCodePoints("\xC0\x80"), std::u32string(U"\uFFFD\uFFFD"));
    EXPECT_EQ(platform::utf8ToCodePoints("x\xE3\x81"), std::u32string(U"x\uFFFD\uFFFD"));
}

TEST(TTC, DrawTextWithAnOutlineFontDrawsOneGlyphPerCodePoint) {
    auto font = platform::FreeTypeFont::open({"IPAGothic", -32, 400, false});
    if (!font || !font->hasGlyph(U'\U00020B9F')) GTEST_SKIP() << "IPAGothic is not installed";
    // U+20B9F, outside the basic plane: four bytes of UTF-8, one glyph.
    const std::string text = "\xF0\xA0\xAE\x9F";
    TTC img(40, 40, true);
    img.fillAll(0xFFFFFFFF);
    img.dc()->setTextColor(0x00000000);
    ASSERT_TRUE(img.drawText(*font, sBox{0, 0, 40, 40}, text, platform::DT_SINGLELINE));
    // Every pixel of the glyph's bitmap with some coverage, its corner at the origin from the
    // pen on the baseline (the ascent below the box's top).
    platform::GlyphMetrics m;
    std::vector<uint8_t> bits;
    ASSERT_TRUE(font->getGlyph(U'\U00020B9F', m, bits));
    const size_t stride = (m.gmBlackBoxX + 3) / 4 * 4;
    std::set<std::pair<int32_t, int32_t>> want;
    for (uint32_t y = 0; y < m.gmBlackBoxY; ++y) {
        for (uint32_t x = 0; x < m.gmBlackBoxX; ++x) {
            if (bits[y * stride + x] != 0) {
                want.insert({m.gmptGlyphOrigin.X + int32_t(x),
                             font->ascent() - m.gmptGlyphOrigin.Y + int32_t(y)});
            }
        }
    }
    EXPECT_FALSE(want.empty());
    EXPECT_EQ(marked(img, 0xFFFFFFFF), want);
}
