#include "foundation/parallel.h"

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/partitioner.h>
#include <oneapi/tbb/task_arena.h>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/bandloop.h"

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

// The codecs below run their bands through this loop too.
[[maybe_unused]] const bool g_bandLoopSet = (platform::setBandLoop(parallelForRange), true);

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

// True on a thread while it runs a loop's body: a loop started there runs in the arena the
// body runs in.  Our own mark, since the pool's thread index stays set on a thread that once
// ran a loop and has long left it.
thread_local bool t_inBody = false;

// Marks the thread as in a body while it lives and then puts back the mark it had (a thread
// waiting in a nested loop may run a piece of the outer one), also when the body throws.
class CInBody {
  public:
    CInBody() : m_outer(t_inBody) { t_inBody = true; }
    ~CInBody() { t_inBody = m_outer; }
    CInBody(const CInBody&) = delete;
    CInBody& operator=(const CInBody&) = delete;

  private:
    const bool m_outer;
};

// The CPUs the calling thread may run on, 0 when the system does not say.
int32_t affinityCount() {
    // The set grows until it holds every CPU the kernel knows of.
    for (int cpus = 1024; cpus <= (1 << 20); cpus *= 2) {
        cpu_set_t* set = CPU_ALLOC(cpus);
        if (set == nullptr) return 0;
        const size_t bytes = CPU_ALLOC_SIZE(cpus);
        CPU_ZERO_S(bytes, set);
        const int rc = sched_getaffinity(0, bytes, set);
        const int err = errno;
        const int n = rc == 0 ? CPU_COUNT_S(bytes, set) : 0;
        CPU_FREE(set);
        if (rc == 0) return int32_t(n);
        if (err != EINVAL) return 0;
    }
    return 0;
}

}  // namespace

int32_t machineThreads() {
    int64_t n = affinityCount();
    if (n <= 0) n = std::thread::hardware_concurrency();
    return int32_t(std::clamp<int64_t>(n, 1, kMaxThreads));
}

bool insideParallelBody() {
    return t_inBody;
}

int32_t parallelThreads() {
    if (const int32_t n = g_setThreads.load(std::memory_order_relaxed); n > 0) return n;
    static const int32_t fromEnv = envThreads();
    if (fromEnv > 0) return fromEnv;
    static const int32_t machine = machineThreads();
    return machine;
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
            [&](const oneapi::tbb::blocked_range<int32_t>& r) {
                const CInBody mark;
                fn(ctx, r.begin(), r.end());
            });
    };
    // A loop nested in a body runs where its body runs.
    if (t_inBody) {
        run();
        return;
    }
    const int64_t pieces = (int64_t(end) - begin + grain - 1) / grain;
    arenaOf(int32_t(std::min<int64_t>(threads, pieces))).execute(run);
}
