// A gradient fill of a 2048 x 2048 image, linear, rotary and grade, with a ramp of six stops
// repeated, on one thread and on all of them.
//
// There is no other library's routine that evaluates these ramps the same way; the table at the
// end sets each fill on all threads against the same fill on one thread (ratio: the one-thread
// time over the all-thread time); a fill on all threads fails when its pixels are not those
// of the fill on one thread.  Beside them, the direction routine of the rotary fill
// (angleOfVector) against its former long double form over the vectors of a 512 x 512 block
// of the fill, on one thread; the run fails when the two disagree.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/benchcompare.h"
#include "bench/benchthreads.h"
#include "foundation/tmtc.h"
#include "paint/gradation.h"
#include "paint/gradobj.h"
#include "tests/paint/anglewide.h"

namespace {

constexpr int32_t kSide = 2048;

const CColorSlotGroup& ramp() {
    static const std::unique_ptr<CColorSlotGroup> r = [] {
        auto g = std::make_unique<CColorSlotGroup>(8);
        const sRGBA colors[6] = {{255, 0, 0, 255},   {255, 255, 0, 255}, {0, 255, 0, 255},
                                 {0, 255, 255, 255}, {0, 0, 255, 255},   {255, 0, 255, 255}};
        for (int32_t i = 0; i < 6; ++i) g->setColor(i, colors[i], 0x10000, uint8_t(255 - 30 * i));
        g->refresh();
        return g;
    }();
    return *r;
}

void runFill(benchmark::State& state, eGradType gt) {
    TMTC tc(kSide, kSide);
    CGradation g(TPoint{400 << 16, 300 << 16}, TPoint{900 << 16, 700 << 16}, &ramp());
    g.setGradType(gt, gmReturn, grEndless, 3);
    if (!benchcmp::sameAtOneAndNThreads(state, "the fill", [&] {
            tc.PixelFill(0);
            g.drawGradation(tc, sBox{0, 0, kSide, kSide});
            return benchcmp::pixelsOf(tc);
        }))
        return;
    for (auto _ : state) {
        g.drawGradation(tc, sBox{0, 0, kSide, kSide});
        benchmark::ClobberMemory();
    }
    benchcmp::setMegapixelRate(state, double(kSide) * double(kSide));
}

// The vectors from the fill's first point to the pixels of a 512 x 512 block.
const std::vector<sFPos>& vectors() {
    static const std::vector<sFPos> v = [] {
        std::vector<sFPos> out;
        for (int32_t y = 0; y < 512; ++y)
            for (int32_t x = 0; x < 512; ++x) out.push_back({float(x) - 400.0f, float(y) - 300.0f});
        return out;
    }();
    return v;
}

template <typename F>
void runAngle(benchmark::State& state, F f) {
    for (auto _ : state) {
        float s = 0;
        for (const sFPos& v : vectors()) s += f(v);
        benchmark::DoNotOptimize(s);
    }
    state.counters["Mvec/s"] = benchmark::Counter(
        double(state.iterations()) * double(vectors().size()) / 1e6, benchmark::Counter::kIsRate);
}

void addAngleRows() {
    for (const sFPos& v : vectors()) {
        const float a = angleOfVector(v), b = anglewide::angleOfVector(v);
        if (std::memcmp(&a, &b, sizeof a) == 0) continue;
        std::fprintf(stderr, "angleOfVector differs at %g, %g\n", double(v.x), double(v.y));
        std::exit(1);
    }
    benchcmp::addRow("Angle/double", [](benchmark::State& s) { runAngle(s, angleOfVector); });
    benchcmp::addRow("Angle/long_double",
                     [](benchmark::State& s) { runAngle(s, anglewide::angleOfVector); });
    benchcmp::compare("angleOfVector, double vs long double", "Angle/double", "Angle/long_double",
                      0, "the same 2^18 directions, one thread");
}

void addRows() {
    addAngleRows();
    const struct {
        const char* name;
        eGradType gt;
    } kinds[] = {{"Linear", gtLinear}, {"Rot", gtRot}, {"Grade", gtGrade}};
    for (const auto& k : kinds) {
        const eGradType gt = k.gt;
        benchcmp::addOneAndAllThreadRows(std::string("Gradation/") + k.name, k.name,
                                         [gt](benchmark::State& s) { runFill(s, gt); });
    }
}

}  // namespace

int main(int argc, char** argv) {
    return benchcmp::benchMain(argc, argv, addRows);
}
