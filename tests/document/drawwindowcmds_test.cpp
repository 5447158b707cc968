// The document window's commands that need no window: the delete inside the selection (what
// it leaves of each pixel, what it records, the routines it gives back) and the put of the
// text prepared in the flow image's alpha, into the layer and as the selection.

#include "document/drawwindowcmds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "document/masks/maskdata.h"
#include "document/masks/maskmngr.h"
#include "drawwindow_fake.h"
#include "foundation/channel.h"
#include "foundation/pixelput.h"
#include "tests/document/penpaper_fixture.h"

namespace {

using rectest::B;
using rectest::Bytes;
using rectest::Packet;

constexpr int32_t kW = 16;
constexpr int32_t kH = 12;
constexpr uint32_t kBase = 0xFF336699u;
constexpr uint32_t kPen = 0x00C02040u;

class DrawWindowCmdsTest : public PenPaperTest {
  protected:
    void SetUp() override {
        PenPaperTest::SetUp();
        makePenPaper("w", kW, kH, kPen);
        pen.setOpaque(1.0f);
        TMTC fill(kW, kH);
        fill.fillAll(kBase);
        ASSERT_TRUE(paper->bltToLayer(0, fill, 0, 0, 255));
        ASSERT_TRUE(paper->setFlow(flow.get(), 0, true));
    }
    void TearDown() override {
        restoreStrokePutTarget({});
        PenPaperTest::TearDown();
    }
    // The active mask: (3, 2) weighs 255, (4, 2) 128, the rest 0; masks enabled.
    void select() {
        auto md = std::make_unique<CMaskData>(0, kW, kH);
        md->maskTC->setPixel(3, 2, 255);
        md->maskTC->setPixel(4, 2, 128);
        const int32_t idx = paper->maskMngr()->insertMask(0, std::move(md));
        ASSERT_GE(idx, 0);
        paper->maskMngr()->curIndex = idx;
        paper->setEnbMask(true);
    }
    // base with col put in by put at coverage a, its alpha then alpha.
    static uint32_t putInto(uint32_t base, fptrPixelPut4core put, uint32_t col, uint32_t a,
                            uint8_t alpha) {
        sBGRA px = sBGRA::fromWord(base);
        put(&px, col, a);
        px.A = alpha;
        return px.word();
    }
};

// ---- delete inside the selection ----

TEST_F(DrawWindowCmdsTest, TheDeleteTakesTheSelectedPixelsAwayByTheirWeight) {
    select();
    ASSERT_TRUE(doSelectDelete(*paper, flow.get(), 0, 0x00FFFFFF, false, false));
    // Weight 255: the colour put at 255 (white), then alpha 255 x 0 div 255 = 0.
    EXPECT_EQ(at(3, 2), 0x00FFFFFFu);
    // Weight 128 over the opaque pixel: white blended in at 128, alpha 255 x 127 div 255.
    EXPECT_EQ(at(4, 2), putInto(kBase, pixelPutBlend, 0x00FFFFFF, 128, 127));
    EXPECT_EQ(at(5, 2), kBase);
    EXPECT_EQ(at(3, 3), kBase);
    // Played deletes record nothing.
    EXPECT_TRUE(recorded().empty());
    // The delete needs no target kept before: none was there and none is left.
    EXPECT_EQ(keptStrokePutTarget(), SStrokePutTarget{});
}

// The pen's opacity is the fill's amount, which weighs the selection: at 0.6 the fully
// selected pixel takes the colour at m = int(0.6 x 255) = 153 and keeps
// 255 x 102 div 255 = 102 of its alpha.
TEST_F(DrawWindowCmdsTest, ThePensOpacityWeighsTheDelete) {
    select();
    pen.setOpaque(0.6f);
    ASSERT_TRUE(doSelectDelete(*paper, flow.get(), 0, 0x00FFFFFF, false, false));
    EXPECT_EQ(at(3, 2), putInto(kBase, pixelPutBlend, 0x00FFFFFF, 153, 102));
}

TEST_F(DrawWindowCmdsTest, AUsersDeleteRecordsFillCode5AndUndoes) {
    select();
    pen.switchScreenTone(true, false);
    const std::vector<uint32_t> before = pixels();
    ASSERT_TRUE(doSelectDelete(*paper, flow.get(), 0, 0x00C0FFEE, true, true));
    const std::vector<Packet> ev = recorded();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].group, 6);
    EXPECT_EQ(ev[0].code, 5);
    EXPECT_EQ(ev[0].body, Bytes(B().u16(0).u32(0x00C0FFEE).f32(0).f32(0).f32(0).f32(0)));
    // The pen's colour, its tone switch, the put routine and the lock are given back.
    EXPECT_EQ(pen.getDrawColor(), kPen);
    EXPECT_TRUE(pen.getUseTone());
    EXPECT_NE(strokePut32, put32SelectDelete);
    EXPECT_FALSE(pixelFuncsLocked);
    EXPECT_EQ(at(3, 2), 0x00C0FFEEu);
    TRect r;
    ASSERT_TRUE(paper->eventLayerUndo(flow.get(), 0, r));
    EXPECT_EQ(pixels(), before);
}

TEST_F(DrawWindowCmdsTest, TheDeleteRefusesWithoutAnEnabledSelection) {
    const struct {
        const char* what;
        bool mask, enabled;
    } cases[] = {{"no selection", false, true}, {"masks disabled", true, false}};
    for (const auto& c : cases) {
        if (c.mask && paper->getMaskCount() == 0) select();
        paper->setEnbMask(c.enabled);
        EXPECT_FALSE(canDeleteWithSelect(*paper)) << c.what;
        EXPECT_FALSE(doSelectDelete(*paper, flow.get(), 0, 0x00FFFFFF, true, true)) << c.what;
        EXPECT_EQ(at(3, 2), kBase) << c.what;
        EXPECT_TRUE(recorded().empty()) << c.what;
    }
}

// With the target of another document's window kept, the delete still reads the selection of
// its own document, and the chain keeps that other target again afterwards.
TEST_F(DrawWindowCmdsTest, TheDeleteReadsItsOwnDocumentsSelection) {
    select();
    TPaper other(&owner, &app);
    FakeWindow window;
    window.doc = &other;
    TStroke otherPen(2);
    const SStrokePutTarget elsewhere{&other, &window};
    setupStrokePixelFuncs(otherPen, elsewhere);
    ASSERT_TRUE(doSelectDelete(*paper, flow.get(), 0, 0x00FFFFFF, false, false));
    EXPECT_EQ(at(3, 2), 0x00FFFFFFu);
    EXPECT_EQ(keptStrokePutTarget(), elsewhere);
}

// ---- the text put ----

class DrawWindowTextTest : public DrawWindowCmdsTest {
  protected:
    // The text's coverage: 255 at (2, 3), 128 at (3, 3).
    void writeText() {
        pen.SetDrawLayer(0);
        *flow->Alpha().seek(2, 3) = 255;
        *flow->Alpha().seek(3, 3) = 128;
    }
    bool alphaClear() const {
        sRect r;
        return !flow->Alpha().findRect(r);
    }
};

TEST_F(DrawWindowTextTest, TheTextIsPaintedIntoTheLayerAndUndone) {
    writeText();
    const std::vector<uint32_t> before = pixels();
    const sBox box{2, 3, 2, 1};
    ASSERT_TRUE(doFontDraw(*paper, *flow, pen, &box, false, true));
    // Coverage 255 stores the pen colour opaque; 128 blends it into the opaque pixel.
    EXPECT_EQ(at(2, 3), 0xFF000000u | kPen);
    EXPECT_EQ(at(3, 3), putInto(kBase, pixelPutBlend, kPen, 128, 255));
    EXPECT_EQ(at(4, 3), kBase);
    EXPECT_TRUE(alphaClear());
    // The text tool records its own event; the put records none.
    EXPECT_TRUE(recorded().empty());
    TRect r;
    ASSERT_TRUE(paper->eventLayerUndo(flow.get(), 0, r));
    EXPECT_EQ(pixels(), before);
}

TEST_F(DrawWindowTextTest, TheTextBecomesTheSelection) {
    writeText();
    const std::vector<uint32_t> before = pixels();
    ASSERT_TRUE(doFontDraw(*paper, *flow, pen, nullptr, true, false));
    const CMaskData* md = paper->getActiveMaskData();
    ASSERT_NE(md, nullptr);
    ASSERT_TRUE(md->hasMask());
    EXPECT_EQ(md->maskTC->getColor(2, 3), 255u);
    EXPECT_EQ(md->maskTC->getColor(3, 3), 128u);
    EXPECT_EQ(md->maskTC->getColor(4, 3), 0u);
    EXPECT_EQ(pixels(), before);
    EXPECT_TRUE(alphaClear());
}

TEST_F(DrawWindowTextTest, ASelectionLimitsTheTextPaintedIntoTheLayer) {
    auto md = std::make_unique<CMaskData>(0, kW, kH);
    md->maskTC->setPixel(2, 3, 255);
    paper->maskMngr()->curIndex = paper->maskMngr()->insertMask(0, std::move(md));
    paper->setEnbMask(true);
    writeText();
    ASSERT_TRUE(doFontDraw(*paper, *flow, pen, nullptr, false, false));
    EXPECT_EQ(at(2, 3), 0xFF000000u | kPen);
    EXPECT_EQ(at(3, 3), kBase);  // unselected
}

// A box from a played file may lie anywhere: the part on the layer is put, a box beside it or
// a flow image that holds another layer put nothing.
TEST_F(DrawWindowTextTest, BoxesBesideTheLayerAndAnotherLayersFlowPutNothing) {
    *flow->Alpha().seek(15, 11) = 255;
    pen.SetDrawLayer(0);
    const sBox beside{20, 20, 3, 3};
    const std::vector<uint32_t> before = pixels();
    EXPECT_FALSE(doFontDraw(*paper, *flow, pen, &beside, false, false));
    EXPECT_EQ(pixels(), before);
    pen.SetDrawLayer(1);  // no such layer
    const sBox over{14, 10, 40, 40};
    EXPECT_FALSE(doFontDraw(*paper, *flow, pen, &over, false, false));
    pen.SetDrawLayer(0);
    ASSERT_TRUE(doFontDraw(*paper, *flow, pen, &over, false, false));
    EXPECT_EQ(at(15, 11), 0xFF000000u | kPen);

    ASSERT_TRUE(paper->eventLayerAdd(flow.get(), LM_STD, false));
    ASSERT_TRUE(paper->setFlow(flow.get(), 1, true));
    pen.SetDrawLayer(0);
    *flow->Alpha().seek(5, 5) = 255;
    EXPECT_FALSE(doFontDraw(*paper, *flow, pen, nullptr, false, false));
    EXPECT_EQ(at(5, 5), kBase);
}

}  // namespace
