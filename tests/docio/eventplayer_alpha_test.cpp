// The alpha-image player: seed fills, seed erasing and magic wands recorded through the
// document play back into a second document bit for bit; text goes to the window with the
// coverage in the flow alpha; packed images that lie fail.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/datapack.h"
#include "tests/docio/player_fill_fixture.h"

namespace {

using rectest::B;
using rectest::Bytes;

using AlphaPlayerTest = PlayCaseTest;

// A filled rectangle for the seed to find: (4, 3) to (15, 11).
bool drawBox(TPaper& p, TFlowImage* f) {
    return p.eventFillRect(f, 0, sFPos{4, 3}, sFPos{15, 11}, true, true);
}

const PlayCase kAlphas[] = {
    {"seed fill outside the box",
     [](TPaper& p, TFlowImage* f) {
         return drawBox(p, f) && p.eventSeedFill(f, 0, sPos{25, 20}, false, false, true);
     },
     {{6, 1, true}, {13, 0, true}}},
    {"antialiased seed erase inside the box",
     [](TPaper& p, TFlowImage* f) {
         return drawBox(p, f) && p.eventSeedFill(f, 0, sPos{8, 6}, true, true, true);
     },
     {{6, 1, true}, {13, 4, true}}},
    {"magic wand added to a selection",
     [](TPaper& p, TFlowImage* f) {
         return drawBox(p, f) &&
                p.eventSelectRect(f, 0, sFPos{20, 15}, sFPos{30, 22}, matNew, true) &&
                p.eventMagicWand(f, 0, sPos{5, 5}, matAdd, false, true);
     },
     {{6, 1, true}, {10, 16, true}, {13, 1, true}}},
};

TEST_P(AlphaPlayerTest, PlaysTheRecordedCoverageBitForBit) {
    expectPlaysAsRecorded();
    EXPECT_TRUE(player->PlayUpdtFlags().contains(updtRefresh));  // from the fill
}

INSTANTIATE_TEST_SUITE_P(Coverages, AlphaPlayerTest, ::testing::ValuesIn(kAlphas),
                         caseName<PlayCase>);

// Both documents get, untracked by the stream, a second layer larger than the paper whose
// image holds the paper's origin at (4, 3), with a filled box; the seed fills and wands on it
// record the forms with a size and an offset (codes 2, 3, 5).
class OffsetLayerAlphaTest : public PlayCaseTest {
  protected:
    void SetUp() override {
        PlayCaseTest::SetUp();
        for (TPaper* doc : {paper.get(), played.get()}) {
            const int32_t idx =
                doc->layerMngr()->addLayer(kW + 8, kH + 6, LM_STD, false, 255, true);
            ASSERT_EQ(idx, 1);
            doc->getLayerData(1)->viewPos = TPoint{4, 3};
            doc->layerMngr()->setCurIndex(1);
        }
        flow->changeSize(false);
        flow2->changeSize(false);
        ASSERT_TRUE(paper->eventFillRect(flow.get(), 1, sFPos{6, 5}, sFPos{20, 16}, true, true));
    }
};

const PlayCase kOffsetAlphas[] = {
    {"seed fill",
     [](TPaper& p, TFlowImage* f) {
         return p.eventSeedFill(f, 1, sPos{30, 25}, false, false, true);
     },
     {{6, 1, true}, {13, 2, true}}},
    {"seed erase",
     [](TPaper& p, TFlowImage* f) {
         return p.eventSeedFill(f, 1, sPos{9, 9}, true, true, true);
     },
     {{6, 1, true}, {13, 5, true}}},
    {"magic wand",
     [](TPaper& p, TFlowImage* f) {
         return p.eventMagicWand(f, 1, sPos{9, 9}, matNew, false, true);
     },
     {{6, 1, true}, {13, 3, true}}},
};

TEST_P(OffsetLayerAlphaTest, PlaysTheRecordedCoverageWithItsOffsetBitForBit) {
    expectPlaysAsRecorded();
}

INSTANTIATE_TEST_SUITE_P(Offsets, OffsetLayerAlphaTest, ::testing::ValuesIn(kOffsetAlphas),
                         caseName<PlayCase>);

// The short alpha body (codes 0, 1, 4, 16, 17, 32) around the packed bytes of a coverage of
// box's size whose every byte is value; unpacked and packed as the counts to state.
struct ShortAlpha {
    uint8_t kind = 2;
    uint8_t mt = 0;
    uint8_t op2 = 0;
    sBox box{3, 2, 4, 3};
    uint8_t value = 200;
    int64_t unpacked = -1;  // -1: the box's bytes
    int64_t packed = -1;    // -1: the packed count
    int64_t m = -1;         // -1: the packed count rounded up to even
    bool damage = false;
    Bytes body() const {
        // A box without pixels, or too large to build, is given twelve.
        const int64_t n = int64_t(box.w) * box.h;
        const Bytes pixels(n > 0 && n <= 4096 ? size_t(n) : 12, value);
        Bytes p;
        platform::packToVector(pixels.data(), pixels.size(), p);
        if (damage) p[p.size() / 2] ^= 0xFF;
        const uint32_t pk = packed >= 0 ? uint32_t(packed) : uint32_t(p.size());
        const uint32_t mm = m >= 0 ? uint32_t(m) : uint32_t((p.size() + 1) & ~size_t(1));
        p.resize(std::min<size_t>(mm, 4096), 0);
        return B()
            .u16(0)
            .u16(0)
            .i32(32)
            .i32(24)
            .i32(0)
            .i32(0)
            .u8(kind)
            .u8(mt)
            .u8(0)
            .u8(op2)
            .u16(0)
            .i32(box.x)
            .i32(box.y)
            .i32(box.w)
            .i32(box.h)
            .u32(mm)
            .u32(unpacked >= 0 ? uint32_t(unpacked) : uint32_t(pixels.size()))
            .u32(pk)
            .raw(p);
    }
};

using AlphaPlayerEdgeTest = PlayGroupsTest;
using Cmd = CHeadlessPaperOwner::SWindowCmd;

// Text: the window puts the coverage, which stands in the flow alpha at its box, through the
// play pen, into the layer (code 16) or the selection (code 17), without undo.
TEST_F(AlphaPlayerEdgeTest, TextGoesToTheWindowWithTheCoverageInTheFlowAlpha) {
    for (const uint8_t code : {uint8_t(16), uint8_t(17)}) {
        ShortAlpha a;
        EXPECT_TRUE(playOne(13, code, a.body())) << int(code);
    }
    // The box (3, 2, 4, 3) of 200s: the rectangle (3, 2) to (7, 5), sum 12 x 200.
    const Cmd text{"doFontDraw", {3, 2, 4, 3, 0, 0}, {3, 2, 7, 5, 2400}};
    Cmd mask = text;
    mask.values[4] = 1;
    EXPECT_EQ(owner2.windowCmds, (std::vector<Cmd>{text, mask}));
    EXPECT_EQ(player->getPlayStroke()->getDrawLayer(), played->ActiveLayer());
}

// A colour-range coverage with no colour-range data received fails, and leaves the flow alpha
// clear.
TEST_F(AlphaPlayerEdgeTest, ColourRangeWithoutItsDataFails) {
    ShortAlpha a;
    a.kind = 6;
    EXPECT_FALSE(playOne(13, 32, a.body()));
    EXPECT_TRUE(owner2.windowCmds.empty());
    sRect r;
    EXPECT_FALSE(flow2->Alpha().findRect(r));
}

// A colour-range coverage after its colour-range data: the window replaces the mask the body
// names by the coverage, standing in the flow alpha at its box, with the data's head and
// colours and without recording; then the data is gone and the alpha clear, so that a second
// coverage without new data fails.
TEST_F(AlphaPlayerEdgeTest, ColourRangeGoesToTheWindowWithTheDataReceivedBeforeIt) {
    ShortAlpha a;
    a.kind = 6;
    // The head: 2 colours, the composed view, mode 1; then (B, G, R, A) 10 20 30 0 added with
    // range 40, and 50 60 70 0 taken away with range 5.
    const Bytes range = B().u32(20 + 2 * 8)
                            .i32(2)
                            .u8(1)
                            .u8(0)
                            .u16(0)
                            .i32(1)
                            .u32(0)
                            .u32(0)
                            .u8(10)
                            .u8(20)
                            .u8(30)
                            .u8(0)
                            .u8(1)
                            .u8(40)
                            .u16(0)
                            .u8(50)
                            .u8(60)
                            .u8(70)
                            .u8(0)
                            .u8(0)
                            .u8(5)
                            .u16(0);
    Bytes stream{0, 136};
    stream.insert(stream.end(), range.begin(), range.end());
    for (int i = 0; i < 2; ++i) {
        stream.push_back(13);
        stream.push_back(32);
        const Bytes body = a.body();
        stream.insert(stream.end(), body.begin(), body.end());
    }
    loadPrimed(stream, 2);
    EXPECT_EQ(playOwnPackets(), (std::vector<PlayedPacket>{{13, 32, true}, {13, 32, false}}));
    const Cmd replaced{"replaceMaskByChannel",
                       {0, 0, 0, 2, 1, 1, 0x001E140A, 1, 40, 0x00463C32, 0, 5},
                       {3, 2, 7, 5, 2400}};
    EXPECT_EQ(owner2.windowCmds, (std::vector<Cmd>{replaced}));
    sRect r;
    EXPECT_FALSE(flow2->Alpha().findRect(r));
}

// Colour-range data whose count is not the number of colours it holds, or more than a list
// can hold, or negative: the coverage after it fails, the window is not called, and the data
// is gone.
TEST_F(AlphaPlayerEdgeTest, ColourRangeDataOfAnotherCountFails) {
    const struct {
        const char* name;
        int32_t cnt;   // stated in the head
        int32_t held;  // colours that follow it
    } cases[] = {
        {"MoreThanHeld", 3, 2},    {"FewerThanHeld", 1, 2},      {"Negative", -1, 0},
        {"BeyondAList", 257, 257}, {"FarBeyond", 0x7FFFFFFF, 1},
    };
    for (const auto& c : cases) {
        Bytes range =
            B().u32(uint32_t(20 + 8 * c.held)).i32(c.cnt).u8(0).u8(0).u16(0).i32(0).u32(0).u32(0);
        for (int32_t i = 0; i < c.held; ++i) {
            const Bytes one = B().u8(10).u8(20).u8(30).u8(0).u8(1).u8(40).u16(0);
            range.insert(range.end(), one.begin(), one.end());
        }
        Bytes stream{0, 136};
        stream.insert(stream.end(), range.begin(), range.end());
        ShortAlpha a;
        a.kind = 6;
        stream.push_back(13);
        stream.push_back(32);
        const Bytes body = a.body();
        stream.insert(stream.end(), body.begin(), body.end());
        owner2.windowCmds.clear();
        loadPrimed(stream, 1);
        EXPECT_EQ(playOwnPackets(), (std::vector<PlayedPacket>{{13, 32, false}})) << c.name;
        EXPECT_TRUE(owner2.windowCmds.empty()) << c.name;
        sRect r;
        EXPECT_FALSE(flow2->Alpha().findRect(r)) << c.name;
    }
}

// Boxes without pixels, unpacked counts other than the box's, packed counts above m, m past
// the stream, damaged packed data, a box whose bytes no packed count so small can give, a
// box off the layer and codes no alpha image has: all fail and change nothing.
TEST_F(AlphaPlayerEdgeTest, PackedImagesThatLieFail) {
    std::vector<std::pair<uint8_t, Bytes>> bad;
    auto add = [&](const std::function<void(ShortAlpha&)>& change, uint8_t code = 0) {
        ShortAlpha a;
        change(a);
        bad.push_back({code, a.body()});
    };
    add([](ShortAlpha& a) { a.box.w = 0; });
    add([](ShortAlpha& a) { a.box.h = -3; });
    add([](ShortAlpha& a) { a.unpacked = 11; });
    add([](ShortAlpha& a) { a.unpacked = 13; });
    add([](ShortAlpha& a) { a.packed = 1000; });
    add([](ShortAlpha& a) { a.m = 0x7FFFFFF0; });
    add([](ShortAlpha& a) { a.damage = true; });
    add([](ShortAlpha& a) {
        a.box = {0, 0, 10000, 10000};
        a.unpacked = 10000 * 10000;
        a.packed = 8;
        a.m = 8;
    });
    add([](ShortAlpha& a) { a.box.x = 40; });
    add([](ShortAlpha&) {}, 6);
    add([](ShortAlpha&) {}, 33);
    const std::vector<LayerSnap> before = withoutIds(snapLayers(*played));
    for (size_t i = 0; i < bad.size(); ++i) {
        EXPECT_FALSE(playOne(13, bad[i].first, bad[i].second)) << i;
    }
    EXPECT_EQ(withoutIds(snapLayers(*played)), before);
    EXPECT_TRUE(owner2.windowCmds.empty());
}

}  // namespace
