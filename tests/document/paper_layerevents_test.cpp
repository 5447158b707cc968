// The layer events of the document: the event each one records, its undo and redo bit for bit,
// the refusals that record and change nothing, the pastes with their layer heads, and a long
// seeded sequence of events undone back to the first document.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "events/layeredimagefile.h"
#include "paper_layerevents_fixture.h"

namespace {

using rectest::Bytes;
using rectest::Packet;

struct EventCase {
    const char* name;
    std::function<bool(TPaper&, TFlowImage*)> act;
    uint8_t group;
    uint8_t code;
    Bytes body;  // empty: only the kind is checked (packets that copy the layer's attributes)
};

const std::vector<EventCase>& eventCases() {
    static const std::vector<EventCase> cases = {
        {"add",
         [](TPaper& p, TFlowImage* f) { return p.eventLayerAdd(f, LM_SCR, true); },
         4,
         0,
         // index 3 (above the active top layer), 64 x 48, LM_SCR, opacity 255, visible
         {3, 0, 64, 0, 0, 0, 48, 0, 0, 0, 4, 255, 1, 0}},
        {"delete",
         [](TPaper& p, TFlowImage* f) { return p.EventLayerDelete(f, 1, true); },
         4,
         1,
         {1, 0, 1, 0}},
        {"copy",
         [](TPaper& p, TFlowImage* f) { return p.eventLayerCopy(f, 1, true); },
         4,
         3,
         {1, 0, 1, 0}},
        {"insert",
         [](TPaper& p, TFlowImage* f) { return p.EventLayerInsert(f, 2, 0, true); },
         4,
         4,
         {2, 0, 0, 0}},
        {"name",
         [](TPaper& p, TFlowImage* f) { return p.eventLayerName(f, 1, "ab", true); },
         4,
         26,
         // index, 6 bytes of UTF-16 with the terminating zero
         {1, 0, 6, 0, 'a', 0, 'b', 0, 0, 0}},
        {"protect",
         [](TPaper& p, TFlowImage*) { return p.eventLayerMaskProtected(1, -1, true); },
         4,
         20,
         {}},
        {"combine",
         [](TPaper& p, TFlowImage* f) { return p.EventLayerCombLower(f, 1, true); },
         4,
         5,
         {1, 0, 0, 0}},
        {"bind below",
         [](TPaper& p, TFlowImage* f) { return p.eventLayerBindBelow(f, 1, 0x30003, true); },
         4,
         10,
         {1, 0, 0, 0, 3, 0, 3, 0, 0, 0, 0, 0}},
        {"move out",
         [](TPaper& p, TFlowImage* f) { return p.eventLayerMove(f, 1, 5, 0, true); },
         4,
         7,
         // index, state 1 (across), version 1, (5, 0)
         {1, 0, 1, 1, 5, 0, 0, 0, 0, 0, 0, 0}},
        {"clipping",
         [](TPaper& p, TFlowImage*) { return p.eventLayerClipping(2, true); },
         4,
         52,
         {}},
        {"group visible",
         [](TPaper& p, TFlowImage*) { return p.eventLayerGroupVisible(1, 2, false, true); },
         5,
         16,
         // index 1, 3 layers, hidden in the low and 2 layers in the high half, 0
         {1, 0, 3, 0, 0, 0, 2, 0, 0, 0, 0, 0}},
    };
    return cases;
}

TEST_F(PaperEventsTest, EachEventIsRecordedAndUndoneAndRedoneBitForBit) {
    const std::vector<LayerSnap> before = snap();
    for (const EventCase& c : eventCases()) {
        SCOPED_TRACE(c.name);
        const int32_t undos = undoCount();
        const int32_t events = eventCount();
        const uint32_t from = mark();
        ASSERT_TRUE(c.act(*paper, flow.get()));
        const std::vector<Packet> ev = eventsSince(from);
        ASSERT_EQ(ev.size(), 1u);
        EXPECT_EQ(ev[0].group, c.group);
        EXPECT_EQ(ev[0].code, c.code);
        if (!c.body.empty()) {
            EXPECT_EQ(ev[0].body, c.body);
        }
        EXPECT_EQ(undoCount(), undos + 1);
        EXPECT_EQ(eventCount(), events + 1);
        const std::vector<LayerSnap> after = snap();
        EXPECT_NE(after, before);

        ASSERT_TRUE(undo());
        EXPECT_EQ(snap(), before);
        EXPECT_EQ(eventCount(), events);
        ASSERT_TRUE(redo());
        EXPECT_EQ(snap(), after);
        EXPECT_EQ(eventCount(), events + 1);
        ASSERT_TRUE(undo());
        EXPECT_EQ(snap(), before);
    }
    EXPECT_EQ(warnings.count, 0);
}

TEST_F(PaperEventsTest, AddedLayerTakesCaptionModeAndTransparency) {
    ASSERT_TRUE(paper->eventLayerAdd(flow.get(), LM_SCR, true));
    const CLayerData& ld = layer(3);
    EXPECT_EQ(ld.mode, LM_SCR);
    // The first layer and two more were named before: the fourth caption.
    EXPECT_EQ(ld.title, "レイヤ4");
    EXPECT_EQ(ld.imageTC->getColor(10, 10) >> 24, 0u);
    EXPECT_EQ(paper->ActiveLayer(), 3);
    EXPECT_EQ(flow->LayerIndex(), 3);
}

TEST_F(PaperEventsTest, LayerAddedInsideAGroupJoinsIt) {
    layer(1).setGroupLevel(0);
    layer(2).setGroupLevel(1);  // layer 1 heads a group of layer 2
    paper->layerMngr()->setCurIndex(1);
    ASSERT_TRUE(paper->eventLayerAdd(flow.get(), LM_STD, false));
    EXPECT_EQ(layer(2).groupLevel, 1);
    EXPECT_EQ(paper->getLayerGroupCount(1), 3);
}

// ---- refusals ----

struct RefusedCase {
    const char* name;
    std::function<bool(TPaper&, TFlowImage*)> act;
};

TEST_F(PaperEventsTest, RefusedEventsRecordNothingAndChangeNothing) {
    const RefusedCase cases[] = {
        // A failing creation (no image of width 0) is reported but not recorded.
        {"add of no size",
         [](TPaper& p, TFlowImage* f) {
             return p.eventLayerAdd(f, 1, 0, 10, LM_STD, 255, true, true);
         }},
        // Modes from events are checked: 22 is not one.
        {"add of mode 22",
         [](TPaper& p, TFlowImage* f) { return p.eventLayerAdd(f, TLayerMode(22), true); }},
        {"delete of a bad index",
         [](TPaper& p, TFlowImage* f) { return p.EventLayerDelete(f, 3, true); }},
        {"copy of a bad index",
         [](TPaper& p, TFlowImage* f) { return p.eventLayerCopy(f, -1, true); }},
        {"insert onto itself",
         [](TPaper& p, TFlowImage* f) { return p.EventLayerInsert(f, 1, 1, true); }},
        // Past the ends is the end: the top layer stays on top, the bottom one at the bottom.
        {"insert of the top layer past the top",
         [](TPaper& p, TFlowImage* f) { return p.EventLayerInsert(f, 2, 3, true); }},
        {"insert of the bottom layer below the bottom",
         [](TPaper& p, TFlowImage* f) { return p.EventLayerInsert(f, 0, -1, true); }},
        {"name of a bad index",
         [](TPaper& p, TFlowImage* f) { return p.eventLayerName(f, 7, "x", true); }},
        {"combine the bottom",
         [](TPaper& p, TFlowImage* f) { return p.EventLayerCombLower(f, 0, true); }},
        // A merge version that composes nothing.
        {"bind below version 5",
         [](TPaper& p, TFlowImage* f) { return p.eventLayerBindBelow(f, 2, 5, true); }},
        {"move of a bad index",
         [](TPaper& p, TFlowImage* f) { return p.eventLayerMove(f, 9, 1, 1, true); }},
        {"clipping of a bad index",
         [](TPaper& p, TFlowImage*) { return p.eventLayerClipping(-2, true); }},
        {"showing a shown group",
         [](TPaper& p, TFlowImage*) { return p.eventLayerGroupVisible(1, 2, true, true); }},
        {"clipping group without members",
         [](TPaper& p, TFlowImage*) { return p.eventBindClippingGroup(1, true); }},
    };
    const std::vector<LayerSnap> before = snap();
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t from = mark();
        const int32_t undos = undoCount();
        EXPECT_FALSE(c.act(*paper, flow.get()));
        EXPECT_EQ(mark(), from);
        EXPECT_EQ(undoCount(), undos);
        EXPECT_EQ(snap(), before);
    }
}

// A record the manager refuses while it takes records: the event is done and recorded, and
// every undo and redo record is dropped, so that no older record is undone in its place.
TEST_F(PaperEventsTest, ARefusedRecordLeavesNoUndoBehind) {
    const RefusedCase cases[] = {
        {"add", [](TPaper& p, TFlowImage* f) { return p.eventLayerAdd(f, LM_STD, true); }},
        {"copy", [](TPaper& p, TFlowImage* f) { return p.eventLayerCopy(f, 1, true); }},
        {"mask protection",
         [](TPaper& p, TFlowImage*) { return p.eventLayerMaskProtected(1, 1, true); }},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Two renames, the second undone: one undo and one redo record.
        ASSERT_TRUE(paper->eventLayerName(flow.get(), 0, "first", true));
        ASSERT_TRUE(paper->eventLayerName(flow.get(), 0, "second", true));
        ASSERT_TRUE(undo());
        ASSERT_EQ(undoCount(), 1);
        ASSERT_EQ(paper->undoMngrEx()->getRedoCnt(), 1);
        const int32_t layers = paper->getLayerCount();
        const uint32_t from = mark();
        paper->undoMngrEx()->failNextExRecords(1);
        EXPECT_TRUE(c.act(*paper, flow.get()));
        EXPECT_EQ(eventsSince(from).size(), 1u);
        EXPECT_EQ(undoCount(), 0);
        EXPECT_EQ(paper->undoMngrEx()->getRedoCnt(), 0);
        EXPECT_FALSE(paper->CanLayerUndo(0));
        EXPECT_FALSE(undo());
        // Nothing older was taken back.
        EXPECT_EQ(layer(0).title, "first");
        EXPECT_GE(paper->getLayerCount(), layers);
    }
}

TEST_F(PaperEventsTest, ListQueries) {
    EXPECT_TRUE(paper->CanLayerAdd(-1));
    EXPECT_TRUE(paper->CanLayerAdd(21));
    EXPECT_FALSE(paper->CanLayerAdd(22));
    EXPECT_TRUE(paper->CanLayerDelete());
    EXPECT_FALSE(paper->CanLayerCombLower(0));
    EXPECT_TRUE(paper->CanLayerCombLower(2));

    int32_t top = -1;
    // Layers 0..2 visible: top 0; with tp 0 the bottom LM_STD suits both versions.
    EXPECT_TRUE(paper->canBindLayerAll(top, 0, 1));
    EXPECT_EQ(top, 0);
    layer(0).setLayerMode(LM_SCR);
    EXPECT_FALSE(paper->canBindLayerAll(top, 0, 1));
    EXPECT_TRUE(paper->canBindLayerAll(top, 0, 0));
    layer(0).visible = false;
    EXPECT_FALSE(paper->canBindLayerAll(top, 1, 0));
    EXPECT_EQ(top, 1);
}

TEST_F(PaperEventsTest, DeletingTheOnlyLayerIsRefused) {
    ASSERT_TRUE(paper->EventLayerDelete(flow.get(), 2, false));
    ASSERT_TRUE(paper->EventLayerDelete(flow.get(), 1, false));
    EXPECT_FALSE(paper->CanLayerDelete());
    EXPECT_FALSE(paper->EventLayerDelete(flow.get(), 0, true));
    EXPECT_EQ(paper->getLayerCount(), 1);
}

TEST_F(PaperEventsTest, RenamingWithoutUndoLeavesTheListsAlone) {
    const uint32_t from = mark();
    ASSERT_TRUE(paper->eventLayerName(flow.get(), 0, "背景", false));
    EXPECT_EQ(layer(0).title, "背景");
    EXPECT_EQ(mark(), from);
    EXPECT_EQ(undoCount(), 0);
}

// ---- moves ----

TEST_F(PaperEventsTest, MovingAPaperSizedLayerGrowsItsImage) {
    // Opaque all over, so that the grown copy keeps every column it was given.
    ASSERT_TRUE(layer(1).fillAlpha(255));
    ASSERT_TRUE(paper->eventLayerMove(flow.get(), 1, 5, 0, true));
    const CLayerData& ld = layer(1);
    EXPECT_EQ(ld.imageTC->width(), kW + 5);
    EXPECT_EQ(ld.imageTC->height(), kH);
    EXPECT_EQ(ld.viewPos.X, 0);
    EXPECT_EQ(ld.viewPos.Y, 0);
    // The pixel at (3, 4) now lies at (8, 4).
    EXPECT_EQ(ld.imageTC->getColor(8, 4), 0xFF102030u);

    // Within the new margin only the view position changes.
    const uint32_t from = mark();
    ASSERT_TRUE(paper->eventLayerMove(flow.get(), 1, -2, 0, true));
    const std::vector<Packet> ev = eventsSince(from);
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].code, 6);
    EXPECT_EQ(ev[0].body, (Bytes{1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}));
    EXPECT_EQ(layer(1).imageTC->width(), kW + 5);
    EXPECT_EQ(layer(1).viewPos.X, 2);
    const std::vector<LayerSnap> moved = snap();
    ASSERT_TRUE(undo());
    EXPECT_EQ(layer(1).viewPos.X, 0);
    ASSERT_TRUE(redo());
    EXPECT_EQ(snap(), moved);
    // No offset: nothing recorded, the validity answered.
    const uint32_t now = mark();
    EXPECT_TRUE(paper->eventLayerMove(flow.get(), 1, 0, 0, true));
    EXPECT_EQ(mark(), now);
}

TEST_F(PaperEventsTest, MovingALayerWithTheSelection) {
    ASSERT_TRUE(layer(1).fillAlpha(255));
    ASSERT_TRUE(paper->eventLayerMove(flow.get(), 1, 5, 0, false));
    CMaskData* md = paper->maskMngr()->getMask(0);
    ASSERT_NE(md, nullptr);
    const uint32_t from = mark();
    ASSERT_TRUE(paper->eventLayerSelectMove(flow.get(), 1, 0, sPos{-2, 0}, true));
    const std::vector<Packet> ev = eventsSince(from);
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].code, 12);
    // layer 1, mask 0, (-2, 0), 8 zeros
    Bytes body{1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    body.insert(body.end(), 8, 0);
    EXPECT_EQ(ev[0].body, body);
    // Within the layer's margin both view positions lose the offset.
    EXPECT_EQ(layer(1).viewPos.X, 2);
    EXPECT_EQ(md->viewPos.X, 2);
    EXPECT_EQ(md->viewPos.Y, 0);
    ASSERT_TRUE(undo());
    EXPECT_EQ(layer(1).viewPos.X, 0);
    EXPECT_EQ(md->viewPos.X, 0);
    EXPECT_EQ(md->viewPos.Y, 0);
}

TEST_F(PaperEventsTest, MovingAGroupHeadMovesItsMembers) {
    layer(2).setGroupLevel(1);  // layer 1 heads a group of layer 2
    ASSERT_TRUE(layer(1).fillAlpha(255));
    // Layer 1 is grown by the move; layer 2 too (both paper-sized).
    const uint32_t from = mark();
    ASSERT_TRUE(paper->eventLayerMove(flow.get(), 1, 3, 0, true));
    const std::vector<Packet> ev = eventsSince(from);
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].group, 5);
    EXPECT_EQ(ev[0].code, 9);
    EXPECT_EQ(layer(1).imageTC->width(), kW + 3);
    EXPECT_EQ(layer(1).imageTC->getColor(6, 4), 0xFF102030u);
    EXPECT_EQ(layer(2).imageTC->getColor(8, 6), 0x80405060u);
    EXPECT_EQ(layer(0).imageTC->getColor(1, 1), 0xFFAABBCCu);
}

TEST_F(PaperEventsTest, MoveStateBits) {
    const CLayerData& ld = layer(0);
    struct Case {
        int32_t dx, dy, t;
    };
    // A paper-sized layer leaves the paper uncovered by any move.
    const Case cases[] = {{0, 0, 0}, {1, 0, 1}, {-1, 0, 1}, {0, 3, 2}, {-2, 2, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        EXPECT_EQ(paper->calcLayerMoveState(ld, c.dx, c.dy), c.t);
    }
}

// ---- pastes ----

// A 4 x 3 opaque image whose pixel (x, y) is y x 16 + x in blue.
void fillPasteImage(TMTC& tc) {
    for (int32_t y = 0; y < tc.m_dwHeight; ++y)
        for (int32_t x = 0; x < tc.m_dwWidth; ++x) {
            uint8_t* px = tc.seek(x, y);
            px[0] = uint8_t(y * 16 + x);
            px[1] = 0;
            px[2] = 0;
            px[3] = 0xFF;
        }
}

TEST_F(PaperEventsTest, PastingIntoALayerIsRecordedInBothForms) {
    TMTC tc(4, 3);
    fillPasteImage(tc);
    for (const bool ansi : {false, true}) {
        SCOPED_TRACE(ansi);
        const std::vector<LayerSnap> before = snap();
        const uint32_t from = mark();
        ASSERT_TRUE(ansi ? paper->eventLayerPasteA(flow.get(), 1, tc, nullptr, "", true)
                         : paper->eventLayerPaste(flow.get(), 1, tc, nullptr, "", true));
        const std::vector<Packet> ev = eventsSince(from);
        ASSERT_EQ(ev.size(), 1u);
        EXPECT_EQ(ev[0].group, 12);
        EXPECT_EQ(ev[0].code, ansi ? 0 : 3);
        // index 1, 4 x 3, 32 bits, no head, 48 bytes follow, no name, 48 pixel bytes
        const Bytes head{1, 0, 4, 0, 0, 0, 3, 0, 0, 0, 32, 0, 48, 0, 0, 0, 0, 0, 48, 0, 0, 0};
        ASSERT_EQ(ev[0].body.size(), 22u + 48u);
        EXPECT_EQ(Bytes(ev[0].body.begin(), ev[0].body.begin() + 22), head);
        EXPECT_EQ(layer(1).imageTC->getColor(3, 2), 0xFF000023u);
        const std::vector<LayerSnap> after = snap();
        ASSERT_TRUE(undo());
        EXPECT_EQ(snap(), before);
        ASSERT_TRUE(redo());
        EXPECT_EQ(snap(), after);
        ASSERT_TRUE(undo());
    }
}

// A head changes the layer's mode, opacity, visibility, protection and title as well: undo
// gives all of them back with the pixels, and redo the pasted layer again.
TEST_F(PaperEventsTest, PastingIntoALayerWithAHeadUndoesItsAttributesToo) {
    TMTC tc(4, 3);
    fillPasteImage(tc);
    SKlyHeader hdr;
    hdr.flags = 0x02;  // hidden, protected
    hdr.mode = LM_SCR;
    hdr.trans = 90;
    for (const bool ansi : {false, true}) {
        SCOPED_TRACE(ansi);
        const std::vector<LayerSnap> before = snap();
        ASSERT_TRUE(ansi ? paper->eventLayerPasteA(flow.get(), 1, tc, &hdr, "貼", true)
                         : paper->eventLayerPaste(flow.get(), 1, tc, &hdr, "貼", true));
        EXPECT_EQ(layer(1).mode, LM_SCR);
        EXPECT_EQ(layer(1).trans, 90);
        EXPECT_FALSE(layer(1).visible);
        EXPECT_TRUE(layer(1).maskProtected);
        EXPECT_EQ(layer(1).title, "貼");
        EXPECT_EQ(layer(1).imageTC->getColor(3, 2), 0xFF000023u);
        expectUndoRedo(before);
        ASSERT_TRUE(undo());
        EXPECT_EQ(snap(), before);
    }
}

// An added layer takes the next default caption; undone, it gives the caption back, so that
// the layer added next takes it again, as in a replay of the stream, which holds no undone add.
TEST_F(PaperEventsTest, AnUndoneAddGivesItsCaptionBack) {
    TMTC tc(4, 3);
    fillPasteImage(tc);
    // The fixture's three layers took "レイヤ1" .. "レイヤ3".
    const std::function<bool()> adds[] = {
        [&] { return paper->eventLayerAdd(flow.get(), LM_STD, true); },
        [&] { return paper->eventLayerAddEx(flow.get(), 1, 8, 8, LM_STD, 255, 0, "", true, true); },
        [&] { return paper->eventPasteNewLayer(flow.get(), tc, nullptr, "", true); },
    };
    for (const auto& add : adds) {
        ASSERT_TRUE(add());
        const int32_t at = paper->ActiveLayer();
        EXPECT_EQ(layer(at).title, "レイヤ4");
        ASSERT_TRUE(undo());
        ASSERT_TRUE(redo());
        EXPECT_EQ(layer(paper->ActiveLayer()).title, "レイヤ4");
        ASSERT_TRUE(undo());
        EXPECT_EQ(paper->layerMngr()->getTotalNum(), 3);
    }
}

TEST_F(PaperEventsTest, PastingANewLayer) {
    TMTC tc(4, 3);
    fillPasteImage(tc);
    const std::vector<LayerSnap> before = snap();
    paper->layerMngr()->setCurIndex(0);
    const uint32_t from = mark();
    ASSERT_TRUE(paper->eventPasteNewLayer(flow.get(), tc, nullptr, "", true));
    const std::vector<Packet> ev = eventsSince(from);
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].group, 12);
    EXPECT_EQ(ev[0].code, 4);
    EXPECT_EQ(ev[0].body[0], 0);  // the layer that was active
    ASSERT_EQ(paper->getLayerCount(), 4);
    EXPECT_EQ(paper->ActiveLayer(), 1);
    EXPECT_EQ(layer(1).imageTC->width(), kW);
    EXPECT_EQ(layer(1).imageTC->getColor(1, 1), 0xFF000011u);
    const std::vector<LayerSnap> after = snap();
    ASSERT_TRUE(undo());
    EXPECT_EQ(snap(), before);
    ASSERT_TRUE(redo());
    EXPECT_EQ(snap(), after);

    // The A form appends on top.
    ASSERT_TRUE(paper->eventPasteNewLayerA(flow.get(), tc, nullptr, "", true));
    EXPECT_EQ(paper->ActiveLayer(), 4);
    EXPECT_EQ(eventsSince(from).back().code, 1);
}

TEST_F(PaperEventsTest, PastedLayerHeadsAreCheckedBeforeTheySizeALayer) {
    TMTC tc(4, 3);
    fillPasteImage(tc);
    struct Case {
        const char* name;
        uint16_t flags;
        sPos viewPos;
        sSize imgSize;
        bool ok;
        int32_t w, h;
    };
    const Case cases[] = {
        // Without 0x40 the offset is added to the paper's size.
        {"offset", 0x01, {3, 2}, {0, 0}, true, kW + 3, kH + 2},
        // With 0x40 the larger of the image size and offset + paper.
        {"image size", 0x41, {1, 0}, {100, 20}, true, 100, kH},
        {"negative offset", 0x01, {-5, 0}, {0, 0}, false, 0, 0},
        {"offset past the limit", 0x01, {0, 20000}, {0, 0}, false, 0, 0},
        {"side past the limit", 0x01, {9990, 0}, {0, 0}, false, 0, 0},
        {"negative image size", 0x41, {0, 0}, {-1, 5}, false, 0, 0},
        {"image size past the limit", 0x41, {0, 0}, {10001, 5}, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SKlyHeader h;
        h.flags = c.flags;
        h.mode = LM_MUL;
        h.trans = 200;
        h.viewPos = c.viewPos;
        h.imgSize = c.imgSize;
        const int32_t count = paper->getLayerCount();
        const uint32_t from = mark();
        EXPECT_EQ(paper->eventPasteNewLayer(flow.get(), tc, &h, "貼付", true), c.ok);
        if (!c.ok) {
            EXPECT_EQ(paper->getLayerCount(), count);
            EXPECT_EQ(mark(), from);
            continue;
        }
        const CLayerData& ld = *paper->getActiveLayerData();
        EXPECT_EQ(ld.imageTC->width(), c.w);
        EXPECT_EQ(ld.imageTC->height(), c.h);
        EXPECT_EQ(ld.mode, LM_MUL);
        EXPECT_EQ(ld.trans, 200);
        EXPECT_EQ(ld.title, "貼付");
        EXPECT_EQ(ld.viewPos.X, c.viewPos.X);
        EXPECT_EQ(ld.viewPos.Y, c.viewPos.Y);
    }
}

TEST_F(PaperEventsTest, AHeadModePastTheLastIsTakenAsTheLast) {
    SKlyHeader h;
    h.flags = 0x01;
    h.mode = 200;
    h.trans = 9;
    CLayerData& ld = layer(1);
    ASSERT_TRUE(TPaper::setClipLayerAttr(ld, h, ""));
    EXPECT_EQ(ld.mode, LM_PINLIGHT);
    EXPECT_EQ(ld.trans, 9);
}

// ---- a long sequence ----

TEST_F(PaperEventsTest, SeededSequenceUndoneGivesTheFirstDocumentBack) {
    layer(2).setGroupLevel(1);  // layer 1 heads a group
    const std::vector<LayerSnap> first = snap();
    const int32_t events = eventCount();
    TMTC tc(4, 3);
    fillPasteImage(tc);
    uint32_t seed = 27;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    // The first layer from a on (wrapping round) that meets want; a when none does.
    auto findFrom = [&](int32_t a, const std::function<bool(int32_t)>& want) {
        const int32_t n = paper->getLayerCount();
        for (int32_t k = 0; k < n; ++k)
            if (want((a + k) % n)) return (a + k) % n;
        return a;
    };
    int32_t done = 0;
    int32_t kinds[14] = {};
    for (int32_t step = 0; step < 150; ++step) {
        TFlowImage* f = flow.get();
        const int32_t n = paper->getLayerCount();
        const int32_t a = int32_t(next(uint32_t(n)));
        const int32_t b = int32_t(next(uint32_t(n)));
        bool ok = false;
        const uint32_t kind = next(14);
        switch (kind) {
            case 0:
                ok = paper->eventLayerAdd(f, TLayerMode(next(22)), true);
                break;
            case 1:
                ok = paper->EventLayerDelete(f, a, true);
                break;
            case 2:
                ok = paper->eventLayerCopy(f, a, true);
                break;
            case 3:
                ok = paper->EventLayerInsert(f, a, b, true);
                break;
            case 4:
                ok = paper->eventLayerName(f, a, "名" + std::to_string(step), true);
                break;
            case 5:
                ok = paper->eventLayerMaskProtected(a, -1, true);
                break;
            case 6:
                ok = paper->eventLayerBindBelow(f, a, int32_t(next(4)), true);
                break;
            case 7:
                // A layer that heads no group (a group moves as a whole, test below).
                ok = paper->eventLayerMove(
                    f, findFrom(a, [&](int32_t i) { return paper->getLayerGroupCount(i) == 1; }),
                    int32_t(next(7)) - 3, int32_t(next(7)) - 3, true);
                break;
            case 8:
                ok = paper->eventLayerClipping(a, true);
                break;
            case 9:
                ok =
                    paper->eventLayerGroupVisible(a, int32_t(next(3)) + 1, !layer(a).visible, true);
                break;
            case 10:
                ok = paper->eventLayerPaste(f, a, tc, nullptr, "", true);
                break;
            case 12:
                ok = paper->eventLayerCutOutside(f, a, true);
                break;
            case 13: {
                // A group head, when there is one, from a upwards.
                const int32_t h =
                    findFrom(a, [&](int32_t i) { return paper->getLayerGroupCount(i) > 1; });
                ok = paper->eventLayerGroupBind(f, h, paper->getLayerGroupCount(h), true);
                break;
            }
            default:
                // A clipping layer, when there is one, from a upwards.
                ok = paper->eventBindClippingGroup(
                    findFrom(a, [&](int32_t i) { return paper->isClippingLayer(i); }), true);
                break;
        }
        if (ok) {
            ++done;
            ++kinds[kind];
        }
        ASSERT_EQ(eventCount(), events + done) << "step " << step;
        ASSERT_EQ(undoCount(), done) << "step " << step;
    }
    EXPECT_GT(done, 40);
    // Every kind of event took part.
    for (int32_t k = 0; k < 14; ++k) EXPECT_GT(kinds[k], 0) << "kind " << k;
    for (int32_t i = 0; i < done; ++i) ASSERT_TRUE(undo()) << i;
    EXPECT_FALSE(undo());
    EXPECT_EQ(snap(), first);
    EXPECT_EQ(eventCount(), events);
    EXPECT_EQ(warnings.count, 0);
}

}  // namespace
