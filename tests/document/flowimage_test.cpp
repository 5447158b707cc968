#include <gtest/gtest.h>

#include <cstdint>

#include "document/image/blockvmtc.h"
#include "paper_fixture.h"

namespace {

class FlowImageTest : public PaperTest {
  protected:
    // A layer of w x h whose every pixel is colour.
    int32_t addFilledLayer(int32_t w, int32_t h, uint32_t colour) {
        const int32_t idx = addLayer(w, h);
        TMTC src(w, h);
        src.fillAll(colour);
        EXPECT_TRUE(layer(idx).imageTC->bltFrom(src, 0, 0, 255));
        return idx;
    }
    TMTC& image() { return flow->Image(); }
    TChannel& alpha() { return flow->Alpha(); }
};

TEST_F(FlowImageTest, StartsEmpty) {
    EXPECT_EQ(flow->ownerPaper(), paper.get());
    EXPECT_FALSE(image().isEnable());
    EXPECT_FALSE(alpha().isEnable());
    EXPECT_EQ(flow->LayerIndex(), -1);
    EXPECT_EQ(flow->ImageType(), fitEmpty);
}

TEST_F(FlowImageTest, SetFlowGrowsAndLoadsTheLayer) {
    paper->setPaperSize({30, 20});
    const int32_t idx = addFilledLayer(40, 30, 0x80112233u);
    layer(idx).viewPos = {5, 6};
    EXPECT_TRUE(paper->setFlow(flow.get(), idx, false));
    ASSERT_EQ(image().m_dwWidth, 40);
    ASSERT_EQ(image().m_dwHeight, 30);
    ASSERT_EQ(alpha().m_dwWidth, 40);
    ASSERT_EQ(alpha().m_dwHeight, 30);
    EXPECT_EQ(image().getColor(0, 0), 0x80112233u);
    EXPECT_EQ(image().getColor(39, 29), 0x80112233u);
    EXPECT_EQ(alpha().getColor(39, 29), 0);
    EXPECT_EQ(flow->LayerIndex(), idx);
    EXPECT_EQ(flow->ImageType(), fitActiveLayer);
    EXPECT_EQ(flow->viewPos.X, 5);
    EXPECT_EQ(flow->viewPos.Y, 6);
    EXPECT_EQ(flow->viewSize.x, 30);
    EXPECT_EQ(flow->viewSize.y, 20);
    EXPECT_EQ(app.stroke.drawLayer, idx);
    EXPECT_EQ(app.stroke.setDrawLayerCalls, 1);
}

TEST_F(FlowImageTest, SetFlowOfTheLoadedLayerWithoutForceCopiesNothing) {
    paper->setPaperSize({40, 30});
    const int32_t idx = addFilledLayer(40, 30, 0xFF0000FFu);
    ASSERT_TRUE(flow->SetFlow(idx, layer(idx).imageTC.get(), false));
    // Marks in the flow image and its alpha, a new layer position and paper size.
    image().fillAll(0x01020304u);
    alpha().PixelFill(9);
    layer(idx).viewPos = {-2, 3};
    paper->setPaperSize({11, 12});
    EXPECT_FALSE(flow->SetFlow(idx, layer(idx).imageTC.get(), false));
    EXPECT_EQ(image().getColor(3, 3), 0x01020304u);
    EXPECT_EQ(alpha().getColor(3, 3), 9);
    EXPECT_EQ(flow->viewPos.X, -2);
    EXPECT_EQ(flow->viewPos.Y, 3);
    EXPECT_EQ(flow->viewSize.x, 11);
    EXPECT_EQ(flow->viewSize.y, 12);
    EXPECT_EQ(app.stroke.setDrawLayerCalls, 2);
    EXPECT_EQ(flow->ImageType(), fitActiveLayer);

    // With force it is copied again and the alpha cleared.
    EXPECT_TRUE(flow->SetFlow(idx, layer(idx).imageTC.get(), true));
    EXPECT_EQ(image().getColor(3, 3), 0xFF0000FFu);
    EXPECT_EQ(alpha().getColor(3, 3), 0);

    // A flow image holding something else is loaded again without force.
    image().fillAll(0x01020304u);
    flow->setImageType(fitVramCache);
    EXPECT_TRUE(flow->SetFlow(idx, layer(idx).imageTC.get(), false));
    EXPECT_EQ(image().getColor(3, 3), 0xFF0000FFu);
    EXPECT_EQ(flow->ImageType(), fitActiveLayer);
}

TEST_F(FlowImageTest, SetFlowOfAnotherLayerCopiesIntoTheSameImage) {
    const int32_t big = addFilledLayer(50, 20, 0xFF111111u);
    const int32_t small = addFilledLayer(10, 40, 0xFF222222u);
    ASSERT_TRUE(paper->setFlow(flow.get(), big, false));
    // The smaller layer widens nothing it does not need: 50 x 40.
    EXPECT_TRUE(paper->setFlow(flow.get(), small, false));
    EXPECT_EQ(image().m_dwWidth, 50);
    EXPECT_EQ(image().m_dwHeight, 40);
    EXPECT_EQ(image().getColor(9, 39), 0xFF222222u);
    EXPECT_EQ(flow->LayerIndex(), small);
    // Back to the big one: no growth, a plain copy over what was there.
    EXPECT_TRUE(paper->setFlow(flow.get(), big, false));
    EXPECT_EQ(image().m_dwWidth, 50);
    EXPECT_EQ(image().getColor(49, 19), 0xFF111111u);
    EXPECT_EQ(image().getColor(0, 0), 0xFF111111u);
    EXPECT_EQ(flow->LayerIndex(), big);
}

// Past a smaller layer's edges the image is white without alpha, not what the larger layer
// left there; and once the larger layer is gone, the images take the size of the largest
// layer left.  Either way a load gives what a load in a replay gives.
TEST_F(FlowImageTest, SetFlowLeavesNothingOfAnEarlierLayer) {
    const int32_t big = addFilledLayer(50, 20, 0xFF111111u);
    const int32_t small = addFilledLayer(10, 12, 0xFF222222u);
    ASSERT_TRUE(paper->setFlow(flow.get(), big, false));
    EXPECT_TRUE(paper->setFlow(flow.get(), small, false));
    EXPECT_EQ(image().m_dwWidth, 50);
    EXPECT_EQ(image().getColor(9, 11), 0xFF222222u);
    for (const sPos p : {sPos{10, 0}, sPos{49, 19}, sPos{0, 12}, sPos{9, 19}})
        EXPECT_EQ(image().getColor(p.X, p.Y), TFlowImage::kEmptyColor) << p.X << "," << p.Y;
    ASSERT_TRUE(paper->layerMngr()->deleteLayer(big));
    EXPECT_TRUE(paper->setFlow(flow.get(), 0, false));
    EXPECT_EQ(image().m_dwWidth, 10);
    EXPECT_EQ(image().m_dwHeight, 12);
    EXPECT_EQ(alpha().m_dwWidth, 10);
    EXPECT_EQ(image().getColor(9, 11), 0xFF222222u);
}

// A flow image that holds another layer takes the refreshed layer whole and holds it then,
// rather than copying its pixels in under the other layer's index.
TEST_F(FlowImageTest, RefreshingAnotherLayerIntoTheFlowLoadsIt) {
    const int32_t a = addFilledLayer(20, 10, 0xFF111111u);
    const int32_t b = addFilledLayer(20, 10, 0xFF222222u);
    ASSERT_TRUE(paper->setFlow(flow.get(), a, false));
    const sRect part{0, 0, 5, 5};
    paper->RefreshFlow(flow.get(), b, &part, false);
    EXPECT_EQ(flow->LayerIndex(), b);
    EXPECT_EQ(image().getColor(19, 9), 0xFF222222u);
    // Loaded again for a, the flow gives a's pixels: none of b's stay.
    ASSERT_TRUE(paper->setFlow(flow.get(), a, false));
    EXPECT_EQ(image().getColor(0, 0), 0xFF111111u);
}

TEST_F(FlowImageTest, SetFlowRefusesWhatIsNotThere) {
    EXPECT_FALSE(flow->SetFlow(0, nullptr, false));
    const int32_t idx = addLayer(8, 8);
    EXPECT_FALSE(flow->SetFlow(idx, nullptr, true));
    EXPECT_FALSE(flow->SetFlow(idx + 1, layer(idx).imageTC.get(), true));
    EXPECT_FALSE(image().isEnable());
    EXPECT_EQ(app.stroke.setDrawLayerCalls, 0);
}

TEST_F(FlowImageTest, ChangeSizeFollowsTheLargestLayer) {
    EXPECT_FALSE(flow->changeSize(false));  // no layer
    paper->setPaperSize({40, 30});
    const int32_t a = addFilledLayer(40, 30, 0xFF445566u);
    ASSERT_TRUE(paper->setFlow(flow.get(), a, false));
    alpha().PixelFill(7);
    flow->viewPos = {3, 3};
    // Already the largest layer's size.
    EXPECT_FALSE(flow->changeSize(false));
    EXPECT_EQ(flow->ImageType(), fitActiveLayer);

    addLayer(20, 50);
    EXPECT_TRUE(flow->changeSize(false));
    EXPECT_EQ(image().m_dwWidth, 40);
    EXPECT_EQ(image().m_dwHeight, 50);
    EXPECT_EQ(alpha().m_dwHeight, 50);
    EXPECT_EQ(image().getColor(0, 0), 0x00FFFFFFu);
    EXPECT_EQ(image().getColor(39, 49), 0x00FFFFFFu);
    EXPECT_EQ(alpha().getColor(0, 0), 0);
    EXPECT_EQ(flow->ImageType(), fitEmpty);
    EXPECT_EQ(flow->viewPos.X, 0);
    EXPECT_EQ(flow->viewPos.Y, 0);
    EXPECT_EQ(flow->viewSize.x, 40);
    EXPECT_EQ(flow->viewSize.y, 30);

    // Without shrink the image never gets smaller; with it, it fits the layers.
    ASSERT_TRUE(paper->layerMngr()->deleteLayer(1));
    EXPECT_FALSE(flow->changeSize(false));
    EXPECT_EQ(image().m_dwHeight, 50);
    EXPECT_TRUE(flow->changeSize(true));
    EXPECT_EQ(image().m_dwWidth, 40);
    EXPECT_EQ(image().m_dwHeight, 30);
    EXPECT_EQ(alpha().m_dwHeight, 30);
}

TEST_F(FlowImageTest, ClearAlphaZeroesEveryByte) {
    const int32_t idx = addLayer(6, 5);
    ASSERT_TRUE(paper->setFlow(flow.get(), idx, false));
    alpha().PixelFill(200);
    flow->clearAlpha();
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 6; ++x) EXPECT_EQ(alpha().getColor(x, y), 0);
}

}  // namespace
