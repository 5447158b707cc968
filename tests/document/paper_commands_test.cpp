// The document's layer and whole-document commands: the bytes each records, its undo and redo
// bit for bit, and the turn of the canvas.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "document/image/blockvmtc.h"
#include "foundation/parallel.h"
#include "paper_fixture.h"
#include "tests/events/recorder_fakes.h"

namespace {

using rectest::B;

// Runs layer and whole-document commands on a 300 x 200 paper whose two layers hold different
// pixels, placed so that a flip or half turn cannot leave them looking the same. A typical test
// takes a pixel snapshot with shoot and a mark in the event log, runs one command, and compares
// the single event since the mark with the expected codes and body. Undo and redo are then held
// against the snapshots. The mark has to come before the command, because events are looked up
// from it.
class PaperCommandsTest : public PaperTest {
  protected:
    // A failed ASSERT in here keeps the test body from running, but TearDown still runs.
    void SetUp() override {
        PaperTest::SetUp();
        sizePaper(300, 200);
        addLayer(300, 200);
        addLayer(300, 200);
        paper->layerMngr()->setCurIndex(0);
        flow->changeSize(false);
        // Something distinct in each layer: a dot near the top-left and a row on the bottom.
        for (int32_t i = 0; i < 2; ++i) {
            CBlockVMTC& img = *layer(i).imageTC;
            // The dot sits at x = 3 in layer 0 and x = 4 in layer 1, so mixing up the two layers
            // shows in a snapshot.
            ASSERT_TRUE(img.setPixel(3 + i, 5, 0xFF102030u));
            // The row fills just the left 40 of 300 pixels, and its lowest byte climbs from 0x00
            // to 0x27, so a left-right flip both moves and reverses it. Alpha 0x80 brings partly
            // transparent pixels into the bit-for-bit comparisons.
            for (int32_t x = 0; x < 40; ++x) ASSERT_TRUE(img.setPixel(x, 199, 0x80FF0000u + x));
        }
    }
    void TearDown() override {
        // The thread count is set through a free function and would carry over into later tests.
        // Resetting it here also covers a test that a failed ASSERT ended early.
        setParallelThreads(0);
        PaperTest::TearDown();
    }
};

TEST_F(PaperCommandsTest, LayerCommandsRecordTheirCodesAndUndoBitForBit) {
    struct Case {
        udCmdName cn;
        uint8_t code;
    };
    // The event codes run FlipLR, FlipTB, Rot180, Not.
    const Case cases[] = {
        {udcnCmdFlipLR, 32}, {udcnCmdFlipTB, 33}, {udcnCmdRot180, 34}, {udcnCmdNot, 35}};
    // Each round ends with an undo, so the next command starts from the same pixels as the one
    // before.
    for (const Case& c : cases) {
        const std::vector<uint32_t> before = shoot(*layer(1).imageTC);
        const uint32_t from = eventMark();
        ASSERT_TRUE(paper->eventLayerCmd(flow.get(), 1, c.cn, true));
        expectOneEvent(from, 4, c.code, B().u16(1).u16(1));
        const std::vector<uint32_t> after = shoot(*layer(1).imageTC);
        // Without this check a command that did nothing would pass the undo comparison below.
        EXPECT_NE(after, before);
        ASSERT_TRUE(undoStep());
        EXPECT_EQ(shoot(*layer(1).imageTC), before) << int(c.code);
        ASSERT_TRUE(redoStep());
        EXPECT_EQ(shoot(*layer(1).imageTC), after) << int(c.code);
        ASSERT_TRUE(undoStep());
    }
}

// The fixture sets no selection, so the flip is expected to record code 32 in group 4, the same
// event as udcnCmdFlipLR through eventLayerCmd.
TEST_F(PaperCommandsTest, FlipWithoutASelectionIsTheWholeLayerCommand) {
    const uint32_t from = eventMark();
    ASSERT_TRUE(paper->eventLayerFlipLR(flow.get(), 0, true));
    expectOneEvent(from, 4, 32, B().u16(0).u16(0));
    // The dot at (3, 5) lands at (299 - 3, 5).
    EXPECT_EQ(layer(0).imageTC->getColor(296, 5), 0xFF102030u);
    // Just layers 0 and 1 exist; an index past them is refused with false.
    EXPECT_FALSE(paper->eventLayerFlipLR(flow.get(), 7, true));
}

TEST_F(PaperCommandsTest, DocumentCommandsRecordTheirCodes) {
    struct Case {
        udCmdName cn;
        bool all;
        uint8_t code;
    };
    // The same four command names go to both calls, and the flag picks which. The recorded code
    // tells them apart: 16 to 19 for the visible layers, 32 to 35 for all layers.
    const Case cases[] = {{udcnCmdVisFlipLR, false, 16}, {udcnCmdVisFlipTB, false, 17},
                          {udcnCmdVisRot180, false, 18}, {udcnCmdVisNot, false, 19},
                          {udcnCmdVisFlipLR, true, 32},  {udcnCmdVisFlipTB, true, 33},
                          {udcnCmdVisRot180, true, 34},  {udcnCmdVisNot, true, 35}};
    // Nothing is undone between rounds, so the changes pile up; the test looks at the codes and
    // the empty body, not at pixels.
    for (const Case& c : cases) {
        const uint32_t from = eventMark();
        const bool ok = c.all ? paper->eventAllLayerCmd(flow.get(), c.cn, true)
                              : paper->eventVisLayerCmd(flow.get(), c.cn, true);
        ASSERT_TRUE(ok);
        expectOneEvent(from, 2, c.code, B());
    }
}

TEST_F(PaperCommandsTest, AVisibleLayerCommandWithALayerCommandIsRefused) {
    const std::vector<uint32_t> before = shoot(*layer(0).imageTC);
    const uint32_t from = eventMark();
    // udcnCmdFlipLR belongs to eventLayerCmd; this call takes the udcnCmdVis names. A refusal must
    // leave neither an event nor a changed pixel.
    EXPECT_FALSE(paper->eventVisLayerCmd(flow.get(), udcnCmdFlipLR, true));
    EXPECT_TRUE(eventsSince(from).empty());
    EXPECT_EQ(shoot(*layer(0).imageTC), before);
}

TEST_F(PaperCommandsTest, UndoOfTheVisibleLayerCommandLeavesHiddenLayersAlone) {
    // Set directly on the field, so hiding the layer adds no undo step and the single undo below
    // takes back the mirror.
    layer(1).visible = false;
    const std::vector<uint32_t> hidden = shoot(*layer(1).imageTC);
    const std::vector<uint32_t> shown = shoot(*layer(0).imageTC);
    paper->EventEditMirror(flow.get(), false);
    EXPECT_EQ(shoot(*layer(1).imageTC), hidden);
    const std::vector<uint32_t> flipped = shoot(*layer(0).imageTC);
    EXPECT_NE(flipped, shown);
    ASSERT_TRUE(undoStep());
    EXPECT_EQ(shoot(*layer(0).imageTC), shown);
    // An undo that flipped the layers without regard to visibility would restore layer 0 but
    // mirror this one. The same check follows the redo.
    EXPECT_EQ(shoot(*layer(1).imageTC), hidden);
    ASSERT_TRUE(redoStep());
    EXPECT_EQ(shoot(*layer(0).imageTC), flipped);
    EXPECT_EQ(shoot(*layer(1).imageTC), hidden);
}

TEST_F(PaperCommandsTest, TurningTheCanvasRightAndItsUndo) {
    const std::vector<uint32_t> before0 = shoot(*layer(0).imageTC);
    const std::vector<uint32_t> before1 = shoot(*layer(1).imageTC);
    const uint32_t from = eventMark();
    // The event belongs to group 2 and has no body, unlike the layer turns, which use group 4 and
    // name a layer.
    ASSERT_TRUE(paper->EventEditRotate(flow.get(), true, true));
    expectOneEvent(from, 2, 4, B());
    EXPECT_EQ(paper->paperSize().x, 200);
    EXPECT_EQ(paper->paperSize().y, 300);
    // Turning right: new (i, j) is old (j, h - 1 - i); the dot at (3, 5) of a 300 x 200 image
    // goes to (199 - 5, 3), near the top-right.
    EXPECT_EQ(layer(0).imageTC->width(), 200);
    EXPECT_EQ(layer(0).imageTC->height(), 300);
    EXPECT_EQ(layer(0).imageTC->getColor(194, 3), 0xFF102030u);
    EXPECT_EQ(layer(0).viewPos.X, 0);
    EXPECT_EQ(layer(0).viewPos.Y, 0);
    // One undo has to bring back the paper size and the pixels of both layers together.
    ASSERT_TRUE(undoStep());
    EXPECT_EQ(paper->paperSize().x, 300);
    EXPECT_EQ(paper->paperSize().y, 200);
    EXPECT_EQ(shoot(*layer(0).imageTC), before0);
    EXPECT_EQ(shoot(*layer(1).imageTC), before1);
}

// Layer 0 can be turned and layer 1 cannot. A turn that changed the layers one by one and stopped
// at the failure would leave layer 0 turned, which the last comparison catches.
TEST_F(PaperCommandsTest, AFailedTurnLeavesTheDocumentAsItWas) {
    const std::vector<uint32_t> before0 = shoot(*layer(0).imageTC);
    // The upper layer's image cannot be turned: an image that is not enabled.
    layer(1).replaceImage(std::make_unique<CBlockVMTC>(0, 0));
    const uint32_t from = eventMark();
    EXPECT_FALSE(paper->EventEditRotate(flow.get(), true, true));
    // The failure is reported to the user side once, and no event is recorded for a turn that did
    // not happen.
    EXPECT_EQ(warnings.count, 1);
    EXPECT_TRUE(eventsSince(from).empty());
    EXPECT_EQ(paper->paperSize().x, 300);
    EXPECT_EQ(paper->paperSize().y, 200);
    EXPECT_EQ(shoot(*layer(0).imageTC), before0);
}

TEST_F(PaperCommandsTest, ALayerTurnedByNinetyDegreesIsRecordedAndUndone) {
    const std::vector<uint32_t> before = shoot(*layer(0).imageTC);
    const uint32_t from = eventMark();
    // Just the event and the undo are checked here, not where the turned pixels land.
    ASSERT_TRUE(paper->eventLayerRotate90(flow.get(), 0, false, true));
    expectOneEvent(from, 4, 37, B().u16(0).u16(0));
    ASSERT_TRUE(undoStep());
    EXPECT_EQ(shoot(*layer(0).imageTC), before);
}

// The angle is stored as the raw bits of a float: 127 << 23 is 0x3F800000, and adding the fraction
// 0x400000 gives 0x3FC00000.
TEST_F(PaperCommandsTest, ALayerTurnRecordsTheAngleBitsAndAScaleItsSize) {
    uint32_t from = eventMark();
    ASSERT_TRUE(paper->eventLayerRotate2(flow.get(), 0, 1.5f, true));
    // 1.5 as a single: sign 0, exponent 127, fraction 0x400000.
    expectOneEvent(from, 4, 40, B().u16(0).u16(0).u32(0x3FC00000u).u32(0));
    // A fresh mark is needed, since the turn's event already follows the old one and
    // expectOneEvent would find two.
    from = eventMark();
    ASSERT_TRUE(paper->eventLayerZoom(flow.get(), 1, 150, 100, true));
    expectOneEvent(from, 4, 39, B().u16(1).u16(0).u32(150).u32(100));
    // Scaling to 150 x 100 changes what is drawn in the layer, while its image keeps the width of
    // 300.
    EXPECT_EQ(layer(1).imageTC->width(), 300);
}

TEST_F(PaperCommandsTest, TheTurnIsTheSameOnOneThreadAndOnSeveral) {
    std::vector<std::vector<uint32_t>> results;
    // One thread gives the reference result. Seven divides neither 200 nor 300, so the rows cannot
    // fall into equal shares.
    for (int32_t threads : {1, 4, 7}) {
        setParallelThreads(threads);
        ASSERT_TRUE(paper->doRot90(true));
        results.push_back(shoot(*layer(1).imageTC));
        // Turning back restores the starting image for the next thread count; a turn that lost
        // pixels would make the later results differ.
        ASSERT_TRUE(paper->doRot90(false));
    }
    EXPECT_EQ(results[0], results[1]);
    EXPECT_EQ(results[0], results[2]);
}

}  // namespace
