#include "ui/numedit.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>

#include "base/messagelog.h"

namespace {

// A number control that counts its refreshes.
struct Other : TNumAssociate {
    int updates = 0;
    void UpdateValues() override { ++updates; }
};

// An edit on a manager of 0..100 (value 5, default 20) beside another control; text holds what
// the edit shows.
struct EditFixture : ::testing::Test {
    TNumMngr m;
    TNumEditCore edit;
    Other other;
    std::string text;
    int changes = 0;
    int managerChanges = 0;
    CMessageLog warnings;

    void SetUp() override {
        setWarningPresenter(&warnings);
        edit.OnSetText = [this](const std::string& s) { text = s; };
        edit.OnChange = [this] { ++changes; };
        m.SetValues(nullptr, 5, 0, 100);
        m.setValueDefault(20);
        edit.setAssociate(&m);
        other.setAssociate(&m);
        other.updates = 0;
        m.setOnChange([this](TNumMngr&) { ++managerChanges; });
    }
    void TearDown() override {
        setWarningPresenter(nullptr);
        setNumDecimalSeparator('.');
    }
    // The user types: the text changes and the edit is told.
    void type(const std::string& s) {
        text = s;
        edit.TextEdited(s);
    }
};

TEST_F(EditFixture, ShowsTheValueInItsFormat) {
    EXPECT_EQ(text, "5");
    m.setValue(12.5f);
    EXPECT_EQ(text, "13");  // the half rounds up
    edit.SetFormatString("%1.2f");
    EXPECT_EQ(text, "12.50");
    edit.setAssociate(nullptr);
    EXPECT_EQ(text, "0");
}

// Each typed text against the text beside it: digits pass, a sign only when signed (or with
// no manager), one separator, control characters always; letters, spaces and full-width
// digits never.
TEST_F(EditFixture, AcceptsOnlyNumberCharacters) {
    struct Case {
        const char* typed;
        const char* kept;
        bool isSigned;
        bool accepted;
    } cases[] = {
        {"7", "12", false, true},
        {"a", "12", false, false},
        {" ", "12", false, false},
        {"-", "12", false, false},
        {"-", "12", true, true},
        {"-", "-12", true, true},  // the filter sorts a sign out when the text converts
        {".", "12", false, true},
        {".", "1.2", false, false},            // a second separator
        {"1.2", "3", false, true},             // pasted by typing, one separator
        {"1.2.", "3", false, false},           // two of them
        {"\x08", "12", false, true},           // Backspace
        {"\x7f", "12", false, true},           // Delete
        {"\x03", "12", false, true},           // Ctrl+C
        {"\xEF\xBC\x91", "12", false, false},  // full-width 1
        {"", "12", false, true},
    };
    for (const Case& c : cases) {
        m.setValueMin(c.isSigned ? -100.0f : 0.0f);
        EXPECT_EQ(edit.AcceptsTyped(c.typed, c.kept), c.accepted) << c.typed << " " << c.kept;
    }
    edit.setAssociate(nullptr);
    EXPECT_TRUE(edit.AcceptsTyped("-", "12"));
}

TEST_F(EditFixture, TheSeparatorIsTheUsersOne) {
    setNumDecimalSeparator(',');
    EXPECT_TRUE(edit.AcceptsTyped(",", "12"));
    EXPECT_FALSE(edit.AcceptsTyped(".", "12"));
    EXPECT_FALSE(edit.AcceptsTyped(",", "1,2"));
}

// Typing 150 into 0..100 shows 150 while typing, moves the manager and the other control to
// 100, and the edit shows 100 after leaving it.
TEST_F(EditFixture, FollowsTheManagerWhileTyping) {
    type("1");
    EXPECT_EQ(m.Value(), 1.0f);
    type("15");
    type("150");
    EXPECT_EQ(m.Value(), 100.0f);
    EXPECT_EQ(text, "150");
    EXPECT_EQ(other.updates, 3);
    EXPECT_EQ(changes, 3);
    edit.Exit(text);
    EXPECT_EQ(text, "100");
}

TEST_F(EditFixture, TextThatIsNoNumberChangesNothingButTheChangeNotice) {
    for (const char* s : {"", "-", ".", "abc", "-."}) {
        type(s);
        EXPECT_EQ(m.Value(), 5.0f) << s;
    }
    EXPECT_EQ(changes, 5);
    EXPECT_EQ(managerChanges, 0);
    EXPECT_TRUE(warnings.records().empty());  // no box while typing
}

// Forty digits lie beyond the float range: the manager goes to its maximum, and notifies even
// when it is there already.
TEST_F(EditFixture, AHugeNumberGivesTheMaximumAndAlwaysNotifies) {
    const std::string huge(40, '9');
    type(huge);
    EXPECT_EQ(m.Value(), 100.0f);
    EXPECT_EQ(managerChanges, 1);
    type(huge + "9");
    EXPECT_EQ(m.Value(), 100.0f);
    EXPECT_EQ(managerChanges, 2);
    EXPECT_EQ(text, huge + "9");  // the typed text stays while typing
    m.setValueMin(-100);
    type("-" + huge);
    EXPECT_EQ(m.Value(), -100.0f);
}

// The value typed is limited before it is set: with a wrap range 0..360 in 0..360, typing
// 370 gives 360, which wraps to 0.  Leaving takes the text as typed: 370 wraps to 10.
TEST_F(EditFixture, TypedValuesAreLimitedThenWrapped) {
    m.SetValues(nullptr, 5, 0, 360);
    m.SetWraps(nullptr, true, 0, 360);
    type("370");
    EXPECT_EQ(m.Value(), 0.0f);
    edit.Exit(text);
    EXPECT_EQ(m.Value(), 10.0f);
    EXPECT_EQ(text, "10");
}

// The text the value gives is not read back: 12.4 shown as "12" stays 12.4.
TEST_F(EditFixture, TheShownTextDoesNotRoundTheValue) {
    m.setValue(12.4f);
    EXPECT_EQ(text, "12");
    edit.Exit(text);
    EXPECT_EQ(m.Value(), 12.4f);
}

// Up with Shift on 5 (step 1, 0..255) gives 15; the typed text is taken in first.
TEST_F(EditFixture, StepsUpAndDown) {
    m.setValueMax(255);
    edit.Step(true, true, text);
    EXPECT_EQ(m.Value(), 15.0f);
    EXPECT_EQ(text, "15");
    edit.Step(false, false, "40");
    EXPECT_EQ(m.Value(), 39.0f);
    EXPECT_EQ(text, "39");
    m.setValue(250);
    edit.Step(true, true, text);
    EXPECT_EQ(m.Value(), 255.0f);  // limited
}

// One wheel message is one step, whatever its delta; a zero delta is not taken.
TEST_F(EditFixture, WheelStepsOncePerMessage) {
    EXPECT_TRUE(edit.Wheel(120, false, text));
    EXPECT_EQ(m.Value(), 6.0f);
    EXPECT_TRUE(edit.Wheel(1200, false, text));
    EXPECT_EQ(m.Value(), 7.0f);
    EXPECT_TRUE(edit.Wheel(-1, true, text));
    EXPECT_EQ(m.Value(), 0.0f);  // 7 - 10, limited
    EXPECT_FALSE(edit.Wheel(0, false, text));
    EXPECT_EQ(m.Value(), 0.0f);
    edit.setAssociate(nullptr);
    EXPECT_FALSE(edit.Wheel(120, false, text));
}

TEST_F(EditFixture, ACutResetsToTheDefault) {
    text = "";
    edit.Cut(text);
    EXPECT_EQ(m.Value(), 20.0f);
    EXPECT_EQ(text, "20");
    // At the default already: nothing changes, and the value is shown again all the same.
    text = "";
    edit.Cut(text);
    EXPECT_EQ(text, "20");
}

TEST_F(EditFixture, APasteTakesTheWholeText) {
    text = "4x2";
    edit.Paste(text);
    EXPECT_EQ(m.Value(), 42.0f);
    EXPECT_EQ(text, "42");
    // Full-width digits and other text that leaves no number: the value is shown again.
    for (const char* s : {"\xEF\xBC\x91\xEF\xBC\x92", "abc", ""}) {
        text = s;
        edit.Paste(text);
        EXPECT_EQ(m.Value(), 42.0f);
        EXPECT_EQ(text, "42") << s;
    }
}

// Leaving with text that did not convert shows the value again (with the box for "-." in a
// signed edit, whose filter keeps the sign).
TEST_F(EditFixture, LeavingNeverKeepsTextThatIsNoNumber) {
    m.setValueMin(-100);
    type("");
    edit.Exit(text);
    EXPECT_EQ(text, "5");
    type("-.");
    edit.Exit(text);
    EXPECT_EQ(text, "5");
    ASSERT_EQ(warnings.records().size(), 1u);
    // Leaving with the text shown changes nothing and tells nobody.
    other.updates = 0;
    edit.Exit(text);
    EXPECT_EQ(other.updates, 0);
    EXPECT_EQ(managerChanges, 0);
}

TEST(NumEditCore, WithoutAManagerShowsZeroAndTakesNothing) {
    TNumEditCore edit;
    std::string text = "x";
    edit.OnSetText = [&](const std::string& s) { text = s; };
    edit.UpdateValues();
    EXPECT_EQ(text, "0");
    int changes = 0;
    edit.OnChange = [&] { ++changes; };
    edit.TextEdited("12");
    EXPECT_EQ(changes, 1);
    edit.Step(true, false, "12");
    edit.Exit("12");
    edit.Cut("");
    edit.Paste("3");
    EXPECT_EQ(text, "0");
}

}  // namespace
