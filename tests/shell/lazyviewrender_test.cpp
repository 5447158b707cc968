// The batch render composes its view when something reads it; the pictures are those of a
// render that composes after every change, byte for byte, for every run of the event corpus and
// for a run whose events read the composed view half-way (a selection by the colours of the
// composed picture) and paint through what they read.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "docio/eventfile.h"
#include "filters/colormask.h"
#include "shell/batchrender.h"
#include "shell/commandline.h"
#include "tests/events/corpus/corpus_filterruns.h"
#include "tests/shell/programrender.h"
#include "tests/shell/render_fixture.h"

namespace {

// A layer of the pen's colour moved over the paper's rectangle, the composed picture's pixels
// of that colour selected on layer 0, and the selection filled: the fill shows what the
// selection read of the view.
bool runPickThenFill(SCorpusDoc& d) {
    if (!corpus::newPaper(d)) return false;
    TPaper& p = *d.doc;
    const SPicCol cols[1] = {SPicCol{sBGRA{0xC0, 0x40, 0x20, 0}, true, 12, 0}};
    const FnColorRangeDialog composed = [&](SColorMask& h, const SPicCol*& list) {
        h = SColorMask{};
        h.cnt = 1;
        h.isVRAM = true;
        list = cols;
        return true;
    };
    return d.step(p.eventLayerAddEx(d.f(), 2, 20, 12, LM_STD, 255, 0xFF2040C0u, "", true, true)) &&
           d.step(p.eventLayerMove(d.f(), 2, 15, 9, true)) &&
           d.step(execSelColorRange(p, *d.f(), 0, composed)) &&
           d.step(
               p.eventFillRect(d.f(), 0, sFPos{0, 0}, sFPos{corpus::kW, corpus::kH}, true, true));
}

std::vector<char> fileBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class LazyViewRenderTest : public RenderTest {
  protected:
    void TearDown() override {
        setBatchViewComposition(EBatchViewComposition::WhenRead);
        RenderTest::TearDown();
    }
    // The run recorded and saved as an event file, rendered both ways: the PNG of each.
    void renderBoth(const corpus::SRun& run, std::vector<char>& lazy, std::vector<char>& eager,
                    SCorpusDoc& rec) {
        ASSERT_TRUE(run.edit(rec)) << run.name;
        ASSERT_EQ(rec.refused, std::vector<int>{}) << run.name;
        const std::string file = at(std::string(run.name) + ".pe5");
        ASSERT_TRUE(saveEventFile(file, *rec.doc, true, -1, -1, true));
        setModes(true, false);
        for (const auto how : {EBatchViewComposition::AtOnce, EBatchViewComposition::WhenRead}) {
            const bool atOnce = how == EBatchViewComposition::AtOnce;
            setBatchViewComposition(how);
            SCommandLine j;
            j.files.push_back(file);
            j.outputFolder = (dir / (atOnce ? "eager" : "lazy")).string();
            std::filesystem::create_directories(j.outputFolder);
            j.outputPng = 1;
            ASSERT_EQ(runBatchRender(j, reporter, tick), 8) << run.name;
            (atOnce ? eager : lazy) =
                fileBytes(std::filesystem::path(j.outputFolder) / (std::string(run.name) + ".png"));
        }
    }
};

TEST_F(LazyViewRenderTest, EveryCorpusRunRendersTheSameBytesEitherWay) {
    for (const corpus::SRun& run : corpus::runs()) {
        std::vector<char> lazy, eager;
        SCorpusDoc rec;
        ASSERT_NO_FATAL_FAILURE(renderBoth(run, lazy, eager, rec));
        ASSERT_FALSE(eager.empty()) << run.name;
        EXPECT_TRUE(lazy == eager) << run.name << ": the pictures differ";
    }
}

TEST_F(LazyViewRenderTest, AViewReadHalfWaySeesEveryChangeBeforeIt) {
    std::vector<char> lazy, eager;
    SCorpusDoc rec;
    ASSERT_NO_FATAL_FAILURE(renderBoth({"pickfill", runPickThenFill}, lazy, eager, rec));
    ASSERT_FALSE(eager.empty());
    EXPECT_TRUE(lazy == eager) << "the pictures differ";
    // And it is the recorded document, whose view was composed at once.
    rec.doc->UpdateVRAM(false, true);
    EXPECT_EQ(pngDifferences((dir / "lazy" / "pickfill.png").string(), *rec.doc->viewImage()), 0);
}

}  // namespace
