// The program itself renders each run of the event corpus: the PNG it writes is the recorded
// document's composed view, and its event count text counts the events the run recorded, kind
// by kind.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "docio/eventfile.h"
#include "events/eventcode.h"
#include "foundation/ttc.h"
#include "platform/imagedecode.h"
#include "shell/batchrender.h"
#include "shell/commandline.h"
#include "tests/events/corpus/corpus_fixture.h"
#include "tests/shell/programrender.h"
#include "tests/shell/render_fixture.h"

namespace {

// The count text the render writes: one line "key<TAB>count<CR><LF>" per kind with events, in
// the kinds' order (as UTF-16LE), built here from the recorded stream.  The playback steps
// count the events they play; the first event is played when playback starts, before the
// first step, and is not counted.
std::string countText(const CEventMngr& m) {
    TEventCodeCount counts{};
    bool inStroke = false;
    bool first = true;
    for (const rectest::Packet& p : rectest::walkPackets(m, 0, m.getTopEventPos())) {
        const bool point = p.group == 17 || p.group == 18;
        const TEventCode c = eventCodeFromHeader(p.group, p.code);
        // A stroke is one event however many point packets it has.
        if (c != ecNop && !(point && inStroke)) {
            if (!first) ++counts[c];
            first = false;
        }
        inStroke = point;
    }
    std::string text;
    for (int c = 1; c < cEventCodeNum; ++c)
        if (counts[size_t(c)] != 0)
            text += std::string(getEventKey(TEventCode(c))) + "\t" +
                    std::to_string(counts[size_t(c)]) + "\r\n";
    return text;
}

// A UTF-16LE file of ASCII characters read back as 8-bit text.
std::string readUtf16Ascii(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string text;
    for (size_t i = 0; i + 1 < raw.size(); i += 2) text += raw[i];
    return text;
}

class CorpusRenderTest : public CorpusTest, public ::testing::WithParamInterface<corpus::SRun> {
  public:
    static std::string rowName(const ::testing::TestParamInfo<corpus::SRun>& info) {
        return info.param.name;
    }
};

TEST_P(CorpusRenderTest, TheProgramRendersTheRecordedDocument) {
#ifndef PV_PENSORA_BINARY
    GTEST_SKIP() << "the program is built with the windows only";
#else
    SCorpusDoc rec;
    ASSERT_NO_FATAL_FAILURE(record(GetParam(), rec));
    const std::string file = at(std::string(GetParam().name) + ".pe5");
    ASSERT_TRUE(saveEventFile(file, *rec.doc, true, -1, -1, true));
    // The closing event, as the file has it, for the expected counts.
    ASSERT_TRUE(rec.doc->eventMngr()->pushEventFin());
    const std::string expectedCounts = countText(*rec.doc->eventMngr());
    ASSERT_TRUE(rec.doc->eventMngr()->removeEventFin());

    const std::filesystem::path out = dir / "out";
    std::filesystem::create_directories(out);
    const std::string cmd = programRenderCommand(dir, out, file);
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << cmd;
    const std::string stem = GetParam().name;
    ASSERT_TRUE(std::filesystem::exists(out / (stem + ".png"))) << WEXITSTATUS(status);
    ASSERT_TRUE(std::filesystem::exists(out / (stem + ".txt"))) << WEXITSTATUS(status);

    EXPECT_EQ(readUtf16Ascii(out / (stem + ".txt")), expectedCounts);

    rec.doc->UpdateVRAM(false, true);
    EXPECT_EQ(pngDifferences((out / (stem + ".png")).string(), *rec.doc->viewImage()), 0);
#endif
}

INSTANTIATE_TEST_SUITE_P(Runs, CorpusRenderTest, ::testing::ValuesIn(corpus::runs()),
                         CorpusRenderTest::rowName);

// The same render made here, through the batch render the program runs: the document plays
// with the played pen state and renderers, so its PNG is the recorded composed view.
class CorpusBatchRenderTest : public RenderTest,
                              public ::testing::WithParamInterface<corpus::SRun> {};

TEST_P(CorpusBatchRenderTest, TheBatchRenderGivesTheRecordedDocument) {
    SCorpusDoc rec;
    ASSERT_TRUE(GetParam().edit(rec));
    ASSERT_EQ(rec.refused, std::vector<int>{});
    const std::string file = at(std::string(GetParam().name) + ".pe5");
    ASSERT_TRUE(saveEventFile(file, *rec.doc, true, -1, -1, true));
    ASSERT_TRUE(rec.doc->eventMngr()->pushEventFin());
    const std::string expectedCounts = countText(*rec.doc->eventMngr());
    ASSERT_TRUE(rec.doc->eventMngr()->removeEventFin());

    EXPECT_EQ(renderToOut(file, true), 8);
    const std::string stem = GetParam().name;
    EXPECT_EQ(readUtf16Ascii(dir / "out" / (stem + ".txt")), expectedCounts);
    rec.doc->UpdateVRAM(false, true);
    EXPECT_EQ(pngDifferences((dir / "out" / (stem + ".png")).string(), *rec.doc->viewImage()), 0);
}

INSTANTIATE_TEST_SUITE_P(Runs, CorpusBatchRenderTest, ::testing::ValuesIn(corpus::runs()),
                         CorpusRenderTest::rowName);

}  // namespace
