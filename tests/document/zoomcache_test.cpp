// The zoom caches: level sizes and fractions, the boxes a change touches, the levels against
// direct reductions of the composed image, and the tests that choose the view's path.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "document/view/viewstate.h"
#include "document/view/zoomcache.h"
#include "foundation/imagereduce.h"
#include "foundation/parallel.h"
#include "foundation/tmtc.h"
#include "tests/foundation/threadcompare.h"

namespace {

// Eight levels in two interleaved chains: even indices are 2/3, 1/3, 1/6 and 1/12 of the image,
// odd ones 1/2, 1/4, 1/8 and 1/16. Sizes are cut, not rounded: level 4 of 100 x 50 is 16.67 x
// 8.33, so 16 x 8.
TEST(ZoomCache, LevelSizesTruncateTheSingleFactor) {
    // 100 x 50: 2/3 gives trunc(66.67) x trunc(33.33); 1/3 gives trunc(33.33) x trunc(16.67).
    const sSize expected[kZoomCacheCount] = {{66, 33}, {50, 25}, {33, 16}, {25, 12},
                                             {16, 8},  {12, 6},  {8, 4},   {6, 3}};
    for (int32_t i = 0; i < kZoomCacheCount; ++i) {
        const sSize s = zoomCacheLevelSize(100, 50, i);
        EXPECT_EQ(s.x, expected[i].x) << i;
        EXPECT_EQ(s.y, expected[i].y) << i;
    }
    // 3 x 2/3 as a single is 2.0000000596: 2.
    EXPECT_EQ(zoomCacheLevelSize(3, 3, 0).x, 2);
    // The allocated levels must have the sizes computed above: 100 / 6 gives width 16 at level 4,
    // 50 / 16 gives height 3 at level 7.
    TZoomCacheList caches;
    ASSERT_TRUE(resizeZoomCache(caches, 100, 50));
    EXPECT_EQ(caches[4]->m_dwWidth, 16);
    EXPECT_EQ(caches[7]->m_dwHeight, 3);
}

// Width and height are scaled on their own, not taken from the scaled edges. Adding 0.9 before
// cutting rounds up unless the fraction is below 0.1, so a length that divides evenly does not
// grow: 4 / 4 + 0.9 = 1.9 gives 1.
TEST(ZoomCache, BoxesRoundAsTheLevelSays) {
    struct SCase {
        int32_t level;
        sBox expected;
    };
    // The box (3, 5, 7, 4).
    const SCase cases[] = {
        // 2/3: trunc(2.0), trunc(3.33), trunc(4.67 + 0.9), trunc(2.67 + 0.9).
        {0, {2, 3, 5, 3}},
        // 1/2: floor(1.5), floor(2.5), ceil(3.5), ceil(2.0).
        {1, {1, 2, 4, 2}},
        // 1/3: trunc(1.0), trunc(1.67), trunc(2.33 + 0.9), trunc(1.33 + 0.9).
        {2, {1, 1, 3, 2}},
        // 1/4: trunc(0.75), trunc(1.25), trunc(1.75 + 0.9), trunc(1.0 + 0.9).
        {3, {0, 1, 2, 1}},
        // 1/16: 0, 0, trunc(0.4375 + 0.9), trunc(0.25 + 0.9).
        {7, {0, 0, 1, 1}},
    };
    for (const SCase& c : cases) {
        const sBox b = zoomCacheBox(sBox{3, 5, 7, 4}, c.level);
        EXPECT_EQ(b.x, c.expected.x) << c.level;
        EXPECT_EQ(b.y, c.expected.y) << c.level;
        EXPECT_EQ(b.w, c.expected.w) << c.level;
        EXPECT_EQ(b.h, c.expected.h) << c.level;
    }
}

TEST(ZoomCache, ClearFillsEveryLevelWithOpaqueWhite) {
    TZoomCacheList caches;
    ASSERT_TRUE(resizeZoomCache(caches, 40, 40));
    clearZoomCache(caches);
    // The last pixel of the first row is read. At 40 x 40 the smallest level is still 2 x 2 (40 /
    // 16 = 2.5), so the index stays in range.
    for (const auto& level : caches)
        EXPECT_EQ(level->getColor(level->m_dwWidth - 1, 0), 0xFFFFFFFFu);
}

class ZoomCacheLevels : public ::testing::Test {
  protected:
    // The thread count lives outside the fixture, so a test that sets it would pass it on to later
    // tests. TearDown also runs when an ASSERT ends the test early.
    void TearDown() override { setParallelThreads(0); }
};

// 97 x 61 divides evenly at no level, so leftover rows and columns are exercised: the heights run
// 40, 30, 20, 15, 10, 7, 5, 3.
TEST_F(ZoomCacheLevels, MatchDirectReductionsOfTheWholeImage) {
    for (bool canvas : {true, false}) {
        SPaperViewState vs;
        vs.bVisCanvasCol = canvas;
        vs.rotateBackColor = 0x00123456;
        TMTC vram(97, 61);
        fillNoise(vram, 3);
        TZoomCacheList caches;
        ASSERT_TRUE(resizeZoomCache(caches, vram.m_dwWidth, vram.m_dwHeight));
        updateZoomCache(caches, vram, vs);

        // Each level by hand: 2/3 and 1/2 of the image, then the halves of the level two up.
        TZoomCacheList direct;
        ASSERT_TRUE(resizeZoomCache(direct, vram.m_dwWidth, vram.m_dwHeight));
        // The reductions take the opposite of the canvas flag: true when the canvas is hidden.
        const bool t = !canvas;
        auto whole = [](const TMTC& img) { return sBox{0, 0, img.m_dwWidth, img.m_dwHeight}; };
        twoThirdsTMTC(*direct[0], vram, whole(*direct[0]), t, 0x00123456);
        halveTMTC(*direct[1], vram, whole(*direct[1]), t, 0x00123456);
        // Ascending order matters, as level i reads level i - 2, which must be finished: level 7
        // comes from 5, 3 and 1, level 6 from 4, 2 and 0.
        for (int32_t i = 2; i < kZoomCacheCount; ++i)
            halveTMTC(*direct[size_t(i)], *direct[size_t(i - 2)], whole(*direct[size_t(i)]), t,
                      0x00123456);
        for (int32_t i = 0; i < kZoomCacheCount; ++i)
            EXPECT_EQ(pixelBytes(*caches[size_t(i)]), pixelBytes(*direct[size_t(i)])) << i;
    }
}

// The first list is filled whole, then given only the box; the second is built whole from the
// changed image. Equality shows both that the box reached each level and that pixels outside it
// were still right.
TEST_F(ZoomCacheLevels, ABoxUpdateCarriesTheChangeIntoEveryLevel) {
    SPaperViewState vs;
    TMTC vram(96, 96);
    fillNoise(vram, 5);
    TZoomCacheList caches, full;
    ASSERT_TRUE(resizeZoomCache(caches, 96, 96));
    ASSERT_TRUE(resizeZoomCache(full, 96, 96));
    updateZoomCache(caches, vram, vs);
    // A change in (0, 0, 24, 24): the rounded boxes cover it at every level.
    vram.fillBox(0, 0, 24, 24, 0xFF102030);
    // The box shrinks to sides of 16, 12, 8, 6, 4, 3, 2 and 2; the last is 24 / 16 + 0.9 = 2.4,
    // cut to 2.
    updateZoomCache(caches, vram, sBox{0, 0, 24, 24}, vs);
    updateZoomCache(full, vram, vs);
    for (int32_t i = 0; i < kZoomCacheCount; ++i)
        EXPECT_EQ(pixelBytes(*caches[size_t(i)]), pixelBytes(*full[size_t(i)])) << i;
}

TEST_F(ZoomCacheLevels, SameBytesOnOneAndSeveralThreads) {
    SPaperViewState vs;
    vs.bVisCanvasCol = false;
    TMTC vram(900, 700);
    fillNoise(vram, 9);
    std::vector<std::vector<uint8_t>> results;
    for (int32_t threads : {1, 4, 7}) {
        // Set before the update, since the work to be compared happens there. The run on one
        // thread is the reference for the other two.
        setParallelThreads(threads);
        TZoomCacheList caches;
        ASSERT_TRUE(resizeZoomCache(caches, 900, 700));
        updateZoomCache(caches, vram, vs);
        std::vector<uint8_t> all;
        for (const auto& level : caches) {
            const std::vector<uint8_t> b = pixelBytes(*level);
            all.insert(all.end(), b.begin(), b.end());
        }
        results.push_back(all);
    }
    EXPECT_EQ(results[0], results[1]);
    EXPECT_EQ(results[0], results[2]);
}

// Fractions are reduced before the lookup, so 3/12 finds the 1/4 level. A fraction without a
// level, such as 3/8, and one of 1 or more give -1, and NeedZoomCache must agree.
TEST(ZoomCache, LevelIsFoundByTheFractionInLowestTerms) {
    struct SCase {
        TFraction f;
        int32_t level;
    };
    const SCase cases[] = {{{2, 3}, 0},  {{4, 6}, 0},  {{1, 2}, 1},  {{2, 4}, 1},  {{1, 3}, 2},
                           {{3, 12}, 3}, {{1, 16}, 7}, {{3, 8}, -1}, {{1, 1}, -1}, {{2, 1}, -1}};
    for (const SCase& c : cases) {
        EXPECT_EQ(getUseZoomCacheIndex(c.f), c.level) << c.f.Numerator << "/" << c.f.Denominator;
        EXPECT_EQ(NeedZoomCache(c.f), c.level >= 0);
    }
}

// The fraction is reduced first, so 4/2 counts as 2. Each side is tested by itself after scaling:
// 2047 x 16 = 32752 passes, 2048 x 16 = 32768 does not, even with the other side at 10.
TEST(ZoomCache, SimpleZoomIsAWholeNumberBelow32768Pixels) {
    struct SCase {
        TFraction f;
        sSize paper;
        bool simple;
    };
    const SCase cases[] = {
        {{1, 1}, {4096, 4096}, true},
        // 16384 x 2 = 32768, shr 15 = 1, not below 1.
        {{2, 1}, {16384, 100}, false},
        {{2, 1}, {100, 16384}, false},
        {{2, 1}, {16383, 100}, true},
        {{3, 2}, {100, 100}, false},
        {{4, 2}, {100, 100}, true},
        {{1, 2}, {100, 100}, false},
        {{16, 1}, {2047, 2047}, true},
        {{16, 1}, {2048, 10}, false},
    };
    for (const SCase& c : cases) {
        SPaperViewState vs;
        vs.FDisplayFraction = c.f;
        vs.m_paperSize = c.paper;
        EXPECT_EQ(isZoomSimple(vs), c.simple)
            << c.f.Numerator << "/" << c.f.Denominator << " " << c.paper.x << "x" << c.paper.y;
    }
}

TEST(ZoomCache, RotationSmoothingAndAntiAliasingTests) {
    for (float d : {0.0f, -90.0f, -180.0f, -270.0f}) {
        SPaperViewState vs;
        vs.m_degree = d;
        EXPECT_TRUE(isRotSimple(vs)) << d;
    }
    // Only exact quarter turns count: -90.5 is not rounded to -90.
    for (float d : {-30.0f, -90.5f, -359.0f}) {
        SPaperViewState vs;
        vs.m_degree = d;
        EXPECT_FALSE(isRotSimple(vs)) << d;
    }
    struct SCase {
        TFraction f;
        float degree;
        bool smoothOn;
        bool smooth;
        bool antiAlias;
    };
    // In these cases smoothing needs the switch on and either a zoom other than 1/1 or a turn.
    // Anti-aliasing further needs a zoom or a rotation that is not simple: 2/1 at -180 is smoothed
    // without it, 3/2 at -90 gets both.
    const SCase cases[] = {
        {{1, 1}, 0, true, false, false},  {{1, 1}, -30, true, true, true},
        {{1, 1}, -90, true, true, false}, {{1, 2}, 0, true, true, true},
        {{1, 2}, 0, false, false, false}, {{2, 1}, -180, true, true, false},
        {{3, 2}, -90, true, true, true},  {{1, 1}, -30, false, false, false},
    };
    for (const SCase& c : cases) {
        SPaperViewState vs;
        // At 2/1 this paper is 1600 x 1200, far below 32768, so the size never decides a case
        // here.
        vs.m_paperSize = sSize{800, 600};
        vs.FDisplayFraction = c.f;
        vs.m_degree = c.degree;
        // The state holds the angle twice, in degrees and in radians, and the two must agree: -90
        // becomes about -1.5708.
        vs.m_vr = c.degree * 3.14159265f / 180.0f;
        vs.m_bSmoothZoom = c.smoothOn;
        EXPECT_EQ(nowSmoothZoom(vs), c.smooth)
            << c.f.Numerator << "/" << c.f.Denominator << " " << c.degree;
        EXPECT_EQ(NeedAntiAliasing(vs), c.antiAlias)
            << c.f.Numerator << "/" << c.f.Denominator << " " << c.degree;
    }
}

}  // namespace
