/*
 * Runs batch render jobs and checks the four things a caller can see: the result code, the files
 * left in the output folder, the code posted to the caller's window and the explanations. Most
 * tests call runBatchRender in this process with a recording reporter and tick; the last two start
 * the built program through the shell and read its exit status, files and standard error.
 * Documents are recorded through the fixture's paper and saved in the folder "in" below dir, while
 * the jobs write to dir itself, so sources and results stay apart. In these tests 8 stands for a
 * finished render, 10 for a failure and 11 for a protected file.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "docio/eventfile.h"
#include "foundation/ttc.h"
#include "platform/imagedecode.h"
#include "shell/batchrender.h"
#include "tests/platform/nonregularpaths.h"
#include "tests/shell/programrender.h"
#include "tests/shell/render_fixture.h"

namespace {

class BatchRenderTest : public RenderTest {
  protected:
    SCommandLine job(const std::string& file) const {
        SCommandLine j;
        // An empty name leaves the list of files empty, which is how a test asks for a job without
        // a file.
        if (!file.empty()) j.files.push_back(file);
        j.outputFolder = dir.string();
        // An arbitrary window number; the tests look for it again in the reporter's posts.
        j.callerWindow = 77;
        return j;
    }
    // A document recorded in the test: a 16 x 12 paper, a layer added, saved as an event file.
    std::string recordFile(const std::string& name, bool protect) {
        EXPECT_TRUE(paper->EventEditCreate("rec", flow.get(), 16, 12, 72, false, false));
        EXPECT_TRUE(paper->eventLayerAdd(flow.get(), LM_STD, true));
        bool query = false;
        // Protection is set before the save, so that the saved file carries it.
        if (protect) {
            EXPECT_TRUE(paper->eventMngr()->setEventProtect(true, query));
        }
        const std::string path = (dir / "in" / name).string();
        std::filesystem::create_directories(dir / "in");
        EXPECT_TRUE(saveEventFile(path, *paper, true, -1, -1, true));
        return path;
    }
};

TEST(EventFileName, TheKindsOfCurrentEventFilesInAnyCase) {
    // The last extension decides: "a.pve.bmp" is refused although it contains ".pve", and "pve"
    // without a dot has no extension at all.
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
        std::string why;
    } cases[] = {
        {"", ".bad", "no event file given"},
        {at("picture.png"), "picture.bad", at("picture.png") + ": not an event file"},
        {at("missing.pve"), "missing.bad", at("missing.pve") + ": no such file (err=4)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Emptied in every round, so that files() lists this round's marker and not one from the
        // round before.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        CHeadlessRenderReporter rep;
        SCommandLine j = job(c.file);
        EXPECT_EQ(runBatchRender(j, rep, tick), 10);
        EXPECT_EQ(files(), std::vector<std::string>{c.marker});
        EXPECT_EQ(rep.posts, (std::vector<CHeadlessRenderReporter::Post>{{77, 10}}));
        EXPECT_EQ(rep.closeCount, 1);
        EXPECT_EQ(rep.explanations, std::vector<std::string>{c.why});
    }
}

// Without an output folder the marker goes beside the event file, also when it cannot be
// opened.
TEST_F(BatchRenderTest, WithoutAnOutputFolderTheMarkerGoesBesideTheFile) {
    setModes(true, false);
    // The folder must exist for the marker to be written there; gone.pe5 itself is left out on
    // purpose.
    std::filesystem::create_directories(dir / "in");
    SCommandLine j = job((dir / "in" / "gone.pe5").string());
    j.outputFolder.clear();
    EXPECT_EQ(runBatchRender(j, reporter, tick), 10);
    EXPECT_TRUE(std::filesystem::exists(dir / "in" / "gone.bad"));
    // The job is passed by reference, and the run fills in the folder it chose.
    EXPECT_EQ(j.outputFolder, (dir / "in").string());
}

// A folder or a FIFO named like an event file is there but cannot be opened (6), not missing
// (4), and a FIFO is never waited on.
TEST_F(BatchRenderTest, AFolderOrAFifoCannotBeOpenedAndIsNeverWaitedOn) {
    setModes(true, false);
    std::filesystem::create_directories(dir / "in" / "folder.pve");
    // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here.
    // Mode 0600 lets the owner read it, so the refusal is due to the kind of file and not to its
    // permissions.
    ASSERT_EQ(::mkfifo((dir / "in" / "fifo.pe5").c_str(), 0600), 0);
    // The link target is relative to the folder of the link, so this resolves to the FIFO beside
    // it.
    ASSERT_EQ(::symlink("fifo.pe5", (dir / "in" / "tofifo.pes").c_str()), 0);
    for (const char* name : {"folder.pve", "fifo.pe5", "tofifo.pes"}) {
        SCOPED_TRACE(name);
        const std::string file = (dir / "in" / name).string();
        // The result code, the explanation and the post are folded into one bool for the helper,
        // which also requires that the run does not block.
        EXPECT_TRUE(nonregular::refusedWithoutBlocking([&] {
            CHeadlessRenderReporter rep;
            SCommandLine j = job(file);
            return runBatchRender(j, rep, tick) == 10 &&
                   rep.explanations ==
                       std::vector<std::string>{file +
                                                ": cannot open: not a regular file (err=6)"} &&
                   rep.posts == std::vector<CHeadlessRenderReporter::Post>{{77, 10}};
        }));
    }
}

TEST_F(BatchRenderTest, AFileThatCannotBePlayedSaysWhy) {
    setModes(true, false);
    std::filesystem::create_directories(dir / "in");
    const struct {
        const char* name;
        const char* why;
    } cases[] = {
        {"noise.pve", "cannot be played (file error)"},
        {"noise.yhe", "cannot be played (not a readable event stream)"},
    };
    // Both names get the same bytes but different reasons, so the extension has a say in how the
    // content is read.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = (dir / "in" / c.name).string();
        // The temporary stream is closed at the end of this statement, so the bytes are on disk
        // before the run opens the file.
        std::ofstream(file, std::ios::binary) << "this is not an event file at all";
        CHeadlessRenderReporter rep;
        SCommandLine j = job(file);
        EXPECT_EQ(runBatchRender(j, rep, tick), 10);
        EXPECT_EQ(rep.explanations, std::vector<std::string>{file + ": " + c.why});
    }
}

TEST_F(BatchRenderTest, OutsideRenderModeNothingIsDone) {
    setModes(false, false);
    SCommandLine j = job(at("x.pve"));
    // The code is still 10, but there is neither a marker nor a post, unlike the failures in
    // render mode.
    EXPECT_EQ(runBatchRender(j, reporter, tick), 10);
    EXPECT_TRUE(files().empty());
    EXPECT_TRUE(reporter.posts.empty());
}

TEST_F(BatchRenderTest, AProtectedFileEndsWith11AndThePrtMarker) {
    const std::string file = recordFile("locked.pve", true);
    setModes(true, false);
    SCommandLine j = job(file);
    j.outputPng = 1;
    // A PNG was asked for, yet the marker is the only thing added beside the source folder "in".
    expectRender(j, 11, {"in", "locked.prt"});
    EXPECT_EQ(reporter.explanations,
              std::vector<std::string>{file + ": the event file is protected"});
}

// ---- recorded files played to their end ----

TEST_F(BatchRenderTest, ARecordedFileRendersBmpPngTxtAndItsProtectedCopy) {
    const std::string file = recordFile("drawing.pve", false);
    setModes(true, false);
    SCommandLine j = job(file);
    j.outputBmp = j.outputPng = j.outputText = 1;
    EXPECT_EQ(runBatchRender(j, reporter, tick), 8);
    // drawing.pve is looked for in dir, where the copy goes; the source of the same name lies in
    // "in" and cannot satisfy this check.
    for (const char* f : {"drawing.bmp", "drawing.png", "drawing.txt", "drawing.pve"})
        EXPECT_TRUE(std::filesystem::exists(dir / f)) << f;
    EXPECT_EQ(reporter.posts, (std::vector<CHeadlessRenderReporter::Post>{{77, 8}}));
    EXPECT_TRUE(reporter.explanations.empty());
    platform::DecodedImage png;
    // The header fields below mean something only after a successful decode, hence the ASSERT.
    // They must give the 16 x 12 paper of recordFile.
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
    // The full listing is compared, so a view.pve copy in dir would fail the test.
    EXPECT_EQ(files(), (std::vector<std::string>{"in", "view.png"}));
    // The wait is given in seconds and slept in milliseconds: 2 becomes 2000, and it is the last
    // sleep of the run.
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
    // The edit above comes after recordFile has saved, so the file is saved again over the first
    // one; otherwise the program would render a document without that edit.
    ASSERT_TRUE(saveEventFile(file, *paper, true, -1, -1, true));
    const std::filesystem::path out = dir / "out";
    std::filesystem::create_directories(out);
    const std::string cmd = programRenderCommand(dir, out, file);
    const int status = std::system(cmd.c_str());
    // std::system returns a wait status, and WEXITSTATUS is valid only if the process ended by
    // itself.
    ASSERT_TRUE(WIFEXITED(status)) << cmd;
    EXPECT_EQ(WEXITSTATUS(status), 8) << cmd;
    // The protected copy takes the extension of the stream's version (49: ".pve").
    for (const char* f : {"cli.png", "cli.txt", "cli.pve"})
        EXPECT_TRUE(std::filesystem::exists(out / f)) << f;

    // The paper is composed here first, so that viewImage holds the finished picture the PNG is
    // compared with.
    paper->UpdateVRAM(false, true);
    EXPECT_EQ(pngDifferences((out / "cli.png").string(), *paper->viewImage()), 0);
#endif
}

// The program that fails says why on standard error, one line for each thing, keeps a
// settings file it could not read as it was, and ends with the result code.
TEST_F(BatchRenderTest, TheProgramSaysWhyItFailedAndKeepsASettingsFileItCannotRead) {
#ifndef PV_PENSORA_BINARY
    GTEST_SKIP() << "the program is built with the windows only";
#else
    // The folder lies below the XDG_CONFIG_HOME given to the program, and the expected message
    // names the settings file in it.
    const std::filesystem::path config = dir / "config" / "quillfen" / "LOOMSTEAD";
    std::filesystem::create_directories(config);
    const std::string foreign = "[General]\nlanguage=ja\n";
    std::ofstream(config / "settings.txt", std::ios::binary) << foreign;
    const std::filesystem::path out = dir / "out";
    std::filesystem::create_directories(out);
    const std::string missing = (dir / "gone.pe5").string();
    const std::string errFile = (dir / "stderr.txt").string();
    // env -i drops the inherited environment, so the program sees just the variables listed here.
    // Standard error goes to a file for reading back, and standard output is discarded.
    const std::string cmd = std::string("env -i PATH=/usr/bin:/bin HOME=") + dir.string() +
                            " XDG_CONFIG_HOME=" + (dir / "config").string() +
                            " XDG_RUNTIME_DIR=" + dir.string() +
                            " '" PV_PENSORA_BINARY "' -render -png -o:'" + out.string() + "' '" +
                            missing + "' 2>'" + errFile + "' >/dev/null";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << cmd;
    EXPECT_EQ(WEXITSTATUS(status), 10) << cmd;
    std::ifstream err(errFile);
    std::vector<std::string> lines;
    for (std::string l; std::getline(err, l);) lines.push_back(l);
    const std::string settingsPath = (config / "settings.txt").string();
    // The whole list is compared, which fixes the order too: the settings line comes before the
    // missing file, and nothing else may be printed.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "pensora: settings file " + settingsPath +
                             " not loaded (not a settings file): running on the defaults, the "
                             "file is left as it is",
                         "pensora: " + missing + ": no such file (err=4)"}));
    // Read back in binary, as it was written, so that the comparison is byte for byte.
    std::ifstream kept(config / "settings.txt", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), foreign);
#endif
}

}  // namespace
