#pragma once

// The layer of the filter benchmarks: 4096 x 4096 pixels of noise with alpha from 128 up, its
// backup, source and source alpha, an empty selection and the parameter block over the whole
// layer at full strength, made once per program; and the row that runs a kernel over it.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "bench/benchcompare.h"
#include "bench/benchthreads.h"
#include "bench/benchvips.h"
#include "document/image/blockvmtc.h"
#include "document/masks/maskdata.h"
#include "filters/flt4params.h"
#include "foundation/channel.h"
#include "foundation/pixelword.h"
#include "foundation/tmtc.h"

namespace benchflt {

inline constexpr int32_t kSide = 4096;
inline constexpr double kPixels = double(kSide) * double(kSide);
inline constexpr size_t kBytes = size_t(kSide) * size_t(kSide) * 4;

struct SLayer {
    SLayer() : layer(kSide, kSide), bkup(kSide, kSide), flow(kSide, kSide), ch(kSide, kSide) {
        uint32_t v = 12345;
        for (int32_t y = 0; y < kSide; ++y) {
            for (int32_t x = 0; x < kSide; ++x) {
                v = v * 1103515245u + 12345u;
                layer.setPixel(x, y, v | 0x80000000u);
                storeWord(flow.seek(x, y), v | 0x80000000u);
            }
        }
        p = {&layer,       LM_STD,
             {},           false,
             &mask,        {0, 0, kSide, kSide},
             &bkup,        &flow,
             &ch,          {0, 0, kSide, kSide},
             maskValueFull};
    }
    CBlockVMTC layer, bkup;
    TMTC flow;
    TChannel ch;
    CMaskData mask{0};
    sFlt4Params p;
};

inline SLayer& theLayer() {
    static SLayer l;
    return l;
}

// kernel over the whole layer each iteration; the row is skipped when it refuses, and fails
// when the layer it makes from the source on 1 thread and on the row's threads differ (the
// kernel also reads the layer, so the layer is set back to the source before each of the two).
inline void runKernel(benchmark::State& state, bool (*kernel)(psFlt4Params)) {
    SLayer& l = theLayer();
    bool refused = false;
    if (!benchcmp::sameAtOneAndNThreads(state, "the filtered layer", [&] {
            refused = refused || !l.layer.bltFrom(l.flow, 0, 0, 255) || !kernel(&l.p);
            return benchcmp::pixelsOf(l.layer);
        }))
        return;
    for (auto _ : state) {
        if (refused || !kernel(&l.p)) {
            state.SkipWithError("the kernel refused");
            return;
        }
        benchmark::ClobberMemory();
    }
    benchcmp::setMegapixelRate(state, kPixels);
}

// A kernel's rows "Filter/" + name on one thread and on all, compared with each other.
inline void addKernelRows(const char* name, bool (*kernel)(psFlt4Params)) {
    benchcmp::addOneAndAllThreadRows(std::string("Filter/") + name, name,
                                     [kernel](benchmark::State& s) { runKernel(s, kernel); });
}

#if PV_BENCH_WITH_VIPS

// A libvips row over the layer's source pixels on the given threads: each iteration wraps the
// source, has op(in, &result) build the operation (false when it failed) and writes the result
// into a buffer of the layer's size; the row is skipped when libvips does not start or a pass
// fails.
template <class Op>
void runVipsOnLayer(benchmark::State& state, const char* program, int threads, Op&& op) {
    if (!benchvips::start(state, program)) return;
    theLayer();  // made outside the timing
    auto pass = [&op](uint8_t* out) {
        VipsImage* in = benchvips::wrap(theLayer().flow.m_pBuffer, kSide, kSide);
        if (in == nullptr) return false;
        VipsImage* result = nullptr;
        const bool ok = op(in, &result);
        g_object_unref(in);
        if (!ok) {
            if (result != nullptr) g_object_unref(result);
            return false;
        }
        return benchvips::writeInto(result, out, kSide, kSide);
    };
    if (benchvips::timeRuns(state, threads, kBytes, pass))
        benchcmp::setMegapixelRate(state, kPixels);
}

#endif

}  // namespace benchflt
