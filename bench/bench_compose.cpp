// Composition of layers into the view: kLayers layer images of 4096 x 4096 composed into one
// flat image the way the view does it (layerBltTo: each layer's mode put at its opacity), in the
// normal and the multiply mode at an opacity of 128, against pixman doing the same amount of work
// on the same pixels (PIXMAN_OP_OVER and PIXMAN_OP_MULTIPLY with a solid mask of alpha 128 on
// a8r8g8b8 images over the same buffers, one thread).
//
// Each runs once with the whole image as one box and once in boxes of 64 rows (the view composes
// an update box through all its layers; a box of 64 rows keeps the destination in the cache
// while the layers go over it).  Our runs report "Mpix/s" (layer pixels composed per second)
// and, when pixman is there, "ratio_vs_pixman": our speed over pixman's (above 1: ours is
// faster), pixman timed in the same run over the same data and the same boxes, the fastest run
// of each side compared.
//
// The layers hold the same content as flat images (which pixman reads) and as layer images
// (which we read), every block committed: squares of 64 x 64 pixels that are transparent (with
// colour noise, so no block is uniform), opaque, or of varying alpha.
//
// BM_LayerMemory reports the bytes one committed 32 x 32 block costs and the bytes of an empty
// 10000 x 10000 layer image, as heap growth measured by the allocator.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "document/blockvmtc.h"
#include "document/layerblt.h"
#include "foundation/layermode.h"
#include "foundation/tmtc.h"

#if __has_include(<pixman.h>)
#include <pixman.h>
#define PV_BENCH_PIXMAN 1
#endif

namespace {

constexpr int32_t kSide = 4096;
constexpr int32_t kLayers = 4;
constexpr uint8_t kOpacity = 128;

uint32_t hash32(uint32_t v) {
    v ^= v >> 16;
    v *= 0x7FEB352Du;
    v ^= v >> 15;
    v *= 0x846CA68Bu;
    v ^= v >> 16;
    return v;
}

struct Scene {
    std::vector<std::unique_ptr<TMTC>> flat;
    std::vector<std::unique_ptr<CBlockVMTC>> layers;
    TMTC dst{kSide, kSide};
    bool ok = true;

    Scene() {
        for (int32_t k = 0; k < kLayers; ++k) {
            auto f = std::make_unique<TMTC>(kSide, kSide);
            if (!f->isEnable()) {
                ok = false;
                return;
            }
            for (int32_t y = 0; y < kSide; ++y) {
                uint8_t* row = f->seek(0, y);
                for (int32_t x = 0; x < kSide; ++x) {
                    const uint32_t tile =
                        hash32(uint32_t(k) * 977u + uint32_t(y >> 6) * 64u + uint32_t(x >> 6));
                    const uint32_t h = hash32(uint32_t(k) << 26 ^ uint32_t(y) << 13 ^ uint32_t(x));
                    uint32_t a;
                    switch (tile & 3) {
                        case 0:
                            a = 0;
                            break;
                        case 1:
                            a = 255;
                            break;
                        default:
                            a = h >> 24;
                            break;
                    }
                    const uint32_t w = (a << 24) | (h & 0x00FFFFFFu);
                    std::memcpy(row + 4 * size_t(x), &w, 4);
                }
            }
            auto l = std::make_unique<CBlockVMTC>(kSide, kSide);
            if (!l->isEnable() || !l->bltFrom(*f, 0, 0, 255)) {
                ok = false;
                return;
            }
            flat.push_back(std::move(f));
            layers.push_back(std::move(l));
        }
        ok = dst.isEnable();
        if (ok) dst.PixelFill(0xFFE0D0C0u);
    }
};

Scene& scene() {
    static Scene s;
    return s;
}

// Every layer composed over the boxes of band rows each, top to bottom, as the view composes an
// update box through all its layers (band = kSide: the whole image in one box).
void composeOurs(Scene& s, TMTC& dst, TLayerMode mode, int32_t band) {
    SLayerBltAttr a;
    a.mode = mode;
    a.trans = kOpacity;
    for (int32_t y = 0; y < kSide; y += band) {
        for (int32_t k = 0; k < kLayers; ++k)
            s.layers[size_t(k)]->layerBltTo(dst, a, sPos{0, y}, sBox{0, y, kSide, band}, false);
    }
}

#if PV_BENCH_PIXMAN

struct PixmanScene {
    std::vector<pixman_image_t*> src;
    pixman_image_t* dst = nullptr;
    pixman_image_t* mask = nullptr;

    explicit PixmanScene(Scene& s) {
        for (auto& f : s.flat) {
            src.push_back(pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide,
                                                   reinterpret_cast<uint32_t*>(f->seek(0, 0)),
                                                   kSide * 4));
        }
        dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide,
                                       reinterpret_cast<uint32_t*>(s.dst.seek(0, 0)), kSide * 4);
        // Alpha 128 of 255 in pixman's 16-bit colour.
        const pixman_color_t half{0, 0, 0, 0x8080};
        mask = pixman_image_create_solid_fill(&half);
    }
    ~PixmanScene() {
        for (pixman_image_t* i : src) pixman_image_unref(i);
        if (dst != nullptr) pixman_image_unref(dst);
        if (mask != nullptr) pixman_image_unref(mask);
    }
    PixmanScene(const PixmanScene&) = delete;
    PixmanScene& operator=(const PixmanScene&) = delete;

    void compose(pixman_op_t op, int32_t band) {
        for (int32_t y = 0; y < kSide; y += band) {
            for (pixman_image_t* s : src)
                pixman_image_composite32(op, s, mask, dst, 0, y, 0, 0, 0, y, kSide, band);
        }
    }
};

pixman_op_t pixmanOp(TLayerMode mode) {
    return mode == LM_MUL ? PIXMAN_OP_MULTIPLY : PIXMAN_OP_OVER;
}

// The least seconds of one composition of all layers by pixman over runs runs.
double pixmanSeconds(TLayerMode mode, int32_t band, int runs) {
    PixmanScene p(scene());
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        p.compose(pixmanOp(mode), band);
        best = std::min(
            best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

#endif

void setRate(benchmark::State& state) {
    const double px = double(kSide) * kSide * kLayers;
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(px));
    state.counters["Mpix/s"] =
        benchmark::Counter(double(state.iterations()) * px / 1e6, benchmark::Counter::kIsRate);
}

// The machine may be shared: the ratio compares the fastest run of each side.
void runOurs(benchmark::State& state, TLayerMode mode) {
    Scene& s = scene();
    if (!s.ok) {
        state.SkipWithError("the layers could not be made");
        return;
    }
    const int32_t band = int32_t(state.range(0));
    double best = 1e30;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        composeOurs(s, s.dst, mode, band);
        best = std::min(
            best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        benchmark::DoNotOptimize(s.dst.seek(0, 0));
        benchmark::ClobberMemory();
    }
    setRate(state);
#if PV_BENCH_PIXMAN
    state.counters["ratio_vs_pixman"] =
        pixmanSeconds(mode, band, std::clamp<int>(int(state.iterations()), 3, 5)) / best;
#else
    (void)best;
#endif
}

// Arguments: the rows of one update box (4096: the whole image at once).
void BM_Compose4_Normal_Ours(benchmark::State& state) {
    runOurs(state, LM_STD);
}
void BM_Compose4_Multiply_Ours(benchmark::State& state) {
    runOurs(state, LM_MUL);
}
BENCHMARK(BM_Compose4_Normal_Ours)
    ->Arg(kSide)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Compose4_Multiply_Ours)
    ->Arg(kSide)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

#if PV_BENCH_PIXMAN
void runPixman(benchmark::State& state, TLayerMode mode) {
    if (!scene().ok) {
        state.SkipWithError("the layers could not be made");
        return;
    }
    PixmanScene p(scene());
    const int32_t band = int32_t(state.range(0));
    for (auto _ : state) {
        p.compose(pixmanOp(mode), band);
        benchmark::ClobberMemory();
    }
    setRate(state);
}
void BM_Compose4_Over_Pixman(benchmark::State& state) {
    runPixman(state, LM_STD);
}
void BM_Compose4_Multiply_Pixman(benchmark::State& state) {
    runPixman(state, LM_MUL);
}
BENCHMARK(BM_Compose4_Over_Pixman)
    ->Arg(kSide)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Compose4_Multiply_Pixman)
    ->Arg(kSide)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
#endif

// Heap bytes in use, as the allocator counts them.
size_t heapInUse() {
    const struct mallinfo2 mi = mallinfo2();
    return mi.uordblks + mi.hblkhd;
}

void BM_LayerMemory(benchmark::State& state) {
    double perBlock = 0, empty = 0;
    for (auto _ : state) {
        const size_t h0 = heapInUse();
        auto big = std::make_unique<CBlockVMTC>(10000, 10000);
        const size_t h1 = heapInUse();
        // 1024 blocks committed in the big image: the growth per block.
        for (int32_t i = 0; i < 1024; ++i) big->setPixel((i % 32) * 32, (i / 32) * 32, 0xFF000000u);
        const size_t h2 = heapInUse();
        empty = double(h1 - h0);
        perBlock = double(h2 - h1) / 1024.0;
        benchmark::DoNotOptimize(big.get());
    }
    state.counters["bytes_per_block"] = perBlock;
    state.counters["bytes_empty_10000x10000"] = empty;
    std::printf(
        "layer image memory: %.0f bytes per committed 32x32 block, %.0f bytes for an "
        "empty 10000 x 10000 image (%.1f per block of its %d)\n",
        perBlock, empty, empty / (313.0 * 313.0), 313 * 313);
}
BENCHMARK(BM_LayerMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
