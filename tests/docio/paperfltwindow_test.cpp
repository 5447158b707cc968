// The filter window of a played document: its redraws reach the document's window, its flag
// and palette refreshes the window and the tool palette; without them nothing happens.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/records.h"
#include "docio/paperfltwindow.h"
#include "document/paper.h"
#include "document/paperheadless.h"
#include "foundation/tmtc.h"
#include "tests/document/paper_fixture.h"

namespace {

using PaperFltWindowTest = PaperTest;

TEST_F(PaperFltWindowTest, GoesThroughTheDocumentToItsWindowAndPalette) {
    const int32_t idx = addFilledLayer(8, 0xFF336699u);
    CPaperFltWindow win(*paper);
    EXPECT_EQ(win.paper(), paper.get());
    const sRect view = win.viewRect();
    EXPECT_EQ((std::vector<int32_t>{view.x0, view.y0, view.x1, view.y1}),
              (std::vector<int32_t>{0, 0, 8, 8}));

    EXPECT_FALSE(win.setModified(true));
    EXPECT_TRUE(owner.modified);
    EXPECT_TRUE(win.setModified(false));
    EXPECT_FALSE(owner.modified);

    // The redraw of a part of the layer: the view drawn there by the window, clipped to it.
    const int before = owner.updateViewPartCalls;
    win.dispatchViewFast(idx, sRect{2, 3, 5, 7}, false);
    ASSERT_GT(owner.updateViewPartCalls, before);
    const sRect& r = owner.lastViewPart;
    EXPECT_EQ((std::vector<int32_t>{r.x0, r.y0, r.x1, r.y1}), (std::vector<int32_t>{2, 3, 5, 7}));

    const int layerViews = app.tool.updateLayerViewCalls;
    const int previews = app.tool.previewMakeCalls;
    win.UpdateLayerView();
    win.UpdateNavigatorView();
    EXPECT_EQ(app.tool.updateLayerViewCalls, layerViews + 1);
    EXPECT_EQ(app.tool.previewMakeCalls, previews + 1);
}

TEST_F(PaperFltWindowTest, ADocumentWithoutWindowsAnswersAndDoesNothing) {
    TPaper alone(nullptr, nullptr);
    CPaperFltWindow win(alone);
    EXPECT_FALSE(win.setModified(true));
    win.dispatchViewFast(0, sRect{0, 0, 4, 4}, true);
    win.UpdateLayerView();
    win.UpdateNavigatorView();
    EXPECT_EQ(win.paper(), &alone);
}

}  // namespace
