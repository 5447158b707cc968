// The flow image is made when it is first read: a document nobody paints in holds none, the
// first stroke makes it, and what the document draws is the same as with a flow image made at
// once.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/benchpaintdoc.h"
#include "document/image/blockvmtc.h"
#include "foundation/channel.h"
#include "foundation/tmtc.h"
#include "foundation/ttc.h"
#include "paper_fixture.h"

namespace {

// The bytes of a plain image or channel, row by row.
template <class Img>
std::vector<uint8_t> bytesOf(const Img& img) {
    std::vector<uint8_t> v;
    const size_t row = size_t(img.m_dwWidth) * img.getPixelBytes();
    for (int32_t y = 0; y < img.m_dwHeight; ++y) {
        const uint8_t* p = img.seek(0, y);
        v.insert(v.end(), p, p + row);
    }
    return v;
}

// A headless level-5 document of its own with a round pen of radius 6.
struct SPenDoc : BenchPaintDoc {
    SPenDoc() : BenchPaintDoc(6.0f, 0x204080) {}

    bool create(int32_t w, int32_t h, bool transparent) {
        paper->changePaintModePV1toPV2();
        return paper->EventEditCreate("t", flow.get(), w, h, 0, false, transparent);
    }
    // A stroke from (x0, y0) to (x1, y1) of 40 samples, the pressure rising.
    void stroke(float x0, float y0, float x1, float y1) {
        pen.m_drawLayer = paper->ActiveLayer();
        paper->eventStrokeBegin5(*flow, pen, x0, y0, 1.0f, true);
        const int n = 40;
        for (int i = 1; i <= n; ++i) {
            const float t = float(i) / float(n);
            paper->eventStrokeAdd5(*flow, pen, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t,
                                   0.3f + 0.7f * t, nullptr, true);
        }
        sBox box;
        paper->eventStrokeEnd5(*flow, pen, nullptr, box, true);
    }
};

class FlowLazyTest : public PaperTest {};

TEST_F(FlowLazyTest, NoFlowImageUntilTheFirstStrokeAndTheSameDrawingAfter) {
    for (const bool transparent : {false, true}) {
        SCOPED_TRACE(transparent ? "transparent layer" : "white layer");
        SPenDoc lazy, made;
        ASSERT_TRUE(lazy.create(300, 200, transparent));
        ASSERT_TRUE(made.create(300, 200, transparent));
        EXPECT_FALSE(lazy.flow->imagesMade());
        // Reading the flow image makes it: the other document has it from the start.
        EXPECT_TRUE(made.flow->Image().isEnable());
        EXPECT_TRUE(made.flow->imagesMade());
        EXPECT_EQ(bytesOf(*lazy.paper->viewImage()), bytesOf(*made.paper->viewImage()));
        EXPECT_FALSE(lazy.flow->imagesMade());

        lazy.stroke(20, 30, 250, 170);
        made.stroke(20, 30, 250, 170);
        EXPECT_TRUE(lazy.flow->imagesMade());
        const CBlockVMTC& lazyLayer = *lazy.paper->getActiveLayerData()->imageTC;
        const CBlockVMTC& madeLayer = *made.paper->getActiveLayerData()->imageTC;
        EXPECT_GT(lazyLayer.getCommitCount(), 0);
        EXPECT_EQ(shoot(lazyLayer), shoot(madeLayer));
        EXPECT_EQ(bytesOf(*lazy.paper->viewImage()), bytesOf(*made.paper->viewImage()));
        EXPECT_EQ(bytesOf(lazy.flow->Image()), bytesOf(made.flow->Image()));
        EXPECT_EQ(bytesOf(lazy.flow->Alpha()), bytesOf(made.flow->Alpha()));

        // A second stroke over the first, with the flow image made in both.
        lazy.stroke(280, 20, 10, 190);
        made.stroke(280, 20, 10, 190);
        EXPECT_EQ(shoot(lazyLayer), shoot(madeLayer));
        EXPECT_EQ(bytesOf(*lazy.paper->viewImage()), bytesOf(*made.paper->viewImage()));
    }
}

TEST_F(FlowLazyTest, ALayerOfOneColourIsNotedAndMadeAsALoadWouldFillIt) {
    // The flow image takes the largest layer, 40 x 30; the smaller layer is loaded into its
    // corner and kEmptyColor fills the rest.
    sizePaper(40, 30);
    addLayer(40, 30);
    const int32_t small = addLayer(20, 10);
    struct SCase {
        const char* what;
        bool commit;  // a pixel written, so a block committed
        bool noted;   // the images wait to be made
    };
    const SCase cases[] = {{"one fill colour", false, true}, {"a committed block", true, false}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CBlockVMTC& img = *layer(small).imageTC;
        img.PixelFill(0x80112233u);
        if (c.commit) {
            ASSERT_TRUE(img.setPixel(19, 9, 0xFF445566u));
        }
        flow = std::make_unique<TFlowImage>(paper.get());
        owner.flow = flow.get();
        ASSERT_TRUE(paper->setFlow(flow.get(), small, false));
        EXPECT_EQ(flow->imagesMade(), !c.noted);
        EXPECT_EQ(flow->LayerIndex(), small);
        EXPECT_EQ(flow->ImageType(), fitActiveLayer);
        const TMTC& im = flow->Image();
        EXPECT_TRUE(flow->imagesMade());
        ASSERT_EQ(im.m_dwWidth, 40);
        ASSERT_EQ(im.m_dwHeight, 30);
        EXPECT_EQ(im.getColor(0, 0), 0x80112233u);
        EXPECT_EQ(im.getColor(19, 9), c.commit ? 0xFF445566u : 0x80112233u);
        EXPECT_EQ(im.getColor(20, 0), TFlowImage::kEmptyColor);   // right of the layer
        EXPECT_EQ(im.getColor(0, 10), TFlowImage::kEmptyColor);   // below it
        EXPECT_EQ(im.getColor(39, 29), TFlowImage::kEmptyColor);  // the far corner
        const std::vector<uint8_t> alpha = bytesOf(flow->Alpha());
        EXPECT_EQ(alpha.size(), 40u * 30u);
        EXPECT_EQ(std::vector<uint8_t>(alpha.size(), 0), alpha);
    }
}

TEST_F(FlowLazyTest, ARefreshOfTheNotedLayerMakesNothingAndAChangedLayerIsCopied) {
    sizePaper(64, 64);
    const int32_t idx = addLayer(64, 64);
    ASSERT_TRUE(paper->setFlow(flow.get(), idx, false));
    ASSERT_FALSE(flow->imagesMade());
    // The layer as the flow image notes it: refreshed, nothing is made.
    paper->RefreshFlow(flow.get(), idx, false);
    EXPECT_FALSE(flow->imagesMade());
    // A pixel written into the layer: the refresh makes the images and copies it.
    ASSERT_TRUE(layer(idx).imageTC->setPixel(5, 6, 0xFF010203u));
    paper->RefreshFlow(flow.get(), idx, false);
    EXPECT_TRUE(flow->imagesMade());
    EXPECT_EQ(flow->Image().getColor(5, 6), 0xFF010203u);
    EXPECT_EQ(flow->Image().getColor(6, 6), layer(idx).imageTC->getColor(6, 6));
}

}  // namespace
