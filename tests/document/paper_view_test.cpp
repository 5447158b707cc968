// The document's view through its own operations: a document composes, caches and shows
// itself at a reduced turned zoom and with the canvas hidden; thumbnails, layer transfers and
// the clipping getters forward to the layer list.

#include <gtest/gtest.h>

#include <cstdint>

#include "foundation/tmtc.h"
#include "foundation/tmtcglobals.h"
#include "paper_fixture.h"
#include "platform/bitmapsurface.h"

namespace {

constexpr int32_t kSide = 64;
constexpr uint32_t kLayerCol = 0xFF2040C0;

class PaperViewTest : public PaperTest {
  protected:
    void SetUp() override {
        PaperTest::SetUp();
        sizePaper(kSide, kSide);
        owner.client = sSize{40, 40};
        owner.smooth = true;
    }
    // A layer whose left half is col, the right half transparent.
    int32_t paintedLayer(uint32_t col, int32_t width) {
        const int32_t idx = addLayer(kSide, kSide);
        TMTC src(kSide, kSide);
        src.fillAll(0x00FFFFFF);
        src.fillBox(0, 0, width, kSide, col);
        EXPECT_TRUE(paper->bltToLayer(idx, src, 0, 0, 255));
        return idx;
    }
};

TEST_F(PaperViewTest, ComposesAndShowsAtHalfZoomTurned) {
    paintedLayer(kLayerCol, kSide);
    const int before = owner.invalidateCalls;
    paper->UpdateVRAM(false, true);
    EXPECT_GT(owner.invalidateCalls, before);
    // Onto the white canvas at opacity 255: the layer's colour, m_vram's alpha (0) kept.
    EXPECT_EQ(paper->m_vram->getColor(10, 50), 0x002040C0u);
    // The half cache averages four equal pixels.
    EXPECT_EQ(paper->zoom_vramCaches[1]->getColor(5, 5), 0x002040C0u);

    paper->SetZoomFraction(1, 2);
    paper->SetViewDegree(30);
    paper->SetViewRotPoint(32, 32);
    EXPECT_FALSE(paper->isZoomSimple());
    EXPECT_TRUE(paper->NeedAntiAliasing());
    EXPECT_EQ(paper->getUseZoomCacheIndex(), 1);
    ASSERT_TRUE(paper->makeRotVRAM2());
    ASSERT_EQ(paper->m_rotation->m_dwWidth, 40);
    EXPECT_EQ(paper->m_rotation->getColor(20, 20) & 0xFFFFFF, 0x2040C0u);
    // 28 window pixels from the centre are 56 paper pixels: outside the paper.
    EXPECT_EQ(paper->m_rotation->getColor(0, 0) & 0xFFFFFF, rotateBackColor() & 0xFFFFFF);

    platform::MemoryDeviceContext dc(40, 40, 0x01010101);
    paper->updateViewPart(dc, -5, -5, 100, 100);
    EXPECT_GT(dc.drawCalls(), 0);
    EXPECT_EQ(dc.pixel(20, 20) & 0xFFFFFF, 0x2040C0u);
    platform::MemoryDeviceContext all(40, 40, 0x01010101);
    paper->blitVRAM(&all);
    EXPECT_EQ(all.pixel(0, 0), paper->m_rotation->getColor(0, 0));
    EXPECT_EQ(all.pixel(20, 20), paper->m_rotation->getColor(20, 20));
}

TEST_F(PaperViewTest, CanvasHiddenAtZoomOneShowsTheBackgroundUnderTransparentPaper) {
    paintedLayer(kLayerCol, kSide / 2);
    paper->bVisCanvasCol = false;
    paper->UpdateVRAM(false, true);
    EXPECT_EQ(paper->m_vram->getColor(0, 0), kLayerCol);
    EXPECT_EQ(paper->m_vram->getColor(kSide - 1, 0), 0x00FFFFFFu);
    ASSERT_TRUE(paper->isZoomSimple());
    ASSERT_TRUE(paper->makeRotVRAM2());
    ASSERT_EQ(paper->m_mixTC->m_dwWidth, 40);
    EXPECT_EQ(paper->m_mixTC->getColor(0, 0), kLayerCol);
    // The right half of the window is transparent paper over white.
    EXPECT_EQ(paper->m_mixTC->getColor(39, 0), 0x00FFFFFFu);
    platform::MemoryDeviceContext dc(40, 40, 0x01010101);
    paper->blitVRAM(&dc);
    EXPECT_EQ(dc.pixel(0, 0), kLayerCol);
    // Drawing one part with the canvas shown copies that part only (the alpha the transparent
    // composition left stays under the canvas colour).
    paper->bVisCanvasCol = true;
    paper->UpdateVRAM(false, false);
    platform::MemoryDeviceContext part(40, 40, 0x01010101);
    paper->updateViewPart(part, 2, 3, 5, 7);
    EXPECT_EQ(part.pixel(2, 3), kLayerCol);
    EXPECT_EQ(part.pixel(4, 6), kLayerCol);
    EXPECT_EQ(part.pixel(5, 3), 0x01010101u);
    EXPECT_EQ(part.pixel(1, 3), 0x01010101u);
}

TEST_F(PaperViewTest, ThumbnailsFollowTheLayerAndTheComposedView) {
    const int32_t idx = paintedLayer(kLayerCol, kSide);
    paper->UpdateVRAM(false, false);
    ASSERT_TRUE(paper->m_preview->Resize(16, 16));
    const int calls = app.tool.updateLayerListCalls;
    paper->PreviewRefresh(false, idx, sBox{0, 0, 1, 1});
    EXPECT_EQ(app.tool.updateLayerListCalls, calls + 1);
    EXPECT_EQ(app.tool.lastLayerListIndex, idx);
    // A 1 x 1 box still refreshes one pixel of each thumbnail.
    EXPECT_EQ(layer(idx).previewTC->getColor(0, 0), kLayerCol);
    EXPECT_EQ(paper->m_preview->getColor(0, 0), 0x002040C0u);
    owner.playing = true;
    paper->PreviewRefresh(false, idx);
    EXPECT_EQ(app.tool.updateLayerListCalls, calls + 1);
    EXPECT_EQ(paper->m_preview->getColor(15, 15), 0x002040C0u);
    EXPECT_FALSE(paper->updatePreview(5));
}

TEST_F(PaperViewTest, LayerTransfersAndClippingGetters) {
    const int32_t base = paintedLayer(kLayerCol, kSide);
    const int32_t clip = paintedLayer(0xFF00FF00, kSide);
    layer(clip).underLyrClip = true;
    EXPECT_EQ(paper->getClippingLayerCount(base), 1);
    EXPECT_TRUE(paper->isClippingLayer(clip));
    EXPECT_TRUE(paper->isClippingGroup(clip));
    tblLyrGrpAttr t{};
    EXPECT_EQ(paper->updtGrpLyrTbl(base, t), 255);
    ASSERT_TRUE(paper->updateClippingImage(base, sBox{0, 0, 4, 4}));
    EXPECT_EQ(paper->clipTempTC->getColor(1, 1), 0xFF00FF00u);

    TMTC src(4, 4);
    src.fillAll(0xFF112233);
    EXPECT_TRUE(paper->bltToLayer(base, src, 2, 3, 255));
    EXPECT_FALSE(paper->bltToLayer(7, src, 2, 3, 255));
    TMTC dst(kSide, kSide);
    EXPECT_TRUE(paper->bltFromLayer(dst, base, 0, 0, 255, false));
    EXPECT_EQ(dst.getColor(2, 3), 0xFF112233u);
    EXPECT_EQ(dst.getColor(6, 3), kLayerCol);
    TMTC part(8, 8);
    part.fillAll(0);
    sPos at{1, 1};
    sBox from{2, 3, 2, 2};
    EXPECT_TRUE(paper->bltFromLayer(part, base, at, from, 255, false));
    EXPECT_EQ(part.getColor(1, 1), 0xFF112233u);
    EXPECT_EQ(part.getColor(3, 3), 0u);
}

}  // namespace
