/*
 * Checks the document window's core without a window system. The first tests call free functions
 * for names, cascade places and sizes; the rest drive a CDrawWindowCore built by the fixture,
 * which starts each test with a 40 x 30 document named "doc" in a 200 x 150 client. A test acts on
 * the core, then reads the outcome from the core, its back buffer, or the counters and rectangles
 * kept by the noting shell. SetUp has already driven the core, so counters are compared with a
 * value taken just before the step.
 */
#include "shell/drawwindowcore.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/messagelog.h"
#include "base/warningbox.h"
#include "document/paper.h"
#include "document/view/viewrotate.h"
#include "events/eventmngr.h"
#include "palette/toolformstate.h"
#include "tests/shell/drawwindowfakes.h"
#include "tests/shell/render_fixture.h"

namespace {

TEST(DrawWindowNames, TheFirstNewDocumentIsNumberOne) {
    // The counter is raised before it is used: from 0 the first name gets 1, and afterwards it
    // holds the last number given out.
    int32_t counter = 0;
    EXPECT_EQ(makeUntitledName(counter), "名称未設定 1");
    EXPECT_EQ(makeUntitledName(counter), "名称未設定 2");
    EXPECT_EQ(counter, 2);
}

TEST(DrawWindowNames, EqualCaptionsAreNumberedTheUpdatingWindowFirst) {
    struct Case {
        std::vector<std::string> base;
        size_t updating;
        std::vector<std::string> shown;
    };
    // The window at the updating index takes (1) and the others with its caption count on from 2
    // in list order: for three times "a" and index 2, the entries 0, 1, 2 get 2, 3, 1. A caption
    // that occurs once stays plain, and an index past the list (5 of 2) leaves even equal captions
    // plain.
    const Case cases[] = {
        {{"a", "b"}, 1, {"a", "b"}},
        {{"a", "a"}, 1, {"a (2)", "a (1)"}},
        {{"a", "a", "a"}, 2, {"a (2)", "a (3)", "a (1)"}},
        {{"a", "b", "a", "a"}, 0, {"a (1)", "b", "a (2)", "a (3)"}},
        {{"a", "a"}, 5, {"a", "a"}},
    };
    for (const Case& c : cases) EXPECT_EQ(numberEqualCaptions(c.base, c.updating), c.shown);
}

TEST(DrawWindowPlaces, SevenWindowsCascadeSixTimesAndStartAgain) {
    int32_t index = 0;
    std::vector<int32_t> tops;
    // The same index variable serves all seven calls; places go down by 24 and the seventh is back
    // at 0.
    for (int32_t n = 1; n <= 7; ++n) tops.push_back(cascadePlace(index, n, 100).Y);
    EXPECT_EQ(tops, (std::vector<int32_t>{0, 24, 48, 72, 96, 120, 0}));
    int32_t again = 3;
    // The palette's width moves the place right: 100 + 24 x 3.
    EXPECT_EQ(cascadePlace(again, 4, 100).X, 172);
}

TEST(DrawWindowPlaces, TheFittedSizeIsThePaperAtTheZoomWithinTheMainWindow) {
    // 300 x 2/3 = 200 (exact on the fraction), + 2 x 4 + 80 = 288; height 150 x 2/3 = 100,
    // + 20 + 8 + 80 = 208.
    sSize s = fittedWindowSize({300, 150}, {2, 3}, {1000, 1000}, {4, 4}, 20);
    EXPECT_EQ(s.x, 288);
    EXPECT_EQ(s.y, 208);
    // A paper larger than the main window: its client less the frame.
    s = fittedWindowSize({3000, 3000}, {1, 1}, {800, 600}, {4, 4}, 20);
    // 800 - 4 = 796 and 600 - 4 = 596: the frame comes off once here, while the fitted size above
    // adds it for both sides.
    EXPECT_EQ(s.x, 796);
    EXPECT_EQ(s.y, 596);
}

class DrawWindowCoreTest : public RenderTest {
  protected:
    // The client gets its size before the document is created, and afterLoadFile follows the
    // creation. A failed ASSERT here keeps the test body from running on a half-built core.
    void SetUp() override {
        RenderTest::SetUp();
        core = std::make_unique<CDrawWindowCore>(&app, &palette, shell, clock);
        ASSERT_TRUE(core->resize(sSize{200, 150}));
        ASSERT_TRUE(core->paper().EventEditCreate("doc", &core->flow(), 40, 30, 72, false, false));
        core->afterLoadFile();
    }
    void TearDown() override {
        // The core was given the address of app, so it goes before the base fixture is torn down.
        core.reset();
        RenderTest::TearDown();
    }
    CNotingWindowShell shell;
    CStillClock clock;
    CToolFormState palette;
    std::unique_ptr<CDrawWindowCore> core;
};

TEST_F(DrawWindowCoreTest, TheCaptionCarriesTheModifiedMark) {
    EXPECT_EQ(core->caption(), "doc");
    const int before = shell.captions;
    // The value returned is the flag as it was before the call: false when a clean document
    // becomes modified, true on the way back.
    EXPECT_FALSE(core->setModified(true));
    EXPECT_EQ(core->caption(), "doc *");
    EXPECT_EQ(shell.captions, before + 1);
    EXPECT_TRUE(core->setModified(false));
    EXPECT_EQ(core->caption(), "doc");
}

TEST_F(DrawWindowCoreTest, TheEditGateFollowsRenderModeStrokesModalLoopAndNetwork) {
    EXPECT_TRUE(core->canAcceptEditCmd(false, false, false));
    // Each obstacle is set alone and lifted before the next, so a refusal has only one cause.
    setModes(true, false);
    EXPECT_FALSE(core->canAcceptEditCmd(true, true, false));
    setModes(false, false);
    core->setNowStroking(true);
    EXPECT_FALSE(core->canAcceptEditCmd(true, true, false));
    core->setNowStroking(false);
    bool modal = true;
    // The core keeps the address, not the value: setting modal to false below opens the gate
    // without another call.
    core->setModalLoopFlag(&modal);
    EXPECT_FALSE(core->canAcceptEditCmd(true, true, false));
    modal = false;
    EXPECT_TRUE(core->canAcceptEditCmd(true, true, true));
    // The flag is a local variable and the core outlives it until TearDown, so the pointer is
    // taken back here.
    core->setModalLoopFlag(nullptr);
}

TEST_F(DrawWindowCoreTest, TheBackBufferShowsThePaperOnTheWorkspace) {
    core->repaintNow();
    const TTC& bb = core->backBuffer();
    ASSERT_EQ(bb.size().x, 200);
    ASSERT_EQ(bb.size().y, 150);
    // The paper of 40 x 30 at zoom 1 in a client of 200 x 150 (no scroll bars): the view
    // centres it, so (80, 60) to (120, 90).
    EXPECT_EQ(bb.getColor(0, 0) & 0xFFFFFFu, kWorkspaceColor);
    EXPECT_EQ(bb.getColor(199, 149) & 0xFFFFFFu, kWorkspaceColor);
    const TTC* vram = core->paper().viewImage();
    ASSERT_NE(vram, nullptr);
    // Mismatches are summed and checked once, so a misplaced paper gives one failure with a count
    // instead of up to 40 x 30 = 1200.
    int64_t differ = 0;
    sBox d;
    ASSERT_TRUE(viewSTDDestBox(core->paper().viewState(), sBox{0, 0, 40, 30}, d));
    EXPECT_EQ(d.w, 40);
    EXPECT_EQ(d.h, 30);
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 40; ++x)
            differ +=
                (bb.getColor(d.x + x, d.y + y) & 0xFFFFFFu) != (vram->getColor(x, y) & 0xFFFFFFu);
    EXPECT_EQ(differ, 0);
    // The first layer is opaque white.
    EXPECT_EQ(vram->getColor(0, 0) & 0xFFFFFFu, 0xFFFFFFu);
}

TEST_F(DrawWindowCoreTest, APaperRectangleRepaintsOnlyItsClientRectangle) {
    sBox d;
    ASSERT_TRUE(viewSTDDestBox(core->paper().viewState(), sBox{0, 0, 40, 30}, d));
    shell.rects.clear();
    const int whole = shell.wholeInvalidations;
    // sRect holds edges, unlike sBox with its width and height: this part is 10 x 5 pixels. With
    // the paper at (80, 60) the client rectangle is 82, 63, 92, 68.
    core->updateViewPart(sRect{2, 3, 12, 8});
    ASSERT_EQ(shell.rects.size(), 1u);
    EXPECT_EQ(shell.wholeInvalidations, whole);
    const TRect& r = shell.rects[0];
    EXPECT_EQ(r.Left, d.x + 2);
    EXPECT_EQ(r.Top, d.y + 3);
    EXPECT_EQ(r.Right, d.x + 12);
    EXPECT_EQ(r.Bottom, d.y + 8);
}

TEST_F(DrawWindowCoreTest, TheBrushGhostIsTheOutlineAroundTheCursor) {
    palette.FStroke().SetPenWidth(9);
    palette.updateGhostSize(1.0f);  // half of 9, truncated: 4
    core->DrawBrushGhost(50, 60, true);
    ASSERT_TRUE(core->ghostVisible());
    const TRect& g = core->ghostRect();
    // The cursor's pixel lies in the middle and the right and bottom edges are exclusive: 50 - 4 =
    // 46 and 50 + 4 + 1 = 55, which is 9 pixels wide.
    EXPECT_EQ(g.Left, 46);
    EXPECT_EQ(g.Top, 56);
    EXPECT_EQ(g.Right, 55);
    EXPECT_EQ(g.Bottom, 65);
    core->EraseBrushGhost();
    EXPECT_FALSE(core->ghostVisible());
    // The ghost was erased just before, so its absence after the next call shows that a visible
    // grabber keeps it from being drawn.
    palette.setGrabberVisible(true);
    core->DrawBrushGhost(50, 60, true);
    EXPECT_FALSE(core->ghostVisible());
}

TEST_F(DrawWindowCoreTest, ZoomStepsChangeTheScrollRanges) {
    // The setting must be on before the resize, after which both bars are expected to be visible.
    profile.showScrollBar = true;
    ASSERT_TRUE(core->resize(sSize{100, 80}));
    ASSERT_TRUE(core->view().scrollBar1().visible);
    ASSERT_TRUE(core->view().scrollBar2().visible);
    // The ranges at zoom 1 are kept because the checks below measure growth, not absolute values.
    const int32_t max1 = core->view().scrollBar1().max;
    const int32_t max2 = core->view().scrollBar2().max;
    const int before = shell.barChanges;
    core->view().doZoom(true);
    core->view().doZoom(true);
    core->view().doZoom(true);
    core->resetScrollBars();
    EXPECT_GT(shell.barChanges, before);
    // Zoom 3 (the ladder's steps above 1 are 3/2, 2, 3): the strips grow by the paper's
    // growth, int(40 x 3) - 40 = 80 and int(30 x 3) - 30 = 60.
    EXPECT_EQ(core->paper().viewState().FDisplayFraction.Numerator, 3);
    EXPECT_EQ(core->paper().viewState().FDisplayFraction.Denominator, 1);
    EXPECT_EQ(core->view().scrollBar1().max - max1, 80);
    EXPECT_EQ(core->view().scrollBar2().max - max2, 60);
}

TEST_F(DrawWindowCoreTest, AModifiedDocumentClosesOnlyAfterTheQuestion) {
    CMessageLog asked;
    // Questions now go to the log, which records them and gives the answer set beforehand.
    setWarningPresenter(&asked);
    EXPECT_TRUE(core->closeQuery(nullptr));
    EXPECT_TRUE(asked.records().empty());
    core->setModified(true);
    struct Case {
        int32_t answer;
        bool saves;
        bool closes;
    };
    // No closes; Cancel keeps; Yes keeps when the save fails or there is none.
    const Case cases[] = {{mrNo, false, true},
                          {mrCancel, false, false},
                          {mrYes, true, true},
                          {mrYes, false, false},
                          {mrCancel, true, false}};
    // The document was marked modified once, before the loop, yet each case must ask exactly once:
    // neither No nor a successful save callback clears the mark.
    for (const Case& c : cases) {
        asked.clear();
        asked.setConfirmAnswer(c.answer);
        EXPECT_EQ(core->closeQuery([&c] { return c.saves; }), c.closes) << c.answer;
        ASSERT_EQ(asked.records().size(), 1u);
        EXPECT_EQ(asked.records()[0].text, "\"doc\" は変更されています。\r保存しますか？");
        EXPECT_EQ(asked.records()[0].buttons, uint32_t(mbYes | mbNo | mbCancel));
    }
    asked.setConfirmAnswer(mrYes);
    EXPECT_FALSE(core->closeQuery(nullptr));
    // A locked document and render mode close without asking.
    asked.clear();
    // The document is still modified, so only the lock, and then only render mode, can explain
    // closing without a question.
    core->paper().setLockedMode(true);
    EXPECT_TRUE(core->closeQuery(nullptr));
    core->paper().setLockedMode(false);
    setModes(true, false);
    EXPECT_TRUE(core->closeQuery(nullptr));
    setModes(false, false);
    EXPECT_TRUE(asked.records().empty());
    // The log is local to this test, so it is withdrawn as presenter before it is destroyed.
    setWarningPresenter(nullptr);
}

}  // namespace
