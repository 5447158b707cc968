// The document's layer attribute events: the bytes each records and its undo.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "paper_fixture.h"
#include "tests/events/recorder_fakes.h"

namespace {

class PaperAttrTest : public PaperTest {
  protected:
    void SetUp() override {
        PaperTest::SetUp();
        sizePaper(64, 64);
        addLayer(64, 64);
        addLayer(64, 64);
        paper->layerMngr->setCurIndex(0);
        flow->changeSize(false);
    }
    uint32_t mark() const { return paper->eventMngr->getCurLength(); }
    size_t packetsSince(uint32_t from) const {
        return rectest::eventPackets(
                   rectest::walkPackets(*paper->eventMngr, from, paper->eventMngr->getCurLength()))
            .size();
    }
    bool undo() {
        TRect r;
        return paper->eventLayerUndo(flow.get(), paper->ActiveLayer(), r);
    }
};

TEST_F(PaperAttrTest, EachAttributeIsRecordedAndUndone) {
    uint32_t from = mark();
    ASSERT_TRUE(paper->EventLayerVisible(1, false, true));
    EXPECT_EQ(packetsSince(from), 1u);
    EXPECT_FALSE(layer(1).visible);
    ASSERT_TRUE(undo());
    EXPECT_TRUE(layer(1).visible);

    from = mark();
    ASSERT_TRUE(paper->EventLayerTrans(1, 100, true));
    EXPECT_EQ(packetsSince(from), 1u);
    EXPECT_EQ(layer(1).trans, 100);
    ASSERT_TRUE(undo());
    EXPECT_EQ(layer(1).trans, 255);

    from = mark();
    ASSERT_TRUE(paper->EventLayerMode(1, LM_MUL, true));
    EXPECT_EQ(packetsSince(from), 1u);
    EXPECT_EQ(layer(1).mode, LM_MUL);
    ASSERT_TRUE(undo());
    EXPECT_EQ(layer(1).mode, LM_STD);

    from = mark();
    ASSERT_TRUE(paper->eventLayerDither(1, true, 7, true));
    EXPECT_EQ(packetsSince(from), 1u);
    EXPECT_TRUE(layer(1).ditherEnable);
    EXPECT_EQ(layer(1).dither, 7);
    ASSERT_TRUE(undo());
    EXPECT_FALSE(layer(1).ditherEnable);
}

TEST_F(PaperAttrTest, AModePastTheLayerModesIsRefusedUnrecorded) {
    for (const uint8_t m : {uint8_t(22), uint8_t(0x80), uint8_t(255)}) {
        SCOPED_TRACE(int(m));
        const uint32_t from = mark();
        EXPECT_FALSE(paper->EventLayerMode(1, TLayerMode(m), true));
        EXPECT_EQ(packetsSince(from), 0u);
        EXPECT_FALSE(paper->undoMngrEx->canUndo());
        EXPECT_EQ(layer(1).mode, LM_STD);
    }
    // The last mode is one.
    ASSERT_TRUE(paper->EventLayerMode(1, LM_PINLIGHT, false));
    EXPECT_EQ(layer(1).mode, LM_PINLIGHT);
}

TEST_F(PaperAttrTest, ShowingAShownLayerRecordsNothing) {
    const uint32_t from = mark();
    EXPECT_TRUE(paper->EventLayerVisible(0, true, true));
    EXPECT_EQ(packetsSince(from), 0u);
    EXPECT_FALSE(paper->undoMngrEx->canUndo());
    EXPECT_FALSE(paper->EventLayerTrans(5, 1, true));
}

}  // namespace
