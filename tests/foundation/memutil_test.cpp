/*
 * Checks the byte comparison, reversal, fill and copy helpers on small buffers whose results can
 * be worked out by hand. Bytes beyond the requested length hold known values, so a write that goes
 * too far shows up in the comparison.
 */
#include "foundation/memutil.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

TEST(MemUtil, CompareBytes) {
    struct Case {
        std::vector<uint8_t> a, b;
        int32_t expected;
    };
    const Case cases[] = {
        {{1, 2, 3}, {1, 2, 4}, -1}, {{1, 2, 4}, {1, 2, 3}, 1},
        {{1, 0x80}, {1, 0x7F}, 1},  // unsigned: 0x80 is the larger
        {{9, 9}, {9, 9}, 0},        {{}, {}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(compareBytes(c.a.data(), c.b.data(), c.a.size()), c.expected);
    const uint8_t x = 1, y = 2;
    // The bytes differ, but length 0 means none is compared, so the answer is equal.
    EXPECT_EQ(compareBytes(&x, &y, 0), 0);
}

TEST(MemUtil, ReverseBytes) {
    std::array<uint8_t, 5> odd{1, 2, 3, 4, 5};
    reverseBytes(odd.data(), odd.size());
    EXPECT_EQ(odd, (std::array<uint8_t, 5>{5, 4, 3, 2, 1}));
    std::array<uint8_t, 4> even{1, 2, 3, 4};
    reverseBytes(even.data(), even.size());
    EXPECT_EQ(even, (std::array<uint8_t, 4>{4, 3, 2, 1}));
    uint8_t one = 7;
    reverseBytes(&one, 1);
    reverseBytes(&one, 0);
    EXPECT_EQ(one, 7);
}

TEST(MemUtil, FillsWordsThenLowByte) {
    // 7 bytes: one word 44 33 22 11 (little-endian), then the low byte 0x44 three times; the
    // guard byte after them stays.
    std::array<uint8_t, 8> buf;
    buf.fill(0xEE);
    fillMemory32(buf.data(), 7, 0x11223344u);
    EXPECT_EQ(buf, (std::array<uint8_t, 8>{0x44, 0x33, 0x22, 0x11, 0x44, 0x44, 0x44, 0xEE}));
    buf.fill(0xEE);
    // Six bytes from index 1: the word fills 1 to 4 as D4 C3 B2 A1, the low byte D4 fills 5 and 6,
    // and indexes 0 and 7 keep 0xEE.
    fillDWords(buf.data() + 1, 6, 0xA1B2C3D4u);  // unaligned start
    EXPECT_EQ(buf, (std::array<uint8_t, 8>{0xEE, 0xD4, 0xC3, 0xB2, 0xA1, 0xD4, 0xD4, 0xEE}));
    buf.fill(0xEE);
    fillBytes32(buf.data(), 6, 0xAB);
    EXPECT_EQ(buf, (std::array<uint8_t, 8>{0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0xEE, 0xEE}));
    buf.fill(0xEE);
    fillBytes(buf.data(), 3, 0x01);
    EXPECT_EQ(buf, (std::array<uint8_t, 8>{1, 1, 1, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));
    // A zero length must write nothing, so buf[0] keeps the 1 from the fill before.
    fillDWords(buf.data(), 0, 0);
    EXPECT_EQ(buf[0], 1);
}

TEST(MemUtil, CopiesAndOverlap) {
    using Copy = void (*)(void*, const void*, size_t);
    const Copy copies[] = {copyBytes, copyMemoryLoop, copyMemory};
    for (Copy copy : copies) {
        char plain[8] = "xxxxxxx";
        copy(plain, "abcde", 5);
        EXPECT_STREQ(plain, "abcdexx");
        // Destination before the source: as a copy from the lowest address upward.
        char down[7] = "abcdef";
        copy(down, down + 2, 4);
        EXPECT_STREQ(down, "cdefef");
        // Destination after the source: still a true copy.
        char up[7] = "abcdef";
        // Copying upward byte by byte would read back bytes it had just written and give "ababab";
        // "ababcd" needs the source read before it is overwritten.
        copy(up + 2, up, 4);
        EXPECT_STREQ(up, "ababcd");
        copy(up, nullptr, 0);
    }
}

}  // namespace
