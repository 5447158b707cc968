// The grid of the document window drawn into its back buffer, the snap of input positions and
// the highlight of the nearest grid line.

#include <gtest/gtest.h>

#include <memory>

#include "document/paper.h"
#include "document/view/viewrotate.h"
#include "foundation/toolkinds.h"
#include "palette/toolformstate.h"
#include "shell/drawwindowcore.h"
#include "tests/shell/drawwindowfakes.h"
#include "tests/shell/render_fixture.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFu;
constexpr uint32_t kGrey = 0x7F7F7Fu;  // the default grid colour 0x80000000 mixed with white
// GridColor 0xFF0000FF: B 255, G 0, R 0 at full opacity, drawn as the word 0x0000FF; its
// highlight the inverse B 0, G 255, R 255, the word 0xFFFF00.
constexpr uint32_t kBlueGrid = 0xFF0000FFu;
constexpr uint32_t kBlue = 0x0000FFu;
constexpr uint32_t kYellow = 0xFFFF00u;

class DrawWindowGridTest : public RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        core = std::make_unique<CDrawWindowCore>(&app, &palette, shell, clock);
    }
    void TearDown() override {
        core.reset();
        RenderTest::TearDown();
    }
    // A white document of w x h in a client of cw x ch at zoom 1, the grid of 32 x 32 shown
    // and the view painted.
    void open(int32_t w, int32_t h, int32_t cw, int32_t ch) {
        ASSERT_TRUE(core->resize(sSize{cw, ch}));
        ASSERT_TRUE(core->paper().EventEditCreate("doc", &core->flow(), w, h, 72, false, false));
        core->afterLoadFile();
        core->switchGrid();
        ASSERT_TRUE(core->paper().visGrid());
        core->repaintNow();
        origin();
    }
    // The client position of the paper's top-left pixel, from the view's placement of the
    // paper at zoom 1 and above, else from the paper's origin on the client.
    void origin() {
        const TTC* vram = core->paper().viewImage();
        ASSERT_NE(vram, nullptr);
        sBox d;
        if (viewSTDDestBox(core->paper().viewState(), sBox{0, 0, vram->size().x, vram->size().y},
                           d)) {
            ox = d.x;
            oy = d.y;
            return;
        }
        sPos o{0, 0};
        core->paper().convToViewPos(o);
        ox = o.X;
        oy = o.Y;
    }
    uint32_t at(int32_t x, int32_t y) const {
        return core->backBuffer().getColor(x, y) & 0xFFFFFFu;
    }
    int64_t count(uint32_t word) const {
        const TTC& bb = core->backBuffer();
        int64_t n = 0;
        for (int32_t y = 0; y < bb.size().y; ++y)
            for (int32_t x = 0; x < bb.size().x; ++x) n += (bb.getColor(x, y) & 0xFFFFFFu) == word;
        return n;
    }
    // A client point of the paper at zoom 1.
    sPos client(int32_t x, int32_t y) const { return sPos{ox + x, oy + y}; }

    CNotingWindowShell shell;
    CStillClock clock;
    CToolFormState palette;
    std::unique_ptr<CDrawWindowCore> core;
    int32_t ox = 0;
    int32_t oy = 0;
};

TEST_F(DrawWindowGridTest, TheGridIsDrawnIntoTheBackBufferAtZoomOne) {
    ASSERT_NO_FATAL_FAILURE(open(100, 70, 300, 220));
    // Lines at x 0, 32, 64, 96 (70 pixels each) and y 0, 32, 64 (100 each), the 12 crossings
    // once: 280 + 300 - 12 = 568 grey pixels, no more.
    EXPECT_EQ(count(kGrey), 568);
    EXPECT_EQ(at(ox + 32, oy + 10), kGrey);
    EXPECT_EQ(at(ox + 31, oy + 10), kWhite);
    EXPECT_EQ(at(ox + 33, oy + 10), kWhite);
    EXPECT_EQ(at(ox, oy + 5), kGrey);
    EXPECT_EQ(at(ox + 99, oy + 5), kWhite);
    EXPECT_EQ(at(ox + 32, oy + 69), kGrey);
    EXPECT_EQ(at(ox + 10, oy + 64), kGrey);
    EXPECT_EQ(at(ox + 10, oy + 69), kWhite);
    // The lines stop at the paper's edges: the workspace around it keeps its colour.
    EXPECT_EQ(at(ox + 32, oy + 70), kWorkspaceColor);
    EXPECT_EQ(at(ox + 32, oy - 1), kWorkspaceColor);
    EXPECT_EQ(at(ox - 1, oy + 32), kWorkspaceColor);
    EXPECT_EQ(at(ox + 100, oy + 32), kWorkspaceColor);
    EXPECT_EQ(core->FCroppingXCnt(), 0);
    EXPECT_EQ(core->FCroppingYCnt(), 0);
}

TEST_F(DrawWindowGridTest, AtZoomTwoEachLineIsOneClientPixelOnTheLinesFirstColumn) {
    ASSERT_NO_FATAL_FAILURE(open(100, 70, 300, 220));
    core->view().changeZoom(2, 1, false);
    core->repaintNow();
    ASSERT_NO_FATAL_FAILURE(origin());
    // Paper x 32 at zoom 2: client column ox + 64 (its pixel covers 64 and 65); rows oy to
    // oy + 139.  4 x 140 + 3 x 200 - 12 = 1148 grey pixels.
    EXPECT_EQ(count(kGrey), 1148);
    EXPECT_EQ(at(ox + 64, oy + 10), kGrey);
    EXPECT_EQ(at(ox + 65, oy + 10), kWhite);
    EXPECT_EQ(at(ox + 63, oy + 10), kWhite);
    EXPECT_EQ(at(ox + 64, oy + 139), kGrey);
    EXPECT_EQ(at(ox + 64, oy + 140), kWorkspaceColor);
    EXPECT_EQ(at(ox + 10, oy + 128), kGrey);  // paper y 64
    EXPECT_EQ(at(ox + 10, oy + 129), kWhite);
    EXPECT_EQ(at(ox + 199, oy + 64), kGrey);
    EXPECT_EQ(at(ox + 200, oy + 64), kWorkspaceColor);
}

TEST_F(DrawWindowGridTest, HidingTheGridPaintsTheViewWithoutIt) {
    ASSERT_NO_FATAL_FAILURE(open(100, 70, 300, 220));
    const int paints = shell.paints;
    core->switchGrid();
    EXPECT_FALSE(core->paper().visGrid());
    EXPECT_GT(shell.paints, paints);
    EXPECT_EQ(count(kGrey), 0);
    EXPECT_EQ(at(ox + 32, oy + 10), kWhite);
    // The settings' size comes with it.
    profile.gridSize = {10, 50};
    core->switchGrid();
    EXPECT_EQ(core->paper().view().m_gridSize.x, 10);
    EXPECT_EQ(core->paper().view().m_gridSize.y, 50);
    EXPECT_EQ(at(ox + 10, oy + 5), kGrey);
    EXPECT_EQ(at(ox + 5, oy + 50), kGrey);
    EXPECT_EQ(at(ox + 32, oy + 10), kWhite);
}

TEST_F(DrawWindowGridTest, APartOfTheViewRedrawsTheGridInsideItsBox) {
    ASSERT_NO_FATAL_FAILURE(open(100, 70, 300, 220));
    // The settings' colour changes; only the part composed again shows it.
    profile.GridColor = kBlueGrid;
    core->updateViewPart(sRect{20, 20, 50, 50});
    // Inside the box: column 32 on rows 20..49 and row 32 on columns 20..49, one crossing:
    // 30 + 30 - 1 = 59.
    EXPECT_EQ(count(kBlue), 59);
    EXPECT_EQ(at(ox + 32, oy + 20), kBlue);
    EXPECT_EQ(at(ox + 32, oy + 49), kBlue);
    EXPECT_EQ(at(ox + 32, oy + 19), kGrey);
    EXPECT_EQ(at(ox + 32, oy + 50), kGrey);
    EXPECT_EQ(at(ox + 20, oy + 32), kBlue);
    EXPECT_EQ(at(ox + 19, oy + 32), kGrey);
}

TEST_F(DrawWindowGridTest, AtZoomOneSixteenthLinesAreThinnedAndSnapOnlyReachesThem) {
    ASSERT_NO_FATAL_FAILURE(open(640, 480, 300, 220));
    core->view().changeZoom(1, 16, false);
    core->repaintNow();
    ASSERT_NO_FATAL_FAILURE(origin());
    // 32 / 16 = 2 pixels apart: every second line, at paper 0, 64, ..., 576 (client 0, 4,
    // ..., 36: 10 lines of 30 pixels) and 0, 64, ..., 448 (8 lines of 40 pixels); 80 crossings.
    EXPECT_EQ(core->FCroppingXCnt(), 2);
    EXPECT_EQ(core->FCroppingYCnt(), 2);
    EXPECT_EQ(count(kGrey), 10 * 30 + 8 * 40 - 80);
    EXPECT_EQ(at(ox + 4, oy + 1), kGrey);
    EXPECT_EQ(at(ox + 2, oy + 1), kWhite);
    EXPECT_EQ(at(ox + 1, oy + 4), kGrey);
    EXPECT_EQ(at(ox + 1, oy + 2), kWhite);
    // A figure press at client (ox + 2, oy + 4): paper ((2.5) x 16 - 0.5, (4.5) x 16 - 0.5) =
    // (39.5, 71.5), rounded half to even (40, 72).  The line at 32 is not drawn, 40 is half
    // way between 0 and 64: no vertical line; 72 is 8 from 64.
    palette.SetToolSubMode(tskDrawRectangle);
    core->changeSnap();
    ASSERT_TRUE(core->canSnapWithTool());
    core->getNearGrid(sPos{ox + 2, oy + 4});
    EXPECT_EQ(core->FSnapX(), 0);
    EXPECT_EQ(core->FSnapY(), 64);
}

TEST_F(DrawWindowGridTest, APartDrawsTheLinesTheWholeViewDraws) {
    // A grid of 2 at zoom 1 is thinned: int(2 x 1) = 2, int(4 x 1) = 4, every second line,
    // columns and rows 0, 4, 8, ...
    profile.gridSize = {2, 2};
    ASSERT_NO_FATAL_FAILURE(open(20, 12, 300, 220));
    EXPECT_EQ(core->FCroppingXCnt(), 2);
    EXPECT_EQ(at(ox + 4, oy + 1), kGrey);
    EXPECT_EQ(at(ox + 2, oy + 1), kWhite);
    // A part from column 10 draws 12 and 16 as the whole does, not 10 and 14.
    profile.GridColor = kBlueGrid;
    core->updateViewPart(sRect{10, 0, 20, 12});
    EXPECT_EQ(at(ox + 10, oy + 1), kWhite);
    EXPECT_EQ(at(ox + 12, oy + 1), kBlue);
    EXPECT_EQ(at(ox + 14, oy + 1), kWhite);
    EXPECT_EQ(at(ox + 16, oy + 1), kBlue);
    EXPECT_EQ(at(ox + 10, oy + 4), kBlue);
    EXPECT_EQ(at(ox + 8, oy + 1), kGrey);
}

TEST_F(DrawWindowGridTest, APaperNarrowerThanTheThinnedStepStillThinsTheSnap) {
    // 40 x 30 at zoom 1/16: only the lines at 0 are drawn (32 would lie 2 pixels away), so
    // the line at 32 is not a snap target.
    ASSERT_NO_FATAL_FAILURE(open(40, 30, 300, 220));
    core->view().changeZoom(1, 16, false);
    core->repaintNow();
    EXPECT_EQ(core->FCroppingXCnt(), 2);
    EXPECT_EQ(core->FCroppingYCnt(), 2);
    palette.SetToolSubMode(tskDrawRectangle);
    core->changeSnap();
    sPos c{32, 20};
    core->paper().convToViewPos(c);
    core->getNearGrid(c);
    EXPECT_EQ(core->FSnapX(), 0);
}

TEST_F(DrawWindowGridTest, ALineStopsBeforeItsEndAndStaysOnThePaper) {
    ASSERT_NO_FATAL_FAILURE(open(100, 70, 300, 220));
    TTC img(sSize{300, 220}, false);
    ASSERT_TRUE(img.isEnable());
    const sBGRA red{0, 0, 255, 0};
    const auto reds = [&img] {
        int64_t n = 0;
        for (int32_t y = 0; y < img.size().y; ++y)
            for (int32_t x = 0; x < img.size().x; ++x)
                n += (img.getColor(x, y) & 0xFFFFFFu) == 0xFF0000u;
        return n;
    };
    // Columns 10 to 19: the end point is not drawn.
    core->drawGrid(img, client(10, 10), client(20, 10), red);
    EXPECT_EQ(reds(), 10);
    EXPECT_EQ(img.getColor(ox + 19, oy + 10) & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(img.getColor(ox + 20, oy + 10) & 0xFFFFFFu, 0u);
    // (0, 0) to (4, 2): x 0..3, y the rounded i x 2 / 4 (halves up): 0, 1, 1, 2.
    core->drawGrid(img, client(0, 20), client(4, 22), red);
    EXPECT_EQ(reds(), 14);
    EXPECT_EQ(img.getColor(ox + 0, oy + 20) & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(img.getColor(ox + 1, oy + 21) & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(img.getColor(ox + 2, oy + 21) & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(img.getColor(ox + 3, oy + 22) & 0xFFFFFFu, 0xFF0000u);
    // A row from far outside to far outside: only the paper's 100 columns.
    core->drawGrid(img, sPos{-2000000000, oy + 30}, sPos{2000000000, oy + 30}, red);
    EXPECT_EQ(reds(), 114);
    EXPECT_EQ(img.getColor(ox - 1, oy + 30) & 0xFFFFFFu, 0u);
    EXPECT_EQ(img.getColor(ox + 100, oy + 30) & 0xFFFFFFu, 0u);
    // Far-off slanted lines draw nothing off the paper and do not fail.
    core->drawGrid(img, sPos{INT32_MIN, INT32_MIN}, sPos{INT32_MAX, INT32_MAX - 7}, red);
    core->drawGrid(img, sPos{INT32_MAX, 0}, sPos{INT32_MIN, 1}, red);
    for (int32_t y = 0; y < 220; ++y)
        for (int32_t x = 0; x < 300; ++x) {
            if ((img.getColor(x, y) & 0xFFFFFFu) != 0xFF0000u) continue;
            EXPECT_TRUE(x >= ox && x < ox + 100 && y >= oy && y < oy + 70) << x << ", " << y;
        }
}

TEST_F(DrawWindowGridTest, AFigurePressSnapsToTheLinesNearIt) {
    ASSERT_NO_FATAL_FAILURE(open(200, 150, 300, 220));
    palette.SetToolSubMode(tskDrawRectangle);
    EXPECT_FALSE(core->canSnap());
    core->changeSnap();
    ASSERT_TRUE(core->bSnap());
    ASSERT_TRUE(core->canSnapWithTool());
    EXPECT_FALSE(core->canSnapWithBrush());
    struct Case {
        sPos paper;
        sPos snapped;
        int32_t snapX, snapY;
    };
    const Case cases[] = {
        // Vertical 32 at 8, horizontal 0 at 5: the line at 0 does not snap, y stays 5.
        {{40, 5}, {32, 5}, 32, 0},
        // 1 and 2 from the crossing (32, 32).
        {{33, 34}, {32, 32}, 32, 32},
        // Beyond a quarter on both (10 and 10): the vertical line wins the tie.
        {{42, 42}, {32, 42}, 32, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.paper.X << ", " << c.paper.Y);
        const sPos at = client(c.paper.X, c.paper.Y);
        core->getNearGrid(at);
        EXPECT_EQ(core->FSnapX(), c.snapX);
        EXPECT_EQ(core->FSnapY(), c.snapY);
        sPos d;
        core->setSnapPos(d, at);
        // A tool works in client pixels.
        EXPECT_EQ(d.X, ox + c.snapped.X);
        EXPECT_EQ(d.Y, oy + c.snapped.Y);
        sPos p;
        core->getPosNearGrid(p, c.paper);
        EXPECT_EQ(p.X, c.snapped.X);
        EXPECT_EQ(p.Y, c.snapped.Y);
    }
    // Snapping that does not use the grid leaves the point where it is.
    core->setSnapGrid(false);
    EXPECT_FALSE(core->canSnapWithTool());
    sPos d;
    core->setSnapPos(d, client(40, 5));
    EXPECT_EQ(d.X, ox + 40);
    EXPECT_EQ(d.Y, oy + 5);
}

TEST_F(DrawWindowGridTest, AFreehandStrokeKeepsTheLineChosenAtItsPress) {
    ASSERT_NO_FATAL_FAILURE(open(200, 150, 300, 220));
    palette.SetToolSubMode(tskDrawLocus);
    core->changeSnap();
    ASSERT_TRUE(core->canSnapWithBrush());
    EXPECT_FALSE(core->canSnapWithTool());
    // The press at (35, 100): vertical 32 at 3, horizontal 96 at 4: the vertical line.
    core->getNearGrid(client(35, 100));
    EXPECT_EQ(core->FSnapX(), 32);
    EXPECT_EQ(core->FSnapY(), 0);
    // The moves keep it (the lines are not chosen again); the brush gets paper pixels.
    const sPos moves[] = {{37, 110}, {20, 128}, {47, 140}, {33, 2}};
    for (const sPos& m : moves) {
        sPos d;
        core->setSnapPos(d, client(m.X, m.Y));
        EXPECT_EQ(d.X, 32);
        EXPECT_EQ(d.Y, m.Y);
    }
    // Hidden grid: nothing snaps.
    core->switchGrid();
    EXPECT_FALSE(core->canSnap());
    sPos d;
    core->getPosNearGrid(d, sPos{37, 110});
    EXPECT_EQ(d.X, 37);
    EXPECT_EQ(d.Y, 110);
}

TEST_F(DrawWindowGridTest, TheNearestLineIsHighlightedAndTheHighlightRemoved) {
    profile.GridColor = kBlueGrid;
    ASSERT_NO_FATAL_FAILURE(open(100, 70, 300, 220));
    ASSERT_EQ(count(kBlue), 568);
    core->changeSnap();
    shell.rects.clear();
    // (33, 10): zx = 49 div 32 = 1, zy = 26 div 32 = 0; |33 - 32| = 1 <= |10 - 0|: the
    // vertical line at 32, over the paper's 70 rows.
    core->drawNearGrid(client(33, 10));
    EXPECT_EQ(core->FOldGridX(), 1);
    EXPECT_EQ(count(kYellow), 70);
    EXPECT_EQ(at(ox + 32, oy), kYellow);
    EXPECT_EQ(at(ox + 32, oy + 69), kYellow);
    EXPECT_EQ(at(ox + 32, oy + 70), kWorkspaceColor);
    // Only the lines' client rectangles were invalidated: the old lines 0 (vertical and
    // horizontal) redrawn and the new one.
    const TRect line{ox + 32, oy, ox + 33, oy + 70};
    bool found = false;
    for (const TRect& r : shell.rects) {
        found = found || (r.Left == line.Left && r.Top == line.Top && r.Right == line.Right &&
                          r.Bottom == line.Bottom);
        EXPECT_TRUE(r.Right - r.Left == 1 || r.Bottom - r.Top == 1);
    }
    EXPECT_TRUE(found);
    // The same indices (1, 0) again change nothing.
    shell.rects.clear();
    core->drawNearGrid(client(34, 11));
    EXPECT_TRUE(shell.rects.empty());
    // (50, 63): zx 66 div 32 = 2, zy 79 div 32 = 2; |50 - 64| = 14 > |63 - 64| = 1: the
    // horizontal line at 64, 100 pixels, and the vertical one loses its highlight.
    core->drawNearGrid(client(50, 63));
    EXPECT_EQ(core->FOldGridY(), 2);
    EXPECT_EQ(count(kYellow), 100);
    EXPECT_EQ(at(ox + 32, oy + 10), kBlue);
    EXPECT_EQ(at(ox + 50, oy + 64), kYellow);
    // Switching snap off removes the highlight: the grid is whole again.
    core->changeSnap();
    EXPECT_FALSE(core->bSnap());
    EXPECT_EQ(count(kYellow), 0);
    EXPECT_EQ(count(kBlue), 568);
}

TEST_F(DrawWindowGridTest, NothingIsHighlightedOffThePaperOrWithoutTheGrid) {
    profile.GridColor = kBlueGrid;
    ASSERT_NO_FATAL_FAILURE(open(100, 70, 300, 220));
    // Before the paper: zx = (-40 + 16) div 32 = 0 with zy = 0 as highlighted: nothing.  Far
    // below it: zy = (150 + 16) div 32 = 5 > 70 div 32 = 2: nothing.
    core->drawNearGrid(client(-40, 3));
    core->drawNearGrid(client(33, 150));
    EXPECT_EQ(count(kYellow), 0);
    core->switchGrid();
    shell.rects.clear();
    core->drawNearGrid(client(33, 50));
    core->resetGridColor();
    EXPECT_TRUE(shell.rects.empty());
    EXPECT_EQ(count(kYellow), 0);
}

TEST_F(DrawWindowGridTest, ARotatedViewDrawsTheGridOnlyOnThePaper) {
    ASSERT_NO_FATAL_FAILURE(open(100, 70, 300, 220));
    core->view().dispatchRotate(30.0f, true);
    core->repaintNow();
    const TTC& bb = core->backBuffer();
    // Outside the paper the rotated view shows its own background, as in the corner.
    const uint32_t outside = at(0, 0);
    ASSERT_NE(outside, kGrey);
    // No grid pixel in the workspace: each grey pixel has paper (neither workspace nor grid)
    // beside it, and there are lines to see.
    int64_t grey = 0, stray = 0;
    for (int32_t y = 1; y + 1 < bb.size().y; ++y)
        for (int32_t x = 1; x + 1 < bb.size().x; ++x) {
            if (at(x, y) != kGrey) continue;
            ++grey;
            const auto isPaper = [this, outside](int32_t u, int32_t v) {
                return at(u, v) != outside && at(u, v) != kGrey;
            };
            const bool paperNear =
                isPaper(x - 1, y) || isPaper(x + 1, y) || isPaper(x, y - 1) || isPaper(x, y + 1);
            stray += !paperNear;
        }
    EXPECT_GT(grey, 300);
    EXPECT_EQ(stray, 0);
}

}  // namespace
