// Every editing run of the corpus, saved as an event file of each kind and version the writer
// makes and as a layered image file with its events, loads and plays into new documents that
// are the recorded document bit for bit: the paper, every layer's pixels and attributes, the
// masks, the layer list and the composed view.

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "paint/gradobj.h"
#include "tests/events/corpus/corpus_fixture.h"

namespace {

class CorpusReplayTest : public CorpusTest, public ::testing::WithParamInterface<corpus::SRun> {
  public:
    static std::string rowName(const ::testing::TestParamInfo<corpus::SRun>& info) {
        return info.param.name;
    }
};

TEST_P(CorpusReplayTest, EveryEventFileKindPlaysIntoTheRecordedDocument) {
    SCorpusDoc rec;
    ASSERT_NO_FATAL_FAILURE(record(GetParam(), rec));
    ASSERT_FALSE(streamEventCodes(*rec.doc->eventMngr()).empty());
    for (const SEventFileKind& k : eventFileKinds()) {
        const std::string file =
            at(std::string("run") + (k.packed ? "p" : "s") + std::to_string(k.version) + k.ext);
        SCOPED_TRACE(file);
        ASSERT_TRUE(saveEventFile(file, *rec.doc, k.thumbnail, -1, k.version, k.packed));
        SCorpusDoc played;
        playFile(file, played);
        expectSameDocument(*rec.doc, *played.doc);
    }
}

TEST_P(CorpusReplayTest, TheLayeredImageFileLoadsAndItsEventsPlay) {
    SCorpusDoc rec;
    ASSERT_NO_FATAL_FAILURE(record(GetParam(), rec));
    const std::string file = at("run.pvi");
    ASSERT_EQ(saveLayeredImageFile(file, *rec.doc), 0);

    SCorpusDoc loaded;
    ASSERT_EQ(loadLayeredImageFile(file, *loaded.doc), 0);
    expectSameDocument(*rec.doc, *loaded.doc);

    // The events the file carries, played into a new document.
    ASSERT_GT(loaded.doc->eventMngr()->EventCount(), 0u);
    SCorpusDoc played;
    playLoadedEvents(*loaded.doc, played);
    expectSameDocument(*rec.doc, *played.doc);
}

// A gradient fill records its ramp, read from the tool palette's working gradient, before the
// fill itself, so that playing it has the ramp to fill with.
TEST_F(CorpusTest, AGradientFillRecordsTheWorkingGradientsRamp) {
    SCorpusDoc d;
    ASSERT_TRUE(d.doc->EventEditCreate("g", d.f(), 16, 8, 0, false, false));
    const uint32_t from = d.doc->eventMngr()->getCurLength();
    ASSERT_TRUE(d.doc->eventLayerGradation(d.f(), 0, sFPos{0, 0}, sFPos{16, 0}, false, true));
    const std::vector<rectest::Packet> p =
        rectest::walkPackets(*d.doc->eventMngr(), from, d.doc->eventMngr()->getCurLength());
    size_t ramp = p.size(), fill = p.size();
    for (size_t i = 0; i < p.size(); ++i) {
        if (p[i].group == 0 && p[i].code == 40) ramp = i;
        if (p[i].group == 6 && p[i].code == 2) fill = i;
    }
    ASSERT_LT(fill, p.size());
    ASSERT_LT(ramp, fill);
    // Played, the ramp the played document fills with is the working gradient's.
    const std::string file = at("grad.pe5");
    ASSERT_TRUE(saveEventFile(file, *d.doc, false, -1, -1, true));
    SCorpusDoc played;
    CEventPlayer player(*played.doc);
    ASSERT_EQ(player.startPlaying(file), ersOK);
    beginPlaying(player, played);
    EXPECT_EQ(playToEnd(player), epsEnd);
    const std::span<const sCRSlot> want = d.grad.crsg->slots();
    const std::vector<sCRSlot>& got = played.doc->eventMngr()->getCurGradGroup();
    ASSERT_EQ(want.size(), 2u);
    ASSERT_EQ(got.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(got[i].col.word(), want[i].col.word()) << i;
        EXPECT_EQ(got[i].width, want[i].width) << i;
    }
    expectSameDocument(*d.doc, *played.doc);
}

// The text run records the user's deletes inside the selection (fill code 5), texts into the
// layer (alpha code 16) and into the selection (17).  Played where the window only notes them,
// the layers are not the recorded ones: the window's puts made them.
TEST_F(CorpusTest, TextsAndDeletesInsideTheSelectionAreRecordedAndPlayedByTheWindow) {
    SCorpusDoc rec;
    ASSERT_NO_FATAL_FAILURE(record(corpus::SRun{"text", corpus::runText}, rec));
    const CEventMngr& m = *rec.doc->eventMngr();
    int deletes = 0, texts = 0, selections = 0;
    for (const rectest::Packet& p : rectest::walkPackets(m, 0, m.getTopEventPos())) {
        deletes += p.group == 6 && p.code == 5;
        texts += p.group == 13 && p.code == 16;
        selections += p.group == 13 && p.code == 17;
    }
    EXPECT_EQ(deletes, 2);
    EXPECT_EQ(texts, 2);
    EXPECT_EQ(selections, 1);
    SCorpusDoc noted;
    ASSERT_NO_FATAL_FAILURE(playWithAndWithoutTheWindow(rec, "text.pe5", noted));
    EXPECT_FALSE(layersOf(*rec.doc) == layersOf(*noted.doc));
    EXPECT_FALSE(snapMasks(*rec.doc) == snapMasks(*noted.doc));
}

INSTANTIATE_TEST_SUITE_P(Runs, CorpusReplayTest, ::testing::ValuesIn(corpus::runs()),
                         CorpusReplayTest::rowName);

}  // namespace
