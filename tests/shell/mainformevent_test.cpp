// The main window's playback: the step of the oldest edition's stream with its stop and its
// end, the event open command with its paused choice, the pause and step commands, the
// rate-limited refreshes of the palette and the enabling of the event commands.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/filedialog.h"
#include "base/messagelog.h"
#include "base/runmode.h"
#include "document/paper.h"
#include "events/eventmngr.h"
#include "events/eventpacket.h"
#include "palette/toolformstate.h"
#include "shell/drawwindowcore.h"
#include "shell/mainformcore.h"
#include "shell/playbackdriver.h"
#include "tests/document/oldstream_bytes.h"
#include "tests/shell/corpusfile.h"
#include "tests/shell/drawwindowfakes.h"

namespace {

// A 16 x 12 paper, a stroke of DM_PEN in red, 8 wide, on layer 0 from (2, 2) with three further
// samples, then layer 0 filled with (0x20, 0x40, 0x80), then the end code.
OldStream strokeThenFill() {
    OldStream s;
    w16(s, EP_EDIT_CREATE);
    w16(s, 16);
    w16(s, 12);
    w16(s, EP_STROKE_PEN);
    // Pen attributes: layer, R, G, B, flags, then six words in 8.8: min, width 8, gamma,
    // effect, env, speed.
    w8(s, 0);
    w8(s, 0xFF);
    w8(s, 0);
    w8(s, 0);
    w8(s, 0);
    for (int32_t v : {256, 8 * 256, 256, 256, 256, 256}) w16(s, v);
    const auto sample = [&s](int32_t x, int32_t y) {
        w16(s, x);
        w16(s, y);
        w16(s, 1024);
    };
    sample(2, 2);
    w16(s, 3);
    sample(3, 2);
    sample(4, 2);
    sample(5, 2);
    w16(s, EP_LAYER_FILL);
    w8(s, 0);
    w8(s, 0x20);
    w8(s, 0x40);
    w8(s, 0x80);
    w16(s, EP_END);
    return s;
}

// Answers the event open dialog with a path and the state of its check box.
class CEventDialogHost final : public IFileDialogHost {
  public:
    bool runFileDialog(std::string& path, TOpenFilterType kind, const std::string&, int32_t*,
                       std::string*) override {
        kinds.push_back(kind);
        if (answer.empty()) return false;
        path = answer;
        return true;
    }
    bool runCheckFileDialog(std::string& path, TOpenFilterType kind, const std::string& name,
                            const char* caption, bool& checked, int32_t* filterIndex,
                            std::string* folder) override {
        captions.emplace_back(caption);
        if (answer.empty()) return false;
        checked = check;
        return runFileDialog(path, kind, name, filterIndex, folder);
    }
    std::string answer;
    bool check = false;
    std::vector<TOpenFilterType> kinds;
    std::vector<std::string> captions;
};

class MainFormEventTest : public CMainFormCoreFixture<CorpusTest> {
  protected:
    void SetUp() override {
        CMainFormCoreFixture<CorpusTest>::SetUp();
        savedMode = runMode();
        core->setClock(&shell.clock);
        oldHost = setFileDialogHost(&host);
    }
    void TearDown() override {
        setFileDialogHost(oldHost);
        runMode() = savedMode;
        CMainFormCoreFixture<CorpusTest>::TearDown();
    }
    std::string writeFile(const std::string& name, const OldStream& bytes) {
        const std::string path = at(name);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
    // The information boxes shown, in order.
    std::vector<std::string> informations() const {
        std::vector<std::string> v;
        for (const SMessageRecord& r : log.records())
            if (r.kind == EMessageKind::Information) v.push_back(r.text);
        return v;
    }
    static uint32_t pixel(const CDrawWindowCore& w, int32_t x, int32_t y) {
        return w.paper().viewImage()->getColor(x, y) & 0xFFFFFFu;
    }

    SRunMode savedMode;
    CEventDialogHost host;
    IFileDialogHost* oldHost = nullptr;
};

TEST(EventWaitMarks, EachStoredWaitMarksTheEntryOfItsRange) {
    // Below 1: none; 1: "&1"; 2..4: "&2"; 5..8: "&3"; 9..16: "&4"; above 16: "&5".
    const struct {
        int32_t wait, mark;
    } cases[] = {{-3, 0}, {0, 0},  {1, 1},  {2, 2},  {4, 2},  {5, 3},  {8, 3},
                 {9, 4},  {16, 4}, {17, 5}, {20, 5}, {32, 5}, {512, 5}};
    for (const auto& c : cases) EXPECT_EQ(CMainFormCore::eventWaitMark(c.wait), c.mark) << c.wait;
}

TEST_F(MainFormEventTest, AWaitEntrySetsItsWaitAndTheStoredWaitChoosesTheMark) {
    const int32_t waits[10] = {0, 1, 4, 8, 16, 32, 64, 128, 256, 512};
    for (int32_t i = 0; i < 10; ++i) {
        core->actEventWait(i);
        EXPECT_EQ(profile.eventWait, waits[i]) << i;
        // The first six entries mark themselves; the last four leave "&5" marked.
        EXPECT_EQ(core->eventCommands().waitMark, i < 6 ? i : 5) << i;
    }
    profile.eventWait = 4;
    EXPECT_EQ(core->eventCommands().waitMark, 2);
    profile.eventWait = 20;
    EXPECT_EQ(core->eventCommands().waitMark, 5);
}

TEST_F(MainFormEventTest, AStopDuringALegacyStrokeTakesEffectWhenTheStrokeHasEnded) {
    CDrawWindowCore* w = core->openLegacyEvent(writeFile("stop.yhe", strokeThenFill()));
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->driver(), nullptr);
    EXPECT_TRUE(core->fastUpdt());
    EXPECT_TRUE(core->palette().playMode());
    EXPECT_TRUE(core->eventCommands().stop);
    // The oldest stream cannot pause.
    EXPECT_FALSE(core->eventCommands().pause);
    // The paper was created at the open; the stroke begins.
    core->playbackStep(*w);
    ASSERT_TRUE(w->driver()->legacyPacket()->IfStroking());
    EXPECT_EQ(w->driver()->legacyCount(), 2u);
    core->actEventStop();
    // The first two further samples: still within the stroke, still playing.
    for (int i = 0; i < 2; ++i) {
        core->playbackStep(*w);
        ASSERT_TRUE(w->eventPlaying()) << i;
    }
    // Samples do not count as steps.
    EXPECT_EQ(w->driver()->legacyCount(), 2u);
    EXPECT_TRUE(informations().empty());
    // The last sample ends the stroke, and the stop takes effect.
    core->playbackStep(*w);
    EXPECT_FALSE(w->eventPlaying());
    EXPECT_EQ(w->driver(), nullptr);
    EXPECT_FALSE(core->fastUpdt());
    EXPECT_FALSE(core->palette().playMode());
    EXPECT_EQ(informations(), std::vector<std::string>{"イベントの再生を中断しました"});
    // The stroke is there to its last sample; the fill after it was dropped.
    EXPECT_NE(pixel(*w, 5, 2), pixel(*w, 10, 10));
    EXPECT_NE(pixel(*w, 10, 10), 0x204080u);
    core->playbackStep(*w);
    EXPECT_EQ(informations().size(), 1u);
}

TEST_F(MainFormEventTest, ALegacyStreamPlayedToItsEndSaysSoOnce) {
    CDrawWindowCore* w = core->openLegacyEvent(writeFile("end.yhe", strokeThenFill()));
    ASSERT_NE(w, nullptr);
    for (int i = 0; i < 100 && w->eventPlaying(); ++i) core->playbackTick();
    EXPECT_FALSE(w->eventPlaying());
    EXPECT_FALSE(core->fastUpdt());
    EXPECT_FALSE(core->palette().playMode());
    EXPECT_EQ(pixel(*w, 10, 10), 0x204080u);
    // The stroke's colour was shown once the stroke began.
    EXPECT_EQ(core->thenColor() & 0xFFFFFFu, 0xFF0000u);
    EXPECT_GE(core->palette().playColorShows, 1);
    for (int i = 0; i < 5; ++i) core->playbackTick();
    EXPECT_EQ(informations(), std::vector<std::string>{"イベントの再生が終了しました"});
}

TEST_F(MainFormEventTest, ALegacyStreamEndingInRenderModeShowsNoBox) {
    CDrawWindowCore* w = core->openLegacyEvent(writeFile("render.yhe", strokeThenFill()));
    ASSERT_NE(w, nullptr);
    runMode().renderMode = true;
    for (int i = 0; i < 100 && w->eventPlaying(); ++i) core->playbackStep(*w);
    EXPECT_FALSE(w->eventPlaying());
    EXPECT_FALSE(core->palette().playMode());
    EXPECT_TRUE(log.records().empty());
}

TEST_F(MainFormEventTest, AFileThatIsNoLegacyStreamIsReportedAndLeavesNoWindow) {
    EXPECT_EQ(core->openLegacyEvent(writeFile("noise.yhe", {1, 2, 3, 4, 5})), nullptr);
    EXPECT_TRUE(shell.list.empty());
    ASSERT_EQ(log.records().size(), 1u);
    EXPECT_EQ(log.records()[0].text, "イベントファイルとして開くことができません!");
}

TEST_F(MainFormEventTest, OpenedPausedTheFileShowsItsFirstStateUntilThePauseEnds) {
    SCorpusDoc rec;
    const std::string path = at("paused.pe5");
    ASSERT_NO_FATAL_FAILURE(recordAndSave(corpusRun("strokes"), rec, path));
    host.answer = path;
    host.check = true;
    shell.clock.now = 5000;
    CDrawWindowCore* w = core->openEventDialog();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(host.kinds, std::vector<TOpenFilterType>{ofEventsR});
    EXPECT_EQ(host.captions, std::vector<std::string>{"停止状態で開く(&A)"});
    // The first report: nothing of 100.
    EXPECT_EQ(core->palette().progressShows, 1);
    EXPECT_EQ(core->palette().playCount, 100u);
    EXPECT_EQ(core->palette().playPosition, 0u);
    CEventMngr& m = *w->paper().eventMngr();
    const uint32_t first = m.PlayCount();
    SEventCommands c = core->eventCommands();
    EXPECT_TRUE(c.pause);
    EXPECT_TRUE(c.paused);
    for (int i = 0; i < 50; ++i) {
        shell.clock.now += 100;
        core->playbackTick();
    }
    EXPECT_TRUE(w->eventPlaying());
    EXPECT_EQ(m.PlayCount(), first);
    // A step plays one event and pauses again.
    core->actEventStep();
    EXPECT_EQ(m.PlayCount(), first + 1);
    EXPECT_TRUE(core->eventCommands().paused);
    core->playbackTick();
    EXPECT_EQ(m.PlayCount(), first + 1);
    core->actEventPlayResumeExecute();
    EXPECT_FALSE(core->eventCommands().paused);
    for (int i = 0; i < 200000 && w->eventPlaying(); ++i) core->playbackTick();
    EXPECT_FALSE(w->eventPlaying());
    EXPECT_FALSE(core->eventCommands().pause);
    EXPECT_EQ(w->reportCount(), 1);
    // The strokes' colour was shown, and no box.
    EXPECT_GE(core->palette().playColorShows, 1);
    EXPECT_TRUE(informations().empty());
}

TEST_F(MainFormEventTest, TheEventOpenCommandRefusesWhatIsNoEventFile) {
    host.answer = at("missing.pe5");
    EXPECT_EQ(core->openEventDialog(), nullptr);
    ASSERT_EQ(log.records().size(), 1u);
    EXPECT_EQ(log.records()[0].text, "ファイルが見つかりません！\r    path = " + host.answer);
    log.clear();
    host.answer = writeFile("picture.bmp", {'B', 'M', 0, 0});
    EXPECT_EQ(core->openEventDialog(), nullptr);
    ASSERT_EQ(log.records().size(), 1u);
    EXPECT_EQ(log.records()[0].text, "イベントファイルとして開くことができません!");
    EXPECT_TRUE(shell.list.empty());
    // Cancelled: nothing at all.
    log.clear();
    host.answer.clear();
    EXPECT_EQ(core->openEventDialog(), nullptr);
    EXPECT_TRUE(log.records().empty());
}

TEST_F(MainFormEventTest, ThePalettesViewsAreRefreshedAtMostEvery500Ms) {
    ASSERT_TRUE(core->createDocument(16, 12, "p", false, 72));
    CToolFormState& pal = core->palette();
    // Counted from here: the navigator, layer and mask views refreshed.
    const int nav0 = pal.navigatorRefreshes;
    const int layer0 = pal.layerViewRefreshes;
    const int mask0 = pal.maskViewRefreshes;
    const struct {
        uint32_t now;
        uint32_t lastStroke;
        int refreshes;  // so far
    } cases[] = {
        {500, 0, 0},      // 500 since 0: not more than 500
        {501, 0, 1},      // 501: refreshed, 501 since the last stroke
        {1001, 0, 1},     // 500 since 501
        {1002, 0, 2},     // 501
        {1700, 1600, 2},  // due, but a stroke 100 ms ago: nothing (the time taken though)
        {2100, 1600, 2},  // 400 since 1700
        {2201, 1600, 3},  // 501 since 1700, 601 since the stroke
    };
    for (const auto& c : cases) {
        shell.clock.now = c.now;
        core->setLastStroke(c.lastStroke);
        core->refreshPreview(core->AC());
        EXPECT_EQ(pal.navigatorRefreshes - nav0, c.refreshes) << c.now;
        EXPECT_EQ(pal.layerViewRefreshes - layer0, c.refreshes) << c.now;
        EXPECT_EQ(pal.maskViewRefreshes - mask0, c.refreshes) << c.now;
    }
    // In network mode: more than 1000 ms since the last stroke, and no mask view.
    core->AC()->paper().setPaperMode(PM_NETWORK);
    shell.clock.now = 3000;
    core->setLastStroke(2000);  // 1000 since: not more than 1000
    core->refreshPreview(core->AC());
    EXPECT_EQ(pal.navigatorRefreshes - nav0, 3);
    shell.clock.now = 3502;  // 1502 since the stroke
    core->refreshPreview(core->AC());
    EXPECT_EQ(pal.navigatorRefreshes - nav0, 4);
    EXPECT_EQ(pal.layerViewRefreshes - layer0, 4);
    EXPECT_EQ(pal.maskViewRefreshes - mask0, 3);
    // Without a window nothing is refreshed.
    shell.clock.now = 5000;
    core->refreshPreview(nullptr);
    EXPECT_EQ(pal.navigatorRefreshes - nav0, 4);
}

TEST_F(MainFormEventTest, TheProgressIsShownAtMostOnceASecondAndNotWhileAMenuIsOpen) {
    ASSERT_TRUE(core->createDocument(16, 12, "c", false, 72));
    CDrawWindowCore& w = *core->AC();
    const CToolFormState& pal = core->palette();
    const struct {
        uint32_t time;
        bool menu;
        bool shown;  // the answer
        int shows;
    } cases[] = {
        {1000, false, false, 0},        // 1000 since 0: not more than a second
        {1001, false, true, 1},         //
        {2001, false, false, 1},        // 1000 since 1001
        {2002, true, true, 1},          // due, a menu open: the time taken, nothing shown
        {3003, false, true, 2},         //
        {0xFFFFFF00u, false, true, 3},  // long after
        {0x2E7u, false, false, 3},      // 0x3E7 = 999 across the wrap
        {0x2E9u, false, true, 4},       // 1001 across the wrap
    };
    for (const auto& c : cases) {
        core->setMenuLoop(c.menu);
        EXPECT_EQ(core->updateEventPlayCaption(w, c.time, 50, 7), c.shown) << c.time;
        EXPECT_EQ(pal.progressShows, c.shows) << c.time;
    }
    EXPECT_EQ(pal.playPosition, 7u);
    EXPECT_EQ(pal.playCount, 50u);
}

TEST_F(MainFormEventTest, TheEventCommandsAreEnabledByTheActiveWindowsState) {
    SEventCommands c = core->eventCommands();
    EXPECT_TRUE(c.open);
    EXPECT_TRUE(c.wait);
    EXPECT_FALSE(c.saveAs || c.recStop || c.stop || c.pause || c.paused);
    ASSERT_TRUE(core->createDocument(16, 12, "rec", false, 72));
    c = core->eventCommands();
    EXPECT_TRUE(c.saveAs);
    EXPECT_TRUE(c.recStop);
    EXPECT_FALSE(c.stop || c.pause);
    SCorpusDoc rec;
    const std::string path = at("plays.pe5");
    ASSERT_NO_FATAL_FAILURE(recordAndSave(corpusRun("fills"), rec, path));
    ASSERT_NE(core->openEventFile(path), nullptr);
    c = core->eventCommands();
    EXPECT_TRUE(c.stop);
    EXPECT_TRUE(c.pause);
    EXPECT_FALSE(c.paused);
    EXPECT_FALSE(c.recStop);
    core->actEventPause();
    EXPECT_TRUE(core->eventCommands().paused);
    core->actEventPause();
    EXPECT_FALSE(core->eventCommands().paused);
}

TEST_F(MainFormEventTest, StoppingTheRecordingAsksAndLeavesNothingToSave) {
    ASSERT_TRUE(core->createDocument(16, 12, "stop", false, 72));
    CNotingWindowShell& ws = *shell.list.back().shell;
    ws.yes = false;  // Cancel
    core->actEventRecStop();
    EXPECT_TRUE(core->eventCommands().recStop);
    ws.yes = true;  // OK, then Yes to saving: the save dialog is cancelled
    core->actEventRecStop();
    ASSERT_EQ(ws.questions.size(), 3u);
    EXPECT_EQ(ws.questions[2], "今までのイベントを保存しますか?");
    EXPECT_EQ(host.captions, std::vector<std::string>{"保護付きイベント(&V)"});
    const SEventCommands c = core->eventCommands();
    EXPECT_FALSE(c.recStop);
    EXPECT_FALSE(c.saveAs);
}

TEST_F(MainFormEventTest, TheProtectedSaveAsksFirstAndNoAnswerSavesNothing) {
    ASSERT_TRUE(core->createDocument(16, 12, "guard", false, 72));
    log.setConfirmAnswer(mrNo);
    core->actFileSaveEventGuardExecute();
    ASSERT_EQ(log.records().size(), 1u);
    EXPECT_EQ(log.records()[0].kind, EMessageKind::Confirm);
    EXPECT_EQ(log.records()[0].text,
              "保護をすると後でイベントに追記できなくなります。\rまた Pensora Gallery "
              "にアップロードする事もできません。\rよろしいですか?");
    EXPECT_TRUE(host.kinds.empty());
    log.setConfirmAnswer(mrYes);
    host.answer = at("guard.pve");
    core->actFileSaveEventGuardExecute();
    EXPECT_EQ(host.kinds, std::vector<TOpenFilterType>{ofEventsW});
    EXPECT_EQ(host.captions, std::vector<std::string>{"保護付きイベント(&V)"});
    EXPECT_TRUE(std::filesystem::exists(host.answer));
    // The record was protected for the write only.
    bool query = true;
    ASSERT_TRUE(core->AC()->paper().eventMngr()->setEventProtect(false, query));
    EXPECT_FALSE(query);
}

}  // namespace
