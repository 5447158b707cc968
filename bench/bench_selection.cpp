// Growing and shrinking a 2048 x 2048 selection by 1, 8 and 32 pixels (the octagonal
// neighbourhood over a soft disc), and the colour-range rendering of 1 and 16 picked colours
// over a 2048 x 2048 layer, in Mpixels/s.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "document/image/blockvmtc.h"
#include "events/eventfltrecords.h"
#include "filters/colormask.h"
#include "filters/selectext.h"
#include "foundation/channel.h"

namespace {

// Each row works on 2048 x 2048 = 4,194,304 pixels, and both rate counters below are derived from
// this side.
constexpr int32_t kSide = 2048;

// A disc of 255 with a soft rim, centred.
const std::vector<uint8_t>& theSelection() {
    // Built on the first call and then shared by the dilate and erode rows; morph fetches it
    // before its loop, so the making is not timed.
    static const std::vector<uint8_t> sel = [] {
        std::vector<uint8_t> v(size_t(kSide) * kSide);
        const int64_t c = kSide / 2;
        // kSide / 3 is 682 in whole numbers, so r2 is 465124. Working with squared distances needs
        // no square root.
        const int64_t r2 = int64_t(kSide / 3) * (kSide / 3);
        for (int32_t y = 0; y < kSide; ++y)
            for (int32_t x = 0; x < kSide; ++x) {
                const int64_t d = (x - c) * (x - c) + (y - c) * (y - c);
                // The rim falls linearly in squared distance over 40000, which is about 29 pixels
                // of radius (682 to 711). Halfway, at d = r2 + 20000, the value is 255 - 127 =
                // 128; at r2 + 40000 it reaches 0.
                v[size_t(y) * kSide + size_t(x)] =
                    d <= r2 ? 255 : (d <= r2 + 40000 ? uint8_t(255 - (d - r2) * 255 / 40000) : 0);
            }
        return v;
    }();
    return sel;
}

// The result goes to a separate buffer and the source stays unchanged, so each iteration does the
// same work instead of growing or shrinking the previous result.
void morph(benchmark::State& state, bool erode) {
    const std::vector<uint8_t>& src = theSelection();
    std::vector<uint8_t> dst(src.size());
    const int32_t n = int32_t(state.range(0));
    for (auto _ : state) {
        morphOctagon(src.data(), dst.data(), kSide, kSide, n, erode);
        benchmark::DoNotOptimize(dst.data());
    }
    // The counter is given the megapixels of one iteration, about 4.19; the flag multiplies it by
    // the iterations and divides by the time.
    state.counters["Mpixels/s"] = benchmark::Counter(double(kSide) * kSide * 1e-6,
                                                     benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Dilate(benchmark::State& state) {
    morph(state, false);
}
void BM_Erode(benchmark::State& state) {
    morph(state, true);
}
BENCHMARK(BM_Dilate)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Erode)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);

void BM_ColorRange(benchmark::State& state) {
    CBlockVMTC src(kSide, kSide);
    // The channels keep the low 8 bits, so the pattern repeats every 256 pixels: x = 300, y = 5
    // gives 44, 5 and 41.
    for (int32_t y = 0; y < kSide; ++y)
        for (int32_t x = 0; x < kSide; ++x)
            src.setPixel(x, y, sBGRA{uint8_t(x), uint8_t(y), uint8_t(x ^ y), 255}.word());
    std::vector<SPicCol> cols;
    // Entries 2, 5, 8, 11 and 14 get false as their second field; the row with one colour has only
    // entry 0, which gets true.
    for (int32_t i = 0; i < int32_t(state.range(0)); ++i)
        cols.push_back({sBGRA{uint8_t(i * 16), uint8_t(i * 9), uint8_t(i * 5), 0}, i % 3 != 2,
                        uint8_t(20 + i), 0});
    TChannel dest(kSide, kSide);
    CColorMask cm;
    for (auto _ : state) {
        // The clearing and setParam lie inside the timed loop, so the rate covers them as well as
        // the rendering.
        dest.PixelFill(0);
        cm.setParam(SColorMask{}, &src, &dest, nullptr, {});
        cm.Rendering(cols.data(), int32_t(cols.size()));
        benchmark::DoNotOptimize(cm.SelectCount());
    }
    state.counters["Mpixels/s"] = benchmark::Counter(double(kSide) * kSide * 1e-6,
                                                     benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ColorRange)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
