/*
 * Exercises a byte segment that clips copies to its own bounds, and an ordered list that takes
 * over such segments. Buffer, length and status are checked together because they must change as
 * one: without a buffer the length is 0 and the status essNoUse. Each test builds its own objects,
 * so the tests share no state and can run in any order.
 */
#include "events/memseg.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

TEST(MemSeg, EmptySegmentHasNoBufferAndMovesNothing) {
    CMemSeg seg;
    EXPECT_FALSE(seg.isValid());
    EXPECT_EQ(seg.getLength(), 0u);
    EXPECT_EQ(seg.getStatus(), essNoUse);
    uint8_t b[4] = {1, 2, 3, 4};
    EXPECT_EQ(seg.writeData(b, 0, 4), 0u);
    EXPECT_EQ(seg.readData(0, b, 4), 0u);
}

TEST(MemSeg, AllocSetsLengthAndStatusAndFreeBufResets) {
    CMemSeg seg(16);
    ASSERT_TRUE(seg.isValid());
    EXPECT_EQ(seg.getLength(), 16u);
    EXPECT_EQ(seg.getStatus(), essMemory);
    seg.freeBuf();
    EXPECT_FALSE(seg.isValid());
    EXPECT_EQ(seg.getLength(), 0u);
    EXPECT_EQ(seg.getStatus(), essNoUse);
}

// The two bytes are written first so that reading them back proves the contents survived the
// refused call; the length alone could stay 8 over a fresh buffer.
TEST(MemSeg, AllocOfZeroBytesFailsAndKeepsTheOldBuffer) {
    CMemSeg seg(8);
    const uint8_t b[2] = {0xAB, 0xCD};
    ASSERT_EQ(seg.writeData(b, 0, 2), 2u);
    EXPECT_FALSE(seg.alloc(0));
    EXPECT_EQ(seg.getLength(), 8u);
    uint8_t r[2] = {};
    ASSERT_EQ(seg.readData(0, r, 2), 2u);
    EXPECT_EQ(r[0], 0xAB);
    EXPECT_EQ(r[1], 0xCD);
}

TEST(MemSeg, ReallocReplacesTheBuffer) {
    CMemSeg seg(8);
    ASSERT_TRUE(seg.alloc(32));
    EXPECT_EQ(seg.getLength(), 32u);
    std::vector<uint8_t> b(32, 7);
    EXPECT_EQ(seg.writeData(b.data(), 0, 32), 32u);
}

// Copies are clipped to the segment: min(len, length - ofs), 0 from ofs = length on.
TEST(MemSeg, CopiesAreClippedAtTheSegmentEnd) {
    struct Case {
        uint32_t ofs, len, expected;
    };
    // At offset 10, 16 - 10 leaves 6 of the 10 bytes asked for. Offset 40 is a case of its own: 16
    // - 40 in uint32_t wraps to a huge count, which would clip nothing.
    const Case cases[] = {
        {0, 16, 16}, {0, 17, 16}, {10, 10, 6}, {15, 1, 1},           {15, 4, 1},
        {16, 1, 0},  {40, 1, 0},  {3, 0, 0},   {0, 0xFFFFFFFFu, 16},
    };
    for (const Case& c : cases) {
        CMemSeg seg(16);
        // Never more than 16 bytes are copied, so 64-byte buffers are enough for any len.
        std::vector<uint8_t> src(64, 0x5A), dst(64, 0);
        EXPECT_EQ(seg.writeData(src.data(), c.ofs, c.len), c.expected) << c.ofs << "+" << c.len;
        EXPECT_EQ(seg.readData(c.ofs, dst.data(), c.len), c.expected) << c.ofs << "+" << c.len;
    }
}

TEST(MemSeg, DataReadsBackAtItsOffset) {
    CMemSeg seg(16);
    const uint8_t b[3] = {9, 8, 7};
    ASSERT_EQ(seg.writeData(b, 13, 3), 3u);
    uint8_t r[5] = {};
    // Only 16 - 12 = 4 of the 5 bytes exist. r[0] is byte 12, which the test never wrote, so it
    // stays unchecked.
    ASSERT_EQ(seg.readData(12, r, 5), 4u);
    EXPECT_EQ(r[1], 9);
    EXPECT_EQ(r[2], 8);
    EXPECT_EQ(r[3], 7);
    EXPECT_EQ(seg.writeData(nullptr, 0, 1), 0u);
    EXPECT_EQ(seg.readData(0, nullptr, 1), 0u);
}

TEST(MemSegList, HoldsSegmentsInOrderAndRefusesBadIndices) {
    CMemSegList list;
    EXPECT_TRUE(list.setCapacity(16));
    EXPECT_EQ(list.Count(), 0);
    EXPECT_FALSE(list.add(nullptr));
    auto a = std::make_unique<CMemSeg>(4);
    auto b = std::make_unique<CMemSeg>(8);
    // Taken before the moves, since the unique_ptrs give up their segments to the list.
    CMemSeg* pa = a.get();
    CMemSeg* pb = b.get();
    ASSERT_TRUE(list.add(std::move(a)));
    ASSERT_TRUE(list.add(std::move(b)));
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.get(0), pa);
    EXPECT_EQ(list.get(1), pb);
    EXPECT_EQ(list.get(2), nullptr);
    EXPECT_EQ(list.get(-1), nullptr);
    list.clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.get(0), nullptr);
}

}  // namespace
