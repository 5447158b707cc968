// The seed fill over a 4096 x 4096 picture, on one thread and on all of them: a fill of the
// whole picture (one colour) with the solid and the graded edge step, a fill of a serpentine
// maze whose single path winds through every other row, and a fill of a noisy picture (light
// pixels that vary a little, with dark specks scattered over a sixth of them) from one light
// pixel, which takes a ragged area full of holes.
//
// The table at the end sets each fill on all threads against the same fill on one thread
// (ratio: the one-thread time over the all-thread time); the walk itself stays on one thread,
// the open map, the writing of the coverage and the edge step use them all.  Each row checks
// that its coverage is the one the fill gives on one thread, and fails on a difference.  The
// peer is libvips' vips_draw_flood (when its development package is installed) on the whole
// picture and on the maze, where it takes the same area as ours (pixels of exactly the start
// colour; checked before the rows run): its time against ours on one thread and on all (its
// flood runs on one).  It has no tolerance, so the noisy picture has no peer.  Neither side's
// reset of its result (our coverage channel, libvips' fresh copy of the picture) is timed.

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/benchcompare.h"
#include "bench/benchvips.h"
#include "foundation/channel.h"
#include "foundation/parallel.h"
#include "foundation/seedfilltc.h"
#include "foundation/tmtc.h"

namespace {

constexpr int32_t kSide = 4096;
constexpr uint32_t kLight = 0xFF8090A0;
constexpr uint32_t kWall = 0xFF000000;
// The least seconds of one repetition of a row, for a stable figure.
constexpr double kMinTime = 0.5;

enum class Picture { Whole, Maze, Noise };

// A fixed sequence of pseudo-random 32-bit values.
uint32_t nextRandom(uint32_t& s) {
    s = s * 1664525u + 1013904223u;
    return s;
}

const TMTC& picture(Picture kind) {
    static const auto make = [](Picture k) {
        auto img = std::make_unique<TMTC>(kSide, kSide);
        uint32_t seed = 12345;
        for (int32_t y = 0; y < kSide; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(img->seek(0, y));
            const bool wall = k == Picture::Maze && y % 2 == 1;
            for (int32_t x = 0; x < kSide; ++x) {
                row[x] = wall ? kWall : kLight;
                if (k != Picture::Noise) continue;
                const uint32_t r = nextRandom(seed) >> 8;
                // A speck on one pixel in six; otherwise each channel moves by -4..+3.
                if (r % 6 == 0) {
                    row[x] = 0xFF101010;
                } else {
                    const uint32_t d = (r >> 3) & 7;
                    row[x] = kLight - 0x040404 + d * 0x010101;
                }
            }
            if (wall) row[y % 4 == 1 ? kSide - 1 : 0] = kLight;
        }
        return img;
    };
    static const std::unique_ptr<TMTC> plain = make(Picture::Whole);
    static const std::unique_ptr<TMTC> serpentine = make(Picture::Maze);
    static const std::unique_ptr<TMTC> noisy = make(Picture::Noise);
    return kind == Picture::Whole ? *plain : kind == Picture::Maze ? *serpentine : *noisy;
}

// The start of every fill: a light pixel of the top row.
constexpr TPoint kStart{kSide / 2, 0};

// Our fill of the picture into ch; the pixels it covered.
int64_t fillOurs(const TMTC& img, TChannel& ch, bool anti, bool& overflow) {
    CSeedFillTCWithAlpha fill(8192, &img, &ch, {0, 0, kSide, kSide});
    fill.setAntiAlias(anti);
    fill.start(kStart, 2 * 32 * 32);
    overflow = fill.chkOverflow();
    int64_t n = 0;
    for (int32_t y = 0; y < kSide; ++y)
        for (int32_t x = 0; x < kSide; ++x) n += ch.getColor(x, y) != 0;
    return n;
}

// The coverage of the fill on one thread, made once for each picture and edge step: what
// every row's fill must give.
const std::vector<uint8_t>& fillOnOneThread(Picture kind, bool anti) {
    static std::map<std::pair<Picture, bool>, std::vector<uint8_t>> made;
    std::vector<uint8_t>& bytes = made[{kind, anti}];
    if (bytes.empty()) {
        const int32_t threads = parallelThreads();
        setParallelThreads(1);
        TChannel ch(kSide, kSide);
        bool overflow = false;
        fillOurs(picture(kind), ch, anti, overflow);
        setParallelThreads(threads);
        if (!overflow) bytes.assign(ch.m_pBuffer, ch.m_pBuffer + ch.getImageDataBytes());
    }
    return bytes;
}

void runFill(benchmark::State& state, Picture kind, bool anti) {
    const TMTC& img = picture(kind);
    const std::vector<uint8_t>& want = fillOnOneThread(kind, anti);
    if (want.empty()) {
        state.SkipWithError("the fill ran out of its queue: not the whole area");
        return;
    }
    TChannel ch(kSide, kSide);
    for (auto _ : state) {
        state.PauseTiming();
        ch.PixelFill(0);
        state.ResumeTiming();
        CSeedFillTCWithAlpha fill(8192, &img, &ch, {0, 0, kSide, kSide});
        fill.setAntiAlias(anti);
        benchmark::DoNotOptimize(fill.start(kStart, 2 * 32 * 32));
        benchmark::ClobberMemory();
    }
    if (!std::equal(want.begin(), want.end(), ch.m_pBuffer)) {
        state.SkipWithError("the fill differs from the fill on one thread");
        return;
    }
    benchcmp::setMegapixelRate(state, double(kSide) * double(kSide));
}

#if PV_BENCH_WITH_VIPS

// The ink libvips fills with: a colour the pictures do not have.
double kInk[4] = {1, 2, 3, 255};

// A fresh copy of the picture for libvips to draw on; nullptr when it cannot be made.
VipsImage* vipsCopy(const TMTC& img) {
    return vips_image_new_from_memory_copy(img.m_pBuffer, size_t(kSide) * kSide * 4, kSide, kSide,
                                           4, VIPS_FORMAT_UCHAR);
}

// libvips' flood from the start on a copy of the picture, of the pixels equal to the start's (its
// "equal" form; without it the area would be everything not bounded by the ink); the pixels it
// covered, -1 on failure.
int64_t fillVips(const TMTC& img) {
    VipsImage* im = vipsCopy(img);
    if (im == nullptr) return -1;
    int64_t n = -1;
    if (vips_draw_flood(im, kInk, 4, kStart.X, kStart.Y, "equal", TRUE, nullptr) == 0) {
        n = 0;
        const auto* p = static_cast<const uint8_t*>(VIPS_IMAGE_ADDR(im, 0, 0));
        for (size_t i = 0; i < size_t(kSide) * kSide; ++i, p += 4)
            n += p[0] == 1 && p[1] == 2 && p[2] == 3;
    }
    g_object_unref(im);
    return n;
}

void runVips(benchmark::State& state, Picture kind) {
    if (!benchvips::ready("bench_seedfill")) {
        state.SkipWithError("libvips did not start");
        return;
    }
    const TMTC& img = picture(kind);
    TChannel ch(kSide, kSide);
    bool overflow = false;
    if (fillVips(img) != fillOurs(img, ch, false, overflow) || overflow) {
        state.SkipWithError("vips_draw_flood covers another area than ours: not the same work");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        VipsImage* im = vipsCopy(img);
        state.ResumeTiming();
        if (im == nullptr ||
            vips_draw_flood(im, kInk, 4, kStart.X, kStart.Y, "equal", TRUE, nullptr)) {
            state.SkipWithError("libvips failed");
            if (im != nullptr) g_object_unref(im);
            break;
        }
        state.PauseTiming();
        g_object_unref(im);
        state.ResumeTiming();
    }
    benchcmp::setMegapixelRate(state, double(kSide) * double(kSide));
}

#endif

void addRows() {
    const struct {
        const char* name;
        Picture kind;
        bool anti, peer;
    } kinds[] = {{"Whole", Picture::Whole, false, true},
                 {"WholeAA", Picture::Whole, true, false},
                 {"Maze", Picture::Maze, false, true},
                 {"Noise", Picture::Noise, false, false}};
    for (const auto& k : kinds) {
        const Picture kind = k.kind;
        const bool anti = k.anti;
        const std::string name = std::string("SeedFill/") + k.name;
        for (const int32_t t : benchcmp::threadCounts())
            benchcmp::addThreadRow(name, t, [kind, anti](benchmark::State& s) {
                runFill(s, kind, anti);
            })->MinTime(kMinTime);
        const int32_t all = benchcmp::allThreads();
        if (all > 1)
            benchcmp::compare(std::string(k.name) + ", all threads vs one",
                              benchcmp::withThreads(name, all), benchcmp::withThreads(name, 1));
#if PV_BENCH_WITH_VIPS
        if (!k.peer) continue;
        const std::string peer = std::string("SeedFill/vips_draw_flood/") + k.name;
        benchcmp::addThreadRow(peer, 1, [kind](benchmark::State& s) {
            runVips(s, kind);
        })->MinTime(kMinTime);
        // libvips' flood runs on one thread: ours on one and on all set against it.
        for (const int32_t t : benchcmp::threadCounts())
            benchcmp::compare(
                std::string(k.name) + ", " + benchcmp::threadsLabel(t) + " vs vips_draw_flood",
                benchcmp::withThreads(name, t), benchcmp::withThreads(peer, 1), 0.8);
#endif
    }
}

}  // namespace

int main(int argc, char** argv) {
    return benchcmp::benchMain(argc, argv, addRows);
}
