#pragma once

// A headless document with one layer for the engine tests: the window shows the whole layer,
// the flow image holds it, the recorder's status sources are attached, and the event mark and
// the undo count are taken when the test begins.  The test paints the layer's first pixels
// (paintLayer); original keeps them.

#include <cstdint>
#include <memory>
#include <vector>

#include "base/records.h"
#include "document/image/blockvmtc.h"
#include "document/paper_fixture.h"
#include "filters/fltheadless.h"
#include "foundation/parallel.h"
#include "tests/events/recorder_fakes.h"

// The layer of the command and play tests: blue 30 x, green 30 y, red 15 (x + y); opaque, or
// with halfAlpha alpha 128 wherever x + y is a multiple of 3.
inline void paintRampLayer(CBlockVMTC& img, bool halfAlpha) {
    for (int32_t y = 0; y < img.height(); ++y)
        for (int32_t x = 0; x < img.width(); ++x) {
            const uint32_t a = halfAlpha && (x + y) % 3 == 0 ? 128u : 255u;
            img.setPixel(
                x, y,
                uint32_t(x * 30) | uint32_t(y * 30) << 8 | uint32_t((x + y) * 15) << 16 | a << 24);
        }
}

class FltDocTest : public PaperTest {
  protected:
    FltDocTest(int32_t w, int32_t h) : docW(w), docH(h) {}

    // The layer's pixels before the test (it starts empty).
    virtual void paintLayer(CBlockVMTC& img) = 0;

    void SetUp() override {
        PaperTest::SetUp();
        win = std::make_unique<CHeadlessFltWindow>(paper.get());
        win->view = {0, 0, docW, docH};
        idx = addLayer(docW, docH);
        paintLayer(*layer(idx).imageTC);
        original = pixels();
        ASSERT_TRUE(paper->setFlow(flow.get(), idx, true));
        // The status records that go ahead of every filter packet read these.
        sources.attach(*paper->eventMngr());
        mark = paper->eventMngr()->getCurLength();
        undoCount = paper->undoMngrEx()->getUndoCnt();
    }
    void TearDown() override {
        setParallelThreads(0);
        win.reset();
        PaperTest::TearDown();
    }

    // The layer as the test began, loaded into the flow image again; the event mark and the
    // undo count taken again.
    void restoreLayer() {
        CBlockVMTC& img = *paper->getLayerData(idx)->imageTC;
        for (int32_t y = 0; y < img.height(); ++y)
            for (int32_t x = 0; x < img.width(); ++x) img.setPixel(x, y, orig(x, y));
        ASSERT_TRUE(paper->setFlow(flow.get(), idx, true));
        mark = paper->eventMngr()->getCurLength();
        undoCount = paper->undoMngrEx()->getUndoCnt();
    }
    // Every pixel of the layer, row by row.
    std::vector<uint32_t> pixels() const {
        std::vector<uint32_t> v;
        const CBlockVMTC& img = *paper->getLayerData(idx)->imageTC;
        for (int32_t y = 0; y < img.height(); ++y)
            for (int32_t x = 0; x < img.width(); ++x) v.push_back(img.getColor(x, y));
        return v;
    }
    uint32_t at(int32_t x, int32_t y) const {
        return paper->getLayerData(idx)->imageTC->getColor(x, y);
    }
    uint32_t orig(int32_t x, int32_t y) const {
        return original[size_t(y) * size_t(docW) + size_t(x)];
    }
    // The body of a filter event begins with the layer and the active mask index.
    rectest::B head() const {
        rectest::B b;
        b.u16(uint16_t(idx)).u16(uint16_t(paper->getActiveMaskIndex()));
        return b;
    }
    // The head of a complex filter event on the layer: one item of len bytes, the slots given.
    rectest::B complexHead(uint16_t len, const LDATA (&slots)[8]) const {
        rectest::B b = head();
        b.u16(len).u16(1).u16(len).u32(0).u32(0);
        for (LDATA d : slots) b.u32(d.bits());
        return b;
    }
    // The event packets recorded since the test began.
    std::vector<rectest::Packet> events() const {
        return rectest::eventPackets(
            rectest::walkPackets(*paper->eventMngr(), mark, paper->eventMngr()->getCurLength()));
    }

    int32_t docW;
    int32_t docH;
    rectest::RecorderSources sources;
    std::unique_ptr<CHeadlessFltWindow> win;
    int32_t idx = -1;
    std::vector<uint32_t> original;
    uint32_t mark = 0;
    int32_t undoCount = 0;
};
