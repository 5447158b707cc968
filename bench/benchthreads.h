#pragma once

// One thread against many in the benchmarks: the check every row run on several threads makes
// before its runs (its output on 1 thread and on the row's threads must be the same bytes), the
// pixels of an image for that check, and a team of kept threads on which the peers that have
// no parallel loop of their own (memcpy, pixman) split their work.

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/benchcompare.h"
#include "document/image/blockvmtc.h"
#include "foundation/parallel.h"
#include "foundation/tmtc.h"

namespace benchcmp {

// output() on 1 thread, then on the row's threads (parallelThreads(), as addThreadRow set it),
// the two results compared with ==.  On a difference the row fails with the message
// "<what>: 1 thread and N threads differ" and false comes back; on 1 thread nothing runs.  The
// comparison runs in the row's first repetition only (its body runs once per repetition); the
// others take its verdict.
template <class Output>
bool sameAtOneAndNThreads(benchmark::State& state, const std::string& what, Output&& output) {
    const int32_t threads = parallelThreads();
    if (threads <= 1) return true;
    static std::map<std::string, bool> verdicts;
    const auto seen = verdicts.find(runningRow());
    bool same = seen != verdicts.end() && seen->second;
    if (seen == verdicts.end()) {
        setParallelThreads(1);
        const auto one = output();
        setParallelThreads(threads);
        same = one == output();
        verdicts[runningRow()] = same;
    }
    if (!same)
        state.SkipWithError((what + ": 1 thread and " + threadsLabel(threads) + " differ").c_str());
    return same;
}

// The pixel words of an image, row 0 first.
inline std::vector<uint32_t> pixelsOf(const TMTC& img) {
    std::vector<uint32_t> px(size_t(img.m_dwWidth) * size_t(img.m_dwHeight));
    for (int32_t y = 0; y < img.m_dwHeight; ++y)
        std::memcpy(px.data() + size_t(y) * size_t(img.m_dwWidth), img.seek(0, y),
                    size_t(img.m_dwWidth) * 4);
    return px;
}
inline std::vector<uint32_t> pixelsOf(const CBlockVMTC& img) {
    std::vector<uint32_t> px;
    px.reserve(size_t(img.width()) * size_t(img.height()));
    for (int32_t y = 0; y < img.height(); ++y)
        for (int32_t x = 0; x < img.width(); ++x) px.push_back(img.getColor(x, y));
    return px;
}

// n - 1 kept threads and the calling one run body(i) for i = 0..n-1 together.
class ThreadTeam {
  public:
    explicit ThreadTeam(int n) : m_n(n) {
        for (int i = 1; i < n; ++i) m_threads.emplace_back([this, i] { work(i); });
    }
    ~ThreadTeam() {
        {
            std::lock_guard<std::mutex> l(m_lock);
            m_quit = true;
        }
        m_wake.notify_all();
        for (std::thread& t : m_threads) t.join();
    }
    ThreadTeam(const ThreadTeam&) = delete;
    ThreadTeam& operator=(const ThreadTeam&) = delete;

    int size() const { return m_n; }

    void run(const std::function<void(int)>& body) {
        {
            std::lock_guard<std::mutex> l(m_lock);
            m_job = &body;
            m_pending = m_n - 1;
            ++m_round;
        }
        m_wake.notify_all();
        body(0);
        std::unique_lock<std::mutex> l(m_lock);
        m_done.wait(l, [this] { return m_pending == 0; });
        m_job = nullptr;
    }

  private:
    void work(int i) {
        uint64_t seen = 0;
        for (;;) {
            const std::function<void(int)>* job;
            {
                std::unique_lock<std::mutex> l(m_lock);
                m_wake.wait(l, [&] { return m_quit || m_round != seen; });
                if (m_quit) return;
                seen = m_round;
                job = m_job;
            }
            (*job)(i);
            std::lock_guard<std::mutex> l(m_lock);
            if (--m_pending == 0) m_done.notify_one();
        }
    }

    int m_n;
    std::vector<std::thread> m_threads;
    std::mutex m_lock;
    std::condition_variable m_wake, m_done;
    const std::function<void(int)>* m_job = nullptr;
    uint64_t m_round = 0;
    int m_pending = 0;
    bool m_quit = false;
};

// The team of n threads, made once (outside the timing) and kept.
inline ThreadTeam& team(int n) {
    static std::map<int, std::unique_ptr<ThreadTeam>> teams;
    std::unique_ptr<ThreadTeam>& t = teams[n];
    if (!t) t = std::make_unique<ThreadTeam>(n);
    return *t;
}

// memcpy of bytes from src to dst on the team, each thread copying its slice: the floor of a
// pass over an image on the same threads as our row.
inline void memcpyOnTeam(ThreadTeam& t, void* dst, const void* src, size_t bytes) {
    const size_t n = size_t(t.size());
    t.run([&](int i) {
        const size_t b = bytes * size_t(i) / n, e = bytes * size_t(i + 1) / n;
        std::memcpy(static_cast<uint8_t*>(dst) + b, static_cast<const uint8_t*>(src) + b, e - b);
    });
}

}  // namespace benchcmp
