// Selections by colour, grown and shrunk, recorded on one document, saved as an event file
// (packed and plain), loaded and played into a new document whose window runs the commands:
// the masks come out the same bit for bit, although the played layer holds other pixels.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "docio/eventfile.h"
#include "docio/eventplayer.h"
#include "document/image/blockvmtc.h"
#include "document/layers/layerdata.h"
#include "document/masks/maskdata.h"
#include "document/masks/maskmngr.h"
#include "document/paper.h"
#include "document/pen/flowimage.h"
#include "filters/colormask.h"
#include "filters/selectext.h"
#include "filters/selectowner.h"
#include "paint/stroke.h"
#include "tests/docio/player_fill_fixture.h"
#include "tests/document/paper_fixture.h"

namespace {

constexpr int32_t kW = 24;
constexpr int32_t kH = 16;

class SelectPlayTest : public PaperTest {
  protected:
    void SetUp() override {
        PaperTest::SetUp();
        // Selections draw with the active pen: both main windows get one, the recording
        // document made again with its own.
        app.penState = &pen;
        owner.flow = nullptr;
        flow.reset();
        paper = std::make_unique<TPaper>(&owner, &app);
        flow = std::make_unique<TFlowImage>(paper.get());
        owner.flow = flow.get();
        dir = std::filesystem::temp_directory_path() /
              ("pv_selectplay_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        PaperTest::TearDown();
        app.penState = nullptr;
    }

    // The file played into a new document in a window that runs the selection commands.
    std::vector<MaskSnap> playInto(const std::string& file) {
        CHeadlessSelectOwner owner2;
        CHeadlessMainWindow app2w;
        app2w.penState = &pen2;
        auto played = std::make_unique<TPaper>(&owner2, &app2w);
        auto flow2 = std::make_unique<TFlowImage>(played.get());
        owner2.flow = flow2.get();
        owner2.doc = played.get();
        std::vector<MaskSnap> snap;
        {
            CEventPlayer player(*played);
            EXPECT_EQ(player.startPlaying(file), ersOK);
            owner2.playing = true;
            EXPECT_TRUE(played->startPaintModePV5());
            eEvPlayStat r = epsContinue;
            for (int i = 0; i < 10000 && r != epsEnd && r != epsError; ++i)
                r = player.playEventSingle();
            EXPECT_EQ(r, epsEnd);
            snap = snapMasks(*played);
            EXPECT_EQ(played->getActiveMaskIndex(), paper->getActiveMaskIndex());
        }
        owner2.doc = nullptr;
        owner2.flow = nullptr;
        return snap;
    }

    TStroke pen{5};
    TStroke pen2{5};
    rectest::FakeRender render4, render5;
    rectest::FakeGrad grad;
    std::filesystem::path dir;
};

TEST_F(SelectPlayTest, ColourRangeGrowAndShrinkPlayBitForBit) {
    ASSERT_TRUE(paper->EventEditCreate("t", flow.get(), kW, kH, 0, false, false));
    paper->eventMngr()->setPaintSources(paper.get(), &pen, &render4, &render5, nullptr, &grad);
    const int32_t idx = paper->ActiveLayer();
    ASSERT_TRUE(paper->eventSelectRect(flow.get(), idx, sFPos{5, 4}, sFPos{14, 11}, matNew, true));
    std::vector<std::vector<MaskSnap>> steps{snapMasks(*paper)};
    ASSERT_TRUE(selectExpand(*paper, idx, -1, true, 0, 3));
    steps.push_back(snapMasks(*paper));

    // Two colours side by side, painted without an event: the played layer stays empty.
    CBlockVMTC& img = *paper->getLayerData(idx)->imageTC;
    for (int32_t y = 0; y < kH; ++y)
        for (int32_t x = 0; x < kW; ++x)
            img.setPixel(x, y,
                         x < 10 ? sBGRA{200, 40, 40, 255}.word() : sBGRA{40, 40, 200, 128}.word());
    // The left colour fully; the right one (d 100, t 72) at 56, raised to 83 at alpha 128.
    const SPicCol cols[2] = {{sBGRA{190, 40, 40, 0}, true, 30, 0},
                             {sBGRA{40, 40, 210, 0}, true, 6, 0}};
    SColorMask head;
    head.cnt = 2;
    ASSERT_TRUE(applySelColorRange(*paper, *flow, idx, true, cols, head, -1));
    steps.push_back(snapMasks(*paper));
    ASSERT_TRUE(selectExpand(*paper, idx, -1, true, 0, 1));
    steps.push_back(snapMasks(*paper));
    ASSERT_TRUE(selectShrink(*paper, idx, -1, true, 0, 2));
    steps.push_back(snapMasks(*paper));
    // Every step changed the mask.
    for (size_t i = 1; i < steps.size(); ++i) EXPECT_NE(steps[i], steps[i - 1]) << i;

    for (const bool packed : {true, false}) {
        SCOPED_TRACE(packed);
        const std::string file = (dir / (packed ? "sel.pe5" : "plain.pe5")).string();
        ASSERT_TRUE(saveEventFile(file, *paper, true, -1, -1, packed));
        EXPECT_EQ(playInto(file), snapMasks(*paper));
    }
}

}  // namespace
