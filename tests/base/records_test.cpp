#include "base/records.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(Records, PixelBytesAreBlueGreenRedAlphaInMemory) {
    const uint8_t bytes[4] = {0x11, 0x22, 0x33, 0x44};
    sBGRA p;
    std::memcpy(&p, bytes, 4);
    EXPECT_EQ(p.B, 0x11);
    EXPECT_EQ(p.A, 0x44);
    EXPECT_EQ(p.word(), 0x44332211u);
    const sBGRA q = sBGRA::fromWord(0xFF102030u);
    EXPECT_EQ(q.R, 0x10);
    EXPECT_EQ(q.B, 0x30);
}
