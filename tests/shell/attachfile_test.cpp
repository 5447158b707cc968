/*
 * Attaches pictures to a paper through attachFile and checks the paper size, the layer that
 * results and what the view logged. The fixture swaps the platform clipboard for one held in
 * memory, so a test decides which layer attributes and box can be found there. The tests that
 * attach successfully end in expectReplayEqual, which plays the recording into a second document
 * and compares the two, so an attach whose recorded events do not rebuild the same result fails.
 */
#include "shell/attachfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "base/bytebuffer.h"
#include "docio/clipformats.h"
#include "document/layers/layerdata.h"
#include "document/layers/layermngr.h"
#include "foundation/tmtc.h"
#include "platform/clipboard.h"
#include "shell/headlessplaybackview.h"
#include "tests/docio/player_fixture.h"

namespace {

constexpr platform::WindowId kWnd = 9;

// A w x h picture whose pixel (x, y) is 0xFF000000 + 16x + y, the top left corner
// half transparent.
void picture(TMTC& img, int32_t w, int32_t h) {
    // ASSERT_TRUE needs a function that returns void, so the picture comes back through img.
    ASSERT_TRUE(img.Resize(w, h));
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) storeLE32(img.seek(x, y), 0xFF000000u + 16u * x + y);
    // Written after the loop, which also fills (0, 0) and would overwrite it.
    storeLE32(img.seek(0, 0), 0x80102030u);
}

}  // namespace

class AttachFileTest : public PlayerTest {
  protected:
    void SetUp() override {
        PlayerTest::SetUp();
        // The previous clipboard is kept for TearDown, because cb dies with the fixture and must
        // not stay installed.
        old = platform::setClipboard(&cb);
        ASSERT_TRUE(clearClipboard(kWnd, true));
    }
    void TearDown() override {
        platform::setClipboard(old);
        PlayerTest::TearDown();
    }
    // The recorded stream played into the second document, which must then equal the first.
    void expectReplayEqual() {
        finishRecording();
        loadRecordedStream();
        // If playback does not start, the helper ends here, before playToEnd and the comparisons.
        ASSERT_EQ(player->startLoaded(), ersOK);
        EXPECT_EQ(playToEnd(), epsEnd);
        EXPECT_EQ(played->paperSize().x, paper->paperSize().x);
        EXPECT_EQ(played->paperSize().y, paper->paperSize().y);
        expectSameLayers();
    }

    platform::MemoryClipboard cb;
    platform::Clipboard* old = nullptr;
    CHeadlessPlaybackView view;
};

TEST_F(AttachFileTest, PictureBecomesTheFirstLayerAndReplays) {
    TMTC img;
    picture(img, 5, 3);
    ASSERT_TRUE(attachFile(*paper, flow.get(), view, kWnd, "/tmp/pic.png", img, 144, false, false));
    EXPECT_EQ(paper->paperSize().x, 5);
    EXPECT_EQ(paper->paperSize().y, 3);
    EXPECT_EQ(paper->paperDPI(), 144);
    ASSERT_EQ(paper->layerMngr()->getLayerCount(), 1);
    const CLayerData& ld = *paper->getLayerData(0);
    EXPECT_EQ(ld.imageTC->width(), 5);
    EXPECT_EQ(ld.imageTC->getColor(0, 0), 0x80102030u);
    // The last pixel: 16 * 4 + 2 = 66 = 0x42.
    EXPECT_EQ(ld.imageTC->getColor(4, 2), 0xFF000042u);
    EXPECT_EQ(ld.viewPos.X, 0);
    EXPECT_NE(std::find(view.log.begin(), view.log.end(), "fit"), view.log.end());
    expectReplayEqual();
}

TEST_F(AttachFileTest, ClipboardHeadAndBoxPlaceTheLayer) {
    // A layer copied from a 6 x 4 paper: its head says the view stood at (2, 1).
    const int32_t src = addLayer(8, 6);
    CLayerData& from = *paper->getLayerData(src);
    from.viewPos = sPos{2, 1};
    from.viewSize = sSize{6, 4};
    from.trans = 200;
    from.title = "copied";
    ASSERT_TRUE(putClipLayerAttr(kWnd, from));
    ASSERT_TRUE(putClipBox(kWnd, sBox{1, 1, 3, 2}));
    // Deleted once its attributes and the box are on the clipboard; from refers to this layer and
    // is not used again.
    paper->layerMngr()->deleteAt(src);

    TMTC img;
    picture(img, 8, 6);
    ASSERT_TRUE(attachFile(*paper, flow.get(), view, kWnd, "", img, 0, true, true));
    // The box (1, 1, 3, 2) moved by the view position (2, 1): (3, 2) to (6, 4).
    EXPECT_EQ(paper->paperSize().x, 3);
    EXPECT_EQ(paper->paperSize().y, 2);
    const CLayerData& ld = *paper->getLayerData(paper->ActiveLayer());
    EXPECT_EQ(ld.viewPos.X, 3);
    EXPECT_EQ(ld.viewPos.Y, 2);
    EXPECT_EQ(ld.trans, 200);
    EXPECT_EQ(ld.title, "copied");
    // The paper takes the size of the box, 3 x 2, while the layer keeps all 8 columns of the
    // picture.
    EXPECT_EQ(ld.imageTC->width(), 8);
    expectReplayEqual();
}

TEST_F(AttachFileTest, WithoutClipboardAttributesTheDefaultsHold) {
    TMTC img;
    picture(img, 4, 4);
    // The flags are those of the copied layer's test, but SetUp has emptied the clipboard, so the
    // layer starts at the origin, opaque and visible.
    ASSERT_TRUE(attachFile(*paper, flow.get(), view, kWnd, "", img, 0, true, true));
    EXPECT_EQ(paper->paperSize().x, 4);
    const CLayerData& ld = *paper->getLayerData(0);
    EXPECT_EQ(ld.viewPos.X, 0);
    EXPECT_EQ(ld.trans, 255);
    EXPECT_TRUE(ld.visible);
    expectReplayEqual();
}

TEST_F(AttachFileTest, UnusableImageMakesNothing) {
    TMTC empty;
    EXPECT_FALSE(attachFile(*paper, flow.get(), view, kWnd, "x.png", empty, 0, false, false));
    // The refusal must come before the view is touched.
    EXPECT_TRUE(view.log.empty());
}
