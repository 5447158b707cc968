#pragma once

// A recorded editing run of the event corpus saved as an event file, for the tests that open
// files in windows and compare what the windows show with the recorded document.

#include <string>

#include "docio/eventfile.h"
#include "tests/events/corpus/corpus_fixture.h"

// The run recorded on d, then saved as the current event file at path.
inline void recordAndSave(const corpus::SRun& run, SCorpusDoc& d, const std::string& path) {
    EXPECT_TRUE(run.edit(d)) << run.name;
    EXPECT_EQ(d.refused, std::vector<int>{}) << run.name;
    ASSERT_TRUE(saveEventFile(path, *d.doc, true, -1, -1, true));
}

// The run of the corpus called name.
inline const corpus::SRun& corpusRun(const std::string& name) {
    for (const corpus::SRun& r : corpus::runs())
        if (name == r.name) return r;
    return corpus::runs().front();
}
