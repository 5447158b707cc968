// Dabs per second of the level-5 and level-4 pen renderers: a round tip with a soft fall-off (half
// the radius at full opacity, then falling to the rim) painted in the normal mode into a 1024 x
// 1024 flow image, at radius 2, 8, 32 and 128.  Each iteration paints the same fixed list of dabs
// spread over the surface.  Also a whole stroke of 1000 samples at radius 16 through the level-5
// stroke manager, and the same dabs through the level-4 renderer (its supersampled tip map).
//
// The peer is libmypaint (when its development package is installed): the same number of dabs
// of the same radius, hardness 0.5 and opacity at the same positions on a fixed tiled surface of
// the same size, between one begin and end of an atomic operation (the end is where it renders
// the queued dabs).  Its fall-off curve is its own, so the two do the same amount of work but
// do not make the same pixels.  libmypaint spreads its tiles over OpenMP threads; the program
// asks OpenMP for one thread unless OMP_NUM_THREADS is set, so that both sides run on one
// core like our dabs.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/benchcompare.h"
#include "document/paperpixelput.h"
#include "document/penrender.h"
#include "document/penrender5.h"
#include "foundation/strokedata.h"
#include "foundation/tmtc.h"
#include "paint/grademap.h"
#include "paint/penparam.h"
#include "paint/stroke.h"
#include "paint/strokeflow.h"
#include "paint/strokemngr5.h"
#include "paint/strokepaper.h"
#include "paint/strokeparam.h"

// The build defines PV_BENCH_MYPAINT when it links libmypaint.
#if PV_BENCH_MYPAINT
#include <mypaint-fixed-tiled-surface.h>
#include <mypaint-surface.h>
#endif

namespace {

constexpr int32_t kSide = 1024;
constexpr int32_t kDabs = 64;
constexpr float kHardness = 0.5f;
constexpr uint32_t kColour = 0x00336699;  // R 0x33, G 0x66, B 0x99
const int32_t kRadii[] = {2, 8, 32, 128};

// The dab positions for radius r: a fixed walk over the surface, every dab wholly inside it.
std::vector<SStrokeData> dabList(int32_t r) {
    std::vector<SStrokeData> v;
    const int32_t span = kSide - 2 * r - 2;
    for (int32_t i = 0; i < kDabs; ++i) {
        const float x = float(r + 1 + (i * 389) % span) + 0.37f;
        const float y = float(r + 1 + (i * 241 + 97) % span) + 0.61f;
        v.push_back({x, y, 1.0f});
    }
    return v;
}

void setDabRate(benchmark::State& s) {
    s.SetItemsProcessed(s.iterations() * kDabs);
    s.counters["dabs/s"] =
        benchmark::Counter(double(s.iterations()) * kDabs, benchmark::Counter::kIsRate);
}

// The tip of radius r with the soft fall-off, for either renderer.
template <class Render>
void softRoundTip(Render& render, int32_t r) {
    SPenParam prm;
    penParamInit(prm, float(r));
    render.changePenParam(&prm);
    SGradeMapParam map;
    gradeMapParamInit(map);
    map.mapType = GMAP_LINEAR;
    map.flatRate = int32_t(kHardness * 1000);
    render.changeGradeParam(&map);
}

// The plain colour puts of the normal mode for the life of the object.
class CPlainPuts {
  public:
    CPlainPuts() : savedPut(strokePut32), savedColour(strokeColorPut) {
        strokePut32 = put32Plain;
        strokeColorPut = putAlphaOver;
    }
    ~CPlainPuts() {
        strokePut32 = savedPut;
        strokeColorPut = savedColour;
    }
    CPlainPuts(const CPlainPuts&) = delete;
    CPlainPuts& operator=(const CPlainPuts&) = delete;

  private:
    fptrStrokePut32 savedPut;
    fptrPixelPut4core savedColour;
};

// The dabs of radius r through paintDab(flow, dab) of a renderer of that tip.
template <class Render, class Paint>
void runDabs(benchmark::State& s, int32_t r, Paint paintDab) {
    TStroke stroke(5);
    Render render(&stroke);
    softRoundTip(render, r);
    const CPlainPuts puts;
    TMTC flow(kSide, kSide);
    const std::vector<SStrokeData> dabs = dabList(r);
    for (auto _ : s) {
        for (const SStrokeData& d : dabs) paintDab(render, flow, d);
        benchmark::ClobberMemory();
    }
    setDabRate(s);
}

void runOurs(benchmark::State& s, int32_t r) {
    runDabs<CPenRender5>(s, r, [r](CPenRender5& render, TMTC& flow, const SStrokeData& d) {
        render.render4chPen(flow, d, float(r), kColour);
    });
}

void runOurs4(benchmark::State& s, int32_t r) {
    runDabs<CPenRender>(s, r, [r](CPenRender& render, TMTC& flow, const SStrokeData& d) {
        render.render(flow, &d, float(r), kColour);
    });
}

// A flow image and a document of one level-5 layer, as the stroke manager sees them.
class BenchFlow final : public IStrokeFlow {
  public:
    TMTC& flowImage() const override { return image; }
    TChannel* flowAlpha() const override { return &alpha; }
    TPoint flowViewPos() const override { return {}; }
    mutable TMTC image{kSide, kSide};
    mutable TChannel alpha{kSide, kSide};
};

class BenchPaper final : public IStrokePaper {
  public:
    uint32_t layerModeBgColor(int32_t) const override { return 0x00FFFFFF; }
    void convLayerPosToVramPos(int32_t, TPoint&) const override {}
    void convVramPosToLayerPos(int32_t, TPoint&) const override {}
    void convVramPosToLayerPos(int32_t, float&, float&) const override {}
    int32_t ActiveLayer() const override { return 0; }
    int32_t MaxLayer() const override { return 0; }
    ePaintLevel getActPaintLevel() const override { return PAINT_LEVEL_pV5; }
    uint32_t activeMaskEffect(int32_t, int32_t, uint32_t a) const override { return a; }
};

constexpr int32_t kStrokeSamples = 1000;
constexpr int32_t kStrokeRadius = 16;

void runStroke5(benchmark::State& s) {
    TStroke stroke(5);
    CPenRender5 render(&stroke);
    softRoundTip(render, kStrokeRadius);
    const CPlainPuts puts;
    stroke.SetDrawColor(kColour);
    BenchFlow flow;
    BenchPaper paper;
    CStrokeMngr5 mngr(&stroke, &render);
    SStrokeParam prm;
    prm.interpolateType = iptBSpline;
    mngr.setParam(&prm);
    // A loop over the surface: the samples one to two pixels apart, pressure varying.
    std::vector<SStrokeData> samples;
    for (int32_t i = 0; i < kStrokeSamples; ++i) {
        const float t = float(i) * 0.006f;
        samples.push_back({512.0f + 400.0f * std::sin(t), 512.0f + 400.0f * std::sin(2.0f * t),
                           0.5f + 0.5f * std::sin(float(i) * 0.05f) * 0.9f});
    }
    for (auto _ : s) {
        mngr.reset(0, &flow, &paper, &stroke);
        mngr.start(samples[0]);
        for (size_t i = 1; i < samples.size(); ++i) {
            mngr.add(samples[i]);
            mngr.stroker();
        }
        mngr.endStroke();
        benchmark::ClobberMemory();
    }
    s.SetItemsProcessed(s.iterations() * kStrokeSamples);
    s.counters["samples/s"] =
        benchmark::Counter(double(s.iterations()) * kStrokeSamples, benchmark::Counter::kIsRate);
}

#if PV_BENCH_MYPAINT
void runMyPaint(benchmark::State& s, int32_t r) {
    MyPaintFixedTiledSurface* fixed = mypaint_fixed_tiled_surface_new(kSide, kSide);
    if (fixed == nullptr) {
        s.SkipWithError("no libmypaint surface");
        return;
    }
    MyPaintSurface* surface = mypaint_fixed_tiled_surface_interface(fixed);
    const std::vector<SStrokeData> dabs = dabList(r);
    for (auto _ : s) {
        mypaint_surface_begin_atomic(surface);
        for (const SStrokeData& d : dabs)
            mypaint_surface_draw_dab(surface, d.x + 0.5f, d.y + 0.5f, float(r), 0.2f, 0.4f, 0.6f,
                                     1.0f, kHardness, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f);
        MyPaintRectangle roi{0, 0, 0, 0};
        mypaint_surface_end_atomic(surface, &roi);
        benchmark::ClobberMemory();
    }
    mypaint_surface_unref(surface);
    setDabRate(s);
}
#endif

void addRows() {
    for (const int32_t r : kRadii) {
        const std::string ours = "pen5/round/r:" + std::to_string(r);
        benchcmp::addThreadRow(ours, 1, [r](benchmark::State& s) { runOurs(s, r); });
        benchcmp::addThreadRow("pen4/round/r:" + std::to_string(r), 1,
                               [r](benchmark::State& s) { runOurs4(s, r); });
#if PV_BENCH_MYPAINT
        const std::string peer = "libmypaint/round/r:" + std::to_string(r);
        benchcmp::addThreadRow(peer, 1, [r](benchmark::State& s) { runMyPaint(s, r); });
        benchcmp::compare("round soft dab, radius " + std::to_string(r),
                          benchcmp::withThreads(ours, 1), benchcmp::withThreads(peer, 1), 0,
                          "the same dabs per iteration, one thread each");
#endif
    }
    benchcmp::addThreadRow("stroke5/r:16/samples:1000", 1,
                           [](benchmark::State& s) { runStroke5(s); });
}

}  // namespace

int main(int argc, char** argv) {
    setenv("OMP_NUM_THREADS", "1", 0);
    return benchcmp::benchMain(argc, argv, addRows);
}
