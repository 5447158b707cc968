// The main window's documents played from event files of every kind the writer makes: each
// plays in its window as the headless render plays it (to the recorded document where the file
// states a version of level 5), and the edit gate follows the playback.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/messagelog.h"
#include "docio/eventplayer.h"
#include "docio/headlessplay.h"
#include "docio/layeredfile.h"
#include "document/paper.h"
#include "shell/drawwindowcore.h"
#include "shell/mainformcore.h"
#include "shell/playbackdriver.h"
#include "tests/shell/corpusfile.h"
#include "tests/shell/drawwindowfakes.h"

namespace {

class MainFormPlayTest : public CMainFormCoreFixture<CorpusTest> {
  protected:
    void playWindowToEnd() {
        for (int i = 0; i < 200000 && core->fastUpdt(); ++i) core->playbackTick();
        EXPECT_FALSE(core->fastUpdt());
    }
    // The pixels whose colour (alpha aside) differs between the two composed views.
    static int64_t differences(const TTC& a, const TTC& b) {
        if (a.size().x != b.size().x || a.size().y != b.size().y) return -1;
        int64_t n = 0;
        for (int32_t y = 0; y < a.size().y; ++y)
            for (int32_t x = 0; x < a.size().x; ++x)
                n += (a.getColor(x, y) & 0xFFFFFFu) != (b.getColor(x, y) & 0xFFFFFFu);
        return n;
    }
};

TEST_F(MainFormPlayTest, EveryKindOfEventFilePlaysInItsWindowAsTheHeadlessRenderPlaysIt) {
    SCorpusDoc rec;
    ASSERT_TRUE(corpusRun("strokes").edit(rec));
    int n = 0;
    for (const SEventFileKind& k : eventFileKinds()) {
        const std::string path = at("run" + std::to_string(n++) + k.ext);
        ASSERT_TRUE(saveEventFile(path, *rec.doc, k.thumbnail, -1, k.version, k.packed)) << path;
        CDrawWindowCore* w = core->openFile(path);
        ASSERT_NE(w, nullptr) << path;
        EXPECT_TRUE(w->eventPlaying()) << path;
        playWindowToEnd();
        EXPECT_FALSE(w->eventPlaying()) << path;
        // What the headless render makes of the file: streams of version 32 on paint at level
        // 5, so those of older versions, which this recorder labels with an older number only,
        // give another picture than the recorded document.
        SCorpusDoc played;
        CEventPlayer p(*played.doc);
        ASSERT_EQ(p.startPlaying(path), ersOK) << path;
        std::string ext;
        ASSERT_TRUE(
            beginHeadlessPlay(played.owner, *played.doc, p, p.getPlayFileVersion(ext) >= 32));
        EXPECT_EQ(playToEnd(p), epsEnd) << path;
        endHeadlessPlay(played.owner, *played.doc);
        EXPECT_EQ(differences(*w->paper().viewImage(), *played.doc->viewImage()), 0) << path;
        if (k.version >= 32) {
            EXPECT_EQ(differences(*w->paper().viewImage(), *rec.doc->viewImage()), 0) << path;
        }
        EXPECT_EQ(w->filePath(), path);
        EXPECT_TRUE(core->closeDocument());
    }
    EXPECT_EQ(log.records().size(), 0u);
}

TEST_F(MainFormPlayTest, ALayeredImageFileOpensAsTheSavedDocument) {
    SCorpusDoc rec;
    ASSERT_TRUE(corpusRun("layers").edit(rec));
    const std::string path = at("layers.pvi");
    ASSERT_EQ(saveLayeredImageFile(path, *rec.doc), 0);
    CDrawWindowCore* w = core->openFile(path);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(differences(*w->paper().viewImage(), *rec.doc->viewImage()), 0);
    EXPECT_EQ(w->paper().getLayerCount(), rec.doc->getLayerCount());
}

TEST_F(MainFormPlayTest, DuringPlaybackOnlyAPausedPlaybackLetsACommandThatAsksForItRun) {
    SCorpusDoc rec;
    ASSERT_TRUE(corpusRun("strokes").edit(rec));
    const std::string path = at("gate.pe5");
    ASSERT_TRUE(saveEventFile(path, *rec.doc, true, -1, -1, true));
    CDrawWindowCore* w = core->openFile(path);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->eventPlaying());
    ASSERT_NE(w->driver(), nullptr);
    EXPECT_FALSE(w->canAcceptEditCmd(false, false, true));
    EXPECT_FALSE(w->canAcceptEditCmd(true, true, true));
    EXPECT_TRUE(w->canAcceptEditCmd(true, true, false));
    ASSERT_TRUE(w->driver()->supportEventPlayPause());
    w->driver()->pauseEventPlay(true);
    EXPECT_FALSE(w->canAcceptEditCmd(false, false, true));
    EXPECT_TRUE(w->canAcceptEditCmd(true, true, true));
    w->driver()->pauseEventPlay(false);
    playWindowToEnd();
    EXPECT_TRUE(w->canAcceptEditCmd(false, false, true));
}

}  // namespace
