/*
 * Checks a bounded container of fixed-size items that works as a stack and as a queue: push adds
 * the newest, pop takes the newest and unshift the oldest. Items go in and out by pointer, with
 * their size given to the constructor beside the capacity. A refused push sets an overflow flag
 * that stays up until the stack is reset. Short scripted runs check the order, and a long
 * pseudo-random run is compared with a deque.
 */
#include "foundation/dynstack.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <utility>

namespace {

TEST(DynStack, BoundOverflowAndReset) {
    CDynStack s(4, 3);
    ASSERT_TRUE(s.isOk());
    EXPECT_TRUE(s.isEmpty());
    for (int32_t v = 1; v <= 3; ++v) EXPECT_TRUE(s.push(&v));
    EXPECT_TRUE(s.isFull());
    // Being full is not an overflow; the flag goes up only when the fourth push is refused.
    EXPECT_FALSE(s.chkOverflow());
    const int32_t extra = 4;
    EXPECT_FALSE(s.push(&extra));
    EXPECT_TRUE(s.chkOverflow());
    EXPECT_EQ(s.getCount(), 3);

    EXPECT_TRUE(s.resetStack());
    EXPECT_FALSE(s.chkOverflow());
    EXPECT_TRUE(s.isEmpty());
    int32_t out = 0;
    EXPECT_FALSE(s.pop(&out));
    EXPECT_FALSE(s.unshift(&out));
}

TEST(DynStack, UnshiftTakesOldestPopTakesNewest) {
    CDynStack s(1, 8);
    for (char c : {'A', 'B', 'C'}) ASSERT_TRUE(s.push(&c));
    char c = 0;
    ASSERT_TRUE(s.unshift(&c));
    EXPECT_EQ(c, 'A');
    EXPECT_EQ(s.getCount(), 2);
    ASSERT_TRUE(s.pop(&c));
    EXPECT_EQ(c, 'C');
    ASSERT_TRUE(s.pop(&c));
    EXPECT_EQ(c, 'B');
    EXPECT_TRUE(s.isEmpty());
}

// A run of operations on a stack of three items; the pushes after the first unshift go round
// the end of the block.
enum Op { Push, Pop, Unshift };
// One operation with its expected outcome; for a refused pop or unshift the value is not compared.
struct Step {
    Op op;
    char value;  // pushed, or expected out of pop / unshift
    bool ok;
    int32_t count;  // afterwards
};
// After F the stack holds C, E, F, so G is refused. Unshift then takes C and E, H joins F, and the
// two pops return H and F.
const Step kSteps[] = {
    {Push, 'A', true, 1},   {Push, 'B', true, 2},  {Push, 'C', true, 3},    {Unshift, 'A', true, 2},
    {Push, 'D', true, 3},   {Pop, 'D', true, 2},   {Unshift, 'B', true, 1}, {Push, 'E', true, 2},
    {Push, 'F', true, 3},   {Push, 'G', false, 3}, {Unshift, 'C', true, 2}, {Unshift, 'E', true, 1},
    {Push, 'H', true, 2},   {Pop, 'H', true, 1},   {Pop, 'F', true, 0},     {Pop, 0, false, 0},
    {Unshift, 0, false, 0},
};

TEST(DynStack, OrderOverATableOfOperations) {
    CDynStack s(1, 3);
    int n = 0;
    for (const Step& st : kSteps) {
        char c = st.value;
        char out = 0;
        bool ok = false;
        switch (st.op) {
            case Push:
                ok = s.push(&c);
                break;
            case Pop:
                ok = s.pop(&out);
                break;
            case Unshift:
                ok = s.unshift(&out);
                break;
        }
        EXPECT_EQ(ok, st.ok) << "step " << n;
        if (st.op != Push && st.ok) {
            EXPECT_EQ(out, st.value) << "step " << n;
        }
        EXPECT_EQ(s.getCount(), st.count) << "step " << n;
        ++n;
    }
    // The flag outlasts the later successful pushes and removals.
    EXPECT_TRUE(s.chkOverflow());  // from the refused G
}

// A long queue run that wraps the ring many times, against a deque.
TEST(DynStack, LongQueueRunMatchesDeque) {
    CDynStack s(8, 7);
    std::deque<int64_t> ref;
    uint32_t r = 12345;
    int64_t next = 0;
    for (int i = 0; i < 5000; ++i) {
        // A fixed seed and wrapping unsigned arithmetic make the run repeatable.
        r = r * 1103515245u + 12345u;
        const uint32_t pick = (r >> 16) % 3;
        // About two steps in three push, so the seven places fill often and refused pushes are
        // covered too.
        if (pick == 0 || pick == 1) {
            const bool ok = s.push(&next);
            // Compared before the deque grows, while its size still matches the state the push
            // met.
            EXPECT_EQ(ok, ref.size() < 7);
            if (ok) ref.push_back(next);
            // Advances after a refused push as well, so a refused value stored by mistake would
            // differ from the deque's.
            ++next;
        } else if ((r >> 20) & 1) {
            int64_t v = -1;
            // Stops at once on a mismatch, as the two containers would no longer hold the same
            // items.
            ASSERT_EQ(s.unshift(&v), !ref.empty());
            if (!ref.empty()) {
                ASSERT_EQ(v, ref.front());
                ref.pop_front();
            }
        } else {
            int64_t v = -1;
            ASSERT_EQ(s.pop(&v), !ref.empty());
            if (!ref.empty()) {
                ASSERT_EQ(v, ref.back());
                ref.pop_back();
            }
        }
        ASSERT_EQ(s.getCount(), int32_t(ref.size()));
    }
}

TEST(DynStack, WithoutStorage) {
    const int32_t v = 1;
    // No capacity, 2^32 bytes (0 in 32 bits) and a zero item size all leave the stack without
    // storage, yet its methods must still answer.
    for (auto shape : {std::pair{4, 0}, std::pair{65536, 65536}, std::pair{0, 5}}) {
        CDynStack s(shape.first, shape.second);
        EXPECT_FALSE(s.isOk());
        EXPECT_FALSE(s.resetStack());
        EXPECT_FALSE(s.push(&v));
        // A push without storage counts as an overflow.
        EXPECT_TRUE(s.chkOverflow());
        EXPECT_EQ(s.getCount(), 0);
    }
}

}  // namespace
