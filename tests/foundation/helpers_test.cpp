/*
 * Exercises small platform helpers: moving windows onto the screen, reading streams and files,
 * splitting paths and parsing text. The fixtures install a headless screen or key state through a
 * global setter before a test and put the previous one back afterwards, so the helpers reach it
 * without a parameter. The window tests first register a rectangle under a window id, then call
 * the helper and read the position back. Bad input is expected to come back as false, an empty
 * pointer or a cleared output, not as an exception.
 */
#include "foundation/helpers.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "foundation/fixedmemstream.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

TEST(HelpersArrowKeys, Table) {
    struct Case {
        int32_t key;
        bool ok;
        sPos step;
    };
    // The codes from 0x25 run left, up, right, down; up is -1 because Y grows downwards.
    const Case cases[] = {
        {0x25, true, {-1, 0}}, {0x26, true, {0, -1}}, {0x27, true, {1, 0}},
        {0x28, true, {0, 1}},  {0x24, false, {9, 9}},  // Home: step unchanged
        {0x29, false, {9, 9}}, {0, false, {9, 9}},
    };
    for (const Case& c : cases) {
        sPos step{9, 9};
        EXPECT_EQ(arrowKeyToStep(c.key, &step), c.ok) << c.key;
        EXPECT_EQ(step.X, c.step.X);
        EXPECT_EQ(step.Y, c.step.Y);
        // A null step is allowed, for callers that just ask whether the key is an arrow.
        EXPECT_EQ(arrowKeyToStep(c.key, nullptr), c.ok);
    }
}

class HelpersScreen : public ::testing::Test {
  protected:
    void SetUp() override { previous = platform::setScreen(&scr); }
    // scr dies with the fixture, so the global pointer must be put back first or it would dangle
    // in later tests.
    void TearDown() override { platform::setScreen(previous); }
    platform::HeadlessScreen scr;
    platform::Screen* previous = nullptr;
};

TEST_F(HelpersScreen, WindowInsideStays) {
    scr.setWindowRect(1, TRect{100, 50, 400, 300});
    sPos pos{-1, -1};
    // False means not moved, yet pos still receives the current corner in place of the -1 values.
    EXPECT_FALSE(fitWindowToScreen(1, pos));
    EXPECT_EQ(pos.X, 100);
    EXPECT_EQ(pos.Y, 50);
}

TEST_F(HelpersScreen, WindowPastTheRightEdgeMovesLeft) {
    // Right edge at 1940, 20 past the 1920 screen: moved 21 left to x = 1799.
    scr.setWindowRect(1, TRect{1820, 100, 1940, 200});
    sPos pos;
    EXPECT_TRUE(fitWindowToScreen(1, pos));
    EXPECT_EQ(pos.X, 1799);
    EXPECT_EQ(pos.Y, 100);
}

TEST_F(HelpersScreen, WindowLargerThanTheScreenStays) {
    scr.setWindowRect(1, TRect{-10, 0, 2000, 100});
    sPos pos;
    // A width of 2010 cannot fit in 1920, so the window is left alone and pos reports its real
    // left edge.
    EXPECT_FALSE(fitWindowToScreen(1, pos));
    EXPECT_EQ(pos.X, -10);
}

TEST_F(HelpersScreen, ZeroVirtualSizeFallsBackToPrimary) {
    scr.setVirtualScreenBox(sBox{0, 0, 0, 0});
    scr.setPrimaryScreenSize(sSize{800, 600});
    // Width 100 in 800: clamped into (0, 700), at most 699.
    scr.setWindowRect(1, TRect{700, 0, 800, 100});
    sPos pos;
    // 800 - 100 = 700 is an excluded limit, so 699 is the largest left edge. Against a screen of
    // size zero the window could not fit and would not be moved.
    EXPECT_TRUE(fitWindowToScreen(1, pos));
    EXPECT_EQ(pos.X, 699);
    EXPECT_EQ(pos.Y, 0);
}

TEST_F(HelpersScreen, VirtualScreenLeftOfPrimary) {
    scr.setVirtualScreenBox(sBox{-1920, 0, 3840, 1080});
    scr.setWindowRect(1, TRect{-2000, 10, -1900, 110});
    sPos pos;
    // The lower limit is the left edge of the virtual screen: -2000 goes to -1920, not to 0, since
    // a monitor left of the primary one has negative coordinates.
    EXPECT_TRUE(fitWindowToScreen(1, pos));
    EXPECT_EQ(pos.X, -1920);
    EXPECT_EQ(pos.Y, 10);
}

TEST_F(HelpersScreen, UnknownWindow) {
    sPos pos{5, 5};
    // The result is the same false as for a window that needed no move, and pos is overwritten
    // with 0.
    EXPECT_FALSE(fitWindowToScreen(77, pos));
    EXPECT_EQ(pos.X, 0);
}

class FakeForm : public platform::MovableWindow {
  public:
    platform::WindowId windowId() const override { return 3; }
    void setTopLeft(int32_t left, int32_t top) override {
        Left = left;
        Top = top;
        // Counting the calls tells a move to the same place from no move at all.
        ++moves;
    }
    int32_t Left = 0, Top = 0;
    int moves = 0;
};

TEST_F(HelpersScreen, FitFormSetsLeftAndTopOnlyWhenMoved) {
    FakeForm form;
    scr.setWindowRect(3, TRect{10, 10, 110, 110});
    EXPECT_FALSE(fitFormToScreen(form));
    EXPECT_EQ(form.moves, 0);
    scr.setWindowRect(3, TRect{10, 1000, 110, 1100});  // 20 below the bottom
    EXPECT_TRUE(fitFormToScreen(form));
    EXPECT_EQ(form.moves, 1);
    EXPECT_EQ(form.Left, 10);
    EXPECT_EQ(form.Top, 979);  // clamped into (0, 980): at most 979
}

TEST(HelpersStreamToGlobal, ReadsFromThePosition) {
    uint8_t data[10];
    for (int i = 0; i < 10; ++i) data[i] = uint8_t(i * 3);
    CFixedMemStream s(data, 10);
    s.SetPosition(2);
    // Bytes 2 to 6 are copied, from 2 x 3 = 6 to 6 x 3 = 18, and the stream moves on by 5 to
    // position 7.
    platform::HGlobal h = streamToGlobal(s, 5);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->bytes, (std::vector<uint8_t>{6, 9, 12, 15, 18}));
    EXPECT_EQ(s.Position(), 7);
}

TEST(HelpersStreamToGlobal, ShortStreamGivesNothing) {
    uint8_t data[10] = {};
    CFixedMemStream s(data, 10);
    s.SetPosition(2);
    EXPECT_FALSE(streamToGlobal(s, 9));  // 8 left
    EXPECT_FALSE(streamToGlobal(s, 0));
    EXPECT_FALSE(streamToGlobal(s, -1));
    // A hostile size is refused before anything is allocated.
    EXPECT_FALSE(streamToGlobal(s, std::numeric_limits<int64_t>::max()));
    // A refused call must not read part of the data: the position stays at 2, so a smaller request
    // can still follow.
    EXPECT_EQ(s.Position(), 2);
}

TEST(HelpersSmall, DebugNopAndSafeGetMem) {
    EXPECT_EQ(debugNop(7), 7);
    EXPECT_EQ(debugNop(0), 0);
    std::unique_ptr<uint8_t[]> p;
    EXPECT_TRUE(safeGetMem(p, 16));
    ASSERT_TRUE(p);
    p[15] = 1;
    // A zero size fails and also releases the 16 bytes that p held.
    EXPECT_FALSE(safeGetMem(p, 0));
    EXPECT_FALSE(p);
}

TEST(HelpersSmall, OpenFileStream) {
    // The process id keeps test runs at the same time out of one another's folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("h1_helpers_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "a.bin").string();
    {
        // The enclosing block closes f at its end. Its exclusive hold would otherwise stand in the
        // way of the reopening below.
        auto f = openFileStream(path, fmCreate | fmShareExclusive | fmOpenReadWrite);
        ASSERT_TRUE(f);
        EXPECT_TRUE(f->WriteBuffer("hello", 5));
        // Held exclusively: a second exclusive open fails instead of raising.
        EXPECT_FALSE(openFileStream(path, fmOpenRead | fmShareExclusive));
        EXPECT_EQ(f->Size(), 5);
        EXPECT_EQ(f->Seek(1, soBeginning), 1);
        // Three bytes are read from offset 1, and the zeroed fourth ends the string.
        char buf[4] = {};
        EXPECT_TRUE(f->ReadBuffer(buf, 3));
        EXPECT_STREQ(buf, "ell");
        EXPECT_TRUE(f->SetSize(2));
        EXPECT_EQ(f->Size(), 2);
    }
    auto r = openFileStream(path, fmOpenRead | fmShareDenyNone);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Size(), 2);
    EXPECT_EQ(r->Write("x", 1), 0);  // opened for reading only
    r.reset();
    EXPECT_FALSE(openFileStream((dir / "missing.bin").string(), fmOpenRead));
    // Creating a file does not create its missing parent folder.
    EXPECT_FALSE(openFileStream((dir / "no" / "such.bin").string(), fmCreate));
    EXPECT_FALSE(openFileStream("", fmCreate));
    std::filesystem::remove_all(dir);
}

TEST(HelpersPaths, FileTitle) {
    struct Case {
        const char* path;
        const char* title;
    };
    // The title runs from the last slash to the last dot after it. So the dot in /a.b/ is ignored,
    // c.tar.gz loses just .gz, and .hidden, whose one dot comes first, gives an empty title.
    const Case cases[] = {{"/a/b/c.txt", "c"}, {"c.tar.gz", "c.tar"}, {"/a.b/c", "c"},
                          {"noext", "noext"},  {"/dir/", ""},         {"", ""},
                          {"/x/.hidden", ""},  {"pic.", "pic"}};
    for (const Case& c : cases) EXPECT_EQ(fileTitle(c.path), c.title) << c.path;
}

TEST(HelpersPaths, JoinPath) {
    struct Case {
        const char* folder;
        const char* name;
        const char* joined;
    };
    // A slash is added unless the folder is empty or already ends in one. Without the empty case,
    // b would become /b, a path from the root.
    const Case cases[] = {{"a", "b", "a/b"},
                          {"a/", "b", "a/b"},
                          {"/", "b", "/b"},
                          {"", "b", "b"},
                          {"/home/u/preset", "x.pmt", "/home/u/preset/x.pmt"}};
    for (const Case& c : cases) EXPECT_EQ(joinPath(c.folder, c.name), c.joined);
}

TEST(HelpersText, DupWideString) {
    const char16_t src[] = u"a\u3042c";
    auto copy = dupWideString(src);
    ASSERT_TRUE(copy);
    // This compares addresses: the copy needs storage of its own.
    EXPECT_NE(copy.get(), src);
    EXPECT_EQ(std::u16string(copy.get()), std::u16string(src));
    EXPECT_EQ(copy[3], u'\0');
    // Empty and null input differ: the first gives a block holding one terminator, the second
    // gives no block.
    auto empty = dupWideString(u"");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty[0], u'\0');
    EXPECT_FALSE(dupWideString(nullptr));
}

class HelpersKeys : public ::testing::Test {
  protected:
    void SetUp() override { previous = platform::setKeyState(&keys); }
    void TearDown() override { platform::setKeyState(previous); }
    platform::HeadlessKeyState keys;
    platform::KeyState* previous = nullptr;
};

TEST_F(HelpersKeys, ShiftBits) {
    // The bits are Shift 1, Alt 2, Ctrl 4, left button 8, right button 16 and middle button 32.
    EXPECT_EQ(getShiftBits(), 0);
    keys.press(platform::VK_SHIFT);
    keys.press(platform::VK_CONTROL);
    keys.press(platform::VK_LBUTTON);
    EXPECT_EQ(getShiftBits(), 1 | 4 | 8);
    keys.releaseAll();
    keys.press(platform::VK_MENU);
    keys.press(platform::VK_MBUTTON);
    EXPECT_EQ(getShiftBits(), 2 | 32);
    // Alt and the middle button are still held, so these four complete the set: 34 + 1 + 4 + 8 +
    // 16 = 63.
    keys.press(platform::VK_SHIFT);
    keys.press(platform::VK_CONTROL);
    keys.press(platform::VK_LBUTTON);
    keys.press(platform::VK_RBUTTON);
    EXPECT_EQ(getShiftBits(), 63);
}

TEST(HelpersText, SkipSpacesAndDigits) {
    const char* text = "  \tx";
    const char* p = text;
    EXPECT_EQ(skipSpaces(p), 2);  // blanks only, not the tab
    EXPECT_EQ(p, text + 2);
    const char* none = "x";
    EXPECT_EQ(skipSpaces(none), 0);
    for (char c : {'0', '5', '9'}) EXPECT_TRUE(isDigitChar(c));
    // In ASCII '/' comes right before '0' and ':' right after '9', so they catch a range compare
    // that is off by one.
    for (char c : {'/', ':', 'a', ' ', '\0'}) EXPECT_FALSE(isDigitChar(c));
}

TEST(HelpersText, ParseDecimal) {
    struct Case {
        const char* s;
        bool ok;
        int32_t value, count;
    };
    const Case cases[] = {
        {"  42a", true, 42, 4},
        {"  a", false, 0, 2},
        {"", false, 0, 0},
        {"0", true, 0, 1},
        {" 007", true, 7, 4},
        {"-5", false, 0, 0},  // no sign
        {"2147483647", true, kMax, 10},
        // Above the int32 range: an error, the value clamped, every digit consumed.
        {"2147483648", false, kMax, 10},
        {" 99999999999x", false, kMax, 12},
        {"123456789012345678901234567890", false, kMax, 30},
    };
    for (const Case& c : cases) {
        // Starting from -1 shows that both outputs are written even on failure. count covers
        // blanks and digits, so "  42a" gives 2 + 2 = 4 and the caller can go on reading at s +
        // count.
        int32_t value = -1, count = -1;
        EXPECT_EQ(parseDecimal(c.s, value, count), c.ok) << c.s;
        EXPECT_EQ(value, c.value) << c.s;
        EXPECT_EQ(count, c.count) << c.s;
    }
    int32_t value = -1, count = -1;
    EXPECT_FALSE(parseDecimal(nullptr, value, count));
    EXPECT_EQ(value, 0);
    EXPECT_EQ(count, 0);
}

TEST(HelpersText, FindCharIndex) {
    struct Case {
        const char* s;
        char c;
        int32_t index;
    };
    // A missing character gives the length, not -1, so callers must compare the index with the
    // length. Searching for the terminator gives the same 3, and a repeated character reports its
    // first place.
    const Case cases[] = {{"abc", 'z', 3}, {"abc", 'b', 1},  {"abc", 'a', 0},
                          {"", 'a', 0},    {"abcb", 'b', 1}, {"abc", '\0', 3}};
    for (const Case& c : cases) EXPECT_EQ(findCharIndex(c.s, c.c), c.index) << c.s;
    EXPECT_EQ(findCharIndex(nullptr, 'a'), 0);
}

}  // namespace
