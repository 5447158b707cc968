#pragma once

// Whole-image work on every core: a parallel loop over a range of rows, bands or blocks.
//
// The body is called with disjoint sub-ranges [b, e) that together cover [begin, end) once;
// it must not depend on how the range is cut, so the result is the same on one thread and on
// many.  Small ranges, and every range when one thread is set, run on the calling thread as
// one call body(begin, end), without touching the pool.
//
// The number of threads follows the machine (every core the program may run on); the
// environment variable PV_THREADS (1..256) overrides it at start, and setParallelThreads
// overrides both, for every loop that starts after it.  The pool is shared by the whole
// program; a loop nested in a body runs among the threads of the loop around it.

#include <cstdint>
#include <type_traits>

// The threads whole-image work uses now (at least 1).
int32_t parallelThreads();
// Sets the threads (1..256); 0 goes back to the environment's or the machine's count.  Call
// it while no parallel loop runs (it is the settings' call, on the user-interface thread).
void setParallelThreads(int32_t n);
// The CPUs the calling thread may run on (its affinity mask, as taskset sets it), 1..256.
int32_t machineThreads();
// True on a thread while it runs a parallel loop's body.
bool insideParallelBody();

using fptrParallelBody = void (*)(void* ctx, int32_t begin, int32_t end);
// The loop behind parallelFor: fn(ctx, b, e) over pieces of at least grain items.
void parallelForRange(int32_t begin, int32_t end, int32_t grain, fptrParallelBody fn, void* ctx);

// body(b, e) over [begin, end) in pieces of at least grain items (grain below 1 counts as 1);
// on the calling thread when the range holds no more than one piece or one thread is set.
template <class F>
void parallelFor(int32_t begin, int32_t end, int32_t grain, F&& body) {
    if (end <= begin) return;
    if (grain < 1) grain = 1;
    if (int64_t(end) - begin <= grain || parallelThreads() == 1) {
        body(begin, end);
        return;
    }
    using Body = std::remove_reference_t<F>;
    parallelForRange(
        begin, end, grain,
        [](void* ctx, int32_t b, int32_t e) { (*static_cast<Body*>(ctx))(b, e); },
        const_cast<void*>(static_cast<const void*>(&body)));
}

// The rows of an image of the given width in pieces of about minPixels pixels each, so that a
// small area (a dab, a thumbnail) stays on the calling thread.
inline constexpr int64_t kParallelMinPixels = 1 << 16;
inline int32_t rowGrain(int32_t width, int64_t minPixels = kParallelMinPixels) {
    if (width <= 0) return 1;
    const int64_t rows = (minPixels + width - 1) / width;
    return rows > INT32_MAX ? INT32_MAX : int32_t(rows < 1 ? 1 : rows);
}
