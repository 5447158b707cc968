// The lazy view mode of a document no window shows: a changed box of the view is only
// remembered, and composed, with the bytes an at-once composition gives, when anything reads or
// writes the view; a dithering layer or a zoom level in use brings back the composition at once.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/tmtc.h"
#include "paper_fixture.h"

namespace {

constexpr int32_t kSide = 64;
constexpr uint32_t kLayerCol = 0xFF2040C0;
// What the composed view held before: no composition writes it.
constexpr uint32_t kStale = 0x12345678;
// The blue layer put opaque over the canvas colour: its colour, and the alpha the pixel had
// (the canvas composition keeps it).
constexpr uint32_t kComposed = 0x122040C0;

class PaperLazyViewTest : public PaperTest {
  protected:
    void SetUp() override {
        PaperTest::SetUp();
        sizePaper(kSide, kSide);
        owner.client = sSize{40, 40};
        idx = addLayer(kSide, kSide);
        TMTC src(kSide, kSide);
        src.fillAll(kLayerCol);
        ASSERT_TRUE(paper->bltToLayer(idx, src, 0, 0, 255));
        paper->setLazyView(true);
        raw().fillAll(kStale);
    }
    // The composed image as it stands, nothing composed for the reading.
    TMTC& raw() { return *paper->images().m_vram; }
    size_t pending() const { return paper->images().pendingView.count(); }
    std::vector<uint32_t> pixels() {
        std::vector<uint32_t> v;
        for (int32_t y = 0; y < kSide; ++y)
            for (int32_t x = 0; x < kSide; ++x) v.push_back(raw().getColor(x, y));
        return v;
    }
    int32_t idx = -1;
};

TEST_F(PaperLazyViewTest, ABoxIsComposedWhenTheViewIsReadAsAtOnce) {
    paper->UpdateVRAMPart(sBox{4, 4, 20, 10}, true, true);
    paper->UpdateVRAMPart(sBox{10, 8, 20, 20}, true, true);
    // A box partly off the paper keeps its part on it.
    paper->UpdateVRAMPart(sBox{-5, 50, 10, 30}, true, true);
    EXPECT_EQ(raw().getColor(5, 5), kStale);
    EXPECT_GE(pending(), 3u);
    ASSERT_EQ(paper->viewImage(), &raw());
    EXPECT_EQ(pending(), 0u);
    const std::vector<uint32_t> lazy = pixels();
    // The same boxes composed at once, in a view of the same stale pixels.
    paper->setLazyView(false);
    raw().fillAll(kStale);
    paper->UpdateVRAMPart(sBox{4, 4, 20, 10}, true, true);
    paper->UpdateVRAMPart(sBox{10, 8, 20, 20}, true, true);
    paper->UpdateVRAMPart(sBox{-5, 50, 10, 30}, true, true);
    EXPECT_EQ(lazy, pixels());
    // Only the boxes were composed.
    EXPECT_EQ(lazy[5 * kSide + 5], kComposed);
    EXPECT_EQ(lazy[40 * kSide + 40], kStale);
    EXPECT_EQ(lazy[60 * kSide + 2], kComposed);
}

TEST_F(PaperLazyViewTest, EveryReaderAndWriterOfTheViewComposesFirst) {
    const sBox box{0, 0, 16, 16};
    struct Case {
        const char* name;
        std::function<void()> use;
    };
    const std::vector<Case> cases = {
        {"the view image", [&] { paper->viewImage(); }},
        {"a zoom cache level", [&] { paper->zoomCacheLevel(1); }},
        {"the window image", [&] { paper->makeRotVRAM2(); }},
        {"the thumbnail",
         [&] {
             ASSERT_TRUE(paper->images().m_preview->Resize(16, 16));
             paper->PreviewRefresh(true, idx, sBox{0, 0, 4, 4});
         }},
        {"the clipping image", [&] { paper->updateClippingImage(idx, box); }},
        {"the grid",
         [&] {
             paper->SetGrid(true, 8, 8, false);
             paper->showGrid(box);
         }},
        {"leaving the mode", [&] { paper->setLazyView(false); }},
    };
    for (const Case& c : cases) {
        paper->setLazyView(true);
        paper->clearZoomCache();
        ASSERT_TRUE(paper->resizeZoomCache(kSide, kSide));
        raw().fillAll(kStale);
        paper->UpdateVRAMPart(box, true, true);
        ASSERT_EQ(raw().getColor(3, 3), kStale) << c.name;
        c.use();
        EXPECT_EQ(pending(), 0u) << c.name;
        EXPECT_EQ(raw().getColor(3, 3), kComposed) << c.name;
        EXPECT_EQ(raw().getColor(30, 30), kStale) << c.name;
    }
}

TEST_F(PaperLazyViewTest, ADitheringLayerOrAZoomLevelInUseComposesAtOnce) {
    const sBox box{0, 0, 16, 16};
    paper->UpdateVRAMPart(sBox{20, 20, 4, 4}, true, true);
    layer(idx).ditherEnable = true;
    paper->UpdateVRAMPart(box, true, true);
    // What waited went first, then the box.
    EXPECT_EQ(pending(), 0u);
    EXPECT_EQ(raw().getColor(21, 21), kComposed);
    EXPECT_NE(raw().getColor(3, 3), kStale);

    layer(idx).ditherEnable = false;
    raw().fillAll(kStale);
    ASSERT_NE(paper->zoomCacheLevel(0), nullptr);
    paper->UpdateVRAMPart(box, true, true);
    EXPECT_EQ(pending(), 0u);
    EXPECT_EQ(raw().getColor(3, 3), kComposed);
}

TEST_F(PaperLazyViewTest, ADocumentWindowComposesAtOnce) {
    paper->setLazyView(false);
    raw().fillAll(kStale);
    paper->UpdateVRAMPart(sBox{0, 0, 8, 8}, true, true);
    EXPECT_EQ(pending(), 0u);
    EXPECT_EQ(raw().getColor(3, 3), kComposed);
}

}  // namespace
