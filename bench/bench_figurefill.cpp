// The rectangle fill of a whole 4096 x 4096 layer into its flow image, as a fill event paints
// it: on one thread and on all cores, in the usual normal mode (the rows in line) and through
// the put chain (the blend that protects the layer's transparency).  Each row compares its
// picture with the one of one thread and fails on a difference.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/benchcompare.h"
#include "bench/benchpaintdoc.h"
#include "document/fill/figurefill.h"
#include "document/pen/paperpixelput.h"
#include "foundation/parallel.h"
#include "foundation/pixelput.h"
#include "foundation/tmtc.h"

namespace {

constexpr int32_t kSide = 4096;

// One fill of the whole layer into target through colour put put, after a fill of half
// coverage so that the blend has work; the pixels written.
int32_t fillOnce(BenchPaintDoc& doc, TMTC& target, fptrPixelPut4core put) {
    CFillMngr f(doc.paper->strokePutTarget(), doc.pen);
    if (!f.initBoxFill({0.25f, 0.5f}, {float(kSide) - 1.5f, float(kSide) - 1.25f})) return 0;
    strokePut32 = put32Plain;
    strokeColorPut = put;
    return f.boxFill(target);
}

std::vector<uint8_t> picture(BenchPaintDoc& doc, fptrPixelPut4core put) {
    TMTC target(kSide, kSide);
    target.fillAll(0x40336699u);
    fillOnce(doc, target, put);
    return {target.m_pBuffer, target.m_pBuffer + target.getImageDataBytes()};
}

void fillRow(benchmark::State& s, fptrPixelPut4core put) {
    BenchPaintDoc doc(4.0f, 0x00AA5511u);
    doc.pen.setOpaque(0.7f);
    if (!doc.create(kSide)) {
        s.SkipWithError("the document could not be made");
        return;
    }
    const int32_t threads = parallelThreads();
    setParallelThreads(1);
    const std::vector<uint8_t> one = picture(doc, put);
    setParallelThreads(threads);
    if (picture(doc, put) != one) {
        s.SkipWithError("the fill differs from the fill on one thread");
        return;
    }
    TMTC target(kSide, kSide);
    target.fillAll(0x40336699u);
    for (auto _ : s) benchmark::DoNotOptimize(fillOnce(doc, target, put));
    benchcmp::setMegapixelRate(s, double(kSide) * kSide);
}

void addRows() {
    benchcmp::addOneAndAllThreadRows("BoxFill/over/4096", "whole-layer fill, normal mode",
                                     [](benchmark::State& s) { fillRow(s, putAlphaOver); });
    benchcmp::addOneAndAllThreadRows("BoxFill/blend/4096", "whole-layer fill, put chain",
                                     [](benchmark::State& s) { fillRow(s, pixelPutBlend); });
}

}  // namespace

int main(int argc, char** argv) {
    return benchcmp::benchMain(argc, argv, addRows);
}
