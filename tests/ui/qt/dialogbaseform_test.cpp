/*
 * Checks a dialog with an OK and a Cancel button: its layout and font, the results that keys,
 * clicks and closing give, and its place on the screen. The tests call testApp() before they build
 * a dialog, since widgets need the application object. Dialogs are shown with open(), which
 * returns at once, so a test can send input and then read modalResult() in plain sequence.
 */
#include "ui/qt/dialogbaseform.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "tests/platform/qt/qtapp.h"

namespace {

TEST(DialogBaseForm, FormAndButtons) {
    testApp();
    TDialogBaseForm d;
    EXPECT_EQ(d.objectName(), QStringLiteral("DialogBaseForm"));
    EXPECT_EQ(d.size(), QSize(320, 80));
    EXPECT_TRUE(d.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(d.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(d.ButtonOK()->text(), QStringLiteral("OK"));
    EXPECT_EQ(d.ButtonCancel()->text(), QStringLiteral("キャンセル"));
    EXPECT_EQ(d.ButtonOK()->geometry(), QRect(216, 8, 88, 20));
    EXPECT_EQ(d.ButtonCancel()->geometry(), QRect(216, 40, 88, 20));
    EXPECT_TRUE(d.ButtonOK()->isDefault());
    EXPECT_EQ(d.DialogMode(), dmOKCancel);
    // Anchored top and right: 100 wider, both 100 to the right.
    d.setClientSize(420, 120);
    EXPECT_EQ(d.size(), QSize(420, 120));
    // 216 + 88 leaves 16 to the right edge of 320, and 316 + 88 the same 16 of 420; the 40 more in
    // height move neither button.
    EXPECT_EQ(d.ButtonOK()->geometry(), QRect(316, 8, 88, 20));
    EXPECT_EQ(d.ButtonCancel()->geometry(), QRect(316, 40, 88, 20));
}

TEST(DialogBaseForm, FontRule) {
    testApp();
    TDialogBaseForm d;
    if (!QFontDatabase::families().contains(QStringLiteral("IPAPGothic")))
        GTEST_SKIP() << "IPA P Gothic is not installed";
    EXPECT_EQ(d.font().family(), QStringLiteral("IPAPGothic"));
    // pixelSize() is -1 for a font sized in points, so 12 also shows that the size was set in
    // pixels.
    EXPECT_EQ(d.font().pixelSize(), 12);
}

// The result of a dialog shown without a loop after the key, sent to To (the dialog when
// nullptr).
TModalResult resultOfKey(TDialogMode mode, Qt::Key key, QWidget* (*to)(TDialogBaseForm&)) {
    TDialogBaseForm d;
    d.SetDialogMode(mode);
    d.open();
    QWidget* target = to != nullptr ? to(d) : &d;
    QTest::keyClick(target, key);
    // A dialog the key did not close counts as mrNone, whatever result it holds.
    const TModalResult r = d.isVisible() ? mrNone : d.modalResult();
    return r;
}

TEST(DialogBaseForm, EnterAndEscape) {
    testApp();
    auto cancel = [](TDialogBaseForm& d) -> QWidget* { return d.ButtonCancel(); };
    auto ok = [](TDialogBaseForm& d) -> QWidget* { return d.ButtonOK(); };
    auto edit = [](TDialogBaseForm& d) -> QWidget* {
        auto* e = new QLineEdit(&d);
        e->setGeometry(8, 8, 100, 20);
        // A child added to a parent already on screen stays hidden until it is shown itself.
        e->show();
        return e;
    };
    // Enter sent to Cancel gives mrCancel, although OK is the default button. With OK alone,
    // Escape gives mrOk. The unary plus turns a lambda without captures into the function pointer
    // the table holds.
    const struct {
        TDialogMode mode;
        Qt::Key key;
        QWidget* (*to)(TDialogBaseForm&);
        TModalResult want;
    } cases[] = {
        {dmOKCancel, Qt::Key_Return, nullptr, mrOk},
        {dmOKCancel, Qt::Key_Enter, nullptr, mrOk},
        {dmOKCancel, Qt::Key_Escape, nullptr, mrCancel},
        {dmOKCancel, Qt::Key_Return, +edit, mrOk},
        {dmOKCancel, Qt::Key_Escape, +edit, mrCancel},
        {dmOKCancel, Qt::Key_Return, +cancel, mrCancel},
        {dmOKCancel, Qt::Key_Escape, +ok, mrCancel},
        {dmOK, Qt::Key_Escape, nullptr, mrOk},
        {dmOK, Qt::Key_Return, nullptr, mrOk},
        {dmOK, Qt::Key_Escape, +edit, mrOk},
    };
    int i = 0;
    for (const auto& c : cases)
        EXPECT_EQ(resultOfKey(c.mode, c.key, c.to), c.want) << "case " << i++;
}

TEST(DialogBaseForm, ModeHidesCancelAndClosingCancels) {
    testApp();
    TDialogBaseForm d;
    d.SetDialogMode(dmOK);
    d.open();
    EXPECT_FALSE(d.ButtonCancel()->isVisible());
    d.SetDialogMode(dmOKCancel);
    EXPECT_TRUE(d.ButtonCancel()->isVisible());
    d.close();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.modalResult(), mrCancel);
    // Clicking the buttons.
    d.open();
    QTest::mouseClick(d.ButtonOK(), Qt::LeftButton);
    EXPECT_EQ(d.modalResult(), mrOk);
    d.open();
    QTest::mouseClick(d.ButtonCancel(), Qt::LeftButton);
    EXPECT_EQ(d.modalResult(), mrCancel);
}

TEST(DialogBaseForm, CentredOnTheOwnersScreen) {
    testApp();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QWidget owner;
    // In the corner, so that the two centres differ: centred on its owner, the dialog would start
    // 50 left of the screen, 10 + (200 - 320) / 2.
    owner.setGeometry(screen.left() + 10, screen.top() + 10, 200, 100);
    owner.show();
    // Declared after its owner and so destroyed first; the other way round the owner would delete
    // a dialog that lives on the stack.
    TDialogBaseForm d(&owner);
    d.open();
    // The offscreen platform draws no frame: the frame is the client area, 320 x 80.
    const QSize frame = d.frameGeometry().size();
    EXPECT_EQ(d.frameGeometry().topLeft(),
              QPoint(screen.left() + (screen.width() - frame.width()) / 2,
                     screen.top() + (screen.height() - frame.height()) / 2));
    d.close();
}

}  // namespace
