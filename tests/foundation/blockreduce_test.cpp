#include "foundation/blockreduce.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <vector>

#include "foundation/blockprobe.h"
#include "foundation/blockvch.h"

namespace {

using BlockReduceTest = BlockThreadsTest;

TEST_F(BlockReduceTest, SampleSpanSplitsTheSamplesAtTheEdges) {
    const struct {
        const char* name;
        SSampleAxis axis;
        int64_t i;
        SSampleSpan want;
    } cases[] = {
        // s0 = org + (step x i shr 10), samples s0 .. s0 + count - 1 on a side of 4.
        {"inside", {0, 2048, 3, 4, true}, 0, {0, 2, 0, 0}},
        {"past the right edge: 2, 3, 4", {0, 2048, 3, 4, true}, 1, {2, 3, 0, 1}},
        {"before the left edge: -2, -1, 0", {-2, 2048, 3, 4, true}, 0, {0, 0, 2, 0}},
        {"wholly left: -5, -4", {-5, 1024, 2, 4, true}, 0, {0, -4, 2, 0}},
        {"wholly left, dropped", {-5, 1024, 2, 4, false}, 0, {0, -4, 0, 0}},
        {"wholly right: 4, 5", {3, 1536, 2, 4, true}, 1, {4, 3, 0, 2}},
        {"past the right edge, dropped", {0, 2048, 3, 4, false}, 1, {2, 3, 0, 0}},
        {"a fractional step: 1536 x 3 shr 10 = 4", {0, 1536, 1, 10, true}, 3, {4, 4, 0, 0}},
    };
    for (const auto& c : cases) {
        const SSampleSpan s = sampleSpan(c.axis, c.i);
        EXPECT_EQ(s.lo, c.want.lo) << c.name;
        EXPECT_EQ(s.hi, c.want.hi) << c.name;
        EXPECT_EQ(s.below, c.want.below) << c.name;
        EXPECT_EQ(s.above, c.want.above) << c.name;
    }
}

TEST_F(BlockReduceTest, WindowSumsCountClampedSamplesOrDropThem) {
    // v(x, y) = 10x + 50y on 3 x 2: row 0 is 0, 10, 20; row 1 is 50, 60, 70.
    CBlockVCH m(3, 2);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x) ASSERT_TRUE(m.setPixel(x, y, uint32_t(10 * x + 50 * y)));
    const struct {
        const char* name;
        sBox box;
        bool clamp;
        std::vector<uint64_t> want;
    } cases[] = {
        // Columns: step 1.5, two samples: pixel 0 reads x 0, 1; pixel 1 reads x 1, 2. Rows: from
        // -1, three samples: -1, 0, 1. Clamped the rows are 0, 0, 1: column sums 50, 80, 110,
        // so 50 + 80 = 130 and 80 + 110 = 190.
        {"clamped", {0, 0, 2, 1}, true, {130, 190}},
        // Dropped, row -1 reads nothing: column sums 50, 70, 90: 120 and 160.
        {"dropped", {0, 0, 2, 1}, false, {120, 160}},
        {"from the second pixel", {1, 0, 1, 1}, true, {190}},
    };
    for (const auto& c : cases) {
        const SSampleAxis ax{0, 1536, 2, 3, c.clamp};
        const SSampleAxis ay{-1, 0, 3, 2, c.clamp};
        std::vector<uint64_t> got;
        int32_t rows = 0;
        ASSERT_TRUE(sumSampleWindows(m, c.box, ax, ay,
                                     [&](int32_t y, int32_t x0, int32_t n, const uint64_t* s) {
                                         EXPECT_EQ(y, 0);
                                         EXPECT_EQ(x0, c.box.x);
                                         got.assign(s, s + n);
                                         ++rows;
                                     }))
            << c.name;
        EXPECT_EQ(rows, 1) << c.name;
        EXPECT_EQ(got, c.want) << c.name;
    }
    EXPECT_FALSE(sumSampleWindows(m, sBox{0, 0, 0, 1}, SSampleAxis{}, SSampleAxis{},
                                  [](int32_t, int32_t, int32_t, const uint64_t*) {}));
}

TEST_F(BlockReduceTest, WindowSumsAreTheSameOnAnyThreadCount) {
    CBlockVCH m(1500, 1100);
    fillRandomBlocks(m, 11);
    // 120 x 90 destination pixels of about 12 x 12 samples, from (-7, 5): rows of
    // (13 + 2) x 1500 reads, several rows to a piece and many pieces.
    const sBox box{0, 0, 120, 90};
    const SSampleAxis ax{-7, 1500 * 1024 / 120, 13, 1500, true};
    const SSampleAxis ay{5, 1100 * 1024 / 90, 13, 1100, false};
    std::vector<uint64_t> first;
    for (int32_t threads : kThreadCounts) {
        setParallelThreads(threads);
        std::vector<uint64_t> sums(size_t(box.w) * box.h, 0);
        std::mutex lock;
        std::vector<int32_t> seen(size_t(box.h), 0);
        ASSERT_TRUE(sumSampleWindows(m, box, ax, ay,
                                     [&](int32_t y, int32_t x0, int32_t n, const uint64_t* s) {
                                         std::lock_guard<std::mutex> g(lock);
                                         ++seen[size_t(y)];
                                         for (int32_t i = 0; i < n; ++i)
                                             sums[size_t(y) * box.w + x0 + i] = s[i];
                                     }));
        for (int32_t v : seen) ASSERT_EQ(v, 1) << threads << " threads";
        if (first.empty()) {
            first = sums;
        } else {
            EXPECT_EQ(sums, first) << threads << " threads";
        }
    }
}

TEST_F(BlockReduceTest, RebuiltBlocksBecomeFillColoursWhenUniform) {
    // 200 x 130: blocks of 64, four columns (the last holds 8 pixels of the image) and three
    // rows (the last holds 2).
    CBlockVCH m(200, 130);
    ASSERT_TRUE(m.setPixel(100, 10, 5));  // block (1, 0) had memory
    ASSERT_TRUE(rebuildBlockRows(m, [&](int32_t by, uint8_t* stage) {
        for (int32_t bx = 0; bx < 4; ++bx) {
            uint8_t* block = stage + size_t(bx) * 4096;
            // The stage starts as the blocks are: fill 0, or the memory with the 5.
            EXPECT_EQ(block[10 * 64 + 36], by == 0 && bx == 1 ? 5 : 0);
            const SBlockPack* p = m.getBlockPack(bx, by);
            for (int32_t y = 0; y < p->box.h; ++y) {
                for (int32_t x = 0; x < p->box.w; ++x) {
                    // Block (2, 1) gets a pattern, every other block 7 in the image.
                    block[y * 64 + x] = bx == 2 && by == 1 ? uint8_t(x + y) : 7;
                }
            }
        }
    }));
    for (int32_t by = 0; by < 3; ++by) {
        for (int32_t bx = 0; bx < 4; ++bx) {
            const SBlockPack* p = m.getBlockPack(bx, by);
            // Whole blocks of 7 are given back; the edge blocks keep 0 beyond the image, and the
            // pattern is no single value.
            const bool kept = bx == 3 || by == 2 || (bx == 2 && by == 1);
            EXPECT_EQ(p->commit, kept) << bx << "," << by;
            if (!kept) {
                EXPECT_EQ(p->bgCol.word(), 7u) << bx << "," << by;
            }
        }
    }
    EXPECT_EQ(m.getColor(100, 10), 7);
    EXPECT_EQ(m.getColor(128 + 3, 64 + 4), 7);
    EXPECT_EQ(m.getColor(199, 129), 7);
    EXPECT_EQ(warnings.count, 0);

    // A refused commit leaves its block as it was, fails the rebuild and warns once.
    CBlockVCH r(200, 64);
    r.failNextCommits(2);
    EXPECT_FALSE(rebuildBlockRows(r, [](int32_t, uint8_t* stage) {
        for (size_t i = 0; i < 4 * 4096; ++i) stage[i] = uint8_t(i);
    }));
    EXPECT_EQ(warnings.count, 1);
    EXPECT_FALSE(r.getBlockPack(0, 0)->commit);
    EXPECT_FALSE(r.getBlockPack(1, 0)->commit);
    EXPECT_EQ(r.getColor(70, 0), 0);
    EXPECT_TRUE(r.getBlockPack(2, 0)->commit);
    EXPECT_EQ(r.getColor(130, 0), 2);  // byte 2 of block 2
}

TEST_F(BlockReduceTest, RebuiltBlocksAreTheSameOnAnyThreadCount) {
    // Rows of 16 blocks of 64 x 64: one block row is a piece, 16 of them.
    CBlockVCH base(1000, 1000);
    fillRandomBlocks(base, 5);
    auto make = [](int32_t by, uint8_t* stage) {
        for (int32_t bx = 0; bx < 16; ++bx) {
            uint8_t* block = stage + size_t(bx) * 4096;
            // Some blocks uniform, some a pattern over what they held.
            if ((bx + by) % 3 == 0) {
                std::fill(block, block + 4096, uint8_t(bx * 16 + by));
            } else {
                for (size_t i = 0; i < 4096; i += 7) block[i] = uint8_t(block[i] + by);
            }
        }
    };
    std::unique_ptr<CBlockVCH> first;
    for (int32_t threads : kThreadCounts) {
        setParallelThreads(threads);
        auto m = std::make_unique<CBlockVCH>(base);
        ASSERT_TRUE(rebuildBlockRows(*m, make));
        if (!first) {
            first = std::move(m);
        } else {
            EXPECT_TRUE(sameBlocks(*m, *first)) << threads << " threads";
        }
    }
}

}  // namespace
