#pragma once

// libvips for the benchmarks that set our routines beside it: its header when the build gives
// its compile flags (pkg-config vips; PV_BENCH_WITH_VIPS is then 1), its start, and the
// wrapping, writing and timing every libvips row shares.

// vips.h is found on the plain include path, but it needs glib's headers, which come only
// with the flags of pkg-config vips.
#if __has_include(<vips/vips.h>) && __has_include(<glib.h>)
#define PV_BENCH_WITH_VIPS 1
#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>
#else
#define PV_BENCH_WITH_VIPS 0
#endif

namespace benchvips {

#if PV_BENCH_WITH_VIPS

// libvips started once for the program named name, with its operation cache off so that every
// run computes (the cache would hand back the previous result); false when it did not start.
inline bool ready(const char* name) {
    static const bool ok = [name] {
        if (VIPS_INIT(name) != 0) return false;
        vips_cache_set_max(0);
        return true;
    }();
    return ok;
}

// ready(program), else the row is skipped with the reason.
inline bool start(benchmark::State& state, const char* program) {
    if (ready(program)) return true;
    state.SkipWithError("libvips did not start");
    return false;
}

// The w x h image of four 8-bit bands on pixels, which are not copied (they must outlive the
// image); nullptr when libvips refuses it.
inline VipsImage* wrap(const void* pixels, int w, int h) {
    return vips_image_new_from_memory(pixels, size_t(w) * size_t(h) * 4, w, h, 4,
                                      VIPS_FORMAT_UCHAR);
}

// result computed into out (w x h pixels of four 8-bit bands), then let go in every case; false
// when result is nullptr or of another size or format, or the write failed.
inline bool writeInto(VipsImage* result, uint8_t* out, int w, int h) {
    if (result == nullptr) return false;
    bool ok = result->Xsize == w && result->Ysize == h && result->Bands == 4 &&
              result->BandFmt == VIPS_FORMAT_UCHAR;
    if (ok) {
        VipsImage* target = wrap(out, w, h);
        ok = target != nullptr && vips_image_write(result, target) == 0;
        if (target != nullptr) g_object_unref(target);
    }
    g_object_unref(result);
    return ok;
}

// The timed loop of a libvips row on the given threads: pass(out) each iteration into an output
// of outBytes, cleared (outside the timing) before each pass.  False, the row skipped, when a pass
// failed.
template <class Pass>
bool timeRuns(benchmark::State& state, int threads, size_t outBytes, Pass&& pass) {
    vips_concurrency_set(threads);
    std::vector<uint8_t> out(outBytes);
    for (auto _ : state) {
        // Each pass writes into a cleared output, as the first one does.
        state.PauseTiming();
        std::fill(out.begin(), out.end(), uint8_t(0));
        state.ResumeTiming();
        if (!pass(out.data())) {
            state.SkipWithError("libvips failed");
            return false;
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    return true;
}

#endif

}  // namespace benchvips
