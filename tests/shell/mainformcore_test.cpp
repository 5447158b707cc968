/*
 * Opens, creates and closes documents through the main form's core and checks the windows and
 * messages that result. The tests write their own small input files, either byte by byte or by
 * saving a document with the program's own writer, and pass the paths to the core. The outcome is
 * read from the returned window, from the fake shell's window list and counters, and from the
 * message log. Counters and log add up during a test, so preparation that makes a window or logs a
 * message counts unless it is cleared or allowed for.
 */
#include "shell/mainformcore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/messagelog.h"
#include "docio/layeredfile.h"
#include "document/paper.h"
#include "palette/toolformstate.h"
#include "shell/newdocstate.h"
#include "tests/platform/psdfixture.h"
#include "tests/shell/drawwindowfakes.h"
#include "tests/shell/render_fixture.h"

namespace {

// A file already there under that name is replaced.
void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A file that cannot be opened gives an empty vector, not an error, so a caller that needs content
// must check the size.
std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
}

// Writes the low byte first whatever the machine's own order, and drops everything above 16 bits:
// 0x1234 becomes 34 12.
void le16(std::vector<uint8_t>& v, uint32_t x) {
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(x >> 8));
}
void le32(std::vector<uint8_t>& v, uint32_t x) {
    le16(v, x & 0xFFFF);
    le16(v, x >> 16);
}

// A 24-bit BMP of w x h in one colour (bottom-up rows padded to 4 bytes).
std::vector<uint8_t> bmp(int32_t w, int32_t h, uint8_t b, uint8_t g, uint8_t r) {
    // Rounds up to a multiple of 4: a width of 5 needs 15 bytes and gets 16, a width of 2 needs 6
    // and gets 8.
    const uint32_t row = (uint32_t(w) * 3 + 3) & ~3u;
    std::vector<uint8_t> v{'B', 'M'};
    // The size of the whole file: 14 bytes of file header, 40 of info header, then the rows with
    // their padding.
    le32(v, 54 + row * uint32_t(h));
    le32(v, 0);
    le32(v, 54);
    le32(v, 40);
    le32(v, uint32_t(w));
    // A positive height means bottom-up rows. With a single colour the order of the rows cannot be
    // seen.
    le32(v, uint32_t(h));
    le16(v, 1);
    le16(v, 24);
    le32(v, 0);
    le32(v, row * uint32_t(h));
    // The resolution in pixels per metre, across and down: 2835 is about 72 dpi.
    le32(v, 2835);
    le32(v, 2835);
    le32(v, 0);
    le32(v, 0);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            v.push_back(b);
            v.push_back(g);
            v.push_back(r);
        }
        // Starts at the bytes the pixels took: for a width of 5 that is 15 of 16, so one zero is
        // added.
        for (uint32_t p = uint32_t(w) * 3; p < row; ++p) v.push_back(0);
    }
    return v;
}

class MainFormCoreTest : public CMainFormCoreFixture<RenderTest> {
  protected:
    // The texts in the order they were logged. Comparing the whole vector also shows that no
    // further message came.
    std::vector<std::string> texts() const {
        std::vector<std::string> v;
        for (const SMessageRecord& r : log.records()) v.push_back(r.text);
        return v;
    }
    // A layered image file of a new 32 x 24 document.
    std::string writePvi(const std::string& name) {
        // EXPECT and not ASSERT, because the fatal checks of GoogleTest can only be used in a
        // function that returns void.
        EXPECT_TRUE(core->createDocument(32, 24, "pvi", false, 72));
        const std::string path = at(name);
        EXPECT_EQ(saveLayeredImageFile(path, core->AC()->paper()), 0);
        // Leaves no window open for the test that follows, though the shell's counts of windows
        // made and closed keep this one.
        EXPECT_TRUE(core->closeDocument());
        return path;
    }
};

TEST_F(MainFormCoreTest, APictureOpensInANewWindowNamedByItsPath) {
    const std::string path = at("one.bmp");
    writeBytes(path, bmp(5, 3, 10, 20, 30));
    CDrawWindowCore* w = core->openFile(path);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(texts(), std::vector<std::string>{});
    EXPECT_EQ(w->filePath(), path);
    EXPECT_EQ(w->paper().paperSize().x, 5);
    EXPECT_EQ(w->paper().paperSize().y, 3);
    EXPECT_TRUE(w->enabled());
    EXPECT_EQ(core->recentFiles(), std::vector<std::string>{path});
    EXPECT_EQ(core->palette().FWindow(), w);
    EXPECT_EQ(shell.waitDepth, 0);
}

TEST_F(MainFormCoreTest, AnOpenPathIsFocusedNotLoadedAgainAlsoInOtherLetterCase) {
    const std::string lower = at("same.bmp");
    const std::string upper = at("SAME.bmp");
    writeBytes(lower, bmp(2, 2, 1, 2, 3));
    // Where file names distinguish letter case this is a second, valid file, so getting the first
    // window back shows that the paths were compared without case.
    writeBytes(upper, bmp(2, 2, 1, 2, 3));
    CDrawWindowCore* w = core->openFile(lower);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(core->openFile(lower), w);
    EXPECT_EQ(core->openFile(upper), w);
    EXPECT_EQ(shell.created, 1);
    // The first open adds no focus; the two repeated ones add one each.
    EXPECT_EQ(shell.focuses, 2);
}

TEST_F(MainFormCoreTest, AModifiedOpenDocumentIsReloadedOnlyWhenTheUserAgrees) {
    const std::string path = at("mod.bmp");
    writeBytes(path, bmp(2, 2, 1, 2, 3));
    CDrawWindowCore* w = core->openFile(path);
    ASSERT_NE(w, nullptr);
    w->setModified(true);
    log.setConfirmAnswer(mrNo);
    // With No the same window comes back, its changes kept.
    EXPECT_EQ(core->openFile(path), w);
    ASSERT_EQ(log.records().size(), 1u);
    EXPECT_EQ(log.records()[0].text, path + "\rに加えられた変更を破棄して再読込していいですか?");
    log.setConfirmAnswer(mrYes);
    CDrawWindowCore* again = core->openFile(path);
    ASSERT_NE(again, nullptr);
    // A reload closes the old window and makes a new one, so the earlier pointer is not used from
    // here on.
    EXPECT_EQ(shell.created, 2);
    EXPECT_EQ(shell.closed, 1);
    EXPECT_FALSE(again->isModified());
    EXPECT_EQ(shell.list.size(), 1u);
}

// Each failure of an open: its message, and no window left behind.
TEST_F(MainFormCoreTest, EachFailedOpenHasItsMessageAndNoWindow) {
    const std::string pvi = writePvi("whole.pvi");
    const std::vector<uint8_t> pviBytes = readBytes(pvi);
    // Makes sure that the 40 bytes kept for cut.pvi below are only part of the file.
    ASSERT_GT(pviBytes.size(), 64u);
    psdfix::PsdSpec spec;
    spec.width = 4;
    spec.height = 4;
    // Three planes of 4 x 4 pixels, one byte each.
    spec.planes.assign(3, std::vector<uint8_t>(16, 0x80));
    const std::vector<uint8_t> psd = psdfix::makePsd(spec);
    log.clear();

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        // The message, whole or (when prefix) its beginning; empty: no message.
        std::string message;
        bool prefix;
    };
    // The error number that follows differs by file, so these messages are compared only up to
    // here, and then for their closing bracket.
    const std::string cut = "\rのオープンに失敗しました!  (err=";
    // The files fail at different stages: an unsupported extension, contents that do not match the
    // extension, and files cut short or damaged. Those with an empty message must fail without a
    // word.
    const Case cases[] = {
        {"notes.txt", {'h', 'i'}, "%s は未対応の形式です", false},
        {"old.yhb", {'Y', 'H', 'B', '1', 0, 0, 0, 0}, "未知の形式です！", false},
        {"short.yhb", {'Y', 'H', 'B'}, "", false},
        {"cut.pvi", std::vector<uint8_t>(pviBytes.begin(), pviBytes.begin() + 40), "%s" + cut,
         true},
        {"cut.psd", std::vector<uint8_t>(psd.begin(), psd.begin() + 30), "%s" + cut, true},
        {"broken.png", {0x89, 'P', 'N', 'G', 1, 2, 3}, "", false},
        {"broken.jpg", {0xFF, 0xD8, 0xFF, 0x00}, "", false},
        {"cut.bmp", std::vector<uint8_t>(20, 'B'), "", false},
    };
    for (const Case& c : cases) {
        log.clear();
        const std::string path = at(c.name);
        writeBytes(path, c.bytes);
        EXPECT_EQ(core->openFile(path), nullptr) << c.name;
        EXPECT_TRUE(shell.list.empty()) << c.name;
        std::string want = c.message;
        // The path is known only inside the loop, so the table holds %s in its place.
        if (const size_t p = want.find("%s"); p != std::string::npos) want.replace(p, 2, path);
        if (want.empty()) {
            EXPECT_EQ(texts(), std::vector<std::string>{}) << c.name;
        } else {
            ASSERT_FALSE(log.records().empty()) << c.name;
            // Only the last message is compared; others may come before it.
            const std::string& last = log.records().back().text;
            if (c.prefix) {
                EXPECT_EQ(last.substr(0, want.size()), want) << c.name;
                EXPECT_EQ(last.back(), ')') << c.name;
            } else {
                EXPECT_EQ(last, want) << c.name;
            }
        }
        EXPECT_EQ(shell.waitDepth, 0) << c.name;
    }
}

TEST_F(MainFormCoreTest, AMissingFileIsReportedWithItsPath) {
    const std::string path = at("nothere.pe5");
    EXPECT_EQ(core->openFile(path), nullptr);
    EXPECT_EQ(texts(), std::vector<std::string>{"ファイルが見つかりません！\r    path = " + path});
    // The missing file is noticed before a window is made, so there is none to close.
    EXPECT_EQ(shell.created, 0);
}

TEST_F(MainFormCoreTest, ACutEventFileIsRefusedWithThePlayersMessage) {
    const std::string path = at("cut.pe5");
    writeBytes(path, {'P', 'E', 'V', 'F', 0x10, 0, 0, 0, 1, 2});
    EXPECT_EQ(core->openFile(path), nullptr);
    EXPECT_TRUE(shell.list.empty());
    // An event file gets its window before its contents are refused, so one window is made and
    // closed again, unlike the missing file above.
    EXPECT_EQ(shell.created, 1);
    EXPECT_EQ(shell.closed, 1);
    EXPECT_EQ(log.records().size(), 1u);
}

TEST_F(MainFormCoreTest, AnEventFileWithoutAWindowSaysTheWindowCouldNotBeMade) {
    const std::string path = at("any.pe5");
    writeBytes(path, {1, 2, 3});
    // The three bytes are no event file either, but without a window only the window is reported.
    shell.refuseWindows = true;
    EXPECT_EQ(core->openFile(path), nullptr);
    EXPECT_EQ(texts(), std::vector<std::string>{"新規ウインドウの作成に失敗しました！"});
}

TEST_F(MainFormCoreTest, ALayeredImageFileOpensWithoutUndo) {
    const std::string path = writePvi("doc.pvi");
    // Drops whatever writing the file may have logged, so that the check below sees the open
    // alone.
    log.clear();
    CDrawWindowCore* w = core->openFile(path);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(texts(), std::vector<std::string>{});
    EXPECT_EQ(w->paper().paperSize().x, 32);
    EXPECT_EQ(w->paper().paperSize().y, 24);
    EXPECT_EQ(w->filePath(), path);
}

TEST_F(MainFormCoreTest, ThreeDropsWithAnUnsupportedMiddleOneReportItTwice) {
    const std::string a = at("a.bmp");
    const std::string b = at("b.xyz");
    const std::string c = at("c.bmp");
    writeBytes(a, bmp(2, 2, 1, 1, 1));
    writeBytes(b, {1, 2, 3});
    writeBytes(c, bmp(3, 3, 2, 2, 2));
    // The failure in the middle does not stop the rest: the third file still opens, and the window
    // comes to the front once for the whole drop.
    core->dropFiles({a, b, c});
    EXPECT_EQ(shell.list.size(), 2u);
    // The first message is the one about the format, the second is added for the dropped path that
    // gave no window.
    EXPECT_EQ(texts(), (std::vector<std::string>{
                           b + " は未対応の形式です",
                           "画像ファイルを開くことができませんでした！\r    path = " + b}));
    EXPECT_EQ(shell.fronts, 1);
    EXPECT_EQ(shell.waitDepth, 0);
}

TEST_F(MainFormCoreTest, AHandedPathOpensAndBringsTheWindowToTheFront) {
    const std::string a = at("handed.bmp");
    writeBytes(a, bmp(2, 2, 1, 1, 1));
    EXPECT_TRUE(core->receiveHandedPath(a));
    EXPECT_EQ(shell.fronts, 1);
    // This file was never written; a failed open must not bring the window to the front.
    EXPECT_FALSE(core->receiveHandedPath(at("gone.bmp")));
    EXPECT_EQ(shell.fronts, 1);
}

TEST_F(MainFormCoreTest, TheCommandLineFilesOpenAtTheFirstActivationOnly) {
    const std::string a = at("first.bmp");
    writeBytes(a, bmp(2, 2, 1, 1, 1));
    // The empty entry opens nothing and does not spoil the result.
    EXPECT_TRUE(core->activate({a, ""}));
    EXPECT_EQ(shell.created, 1);
    // The file is open already and a second open would only focus it, so the false result, not the
    // count, shows that nothing was tried.
    EXPECT_FALSE(core->activate({a}));
    EXPECT_EQ(shell.created, 1);
    EXPECT_FALSE(core->firstActivate());
}

TEST_F(MainFormCoreTest, NewDocumentsCountTheirDefaultNames) {
    ASSERT_TRUE(core->newDocument());
    ASSERT_TRUE(core->newDocument());
    ASSERT_EQ(shell.list.size(), 2u);
    EXPECT_EQ(shell.list[0].core->caption(), "名称未設定 1");
    EXPECT_EQ(shell.list[1].core->caption(), "名称未設定 2");
    EXPECT_TRUE(core->closeDocument());
    EXPECT_TRUE(core->closeDocument());
    // With both windows gone there is nothing left to close.
    EXPECT_FALSE(core->closeDocument());
}

// The dialog's answer: its size, resolution and background; an empty name takes the default,
// a side outside 1..10000 is brought inside.
TEST_F(MainFormCoreTest, TheDialogsAnswerMakesTheDocument) {
    TNewDocumentValue v;
    v.Width = 1754;
    // Below the range, so it becomes 1; the width of 1754 lies within it and stays.
    v.Height = 0;
    v.DPI = 150;
    v.Transparent = true;
    // The name in v is still empty here, so the default is used; further down the given name wins
    // over it.
    ASSERT_TRUE(core->createNewDocument(v, "名称未設定 7"));
    ASSERT_EQ(shell.list.size(), 1u);
    CDrawWindowCore& w = *shell.list[0].core;
    EXPECT_EQ(w.caption(), "名称未設定 7");
    EXPECT_EQ(w.paper().paperSize().x, 1754);
    EXPECT_EQ(w.paper().paperSize().y, 1);
    EXPECT_EQ(w.paper().paperDPI(), 150);
    v.Name = "A4 の紙";
    v.Height = 1240;
    ASSERT_TRUE(core->createNewDocument(v, "名称未設定 8"));
    EXPECT_EQ(shell.list[1].core->caption(), "A4 の紙");
    EXPECT_EQ(shell.list[1].core->paper().paperSize().y, 1240);
}

// Without the new-document dialog a new document takes the dialog's first user size: 640 x
// 480 pixels at 72 dpi on white, its one layer active.
TEST_F(MainFormCoreTest, ANewDocumentIs640By480At72DpiOnWhite) {
    ASSERT_TRUE(core->newDocument());
    ASSERT_EQ(shell.list.size(), 1u);
    CDrawWindowCore& w = *shell.list[0].core;
    EXPECT_EQ(w.paper().paperSize().x, 640);
    EXPECT_EQ(w.paper().paperSize().y, 480);
    EXPECT_EQ(w.paper().paperDPI(), 72);
    EXPECT_EQ(w.paper().getLayerCount(), 1);
    const TTC* view = w.paper().viewImage();
    ASSERT_NE(view, nullptr);
    // Two opposite corners and the middle; the last pixel of 640 x 480 is (639, 479). The mask
    // leaves the top byte out, so only the colour is compared.
    for (const sPos p : {sPos{0, 0}, sPos{639, 479}, sPos{320, 240}})
        EXPECT_EQ(view->getColor(p.X, p.Y) & 0xFFFFFFu, 0xFFFFFFu) << p.X << ", " << p.Y;
    EXPECT_TRUE(w.enabled());
    EXPECT_EQ(core->palette().FWindow(), &w);
    EXPECT_EQ(texts(), std::vector<std::string>{});
}

TEST_F(MainFormCoreTest, DoShowModalRefusesWhileAnotherModalFormIsUp) {
    int inner = -1;
    const int32_t outer = core->doShowModal([&] {
        // Runs while the outer form is up, so it gets mrCancel and not its own mrOk. The outer
        // form's answer is not disturbed by it.
        inner = core->doShowModal([] { return int32_t(mrOk); });
        return int32_t(mrYes);
    });
    EXPECT_EQ(outer, mrYes);
    EXPECT_EQ(inner, mrCancel);
    // The flag set by hand refuses a form just as a running one does, and clearing it lets forms
    // through again.
    core->setModalLoop(true);
    EXPECT_EQ(core->doShowModal([] { return int32_t(mrOk); }), mrCancel);
    core->setModalLoop(false);
    EXPECT_EQ(core->doShowModal([] { return int32_t(mrOk); }), mrOk);
}

TEST_F(MainFormCoreTest, RenderModeRefusesASecondOpenAndAlwaysLetsTheWindowClose) {
    const std::string a = at("r1.bmp");
    const std::string b = at("r2.bmp");
    writeBytes(a, bmp(2, 2, 1, 1, 1));
    writeBytes(b, bmp(2, 2, 1, 1, 1));
    // Opened before render mode is set, so that the next open is the second one, which the mode
    // refuses.
    ASSERT_NE(core->openFile(a), nullptr);
    setModes(true, false);
    EXPECT_FALSE(core->canAcceptOpenFile());
    EXPECT_EQ(core->openFile(b), nullptr);
    EXPECT_TRUE(core->closeQuery());
    // The first window is still open here, so the refusal came from render mode and not from the
    // window alone.
    setModes(false, false);
    EXPECT_TRUE(core->canAcceptOpenFile());
}

}  // namespace
