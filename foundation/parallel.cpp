#include "foundation/parallel.h"

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/partitioner.h>
#include <oneapi/tbb/task_arena.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

namespace {

constexpr int32_t kMaxThreads = 256;

// PV_THREADS when it holds a whole number 1..256, else 0.
int32_t envThreads() {
    const char* s = std::getenv("PV_THREADS");
    if (s == nullptr || *s == '\0') return 0;
    char* end = nullptr;
    const long v = std::strtol(s, &end, 10);
    if (*end != '\0' || v < 1 || v > kMaxThreads) return 0;
    return int32_t(v);
}

std::atomic<int32_t> g_setThreads{0};

// One arena for each count of threads a loop has used, made when first needed and kept: a
// loop of few pieces runs in an arena of as many threads, so it wakes no more workers than
// it has pieces for.
std::mutex g_arenaLock;
std::unique_ptr<oneapi::tbb::task_arena> g_arenas[kMaxThreads + 1];

oneapi::tbb::task_arena& arenaOf(int32_t threads) {
    std::lock_guard<std::mutex> lock(g_arenaLock);
    std::unique_ptr<oneapi::tbb::task_arena>& a = g_arenas[threads];
    if (!a) a = std::make_unique<oneapi::tbb::task_arena>(threads);
    return *a;
}

}  // namespace

int32_t machineThreads() {
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : int32_t(std::min<unsigned>(n, kMaxThreads));
}

int32_t parallelThreads() {
    if (const int32_t n = g_setThreads.load(std::memory_order_relaxed); n > 0) return n;
    static const int32_t fromEnv = envThreads();
    return fromEnv > 0 ? fromEnv : machineThreads();
}

void setParallelThreads(int32_t n) {
    g_setThreads.store(n >= 1 && n <= kMaxThreads ? n : 0, std::memory_order_relaxed);
}

void parallelForRange(int32_t begin, int32_t end, int32_t grain, fptrParallelBody fn, void* ctx) {
    if (end <= begin) return;
    grain = std::max(grain, 1);
    const int32_t threads = parallelThreads();
    if (threads == 1 || int64_t(end) - begin <= grain) {
        fn(ctx, begin, end);
        return;
    }
    auto run = [&] {
        oneapi::tbb::parallel_for(
            oneapi::tbb::blocked_range<int32_t>(begin, end, size_t(std::max(grain, 1))),
            [&](const oneapi::tbb::blocked_range<int32_t>& r) { fn(ctx, r.begin(), r.end()); });
    };
    // A loop nested in a body runs where its body runs.
    if (oneapi::tbb::this_task_arena::current_thread_index() !=
        oneapi::tbb::task_arena::not_initialized) {
        run();
        return;
    }
    const int64_t pieces = (int64_t(end) - begin + grain - 1) / grain;
    arenaOf(int32_t(std::min<int64_t>(threads, pieces))).execute(run);
}
