// The canvas resize and the resolution change of the whole document: the bytes each records,
// the layers and masks it leaves, its undo and redo bit for bit, the run in place without undo,
// and a refused change that leaves the document, the stream and the undo lists alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/image/blockvmtc.h"
#include "document/masks/antview.h"
#include "document/masks/maskdata.h"
#include "paper_fixture.h"
#include "tests/events/recorder_fakes.h"

namespace {

using rectest::B;
using rectest::Bytes;

constexpr uint32_t kDot = 0xFF102030u;
constexpr uint32_t kClear = CBlockVMTC::kInitColor;
const char* const kAskText = "メモリ不足のためアンドゥは実行できませんがよろしいですか?";
const char* const kSaveText = "* 実行前にファイルを保存しておくことをおすすめします *";

class PaperCanvasTest : public PaperTest {
  protected:
    void SetUp() override {
        PaperTest::SetUp();
        sizePaper(40, 30);
        addLayer(40, 30);
        addLayer(40, 30);
        paper->layerMngr()->setCurIndex(0);
        flow->changeSize(false);
        ASSERT_TRUE(layer(0).imageTC->setPixel(3, 5, kDot));
        ASSERT_TRUE(layer(1).imageTC->setPixel(39, 29, 0x80FF0000u));
    }
    // Every layer's pixels, view position and paper size.
    std::vector<uint32_t> state() const {
        std::vector<uint32_t> v{uint32_t(paper->paperSize().x), uint32_t(paper->paperSize().y)};
        for (int32_t i = 0; i < paper->getLayerCount(); ++i) {
            const CLayerData* ld = paper->getLayerData(i);
            const std::vector<uint32_t> s = shoot(*ld->imageTC);
            v.insert(v.end(), s.begin(), s.end());
            v.push_back(uint32_t(ld->viewPos.X));
            v.push_back(uint32_t(ld->viewPos.Y));
            v.push_back(uint32_t(ld->viewSize.x));
            v.push_back(uint32_t(ld->viewSize.y));
        }
        return v;
    }
    // A mask image of w x h at viewPos (1, 2), its box (0, 0, 4, 3) full, made current.
    CMaskData* maskWithImage(int32_t w, int32_t h) {
        CMaskData* md = paper->maskMngr()->getMask(0);
        EXPECT_TRUE(md->createMask(w, h));
        sBox b{0, 0, 4, 3};
        EXPECT_TRUE(md->maskTC->fillArea(b, 255));
        md->viewPos = {1, 2};
        paper->maskMngr()->setCurIndex(0);
        return md;
    }
    // Mask 0's view position.
    void expectMaskAt(int32_t x, int32_t y) {
        const CMaskData* md = paper->maskMngr()->getMask(0);
        ASSERT_NE(md, nullptr);
        EXPECT_EQ(md->viewPos.X, x);
        EXPECT_EQ(md->viewPos.Y, y);
    }
    // Undo gives before with mask 0 at was, redo gives back the state of now with it at moved.
    void expectUndoRedoWithMask(const std::vector<uint32_t>& before, const sPos& was,
                                const sPos& moved) {
        const std::vector<uint32_t> after = state();
        ASSERT_TRUE(undoStep());
        EXPECT_EQ(state(), before);
        expectMaskAt(was.X, was.Y);
        ASSERT_TRUE(redoStep());
        EXPECT_EQ(state(), after);
        expectMaskAt(moved.X, moved.Y);
    }
    // An undo record the tests can watch: the first layer flipped and flipped back.
    void pushSomeUndo() {
        ASSERT_TRUE(paper->eventLayerCmd(flow.get(), 0, udcnCmdFlipLR, true));
        ASSERT_TRUE(paper->eventLayerCmd(flow.get(), 0, udcnCmdFlipLR, true));
        ASSERT_TRUE(paper->CanLayerUndo(0));
    }
};

// ---- canvas resize --------------------------------------------------------------------------

TEST_F(PaperCanvasTest, AResizeRecordsItsEventMovesTheMasksAndUndoesBitForBit) {
    ASSERT_NE(maskWithImage(40, 30), nullptr);
    const std::vector<uint32_t> before = state();
    const uint32_t from = eventMark();
    // Centred: the old image's origin lands at ((50 - 40) / 2, (36 - 30) / 2) = (5, 3).
    ASSERT_TRUE(paper->eventEditResize(flow.get(), 50, 36, pgtC, 1, true));
    expectOneEvent(from, 2, 2, B().u8(pgtC).u8(1).i32(50).i32(36));
    EXPECT_EQ(owner.askCalls, 0);
    EXPECT_EQ(paper->paperSize().x, 50);
    EXPECT_EQ(paper->paperSize().y, 36);
    EXPECT_EQ(app.tool.displaySize.x, 50);
    EXPECT_EQ(app.tool.displaySize.y, 36);
    EXPECT_EQ(app.tool.previewMakeCalls, 1);
    // The new canvas (-5, -3, 45, 33) covers the old layer: a 50 x 36 image at (0, 0), the dot
    // moved from (3, 5) to (8, 8).
    EXPECT_EQ(layer(0).imageTC->width(), 50);
    EXPECT_EQ(layer(0).imageTC->height(), 36);
    EXPECT_EQ(layer(0).viewPos.X, 0);
    EXPECT_EQ(layer(0).viewPos.Y, 0);
    EXPECT_EQ(layer(0).imageTC->getColor(8, 8), kDot);
    EXPECT_EQ(layer(0).imageTC->getColor(3, 5), kClear);
    // The mask moved with the image: (1, 2) - (5, 3).
    expectMaskAt(-4, -1);
    expectUndoRedoWithMask(before, {1, 2}, {-4, -1});
}

// Records where the ants are drawn.
struct AntSpots : IAntDC {
    int32_t minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    void spot(int32_t x, int32_t y) {
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    }
    void SetPixel(int32_t x, int32_t y, uint32_t) override { spot(x, y); }
    AntPenHandle CreatePen(int32_t, uint32_t) override { return 7; }
    AntPenHandle SelectObject(AntPenHandle) override { return 1; }
    void DeleteObject(AntPenHandle) override {}
    void MoveToEx(int32_t x, int32_t y) override { spot(x, y); }
    void LineTo(int32_t x, int32_t y) override { spot(x, y); }
};

TEST_F(PaperCanvasTest, TheAntsFollowTheMasksToTheirNewPlace) {
    // A selection of (4, 4)-(8, 7) with its ants shown.
    CMaskData* md = paper->maskMngr()->getMask(0);
    ASSERT_TRUE(md->createMask(40, 30));
    sBox b{4, 4, 4, 3};
    ASSERT_TRUE(md->maskTC->fillArea(b, 255));
    paper->updateAnts(true, true);
    AntSpots was;
    ASSERT_TRUE(paper->showAnts(&was, paper->paperSize()));
    // Centred on 50 x 36 the selection lies 5 right and 3 down: the outline moves with it.
    ASSERT_TRUE(paper->eventEditResize(flow.get(), 50, 36, pgtC, 0, true));
    AntSpots now;
    ASSERT_TRUE(paper->showAnts(&now, paper->paperSize()));
    EXPECT_EQ(now.minX, was.minX + 5);
    EXPECT_EQ(now.maxX, was.maxX + 5);
    EXPECT_EQ(now.minY, was.minY + 3);
    EXPECT_EQ(now.maxY, was.maxY + 3);
}

TEST_F(PaperCanvasTest, EachAnchorPlacesTheOldImageAndInPlaceGivesTheSameLayers) {
    struct Case {
        pgType place;
        int32_t w, h;
        int32_t imgW, imgH;  // the layer's new image
        int32_t vx, vy;      // its view position
        int32_t dotX, dotY;  // where the dot at (3, 5) of the old image lies in the new one
    };
    const Case cases[] = {
        // Smaller at the top-left: the canvas (0, 0, 30, 20) lies inside the old image.
        {pgtTL, 30, 20, 40, 30, 0, 0, 3, 5},
        // Smaller at the bottom-right: offset (-10, -10), the canvas (10, 10, 40, 30).
        {pgtBR, 30, 20, 40, 30, 10, 10, 3, 5},
        // Wider on the right: offset (20, 0), the canvas (-20, 0, 40, 30); the image grows left.
        {pgtR, 60, 30, 60, 30, 0, 0, 23, 5},
        // -5 / 2 rounds toward zero: offset (-2, -2), the canvas (2, 2, 37, 27).
        {pgtC, 35, 25, 40, 30, 2, 2, 3, 5},
        // Taller at the bottom, centred across: offset (0, 10), the image grows up.
        {pgtB, 40, 40, 40, 40, 0, 0, 3, 15},
    };
    for (const Case& c : cases) {
        const std::vector<uint32_t> before = state();
        std::vector<uint32_t> listed;
        for (const bool withUndo : {true, false}) {
            const uint32_t from = eventMark();
            ASSERT_TRUE(paper->eventEditResize(flow.get(), c.w, c.h, c.place, 0, withUndo));
            EXPECT_EQ(eventsSince(from).size(), withUndo ? 1u : 0u);
            EXPECT_EQ(paper->paperSize().x, c.w);
            EXPECT_EQ(paper->paperSize().y, c.h);
            const CLayerData& ld = layer(0);
            EXPECT_EQ(ld.imageTC->width(), c.imgW) << int(c.place) << withUndo;
            EXPECT_EQ(ld.imageTC->height(), c.imgH) << int(c.place) << withUndo;
            EXPECT_EQ(ld.viewPos.X, c.vx) << int(c.place) << withUndo;
            EXPECT_EQ(ld.viewPos.Y, c.vy) << int(c.place) << withUndo;
            EXPECT_EQ(ld.viewSize.x, c.w);
            EXPECT_EQ(ld.viewSize.y, c.h);
            EXPECT_EQ(ld.imageTC->getColor(c.dotX, c.dotY), kDot) << int(c.place) << withUndo;
            if (withUndo) {
                listed = state();
                ASSERT_TRUE(undoStep());
                EXPECT_EQ(state(), before);
            } else {
                EXPECT_EQ(state(), listed) << int(c.place);
            }
        }
        // Back to the fixture's document for the next case.
        for (int32_t i = 0; i < 2; ++i) {
            auto img = std::make_unique<CBlockVMTC>(40, 30);
            ASSERT_TRUE(img->isEnable());
            layer(i).replaceImage(std::move(img));
            layer(i).viewPos = {0, 0};
            layer(i).viewSize = {40, 30};
        }
        sizePaper(40, 30);
        flow->changeSize(false);
        ASSERT_TRUE(layer(0).imageTC->setPixel(3, 5, kDot));
        ASSERT_TRUE(layer(1).imageTC->setPixel(39, 29, 0x80FF0000u));
    }
}

TEST_F(PaperCanvasTest, AReplayedResizeNeverAsksRecordsNothingAndDropsTheUndo) {
    pushSomeUndo();
    const uint32_t from = eventMark();
    ASSERT_TRUE(paper->eventEditResize(flow.get(), 44, 30, pgtL, 0, false));
    EXPECT_TRUE(eventsSince(from).empty());
    EXPECT_EQ(owner.askCalls, 0);
    EXPECT_FALSE(paper->CanLayerUndo(0));
    EXPECT_EQ(paper->paperSize().x, 44);
    EXPECT_EQ(layer(0).imageTC->width(), 44);
}

TEST_F(PaperCanvasTest, WithoutUndoTheUsersResizeRunsInPlaceAndIsRecordedAfterwards) {
    paper->undoMngrEx()->changeLimit(0, 0);
    ASSERT_FALSE(paper->isUndoEnable());
    const uint32_t from = eventMark();
    ASSERT_TRUE(paper->eventEditResize(flow.get(), 40, 34, pgtBL, 2, true));
    // pgtBL: offset (0, 4).
    expectOneEvent(from, 2, 2, B().u8(pgtBL).u8(2).i32(40).i32(34));
    EXPECT_EQ(owner.askCalls, 0);
    EXPECT_EQ(layer(0).imageTC->getColor(3, 9), kDot);
}

TEST_F(PaperCanvasTest, ARefusedResizeLeavesNoEventAndKeepsTheUndoLists) {
    // The upper layer reaches far right: a canvas of 9000 pinned on the right would need an
    // image from -8960 to 9990, wider than 10000, for the list and in place alike.
    auto wide = std::make_unique<CBlockVMTC>(9990, 30);
    ASSERT_TRUE(wide->isEnable());
    layer(1).replaceImage(std::move(wide));
    pushSomeUndo();
    struct Case {
        bool answer;
        bool modified;
        std::string text;
    };
    const Case cases[] = {{true, false, kAskText},
                          {true, true, std::string(kAskText) + "\r" + kSaveText},
                          {false, true, std::string(kAskText) + "\r" + kSaveText}};
    for (const Case& c : cases) {
        owner.answerOK = c.answer;
        owner.modified = c.modified;
        const int asked = owner.askCalls;
        const std::vector<uint32_t> before = state();
        const uint32_t from = eventMark();
        EXPECT_FALSE(paper->eventEditResize(flow.get(), 9000, 30, pgtR, 0, true));
        EXPECT_EQ(owner.askCalls, asked + 1);
        EXPECT_EQ(owner.lastAskText, c.text);
        EXPECT_TRUE(eventsSince(from).empty());
        EXPECT_TRUE(paper->CanLayerUndo(0));
        EXPECT_EQ(state(), before);
    }
    // Sides outside 1..10000 are refused before anything is built or asked.
    const int asked = owner.askCalls;
    const uint32_t from = eventMark();
    for (const sSize s : {sSize{0, 30}, sSize{40, -1}, sSize{10001, 30}})
        EXPECT_FALSE(paper->eventEditResize(flow.get(), s.x, s.y, pgtTL, 0, true));
    EXPECT_EQ(owner.askCalls, asked);
    EXPECT_TRUE(eventsSince(from).empty());
    EXPECT_TRUE(paper->CanLayerUndo(0));
}

TEST_F(PaperCanvasTest, AChangeWhoseRecordCannotBePushedStandsAndEmptiesTheUndoLists) {
    struct Case {
        bool resize;  // else the resolution change HQ
        uint8_t code;
        Bytes body;
    };
    const Case cases[] = {{true, 2, B().u8(pgtC).u8(0).i32(50).i32(36)},
                          {false, 9, B().u16(0).i32(20).i32(15)}};
    for (const Case& c : cases) {
        pushSomeUndo();
        paper->undoMngrEx()->failNextExRecords(1);
        const uint32_t from = eventMark();
        const bool ok = c.resize ? paper->eventEditResize(flow.get(), 50, 36, pgtC, 0, true)
                                 : paper->eventEditResolutionHQ(flow.get(), 20, 15, 0, true);
        ASSERT_TRUE(ok);
        expectOneEvent(from, 2, c.code, c.body);
        EXPECT_EQ(paper->paperSize().x, c.resize ? 50 : 20);
        EXPECT_FALSE(paper->CanLayerUndo(0));
        EXPECT_FALSE(paper->canLayerRedo(0));
    }
}

// Every attribute a layer carries besides its image and place.
std::vector<int64_t> attributesOf(const CLayerData& ld) {
    return {ld.mode,
            ld.trans,
            ld.visible,
            ld.maskProtected,
            ld.groupLevel,
            ld.dither,
            ld.ditherEnable,
            ld.dizRand.seed,
            ld.dizRand.cnt,
            ld.dizRand.val,
            ld.dizRand.range.min,
            ld.dizRand.range.max,
            ld.underLyrClip,
            int64_t(ld.title.size())};
}

// A change of version 0 keeps each layer's protection, group level, dither and clipping,
// whether it builds a new layer list for its undo (the recording side) or changes the layers
// in place (the replay): the played document is the recorded one.
TEST_F(PaperCanvasTest, AVersion0ChangeKeepsEveryLayerAttributeWithAndWithoutUndo) {
    CLayerData& top = layer(1);
    top.title = "上";
    top.maskProtected = true;
    top.groupLevel = 1;
    top.underLyrClip = true;
    top.ditherEnable = true;
    top.dither = 3;
    top.dizRand.seed = 77;
    top.dizRand.cnt = 5;
    top.dizRand.val = 9;
    top.trans = 140;
    const std::vector<int64_t> attrs = attributesOf(top);
    struct Case {
        const char* name;
        bool (*run)(TPaper&, TFlowImage*, bool undo);
    };
    const Case cases[] = {
        {"resize",
         [](TPaper& p, TFlowImage* f, bool u) { return p.eventEditResize(f, 50, 36, pgtC, 0, u); }},
        {"resolution old", [](TPaper& p, TFlowImage* f,
                              bool u) { return p.eventEditResolutionOld(f, 20, 15, 0, u); }},
        {"resolution HQ",
         [](TPaper& p, TFlowImage* f, bool u) { return p.eventEditResolutionHQ(f, 60, 45, 0, u); }},
        {"resolution HQ2", [](TPaper& p, TFlowImage* f,
                              bool u) { return p.eventEditResolutionHQ2(f, 30, 22, 0, u); }},
    };
    for (const Case& c : cases) {
        for (const bool withUndo : {true, false}) {
            ASSERT_TRUE(c.run(*paper, flow.get(), withUndo)) << c.name << withUndo;
            EXPECT_EQ(attributesOf(layer(1)), attrs) << c.name << withUndo;
            EXPECT_EQ(layer(1).title, "上") << c.name << withUndo;
            if (withUndo) {
                ASSERT_TRUE(undoStep()) << c.name;
                EXPECT_EQ(attributesOf(layer(1)), attrs) << c.name;
                ASSERT_TRUE(redoStep()) << c.name;
                EXPECT_EQ(attributesOf(layer(1)), attrs) << c.name;
            }
        }
    }
}

TEST_F(PaperCanvasTest, TheOldestResizePinsEveryLayerAndRecordsNothing) {
    const uint32_t from = eventMark();
    // pgtBR from 40 x 30 to 44 x 33: offset (4, 3); the dot goes to (7, 8).
    ASSERT_TRUE(paper->orgEventEditResize(flow.get(), 44, 33, pgtBR));
    EXPECT_TRUE(eventsSince(from).empty());
    EXPECT_EQ(paper->paperSize().x, 44);
    EXPECT_EQ(paper->paperSize().y, 33);
    EXPECT_EQ(layer(0).imageTC->width(), 44);
    EXPECT_EQ(layer(0).imageTC->height(), 33);
    EXPECT_EQ(layer(0).viewSize.x, 44);
    EXPECT_EQ(layer(0).imageTC->getColor(7, 8), kDot);
    EXPECT_EQ(layer(1).imageTC->getColor(43, 32), 0x80FF0000u);
    EXPECT_FALSE(paper->orgEventEditResize(flow.get(), 0, 33, pgtBR));
}

// ---- crop --------------------------------------------------------------------------------

TEST_F(PaperCanvasTest, ACropRecordsItsEventMovesTheMasksAndUndoesBitForBit) {
    ASSERT_NE(maskWithImage(40, 30), nullptr);
    const std::vector<uint32_t> before = state();
    const uint32_t from = eventMark();
    const int captions = owner.updateCaptionCalls;
    const sBox box{2, 4, 20, 10};
    ASSERT_TRUE(paper->eventEditCrop(flow.get(), 0, box, true, 1));
    // Index and edition as two 16-bit words, then the box as four 32-bit integers.
    expectOneEvent(from, 2, 11, B().u16(0).u16(1).i32(2).i32(4).i32(20).i32(10));
    EXPECT_EQ(paper->paperSize().x, 20);
    EXPECT_EQ(paper->paperSize().y, 10);
    EXPECT_EQ(app.tool.displaySize.x, 20);
    EXPECT_EQ(app.tool.displaySize.y, 10);
    EXPECT_EQ(owner.updateCaptionCalls, captions + 1);
    // Each layer is exactly 20 x 10 at (0, 0); the dot moves from (3, 5) to (1, 1) and the
    // upper layer's pixel at (39, 29) lies outside the box and is gone.
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(layer(i).imageTC->width(), 20);
        EXPECT_EQ(layer(i).imageTC->height(), 10);
        EXPECT_EQ(layer(i).viewPos.X, 0);
        EXPECT_EQ(layer(i).viewPos.Y, 0);
        EXPECT_EQ(layer(i).viewSize.x, 20);
        EXPECT_EQ(layer(i).viewSize.y, 10);
    }
    EXPECT_EQ(layer(0).imageTC->getColor(1, 1), kDot);
    EXPECT_EQ(layer(1).imageTC->getColor(19, 9), kClear);
    // The mask's view position (1, 2) less the move (-2, -4).
    expectMaskAt(3, 6);
    expectUndoRedoWithMask(before, {1, 2}, {3, 6});
}

TEST_F(PaperCanvasTest, AReplayedCropRecordsNothingAndPushesNoUndo) {
    const uint32_t from = eventMark();
    ASSERT_TRUE(paper->eventEditCrop(flow.get(), 1, sBox{30, 20, 10, 10}, false, 0));
    EXPECT_TRUE(eventsSince(from).empty());
    EXPECT_FALSE(paper->CanLayerUndo(0));
    EXPECT_EQ(paper->paperSize().x, 10);
    EXPECT_EQ(paper->paperSize().y, 10);
    // (39, 29) less (30, 20).
    EXPECT_EQ(layer(1).imageTC->getColor(9, 9), 0x80FF0000u);
    // A recorded box far off the paper gives empty layers of its size.
    ASSERT_TRUE(maskWithImage(10, 10) != nullptr);
    ASSERT_TRUE(paper->eventEditCrop(flow.get(), 0, sBox{INT32_MIN, INT32_MAX, 3, 2}, false, 0));
    EXPECT_EQ(paper->paperSize().x, 3);
    EXPECT_EQ(paper->paperSize().y, 2);
    EXPECT_EQ(layer(1).imageTC->getColor(0, 0), kClear);
    // The move (-box.x, -box.y) saturates to (INT32_MAX, -INT32_MAX); the mask at (1, 2) goes
    // to (1 - INT32_MAX, 2 + INT32_MAX), the latter saturated.
    expectMaskAt(INT32_MIN + 2, INT32_MAX);
}

TEST_F(PaperCanvasTest, AnExtremeCropIsUndoneAndRedoneWithSaturatedMoves) {
    ASSERT_NE(maskWithImage(10, 10), nullptr);
    ASSERT_TRUE(paper->eventEditCrop(flow.get(), 0, sBox{INT32_MIN, INT32_MAX, 3, 2}, true, 0));
    // The crop moves the masks by (-box.x, -box.y) saturated, (INT32_MAX, -INT32_MAX): the
    // mask at (1, 2) goes to (1 - INT32_MAX, INT32_MAX), the latter saturated.
    expectMaskAt(INT32_MIN + 2, INT32_MAX);
    // Undo moves by (box.x, box.y): (INT32_MIN + 2 - INT32_MIN, INT32_MAX - INT32_MAX).
    ASSERT_TRUE(undoStep());
    expectMaskAt(2, 0);
    // Redo moves by the saturated (INT32_MAX, -INT32_MAX) again: (2 - INT32_MAX, INT32_MAX).
    ASSERT_TRUE(redoStep());
    expectMaskAt(INT32_MIN + 3, INT32_MAX);
}

TEST_F(PaperCanvasTest, ACropWhoseRecordCannotBePushedStandsAndEmptiesTheUndoLists) {
    pushSomeUndo();
    paper->undoMngrEx()->failNextExRecords(1);
    const uint32_t from = eventMark();
    ASSERT_TRUE(paper->eventEditCrop(flow.get(), 0, sBox{0, 0, 5, 6}, true, 0));
    expectOneEvent(from, 2, 11, B().u16(0).u16(0).i32(0).i32(0).i32(5).i32(6));
    EXPECT_EQ(paper->paperSize().x, 5);
    EXPECT_EQ(layer(0).imageTC->getColor(3, 5), kDot);
    EXPECT_FALSE(paper->CanLayerUndo(0));
    EXPECT_FALSE(paper->canLayerRedo(0));
}

TEST_F(PaperCanvasTest, ARefusedCropLeavesNoEventAndNoChange) {
    ASSERT_NE(maskWithImage(40, 30), nullptr);
    pushSomeUndo();
    const std::vector<uint32_t> before = state();
    const uint32_t from = eventMark();
    // Sides outside 1..10000 are refused before anything is built, without a warning.
    for (const sBox& b : {sBox{0, 0, 0, 10}, sBox{0, 0, 10, -1}, sBox{0, 0, 10001, 10}})
        EXPECT_FALSE(paper->eventEditCrop(flow.get(), 0, b, true, 0));
    EXPECT_EQ(warnings.count, 0);
    EXPECT_EQ(state(), before);
    // A layer without an image: the new list cannot be built.
    const std::vector<uint32_t> image0 = shoot(*layer(0).imageTC);
    std::unique_ptr<CBlockVMTC> kept = std::move(layer(1).imageTC);
    EXPECT_FALSE(paper->eventEditCrop(flow.get(), 0, sBox{2, 4, 20, 10}, true, 0));
    EXPECT_EQ(warnings.count, 1);
    EXPECT_EQ(warnings.last, "メモリ不足により切り抜きの実行に失敗しました！");
    layer(1).imageTC = std::move(kept);
    EXPECT_TRUE(eventsSince(from).empty());
    EXPECT_EQ(state(), before);
    EXPECT_EQ(shoot(*layer(0).imageTC), image0);
    expectMaskAt(1, 2);
    EXPECT_TRUE(paper->CanLayerUndo(0));
}

// ---- resolution change ----------------------------------------------------------------------

class PaperResolutionTest : public PaperCanvasTest {
  protected:
    void SetUp() override {
        PaperTest::SetUp();
        sizePaper(8, 6);
        addLayer(8, 6);
        addLayer(8, 6);
        paper->layerMngr()->setCurIndex(0);
        flow->changeSize(false);
        ASSERT_TRUE(layer(0).imageTC->setPixel(3, 4, kDot));
    }
};

TEST_F(PaperResolutionTest, DoublingRecordsItsCodeScalesMasksAndUndoesBitForBit) {
    struct Case {
        int32_t method;  // 1 HQ, 2 HQ2
        uint8_t code;
    };
    const Case cases[] = {{1, 9}, {2, 12}};
    maskWithImage(8, 6);
    for (const Case& c : cases) {
        const std::vector<uint32_t> before = state();
        const uint32_t from = eventMark();
        const bool ok = c.method == 1 ? paper->eventEditResolutionHQ(flow.get(), 16, 12, 3, true)
                                      : paper->eventEditResolutionHQ2(flow.get(), 16, 12, 3, true);
        ASSERT_TRUE(ok);
        expectOneEvent(from, 2, c.code, B().u16(3).i32(16).i32(12));
        EXPECT_EQ(paper->paperSize().x, 16);
        EXPECT_EQ(paper->paperSize().y, 12);
        // Doubling by area averaging copies each pixel into four: (3, 4) into (6..7, 8..9).
        const CBlockVMTC& img = *layer(0).imageTC;
        EXPECT_EQ(img.width(), 16);
        EXPECT_EQ(img.height(), 12);
        for (const sPos p : {sPos{6, 8}, sPos{7, 8}, sPos{6, 9}, sPos{7, 9}})
            EXPECT_EQ(img.getColor(p.X, p.Y), kDot) << c.code;
        EXPECT_EQ(img.getColor(5, 8), kClear);
        EXPECT_EQ(img.getColor(8, 9), kClear);
        // The mask list was scaled too: its image doubled.
        EXPECT_EQ(paper->maskMngr()->getMask(0)->maskTC->width(), 16);
        const std::vector<uint32_t> after = state();
        ASSERT_TRUE(undoStep());
        EXPECT_EQ(state(), before);
        EXPECT_EQ(paper->maskMngr()->getMask(0)->maskTC->width(), 8);
        ASSERT_TRUE(redoStep());
        EXPECT_EQ(state(), after);
        EXPECT_EQ(paper->maskMngr()->getMask(0)->maskTC->width(), 16);
        ASSERT_TRUE(undoStep());
    }
}

TEST_F(PaperResolutionTest, TheOldReductionRecordsCode3) {
    TMTC fill(8, 6);
    fill.fillAll(0xFF336699u);
    ASSERT_TRUE(paper->bltToLayer(1, fill, 0, 0, 255));
    const uint32_t from = eventMark();
    ASSERT_TRUE(paper->eventEditResolutionOld(flow.get(), 4, 3, 0, true));
    expectOneEvent(from, 2, 3, B().u16(0).i32(4).i32(3));
    // Every sample of an even colour is that colour.
    const CBlockVMTC& img = *layer(1).imageTC;
    EXPECT_EQ(img.width(), 4);
    EXPECT_EQ(img.height(), 3);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(img.getColor(x, y), 0xFF336699u);
}

TEST_F(PaperResolutionTest, InPlaceGivesTheSameLayersRecordsNothingAndDropsTheUndo) {
    ASSERT_TRUE(paper->eventEditResolutionHQ2(flow.get(), 12, 9, 0, true));
    const std::vector<uint32_t> listed = state();
    ASSERT_TRUE(undoStep());
    pushSomeUndo();
    const uint32_t from = eventMark();
    ASSERT_TRUE(paper->eventEditResolutionHQ2(flow.get(), 12, 9, 0, false));
    EXPECT_TRUE(eventsSince(from).empty());
    EXPECT_EQ(owner.askCalls, 0);
    EXPECT_FALSE(paper->CanLayerUndo(0));
    EXPECT_EQ(state(), listed);
}

TEST_F(PaperResolutionTest, ARefusedChangeLeavesNoEventAndKeepsTheUndoLists) {
    // Doubling an image 9990 wide would pass 10000, for the list and in place alike.
    auto wide = std::make_unique<CBlockVMTC>(9990, 6);
    ASSERT_TRUE(wide->isEnable());
    layer(1).replaceImage(std::move(wide));
    CMaskData* md = maskWithImage(8, 6);
    pushSomeUndo();
    owner.modified = false;
    const std::vector<uint32_t> before = state();
    const uint32_t from = eventMark();
    EXPECT_FALSE(paper->eventEditResolutionHQ(flow.get(), 16, 12, 0, true));
    EXPECT_EQ(owner.askCalls, 1);
    EXPECT_EQ(owner.lastAskText, kAskText);
    EXPECT_TRUE(eventsSince(from).empty());
    EXPECT_TRUE(paper->CanLayerUndo(0));
    EXPECT_EQ(state(), before);
    EXPECT_EQ(paper->maskMngr()->getMask(0), md);
    EXPECT_EQ(md->maskTC->width(), 8);
    // Replayed, it is refused without a question.
    EXPECT_FALSE(paper->eventEditResolutionOld(flow.get(), 16, 12, 0, false));
    EXPECT_EQ(owner.askCalls, 1);
    EXPECT_EQ(md->maskTC->width(), 8);
}

// Without a mask image the masks are left as they are, with undo (no new mask list is made)
// and in place alike: a mask without image keeps its place, as a crop left it.
TEST_F(PaperResolutionTest, WithoutAMaskImageBothWaysLeaveTheMasks) {
    for (const bool withUndo : {true, false}) {
        CMaskData* md = paper->maskMngr()->getMask(0);
        ASSERT_FALSE(md->hasMask());
        md->viewPos = {4, 3};
        ASSERT_TRUE(paper->eventEditResolutionHQ(flow.get(), 16, 12, 0, withUndo)) << withUndo;
        expectMaskAt(4, 3);
        if (withUndo) {
            ASSERT_TRUE(undoStep());
        }
    }
}

// A crop and the commands on the visibility of every layer are recorded with the layer they
// are given on, which their undo record keeps: with undo one outside the list is refused, and
// nothing is recorded or changed; replayed (no undo) they do not need it.
TEST_F(PaperCanvasTest, ALayerOutsideTheListIsRefusedWhenRecorded) {
    pushSomeUndo();
    const std::vector<uint32_t> before = state();
    const uint32_t from = eventMark();
    EXPECT_FALSE(paper->eventEditCrop(flow.get(), 2, sBox{1, 1, 20, 10}, true, 0));
    EXPECT_FALSE(paper->eventLayerVisAll(2, false, true));
    paper->eventLayerVisFlip(-1, true);
    EXPECT_TRUE(eventsSince(from).empty());
    EXPECT_EQ(state(), before);
    EXPECT_TRUE(layer(0).visible);
    EXPECT_TRUE(layer(1).visible);
    EXPECT_TRUE(paper->CanLayerUndo(0));
    EXPECT_TRUE(paper->eventEditCrop(flow.get(), 2, sBox{1, 1, 20, 10}, false, 0));
    EXPECT_EQ(paper->paperSize().x, 20);
}

TEST_F(PaperResolutionTest, TheOldestResolutionChangeRecordsNothing) {
    const uint32_t from = eventMark();
    ASSERT_TRUE(paper->orgEventEditResolution(flow.get(), 4, 3));
    EXPECT_TRUE(eventsSince(from).empty());
    EXPECT_EQ(paper->paperSize().x, 4);
    EXPECT_EQ(layer(0).imageTC->width(), 4);
    EXPECT_EQ(layer(0).imageTC->height(), 3);
    EXPECT_EQ(layer(0).viewSize.y, 3);
    EXPECT_FALSE(paper->orgEventEditResolution(flow.get(), 4, 10001));
}

}  // namespace
