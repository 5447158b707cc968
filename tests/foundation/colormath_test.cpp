/*
 * Pins the per-pixel colour helpers to hand-worked integers: the grey weighting, the squared
 * distance, the red and blue swaps and the conversions between three-byte and four-byte pixels.
 * Words are read with byte 0 as the lowest byte, so exchanging bytes 0 and 2 turns RGBA order into
 * BGRA order and back. Each test builds its own data and depends on no other.
 */
#include "foundation/colormath.h"

#include <gtest/gtest.h>

namespace {

TEST(ColorMath, CalcGray) {
    struct Case {
        uint8_t r, g, b;
        uint32_t want;
    } cases[] = {
        {255, 255, 255, 255},  // 65536 x 255 >> 16
        {0, 0, 0, 0},
        {255, 0, 0, 76},   // 4996725 >> 16
        {0, 255, 0, 149},  // 9809595 >> 16
        {0, 0, 255, 29},   // 1905360 >> 16
        // 1959500 + 5770350 + 1494400 = 9224250; >> 16 = 140.
        {100, 150, 200, 140},
    };
    for (const auto& c : cases) {
        // The record is filled in B, G, R, A order, and both calls must give the same grey, so the
        // alpha 0x33 must not leak into the sum.
        EXPECT_EQ(calcGray(sBGRA{c.b, c.g, c.r, 0x33}), c.want);
        EXPECT_EQ(calcGrayRGB(c.r, c.g, c.b), c.want);
    }
}

TEST(ColorMath, ColorDistance2) {
    EXPECT_EQ(colorDistance2(0x00000000, 0x00FFFFFF), 3u * 255 * 255);
    EXPECT_EQ(colorDistance2(0xFF000000, 0x00000000), 0u);  // alpha ignored
    // Bytes (10, 20, 30) and (13, 16, 30): 9 + 16 + 0.
    EXPECT_EQ(colorDistance2(0x001E140A, 0x771E100D), 25u);
}

TEST(ColorMath, SwapRedAndBlue) {
    EXPECT_EQ(swapRB(0x11223344), 0x11443322u);
    EXPECT_EQ(swapRB2(0x11223344), 0x11443322u);
    uint32_t c = 0xAABBCCDD;
    swapRBVar(c);
    EXPECT_EQ(c, 0xAADDCCBBu);
    swapRBVar(c);
    EXPECT_EQ(c, 0xAABBCCDDu);
}

TEST(ColorMath, ThreeByteSwaps) {
    const uint8_t src[3] = {1, 2, 3};
    uint8_t dst[3] = {};
    bgrToRgb(dst, src);
    EXPECT_EQ(dst[0], 3);
    EXPECT_EQ(dst[1], 2);
    EXPECT_EQ(dst[2], 1);
    // Source and destination are the same array, so both outer bytes must be read before either is
    // written; otherwise one value would end up in both places.
    rgbToBgr(dst, dst);  // in place
    EXPECT_EQ(dst[0], 1);
    EXPECT_EQ(dst[2], 3);
}

TEST(ColorMath, Expand24To32KeepsFourthByte) {
    const uint8_t src[6] = {1, 2, 3, 4, 5, 6};
    uint8_t dst[8];
    for (auto& b : dst) b = 0xEE;
    expand24to32(dst, src, 2);
    const uint8_t want[8] = {1, 2, 3, 0xEE, 4, 5, 6, 0xEE};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(dst[i], want[i]) << i;
}

TEST(ColorMath, Pack32To24DropsFourthByte) {
    const uint8_t src[8] = {1, 2, 3, 9, 4, 5, 6, 9};
    // Two pixels pack into 6 bytes; the seventh is a guard that exposes a write past the end.
    uint8_t dst[7];
    for (auto& b : dst) b = 0xEE;
    pack32to24(dst, src, 2);
    const uint8_t want[7] = {1, 2, 3, 4, 5, 6, 0xEE};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(dst[i], want[i]) << i;
}

TEST(ColorMath, RgbaRecordByteOrder) {
    const sRGBA c = sRGBA::fromWord(0x44332211);
    EXPECT_EQ(c.R, 0x11);
    EXPECT_EQ(c.G, 0x22);
    EXPECT_EQ(c.B, 0x33);
    EXPECT_EQ(c.A, 0x44);
    // swapRB turns an sRGBA word into the sBGRA word of the same colour.
    const sBGRA p = sBGRA::fromWord(swapRB(c.word()));
    EXPECT_EQ(p.R, 0x11);
    EXPECT_EQ(p.B, 0x33);
    EXPECT_EQ(p.A, 0x44);
}

}  // namespace
