/*
 * Checks that registering a name gives one id, the same when it is registered again, and that the
 * id leads back to the name.
 */
#include "platform/clipformatname.h"

#include <gtest/gtest.h>

namespace {

TEST(ClipFormatName, NamesGiveOneIdEachAndTheIdGivesTheNameBack) {
    const platform::ClipFormat a = platform::registerClipFormat("test-name-a");
    const platform::ClipFormat b = platform::registerClipFormat("test-name-b");
    // Registered formats start at 0xC000, above the standard ones.
    EXPECT_GE(a, 0xC000u);
    EXPECT_NE(a, b);
    EXPECT_EQ(platform::registerClipFormat("test-name-a"), a);
    EXPECT_EQ(platform::clipFormatName(a), "test-name-a");
    EXPECT_EQ(platform::clipFormatName(b), "test-name-b");
    // The standard bitmap and ids never handed out have no name.
    EXPECT_EQ(platform::clipFormatName(platform::kClipFormatDib), "");
    EXPECT_EQ(platform::clipFormatName(0xFFFF), "");
}

}  // namespace
