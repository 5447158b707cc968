// Colour adjustment kernels over a 4096 x 4096 layer under a full selection, on one thread and
// on all of them, in Mpixels/s: levels (a table per channel), hue and saturation (a colour
// conversion per pixel) and the gradient map (a grey table into a ramp), and an alpha-weighted
// 5 x 5 convolution.
//
// Beside them, on the same 4096 x 4096 BGRA pixels:
//  - memcpy of the layer's bytes (64 MiB: the source read and the layer written, as a kernel
//    does), the least a pass over the image can cost, on the same thread count as our row
//    (each thread copying a slice of the bytes);
//  - libvips' vips_maplut with a 256-entry table of four bands, the work of levels and of the
//    gradient map (a table lookup per channel);
//  - a libvips colourspace round trip sRGB -> HSV -> sRGB (vips_colourspace twice), the work
//    of hue and saturation (a conversion into a hue space and back per pixel).
// Each libvips run wraps the source (vips_image_new_from_memory), builds the pipeline and
// writes it into a memory image over a buffer allocated once, with its operation cache off, on
// the same thread count as our row (vips_concurrency_set).  The table at the end prints peer
// time over our time; our kernels also scan the selection and blend by its strength, which
// the peers do not.
//
// libvips is used only when the build gives its compile flags (pkg-config vips); without them
// the memcpy lines stand alone.
//
// Hue and saturation, which works in place, starts every iteration from the layer's first
// noise (put back from a copy outside the timing: repeated passes would drive the layer toward
// flat dark colours), runs for at least kHueSatMinTime per repetition, and gives the same
// layer on one thread and on all, which its rows check before they time anything (a row
// fails, and the program returns 1, on a difference).  The libvips round trip beside it writes
// into an output cleared before each pass, for as long.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/benchcompare.h"
#include "bench/benchfilterlayer.h"
#include "bench/benchthreads.h"
#include "bench/benchvips.h"
#include "filters/colorkernels.h"
#include "filters/fltconvolve.h"
#include "filters/fltobj.h"
#include "foundation/pixelword.h"
#include "foundation/tmtc.h"
#include "paint/gradobj.h"

namespace {

using benchflt::kBytes;
using benchflt::kPixels;
using benchflt::kSide;
using benchflt::SLayer;
using benchflt::theLayer;

constexpr double kHueSatMinTime = 1.0;

bool levels(psFlt4Params p) {
    const uint8_t b[24] = {10, 0,  5, 0, 80,  100, 120, 100, 240, 255, 250, 255,
                           0,  10, 0, 0, 255, 250, 255, 245, 0,   0,   0,   0};
    sFltObj6 rec;
    std::memcpy(&rec, b, sizeof rec);
    return filterLevels(p, &rec, 24);
}
bool hueSat(psFlt4Params p) {
    const sFltObj4 rec{LDATA(40), LDATA(25), LDATA(-10), LDATA(0)};
    return filterHueSaturation(p, &rec, 16);
}
bool gradientMap(psFlt4Params p) {
    static const std::unique_ptr<CColorSlotGroup> ramp = [] {
        auto g = std::make_unique<CColorSlotGroup>();
        g->setColor(0, sRGBA{20, 10, 90, 255}, 0x8000, 255);
        g->setColor(1, sRGBA{240, 120, 30, 255}, 0x8000, 230);
        g->setColor(2, sRGBA{250, 250, 210, 255}, 0x10000, 255);
        g->refresh();
        return g;
    }();
    sFltObjGradientMap rec;
    initFltObjGradientMap(rec);
    rec.crsg = ramp.get();
    return filterGradientMap(p, &rec, kFltObjGradientMapLen);
}
bool convolve5(psFlt4Params p) {
    int32_t w[25];
    for (int32_t i = 0; i < 25; ++i) w[i] = 1 + (i % 3);
    return weightedConvolveRect(p, w, sBox{-2, -2, 5, 5}, 0);
}

// The layer's first noise, from the source image, which no kernel writes.
const CBlockVMTC& firstNoise() {
    static const std::unique_ptr<CBlockVMTC> copy = [] {
        auto c = std::make_unique<CBlockVMTC>(kSide, kSide);
        TMTC& flow = theLayer().flow;
        for (int32_t y = 0; y < kSide; ++y)
            for (int32_t x = 0; x < kSide; ++x) c->setPixel(x, y, loadWord(flow.seek(x, y)));
        return c;
    }();
    return *copy;
}

// The layer's pixels after hue and saturation over the first noise on the given threads.
std::vector<uint32_t> hueSatResult(int32_t threads) {
    SLayer& l = theLayer();
    l.layer.simpleCopy(firstNoise());
    setParallelThreads(threads);
    const bool ok = hueSat(&l.p);
    std::vector<uint32_t> px;
    if (!ok) return px;
    px.reserve(size_t(kPixels));
    for (int32_t y = 0; y < kSide; ++y)
        for (int32_t x = 0; x < kSide; ++x) px.push_back(l.layer.getColor(x, y));
    return px;
}

// Whether one thread and all give the same layer: 1 yes, 0 no, -1 not looked at yet.
int hueSatSame = -1;

// Whether one thread and all give the same layer, found once; a difference is printed.
bool hueSatSameOnAllThreads() {
    if (hueSatSame < 0) {
        const int32_t before = parallelThreads();
        const std::vector<uint32_t> one = hueSatResult(1);
        const std::vector<uint32_t> all = hueSatResult(benchcmp::allThreads());
        setParallelThreads(before);
        hueSatSame = !one.empty() && one == all ? 1 : 0;
        if (hueSatSame == 0)
            std::fprintf(stderr, "bench_filters: hue and saturation differ on 1 and %d threads\n",
                         int(benchcmp::allThreads()));
    }
    return hueSatSame == 1;
}

// Hue and saturation from the first noise each iteration.
void runHueSat(benchmark::State& state) {
    if (!hueSatSameOnAllThreads()) {
        state.SkipWithError("the outputs on 1 thread and on all differ");
        return;
    }
    SLayer& l = theLayer();
    for (auto _ : state) {
        state.PauseTiming();
        l.layer.simpleCopy(firstNoise());
        state.ResumeTiming();
        if (!hueSat(&l.p)) {
            state.SkipWithError("the kernel refused");
            return;
        }
        benchmark::ClobberMemory();
    }
    benchcmp::setMegapixelRate(state, kPixels);
}

// The same bytes copied once per iteration on the given threads.
void runMemcpy(benchmark::State& state, int threads) {
    const TMTC& src = theLayer().flow;
    std::vector<uint8_t> out(kBytes);
    benchcmp::ThreadTeam& team = benchcmp::team(threads);
    for (auto _ : state) {
        benchcmp::memcpyOnTeam(team, out.data(), src.m_pBuffer, kBytes);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    benchcmp::setMegapixelRate(state, kPixels);
}

#if PV_BENCH_WITH_VIPS

enum class VipsWork { MapLut, HsvRoundTrip };

// The 256 x 1 table of four bands: a levels-like curve per band.
VipsImage* makeLut() {
    static std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> b(256 * 4);
        for (int32_t i = 0; i < 256; ++i)
            for (int32_t k = 0; k < 4; ++k)
                b[size_t(i) * 4 + size_t(k)] = uint8_t(k == 3 ? i : std::min(255, i * 5 / 4));
        return b;
    }();
    return vips_image_new_from_memory(bytes.data(), bytes.size(), 256, 1, 4, VIPS_FORMAT_UCHAR);
}

// The work on the given threads through libvips.
void runVips(benchmark::State& state, VipsWork work, int threads) {
    benchflt::runVipsOnLayer(
        state, "bench_filters", threads, [work](VipsImage* in, VipsImage** out) {
            if (work == VipsWork::MapLut) {
                VipsImage* lut = makeLut();
                const bool ok = lut != nullptr && vips_maplut(in, out, lut, nullptr) == 0;
                if (lut != nullptr) g_object_unref(lut);
                return ok;
            }
            VipsImage* srgb = nullptr;
            VipsImage* hsv = nullptr;
            const bool ok =
                vips_copy(in, &srgb, "interpretation", VIPS_INTERPRETATION_sRGB, nullptr) == 0 &&
                vips_colourspace(srgb, &hsv, VIPS_INTERPRETATION_HSV, nullptr) == 0 &&
                vips_colourspace(hsv, out, VIPS_INTERPRETATION_sRGB, nullptr) == 0;
            if (hsv != nullptr) g_object_unref(hsv);
            if (srgb != nullptr) g_object_unref(srgb);
            return ok;
        });
}

#endif

void addRows() {
    using namespace benchcmp;
    const struct {
        const char* name;  // of our rows
        bool (*kernel)(psFlt4Params);
        int peer;  // 0 vips_maplut, 1 the HSV round trip, -1 none
    } kinds[] = {{"Levels", levels, 0},
                 {"HueSaturation", hueSat, 1},
                 {"GradientMap", gradientMap, 0},
                 {"WeightedConvolve5", convolve5, -1}};
    for (const auto& k : kinds) {
        if (k.kernel != hueSat) {
            benchflt::addKernelRows(k.name, k.kernel);
            continue;
        }
        for (const int32_t t : threadCounts())
            addThreadRow("Filter/HueSaturation", t, runHueSat)->MinTime(kHueSatMinTime);
        if (threadCounts().size() > 1)
            compare("HueSaturation, all threads vs one",
                    withThreads("Filter/HueSaturation", allThreads()),
                    withThreads("Filter/HueSaturation", 1));
    }
    for (const int32_t t : threadCounts())
        addThreadRow("Peer/memcpy", t, [t](benchmark::State& s) { runMemcpy(s, t); });
#if PV_BENCH_WITH_VIPS
    const char* const peerNames[] = {"Peer/vips_maplut", "Peer/vips_colourspace_hsv"};
    for (const int32_t t : threadCounts()) {
        addThreadRow(peerNames[0], t,
                     [t](benchmark::State& s) { runVips(s, VipsWork::MapLut, t); });
        addThreadRow(peerNames[1], t, [t](benchmark::State& s) {
            runVips(s, VipsWork::HsvRoundTrip, t);
        })->MinTime(kHueSatMinTime);
    }
#endif
    for (const int32_t t : threadCounts()) {
        const std::string where = ", " + threadsLabel(t);
        for (const auto& k : kinds) {
            const std::string ours = withThreads(std::string("Filter/") + k.name, t);
            compare(std::string(k.name) + where + " vs memcpy", ours, withThreads("Peer/memcpy", t),
                    0, "memcpy of the same 64 MiB on the same thread count: the floor of a pass");
        }
#if PV_BENCH_WITH_VIPS
        for (const auto& k : kinds) {
            if (k.peer < 0) continue;
            compare(
                std::string(k.name) + where + " vs " + (k.peer == 0 ? "vips_maplut" : "vips HSV"),
                withThreads(std::string("Filter/") + k.name, t), withThreads(peerNames[k.peer], t),
                0, "libvips on the same thread count: a table per channel, or sRGB -> HSV -> sRGB");
        }
#endif
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int rc = benchcmp::benchMain(argc, argv, addRows);
    return rc != 0 ? rc : (hueSatSame == 0 ? 1 : 0);
}
