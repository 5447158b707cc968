// A switch of the flow image to a layer of one colour copies nothing at once: made images keep
// their memory and are filled when read, as the copy of the layer would fill them.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "document/image/blockvmtc.h"
#include "document/pen/flowimage.h"
#include "foundation/channel.h"
#include "foundation/tmtc.h"
#include "paper_fixture.h"

namespace {

class FlowSwitchTest : public PaperTest {
  protected:
    void TearDown() override {
        setParallelThreads(0);
        PaperTest::TearDown();
    }
};

TEST_F(FlowSwitchTest, ALayerOfOneColourReusesTheMadeImages) {
    // The flow image takes the largest layer, 400 x 700; the one-colour layer is 250 x 500.
    sizePaper(400, 700);
    const int32_t big = addLayer(400, 700);
    const int32_t small = addLayer(250, 500);
    layer(small).imageTC->PixelFill(0x80112233u);
    expectSameOnAnyThreadCount([&] {
        // The big layer has a committed block, so it is copied and the images are made; the
        // alpha gets coverage as a stroke leaves it.
        EXPECT_TRUE(layer(big).imageTC->setPixel(399, 699, 0xFF445566u));
        EXPECT_TRUE(paper->setFlow(flow.get(), big, true));
        EXPECT_TRUE(flow->imagesMade());
        flow->Alpha().PixelFill(77);
        const TMTC* made = &flow->Image();
        const TChannel* madeAlpha = &flow->Alpha();

        EXPECT_TRUE(paper->setFlow(flow.get(), small, false));
        EXPECT_FALSE(flow->imagesMade());
        EXPECT_EQ(flow->LayerIndex(), small);
        EXPECT_EQ(flow->ImageType(), fitActiveLayer);
        // Read: the same images, filled as the copy of the layer fills them.
        const TMTC& im = flow->Image();
        EXPECT_EQ(&im, made);
        EXPECT_EQ(&flow->Alpha(), madeAlpha);
        std::vector<uint8_t> out;
        for (int32_t y = 0; y < 700; ++y)
            for (int32_t x = 0; x < 400; ++x) {
                const uint32_t want = x < 250 && y < 500 ? 0x80112233u : TFlowImage::kEmptyColor;
                if (im.getColor(x, y) != want || flow->Alpha().getColor(x, y) != 0) {
                    ADD_FAILURE() << "pixel " << x << ", " << y;
                    return out;
                }
            }
        out = pixelBytes(im);
        const std::vector<uint8_t> a = pixelBytes(flow->Alpha());
        out.insert(out.end(), a.begin(), a.end());
        return out;
    });
}

}  // namespace
