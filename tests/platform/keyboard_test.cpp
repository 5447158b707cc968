#include "platform/keyboard.h"

#include <gtest/gtest.h>

namespace {

// A key state that reports a raw word, to see that only the high bit counts.
class RawKeyState : public platform::KeyState {
  public:
    uint16_t asyncKeyState(int32_t) const override { return word; }
    uint16_t word = 0;
};

TEST(Keyboard, OnlyTheHighBitMeansPressed) {
    RawKeyState raw;
    platform::KeyState* previous = platform::setKeyState(&raw);
    raw.word = 0x0001;  // "pressed since the last call" bit only
    EXPECT_FALSE(isKeyPressed(platform::VK_SHIFT));
    raw.word = 0x8000;
    EXPECT_TRUE(isKeyPressed(platform::VK_SHIFT));
    raw.word = 0x8001;
    EXPECT_TRUE(isKeyPressed(platform::VK_SHIFT));
    platform::setKeyState(previous);
}

TEST(Keyboard, HeadlessPressAndRelease) {
    platform::HeadlessKeyState keys;
    platform::KeyState* previous = platform::setKeyState(&keys);
    EXPECT_FALSE(isKeyPressed(platform::VK_LEFT));
    keys.press(platform::VK_LEFT);
    EXPECT_TRUE(isKeyPressed(platform::VK_LEFT));
    EXPECT_FALSE(isKeyPressed(platform::VK_RIGHT));
    keys.release(platform::VK_LEFT);
    EXPECT_FALSE(isKeyPressed(platform::VK_LEFT));
    platform::setKeyState(previous);
    // nullptr goes back to the built-in state.
    platform::KeyState* mine = platform::setKeyState(nullptr);
    EXPECT_NE(mine, nullptr);
    platform::setKeyState(mine);
}

}  // namespace
