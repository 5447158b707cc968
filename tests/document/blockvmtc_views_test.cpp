// A layer image keeps no view object for a block it never wrote: the grid of an untouched
// 10000 x 10000 layer is its packs alone, and a view is made at a block's first commit or when
// it is first asked for.

#include <gtest/gtest.h>

#include <cstdint>

#include "document/image/blockvmtc.h"
#include "document/image/blockvmtc_view.h"

namespace {

TEST(BlockVMTCViewsTest, AnUntouchedLayerHoldsItsPacksOnly) {
    CBlockVMTC img(10000, 10000);
    ASSERT_TRUE(img.isEnable());
    // 10000 / 32 rounded up: 313 x 313 = 97969 blocks.
    ASSERT_EQ(img.getBlockCount(), 97969);
    EXPECT_EQ(img.getViewCount(), 0);
    // Reads and whole-block fills make no view.
    sBox all{0, 0, 10000, 10000};
    ASSERT_TRUE(img.fillImage(all, 0x00336699));
    EXPECT_EQ(img.getColor(5000, 5000), 0x00336699u);
    EXPECT_EQ(img.getViewCount(), 0);
    // The packs and a row table of 32 offsets; with a view for each block it was 5.5 MB more.
    const uint64_t grid = 97969ull * sizeof(SBlockPack) + 32 * sizeof(int32_t);
    EXPECT_EQ(img.getBookkeepingBytes(), grid);
    EXPECT_LT(img.getBookkeepingBytes(), 7ull << 20);

    // A pixel written: its block gets memory and a view, one view in all.
    ASSERT_TRUE(img.setPixel(40, 70, 0xFF010203u));
    EXPECT_EQ(img.getViewCount(), 1);
    EXPECT_EQ(img.getBookkeepingBytes(), grid + sizeof(TVMTC));
    const TVMTC* v = CBlockVMTC::view(img.getBlockPack(1, 2));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->getColor(8, 6), 0xFF010203u);
}

}  // namespace
