// Colour adjustment kernels over a 4096 x 4096 layer under a full selection, on one thread and
// on all of them, in Mpixels/s: levels (a table per channel), hue and saturation (a colour
// conversion per pixel) and the gradient map (a grey table into a ramp), and an alpha-weighted
// 5 x 5 convolution.
//
// Beside them, on the same 4096 x 4096 BGRA pixels:
//  - memcpy of the layer's bytes (64 MiB), the least a pass over the image can cost;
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

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/benchcompare.h"
#include "bench/benchvips.h"
#include "document/blockvmtc.h"
#include "document/maskdata.h"
#include "filters/colorkernels.h"
#include "filters/fltconvolve.h"
#include "filters/fltobj.h"
#include "foundation/channel.h"
#include "foundation/pixelword.h"
#include "foundation/tmtc.h"
#include "paint/gradobj.h"

namespace {

constexpr int32_t kSide = 4096;
constexpr double kPixels = double(kSide) * double(kSide);
constexpr size_t kBytes = size_t(kSide) * size_t(kSide) * 4;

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

SLayer& theLayer() {
    static SLayer l;
    return l;
}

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

void runKernel(benchmark::State& state, bool (*kernel)(psFlt4Params)) {
    SLayer& l = theLayer();
    for (auto _ : state) {
        if (!kernel(&l.p)) {
            state.SkipWithError("the kernel refused");
            return;
        }
        benchmark::ClobberMemory();
    }
    benchcmp::setMegapixelRate(state, kPixels);
}

// The same bytes copied once per iteration (memcpy runs on the calling thread).
void runMemcpy(benchmark::State& state) {
    const TMTC& src = theLayer().flow;
    std::vector<uint8_t> out(kBytes);
    for (auto _ : state) {
        std::memcpy(out.data(), src.m_pBuffer, kBytes);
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

// One pass of the work over the layer's source pixels through libvips into out (kBytes).
bool vipsRun(VipsWork work, uint8_t* out) {
    VipsImage* in = benchvips::wrap(theLayer().flow.m_pBuffer, kSide, kSide);
    if (in == nullptr) return false;
    VipsImage* result = nullptr;
    bool ok = false;
    if (work == VipsWork::MapLut) {
        VipsImage* lut = makeLut();
        ok = lut != nullptr && vips_maplut(in, &result, lut, nullptr) == 0;
        if (lut != nullptr) g_object_unref(lut);
    } else {
        VipsImage* srgb = nullptr;
        VipsImage* hsv = nullptr;
        ok = vips_copy(in, &srgb, "interpretation", VIPS_INTERPRETATION_sRGB, nullptr) == 0 &&
             vips_colourspace(srgb, &hsv, VIPS_INTERPRETATION_HSV, nullptr) == 0 &&
             vips_colourspace(hsv, &result, VIPS_INTERPRETATION_sRGB, nullptr) == 0;
        if (hsv != nullptr) g_object_unref(hsv);
        if (srgb != nullptr) g_object_unref(srgb);
    }
    g_object_unref(in);
    if (!ok) {
        if (result != nullptr) g_object_unref(result);
        return false;
    }
    return benchvips::writeInto(result, out, kSide, kSide);
}

void runVips(benchmark::State& state, VipsWork work, int threads) {
    if (!benchvips::start(state, "bench_filters")) return;
    theLayer();  // made outside the timing
    if (benchvips::timeRuns(state, threads, kBytes,
                            [work](uint8_t* out) { return vipsRun(work, out); }))
        benchcmp::setMegapixelRate(state, kPixels);
}

#endif

void addRows() {
    using namespace benchcmp;
    const struct {
        const char* name;
        bool (*kernel)(psFlt4Params);
        int peer;  // 0 vips_maplut, 1 the HSV round trip, -1 none
    } kinds[] = {{"Levels", levels, 0},
                 {"HueSaturation", hueSat, 1},
                 {"GradientMap", gradientMap, 0},
                 {"WeightedConvolve5", convolve5, -1}};
    for (const auto& k : kinds) {
        bool (*kernel)(psFlt4Params) = k.kernel;
        addOneAndAllThreadRows(std::string("Filter/") + k.name, k.name,
                               [kernel](benchmark::State& s) { runKernel(s, kernel); });
    }
    addThreadRow("Peer/memcpy", 1, runMemcpy);
#if PV_BENCH_WITH_VIPS
    const char* const peerNames[] = {"Peer/vips_maplut", "Peer/vips_colourspace_hsv"};
    for (const int32_t t : threadCounts()) {
        addThreadRow(peerNames[0], t,
                     [t](benchmark::State& s) { runVips(s, VipsWork::MapLut, t); });
        addThreadRow(peerNames[1], t,
                     [t](benchmark::State& s) { runVips(s, VipsWork::HsvRoundTrip, t); });
    }
#endif
    for (const int32_t t : threadCounts()) {
        const std::string where = ", " + threadsLabel(t);
        for (const auto& k : kinds) {
            const std::string ours = withThreads(std::string("Filter/") + k.name, t);
            compare(std::string(k.name) + where + " vs memcpy", ours, withThreads("Peer/memcpy", 1),
                    0, "memcpy of the same 64 MiB on one thread: the floor of a pass");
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
    return benchcmp::benchMain(argc, argv, addRows);
}
