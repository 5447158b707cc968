#include "foundation/ringbuf.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// The values a ring shows: back entries from the oldest to the top, then the fore entries from
// the nearest on.
struct Sides {
    std::vector<uint32_t> back;
    std::vector<uint32_t> fore;
};

Sides sidesOf(const CRingBufDWORD& r) {
    Sides s;
    uint32_t v = 0;
    for (int32_t k = r.getBackCnt() - 1; k >= 1; --k) {
        EXPECT_TRUE(r.getValue(-k, v)) << -k;
        s.back.push_back(v);
    }
    if (r.getBackCnt() > 0) {
        EXPECT_TRUE(r.getValue(0, v));
        s.back.push_back(v);
    }
    for (int32_t k = 1; k <= r.getForeCnt(); ++k) {
        EXPECT_TRUE(r.getValue(k, v)) << k;
        s.fore.push_back(v);
    }
    return s;
}

void expectSides(const CRingBufDWORD& r, std::vector<uint32_t> back, std::vector<uint32_t> fore) {
    const Sides s = sidesOf(r);
    EXPECT_EQ(s.back, back);
    EXPECT_EQ(s.fore, fore);
    uint32_t v = 0;
    // Just past either side nothing is read.
    EXPECT_FALSE(r.getValue(-r.getBackCnt(), v));
    EXPECT_FALSE(r.getValue(r.getForeCnt() + 1, v));
}

TEST(RingBuf, BackSideKeepsTheNewest) {
    CRingBufDWORD r(3, 2);
    ASSERT_TRUE(r.isValid());
    for (uint32_t v : {11u, 22u, 33u, 44u}) ASSERT_TRUE(r.addValue(v));
    EXPECT_EQ(r.getBackCnt(), 3);
    uint32_t v = 0;
    ASSERT_TRUE(r.getValue(-2, v));
    EXPECT_EQ(v, 22u);
    EXPECT_EQ(r.getTopValue(), 44u);
    expectSides(r, {22, 33, 44}, {});
}

TEST(RingBuf, StepBackStepForwardAndANewEntryDropsTheForeSide) {
    CRingBufDWORD r(4, 4);
    for (uint32_t v : {1u, 2u, 3u}) ASSERT_TRUE(r.addValue(v));
    uint32_t v = 0;
    EXPECT_FALSE(r.getValue(1, v));  // no fore entry yet
    EXPECT_FALSE(r.next());

    ASSERT_TRUE(r.last());
    expectSides(r, {1, 2}, {3});
    ASSERT_TRUE(r.last());
    expectSides(r, {1}, {2, 3});
    ASSERT_TRUE(r.next());
    expectSides(r, {1, 2}, {3});
    ASSERT_TRUE(r.last());
    ASSERT_TRUE(r.last());
    expectSides(r, {}, {1, 2, 3});
    EXPECT_FALSE(r.last());

    ASSERT_TRUE(r.next());
    ASSERT_TRUE(r.next());
    ASSERT_TRUE(r.addValue(9));
    EXPECT_EQ(r.getForeCnt(), 0);
    expectSides(r, {1, 2, 9}, {});
}

TEST(RingBuf, WrapsRoundAtCapacity) {
    // 3 + 1 slots: ten entries go round the block twice and more.
    CRingBufDWORD r(3, 1);
    for (uint32_t v = 1; v <= 10; ++v) ASSERT_TRUE(r.addValue(v));
    expectSides(r, {8, 9, 10}, {});
    ASSERT_TRUE(r.last());
    ASSERT_TRUE(r.last());
    expectSides(r, {8}, {9, 10});
    ASSERT_TRUE(r.next());
    ASSERT_TRUE(r.next());
    EXPECT_FALSE(r.next());
    expectSides(r, {8, 9, 10}, {});
    ASSERT_TRUE(r.addValue(11));
    expectSides(r, {9, 10, 11}, {});
}

TEST(RingBuf, DelValueSetValueAndClearForeCnt) {
    CRingBufDWORD r(3, 3);
    EXPECT_FALSE(r.delValue());
    ASSERT_TRUE(r.setValue(5));  // an empty back side takes the value as its one entry
    expectSides(r, {5}, {});
    for (uint32_t v : {6u, 7u}) ASSERT_TRUE(r.addValue(v));
    ASSERT_TRUE(r.setValue(70));
    expectSides(r, {5, 6, 70}, {});
    ASSERT_TRUE(r.last());
    ASSERT_TRUE(r.delValue());
    expectSides(r, {5}, {});
    ASSERT_TRUE(r.addValue(8));
    ASSERT_TRUE(r.last());
    EXPECT_EQ(r.clearForeCnt(), 1);
    EXPECT_EQ(r.clearForeCnt(), 0);
    expectSides(r, {5}, {});
    ASSERT_TRUE(r.restart());
    expectSides(r, {}, {});
}

// With no fore capacity and every entry stepped back over, the top slot is also the slot of the
// farthest fore entry; writing it ends that entry rather than showing the new value twice.
TEST(RingBuf, SetValueOnAFullyUndoneRingDropsTheOverwrittenForeEntry) {
    CRingBufDWORD r(2, 0);
    ASSERT_TRUE(r.addValue(1));
    ASSERT_TRUE(r.addValue(2));
    ASSERT_TRUE(r.last());
    ASSERT_TRUE(r.last());
    expectSides(r, {}, {1, 2});
    ASSERT_TRUE(r.setValue(9));
    expectSides(r, {9}, {1});
}

TEST(RingBuf, ReallocKeepsTheNewestEntries) {
    CRingBufDWORD r(4, 2);
    for (uint32_t v = 1; v <= 5; ++v) ASSERT_TRUE(r.addValue(v));
    ASSERT_TRUE(r.last());
    expectSides(r, {2, 3, 4}, {5});

    ASSERT_TRUE(r.realloc(2, 1));
    EXPECT_EQ(r.getBackMax(), 2);
    EXPECT_EQ(r.getForeMax(), 1);
    EXPECT_EQ(r.getBufLen(), 12u);
    EXPECT_EQ(r.getTopValue(), 4u);
    expectSides(r, {3, 4}, {5});
    // Stepping forward may hold more back entries than backMax (all of them fit the slots);
    // the next addValue brings the count back to backMax.
    ASSERT_TRUE(r.next());
    expectSides(r, {3, 4, 5}, {});

    ASSERT_TRUE(r.realloc(5, 5));
    expectSides(r, {3, 4, 5}, {});
    for (uint32_t v = 6; v <= 8; ++v) ASSERT_TRUE(r.addValue(v));
    expectSides(r, {4, 5, 6, 7, 8}, {});
    EXPECT_TRUE(r.realloc(5, 5));  // the same capacities
}

TEST(RingBuf, ReallocRefusalsLeaveTheRingAsItWas) {
    CRingBufDWORD r(3, 3);
    for (uint32_t v : {1u, 2u}) ASSERT_TRUE(r.addValue(v));
    EXPECT_FALSE(r.realloc(0, 3));
    EXPECT_FALSE(r.realloc(3, -1));
    EXPECT_FALSE(r.realloc(0x40000000, 0));  // 2^32 bytes
    expectSides(r, {1, 2}, {});
    ASSERT_TRUE(r.last());
    ASSERT_TRUE(r.last());
    EXPECT_FALSE(r.realloc(2, 2));  // fore entries without any back entry
    expectSides(r, {}, {1, 2});
    EXPECT_EQ(r.getBackMax(), 3);
}

TEST(RingBuf, ReallocWithAnEmptyBackSideKeepsTheTopSlot) {
    // Three slots; 1 .. 4 leave 4 in slot 1.  Three deletions bring the top back to slot 1.
    CRingBufDWORD r(3, 0);
    for (uint32_t v = 1; v <= 4; ++v) ASSERT_TRUE(r.addValue(v));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(r.delValue());
    EXPECT_EQ(r.getBackCnt(), 0);
    EXPECT_EQ(r.getTopValue(), 4u);
    ASSERT_TRUE(r.realloc(2, 0));
    EXPECT_EQ(r.getBackCnt(), 0);
    EXPECT_EQ(r.getTopValue(), 4u);
    ASSERT_TRUE(r.addValue(5));
    expectSides(r, {5}, {});
}

TEST(RingBuf, InvalidRings) {
    CRingBufDWORD r;
    EXPECT_FALSE(r.isValid());
    EXPECT_FALSE(r.addValue(1));
    EXPECT_FALSE(r.setValue(1));
    EXPECT_FALSE(r.last());
    EXPECT_FALSE(r.next());
    EXPECT_FALSE(r.restart());
    uint32_t v = 3;
    EXPECT_FALSE(r.getValue(0, v));
    EXPECT_EQ(v, 3u);
    EXPECT_EQ(r.getTopValue(), 0u);

    EXPECT_FALSE(r.alloc(0, 4));
    EXPECT_FALSE(r.alloc(4, -1));
    EXPECT_FALSE(r.alloc(0x20000000, 0x20000000));  // 2^32 bytes
    ASSERT_TRUE(r.alloc(1, 0));
    EXPECT_TRUE(r.addValue(1));
    r.freeBuf();
    EXPECT_FALSE(r.isValid());
    EXPECT_EQ(r.getElmLen(), 0u);

    CRingBuf noSize(0);
    EXPECT_FALSE(noSize.alloc(0, 3, 3));
    EXPECT_FALSE(noSize.realloc(3, 3));
}

// Entries of another size through the byte interface; a ring made without storage is given it
// by realloc.
TEST(RingBuf, ThreeByteEntries) {
    CRingBuf r(3);
    EXPECT_FALSE(r.isValid());
    ASSERT_TRUE(r.realloc(2, 1));
    const uint8_t a[3] = {1, 2, 3}, b[3] = {4, 5, 6}, c[3] = {7, 8, 9};
    ASSERT_TRUE(r.addValue(a));
    ASSERT_TRUE(r.addValue(b));
    ASSERT_TRUE(r.addValue(c));
    uint8_t out[3] = {};
    ASSERT_TRUE(r.getValue(-1, out));
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(out[2], 6);
    ASSERT_TRUE(r.last());
    ASSERT_TRUE(r.getValue(1, out));
    EXPECT_EQ(out[1], 8);
    ASSERT_TRUE(r.getTopValue(out));
    EXPECT_EQ(out[0], 4);
}

}  // namespace
