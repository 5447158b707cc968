// Throughput of the single-pixel put and mix routines over a 4096 x 4096 image, called through
// a routine pointer as the blits and fills call them. Colour and alpha vary per pixel.
//
// There is no other library's routine to set them against; the table at the end compares each
// 32-bit put with pixelPutCopy and each 8-bit mix with mixPixelCopy, the plain store through the
// same call in the same loop (ratio: the copy's time over the routine's; 1 means the routine
// costs no more than the store).  The single-pixel routines run on the calling thread.

#include <cstdint>
#include <vector>

#include "bench/benchcompare.h"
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
    benchcmp::setMegapixelRate(state, double(kPixels));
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

struct Put32 {
    const char* name;
    fptrPixelPut4core fn;
};
struct Put8 {
    const char* name;
    fptrPixelPut1 fn;
};
struct Mix8 {
    const char* name;
    fptrMixPixel1 fn;
};

void runRandom(benchmark::State& s) {
    SRand r;
    initRand(r, 20240101u, 0, 255);
    setRandomPut(pixelPutBlend, r, 200);
    runPut32(s, pixelPutRandom);
}

void addRows() {
    using namespace benchcmp;
    const Put32 puts32[] = {
        {"pixelPutBlend", pixelPutBlend},       {"pixelPutHalfDelta", pixelPutHalfDelta},
        {"pixelPutMultiply", pixelPutMultiply}, {"pixelPutAdd", pixelPutAdd},
        {"pixelPutSub", pixelPutSub},
    };
    const Put8 puts8[] = {{"blendByte", blendByte}, {"pixelPutHalfDelta8", pixelPutHalfDelta8}};
    const Mix8 mixes8[] = {{"mixPixelMax", mixPixelMax}, {"mixPixelMul", mixPixelMul}};

    addRow("pixelPutCopy", [](benchmark::State& s) { runPut32(s, pixelPutCopy); });
    for (const Put32& p : puts32) {
        addRow(p.name, [p](benchmark::State& s) { runPut32(s, p.fn); });
        compare(std::string(p.name) + " vs pixelPutCopy", p.name, "pixelPutCopy", 0,
                "the plain 32-bit store through the same call");
    }
    addRow("pixelPutRandom", runRandom);
    compare("pixelPutRandom (blend, density 200) vs pixelPutCopy", "pixelPutRandom", "pixelPutCopy",
            0, "the plain 32-bit store through the same call");
    for (const Put8& p : puts8) addRow(p.name, [p](benchmark::State& s) { runPut8(s, p.fn); });
    addRow("mixPixelCopy", [](benchmark::State& s) { runMix8(s, mixPixelCopy); });
    for (const Mix8& m : mixes8) {
        addRow(m.name, [m](benchmark::State& s) { runMix8(s, m.fn); });
        compare(std::string(m.name) + " vs mixPixelCopy", m.name, "mixPixelCopy", 0,
                "the plain 8-bit store through the same call");
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Short rows: more repetitions for steadier medians.
    return benchcmp::benchMain(argc, argv, addRows, 9);
}
