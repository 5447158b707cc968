// A geometric kernel through the filter engine on a headless document: the final run turns the
// layer, records the event with its record and is undone bit for bit.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "filters/flt4core.h"
#include "filters/geomkernels.h"
#include "fltdocfixture.h"

namespace {

using rectest::Packet;

uint32_t grid(int32_t x, int32_t y) {
    return 0xFF000000u | uint32_t(10 + 20 * x) | (uint32_t(15 + 30 * y) << 8) | (99u << 16);
}

class GeomEngineTest : public FltDocTest {
  protected:
    GeomEngineTest() : FltDocTest(4, 4) {}
    void paintLayer(CBlockVMTC& img) override {
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 4; ++x) img.setPixel(x, y, grid(x, y));
    }
    void SetUp() override {
        FltDocTest::SetUp();
        // The layer with its size first, as shoot() gives it.
        before = shoot(*layer(idx).imageTC);
    }

    std::vector<uint32_t> before;
};

TEST_F(GeomEngineTest, QuarterTurnRunsRecordsAndUndoes) {
    // 90 degrees, protection byte 0 (the layer does not protect), newer method.
    const sFltObj2 rec{LDATA::fromFloat(90.0f), LDATA(0x100)};
    CFlt4Core core(win.get(), flow.get(), idx, filterRotate, true);
    ASSERT_TRUE(core.CheckParams());
    ASSERT_TRUE(core.EventFilter(97, &rec));

    // Pixel (x, y) takes (y, 3 - x) (worked in the kernel tests).
    const CBlockVMTC& img = *layer(idx).imageTC;
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(img.getColor(x, y), grid(y, 3 - x)) << x << y;
    // The flow image holds the turned layer for the next filter.
    EXPECT_EQ(flow->Image().getColor(0, 0), grid(0, 3));

    // One event of group 0x21 with the layer, the mask index and both slots.
    const std::vector<Packet> ev = events();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].group, 0x21);
    EXPECT_EQ(ev[0].code, 97);
    const rectest::Bytes body = rectest::B()
                                    .u16(uint16_t(idx))
                                    .u16(uint16_t(paper->getActiveMaskIndex()))
                                    .u32(std::bit_cast<uint32_t>(90.0f))
                                    .u32(0x100);
    EXPECT_EQ(ev[0].body, body);

    // Undo gives every pixel back.
    ASSERT_EQ(paper->undoMngrEx()->getUndoCnt(), undoCount + 1);
    int32_t uidx = -1;
    sBox box;
    ASSERT_TRUE(paper->undoMngrEx()->popUndo(uidx, &layer(idx), box));
    EXPECT_EQ(shoot(*layer(idx).imageTC), before);
}

TEST_F(GeomEngineTest, RefusedRecordLeavesNoEventAndNoUndo) {
    // The protection byte says the layer protected its transparency; it does not.
    const sFltObj2 rec{LDATA::fromFloat(90.0f), LDATA(0x101)};
    CFlt4Core core(win.get(), flow.get(), idx, filterRotate, true);
    ASSERT_TRUE(core.CheckParams());
    EXPECT_FALSE(core.EventFilter(97, &rec));
    EXPECT_EQ(shoot(*layer(idx).imageTC), before);
    EXPECT_EQ(paper->eventMngr()->getCurLength(), mark);
    EXPECT_EQ(paper->undoMngrEx()->getUndoCnt(), undoCount);
}

TEST_F(GeomEngineTest, PreviewOfTheVisiblePartEqualsTheFinalRunThere) {
    // Polar coordinates place every pixel by the filter rectangle: a preview of the window's
    // visible part shows what the final run writes there.
    const sFltObj2 rec{LDATA(1), LDATA(0)};
    CFlt4Core final(win.get(), flow.get(), idx, filterPolar, false);
    ASSERT_TRUE(final.EventFilter(98, &rec));
    const std::vector<uint32_t> whole = shoot(*layer(idx).imageTC);
    ASSERT_NE(whole, before);
    ASSERT_TRUE(layer(idx).imageTC->copyArea(*final.FBkupTC));
    ASSERT_TRUE(paper->setFlow(flow.get(), idx, true));

    win->view = {1, 2, 3, 4};
    CFlt4Core preview(win.get(), flow.get(), idx, filterPolar, false);
    ASSERT_TRUE(preview.Updates(&rec, 8));
    const std::vector<uint32_t> part = shoot(*layer(idx).imageTC);
    // shoot() puts the size first.
    int32_t changed = 0;
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 4; ++x) {
            const size_t i = 2 + size_t(y) * 4 + size_t(x);
            const bool in = x >= 1 && x < 3 && y >= 2 && y < 4;
            EXPECT_EQ(part[i], in ? whole[i] : before[i]) << x << ", " << y;
            changed += in && part[i] != before[i];
        }
    }
    EXPECT_GT(changed, 0);
}

}  // namespace
