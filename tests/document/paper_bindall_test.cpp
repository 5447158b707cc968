// The merge of all visible layers: the event it records, the merged pixels onto the background,
// clipping groups merged through their base, hidden layers left in place, undo and redo bit for
// bit, and the refusals and failures that record and change nothing.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "paper_layerevents_fixture.h"

namespace {

using rectest::Bytes;

class PaperBindAllTest : public PaperEventsTest {
  protected:
    void SetUp() override {
        PaperEventsTest::SetUp();
        // The bottom layer opaque grey all over; layer 1 (LM_STD) one opaque pixel at (3, 4);
        // layer 2 (LM_MUL) one half-transparent pixel at (5, 6); elsewhere layers 1 and 2 are
        // transparent.
        layer(0).imageTC->PixelFill(0xFF808080u);
        paper->RefreshFlow(flow.get(), paper->ActiveLayer(), false);
    }
    uint32_t merged(int32_t x, int32_t y) { return layer(0).imageTC->getColor(x, y); }
};

TEST_F(PaperBindAllTest, MergeOntoTheBackgroundIsRecordedAndUndoneBitForBit) {
    const std::vector<LayerSnap> before = snap();
    const std::string title = layer(0).title;
    const uint32_t from = mark();
    ASSERT_TRUE(paper->eventBindLayerAll(flow.get(), 0, 1, true));
    // The active layer before (2), the bottom visible layer 0, tp 0 in byte 0 and version 1 in
    // byte 1, then 0.
    expectOneEvent(from, 2, 10, Bytes{2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0});
    ASSERT_EQ(paper->getLayerCount(), 1);
    EXPECT_EQ(paper->ActiveLayer(), 0);
    const CLayerData& m = layer(0);
    EXPECT_EQ(m.title, title);
    EXPECT_EQ(m.mode, LM_STD);
    EXPECT_EQ(m.imageTC->width(), kW);
    EXPECT_EQ(m.imageTC->height(), kH);
    EXPECT_EQ(m.viewPos.X, 0);
    EXPECT_EQ(m.viewPos.Y, 0);
    // Where only the background shows, its grey; an opaque normal pixel covers it whole.
    EXPECT_EQ(merged(10, 10), 0xFF808080u);
    EXPECT_EQ(merged(3, 4), 0xFF102030u);
    // Every pixel ends opaque.
    EXPECT_EQ(merged(5, 6) >> 24, 0xFFu);
    EXPECT_EQ(merged(kW - 1, kH - 1), 0xFF808080u);
    EXPECT_EQ(undoCount(), 1);
    expectUndoRedo(before);
    EXPECT_EQ(warnings.count, 0);
}

TEST_F(PaperBindAllTest, MergeByVersionRecordsItsTypeAndVersion) {
    const std::vector<LayerSnap> before = snap();
    const uint32_t from = mark();
    ASSERT_TRUE(paper->eventBindLayerAll(flow.get(), 1, 0x30003, true));
    // tp 1 in byte 0, the low byte of the version (3) in byte 1, the low byte of its high half
    // (3) in byte 2.
    expectOneEvent(from, 2, 10, Bytes{2, 0, 0, 0, 1, 3, 3, 0, 0, 0, 0, 0});
    ASSERT_EQ(paper->getLayerCount(), 1);
    expectUndoRedo(before);
}

TEST_F(PaperBindAllTest, AClippedLayerShowsOnlyWhereItsBaseHasAlpha) {
    // Layer 2 clipped on layer 1, whose only opaque pixel is (3, 4): the pixel of layer 2 at
    // (5, 6) falls where its base is transparent and leaves the grey as it was.
    layer(2).ChangeUnderLyrClip(true);
    ASSERT_TRUE(paper->eventBindLayerAll(flow.get(), 0, 1, false));
    ASSERT_EQ(paper->getLayerCount(), 1);
    EXPECT_EQ(merged(5, 6), 0xFF808080u);
    EXPECT_EQ(merged(3, 4), 0xFF102030u);
}

TEST_F(PaperBindAllTest, AHiddenLayerAboveStaysInTheDocument) {
    layer(2).visible = false;
    const int32_t hiddenId = layer(2).uniqueID;
    const std::vector<LayerSnap> before = snap();
    const uint32_t from = mark();
    ASSERT_TRUE(paper->eventBindLayerAll(flow.get(), 0, 1, true));
    ASSERT_EQ(paper->getLayerCount(), 2);
    EXPECT_EQ(layer(1).uniqueID, hiddenId);
    EXPECT_FALSE(layer(1).visible);
    // The hidden pixel did not enter the merge.
    EXPECT_EQ(merged(5, 6), 0xFF808080u);
    EXPECT_EQ(merged(3, 4), 0xFF102030u);
    EXPECT_EQ(eventsSince(from).size(), 1u);
    expectUndoRedo(before);
}

TEST_F(PaperBindAllTest, AGroupAtOpacityZeroLeavesTheDocumentButAddsNothing) {
    // Layer 1 heads a group of layer 2 at opacity 0: both fold to 0 and add nothing, yet both
    // are visible and so taken into the merge.
    layer(2).setGroupLevel(1);
    layer(1).trans = 0;
    ASSERT_TRUE(paper->eventBindLayerAll(flow.get(), 0, 1, false));
    ASSERT_EQ(paper->getLayerCount(), 1);
    EXPECT_EQ(merged(3, 4), 0xFF808080u);
    EXPECT_EQ(merged(5, 6), 0xFF808080u);
}

TEST_F(PaperBindAllTest, PlaybackRecordsNothing) {
    const uint32_t from = mark();
    ASSERT_TRUE(paper->eventBindLayerAll(flow.get(), 0, 1, false));
    EXPECT_EQ(paper->getLayerCount(), 1);
    EXPECT_EQ(undoCount(), 0);
    EXPECT_EQ(mark(), from);
}

struct RefusedBindCase {
    const char* name;
    void (*prepare)(CLayerData* l0, CLayerData* l1, CLayerData* l2);
    int32_t tp;
    int32_t ver;
    int warnings;
};

const RefusedBindCase kRefused[] = {
    // The lowest visible layer is not the bottom one.
    {"BottomHidden", [](CLayerData* l0, CLayerData*, CLayerData*) { l0->visible = false; }, 1, 0,
     0},
    // Only one layer visible.
    {"OneVisible",
     [](CLayerData*, CLayerData* l1, CLayerData* l2) {
         l1->visible = false;
         l2->visible = false;
     },
     1, 0, 0},
    // Onto the background with version 1 a screen bottom layer does not merge.
    {"ScreenBottom", [](CLayerData* l0, CLayerData*, CLayerData*) { l0->setLayerMode(LM_SCR); }, 0,
     1, 0},
    // Layer 2 lies from x 9990 to 10054: the merged layer would be 10054 wide, beyond the side
    // limit, and cannot be made.
    {"TooWide", [](CLayerData*, CLayerData*, CLayerData* l2) { l2->viewPos.X = -9990; }, 0, 1, 1},
    // Layers 1 and 2 lie 4000000064 pixels apart, a width that does not fit 32 bits.
    {"FarApart",
     [](CLayerData*, CLayerData* l1, CLayerData* l2) {
         l1->viewPos.X = 2000000000;
         l2->viewPos.X = -2000000000;
     },
     0, 1, 1},
};

class PaperBindAllRefusedTest : public PaperBindAllTest,
                                public ::testing::WithParamInterface<RefusedBindCase> {};

TEST_P(PaperBindAllRefusedTest, RecordsNothingAndChangesNothing) {
    const RefusedBindCase& c = GetParam();
    c.prepare(&layer(0), &layer(1), &layer(2));
    const std::vector<LayerSnap> before = snap();
    const uint32_t from = mark();
    EXPECT_FALSE(paper->eventBindLayerAll(flow.get(), c.tp, c.ver, true));
    EXPECT_EQ(mark(), from);
    EXPECT_EQ(undoCount(), 0);
    EXPECT_EQ(snap(), before);
    EXPECT_EQ(warnings.count, c.warnings);
    if (c.warnings > 0) {
        EXPECT_EQ(warnings.last, "メモリ不足により正常に実行できませんでした！");
    }
}

INSTANTIATE_TEST_SUITE_P(Merge, PaperBindAllRefusedTest, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
