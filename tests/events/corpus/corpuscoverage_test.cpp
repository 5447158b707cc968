// Which event kinds the corpus's runs record.  The test prints a table of every kind with the
// runs that recorded it; a kind that no run records fails unless it is listed below with the
// reason it cannot be recorded here.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/events/corpus/corpus_fixture.h"

namespace {

// The kinds no run records, each with why.
std::map<TEventCode, const char*> makeNotRecorded() {
    std::map<TEventCode, const char*> m = {
        {ecNop, "no event of its own"},
        {ecEvent_Undo, "only in the oldest edition's word stream (opcode 0x0110)"},
        {ecLayer_Property_Activate, "only in the oldest edition's word stream (opcode 0x0111)"},
        {ecImage_Create_Open,
         "recorded by the shell's attach-image command, outside the document's commands"},
        {ecMask_Fill_ColorRange, "colour-range selection: its player is not built yet"},
        {ecMask_Filter_Deflate, "shrinking the selection: its player is not built yet"},
    };
    // The filters' kinds (groups 32 to 38), until their players are built and the corpus's
    // filter run records them.
    const char* const filter = "filter: its player is not built yet";
    for (const TEventCode c :
         {ecLayer_Transform_Scale_Filter, ecLayer_Transform_Rotate_Filter,
          ecLayer_Transform_Scale_Filter2, ecLayer_Transform_Rotate_Filter2,
          ecLayer_Transform_Rotate_180_Filter, ecLayer_Transform_Flip_Horizontal_Filter,
          ecLayer_Transform_Flip_Vertical_Filter, ecLayer_Alpha_ViaDensity})
        m.emplace(c, filter);
    const std::pair<int, int> ranges[] = {
        {ecLayer_Transform_PolarCoordinates, ecLayer_Transform_Floor2},
        {ecLayer_Draw_Tiles, ecLayer_Draw_Plasma},
        {ecLayer_Adjustment_Levels, ecLayer_Filter_ColorHalftone},
    };
    for (const auto& [first, last] : ranges)
        for (int c = first; c <= last; ++c) m.emplace(TEventCode(c), filter);
    return m;
}

const std::map<TEventCode, const char*>& notRecorded() {
    static const std::map<TEventCode, const char*> m = makeNotRecorded();
    return m;
}

using CorpusCoverageTest = CorpusTest;

TEST_F(CorpusCoverageTest, EveryEventKindIsRecordedByARunOrListedWithItsReason) {
    std::vector<std::string> by(cEventCodeNum);
    for (const corpus::SRun& run : corpus::runs()) {
        SCorpusDoc d;
        record(run, d);
        std::vector<bool> seen(cEventCodeNum, false);
        // The closing event, as saving appends it.
        ASSERT_TRUE(d.doc->eventMngr->pushEventFin());
        for (const TEventCode c : streamEventCodes(*d.doc->eventMngr)) seen[c] = true;
        for (int c = 0; c < cEventCodeNum; ++c)
            if (seen[size_t(c)])
                by[size_t(c)] += std::string(by[size_t(c)].empty() ? "" : " ") + run.name;
    }
    std::string table = "event kind coverage of the corpus:\n";
    for (int c = 0; c < cEventCodeNum; ++c) {
        const TEventCode code = TEventCode(c);
        const auto why = notRecorded().find(code);
        const std::string key = c == 0 ? "(none)" : getEventKey(code);
        if (!by[size_t(c)].empty()) {
            table += "  " + std::to_string(c) + "\t" + key + "\t" + by[size_t(c)] + "\n";
            EXPECT_EQ(why, notRecorded().end()) << key << " is recorded by " << by[size_t(c)];
        } else if (why != notRecorded().end()) {
            table += "  " + std::to_string(c) + "\t" + key + "\t-- " + why->second + "\n";
        } else {
            table += "  " + std::to_string(c) + "\t" + key + "\tNOT RECORDED\n";
            ADD_FAILURE() << key << " (" << c << ") is recorded by no run and has no reason";
        }
    }
    std::fputs(table.c_str(), stdout);
}

}  // namespace
