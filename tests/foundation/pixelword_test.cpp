/*
 * Checks that pixel words are stored and loaded in a fixed byte order at unaligned addresses, and
 * that a fill stays within its count.
 */
#include "foundation/pixelword.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(PixelWord, LoadAndStoreAtAnyByteAddressAreLittleEndian) {
    uint8_t buf[9] = {0};
    // Offset 1: not aligned for a word.
    storeWord(buf + 1, 0x44332211u);
    EXPECT_EQ(buf[0], 0);
    EXPECT_EQ(buf[1], 0x11);  // B
    EXPECT_EQ(buf[2], 0x22);  // G
    EXPECT_EQ(buf[3], 0x33);  // R
    EXPECT_EQ(buf[4], 0x44);  // A
    EXPECT_EQ(buf[5], 0);
    EXPECT_EQ(loadWord(buf + 1), 0x44332211u);
    // Reads the bytes 22 33 44 00, so the zero behind the word becomes the top byte.
    EXPECT_EQ(loadWord(buf + 2), 0x00443322u);
}

TEST(PixelWord, FillWordsWritesExactlyNPixels) {
    struct Case {
        int64_t n;
        int32_t written;  // pixels changed
    };
    const Case cases[] = {{0, 0}, {-3, 0}, {1, 1}, {3, 3}};
    for (const Case& c : cases) {
        // Pixel 0 and pixel 4 are guards: even n = 3 fills only pixels 1 to 3.
        uint8_t buf[4 * 5];
        for (uint8_t& b : buf) b = 0xEE;
        fillWords(buf + 4, c.n, 0x01020304u);
        for (int32_t i = 0; i < 5; ++i) {
            const bool inside = i >= 1 && i <= c.written;
            EXPECT_EQ(loadWord(buf + 4 * i), inside ? 0x01020304u : 0xEEEEEEEEu)
                << "n " << c.n << " pixel " << i;
        }
    }
}

}  // namespace
