// Area-average reduction of a 4096 x 4096 BGRA image by 1/3 and by 1/8 through the program's
// scaler (CScaleImageTMTC, plain form) beside libvips on the same pixels in the same run.
//
// The libvips reference is vips_shrink, its box filter: for whole factors every output pixel
// is the plain average of a factor x factor block, the closest match to our area average
// (our 1/3 averages boxes of 4096 / 1365 = 3.0007 source pixels; vips averages whole 3 x 3
// blocks and leaves the last column and row out).  vips_reduce with the linear kernel is
// measured too.  libvips runs on one thread for the ratios that compare like with like
// (our scaler is single-threaded); its default thread pool is reported beside them.
//
// The runs of our scaler report "ratio_vs_vips" (our mean time over vips_shrink's on one
// thread), "ratio_vs_vips_mt" (over vips_shrink with its threads) and "ratio_vs_vips_reduce"
// (over vips_reduce, linear kernel, one thread).
//
// libvips is used only when the build gives its compile flags (pkg-config vips); without them
// this program measures our scaler alone.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/scaleimage.h"
#include "foundation/tmtc.h"

// vips.h is found on the plain include path, but it needs glib's headers, which come only
// with the flags of pkg-config vips.
#if __has_include(<vips/vips.h>) && __has_include(<glib.h>)
#define PV_BENCH_WITH_VIPS 1
#include <vips/vips.h>
#else
#define PV_BENCH_WITH_VIPS 0
#endif

namespace {

constexpr int kSide = 4096;

// A picture with smooth areas, edges and some noise.
const TMTC& source() {
    static const std::unique_ptr<TMTC> img = [] {
        auto t = std::make_unique<TMTC>(kSide, kSide);
        uint32_t seed = 12345;
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                seed = seed * 1103515245u + 12345u;
                const int noise = int((seed >> 16) & 7);
                uint8_t* p = t->seek(x, y);
                const bool disc = ((x - 2048) * (x - 2048) + (y - 1500) * (y - 1500)) < 900000;
                p[0] = uint8_t(x / 16 + noise);
                p[1] = uint8_t(disc ? 220 : y / 16);
                p[2] = uint8_t(((x >> 5) ^ (y >> 5)) & 1 ? 180 : 40 + noise);
                p[3] = uint8_t(disc ? 255 : 128 + (x >> 5));
            }
        }
        return t;
    }();
    return *img;
}

#if PV_BENCH_WITH_VIPS

// libvips's own thread count (one per core unless VIPS_CONCURRENCY says otherwise), read
// before the runs on one thread change it.
int vipsDefaultThreads = 1;

bool vipsReady() {
    static const bool ok = [] {
        if (VIPS_INIT("bench_scale") != 0) return false;
        // Every run must compute: the operation cache would hand back the previous result.
        vips_cache_set_max(0);
        vipsDefaultThreads = vips_concurrency_get();
        return true;
    }();
    return ok;
}

enum class VipsOp { Shrink, ReduceLinear };

// One reduction by whole factor f through libvips, written out to memory so that it is
// really computed.  threads 0 takes libvips's own default.
bool vipsReduce(int f, VipsOp op, int threads) {
    const TMTC& src = source();
    vips_concurrency_set(threads > 0 ? threads : vipsDefaultThreads);
    VipsImage* in = vips_image_new_from_memory(src.m_pBuffer, size_t(kSide) * kSide * 4, kSide,
                                               kSide, 4, VIPS_FORMAT_UCHAR);
    if (in == nullptr) return false;
    VipsImage* out = nullptr;
    const int rc = op == VipsOp::Shrink ? vips_shrink(in, &out, double(f), double(f), nullptr)
                                        : vips_reduce(in, &out, double(f), double(f), "kernel",
                                                      VIPS_KERNEL_LINEAR, nullptr);
    g_object_unref(in);
    if (rc != 0 || out == nullptr) return false;
    size_t n = 0;
    void* mem = vips_image_write_to_memory(out, &n);
    g_object_unref(out);
    if (mem == nullptr) return false;
    benchmark::DoNotOptimize(mem);
    g_free(mem);
    return true;
}

double vipsMeanSeconds(int f, VipsOp op, int threads, int runs) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i)
        if (!vipsReduce(f, op, threads)) return 0;
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(t1 - t0).count() / runs;
}

#endif

void runOurs(benchmark::State& state, int f) {
    const TMTC& src = source();
    const int side = kSide / f;
    TMTC dst(side, side);
    CScaleImageTMTC sc(&src, &dst);
    double total = 0;
    int64_t runs = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = sc.scale(sBox{0, 0, kSide, kSide}, sBox{0, 0, side, side});
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++runs;
        if (!ok) {
            state.SkipWithError("the scale failed");
            return;
        }
        benchmark::DoNotOptimize(dst.m_pBuffer);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
    const double ours = total / double(runs);
#if PV_BENCH_WITH_VIPS
    if (!vipsReady()) {
        state.SetLabel("libvips did not start");
        return;
    }
    const double shrink1 = vipsMeanSeconds(f, VipsOp::Shrink, 1, 5);
    const double shrinkMt = vipsMeanSeconds(f, VipsOp::Shrink, 0, 5);
    const double reduce1 = vipsMeanSeconds(f, VipsOp::ReduceLinear, 1, 3);
    if (shrink1 > 0) state.counters["ratio_vs_vips"] = ours / shrink1;
    if (shrinkMt > 0) state.counters["ratio_vs_vips_mt"] = ours / shrinkMt;
    if (reduce1 > 0) state.counters["ratio_vs_vips_reduce"] = ours / reduce1;
    state.counters["vips_threads"] = vipsDefaultThreads;
#else
    (void)ours;
    state.SetLabel("libvips not linked: ours only");
#endif
}

void BM_AreaReduce3_Ours(benchmark::State& state) {
    runOurs(state, 3);
}
void BM_AreaReduce8_Ours(benchmark::State& state) {
    runOurs(state, 8);
}
BENCHMARK(BM_AreaReduce3_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AreaReduce8_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();

#if PV_BENCH_WITH_VIPS

void runVips(benchmark::State& state, int f, VipsOp op, int threads) {
    if (!vipsReady()) {
        state.SkipWithError("libvips did not start");
        return;
    }
    source();
    for (auto _ : state) {
        if (!vipsReduce(f, op, threads)) {
            state.SkipWithError("libvips failed");
            return;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
}

void BM_AreaReduce3_VipsShrink1(benchmark::State& state) {
    runVips(state, 3, VipsOp::Shrink, 1);
}
void BM_AreaReduce3_VipsShrinkMT(benchmark::State& state) {
    runVips(state, 3, VipsOp::Shrink, 0);
}
void BM_AreaReduce8_VipsShrink1(benchmark::State& state) {
    runVips(state, 8, VipsOp::Shrink, 1);
}
void BM_AreaReduce8_VipsShrinkMT(benchmark::State& state) {
    runVips(state, 8, VipsOp::Shrink, 0);
}
BENCHMARK(BM_AreaReduce3_VipsShrink1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AreaReduce3_VipsShrinkMT)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AreaReduce8_VipsShrink1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AreaReduce8_VipsShrinkMT)->Unit(benchmark::kMillisecond)->UseRealTime();

#endif

}  // namespace
