// Creating and editing layers through the document, its memory figures, the active layer and
// the flow image kept in step with it, and the refreshes that carry a change to the view.

#include <gtest/gtest.h>

#include <cstdint>

#include "document/image/blockvmtc.h"
#include "document/image/layermodetable.h"
#include "paper_fixture.h"

namespace {

constexpr int32_t kSide = 64;

class PaperLayerTest : public PaperTest {
  protected:
    void SetUp() override {
        PaperTest::SetUp();
        sizePaper(kSide, kSide);
    }
};

TEST_F(PaperLayerTest, CreateLayerTakesTheGroupLevelOfTheLayerBelow) {
    // Layers with levels 0, 1, 2 from the bottom.
    for (int32_t i = 0; i < 3; ++i) {
        ASSERT_EQ(paper->CreateLayer(i, 32, 16, LM_STD, 200, true), i);
        layer(i).setGroupLevel(i);
    }
    struct Case {
        int32_t idx;
        int32_t index;  // where it lands
        int32_t level;
    };
    // In turn: at 2 the level of layer 1 (1); past the end the level of the top layer (2); at 0
    // always level 0.
    const Case cases[] = {{2, 2, 1}, {9, 4, 2}, {0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.idx);
        const int32_t got = paper->CreateLayer(c.idx, 8, 8, LM_MUL, 255, false);
        ASSERT_EQ(got, c.index);
        EXPECT_EQ(layer(got).groupLevel, c.level);
        EXPECT_FALSE(layer(got).hasUndo());  // the current draw procedure: no own undo
    }
    EXPECT_EQ(paper->getLayerCount(), 6);
    // The bottom layer made first keeps its size, opacity and visibility.
    const CLayerData& first = layer(1);
    EXPECT_EQ(first.groupLevel, 0);
    EXPECT_EQ(first.imageTC->width(), 32);
    EXPECT_EQ(first.imageTC->height(), 16);
    EXPECT_EQ(first.trans, 200);
    EXPECT_TRUE(first.visible);
    // The short form takes the paper size.
    const int32_t p = paper->CreateLayer(0, LM_STD, 255, true);
    EXPECT_EQ(layer(p).imageTC->width(), kSide);
    EXPECT_EQ(layer(p).imageTC->height(), kSide);
    EXPECT_LT(paper->CreateLayer(-1, 8, 8, LM_STD, 255, true), 0);
    // An index from a file at the bottom of the range is refused like -1 (nothing is
    // computed below it).
    EXPECT_LT(paper->CreateLayer(INT32_MIN, 8, 8, LM_STD, 255, true), 0);
}

TEST_F(PaperLayerTest, DeleteCopyAndClear) {
    const int32_t a = addLayer(kSide, kSide);
    const int32_t b = addLayer(kSide, kSide, LM_MUL);
    layer(a).title = "雲";
    ASSERT_TRUE(layer(a).imageTC->setPixel(5, 6, 0xFF123456u));
    ASSERT_TRUE(layer(a).imageTC->setPixel(30, 30, 0x80ABCDEFu));
    EXPECT_TRUE(paper->CopyLayer(a, b));
    EXPECT_EQ(layer(b).title, "雲");
    EXPECT_EQ(layer(b).imageTC->getColor(5, 6), 0xFF123456u);
    EXPECT_FALSE(paper->CopyLayer(a, 5));

    // The box back to the mode's fill colour, alpha kept; outside the box unchanged.
    const uint32_t bg = getLayerModeBgColor(LM_STD) & 0x00FFFFFFu;
    EXPECT_TRUE(paper->ClearLayer(a, sBox{0, 0, 10, 10}));
    EXPECT_EQ(layer(a).imageTC->getColor(5, 6), 0xFF000000u | bg);
    EXPECT_EQ(layer(a).imageTC->getColor(30, 30), 0x80ABCDEFu);
    EXPECT_FALSE(paper->ClearLayer(7, sBox{0, 0, 1, 1}));

    EXPECT_TRUE(paper->DeleteLayer(a));
    EXPECT_EQ(paper->getLayerCount(), 1);
    EXPECT_EQ(layer(0).title, "雲");  // the copy moved down
    EXPECT_FALSE(paper->DeleteLayer(3));
}

TEST_F(PaperLayerTest, PreviewResizedToTheListSize) {
    paper->layerMngr()->setPaperSize(kSide, kSide / 2);
    const int32_t idx = addLayer(kSide, kSide / 2);
    sizes.setLayerPreviewMax(16);
    ASSERT_TRUE(paper->ResizePreview(idx));
    // The aspect of the 64 x 32 view kept inside 16 x 16.
    EXPECT_EQ(layer(idx).previewTC->m_dwWidth, 16);
    EXPECT_EQ(layer(idx).previewTC->m_dwHeight, 8);
    EXPECT_FALSE(paper->ResizePreview(idx + 1));
}

TEST_F(PaperLayerTest, UsedMemoryAddsItsParts) {
    addLayer(kSide, kSide);
    ASSERT_TRUE(layer(0).imageTC->setPixel(3, 3, 0xFF000000u));
    ASSERT_TRUE(paper->UndoStock(0, udcnImageAll));
    ASSERT_TRUE(paper->images().m_rotation->Resize(10, 10));
    uint64_t lay = 0, undo = 0;
    const uint64_t total = paper->UsedMemory(lay, undo);
    EXPECT_EQ(lay, paper->layerMngr()->calcMemSize());
    EXPECT_EQ(undo, paper->undoMngrEx()->getUsedMemSize());
    EXPECT_GT(undo, 0u);
    // Nine bytes for each of the 64 x 64 view pixels, 400 bytes of the 10 x 10 window image,
    // no mix image.
    EXPECT_EQ(total, 9u * 64 * 64 + lay + 400 + paper->maskMngr()->calcMemSize() + undo);
}

TEST_F(PaperLayerTest, ActiveLayerLoadsTheFlowAndTellsThePen) {
    addLayer(kSide, kSide);
    const int32_t top = addLayer(kSide, kSide);
    layer(top).maskProtected = true;
    ASSERT_TRUE(layer(top).imageTC->setPixel(1, 2, 0xFF445566u));
    const int viewCalls = app.tool.updateLayerViewCalls;
    EXPECT_FALSE(paper->setActiveLayer(flow.get(), 2));
    paper->EventLayerActive(flow.get(), -1);
    EXPECT_EQ(app.tool.updateLayerViewCalls, viewCalls);
    EXPECT_EQ(app.tool.updateMaskViewCalls, 0);

    paper->EventLayerActive(flow.get(), top);
    EXPECT_EQ(paper->ActiveLayer(), top);
    EXPECT_TRUE(app.stroke.maskProtection);
    EXPECT_EQ(flow->LayerIndex(), top);
    EXPECT_EQ(flow->Image().getColor(1, 2), 0xFF445566u);
    EXPECT_EQ(app.tool.updateLayerViewCalls, viewCalls + 1);
    EXPECT_EQ(app.tool.updateMaskViewCalls, 1);
    // Already loaded: the flow is refreshed from the layer all the same.
    flow->Image().fillBox(1, 2, 1, 1, 0u);
    EXPECT_TRUE(paper->setActiveLayer(flow.get(), top));
    EXPECT_EQ(flow->Image().getColor(1, 2), 0xFF445566u);
    EXPECT_EQ(flow->ImageType(), fitActiveLayer);
    // Without a flow only the current layer and the pen change.
    EXPECT_TRUE(paper->setActiveLayer(nullptr, 0));
    EXPECT_EQ(paper->ActiveLayer(), 0);
    EXPECT_FALSE(app.stroke.maskProtection);
}

TEST_F(PaperLayerTest, RefreshFlowBothWaysOverARectangle) {
    const int32_t idx = addLayer(kSide, kSide);
    ASSERT_TRUE(paper->setActiveLayer(flow.get(), idx));
    flow->Image().fillBox(0, 0, kSide, kSide, 0xFF0000FFu);
    flow->Alpha().fillBox(0, 0, kSide, kSide, 200);
    const sRect r{4, 4, 8, 8};
    paper->RefreshFlow(flow.get(), idx, &r, true);
    EXPECT_EQ(layer(idx).imageTC->getColor(4, 4), 0xFF0000FFu);
    EXPECT_EQ(layer(idx).imageTC->getColor(7, 7), 0xFF0000FFu);
    EXPECT_NE(layer(idx).imageTC->getColor(8, 8), 0xFF0000FFu);
    EXPECT_NE(layer(idx).imageTC->getColor(3, 4), 0xFF0000FFu);
    EXPECT_EQ(flow->Alpha().PixelGet(0, 0), 0);
    // The layer back into the flow, over the whole image.
    paper->RefreshFlow(flow.get(), idx, false);
    EXPECT_EQ(flow->Image().getColor(5, 5), 0xFF0000FFu);
    EXPECT_EQ(flow->Image().getColor(20, 20), layer(idx).imageTC->getColor(20, 20));
    EXPECT_EQ(flow->ImageType(), fitActiveLayer);
}

TEST_F(PaperLayerTest, DispatchViewDrawsTheRectangleAndTheListEntry) {
    addLayer(kSide, kSide);
    const int32_t idx = addLayer(kSide, kSide);
    ASSERT_TRUE(paper->setActiveLayer(flow.get(), 0));
    paper->dispatchView(idx, sRect{1, 2, 30, 40});
    EXPECT_EQ(owner.updateViewPartCalls, 1);
    EXPECT_EQ(owner.lastViewPart.x0, 1);
    EXPECT_EQ(owner.lastViewPart.y1, 40);
    EXPECT_EQ(app.tool.lastLayerListIndex, idx);
    const int listCalls = app.tool.updateLayerListCalls;
    // The whole form; the active layer's list entry is left alone.
    paper->dispatchView(0);
    EXPECT_EQ(owner.updateViewPartCalls, 2);
    EXPECT_EQ(owner.lastViewPart.x1, kSide);
    EXPECT_EQ(owner.lastViewPart.y1, kSide);
    EXPECT_EQ(app.tool.updateLayerListCalls, listCalls + 1);  // the layer thumbnail only
}

TEST_F(PaperLayerTest, DispatchViewFastOnlyWhereTheLayerHasContent) {
    addLayer(kSide, kSide);
    const int32_t idx = addLayer(kSide, kSide);
    ASSERT_TRUE(paper->setActiveLayer(flow.get(), 0));
    int listCalls = app.tool.updateLayerListCalls;
    // Nothing changed: only the list entry of the inactive layer.
    paper->dispatchViewFast(idx, nullptr, true);
    EXPECT_EQ(owner.updateViewPartCalls, 0);
    EXPECT_EQ(app.tool.updateLayerListCalls, listCalls + 1);
    EXPECT_EQ(app.tool.lastLayerListIndex, idx);

    // Content in the block (32..63, 0..31) of a layer whose view position is (10, 20): paper
    // rectangle (22, -20, 54, 12), clipped to (22, 0, 54, 12).
    layer(idx).viewPos = TPoint{10, 20};
    ASSERT_TRUE(layer(idx).imageTC->setPixel(40, 5, 0xFF000000u));
    paper->dispatchViewFast(idx, nullptr, false);
    ASSERT_EQ(owner.updateViewPartCalls, 1);
    EXPECT_EQ(owner.lastViewPart.x0, 22);
    EXPECT_EQ(owner.lastViewPart.y0, 0);
    EXPECT_EQ(owner.lastViewPart.x1, 54);
    EXPECT_EQ(owner.lastViewPart.y1, 12);
    // Limited by r; a rectangle outside r draws nothing.
    const sRect r{0, 0, 30, 5};
    paper->dispatchViewFast(idx, &r, false);
    EXPECT_EQ(owner.lastViewPart.x1, 30);
    EXPECT_EQ(owner.lastViewPart.y1, 5);
    const sRect away{0, 40, 10, 50};
    paper->dispatchViewFast(idx, &away, false);
    EXPECT_EQ(owner.updateViewPartCalls, 2);
}

TEST_F(PaperLayerTest, RefreshViewWritesTheFlowAndRecomposesThePaperBox) {
    const int32_t idx = addLayer(kSide, kSide);
    ASSERT_TRUE(paper->setActiveLayer(flow.get(), idx));
    layer(idx).viewPos = TPoint{10, 20};
    paper->UpdateVRAM(false, false);
    const uint32_t before = paper->viewImage()->getColor(0, 0);
    flow->Image().fillBox(10, 20, 4, 4, 0xFF0000FFu);
    const int inval = owner.invalidateCalls;
    paper->refreshView(flow.get(), idx, sBox{10, 20, 4, 4}, true);
    EXPECT_EQ(layer(idx).imageTC->getColor(10, 20), 0xFF0000FFu);
    // Layer pixel (10, 20) is paper pixel (0, 0).
    EXPECT_NE(paper->viewImage()->getColor(0, 0), before);
    EXPECT_EQ(paper->viewImage()->getColor(0, 0) & 0x00FFFFFFu, 0x000000FFu);
    EXPECT_GT(owner.invalidateCalls, inval);
    EXPECT_EQ(app.tool.updateMaskViewCalls, 1);  // from refreshView, not setActiveLayer
}

}  // namespace
