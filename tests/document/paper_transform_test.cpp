// The document's free transform: the selection, the layer and both moved by keys, the bytes
// each records, its undo and redo bit for bit, the playback of the recorded corners, and the
// starts that find nothing to transform.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "document/image/blockvmtc.h"
#include "document/masks/maskdata.h"
#include "paper_fixture.h"
#include "tests/events/recorder_fakes.h"

namespace {

using rectest::B;

constexpr uint32_t kClear = CBlockVMTC::kInitColor;

// The content pixel (x, y) of the test layer.
uint32_t content(int32_t x, int32_t y) {
    return 0xFF000000u | uint32_t(x * 16) | (uint32_t(y * 16) << 8) | 0x550000u;
}

// The body of a transform event: the four corners, the simple flag and a zero byte.
B transformBody(const sFPos (&c)[4], bool simple) {
    B b;
    for (const sFPos& p : c) b.f32(p.x).f32(p.y);
    return b.u8(simple ? 1 : 0).u8(0);
}

class PaperTransformTest : public PaperTest {
  protected:
    void SetUp() override {
        PaperTest::SetUp();
        sizePaper(16, 16);
        addLayer(16, 16);
        paper->layerMngr()->setCurIndex(0);
        flow->changeSize(false);
        // Content on (4, 4)-(8, 7).
        for (int32_t y = 4; y < 7; ++y)
            for (int32_t x = 4; x < 8; ++x)
                ASSERT_TRUE(layer(0).imageTC->setPixel(x, y, content(x, y)));
    }
    // The current mask made 16 x 16 with 255 on the box.
    void selectBox(const sBox& b) {
        CMaskData* md = paper->maskMngr()->getMask(0);
        ASSERT_TRUE(md->createMask(16, 16));
        sBox box = b;
        ASSERT_TRUE(md->maskTC->fillArea(box, 255));
        paper->maskMngr()->setCurIndex(0);
    }
    // The current mask's values and position.
    std::vector<uint32_t> maskShot() const {
        const CMaskData* md = paper->getActiveMaskData();
        std::vector<uint32_t> v{uint32_t(md->viewPos.X), uint32_t(md->viewPos.Y)};
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < 16; ++x) v.push_back(md->maskTC->pixelGet2(x, y));
        return v;
    }
    // A 16 x 16 layer image of pixel(x, y), with its size in front as shoot gives it.
    template <class F>
    static std::vector<uint32_t> expectedImage(F pixel) {
        std::vector<uint32_t> v{16, 16};
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < 16; ++x) v.push_back(pixel(x, y));
        return v;
    }
    // 16 x 16 mask values 255 inside the box, with the position (0, 0) in front.
    static std::vector<uint32_t> expectedMask(const sRect& r) {
        std::vector<uint32_t> v{0, 0};
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < 16; ++x)
                v.push_back(x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1 ? 255u : 0u);
        return v;
    }
};

TEST_F(PaperTransformTest, ALayerMovedByKeysIsRecordedUndoneRedoneAndReplayed) {
    const std::vector<uint32_t> before = shoot(*layer(0).imageTC);
    ASSERT_TRUE(paper->doLayerTransform());
    EXPECT_EQ(app.tool.transPopupCalls, 1);
    // The frame is drawn over the window's view.
    EXPECT_GT(owner.xorCalls, 0);
    // The frame lies on the content (4, 4)-(8, 7): its anchor at the centre (6, 5.5).
    EXPECT_EQ(app.tool.transDatX, 6.0f);
    EXPECT_EQ(app.tool.transDatY, 5.5f);
    const uint32_t from = eventMark();
    paper->doTransformKeyMove({2, 3});
    EXPECT_EQ(app.tool.transDatX, 8.0f);
    EXPECT_EQ(app.tool.transDatY, 8.5f);
    EXPECT_TRUE(eventsSince(from).empty());
    paper->doTransformEnd(true);
    EXPECT_EQ(paper->freeTransformer(), nullptr);
    const sFPos corners[4] = {{6, 7}, {10, 7}, {10, 10}, {6, 10}};
    expectOneEvent(from, 4, 56, transformBody(corners, true));
    // The content moved by whole pixels to (6, 7)-(10, 10); where it was is transparent.
    const std::vector<uint32_t> after = expectedImage([](int32_t x, int32_t y) {
        return x >= 6 && x < 10 && y >= 7 && y < 10 ? content(x - 2, y - 3) : kClear;
    });
    EXPECT_EQ(shoot(*layer(0).imageTC), after);

    ASSERT_TRUE(undoStep());
    EXPECT_EQ(shoot(*layer(0).imageTC), before);
    ASSERT_TRUE(redoStep());
    EXPECT_EQ(shoot(*layer(0).imageTC), after);
    ASSERT_TRUE(undoStep());
    // Playback of the recorded corners gives the same layer and records nothing.
    const uint32_t replayFrom = eventMark();
    paper->eventFreeTransform(corners[0], corners[1], corners[2], corners[3], true, 56);
    EXPECT_EQ(shoot(*layer(0).imageTC), after);
    EXPECT_TRUE(eventsSince(replayFrom).empty());
}

TEST_F(PaperTransformTest, APointerDragInsideTheFrameMovesTheLayer) {
    // A frame large enough to be grabbed between its markers: content on (8, 8)-(56, 56) of a
    // 64 x 64 paper, its corner pixel marked.
    sizePaper(64, 64);
    const int32_t idx = addLayer(64, 64);
    paper->layerMngr()->setCurIndex(idx);
    flow->changeSize(false);
    TMTC fill(48, 48);
    fill.fillAll(0xFF203040u);
    ASSERT_TRUE(paper->bltToLayer(idx, fill, 8, 8, 255));
    ASSERT_TRUE(layer(idx).imageTC->setPixel(8, 8, 0xFF0000FFu));
    // Window points lie 10 pixels right and 20 down from their paper points.
    owner.canvasOfs = {10, 20};
    ASSERT_TRUE(paper->doLayerTransform());
    // Paper (20, 20) lies inside the frame, more than 10 pixels from every marker: a move.
    paper->doTransformDragStart({30, 40});
    EXPECT_EQ(paper->freeTransformer()->transformType(), kTransMove);
    paper->doTransformDrag({32, 43}, 2, 3);
    paper->doTransformDragEnd();
    // The window redraws the rounded bounds of the shown frame, (10, 11)-(58, 59).
    EXPECT_EQ(owner.vramCacheRedraws, 1);
    EXPECT_EQ(owner.lastVramCacheBox.x, 10);
    EXPECT_EQ(owner.lastVramCacheBox.y, 11);
    EXPECT_EQ(owner.lastVramCacheBox.w, 48);
    EXPECT_EQ(owner.lastVramCacheBox.h, 48);
    const uint32_t from = eventMark();
    paper->doTransformEnd(true);
    const sFPos corners[4] = {{10, 11}, {58, 11}, {58, 59}, {10, 59}};
    expectOneEvent(from, 4, 56, transformBody(corners, true));
    EXPECT_EQ(layer(idx).imageTC->getColor(10, 11), 0xFF0000FFu);
    EXPECT_EQ(layer(idx).imageTC->getColor(57, 58), 0xFF203040u);
    EXPECT_EQ(layer(idx).imageTC->getColor(8, 8), kClear);
}

TEST_F(PaperTransformTest, ASelectionMovedByKeysIsRecordedUndoneRedoneAndReplayed) {
    selectBox({4, 4, 4, 3});
    const std::vector<uint32_t> image = shoot(*layer(0).imageTC);
    const std::vector<uint32_t> before = maskShot();
    ASSERT_TRUE(paper->doSelectTransform());
    const uint32_t from = eventMark();
    paper->doTransformKeyMove({1, 0});
    paper->doTransformEnd(true);
    const sFPos corners[4] = {{5, 4}, {9, 4}, {9, 7}, {5, 7}};
    expectOneEvent(from, 10, 32, transformBody(corners, true));
    const std::vector<uint32_t> after = expectedMask({5, 4, 9, 7});
    EXPECT_EQ(maskShot(), after);
    // The layer is not touched.
    EXPECT_EQ(shoot(*layer(0).imageTC), image);

    ASSERT_TRUE(undoStep());
    EXPECT_EQ(maskShot(), before);
    ASSERT_TRUE(redoStep());
    EXPECT_EQ(maskShot(), after);
    ASSERT_TRUE(undoStep());
    paper->eventFreeTransform(corners[0], corners[1], corners[2], corners[3], true, 32);
    EXPECT_EQ(maskShot(), after);
    EXPECT_EQ(shoot(*layer(0).imageTC), image);
}

TEST_F(PaperTransformTest, TheLayerAndItsSelectionMovedTogether) {
    // The selection covers the left half of the content, (4, 4)-(6, 7).
    selectBox({4, 4, 2, 3});
    const std::vector<uint32_t> beforeImage = shoot(*layer(0).imageTC);
    const std::vector<uint32_t> beforeMask = maskShot();
    ASSERT_TRUE(paper->doLayerTransform());
    const uint32_t from = eventMark();
    paper->doTransformKeyMove({2, 3});
    paper->doTransformEnd(true);
    const sFPos corners[4] = {{6, 7}, {8, 7}, {8, 10}, {6, 10}};
    expectOneEvent(from, 4, 57, transformBody(corners, true));
    // The selected pixels moved to (6, 7)-(8, 10) and left their colour at alpha 0; the right
    // half of the content stays.
    const std::vector<uint32_t> afterImage = expectedImage([](int32_t x, int32_t y) {
        if (x >= 6 && x < 8 && y >= 7 && y < 10) return content(x - 2, y - 3);
        if (x >= 4 && x < 6 && y >= 4 && y < 7) return content(x, y) & 0x00FFFFFFu;
        if (x >= 6 && x < 8 && y >= 4 && y < 7) return content(x, y);
        return kClear;
    });
    const std::vector<uint32_t> afterMask = expectedMask({6, 7, 8, 10});
    EXPECT_EQ(shoot(*layer(0).imageTC), afterImage);
    EXPECT_EQ(maskShot(), afterMask);

    ASSERT_TRUE(undoStep());
    EXPECT_EQ(shoot(*layer(0).imageTC), beforeImage);
    EXPECT_EQ(maskShot(), beforeMask);
    ASSERT_TRUE(redoStep());
    EXPECT_EQ(shoot(*layer(0).imageTC), afterImage);
    EXPECT_EQ(maskShot(), afterMask);
    ASSERT_TRUE(undoStep());
    paper->eventFreeTransform(corners[0], corners[1], corners[2], corners[3], true, 57);
    EXPECT_EQ(shoot(*layer(0).imageTC), afterImage);
    EXPECT_EQ(maskShot(), afterMask);
}

// The mask a transform's undo puts back is the mask as it was, its id too: the selection's
// own older record finds it by that id and undoes the selection after the transform.
TEST_F(PaperTransformTest, UndoneTransformsGiveTheMaskBackToItsOlderRecords) {
    profile.undoMax = 20;
    paper->undoMngrEx()->changeLimit(20, 20);
    for (const bool withLayer : {false, true}) {
        SCOPED_TRACE(withLayer);
        const std::vector<uint32_t> image = shoot(*layer(0).imageTC);
        const int32_t steps = paper->undoMngrEx()->getUndoCnt();
        ASSERT_TRUE(paper->eventSelectAll(flow.get(), 0, true));
        const std::vector<uint32_t> selected = maskShot();
        ASSERT_TRUE(withLayer ? paper->doLayerTransform() : paper->doSelectTransform());
        paper->doTransformKeyMove({2, 1});
        paper->doTransformEnd(true);
        ASSERT_EQ(paper->undoMngrEx()->getUndoCnt(), steps + 2);
        ASSERT_TRUE(undoStep());
        EXPECT_EQ(maskShot(), selected);
        ASSERT_TRUE(undoStep());
        EXPECT_EQ(paper->undoMngrEx()->getUndoCnt(), steps);
        EXPECT_FALSE(paper->getActiveMaskData()->hasMask());
        EXPECT_EQ(shoot(*layer(0).imageTC), image);
    }
}

// A mask made from the layer is referred to by its record as that mask: a transform's undo
// gives the mask its content back in place, so that the older record still finds it.
TEST_F(PaperTransformTest, AMaskMadeFromTheLayerIsStillThereForItsRecord) {
    for (const bool withLayer : {false, true}) {
        SCOPED_TRACE(withLayer);
        const int32_t masks = paper->getMaskCount();
        ASSERT_TRUE(paper->eventSelectFromLayer(flow.get(), 0, -1, mlcMask, matNew, true));
        ASSERT_EQ(paper->getMaskCount(), masks + 1);
        ASSERT_TRUE(withLayer ? paper->doLayerTransform() : paper->doSelectTransform());
        paper->doTransformKeyMove({1, 2});
        paper->doTransformEnd(true);
        ASSERT_TRUE(undoStep());
        ASSERT_TRUE(undoStep());
        EXPECT_EQ(paper->getMaskCount(), masks);
    }
}

// A selection with nothing in it is not lifted: the layer moves alone and the mask keeps its
// place, which nothing would record or undo.
TEST_F(PaperTransformTest, AnEmptySelectionKeepsItsPlaceWhenTheLayerMoves) {
    CMaskData* md = paper->maskMngr()->getMask(0);
    ASSERT_TRUE(md->createMask(16, 20));
    md->viewPos = {0, 4};
    paper->maskMngr()->setCurIndex(0);
    ASSERT_TRUE(paper->doLayerTransform());
    EXPECT_FALSE(paper->freeTransformer()->isTransformSelect());
    paper->doTransformKeyMove({2, 0});
    paper->doTransformEnd(true);
    EXPECT_EQ(md->viewPos.X, 0);
    EXPECT_EQ(md->viewPos.Y, 4);
    EXPECT_EQ(layer(0).imageTC->getColor(6, 4), content(4, 4));
}

TEST_F(PaperTransformTest, StartsWithNothingToTransformAndEndsWithoutAChange) {
    const std::vector<uint32_t> image = shoot(*layer(0).imageTC);
    // Ended without a change: cancelled, nothing recorded.
    ASSERT_TRUE(paper->doLayerTransform());
    uint32_t from = eventMark();
    paper->doTransformEnd(true);
    EXPECT_EQ(paper->freeTransformer(), nullptr);
    EXPECT_TRUE(eventsSince(from).empty());
    EXPECT_EQ(shoot(*layer(0).imageTC), image);
    // A code that is no transform changes nothing.
    paper->eventFreeTransform({0, 0}, {4, 0}, {4, 4}, {0, 4}, true, 40);
    EXPECT_EQ(shoot(*layer(0).imageTC), image);

    // An empty layer without a selection: the warning dialog, no controller.
    ASSERT_TRUE(paper->EventLayerClear(flow.get(), 0, false));
    from = eventMark();
    EXPECT_FALSE(paper->canLayerTransform());
    EXPECT_FALSE(paper->doLayerTransform());
    EXPECT_EQ(paper->freeTransformer(), nullptr);
    EXPECT_EQ(warnings.count, 1);
    EXPECT_EQ(warnings.last, "レイヤー内に何も含まれていないため変形できません。");
    EXPECT_EQ(warnings.captions.back(), "警告 (MERVANE Pensora VEX)");
    EXPECT_TRUE(eventsSince(from).empty());
    // With a selection that has content, the selection alone is transformed.
    selectBox({2, 2, 3, 3});
    ASSERT_TRUE(paper->doLayerTransform());
    EXPECT_TRUE(paper->freeTransformer()->isTransformSelect());
    EXPECT_FALSE(paper->freeTransformer()->isTransformImage());
    EXPECT_EQ(warnings.count, 1);
    paper->doTransformEnd(false);
    EXPECT_EQ(maskShot(), expectedMask({2, 2, 5, 5}));
}

TEST_F(PaperTransformTest, TheLayerMustMeetTheSelection) {
    // A wider layer with one pixel at (70, 5): its visible blocks cover (64, 0)-(96, 32).
    const int32_t idx = addLayer(80, 40);
    ASSERT_TRUE(layer(idx).imageTC->setPixel(70, 5, 0xFF0000FFu));
    paper->layerMngr()->setCurIndex(idx);
    struct Case {
        sBox mask;
        bool can;
    };
    // Compared as they are, without offsets; edges that touch count as meeting.
    const Case cases[] = {{{40, 0, 23, 10}, false},
                          {{40, 0, 24, 10}, true},
                          {{64, 32, 2, 2}, true},
                          {{0, 33, 80, 2}, false},
                          {{70, 5, 1, 1}, true}};
    for (const Case& c : cases) {
        CMaskData* md = paper->maskMngr()->getMask(0);
        ASSERT_TRUE(md->createMask(80, 40));
        sBox box = c.mask;
        ASSERT_TRUE(md->maskTC->fillArea(box, 255));
        EXPECT_EQ(paper->canLayerTransform(), c.can) << c.mask.x << "," << c.mask.y;
    }
    // Without a selection only the layer's content counts.
    paper->maskMngr()->getMask(0)->maskTC.reset();
    EXPECT_TRUE(paper->canLayerTransform());
}

}  // namespace
