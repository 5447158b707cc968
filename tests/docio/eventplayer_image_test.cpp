// The pasted-image player: images pasted through the document play back into a second
// document bit for bit; an opened image of another size replaces the bottom layer first; image
// packets that lie fail without touching the document.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "events/layeredimagefile.h"
#include "foundation/tmtc.h"
#include "tests/docio/player_fill_fixture.h"

namespace {

using rectest::B;
using rectest::Bytes;

// Every pixel (x, y) of tc made 0x80000007 + 0x10000 x y + 0x100 x x.
void paintTestImage(TMTC& tc) {
    const int32_t w = tc.size().x, h = tc.size().y;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t c = 0x80000007u + 0x10000u * uint32_t(y) + 0x100u * uint32_t(x);
            std::memcpy(tc.seek(x, y), &c, 4);
        }
}

SKlyHeader layerHead() {
    SKlyHeader h;
    h.flags = 1;
    h.mode = 2;
    h.trans = 128;
    return h;
}

struct ImageCase {
    const char* name;
    std::function<bool(TPaper&, TFlowImage*, const TMTC&)> command;
    uint8_t code;
};

class ImagePlayerTest : public PlayGroupsTest, public ::testing::WithParamInterface<ImageCase> {};

const ImageCase kImages[] = {
    {"new layer",
     [](TPaper& p, TFlowImage* f, const TMTC& tc) {
         return p.eventPasteNewLayer(f, tc, nullptr, "", true);
     },
     4},
    {"new layer on top with a head and a name",
     [](TPaper& p, TFlowImage* f, const TMTC& tc) {
         const SKlyHeader h = layerHead();
         return p.eventPasteNewLayerA(f, tc, &h, "貼り付け", true);
     },
     1},
    {"into the layer",
     [](TPaper& p, TFlowImage* f, const TMTC& tc) {
         return p.eventLayerPaste(f, 0, tc, nullptr, "odd", true);
     },
     3},
    {"into the layer, older form",
     [](TPaper& p, TFlowImage* f, const TMTC& tc) {
         const SKlyHeader h = layerHead();
         return p.eventLayerPasteA(f, 0, tc, &h, "名前", true);
     },
     0},
};

TEST_P(ImagePlayerTest, PlaysTheRecordedPasteBitForBit) {
    TMTC tc(7, 5);
    paintTestImage(tc);
    ASSERT_TRUE(GetParam().command(*paper, flow.get(), tc));
    EXPECT_EQ(playRecorded(), (std::vector<PlayedPacket>{{12, GetParam().code, true}}));
    expectSameDocuments();
    EXPECT_TRUE(player->PlayUpdtFlags().contains(updtRefresh));
    EXPECT_TRUE(player->PlayUpdtFlags().contains(updtPreview));
}

INSTANTIATE_TEST_SUITE_P(Pastes, ImagePlayerTest, ::testing::ValuesIn(kImages),
                         caseName<ImageCase>);

class ImagePlayerEdgeTest : public PlayGroupsTest {
  protected:
    // An opened image (code 2 or 5) smaller than layer 0 first replaces it by a layer of the
    // image's size (mode 3, opaque, visible), and is then pasted into that.
    void expectSmallerOpenedImageReplacesTheBottomLayer(uint8_t code) {
        TMTC tc(9, 4);
        paintTestImage(tc);
        ASSERT_TRUE(paper->eventMngr()->pushEventImage(0, tc, nullptr, "", code));
        ASSERT_EQ(paper->CreateLayer(0, 9, 4, TLayerMode(3), 255, true), 0);
        ASSERT_TRUE(paper->layerMngr()->deleteAt(1));
        if (code == 5)
            ASSERT_TRUE(paper->eventLayerPaste(flow.get(), 0, tc, nullptr, "", false));
        else
            ASSERT_TRUE(paper->eventLayerPasteA(flow.get(), 0, tc, nullptr, "", false));
        EXPECT_EQ(playRecorded(), (std::vector<PlayedPacket>{{12, code, true}}));
        expectSameDocuments();
        ASSERT_EQ(played->getLayerCount(), 1);
        EXPECT_EQ(played->getLayerData(0)->imageTC->width(), 9);
        EXPECT_EQ(played->getLayerData(0)->mode, 3);
    }
};

TEST_F(ImagePlayerEdgeTest, SmallerOpenedImageReplacesTheBottomLayer) {
    expectSmallerOpenedImageReplacesTheBottomLayer(5);
}

TEST_F(ImagePlayerEdgeTest, SmallerOpenedImageReplacesTheBottomLayerInTheOlderForm) {
    expectSmallerOpenedImageReplacesTheBottomLayer(2);
}

// One of the layer's own size is pasted into the layer as it is.
TEST_F(ImagePlayerEdgeTest, OpenedImageOfTheLayersSizeIsPastedIntoIt) {
    TMTC tc(kW, kH);
    paintTestImage(tc);
    ASSERT_TRUE(paper->eventMngr()->pushEventImage(0, tc, nullptr, "", 5));
    ASSERT_TRUE(paper->eventLayerPaste(flow.get(), 0, tc, nullptr, "", false));
    const int32_t id = played->getLayerData(0)->uniqueID;
    EXPECT_EQ(playRecorded(), (std::vector<PlayedPacket>{{12, 5, true}}));
    expectSameDocuments();
    EXPECT_EQ(played->getLayerData(0)->uniqueID, id);
}

// The 22-byte head: idx, width, height, 32, layer-head flag, bytes that follow, name count,
// pixel count.
B imageHead(int32_t w, int32_t h, uint8_t flag, uint32_t follow, uint16_t n, uint32_t pixels) {
    B b;
    b.u16(0).i32(w).i32(h).u8(32).u8(flag).u32(follow).u16(n).u32(pixels);
    return b;
}

// Sides of 0 or above 10000, a layer-head flag other than 0 and 1, a layer head the body has
// no room for, a pixel count beyond the image or the body, a name running into the pixels'
// place, a count of following bytes past the stream and sides whose pixels the body does not
// hold all fail; the document keeps its one layer.
TEST_F(ImagePlayerEdgeTest, ImagePacketsThatLieFail) {
    const Bytes px(8, 0x55);  // two pixels
    const Bytes bad[] = {
        imageHead(0, 2, 0, 8, 0, 8).raw(px),
        imageHead(10001, 1, 0, 8, 0, 8).raw(px),
        imageHead(2, 1, 2, 8, 0, 8).raw(px),
        imageHead(2, 1, 1, 8, 0, 8).raw(px),
        imageHead(2, 1, 0, 8, 0, 12).raw(px),
        imageHead(2, 1, 0, 8, 0, 0xFFFFFFFCu).raw(px),
        imageHead(2, 1, 0, 10, 4, 8).u16('a').u16(0).raw(Bytes(6, 0x55)),
        imageHead(2, 1, 0, 0x7FFFFFF0u, 0, 8).raw(px),
        imageHead(10000, 10000, 0, 8, 0, 8).raw(px),
    };
    for (size_t i = 0; i < std::size(bad); ++i) {
        EXPECT_FALSE(playOne(12, 4, bad[i])) << i;
        EXPECT_EQ(played->getLayerCount(), 1) << i;
    }
    EXPECT_FALSE(playOne(12, 6, imageHead(2, 1, 0, 8, 0, 8).raw(px)));
}

// A well-formed hand-built packet: two pixels, a name, the pad byte that makes the name even
// (an 8-bit count of 3 is odd) skipped.
TEST_F(ImagePlayerEdgeTest, TheNameAndItsPadByteComeBeforeThePixels) {
    const Bytes body =
        imageHead(2, 1, 0, 12, 3, 8).u8('x').u8(0).u8(0).u8(0).u32(0xFF102030u).u32(0xFF405060u);
    EXPECT_TRUE(playOne(12, 4, body));
    ASSERT_EQ(played->getLayerCount(), 2);
    const CLayerData& ld = *played->getLayerData(1);
    EXPECT_EQ(ld.imageTC->getColor(0, 0), 0xFF102030u);
    EXPECT_EQ(ld.imageTC->getColor(1, 0), 0xFF405060u);
}

}  // namespace
