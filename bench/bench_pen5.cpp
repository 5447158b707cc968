// Dabs per second of the level-5 and level-4 pen renderers: a round tip with a soft fall-off (half
// the radius at full opacity, then falling to the rim) painted in the normal mode into a 1024 x
// 1024 flow image, at radius 2, 8, 32 and 128.  Each iteration paints the same fixed list of dabs
// spread over the surface onto transparent pixels: the dab rows time only the painting (each
// iteration measures its own time), and between the timed parts both sides clear where the dabs
// went, so that no run paints over the previous run's dabs.  Also a whole stroke of 1000 samples at
// radius 16 through the level-5 stroke manager, and the same dabs through the level-4 renderer (its
// supersampled tip map).
//
// The stroke latency at radius 16 and 128: the time from one sample handed to the level-5 stroke
// manager to its dabs in the layer, as a document adds a sample to a stroke painted in
// 1-channel rendering: the sample added and drawn (its dabs' coverage into the flow alpha), then
// the update box of that call restored from the layer and the pen colour blended in through the
// coverage.  The flow image is headless (no view is refreshed).  The samples go round a closed
// loop about 4.7 pixels apart, one sample per iteration, the stroke never ending; the rows also
// count the dabs per sample.  The peer is one libmypaint stroke_to of the same sample with its
// dabs rendered (between a begin and an end of an atomic operation) on a brush of the same
// radius, hardness and spacing (10 dabs per radius).
//
// The peer is libmypaint (when its development package is installed): the same number of dabs
// of the same radius, hardness 0.5 and opacity at the same positions on a fixed tiled surface of
// the same size, between one begin and end of an atomic operation (the end is where it renders
// the queued dabs).  Its fall-off curve is its own, so the two do the same amount of work but
// do not make the same pixels.  libmypaint spreads its tiles over OpenMP threads; the program
// asks OpenMP for one thread unless OMP_NUM_THREADS is set, so that both sides run on one
// core like our dabs.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/benchcompare.h"
#include "document/image/blockvmtc.h"
#include "document/pen/flowblt12.h"
#include "document/pen/paperpixelput.h"
#include "document/pen/penrender.h"
#include "document/pen/penrender5.h"
#include "foundation/parallel.h"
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
#include <mypaint-brush.h>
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

// The seconds since start, for the rows that time themselves.
double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The dabs of radius r through paintDab(flow, dab) of a renderer of that tip, each iteration
// timed from an empty flow image (the boxes of the dabs cleared outside the timing).
template <class Render, class Paint>
void runDabs(benchmark::State& s, int32_t r, Paint paintDab) {
    TStroke stroke(5);
    Render render(&stroke);
    softRoundTip(render, r);
    const CPlainPuts puts;
    TMTC flow(kSide, kSide);
    flow.PixelFill(0);
    const std::vector<SStrokeData> dabs = dabList(r);
    for (auto _ : s) {
        const auto start = std::chrono::steady_clock::now();
        for (const SStrokeData& d : dabs) paintDab(render, flow, d);
        benchmark::ClobberMemory();
        s.SetIterationTime(secondsSince(start));
        for (const SStrokeData& d : dabs)
            flow.fillBox(int32_t(d.x) - r - 2, int32_t(d.y) - r - 2, 2 * r + 5, 2 * r + 5, 0);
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

// The level-5 stroke manager and renderer with the soft round tip of radius r, painting kColour
// into the headless flow image with the plain puts; a B-spline curve.
struct SStroke5Rig {
    explicit SStroke5Rig(int32_t r) : render(&stroke), mngr(&stroke, &render) {
        softRoundTip(render, r);
        stroke.SetDrawColor(kColour);
        SStrokeParam prm;
        prm.interpolateType = iptBSpline;
        mngr.setParam(&prm);
    }
    // A new stroke on the layer starting with sd.
    void begin(const SStrokeData& sd) {
        mngr.reset(0, &flow, &paper, &stroke);
        mngr.start(sd);
    }

    TStroke stroke{5};
    CPenRender5 render;
    const CPlainPuts puts;
    BenchFlow flow;
    BenchPaper paper;
    CStrokeMngr5 mngr;
};

void runStroke5(benchmark::State& s) {
    SStroke5Rig rig(kStrokeRadius);
    CStrokeMngr5& mngr = rig.mngr;
    // A loop over the surface: the samples one to two pixels apart, pressure varying.
    std::vector<SStrokeData> samples;
    for (int32_t i = 0; i < kStrokeSamples; ++i) {
        const float t = float(i) * 0.006f;
        samples.push_back({512.0f + 400.0f * std::sin(t), 512.0f + 400.0f * std::sin(2.0f * t),
                           0.5f + 0.5f * std::sin(float(i) * 0.05f) * 0.9f});
    }
    for (auto _ : s) {
        rig.begin(samples[0]);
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

// The closed loop of the latency rows: kLoopSamples samples about 4.7 pixels apart, the pressure
// going up and down twice per round.
constexpr int32_t kLoopSamples = 600;
const int32_t kLatencyRadii[] = {16, 128};

SStrokeData loopSample(int64_t i) {
    const float t = float(6.283185307179586 * double(i % kLoopSamples) / kLoopSamples);
    return {512.0f + 300.0f * std::sin(t), 512.0f + 300.0f * std::sin(2.0f * t),
            0.55f + 0.4f * std::sin(2.0f * t)};
}

void runLatency5(benchmark::State& s, int32_t r) {
    SStroke5Rig rig(r);
    rig.render.changeMode(255, 255, -1, 1);  // 1-channel rendering: coverage into the flow alpha
    TMTC& image = rig.flow.image;
    CBlockVMTC layer(kSide, kSide);
    layer.fillImageAll(0xFFFFFFFF);
    layer.bltTo(image, 0, 0, 255, false);
    CStrokeMngr5& mngr = rig.mngr;
    int64_t next = 0;
    rig.begin(loopSample(next++));
    const int32_t before = mngr.penPutCount;
    const uint32_t opacity = rig.stroke.OpaqueDWORD();
    for (auto _ : s) {
        mngr.add(loopSample(next++));
        mngr.stroker();
        sBox box;
        mngr.getUpdateBox(box);
        sPos dpos{box.x, box.y};
        sBox src = box;
        layer.bltTo(image, dpos, src, 255, false);
        bltColorThroughAlpha(image, rig.flow.alpha, {box.x, box.y}, opacity, kColour, box);
        benchmark::ClobberMemory();
    }
    s.SetItemsProcessed(s.iterations());
    s.counters["dabs/sample"] =
        double(mngr.penPutCount - before) / double(std::max<int64_t>(s.iterations(), 1));
}

#if PV_BENCH_MYPAINT
// A libmypaint brush of radius r with the soft hardness, full opacity, no tracking and 10 dabs
// per radius.
MyPaintBrush* myPaintBrush(int32_t r) {
    MyPaintBrush* brush = mypaint_brush_new();
    if (brush == nullptr) return nullptr;
    mypaint_brush_from_defaults(brush);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_RADIUS_LOGARITHMIC,
                                 std::log(float(r)));
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_HARDNESS, kHardness);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_OPAQUE, 1.0f);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_DABS_PER_ACTUAL_RADIUS, 10.0f);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_DABS_PER_BASIC_RADIUS, 0.0f);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_DABS_PER_SECOND, 0.0f);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_SLOW_TRACKING, 0.0f);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_COLOR_S, 0.7f);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_COLOR_V, 0.6f);
    return brush;
}

void runMyPaintLatency(benchmark::State& s, int32_t r) {
    MyPaintFixedTiledSurface* fixed = mypaint_fixed_tiled_surface_new(kSide, kSide);
    MyPaintBrush* brush = myPaintBrush(r);
    if (fixed == nullptr || brush == nullptr) {
        if (brush != nullptr) mypaint_brush_unref(brush);
        if (fixed != nullptr) mypaint_surface_unref(mypaint_fixed_tiled_surface_interface(fixed));
        s.SkipWithError("no libmypaint surface or brush");
        return;
    }
    MyPaintSurface* surface = mypaint_fixed_tiled_surface_interface(fixed);
    constexpr double kSampleTime = 0.005;  // 200 samples per second
    int64_t next = 0;
    auto strokeTo = [&](const SStrokeData& d) {
        return mypaint_brush_stroke_to(brush, surface, d.x + 0.5f, d.y + 0.5f, d.p, 0.0f, 0.0f,
                                       kSampleTime);
    };
    mypaint_brush_new_stroke(brush);
    mypaint_surface_begin_atomic(surface);
    strokeTo(loopSample(next++));
    MyPaintRectangle roi{0, 0, 0, 0};
    mypaint_surface_end_atomic(surface, &roi);
    for (auto _ : s) {
        mypaint_surface_begin_atomic(surface);
        strokeTo(loopSample(next++));
        mypaint_surface_end_atomic(surface, &roi);
        benchmark::ClobberMemory();
    }
    mypaint_brush_unref(brush);
    mypaint_surface_unref(surface);
    s.SetItemsProcessed(s.iterations());
}

void runMyPaint(benchmark::State& s, int32_t r) {
    MyPaintFixedTiledSurface* fixed = mypaint_fixed_tiled_surface_new(kSide, kSide);
    if (fixed == nullptr) {
        s.SkipWithError("no libmypaint surface");
        return;
    }
    MyPaintSurface* surface = mypaint_fixed_tiled_surface_interface(fixed);
    const std::vector<SStrokeData> dabs = dabList(r);
    // The dabs at radius, hardness and eraser (1 paints, 0 erases) in one atomic operation.
    auto paint = [&](float radius, float hardness, float eraser) {
        mypaint_surface_begin_atomic(surface);
        for (const SStrokeData& d : dabs)
            mypaint_surface_draw_dab(surface, d.x + 0.5f, d.y + 0.5f, radius, 0.2f, 0.4f, 0.6f,
                                     1.0f, hardness, eraser, 1.0f, 0.0f, 0.0f, 0.0f);
        MyPaintRectangle roi{0, 0, 0, 0};
        mypaint_surface_end_atomic(surface, &roi);
    };
    // The surface starts white; hard erasing dabs 2 pixels wider than the painted ones make
    // the discs transparent (as our flow image is) before the runs and after each timed part,
    // which gives every run the same pixels to paint on.
    const auto erase = [&] { paint(float(r + 2), 1.0f, 0.0f); };
    erase();
    for (auto _ : s) {
        const auto start = std::chrono::steady_clock::now();
        paint(float(r), kHardness, 1.0f);
        benchmark::ClobberMemory();
        s.SetIterationTime(secondsSince(start));
        erase();
    }
    mypaint_surface_unref(surface);
    setDabRate(s);
}
#endif

// A row on one thread, as addThreadRow(name, 1, body) registers it, that times itself
// (state.SetIterationTime).
void addSelfTimedRow(const std::string& name, benchcmp::RowBody body) {
    benchmark::RegisterBenchmark(benchcmp::withThreads(name, 1).c_str(),
                                 [body = std::move(body)](benchmark::State& s) {
                                     setParallelThreads(1);
                                     body(s);
                                     setParallelThreads(0);
                                     s.counters["threads"] = 1;
                                 })
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();
}

void addRows() {
    for (const int32_t r : kRadii) {
        const std::string ours = "pen5/round/r:" + std::to_string(r);
        addSelfTimedRow(ours, [r](benchmark::State& s) { runOurs(s, r); });
        addSelfTimedRow("pen4/round/r:" + std::to_string(r),
                        [r](benchmark::State& s) { runOurs4(s, r); });
#if PV_BENCH_MYPAINT
        const std::string peer = "libmypaint/round/r:" + std::to_string(r);
        addSelfTimedRow(peer, [r](benchmark::State& s) { runMyPaint(s, r); });
        benchcmp::compare("round soft dab, radius " + std::to_string(r),
                          benchcmp::withThreads(ours, 1), benchcmp::withThreads(peer, 1), 1.0,
                          "the same dabs per iteration, one thread each");
#endif
    }
    benchcmp::addThreadRow("stroke5/r:16/samples:1000", 1,
                           [](benchmark::State& s) { runStroke5(s); });
    for (const int32_t r : kLatencyRadii) {
        const std::string ours = "latency5/r:" + std::to_string(r);
        benchcmp::addThreadRow(ours, 1, [r](benchmark::State& s) { runLatency5(s, r); });
#if PV_BENCH_MYPAINT
        const std::string peer = "libmypaint/latency/r:" + std::to_string(r);
        benchcmp::addThreadRow(peer, 1, [r](benchmark::State& s) { runMyPaintLatency(s, r); });
        benchcmp::compare("one sample to its dabs in the layer, radius " + std::to_string(r),
                          benchcmp::withThreads(ours, 1), benchcmp::withThreads(peer, 1), 0,
                          "one sample added and its dabs rendered, one thread each");
#endif
    }
}

}  // namespace

int main(int argc, char** argv) {
    setenv("OMP_NUM_THREADS", "1", 0);
    return benchcmp::benchMain(argc, argv, addRows);
}
