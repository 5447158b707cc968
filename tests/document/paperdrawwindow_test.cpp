// A document that no window shows paints as its own drawing window: the strokes of the two
// oldest levels, the figure fills and the seed fills of a headless document go through its
// selection, and a gradation stroke takes its gradient.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "document/maskdata.h"
#include "document/maskmngr.h"
#include "document/paperdrawwindow.h"
#include "paint/stroke.h"
#include "paper_fixture.h"
#include "tests/paint/rampfixture.h"

namespace {

constexpr int32_t kSide = 32;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kInk = 0xFF204060;

class PaperDrawWindowTest : public PaperTest {
  protected:
    void SetUp() override {
        // One opaque colour along the whole gradient: R 0x90, G 0x50, B 0x10.
        ramp = makeRamp(
            {{0x90, 0x50, 0x10, 255, 0x10000, 255}, {0x90, 0x50, 0x10, 255, 0x10000, 255}});
        app.tool.colorSlots = ramp.get();
        PaperTest::SetUp();
        slots.emplace();
        app.penState = &stroke;
        idx = addFilledLayer(kSide, kWhite);
        paper->layerMngr()->setCurIndex(idx);
        stroke.m_drawLayer = idx;
        stroke.m_drawMode = DM_PEN;
        stroke.m_drawColor = kInk;
        stroke.m_penIfSize = false;
        stroke.m_penIfTrans = false;
    }
    void TearDown() override {
        paper.reset();
        slots.reset();
        app.penState = nullptr;
        app.tool.colorSlots = nullptr;
        PaperTest::TearDown();
    }
    // The active selection: columns 12 and right of them, the whole height.
    void selectRightPart() {
        auto md = std::make_unique<CMaskData>(0, kSide, kSide);
        sBox right{12, 0, kSide - 12, kSide};
        ASSERT_TRUE(md->maskTC->fillArea(right, 255));
        const int32_t m = paper->maskMngr()->insertMask(0, std::move(md));
        ASSERT_GE(m, 0);
        paper->maskMngr()->curIndex = m;
        paper->setEnbMask(true);
    }
    uint32_t at(int32_t x, int32_t y) { return layer(idx).imageTC->PixelGet(x, y); }
    // A level-2 pen of width 2 from (10, 10) to (18, 10): full coverage over x 9 .. 14 of
    // row 10 (centres 10.5 .. 13.5, radius 1).
    void strokeRow10() {
        ASSERT_TRUE(paper->switchPaintLevel(PAINT_LEVEL_pV2));
        stroke.m_penWidth = 2;
        paper->eventStrokeBegin(*flow, stroke, 10, 10, 1, true);
        paper->EventStrokeAdd(*flow, stroke, 18, 10, 1, nullptr, true);
        sBox box;
        paper->EventStrokeEnd(*flow, stroke, nullptr, box, true);
    }

    std::unique_ptr<CColorSlotGroup> ramp;
    std::optional<CStrokeSlotsKeeper> slots;
    TStroke stroke{0};
    int32_t idx = -1;
};

TEST_F(PaperDrawWindowTest, OldestLevelStrokePaintsOnlyTheSelection) {
    selectRightPart();
    strokeRow10();
    // Column 10 lies left of the selection (mask 0: no put); column 13 inside (mask 255: the
    // pen's colour at full coverage).
    EXPECT_EQ(at(10, 10), kWhite);
    EXPECT_EQ(at(11, 10), kWhite);
    EXPECT_EQ(at(13, 10), kInk);
    EXPECT_EQ(activeDrawWindow(), &paper->ownDrawWindow());
}

TEST_F(PaperDrawWindowTest, FigureFillFillsOnlyTheSelection) {
    selectRightPart();
    ASSERT_TRUE(paper->eventFillRect(flow.get(), idx, sFPos{4, 4}, sFPos{20, 12}, true, true));
    EXPECT_EQ(at(4, 4), kWhite);
    EXPECT_EQ(at(11, 8), kWhite);
    EXPECT_EQ(at(12, 8), kInk);
    EXPECT_EQ(at(20, 12), kInk);
    EXPECT_EQ(at(21, 8), kWhite);
}

TEST_F(PaperDrawWindowTest, SeedFillFillsOnlyTheSelection) {
    selectRightPart();
    paper->setFlow(flow.get(), idx, true);
    ASSERT_TRUE(paper->eventSeedFill(flow.get(), idx, sPos{20, 20}, false, false, true));
    EXPECT_EQ(at(11, 20), kWhite);
    EXPECT_EQ(at(0, 0), kWhite);
    EXPECT_EQ(at(12, 20) | 0xFF000000u, kInk);
    EXPECT_EQ(at(31, 31) | 0xFF000000u, kInk);
}

TEST_F(PaperDrawWindowTest, GradationStrokeTakesTheDocumentsGradient) {
    stroke.m_bUseGradation = true;
    strokeRow10();
    // The gradient's colour at full coverage and opacity 255, not the pen's colour, and not
    // the transparent black of no document (which would leave the white).
    EXPECT_EQ(at(13, 10), 0xFF905010u);
    EXPECT_EQ(at(20, 10), kWhite);
}

// The drawing window goes with the document.
TEST_F(PaperDrawWindowTest, DocumentGoneLeavesNoDrawingWindow) {
    strokeRow10();
    ASSERT_EQ(activeDrawWindow(), &paper->ownDrawWindow());
    paper.reset();
    EXPECT_EQ(activeDrawWindow(), nullptr);
}

}  // namespace
