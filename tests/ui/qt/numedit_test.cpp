#include "ui/qt/numedit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QWheelEvent>
#include <string>

#include "base/messagelog.h"
#include "tests/platform/qt/qtapp.h"
#include "ui/qt/numlabel.h"

namespace {

// A number edit and a number label on one manager (0..100, value 5, default 20) in an active
// window, the edit focused.
class NumEditTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { testApp(); }
    void SetUp() override {
        setWarningPresenter(&warnings);
        m.SetValues(nullptr, 5, 0, 100);
        m.setValueDefault(20);
        edit = new TNumEdit(&window);
        label = new TNumLabel(&window);
        label->move(0, 40);
        edit->SetAssociate(&m);
        label->SetAssociate(&m);
        other = new QLineEdit(&window);
        other->move(0, 60);
        window.resize(200, 100);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        edit->selectAll();
    }
    void TearDown() override { setWarningPresenter(nullptr); }
    std::string text() const { return edit->text().toStdString(); }
    void wheel(int dy, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWheelEvent e(QPointF(5, 5), edit->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, dy),
                      Qt::NoButton, mods, Qt::NoScrollPhase, false);
        QApplication::sendEvent(edit, &e);
    }

    CMessageLog warnings;
    TNumMngr m;
    QWidget window;
    TNumEdit* edit = nullptr;
    TNumLabel* label = nullptr;
    QLineEdit* other = nullptr;
};

TEST_F(NumEditTest, StartsAsANumberEdit) {
    TNumEdit fresh;
    EXPECT_EQ(fresh.text(), QStringLiteral("0"));
    EXPECT_EQ(fresh.width(), 40);
    EXPECT_EQ(fresh.maxLength(), 16);
    EXPECT_TRUE(fresh.alignment() & Qt::AlignRight);
    EXPECT_EQ(text(), "5");
}

// Letters, spaces and a second separator never reach the text; the manager and the label
// follow the digits while typing.
TEST_F(NumEditTest, TypesOnlyANumberAndTheOthersFollow) {
    QTest::keyClicks(edit, "1a 2.x.5");
    EXPECT_EQ(text(), "12.5");
    EXPECT_EQ(m.Value(), 12.5f);
    EXPECT_EQ(label->Caption(), "13");  // the label's "%1.0f" rounds the half up
    // A full-width digit (as an input method would give it) is refused.
    QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString::fromUtf8("\xEF\xBC\x91"),
                        Qt::NoModifier);
    EXPECT_EQ(text(), "12.5");
    // Backspace is a control key and passes.
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(text(), "12.");
}

TEST_F(NumEditTest, TypingBeyondTheRangeShowsTheRangeAfterLeaving) {
    QTest::keyClicks(edit, "150");
    EXPECT_EQ(text(), "150");
    EXPECT_EQ(m.Value(), 100.0f);
    EXPECT_EQ(label->Caption(), "100");
    int exits = 0;
    edit->OnExit = [&](TNumEdit&) { ++exits; };
    other->setFocus();
    EXPECT_EQ(text(), "100");
    EXPECT_EQ(exits, 1);
}

TEST_F(NumEditTest, ArrowsStep) {
    QTest::keyClick(edit, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(m.Value(), 15.0f);
    EXPECT_EQ(text(), "15");
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(m.Value(), 14.0f);
    // The typed text is taken in before the step.
    edit->selectAll();
    QTest::keyClicks(edit, "40");
    QTest::keyClick(edit, Qt::Key_Up);
    EXPECT_EQ(m.Value(), 41.0f);
    EXPECT_EQ(text(), "41");
}

TEST_F(NumEditTest, OneWheelNotchOneStepWhateverTheDelta) {
    wheel(120);
    EXPECT_EQ(m.Value(), 6.0f);
    wheel(1200);
    EXPECT_EQ(m.Value(), 7.0f);
    wheel(-120, Qt::ShiftModifier);
    EXPECT_EQ(m.Value(), 0.0f);  // 7 - 10, limited
    EXPECT_EQ(text(), "0");
}

TEST_F(NumEditTest, CutResetsPasteTakesTheWholeText) {
    QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(m.Value(), 20.0f);
    EXPECT_EQ(text(), "20");
    // Hostile clipboards: full-width digits, letters, a number beyond the float range.
    struct Case {
        const char* clip;
        float value;
        const char* shown;
    } cases[] = {{"\xEF\xBC\x91\xEF\xBC\x92", 20, "20"},
                 {"abc", 20, "20"},
                 {"4x2", 42, "42"},
                 {"9999999999999999999999999999999999999999", 100, "100"},
                 {"-7", 7, "7"}};
    for (const Case& c : cases) {
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.clip));
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(m.Value(), c.value) << c.clip;
        EXPECT_EQ(text(), c.shown) << c.clip;
    }
    EXPECT_TRUE(warnings.records().empty());
}

// The text shown is not read back: 12.4 shows "12" and stays 12.4 through leaving the edit.
TEST_F(NumEditTest, TheDisplayDoesNotRoundTheValue) {
    m.setValue(12.4f);
    EXPECT_EQ(text(), "12");
    other->setFocus();
    EXPECT_EQ(m.Value(), 12.4f);
}

}  // namespace
