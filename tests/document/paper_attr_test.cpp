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
        paper->layerMngr()->setCurIndex(0);
        flow->changeSize(false);
    }
    uint32_t mark() const { return paper->eventMngr()->getCurLength(); }
    size_t packetsSince(uint32_t from) const {
        return rectest::eventPackets(rectest::walkPackets(*paper->eventMngr(), from,
                                                          paper->eventMngr()->getCurLength()))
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
        EXPECT_FALSE(paper->undoMngrEx()->canUndo());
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
    EXPECT_FALSE(paper->undoMngrEx()->canUndo());
    EXPECT_FALSE(paper->EventLayerTrans(5, 1, true));
}

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kBlue = 0xFF0000FFu;
// The composed view keeps its own alpha (0) over the white canvas.
constexpr uint32_t kViewWhite = 0x00FFFFFFu;
constexpr uint32_t kViewRed = 0x00FF0000u;
constexpr uint32_t kViewBlue = 0x000000FFu;

TEST_F(PaperAttrTest, OnlyTheBlocksALayerFillsAreRedrawn) {
    paper->UpdateVRAM(false, false);
    ASSERT_EQ(paper->viewImage()->getColor(5, 5), kViewWhite);
    // Changed behind the view's back: the red dot lies in block (0, 0) of the lower layer, the
    // blue one in block (1, 1) of the upper layer, whose other blocks hold nothing.
    ASSERT_TRUE(layer(0).imageTC->setPixel(5, 5, kRed));
    ASSERT_TRUE(layer(1).imageTC->setPixel(40, 40, kBlue));
    EXPECT_TRUE(paper->refreshLayerAreas(1, false));
    EXPECT_EQ(paper->viewImage()->getColor(40, 40), kViewBlue);
    EXPECT_EQ(paper->viewImage()->getColor(5, 5), kViewWhite);
    EXPECT_TRUE(paper->refreshLayerAreas(0, false));
    EXPECT_EQ(paper->viewImage()->getColor(5, 5), kViewRed);
    // The upper layer placed at (100, 0): its block lies right of the 64-pixel view.
    layer(1).viewPos = {-100, 0};
    EXPECT_FALSE(paper->refreshLayerAreas(1, false));
    EXPECT_FALSE(paper->refreshLayerAreas(2, false));
}

TEST_F(PaperAttrTest, AGroupHeadRedrawsAndShowsItsWholeGroup) {
    paper->UpdateVRAM(false, false);
    layer(1).groupLevel = 1;
    ASSERT_EQ(paper->layerMngr()->countGroupMember(0, true), 1);
    ASSERT_TRUE(layer(0).imageTC->setPixel(5, 5, kRed));
    ASSERT_TRUE(layer(1).imageTC->setPixel(40, 40, kBlue));
    EXPECT_TRUE(paper->dispatchLayerView(0, false));
    EXPECT_EQ(paper->viewImage()->getColor(5, 5), kViewRed);
    EXPECT_EQ(paper->viewImage()->getColor(40, 40), kViewBlue);

    // Hiding the head hides the member with it, as one event undone at once.
    const uint32_t from = mark();
    ASSERT_TRUE(paper->doLayerVisible(0, false, true));
    EXPECT_EQ(packetsSince(from), 1u);
    EXPECT_FALSE(layer(0).visible);
    EXPECT_FALSE(layer(1).visible);
    ASSERT_TRUE(undo());
    EXPECT_TRUE(layer(0).visible);
    EXPECT_TRUE(layer(1).visible);
    // A member is a plain layer: only itself.
    ASSERT_TRUE(paper->doLayerVisible(1, false, true));
    EXPECT_TRUE(layer(0).visible);
    EXPECT_FALSE(layer(1).visible);
    EXPECT_FALSE(paper->doLayerVisible(7, false, true));
}

TEST_F(PaperAttrTest, TheViewBoxCoversTheBoxTurnedAnyWay) {
    struct Case {
        int32_t num, den;
        sBox sbox;
        sBox dbox;
    };
    // e = trunc(sqrt 2 x m x s / 2) + 1 from s = 1 up, trunc(sqrt 2 x m / s) + 1 below, about
    // the truncated centre: 10 x 10 at 2 gives trunc(14.14) + 1 = 15, at 1/2 trunc(28.28) + 1 =
    // 29; 7 x 2 at (3, 4) and 1 has its centre (6.5, 5) and e = trunc(4.95) + 1 = 5.
    const Case cases[] = {{2, 1, {0, 0, 10, 10}, {-10, -10, 30, 30}},
                          {1, 2, {0, 0, 10, 10}, {-24, -24, 58, 58}},
                          {1, 1, {3, 4, 7, 2}, {1, 0, 10, 10}}};
    for (const Case& c : cases) {
        paper->SetZoomFraction(c.num, c.den);
        sBox d{};
        paper->calcViewBox(d, c.sbox);
        EXPECT_EQ(d.x, c.dbox.x) << c.num << "/" << c.den;
        EXPECT_EQ(d.y, c.dbox.y) << c.num << "/" << c.den;
        EXPECT_EQ(d.w, c.dbox.w) << c.num << "/" << c.den;
        EXPECT_EQ(d.h, c.dbox.h) << c.num << "/" << c.den;
    }
}

}  // namespace
