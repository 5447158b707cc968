// The document's layer and mask lists replaced as a whole, and a crop undone and redone through
// the document's undo commands: the very lists come back with the paper size and the masks'
// positions.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>

#include "document/geometry/layergeometry.h"
#include "document/masks/maskdata.h"
#include "document/masks/maskmngr.h"
#include "paper_fixture.h"

namespace {

// Gives each test a 40 x 30 paper with two layers of that size and a selection in mask 0. The mask
// pointer is borrowed from the document's mask list, so it holds only while that list lives.
class PaperListsTest : public PaperTest {
  protected:
    void SetUp() override {
        PaperTest::SetUp();
        paper->changePaperSize(flow.get(), 40, 30);
        addLayer(40, 30);
        addLayer(40, 30);
        paper->layerMngr()->setCurIndex(0);
        flow->changeSize(false);
        mask = paper->maskMngr()->getMask(0);
        ASSERT_TRUE(mask->createMask(16, 16));
        sBox b{4, 4, 8, 8};
        ASSERT_TRUE(mask->maskTC->fillArea(b, 255));
    }
    CMaskData* mask = nullptr;
};

TEST_F(PaperListsTest, ACropIsUndoneAndRedoneThroughTheDocument) {
    // The raw pointers old and fresh let the test check identity: undo and redo must bring back
    // these very objects, not equal copies.
    CLayerMngr* old = paper->layerMngr();
    const sBox crop{10, 5, 20, 20};
    std::unique_ptr<CLayerMngr> list = makeResizeLayer(*old, crop, {20, 20}, true);
    ASSERT_NE(list, nullptr);
    CLayerMngr* fresh = list.get();
    // The crop as the document makes it: the new list in, the masks moved by (-10, -5).
    ASSERT_TRUE(paper->__replaceLayerMngr(20, 20, list));
    // The call swaps through its reference argument, so list now owns the previous layers. The
    // undo object can take them only after this point.
    ASSERT_EQ(list.get(), old);
    ASSERT_TRUE(paper->moveMask({-10, -5}));
    // The view position moves against the offset: 0 - (-10) = 10 and 0 - (-5) = 5.
    EXPECT_EQ(mask->viewPos.X, 10);
    EXPECT_EQ(mask->viewPos.Y, 5);
    ASSERT_TRUE(paper->eventMngr()->pushEventCrop(0, crop));
    CUndoObj obj;
    // Ownership of the old list passes to the undo record, which keeps old valid until undo puts
    // it back.
    obj.hold(std::move(list));
    SUndoPushData data;
    data.box = crop;
    ASSERT_TRUE(paper->undoMngrEx()->pushUndo(obj, udcnComplexCrop, 0, 0, 0, 0, data));

    TRect r;
    ASSERT_TRUE(paper->eventLayerUndo(flow.get(), 0, r));
    EXPECT_EQ(paper->layerMngr(), old);
    // The undo manager's owner must follow the swap, or it would still name the cropped list.
    EXPECT_EQ(paper->undoMngrEx()->getOwnerObj(), old);
    EXPECT_EQ(paper->paperSize().x, 40);
    EXPECT_EQ(paper->paperSize().y, 30);
    EXPECT_EQ(mask->viewPos.X, 0);
    EXPECT_EQ(mask->viewPos.Y, 0);
    ASSERT_TRUE(paper->eventLayerRedo(flow.get(), 0, r));
    // Undo must have kept the cropped list alive for redo to return the same pointer.
    EXPECT_EQ(paper->layerMngr(), fresh);
    EXPECT_EQ(paper->paperSize().x, 20);
    EXPECT_EQ(mask->viewPos.X, 10);
    EXPECT_EQ(mask->viewPos.Y, 5);
}

TEST_F(PaperListsTest, ReplacingTheMaskListMovesTheAnts) {
    paper->maskMngr()->createAnts({40, 30}, -1);
    ASSERT_TRUE(paper->maskMngr()->hasAnts());
    CMaskMngr* old = paper->maskMngr();
    auto fresh = std::make_unique<CMaskMngr>(paper.get(), 4);
    ASSERT_TRUE(fresh->getMask(0)->createMask(8, 8));
    sBox b{0, 0, 8, 8};
    ASSERT_TRUE(fresh->getMask(0)->maskTC->fillArea(b, 255));
    CMaskMngr* freshPtr = fresh.get();
    ASSERT_TRUE(paper->__replaceMaskMngr(40, 30, fresh));
    // The old list now belongs to fresh, so old can still be queried below.
    EXPECT_EQ(fresh.get(), old);
    EXPECT_EQ(paper->maskMngr(), freshPtr);
    EXPECT_TRUE(freshPtr->hasAnts());
    EXPECT_FALSE(old->hasAnts());
    // An empty pointer is refused and the current list stays in place.
    std::unique_ptr<CMaskMngr> none;
    EXPECT_FALSE(paper->__replaceMaskMngr(40, 30, none));
    EXPECT_EQ(paper->maskMngr(), freshPtr);
}

}  // namespace
