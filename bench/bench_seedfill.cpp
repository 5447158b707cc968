// The seed fill over a 4000 x 4000 picture, on one thread and on all of them: a fill of the
// whole picture (one colour) with the solid and the graded edge step, and a fill of a
// serpentine maze whose single path winds through every other row.
//
// The table at the end sets each fill on all threads against the same fill on one thread
// (ratio: the one-thread time over the all-thread time); the walk itself stays on one thread,
// the tolerance map and the edge step use them all.

#include <cstdint>
#include <memory>
#include <string>

#include "bench/benchcompare.h"
#include "foundation/channel.h"
#include "foundation/seedfilltc.h"
#include "foundation/tmtc.h"

namespace {

constexpr int32_t kSide = 4000;

const TMTC& picture(bool maze) {
    static const auto make = [](bool m) {
        auto img = std::make_unique<TMTC>(kSide, kSide);
        for (int32_t y = 0; y < kSide; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(img->seek(0, y));
            const bool wall = m && y % 2 == 1;
            for (int32_t x = 0; x < kSide; ++x) row[x] = wall ? 0xFF000000 : 0xFF8090A0;
            if (wall) row[y % 4 == 1 ? kSide - 1 : 0] = 0xFF8090A0;
        }
        return img;
    };
    static const std::unique_ptr<TMTC> plain = make(false);
    static const std::unique_ptr<TMTC> serpentine = make(true);
    return maze ? *serpentine : *plain;
}

void runFill(benchmark::State& state, bool maze, bool anti) {
    const TMTC& img = picture(maze);
    TChannel ch(kSide, kSide);
    for (auto _ : state) {
        ch.PixelFill(0);
        CSeedFillTCWithAlpha fill(8192, &img, &ch, {0, 0, kSide, kSide});
        fill.setAntiAlias(anti);
        benchmark::DoNotOptimize(fill.start({kSide / 2, 0}, 2 * 32 * 32));
        benchmark::ClobberMemory();
    }
    benchcmp::setMegapixelRate(state, double(kSide) * double(kSide));
}

void addRows() {
    const struct {
        const char* name;
        bool maze, anti;
    } kinds[] = {{"Whole", false, false}, {"WholeAA", false, true}, {"Maze", true, false}};
    for (const auto& k : kinds) {
        const bool maze = k.maze, anti = k.anti;
        benchcmp::addOneAndAllThreadRows(
            std::string("SeedFill/") + k.name, k.name,
            [maze, anti](benchmark::State& s) { runFill(s, maze, anti); });
    }
}

}  // namespace

int main(int argc, char** argv) {
    return benchcmp::benchMain(argc, argv, addRows);
}
