#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "docio/eventfile.h"
#include "foundation/ttc.h"
#include "platform/imagedecode.h"
#include "shell/batchrender.h"
#include "tests/shell/programrender.h"
#include "tests/shell/render_fixture.h"

namespace {

class BatchRenderTest : public RenderTest {
  protected:
    SCommandLine job(const std::string& file) const {
        SCommandLine j;
        if (!file.empty()) j.files.push_back(file);
        j.outputFolder = dir.string();
        j.callerWindow = 77;
        return j;
    }
    // A document recorded in the test: a 16 x 12 paper, a layer added, saved as an event file.
    std::string recordFile(const std::string& name, bool protect) {
        EXPECT_TRUE(paper->EventEditCreate("rec", flow.get(), 16, 12, 72, false, false));
        EXPECT_TRUE(paper->eventLayerAdd(flow.get(), LM_STD, true));
        bool query = false;
        if (protect) {
            EXPECT_TRUE(paper->eventMngr->setEventProtect(true, query));
        }
        const std::string path = (dir / "in" / name).string();
        std::filesystem::create_directories(dir / "in");
        EXPECT_TRUE(saveEventFile(path, *paper, true, -1, -1, true));
        return path;
    }
};

TEST(EventFileName, TheKindsOfCurrentEventFilesInAnyCase) {
    const struct {
        const char* path;
        bool event;
    } cases[] = {
        {"a.pes", true},  {"a.PE3", true}, {"b/c.pe4", true},    {"a.pe5", true},
        {"a.dl3", true},  {"a.Dl4", true}, {"a.pve", true},      {"a.png", false},
        {"a.yhe", false}, {"pve", false},  {"a.pve.bmp", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isEventFileName(c.path), c.event) << c.path;
}

TEST_F(BatchRenderTest, NoFileAPictureOrAMissingFileEndWith10AndTheBadMarker) {
    setModes(true, false);
    const struct {
        std::string file;
        const char* marker;
    } cases[] = {
        {"", ".bad"},
        {at("picture.png"), "picture.bad"},
        {at("missing.pve"), "missing.bad"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        CHeadlessRenderReporter rep;
        SCommandLine j = job(c.file);
        EXPECT_EQ(runBatchRender(j, rep, tick), 10);
        EXPECT_EQ(files(), std::vector<std::string>{c.marker});
        EXPECT_EQ(rep.posts, (std::vector<CHeadlessRenderReporter::Post>{{77, 10}}));
        EXPECT_EQ(rep.closeCount, 1);
    }
}

TEST_F(BatchRenderTest, OutsideRenderModeNothingIsDone) {
    setModes(false, false);
    SCommandLine j = job(at("x.pve"));
    EXPECT_EQ(runBatchRender(j, reporter, tick), 10);
    EXPECT_TRUE(files().empty());
    EXPECT_TRUE(reporter.posts.empty());
}

TEST_F(BatchRenderTest, AProtectedFileEndsWith11AndThePrtMarker) {
    const std::string file = recordFile("locked.pve", true);
    setModes(true, false);
    SCommandLine j = job(file);
    j.outputPng = 1;
    expectRender(j, 11, {"in", "locked.prt"});
}

// ---- recorded files played to their end ----

TEST_F(BatchRenderTest, ARecordedFileRendersBmpPngTxtAndItsProtectedCopy) {
    const std::string file = recordFile("drawing.pve", false);
    setModes(true, false);
    SCommandLine j = job(file);
    j.outputBmp = j.outputPng = j.outputText = 1;
    EXPECT_EQ(runBatchRender(j, reporter, tick), 8);
    for (const char* f : {"drawing.bmp", "drawing.png", "drawing.txt", "drawing.pve"})
        EXPECT_TRUE(std::filesystem::exists(dir / f)) << f;
    EXPECT_EQ(reporter.posts, (std::vector<CHeadlessRenderReporter::Post>{{77, 8}}));
    platform::DecodedImage png;
    ASSERT_EQ(platform::pngGetImage(at("drawing.png"), png), GDLLERR_NOTHING);
    EXPECT_EQ(png.info.biWidth, 16);
    EXPECT_EQ(png.info.biHeight, 12);
}

TEST_F(BatchRenderTest, ViewerModeWritesNoEventCopy) {
    const std::string file = recordFile("view.pve", false);
    setModes(true, true);
    SCommandLine j = job(file);
    j.outputPng = 1;
    j.viewerWaitSeconds = 2;
    EXPECT_EQ(runBatchRender(j, reporter, tick), 8);
    EXPECT_EQ(files(), (std::vector<std::string>{"in", "view.png"}));
    EXPECT_EQ(tick.sleeps.back(), 2000u);
}

// The program itself renders a recorded file with no display server: the environment holds
// no display or Qt platform variable.  The PNG is the document composed here, and the exit
// status is the result code.
TEST_F(BatchRenderTest, TheProgramRendersAFileWithoutADisplay) {
#ifndef PV_PENSORA_BINARY
    GTEST_SKIP() << "the program is built with the windows only";
#else
    const std::string file = recordFile("cli.pe5", false);
    paper->EventEditPC(0x3366CC, true);
    ASSERT_TRUE(saveEventFile(file, *paper, true, -1, -1, true));
    const std::filesystem::path out = dir / "out";
    std::filesystem::create_directories(out);
    const std::string cmd = programRenderCommand(dir, out, file);
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << cmd;
    EXPECT_EQ(WEXITSTATUS(status), 8) << cmd;
    // The protected copy takes the extension of the stream's version (49: ".pve").
    for (const char* f : {"cli.png", "cli.txt", "cli.pve"})
        EXPECT_TRUE(std::filesystem::exists(out / f)) << f;

    paper->UpdateVRAM(false, true);
    EXPECT_EQ(pngDifferences((out / "cli.png").string(), *paper->m_vram), 0);
#endif
}

}  // namespace
