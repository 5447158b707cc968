#include "paint/tipgeometry.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(TipGeometry, RoundUp8StaysInsideTheInt32Range) {
    const struct {
        int64_t v;
        int32_t want;
    } cases[] = {
        {0, 0},
        {1, 8},
        {8, 8},
        {9, 16},
        {-5, 0},  // (-5 + 7) & ~7
        {INT32_MAX, INT32_MAX & ~7},
        {int64_t(1) << 40, INT32_MAX & ~7},
    };
    for (const auto& c : cases) EXPECT_EQ(roundUp8(c.v), c.want) << c.v;
}

TEST(TipGeometry, ToTipFrameTurnsStretchesAndRoundsDown) {
    const struct {
        int64_t dx, dy;
        int32_t fsin, fcos;
        int64_t q;
        int64_t u, v;
    } cases[] = {
        // 30 degrees (sin 0.5, cos 0xDDB4 / 65536), the second axis doubled: one pixel along
        // x turns to (cos, sin) and sin doubles to one pixel.
        {0x10000, 0, 0x8000, 0xDDB4, 0x20000, 0xDDB4, 0x10000},
        // A pixel along y: u = -sin, v = cos x 2.
        {0, 0x10000, 0x8000, 0xDDB4, 0x20000, -0x8000, 2 * 0xDDB4},
        // -1 x 0.5 = -0.5 units rounds down to -1, and stays -1 through q = 1.
        {-1, 0, 0x8000, 0x10000, 0x10000, -1, -1},
        // 16384 pixels turned by 90 degrees and stretched 4 times: 2^32, beyond 32 bits.
        {0x40000000, 0, 0x10000, 0, 0x40000, 0, int64_t(1) << 32},
    };
    for (const auto& c : cases) {
        int64_t u = 0;
        int64_t v = 0;
        toTipFrame(c.dx, c.dy, c.fsin, c.fcos, c.q, u, v);
        EXPECT_EQ(u, c.u) << c.dx << "," << c.dy;
        EXPECT_EQ(v, c.v) << c.dx << "," << c.dy;
    }
    // The first factor is held to +-2^32 (65536 pixels).
    EXPECT_EQ(tipMul(int64_t(1) << 40, 0x10000), int64_t(1) << 32);
    EXPECT_EQ(tipMul(-(int64_t(1) << 40), 0x20000), -(int64_t(1) << 33));
}

TEST(TipGeometry, PixelFrameMovesTheTipIntoTheMap) {
    const struct {
        sSize half;
        sSize pixels;
        TPoint center;
        sRect rect;
    } cases[] = {
        // Half extents 2 x 0.5 pixels around (0.5, 0.5): x spans -1.5 .. 2.5, the pixels -2 .. 2
        // (5 of them), so everything moves 2 pixels right; y spans 0 .. 1, one pixel, unmoved.
        {{0x20000, 0x8000}, {5, 1}, {0x28000, 0x8000}, {0x8000, 0, 0x48000, 0x10000}},
        // A quarter pixel: 0.25 .. 0.75 lies inside the first pixel.
        {{0x4000, 0x4000}, {1, 1}, {0x8000, 0x8000}, {0x4000, 0x4000, 0xC000, 0xC000}},
        // Three pixels by 1.25: -2.5 .. 3.5 is the pixels -3 .. 3 (7), moved 3 right; -0.75 ..
        // 1.75 is -1 .. 1 (3), moved 1 down.
        {{0x30000, 0x14000}, {7, 3}, {0x38000, 0x18000}, {0x8000, 0x4000, 0x68000, 0x2C000}},
    };
    for (const auto& c : cases) {
        TPoint center;
        sRect rect;
        sSize pixels;
        tipPixelFrame(c.half, center, rect, pixels);
        EXPECT_EQ(pixels.x, c.pixels.x) << c.half.x;
        EXPECT_EQ(pixels.y, c.pixels.y) << c.half.y;
        EXPECT_EQ(center.X, c.center.X) << c.half.x;
        EXPECT_EQ(center.Y, c.center.Y) << c.half.y;
        EXPECT_EQ(rect.x0, c.rect.x0) << c.half.x;
        EXPECT_EQ(rect.y0, c.rect.y0) << c.half.y;
        EXPECT_EQ(rect.x1, c.rect.x1) << c.half.x;
        EXPECT_EQ(rect.y1, c.rect.y1) << c.half.y;
    }
    // The largest half extent still counts its pixels: floor(0.5 - 32767.99...) = -32768 to
    // ceil(0.5 + 32767.99...) = 32769.
    TPoint center;
    sRect rect;
    sSize pixels;
    tipPixelFrame({INT32_MAX & ~7, 0}, center, rect, pixels);
    EXPECT_EQ(pixels.x, 65537);
    EXPECT_EQ(pixels.y, 1);
}

}  // namespace
