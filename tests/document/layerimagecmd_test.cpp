// The self-inverse image commands of a layer: pixels and view position, each its own inverse.

#include "document/layers/layerimagecmd.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "document/image/blockvmtc.h"
#include "document/layers/layerdata.h"

namespace {

// A layer of 64 x 32 whose paper is 40 x 20 seen from (10, 4).
std::unique_ptr<CLayerData> makeLayer() {
    auto ld = std::make_unique<CLayerData>(0, false);
    EXPECT_TRUE(ld->createLayer(64, 32, LM_STD));
    ld->viewPos = {10, 4};
    ld->viewSize = {40, 20};
    // Two pixels that differ in both alpha and colour keep the image asymmetric, so a wrong mirror
    // or turn shows up in the comparison.
    ld->imageTC->setPixel(0, 0, 0x80FF0000);
    ld->imageTC->setPixel(1, 0, 0xFF00FF00);
    return ld;
}

TEST(LayerImageCmdTest, LayerCommandsMoveThePixelsAndThePosition) {
    const struct {
        udCmdName cn;
        TPoint viewPos;     // 64 - 10 - 40 = 14, 32 - 4 - 20 = 8
        TPoint moved;       // where pixel (0, 0) went
        // Not inverts the colour bytes and keeps alpha, so 0x80FF0000 becomes 0x8000FFFF; NotAlpha
        // keeps the colour and turns alpha into 0xFF - 0x80 = 0x7F.
        uint32_t movedCol;  // and what it became
    } cases[] = {
        {udcnCmdFlipLR, {14, 4}, {63, 0}, 0x80FF0000},
        {udcnCmdVisFlipLR, {14, 4}, {63, 0}, 0x80FF0000},
        {udcnCmdFlipTB, {10, 8}, {0, 31}, 0x80FF0000},
        {udcnCmdRot180, {14, 8}, {63, 31}, 0x80FF0000},
        {udcnCmdVisRot180, {14, 8}, {63, 31}, 0x80FF0000},
        {udcnCmdNot, {10, 4}, {0, 0}, 0x8000FFFF},
        {udcnCmdVisNot, {10, 4}, {0, 0}, 0x8000FFFF},
        {udcnCmdNotAlpha, {10, 4}, {0, 0}, 0x7FFF0000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.cn));
        auto ld = makeLayer();
        // Taken before the first run, since both runs change the layer's own image in place and
        // the old pixels are needed at the end.
        CBlockVMTC before(*ld->imageTC);
        const sBox whole{0, 0, 64, 32};
        ASSERT_TRUE(doLayerImageCmd(ld.get(), c.cn, *ld->imageTC, whole));
        EXPECT_EQ(ld->viewPos.X, c.viewPos.X);
        EXPECT_EQ(ld->viewPos.Y, c.viewPos.Y);
        EXPECT_EQ(ld->imageTC->getColor(c.moved.X, c.moved.Y), c.movedCol);
        // Its own inverse.
        ASSERT_TRUE(doLayerImageCmd(ld.get(), c.cn, *ld->imageTC, whole));
        EXPECT_EQ(ld->viewPos.X, 10);
        EXPECT_EQ(ld->viewPos.Y, 4);
        // Comparing all 64 x 32 pixels also catches damage away from the two painted ones; ASSERT
        // stops at the first mismatch instead of reporting up to 2048.
        for (int32_t y = 0; y < 32; ++y) {
            for (int32_t x = 0; x < 64; ++x) {
                ASSERT_EQ(ld->imageTC->getColor(x, y), before.getColor(x, y)) << x << "," << y;
            }
        }
    }
    auto ld = makeLayer();
    // Commands outside the self-inverse set must be refused with false, even when the layer and
    // the box are valid.
    EXPECT_FALSE(doLayerImageCmd(ld.get(), udcnImageBox, *ld->imageTC, sBox{0, 0, 64, 32}));
    EXPECT_FALSE(doLayerImageCmd(ld.get(), udcnValueLayerTrans, *ld->imageTC, {0, 0, 64, 32}));
}

}  // namespace
