/*
 * Exercises a TMemoryGraphic surface from empty through sizing, pixel access, clipping, copying,
 * blending and drawing onto a device context. Pixels are compared as whole 32-bit words, so a
 * wrong alpha fails just as a wrong colour does. Each test builds its own surfaces, so no state
 * passes between tests and their order does not matter. The copy and draw tests start from
 * sourceBlock, whose pixels carry their own coordinates, so a wrong offset shows up as a wrong
 * word.
 */
#include "ui/memorygraphic.h"

#include <gtest/gtest.h>

#include "graphicprobe.h"

namespace {

// Alpha is the top byte, then red, green and blue: 0xFF102030 is alpha 255, red 16, green 32, blue
// 48.
TColor32 word(uint32_t w) {
    return TColor32::fromWord(w);
}

TEST(MemoryGraphic, EmptySurfaceDrawsNothing) {
    TMemoryGraphic g;
    EXPECT_FALSE(g.Prepared());
    EXPECT_EQ(g.Width(), 0);
    EXPECT_EQ(g.Color().word(), cWhiteClear32.word());
    // With no pixels there is no edge pixel to fall back on, so the read gives 0.
    EXPECT_EQ(g.GetPixel(0, 0).word(), 0u);
    EXPECT_EQ(g.GetScanLine(0), nullptr);
    EXPECT_FALSE(g.GetContains(0, 0));
    EXPECT_FALSE(g.Clear());
    EXPECT_FALSE(g.FillRectangle({0, 0, 1, 1}, cBlack32, blendTake, blendTake));
    // A colour alone sets the background but allocates no pixels.
    TMemoryGraphic tinted(cRed32);
    EXPECT_EQ(tinted.Color().word(), cRed32.word());
    EXPECT_FALSE(tinted.Prepared());
}

TEST(MemoryGraphic, SizesBelowOneBecomeOne) {
    TMemoryGraphic g(0, -4);
    ASSERT_TRUE(g.Prepared());
    EXPECT_EQ(g.Width(), 1);
    EXPECT_EQ(g.Height(), 1);
    EXPECT_EQ(g.GetPixel(0, 0).word(), cWhiteClear32.word());
}

TEST(MemoryGraphic, SetSizeKeepsTheSameSizeAndClearsAnyOther) {
    TMemoryGraphic g(3, 2, cGray32);
    EXPECT_EQ(g.GetPixel(2, 1).word(), cGray32.word());
    // The red pixel is a marker: it survives only if the surface is neither cleared nor
    // reallocated.
    g.SetPixel(1, 1, cRed32);
    EXPECT_TRUE(g.SetSize(3, 2, true));
    EXPECT_EQ(g.GetPixel(1, 1).word(), cRed32.word());
    // A new size clears to the background even when a copy is asked for.
    EXPECT_TRUE(g.SetSize(4, 2, true));
    EXPECT_EQ(g.GetPixel(1, 1).word(), cGray32.word());
    g.SetPixel(0, 0, cRed32);
    g.SetWidth(4);  // unchanged: nothing happens
    EXPECT_EQ(g.GetPixel(0, 0).word(), cRed32.word());
    g.SetHeight(5);
    EXPECT_EQ(g.Width(), 4);
    EXPECT_EQ(g.Height(), 5);
    EXPECT_EQ(g.GetPixel(0, 0).word(), cGray32.word());
}

// In 32 bits 50000 x 50000 x 4 would wrap to 1410065408, which is under the limit, so this size
// also catches a check made on a wrapped product.
TEST(MemoryGraphic, TooLargeASizeIsRefused) {
    TMemoryGraphic g(2, 2);
    // 50000 x 50000 x 4 bytes is far beyond the 0x7FFFFFFF bytes one surface may hold.
    EXPECT_FALSE(g.SetSize(50000, 50000));
    // The refusal also drops the old 2 x 2 pixels. The later SetSize(2, 2) must therefore allocate
    // again and not take the size as unchanged.
    EXPECT_FALSE(g.Prepared());
    EXPECT_FALSE(g.Clear());
    EXPECT_TRUE(g.SetSize(2, 2));
    EXPECT_TRUE(g.Prepared());
}

TEST(MemoryGraphic, PixelAccess) {
    TMemoryGraphic g(3, 2, cNone32);
    g.SetPixel(2, 1, cBlue32);
    // Writes are dropped, not moved to the nearest edge as reads are: a clamped write here would
    // turn the blue pixel at (2, 1) red.
    g.SetPixel(3, 1, cRed32);   // off the surface: nothing
    g.SetPixel(-1, 0, cRed32);  // nothing
    EXPECT_EQ(g.Seek(2, 1)->word(), cBlue32.word());
    // Row 1 starts 3 pixels after row 0: no gap between rows.
    EXPECT_EQ(g.GetScanLine(1), g.Image() + 3);
    EXPECT_EQ(g.GetScanLine(2), nullptr);
    EXPECT_EQ(g.GetScanLine(-1), nullptr);
    // Off the surface reads the nearest edge pixel.
    EXPECT_EQ(g.GetPixel(7, 9).word(), cBlue32.word());
    EXPECT_EQ(g.GetPixel(-3, -3).word(), 0u);
    EXPECT_TRUE(g.GetContains(2, 1));
    EXPECT_FALSE(g.GetContains(3, 1));
    EXPECT_FALSE(g.GetContains(0, 2));
}

// The source rectangle goes in as s*, and d* is the result expected, which is checked even where
// ok is false.
struct ClipCase {
    const char* what;
    int32_t sx, sy, sw, sh;
    bool ok;
    int32_t dx, dy, dw, dh;
};

TEST(MemoryGraphic, CalcDrawRectClipsToTheSurface) {
    TMemoryGraphic g(10, 8);
    const ClipCase cases[] = {
        {"inside", 2, 3, 4, 2, true, 2, 3, 4, 2},
        {"over the top-left", -3, -1, 5, 4, true, 0, 0, 2, 3},
        {"over the bottom-right", 8, 6, 5, 5, true, 8, 6, 2, 2},
        {"right of the surface", 10, 0, 3, 3, false, 10, 0, 0, 3},
        {"ends at the left edge", -5, 0, 5, 3, false, 0, 0, 0, 3},
        {"no height", 1, 1, 3, 0, false, 1, 1, 3, 0},
    };
    for (const auto& c : cases) {
        // Starting from -1, which no case expects, shows that the outputs are written on failure
        // too.
        int32_t dx = -1, dy = -1, dw = -1, dh = -1;
        EXPECT_EQ(g.CalcDrawRect(c.sx, c.sy, c.sw, c.sh, dx, dy, dw, dh), c.ok) << c.what;
        EXPECT_EQ(dx, c.dx) << c.what;
        EXPECT_EQ(dy, c.dy) << c.what;
        EXPECT_EQ(dw, c.dw) << c.what;
        EXPECT_EQ(dh, c.dh) << c.what;
    }
    TRect r;
    // Right and bottom are exclusive: x from -2 to 4 becomes 0 to 4, and the bottom 12 is cut to
    // the height 8.
    EXPECT_TRUE(g.CalcDrawRect(TRect{-2, 1, 4, 12}, r));
    EXPECT_EQ(r.Left, 0);
    EXPECT_EQ(r.Top, 1);
    EXPECT_EQ(r.Right, 4);
    EXPECT_EQ(r.Bottom, 8);
    int32_t dx, dy, dw, dh;
    // The corners may come in either order: the smaller coordinates (2, 1) become the origin, and
    // the size is 5 - 2 by 6 - 1.
    EXPECT_TRUE(g.CalcDrawRect(TPoint{5, 6}, TPoint{2, 1}, dx, dy, dw, dh));
    EXPECT_EQ(dx, 2);
    EXPECT_EQ(dy, 1);
    EXPECT_EQ(dw, 3);
    EXPECT_EQ(dh, 5);
    TMemoryGraphic empty;
    EXPECT_FALSE(empty.CalcDrawRect(0, 0, 1, 1, dx, dy, dw, dh));
}

// A 3 x 2 block of distinct words 0xFF0000yx.
std::vector<TColor32> sourceBlock() {
    std::vector<TColor32> block;
    for (uint32_t y = 0; y < 2; ++y)
        for (uint32_t x = 0; x < 3; ++x) block.push_back(word(0xFF000000u | (y << 4) | x));
    return block;
}

TEST(MemoryGraphic, CopyClipsBothSides) {
    const std::vector<TColor32> src = sourceBlock();
    TMemoryGraphic g(4, 3, cNone32);
    // DX = -1 moves SX to 1 and leaves 2 columns; only row 2 of the surface remains.
    EXPECT_TRUE(g.Copy(-1, 2, 3, 2, src.data(), 0, 0, 3, 2));
    EXPECT_EQ(g.GetPixel(0, 2).word(), 0xFF000001u);
    EXPECT_EQ(g.GetPixel(1, 2).word(), 0xFF000002u);
    EXPECT_EQ(g.GetPixel(2, 2).word(), 0u);
    EXPECT_EQ(g.GetPixel(0, 1).word(), 0u);
    // SX = -2 moves DX forward by 2 and leaves 1 column.
    EXPECT_TRUE(g.Copy(0, 0, 3, 1, src.data(), -2, 1, 3, 2));
    EXPECT_EQ(g.GetPixel(2, 0).word(), 0xFF000010u);
    EXPECT_EQ(g.GetPixel(1, 0).word(), 0u);
    EXPECT_EQ(g.GetPixel(3, 0).word(), 0u);
    // A start equal to the width, 4 on the surface or 3 in the block, leaves no columns, so the
    // copy reports false.
    EXPECT_FALSE(g.Copy(4, 0, 3, 1, src.data(), 0, 0, 3, 2));
    EXPECT_FALSE(g.Copy(0, 0, 3, 1, src.data(), 3, 0, 3, 2));
    EXPECT_FALSE(g.Copy(0, 0, 3, 1, nullptr, 0, 0, 3, 2));
}

TEST(MemoryGraphic, CopyToClipsBothSides) {
    const std::vector<TColor32> src = sourceBlock();
    TMemoryGraphic g(3, 2);
    ASSERT_TRUE(g.Copy(0, 0, 3, 2, src.data(), 0, 0, 3, 2));
    std::vector<TColor32> dst(4, cNone32);  // a 2 x 2 block
    // From the surface's (1, 0): two columns fit the block from its (1, 1) only one.
    EXPECT_TRUE(g.CopyTo(dst.data(), 1, 1, 3, 3, 2, 2, 1, 0));
    // Index 3 is (1, 1) in a block 2 wide: 1 x 2 + 1. It receives the surface's (1, 0).
    EXPECT_EQ(dst[3].word(), 0xFF000001u);
    EXPECT_EQ(dst[0].word(), 0u);
    EXPECT_EQ(dst[2].word(), 0u);
    EXPECT_FALSE(g.CopyTo(dst.data(), 0, 0, 1, 1, 2, 2, 3, 0));
}

TEST(MemoryGraphic, BlendImageUsesTheSourceAlpha) {
    TMemoryGraphic g(3, 1, cWhite32);
    TMemoryGraphic src(3, 1, cNone32);
    src.SetPixel(0, 0, word(0xFF102030u));
    // 51 / 255 = 0.2: 255 + int(-255 x 0.2) = 204 in each channel.
    src.SetPixel(1, 0, word(0x33000000u));
    ASSERT_TRUE(g.BlendImage(0, 0, 3, 1, src, 0, 0, mixByte, mixByte));
    EXPECT_EQ(g.GetPixel(0, 0).word(), 0xFF102030u);
    // 0xCC is the 204 worked out above. The alpha is mixed at factor 1, not 0.2, so it becomes the
    // source's 51 (0x33).
    EXPECT_EQ(g.GetPixel(1, 0).word(), 0x33CCCCCCu);
    // Alpha 0 leaves the colour; alpha mixes at factor 1 toward 0.
    EXPECT_EQ(g.GetPixel(2, 0).word(), 0x00FFFFFFu);
    EXPECT_FALSE(g.BlendImage(3, 0, 1, 1, src, 0, 0, mixByte, mixByte));
}

TEST(MemoryGraphic, DrawCopiesAPartOntoADeviceContext) {
    const std::vector<TColor32> src = sourceBlock();
    TMemoryGraphic g(3, 2);
    ASSERT_TRUE(g.Copy(0, 0, 3, 2, src.data(), 0, 0, 3, 2));
    // The fill value differs from every source word, so pixels outside the 2 x 2 target can be
    // seen to be untouched.
    platform::MemoryDeviceContext dc(4, 4, 0xDEADBEEF);
    // The last two arguments pick the surface's (1, 0) as the start, so the context's (2, 2)
    // receives the surface's (2, 1), word 0xFF000012.
    EXPECT_TRUE(g.Draw(dc, 1, 1, 2, 2, 1, 0));
    EXPECT_EQ(dc.pixel(1, 1), 0xFF000001u);
    EXPECT_EQ(dc.pixel(2, 1), 0xFF000002u);
    EXPECT_EQ(dc.pixel(1, 2), 0xFF000011u);
    EXPECT_EQ(dc.pixel(2, 2), 0xFF000012u);
    EXPECT_EQ(dc.pixel(0, 0), 0xDEADBEEFu);
    EXPECT_EQ(dc.pixel(3, 3), 0xDEADBEEFu);
    TMemoryGraphic empty;
    EXPECT_FALSE(empty.Draw(dc, 0, 0, 1, 1, 0, 0));
}

}  // namespace
