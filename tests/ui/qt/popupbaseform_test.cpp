/*
 * Drives a pop-up form through opening, closing and placement with synthetic input. Most input
 * goes to a second window, because the pop-up must react to keys and clicks that are not sent to
 * it. The two owner callbacks record how often they ran and what the pop-up reported at that
 * moment, and the tests compare those records with its state afterwards. Time comes from a clock
 * the tests set by hand, so the drag delay is checked to the millisecond without waiting.
 */
#include "ui/qt/popupbaseform.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include "tests/platform/qt/qtapp.h"
#include "tests/platform/stillclock.h"

namespace {

class PopupBaseFormTest : public ::testing::Test {
  protected:
    // The widgets of the fixture need the application before they are made.
    static void SetUpTestSuite() { testApp(); }
    void SetUp() override {
        const QRect s = QGuiApplication::primaryScreen()->geometry();
        // Clear of the pop-up, which show() places at 10, 10 with a size of 200 x 80.
        other.setGeometry(s.left() + 400, s.top() + 300, 200, 100);
        other.show();
        // The owner is told of the opening before the pop-up is down, of the closing after
        // it is up no more and has its result.
        popup.OnPopupOpen = [this](TPopupBaseForm& f) {
            ++opened;
            downAtOpen = f.Down();
        };
        popup.OnPopupClose = [this](TPopupBaseForm& f) {
            ++closed;
            downAtClose = f.Down();
            resultAtClose = f.PopupResult();
        };
        origin = s.topLeft();
    }
    void show() { popup.ShowPopUp(origin.x() + 10, origin.y() + 10); }

    TStillClock clock;
    QWidget other;
    // Declared after clock because members are made in that order and the constructor takes the
    // clock.
    TPopupBaseForm popup{nullptr, clock};
    QPoint origin;
    int opened = 0, closed = 0;
    // Both start as true, so a false found later proves that the callback ran.
    bool downAtOpen = true, downAtClose = true;
    TModalResult resultAtClose = mrNone;
};

TEST_F(PopupBaseFormTest, ShowsOnceAtItsPlace) {
    EXPECT_EQ(popup.objectName(), QStringLiteral("PopupBaseForm"));
    EXPECT_EQ(popup.size(), QSize(200, 80));
    EXPECT_TRUE(popup.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(popup.windowFlags() & Qt::WindowStaysOnTopHint);
    show();
    EXPECT_TRUE(popup.isVisible());
    EXPECT_TRUE(popup.Down());
    EXPECT_EQ(popup.PopupResult(), mrNone);
    EXPECT_FALSE(downAtOpen);
    EXPECT_EQ(popup.frameGeometry().topLeft(), origin + QPoint(10, 10));
    // A second show while it is up neither moves it nor tells the owner again.
    popup.ShowPopUp(origin.x() + 50, origin.y() + 50);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(popup.frameGeometry().topLeft(), origin + QPoint(10, 10));
}

TEST_F(PopupBaseFormTest, KeysClose) {
    const struct {
        Qt::Key key;
        TModalResult want;
    } cases[] = {{Qt::Key_Escape, mrCancel},
                 {Qt::Key_Return, mrOk},
                 {Qt::Key_Enter, mrOk},
                 {Qt::Key_Tab, mrOk},
                 {Qt::Key_Space, mrOk}};
    for (const auto& c : cases) {
        // Each round opens the same pop-up again, so a closed one must be reusable and its old
        // result replaced.
        show();
        // An ordinary key leaves it up; only then is the closing key tried.
        QTest::keyClick(&other, Qt::Key_A);
        EXPECT_TRUE(popup.Down()) << c.key;
        QTest::keyClick(&other, c.key);
        EXPECT_FALSE(popup.Down()) << c.key;
        EXPECT_FALSE(popup.isVisible()) << c.key;
        EXPECT_EQ(popup.PopupResult(), c.want) << c.key;
        EXPECT_EQ(resultAtClose, c.want) << c.key;
        EXPECT_FALSE(downAtClose) << c.key;
    }
    EXPECT_EQ(opened, 5);
    EXPECT_EQ(closed, 5);
    // Closed, it watches nothing.
    QTest::keyClick(&other, Qt::Key_Escape);
    EXPECT_EQ(closed, 5);
}

TEST_F(PopupBaseFormTest, ClickOutsideAcceptsInsideKeepsOpen) {
    show();
    // Three cases in turn: a click inside and a middle click outside leave it up, a right press
    // outside closes it.
    QTest::mouseClick(&popup, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(popup.Down());
    QTest::mouseClick(&other, Qt::MiddleButton, {}, QPoint(20, 20));
    EXPECT_TRUE(popup.Down());
    // The press alone closes it, with no wait for the release.
    QTest::mousePress(&other, Qt::RightButton, {}, QPoint(20, 20));
    EXPECT_FALSE(popup.Down());
    EXPECT_EQ(popup.PopupResult(), mrOk);
    QTest::mouseRelease(&other, Qt::RightButton, {}, QPoint(20, 20));
}

TEST_F(PopupBaseFormTest, DragOpenedReleaseAfterTheDelay) {
    // Released 999 ms after the show: it stays open as an ordinary pop-up.
    clock.now = 5000;
    // Set before the show, since the delay counts from the show: 5999 - 5000 = 999 ms is too
    // early, 21000 - 20000 = 1000 ms is enough.
    popup.setDragClose(true);
    show();
    clock.now = 5999;
    QTest::mouseRelease(&other, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(popup.Down());
    // The early release also ends the drag mode, so the release at 9000, 4000 ms after the show,
    // does not close it either.
    EXPECT_FALSE(popup.DragClose());
    clock.now = 9000;
    QTest::mouseRelease(&other, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(popup.Down());
    popup.ClosePopUp(mrCancel);
    // Released 1000 ms after: closed, accepted.
    popup.setDragClose(true);
    clock.now = 20000;
    show();
    clock.now = 21000;
    QTest::mouseRelease(&other, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(popup.Down());
    EXPECT_EQ(popup.PopupResult(), mrOk);
}

TEST_F(PopupBaseFormTest, AModalWindowKeepsItOpen) {
    show();
    QDialog modal;
    modal.setModal(true);
    modal.open();
    // Without a modal form the input below would close the pop-up, and the test would prove
    // nothing.
    ASSERT_TRUE(TPopupBaseForm::someFormIsModal());
    QTest::keyClick(&modal, Qt::Key_A);
    QTest::mousePress(&modal, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(&modal, Qt::LeftButton, {}, QPoint(5, 5));
    popup.AppDeactivate();
    EXPECT_TRUE(popup.Down());
    modal.done(0);
    // The same call that was ignored under the modal window now closes with mrOk.
    popup.AppDeactivate();
    EXPECT_FALSE(popup.Down());
    EXPECT_EQ(popup.PopupResult(), mrOk);
}

TEST_F(PopupBaseFormTest, ShortcutsSwallowedWhileUp) {
    int triggered = 0;
    QAction action(&other);
    action.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    QObject::connect(&action, &QAction::triggered, [&] { ++triggered; });
    // The event the shortcut map sends to the action whose key sequence was typed.
    auto typeShortcut = [&] {
        // Sent straight to the action, so the test depends neither on the focus nor on Qt's own
        // shortcut lookup.
        QShortcutEvent e(action.shortcut(), 0);
        QCoreApplication::sendEvent(&action, &e);
    };
    // Shows that the action fires without the pop-up; otherwise an unchanged count later would
    // mean nothing.
    typeShortcut();
    ASSERT_EQ(triggered, 1);
    show();
    typeShortcut();
    EXPECT_EQ(triggered, 1);
    // Under a modal window the shortcuts work.
    {
        QDialog modal;
        modal.setModal(true);
        modal.open();
        typeShortcut();
        EXPECT_EQ(triggered, 2);
        modal.done(0);
    }
    EXPECT_TRUE(popup.Down());
    popup.ClosePopUp(mrOk);
    typeShortcut();
    EXPECT_EQ(triggered, 3);
}

TEST_F(PopupBaseFormTest, MovedOntoTheScreenAndOffTheControl) {
    const QRect s = QGuiApplication::primaryScreen()->geometry();
    // Asked for beyond the bottom-right corner: moved fully onto the screen.
    popup.ShowPopUp(s.right() - 50, s.bottom() - 20);
    // At 200 x 80 the place asked for would overhang by 149 pixels to the right and 59 below.
    EXPECT_EQ(popup.frameGeometry().bottomRight(), s.bottomRight());
    popup.ClosePopUp(mrOk);
    // A control at the bottom: the pop-up goes above it.
    const QRect control(s.left() + 100, s.bottom() - 29, 100, 20);
    // Just under the control only 10 rows of the screen are left for a height of 80, so the pop-up
    // ends on the row above the control and keeps its left edge.
    popup.ShowPopUp(control.left(), control.bottom() + 1, &control);
    EXPECT_EQ(popup.frameGeometry().bottom(), control.top() - 1);
    EXPECT_EQ(popup.frameGeometry().left(), control.left());
}

TEST_F(PopupBaseFormTest, DestroyedWhileUp) {
    auto* p = new TPopupBaseForm(nullptr, clock);
    p->ShowPopUp(origin.x(), origin.y());
    // Deleted without ClosePopUp, so the destructor has to end the watching; the key below would
    // otherwise reach a dead object.
    delete p;
    // No pop-up is left watching.
    QTest::keyClick(&other, Qt::Key_Escape);
    SUCCEED();
}

}  // namespace
