#include "ui/labeledit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/messagelog.h"
#include "ui/numlabeledit.h"

namespace {

// Worked from the rule on the client rectangle (0, 0, w, h): top 2, bottom h + 2; left text
// from 3 to min(w + 3, w - 4) = w - 4; right text from max(0 - 3, 4) = 4 to w - 3.
TEST(LabelEditLook, TextRectangles) {
    struct Case {
        sSize size;
        TLabelAlignment a;
        TRect r;
    } cases[] = {
        {{36, 16}, laLeft, {3, 2, 32, 18}},   {{36, 16}, laRight, {4, 2, 33, 18}},
        {{36, 16}, laCenter, {0, 2, 36, 18}}, {{5, 5}, laLeft, {3, 2, 1, 7}},
        {{0, 0}, laRight, {4, 2, -3, 2}},
    };
    for (const Case& c : cases) {
        const TRect r = labelEditTextRect(c.size, c.a);
        EXPECT_EQ(r.Left, c.r.Left);
        EXPECT_EQ(r.Top, c.r.Top);
        EXPECT_EQ(r.Right, c.r.Right);
        EXPECT_EQ(r.Bottom, c.r.Bottom);
    }
}

TEST(LabelEditCore, StartsOnlyWhenFreeToEdit) {
    EXPECT_TRUE(TLabelEditCore::CanBeginEdit(true, true, false));
    EXPECT_FALSE(TLabelEditCore::CanBeginEdit(false, true, false));
    EXPECT_FALSE(TLabelEditCore::CanBeginEdit(true, false, false));
    EXPECT_FALSE(TLabelEditCore::CanBeginEdit(true, true, true));  // another one edits
}

// OnEditEnter and OnEditExit in every case, OnEditExit before the caption changes; OnChange
// only for an accepted new text.
TEST(LabelEditCore, EndsWithTheEvents) {
    struct Case {
        TModalResult result;
        const char* text;
        const char* caption;
        bool changed;
    } cases[] = {{mrOk, "new", "new", true},
                 {mrOk, "old", "old", false},
                 {mrCancel, "new", "old", false},
                 {mrNone, "new", "old", false}};
    for (const Case& c : cases) {
        TLabelEditCore l;
        l.SetCaption("old");
        std::vector<std::string> log;
        l.OnEditEnter = [&] { log.push_back("enter"); };
        l.OnEditExit = [&] { log.push_back("exit:" + l.Caption()); };
        l.OnChange = [&] { log.push_back("change:" + l.Caption()); };
        l.BeginEdit();
        l.EndEdit(c.result, c.text);
        EXPECT_EQ(l.Caption(), c.caption);
        std::vector<std::string> expected{"enter", "exit:old"};
        if (c.changed) expected.push_back("change:new");
        EXPECT_EQ(log, expected);
    }
}

TEST(NumLabelCore, ShowsTheValueOrZero) {
    TNumLabelCore l;
    int repaints = 0;
    l.OnCaptionChange = [&] { ++repaints; };
    EXPECT_EQ(l.Caption(), "0");
    TNumMngr m;
    m.setValue(2.5f);
    l.setAssociate(&m);
    EXPECT_EQ(l.Caption(), "3");
    // A new format shows at once.
    l.SetFormatString("%1.1f%%");
    EXPECT_EQ(l.Caption(), "2.5%");
    m.setValue(7);
    EXPECT_EQ(l.Caption(), "7.0%");
    EXPECT_EQ(repaints, 3);
    l.setAssociate(nullptr);
    EXPECT_EQ(l.Caption(), "0");
}

struct NumLabelEditFixture : ::testing::Test {
    TNumMngr m;
    TNumLabelEditCore l;
    CMessageLog warnings;
    void SetUp() override {
        setWarningPresenter(&warnings);
        m.SetValues(nullptr, 30, 0, 100);
        l.setAssociate(&m);
    }
    void TearDown() override { setWarningPresenter(nullptr); }
};

TEST_F(NumLabelEditFixture, StartsOnlyWhenFreeToEdit) {
    EXPECT_TRUE(l.CanBeginEdit(true, true, false));
    EXPECT_FALSE(l.CanBeginEdit(false, true, false));  // read-only fails the hover guard
    EXPECT_FALSE(l.CanBeginEdit(true, false, false));
    EXPECT_FALSE(l.CanBeginEdit(true, true, true));
    l.setAssociate(nullptr);
    EXPECT_FALSE(l.CanBeginEdit(true, true, false));
}

// The manager followed the typing to 70; Esc (or an end without a key) puts back 30, Enter
// takes the text.
TEST_F(NumLabelEditFixture, CancelPutsBackTheValueOfTheClick) {
    for (const TModalResult r : {mrCancel, mrNone, mrOk}) {
        m.setValue(30);
        std::vector<std::string> log;
        l.OnEditEnter = [&] { log.push_back("enter"); };
        l.OnEditExit = [&] { log.push_back("exit"); };
        l.BeginEdit();
        EXPECT_EQ(l.OldValue(), 30.0f);
        m.setValue(70);  // what the capture edit does while the user types "70"
        l.EndEdit(r, "75");
        EXPECT_EQ(m.Value(), r == mrOk ? 75.0f : 30.0f) << r;
        EXPECT_EQ(l.Caption(), r == mrOk ? "75" : "30");
        EXPECT_EQ(log, (std::vector<std::string>{"enter", "exit"}));
    }
}

}  // namespace
