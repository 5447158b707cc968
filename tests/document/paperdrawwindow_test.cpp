// A document that no window shows paints as its own drawing window: the strokes of the two
// oldest levels, the figure fills and the seed fills of a headless document go through its
// selection, and a gradation stroke takes its gradient.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "document/fill/figurefill.h"
#include "document/masks/maskdata.h"
#include "document/masks/maskmngr.h"
#include "drawwindow_fake.h"
#include "foundation/channel.h"
#include "paint/stroke.h"
#include "paint/tonemngr.h"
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
    EXPECT_EQ(keptStrokePutTarget().window, &paper->ownDrawWindow());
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
    ASSERT_EQ(keptStrokePutTarget().window, &paper->ownDrawWindow());
    paper.reset();
    EXPECT_EQ(keptStrokePutTarget().window, nullptr);
}

// A window that hands the document the drawing window it is given.
class CWindowOwner : public CHeadlessPaperOwner {
  public:
    const IStrokeDrawWindow* strokeDrawWindow() const override { return window; }
    const IStrokeDrawWindow* window = nullptr;
};

// The owning window's drawing window is the puts' window when it shows the document; one of
// another document (which the current window of the document's own puts cannot be any more:
// the document hands its target itself) or none leaves the document its own.  A figure fill
// takes the tone pattern of the target's window, a selection's coverage fill none.
TEST_F(PaperDrawWindowTest, TheOwnersWindowServesWhenItShowsTheDocument) {
    CToneMngr tones;
    TChannel pattern(2, 1);
    ASSERT_EQ(tones.appendPattern(pattern, 100, nullptr), 0);
    tones.setCurPat(0);
    ASSERT_NE(tones.currentPattern(), nullptr);
    CWindowOwner windowOwner;
    TPaper doc(&windowOwner, &app);
    FakeWindow same, elsewhere;
    same.doc = &doc;
    same.tone = &tones;
    elsewhere.doc = paper.get();
    elsewhere.tone = &tones;
    struct Case {
        const char* name;
        const IStrokeDrawWindow* ownerWindow;
        bool tones;
        const IStrokeDrawWindow* expected;
        const CPatObj* pattern;
    };
    const Case cases[] = {
        {"the window shows the document", &same, true, &same, tones.currentPattern()},
        {"the window shows another document", &elsewhere, true, &doc.ownDrawWindow(), nullptr},
        {"no window", nullptr, true, &doc.ownDrawWindow(), nullptr},
        {"a selection's coverage fill", &same, false, &same, nullptr},
    };
    stroke.m_bUseTone = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        windowOwner.window = c.ownerWindow;
        const SStrokePutTarget t = doc.strokePutTarget();
        EXPECT_EQ(t.doc, &doc);
        EXPECT_EQ(t.window, c.expected);
        CFillMngr f(t, stroke);
        EXPECT_EQ(keptStrokePutTarget(), t);
        f.tones = c.tones;
        f.dispatchMode();
        EXPECT_EQ(f.pat, c.pattern);
    }
}

}  // namespace
