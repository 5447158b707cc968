// The main window's file menu: its entries and their enabling with and without a document,
// the close question of a modified document with a save that fails, and the recent files.

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>

#include "base/filedialog.h"
#include "base/messagelog.h"
#include "document/paper.h"
#include "platform/keyboard.h"
#include "platform/qt/qtkeystate.h"
#include "platform/settingsstore.h"
#include "shell/drawwindowcore.h"
#include "shell/qt/drawwindow.h"
#include "shell/qt/mainform.h"
#include "tests/platform/qt/qtapp.h"
#include "tests/shell/answeringdialogs.h"
#include "tests/shell/render_fixture.h"
#include "ui/qt/mrumenu.h"

namespace {

class MainFormFileTest : public RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        testApp();
        oldStore = platform::setSettingsStore(&store);
        setWarningPresenter(&log);
        oldKeys = platform::setKeyState(&keys);
        profile.mainWinMax = false;
        profile.mainWinSize = {900, 700};
        profile.loadPath = dir.string();
        form = std::make_unique<TMainForm>();
        form->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        form.reset();
        platform::setKeyState(oldKeys);
        setWarningPresenter(nullptr);
        platform::setSettingsStore(oldStore);
        RenderTest::TearDown();
    }
    QMenu* fileMenu() const { return form->menuBar()->actions()[0]->menu(); }
    // The file menu as it opens.
    void openFileMenu() { Q_EMIT fileMenu()->aboutToShow(); }
    std::vector<bool> enabled() const {
        const SFileActions& f = form->fileActions();
        return {f.New->isEnabled(),       f.Open->isEnabled(),     f.Close->isEnabled(),
                f.Save->isEnabled(),      f.SaveAs->isEnabled(),   f.Revert->isEnabled(),
                f.LyrSaveAs->isEnabled(), f.SaveAuto->isEnabled(), f.Exit->isEnabled()};
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> v;
        for (const SMessageRecord& r : log.records()) v.push_back(r.text);
        return v;
    }
    CDrawWindowCore& newModifiedDocument() {
        EXPECT_TRUE(form->core().createDocument(30, 20, "m", false, 72));
        CDrawWindowCore& w = form->activeDrawWindow()->core();
        w.setModified(true);
        log.clear();
        return w;
    }

    platform::MemorySettingsStore store;
    platform::SettingsStore* oldStore = nullptr;
    CMessageLog log;
    platform::QtKeyState keys;
    platform::KeyState* oldKeys = nullptr;
    std::unique_ptr<TMainForm> form;
};

TEST_F(MainFormFileTest, TheEntriesComeInTheirOrderWithTheirShortcuts) {
    const SFileActions& f = form->fileActions();
    EXPECT_EQ(f.New->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
    EXPECT_EQ(f.Open->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_EQ(f.Close->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_W));
    EXPECT_EQ(f.Save->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(f.SaveAs->shortcut(), QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(f.Exit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    const QList<QAction*> all = fileMenu()->actions();
    EXPECT_LT(all.indexOf(f.Open), all.indexOf(f.Close));
    EXPECT_LT(all.indexOf(f.Revert), all.indexOf(f.LyrSaveAs));
    EXPECT_EQ(all.last(), f.Exit);
}

TEST_F(MainFormFileTest, WithoutADocumentOnlyNewOpenAndExitAreEnabled) {
    openFileMenu();
    //                                New   Open  Close  Save   As     Revert Layer  BMP    Exit
    EXPECT_EQ(enabled(),
              (std::vector<bool>{true, true, false, false, false, false, false, false, true}));
    CDrawWindowCore& w = newModifiedDocument();
    openFileMenu();
    // A new document has no file to save over or go back to.
    EXPECT_EQ(enabled(),
              (std::vector<bool>{true, true, true, false, true, false, true, true, true}));
    ASSERT_TRUE(w.savePaper(at("m.pvi"), false));
    openFileMenu();
    EXPECT_EQ(enabled(),
              (std::vector<bool>{true, true, true, true, true, false, true, true, true}));
    w.setModified(true);
    openFileMenu();
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true, true, true, true, true, true, true}));
    // The last window closed: the shortcuts are off at once, without the menu opened.
    log.setConfirmAnswer(mrNo);
    form->fileActions().Close->trigger();
    QCoreApplication::processEvents();
    ASSERT_TRUE(form->drawWindows().empty());
    EXPECT_EQ(enabled(),
              (std::vector<bool>{true, true, false, false, false, false, false, false, true}));
}

TEST_F(MainFormFileTest, TheCloseQuestionKeepsTheWindowUntilTheSaveIsDone) {
    CAnsweringDialogs dialogs;
    newModifiedDocument();
    QAction* close = form->fileActions().Close;
    // Cancel: no save, the window stays.
    log.setConfirmAnswer(mrCancel);
    close->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(form->drawWindows().size(), 1u);
    EXPECT_EQ(dialogs.runs, 0);
    // Yes, and the dialog cancelled: it stays.
    log.setConfirmAnswer(mrYes);
    close->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(form->drawWindows().size(), 1u);
    EXPECT_EQ(dialogs.runs, 1);
    // Yes, and the save fails (its folder is a file): told, and it stays.
    { std::ofstream(at("plain")) << "x"; }
    dialogs.answer = at("plain") + "/m.pvi";
    log.clear();
    close->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(form->drawWindows().size(), 1u);
    EXPECT_TRUE(form->drawWindows()[0]->core().isModified());
    ASSERT_EQ(log.records().size(), 2u);
    EXPECT_EQ(log.records()[1].text, "保存に失敗しました！\r    path = " + dialogs.answer);
    // Yes, and the save works: the file is there and the window goes.
    dialogs.answer = at("m.pvi");
    close->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->drawWindows().empty());
    EXPECT_TRUE(std::filesystem::exists(dialogs.answer));
    // No closes without a save.
    newModifiedDocument();
    log.setConfirmAnswer(mrNo);
    const int runs = dialogs.runs;
    close->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->drawWindows().empty());
    EXPECT_EQ(dialogs.runs, runs);
}

TEST_F(MainFormFileTest, TheRecentFilesShowInTheirSubmenuAndAMissingOneIsDropped) {
    CDrawWindowCore& w = newModifiedDocument();
    const std::string path = at("r.pvi");
    ASSERT_TRUE(w.savePaper(path, false));
    ASSERT_EQ(form->core().recentFiles(), std::vector<std::string>{path});
    TMRUMenu* recent = form->recentMenu();
    ASSERT_NE(recent, nullptr);
    ASSERT_NE(recent->submenu(), nullptr);
    const QList<QAction*> all = fileMenu()->actions();
    const int place = int(all.indexOf(recent->submenu()->menuAction()));
    EXPECT_EQ(all.indexOf(form->fileActions().Open) + 1, place);
    EXPECT_EQ(recent->submenu()->title(), QString::fromUtf8("最近使用したファイルを開く(&R)"));
    ASSERT_EQ(recent->submenu()->actions().size(), 1);
    QAction* entry = recent->submenu()->actions()[0];
    EXPECT_TRUE(entry->text().startsWith(QStringLiteral("&1 ")));
    EXPECT_EQ(entry->toolTip(), QString::fromStdString(path));
    std::filesystem::remove(path);
    log.clear();
    entry->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(texts(), std::vector<std::string>{"ファイルが見つかりません！\r    path = " + path});
    EXPECT_TRUE(form->core().recentFiles().empty());
    EXPECT_EQ(recent->submenu(), nullptr);
}

TEST_F(MainFormFileTest, TheRecentFilesAreKeptInTheSettingsFromOneRunToTheNext) {
    CDrawWindowCore& w = newModifiedDocument();
    ASSERT_TRUE(w.savePaper(at("a.pvi"), false));
    ASSERT_TRUE(w.savePaper(at("b.pvi"), false));
    ASSERT_TRUE(form->close());
    const platform::SettingValue* v = store.findValue("fileMRU", "path0");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->text, at("b.pvi"));
    form = std::make_unique<TMainForm>();
    EXPECT_EQ(form->core().recentFiles(), (std::vector<std::string>{at("b.pvi"), at("a.pvi")}));
}

// The document windows' frames have close entries of their own with the same keys; the keys
// must close the active window, not stand in each other's way.
TEST_F(MainFormFileTest, CtrlWClosesTheActiveWindow) {
    ASSERT_TRUE(form->core().newDocument());
    ASSERT_TRUE(form->core().newDocument());
    QCoreApplication::processEvents();
    ASSERT_EQ(form->drawWindows().size(), 2u);
    form->activateWindow();
    QTest::keyClick(form->activeDrawWindow(), Qt::Key_W, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->drawWindows().size(), 1u);
    QTest::keyClick(form->activeDrawWindow(), Qt::Key_F4, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->drawWindows().empty());
}

// The commands' keys follow a stroke at once: while it runs the save is refused, and right
// after its release the save key works again, before any timer tick.
TEST_F(MainFormFileTest, TheSaveEntriesFollowAStrokeAtOnce) {
    ASSERT_TRUE(form->core().newDocument());
    QCoreApplication::processEvents();
    TDrawWindow* w = form->activeDrawWindow();
    ASSERT_NE(w, nullptr);
    form->updateFileMenu();
    ASSERT_TRUE(form->fileActions().SaveAs->isEnabled());
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(80, 80));
    QTest::mouseMove(w, QPoint(120, 90));
    EXPECT_FALSE(form->fileActions().SaveAs->isEnabled());
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(120, 90));
    EXPECT_TRUE(form->fileActions().SaveAs->isEnabled());
}

}  // namespace
