#pragma once

// Shared pieces of the document tests: a fixture that gives a document its headless window,
// main window and flow image, its own settings record, and records warnings and cursors.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "base/appprofile.h"
#include "base/warningbox.h"
#include "base/warninglog.h"
#include "document/flowimage.h"
#include "document/layerdata.h"
#include "document/paper.h"
#include "document/paperheadless.h"
#include "document/paperpixelput.h"
#include "document/previewsizes.h"
#include "platform/cursor.h"
#include "tests/document/putslots_saved.h"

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
        paper->m_paperSize = sSize{w, h};
        paper->layerMngr->setPaperSize(w, h);
        ASSERT_TRUE(paper->m_vram->Resize(w, h));
        ASSERT_TRUE(paper->resizeClippingImage(w, h));
        ASSERT_TRUE(paper->resizeZoomCache(w, h));
        paper->clearZoomCache();
    }
    // A visible layer of w x h on top, in mode lm; its index.
    int32_t addLayer(int32_t w, int32_t h, TLayerMode lm = LM_STD) {
        const int32_t idx = paper->layerMngr->addLayer(w, h, lm, false, 255, true);
        EXPECT_GE(idx, 0);
        return idx;
    }
    CLayerData& layer(int32_t idx) { return *paper->getLayerData(idx); }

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
