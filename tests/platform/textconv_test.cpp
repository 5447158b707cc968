// The text conversions at the file boundary: the system code page both ways with its limits,
// and UTF-16 round trips.

#include "platform/textconv.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TextConv, SystemCodePageRoundTrip) {
    const std::string text = "a\xE3\x81\x82z";  // aあz
    const std::string ansi = platform::utf8ToAnsi(text, 64, 64);
    EXPECT_EQ(ansi, "a\x82\xA0z");
    EXPECT_EQ(platform::ansiToUtf8(ansi), text);
    // A double-byte character is never split by the byte limit.
    EXPECT_EQ(platform::utf8ToAnsi(text, 64, 2), "a");
    EXPECT_EQ(platform::utf8ToAnsi(text, 2, 64), "a\x82\xA0");
    // Characters outside the code page become '?'.
    EXPECT_EQ(platform::utf8ToAnsi("\xF0\x9F\x98\x80", 64, 64), "?");
    EXPECT_EQ(platform::utf16ToUtf8(platform::utf8ToUtf16("x\xF0\x9F\x98\x80")),
              "x\xF0\x9F\x98\x80");
}

}  // namespace
