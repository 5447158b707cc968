/*
 * Checks a small button that drops a menu: its look under hover, disabling and a held mouse
 * button, and what a press does. Hover is faked with enter and leave events, and the look is read
 * from GlyphState() and from a pixel of the grabbed button. A press that drops the menu returns
 * only when the menu has closed, so the tests queue a zero timer first, which runs while the menu
 * is up and closes it.
 */
#include "ui/qt/dropdownmenu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCursor>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "tests/platform/qt/qtapp.h"

namespace {

// The classic skin's down arrow (see the headless tests): the symbol at (5, 4).
constexpr QRgb kSymbolPlain = 0xFF000000u;
constexpr QRgb kSymbolLit = 0xFF000080u;
constexpr QRgb kSymbolDisabled = 0xFF808080u;

class DropDownMenuWidgetTest : public ::testing::Test {
  protected:
    // The fixture has widgets as members, built before SetUp() runs, so the application must exist
    // by now.
    static void SetUpTestSuite() { testApp(); }
    void SetUp() override {
        const QRect s = QGuiApplication::primaryScreen()->geometry();
        parent.setGeometry(s.center().x() - 100, s.center().y() - 50, 200, 100);
        button->move(40, 30);
        menu.addAction(QStringLiteral("項目"));
        // The cursor away from the button (an earlier test may have left it over its place).
        QCursor::setPos(s.topLeft() + QPoint(5, 5));
        parent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
        // A button still held from an earlier test would keep the look from following the hover.
        ASSERT_EQ(QGuiApplication::mouseButtons(), Qt::NoButton);
    }
    void enter() {
        QEnterEvent e(QPointF(5, 5), QPointF(5, 5), QPointF(button->mapToGlobal(QPoint(5, 5))));
        QCoreApplication::sendEvent(button, &e);
    }
    void leave() {
        QEvent e(QEvent::Leave);
        QCoreApplication::sendEvent(button, &e);
    }
    QRgb shownSymbol() const { return button->grab().toImage().pixel(5, 4); }

    QWidget parent;
    // The parent owns the button and must be declared before it. A test may still delete the
    // button early, as a deleted child leaves its parent's list.
    TDropDownMenu* button = new TDropDownMenu(&parent);
    QMenu menu;
};

TEST_F(DropDownMenuWidgetTest, LooksFollowHoverAndEnabling) {
    EXPECT_EQ(button->size(), QSize(11, 11));
    EXPECT_EQ(shownSymbol(), kSymbolPlain);
    enter();
    EXPECT_EQ(button->GlyphState(), gsActive);
    EXPECT_EQ(shownSymbol(), kSymbolLit);
    leave();
    EXPECT_EQ(button->GlyphState(), gsNone);
    button->setEnabled(false);
    EXPECT_EQ(button->GlyphState(), gsDisabled);
    EXPECT_EQ(shownSymbol(), kSymbolDisabled);
    enter();
    EXPECT_EQ(button->GlyphState(), gsDisabled);
    // Enabled again with the cursor away from it, then over it.
    button->setEnabled(true);
    // The enter sent while disabled is not remembered: enabling goes by where the cursor really
    // is, here the corner of the screen.
    EXPECT_EQ(button->GlyphState(), gsNone);
    button->setEnabled(false);
    QCursor::setPos(button->mapToGlobal(QPoint(5, 5)));
    button->setEnabled(true);
    EXPECT_EQ(button->GlyphState(), gsActive);
}

TEST_F(DropDownMenuWidgetTest, AHeldButtonKeepsTheLookStill) {
    QWidget other(&parent);
    other.setGeometry(100, 30, 20, 20);
    other.show();
    ASSERT_EQ(button->GlyphState(), gsNone);
    QTest::mousePress(&other, Qt::LeftButton, {}, QPoint(5, 5));
    enter();
    EXPECT_EQ(button->GlyphState(), gsNone);
    QTest::mouseRelease(&other, Qt::LeftButton, {}, QPoint(5, 5));
    enter();
    EXPECT_EQ(button->GlyphState(), gsActive);
}

TEST_F(DropDownMenuWidgetTest, PressDropsTheMenuBelowItself) {
    // Nothing without a menu.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(button->Down());
    button->SetPopupMenu(&menu);
    bool shown = false, downWhileShown = false;
    QPoint at;
    QTimer::singleShot(0, &menu, [&] {
        shown = menu.isVisible();
        downWhileShown = button->Down();
        at = menu.pos();
        menu.close();
    });
    enter();
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(downWhileShown);
    // The button is 11 high, so the menu starts right under it: at (40, 41) in the parent for a
    // button at (40, 30).
    EXPECT_EQ(at, button->mapToGlobal(QPoint(0, 11)));
    EXPECT_FALSE(button->Down());
    // The look is plain again although no leave was sent after the enter.
    EXPECT_EQ(button->GlyphState(), gsNone);
    // Disabled: the press is ignored.
    button->setEnabled(false);
    shown = false;
    QTimer::singleShot(0, &menu, [&] {
        shown = menu.isVisible();
        menu.close();
    });
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
    // No menu loop runs now, so the timer needs this call to fire and look.
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown);
}

TEST_F(DropDownMenuWidgetTest, AMenuCommandMayDeleteTheButton) {
    button->SetPopupMenu(&menu);
    QObject::connect(menu.actions().first(), &QAction::triggered, [this] {
        delete button;
        button = nullptr;
    });
    QTimer::singleShot(0, &menu, [&] {
        menu.actions().first()->trigger();
        menu.close();
    });
    // A press without a release: the command deletes the button before this returns, and a click
    // would go on to use the dead widget.
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(button, nullptr);
    // The button is let go over the parent, so that later tests find none held.
    QTest::mouseRelease(&parent, Qt::LeftButton, {}, QPoint(45, 35));
}

}  // namespace
