// Free-transform apply of a 4096 x 4096 layer turned by 30 degrees about its centre, with
// area averaging, beside libvips turning the same pixels, on 1 thread and on all threads
// (ours: setParallelThreads; libvips: vips_concurrency_set to the same count).
//
// Ours times the whole transform as the user runs it: the frame made on the layer's content,
// the pixels lifted, the angle typed, apply (area-averaged mapping into the layer).  The layer
// is restored from a copy outside the timing before every run.  The result keeps the layer's
// 4096 x 4096 pixels: the turned picture is clipped to the layer.
//
// libvips turns the image with vips_rotate (its default bilinear interpolator) and the result
// is cut to the same 4096 x 4096 window about the centre (vips_crop, so only that window is
// computed), and with vips_affine onto that output area directly (oarea); both are written
// into a preallocated buffer with the operation cache off.  Their filter is bilinear, not an
// area average: the lines compare the same geometric work, not the same filter.
//
// The canvas turn by 90 degrees: the layer image of the same picture turned into a new layer
// image of the turned size, as the document's turn does for each layer (every turned image is
// made before any layer changes), beside libvips' vips_rot by 90 degrees written into a
// preallocated buffer.  Here both sides make the same pixels.  Each of our rows checks that its
// turn gives the same pixels and blocks as the turn on one thread, and fails on a difference.
//
// libvips is used only when the build gives its compile flags (pkg-config vips); without them
// this program measures ours alone.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "bench/benchcompare.h"
#include "bench/benchpicture.h"
#include "bench/benchvips.h"
#include "document/geometry/freetransformer.h"
#include "document/geometry/transformwindow.h"
#include "document/image/blockvmtc.h"
#include "document/layers/layerdata.h"
#include "foundation/parallel.h"
#include "foundation/tmtc.h"

namespace {

constexpr int kSide = 4096;
constexpr double kAngleDeg = 30.0;
constexpr double kTurnMinTime = 0.5;

// The picture: smooth areas, edges, some noise, opaque.
const TMTC& source() {
    static const std::unique_ptr<TMTC> img = benchpic::makePicture(kSide, true);
    return *img;
}

// The layer holding the picture, made once.
const CLayerData& pristineLayer() {
    static const std::unique_ptr<CLayerData> ld = [] {
        auto l = std::make_unique<CLayerData>(0, false);
        l->createLayer(kSide, kSide, LM_STD);
        sPos d{0, 0};
        sBox b{0, 0, kSide, kSide};
        l->imageTC->bltFrom(source(), d, b, 255);
        return l;
    }();
    return *ld;
}

// A window that draws nothing.
class QuietWindow : public ITransformWindow {
  public:
    float zoomScale() const override { return 1.0f; }
    sFPos viewDeltaToPaper(float dx, float dy) const override { return {dx, dy}; }
    sFPos paperToView(sFPos p) const override { return p; }
    sFPos viewToPaper(sFPos p) const override { return p; }
    void xorLine(sPos, sPos, uint32_t) override {}
    void xorRect(const sRect&, uint32_t) override {}
    void xorEllipse(const sRect&, uint32_t) override {}
    void setTransDat(float, float) override {}
    void setTransScale(float, float) override {}
    void setTransAngle(float) override {}
    void updateOptionView() override {}
    void updateAnts() override {}
    void layerChanged(const sBox&) override {}
    void recordFreeTransform(int32_t, const std::array<sFPos, 4>&, bool) override {}
};

bool transformOurs(CLayerData& layer) {
    QuietWindow wnd;
    TSelectTransform tr(&wnd);
    if (!tr.createFreeTransform(&layer, nullptr) || !tr.setTransImage()) return false;
    tr.changeTransformParam(kTransRotate, 0, 0, float(kAngleDeg * 3.14159265358979323846 / 180.0));
    tr.transformApply(false);
    return true;
}

void runOurs(benchmark::State& state) {
    const CLayerData& base = pristineLayer();  // made outside the timing
    CLayerData layer(0, false);
    if (!layer.createLayer(base)) {
        state.SkipWithError("the layer could not be made");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        layer.copy(base);
        state.ResumeTiming();
        if (!transformOurs(layer)) {
            state.SkipWithError("the transform failed");
            return;
        }
        benchmark::ClobberMemory();
    }
    benchcmp::setMegapixelRate(state, double(kSide) * kSide);
}

// The turned image's pixels and the state of its blocks (committed, fill colour), the result
// the 1-thread and the N-thread turns are compared by.
std::vector<uint32_t> turnedState(const CBlockVMTC& img) {
    std::vector<uint32_t> out;
    out.reserve(size_t(img.width()) * img.height() + 2 * size_t(img.getBlockCount()));
    for (int32_t y = 0; y < img.height(); ++y)
        for (int32_t x = 0; x < img.width(); ++x) out.push_back(img.getColor(x, y));
    const sSize rep = img.getRepSize();
    for (int32_t by = 0; by < rep.y; ++by) {
        for (int32_t bx = 0; bx < rep.x; ++bx) {
            const SBlockPack* p = img.getBlockPack(bx, by);
            out.push_back(p->commit);
            out.push_back(p->bgCol.word());
        }
    }
    return out;
}

// One canvas turn of the pristine layer's image into a new image, as the document turns each
// layer.
std::unique_ptr<CBlockVMTC> turnOurs() {
    const CBlockVMTC& src = *pristineLayer().imageTC;
    auto turned = std::make_unique<CBlockVMTC>(kSide, kSide);
    if (!turned->isEnable() || !src.rot90(sPos{0, 0}, *turned, true)) return nullptr;
    return turned;
}

// The turn on one thread, made once: what every row's turn must give.
const std::vector<uint32_t>* turnOnOneThread() {
    static const std::unique_ptr<std::vector<uint32_t>> state = [] {
        const int32_t threads = parallelThreads();
        setParallelThreads(1);
        const std::unique_ptr<CBlockVMTC> turned = turnOurs();
        setParallelThreads(threads);
        return turned ? std::make_unique<std::vector<uint32_t>>(turnedState(*turned)) : nullptr;
    }();
    return state.get();
}

// The timing holds the making of the new image and the turn; the previous result is let go
// outside it (libvips' output is made once and reused).
void runTurnOurs(benchmark::State& state) {
    pristineLayer();  // made outside the timing
    const std::vector<uint32_t>* want = turnOnOneThread();
    if (want == nullptr) {
        state.SkipWithError("the turn failed");
        return;
    }
    std::unique_ptr<CBlockVMTC> turned;
    for (auto _ : state) {
        state.PauseTiming();
        turned.reset();
        state.ResumeTiming();
        turned = turnOurs();
        if (!turned) {
            state.SkipWithError("the turn failed");
            return;
        }
        benchmark::DoNotOptimize(turned.get());
        benchmark::ClobberMemory();
    }
    if (turnedState(*turned) != *want) {
        state.SkipWithError("the turn differs from the turn on one thread");
        return;
    }
    benchcmp::setMegapixelRate(state, double(kSide) * kSide);
}

#if PV_BENCH_WITH_VIPS

bool vipsTurn90(uint8_t* out) {
    VipsImage* in = benchvips::wrap(source().m_pBuffer, kSide, kSide);
    if (in == nullptr) return false;
    VipsImage* turned = nullptr;
    const int rc = vips_rot(in, &turned, VIPS_ANGLE_D90, nullptr);
    g_object_unref(in);
    if (rc != 0) {
        if (turned != nullptr) g_object_unref(turned);
        return false;
    }
    return benchvips::writeInto(turned, out, kSide, kSide);
}

// The output is cleared outside the timing before every run, so that each run writes every
// pixel anew.
void runTurnVips(benchmark::State& state, int threads) {
    if (!benchvips::start(state, "bench_transform")) return;
    source();  // made outside the timing
    vips_concurrency_set(threads);
    std::vector<uint8_t> out(size_t(kSide) * kSide * 4);
    for (auto _ : state) {
        state.PauseTiming();
        std::fill(out.begin(), out.end(), uint8_t(0));
        state.ResumeTiming();
        if (!vipsTurn90(out.data())) {
            state.SkipWithError("libvips failed");
            return;
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    benchcmp::setMegapixelRate(state, double(kSide) * kSide);
}

enum class VipsOp { Rotate, Affine };

bool vipsTurn(VipsOp op, uint8_t* out) {
    VipsImage* in = benchvips::wrap(source().m_pBuffer, kSide, kSide);
    if (in == nullptr) return false;
    VipsImage* turned = nullptr;
    int rc = 0;
    if (op == VipsOp::Rotate) {
        VipsImage* rot = nullptr;
        rc = vips_rotate(in, &rot, kAngleDeg, nullptr);
        if (rc == 0 && rot != nullptr) {
            rc = vips_crop(rot, &turned, (rot->Xsize - kSide) / 2, (rot->Ysize - kSide) / 2, kSide,
                           kSide, nullptr);
            g_object_unref(rot);
        }
    } else {
        const double a = kAngleDeg * 3.14159265358979323846 / 180.0;
        const double c = std::cos(a), s = std::sin(a);
        // The input centre lands at (c x 2048 - s x 2048, s x 2048 + c x 2048).
        const double cx = c * 2048 - s * 2048, cy = s * 2048 + c * 2048;
        VipsArrayInt* area = vips_array_int_newv(4, int(std::lround(cx - 2048)),
                                                 int(std::lround(cy - 2048)), kSide, kSide);
        rc = vips_affine(in, &turned, c, -s, s, c, "oarea", area, nullptr);
        vips_area_unref(VIPS_AREA(area));
    }
    g_object_unref(in);
    if (rc != 0) {
        if (turned != nullptr) g_object_unref(turned);
        return false;
    }
    return benchvips::writeInto(turned, out, kSide, kSide);
}

void runVips(benchmark::State& state, VipsOp op, int threads) {
    if (!benchvips::start(state, "bench_transform")) return;
    source();  // made outside the timing
    if (benchvips::timeRuns(state, threads, size_t(kSide) * kSide * 4,
                            [op](uint8_t* out) { return vipsTurn(op, out); }))
        benchcmp::setMegapixelRate(state, double(kSide) * kSide);
}

#endif

void addRows() {
    using namespace benchcmp;
    const std::string base = "Rotate30/";
    addOneAndAllThreadRows(base + "ours", "ours", [](benchmark::State& s) { runOurs(s); });
#if PV_BENCH_WITH_VIPS
    for (const int32_t t : threadCounts()) {
        addThreadRow(base + "vips_rotate", t,
                     [t](benchmark::State& s) { runVips(s, VipsOp::Rotate, t); });
        addThreadRow(base + "vips_affine", t,
                     [t](benchmark::State& s) { runVips(s, VipsOp::Affine, t); });
        for (const char* peer : {"vips_rotate", "vips_affine"})
            compare(threadsLabel(t) + " vs " + peer, withThreads(base + "ours", t),
                    withThreads(base + peer, t), 0,
                    "ours: lift and area-averaged apply; libvips: bilinear, into a preallocated "
                    "output");
    }
#endif
    // The turn's rows run at least kTurnMinTime seconds each, for a stable figure.
    const std::string turn = "CanvasTurn90/";
    for (const int32_t t : threadCounts())
        addThreadRow(turn + "ours", t, [](benchmark::State& s) {
            runTurnOurs(s);
        })->MinTime(kTurnMinTime);
    if (allThreads() > 1)
        compare("canvas turn, all threads vs one", withThreads(turn + "ours", allThreads()),
                withThreads(turn + "ours", 1));
#if PV_BENCH_WITH_VIPS
    for (const int32_t t : threadCounts()) {
        addThreadRow(turn + "vips_rot", t, [t](benchmark::State& s) {
            runTurnVips(s, t);
        })->MinTime(kTurnMinTime);
        compare("canvas turn, " + threadsLabel(t) + " vs vips_rot", withThreads(turn + "ours", t),
                withThreads(turn + "vips_rot", t), 1.0,
                "ours: a layer image turned into a new one; libvips: vips_rot into a preallocated "
                "output");
    }
#endif
}

}  // namespace

int main(int argc, char** argv) {
    return benchcmp::benchMain(argc, argv, addRows);
}
