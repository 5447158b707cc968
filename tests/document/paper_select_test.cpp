// The document's selection and mask events: the bytes each records, its undo and redo through
// the document's undo manager, and failures that record nothing and change nothing.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "document/image/blockvmtc.h"
#include "document/masks/maskdata.h"
#include "document/masks/maskmngr.h"
#include "paint/stroke.h"
#include "paper_fixture.h"
#include "platform/keyboard.h"
#include "tests/events/recorder_fakes.h"

namespace {

using rectest::B;
using rectest::Bytes;
using rectest::Packet;

// Everything of the mask list an undo must put back, the current index aside.
struct MaskShot {
    // The address, compared but not dereferenced. An undo has to bring back the very mask object
    // that was there before, so an equal copy fails the comparison.
    const CMaskData* obj;
    int32_t id;
    std::string title;
    int32_t posX, posY;
    // Tells whether there is an image, not what is in it. A change to the pixels of the same
    // object does not show in a shot, so tests that care about coverage read getMaskValue as well.
    bool image;
    bool operator==(const MaskShot&) const = default;
};

// Fixture for the mask events: a 40 x 30 paper with one layer of the same size, so that layer and
// paper points agree while viewPos is zero. The list starts with one mask that has no image. The
// usual test takes mark(), runs an event, compares the packets since then, and goes through undo
// and redo.
class PaperSelectTest : public PaperTest {
  protected:
    void SetUp() override {
        // The base comes first: the lines below already use the paper and the flow.
        PaperTest::SetUp();
        paper->setPaperSize({40, 30});
        paper->layerMngr()->setPaperSize(40, 30);
        addLayer(40, 30);
        paper->layerMngr()->setCurIndex(0);
        // The call is given no size, so it comes after the paper and the layer manager have
        // theirs.
        flow->changeSize(false);
    }

    // Fetched anew at each call, because PaperSelectFigureTest replaces the paper during its SetUp
    // and a stored reference would outlive the old one.
    CMaskMngr& masks() { return *paper->maskMngr(); }
    // One shot per mask in list order, so comparing two vectors also checks the count and the
    // order of the masks.
    std::vector<MaskShot> shootMasks() {
        std::vector<MaskShot> v;
        for (int32_t i = 0; i < masks().getMaskCount(); ++i) {
            const CMaskData* md = masks().getMask(i);
            v.push_back({md, md->uniqueID, md->title, md->viewPos.X, md->viewPos.Y, md->hasMask()});
        }
        return v;
    }
    // The stream's length now; the event packets recorded since.
    uint32_t mark() const { return paper->eventMngr()->getCurLength(); }
    // The walk starts at byte from, so from must be a packet boundary: a length that mark()
    // returned before the event was run.
    std::vector<Packet> since(uint32_t from) const {
        return rectest::eventPackets(
            rectest::walkPackets(*paper->eventMngr(), from, paper->eventMngr()->getCurLength()));
    }
    // Exactly one packet since from, of (10, code) with that body.
    void expectOnePacket(uint32_t from, uint8_t code, const Bytes& body) {
        // Fatal, because p[0] below needs an element. ASSERT leaves just this helper, so after a
        // failure here the calling test still goes on with its next line.
        const std::vector<Packet> p = since(from);
        ASSERT_EQ(p.size(), 1u) << int(code);
        EXPECT_EQ(p[0].group, 10);
        EXPECT_EQ(p[0].code, code);
        EXPECT_EQ(p[0].body, body) << int(code);
    }
    // Three masks, the middle one current with an image that reaches past the paper's corner.
    void threeMasks() {
        ASSERT_GE(masks().insertMask(1), 0);
        ASSERT_GE(masks().insertMask(2), 0);
        CMaskData* md = masks().getMask(1);
        ASSERT_TRUE(md->createMask(20, 20));
        sBox b{0, 0, 20, 20};
        ASSERT_TRUE(md->maskTC->fillArea(b, 255));
        // A paper point plus viewPos gives the mask pixel. Paper (0, 0) is therefore mask pixel
        // (5, 5), and the 20 x 20 image covers paper -5..14 in both directions.
        md->viewPos = {5, 5};
        // Index 1 is what the events below fall back on when they are given -1 for the mask.
        masks().setCurIndex(1);
    }
};

TEST_F(PaperSelectTest, MaskSwitchesRecordTheStateWords) {
    struct Case {
        bool visible;  // eventMaskVisible, else eventMaskEnable
        uint8_t code;
        int32_t after;  // bVisMask in bits 0-15, bEnbMask in 16-31
    };
    const Case cases[] = {{true, 13, 0x00000001}, {false, 14, 0x00010000}};
    for (const Case& c : cases) {
        // Both switches are cleared for each case, since the redo that ends a case leaves its
        // switch on. Otherwise the second case would start with the outline visible and record
        // 0x00010001 instead of 0x00010000.
        paper->setVisMask(false);
        paper->setEnbMask(false);
        const uint32_t from = mark();
        const bool got =
            c.visible ? paper->eventMaskVisible(true, true) : paper->eventMaskEnable(true, true);
        EXPECT_TRUE(got);
        expectOnePacket(from, c.code, B().u16(0).u16(0).i32(0).i32(c.after));
        ASSERT_TRUE(undo());
        EXPECT_FALSE(paper->getVisMask());
        EXPECT_FALSE(paper->getEnbMask());
        ASSERT_TRUE(redo());
        EXPECT_EQ(paper->getVisMask(), c.visible);
        // The switch that was not asked for must stay off through the redo.
        EXPECT_EQ(paper->getEnbMask(), !c.visible);
    }
}

TEST_F(PaperSelectTest, MaskVisibleWithoutACurrentMaskRecordsTheStateUnchanged) {
    masks().curIndex = -1;
    const uint32_t from = mark();
    // False does not mean that nothing was recorded here: unlike the failures tested further down,
    // this call still writes its packet, with the same state in both words.
    EXPECT_FALSE(paper->eventMaskVisible(true, true));
    // cur -1 goes out as 0xFFFF.
    expectOnePacket(from, 13, B().u16(0).u16(0xFFFF).i32(0).i32(0));
}

TEST_F(PaperSelectTest, SelectAllFillsTheLayerAndUndoGivesTheEmptyMaskBack) {
    // Kept to compare addresses later: selecting all puts another mask object at index 0, and undo
    // has to put this one back.
    CMaskData* empty = masks().getMask(0);
    const uint32_t from = mark();
    ASSERT_TRUE(paper->eventSelectAll(flow.get(), 0, true));
    expectOnePacket(from, 20, B().u16(0).u16(0));
    CMaskData* all = masks().getMask(0);
    ASSERT_TRUE(hasMask(all));
    EXPECT_EQ(all->getMaskValue(0, 0), 255);
    // (39, 29) is the last pixel of the 40 x 30 layer, so the two corners show that the selection
    // reaches both ends.
    EXPECT_EQ(all->getMaskValue(39, 29), 255);
    EXPECT_TRUE(paper->getEnbMask());
    EXPECT_TRUE(paper->getVisMask());
    // The flow alpha is left clear.
    EXPECT_EQ(flow->Alpha().PixelGet(5, 5), 0);
    ASSERT_TRUE(undo());
    EXPECT_EQ(masks().getMask(0), empty);
    ASSERT_TRUE(redo());
    // Redo puts back the object made the first time and does not build a new one, so pointers
    // taken after the event stay good over an undo and redo.
    EXPECT_EQ(masks().getMask(0), all);
}

TEST_F(PaperSelectTest, DeleteAndInvertUndoneAndRedone) {
    ASSERT_TRUE(paper->eventSelectAll(flow.get(), 0, true));
    CMaskData* all = masks().getMask(0);
    uint32_t from = mark();
    ASSERT_TRUE(paper->eventSelectDelete(flow.get(), 0, true));
    expectOnePacket(from, 1, B().u16(0).u16(0));
    EXPECT_FALSE(paper->hasActiveMaskImage());
    // The mask loses its image but keeps its caption. Reading all here, and finding it again after
    // the undo, relies on the undo step keeping that object alive.
    EXPECT_EQ(masks().getMask(0)->title, all->title);
    ASSERT_TRUE(undo());
    EXPECT_EQ(masks().getMask(0), all);

    // A fresh mark, so that the packet of the delete above is not counted with that of the invert.
    from = mark();
    ASSERT_TRUE(paper->eventSelectInvert(flow.get(), 0, true));
    expectOnePacket(from, 3, B().u16(0).u16(0));
    // The whole paper was selected: nothing is left.
    EXPECT_EQ(paper->getActiveMaskData()->getMaskValue(10, 10), 0);
    ASSERT_TRUE(undo());
    EXPECT_EQ(paper->getActiveMaskData()->getMaskValue(10, 10), 255);
    ASSERT_TRUE(redo());
    EXPECT_EQ(paper->getActiveMaskData()->getMaskValue(10, 10), 0);
}

TEST_F(PaperSelectTest, DeleteReplayedWithoutUndoDropsAllUndoData) {
    ASSERT_TRUE(paper->eventSelectAll(flow.get(), 0, true));
    // Without an older step to drop, the count of 0 below would prove nothing.
    ASSERT_GT(paper->undoMngrEx()->getUndoCnt(), 0);
    const uint32_t from = mark();
    // The last argument false is the playback form: the selection is deleted, but no undo step is
    // made and no packet is written. Steps from before such a change would no longer fit the
    // masks, and the count falls to 0.
    ASSERT_TRUE(paper->eventSelectDelete(flow.get(), 0, false));
    EXPECT_EQ(paper->undoMngrEx()->getUndoCnt(), 0);
    EXPECT_TRUE(since(from).empty());
}

TEST_F(PaperSelectTest, MovingTheMaskRecordsTheOffset) {
    ASSERT_TRUE(paper->eventSelectAll(flow.get(), 0, true));
    CMaskData* md = masks().getMask(0);
    uint32_t from = mark();
    ASSERT_TRUE(paper->eventMoveActiveMask({3, -2}, true));
    // The packet holds the offset as given, not the resulting viewPos, which has the opposite
    // sign.
    expectOnePacket(from, 8, B().u16(0).u16(0).i32(3).i32(-2));
    // Moving the mask by (3, -2) takes the offset off viewPos: 0 - 3 = -3 and 0 + 2 = 2. Mask
    // pixel (0, 0) then lies at paper (3, -2).
    EXPECT_EQ(md->viewPos.X, -3);
    EXPECT_EQ(md->viewPos.Y, 2);
    ASSERT_TRUE(undo());
    EXPECT_EQ(md->viewPos.X, 0);
    EXPECT_EQ(md->viewPos.Y, 0);
    ASSERT_TRUE(redo());
    EXPECT_EQ(md->viewPos.X, -3);
    EXPECT_EQ(md->viewPos.Y, 2);
}

TEST_F(PaperSelectTest, ListEventsRecordTheirPacketAndUndoToTheListBefore) {
    struct Case {
        const char* name;
        std::function<bool(TPaper&, TFlowImage*)> run;
        uint8_t code;
        // Most bodies start with the layer index and a mask index. The name packet differs: it
        // starts with mask index 1 and the length of the text in bytes, and holds no layer index.
        Bytes body;
        // Not the same for every event: most give back index 1, which threeMasks() made current,
        // while undoing the move leaves 2 current and undoing the bind leaves 0.
        int32_t curAfterUndo;
    };
    // Here -1 stands for the current mask, 1, and is resolved before recording. Insert records 2,
    // the place above the current mask, while duplicate and remove record the mask they work on,
    // 1.
    const Case cases[] = {
        {"activate", [](TPaper& p, TFlowImage* f) { return p.eventSelectActivate(f, 0, 2, true); },
         5, B().u16(0).u16(2), 1},
        {"insert", [](TPaper& p, TFlowImage* f) { return p.eventSelectInsert(f, 0, -1, true); }, 0,
         B().u16(0).u16(2), 1},
        {"duplicate",
         [](TPaper& p, TFlowImage* f) { return p.eventSelectDuplicate(f, 0, -1, true); }, 4,
         B().u16(0).u16(1), 1},
        {"remove", [](TPaper& p, TFlowImage* f) { return p.eventSelectRemove(f, 0, -1, true); }, 2,
         B().u16(0).u16(1), 1},
        // Source 2 to 0; undo moves it back and makes its old index current.
        {"move", [](TPaper& p, TFlowImage* f) { return p.eventSelectMove(f, 0, 0, 2, true); }, 7,
         B().u16(0).u16(2).i32(0).i32(0), 2},
        // U+8F2A U+90ED and the terminator: 6 bytes.
        {"name", [](TPaper& p, TFlowImage* f) { return p.eventSelectName(f, 0, 1, "輪郭", true); },
         15, Bytes{0x01, 0x00, 0x06, 0x00, 0x2A, 0x8F, 0xED, 0x90, 0x00, 0x00}, 1},
        {"cut outside",
         [](TPaper& p, TFlowImage* f) { return p.eventSelectCutOutside(f, 0, 1, true); }, 6,
         B().u16(0).u16(1), 1},
        // Mask 1 added into mask 0; mask 0 is current afterwards.
        {"bind",
         [](TPaper& p, TFlowImage* f) { return p.eventSelectBind(f, 0, 0, 1, matAdd, true); }, 9,
         B().u16(0).u16(1).i32(0).i32(1), 0},
    };
    for (const Case& c : cases) {
        // Each case starts from the same three masks and an empty undo list, so that undo() below
        // takes back this case's event and the expected indices hold whatever ran before.
        paper->undoMngrEx()->cleanAll();
        masks().deleteAll();
        masks().setCurIndex(0);
        threeMasks();
        const auto before = shootMasks();
        const uint32_t from = mark();
        ASSERT_TRUE(c.run(*paper, flow.get())) << c.name;
        expectOnePacket(from, c.code, c.body);
        const auto after = shootMasks();
        // The index is kept apart from the shots, since activation changes nothing else and the
        // undo of a move leaves a different index from the one before the event.
        const int32_t curAfter = masks().curIndex;
        // Activation changes the current index only.
        EXPECT_TRUE(after != before || curAfter != 1) << c.name;
        ASSERT_TRUE(undo()) << c.name;
        EXPECT_EQ(shootMasks(), before) << c.name;
        EXPECT_EQ(masks().curIndex, c.curAfterUndo) << c.name;
        ASSERT_TRUE(redo()) << c.name;
        // Shots compare addresses, so redo has to bring back the very mask objects that the first
        // run made, for instance the inserted or duplicated one.
        EXPECT_EQ(shootMasks(), after) << c.name;
        EXPECT_EQ(masks().curIndex, curAfter) << c.name;
    }
}

// A mask command given on a layer outside the list (its index is recorded as given) still
// changes the masks: its undo step is kept (it belongs to the active layer) and undoes it.
TEST_F(PaperSelectTest, AMaskCommandOnALayerOutsideTheListKeepsItsUndoStep) {
    threeMasks();
    const std::string title = masks().getMask(1)->title;
    // An older step on the existing layer 0. It shows that the command on layer 5 neither drops it
    // nor takes its place.
    ASSERT_TRUE(paper->eventSelectName(flow.get(), 0, 1, "前", true));
    const auto before = shootMasks();
    const uint32_t from = mark();
    // Layer 5 is past the end of the one-layer list. The rename still takes effect, is recorded
    // once, and adds a second undo step.
    ASSERT_TRUE(paper->eventSelectName(flow.get(), 5, 1, "輪郭", true));
    EXPECT_EQ(since(from).size(), 1u);
    EXPECT_EQ(paper->undoMngrEx()->getUndoCnt(), 2);
    ASSERT_TRUE(undo());
    EXPECT_EQ(shootMasks(), before);
    // The older step is there to undo as well.
    ASSERT_TRUE(undo());
    EXPECT_EQ(masks().getMask(1)->title, title);
}

// A new mask takes the next default caption; undone, it gives it back, so that the mask
// inserted next is captioned as in a replay.  A duplicate takes none and gives none back.
TEST_F(PaperSelectTest, AnUndoneInsertGivesItsCaptionBack) {
    // Captions come from a counter in the mask manager, which has to move back with an undo and
    // forward with a redo. If it drifted, later default captions would differ from those of a
    // replay of the recorded events.
    const std::string first = masks().getMask(0)->title;
    ASSERT_TRUE(paper->eventSelectInsert(flow.get(), 0, -1, true));
    // The inserted mask has become the current one, so curIndex finds it.
    const std::string inserted = masks().getMask(masks().curIndex)->title;
    EXPECT_NE(inserted, first);
    // Undo, redo, undo has to move the counter by the same amount as a single undo. A redo that
    // did not take the caption again would let the second undo give back one too many.
    ASSERT_TRUE(undo());
    ASSERT_TRUE(redo());
    ASSERT_TRUE(undo());
    ASSERT_TRUE(paper->eventSelectInsert(flow.get(), 0, -1, true));
    EXPECT_EQ(masks().getMask(masks().curIndex)->title, inserted);
    // Taken after the insert and before the duplicate. An undo that gave back a caption the
    // duplicate never took would leave the counter one lower than this.
    const int32_t counter = masks().getTotalNum();
    ASSERT_TRUE(paper->eventSelectDuplicate(flow.get(), 0, -1, true));
    ASSERT_TRUE(undo());
    EXPECT_EQ(masks().getTotalNum(), counter);
}

TEST_F(PaperSelectTest, FailuresRecordNothingAndChangeNothing) {
    struct Case {
        const char* name;
        std::function<bool(TPaper&, TFlowImage*)> run;
    };
    // These calls meet the fixture's starting state, one mask without an image and one layer, so
    // the indices 3 for a layer and 4 for a mask do not exist.
    const Case cases[] = {
        // One mask only: the last mask is never removed.
        {"remove the last",
         [](TPaper& p, TFlowImage* f) { return p.eventSelectRemove(f, 0, 0, true); }},
        {"move by nothing",
         [](TPaper& p, TFlowImage*) {
             return p.eventMoveActiveMask({0, 0}, true);
         }},
        {"move a mask without image",
         [](TPaper& p, TFlowImage*) {
             return p.eventMoveActiveMask({1, 0}, true);
         }},
        {"delete without image",
         [](TPaper& p, TFlowImage* f) { return p.eventSelectDelete(f, 0, true); }},
        {"invert without image",
         [](TPaper& p, TFlowImage* f) { return p.eventSelectInvert(f, 0, true); }},
        {"rename a missing mask",
         [](TPaper& p, TFlowImage* f) { return p.eventSelectName(f, 0, 4, "x", true); }},
        {"move onto itself",
         [](TPaper& p, TFlowImage* f) { return p.eventSelectMove(f, 0, 0, 0, true); }},
        {"inflate without image",
         [](TPaper& p, TFlowImage* f) { return p.eventSelectInflate2(f, 0, 0, true, true); }},
        {"mask of a missing layer",
         [](TPaper& p, TFlowImage* f) {
             return p.eventSelectFromLayer(f, 3, -1, mlcMask, matNew, true);
         }},
        {"select all on a missing layer",
         [](TPaper& p, TFlowImage* f) { return p.eventSelectAll(f, 3, true); }},
    };
    // The state is not reset between the cases: each has to leave the masks, the stream and the
    // undo list as it found them, and the next one starts from that.
    for (const Case& c : cases) {
        const auto before = shootMasks();
        const uint32_t from = mark();
        EXPECT_FALSE(c.run(*paper, flow.get())) << c.name;
        EXPECT_TRUE(since(from).empty()) << c.name;
        // Zero is the right count because the fixture sets up its document without making undo
        // steps.
        EXPECT_EQ(paper->undoMngrEx()->getUndoCnt(), 0) << c.name;
        EXPECT_EQ(shootMasks(), before) << c.name;
    }
}

TEST_F(PaperSelectTest, MaskFromTheLayerAlphaIsInsertedAboveAndUndone) {
    sBox half{0, 0, 20, 30};
    // Columns 0..19 get alpha 128 and the mask takes its values from there, so half coverage has
    // to arrive as 128 and not be rounded to selected or unselected.
    ASSERT_TRUE(layer(0).imageTC->setAlpha(half, 128));
    const auto before = shootMasks();
    const uint32_t from = mark();
    // The -1 becomes the current mask, 0, which is what the packet records. The new mask goes in
    // above it at index 1 and becomes current.
    ASSERT_TRUE(paper->eventSelectFromLayer(flow.get(), 0, -1, mlcMask, matNew, true));
    expectOnePacket(from, 22, B().u16(0).u16(0).i32(1).i32(0));
    ASSERT_EQ(masks().getMaskCount(), 2);
    CMaskData* made = masks().getMask(1);
    EXPECT_EQ(masks().curIndex, 1);
    EXPECT_EQ(made->getMaskValue(5, 5), 128);
    EXPECT_TRUE(paper->getEnbMask());
    ASSERT_TRUE(undo());
    EXPECT_EQ(shootMasks(), before);
    EXPECT_EQ(masks().curIndex, 0);
    ASSERT_TRUE(redo());
    // Redo inserts the same object again and does not read the layer's alpha a second time into a
    // new one.
    EXPECT_EQ(masks().getMask(1), made);
}

TEST_F(PaperSelectTest, GrowingAMaskThatTouchesItsLeftEdgeWidensItByOne) {
    CMaskData* md = masks().getMask(0);
    ASSERT_TRUE(md->createMask(10, 10));
    // Content in column 0, rows 3 to 5: only the left edge is reached.
    sBox col{0, 3, 1, 3};
    ASSERT_TRUE(md->maskTC->fillArea(col, 255));
    // Mask pixel (0, 0) lies at paper (4, 4), so the content in column 0, rows 3 to 5, covers
    // paper x 4, y 7 to 9.
    md->viewPos = {-4, -4};
    const uint32_t from = mark();
    ASSERT_TRUE(paper->eventSelectInflate2(flow.get(), 0, 0, true, true));
    expectOnePacket(from, 10, B().u16(0).u16(0).i32(1).i32(1));
    CMaskData* grown = masks().getMask(0);
    ASSERT_NE(grown, md);
    // Growing needs a column to the left of column 0, so the width goes from 10 to 11. Upwards and
    // downwards rows 3 to 5 become 2 to 6, which still fit, and the height stays 10.
    EXPECT_EQ(grown->maskTC->width(), 11);
    EXPECT_EQ(grown->maskTC->height(), 10);
    // One pixel further left on the paper.
    EXPECT_EQ(grown->viewPos.X, -3);
    EXPECT_EQ(grown->viewPos.Y, -4);
    // The old column sat at paper x 4; the content now reaches x 3.
    EXPECT_GT(grown->getMaskValue(3, 8), 0);
    ASSERT_TRUE(undo());
    EXPECT_EQ(masks().getMask(0), md);
}

TEST_F(PaperSelectTest, TheModifierKeysChooseTheCombineMode) {
    platform::HeadlessKeyState keys;
    // The key state is shared by the whole program and keys is a local, so the old one is put back
    // at the end of the test. Otherwise later tests would read keys through a dead pointer.
    platform::KeyState* oldKeys = platform::setKeyState(&keys);
    CMaskData* md = masks().getMask(0);
    struct Case {
        bool oldShortCut, shift, ctrl, alt;
        eMaskAddType mat;
    };
    // Shift adds in both key schemes. The other key differs: in the newer scheme Alt subtracts,
    // Shift with Alt intersects, and Ctrl is ignored; in the old one Ctrl has that part and Alt is
    // ignored.
    const Case cases[] = {
        {false, false, false, false, matNew}, {false, true, false, false, matAdd},
        {false, true, false, true, matAnd},   {false, true, true, false, matAdd},
        {false, false, false, true, matSub},  {false, false, true, false, matNew},
        {true, true, true, false, matAnd},    {true, true, false, false, matAdd},
        {true, true, false, true, matAdd},    {true, false, true, false, matSub},
        {true, false, false, true, matNew},
    };
    // Without an image every combination gives matNew.
    keys.press(platform::VK_SHIFT);
    keys.press(platform::VK_MENU);
    EXPECT_EQ(paper->getMaskAddType(), matNew);
    ASSERT_TRUE(md->createMask(8, 8));
    for (const Case& c : cases) {
        // Pressed keys stay down until released, so those of the case before would otherwise mix
        // into this one.
        keys.releaseAll();
        if (c.shift) keys.press(platform::VK_SHIFT);
        if (c.ctrl) keys.press(platform::VK_CONTROL);
        if (c.alt) keys.press(platform::VK_MENU);
        profile.UseOldShortCut = c.oldShortCut;
        EXPECT_EQ(paper->getMaskAddType(), c.mat) << c.oldShortCut << c.shift << c.ctrl << c.alt;
    }
    platform::setKeyState(oldKeys);
}

TEST_F(PaperSelectTest, TheMaskValueUnderAWindowPoint) {
    owner.canvasOfs = {100, 50};
    // -1 means that there is no mask image, and differs from 0, a point that the image leaves
    // unselected.
    EXPECT_EQ(paper->getViewMaskValue({105, 53}), -1);
    CMaskData* md = masks().getMask(0);
    ASSERT_TRUE(md->createMask(10, 10));
    sBox b{5, 3, 1, 1};
    ASSERT_TRUE(md->maskTC->fillArea(b, 77));
    // Window (105, 53) is paper (5, 3).
    EXPECT_EQ(paper->getViewMaskValue({105, 53}), 77);
    // One pixel to the left, paper (4, 3), lies in the image but outside the single filled pixel.
    EXPECT_EQ(paper->getViewMaskValue({104, 53}), 0);
    // No ants are shown while the outline is hidden.
    paper->setVisMask(false);
    EXPECT_FALSE(paper->showAnts(nullptr, {40, 30}));
}

TEST_F(PaperSelectTest, MovingMasksTakesTheOffsetOff) {
    CMaskData* md = masks().getMask(0);
    ASSERT_TRUE(md->createMask(10, 10));
    md->viewPos = {1, 1};
    ASSERT_TRUE(paper->moveSelect(-1, {2, 3}, true));
    // The offset is taken off viewPos: 1 - 2 = -1 and 1 - 3 = -2. The move below continues from
    // there: -1 + 4 = 3 and -2 - 5 = -7.
    EXPECT_EQ(md->viewPos.X, -1);
    EXPECT_EQ(md->viewPos.Y, -2);
    ASSERT_TRUE(paper->moveMask({-4, 5}));
    EXPECT_EQ(md->viewPos.X, 3);
    EXPECT_EQ(md->viewPos.Y, -7);
}

TEST_F(PaperSelectTest, TheOlderGrowingKeepsTheSizeAndPosition) {
    CMaskData* md = masks().getMask(0);
    ASSERT_TRUE(md->createMask(10, 10));
    // The content covers pixels 3 to 6. Growing by one reaches 2 to 7, inside the 10 x 10 image,
    // so nothing here depends on making the image larger.
    sBox b{3, 3, 4, 4};
    ASSERT_TRUE(md->maskTC->fillArea(b, 255));
    md->viewPos = {-2, -1};
    md->title = "範囲";
    const uint32_t from = mark();
    ASSERT_TRUE(paper->eventSelectInflate(flow.get(), 0, 0, true, true));
    // Both ways of growing record code 10. The last word tells them apart: 0 for this one, 1 for
    // eventSelectInflate2.
    expectOnePacket(from, 10, B().u16(0).u16(0).i32(1).i32(0));
    CMaskData* grown = masks().getMask(0);
    ASSERT_NE(grown, md);
    EXPECT_EQ(grown->maskTC->width(), 10);
    EXPECT_EQ(grown->maskTC->height(), 10);
    EXPECT_EQ(grown->viewPos.X, -2);
    EXPECT_EQ(grown->viewPos.Y, -1);
    EXPECT_EQ(grown->title, "範囲");
    // Mask pixel (2, 4), left of the content, lies at paper (4, 5).
    EXPECT_EQ(md->getMaskValue(4, 5), 0);
    EXPECT_GT(grown->getMaskValue(4, 5), 0);
    ASSERT_TRUE(undo());
    EXPECT_EQ(masks().getMask(0), md);
}

TEST_F(PaperSelectTest, SplittingNeedsTheWindowTheSwitchAVisibleLayerAndAMaskImage) {
    CMaskData* md = masks().getMask(0);
    ASSERT_TRUE(md->createMask(10, 10));
    paper->setEnbMask(true);
    // With every condition met the answer is true. Below, one condition at a time is taken away
    // and put back, so each false has a single cause.
    EXPECT_TRUE(paper->canSplitLayerWithMask());
    owner.acceptEdit = false;
    EXPECT_FALSE(paper->canSplitLayerWithMask());
    owner.acceptEdit = true;
    paper->setEnbMask(false);
    EXPECT_FALSE(paper->canSplitLayerWithMask());
    paper->setEnbMask(true);
    layer(0).visible = false;
    EXPECT_FALSE(paper->canSplitLayerWithMask());
    layer(0).visible = true;
    md->maskTC.reset();
    EXPECT_FALSE(paper->canSplitLayerWithMask());
}

// A main window whose pen state is a stroke, as the figure selections need.
class CStrokeMainWindow : public CHeadlessMainWindow {
  public:
    // Hands out the member, so the tests can set and read the opacity of the very stroke that the
    // paper draws with.
    IPaperStroke* GetStroke() override { return &strk; }
    TStroke strk{2};
};

class PaperSelectFigureTest : public PaperSelectTest {
  protected:
    void SetUp() override {
        PaperSelectTest::SetUp();
        // The document again, on the stroke's main window.
        owner.flow = nullptr;
        // The flow was built on the paper, so it goes first; the assignment below then destroys
        // the old paper. The new ones are made in the opposite order, and owner.flow is set again
        // once the new flow exists.
        flow.reset();
        paper = std::make_unique<TPaper>(&owner, &strokeApp);
        flow = std::make_unique<TFlowImage>(paper.get());
        owner.flow = flow.get();
        paper->setPaperSize({40, 30});
        paper->layerMngr()->setPaperSize(40, 30);
        addLayer(40, 30);
        paper->layerMngr()->setCurIndex(0);
        flow->changeSize(false);
        // A value other than full, so that a figure event that changes the opacity and does not
        // restore it is noticed. 0.5 is exact in a float, so the tests may compare with ==.
        strokeApp.strk.setOpaque(0.5f);
    }
    CStrokeMainWindow strokeApp;
};

TEST_F(PaperSelectFigureTest, FiguresRecordTheirPacketAfterTheRecordAndUndoToTheOldMask) {
    // Static, so that the polygon case's lambda can use it without a capture.
    static const sFPos tri[3] = {{2.0f, 2.0f}, {30.0f, 2.0f}, {16.0f, 26.0f}};
    struct Case {
        const char* name;
        std::function<bool(TPaper&, TFlowImage*)> run;
        uint8_t code;
        Bytes body;
        // The point has to be covered by this case's own figure. For the triangle, row 10 runs
        // from about x 6.7 to 25.3, so (16, 10) is well inside; (14, 12) is the middle of the
        // ellipse.
        int32_t x, y;  // a paper point well inside the figure
    };
    const Case cases[] = {
        {"rect",
         [](TPaper& p, TFlowImage* f) {
             return p.eventSelectRect(f, 0, {2.0f, 3.0f}, {10.0f, 8.0f}, matNew, true);
         },
         16, B().u16(0).u16(0).u8(0).u8(0).f32(2.0f).f32(3.0f).f32(10.0f).f32(8.0f), 5, 5},
        {"ellipse",
         [](TPaper& p, TFlowImage* f) {
             return p.eventSelectEllipse(f, 0, 1, {4.0f, 4.0f}, {24.0f, 20.0f}, matAdd, true);
         },
         19, B().u16(0).u16(0).u8(1).u8(0).f32(4.0f).f32(4.0f).f32(24.0f).f32(20.0f), 14, 12},
        {"polygon",
         [](TPaper& p, TFlowImage* f) { return p.eventSelectPolygon(f, 0, tri, 3, matNew, true); },
         18,
         B().u16(0)
             .u16(0)
             .u8(0)
             .u8(0)
             .u16(3)
             .f32(2.0f)
             .f32(2.0f)
             .f32(30.0f)
             .f32(2.0f)
             .f32(16.0f)
             .f32(26.0f),
         16, 10},
    };
    for (const Case& c : cases) {
        paper->undoMngrEx()->cleanAll();
        // From the second case on this is the mask that the case before left after its redo, so
        // the ellipse is added to the rectangle's selection.
        CMaskData* before = masks().getMask(0);
        // Switched off so that the check below shows the figure event itself enabling the mask.
        paper->setEnbMask(false);
        const uint32_t from = mark();
        ASSERT_TRUE(c.run(*paper, flow.get())) << c.name;
        expectOnePacket(from, c.code, c.body);
        EXPECT_EQ(paper->undoMngrEx()->getUndoCnt(), 1) << c.name;
        CMaskData* made = masks().getMask(0);
        ASSERT_TRUE(hasMask(made)) << c.name;
        // Full coverage although the stroke stands at 0.5: the figure is drawn at full opacity,
        // and the stroke's own value comes back afterwards.
        EXPECT_EQ(made->getMaskValue(c.x, c.y), 255) << c.name;
        EXPECT_TRUE(paper->getEnbMask());
        // The stroke's opacity is given back.
        EXPECT_EQ(strokeApp.strk.getOpaque(), 0.5f);
        ASSERT_TRUE(undo()) << c.name;
        EXPECT_EQ(masks().getMask(0), before) << c.name;
        ASSERT_TRUE(redo()) << c.name;
        EXPECT_EQ(masks().getMask(0), made) << c.name;
    }
}

TEST_F(PaperSelectFigureTest, AFigureThatFillsNoPixelRecordsNothing) {
    // Wholly beyond the paper's corner: nothing is filled; then a layer that does not exist.
    const auto before = shootMasks();
    const uint32_t from = mark();
    EXPECT_FALSE(
        paper->eventSelectRect(flow.get(), 0, {-20.0f, -20.0f}, {-10.0f, -10.0f}, matNew, true));
    EXPECT_FALSE(paper->eventSelectRect(flow.get(), 4, {1.0f, 1.0f}, {9.0f, 9.0f}, matNew, true));
    EXPECT_TRUE(since(from).empty());
    EXPECT_EQ(paper->undoMngrEx()->getUndoCnt(), 0);
    EXPECT_EQ(shootMasks(), before);
    // The opacity has to come back on the failing paths too, or a refused selection would change
    // how the user's next stroke looks.
    EXPECT_EQ(strokeApp.strk.getOpaque(), 0.5f);
}

// A figure that cannot be combined (an intersection with a mask that has no image) is refused
// and leaves no coverage in the flow's alpha, which the next stroke would paint with.
TEST_F(PaperSelectFigureTest, ARefusedFigureLeavesTheFlowAlphaClear) {
    // The refusal depends on this: with an image in the mask, matAnd would have something to
    // intersect with.
    ASSERT_FALSE(paper->hasActiveMaskImage());
    const uint32_t from = mark();
    EXPECT_FALSE(paper->eventSelectRect(flow.get(), 0, {1.0f, 1.0f}, {9.0f, 9.0f}, matAnd, true));
    EXPECT_TRUE(since(from).empty());
    sRect r;
    // findRect answers false when it finds no coverage, so the rectangle drawn before the refusal
    // has been cleared again.
    EXPECT_FALSE(flow->Alpha().findRect(r));
}

// Layer 0 opaque with varied colours, mask 0 selecting the box (10, 5, 10, 10) of the paper.
class PaperSelectLayerTest : public PaperSelectTest {
  protected:
    void SetUp() override {
        PaperSelectTest::SetUp();
        CBlockVMTC& img = *layer(0).imageTC;
        // Opaque pixels whose colour varies with the position, so that shifted or lost content
        // shows up in a comparison. The largest value, 39 * 5 + 29 = 224, stays within the lowest
        // byte and leaves the alpha alone.
        for (int32_t y = 0; y < 30; ++y)
            for (int32_t x = 0; x < 40; ++x) img.setPixel(x, y, 0xFF000000u | uint32_t(x * 5 + y));
        CMaskData* md = masks().getMask(0);
        ASSERT_TRUE(md->createMask(40, 30));
        // Columns 10 to 19 and rows 5 to 14. The tests below use (15, 10) as a point inside the
        // selection and (2, 2) as one outside.
        sBox b{10, 5, 10, 10};
        ASSERT_TRUE(md->maskTC->fillArea(b, 255));
        paper->setEnbMask(true);
    }
    // Each layer object with every pixel.
    struct Shot {
        // Compared by address together with the pixels: undo has to restore the same layer object
        // with the same content.
        const CLayerData* obj;
        std::vector<uint32_t> px;
        bool operator==(const Shot&) const = default;
    };
    std::vector<Shot> shootLayers() const {
        std::vector<Shot> v;
        for (int32_t i = 0; i < paper->getLayerCount(); ++i) {
            const CLayerData* ld = paper->getLayerData(i);
            Shot s{ld, {}};
            for (int32_t y = 0; y < ld->imageTC->height(); ++y)
                for (int32_t x = 0; x < ld->imageTC->width(); ++x)
                    s.px.push_back(ld->imageTC->getColor(x, y));
            v.push_back(std::move(s));
        }
        return v;
    }
    uint32_t alphaAt(int32_t idx, int32_t x, int32_t y) const {
        // The alpha is the top byte of the pixel word, so an opaque pixel gives 255.
        return paper->getLayerData(idx)->imageTC->getColor(x, y) >> 24;
    }
};

TEST_F(PaperSelectLayerTest, SplitRecordsItsVersionAndUndoPutsTheLayerBack) {
    struct Case {
        int32_t ver;
        bool copy;
        uint8_t code;
        Bytes body;
        uint32_t cutAlpha;  // the source's alpha inside the mask afterwards
    };
    // Version 0 records the short form under code 11, version 1 a longer one under code 24. Both
    // write the mask index -1 as given, 0xFFFF, where the list events above record the resolved
    // index.
    const Case cases[] = {
        {0, false, 11, B().u16(0).u16(0xFFFF), 0},
        // ver 1 in bits 0-15, copy in bit 16; a copy leaves the source whole.
        {1, true, 24, B().u16(0).u16(0xFFFF).i32(0x00010001).i32(0), 255},
    };
    for (const Case& c : cases) {
        paper->undoMngrEx()->cleanAll();
        const auto before = shootLayers();
        const uint32_t from = mark();
        ASSERT_TRUE(paper->eventSelectSplitLayer(flow.get(), 0, -1, c.ver, c.copy, true));
        expectOnePacket(from, c.code, c.body);
        ASSERT_EQ(paper->getLayerCount(), 2);
        EXPECT_EQ(paper->ActiveLayer(), 1);
        EXPECT_EQ(alphaAt(0, 15, 10), c.cutAlpha);
        // Outside the selection the source stays opaque, whether the selected part was cut out or
        // copied.
        EXPECT_EQ(alphaAt(0, 2, 2), 255u);
        const auto after = shootLayers();
        ASSERT_TRUE(undo());
        EXPECT_EQ(shootLayers(), before) << c.ver;
        ASSERT_TRUE(redo());
        EXPECT_EQ(shootLayers(), after) << c.ver;
        // Leaves the layer whole and alone for the next case. With the first split still in place
        // the second would end with three layers and start from a layer with a hole.
        ASSERT_TRUE(undo());
    }
}

TEST_F(PaperSelectLayerTest, SplitOrCutWithoutTheMaskEnabledChangesNothing) {
    // The mask keeps its image and just the switch is off, which is enough for both events to
    // refuse.
    paper->setEnbMask(false);
    const auto before = shootLayers();
    const uint32_t from = mark();
    EXPECT_FALSE(paper->eventSelectSplitLayer(flow.get(), 0, -1, 0, false, true));
    EXPECT_FALSE(paper->eventEditCutLayer(flow.get(), 0, -1, true));
    EXPECT_TRUE(since(from).empty());
    EXPECT_EQ(shootLayers(), before);
    EXPECT_EQ(paper->undoMngrEx()->getUndoCnt(), 0);
}

TEST_F(PaperSelectLayerTest, CutCopiesToTheClipboardFirst) {
    owner.clipboardOK = false;
    const auto before = shootLayers();
    uint32_t from = mark();
    EXPECT_FALSE(paper->eventEditCutLayer(flow.get(), 0, -1, true));
    // The count goes up although the copy failed, so it counts attempts. The layer is cut after a
    // successful copy, and a failed one leaves the content where it was.
    EXPECT_EQ(owner.clipboardCopies, 1);
    EXPECT_TRUE(since(from).empty());
    EXPECT_EQ(shootLayers(), before);

    owner.clipboardOK = true;
    from = mark();
    ASSERT_TRUE(paper->eventEditCutLayer(flow.get(), 0, -1, true));
    EXPECT_EQ(owner.clipboardCopies, 2);
    const std::vector<Packet> p = since(from);
    ASSERT_EQ(p.size(), 1u);
    // This event belongs to group 4, so expectOnePacket, which expects group 10, does not fit
    // here.
    EXPECT_EQ(p[0].group, 4);
    EXPECT_EQ(p[0].code, 9);
    EXPECT_EQ(p[0].body, B().u16(0).u16(0xFFFF).b);
    EXPECT_EQ(alphaAt(0, 15, 10), 0u);
    ASSERT_TRUE(undo());
    EXPECT_EQ(shootLayers(), before);
    // Playback does not touch the clipboard.
    ASSERT_TRUE(paper->eventEditCutLayer(flow.get(), 0, -1, false));
    EXPECT_EQ(owner.clipboardCopies, 2);
}

TEST_F(PaperSelectLayerTest, AlphaEventsRecordAndUndo) {
    struct Case {
        const char* name;
        std::function<bool(TPaper&, TFlowImage*)> run;
        uint8_t group, code;
        Bytes body;
        uint32_t inside, outside;  // alpha at (15, 10) and (2, 2) afterwards
    };
    // Fill and invert change the alpha of the whole layer and pay no heed to the mask: 128
    // everywhere, and 255 turned to 0 everywhere. The third event writes the mask's values into
    // the alpha, giving 255 inside the box and 0 outside.
    const Case cases[] = {
        {"fill", [](TPaper& p, TFlowImage* f) { return p.eventLayerMaskFill(f, 0, 128, true); }, 4,
         24, B().u16(0).u16(128), 128, 128},
        {"invert", [](TPaper& p, TFlowImage* f) { return p.eventLayerMaskNega(f, 0, true); }, 4, 25,
         B().u16(0).u16(0), 0, 0},
        {"from the mask",
         [](TPaper& p, TFlowImage* f) { return p.eventSelectCopyLayerMask(f, 0, -1, true); }, 10,
         21, B().u16(0).u16(0xFFFF), 255, 0},
    };
    for (const Case& c : cases) {
        paper->undoMngrEx()->cleanAll();
        const auto before = shootLayers();
        const uint32_t from = mark();
        ASSERT_TRUE(c.run(*paper, flow.get())) << c.name;
        const std::vector<Packet> p = since(from);
        ASSERT_EQ(p.size(), 1u) << c.name;
        EXPECT_EQ(p[0].group, c.group) << c.name;
        EXPECT_EQ(p[0].code, c.code) << c.name;
        EXPECT_EQ(p[0].body, c.body) << c.name;
        EXPECT_EQ(alphaAt(0, 15, 10), c.inside) << c.name;
        EXPECT_EQ(alphaAt(0, 2, 2), c.outside) << c.name;
        const auto after = shootLayers();
        ASSERT_TRUE(undo()) << c.name;
        EXPECT_EQ(shootLayers(), before) << c.name;
        ASSERT_TRUE(redo()) << c.name;
        EXPECT_EQ(shootLayers(), after) << c.name;
        // Each case counts on the opaque layer of the fixture. With the fill's alpha of 128 left
        // in place, the invert would not arrive at 0.
        ASSERT_TRUE(undo()) << c.name;
    }
}

}  // namespace
