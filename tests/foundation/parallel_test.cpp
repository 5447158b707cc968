#include "foundation/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

class ParallelTest : public ::testing::Test {
  protected:
    void TearDown() override { setParallelThreads(0); }
};

// The pieces a loop hands out, and the threads they ran on.
struct Pieces {
    std::mutex lock;
    std::vector<std::pair<int32_t, int32_t>> ranges;
    std::vector<std::thread::id> threads;
    void note(int32_t b, int32_t e) {
        std::lock_guard<std::mutex> g(lock);
        ranges.push_back({b, e});
        threads.push_back(std::this_thread::get_id());
    }
};

TEST_F(ParallelTest, EveryIndexIsVisitedOnceOnAnyThreadCount) {
    const struct {
        int32_t begin, end, grain;
    } cases[] = {{0, 1, 1}, {0, 1000, 1}, {-50, 50, 7}, {3, 10003, 64}, {0, 4096, 4096}};
    for (int32_t threads : {1, 2, 3, 8}) {
        setParallelThreads(threads);
        for (const auto& c : cases) {
            std::vector<std::atomic<int>> seen(size_t(c.end - c.begin));
            Pieces pieces;
            parallelFor(c.begin, c.end, c.grain, [&](int32_t b, int32_t e) {
                ASSERT_LE(c.begin, b);
                ASSERT_LT(b, e);
                ASSERT_LE(e, c.end);
                pieces.note(b, e);
                for (int32_t i = b; i < e; ++i) seen[size_t(i - c.begin)]++;
            });
            for (size_t i = 0; i < seen.size(); ++i)
                ASSERT_EQ(seen[i].load(), 1)
                    << "index " << c.begin + int32_t(i) << ", " << threads << " threads";
        }
    }
}

TEST_F(ParallelTest, OneThreadOrOnePieceRunsAsOneCallOnTheCaller) {
    const struct {
        int32_t threads, begin, end, grain;
    } cases[] = {{1, 0, 100000, 1}, {8, 0, 64, 64}, {8, 10, 20, 100}, {8, 7, 8, 0}};
    for (const auto& c : cases) {
        setParallelThreads(c.threads);
        Pieces pieces;
        parallelFor(c.begin, c.end, c.grain, [&](int32_t b, int32_t e) { pieces.note(b, e); });
        ASSERT_EQ(pieces.ranges.size(), 1u) << c.threads << " threads, grain " << c.grain;
        EXPECT_EQ(pieces.ranges[0], std::make_pair(c.begin, c.end));
        EXPECT_EQ(pieces.threads[0], std::this_thread::get_id());
    }
}

TEST_F(ParallelTest, AnEmptyRangeCallsNothing) {
    int calls = 0;
    parallelFor(5, 5, 1, [&](int32_t, int32_t) { ++calls; });
    parallelFor(5, 4, 1, [&](int32_t, int32_t) { ++calls; });
    EXPECT_EQ(calls, 0);
}

TEST_F(ParallelTest, NestedLoopsCoverTheirRanges) {
    setParallelThreads(4);
    std::vector<std::atomic<int>> seen(64 * 64);
    parallelFor(0, 64, 1, [&](int32_t y0, int32_t y1) {
        for (int32_t y = y0; y < y1; ++y)
            parallelFor(0, 64, 4, [&](int32_t x0, int32_t x1) {
                for (int32_t x = x0; x < x1; ++x) seen[size_t(y * 64 + x)]++;
            });
    });
    for (const auto& s : seen) ASSERT_EQ(s.load(), 1);
}

TEST_F(ParallelTest, TheThreadCountCanBeSetAndReset) {
    setParallelThreads(3);
    EXPECT_EQ(parallelThreads(), 3);
    setParallelThreads(1);
    EXPECT_EQ(parallelThreads(), 1);
    setParallelThreads(0);
    const int32_t byDefault = parallelThreads();
    EXPECT_GE(byDefault, 1);
    // Out of range: back to the default.
    setParallelThreads(-2);
    EXPECT_EQ(parallelThreads(), byDefault);
    setParallelThreads(257);
    EXPECT_EQ(parallelThreads(), byDefault);
    EXPECT_GE(machineThreads(), 1);
}

TEST_F(ParallelTest, RowGrainGivesAboutTheMinimumPixelsPerPiece) {
    const struct {
        int32_t width;
        int64_t minPixels;
        int32_t rows;
    } cases[] = {
        {4096, 65536, 16}, {4095, 65536, 17}, {100000, 65536, 1}, {1, 65536, 65536},
        {0, 65536, 1},     {-3, 65536, 1},    {7, 0, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rowGrain(c.width, c.minPixels), c.rows) << c.width << " " << c.minPixels;
}

}  // namespace
