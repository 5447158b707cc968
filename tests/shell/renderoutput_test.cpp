/*
 * Checks what a render leaves for its caller: the files in the output folder, the result code
 * posted to the calling window, the request to close and the explanations. The fixture tests set
 * the run mode, fill an SCommandLine and give it with a reporter and a clock to a CRenderOutput,
 * then call renderQuit or renderEventEnd once or more. They read the outcome back from the
 * reporter's records and from the folder dir. Those records add up over a reporter's life, so a
 * test that loops over cases makes a new reporter for each round.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "docio/eventfile.h"
#include "docio/eventplayer.h"
#include "platform/imagedecode.h"
#include "shell/renderoutput.h"
#include "tests/shell/render_fixture.h"

namespace {

// A path that cannot be opened gives an empty vector, not an error, so a missing file shows up as
// a mismatch where the bytes are compared. Binary reading keeps the CR LF pairs and the zero bytes
// of the UTF-16 text as they are on disk.
std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// ---- the text output ----

TEST(EventCountText, HoldsTheCodesThatOccurredInCodeOrderAsUtf16LinesEndingInCrLf) {
    // The braces start the counters at zero. The exact comparison below relies on that, as a code
    // with a count of zero must give no line.
    TEventCodeCount counts{};
    counts[ecLayer_Fill_Seed] = 12;
    counts[ecImage_Adjustment_Invert] = 1;
    const std::vector<uint8_t> text = makeEventCountText(counts);
    // "image.adjustment.invert" comes before "layer.fill.seed" by its code, not its name.
    ASSERT_LT(int(ecImage_Adjustment_Invert), int(ecLayer_Fill_Seed));
    EXPECT_EQ(text, utf16le("image.adjustment.invert\t1\r\nlayer.fill.seed\t12\r\n"));
    // No byte-order mark: the first unit is the 'i'.
    ASSERT_GE(text.size(), 2u);
    // Low byte first: 'i' is 0x69 followed by 0. A little-endian byte-order mark would put 0xFF
    // and 0xFE here.
    EXPECT_EQ(text[0], 'i');
    EXPECT_EQ(text[1], 0);
}

// With no counts there is neither a heading nor a lone line end, just zero bytes.
TEST(EventCountText, IsEmptyWhenNothingOccurred) {
    EXPECT_TRUE(makeEventCountText(TEventCodeCount{}).empty());
}

TEST(RenderOutputPath, IsTheFoldersFileOfTheEventFilesNameWithTheExtension) {
    // Only the last extension is exchanged, so "pic.name.pve" keeps its inner dot, and the event
    // file's own folder is dropped.
    EXPECT_EQ(renderOutputPath("/out", "/in/pic.name.pve", ".png"), "/out/pic.name.png");
    // A folder that already ends in a slash does not get a second one.
    EXPECT_EQ(renderOutputPath("/out/", "rel.pes", ".txt"), "/out/rel.txt");
    // Without a folder the bare name results. A leading slash here would turn it into a file in
    // the root folder.
    EXPECT_EQ(renderOutputPath("", "/in/a.pve", ".bad"), "a.bad");
}

// ---- reporting ----

struct SQuitCase {
    int32_t code;
    const char* marker;  // nullptr: none
};

TEST_F(RenderTest, QuitMakesTheMarkerOfItsCodePostsItAndCloses) {
    // Code 9 has no marker but still brings an explanation, so markers and explanations have to be
    // checked separately.
    const SQuitCase cases[] = {{8, nullptr}, {9, nullptr}, {10, "ev.bad"}, {11, "ev.prt"}};
    // The first argument switches render mode, the second viewer mode.
    setModes(true, false);
    for (const SQuitCase& c : cases) {
        SCOPED_TRACE(c.code);
        // The folder is emptied in each round, otherwise the ev.bad of code 10 would still be
        // listed when code 11 is checked.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        SCommandLine opt;
        opt.outputFolder = dir.string();
        opt.callerWindow = 1234;
        CHeadlessRenderReporter rep;
        CRenderOutput out(opt, rep, tick);
        out.renderQuit("/somewhere/ev.pve", c.code);
        const std::vector<std::string> expected =
            c.marker ? std::vector<std::string>{c.marker} : std::vector<std::string>{};
        EXPECT_EQ(files(), expected);
        if (c.marker) {
            // The marker speaks by its name alone and has no content.
            EXPECT_EQ(std::filesystem::file_size(dir / c.marker), 0u);
        }
        // Comparing the whole list checks the window and the code together and also rules out a
        // second post.
        EXPECT_EQ(rep.posts, (std::vector<CHeadlessRenderReporter::Post>{{1234, c.code}}));
        EXPECT_EQ(rep.closeCount, 1);
        EXPECT_EQ(out.resultCode(), c.code);
        EXPECT_EQ(rep.explanations.size(), c.code == 8 ? 0u : 1u);
    }
}

// The result is fixed by the first call. The later calls bring a different marker code and then a
// success, and neither may alter the files, the post, the close count or the stored code.
TEST_F(RenderTest, TheFirstResultWinsAndMakesTheOnlyMarker) {
    setModes(true, false);
    SCommandLine opt;
    opt.outputFolder = dir.string();
    opt.callerWindow = 7;
    CRenderOutput out(opt, reporter, tick);
    out.renderQuit("ev.pes", 10);
    out.renderQuit("ev.pes", 11);
    out.renderQuit("ev.pes", 8);
    EXPECT_EQ(files(), std::vector<std::string>{"ev.bad"});
    EXPECT_EQ(reporter.posts, (std::vector<CHeadlessRenderReporter::Post>{{7, 10}}));
    EXPECT_EQ(reporter.closeCount, 1);
    EXPECT_EQ(out.resultCode(), 10);
}

TEST_F(RenderTest, AGoneCallerGetsNothingButTheProgramStillCloses) {
    setModes(true, false);
    SCommandLine opt;
    opt.outputFolder = dir.string();
    // The reporter now answers that the window is gone. Closing must not depend on a delivered
    // post, so closeCount is still expected to be 1.
    reporter.callerAlive = false;
    opt.callerWindow = 99;
    CRenderOutput out(opt, reporter, tick);
    out.renderQuit("ev.pes", 8);
    EXPECT_TRUE(reporter.posts.empty());
    EXPECT_EQ(reporter.closeCount, 1);
}

// The sleeps are the expected requests to the clock in milliseconds. An empty list means that the
// clock is not asked at all, which differs from a sleep of 0.
struct SWaitCase {
    bool viewer;
    int32_t seconds;
    std::vector<uint32_t> sleeps;
};

TEST_F(RenderTest, ViewerModeSleepsItsSecondsAtMostTenMinutesBeforeItReports) {
    // 3 seconds become 3 x 1000 = 3000 ms, while 100000 seconds are cut to 600 x 1000 = 600000 ms.
    // Zero and negative seconds do not sleep, and without viewer mode the seconds are ignored.
    const SWaitCase cases[] = {
        {true, 3, {3000}}, {true, 0, {}}, {true, -5, {}}, {true, 100000, {600000}}, {false, 3, {}},
    };
    for (const SWaitCase& c : cases) {
        SCOPED_TRACE(c.seconds);
        setModes(true, c.viewer);
        SCommandLine opt;
        opt.outputFolder = dir.string();
        opt.viewerWaitSeconds = c.seconds;
        opt.callerWindow = 5;
        CCountingTickClock clock;
        CHeadlessRenderReporter rep;
        CRenderOutput out(opt, rep, clock);
        out.renderQuit("ev.pes", 8);
        EXPECT_EQ(clock.sleeps, c.sleeps);
        // The report comes in each case, whether or not there was a wait before it.
        EXPECT_EQ(rep.posts.size(), 1u);
    }
}

// ---- the outputs ----

class RenderOutputTest : public RenderTest {
  protected:
    // A 6 x 4 paper: its top two rows kTop, the bottom two kBottom.
    void composeDocument() {
        sizePaper(6, 4);
        const int32_t i = addLayer(6, 4);
        TMTC img(6, 4);
        img.fillAll(kBottom);
        // The box covers rows 0 and 1 counted from the top, and the fill before it remains in rows
        // 2 and 3. The order matters, since fillAll afterwards would wipe the box.
        ASSERT_TRUE(img.fillBox(0, 0, 6, 2, kTop, 255));
        ASSERT_TRUE(paper->bltToLayer(i, img, 0, 0, 255));
        paper->setPaperDPI(72);
    }
    // No output is switched on here, so each test sets just the kinds it needs. Window 3 is the
    // one that the expected posts name.
    SCommandLine options() const {
        SCommandLine opt;
        opt.outputFolder = dir.string();
        opt.callerWindow = 3;
        return opt;
    }
    // The words read A, R, G, B from the high byte down. In memory the low byte comes first, so
    // 0xFF3366CC is stored as CC 66 33 FF, the order in which the PNG's pixels are compared.
    static constexpr uint32_t kTop = 0xFF3366CCu;
    static constexpr uint32_t kBottom = 0xFF10E020u;
};

TEST_F(RenderOutputTest, ViewerModeWritesBmpPngAndTxtAndNoEventCopyAndReports8) {
    setModes(true, true);
    composeDocument();
    SCommandLine opt = options();
    opt.outputBmp = opt.outputPng = opt.outputText = 1;
    CRenderOutput out(opt, reporter, tick);
    CEventPlayer player(*paper);
    TEventCodeCount counts{};
    counts[ecLayer_Fill_Seed] = 2;
    EXPECT_TRUE(out.renderEventEnd(*paper, player, counts, "/in/drawing.pve", true));
    // The list is exact: a copy of the events, which render mode without the viewer does write,
    // would appear here as a further file.
    EXPECT_EQ(files(), (std::vector<std::string>{"drawing.bmp", "drawing.png", "drawing.txt"}));
    EXPECT_EQ(fileBytes(at("drawing.txt")), utf16le("layer.fill.seed\t2\r\n"));
    EXPECT_EQ(reporter.posts, (std::vector<CHeadlessRenderReporter::Post>{{3, 8}}));
    EXPECT_EQ(out.resultCode(), 8);

    // The PNG is the composed document: bottom row first, B G R A.
    platform::DecodedImage png;
    ASSERT_EQ(platform::pngGetImage(at("drawing.png"), png), GDLLERR_NOTHING);
    ASSERT_EQ(png.info.biWidth, 6);
    ASSERT_EQ(png.info.biHeight, 4);
    // 72 dpi: trunc(72 x 100 / 2.54) = 2834 pixels a metre.
    EXPECT_EQ(png.info.biXPelsPerMeter, 2834);
    for (int32_t row = 0; row < 4; ++row) {
        // Rows 0 and 1 of the file are the document's bottom rows.
        const std::vector<uint8_t> px = row < 2 ? std::vector<uint8_t>{0x20, 0xE0, 0x10, 0xFF}
                                                : std::vector<uint8_t>{0xCC, 0x66, 0x33, 0xFF};
        for (int32_t x = 0; x < 6; ++x) {
            // A row is 6 pixels of 4 bytes, 24 in all, and has no padding. The last pixel, row 3
            // and x 5, starts at (18 + 5) x 4 = 92 of 96 bytes.
            const uint8_t* p = png.bits.data() + (size_t(row) * 6 + size_t(x)) * 4;
            EXPECT_EQ(std::vector<uint8_t>(p, p + 4), px) << row << "," << x;
        }
    }
}

TEST_F(RenderOutputTest, NormalModeWritesNothingAndReportsNothing) {
    setModes(false, false);
    composeDocument();
    SCommandLine opt = options();
    // With all four kinds asked for, it is the run mode alone that keeps the folder empty.
    opt.outputBmp = opt.outputPng = opt.outputText = opt.outputJpeg = 1;
    CRenderOutput out(opt, reporter, tick);
    CEventPlayer player(*paper);
    // False means here that nothing was reported, not that a write failed: a failed write posts 9
    // and closes, as the next test shows.
    EXPECT_FALSE(out.renderEventEnd(*paper, player, TEventCodeCount{}, "/in/x.pve", true));
    EXPECT_TRUE(files().empty());
    EXPECT_TRUE(reporter.posts.empty());
    EXPECT_EQ(reporter.closeCount, 0);
    EXPECT_FALSE(out.reported());
}

TEST_F(RenderOutputTest, AnOutputThatCannotBeWrittenReports9) {
    const char* kinds[] = {"bmp", "png", "jpg", "txt"};
    // Viewer mode leaves out the copy of the events, so the one kind under test is the only write
    // that can fail and exactly one explanation is due.
    setModes(true, true);
    composeDocument();
    for (const char* k : kinds) {
        SCOPED_TRACE(k);
        SCommandLine opt = options();
        // Neither of the two folders exists, and the render is expected to fail rather than create
        // them.
        opt.outputFolder = (dir / "missing" / "folder").string();
        const std::string kind = k;
        (kind == "bmp"   ? opt.outputBmp
         : kind == "png" ? opt.outputPng
         : kind == "jpg" ? opt.outputJpeg
                         : opt.outputText) = 1;
        CHeadlessRenderReporter rep;
        CRenderOutput out(opt, rep, tick);
        CEventPlayer player(*paper);
        EXPECT_FALSE(out.renderEventEnd(*paper, player, TEventCodeCount{}, "/in/x.pve", true));
        EXPECT_EQ(rep.posts, (std::vector<CHeadlessRenderReporter::Post>{{3, 9}}));
        EXPECT_EQ(rep.explanations,
                  std::vector<std::string>{"/in/x.pve: cannot write " +
                                           renderOutputPath(opt.outputFolder, "x", "." + kind)});
    }
}

// A file the user keeps from being written (no write permission, a read-only file) is not
// replaced by an output, also when the folder may be written; the other outputs still are.
TEST_F(RenderOutputTest, AnOutputFileThatMayNotBeWrittenIsNotReplaced) {
    setModes(true, true);
    composeDocument();
    const std::vector<uint8_t> original = {'m', 'i', 'n', 'e'};
    {
        // The stream lives in a block of its own so that it is flushed and closed before the
        // file's mode is changed and the render runs.
        std::ofstream o(at("x.png"), std::ios::binary);
        o.write(reinterpret_cast<const char*>(original.data()), std::streamsize(original.size()));
    }
    // The file becomes read-only while its folder stays writable. Writing a temporary file and
    // renaming it over x.png would therefore succeed in spite of the mode, so the output has to
    // look at the file itself.
    ASSERT_EQ(::chmod(at("x.png").c_str(), 0444), 0);
    SCommandLine opt = options();
    opt.outputPng = opt.outputText = 1;
    CRenderOutput out(opt, reporter, tick);
    CEventPlayer player(*paper);
    EXPECT_FALSE(out.renderEventEnd(*paper, player, TEventCodeCount{}, "/in/x.pve", true));
    EXPECT_EQ(fileBytes(at("x.png")), original);
    // The text is still made after the PNG was refused, and it is made even though all its counts
    // are zero.
    EXPECT_EQ(files(), (std::vector<std::string>{"x.png", "x.txt"}));
    EXPECT_EQ(reporter.posts, (std::vector<CHeadlessRenderReporter::Post>{{3, 9}}));
    EXPECT_EQ(reporter.explanations, std::vector<std::string>{"/in/x.pve: cannot write " +
                                                              at("x.png") + " (write-protected)"});
}

TEST_F(RenderOutputTest, TheJpegIsFlattenedOntoTheCanvasColourLikeThePng) {
    setModes(true, true);
    sizePaper(4, 4);
    const int32_t i = addLayer(4, 4);
    TMTC img(4, 4);
    img.fillAllRGBA(0x00000000u);  // all transparent
    ASSERT_TRUE(paper->bltToLayer(i, img, 0, 0, 255));
    // The canvas (white) hidden: the composed image is transparent.
    ASSERT_TRUE(paper->switchVisCanvasColor(false));
    SCommandLine opt = options();
    opt.outputJpeg = opt.outputPng = 1;
    opt.jpegOutputQuality = 95;
    CRenderOutput out(opt, reporter, tick);
    CEventPlayer player(*paper);
    ASSERT_TRUE(out.renderEventEnd(*paper, player, TEventCodeCount{}, "/in/t.pve", true));
    for (const char* name : {"t.png", "t.jpg"}) {
        SCOPED_TRACE(name);
        platform::DecodedImage d;
        const std::string p = at(name);
        ASSERT_EQ(std::string(name) == "t.png" ? platform::pngGetImage(p, d)
                                               : platform::jpegGetImage(p, d),
                  GDLLERR_NOTHING);
        // White, the canvas colour (the JPEG within its loss), not the colour bytes of the
        // transparent pixels.
        const uint8_t* px = d.bits.data();
        // The flattened picture should be 255, and 247 leaves 8 levels for the JPEG's loss. The
        // colour bytes of the transparent pixels are 0, so a picture written without flattening
        // would fall far below. One pixel is enough because the picture has a single colour.
        EXPECT_GE(px[0], 247);
        EXPECT_GE(px[1], 247);
        EXPECT_GE(px[2], 247);
    }
}

TEST_F(RenderOutputTest, RenderModeNeverWritesTheEventCopyOverThePlayedFile) {
    setModes(true, false);
    composeDocument();
    // The copy takes the extension of the stream's kind; a played file of that kind in the
    // output folder would be written over.
    CEventPlayer player(*paper);
    std::string ext;
    player.getPlayFileVersion(ext);
    // The played file gets the very path the copy would take: the same folder, the same name and
    // the extension of the stream's kind.
    const std::string played = at("same" + ext);
    const std::vector<uint8_t> original = {'n', 'o', 't', ' ', 'm', 'e'};
    {
        std::ofstream o(played, std::ios::binary);
        o.write(reinterpret_cast<const char*>(original.data()), std::streamsize(original.size()));
    }
    SCommandLine opt = options();
    CRenderOutput out(opt, reporter, tick);
    EXPECT_FALSE(out.renderEventEnd(*paper, player, TEventCodeCount{}, played, true));
    EXPECT_EQ(fileBytes(played), original);
    EXPECT_EQ(reporter.posts, (std::vector<CHeadlessRenderReporter::Post>{{3, 9}}));
    EXPECT_EQ(reporter.explanations,
              std::vector<std::string>{played + ": cannot write " + played + " (the played file)"});
}

TEST_F(RenderOutputTest, RenderModeWritesAProtectedCopyOfTheEventsUnderTheirKind) {
    setModes(true, false);
    // This gives the document an event record, which the render then copies.
    ASSERT_TRUE(paper->EventEditCreate("rec", flow.get(), 16, 12, 72, false, false));
    SCommandLine opt = options();
    opt.outputPng = 1;
    CRenderOutput out(opt, reporter, tick);
    CEventPlayer player(*paper);
    std::string ext;
    player.getPlayFileVersion(ext);
    EXPECT_TRUE(out.renderEventEnd(*paper, player, TEventCodeCount{}, "/in/drawing.pve", true));
    std::vector<std::string> expected = {"drawing" + ext, "drawing.png"};
    // The value of ext decides whether the copy comes before or after "drawing.png", so the
    // expected names are sorted to match the list from files().
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files(), expected);
    EXPECT_EQ(reporter.posts, (std::vector<CHeadlessRenderReporter::Post>{{3, 8}}));
    // The document's own record is left unprotected ...
    bool query = true;
    // The second argument works both ways: it goes in as true and comes back holding the
    // protection state.
    ASSERT_TRUE(paper->eventMngr()->setEventProtect(false, query));
    EXPECT_FALSE(query);
    // ... and the copy carries the protection.
    CHeadlessPaperOwner owner2;
    CHeadlessMainWindow app2;
    // The copy is loaded into a paper with an owner and a window of its own, so its protection can
    // only come from the file.
    TPaper copy(&owner2, &app2);
    ASSERT_EQ(loadEventFile(at("drawing" + ext), copy), 0);
    // The call on the first document left query at false, so it is set again to put the same
    // question to the copy.
    query = true;
    ASSERT_TRUE(copy.eventMngr()->setEventProtect(false, query));
    EXPECT_TRUE(query);
}

}  // namespace
