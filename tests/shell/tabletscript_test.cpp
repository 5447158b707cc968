/*
 * Checks the parser that turns the text of a tablet script into a list of pen events, one for each
 * line that is neither blank nor a comment. It answers in three ways at once: the result tells
 * success, the vector holds the events, and the last argument names the refused line, counted from
 * 1, or 0 if no single line is at fault.
 */
#include "shell/tabletscript.h"

#include <gtest/gtest.h>

namespace {

// Eight lines give six events, as the comment and the blank line yield none. One line ends in CR
// LF, which must not spoil its pressure.
TEST(TabletScriptTest, ReadsEveryKindOfLine) {
    const std::string text =
        "# a stroke with the nib\n"
        "enter\n"
        "\n"
        "press 10.25 20.5 0.2\r\n"
        "move 11 21 1\n"
        "release 12 22\n"
        "move 12 22 0 eraser\n"
        "leave\n";
    std::vector<STabletScriptEvent> ev;
    // Starts at 99 so that the 0 below shows the parser sets it on success too.
    size_t bad = 99;
    ASSERT_TRUE(parseTabletScript(text, ev, bad));
    EXPECT_EQ(bad, 0u);
    ASSERT_EQ(ev.size(), 6u);
    EXPECT_EQ(ev[0].kind, ETabletScriptKind::Enter);
    EXPECT_EQ(ev[1].kind, ETabletScriptKind::Press);
    EXPECT_DOUBLE_EQ(ev[1].x, 10.25);
    EXPECT_DOUBLE_EQ(ev[1].y, 20.5);
    EXPECT_DOUBLE_EQ(ev[1].pressure, 0.2);
    EXPECT_FALSE(ev[1].eraser);
    EXPECT_EQ(ev[2].kind, ETabletScriptKind::Move);
    EXPECT_DOUBLE_EQ(ev[2].pressure, 1.0);
    EXPECT_EQ(ev[3].kind, ETabletScriptKind::Release);
    // A release carries a position but no pressure.
    EXPECT_DOUBLE_EQ(ev[3].x, 12);
    EXPECT_TRUE(ev[4].eraser);
    EXPECT_EQ(ev[5].kind, ETabletScriptKind::Leave);
}

TEST(TabletScriptTest, RefusesABadLineWithItsNumberAndKeepsNoEvents) {
    const struct {
        const char* text;
        size_t line;
    } cases[] = {
        {"enter\ndraw 1 2 0.5\n", 2},          // an unknown word
        {"press 1 2\n", 1},                    // the pressure missing
        {"press 1 2 1.5\n", 1},                // pressure above 1
        {"press 1 2 -0.1\n", 1},               // pressure below 0
        {"move nan 2 0.5\n", 1},               // not a finite number
        {"move 1e7 2 0.5\n", 1},               // too far off any screen
        {"move 1x 2 0.5\n", 1},                // a number with trailing letters
        {"enter\nleave\nrelease 1 2 3\n", 3},  // a word too many
        {"press 1 2 0.5 rubber\n", 1},         // not the eraser word
    };
    for (const auto& c : cases) {
        std::vector<STabletScriptEvent> ev;
        size_t bad = 0;
        EXPECT_FALSE(parseTabletScript(c.text, ev, bad)) << c.text;
        EXPECT_EQ(bad, c.line) << c.text;
        // Holds also where good lines come first: the enter read before the bad second line is
        // dropped as well.
        EXPECT_TRUE(ev.empty()) << c.text;
    }
}

TEST(TabletScriptTest, RefusesATextLongerThanAScriptMayBe) {
    // A text of newlines has only blank lines, so its length is the one reason to refuse it.
    const std::string text(kTabletScriptMaxBytes + 1, '\n');
    std::vector<STabletScriptEvent> ev;
    size_t bad = 7;
    EXPECT_FALSE(parseTabletScript(text, ev, bad));
    EXPECT_EQ(bad, 0u);
    // At the limit it is read (one long comment).
    std::string atLimit(kTabletScriptMaxBytes, 'x');
    atLimit[0] = '#';
    EXPECT_TRUE(parseTabletScript(atLimit, ev, bad));
    EXPECT_TRUE(ev.empty());
}

}  // namespace
