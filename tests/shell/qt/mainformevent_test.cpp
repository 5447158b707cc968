// The event commands of the main window's file menu: an event file opened through the event
// open entry plays in its window to the picture the batch render makes of it, and the pause,
// step and speed entries follow the playback.

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/filedialog.h"
#include "base/messagelog.h"
#include "base/runmode.h"
#include "document/paper.h"
#include "document/view/viewrotate.h"
#include "events/eventmngr.h"
#include "platform/imagedecode.h"
#include "shell/batchrender.h"
#include "shell/commandline.h"
#include "shell/drawwindowcore.h"
#include "shell/qt/drawwindow.h"
#include "shell/qt/mainform.h"
#include "shell/renderreporter.h"
#include "tests/platform/qt/qtapp.h"
#include "tests/shell/corpusfile.h"
#include "tests/shell/drawwindowfakes.h"
#include "tests/shell/qt/mainformfixture.h"

namespace {

// Answers the event open dialog with a path and the state of its check box.
class COpenEventHost final : public IFileDialogHost {
  public:
    // Notes which kind of dialog was asked for before answering. The result follows from the path
    // alone: an empty answer returns false, as a cancelled dialog would, and any other text
    // returns true.
    bool runFileDialog(std::string& path, TOpenFilterType kind, const std::string&, int32_t*,
                       std::string*) override {
        kinds.push_back(kind);
        path = answer;
        return !answer.empty();
    }
    // Sets the check box first and then goes through runFileDialog, so one request adds one entry
    // to kinds whichever of the two functions the program calls. The box is written even when the
    // empty answer cancels.
    bool runCheckFileDialog(std::string& path, TOpenFilterType kind, const std::string& name,
                            const char*, bool& checked, int32_t* filterIndex,
                            std::string* folder) override {
        checked = check;
        return runFileDialog(path, kind, name, filterIndex, folder);
    }
    std::string answer;
    bool check = false;
    std::vector<TOpenFilterType> kinds;
};

class MainFormEventTest : public CorpusTest {
  protected:
    // The fakes are installed before the window is built, so nothing the window does from its
    // construction on can reach a real dialog or message box.
    void SetUp() override {
        CorpusTest::SetUp();
        setWarningPresenter(&log);
        oldHost = setFileDialogHost(&host);
        form = showTestMainForm(profile);
    }
    // The reverse order of SetUp: the window goes first, while the log and the fake host still
    // stand in, and then the previous host comes back. Both fakes are members of the fixture, so
    // no pointer to them may stay installed after this.
    void TearDown() override {
        form.reset();
        setFileDialogHost(oldHost);
        setWarningPresenter(nullptr);
        CorpusTest::TearDown();
    }
    // A missing name is reported as a non-fatal failure and null is returned. A test that goes on
    // to use the pointer has to assert on it first or rely on the entry being there.
    QAction* action(const char* name) const {
        QAction* a = form->findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(a, nullptr) << name;
        return a;
    }
    // The file menu opened, so that its entries follow the state.
    void openFileMenu() const {
        // Takes the menu bar's first menu and sends its show and hide signals without popping it
        // up. The handlers tied to these signals run at once, in this call, so the entries can be
        // read straight afterwards.
        QMenu* file = form->menuBar()->actions()[0]->menu();
        Q_EMIT file->aboutToShow();
        Q_EMIT file->aboutToHide();
    }
    // Turns the idle loop by hand until the fast update ends. The bound of 200000 turns makes a
    // playback that never ends fail at the check below instead of hanging the run.
    void playToEnd() {
        for (int i = 0; i < 200000 && form->core().fastUpdt(); ++i) form->idleTick();
        EXPECT_FALSE(form->core().fastUpdt());
    }

    CMessageLog log;
    COpenEventHost host;
    IFileDialogHost* oldHost = nullptr;
    std::unique_ptr<TMainForm> form;
};

TEST_F(MainFormEventTest, AnEventFileOpenedFromTheMenuPlaysToTheBatchRendersPicture) {
    SCorpusDoc rec;
    const std::string path = at("menu.pe5");
    ASSERT_NO_FATAL_FAILURE(recordAndSave(corpusRun("strokes"), rec, path));
    // The picture the batch render makes of the file.
    const std::filesystem::path out = dir / "out";
    std::filesystem::create_directories(out);
    {
        // A copy of the global run mode. Render mode has to be switched off again before the
        // window plays the file, or the second half of the test would run in the batch's mode.
        const SRunMode saved = runMode();
        runMode().renderMode = true;
        SCommandLine line;
        line.files.push_back(path);
        line.outputFolder = out.string();
        line.outputPng = 1;
        CHeadlessRenderReporter reporter;
        CStillClock clock;
        EXPECT_EQ(runBatchRender(line, reporter, clock), 8);
        runMode() = saved;
        // Makes the fixture's log the presenter again, whatever the batch run has left installed.
        setWarningPresenter(&log);
    }
    platform::DecodedImage png;
    // The picture takes the event file's name with the extension changed: menu.pe5 gives menu.png
    // in the output folder.
    ASSERT_EQ(platform::pngGetImage((out / "menu.png").string(), png), GDLLERR_NOTHING);

    host.answer = path;
    QAction* open = action("ActEventOpen");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->text(), QString::fromUtf8("イベントを開く(&E)..."));
    openFileMenu();
    // An entry that is disabled ignores trigger(), so this stops the test here rather than at a
    // missing window later.
    ASSERT_TRUE(open->isEnabled());
    open->trigger();
    // Exactly one entry: the dialog was run once, and with the filter for event files.
    EXPECT_EQ(host.kinds, std::vector<TOpenFilterType>{ofEventsR});
    ASSERT_EQ(form->drawWindows().size(), 1u);
    CDrawWindowCore& w = form->drawWindows()[0]->core();
    EXPECT_TRUE(w.eventPlaying());
    // The idle loop's own turns play it to its end.
    for (int i = 0; i < 200000 && w.eventPlaying(); ++i) QCoreApplication::processEvents();
    EXPECT_FALSE(w.eventPlaying());
    EXPECT_FALSE(form->core().fastUpdt());

    // The canvas region of the window's back buffer, pixel for pixel the PNG.
    const int32_t pw = png.info.biWidth;
    const int32_t ph = png.info.biHeight;
    sBox d;
    // Gives the place of the whole canvas inside the window. The two checks after it demand a
    // scale of 1:1, without which the pixels could not be compared one to one.
    ASSERT_TRUE(viewSTDDestBox(w.paper().viewState(), sBox{0, 0, pw, ph}, d));
    ASSERT_EQ(d.w, pw);
    ASSERT_EQ(d.h, ph);
    const TTC& back = w.backBuffer();
    // The canvas must lie wholly inside the back buffer at the right and bottom, so that the loops
    // below read no pixel past its edge.
    ASSERT_GE(back.size().x, d.x + d.w);
    ASSERT_GE(back.size().y, d.y + d.h);
    int64_t differ = 0;
    for (int32_t y = 0; y < ph; ++y) {
        for (int32_t x = 0; x < pw; ++x) {
            // The PNG's rows bottom row first, four bytes B, G, R, A.
            const uint8_t* px = png.bits.data() + (size_t(ph - 1 - y) * size_t(pw) + size_t(x)) * 4;
            // Puts the bytes in the back buffer's order, blue lowest: B 10h, G 20h, R 30h give
            // 302010h. The fourth byte is left out here and masked off on the other side, so alpha
            // does not count.
            const uint32_t rgb = uint32_t(px[0]) | uint32_t(px[1]) << 8 | uint32_t(px[2]) << 16;
            // A comparison adds 0 or 1, so a wrong picture ends in one failure with the number of
            // differing pixels, not one message for each.
            differ += rgb != (back.getColor(d.x + x, d.y + y) & 0xFFFFFFu);
        }
    }
    EXPECT_EQ(differ, 0);
}

TEST_F(MainFormEventTest, ThePauseAndStepEntriesFollowThePlayback) {
    SCorpusDoc rec;
    const std::string path = at("paused.pe5");
    ASSERT_NO_FATAL_FAILURE(recordAndSave(corpusRun("fills"), rec, path));
    QAction* pause = action("ActEventPause");
    QAction* step = action("ActEventStep");
    QAction* stop = action("ActEventStop");
    ASSERT_TRUE(pause != nullptr && step != nullptr && stop != nullptr);
    openFileMenu();
    EXPECT_FALSE(pause->isEnabled());
    EXPECT_FALSE(step->isEnabled());
    EXPECT_FALSE(stop->isEnabled());

    host.answer = path;
    // The checked box opens the file paused. The test above leaves it unchecked, and there the
    // playback starts at once.
    host.check = true;
    action("ActEventOpen")->trigger();
    ASSERT_EQ(form->drawWindows().size(), 1u);
    CDrawWindowCore& w = form->drawWindows()[0]->core();
    CEventMngr& m = *w.paper().eventMngr();
    // The entries are brought up to date when the menu opens, so it is opened again after each
    // change before they are read.
    openFileMenu();
    EXPECT_TRUE(pause->isEnabled());
    EXPECT_TRUE(pause->isChecked());
    EXPECT_TRUE(step->isEnabled());
    EXPECT_TRUE(stop->isEnabled());
    // Paused: the idle loop and the timer play nothing.
    const uint32_t first = m.PlayCount();
    for (int i = 0; i < 20; ++i) {
        form->idleTick();
        form->timerTick();
    }
    EXPECT_EQ(m.PlayCount(), first);
    step->trigger();
    // One step plays one event and leaves the pause on, as the check after the menu's next opening
    // shows.
    EXPECT_EQ(m.PlayCount(), first + 1);
    openFileMenu();
    EXPECT_TRUE(pause->isChecked());
    // The pause entry toggles the pause.
    pause->trigger();
    openFileMenu();
    EXPECT_FALSE(pause->isChecked());
    playToEnd();
    openFileMenu();
    EXPECT_FALSE(pause->isEnabled());
    EXPECT_FALSE(pause->isChecked());
    EXPECT_FALSE(step->isEnabled());
}

TEST_F(MainFormEventTest, TheSpeedEntriesSetTheWaitAndMarkTheFirstSix) {
    QMenu* speed = form->findChild<QMenu*>(QStringLiteral("EventWaitMenu"));
    ASSERT_NE(speed, nullptr);
    // Fatal, because the entries at 0 and 9 are read by index below.
    ASSERT_EQ(speed->actions().size(), 10);
    EXPECT_EQ(speed->actions()[0]->text(), QString::fromUtf8("ウェイトなし(&N)"));
    EXPECT_EQ(speed->actions()[9]->text(), QStringLiteral("&9"));
    action("ActEventWait2")->trigger();
    // The wait doubles from entry to entry: entry 2 gives 4, which is 2 to the 2nd, and entry 7
    // gives 128, which is 2 to the 7th.
    EXPECT_EQ(profile.eventWait, 4);
    EXPECT_TRUE(action("ActEventWait2")->isChecked());
    action("ActEventWait7")->trigger();
    EXPECT_EQ(profile.eventWait, 128);
    // Marks exist for entries 0 to 5. A longer wait such as 128 puts the mark on entry 5, the last
    // of them, and not on the entry that was chosen.
    EXPECT_TRUE(action("ActEventWait5")->isChecked());
    EXPECT_FALSE(action("ActEventWait7")->isChecked());
    // Changes the setting behind the menu's back. The mark moves when the submenu is about to
    // show, which proves that it is read from the profile and not from the last entry triggered.
    profile.eventWait = 0;
    Q_EMIT speed->aboutToShow();
    EXPECT_TRUE(action("ActEventWait0")->isChecked());
}

}  // namespace
