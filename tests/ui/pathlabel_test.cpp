#include "ui/pathlabel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ui/pathellipsis.h"

namespace {

// An ASCII character is 5 wide, any other 10 ("..." 15).
int32_t fakeWidth(const std::string& s) {
    int32_t w = 0;
    for (const char c : s) {
        const auto b = uint8_t(c);
        if (b < 0x80)
            w += 5;
        else if ((b & 0xC0) != 0x80)
            w += 10;
    }
    return w;
}

TEST(PathEllipsis, ShortensInTheMiddle) {
    const struct Case {
        const char* text;
        int32_t width;
        const char* want;
    } cases[] = {
        // 30 characters, 150: fits exactly.
        {"/home/user/pictures/sketch.pvi", 150, "/home/user/pictures/sketch.pvi"},
        {"/home/user/pictures/sketch.pvi", 1000, "/home/user/pictures/sketch.pvi"},
        // One short: "..." 15 and "/sketch.pvi" 55 leave 79 for the start: 15 characters.
        {"/home/user/pictures/sketch.pvi", 149, "/home/user/pict.../sketch.pvi"},
        // 60 + 15 = 75 with the mark; 25 left: "/home".
        {"/home/user/pictures/sketch.pvi*", 100, "/home.../sketch.pvi*"},
        // Nothing of the start: exactly "..." and the last part, 15 + 60.
        {"/home/user/pictures/sketch.pvi*", 75, ".../sketch.pvi*"},
        // 65 + 15 = 80 leaves 20: "/ホ" is 15, "/ホー" 25.
        {"/ホーム/絵/スケッチ.pvi", 100, "/ホ.../スケッチ.pvi"},
        // "/スケッチ.pvi*" is 70, too wide with "...": the name loses its start, 35 left
        // for it: "チ.pvi*" is 35, "ッチ.pvi*" 45.
        {"/a/スケッチ.pvi*", 50, "...チ.pvi*"},
        // Backslashes separate too.
        {"C:\\dir\\sub\\file.txt", 80, "C:\\d...\\file.txt"},
        // No separator: the text keeps its end, 45 - 15 = 30 of it.
        {"abcdefghij", 45, "...efghij"},
        // Not even "..." with the mark (20): the end of the text alone, then nothing.
        {"/a/sketch.pvi*", 12, "i*"},
        {"/a/sketch.pvi*", 5, "*"},
        {"/a/sketch.pvi*", 4, ""},
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        const std::string got = pathEllipsis(c.text, c.width, fakeWidth);
        EXPECT_EQ(got, c.want) << c.text << " in " << c.width;
        EXPECT_LE(fakeWidth(got), std::max(c.width, 0));
    }
}

TEST(PathLabel, ModifiedAddsTheMark) {
    TCustomPathLabel label;
    int captions = 0;
    label.OnCaptionChange = [&] { ++captions; };
    EXPECT_EQ(label.Caption(), "");
    label.SetPath("/a/b.pvi");
    EXPECT_EQ(label.Caption(), "/a/b.pvi");
    label.SetModified(true);
    EXPECT_EQ(label.Caption(), "/a/b.pvi*");
    EXPECT_EQ(label.Path(), "/a/b.pvi");
    EXPECT_EQ(captions, 2);
    // Unchanged: the path is not set again.
    label.SetModified(true);
    EXPECT_EQ(captions, 2);
    label.SetPath("/c/日本.pvi");
    EXPECT_EQ(label.Caption(), "/c/日本.pvi*");
    // In 50: "..." and "/日本.pvi*" make 65, so the name loses its start: "本.pvi*" is 35.
    EXPECT_EQ(label.DisplayText(50, fakeWidth), "...本.pvi*");
    label.SetModified(false);
    EXPECT_EQ(label.Caption(), "/c/日本.pvi");
    EXPECT_EQ(captions, 4);
}

}  // namespace
