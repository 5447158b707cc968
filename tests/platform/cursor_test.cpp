/*
 * Checks cursor changes against a HeadlessCursorHost that the fixture installs for each test and
 * removes afterwards. setCursorID and setWaitCursor return the cursor they replace, and
 * WaitCursorScope relies on scope exit to put the earlier one back.
 */
#include "platform/cursor.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class CursorTest : public ::testing::Test {
  protected:
    void SetUp() override { previous = platform::setCursorHost(&host); }
    void TearDown() override { platform::setCursorHost(previous); }
    platform::HeadlessCursorHost host;
    platform::CursorHost* previous = nullptr;
};

TEST_F(CursorTest, SetCursorReturnsThePrevious) {
    EXPECT_EQ(setCursorID(platform::IDC_CROSS), platform::IDC_ARROW);
    EXPECT_EQ(host.currentCursor(), platform::IDC_CROSS);
    EXPECT_EQ(setWaitCursor(), platform::IDC_CROSS);
    EXPECT_EQ(host.currentCursor(), platform::IDC_WAIT);
}

TEST_F(CursorTest, WaitScopeRestoresOnEveryWayOut) {
    setCursorID(platform::IDC_HAND);
    {
        platform::WaitCursorScope wait;
        EXPECT_EQ(host.currentCursor(), platform::IDC_WAIT);
    }
    EXPECT_EQ(host.currentCursor(), platform::IDC_HAND);
    // Unwinding destroys the scope before the handler runs, so the hand is back even after a
    // throw.
    try {
        platform::WaitCursorScope wait;
        throw std::runtime_error("failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(host.currentCursor(), platform::IDC_HAND);
    // Nested scopes unwind to the cursor before the outer one.
    {
        platform::WaitCursorScope outer;
        { platform::WaitCursorScope inner; }
        // The inner scope found the wait cursor already set, so that is what it restored.
        EXPECT_EQ(host.currentCursor(), platform::IDC_WAIT);
    }
    EXPECT_EQ(host.currentCursor(), platform::IDC_HAND);
}

}  // namespace
