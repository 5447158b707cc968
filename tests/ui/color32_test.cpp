/*
 * Checks the blend procedures one byte at a time against a table, then whole-colour mixing and the
 * colour constants through their packed words, which hold alpha in the top byte.
 */
#include "ui/color32.h"

#include <gtest/gtest.h>

namespace {

struct BlendCase {
    const char* what;
    TBlendProc proc;
    uint8_t bg, fg;
    float a;
    uint8_t want;
};

TEST(Color32, BlendProcedures) {
    // The factors 0, 0.5, 1 and 2 are exact as floats, so a product such as 127.5 reaches the
    // truncation unrounded.
    const BlendCase cases[] = {
        {"keep", blendKeep, 5, 9, 0.5f, 5},
        {"take ignores the factor", blendTake, 5, 9, 0.0f, 9},
        // 0 + int(255 * 0.5) = 127; 255 + int(-127.5) = 128: both truncate toward zero.
        {"mix up", mixByte, 0, 255, 0.5f, 127},
        {"mix down", mixByte, 255, 0, 0.5f, 128},
        {"mix full", mixByte, 10, 20, 1.0f, 20},
        {"mix none", mixByte, 100, 200, 0.0f, 100},
        // 100 + 200 = 300 keeps its low 8 bits: 44.
        {"mix beyond one wraps", mixByte, 100, 200, 2.0f, 44},
        // 200 * 128 / 255 = 100.39 -> 100.
        {"multiply", blendMultiply, 200, 128, 1.0f, 100},
        // mixByte(200, 100, 0.5) = 200 + int(-50) = 150.
        {"multiply half", blendMultiply, 200, 128, 0.5f, 150},
    };
    for (const auto& c : cases) EXPECT_EQ(c.proc(c.bg, c.fg, c.a), c.want) << c.what;
}

TEST(Color32, MixColorByChannel) {
    // Alpha is 255 on both sides and stays there, while each colour channel goes to 0 + int(127.5)
    // = 127, or 0x7F.
    EXPECT_EQ(mixColor32(cBlack32, cWhite32, 0.5f).word(), 0xFF7F7F7Fu);
    EXPECT_EQ(mixColor32(cRed32, cBlue32, 0.0f).word(), cRed32.word());
    EXPECT_EQ(mixColor32(cRed32, cBlue32, 1.0f).word(), cBlue32.word());
    // Alpha mixes too: 0 -> 255 at 0.5 gives 127.
    EXPECT_EQ(mixColor32(cNone32, cWhite32, 0.5f).word(), 0x7F7F7F7Fu);
}

TEST(Color32, ConstantsAsWords) {
    EXPECT_EQ(cBlack32.word(), 0xFF000000u);
    EXPECT_EQ(cBlue32.word(), 0xFF0000FFu);
    EXPECT_EQ(cRed32.word(), 0xFFFF0000u);
    EXPECT_EQ(cGreen32.word(), 0xFF00FF00u);
    EXPECT_EQ(cWhite32.word(), 0xFFFFFFFFu);
    EXPECT_EQ(cGray32.word(), 0xFF808080u);
    EXPECT_EQ(cNone32.word(), 0u);
    // Alpha is 0 as in cNone32, but the colour channels stay 255, so the two words differ.
    EXPECT_EQ(cWhiteClear32.word(), 0x00FFFFFFu);
}

}  // namespace
