/*
 * Pins down how pixels and 32-bit values split into bytes. One test copies raw bytes into a pixel
 * and compares its fields with its packed word; the other reads a value through its word, signed,
 * byte and float views and rebuilds it from the parts. The lowest byte comes first throughout.
 */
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

TEST(Records, LDataReadsTheSameBytesInEveryView) {
    const struct {
        int32_t all;
        uint16_t w0, w1;
        int16_t s0, s1;
        uint8_t b0, b1, b2, b3;
    } cases[] = {
        {0x12345678, 0x5678, 0x1234, 0x5678, 0x1234, 0x78, 0x56, 0x34, 0x12},
        {-1, 0xFFFF, 0xFFFF, -1, -1, 0xFF, 0xFF, 0xFF, 0xFF},
        {0x0001FFFE, 0xFFFE, 0x0001, -2, 1, 0xFE, 0xFF, 0x01, 0x00},
    };
    for (const auto& c : cases) {
        const LDATA v(c.all);
        EXPECT_EQ(v.w0(), c.w0);
        EXPECT_EQ(v.w1(), c.w1);
        EXPECT_EQ(v.s0(), c.s0);
        EXPECT_EQ(v.s1(), c.s1);
        EXPECT_EQ(v.b0(), c.b0);
        EXPECT_EQ(v.b1(), c.b1);
        EXPECT_EQ(v.b2(), c.b2);
        EXPECT_EQ(v.b3(), c.b3);
        EXPECT_EQ(LDATA::fromWords(c.w0, c.w1).all, c.all);
        EXPECT_EQ(LDATA::fromBytes(c.b0, c.b1, c.b2, c.b3).all, c.all);
    }
    // Setting one half must leave the other alone: 0x2222 gives way to 0xABCD while 0x1111 stays.
    LDATA v(0x11112222);
    v.setW0(0xABCD);
    EXPECT_EQ(v.bits(), 0x1111ABCDu);
    v.setW1(0x0042);
    EXPECT_EQ(v.bits(), 0x0042ABCDu);
    // 1.0f is 0x3F800000.
    EXPECT_EQ(LDATA::fromFloat(1.0f).bits(), 0x3F800000u);
    EXPECT_EQ(LDATA(int32_t(0xC0000000))._float(), -2.0f);
}
