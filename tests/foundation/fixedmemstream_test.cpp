#include "foundation/fixedmemstream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

namespace {

class FixedMemStreamTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A heap block of 8 bytes of which the stream sees the first 6; the last two are
        // guards that must never be written.  Owned here, so the sanitizer catches any free by
        // the stream.
        block = std::make_unique<uint8_t[]>(8);
        for (int i = 0; i < 8; ++i) block[i] = uint8_t(0x10 + i);
    }
    std::unique_ptr<uint8_t[]> block;
};

TEST_F(FixedMemStreamTest, ReadsInsideTheBlock) {
    CFixedMemStream s(block.get(), 6);
    EXPECT_EQ(s.Size(), 6);
    uint8_t buf[10] = {};
    EXPECT_EQ(s.Read(buf, 4), 4);
    EXPECT_EQ(buf[0], 0x10);
    EXPECT_EQ(buf[3], 0x13);
    EXPECT_EQ(s.Position(), 4);
    EXPECT_EQ(s.Read(buf, 10), 2);  // only two left
    EXPECT_EQ(buf[1], 0x15);
    EXPECT_EQ(s.Read(buf, 1), 0);
    EXPECT_FALSE(s.ReadBuffer(buf, 1));
    EXPECT_EQ(s.Read(buf, -3), 0);
}

TEST_F(FixedMemStreamTest, WritesNeverPassTheEnd) {
    CFixedMemStream s(block.get(), 6);
    ASSERT_EQ(s.Seek(4, soBeginning), 4);
    const uint8_t data[4] = {0xA0, 0xA1, 0xA2, 0xA3};
    EXPECT_EQ(s.Write(data, 4), 2);
    EXPECT_EQ(block[4], 0xA0);
    EXPECT_EQ(block[5], 0xA1);
    EXPECT_EQ(block[6], 0x16);  // guards untouched
    EXPECT_EQ(block[7], 0x17);
    EXPECT_EQ(s.Size(), 6);  // never grows
    EXPECT_FALSE(s.WriteBuffer(data, 1));
    EXPECT_FALSE(s.SetSize(100));
    EXPECT_EQ(s.Size(), 6);
    EXPECT_EQ(s.Memory(), block.get());
}

TEST_F(FixedMemStreamTest, SeekOrigins) {
    CFixedMemStream s(block.get(), 6);
    EXPECT_EQ(s.Seek(2, soBeginning), 2);
    EXPECT_EQ(s.Seek(3, soCurrent), 5);
    EXPECT_EQ(s.Seek(-1, soEnd), 5);
    EXPECT_EQ(s.Seek(-7, soEnd), -1);  // before the start: refused, position kept
    EXPECT_EQ(s.Position(), 5);
    EXPECT_EQ(s.Seek(INT64_MAX, soCurrent), -1);
    EXPECT_EQ(s.Seek(10, soBeginning), 10);  // past the end is allowed
    uint8_t b = 0;
    EXPECT_EQ(s.Read(&b, 1), 0);
    EXPECT_EQ(s.Write(&b, 1), 0);
    EXPECT_TRUE(s.SetPosition(1));
    EXPECT_EQ(s.Read(&b, 1), 1);
    EXPECT_EQ(b, 0x11);
}

TEST_F(FixedMemStreamTest, DetachAndDestroyLeaveTheBlock) {
    {
        CFixedMemStream s(block.get(), 6);
        uint8_t b = 0;
        s.Read(&b, 1);
        EXPECT_EQ(s.Detach(), block.get());
        EXPECT_EQ(s.Size(), 0);
        EXPECT_EQ(s.Position(), 0);
        EXPECT_EQ(s.Read(&b, 1), 0);
        EXPECT_EQ(s.Memory(), nullptr);
    }
    { CFixedMemStream s(block.get(), 6); }
    // Still ours and intact (the owner frees it at the end of the test).
    EXPECT_EQ(block[0], 0x10);
    EXPECT_EQ(block[5], 0x15);
}

TEST(FixedMemStream, NullOrNegativeIsEmpty) {
    CFixedMemStream a(nullptr, 10);
    EXPECT_EQ(a.Size(), 0);
    uint8_t b = 0;
    EXPECT_EQ(a.Read(&b, 1), 0);
    uint8_t block[4] = {};
    CFixedMemStream c(block, -4);
    EXPECT_EQ(c.Size(), 0);
}

}  // namespace
