// The zoom caches made when read: a level holds no pixels until it is read, and then the bytes
// the eager carrying of every box gives (updateZoomCache at each change) from the same composed
// image, whatever the order of the changes and reads, with the canvas shown or hidden, past the
// cap of waiting boxes too.  (A box is taken from the image as it is when the level is read:
// the image here changes before the boxes are told, so both sides read the same pixels.)

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "document/view/viewstate.h"
#include "document/view/zoomcache.h"
#include "document/view/zoomcachestore.h"
#include "foundation/tmtc.h"
#include "tests/foundation/threadcompare.h"

namespace {

constexpr int32_t kW = 97;
constexpr int32_t kH = 61;

// The eager caches and the store side by side over one composed image of noise, with a block
// of alpha 0; every change tells both of a box.
class Twin {
  public:
    explicit Twin(bool canvas) {
        vs.bVisCanvasCol = canvas;
        vs.rotateBackColor = 0x00123456;
        vram.Resize(kW, kH);
        fillNoise(vram, 1);
        // A block of alpha 0: alpha-weighted, its level pixels keep their colour.
        vram.fillBox(10, 10, 30, 20, 0x00000000);
        EXPECT_TRUE(resizeZoomCache(eager, kW, kH));
        clearZoomCache(eager);
        EXPECT_TRUE(store.resize(kW, kH));
        store.clear();
    }
    void change(const sBox& b) {
        updateZoomCache(eager, vram, b, vs);
        store.note(b, !vs.bVisCanvasCol, vs.rotateBackColor, vram);
    }
    void expectLevel(int32_t i) {
        const TMTC* l = store.level(i, vram);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(pixelBytes(*l), pixelBytes(*eager[size_t(i)])) << "level " << i;
    }

    SPaperViewState vs;
    TMTC vram;
    TZoomCacheList eager;
    CZoomCacheStore store;
};

TEST(ZoomCacheStore, NoLevelHoldsPixelsUntilItIsRead) {
    Twin t(true);
    t.change(sBox{0, 0, kW, kH});
    t.change(sBox{5, 7, 20, 9});
    for (int32_t i = 0; i < kZoomCacheCount; ++i) EXPECT_FALSE(t.store.made(i)) << i;
    // Level 5 (1/8) is halved from 3 (1/4), which is halved from 1 (1/2).
    t.expectLevel(5);
    for (int32_t i = 0; i < kZoomCacheCount; ++i)
        EXPECT_EQ(t.store.made(i), i == 1 || i == 3 || i == 5) << i;
    EXPECT_EQ(t.store.level(kZoomCacheCount, t.vram), nullptr);
    EXPECT_EQ(t.store.level(-1, t.vram), nullptr);
}

TEST(ZoomCacheStore, ReadLevelsEqualTheEagerCachesInAnyOrder) {
    const sBox boxes[] = {{0, 0, kW, kH}, {5, 7, 20, 9},    {-4, -3, 11, 9}, {60, 30, 50, 40},
                          {13, 1, 1, 1},  {33, 20, 17, 23}, {0, 40, 97, 3},  {90, 55, 7, 6}};
    // Which levels are read after each change (a bit per level), then every level at the end.
    const uint32_t readsAfter[][8] = {
        {0, 0, 0, 0, 0, 0, 0, 0},
        {0x02, 0, 0x02, 0, 0x02, 0, 0, 0},
        {0xFF, 0, 0, 0x10, 0, 0, 0x80, 0},
        {0, 0x01, 0, 0x04, 0, 0x20, 0, 0x40},
    };
    for (bool canvas : {true, false}) {
        for (const auto& reads : readsAfter) {
            SCOPED_TRACE(testing::Message() << "canvas " << canvas << " reads " << reads[1]);
            Twin t(canvas);
            for (size_t k = 0; k < std::size(boxes); ++k) {
                // Each box under a padding colour of its own: the order of the boxes shows.
                t.vs.rotateBackColor = 0x00100000u + uint32_t(k) * 0x00010203u;
                t.change(boxes[k]);
                for (int32_t i = 0; i < kZoomCacheCount; ++i)
                    if ((reads[k] >> i) & 1) t.expectLevel(i);
            }
            for (int32_t i = kZoomCacheCount - 1; i >= 0; --i) t.expectLevel(i);
        }
    }
}

TEST(ZoomCacheStore, AWholeChangeOnTheCanvasDropsTheBoxesBeforeIt) {
    Twin t(true);
    t.change(sBox{5, 7, 20, 9});
    t.change(sBox{1, 1, 3, 3});
    EXPECT_EQ(t.store.pendingCount(), 2u);
    t.change(sBox{-1, -1, kW + 2, kH + 2});
    EXPECT_EQ(t.store.pendingCount(), 1u);
    // Hidden canvas: a pixel of alpha 0 keeps its colour, so the boxes before stay.
    Twin h(false);
    h.change(sBox{5, 7, 20, 9});
    h.change(sBox{0, 0, kW, kH});
    EXPECT_EQ(h.store.pendingCount(), 2u);
    for (int32_t i = 0; i < kZoomCacheCount; ++i) {
        t.expectLevel(i);
        h.expectLevel(i);
    }
    // Once every level took them, no box waits.
    EXPECT_EQ(h.store.pendingCount(), 0u);
}

TEST(ZoomCacheStore, ALevelReadStaysExactPastTheCapOfWaitingBoxes) {
    // Level 1 is read while 5000 small changes come; the unread levels make the boxes wait
    // until the cap, where the read level takes its own first and the rest are joined.
    Twin t(false);
    t.expectLevel(1);
    for (int k = 0; k < 5000; ++k) {
        const sBox b{(k * 7) % (kW - 3), (k * 13) % (kH - 3), 3, 3};
        t.change(b);
        if (k % 1000 == 999) t.expectLevel(1);
        EXPECT_LE(t.store.pendingCount(), 4097u);
    }
    t.expectLevel(1);
    EXPECT_TRUE(t.store.made(1));
    EXPECT_FALSE(t.store.made(0));
}

TEST(ZoomCacheStore, AResizeDropsTheLevelsThatChangeSize) {
    Twin t(true);
    t.change(sBox{0, 0, kW, kH});
    t.expectLevel(0);
    ASSERT_TRUE(t.store.resize(kW, kH));
    EXPECT_TRUE(t.store.made(0));
    ASSERT_TRUE(t.store.resize(kW * 2, kH));
    EXPECT_FALSE(t.store.made(0));
    // A fresh level reads as 0 until a box reaches it, as a fresh eager level does.
    TMTC big(kW * 2, kH);
    big.fillAll(0xFFFFFFFF);
    const TMTC* l = t.store.level(1, big);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->m_dwWidth, kW);
    EXPECT_EQ(l->getColor(3, 3), 0u);
}

}  // namespace
