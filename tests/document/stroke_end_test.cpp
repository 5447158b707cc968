// Whole strokes of both pen levels: a fixed list of samples through each stroke manager and
// its renderer into the flow image of a small headless document.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "document/pen/paperpixelput.h"
#include "document/pen/penrender.h"
#include "document/pen/penrender5.h"
#include "paint/stroke.h"
#include "paint/strokemngr.h"
#include "paint/strokemngr5.h"
#include "paint/strokeparam.h"
#include "tests/document/paper_fixture.h"
#include "tests/document/putslots_saved.h"
#include "tests/foundation/threadcompare.h"

namespace {

constexpr uint32_t kColour = 0x00336699;
constexpr int32_t kSide = 64;

class StrokeEndTest : public PaperTest {
  protected:
    void SetUp() override {
        PaperTest::SetUp();
        sizePaper(kSide, kSide);
        layerIdx = addLayer(kSide, kSide);
        strokePut8 = put8Plain;
        strokePut32 = put32Plain;
        strokeValuePut8 = putMaxScaled;
        strokeColorPut = putAlphaOver;
        stroke.SetDrawColor(kColour);
        prm.smooth = 0;
        prm.interpolateType = iptLinear;
    }
    void TearDown() override {
        setParallelThreads(0);
        PaperTest::TearDown();
    }

    // The hard-edged round tip of radius r of a renderer.
    template <class Render>
    static void hardRoundTip(Render& render, float r) {
        SPenParam pen;
        penParamInit(pen, r);
        render.changePenParam(&pen);
        SPenAttr atr;
        atr.antiOff = 1;
        render.changePenAttr(&atr);
    }

    // A horizontal line from (10, 20) to (50, 20) and a curve below it, at full pressure,
    // through mngr; the bytes of the flow image and its alpha after it.
    template <class Mngr>
    std::vector<uint8_t> paint(Mngr& mngr) {
        EXPECT_TRUE(paper->setFlow(flow.get(), layerIdx, true));
        flow->clearAlpha();
        mngr.setParam(&prm);
        EXPECT_TRUE(mngr.reset(layerIdx, flow.get(), paper.get(), &stroke));
        EXPECT_TRUE(mngr.start({10.0f, 20.0f, 1.0f}));
        for (int32_t i = 1; i <= 20; ++i) {
            mngr.add({10.0f + float(i) * 2.0f, 20.0f, 1.0f});
            mngr.stroker();
        }
        for (int32_t i = 0; i < 30; ++i) {
            const float t = float(i) * 0.2f;
            mngr.add(
                {50.0f - float(i) * 1.3f, 40.0f + 6.0f * std::sin(t), 0.3f + 0.02f * float(i)});
            mngr.stroker();
        }
        mngr.endStroke();
        std::vector<uint8_t> v = pixelBytes(flow->Image());
        const std::vector<uint8_t> a = pixelBytes(flow->Alpha());
        v.insert(v.end(), a.begin(), a.end());
        return v;
    }

    // Every pixel of row 20 from column 12 to 48 lies within 3 pixels of a dab centre of the
    // line; a hard-edged opaque dab puts the colour there at full alpha.  Row 5 is far from
    // both parts and keeps the layer's fill.
    void expectLine(bool coverage) {
        for (int32_t x = 12; x <= 48; ++x) {
            if (coverage) {
                EXPECT_EQ(*flow->Alpha().seek(x, 20), 255) << x;
            } else {
                EXPECT_EQ(flow->Image().getColor(x, 20), 0xFF000000u | kColour) << x;
            }
        }
        for (int32_t x = 0; x < kSide; ++x) {
            EXPECT_EQ(flow->Image().getColor(x, 5), CBlockVMTC::kInitColor) << x;
            EXPECT_EQ(*flow->Alpha().seek(x, 5), 0) << x;
        }
    }

    const CStrokeSlotsKeeper savedSlots;
    TStroke stroke{5};
    SStrokeParam prm;
    int32_t layerIdx = -1;
};

TEST_F(StrokeEndTest, LevelFiveStrokePaintsTheSamePixelsOnEveryRun) {
    paper->setActPaintLevel(PAINT_LEVEL_pV5);
    CPenRender5 render(&stroke);
    hardRoundTip(render, 3.0f);
    CStrokeMngr5 mngr(&stroke, &render);
    auto run = [&]() { return paint(mngr); };
    const std::vector<uint8_t> first = run();
    expectLine(false);
    EXPECT_EQ(run(), first);
    expectSameOnAnyThreadCount(run);
}

TEST_F(StrokeEndTest, LevelFourStrokePaintsTheSamePixelsOnEveryRun) {
    paper->setActPaintLevel(PAINT_LEVEL_pV4);
    for (const uint8_t renderType : {uint8_t(0), uint8_t(1)}) {
        CPenRender render(&stroke);
        hardRoundTip(render, 3.0f);
        render.changeMode(PRMODE_Std, 255, -1, renderType);
        CStrokeMngr mngr(&stroke, &render);
        auto run = [&]() { return paint(mngr); };
        const std::vector<uint8_t> first = run();
        expectLine(renderType == 1);
        EXPECT_EQ(run(), first);
        expectSameOnAnyThreadCount(run);
    }
}

}  // namespace
