/*
 * Pins the exact raw words of signed 16.16 fixed-point arithmetic, where 0x10000 stands for one,
 * and of an unsigned 16.16 division. The signed quotient of two fixed values rounds to nearest
 * while the unsigned one floors, so the two differ in the last bit. No state passes between the
 * checks.
 */
#include "foundation/fixvalue.h"

#include <gtest/gtest.h>

namespace {

TEST(FixValue, Operators) {
    EXPECT_EQ(TFixed::fromInt(3).v, 0x30000);
    EXPECT_EQ(TFixed::fromInt(-1).v, -0x10000);
    EXPECT_EQ((TFixed::fromRaw(0x18000) + TFixed::fromRaw(0x8000)).v, 0x20000);
    EXPECT_EQ((TFixed::fromRaw(0x8000) - TFixed::fromRaw(0x18000)).v, -0x10000);
    EXPECT_EQ((TFixed::fromRaw(0x18000) * TFixed::fromRaw(0x20000)).v, 0x30000);
    EXPECT_EQ((TFixed::fromRaw(-0x18000) * TFixed::fromRaw(0x20000)).v, -0x30000);
    EXPECT_EQ((TFixed::fromInt(1) / TFixed::fromInt(3)).v, 21845);  // 21845.33
    EXPECT_EQ((TFixed::fromInt(2) / TFixed::fromInt(3)).v, 43691);  // 43690.67 rounds up
    EXPECT_EQ((TFixed::fromRaw(0x18000) * 3).v, 0x48000);
    EXPECT_EQ((TFixed::fromRaw(-0x18000) / 2).v, -0xC000);
    // Integer division truncates toward zero: -3 / 2 is -1 (a shift would give -2).
    EXPECT_EQ((TFixed::fromRaw(-3) / 2).v, -1);
    // Dividing by integer zero yields 0, whereas fixDivU answers a non-zero value over zero with
    // the largest word.
    EXPECT_EQ((TFixed::fromRaw(5) / 0).v, 0);
    EXPECT_EQ(fixMin(TFixed::fromInt(2), TFixed::fromInt(1)).v, 0x10000);
    // -2 is the raw word 0xFFFE0000, so an unsigned compare would pick 1 instead.
    EXPECT_EQ(fixMin(TFixed::fromInt(-2), TFixed::fromInt(1)).v, -0x20000);
}

TEST(FixValue, FixDivU) {
    struct Case {
        uint32_t a, b, want;
    } cases[] = {
        {0x10000, 0x30000, 21845},  // floor(65536 / 3), not rounded
        {2, 3, 43690},              // floor(2 x 65536 / 3)
        {255u << 16, 255u << 16, 0x10000},
        {0xFFFFFFFFu, 0x10000, 0xFFFFFFFFu},
        // 65025 in 16.16 does not fit a signed word but divides exactly: 255.
        {255u * 255u << 16, 255u << 16, 255u << 16},
        {7, 0, 0xFFFFFFFFu},
        {0, 0, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(fixDivU(c.a, c.b), c.want) << c.a << " " << c.b;
}

}  // namespace
