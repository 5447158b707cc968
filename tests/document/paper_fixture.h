#pragma once

// Shared pieces of the document tests: a fixture that gives a document its headless window,
// main window and flow image, its own settings record, and records warnings and cursors.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "base/appprofile.h"
#include "base/warningbox.h"
#include "base/warninglog.h"
#include "document/host/previewsizes.h"
#include "document/image/blockvmtc.h"
#include "document/layers/layerdata.h"
#include "document/paper.h"
#include "document/paperheadless.h"
#include "document/pen/flowimage.h"
#include "platform/cursor.h"
#include "tests/document/putslots_saved.h"
#include "tests/events/recorder_fakes.h"
#include "tests/foundation/threadcompare.h"

// Every pixel of an image, row by row, with its size in front.
inline std::vector<uint32_t> shoot(const CBlockVMTC& img) {
    std::vector<uint32_t> v{uint32_t(img.width()), uint32_t(img.height())};
    for (int32_t y = 0; y < img.height(); ++y)
        for (int32_t x = 0; x < img.width(); ++x) v.push_back(img.getColor(x, y));
    return v;
}

inline uint32_t paperTestClock() {
    return 4321;
}

class PaperTest : public ::testing::Test {
  protected:
    // The put chain the operations install (fills, strokes) is given back after every test.
    const CStrokeSlotsKeeper putSlots;

    void SetUp() override {
        profile.undoMax = 5;
        oldProfile = setAppProfile(&profile);
        setWarningPresenter(&warnings);
        setPreviewSizes(&sizes);
        oldClock = setLayerSeedClock(&paperTestClock);
        oldCursor = platform::setCursorHost(&cursor);
        paper = std::make_unique<TPaper>(&owner, &app);
        flow = std::make_unique<TFlowImage>(paper.get());
        owner.flow = flow.get();
    }
    void TearDown() override {
        owner.flow = nullptr;
        flow.reset();
        paper.reset();
        platform::setCursorHost(oldCursor);
        setLayerSeedClock(oldClock);
        setPreviewSizes(nullptr);
        setWarningPresenter(nullptr);
        setAppProfile(oldProfile);
    }

    // The paper, the size new layers take, the composed view, the clipping image and the zoom
    // caches made w x h (the caches cleared).
    void sizePaper(int32_t w, int32_t h) {
        paper->setPaperSize(sSize{w, h});
        paper->layerMngr()->setPaperSize(w, h);
        ASSERT_TRUE(paper->viewImage()->Resize(w, h));
        ASSERT_TRUE(paper->resizeClippingImage(w, h));
        ASSERT_TRUE(paper->resizeZoomCache(w, h));
        paper->clearZoomCache();
    }
    // A visible layer of w x h on top, in mode lm; its index.
    int32_t addLayer(int32_t w, int32_t h, TLayerMode lm = LM_STD) {
        const int32_t idx = paper->layerMngr()->addLayer(w, h, lm, false, 255, true);
        EXPECT_GE(idx, 0);
        return idx;
    }
    CLayerData& layer(int32_t idx) { return *paper->getLayerData(idx); }
    // A paper of side x side with one layer of that size filled with colour; its index.
    int32_t addFilledLayer(int32_t side, uint32_t colour) {
        sizePaper(side, side);
        const int32_t i = addLayer(side, side);
        TMTC fill(side, side);
        fill.fillAll(colour);
        EXPECT_TRUE(paper->bltToLayer(i, fill, 0, 0, 255));
        return i;
    }
    // The bytes of layer idx read into a w x h image from the layer's corner.
    std::vector<uint8_t> layerPixels(int32_t idx, int32_t w, int32_t h) {
        TMTC copy(w, h);
        EXPECT_TRUE(paper->bltFromLayer(copy, idx, 0, 0, 255, false));
        return pixelBytes(copy);
    }
    // One step of the document's undo manager undone (redone).
    bool undo() {
        int32_t idx = -1;
        TRect r;
        udUpdateType ut = 0;
        return paper->layerMngr()->doUndo(*paper->undoMngrEx(), idx, r, ut);
    }
    bool redo() {
        int32_t idx = -1;
        TRect r;
        udUpdateType ut = 0;
        return paper->layerMngr()->doRedo(*paper->undoMngrEx(), idx, r, ut);
    }
    // The document's undo of layer idx gives its w x h bytes before back, the redo after.
    void expectUndoRedoBitForBit(int32_t idx, int32_t w, int32_t h,
                                 const std::vector<uint8_t>& before,
                                 const std::vector<uint8_t>& after) {
        TRect changed;
        ASSERT_TRUE(paper->eventLayerUndo(flow.get(), idx, changed));
        EXPECT_EQ(layerPixels(idx, w, h), before);
        ASSERT_TRUE(paper->eventLayerRedo(flow.get(), idx, changed));
        EXPECT_EQ(layerPixels(idx, w, h), after);
    }

    // The stream's length now; the event packets recorded since; exactly one of (group, code)
    // with that body since from.
    uint32_t eventMark() const { return paper->eventMngr()->getCurLength(); }
    std::vector<rectest::Packet> eventsSince(uint32_t from) const {
        return rectest::eventPackets(
            rectest::walkPackets(*paper->eventMngr(), from, paper->eventMngr()->getCurLength()));
    }
    void expectOneEvent(uint32_t from, uint8_t group, uint8_t code, const rectest::Bytes& body) {
        const std::vector<rectest::Packet> p = eventsSince(from);
        ASSERT_EQ(p.size(), 1u) << int(code);
        EXPECT_EQ(p[0].group, group);
        EXPECT_EQ(p[0].code, code);
        EXPECT_EQ(p[0].body, body) << int(code);
    }
    // The document's undo and redo of one step from the active layer.
    bool undoStep() {
        TRect r;
        return paper->eventLayerUndo(flow.get(), paper->ActiveLayer(), r);
    }
    bool redoStep() {
        TRect r;
        return paper->eventLayerRedo(flow.get(), paper->ActiveLayer(), r);
    }

    CAppProfile profile;
    CAppProfile* oldProfile = nullptr;
    CWarningLog warnings;
    CFixedPreviewSizes sizes{8, 8};
    fptrMsClock oldClock = nullptr;
    platform::HeadlessCursorHost cursor;
    platform::CursorHost* oldCursor = nullptr;
    CHeadlessPaperOwner owner;
    CHeadlessMainWindow app;
    std::unique_ptr<TPaper> paper;
    std::unique_ptr<TFlowImage> flow;
};
