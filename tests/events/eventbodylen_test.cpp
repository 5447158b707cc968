/*
 * Checks how long the body of an event packet is, given its group and code. A lookup turns the
 * pair into a rule: a fixed base length and, for some kinds, a length field whose value times a
 * factor is added to it. A second function reads that field from the body's bytes, and a third
 * combines rule and value into the total length. The tests compare rules against a hand-written
 * table, sweep the status codes of group 0, and then try large values and short buffers.
 */
#include "events/eventbodylen.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// One expected rule, with a worked length for a field value of 3. For (6,4) that is 4 + 3 x 8 =
// 28; a kind without a length field keeps its base whatever the value, so (17,16) stays at 192.
struct Case {
    int group, code;
    int32_t base;        // -1: not a valid packet kind
    uint8_t width;       // 0, 2 or 4
    uint8_t ofs;         // offset of the length field
    uint8_t factor;      // bytes per unit of the field
    int64_t withField3;  // body length when the length field holds 3
};

// Every group's first and last valid code, the codes the layout singles out, and neighbours
// that are not valid.
const Case kCases[] = {
    // status records
    {0, 0, 12, 0, 0, 0, 12},
    {0, 1, -1, 0, 0, 0, -1},
    {0, 12, 2, 0, 0, 0, 2},
    {0, 18, 22, 0, 0, 0, 22},
    {0, 32, 68, 0, 0, 0, 68},
    {0, 33, 2, 2, 0, 1, 5},
    {0, 34, 100, 0, 0, 0, 100},
    {0, 36, 160, 4, 156, 1, 163},
    {0, 37, 20, 0, 0, 0, 20},
    {0, 40, 12, 2, 6, 1, 15},
    {0, 44, 40, 4, 36, 1, 43},
    {0, 71, 32, 0, 0, 0, 32},
    {0, 74, 40, 4, 36, 1, 43},
    {0, 75, 24, 0, 0, 0, 24},
    {0, 76, -1, 0, 0, 0, -1},
    {0, 128, 22, 4, 12, 1, 25},
    {0, 129, 22, 4, 12, 1, 25},
    {0, 136, 4, 4, 0, 1, 7},
    {0, 137, -1, 0, 0, 0, -1},
    {0, 255, -1, 0, 0, 0, -1},
    // info records: every code
    {1, 0, 4, 4, 0, 1, 7},
    {1, 17, 4, 4, 0, 1, 7},
    {1, 255, 4, 4, 0, 1, 7},
    // paper
    {2, 0, 16, 0, 0, 0, 16},
    {2, 8, 28, 0, 0, 0, 28},
    {2, 13, -1, 0, 0, 0, -1},
    {2, 26, 4, 0, 0, 0, 4},
    {2, 36, -1, 0, 0, 0, -1},
    {2, 253, -1, 0, 0, 0, -1},
    {2, 254, 0, 0, 0, 0, 0},
    {2, 255, 0, 0, 0, 0, 0},
    // layer
    {4, 0, 14, 0, 0, 0, 14},
    {4, 11, 42, 2, 40, 1, 45},
    {4, 14, 42, 2, 40, 1, 45},
    {4, 15, -1, 0, 0, 0, -1},
    {4, 19, 4, 2, 2, 1, 7},
    {4, 21, 18, 0, 0, 0, 18},
    {4, 26, 4, 2, 2, 1, 7},
    {4, 57, 34, 0, 0, 0, 34},
    {4, 58, -1, 0, 0, 0, -1},
    // layer group
    {5, 0, 24, 4, 12, 1, 27},
    {5, 2, -1, 0, 0, 0, -1},
    {5, 10, 20, 0, 0, 0, 20},
    {5, 16, 12, 0, 0, 0, 12},
    {5, 17, -1, 0, 0, 0, -1},
    // fill
    {6, 0, 22, 0, 0, 0, 22},
    {6, 4, 4, 2, 2, 8, 28},
    {6, 6, 22, 0, 0, 0, 22},
    {6, 7, -1, 0, 0, 0, -1},
    // selection
    {10, 0, 4, 0, 0, 0, 4},
    {10, 12, 4, 2, 2, 1, 7},
    {10, 18, 8, 2, 6, 8, 32},
    {10, 23, -1, 0, 0, 0, -1},
    {10, 26, 12, 0, 0, 0, 12},
    {10, 32, 34, 0, 0, 0, 34},
    {10, 33, -1, 0, 0, 0, -1},
    // pasted image: codes 0 to 5
    {12, 0, 22, 4, 12, 1, 25},
    {12, 1, 22, 4, 12, 1, 25},
    {12, 3, 22, 4, 12, 1, 25},
    {12, 5, 22, 4, 12, 1, 25},
    {12, 6, -1, 0, 0, 0, -1},
    // alpha image
    {13, 0, 54, 4, 42, 1, 57},
    {13, 2, 72, 4, 60, 1, 75},
    {13, 5, 72, 4, 60, 1, 75},
    {13, 6, -1, 0, 0, 0, -1},
    {13, 32, 54, 4, 42, 1, 57},
    // stroke starts: code 0 only
    {16, 0, 4, 0, 0, 0, 4},
    {16, 1, -1, 0, 0, 0, -1},
    {24, 0, 4, 0, 0, 0, 4},
    {48, 0, 4, 0, 0, 0, 4},
    {81, 0, 4, 0, 0, 0, 4},
    {81, 16, -1, 0, 0, 0, -1},
    // stroke points: code x 12
    {17, 0, 0, 0, 0, 0, 0},
    {17, 16, 192, 0, 0, 0, 192},
    {18, 1, 12, 0, 0, 0, 12},
    {18, 255, 3060, 0, 0, 0, 3060},
    // filters
    {32, 0, 4, 0, 0, 0, 4},
    {32, 2, -1, 0, 0, 0, -1},
    {32, 84, 4, 0, 0, 0, 4},
    {32, 87, 4, 0, 0, 0, 4},
    {33, 0, -1, 0, 0, 0, -1},
    {33, 2, 12, 0, 0, 0, 12},
    {33, 98, 12, 0, 0, 0, 12},
    {34, 3, 20, 0, 0, 0, 20},
    {34, 96, 20, 0, 0, 0, 20},
    {34, 97, -1, 0, 0, 0, -1},
    {35, 16, 28, 0, 0, 0, 28},
    {35, 72, 28, 0, 0, 0, 28},
    {35, 73, -1, 0, 0, 0, -1},
    {38, 0, 50, 2, 4, 1, 53},
    {38, 99, 50, 2, 4, 1, 53},
    {38, 255, 50, 2, 4, 1, 53},
    // groups without packets
    {3, 0, -1, 0, 0, 0, -1},
    {7, 0, -1, 0, 0, 0, -1},
    {11, 0, -1, 0, 0, 0, -1},
    {19, 0, -1, 0, 0, 0, -1},
    {25, 0, -1, 0, 0, 0, -1},
    {36, 0, -1, 0, 0, 0, -1},
    {50, 0, -1, 0, 0, 0, -1},
    {82, 0, -1, 0, 0, 0, -1},
    {255, 0, -1, 0, 0, 0, -1},
};

TEST(EventBodyLength, TableOfKinds) {
    for (const Case& c : kCases) {
        // The rows hold plain ints so that base can be -1 beside them; group and code go back to
        // bytes only here.
        const SEventBodyRule r = getEventBodyRule(uint8_t(c.group), uint8_t(c.code));
        SCOPED_TRACE(testing::Message() << "(" << c.group << "," << c.code << ")");
        EXPECT_EQ(r.base, c.base);
        EXPECT_EQ(r.isValid(), c.base >= 0);
        // An invalid rule must yield -1 as its length too, whatever the field value. Its other
        // members are not compared, so nothing may rely on them.
        if (c.base < 0) {
            EXPECT_EQ(eventBodyLength(r, 3), -1);
            continue;
        }
        EXPECT_EQ(r.fieldWidth, c.width);
        // Offset and factor count only where a field exists; the zeros in the rows of fixed kinds
        // are fillers and are not checked.
        if (c.width != 0) {
            EXPECT_EQ(r.fieldOfs, c.ofs);
            EXPECT_EQ(r.factor, c.factor);
        }
        EXPECT_EQ(eventBodyLength(r, 3), c.withField3);
    }
}

// Sweeps all 256 codes of group 0, so a status code added to or dropped from the rules fails here
// even if the table above has no row for it. The list must change together with the rules.
TEST(EventBodyLength, AnyStatusCodeOutsideTheTableIsInvalid) {
    const int valid[] = {0,  2,  3,  4,  5,  8,  12, 13, 16, 17,  18,  32, 33, 34,
                         36, 37, 40, 44, 45, 48, 50, 52, 53, 56,  57,  58, 60, 64,
                         65, 66, 67, 68, 69, 70, 71, 74, 75, 128, 129, 136};
    for (int code = 0; code < 256; ++code) {
        bool listed = false;
        for (int v : valid) listed = listed || v == code;
        EXPECT_EQ(getEventBodyRule(0, uint8_t(code)).isValid(), listed) << code;
    }
}

TEST(EventBodyLength, ALargeLengthFieldIsComputedIn64Bits) {
    // 160 + 4294967295 does not fit 32 bits.
    EXPECT_EQ(eventBodyLength(getEventBodyRule(0, 36), 0xFFFFFFFFu), 4294967455LL);
    // 4 + 8 x 65535 polygon points.
    EXPECT_EQ(eventBodyLength(getEventBodyRule(6, 4), 0xFFFFu), 524284);
}

TEST(EventBodyLength, FieldIsReadLittleEndianAtItsOffset) {
    // Group 4 code 14: u16 at offset 40.
    uint8_t body[42] = {};
    body[40] = 0x34;
    body[41] = 0x12;
    const SEventBodyRule r = getEventBodyRule(4, 14);
    uint32_t v = 0;
    // The field takes bytes 40 and 41, so 42 bytes are just enough to read it.
    ASSERT_TRUE(readEventBodyField(r, body, 42, v));
    EXPECT_EQ(v, 0x1234u);
    // The field value comes on top of the fixed part: 42 + 4660 = 4702.
    EXPECT_EQ(eventBodyLength(r, v), 42 + 0x1234);
    // One byte short of the field.
    EXPECT_FALSE(readEventBodyField(r, body, 41, v));

    // Group 0 code 36: u32 at offset 156.
    uint8_t tone[160] = {};
    // Four different bytes, so that any wrong byte order gives a different number.
    tone[156] = 0x01;
    tone[157] = 0x02;
    tone[158] = 0x03;
    tone[159] = 0x04;
    ASSERT_TRUE(readEventBodyField(getEventBodyRule(0, 36), tone, 160, v));
    EXPECT_EQ(v, 0x04030201u);

    // A fixed kind needs no bytes.
    ASSERT_TRUE(readEventBodyField(getEventBodyRule(2, 0), nullptr, 0, v));
    // v still held 0x04030201 from the read before, so this shows that a fixed kind stores 0
    // rather than leaving the variable alone.
    EXPECT_EQ(v, 0u);
}

}  // namespace
