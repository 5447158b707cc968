// Colour adjustment kernels over a 2048 x 2048 layer under a full selection: a table kernel
// (levels), the hue and saturation kernel (a colour conversion per pixel) and an alpha-
// weighted 5 x 5 convolution, on one thread and on all of them.
//
// There is no other library's routine that computes these tables the same way; the table at
// the end sets each kernel on all threads against the same kernel on one thread (ratio: the
// one-thread time over the all-thread time).

#include <cstdint>
#include <cstring>
#include <string>

#include "bench/benchcompare.h"
#include "document/blockvmtc.h"
#include "document/maskdata.h"
#include "filters/colorkernels.h"
#include "filters/fltconvolve.h"
#include "filters/fltobj.h"
#include "foundation/channel.h"
#include "foundation/pixelword.h"
#include "foundation/tmtc.h"

namespace {

constexpr int32_t kSide = 2048;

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
bool convolve5(psFlt4Params p) {
    int32_t w[25];
    for (int32_t i = 0; i < 25; ++i) w[i] = 1 + (i % 3);
    return weightedConvolveRect(p, w, sBox{-2, -2, 5, 5}, 0);
}

void runKernel(benchmark::State& state, bool (*kernel)(psFlt4Params)) {
    static SLayer l;
    for (auto _ : state) {
        kernel(&l.p);
        benchmark::ClobberMemory();
    }
    benchcmp::setMegapixelRate(state, double(kSide) * double(kSide));
}

void addRows() {
    const struct {
        const char* name;
        bool (*kernel)(psFlt4Params);
    } kinds[] = {{"Levels", levels}, {"HueSaturation", hueSat}, {"WeightedConvolve5", convolve5}};
    for (const auto& k : kinds) {
        bool (*kernel)(psFlt4Params) = k.kernel;
        benchcmp::addOneAndAllThreadRows(std::string("Filter/") + k.name, k.name,
                                         [kernel](benchmark::State& s) { runKernel(s, kernel); });
    }
}

}  // namespace

int main(int argc, char** argv) {
    return benchcmp::benchMain(argc, argv, addRows);
}
