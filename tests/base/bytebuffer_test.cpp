/*
 * Checks the byte writer and reader against each other and against literal bytes, then the free
 * functions that load and store integers in either byte order. Literal bytes matter because a
 * round trip alone would miss an order that is wrong on both sides.
 */
#include "base/bytebuffer.h"

#include <gtest/gtest.h>

TEST(ByteBuffer, WritesLittleEndianAndReadsBack) {
    ByteWriter w;
    w.u16(0x1234);
    w.i32(-2);
    w.f32(1.5f);
    w.chars("BM");
    // 2 + 4 + 4 + 2 bytes: chars adds no terminator or length.
    ASSERT_EQ(w.size(), 12u);
    EXPECT_EQ(w.data()[0], 0x34);
    EXPECT_EQ(w.data()[1], 0x12);
    EXPECT_EQ(w.data()[2], 0xFE);
    EXPECT_EQ(w.data()[5], 0xFF);
    EXPECT_TRUE(w.patchU32(2, 7));
    // A patch must fit in what is already written: offset 9 would need bytes 9 to 12, but the last
    // is 11.
    EXPECT_FALSE(w.patchU32(9, 7));

    ByteReader r(w.data().data(), w.size());
    uint16_t a;
    int32_t b;
    float c;
    ASSERT_TRUE(r.u16(a) && r.i32(b) && r.f32(c));
    EXPECT_EQ(a, 0x1234);
    EXPECT_EQ(b, 7);
    EXPECT_EQ(c, 1.5f);
    EXPECT_EQ(r.remaining(), 2u);
}

TEST(ByteBuffer, ReadPastTheEndFailsAndSticks) {
    const uint8_t data[3] = {1, 2, 3};
    ByteReader r(data, 3);
    uint32_t v = 99;
    EXPECT_FALSE(r.u32(v));
    // A failed read leaves its output untouched.
    EXPECT_EQ(v, 99u);
    uint8_t b;
    EXPECT_FALSE(r.u8(b));  // once failed, every later read fails too
    EXPECT_FALSE(r.ok());

    ByteReader s(data, 3);
    EXPECT_TRUE(s.skip(3));
    EXPECT_FALSE(s.skip(1));
    ByteReader t(data, 3);
    EXPECT_FALSE(t.seek(4));
    // Seeking to the end itself is allowed; only a position beyond it fails.
    EXPECT_TRUE(ByteReader(data, 3).seek(3));
    ByteReader u(data, 3);
    EXPECT_TRUE(u.view(4).empty());
}

TEST(ByteBuffer, BigEndianFieldsAndLoadsAndStores) {
    ByteWriter w;
    w.u16BE(0x1234);
    w.u32BE(0x89ABCDEF);
    const std::vector<uint8_t> want = {0x12, 0x34, 0x89, 0xAB, 0xCD, 0xEF};
    ASSERT_EQ(w.data(), want);
    EXPECT_EQ(loadBE16(&want[0]), 0x1234);
    EXPECT_EQ(loadBE32(&want[2]), 0x89ABCDEFu);
    // The same bytes read the other way round.
    EXPECT_EQ(loadLE16(&want[0]), 0x3412);
    EXPECT_EQ(loadLE32(&want[2]), 0xEFCDAB89u);

    uint8_t b[4] = {};
    storeBE32(b, 0x01020304);
    EXPECT_EQ(loadLE32(b), 0x04030201u);
    storeLE32(b, 0x01020304);
    EXPECT_EQ(b[0], 4);
    EXPECT_EQ(b[3], 1);
    storeBE16(b, 0xA1B2);
    EXPECT_EQ(b[0], 0xA1);
    EXPECT_EQ(b[1], 0xB2);
    // Written at b + 2, so the two bytes stored before must survive.
    storeLE16(b + 2, 0xA1B2);
    EXPECT_EQ(b[2], 0xB2);
    EXPECT_EQ(b[3], 0xA1);
    // The top bit stays a value bit, not a sign.
    const uint8_t high[4] = {0xFF, 0xFE, 0xFD, 0xFC};
    EXPECT_EQ(loadBE16(high), 0xFFFE);
    EXPECT_EQ(loadBE32(high), 0xFFFEFDFCu);
    EXPECT_EQ(loadLE32(high), 0xFCFDFEFFu);
}
