/*
 * Checks the clipboard helpers against a MemoryClipboard instead of the desktop's. The fixture
 * installs it with setClipboard, so the helpers reach it without being handed it, while the tests
 * look at the same object for its open state, owner and render count. The helpers open the
 * clipboard for a window and close it by themselves, which isOpen confirms at several points. The
 * last test calls a MemoryClipboard directly, where opening and closing are left to the caller.
 */
#include "platform/clipboard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr platform::ClipFormat kFormat = 0xC101;
constexpr platform::WindowId kWin = 11;
constexpr platform::WindowId kOther = 22;

// Wraps bytes in a heap block held by a unique_ptr, so passing the result to a helper hands over
// ownership.
platform::HGlobal block(std::vector<uint8_t> bytes) {
    auto b = std::make_unique<platform::GlobalBlock>();
    b->bytes = std::move(bytes);
    return b;
}

// previous keeps the clipboard that was installed before, and TearDown puts it back before cb is
// destroyed, so the installed pointer is not left on a dead object.
class ClipboardTest : public ::testing::Test {
  protected:
    void SetUp() override { previous = platform::setClipboard(&cb); }
    void TearDown() override { platform::setClipboard(previous); }
    platform::MemoryClipboard cb;
    platform::Clipboard* previous = nullptr;
};

TEST_F(ClipboardTest, SetHandleThenHasFormatAndRead) {
    EXPECT_FALSE(hasClipboardFormat(kWin, kFormat));
    EXPECT_TRUE(setClipboardHandle(kWin, kFormat, block({1, 2, 3})));
    EXPECT_FALSE(cb.isOpen());
    EXPECT_TRUE(hasClipboardFormat(kOther, kFormat));
    EXPECT_FALSE(hasClipboardFormat(kOther, kFormat + 1));
    std::vector<uint8_t> seen;
    // Copies the bytes within the callback, since the clipboard is closed again by the time
    // readClipboard returns.
    EXPECT_TRUE(readClipboard(kOther, kFormat, [&](const uint8_t* data, size_t size) {
        seen.assign(data, data + size);
        return true;
    }));
    EXPECT_EQ(seen, (std::vector<uint8_t>{1, 2, 3}));
    // The callback's answer is the result.
    EXPECT_FALSE(readClipboard(kOther, kFormat, [](const uint8_t*, size_t) { return false; }));
    EXPECT_FALSE(cb.isOpen());
}

TEST_F(ClipboardTest, RefusedArguments) {
    EXPECT_FALSE(setClipboardHandle(kWin, 0, block({1})));
    EXPECT_FALSE(setClipboardHandle(kWin, kFormat, nullptr));
    EXPECT_FALSE(setClipboardDelayed(kWin, 0, nullptr));
    bool called = false;
    // The lambda both sets called and answers true, so a callback wrongly run would show in the
    // result as well as in the flag.
    EXPECT_FALSE(readClipboard(kWin, 0, [&](const uint8_t*, size_t) { return called = true; }));
    EXPECT_FALSE(readClipboard(kWin, kFormat,
                               [&](const uint8_t*, size_t) { return called = true; }));  // no data
    EXPECT_FALSE(called);
    EXPECT_FALSE(cb.isOpen());
}

TEST_F(ClipboardTest, OpenFailureMakesEveryHelperFalse) {
    ASSERT_TRUE(setClipboardHandle(kWin, kFormat, block({9})));
    cb.setOpenFails(true);
    EXPECT_FALSE(hasClipboardFormat(kWin, kFormat));
    EXPECT_FALSE(clearClipboard(kWin, true));
    EXPECT_FALSE(setClipboardDelayed(kWin, kFormat, nullptr));
    EXPECT_FALSE(setClipboardHandle(kWin, kFormat, block({1})));  // the block is freed
    EXPECT_FALSE(readClipboard(kWin, kFormat, [](const uint8_t*, size_t) { return true; }));
    cb.setOpenFails(false);
    EXPECT_TRUE(hasClipboardFormat(kWin, kFormat));  // untouched by the failures
}

TEST_F(ClipboardTest, OpenByAnotherWindowFails) {
    ASSERT_TRUE(cb.open(kOther));
    EXPECT_FALSE(hasClipboardFormat(kWin, kFormat));
    EXPECT_FALSE(setClipboardHandle(kWin, kFormat, block({1})));
    // Closed by hand, because open was called directly here rather than through a helper.
    cb.close();
}

TEST_F(ClipboardTest, ClearClipboardRespectsOwner) {
    // kWin becomes the owner by emptying.
    ASSERT_TRUE(clearClipboard(kWin, true));
    EXPECT_EQ(cb.owner(), kWin);
    ASSERT_TRUE(setClipboardHandle(kWin, kFormat, block({5})));
    // The owner without force: nothing emptied, false.
    EXPECT_FALSE(clearClipboard(kWin, false));
    EXPECT_TRUE(hasClipboardFormat(kWin, kFormat));
    // Another window: emptied, and it becomes the owner.
    EXPECT_TRUE(clearClipboard(kOther, false));
    EXPECT_FALSE(hasClipboardFormat(kWin, kFormat));
    EXPECT_EQ(cb.owner(), kOther);
    // Force makes the owner's own call succeed where the unforced one above was refused.
    EXPECT_TRUE(clearClipboard(kOther, true));
    EXPECT_FALSE(cb.isOpen());
}

TEST_F(ClipboardTest, DelayedRenderingRunsOnFirstRequest) {
    int renders = 0;
    ASSERT_TRUE(setClipboardDelayed(kWin, kFormat, [&](platform::ClipFormat f) {
        ++renders;
        EXPECT_EQ(f, kFormat);
        return block({7, 8});
    }));
    EXPECT_EQ(renders, 0);
    EXPECT_TRUE(hasClipboardFormat(kOther, kFormat));
    // The question alone triggers the render; the block is then kept, and the read below finds it
    // without a second call.
    EXPECT_EQ(renders, 1);
    std::vector<uint8_t> seen;
    EXPECT_TRUE(readClipboard(kOther, kFormat, [&](const uint8_t* d, size_t n) {
        seen.assign(d, d + n);
        return true;
    }));
    EXPECT_EQ(seen, (std::vector<uint8_t>{7, 8}));
    EXPECT_EQ(renders, 1);  // rendered once
}

TEST_F(ClipboardTest, FailedRenderGivesNoData) {
    ASSERT_TRUE(setClipboardDelayed(kWin, kFormat,
                                    [](platform::ClipFormat) { return platform::HGlobal{}; }));
    EXPECT_FALSE(hasClipboardFormat(kWin, kFormat));
    EXPECT_EQ(cb.renderCount(), 1);
    // With no render function the announcement is still accepted, but no data comes of it.
    ASSERT_TRUE(setClipboardDelayed(kWin, kFormat, nullptr));
    EXPECT_FALSE(hasClipboardFormat(kWin, kFormat));
}

TEST(MemoryClipboard, NeedsOpenForEveryOperation) {
    platform::MemoryClipboard cb;
    EXPECT_FALSE(cb.empty());
    EXPECT_FALSE(cb.setData(kFormat, block({1})));
    EXPECT_FALSE(cb.announce(kFormat, nullptr));
    EXPECT_EQ(cb.getData(kFormat), nullptr);
    ASSERT_TRUE(cb.open(kWin));
    EXPECT_FALSE(cb.open(kWin));  // already open
    EXPECT_TRUE(cb.setData(kFormat, block({1})));
    ASSERT_NE(cb.getData(kFormat), nullptr);
    cb.close();
    // The block was set, but it cannot be reached once the clipboard is closed.
    EXPECT_EQ(cb.getData(kFormat), nullptr);
}

}  // namespace
