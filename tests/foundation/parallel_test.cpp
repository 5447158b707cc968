#include "foundation/parallel.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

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

// The distinct threads one loop of 64 pieces runs on.  Each piece waits a little, so that
// every thread the loop may use has time to take pieces.
std::set<std::thread::id> threadsOfOneLoop() {
    std::mutex lock;
    std::set<std::thread::id> ids;
    parallelFor(0, 64, 1, [&](int32_t b, int32_t e) {
        {
            std::lock_guard<std::mutex> g(lock);
            ids.insert(std::this_thread::get_id());
        }
        std::this_thread::sleep_for(std::chrono::microseconds(300) * (e - b));
    });
    return ids;
}

// A loop that may use several threads does, given time: some of up to 20 loops use more
// than one (a loaded machine may leave a single loop to its caller).
bool someLoopUsesSeveralThreads() {
    for (int tries = 0; tries < 20; ++tries)
        if (threadsOfOneLoop().size() > 1) return true;
    return false;
}

TEST_F(ParallelTest, ALimitHoldsForEveryLaterLoop) {
    for (int32_t limit : {1, 2, 3, 0}) {
        setParallelThreads(limit);
        const int32_t threads = parallelThreads();
        // The first loop after the limit, then the second and the third.
        for (int loop = 1; loop <= 3; ++loop)
            ASSERT_LE(threadsOfOneLoop().size(), size_t(threads))
                << "loop " << loop << " of limit " << limit;
        if (limit == 1) {
            EXPECT_EQ(threadsOfOneLoop(), std::set{std::this_thread::get_id()});
        }
        if (threads >= 2 && machineThreads() >= 2) {
            EXPECT_TRUE(someLoopUsesSeveralThreads()) << "limit " << limit;
        }
    }
}

TEST_F(ParallelTest, NestedLoopsRunAmongTheOuterLoopsThreads) {
    for (int32_t limit : {1, 2}) {
        setParallelThreads(limit);
        threadsOfOneLoop();
        std::mutex lock;
        std::set<std::thread::id> ids;
        std::vector<std::atomic<int>> seen(8 * 32);
        parallelFor(0, 8, 1, [&](int32_t y0, int32_t y1) {
            for (int32_t y = y0; y < y1; ++y)
                parallelFor(0, 32, 1, [&](int32_t x0, int32_t x1) {
                    {
                        std::lock_guard<std::mutex> g(lock);
                        ids.insert(std::this_thread::get_id());
                    }
                    for (int32_t x = x0; x < x1; ++x) seen[size_t(y * 32 + x)]++;
                    std::this_thread::sleep_for(std::chrono::microseconds(100));
                });
        });
        EXPECT_LE(ids.size(), size_t(limit));
        for (const auto& s : seen) ASSERT_EQ(s.load(), 1);
    }
}

// The CPUs of a mask, in order.
std::vector<int> cpusOf(const cpu_set_t& mask) {
    std::vector<int> cpus;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &mask)) cpus.push_back(c);
    return cpus;
}

// The first n CPUs of the test thread's mask (all of them when it holds fewer).
cpu_set_t firstCpus(size_t n) {
    cpu_set_t mine;
    CPU_ZERO(&mine);
    EXPECT_EQ(sched_getaffinity(0, sizeof mine, &mine), 0);
    std::vector<int> cpus = cpusOf(mine);
    cpus.resize(std::min(cpus.size(), n));
    cpu_set_t few;
    CPU_ZERO(&few);
    for (int c : cpus) CPU_SET(c, &few);
    return few;
}

// Runs fn on a thread of its own that may run on the given CPUs only, so the test thread
// keeps its mask; false when the mask could not be set.
bool onCpus(const cpu_set_t& mask, const std::function<void()>& fn) {
    bool set = false;
    std::thread t([&] {
        set = sched_setaffinity(0, sizeof mask, &mask) == 0;
        if (set) fn();
    });
    t.join();
    return set;
}

TEST_F(ParallelTest, TheMachinesCountIsTheCpusTheThreadMayRunOn) {
    const int32_t all = int32_t(cpusOf(firstCpus(CPU_SETSIZE)).size());
    EXPECT_EQ(machineThreads(), std::min(all, 256));
    for (size_t n : {1, 2, 7}) {
        if (int32_t(n) > all) continue;
        int32_t counted = 0;
        ASSERT_TRUE(onCpus(firstCpus(n), [&] { counted = machineThreads(); }));
        EXPECT_EQ(counted, int32_t(n));
    }
}

// The child's part of the next test: the default count must be PV_TEST_DEFAULT_THREADS, and
// a second loop keeps to it.
TEST_F(ParallelTest, TheDefaultInAChildProcess) {
    const char* expect = std::getenv("PV_TEST_DEFAULT_THREADS");
    if (expect == nullptr) GTEST_SKIP() << "runs in the child processes of the next test";
    EXPECT_EQ(parallelThreads(), std::atoi(expect));
    threadsOfOneLoop();
    EXPECT_LE(threadsOfOneLoop().size(), size_t(std::atoi(expect)));
}

// This program run again on the test above alone, with PV_THREADS set to pvThreads (unset
// when null), from a thread of the given mask; true when the child passed.
bool childPasses(const char* pvThreads, int32_t expect, const cpu_set_t& mask) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
        if (std::strncmp(*e, "PV_THREADS=", 11) != 0 &&
            std::strncmp(*e, "PV_TEST_DEFAULT_THREADS=", 24) != 0)
            env.emplace_back(*e);
    if (pvThreads != nullptr) env.push_back(std::string("PV_THREADS=") + pvThreads);
    env.push_back("PV_TEST_DEFAULT_THREADS=" + std::to_string(expect));
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string exe = "/proc/self/exe";
    std::string filter = "--gtest_filter=ParallelTest.TheDefaultInAChildProcess";
    std::string brief = "--gtest_brief=1";
    char* argv[] = {exe.data(), filter.data(), brief.data(), nullptr};
    // Its failures show on its output; its error stream holds the pool's warnings of more
    // threads asked for than there are CPUs.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    int status = -1;
    // The child takes the mask of the thread that starts it.
    const bool started = onCpus(mask, [&] {
        pid_t pid = 0;
        if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, envp.data()) != 0) return;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    });
    posix_spawn_file_actions_destroy(&actions);
    return started && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(ParallelTest, PVThreadsSetsTheDefaultAtStart) {
    const cpu_set_t all = firstCpus(CPU_SETSIZE);
    const int32_t machine = machineThreads();
    const struct {
        const char* pvThreads;
        int32_t expect;
    } cases[] = {{"3", 3},           {"1", 1},       {"256", 256},
                 {nullptr, machine}, {"0", machine}, {"257", machine},
                 {"3x", machine},    {"", machine},  {"-2", machine}};
    for (const auto& c : cases)
        EXPECT_TRUE(childPasses(c.pvThreads, c.expect, all))
            << "PV_THREADS=" << (c.pvThreads ? c.pvThreads : "(unset)");
    // Started on fewer CPUs, the default follows them; PV_THREADS still overrides it.
    if (machine >= 2) {
        EXPECT_TRUE(childPasses(nullptr, 2, firstCpus(2)));
        EXPECT_TRUE(childPasses("5", 5, firstCpus(2)));
    }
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
