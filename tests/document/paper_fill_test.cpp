// The fill and clear events of a document: what they paint, the undo they stock (undone and
// redone bit for bit), and the events they record, byte for byte.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "document/image/blockvmtc.h"
#include "document/image/layermodetable.h"
#include "paint/stroke.h"
#include "tests/document/penpaper_fixture.h"

namespace {

using rectest::B;
using rectest::Bytes;
using rectest::Packet;

constexpr int32_t kW = 64;
constexpr int32_t kH = 48;
// The top byte is 0, so a fill with this colour over an opaque layer is expected to read back as
// 0xFF336699, and the tests OR the alpha in themselves.
constexpr uint32_t kPen = 0x00336699u;

// Gives each test one 64 x 48 pen paper and the event count as it stood once that paper was made.
class PaperFillTest : public PenPaperTest {
  protected:
    void SetUp() override {
        PenPaperTest::SetUp();
        makePenPaper("f", kW, kH, kPen);
        // Taken after makePenPaper, so whatever the setup itself records is not held against a
        // test; a count still equal to this later means that nothing was recorded.
        events = paper->eventMngr()->EventCount();
    }

    uint32_t events = 0;
};

TEST_F(PaperFillTest, RectangleFillIsRecordedAndUndoneAndRedoneBitForBit) {
    const std::vector<uint32_t> before = pixels();
    ASSERT_TRUE(paper->eventFillRect(flow.get(), 0, sFPos{4, 4}, sFPos{20, 12}, true, true));
    const std::vector<uint32_t> filled = pixels();
    // The points are pixels, both inside: (4, 4) to (20, 12) take the pen colour over the
    // opaque layer; column 21 and row 13 stay.
    EXPECT_EQ(at(4, 4), 0xFF000000u | kPen);
    EXPECT_EQ(at(20, 12), 0xFF000000u | kPen);
    // pixels() runs row by row, so (21, 8) is at 8 x 64 + 21 = 533.
    EXPECT_EQ(at(21, 8), before[8 * kW + 21]);
    EXPECT_EQ(at(10, 13), before[13 * kW + 10]);
    const std::vector<Packet> ev = recorded();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].group, 6);
    EXPECT_EQ(ev[0].code, 1);
    EXPECT_EQ(ev[0].body, Bytes(B().u16(0).u32(0).f32(4).f32(4).f32(20).f32(12)));

    TRect r;
    ASSERT_TRUE(paper->eventLayerUndo(flow.get(), 0, r));
    EXPECT_EQ(pixels(), before);
    ASSERT_TRUE(paper->eventLayerRedo(flow.get(), 0, r));
    EXPECT_EQ(pixels(), filled);
}

TEST_F(PaperFillTest, FillAllRecordsOnlyWithRec) {
    // The last two flags are undo and record: this call stocks a step and records nothing, the
    // next one the reverse, which leaves the undo count at 1.
    ASSERT_TRUE(paper->eventFillAll(flow.get(), 0, 0x00102030u, true, false));
    EXPECT_EQ(at(0, 0), 0xFF102030u);
    EXPECT_EQ(at(kW - 1, kH - 1), 0xFF102030u);
    EXPECT_EQ(paper->eventMngr()->EventCount(), events);
    EXPECT_EQ(paper->undoMngrEx()->getUndoCnt(), 1);
    // eventFillAll takes its own colour, so the pen must come out of the call with the one it had.
    EXPECT_EQ(pen.getDrawColor(), kPen);  // restored

    ASSERT_TRUE(paper->eventFillAll(flow.get(), 0, 0x00405060u, false, true));
    EXPECT_EQ(at(5, 5), 0xFF405060u);
    EXPECT_EQ(paper->undoMngrEx()->getUndoCnt(), 1);
    const std::vector<Packet> ev = recorded();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].code, 0);
    // The fill's colour is followed by 16 zero bytes, as many as the four floats in a rectangle's
    // body, so both bodies are 2 + 4 + 16 = 22 bytes.
    EXPECT_EQ(ev[0].body, Bytes(B().u16(0).u32(0x00405060u).zeros(16)));
    EXPECT_FALSE(paper->eventFillAll(flow.get(), 3, 0, true, true));
}

TEST_F(PaperFillTest, EllipseAndPolygonRecordWithUndo) {
    // Refused although undo is asked for; the undo count of 0 checked below also shows that this
    // call stocked nothing.
    EXPECT_FALSE(paper->eventFillEllipse(flow.get(), 1, 0, sFPos{0, 0}, sFPos{8, 8}, true));
    // With the last flag false the ellipse is painted, but neither an event nor an undo step
    // follows.
    ASSERT_TRUE(paper->eventFillEllipse(flow.get(), 0, 0, sFPos{10, 10}, sFPos{30, 30}, false));
    EXPECT_EQ(at(20, 20), 0xFF000000u | kPen);
    EXPECT_EQ(paper->eventMngr()->EventCount(), events);
    EXPECT_EQ(paper->undoMngrEx()->getUndoCnt(), 0);
    ASSERT_TRUE(paper->eventFillEllipse(flow.get(), 0, 1, sFPos{10, 10}, sFPos{30, 30}, true));
    const sFPos tri[3] = {{40, 2}, {60, 2}, {50, 20}};
    ASSERT_TRUE(paper->eventFillPolygon(flow.get(), 0, tri, 3, true));
    // On row 6 the triangle's sides are at about x = 42.2 and 57.8 (40 + 10 x 4 / 18 and its
    // mirror), so (50, 6) is well inside.
    EXPECT_EQ(at(50, 6), 0xFF000000u | kPen);
    // One step for the second ellipse and one for the triangle.
    EXPECT_EQ(paper->undoMngrEx()->getUndoCnt(), 2);
    const std::vector<Packet> ev = recorded();
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0].group, 6);
    EXPECT_EQ(ev[0].code, 6);
    EXPECT_EQ(ev[0].body, Bytes(B().u16(0).u32(0).f32(10).f32(10).f32(30).f32(30)));
    EXPECT_EQ(ev[1].code, 4);
    // The point count comes first, then an x, y pair for each point.
    EXPECT_EQ(ev[1].body, Bytes(B().u16(0).u16(3).f32(40).f32(2).f32(60).f32(2).f32(50).f32(20)));
    EXPECT_FALSE(paper->eventFillPolygon(flow.get(), 0, tri, 0, true));
}

// A figure that fills no pixel (a polygon of no area) records no event and leaves no undo
// step, the redo list kept: the two go together.
TEST_F(PaperFillTest, AFigureThatFillsNoPixelLeavesNoUndoStep) {
    // All three points are on row 4, so the polygon has no area.
    const sFPos line[3] = {{4, 4}, {30, 4}, {17, 4}};
    const sFPos tri[3] = {{40, 2}, {60, 2}, {50, 20}};
    // Filling and undoing first puts one step on the redo list; without it the test could not tell
    // a kept list from a cleared one.
    ASSERT_TRUE(paper->eventFillPolygon(flow.get(), 0, tri, 3, true));
    TRect r;
    ASSERT_TRUE(paper->eventLayerUndo(flow.get(), 0, r));
    ASSERT_EQ(paper->undoMngrEx()->getRedoCnt(), 1);
    const std::vector<uint32_t> before = pixels();
    const uint32_t undoSteps = uint32_t(paper->undoMngrEx()->getUndoCnt());
    const size_t recordedBefore = recorded().size();
    EXPECT_FALSE(paper->eventFillPolygon(flow.get(), 0, line, 3, true));
    EXPECT_EQ(uint32_t(paper->undoMngrEx()->getUndoCnt()), undoSteps);
    EXPECT_EQ(paper->undoMngrEx()->getRedoCnt(), 1);
    EXPECT_EQ(recorded().size(), recordedBefore);
    EXPECT_EQ(pixels(), before);
}

TEST_F(PaperFillTest, GradationSetOnlyOrFilled) {
    // The first flag only sets the two points: even with the last flag true there is no event, no
    // undo step.
    ASSERT_TRUE(paper->eventLayerGradation(flow.get(), 0, sFPos{1, 2}, sFPos{3, 4}, true, true));
    TPoint p0, p1;
    paper->getGradationFX(p0, p1);
    // The points are held in 16.16 fixed point: 1 becomes 0x10000 and 4 becomes 0x40000.
    EXPECT_EQ(p0.X, 0x10000);
    EXPECT_EQ(p1.Y, 0x40000);
    EXPECT_EQ(paper->eventMngr()->EventCount(), events);
    EXPECT_EQ(paper->undoMngrEx()->getUndoCnt(), 0);
    ASSERT_TRUE(paper->eventLayerGradation(flow.get(), 0, sFPos{0, 0}, sFPos{kW, 0}, false, true));
    EXPECT_FALSE(pen.getUseGradation());  // restored
    EXPECT_EQ(paper->undoMngrEx()->getUndoCnt(), 1);
    EXPECT_TRUE(rectest::hasPacket(recorded(), 6, 2));
}

TEST_F(PaperFillTest, LayerClearEvents) {
    // Filled with both flags off, so the single undo step and the single event found below can
    // only be the clear's.
    ASSERT_TRUE(paper->eventFillAll(flow.get(), 0, 0x00102030u, false, false));
    EXPECT_FALSE(paper->EventLayerClear(flow.get(), 4, true));
    ASSERT_TRUE(paper->EventLayerClear(flow.get(), 0, true));
    const uint32_t bg = getLayerModeBgColor(LM_STD) & 0x00FFFFFFu;
    // Colour back to the mode's, alpha 0 under the current draw procedure.
    EXPECT_EQ(at(7, 7), bg);
    // The flow image must follow the cleared layer, or it would still show the old fill.
    EXPECT_EQ(flow->Image().getColor(7, 7), bg);
    EXPECT_EQ(paper->undoMngrEx()->getUndoCnt(), 1);
    const std::vector<Packet> ev = recorded();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].body, Bytes(B().u16(0).u16(0)));
    TRect r;
    ASSERT_TRUE(paper->eventLayerUndo(flow.get(), 0, r));
    // The fill had no undo step of its own; its pixels come back from what the clear saved.
    EXPECT_EQ(at(7, 7), 0xFF102030u);
}

TEST_F(PaperFillTest, OldestEditionFillAndPartClear) {
    ASSERT_TRUE(paper->orgEventLayerFill(flow.get(), 0, 0x00ABCDEFu));
    EXPECT_EQ(at(3, 3), 0xFFABCDEFu);
    // Alpha is set to 0x80 so that the next fill can show whether it is kept: 0x80 with colour
    // 010203 gives 0x80010203.
    ASSERT_TRUE(paper->fillLayerMask(0, 0x80));
    // While the pen protects the mask only the colour changes.
    pen.m_bProtectMask = true;
    ASSERT_TRUE(paper->orgEventLayerFill(flow.get(), 0, 0x00010203u));
    EXPECT_EQ(at(3, 3), 0x80010203u);
    // The part is 8 x 8 from the corner: (3, 3) inside it takes the background colour, while (20,
    // 20) outside keeps its colour and loses only its alpha.
    ASSERT_TRUE(paper->orgEventLayerClearPart(flow.get(), 0, 0, 0, 8, 8));
    const uint32_t bg = getLayerModeBgColor(LM_STD) & 0x00FFFFFFu;
    EXPECT_EQ(at(3, 3), bg);
    EXPECT_EQ(at(20, 20), 0x00010203u);  // the whole alpha made 0
    // These older entries neither record nor stock undo, unlike the fills and clears above, so a
    // caller cannot take them back through the undo manager.
    EXPECT_EQ(paper->eventMngr()->EventCount(), events);
    EXPECT_EQ(paper->undoMngrEx()->getUndoCnt(), 0);
    // Layer indices past the last layer and below 0 are both refused.
    EXPECT_FALSE(paper->orgEventLayerFill(flow.get(), 2, 0));
    EXPECT_FALSE(paper->orgEventLayerClearPart(flow.get(), -1, 0, 0, 1, 1));
}

}  // namespace
