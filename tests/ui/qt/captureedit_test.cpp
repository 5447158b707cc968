#include "ui/qt/captureedit.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTabletEvent>
#include <QTest>
#include <string>

#include "tests/platform/qt/qtapp.h"

namespace {

// The two capture edits and a button in an active window; the edits note how they ended.
class CaptureEditTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { testApp(); }
    void SetUp() override {
        m.SetValues(nullptr, 5, 0, 100);
        number = new TCaptureNumEdit(&window);
        number->SetAssociate(&m);
        text = new TCaptureEdit(&window);
        text->move(0, 30);
        button = new QPushButton(QStringLiteral("b"), &window);
        button->setGeometry(100, 0, 60, 24);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        number->OnExit = [this](TNumEdit&) { results.push_back(number->EditResult()); };
        text->OnExit = [this](TCaptureEdit&) { results.push_back(text->EditResult()); };
        window.resize(200, 100);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // Focused and started, as a label starts it.
    // The window goes after the results: its edits report no more.
    void TearDown() override {
        number->OnExit = nullptr;
        text->OnExit = nullptr;
    }
    // A press as the window system delivers it: to the window first.
    void press(QWidget* w, Qt::MouseButton b, QPoint p) {
        QTest::mousePress(window.windowHandle(), b, {}, w->mapTo(&window, p));
    }
    void click(QWidget* w, QPoint p) {
        press(w, Qt::LeftButton, p);
        QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, w->mapTo(&window, p));
    }
    template <typename T>
    void start(T* edit) {
        edit->setFocus();
        edit->StartEdit();
        ASSERT_TRUE(edit->Editing());
    }

    TNumMngr m;
    QWidget window;
    TCaptureNumEdit* number = nullptr;
    TCaptureEdit* text = nullptr;
    QPushButton* button = nullptr;
    int clicks = 0;
    std::vector<TModalResult> results;
};

// Tab, Enter and Space accept a number edit, Esc cancels it; a text edit types the Space.
TEST_F(CaptureEditTest, KeysEndTheEdit) {
    const struct {
        Qt::Key key;
        TModalResult number, text;
    } cases[] = {{Qt::Key_Return, mrOk, mrOk},
                 {Qt::Key_Enter, mrOk, mrOk},
                 {Qt::Key_Tab, mrOk, mrOk},
                 {Qt::Key_Backtab, mrOk, mrOk},
                 {Qt::Key_Escape, mrCancel, mrCancel},
                 {Qt::Key_Space, mrOk, mrNone}};
    for (const auto& c : cases) {
        results.clear();
        start(number);
        QTest::keyClick(number, c.key);
        EXPECT_FALSE(number->Editing()) << c.key;
        ASSERT_EQ(results.size(), 1u) << c.key;
        EXPECT_EQ(results[0], c.number) << c.key;
        results.clear();
        text->setText(QStringLiteral("a"));
        start(text);
        QTest::keyClick(text, c.key);
        if (c.text == mrNone) {
            EXPECT_TRUE(text->Editing()) << c.key;
            EXPECT_EQ(text->text(), QStringLiteral("a ")) << c.key;
            text->EndEdit(mrOk);
        } else {
            EXPECT_FALSE(text->Editing()) << c.key;
            ASSERT_EQ(results.size(), 1u) << c.key;
            EXPECT_EQ(results[0], c.text) << c.key;
        }
    }
}

// The number capture edit is a number edit: it filters, follows and takes its text in at the
// end of the edit, Esc included (the label puts the old value back).
TEST_F(CaptureEditTest, TheNumberEditFollowsTheManager) {
    start(number);
    number->selectAll();
    QTest::keyClicks(number, "7x0");
    EXPECT_EQ(number->text(), QStringLiteral("70"));
    EXPECT_EQ(m.Value(), 70.0f);
    QTest::keyClick(number, Qt::Key_Escape);
    EXPECT_EQ(number->EditResult(), mrCancel);
    EXPECT_EQ(m.Value(), 70.0f);
}

// A press on another control ends the edit accepted, and the press does nothing else.
TEST_F(CaptureEditTest, APressOutsideEndsTheEditAndIsSwallowed) {
    start(number);
    click(number, QPoint(3, 3));  // inside: passes
    EXPECT_TRUE(number->Editing());
    click(button, QPoint(5, 5));
    EXPECT_FALSE(number->Editing());
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], mrOk);
    EXPECT_EQ(clicks, 0);
    // Not editing, the button works.
    click(button, QPoint(5, 5));
    EXPECT_EQ(clicks, 1);
    // A right press outside ends it too.
    start(text);
    press(button, Qt::RightButton, QPoint(5, 5));
    EXPECT_FALSE(text->Editing());
    QTest::mouseRelease(window.windowHandle(), Qt::RightButton, {}, QPoint(105, 5));
}

// A pen pressed outside the edit ends it too, also where the window takes the pen's events.
TEST_F(CaptureEditTest, APenPressOutsideEndsTheEdit) {
    start(number);
    const QPointF inside(3, 3);
    QTabletEvent in(QEvent::TabletPress, QPointingDevice::primaryPointingDevice(), inside,
                    number->mapToGlobal(inside), 0.5, 0, 0, 0, 0, 0, {}, Qt::LeftButton,
                    Qt::LeftButton);
    QApplication::sendEvent(number, &in);
    EXPECT_TRUE(number->Editing());
    const QPointF p(5, 5);
    QTabletEvent out(QEvent::TabletPress, QPointingDevice::primaryPointingDevice(), p,
                     button->mapToGlobal(p), 0.5, 0, 0, 0, 0, 0, {}, Qt::LeftButton,
                     Qt::LeftButton);
    QApplication::sendEvent(button, &out);
    EXPECT_FALSE(number->Editing());
    EXPECT_EQ(number->EditResult(), mrOk);
}

// Ctrl+S does not reach the window's command while an edit is on, wherever the key goes
// (a line edit keeps such keys from the shortcuts by itself; a button does not, so the key is
// typed on a button here, with the edit started by its user as the labels start it).
TEST_F(CaptureEditTest, ShortcutsWithCtrlAreKeptFromTheCommands) {
    int saves = 0;
    QAction save(&window);
    save.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    window.addAction(&save);
    QObject::connect(&save, &QAction::triggered, [&] { ++saves; });
    button->setFocus();
    QTest::keyClick(button, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(saves, 1);
    number->StartEdit();
    QTest::keyClick(button, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(button, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(number->Editing());
    number->EndEdit(mrOk);
    QTest::keyClick(button, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saves, 2);
}

// Enter and Esc end the edit, not the dialog it sits in.
TEST_F(CaptureEditTest, TheDialogDoesNotSeeTheKeysThatEndTheEdit) {
    QDialog dialog;
    auto* edit = new TCaptureEdit(&dialog);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->move(0, 40);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        edit->setFocus();
        edit->StartEdit();
        QTest::keyClick(edit, key);
        EXPECT_FALSE(edit->Editing());
        EXPECT_TRUE(dialog.isVisible()) << key;
        EXPECT_EQ(dialog.result(), 0) << key;
    }
}

// The window losing the focus accepts the edit; the focus moving away by other means ends it
// with no result; the edit's own menu ends nothing.
TEST_F(CaptureEditTest, FocusLossEndsTheEdit) {
    start(number);
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(number, &popup);
    EXPECT_TRUE(number->Editing());
    QFocusEvent deactivated(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(number, &deactivated);
    EXPECT_FALSE(number->Editing());
    EXPECT_EQ(number->EditResult(), mrOk);
    start(number);
    text->setFocus();
    EXPECT_FALSE(number->Editing());
    EXPECT_EQ(number->EditResult(), mrNone);
    EXPECT_EQ(results.size(), 2u);
}

// Destroyed while editing: the exit runs and nothing watches the program's input any more.
TEST_F(CaptureEditTest, DestroyedWhileEditing) {
    auto* edit = new TCaptureEdit(&window);
    edit->show();
    int exits = 0;
    edit->OnExit = [&](TCaptureEdit&) { ++exits; };
    edit->setFocus();
    edit->StartEdit();
    delete edit;
    EXPECT_EQ(exits, 1);
    click(button, QPoint(5, 5));
    EXPECT_EQ(clicks, 1);
}

TEST_F(CaptureEditTest, TheSharedEditsLiveOnTheirLastParent) {
    QWidget a, b;
    TCaptureNumEdit& first = sharedCaptureNumEdit(&a);
    EXPECT_EQ(first.parentWidget(), &a);
    EXPECT_TRUE(first.isHidden());
    EXPECT_EQ(&sharedCaptureNumEdit(&b), &first);
    EXPECT_EQ(first.parentWidget(), &b);
    EXPECT_EQ(existingCaptureNumEdit(), &first);
    {
        QWidget c;
        sharedCaptureEdit(&c);
        ASSERT_NE(existingCaptureEdit(), nullptr);
    }
    // Gone with its parent; the next use makes a new one.
    EXPECT_EQ(existingCaptureEdit(), nullptr);
    EXPECT_EQ(sharedCaptureEdit(&a).parentWidget(), &a);
}

}  // namespace
