// Area-average reduction of a 4096 x 4096 BGRA image by 1/3 and by 1/8 through the program's
// scaler (CScaleImageTMTC, plain form) beside libvips on the same pixels, on 1 thread and on
// all threads (ours: setParallelThreads; libvips: vips_concurrency_set to the same count).
//
// The libvips reference is vips_shrink, its box filter: every output pixel is the plain
// average of a whole factor x factor block, as ours is when the factor is whole.  So for 1/3
// both reduce the top-left 4095 x 4095 pixels to 1365 x 1365 (vips_shrink leaves the last
// column and row out; we are given the same box), for 1/8 the whole image to 512 x 512; the
// results are checked to agree within 1 per channel (ours truncates, libvips rounds).  Ours on
// all threads fails when its output is not that of ours on 1 thread.
//
// Both sides are timed the same way: each run includes its per-call set-up and writes into a
// destination allocated once before the runs.  Ours makes a CScaleImageTMTC over the source and
// the destination image and scales; libvips wraps the source (vips_image_new_from_memory),
// builds the operation's pipeline and writes it into a memory image over the preallocated
// buffer (vips_image_new_from_memory + vips_image_write), with its operation cache off.
//
// libvips is used only when the build gives its compile flags (pkg-config vips); without them
// this program measures our scaler alone.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/benchcompare.h"
#include "bench/benchpicture.h"
#include "bench/benchthreads.h"
#include "bench/benchvips.h"
#include "foundation/scaleimage.h"
#include "foundation/tmtc.h"

namespace {

constexpr int kSide = 4096;

// A picture with smooth areas, edges and some noise.
const TMTC& source() {
    static const std::unique_ptr<TMTC> img = benchpic::makePicture(kSide, false);
    return *img;
}

// The side of the output for factor f, and the side of the source box both sides read.
int outSide(int f) {
    return kSide / f;
}
int readSide(int f) {
    return outSide(f) * f;
}

// Our reduction into dst, set-up included.
bool scaleOurs(int f, TMTC& dst) {
    CScaleImageTMTC sc(&source(), &dst);
    return sc.scale(sBox{0, 0, readSide(f), readSide(f)}, sBox{0, 0, outSide(f), outSide(f)});
}

void setRate(benchmark::State& state, int f) {
    state.SetBytesProcessed(int64_t(state.iterations()) * readSide(f) * readSide(f) * 4);
}

void runOurs(benchmark::State& state, int f) {
    source();  // made outside the timing
    TMTC dst(outSide(f), outSide(f));
    if (!benchcmp::sameAtOneAndNThreads(state, "the reduction", [&] {
            dst.PixelFill(0);
            return scaleOurs(f, dst) ? benchcmp::pixelsOf(dst) : std::vector<uint32_t>{};
        }))
        return;
    for (auto _ : state) {
        if (!scaleOurs(f, dst)) {
            state.SkipWithError("the scale failed");
            return;
        }
        benchmark::DoNotOptimize(dst.m_pBuffer);
        benchmark::ClobberMemory();
    }
    setRate(state, f);
}

#if PV_BENCH_WITH_VIPS

// One reduction by whole factor f through vips_shrink into out (outSide(f)^2 x 4 bytes).
bool vipsReduce(int f, uint8_t* out) {
    VipsImage* in = benchvips::wrap(source().m_pBuffer, kSide, kSide);
    if (in == nullptr) return false;
    VipsImage* reduced = nullptr;
    const int rc = vips_shrink(in, &reduced, double(f), double(f), nullptr);
    g_object_unref(in);
    if (rc != 0) {
        if (reduced != nullptr) g_object_unref(reduced);
        return false;
    }
    return benchvips::writeInto(reduced, out, outSide(f), outSide(f));
}

// Whether vips_shrink's result agrees with ours within 1 per channel.
bool compareResults(int f) {
    const int side = outSide(f);
    TMTC ours(side, side);
    std::vector<uint8_t> theirs(size_t(side) * side * 4);
    if (!scaleOurs(f, ours) || !vipsReduce(f, theirs.data())) return false;
    for (size_t i = 0; i < theirs.size(); ++i)
        if (std::abs(int(ours.m_pBuffer[i]) - int(theirs[i])) > 1) return false;
    return true;
}

// The same, worked out once per factor (a row's body runs once per repetition).
bool resultsAgree(int f) {
    static const bool agree3 = compareResults(3), agree8 = compareResults(8);
    return f == 3 ? agree3 : f == 8 ? agree8 : compareResults(f);
}

void runVips(benchmark::State& state, int f, int threads) {
    if (!benchvips::start(state, "bench_scale")) return;
    if (!resultsAgree(f)) {
        state.SkipWithError("vips_shrink's result differs from ours: not the same work");
        return;
    }
    source();  // made outside the timing
    if (benchvips::timeRuns(state, threads, size_t(outSide(f)) * outSide(f) * 4,
                            [f](uint8_t* out) { return vipsReduce(f, out); }))
        setRate(state, f);
}

#endif

void addRows() {
    using namespace benchcmp;
    for (const int f : {3, 8}) {
        const std::string base = "Reduce" + std::to_string(f) + "/";
        for (const int32_t t : threadCounts()) {
            addThreadRow(base + "ours", t, [f](benchmark::State& s) { runOurs(s, f); });
#if PV_BENCH_WITH_VIPS
            addThreadRow(base + "vips_shrink", t,
                         [f, t](benchmark::State& s) { runVips(s, f, t); });
            compare("1/" + std::to_string(f) + ", " + threadsLabel(t) + " vs vips_shrink",
                    withThreads(base + "ours", t), withThreads(base + "vips_shrink", t), 1.0,
                    "the same box average; both with their set-up, into a preallocated output");
#endif
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Short rows: more repetitions for steadier medians.
    return benchcmp::benchMain(argc, argv, addRows, 9);
}
