#pragma once

// A document made by its create event and painted with a pen state of the test's own, which
// the recorder's status records read too, with the layer pixels it paints and the packets
// recorded since it was made.

#include <cstdint>
#include <vector>

#include "document/image/blockvmtc.h"
#include "paint/stroke.h"
#include "tests/document/paper_fixture.h"
#include "tests/events/recorder_fakes.h"

class PenPaperTest : public PaperTest {
  protected:
    // The paper of w x h named name, painted with pen in colour; the recorded packets counted
    // from here.
    void makePenPaper(const char* name, int32_t w, int32_t h, uint32_t colour) {
        app.penState = &pen;
        pen.SetDrawColor(colour);
        ASSERT_TRUE(paper->EventEditCreate(name, flow.get(), w, h, 0, false, false));
        // The pen renderers and the gradient list the records read.
        paper->eventMngr()->setPaintSources(paper.get(), &pen, &render4, &render5, nullptr, &grad);
        mark = paper->eventMngr()->getCurLength();
    }
    void TearDown() override {
        app.penState = nullptr;
        PaperTest::TearDown();
    }
    // Every pixel of layer idx, row by row; one of them.
    std::vector<uint32_t> pixels(int32_t idx = 0) const {
        const CBlockVMTC& img = *paper->getLayerData(idx)->imageTC;
        std::vector<uint32_t> out;
        for (int32_t y = 0; y < img.height(); ++y)
            for (int32_t x = 0; x < img.width(); ++x) out.push_back(img.getColor(x, y));
        return out;
    }
    uint32_t at(int32_t x, int32_t y, int32_t idx = 0) const {
        return paper->getLayerData(idx)->imageTC->getColor(x, y);
    }
    // The packets recorded since the paper was made, status records included; the event
    // packets among them.
    std::vector<rectest::Packet> recordedAll() const {
        return rectest::walkPackets(*paper->eventMngr(), mark, paper->eventMngr()->getCurLength());
    }
    std::vector<rectest::Packet> recorded() const { return rectest::eventPackets(recordedAll()); }

    TStroke pen{2};
    rectest::FakeRender render4, render5;
    rectest::FakeGrad grad;
    uint32_t mark = 0;
};
