// The magic wand, the bucket fill and the text selection of a document: the area they take, the
// selection they keep to, the event code they record, their undo, and a search too complex for
// its queue, which changes nothing.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "document/image/blockvmtc.h"
#include "document/masks/maskdata.h"
#include "document/masks/maskmngr.h"
#include "paint/stroke.h"
#include "paper_fixture.h"
#include "tests/events/recorder_fakes.h"

namespace {

using rectest::Packet;

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kInk = 0xFF000000u;
constexpr uint32_t kPen = 0x00336699u;

void put(TMTC& img, int32_t x, int32_t y, uint32_t word) {
    *reinterpret_cast<uint32_t*>(img.seek(x, y)) = word;
}

TEST(SquareLimitTest, TwiceTheSquareCappedAtTheLargestValue) {
    struct Case {
        int32_t limit;
        int32_t want;
    };
    const Case cases[] = {{0, 0},
                          {1, 2},
                          {32, 2048},
                          {-3, 18},
                          {32767, 2147352578},
                          {32768, 2147483647},
                          {100000, std::numeric_limits<int32_t>::max()}};
    for (const Case& c : cases) EXPECT_EQ(TPaper::squareLimit(c.limit), c.want) << c.limit;
}

class PaperSeedFillTest : public PaperTest {
  protected:
    void SetUp() override {
        PaperTest::SetUp();
        app.penState = &pen;
        pen.SetDrawColor(kPen);
        profile.wandTarget = 0;
        profile.fillTarget = 0;
        profile.wandLimit = 0;
        profile.fillLimit = 0;
    }
    void TearDown() override {
        app.penState = nullptr;
        PaperTest::TearDown();
    }
    // A w x h document whose one layer is white with the ink box drawn in.
    void makeDocument(int32_t w, int32_t h, const sBox& ink) {
        ASSERT_TRUE(paper->EventEditCreate("s", flow.get(), w, h, 0, false, false));
        TMTC img(w, h);
        img.fillAll(kWhite);
        for (int32_t y = ink.y; y < ink.y + ink.h; ++y)
            for (int32_t x = ink.x; x < ink.x + ink.w; ++x) put(img, x, y, kInk);
        ASSERT_TRUE(paper->bltToLayer(0, img, 0, 0, 255));
        setFlowLayer();
        paper->eventMngr()->setPaintSources(paper.get(), &pen, &render4, &render5, nullptr, &grad);
        from = paper->eventMngr()->getCurLength();
    }
    void setFlowLayer() { paper->setFlow(flow.get(), 0, true); }
    std::vector<Packet> recorded() const {
        return rectest::eventPackets(
            rectest::walkPackets(*paper->eventMngr(), from, paper->eventMngr()->getCurLength()));
    }
    // The active mask's value at paper point (x, y); -1 without a mask image.
    int32_t maskAt(int32_t x, int32_t y) const {
        const CMaskData* md = paper->getActiveMaskData();
        if (!hasMask(md)) return -1;
        return md->getMaskValue(x + md->viewPos.X, y + md->viewPos.Y);
    }
    uint32_t pixel(int32_t x, int32_t y, int32_t idx = 0) const {
        return paper->getLayerData(idx)->imageTC->getColor(x, y);
    }

    TStroke pen{2};
    rectest::FakeRender render4, render5;
    rectest::FakeGrad grad;
    uint32_t from = 0;
};

TEST_F(PaperSeedFillTest, WandOnAUniformLayerSelectsTheWholePaper) {
    makeDocument(24, 16, sBox{0, 0, 0, 0});
    ASSERT_TRUE(paper->eventMagicWand(flow.get(), 0, sPos{5, 5}, matNew, false, true));
    for (const sPos p : {sPos{0, 0}, sPos{23, 0}, sPos{0, 15}, sPos{23, 15}, sPos{11, 7}})
        EXPECT_EQ(maskAt(p.X, p.Y), 255) << p.X << "," << p.Y;
    EXPECT_TRUE(paper->getEnbMask());
    EXPECT_TRUE(paper->getVisMask());
    const std::vector<Packet> ev = recorded();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].code, 1);
    // The flow holds the layer again, its alpha cleared.
    sRect r;
    EXPECT_FALSE(flow->Alpha().findRect(r));
}

TEST_F(PaperSeedFillTest, WandTakesTheConnectedAreaAndItsUndoTakesTheMaskBack) {
    makeDocument(24, 16, sBox{4, 3, 6, 5});
    ASSERT_FALSE(paper->hasActiveMaskImage());
    ASSERT_TRUE(paper->eventMagicWand(flow.get(), 0, sPos{6, 5}, matNew, false, true));
    // Exactly the ink box, edges included.
    EXPECT_EQ(maskAt(4, 3), 255);
    EXPECT_EQ(maskAt(9, 7), 255);
    EXPECT_EQ(maskAt(3, 3), 0);
    EXPECT_EQ(maskAt(10, 7), 0);
    EXPECT_EQ(maskAt(4, 8), 0);
    ASSERT_TRUE(undo());
    EXPECT_FALSE(paper->hasActiveMaskImage());
}

TEST_F(PaperSeedFillTest, WandWithSubtractAndNoSelectionMakesNothing) {
    makeDocument(16, 16, sBox{0, 0, 0, 0});
    EXPECT_FALSE(paper->eventMagicWand(flow.get(), 0, sPos{2, 2}, matSub, false, true));
    EXPECT_FALSE(paper->hasActiveMaskImage());
    EXPECT_TRUE(recorded().empty());
}

// A wand that takes the whole selection away leaves no edge to show ants of; the selection is
// made all the same and the wand answers true, so that its recorded event plays.
TEST_F(PaperSeedFillTest, WandThatEmptiesTheSelectionIsMadeAndAnswersTrue) {
    makeDocument(16, 16, sBox{0, 0, 0, 0});
    ASSERT_TRUE(paper->eventMagicWand(flow.get(), 0, sPos{2, 2}, matNew, false, true));
    EXPECT_TRUE(paper->eventMagicWand(flow.get(), 0, sPos{2, 2}, matSub, false, true));
    EXPECT_EQ(recorded().size(), 2u);
    EXPECT_EQ(maskAt(2, 2), 0);
    ASSERT_TRUE(undo());
    EXPECT_EQ(maskAt(2, 2), 255);
}

TEST_F(PaperSeedFillTest, SeedFillPaintsTheAreaRecordsItsCodeAndUndoes) {
    struct Case {
        bool erase;
        uint8_t code;
        uint32_t bits;    // the bits of a filled pixel compared
        uint32_t inside;  // what they are afterwards
    };
    // The pen at full opacity; erasing leaves the area transparent.
    const Case cases[] = {{false, 0, 0xFFFFFFFFu, 0xFF000000u | kPen}, {true, 4, 0xFF000000u, 0u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        paper.reset();
        flow.reset();
        paper = std::make_unique<TPaper>(&owner, &app);
        flow = std::make_unique<TFlowImage>(paper.get());
        owner.flow = flow.get();
        makeDocument(20, 12, sBox{2, 2, 5, 4});
        ASSERT_TRUE(paper->eventSeedFill(flow.get(), 0, sPos{3, 3}, false, c.erase, true));
        EXPECT_EQ(pixel(2, 2) & c.bits, c.inside);
        EXPECT_EQ(pixel(6, 5) & c.bits, c.inside);
        EXPECT_EQ(pixel(7, 5), kWhite);
        EXPECT_EQ(pixel(1, 2), kWhite);
        const std::vector<Packet> ev = recorded();
        ASSERT_EQ(ev.size(), 1u);
        EXPECT_EQ(ev[0].code, c.code);
        ASSERT_TRUE(undo());
        EXPECT_EQ(pixel(2, 2), kInk);
        EXPECT_EQ(pixel(6, 5), kInk);
    }
}

TEST_F(PaperSeedFillTest, SeedFillKeepsInsideTheSelection) {
    makeDocument(20, 12, sBox{0, 0, 0, 0});
    // A selection of columns 0..9 of the paper.
    CMaskMngr& masks = *paper->maskMngr();
    ASSERT_GE(masks.insertMask(0), 0);
    masks.setCurIndex(0);
    CMaskData* md = masks.getMask(0);
    ASSERT_TRUE(md->createMask(20, 12));
    sBox left{0, 0, 10, 12};
    ASSERT_TRUE(md->maskTC->fillArea(left, 255));
    setFlowLayer();
    ASSERT_TRUE(paper->eventSeedFill(flow.get(), 0, sPos{2, 2}, false, false, true));
    EXPECT_EQ(pixel(9, 11), 0xFF000000u | kPen);
    EXPECT_EQ(pixel(10, 0), kWhite);
    EXPECT_EQ(pixel(19, 11), kWhite);
}

TEST_F(PaperSeedFillTest, SeedFillOnAShiftedLayerRebuildsItAndRecordsTheLongForm) {
    makeDocument(16, 10, sBox{0, 0, 0, 0});
    // A second, larger layer seen from (3, 2): paper point (0, 0) is its pixel (3, 2).
    const int32_t i = addLayer(24, 16);
    TMTC img(24, 16);
    img.fillAll(kWhite);
    put(img, 3, 2, kInk);
    ASSERT_TRUE(paper->bltToLayer(i, img, 0, 0, 255));
    layer(i).viewPos = {3, 2};
    paper->layerMngr()->setCurIndex(i);
    paper->setFlow(flow.get(), i, true);
    const int32_t oldId = layer(i).uniqueID;
    from = paper->eventMngr()->getCurLength();
    // Layer pixel (5, 5) is paper point (2, 3): the white area of the paper's view.
    ASSERT_TRUE(paper->eventSeedFill(flow.get(), i, sPos{5, 5}, false, false, true));
    EXPECT_NE(layer(i).uniqueID, oldId);
    EXPECT_EQ(layer(i).viewPos.X, 3);
    EXPECT_EQ(layer(i).viewPos.Y, 2);
    // The paper's part of the layer (3..18, 2..11) filled but the ink pixel; outside it the
    // layer keeps its white.
    EXPECT_EQ(pixel(4, 2, i), 0xFF000000u | kPen);
    EXPECT_EQ(pixel(18, 11, i), 0xFF000000u | kPen);
    EXPECT_EQ(pixel(3, 2, i), kInk);
    EXPECT_EQ(pixel(2, 2, i), kWhite);
    EXPECT_EQ(pixel(19, 11, i), kWhite);
    EXPECT_EQ(pixel(18, 12, i), kWhite);
    const std::vector<Packet> ev = recorded();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].code, 2);
    ASSERT_TRUE(undo());
    EXPECT_EQ(layer(i).uniqueID, oldId);
    EXPECT_EQ(pixel(4, 2, i), kWhite);
}

TEST_F(PaperSeedFillTest, ASearchTooComplexForItsQueueChangesNothing) {
    // Open rows 0 and 2 over combs of 5000 open columns in rows 1 and 3: when row 2 is taken,
    // the row-2 starts queued by every column of row 1 are still pending beside the 5000 run
    // starts of row 3, more than the 8192 the queue holds.
    const int32_t w = 10000;
    ASSERT_TRUE(paper->EventEditCreate("c", flow.get(), w, 4, 0, false, false));
    TMTC img(w, 4);
    img.fillAll(kWhite);
    for (int32_t x = 1; x < w; x += 2) {
        put(img, x, 1, kInk);
        put(img, x, 3, kInk);
    }
    ASSERT_TRUE(paper->bltToLayer(0, img, 0, 0, 255));
    setFlowLayer();
    from = paper->eventMngr()->getCurLength();
    const size_t warned = warnings.texts.size();
    EXPECT_FALSE(paper->eventMagicWand(flow.get(), 0, sPos{0, 0}, matNew, false, true));
    EXPECT_FALSE(paper->eventSeedFill(flow.get(), 0, sPos{0, 0}, false, false, true));
    ASSERT_EQ(warnings.texts.size(), warned + 2);
    EXPECT_EQ(warnings.last, "領域が複雑すぎます！");
    EXPECT_FALSE(paper->hasActiveMaskImage());
    EXPECT_EQ(pixel(0, 0), kWhite);
    EXPECT_TRUE(recorded().empty());
}

TEST_F(PaperSeedFillTest, TextSelectionTakesTheCoverageAndClearsIt) {
    makeDocument(16, 16, sBox{0, 0, 0, 0});
    flow->Alpha().fillBox(sBox{2, 3, 4, 2}, 200);
    ASSERT_TRUE(paper->eventSelectText(flow.get(), 0, sBox{}, true));
    EXPECT_EQ(maskAt(2, 3), 200);
    EXPECT_EQ(maskAt(5, 4), 200);
    EXPECT_EQ(maskAt(6, 4), 0);
    sRect r;
    EXPECT_FALSE(flow->Alpha().findRect(r));
    // No event of its own: the text tool records the text.
    EXPECT_TRUE(recorded().empty());
    ASSERT_TRUE(undo());
    EXPECT_FALSE(paper->hasActiveMaskImage());
}

}  // namespace
