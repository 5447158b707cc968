// The corpus's filter run records what it claims: each command of the filter table once on the
// top layer, once on the bottom one and once on a small layer added above, and the selections by
// colour grow and shrink masks that a document without a selection-playing window would not change.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "tests/events/corpus/corpus_fixture.h"

namespace {

using CorpusFiltersTest = CorpusTest;

TEST_F(CorpusFiltersTest, EveryFilterCommandIsRecordedOnEachOfThreeLayers) {
    SCorpusDoc d;
    ASSERT_NO_FATAL_FAILURE(record(corpus::SRun{"filters", corpus::runFilters}, d));
    std::set<std::tuple<int, int, int>> seen;  // group, code, layer
    const CEventMngr& m = *d.doc->eventMngr;
    for (const rectest::Packet& p : rectest::walkPackets(m, 0, m.getTopEventPos()))
        if (p.group >= 0x20 && p.group <= 0x26 && p.body.size() >= 2)
            seen.emplace(p.group, p.code, p.body[0] | (p.body[1] << 8));
    for (const SFltCommand& c : fltCommands())
        for (const int layer : {1, 0, 2})
            EXPECT_TRUE(seen.count({c.group, c.code, layer}) == 1)
                << c.action << " on layer " << layer;
    // The older codes, recorded on the small layer.
    const std::tuple<int, int, int> older[] = {
        {0x21, 55, 2}, {0x21, 58, 2}, {0x22, 57, 2}, {0x22, 33, 2}};
    for (const auto& o : older)
        EXPECT_EQ(seen.count(o), 1u) << std::get<0>(o) << "/" << std::get<1>(o);
}

TEST_F(CorpusFiltersTest, ColourMasksChangeTheMasksOnlyWithTheSelectionPlayingWindow) {
    SCorpusDoc rec;
    ASSERT_NO_FATAL_FAILURE(record(corpus::SRun{"colormasks", corpus::runColorMasks}, rec));
    // Each of the three picks selected something (one that selects nothing records nothing),
    // and each growing and shrinking was recorded.
    const std::vector<TEventCode> codes = streamEventCodes(*rec.doc->eventMngr);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), ecMask_Fill_ColorRange), 3);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), ecMask_Filter_Inflate), 3);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), ecMask_Filter_Deflate), 2);
    const std::string file = at("masks.pe5");
    ASSERT_TRUE(saveEventFile(file, *rec.doc, false, -1, -1, true));
    SCorpusDoc played;
    playFile(file, played);
    expectSameDocument(*rec.doc, *played.doc);
    // The same file played where the window has no document to change: the selection
    // commands fail there, and the masks are not the recorded ones.
    SCorpusDoc noted;
    noted.owner.doc = nullptr;
    CEventPlayer p(*noted.doc);
    ASSERT_EQ(p.startPlaying(file), ersOK);
    beginPlaying(p, noted);
    playToEnd(p);
    EXPECT_FALSE(snapMasks(*rec.doc) == snapMasks(*noted.doc));
}

}  // namespace
