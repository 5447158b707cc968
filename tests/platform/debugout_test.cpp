/*
 * Checks that debugOut sends text to whichever sink is installed, and that DebugCapture takes over
 * for its scope and then gives the place back.
 */
#include "platform/debugout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(DebugOut, GoesToTheInstalledSink) {
    std::vector<std::string> lines;
    platform::DebugSink previous =
        platform::setDebugSink([&](std::string_view t) { lines.emplace_back(t); });
    debugOut("makeFontBold: out of memory!");
    debugOut("");
    // The sink refers to the local vector, so it must be replaced before the test returns.
    platform::setDebugSink(std::move(previous));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "makeFontBold: out of memory!");
    EXPECT_EQ(lines[1], "");
}

TEST(DebugOut, CaptureRestoresThePreviousSink) {
    int outer = 0;
    platform::DebugSink previous = platform::setDebugSink([&](std::string_view) { ++outer; });
    {
        platform::DebugCapture capture;
        debugOut("a");
        debugOut("b");
        EXPECT_EQ(capture.count(), 2);
        EXPECT_EQ(capture.text(), "a\nb\n");
    }
    debugOut("c");
    // Only "c" arrives: the capture kept "a" and "b" from the outer sink.
    EXPECT_EQ(outer, 1);
    platform::setDebugSink(std::move(previous));
}

TEST(DebugOut, DefaultSinkIsStandardError) {
    // A null sink selects standard error, where the text is followed by a newline.
    platform::DebugSink previous = platform::setDebugSink(nullptr);
    ::testing::internal::CaptureStderr();
    debugOut("to stderr");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "to stderr\n");
    platform::setDebugSink(std::move(previous));
}

}  // namespace
