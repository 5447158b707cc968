// The draw procedures of the two oldest paint levels, driven through the document's stroke
// entries: which flow pixels a segment covers, where the walk starts and stops, what reaches
// the layer at the stroke's end, and the stroke's undo and redo.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "document/image/blockvmtc.h"
#include "foundation/channel.h"
#include "foundation/tmtc.h"
#include "paint/stroke.h"
#include "paper_fixture.h"

namespace {

constexpr int32_t kSide = 32;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kInk = 0xFF204060;

struct SCoverCase {
    int32_t x, y;
    bool covered;  // full coverage, else none
};

class PaperDraw12Test : public PaperTest {
  protected:
    void SetUp() override {
        PaperTest::SetUp();
        slots.emplace();
        app.penState = &stroke;
        idx = addFilledLayer(kSide, kWhite);
        stroke.m_drawLayer = idx;
        stroke.m_drawMode = DM_PEN;
        stroke.m_drawColor = kInk;
        stroke.m_penIfSize = false;
        stroke.m_penIfTrans = false;
    }
    void TearDown() override {
        paper.reset();
        slots.reset();
        PaperTest::TearDown();
    }
    std::vector<uint8_t> layerBytes() { return layerPixels(idx, kSide, kSide); }
    uint32_t layerAt(int32_t x, int32_t y) { return layer(idx).imageTC->PixelGet(x, y); }
    uint32_t coverage(int32_t x, int32_t y) { return flow->Alpha().getColor(x, y); }
    // Each point of the table fully covered in the flow alpha, or not at all.
    template <size_t N>
    void expectCoverage(const SCoverCase (&cases)[N]) {
        for (const SCoverCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
            EXPECT_EQ(coverage(c.x, c.y), c.covered ? 255u : 0u);
        }
    }

    std::optional<CStrokeSlotsKeeper> slots;
    TStroke stroke{0};
    int32_t idx = -1;
};

// The segment drawn runs from the older sample to the newer one, which is the mean of the
// sample added and the one before it: a stroke begun at (10, 10) with (18, 10) added draws
// the segment (10, 10) to (14, 10).

// Level 1: the segment walks int(4) + 1 = 5 steps with dabs at x + 0.5
// for x = 10 .. 14, the newer sample included; a pen of width 4 puts a circle of radius 4
// round each centre (x + 0.5, 10.5).
TEST_F(PaperDraw12Test, OldestLevelPenCoversTheSegmentUpToTheNewerSample) {
    paper->useDrawProcPV1();
    stroke.m_penWidth = 4;
    paper->EventStrokeBeginOld(*flow, stroke, 10, 10, 1, true);
    EXPECT_EQ(coverage(12, 10), 0u);
    paper->EventStrokeAdd(*flow, stroke, 18, 10, 1, nullptr, true);
    EXPECT_EQ(stroke.m_penCount, 5);
    const SCoverCase cases[] = {
        {10, 10, true},   // on the first centre
        {14, 10, true},   // on the last centre, the newer sample
        {17, 10, true},   // 3 right of the last centre (its pixel reaches 3.5 away)
        {12, 12, true},   // 2 below the middle
        {20, 10, false},  // 5.5 right of the last centre
        {12, 16, false},  // 5.5 below
        {4, 10, false},   // 6 left of the first centre
    };
    expectCoverage(cases);
}

// Level 2: the same segment walks Ceil(4) = 4 unit steps from (10.5, 10.5); the dab at the
// newer sample belongs to the next segment.  Width 2 without pressure to size: radius 2,
// below the pen's interval-off radius 8 (a dab at every step) and not below its half-step
// radius 2 (whole steps); the disc spans reach 2 round each centre.
TEST_F(PaperDraw12Test, LevelTwoPenStopsShortOfTheNewerSampleAndUndoesBitForBit) {
    ASSERT_TRUE(paper->switchPaintLevel(PAINT_LEVEL_pV2));
    stroke.m_penWidth = 2;
    const std::vector<uint8_t> before = layerBytes();
    paper->eventStrokeBegin(*flow, stroke, 10, 10, 1, true);
    EXPECT_EQ(coverage(10, 10), 0u);
    paper->EventStrokeAdd(*flow, stroke, 18, 10, 1, nullptr, true);
    EXPECT_EQ(stroke.m_penCount, 4);
    EXPECT_EQ(stroke.m_penPutCount, 4u);
    EXPECT_TRUE(paper->strokes().m_bDirW);
    EXPECT_EQ(paper->strokes().m_bDirWold, 1);
    EXPECT_FLOAT_EQ(paper->strokes().m_lastPos.x, 14.5f);
    EXPECT_FLOAT_EQ(paper->strokes().m_lastPos.y, 10.5f);
    const SCoverCase cases[] = {
        {10, 10, true},   // on the first centre
        {13, 10, true},   // on the last centre
        {16, 10, false},  // 2.5 right of the last centre: the sample's own dab is not stamped
        {10, 13, false},  // 2.5 below the first centre
        {10, 7, false},   // 3.5 above
        {7, 10, false},   // 3.5 left
    };
    expectCoverage(cases);

    sBox box;
    paper->EventStrokeEnd(*flow, stroke, nullptr, box, true);
    // Full coverage at full opacity leaves the pen's colour; outside the dabs the layer stays.
    EXPECT_EQ(layerAt(10, 10), kInk);
    EXPECT_EQ(layerAt(13, 10), kInk);
    EXPECT_EQ(layerAt(16, 10), kWhite);
    EXPECT_EQ(layerAt(10, 13), kWhite);

    const std::vector<uint8_t> after = layerBytes();
    EXPECT_NE(after, before);
    expectUndoRedoBitForBit(idx, kSide, kSide, before, after);
}

// Level 2: a segment of no length stamps nothing and does not count.
TEST_F(PaperDraw12Test, LevelTwoSegmentOfNoLengthStampsNothing) {
    ASSERT_TRUE(paper->switchPaintLevel(PAINT_LEVEL_pV2));
    stroke.m_penWidth = 2;
    paper->eventStrokeBegin(*flow, stroke, 10, 10, 1, true);
    paper->EventStrokeAdd(*flow, stroke, 10, 10, 1, nullptr, true);
    EXPECT_EQ(stroke.m_penCount, 0);
    EXPECT_EQ(stroke.m_penPutCount, 0u);
    EXPECT_EQ(coverage(10, 10), 0u);
}

// Level 2: the eraser paints the flow image with its own colour put for each dab and gives
// the stroke's put back afterwards.
TEST_F(PaperDraw12Test, LevelTwoEraserGivesTheColourPutBack) {
    ASSERT_TRUE(paper->switchPaintLevel(PAINT_LEVEL_pV2));
    stroke.m_drawMode = DM_ERASE;
    stroke.m_penWidth = 4;
    paper->eventStrokeBegin(*flow, stroke, 10, 10, 1, true);
    const fptrPixelPut4core put = strokeColorPut;
    const uint32_t first = flow->Image().PixelGet(12, 10);
    paper->EventStrokeAdd(*flow, stroke, 18, 10, 1, nullptr, true);
    EXPECT_EQ(strokeColorPut, put);
    EXPECT_EQ(stroke.m_penPutCount, 4u);
    // The dab centres run from (10.5, 10.5) to (13.5, 10.5) at radius 4: (12, 10) is deep
    // inside and fully erased; (22, 10) is far outside and as it was.
    EXPECT_EQ(flow->Image().PixelGet(12, 10) >> 24, 0u);
    EXPECT_NE(first >> 24, 0u);
    EXPECT_EQ(flow->Image().PixelGet(22, 10), flow->Image().PixelGet(23, 10));
}

}  // namespace
