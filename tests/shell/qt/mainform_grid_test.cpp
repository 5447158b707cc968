// The grid and snap commands of the main window's view menu.

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <memory>

#include "base/messagelog.h"
#include "base/warningbox.h"
#include "document/paper.h"
#include "document/view/viewrotate.h"
#include "shell/drawwindowcore.h"
#include "shell/qt/drawwindow.h"
#include "shell/qt/mainform.h"
#include "tests/document/paper_fixture.h"
#include "tests/platform/qt/qtapp.h"
#include "tests/shell/qt/mainformfixture.h"

namespace {

class MainFormGridTest : public PaperTest {
  protected:
    // The presenter is switched to the log before the form is built, so a warning raised while the
    // form is being made is already collected.
    void SetUp() override {
        PaperTest::SetUp();
        setWarningPresenter(&log);
        form = showTestMainForm(profile);
    }
    // Undone in the opposite order: the form goes first, while the presenter still points to a
    // live log.
    void TearDown() override {
        form.reset();
        setWarningPresenter(nullptr);
        PaperTest::TearDown();
    }
    // Looks an action up by its object name. findChild gives null for an unknown name, so the
    // first test asserts each pointer before it is used.
    QAction* action(const char* name) const {
        return form->findChild<QAction*>(QString::fromUtf8(name));
    }
    // The view menu opened, which brings its commands' states up to date.
    void openViewMenu() const {
        // The menu is found by position, 6 being the seventh menu of the bar. The signal is
        // emitted by hand, so no popup has to open or be closed again.
        QMenu* view = form->menuBar()->actions()[6]->menu();
        Q_EMIT view->aboutToShow();
    }

    CMessageLog log;
    std::unique_ptr<TMainForm> form;
};

TEST_F(MainFormGridTest, TheViewMenuHoldsTheGridAndSnapCommands) {
    QStringList captions;
    // Separators would add empty captions, so the exact list also proves that the menu has none.
    for (QAction* a : form->menuBar()->actions()[6]->menu()->actions()) captions << a->text();
    EXPECT_EQ(captions,
              (QStringList{QString::fromUtf8("グリッド(&G)"), QString::fromUtf8("スナップ(&N)"),
                           QString::fromUtf8("グリッド")}));
    // Without a document window the view gate is closed.
    openViewMenu();
    for (const char* name : {"ActViewGrid", "ActViewSnap", "ActViewSnapGrid"}) {
        ASSERT_NE(action(name), nullptr) << name;
        EXPECT_FALSE(action(name)->isEnabled()) << name;
    }
}

TEST_F(MainFormGridTest, TheGridCommandShowsTheGridInTheWindow) {
    ASSERT_TRUE(form->core().createDocument(100, 70, "g", false, 72));
    TDrawWindow* dw = form->activeDrawWindow();
    ASSERT_NE(dw, nullptr);
    // Pending layout and paint events run first, so the window has its final size before pixel
    // positions are worked out.
    QCoreApplication::processEvents();
    openViewMenu();
    QAction* grid = action("ActViewGrid");
    ASSERT_TRUE(grid->isEnabled());
    EXPECT_FALSE(grid->isChecked());
    grid->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(dw->core().paper().visGrid());
    EXPECT_TRUE(grid->isChecked());
    sBox d;
    // d receives the place of the whole 100 x 70 paper in the window. Its corner is added to each
    // paper point below, so paper column 32 is window column d.x + 32.
    ASSERT_TRUE(viewSTDDestBox(dw->core().paper().viewState(), sBox{0, 0, 100, 70}, d));
    // The default grid of 32 in the default colour, grey 127, on the white paper: columns 0,
    // 32, 64, 96 and rows 0, 32, 64.
    const auto pixelAt = [dw](int32_t x, int32_t y) {
        const QImage canvas = dw->grab().toImage().convertToFormat(QImage::Format_RGB32);
        return canvas.pixel(x, y) & 0xFFFFFFu;
    };
    // Each point lies on one line only: (32, 10) is on a column but no row, (10, 64) on a row but
    // no column. The white (33, 10) shows that the line is one pixel wide on that side.
    EXPECT_EQ(pixelAt(d.x + 32, d.y + 10), 0x7F7F7Fu);
    EXPECT_EQ(pixelAt(d.x + 10, d.y + 64), 0x7F7F7Fu);
    EXPECT_EQ(pixelAt(d.x + 33, d.y + 10), 0xFFFFFFu);
    // Again: hidden.
    grid->trigger();
    QCoreApplication::processEvents();
    EXPECT_FALSE(dw->core().paper().visGrid());
    EXPECT_FALSE(grid->isChecked());
    EXPECT_EQ(pixelAt(d.x + 32, d.y + 10), 0xFFFFFFu);
}

TEST_F(MainFormGridTest, TheSnapCommandsSwitchTheWindowsSnap) {
    ASSERT_TRUE(form->core().createDocument(100, 70, "s", false, 72));
    TDrawWindow* dw = form->activeDrawWindow();
    ASSERT_NE(dw, nullptr);
    openViewMenu();
    QAction* snap = action("ActViewSnap");
    QAction* snapGrid = action("ActViewSnapGrid");
    ASSERT_TRUE(snap->isEnabled());
    EXPECT_FALSE(snap->isChecked());
    EXPECT_TRUE(snapGrid->isChecked());  // on from the window's creation
    // The check marks are read straight after each trigger without opening the menu again, so the
    // command itself has to update them.
    snap->trigger();
    EXPECT_TRUE(dw->core().bSnap());
    EXPECT_TRUE(snap->isChecked());
    snapGrid->trigger();
    EXPECT_FALSE(dw->core().bSnapGrid());
    EXPECT_FALSE(snapGrid->isChecked());
    snap->trigger();
    EXPECT_FALSE(dw->core().bSnap());
    EXPECT_FALSE(snap->isChecked());
}

}  // namespace
