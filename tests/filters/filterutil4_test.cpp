// The shared scans of the kernels: the parameter check, the alpha-merging put, the table
// scans, clearing and copying back the source.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "filters/filterutil4.h"
#include "filters/fltconvolve.h"
#include "fltfixture.h"

namespace {

TEST(PutAlphaMerge, MergesAlphaThenBlends) {
    // e = 128 * 32897: alpha (255 e + 128 (8388735 - e)) >> 23 = 191; white over black at
    // 128: 255 e >> 23 = 128.
    sBGRA p = sBGRA::fromWord(0x80000000);
    putAlphaMerge(&p, 0xFFFFFFFF, 128);
    EXPECT_EQ(p.word(), 0xBF808080u);
    // A merged alpha of 0 leaves the colour.
    sBGRA q = sBGRA::fromWord(0xFF102030);
    putAlphaMerge(&q, 0x00FFFFFF, 255);
    EXPECT_EQ(q.word(), 0x00102030u);
    // Coverage 0 changes nothing (only the low byte counts: 256 is 0).
    putAlphaMerge(&p, 0x00000000, 256);
    EXPECT_EQ(p.word(), 0xBF808080u);
}

TEST(Scans, EmptyDstRectRefusedByEveryScan) {
    FilterLayer l(3, 3);
    l.set(1, 1, 0xFF102030);
    l.p.dstRect = {1, 0, 1, 3};
    const TFltColorTable t = identityColorTable();
    const int32_t w[1] = {1};
    const sBox box{0, 0, 1, 1};
    const std::function<bool()> scans[] = {
        [&] { return applyChannelTable(&l.p, t, true); },
        [&] { return applyGrayColorTable(&l.p, t, false); },
        [&] { return applyGrayTableKeepAlpha(&l.p, t, true); },
        [&] { return clearRect(&l.p, false); },
        [&] { return copyFlowRect(&l.p, false); },
        [&] { return convolveRect(&l.p, w, box, 0, 1); },
        [&] { return weightedConvolveRect(&l.p, w, box, 0); },
    };
    for (const auto& scan : scans) EXPECT_FALSE(scan());
    EXPECT_EQ(l.get(1, 1), 0xFF102030u);
}

TEST(Scans, GrayTableKeepAlphaTakesAlphaFromTheTable) {
    // Grey 100 of alpha 0x40: colour from entry 100, alpha from entry 0x40.
    FilterLayer l(1, 1);
    l.set(0, 0, 0x40646464);
    TFltColorTable t = identityColorTable();
    t[100] = sBGRA::fromWord(0x11223344);
    t[0x40].A = 0x90;
    ASSERT_TRUE(applyGrayTableKeepAlpha(&l.p, t, false));
    EXPECT_EQ(l.get(0, 0), 0x90223344u);
    // The colour table form takes the whole entry, alpha included.
    l.set(0, 0, 0x40646464);
    ASSERT_TRUE(applyGrayColorTable(&l.p, t, false));
    EXPECT_EQ(l.get(0, 0), 0x11223344u);
}

TEST(Scans, ClearAndCopyBack) {
    FilterLayer l(2, 1);
    l.set(0, 0, 0xFF102030);
    l.set(1, 0, 0x80405060);
    EXPECT_FALSE(clearRect(&l.p, true));
    EXPECT_FALSE(copyFlowRect(&l.p, true));
    ASSERT_TRUE(clearRect(&l.p, false));
    EXPECT_EQ(l.get(0, 0), 0x00102030u);
    EXPECT_EQ(l.get(1, 0), 0x00405060u);
    // The source still holds the layer as it was.
    ASSERT_TRUE(copyFlowRect(&l.p, false));
    EXPECT_EQ(l.get(0, 0), 0xFF102030u);
    EXPECT_EQ(l.get(1, 0), 0x80405060u);
}

}  // namespace
