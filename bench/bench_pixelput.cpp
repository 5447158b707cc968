// Throughput of the single-pixel put and mix routines over a 4096 x 4096 image, called through
// a routine pointer as the blits and fills call them. Colour and alpha vary per pixel.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "foundation/pixelput.h"
#include "foundation/random.h"

namespace {

constexpr int64_t kSide = 4096;
constexpr int64_t kPixels = kSide * kSide;

std::vector<sBGRA>& image32() {
    static std::vector<sBGRA> img = [] {
        std::vector<sBGRA> v(kPixels);
        for (int64_t i = 0; i < kPixels; ++i) v[i] = sBGRA::fromWord(uint32_t(i) * 0x9E3779B1u);
        return v;
    }();
    return img;
}

std::vector<uint8_t>& image8() {
    static std::vector<uint8_t> img = [] {
        std::vector<uint8_t> v(kPixels);
        for (int64_t i = 0; i < kPixels; ++i) v[i] = uint8_t((uint32_t(i) * 0x9E3779B1u) >> 24);
        return v;
    }();
    return img;
}

void setRate(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * kPixels);
    state.counters["Mpix/s"] = benchmark::Counter(
        double(state.iterations()) * double(kPixels) / 1e6, benchmark::Counter::kIsRate);
}

void runPut32(benchmark::State& state, fptrPixelPut4core fn) {
    std::vector<sBGRA>& img = image32();
    benchmark::DoNotOptimize(fn);
    uint32_t salt = 0;
    for (auto _ : state) {
        sBGRA* p = img.data();
        for (int64_t i = 0; i < kPixels; ++i) {
            const uint32_t k = uint32_t(i) + salt;
            fn(p + i, k * 0x85EBCA6Bu, k >> 4);  // alpha runs through 0..255
        }
        benchmark::ClobberMemory();
        salt += 0x1234567u;
    }
    setRate(state);
}

void BM_pixelPutBlend(benchmark::State& s) {
    runPut32(s, pixelPutBlend);
}
void BM_pixelPutHalfDelta(benchmark::State& s) {
    runPut32(s, pixelPutHalfDelta);
}
void BM_pixelPutMultiply(benchmark::State& s) {
    runPut32(s, pixelPutMultiply);
}
void BM_pixelPutAdd(benchmark::State& s) {
    runPut32(s, pixelPutAdd);
}
void BM_pixelPutSub(benchmark::State& s) {
    runPut32(s, pixelPutSub);
}
void BM_pixelPutCopy(benchmark::State& s) {
    runPut32(s, pixelPutCopy);
}

void BM_pixelPutRandom(benchmark::State& s) {
    SRand r;
    initRand(r, 20240101u, 0, 255);
    setRandomPut(pixelPutBlend, r, 200);
    runPut32(s, pixelPutRandom);
}

void runPut8(benchmark::State& state, fptrPixelPut1 fn) {
    std::vector<uint8_t>& img = image8();
    benchmark::DoNotOptimize(fn);
    uint32_t salt = 0;
    for (auto _ : state) {
        uint8_t* p = img.data();
        for (int64_t i = 0; i < kPixels; ++i) {
            const uint32_t k = uint32_t(i) + salt;
            fn(p + i, (k * 0x85EBCA6Bu) >> 24, k >> 4);
        }
        benchmark::ClobberMemory();
        salt += 0x1234567u;
    }
    setRate(state);
}

void runMix8(benchmark::State& state, fptrMixPixel1 fn) {
    std::vector<uint8_t>& img = image8();
    benchmark::DoNotOptimize(fn);
    uint32_t salt = 0;
    for (auto _ : state) {
        uint8_t* p = img.data();
        for (int64_t i = 0; i < kPixels; ++i)
            fn(p + i, uint8_t(((uint32_t(i) + salt) * 0x85EBCA6Bu) >> 24));
        benchmark::ClobberMemory();
        salt += 0x1234567u;
    }
    setRate(state);
}

void BM_blendByte(benchmark::State& s) {
    runPut8(s, blendByte);
}
void BM_pixelPutHalfDelta8(benchmark::State& s) {
    runPut8(s, pixelPutHalfDelta8);
}
void BM_mixPixelCopy(benchmark::State& s) {
    runMix8(s, mixPixelCopy);
}
void BM_mixPixelMax(benchmark::State& s) {
    runMix8(s, mixPixelMax);
}
void BM_mixPixelMul(benchmark::State& s) {
    runMix8(s, mixPixelMul);
}

}  // namespace

BENCHMARK(BM_pixelPutBlend)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_pixelPutHalfDelta)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_pixelPutMultiply)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_pixelPutAdd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_pixelPutSub)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_pixelPutCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_pixelPutRandom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_blendByte)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_pixelPutHalfDelta8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_mixPixelCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_mixPixelMax)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_mixPixelMul)->Unit(benchmark::kMillisecond);
