/*
 * Tests labels that turn into an edit when clicked, for text and for numbers. A click goes in
 * through the window, the label places a shared edit over itself, and keys sent to that edit
 * accept or cancel the typing. The handlers of the first text label and the first number label
 * write to one log, so the tests can check which events came and in what order. The number labels
 * share one manager, through which a change made in one shows in the others. The last tests check
 * the drawn pixels and the number format.
 */
#include "ui/qt/labeledit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <string>
#include <vector>

#include "tests/platform/qt/qtapp.h"
#include "ui/appearance.h"
#include "ui/qt/captureedit.h"
#include "ui/qt/numlabel.h"
#include "ui/qt/numlabeledit.h"

namespace {

// Two text labels, two number labels on one manager (0..100, value 30) and a plain number
// label on it, in an active window.
class LabelEditTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { testApp(); }
    void SetUp() override {
        m.SetValues(nullptr, 30, 0, 100);
        first = new TLabelEdit(&window);
        first->setGeometry(10, 10, 80, 20);
        first->SetCaption("old");
        second = new TLabelEdit(&window);
        second->setGeometry(10, 40, 80, 20);
        number = new TNumLabelEdit(&window);
        number->move(100, 10);
        number->SetAssociate(&m);
        number2 = new TNumLabelEdit(&window);
        number2->move(100, 40);
        number2->SetAssociate(&m);
        plain = new TNumLabel(&window);
        plain->move(100, 70);
        plain->SetAssociate(&m);
        // The second labels get no handlers, so their edits leave nothing in the log.
        first->OnEditEnter = [this](TLabelEdit&) { log.push_back("enter"); };
        first->OnEditExit = [this](TLabelEdit& l) { log.push_back("exit:" + l.Caption()); };
        first->OnChange = [this](TLabelEdit& l) { log.push_back("change:" + l.Caption()); };
        number->OnEditEnter = [this](TNumLabelEdit&) { log.push_back("enter"); };
        number->OnEditExit = [this](TNumLabelEdit&) { log.push_back("exit"); };
        window.resize(200, 100);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void TearDown() override {
        // The handlers write to the log, which is declared after the window and therefore
        // destroyed before the window deletes the labels. Clearing them here keeps a late event
        // from reaching a dead vector.
        first->OnEditEnter = nullptr;
        first->OnEditExit = nullptr;
        first->OnChange = nullptr;
        number->OnEditEnter = nullptr;
        number->OnEditExit = nullptr;
    }
    // A click as the window system delivers it.
    void click(QWidget* w, QPoint p = QPoint(5, 5)) {
        // The label just gives the position; Qt picks the widget that receives the click, so an
        // edit lying over a label gets it instead of the label.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, w->mapTo(&window, p));
    }
    static TCaptureEdit* textEdit() { return existingCaptureEdit(); }
    static TCaptureNumEdit* numberEdit() { return existingCaptureNumEdit(); }

    // Declared before the window, so it is still there when the window deletes the labels tied to
    // it.
    TNumMngr m;
    QWidget window;
    TLabelEdit* first = nullptr;
    TLabelEdit* second = nullptr;
    TNumLabelEdit* number = nullptr;
    TNumLabelEdit* number2 = nullptr;
    TNumLabel* plain = nullptr;
    std::vector<std::string> log;
};

TEST_F(LabelEditTest, AClickPlacesTheEditOverTheLabel) {
    click(first);
    ASSERT_TRUE(TLabelEdit::IsEditing());
    TCaptureEdit* edit = textEdit();
    EXPECT_EQ(edit->parentWidget(), &window);
    EXPECT_EQ(edit->geometry(), first->geometry());
    EXPECT_EQ(edit->text(), QStringLiteral("old"));
    EXPECT_TRUE(edit->Editing());
    EXPECT_EQ(log, (std::vector<std::string>{"enter"}));
    // Typed with a space (a name may hold one) and accepted with Enter.
    edit->selectAll();
    QTest::keyClicks(edit, "new one");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_FALSE(TLabelEdit::IsEditing());
    EXPECT_EQ(first->Caption(), "new one");
    // The exit event comes while the label still has the old caption; the change event follows
    // with the new one.
    EXPECT_EQ(log, (std::vector<std::string>{"enter", "exit:old", "change:new one"}));
}

TEST_F(LabelEditTest, EnterWithTheSameTextOrEscChangesNothing) {
    click(first);
    QTest::keyClick(textEdit(), Qt::Key_Return);
    click(first);
    textEdit()->selectAll();
    QTest::keyClicks(textEdit(), "other");
    QTest::keyClick(textEdit(), Qt::Key_Escape);
    EXPECT_EQ(first->Caption(), "old");
    // Two rounds of enter and exit without a change entry: the accepted text was equal to the
    // caption, the cancelled one was dropped.
    EXPECT_EQ(log, (std::vector<std::string>{"enter", "exit:old", "enter", "exit:old"}));
}

// A click on another label while one edits ends that edit (accepted) and does nothing else.
TEST_F(LabelEditTest, AClickOnAnotherLabelOnlyEndsTheEdit) {
    click(first);
    textEdit()->selectAll();
    QTest::keyClicks(textEdit(), "typed");
    click(second);
    EXPECT_FALSE(TLabelEdit::IsEditing());
    EXPECT_EQ(first->Caption(), "typed");
    // With no edit open any more, the same click now starts one.
    click(second);
    EXPECT_TRUE(TLabelEdit::IsEditing());
    EXPECT_EQ(textEdit()->geometry(), second->geometry());
    QTest::keyClick(textEdit(), Qt::Key_Escape);
}

// The manager follows the typing; Esc puts back the value of the click; Enter takes the text.
TEST_F(LabelEditTest, ANumberLabelEditsItsManager) {
    click(number);
    ASSERT_TRUE(TNumLabelEdit::IsEditing());
    TCaptureNumEdit* edit = numberEdit();
    EXPECT_EQ(edit->Associate(), &m);
    EXPECT_EQ(edit->text(), QStringLiteral("30"));
    edit->selectAll();
    QTest::keyClicks(edit, "7x0");
    // The x is refused, so the text is 70, and the manager has it before the edit is accepted.
    EXPECT_EQ(m.Value(), 70.0f);
    EXPECT_EQ(number2->Caption(), "70");
    EXPECT_EQ(plain->Caption(), "70");
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(m.Value(), 30.0f);
    EXPECT_EQ(number->Caption(), "30");
    EXPECT_EQ(edit->Associate(), nullptr);
    EXPECT_FALSE(TNumLabelEdit::IsEditing());
    // Accepted with Space: the text beyond the range gives its end.
    click(number);
    numberEdit()->selectAll();
    QTest::keyClicks(numberEdit(), "150");
    QTest::keyClick(numberEdit(), Qt::Key_Space);
    EXPECT_EQ(m.Value(), 100.0f);
    EXPECT_EQ(number->Caption(), "100");
    EXPECT_EQ(log, (std::vector<std::string>{"enter", "exit", "enter", "exit"}));
}

// The edit shows the number in the label's format.
TEST_F(LabelEditTest, TheEditTakesTheLabelsFormat) {
    m.setValue(12.5f);
    number->SetFormatString("%1.1f");
    EXPECT_EQ(number->Caption(), "12.5");
    click(number);
    EXPECT_EQ(numberEdit()->FormatString(), "%1.1f");
    EXPECT_EQ(numberEdit()->text(), QStringLiteral("12.5"));
    // The step is 1 and the result is shown in the label's format: 12.5 becomes 13.5.
    QTest::keyClick(numberEdit(), Qt::Key_Up);
    EXPECT_EQ(numberEdit()->text(), QStringLiteral("13.5"));
    QTest::keyClick(numberEdit(), Qt::Key_Return);
    EXPECT_EQ(m.Value(), 13.5f);
}

TEST_F(LabelEditTest, ReadOnlyOrDisabledNumberLabelsDoNotEdit) {
    number->SetReadOnly(true);
    click(number);
    EXPECT_FALSE(TNumLabelEdit::IsEditing());
    // Each reason is undone before the next is set, so the refusals are tested one at a time.
    number->SetReadOnly(false);
    number->setEnabled(false);
    click(number);
    EXPECT_FALSE(TNumLabelEdit::IsEditing());
    number->setEnabled(true);
    number->SetAssociate(nullptr);
    EXPECT_EQ(number->Caption(), "0");
    click(number);
    EXPECT_FALSE(TNumLabelEdit::IsEditing());
    EXPECT_TRUE(log.empty());
}

// A label destroyed while it edits takes its edit down without its events.
TEST_F(LabelEditTest, DestroyedWhileEditing) {
    click(number);
    ASSERT_TRUE(TNumLabelEdit::IsEditing());
    number->OnEditExit = nullptr;
    delete number;
    // TearDown clears handlers through this pointer, so it must not be left at the deleted label.
    number = number2;
    EXPECT_FALSE(TNumLabelEdit::IsEditing());
    EXPECT_EQ(numberEdit()->Associate(), nullptr);
    EXPECT_FALSE(numberEdit()->Editing());
}

// The look, right-aligned: the frame in the grey-text colour; inside it the window colour
// above the text rectangle (row 1) and right of it (columns w - 3 and w - 2).
TEST_F(LabelEditTest, TheLook) {
    m.setValue(88);
    const QImage img = number->grab().toImage();
    const TSysColor32& c = AppearanceManager().Colors();
    // The mask 0xFFFFFF in the comparisons drops the alpha byte, so just the colours count.
    const QRgb gray = qRgb(c.scGrayText.R, c.scGrayText.G, c.scGrayText.B);
    const QRgb back = qRgb(c.scWindow.R, c.scWindow.G, c.scWindow.B);
    const int w = img.width(), h = img.height();
    ASSERT_EQ(w, 36);
    ASSERT_EQ(h, 16);
    for (int x = 0; x < w; ++x) {
        EXPECT_EQ(img.pixel(x, 0) & 0xFFFFFF, gray & 0xFFFFFF) << x;
        EXPECT_EQ(img.pixel(x, h - 1) & 0xFFFFFF, gray & 0xFFFFFF) << x;
        // The ends of row 1 belong to the frame, so columns 1 to 34 are compared.
        if (x > 0 && x < w - 1) {
            EXPECT_EQ(img.pixel(x, 1) & 0xFFFFFF, back & 0xFFFFFF) << x;
        }
    }
    // One pixel that differs from the background in columns 4 to 32 is enough, which keeps the
    // test free of the font's exact shapes.
    bool text = false;
    for (int y = 1; y < h - 1; ++y) {
        EXPECT_EQ(img.pixel(0, y) & 0xFFFFFF, gray & 0xFFFFFF) << y;
        EXPECT_EQ(img.pixel(w - 1, y) & 0xFFFFFF, gray & 0xFFFFFF) << y;
        EXPECT_EQ(img.pixel(w - 2, y) & 0xFFFFFF, back & 0xFFFFFF) << y;
        EXPECT_EQ(img.pixel(w - 3, y) & 0xFFFFFF, back & 0xFFFFFF) << y;
        for (int x = 4; x < w - 3; ++x) text |= (img.pixel(x, y) & 0xFFFFFF) != (back & 0xFFFFFF);
    }
    EXPECT_TRUE(text);
}

TEST_F(LabelEditTest, TheNumberLabelFollowsItsFormat) {
    EXPECT_EQ(plain->size(), QSize(36, 16));
    m.setValue(12.5f);
    EXPECT_EQ(plain->Caption(), "13");
    plain->SetFormatString("%1.1f");
    EXPECT_EQ(plain->Caption(), "12.5");
    // Without a parent or a manager the caption is 0.
    TNumLabel none;
    EXPECT_EQ(none.Caption(), "0");
}

}  // namespace
