#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/filedialog.h"
#include "events/eventmngr.h"
#include "events/eventstream.h"
#include "shell/headlessplaybackview.h"
#include "shell/playbackdriver.h"
#include "shell/renderoutput.h"
#include "tests/shell/render_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// ---- rules ----

struct SSlotCase {
    uint32_t played;
    uint32_t total;
    int32_t slot;
};

TEST(PlaybackIndexImages, TheSlotIsTheTenthTheStepReached) {
    // (played + 1) x 100 div (total x 10), at most 10, less 1.
    const SSlotCase cases[] = {
        {98, 1000, -1},  // 99 x 100 div 10000 = 0
        {99, 1000, 0},   // 100 x 100 div 10000 = 1: 10 %
        {198, 1000, 0},  // 199: still the first tenth
        {199, 1000, 1},  // 20 %
        {998, 1000, 8},  // 999 x 100 div 10000 = 9
        {999, 1000, 9},  // 100 %
        {1500, 1000, 9},
        {0, 1, 9},                      // one event: 1 x 100 div 10 = 10
        {0, 0, -1},                     // no events: no slot, no division
        {0xFFFFFFFFu, 0xFFFFFFFFu, 9},  // no wrap in the products
        {0, 20, -1},                    // 100 div 200 = 0
        {1, 20, 0},                     // 200 div 200 = 1
    };
    for (const SSlotCase& c : cases) {
        EXPECT_EQ(CPlaybackDriver::indexImageSlot(c.played, c.total), c.slot)
            << c.played << " of " << c.total;
    }
}

TEST(PlaybackIndexImages, AThumbnailHas96OnItsLongerSide) {
    const struct {
        sSize in, out;
    } cases[] = {
        {{200, 100}, {96, 48}}, {{100, 200}, {48, 96}},
        {{50, 50}, {96, 96}},   {{1000, 5}, {96, 1}},  // 5 x 96 div 1000 = 0, at least 1
        {{300, 7}, {96, 2}},                           // 7 x 96 div 300 = 2
        {{0, 5}, {0, 0}},
    };
    for (const auto& c : cases) {
        const sSize s = CPlaybackDriver::indexImageSize(c.in);
        EXPECT_EQ(s.x, c.out.x) << c.in.x << "x" << c.in.y;
        EXPECT_EQ(s.y, c.out.y) << c.in.x << "x" << c.in.y;
    }
}

class PlaybackDriverTest : public RenderTest {
  protected:
    // The bytes as the document's loaded stream of count events.
    void putStream(const Bytes& bytes, uint32_t count) {
        CEventMngr& m = *paper->eventMngr();
        ASSERT_TRUE(m.restart());
        if (!bytes.empty()) {
            ASSERT_EQ(m.writeDataEx(bytes.data(), uint32_t(bytes.size())), bytes.size());
        }
        ASSERT_TRUE(m.setupPlayPos(uint32_t(bytes.size()), count));
    }
    // A stream whose event flags record (0, 12) carries flags, then a paper creation (2, 0) of
    // 8 x 8 and the end (2, 255).
    static Bytes flaggedStream(uint16_t flags) {
        Bytes b;
        for (uint8_t v :
             {uint8_t(0), uint8_t(12), uint8_t(flags), uint8_t(flags >> 8), uint8_t(2), uint8_t(0)})
            b.push_back(v);
        for (int i = 0; i < 16; ++i) b.push_back(i % 4 == 0 ? 8 : 0);
        b.push_back(2);
        b.push_back(255);
        return b;
    }
    CHeadlessPlaybackView view;
};

struct SWaitCase {
    uint32_t time;
    bool wait;
};

TEST_F(PlaybackDriverTest, AStepWaitsUntilEventWaitMsHaveElapsedAcrossTheWrapOfTheClock) {
    CPlaybackDriver driver(*paper, view, tick, nullptr);
    profile.eventWait = 5;
    // The last step was let through at 0.
    const SWaitCase cases[] = {
        {3, true},  {5, false},                         // 5 elapsed: through, from 5 on
        {9, true},  {10, false}, {0xFFFFFFFEu, false},  // long after 10
        {1, true},                                      // 3 elapsed over the wrap
        {3, false},                                     // 5 elapsed
    };
    for (const SWaitCase& c : cases) EXPECT_EQ(driver.checkEventPlayWait(c.time), c.wait) << c.time;
    profile.eventWait = 0;
    EXPECT_FALSE(driver.checkEventPlayWait(4));
    EXPECT_FALSE(driver.checkEventPlayWait(4));
}

TEST_F(PlaybackDriverTest, AFailedOpenWarnsOutsideRenderMode) {
    setModes(false, false);
    putStream({}, 0);
    CPlaybackDriver driver(*paper, view, tick, nullptr);
    EXPECT_FALSE(driver.openLoadedPES(at("empty.pve")));
    EXPECT_FALSE(driver.isPlaying());
    // The packet check of the empty stream, then the start's own text.
    ASSERT_FALSE(warnings.texts.empty());
    EXPECT_EQ(warnings.last, "パケットチェックエラーによりイベント再生の開始に失敗しました!");
    EXPECT_EQ(driver.playEventPES(), epsWait);
}

struct SOpenCase {
    Bytes stream;
    uint32_t events;
    int32_t code;
    const char* marker;
};

TEST_F(PlaybackDriverTest, ARenderWhoseOpenFailsMarksAndReportsIt) {
    setModes(true, false);
    const SOpenCase cases[] = {
        // A protected file in render mode: 11 and ".prt".
        {flaggedStream(CEventStream::cEvProtectFlag), 2, 11, "ev.prt"},
        // An empty stream fails its packet check: 10 and ".bad".
        {Bytes(), 0, 10, "ev.bad"},
    };
    for (const SOpenCase& c : cases) {
        SCOPED_TRACE(c.code);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        putStream(c.stream, c.events);
        SCommandLine opt;
        opt.outputFolder = dir.string();
        opt.callerWindow = 42;
        CHeadlessRenderReporter rep;
        CRenderOutput out(opt, rep, tick);
        CPlaybackDriver driver(*paper, view, tick, &out);
        EXPECT_FALSE(driver.openLoadedPES("/in/ev.pve"));
        EXPECT_FALSE(driver.isPlaying());
        EXPECT_EQ(files(), std::vector<std::string>{c.marker});
        EXPECT_EQ(rep.posts, (std::vector<CHeadlessRenderReporter::Post>{{42, c.code}}));
        EXPECT_EQ(rep.closeCount, 1);
        // Render mode shows no box.
        EXPECT_EQ(warnings.count, 0);
    }
}

TEST_F(PlaybackDriverTest, NothingPausesOrEndsARenderWhileNothingPlays) {
    setModes(true, false);
    SCommandLine opt;
    opt.outputFolder = dir.string();
    CRenderOutput out(opt, reporter, tick);
    CPlaybackDriver driver(*paper, view, tick, &out);
    driver.pauseEventPlay(true);
    EXPECT_TRUE(view.log.empty());
    EXPECT_FALSE(driver.endRenderOnWarning());
    EXPECT_FALSE(out.reported());
    EXPECT_EQ(driver.getEventPlayProgress(), 0.0f);
}

TEST_F(PlaybackDriverTest, StoppingRecordingAsksFirstAndACancelKeepsRecording) {
    CEventMngr& m = *paper->eventMngr();
    if (!m.isRecording()) GTEST_SKIP() << "the test document does not record";
    CPlaybackDriver driver(*paper, view, tick, nullptr);
    EXPECT_TRUE(driver.isEventRecording());
    view.okAnswer = false;
    EXPECT_FALSE(driver.eventStopRecording(true));
    EXPECT_TRUE(m.isRecording());
    ASSERT_EQ(view.questions.size(), 1u);
    EXPECT_EQ(view.questions[0],
              "イベント記録を終了します。\r一度終了すると、記録を再開することはできません!");
    view.okAnswer = true;
    view.yesAnswer = false;
    EXPECT_TRUE(driver.eventStopRecording(true));
    EXPECT_FALSE(m.isRecording());
    ASSERT_EQ(view.questions.size(), 3u);
    EXPECT_EQ(view.questions[2], "今までのイベントを保存しますか?");
    // Not recording: nothing to stop.
    EXPECT_TRUE(driver.eventStopRecording(true));
    EXPECT_EQ(view.questions.size(), 3u);
}

// Answers the event save dialog with a path in a folder, or cancels.
class CPickingDialogHost final : public IFileDialogHost {
  public:
    bool runFileDialog(std::string& path, TOpenFilterType kind, const std::string& name, int32_t*,
                       std::string* folder) override {
        kinds.push_back(kind);
        names.push_back(name);
        if (answer.empty()) return false;
        path = answer;
        if (folder != nullptr) *folder = answerFolder;
        return true;
    }
    std::string answer, answerFolder;
    std::vector<TOpenFilterType> kinds;
    std::vector<std::string> names;
};

TEST_F(PlaybackDriverTest, ExportWritesTheRecordedEventsWhereTheUserChoseAndKeepsTheFolder) {
    ASSERT_TRUE(paper->EventEditCreate("rec", flow.get(), 16, 12, 72, false, false));
    // Installed after the last ASSERT, given back at the end.
    CPickingDialogHost host;
    IFileDialogHost* old = setFileDialogHost(&host);
    CPlaybackDriver driver(*paper, view, tick, nullptr);
    profile.FileIODir = 0;  // the folder of the last load
    profile.loadPath = "/before";
    // Cancelled: nothing written, the folder kept.
    EXPECT_FALSE(driver.exportEventDlg(false));
    EXPECT_EQ(profile.loadPath, "/before");
    host.answer = at("out.pve");
    host.answerFolder = dir.string();
    EXPECT_TRUE(driver.exportEventDlg(true));
    EXPECT_TRUE(std::filesystem::exists(host.answer));
    EXPECT_EQ(profile.loadPath, dir.string());
    EXPECT_EQ(host.kinds, (std::vector<TOpenFilterType>{ofEventsW, ofEventsW}));
    // The event dialogs are given the name without its extension.
    EXPECT_EQ(host.names, (std::vector<std::string>{"rec", "rec"}));
    // The protection asked for is taken off the document's record again.
    bool query = true;
    EXPECT_TRUE(paper->eventMngr()->setEventProtect(false, query));
    EXPECT_FALSE(query);
    setFileDialogHost(old);
}

}  // namespace
