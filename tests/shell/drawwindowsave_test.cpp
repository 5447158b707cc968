// The save commands of the document window and of the main window: each kind of file a save
// writes, the messages, the modified mark, the recent files, the folder of the save dialogs,
// the bitmap named by the date and a number, a failed save that leaves the old file whole, and
// the close question that saves.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/appprofile.h"
#include "base/filedialog.h"
#include "base/messagelog.h"
#include "document/paper.h"
#include "foundation/imageload.h"
#include "foundation/tmtc.h"
#include "shell/drawwindowcore.h"
#include "shell/filemenustate.h"
#include "shell/mainformcore.h"
#include "shell/papersave.h"
#include "tests/shell/answeringdialogs.h"
#include "tests/shell/drawwindowfakes.h"
#include "tests/shell/render_fixture.h"

namespace {

// Replaces what the file held before. The stream closes when the function returns, so the text is
// on its way to the file before a test changes permissions or reads it back.
void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// A file that cannot be opened reads as an empty string, so a comparison with the expected text
// fails when the file has vanished.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Gives each test an unnamed document marked as modified and separate load and save folders, so
// that a result shows which of the two settings it came from.
class DrawWindowSaveTest : public CMainFormCoreFixture<RenderTest> {
  protected:
    void SetUp() override {
        CMainFormCoreFixture<RenderTest>::SetUp();
        profile.loadPath = at("load");
        profile.savePath = at("save");
        std::filesystem::create_directories(profile.loadPath);
        std::filesystem::create_directories(profile.savePath);
        ASSERT_TRUE(core->createDocument(40, 30, "doc", false, 72));
        w = core->AC();
        ASSERT_NE(w, nullptr);
        // Marked as modified so that a save which clears the mark, and a failed one which must
        // keep it, can be told apart.
        w->setModified(true);
        // The tests compare the complete list of messages, so anything logged during the set-up is
        // dropped.
        log.clear();
    }
    void TearDown() override {
        // A folder made read-only for a test is given back to be removed.
        std::error_code ec;
        // The modes are restored before the base TearDown, since entries cannot be removed from a
        // folder without write permission. Passing ec keeps a missing dir from throwing when the
        // walk is opened.
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir, ec))
            if (e.is_directory(ec)) ::chmod(e.path().c_str(), 0755);
        CMainFormCoreFixture<RenderTest>::TearDown();
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> v;
        for (const SMessageRecord& r : log.records()) v.push_back(r.text);
        return v;
    }
    // A folder the user may not write into, with a file old.pvi holding "old" in it; empty
    // when run as root, who may write anywhere.
    std::string lockedFolderWithOldFile() {
        const std::string locked = at("locked");
        std::filesystem::create_directories(locked);
        // The file has to be written before the folder loses its write permission.
        writeText(locked + "/old.pvi", "old");
        ::chmod(locked.c_str(), 0555);
        // Mode 0555 still allows listing and reading, but no entry can be created, renamed or
        // removed. old.pvi itself stays writable, so a save onto it fails because of the folder:
        // it needs to put a new entry there. Root is not held back by these modes, so callers look
        // at geteuid first.
        return locked;
    }

    CDrawWindowCore* w = nullptr;
};

TEST(PaperSaveKinds, TheExtensionNamesWhatASaveWrites) {
    struct Case {
        const char* path;
        EPaperFileKind kind;
    };
    // Upper and lower case count as the same. A name without a dot has no kind, even if it reads
    // "pvi", and a dot in a folder's name does not count, so "/a.pvi/b" has none either.
    const Case cases[] = {
        {"/a/b.pvi", EPaperFileKind::Layered}, {"/a/b.PVI", EPaperFileKind::Layered},
        {"b.bmp", EPaperFileKind::Bitmap},     {"b.jpg", EPaperFileKind::Jpeg},
        {"b.JFIF", EPaperFileKind::Jpeg},      {"b.png", EPaperFileKind::Png},
        {"b.pve", EPaperFileKind::Events},     {"b.pe5", EPaperFileKind::Events},
        {"b.dl4", EPaperFileKind::Events},     {"b.pes", EPaperFileKind::Events},
        {"b.psd", EPaperFileKind::None},       {"b.yhb", EPaperFileKind::None},
        {"pvi", EPaperFileKind::None},         {"/a.pvi/b", EPaperFileKind::None},
    };
    for (const Case& c : cases) EXPECT_EQ(paperFileKind(c.path), c.kind) << c.path;
}

TEST(PaperSaveNames, TheBitmapByDateTakesTheFirstFreeNumber) {
    // The process id in the name keeps test runs at the same time out of each other's folder, and
    // the folder is emptied first in case an earlier run left files there.
    const std::filesystem::path d =
        std::filesystem::temp_directory_path() / ("pv_autobmp_" + std::to_string(::getpid()));
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    // Month and day are two digits and the number three, from 1.
    EXPECT_EQ(autoBmpPath(d.string(), {2026, 3, 7}), (d / "20260307_001.bmp").string());
    writeText((d / "20260307_001.bmp").string(), "x");
    writeText((d / "20260307_003.bmp").string(), "x");
    // With 001 and 003 taken the answer is 002: the search fills the first gap and does not
    // continue after the highest number.
    EXPECT_EQ(autoBmpPath(d.string(), {2026, 3, 7}), (d / "20260307_002.bmp").string());
    // Another day starts again at 1.
    EXPECT_EQ(autoBmpPath(d.string(), {2026, 12, 31}), (d / "20261231_001.bmp").string());
    // Without a folder there is no name at all, rather than a file in the current directory.
    EXPECT_EQ(autoBmpPath("", {2026, 3, 7}), "");
    std::filesystem::remove_all(d);
}

TEST_F(DrawWindowSaveTest, TheSaveDialogStartsWhereTheSettingsSay) {
    // Only the folder doc is created, not pic.pvi in it: the existence of the folder decides, not
    // that of the file.
    const std::string docPath = at("doc/pic.pvi");
    std::filesystem::create_directories(at("doc"));
    struct Case {
        int32_t dirBits;
        std::string doc;
        std::string folder;
    };
    // Bit 1 asks for the document's own folder; if that is missing or the document has no file,
    // bit 2 chooses between savePath when set and loadPath when clear. So 3 with a folder that is
    // gone gives savePath, 1 gives loadPath, and 2 ignores the document's folder although it
    // exists.
    const Case cases[] = {
        {1, docPath, at("doc")},
        {1, at("gone/pic.pvi"), profile.loadPath},  // the own folder must exist
        {3, at("gone/pic.pvi"), profile.savePath},
        {2, docPath, profile.savePath},
        {0, docPath, profile.loadPath},
        {1, "", profile.loadPath},
    };
    for (const Case& c : cases) {
        profile.FileIODir = c.dirBits;
        EXPECT_EQ(saveDialogFolder(c.doc, profile), c.folder) << c.dirBits << " " << c.doc;
    }
}

TEST_F(DrawWindowSaveTest, EveryKindSavesTheDocumentAndMakesItTheWindowsFile) {
    const char* const exts[] = {".pvi", ".bmp", ".jpg", ".png", ".pve", ".pe5",
                                ".dl4", ".pe4", ".dl3", ".pe3", ".pes"};
    for (const char* ext : exts) {
        // Each successful save clears the mark, so it is set again for the next kind; otherwise
        // the check below would pass without the save doing anything.
        w->setModified(true);
        const std::string path = at(std::string("doc") + ext);
        ASSERT_TRUE(w->savePaper(path, false)) << ext;
        EXPECT_TRUE(texts().empty()) << ext;
        // The new name has to reach the window, the paper and the recent files alike. Each save
        // moves the window on to the file just written, picture formats included.
        EXPECT_EQ(w->filePath(), path);
        EXPECT_EQ(w->paper().fileName(), path);
        EXPECT_FALSE(w->isModified()) << ext;
        EXPECT_EQ(w->caption().find(" *"), std::string::npos) << ext;
        EXPECT_EQ(core->recentFiles().front(), path);
    }
    // Each file opens as what was saved: the pictures at the paper's size, the layered file as
    // the document, the event files playing it.
    for (const char* ext : exts) {
        // The files are opened in a second loop, after all of them are written, because opening
        // one replaces the document being saved.
        const std::string path = at(std::string("doc") + ext);
        const EPaperFileKind kind = paperFileKind(path);
        if (kind == EPaperFileKind::Bitmap || kind == EPaperFileKind::Jpeg ||
            kind == EPaperFileKind::Png) {
            int32_t dpi = 0;
            const std::unique_ptr<TMTC> img = loadImageFile(path, &dpi);
            ASSERT_NE(img, nullptr) << ext;
            EXPECT_EQ(img->FPSZ().x, 40);
            EXPECT_EQ(img->FPSZ().y, 30);
            continue;
        }
        // From the first pass on, the window in w is closed, so the rest of the loop works with
        // opened only.
        ASSERT_TRUE(core->closeDocument());
        CDrawWindowCore* opened = core->openFile(path);
        ASSERT_NE(opened, nullptr) << ext << " " << ::testing::PrintToString(texts());
        // An event file starts playing when it is opened, while the layered file opens as a
        // document at rest.
        EXPECT_EQ(opened->eventPlaying(), kind == EPaperFileKind::Events) << ext;
        if (kind == EPaperFileKind::Layered) {
            EXPECT_EQ(opened->paper().paperSize().x, 40);
            EXPECT_EQ(opened->paper().getLayerCount(), 1);
        }
    }
}

TEST_F(DrawWindowSaveTest, AFailedSaveLeavesTheOldFileWholeAndTheDocumentModified) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may write into any folder";
    const std::string locked = lockedFolderWithOldFile();
    const std::string old = locked + "/old.pvi";
    // Three targets: the existing file, another kind beside it, and a name that is new. Each must
    // fail without a message, because false is passed as the second argument.
    for (const char* name : {"/old.pvi", "/old.bmp", "/new.png"}) {
        EXPECT_FALSE(w->savePaper(locked + name, false)) << name;
        EXPECT_TRUE(texts().empty());
        EXPECT_TRUE(w->isModified());
        EXPECT_EQ(w->filePath(), "");
    }
    EXPECT_EQ(readText(old), "old");
    // Nothing was left behind in the folder.
    size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(locked)) n += e.exists() ? 1 : 0;
    // Only old.pvi may be there. A temporary file left by a failed save would make the count 2.
    EXPECT_EQ(n, 1u);
    // Through the dialog the failure is told.
    EXPECT_FALSE(w->savePaper(old, true));
    EXPECT_EQ(texts(), std::vector<std::string>{"保存に失敗しました！\r    path = " + old});
}

TEST_F(DrawWindowSaveTest, AReadOnlyFileIsNotReplacedAndAnUnknownKindIsRefused) {
    const std::string ro = at("ro.pvi");
    writeText(ro, "old");
    ::chmod(ro.c_str(), 0444);
    // The folder is writable here, so exchanging the file for a new one would be possible. The
    // save has to respect the mode of the file itself.
    EXPECT_FALSE(w->savePaper(ro, false));
    EXPECT_EQ(readText(ro), "old");
    EXPECT_TRUE(w->isModified());
    EXPECT_FALSE(w->savePaper(at("doc.psd"), true));
    // An unknown kind has a message of its own, apart from the one for a failed save, and no file
    // is created.
    EXPECT_EQ(texts(), std::vector<std::string>{at("doc.psd") + " は未対応の形式です"});
    EXPECT_FALSE(std::filesystem::exists(at("doc.psd")));
}

TEST_F(DrawWindowSaveTest, SaveAsAsksInTheImageDialogAndKeepsItsFolder) {
    // This object answers the file dialogs while it exists and keeps what it was asked. Its answer
    // is empty at first, which counts as a cancelled dialog.
    CAnsweringDialogs dialogs;
    profile.FileIODir = 2;
    // Cancelled: nothing changes.
    EXPECT_FALSE(w->doSaveAs());
    EXPECT_EQ(dialogs.askedKind, ofAllImagesW);
    EXPECT_EQ(dialogs.askedName, "doc");
    // FileIODir is 2, so the dialog opens in savePath; an unnamed document offers its title as the
    // name and the first filter.
    EXPECT_EQ(dialogs.askedFolder, profile.savePath);
    EXPECT_EQ(dialogs.askedFilter, 1);
    EXPECT_TRUE(w->isModified());
    std::filesystem::create_directories(at("chosen"));
    dialogs.answer = at("chosen/pic.png");
    ASSERT_TRUE(w->doSaveAs());
    EXPECT_TRUE(std::filesystem::exists(dialogs.answer));
    EXPECT_EQ(w->filePath(), dialogs.answer);
    EXPECT_FALSE(w->isModified());
    // The folder of the chosen file replaces savePath, so the next dialog starts there. The
    // cancelled dialog before left it as it was.
    EXPECT_EQ(profile.savePath, at("chosen"));
    EXPECT_EQ(w->statusHintText(), "保存しました (" + dialogs.answer + ")");
    EXPECT_EQ(core->recentFiles().front(), dialogs.answer);
    // The next dialog starts at the filter of the file's kind (PNG is the fourth) with its
    // name.
    dialogs.answer.clear();
    EXPECT_FALSE(w->doSaveAs());
    EXPECT_EQ(dialogs.askedFilter, 4);
    EXPECT_EQ(dialogs.askedName, "pic");
}

TEST_F(DrawWindowSaveTest, TheSaveCommandAsksThenSavesAndTellsHowItWent) {
    const std::string path = at("doc.pvi");
    // Gives the window a file it can write over; without one the save command would go to the
    // dialog.
    ASSERT_TRUE(w->savePaper(path, false));
    w->setModified(true);
    // No: nothing written.
    log.setConfirmAnswer(mrNo);
    EXPECT_FALSE(core->saveDocument());
    // The question is logged like any other message, so it is the single record after a No.
    EXPECT_EQ(texts(),
              std::vector<std::string>{"上書き保存してよろしいですか？\r    path = " + path});
    EXPECT_TRUE(w->isModified());
    log.clear();
    log.setConfirmAnswer(mrYes);
    ASSERT_TRUE(core->saveDocument());
    // Record 0 is the question and record 1 the report of the save, in that order.
    ASSERT_EQ(log.records().size(), 2u);
    EXPECT_EQ(log.records()[1].kind, EMessageKind::Information);
    EXPECT_EQ(log.records()[1].text, "上書き保存しました (" + path + ")");
    EXPECT_FALSE(w->isModified());
    // Silent: no question, the report in the status hint.
    log.clear();
    profile.silentFileIO = true;
    w->setModified(true);
    ASSERT_TRUE(core->saveDocument());
    // In silent mode both the question and the report box are gone, so the log stays empty and the
    // hint text is the only sign of success.
    EXPECT_TRUE(texts().empty());
    EXPECT_EQ(w->statusHintText(), "上書き保存しました (" + path + ")");
}

TEST_F(DrawWindowSaveTest, AFailedOverwriteIsReportedAndTheOldFileStays) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may write into any folder";
    const std::string locked = lockedFolderWithOldFile();
    // Points the window at the locked file without saving, which could not succeed there.
    w->setFilePath(locked + "/old.pvi");
    profile.silentFileIO = true;
    EXPECT_FALSE(core->saveDocument());
    // Silent mode drops the question but not the failure: the error is still logged, and it is the
    // only record.
    EXPECT_EQ(texts(), std::vector<std::string>{"上書き保存に失敗しました！"});
    EXPECT_EQ(readText(locked + "/old.pvi"), "old");
    EXPECT_TRUE(w->isModified());
}

TEST_F(DrawWindowSaveTest, TheSaveCommandGoesToSaveAsWithoutAFileItCanWrite) {
    CAnsweringDialogs dialogs;
    profile.silentFileIO = true;
    EXPECT_FALSE(core->saveDocument());
    // The window has no file yet, so the command runs the dialog once; the empty answer cancels it
    // and the command returns false.
    EXPECT_EQ(dialogs.runs, 1);
    // A document opened from a PSD file is not written over as one.
    w->setFilePath(at("from.psd"));
    dialogs.answer = at("from.pvi");
    // The psd ending has no kind that can be written, so the dialog runs a second time. It offers
    // the name without its ending, and the window then moves to the chosen pvi file.
    EXPECT_TRUE(core->saveDocument());
    EXPECT_EQ(dialogs.runs, 2);
    EXPECT_EQ(dialogs.askedName, "from");
    EXPECT_EQ(w->filePath(), at("from.pvi"));
    EXPECT_TRUE(texts().empty());
}

TEST_F(DrawWindowSaveTest, TheBitmapByDateGoesToTheDialogsFolderAndLeavesTheWindowsFile) {
    profile.FileIODir = 0;
    // A fixed day makes the file names predictable: month 1 and day 9 become 0109.
    const SCalendarDate day{2026, 1, 9};
    ASSERT_TRUE(w->saveAutoBmp(day));
    const std::string first = profile.loadPath + "/20260109_001.bmp";
    EXPECT_EQ(w->statusHintText(), "保存しました (" + first + ")");
    // A second save on the same day finds 001 taken and goes to 002, so the first picture is not
    // written over.
    ASSERT_TRUE(w->saveAutoBmp(day));
    EXPECT_TRUE(std::filesystem::exists(profile.loadPath + "/20260109_002.bmp"));
    int32_t dpi = 0;
    const std::unique_ptr<TMTC> img = loadImageFile(first, &dpi);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->FPSZ().x, 40);
    // The dated bitmap is a copy on the side: the window stays unnamed and modified, in contrast
    // to savePaper with a bmp path.
    EXPECT_EQ(w->filePath(), "");
    EXPECT_TRUE(w->isModified());
    // A folder that is not there is told.
    profile.loadPath = at("missing");
    // With the folder missing there is no file name to report, so the message gives the folder.
    EXPECT_FALSE(w->saveAutoBmp(day));
    EXPECT_EQ(texts(),
              std::vector<std::string>{"保存に失敗しました！\r    path = " + at("missing")});
}

TEST_F(DrawWindowSaveTest, TheActiveLayerSavesAsABitmapOrPng) {
    CAnsweringDialogs dialogs;
    dialogs.answer = at("layer.bmp");
    // This overload takes the layer itself and asks for the path in a dialog; the one further down
    // takes a path and a layer index and asks nothing.
    ASSERT_TRUE(w->saveLayer(w->paper().ActiveLayer()));
    EXPECT_EQ(dialogs.askedKind, ofLayerImagesW);
    int32_t dpi = 0;
    std::unique_ptr<TMTC> img = loadImageFile(dialogs.answer, &dpi);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->FPSZ().x, 40);
    EXPECT_EQ(img->FPSZ().y, 30);
    EXPECT_TRUE(w->saveLayer(at("layer.png"), 0));
    img = loadImageFile(at("layer.png"), &dpi);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->FPSZ().x, 40);
    // Another kind and a layer that is not there write nothing.
    EXPECT_FALSE(w->saveLayer(at("layer.jpg"), 0));
    // The document has a single layer, so index 5 is out of range. It must be refused before a
    // file is created.
    EXPECT_FALSE(w->saveLayer(at("none.png"), 5));
    EXPECT_FALSE(std::filesystem::exists(at("layer.jpg")));
    EXPECT_FALSE(std::filesystem::exists(at("none.png")));
    // The layer save leaves the window's file alone.
    EXPECT_EQ(w->filePath(), "");
    EXPECT_TRUE(w->isModified());
}

TEST_F(DrawWindowSaveTest, YesToTheCloseQuestionSavesAndAFailedOrCancelledSaveKeepsTheWindow) {
    CAnsweringDialogs dialogs;
    log.setConfirmAnswer(mrYes);
    // Cancelled in the dialog.
    EXPECT_FALSE(w->closeQuery());
    EXPECT_EQ(dialogs.runs, 1);
    // Only this part depends on folder permissions, so root skips it and still runs the rest of
    // the test.
    if (::geteuid() != 0) {
        const std::string locked = lockedFolderWithOldFile();
        dialogs.answer = locked + "/old.pvi";
        EXPECT_FALSE(w->closeQuery());
        EXPECT_EQ(readText(locked + "/old.pvi"), "old");
        EXPECT_TRUE(w->isModified());
    }
    dialogs.answer = at("closing.pvi");
    EXPECT_TRUE(w->closeQuery());
    EXPECT_TRUE(std::filesystem::exists(dialogs.answer));
    EXPECT_FALSE(w->isModified());
    // No closes without saving; a window that cannot save now stays on Yes.
    w->setModified(true);
    log.setConfirmAnswer(mrNo);
    // Remembered so that the two checks below can show that no further dialog was run, neither
    // after No nor for the disabled window.
    const int runs = dialogs.runs;
    EXPECT_TRUE(w->closeQuery());
    EXPECT_EQ(dialogs.runs, runs);
    log.setConfirmAnswer(mrYes);
    // A disabled window cannot run its save. Yes then has to keep the window without asking for a
    // file, since closing would lose the changes.
    w->setEnabled(false);
    EXPECT_FALSE(w->closeQuery());
    EXPECT_EQ(dialogs.runs, runs);
}

TEST_F(DrawWindowSaveTest, TheFileMenuIsEnabledByTheActiveWindow) {
    // The state is a copy made at the call, so it is asked for again after each change below.
    SFileMenuState s = fileMenuState(*core);
    EXPECT_TRUE(s.fileNew && s.fileOpen && s.fileClose && s.fileSaveAs && s.fileSaveAuto &&
                s.layerSaveAs && s.fileExit);
    // Without a file name there is nothing to save over or go back to.
    EXPECT_FALSE(s.fileSave);
    EXPECT_FALSE(s.fileRevert);
    ASSERT_TRUE(w->savePaper(at("doc.pvi"), false));
    s = fileMenuState(*core);
    EXPECT_TRUE(s.fileSave);
    // Going back needs both a file name and changes to give up. Right after the save there is a
    // name but nothing modified; setting the mark below enables it.
    EXPECT_FALSE(s.fileRevert);
    w->setModified(true);
    EXPECT_TRUE(fileMenuState(*core).fileRevert);
    // While the hooked modal loop runs nothing saves.
    core->setModalLoop(true);
    // The window is given the address of the core's flag, not its value, so it follows the flag
    // when the core changes it.
    w->setModalLoopFlag(&core->bModalLoop());
    s = fileMenuState(*core);
    EXPECT_FALSE(s.fileSave || s.fileSaveAs || s.fileRevert || s.fileSaveAuto || s.layerSaveAs);
    EXPECT_TRUE(s.fileClose);
    core->setModalLoop(false);
    // No window: only new, open and exit.
    ASSERT_TRUE(core->closeDocument());
    s = fileMenuState(*core);
    EXPECT_TRUE(s.fileNew && s.fileOpen && s.fileExit);
    EXPECT_FALSE(s.fileClose || s.fileSave || s.fileSaveAs || s.fileRevert || s.fileSaveAuto ||
                 s.layerSaveAs);
}

TEST_F(DrawWindowSaveTest, AMissingRecentFileIsReportedAndDropped) {
    const std::string kept = at("kept.pvi");
    ASSERT_TRUE(w->savePaper(kept, false));
    const std::string gone = at("gone.pvi");
    ASSERT_TRUE(w->savePaper(gone, false));
    // The newest file stands first: gone was saved after kept.
    ASSERT_EQ(core->recentFiles(), (std::vector<std::string>{gone, kept}));
    std::filesystem::remove(gone);
    log.clear();
    // The failed open returns null and also removes the entry, so the same dead name is not
    // offered again.
    EXPECT_EQ(core->openRecent(gone), nullptr);
    EXPECT_EQ(texts(), std::vector<std::string>{"ファイルが見つかりません！\r    path = " + gone});
    EXPECT_EQ(core->recentFiles(), std::vector<std::string>{kept});
    // The entry's click opens through the same path.
    std::filesystem::remove(kept);
    // Entries are numbered from 1 here. Only kept is left in the list and its file has just been
    // removed, so the click fails as above and the list ends up empty.
    core->fileMRU().click(1);
    EXPECT_TRUE(core->recentFiles().empty());
}

}  // namespace
