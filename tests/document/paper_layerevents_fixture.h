/*
 * Captures comparable layer states and slices the event stream, so that a test can check what a
 * document operation changed and what it recorded. Snapshots are value copies compared field by
 * field, which keeps them valid after the layers they came from are changed or deleted. A test
 * takes a snapshot and a mark, runs one event, then reads the packets from the mark to the current
 * end of the stream. The undo helpers work on the same paper and flow image that the fixture's
 * setup filled.
 */
#pragma once

// A recording document of three paper-sized layers with a few pixels each, a snapshot of
// everything undo must give back (layers, ids, order, attributes, pixels), and the events
// recorded since a mark.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "document/image/blockvmtc.h"
#include "document/undorec/undodata.h"
#include "events/eventmngr.h"
#include "paper_fixture.h"
#include "tests/events/recorder_fakes.h"

struct LayerSnap {
    int32_t id = 0;
    int32_t index = 0;
    std::string title;
    int32_t mode = 0;
    int32_t trans = 0;
    bool visible = false;
    bool prot = false;
    int32_t level = 0;
    bool clip = false;
    bool ditherOn = false;
    int32_t dither = 0;
    int32_t viewX = 0;
    int32_t viewY = 0;
    int32_t viewW = 0;
    int32_t viewH = 0;
    int32_t w = 0;
    int32_t h = 0;
    std::vector<uint32_t> pixels;
    // Memberwise, so one differing pixel or attribute makes two snapshots unequal; a field added
    // to this struct joins the comparison but must also be filled in snapLayer.
    bool operator==(const LayerSnap&) const = default;
};

// Everything undo and playback must give back of one layer.
inline LayerSnap snapLayer(const CLayerData& ld) {
    LayerSnap s;
    s.id = ld.uniqueID;
    s.index = ld.index;
    s.title = ld.title;
    s.mode = ld.mode;
    s.trans = ld.trans;
    s.visible = ld.visible;
    s.prot = ld.maskProtected;
    s.level = ld.groupLevel;
    s.clip = ld.getUnderLyrClip();
    s.ditherOn = ld.ditherEnable;
    s.dither = ld.dither;
    s.viewX = ld.viewPos.X;
    s.viewY = ld.viewPos.Y;
    s.viewW = ld.viewSize.x;
    s.viewH = ld.viewSize.y;
    // A layer without an image keeps size 0 x 0 and an empty pixel list.
    if (ld.imageTC != nullptr) {
        s.w = ld.imageTC->width();
        s.h = ld.imageTC->height();
        // Rows run from the top, so pixel (x, y) lands at y * w + x: (3, 4) in a layer 64 wide is
        // entry 259.
        s.pixels.reserve(size_t(s.w) * size_t(s.h));
        for (int32_t y = 0; y < s.h; ++y)
            for (int32_t x = 0; x < s.w; ++x) s.pixels.push_back(ld.imageTC->getColor(x, y));
    }
    return s;
}

// The layers of a document, bottom first.
inline std::vector<LayerSnap> snapLayers(const TPaper& paper) {
    std::vector<LayerSnap> out;
    for (int32_t i = 0; i < paper.getLayerCount(); ++i)
        out.push_back(snapLayer(*paper.getLayerData(i)));
    return out;
}

class PaperEventsTest : public PaperTest {
  protected:
    static constexpr int32_t kW = 64;
    static constexpr int32_t kH = 48;

    void SetUp() override {
        PaperTest::SetUp();
        // Leaves room for the 150-step sequence, which expects each successful step to still have
        // its undo record.
        profile.undoMax = 200;
        ASSERT_TRUE(paper->EventEditCreate("t", flow.get(), kW, kH, 0, false, false));
        ASSERT_TRUE(paper->dispatchUndoCount());
        // Passing false keeps these additions out of the undo list, so tests start with an undo
        // count of 0.
        ASSERT_TRUE(paper->eventLayerAdd(flow.get(), LM_STD, false));
        ASSERT_TRUE(paper->eventLayerAdd(flow.get(), LM_MUL, false));
        ASSERT_EQ(paper->getLayerCount(), 3);
        // Written straight into the images, without an event; distinct places and colours per
        // layer make swapped layers show up in a snapshot.
        ASSERT_TRUE(layer(0).imageTC->setPixel(1, 1, 0xFFAABBCCu));
        ASSERT_TRUE(layer(1).imageTC->setPixel(3, 4, 0xFF102030u));
        ASSERT_TRUE(layer(2).imageTC->setPixel(5, 6, 0x80405060u));
        paper->RefreshFlow(flow.get(), paper->ActiveLayer(), false);
    }

    static LayerSnap snapOf(const CLayerData& ld) { return snapLayer(ld); }
    std::vector<LayerSnap> snap() const { return snapLayers(*paper); }

    uint32_t mark() const { return paper->eventMngr()->getCurLength(); }
    std::vector<rectest::Packet> eventsSince(uint32_t from) const {
        return rectest::eventPackets(
            rectest::walkPackets(*paper->eventMngr(), from, paper->eventMngr()->getCurLength()));
    }
    // The one event recorded since from is of (group, code) with body.
    void expectOneEvent(uint32_t from, uint8_t group, uint8_t code, const rectest::Bytes& body) {
        // The size check must come first: it leaves this helper before ev[0] is read from an empty
        // list.
        const std::vector<rectest::Packet> ev = eventsSince(from);
        ASSERT_EQ(ev.size(), 1u);
        EXPECT_EQ(ev[0].group, group);
        EXPECT_EQ(ev[0].code, code);
        EXPECT_EQ(ev[0].body, body);
    }
    // Undo gives before back and redo the document as it is now, bit for bit.
    void expectUndoRedo(const std::vector<LayerSnap>& before) {
        // Taken before the undo, as the state redo has to reproduce; on success the document ends
        // redone, so a caller wanting the earlier state must undo once more.
        const std::vector<LayerSnap> after = snap();
        ASSERT_TRUE(undo());
        EXPECT_EQ(snap(), before);
        ASSERT_TRUE(redo());
        EXPECT_EQ(snap(), after);
    }
    bool undo() {
        TRect r;
        // The active layer is asked for at each call, since an undone or redone event can change
        // it.
        return paper->eventLayerUndo(flow.get(), paper->ActiveLayer(), r);
    }
    bool redo() {
        TRect r;
        return paper->eventLayerRedo(flow.get(), paper->ActiveLayer(), r);
    }
    int32_t undoCount() const { return paper->undoMngrEx()->getUndoCnt(); }
    int32_t eventCount() const { return paper->eventMngr()->getUndoCnt(); }
};
