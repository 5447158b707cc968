// What the layer dialogs' answers do to a recording document: each change records its event
// and its undo step, undo gives the document back bit for bit, and an answer equal to what
// is there records nothing.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "document/layers/layermngr.h"
#include "document/masks/maskdata.h"
#include "shell/layerdialogcommands.h"
#include "tests/document/paper_layerevents_fixture.h"

namespace {

// Ties each test to the same pattern: take a snapshot, the undo count and the event mark first,
// apply the dialog's answer, then compare. The fixture supplies the document, the flow that
// carries the events, and undo and redo. A value taken after the apply would already contain the
// change, so the comparison would prove nothing.
class LayerDialogCommandsTest : public PaperEventsTest {
  protected:
    // Every step since count undone, one at a time, then redone.
    void expectUndoAllRedoAll(int32_t count, const std::vector<LayerSnap>& before) {
        // The changed state has to be captured before the first undo, as it is what the redo pass
        // must reach again. The number of steps is measured rather than assumed, so the helper
        // also serves answers that record several. On return the document is in its changed state
        // again.
        const std::vector<LayerSnap> after = snap();
        const int32_t steps = undoCount() - count;
        // With no step both loops would be skipped, and an apply that recorded no undo would go
        // unnoticed.
        ASSERT_GT(steps, 0);
        for (int32_t i = 0; i < steps; ++i) ASSERT_TRUE(undo()) << i;
        EXPECT_EQ(snap(), before);
        for (int32_t i = 0; i < steps; ++i) ASSERT_TRUE(redo()) << i;
        EXPECT_EQ(snap(), after);
    }
};

TEST_F(LayerDialogCommandsTest, NewLayerAboveTheActiveOne) {
    // The index is read before the apply because the new layer is then looked up one place above
    // it.
    const int32_t active = paper->ActiveLayer();
    const TNewLayerValue proposal = newLayerValueOf(*paper);
    EXPECT_EQ(proposal.Name, paper->layerMngr()->getNextCaption());
    TNewLayerValue v = proposal;
    v.Name = "線画";
    v.LayerMode = LM_MUL;
    v.Opaque = 128;
    v.Color = 0xFF7F7F7Fu;
    const std::vector<LayerSnap> before = snap();
    const int32_t count = undoCount();
    const uint32_t from = mark();
    // The proposed name goes in beside the value, so a typed name can be told from an untouched
    // proposal. Name, mode, opacity and fill colour all travel in one event.
    ASSERT_TRUE(applyNewLayer(*paper, flow.get(), v, proposal.Name));
    ASSERT_EQ(paper->getLayerCount(), 4);
    EXPECT_EQ(eventsSince(from).size(), 1u);
    const CLayerData& ld = layer(active + 1);
    EXPECT_EQ(ld.title, "線画");
    EXPECT_EQ(ld.mode, LM_MUL);
    EXPECT_EQ(ld.trans, 128);
    EXPECT_EQ(ld.imageTC->width(), kW);
    EXPECT_EQ(ld.imageTC->height(), kH);
    EXPECT_EQ(ld.imageTC->getColor(0, 0), 0xFF7F7F7Fu);
    expectUndoAllRedoAll(count, before);
}

TEST_F(LayerDialogCommandsTest, NewLayerKeepingTheProposalTakesTheNextCaption) {
    const TNewLayerValue proposal = newLayerValueOf(*paper);
    ASSERT_TRUE(applyNewLayer(*paper, flow.get(), proposal, proposal.Name));
    EXPECT_EQ(layer(paper->ActiveLayer()).title, proposal.Name);
    // Without a chosen colour the new layer starts fully transparent.
    EXPECT_EQ(layer(paper->ActiveLayer()).imageTC->getColor(0, 0), 0x00000000u);
}

TEST_F(LayerDialogCommandsTest, LayerPropertiesEachChangeRecorded) {
    const int32_t idx = paper->ActiveLayer();
    // Starting from the layer's own values leaves position and crop as they are, so only the
    // fields set below can record something.
    TLayerOptionValue v = layerOptionValueOf(layer(idx));
    EXPECT_EQ(v.Name, layer(idx).title);
    EXPECT_EQ(v.Opaque, layer(idx).trans);
    v.Name = "影";
    v.Opaque = 100;
    v.Dither = true;
    v.DitherDensity = 40;
    v.LayerMode = LM_SCR;
    const std::vector<LayerSnap> before = snap();
    const int32_t count = undoCount();
    const uint32_t from = mark();
    // Five fields differ but four events result: the dither switch and its density share one.
    ASSERT_TRUE(applyLayerOption(*paper, flow.get(), idx, v));
    // Name, opacity, dither and mode: four events.
    EXPECT_EQ(eventsSince(from).size(), 4u);
    const CLayerData& ld = layer(idx);
    EXPECT_EQ(ld.title, "影");
    EXPECT_EQ(ld.trans, 100);
    EXPECT_TRUE(ld.ditherEnable);
    EXPECT_EQ(ld.dither, 40);
    EXPECT_EQ(ld.mode, LM_SCR);
    expectUndoAllRedoAll(count, before);
}

TEST_F(LayerDialogCommandsTest, LayerPropertiesMoveTheLayer) {
    const int32_t idx = paper->ActiveLayer();
    TLayerOptionValue v = layerOptionValueOf(layer(idx));
    v.X += 5;
    v.Y -= 3;
    const std::vector<LayerSnap> before = snap();
    const int32_t count = undoCount();
    const uint32_t from = mark();
    // Both coordinates change, yet they make a single move event.
    ASSERT_TRUE(applyLayerOption(*paper, flow.get(), idx, v));
    EXPECT_EQ(eventsSince(from).size(), 1u);
    // Shows that the snapshot notices a move at all; otherwise the undo comparison that follows
    // would hold trivially.
    EXPECT_NE(snap(), before);
    expectUndoAllRedoAll(count, before);
}

TEST_F(LayerDialogCommandsTest, UnchangedAnswersRecordNothing) {
    const int32_t idx = paper->ActiveLayer();
    const std::vector<LayerSnap> before = snap();
    const uint32_t from = mark();
    const int32_t count = undoCount();
    // True here means the answer was accepted though nothing had to be done; false is kept for an
    // index with no layer, as with 99 below.
    ASSERT_TRUE(applyLayerOption(*paper, flow.get(), idx, layerOptionValueOf(layer(idx))));
    EXPECT_EQ(mark(), from);
    EXPECT_EQ(undoCount(), count);
    EXPECT_EQ(snap(), before);
    EXPECT_FALSE(applyLayerOption(*paper, flow.get(), 99, TLayerOptionValue{}));
}

TEST_F(LayerDialogCommandsTest, LongNamesAreCut) {
    const int32_t idx = paper->ActiveLayer();
    TLayerOptionValue v = layerOptionValueOf(layer(idx));
    // Plain ASCII, one byte per character, so the cut length is exactly the limit in bytes.
    v.Name = std::string(kLayerNameMax + 10, 'a');
    ASSERT_TRUE(applyLayerOption(*paper, flow.get(), idx, v));
    EXPECT_EQ(layer(idx).title.size(), kLayerNameMax);
}

TEST_F(LayerDialogCommandsTest, MaskPropertiesRenameAndMove) {
    const int32_t idx = paper->ActiveLayer();
    // Selecting all gives the mask an image, without which it could not be moved. That is an event
    // of its own, so the mark is taken only after it.
    ASSERT_TRUE(paper->eventSelectAll(flow.get(), idx, true));
    CMaskData* md = paper->getActiveMaskData();
    ASSERT_NE(md, nullptr);
    ASSERT_TRUE(md->hasMask());
    TMaskOptionValue v = maskOptionValueOf(*md);
    EXPECT_EQ(v.X, md->viewPos.X);
    const std::string oldName = md->title;
    const int32_t oldX = md->viewPos.X;
    const int32_t oldY = md->viewPos.Y;
    v.Name = "顔";
    v.X = oldX + 4;
    v.Y = oldY - 2;
    const uint32_t from = mark();
    ASSERT_TRUE(applyMaskOption(*paper, flow.get(), idx, v));
    EXPECT_EQ(eventsSince(from).size(), 2u);
    // The mask is fetched again after the apply and after the undos, so the checks don't depend on
    // the same object staying in place.
    md = paper->getActiveMaskData();
    EXPECT_EQ(md->title, "顔");
    EXPECT_EQ(md->viewPos.X, oldX + 4);
    EXPECT_EQ(md->viewPos.Y, oldY - 2);
    // Two undos take back the move and the rename but leave the selection itself.
    ASSERT_TRUE(undo());
    ASSERT_TRUE(undo());
    md = paper->getActiveMaskData();
    EXPECT_EQ(md->title, oldName);
    EXPECT_EQ(md->viewPos.X, oldX);
    EXPECT_EQ(md->viewPos.Y, oldY);
}

TEST_F(LayerDialogCommandsTest, MaskWithoutImageOnlyRenames) {
    const int32_t idx = paper->ActiveLayer();
    CMaskData* md = paper->getActiveMaskData();
    ASSERT_NE(md, nullptr);
    ASSERT_FALSE(md->hasMask());
    TMaskOptionValue v = maskOptionValueOf(*md);
    // Position and crop are asked for but the name is kept. With no image to move or cut, both
    // requests are dropped, and the call still succeeds without recording an event.
    v.X += 9;
    v.Crop = true;
    const uint32_t from = mark();
    ASSERT_TRUE(applyMaskOption(*paper, flow.get(), idx, v));
    EXPECT_EQ(mark(), from);
    EXPECT_EQ(paper->getActiveMaskData()->viewPos.X, v.X - 9);
}

}  // namespace
