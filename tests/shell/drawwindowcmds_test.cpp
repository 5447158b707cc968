// The document commands of the window on a small document: each command's pixels, its undo
// and redo giving the pixels back bit for bit, the dialogs' values in and out, the clipboard's
// copy, cut and paste with their message, the release of the undo history, the enabling of
// the menu entries and the recorded events replaying to the same picture.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/messagelog.h"
#include "docio/clipformats.h"
#include "document/layers/layerdata.h"
#include "document/masks/maskdata.h"
#include "document/paper.h"
#include "document/pen/flowimage.h"
#include "foundation/tmtc.h"
#include "platform/clipboard.h"
#include "shell/documentdialogs.h"
#include "shell/drawwindowcore.h"
#include "shell/editmenustate.h"
#include "shell/mainformcore.h"
#include "tests/foundation/threadcompare.h"
#include "tests/shell/drawwindowfakes.h"
#include "tests/shell/programrender.h"
#include "tests/shell/render_fixture.h"
#include "tests/shell/stubdocumentdialogs.h"

namespace {

constexpr const char* kNoBitmap = "ビットマップデータがクリップボードにありません!";
constexpr const char* kAskDispose = "すべての 取り消し/やり直し を破棄してよろしいですか?";
// The sides differ so that a quarter turn shows in the paper size, and so that a mix-up of x and y
// moves the box to a wrong place.
constexpr int32_t kW = 8;
constexpr int32_t kH = 6;

// Each test starts from the same 8 x 6 document with a few undo steps behind it, no selection and
// an empty message log. The clipboard is one in memory, and the dialogs are stubs: shown... holds
// the values a command put into its dialog, and the matching field without shown holds the answer;
// with no answer set, the dialog counts as cancelled.
class DrawWindowCmdsTest : public CMainFormCoreFixture<RenderTest> {
  protected:
    void SetUp() override {
        CMainFormCoreFixture<RenderTest>::SetUp();
        // The call returns the clipboard in use until now, which TearDown needs in order to put it
        // back.
        oldClipboard = platform::setClipboard(&clip);
        ASSERT_TRUE(core->createDocument(kW, kH, "doc", false, 72));
        w = core->AC();
        ASSERT_NE(w, nullptr);
        // A picture no flip or turn leaves alone, made by recorded commands: the layer filled
        // with one colour, a 4 x 3 box at (1, 1) with another, then the selection dropped.
        ASSERT_TRUE(w->doSelectFill(0, 0x204080, true, true));
        // Both corners belong to the selection: columns 1 to 4 and rows 1 to 3, hence the 4 x 3
        // box.
        selectBox(1, 1, 4, 3);
        ASSERT_TRUE(w->doSelectFill(0, 0xC01020, true, true));
        // With the selection still there, cut and delete would act on the box; several tests count
        // on starting without one.
        ASSERT_TRUE(w->paper().eventSelectDelete(&w->flow(), 0, true));
        // The tests compare the whole log, so nothing from the setup may remain in it.
        log.clear();
    }
    void TearDown() override {
        // The clipboard in use must no longer be clip when this object is destroyed.
        platform::setClipboard(oldClipboard);
        CMainFormCoreFixture<RenderTest>::TearDown();
    }
    // The selection is made by a recorded event, so it is an undo step of its own: one Undo()
    // after it removes the selection and leaves the pixels alone.
    void selectBox(float x0, float y0, float x1, float y1) {
        ASSERT_TRUE(w->paper().eventSelectRect(&w->flow(), w->paper().ActiveLayer(), sFPos{x0, y0},
                                               sFPos{x1, y1}, matNew, true));
    }
    // The bytes of layer idx from its corner, w x h.
    std::vector<uint8_t> pixels(int32_t idx, int32_t pw = kW, int32_t ph = kH) {
        // Copies the part of the layer that starts at its own corner (0, 0). With the default
        // size, a layer image larger than the paper is compared only in its first 8 x 6 pixels.
        TMTC copy(pw, ph);
        EXPECT_TRUE(w->paper().bltFromLayer(copy, idx, 0, 0, 255, false));
        return pixelBytes(copy);
    }
    // Reads the layer's stored image, not the composed view; the top byte is alpha and the lower
    // three the colour. This name hides the at() of RenderTest that builds file paths, so the
    // tests below write RenderTest::at for a path.
    uint32_t at(int32_t idx, int32_t x, int32_t y) {
        return w->paper().getLayerData(idx)->imageTC->getColor(x, y);
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> v;
        for (const SMessageRecord& r : log.records()) v.push_back(r.text);
        return v;
    }
    // Undo gives before back and redo after, bit for bit, on layer idx.
    void expectUndoRedo(int32_t idx, const std::vector<uint8_t>& before,
                        const std::vector<uint8_t>& after) {
        // Ends in the redone state. A caller that wants to go on from the old picture has to call
        // Undo() once more.
        ASSERT_TRUE(w->Undo());
        EXPECT_EQ(pixels(idx), before);
        ASSERT_TRUE(w->Redo());
        EXPECT_EQ(pixels(idx), after);
    }

    platform::MemoryClipboard clip;
    platform::Clipboard* oldClipboard = nullptr;
    CStubDocumentDialogs dialogs;
    // The window the helpers read through, borrowed from core. A test that closes the document or
    // makes another one active has to use the new window instead.
    CDrawWindowCore* w = nullptr;
};

TEST_F(DrawWindowCmdsTest, TheWholeImageCommandsChangeThePixelsAndUndoGivesThemBack) {
    const std::vector<uint8_t> before = pixels(0);
    const uint32_t corner = at(0, 0, 0);
    const uint32_t box = at(0, 1, 1);
    // Were the two colours equal, the position checks below would pass without any flip having
    // happened.
    ASSERT_NE(corner, box);
    // Left to right: the box's left column 1 goes to column 8 - 1 - 1 = 6.
    ASSERT_TRUE(w->doPaperCmd(cmdFlipLR, false));
    EXPECT_EQ(at(0, 6, 1), box);
    EXPECT_EQ(at(0, 1, 1), corner);
    // The argument pixels(0) is evaluated before the call, so it holds the flipped picture while
    // before holds the original.
    expectUndoRedo(0, before, pixels(0));
    // Goes back to the original, so that the next command starts from the picture stored in
    // before.
    ASSERT_TRUE(w->Undo());
    // Top to bottom: row 1 goes to row 6 - 1 - 1 = 4.
    ASSERT_TRUE(w->doPaperCmd(cmdFlipTB, false));
    EXPECT_EQ(at(0, 1, 4), box);
    expectUndoRedo(0, before, pixels(0));
    ASSERT_TRUE(w->Undo());
    // The negative: each colour byte inverted, alpha kept.
    ASSERT_TRUE(w->doPaperCmd(cmdNeg, false));
    // With the fill colour of the setup, 0x204080 turns into 0xDFBF7F, and the top byte stays as
    // it was.
    EXPECT_EQ(at(0, 0, 0), (corner & 0xFF000000u) | (~corner & 0x00FFFFFFu));
    expectUndoRedo(0, before, pixels(0));
    // An unknown code does nothing.
    EXPECT_FALSE(w->doPaperCmd(static_cast<ePaperCmd>(9), false));
}

TEST_F(DrawWindowCmdsTest, TurningTheImageBy90DegreesSwapsTheSizeAndRenewsTheCaption) {
    // The local name hides the member shell, hence the this-> on the right. This shell counts how
    // often its caption is renewed.
    CNotingWindowShell& shell = *this->shell.list.back().shell;
    const int captions = shell.captions;
    const std::string before = w->shownCaption();
    ASSERT_TRUE(w->doPaperCmd(cmdRot90, false));
    // The 8 x 6 paper becomes 6 x 8.
    EXPECT_EQ(w->paper().paperSize().x, kH);
    EXPECT_EQ(w->paper().paperSize().y, kW);
    EXPECT_GT(shell.captions, captions);
    // Without this step the second turn would start from 6 x 8 and end at 8 x 6, and the size
    // check would no longer show that it ran.
    ASSERT_TRUE(w->Undo());
    EXPECT_EQ(w->paper().paperSize().x, kW);
    ASSERT_TRUE(w->doPaperCmd(cmdRot270, false));
    EXPECT_EQ(w->paper().paperSize().x, kH);
}

TEST_F(DrawWindowCmdsTest, LayerCommandsRunOnTheActiveLayerAndRefuseAQuarterTurn) {
    const std::vector<uint8_t> before = pixels(0);
    // A quarter turn is a command for the whole image only. The layer command has to refuse it
    // before it touches a pixel.
    EXPECT_FALSE(w->doLayerCmd(cmdRot90));
    EXPECT_FALSE(w->doLayerCmd(cmdRot270));
    EXPECT_EQ(pixels(0), before);
    const uint32_t box = at(0, 1, 1);
    struct SCase {
        ePaperCmd cmd;
        int32_t x, y;  // where the box's corner (1, 1) goes
    };
    // Each round ends with the original picture, so every command is measured from the same start.
    // For the half turn the corner (1, 1) goes to (8 - 1 - 1, 6 - 1 - 1) = (6, 4). The Ex commands
    // have to give the same places on this document.
    for (const SCase c :
         {SCase{cmdFlipLR, 6, 1}, SCase{cmdFlipTB, 1, 4}, SCase{cmdRot180, 6, 4},
          SCase{cmdFlipLREx, 6, 1}, SCase{cmdFlipTBEx, 1, 4}, SCase{cmdRot180Ex, 6, 4}}) {
        ASSERT_TRUE(w->doLayerCmd(c.cmd)) << int(c.cmd);
        EXPECT_EQ(at(0, c.x, c.y), box) << int(c.cmd);
        const std::vector<uint8_t> after = pixels(0);
        expectUndoRedo(0, before, after);
        ASSERT_TRUE(w->Undo());
    }
}

TEST_F(DrawWindowCmdsTest, DeleteInsideTheSelectionClearsItAndUndoGivesItBack) {
    const std::vector<uint8_t> before = pixels(0);
    const uint32_t box = at(0, 1, 1);
    // The setup dropped its selection, so there is nothing yet that a delete could be limited to.
    EXPECT_FALSE(w->canDeleteWithSelect());
    selectBox(2, 2, 4, 4);
    ASSERT_TRUE(w->canDeleteWithSelect());
    ASSERT_TRUE(w->deleteCommand());
    // A fully selected pixel becomes transparent, one outside stays.
    EXPECT_EQ(at(0, 2, 2) >> 24, 0u);
    EXPECT_EQ(at(0, 3, 3) >> 24, 0u);
    // The second corner (4, 4) is still inside the selection, while (1, 1) and (5, 5) lie just
    // outside it.
    EXPECT_EQ(at(0, 4, 4) >> 24, 0u);
    EXPECT_EQ(at(0, 1, 1), box);
    EXPECT_EQ(at(0, 5, 5) >> 24, 255u);
    const std::vector<uint8_t> after = pixels(0);
    expectUndoRedo(0, before, after);
}

TEST_F(DrawWindowCmdsTest, DeleteWithoutASelectionClearsTheWholeLayer) {
    const std::vector<uint8_t> before = pixels(0);
    // Without a selection the same command takes the whole layer instead of refusing.
    ASSERT_TRUE(w->deleteCommand());
    EXPECT_NE(pixels(0), before);
    EXPECT_EQ(at(0, 0, 0), at(0, 7, 5));
    expectUndoRedo(0, before, pixels(0));
}

TEST_F(DrawWindowCmdsTest, FillInsideTheSelectionPaintsOnlyTheSelection) {
    const std::vector<uint8_t> before = pixels(0);
    const uint32_t outside = at(0, 0, 0);
    selectBox(0, 0, 2, 2);
    ASSERT_TRUE(w->doSelectFill(0, 0x30A050, true, true));
    // The fill colour is given without alpha, so only the lower three bytes are compared.
    EXPECT_EQ(at(0, 1, 1) & 0xFFFFFFu, 0x30A050u);
    EXPECT_EQ(at(0, 5, 0), outside);
    expectUndoRedo(0, before, pixels(0));
}

TEST_F(DrawWindowCmdsTest, CopyAndPasteAsANewLayerGiveTheSameLayer) {
    const std::vector<uint8_t> layer = pixels(0);
    // The -1 stands in place of a layer index; here it has to copy layer 0, the only one.
    ASSERT_TRUE(w->copyLayerToClipboard(-1));
    ASSERT_TRUE(canPasteImage(w->clipboardWindow()));
    ASSERT_TRUE(w->pasteNewLayer());
    ASSERT_EQ(w->paper().getLayerCount(), 2);
    // The pasted layer goes above the old one and becomes the active layer.
    EXPECT_EQ(w->paper().ActiveLayer(), 1);
    EXPECT_EQ(pixels(1), layer);
    ASSERT_TRUE(w->Undo());
    EXPECT_EQ(w->paper().getLayerCount(), 1);
    ASSERT_TRUE(w->Redo());
    EXPECT_EQ(w->paper().getLayerCount(), 2);
    // The redo has to bring back the layer's pixels as well, not just an empty layer.
    EXPECT_EQ(pixels(1), layer);
}

TEST_F(DrawWindowCmdsTest, PasteIntoTheLayerPutsTheImageAtItsCorner) {
    // A 2 x 2 image of one colour on the clipboard, from the outside.
    TMTC img(2, 2);
    img.fillAll(0xFF112233u);
    ASSERT_TRUE(clearClipboard(w->clipboardWindow(), true));
    // The box covers the whole 2 x 2 image, so its pixels land on (0, 0) to (1, 1), and (2, 2) is
    // the first one on the diagonal that must not take the colour.
    ASSERT_TRUE(putClipboardImage(w->clipboardWindow(), img, sBox{0, 0, 2, 2}));
    const std::vector<uint8_t> before = pixels(0);
    ASSERT_TRUE(w->pasteStd());
    EXPECT_EQ(at(0, 0, 0), 0xFF112233u);
    EXPECT_EQ(at(0, 1, 1), 0xFF112233u);
    EXPECT_NE(at(0, 2, 2), 0xFF112233u);
    expectUndoRedo(0, before, pixels(0));
}

TEST_F(DrawWindowCmdsTest, PasteWithoutAnImageSaysSoAndChangesNothing) {
    ASSERT_TRUE(clearClipboard(w->clipboardWindow(), true));
    const std::vector<uint8_t> before = pixels(0);
    EXPECT_FALSE(w->pasteStd());
    EXPECT_FALSE(w->pasteNewLayer());
    // Each refused paste shows the message once, so the two calls leave exactly two records.
    EXPECT_EQ(texts(), (std::vector<std::string>{kNoBitmap, kNoBitmap}));
    EXPECT_EQ(pixels(0), before);
    EXPECT_EQ(w->paper().getLayerCount(), 1);
}

TEST_F(DrawWindowCmdsTest, ADamagedClipboardImageIsRefused) {
    ASSERT_TRUE(clearClipboard(w->clipboardWindow(), true));
    auto junk = std::make_unique<platform::GlobalBlock>();
    // Eight bytes are too few for a bitmap header. The format is present on the clipboard but
    // holds no readable image, and the paste has to answer as if there were none.
    junk->bytes = {40, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F};
    ASSERT_TRUE(setClipboardHandle(w->clipboardWindow(), kCfDib, std::move(junk)));
    EXPECT_FALSE(w->pasteStd());
    EXPECT_EQ(texts(), std::vector<std::string>{kNoBitmap});
}

TEST_F(DrawWindowCmdsTest, CutTakesTheSelectionToTheClipboardAndUndoGivesItBack) {
    const std::vector<uint8_t> before = pixels(0);
    const uint32_t box = at(0, 1, 1);
    // Unlike deleteCommand(), which then clears the whole layer, a cut without a selection is
    // refused.
    EXPECT_FALSE(w->cutCommand());  // no selection
    selectBox(1, 1, 3, 3);
    ASSERT_TRUE(w->cutCommand());
    EXPECT_EQ(at(0, 1, 1) >> 24, 0u);
    EXPECT_EQ(at(0, 5, 5) >> 24, 255u);
    // The clipboard holds the cut part with its box (the rectangle's corners are both in it).
    sBox b;
    ASSERT_TRUE(getClipBox(w->clipboardWindow(), b));
    EXPECT_EQ(b.x, 1);
    EXPECT_EQ(b.y, 1);
    // From column 1 to column 3 with both ends counted: 3 - 1 + 1 = 3.
    EXPECT_EQ(b.w, 3);
    EXPECT_EQ(b.h, 3);
    std::unique_ptr<TMTC> img = getClipboardImage(w->clipboardWindow());
    ASSERT_NE(img, nullptr);
    // The pixel is found at its place in the layer, so the clipboard image is not cropped to the
    // selection; the box travels beside it as separate data.
    EXPECT_EQ(img->getColor(1, 1), box);
    EXPECT_EQ(img->getColor(4, 4) >> 24, 0u);  // outside the selection: transparent
    const std::vector<uint8_t> after = pixels(0);
    expectUndoRedo(0, before, after);
}

TEST_F(DrawWindowCmdsTest, TheComposedImageCopiesAsTheDocumentShowsIt) {
    // The composed view has to be up to date before the copy, because the loop below compares the
    // clipboard with it.
    w->paper().UpdateVRAM(false, true);
    ASSERT_TRUE(w->copyVramToClipboard());
    std::unique_ptr<TMTC> img = getClipboardImage(w->clipboardWindow());
    ASSERT_NE(img, nullptr);
    ASSERT_EQ(img->FPSZ().x, kW);
    const TTC& v = *w->paper().viewImage();
    // Only the colour bytes are compared; the alpha of the two images may differ.
    for (int32_t y = 0; y < kH; ++y)
        for (int32_t x = 0; x < kW; ++x)
            EXPECT_EQ(img->getColor(x, y) & 0xFFFFFFu, v.getColor(x, y) & 0xFFFFFFu);
}

TEST_F(DrawWindowCmdsTest, PasteAsANewDocumentMakesADocumentOfTheClipboardImage) {
    const std::vector<uint8_t> layer = pixels(0);
    ASSERT_TRUE(w->copyLayerToClipboard(-1));
    ASSERT_TRUE(core->newFromClipboard());
    // The new document's window is now the active one, so AC() must no longer return w.
    CDrawWindowCore* n = core->AC();
    ASSERT_NE(n, w);
    EXPECT_EQ(n->paper().paperSize().x, kW);
    EXPECT_EQ(n->paper().paperSize().y, kH);
    // pixels() reads through w, so w has to point to the new window before the comparison.
    w = n;
    EXPECT_EQ(pixels(0), layer);
    // Nothing on the clipboard: no document.
    ASSERT_TRUE(clearClipboard(w->clipboardWindow(), true));
    // A failed attempt must not leave a window behind, so the number of shells is compared as
    // well.
    const size_t count = shell.list.size();
    EXPECT_FALSE(core->newFromClipboard());
    EXPECT_EQ(shell.list.size(), count);
}

TEST_F(DrawWindowCmdsTest, ReleasingTheUndoHistoryAsksFirst) {
    ASSERT_TRUE(w->canUndo());
    log.setConfirmAnswer(mrNo);
    // The call returns true for the answer no as well, so its result does not tell whether the
    // history is gone; canUndo() does.
    EXPECT_TRUE(w->disposeUndoAll());
    ASSERT_EQ(log.records().size(), 1u);
    EXPECT_EQ(log.records()[0].text, kAskDispose);
    EXPECT_TRUE(w->canUndo());
    log.setConfirmAnswer(mrYes);
    EXPECT_TRUE(w->disposeUndoAll());
    EXPECT_FALSE(w->canUndo());
    // With the history released there is no step left, and Undo() reports that by returning false.
    EXPECT_FALSE(w->Undo());
}

TEST_F(DrawWindowCmdsTest, ReleasingTheUndoHistoryDuringPlaybackAsksNothing) {
    const std::string file = RenderTest::at("played.pve");
    // The document is written with its events and opened again, which starts a playback. From the
    // close on, the window is the one openFile() returns, not w.
    ASSERT_TRUE(w->savePaper(file, false));
    ASSERT_TRUE(core->closeDocument());
    CDrawWindowCore* played = core->openFile(file);
    ASSERT_NE(played, nullptr);
    ASSERT_TRUE(played->eventPlaying());
    log.clear();
    // The answer is set to yes, so a question asked by mistake would let the release go through.
    // The call has to refuse before it asks anything.
    log.setConfirmAnswer(mrYes);
    EXPECT_FALSE(played->disposeUndoAll());
    EXPECT_TRUE(log.records().empty());
}

TEST_F(DrawWindowCmdsTest, UndoAndRedoRefuseDuringAStroke) {
    ASSERT_TRUE(w->canUndo());
    // The flag is set by hand in place of a real stroke. The same Undo() succeeds once it is
    // cleared, so the refusals come from the flag and not from an empty history.
    w->nowStroking = true;
    EXPECT_FALSE(w->Undo());
    EXPECT_FALSE(w->disposeUndoAll());
    EXPECT_TRUE(log.records().empty());
    w->nowStroking = false;
    EXPECT_TRUE(w->Undo());
}

TEST_F(DrawWindowCmdsTest, TheCanvasSizeDialogStartsAtTheCentreAndResizesAtTheChosenAnchor) {
    const uint32_t box = at(0, 1, 1);
    // Cancelled: nothing.
    EXPECT_FALSE(w->resizePaper());
    ASSERT_TRUE(dialogs.shownSize);
    EXPECT_EQ(dialogs.shownSize->anchorCell, 4);
    EXPECT_EQ(dialogs.shownSize->width, kW);
    EXPECT_EQ(dialogs.shownSize->height, kH);
    EXPECT_EQ(dialogs.shownSize->dpi, 72);
    // The same size: nothing.
    dialogs.size = SImageSizeValue{kW, kH, 2, 72};
    // Another anchor alone is no change: with an equal width and height there is nothing to move.
    EXPECT_FALSE(w->resizePaper());
    EXPECT_FALSE(w->canRedo());
    // The top right cell: the old image keeps its top right corner, so it moves right by
    // 12 - 8 = 4 and stays at the top.
    dialogs.size = SImageSizeValue{12, 9, 2, 72};
    ASSERT_TRUE(w->resizePaper());
    EXPECT_EQ(w->paper().paperSize().x, 12);
    EXPECT_EQ(w->paper().paperSize().y, 9);
    EXPECT_EQ(at(0, 1 + 4, 1), box);
    ASSERT_TRUE(w->Undo());
    EXPECT_EQ(w->paper().paperSize().x, kW);
}

TEST(AnchorOfCell, TheCellsRunByRowsAndTheAnchorsByColumns) {
    const pgType expected[9] = {pgtTL, pgtT, pgtTR, pgtL, pgtC, pgtR, pgtBL, pgtB, pgtBR};
    for (int32_t i = 0; i < 9; ++i) EXPECT_EQ(anchorOfCell(i), expected[i]) << i;
    // A number outside 0 to 8 falls back to the centre, the cell 4 at which the dialog also
    // starts.
    EXPECT_EQ(anchorOfCell(-1), pgtC);
    EXPECT_EQ(anchorOfCell(9), pgtC);
}

TEST_F(DrawWindowCmdsTest, OnlyANewResolutionIsStoredWithoutAnUndoStep) {
    log.setConfirmAnswer(mrYes);
    // The steps of the setup are released first, so canUndo() below tells only whether the
    // resolution change added one.
    ASSERT_TRUE(w->disposeUndoAll());
    const std::vector<uint8_t> before = pixels(0);
    dialogs.reso = SResolutionValue{kW, kH, 300, 0};
    // Width and height are those of the paper, so only the 72 is replaced by 300 and no pixel is
    // resampled.
    ASSERT_TRUE(w->changeReso());
    EXPECT_EQ(dialogs.shownReso->dpi, 72);
    EXPECT_EQ(dialogs.shownReso->mode, 0);
    EXPECT_EQ(w->paper().paperDPI(), 300);
    EXPECT_EQ(pixels(0), before);
    EXPECT_FALSE(w->canUndo());
    // A new size resamples, with an undo step.
    dialogs.reso = SResolutionValue{4, 3, 300, 0};
    // The paper shrinks from 8 x 6 to 4 x 3, which changes pixels and therefore has to be
    // undoable.
    ASSERT_TRUE(w->changeReso());
    EXPECT_EQ(w->paper().paperSize().x, 4);
    EXPECT_TRUE(w->canUndo());
}

TEST_F(DrawWindowCmdsTest, ANewLayerWithTheProposedNameKeepsTheDocumentsName) {
    EXPECT_FALSE(w->createLayerDlg());
    ASSERT_TRUE(dialogs.shownLayer);
    const std::string proposed = dialogs.shownLayer->Name;
    EXPECT_FALSE(proposed.empty());
    EXPECT_EQ(w->paper().getLayerCount(), 1);
    // The answer is a copy of the proposal with another colour, so the name comes back exactly as
    // it was offered.
    TNewLayerValue v = *dialogs.shownLayer;
    v.Color = 0x80FF0000u;
    dialogs.newLayer = v;
    ASSERT_TRUE(w->createLayerDlg());
    ASSERT_EQ(w->paper().getLayerCount(), 2);
    EXPECT_EQ(w->paper().ActiveLayer(), 1);
    EXPECT_EQ(w->paper().getLayerData(1)->title, proposed);
    // The colour keeps its alpha of 0x80: the layer is filled with the four bytes as given, with
    // no blending.
    EXPECT_EQ(at(1, 3, 3), 0x80FF0000u);
    v.Name = "線画";
    dialogs.newLayer = v;
    ASSERT_TRUE(w->createLayerDlg());
    EXPECT_EQ(w->paper().getLayerData(2)->title, "線画");
    // Takes back only the last of the two new layers, so the count goes from 3 to 2.
    ASSERT_TRUE(w->Undo());
    EXPECT_EQ(w->paper().getLayerCount(), 2);
}

TEST_F(DrawWindowCmdsTest, LayerPropertiesWithNothingChangedAddNoUndoStep) {
    log.setConfirmAnswer(mrYes);
    // An empty history makes the next canUndo() show whether confirming the dialog unchanged added
    // a step.
    ASSERT_TRUE(w->disposeUndoAll());
    EXPECT_FALSE(w->doLayerInfoWin());
    ASSERT_TRUE(dialogs.shownLayerOption);
    // The answer equals the shown values. The command still returns true, since the dialog was
    // confirmed, but it must not record anything.
    dialogs.layerOption = *dialogs.shownLayerOption;
    ASSERT_TRUE(w->doLayerInfoWin());
    EXPECT_FALSE(w->canUndo());
    // A new opacity and name: each its own step.
    TLayerOptionValue v = *dialogs.shownLayerOption;
    v.Opaque = 100;
    v.Name = "背景";
    dialogs.layerOption = v;
    ASSERT_TRUE(w->doLayerInfoWin());
    EXPECT_EQ(w->paper().getLayerData(0)->trans, 100);
    EXPECT_EQ(w->paper().getLayerData(0)->title, "背景");
    // One step back is enough for the opacity to return from 100 to 255.
    ASSERT_TRUE(w->Undo());
    EXPECT_EQ(w->paper().getLayerData(0)->trans, 255);
}

TEST_F(DrawWindowCmdsTest, TheLayerRotationAndScaleAskTheirValues) {
    EXPECT_FALSE(w->doLayerRotate());
    ASSERT_TRUE(dialogs.shownAngle);
    EXPECT_EQ(*dialogs.shownAngle, 0.0f);
    EXPECT_FALSE(w->doLayerZoom());
    ASSERT_TRUE(dialogs.shownReso);
    EXPECT_EQ(dialogs.shownReso->width, kW);
    EXPECT_EQ(dialogs.shownReso->height, kH);
    EXPECT_EQ(dialogs.shownReso->dpi, 72);
    // The layer scale uses the same kind of dialog value as changeReso(), but opens it with mode 1
    // where changeReso() uses 0.
    EXPECT_EQ(dialogs.shownReso->mode, 1);
    const std::vector<uint8_t> before = pixels(0);
    // Twice the size: the layer's stored image grows to 16 x 12, the paper stays.
    dialogs.reso = SResolutionValue{16, 12, 72, 1};
    // The values 16 and 12 apply to the layer alone: its image may be larger than the paper, which
    // stays at 8 x 6.
    ASSERT_TRUE(w->doLayerZoom());
    EXPECT_EQ(w->paper().getLayerData(0)->imageTC->width(), 16);
    EXPECT_EQ(w->paper().paperSize().x, kW);
    ASSERT_TRUE(w->Undo());
    EXPECT_EQ(pixels(0), before);
    // The half turn is checked only through its undo, which has to give the first picture back
    // exactly.
    dialogs.angle = 180.0f;
    ASSERT_TRUE(w->doLayerRotate());
    ASSERT_TRUE(w->Undo());
    EXPECT_EQ(pixels(0), before);
}

TEST_F(DrawWindowCmdsTest, TheMaskPropertiesRenameTheMask) {
    selectBox(1, 1, 3, 3);
    // Cancelled, but the call fills shownMaskOption, from which the answer is then built.
    EXPECT_FALSE(w->DoMaskInfoWin());
    ASSERT_TRUE(dialogs.shownMaskOption);
    TMaskOptionValue v = *dialogs.shownMaskOption;
    v.Name = "選択1";
    dialogs.maskOption = v;
    ASSERT_TRUE(w->DoMaskInfoWin());
    EXPECT_EQ(w->paper().getMaskData(w->paper().getActiveMaskIndex())->title, "選択1");
    ASSERT_TRUE(w->Undo());
    // The stub noted these values when the dialog opened for the second time, before the rename,
    // so this is the old name.
    EXPECT_EQ(w->paper().getMaskData(w->paper().getActiveMaskIndex())->title,
              dialogs.shownMaskOption->Name);
}

TEST_F(DrawWindowCmdsTest, ThePendingFreeTransformKeepsTheDeleteKey) {
    selectBox(1, 1, 3, 3);
    const std::vector<uint8_t> before = pixels(0);
    // From here until doTransformEnd() the transform is pending and freeTransformer() is not null.
    // In that state the delete command returns false instead of clearing the selected pixels.
    ASSERT_TRUE(w->paper().doLayerTransform());
    ASSERT_NE(w->paper().freeTransformer(), nullptr);
    EXPECT_FALSE(w->deleteCommand());
    // Ending with false gives the transform up, so the layer must look as it did before.
    w->paper().doTransformEnd(false);
    EXPECT_EQ(pixels(0), before);
}

TEST_F(DrawWindowCmdsTest, TheLayerListCommands) {
    const std::vector<uint8_t> layer = pixels(0);
    ASSERT_TRUE(w->duplicateLayer());
    ASSERT_EQ(w->paper().getLayerCount(), 2);
    // The copy stands above its source, at index 1, with the same pixels.
    EXPECT_EQ(pixels(1), layer);
    ASSERT_TRUE(w->doLayerVisAll(false));
    EXPECT_FALSE(w->paper().getLayerData(0)->visible);
    ASSERT_TRUE(w->doLayerVisAll(true));
    // Two layers are left by the duplicate, so one may go; the same call is refused once a single
    // layer remains.
    ASSERT_TRUE(w->deleteCurLayer());
    EXPECT_EQ(w->paper().getLayerCount(), 1);
    // The last layer stays.
    EXPECT_FALSE(w->deleteCurLayer());
    ASSERT_TRUE(w->createLayer(LM_STD));
    ASSERT_EQ(w->paper().getLayerCount(), 2);
    // Merging the added layer with the one below leaves a single layer.
    ASSERT_TRUE(w->bindLayerLower(0));
    EXPECT_EQ(w->paper().getLayerCount(), 1);
}

TEST_F(DrawWindowCmdsTest, CommandsRefuseDuringAStroke) {
    // The key that adds a layer has no menu test in front of it; nor has the paste.
    TMTC img(2, 2);
    img.fillAll(0xFF112233u);
    // A valid image is on the clipboard, so the paste below cannot fail for want of one: what
    // refuses it is the stroke.
    ASSERT_TRUE(putClipboardImage(w->clipboardWindow(), img, sBox{0, 0, 2, 2}));
    const std::vector<uint8_t> before = pixels(0);
    w->nowStroking = true;
    EXPECT_FALSE(w->createLayer(LM_STD));
    EXPECT_FALSE(w->pasteStd());
    EXPECT_FALSE(w->doPaperCmd(cmdFlipLR, false));
    w->nowStroking = false;
    EXPECT_EQ(w->paper().getLayerCount(), 1);
    EXPECT_EQ(pixels(0), before);
}

TEST_F(DrawWindowCmdsTest, TheMenuEntriesFollowTheDocumentsState) {
    // The state is a snapshot. It has to be asked for again after each change, as the later lines
    // do.
    SEditMenuState s = editMenuState(*core);
    // The recorded commands of the setup are what can be undone here.
    EXPECT_TRUE(s.undo);
    EXPECT_FALSE(s.redo);
    EXPECT_TRUE(s.undoClear);
    EXPECT_FALSE(s.cut);  // no selection
    EXPECT_TRUE(s.copyLayer);
    EXPECT_TRUE(s.fill);
    EXPECT_TRUE(s.del);
    EXPECT_TRUE(s.imageSize);
    EXPECT_TRUE(s.layerNew);
    EXPECT_FALSE(s.layerDel);        // a single layer
    EXPECT_FALSE(s.layerMergeDown);  // nothing below
    EXPECT_FALSE(s.showAllLayers);   // all shown
    EXPECT_TRUE(s.hideAllLayers);
    ASSERT_TRUE(clearClipboard(w->clipboardWindow(), true));
    s = editMenuState(*core);
    EXPECT_FALSE(s.paste);
    EXPECT_FALSE(s.newFromClipboard);
    ASSERT_TRUE(w->copyLayerToClipboard(-1));
    selectBox(1, 1, 3, 3);
    // Undoing the selection gives two things at once: a step to redo, and a document without a
    // selection. The redo below brings the selection back, and with it the cut entry.
    ASSERT_TRUE(w->Undo());
    s = editMenuState(*core);
    EXPECT_TRUE(s.paste);
    EXPECT_TRUE(s.newFromClipboard);
    EXPECT_TRUE(s.redo);
    EXPECT_FALSE(s.selectCancel);
    ASSERT_TRUE(w->Redo());
    s = editMenuState(*core);
    EXPECT_TRUE(s.cut);
    EXPECT_TRUE(s.selectCancel);
    // During a stroke every edit entry is off.
    w->nowStroking = true;
    s = editMenuState(*core);
    EXPECT_FALSE(s.undo || s.redo || s.cut || s.paste || s.fill || s.imageSize || s.layerDup ||
                 s.selectCancel);
    w->nowStroking = false;
    // No window: only the new document from the clipboard.
    ASSERT_TRUE(core->closeDocument());
    s = editMenuState(*core);
    EXPECT_FALSE(s.undo || s.copyLayer || s.del || s.layerNew || s.imageFlipH);
    // The copied layer is still on the clipboard, and a new document needs no open window.
    EXPECT_TRUE(s.newFromClipboard);
}

TEST_F(DrawWindowCmdsTest, TheRecordedCommandsReplayToTheSamePicture) {
    // Select, delete, undo, paste as a layer, flip: the saved events render to the composed
    // image, bit for bit.
    selectBox(2, 1, 6, 4);
    ASSERT_TRUE(w->copyLayerToClipboard(-1));
    ASSERT_TRUE(w->deleteCommand());
    ASSERT_TRUE(w->Undo());
    ASSERT_TRUE(w->Redo());
    ASSERT_TRUE(w->paper().eventSelectDelete(&w->flow(), 0, true));
    // The clipboard was filled before the delete, so the pasted layer does not depend on what the
    // delete left in the old one.
    ASSERT_TRUE(w->pasteNewLayer());
    ASSERT_TRUE(w->doLayerCmd(cmdFlipLR));
    ASSERT_TRUE(w->doPaperCmd(cmdFlipTB, false));
    const std::string file = RenderTest::at("doc.pve");
    ASSERT_TRUE(w->savePaper(file, false));
    // The render plays the saved events from the file in a separate pass, so it shares no pixels
    // with the live document.
    EXPECT_EQ(renderToOut(file, false), 8);
    // The live document's view is composed anew after the last commands, or the comparison could
    // read an older picture.
    w->paper().UpdateVRAM(false, true);
    EXPECT_EQ(pngDifferences((dir / "out" / "doc.png").string(), *w->paper().viewImage()), 0);
}

}  // namespace
