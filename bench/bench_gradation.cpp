// A gradient fill of a 2048 x 2048 image, linear, rotary and grade, with a ramp of six stops
// repeated, on one thread and on all of them.
//
// There is no other library's routine that evaluates these ramps the same way; the table at the
// end sets each fill on all threads against the same fill on one thread (ratio: the one-thread
// time over the all-thread time).

#include <cstdint>
#include <memory>
#include <string>

#include "bench/benchcompare.h"
#include "foundation/tmtc.h"
#include "paint/gradation.h"
#include "paint/gradobj.h"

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
    for (auto _ : state) {
        g.drawGradation(tc, sBox{0, 0, kSide, kSide});
        benchmark::ClobberMemory();
    }
    benchcmp::setPixelRate(state, double(kSide) * double(kSide));
}

void addRows() {
    const struct {
        const char* name;
        eGradType gt;
    } kinds[] = {{"Linear", gtLinear}, {"Rot", gtRot}, {"Grade", gtGrade}};
    for (const auto& k : kinds) {
        const eGradType gt = k.gt;
        benchcmp::addThreadPair(std::string("Gradation/") + k.name, k.name,
                                [gt](benchmark::State& s) { runFill(s, gt); });
    }
}

}  // namespace

int main(int argc, char** argv) {
    return benchcmp::benchMain(argc, argv, addRows);
}
