/*
 * Checks the in-memory bitmap and drawing surface: switching pixels to 32 bits, and copying blocks
 * of 32-bit words in either row order with clipping at the edges.
 */
#include "platform/bitmapsurface.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

TEST(MemoryBitmap, SwitchingTo32BitsClearsTheFourthBytes) {
    platform::MemoryBitmap bmp(2, 1, 24);
    bmp.setPixel(0, 0, 0xFF112233);
    bmp.setPixel(5, 0, 0xFFFFFFFF);         // outside: nothing
    EXPECT_EQ(bmp.scanLine32(0), nullptr);  // not 32-bit yet
    ASSERT_TRUE(bmp.switchTo32());
    EXPECT_EQ(bmp.bitsPerPixel(), 32);
    const uint8_t* line = bmp.scanLine32(0);
    ASSERT_NE(line, nullptr);
    // Bytes lie lowest first, so 0x112233 begins with 0x33. The 0xFF given to setPixel is gone:
    // the fourth byte is zero.
    EXPECT_EQ(line[0], 0x33);
    EXPECT_EQ(line[2], 0x11);
    EXPECT_EQ(line[3], 0);
    EXPECT_EQ(bmp.scanLine32(1), nullptr);
    EXPECT_EQ(bmp.scanLine32(-1), nullptr);

    platform::MemoryBitmap b32(1, 1, 32);
    b32.setPixel(0, 0, 0x80112233);
    ASSERT_TRUE(b32.switchTo32());
    EXPECT_EQ(b32.pixel(0, 0), 0x80112233u);  // already 32-bit: kept
}

TEST(MemoryDeviceContext, DrawsBothRowOrdersAndClips) {
    // A 2 x 2 block, rows of two words each: memory row 0 = {1, 2}, row 1 = {3, 4}.
    const std::vector<uint32_t> words = {1, 2, 3, 4};
    const auto* bits = reinterpret_cast<const uint8_t*>(words.data());

    platform::MemoryDeviceContext dc(3, 3, 9);
    EXPECT_EQ(dc.drawBits32(1, 1, 2, 2, bits, true), 2);
    EXPECT_EQ(dc.pixel(1, 1), 1u);
    EXPECT_EQ(dc.pixel(2, 2), 4u);
    EXPECT_EQ(dc.pixel(0, 0), 9u);

    // Bottom-up: memory row 0 is the bottom row of the picture.
    EXPECT_EQ(dc.drawBits32(-1, 0, 2, 2, bits, false), 2);
    EXPECT_EQ(dc.pixel(0, 0), 4u);
    EXPECT_EQ(dc.pixel(0, 1), 2u);
    EXPECT_EQ(dc.pixel(1, 0), 9u);

    EXPECT_EQ(dc.drawBits32(0, 0, 0, 2, bits, true), 0);
    EXPECT_EQ(dc.drawBits32(0, 0, 2, 2, nullptr, true), 0);
    // The two refused calls, with no width and with no bits, are not counted.
    EXPECT_EQ(dc.drawCalls(), 2);
    // Reading outside gives 0, not the background of 9.
    EXPECT_EQ(dc.pixel(3, 0), 0u);
}
