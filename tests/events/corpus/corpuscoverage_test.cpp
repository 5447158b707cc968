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
const std::map<TEventCode, const char*>& notRecorded() {
    static const std::map<TEventCode, const char*> m = {
        {ecNop, "no event of its own"},
        {ecEvent_Undo, "only in the oldest edition's word stream (opcode 0x0110)"},
        {ecLayer_Property_Activate, "only in the oldest edition's word stream (opcode 0x0111)"},
        {ecImage_Create_Open,
         "recorded by the shell's attach-image command, outside the document's commands"},
        {ecLayer_Adjustment_ColorBalance_Gamma,
         "only older recorders wrote colour-balance code 17; the command and its replay now "
         "record code 24"},
        {ecLayer_Transform_Floor,
         "only older recorders wrote floor code 40; the floor now records code 99, and the older "
         "floors' replays record nothing"},
    };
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
        ASSERT_TRUE(d.doc->eventMngr()->pushEventFin());
        for (const TEventCode c : streamEventCodes(*d.doc->eventMngr())) seen[c] = true;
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
