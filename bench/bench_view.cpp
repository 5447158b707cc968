// Refreshing the view of a document: a 4096 x 4096 document of kLayers normal layers of varied
// opacities shown in a 2000 x 2000 window.  One refresh composes the part of the paper the
// window shows into the composed image (the box's update, with the zoom caches carried along
// where the zoom reads them) and builds the window image from it, as the document does when
// the view is redrawn after an edit or a scroll: at zoom 1, 1/2 and 1/8, upright and turned by
// 30 degrees; every row on several threads first makes the window image (or, for the
// composition alone, the composed image) on 1 thread and on its threads and fails when they
// differ.  Each row gives the milliseconds of one refresh and the layer pixels composed per
// second (the box's pixels times the layers).  The goal is a full refresh at zoom 1 in under
// 16 ms.
//
// Beside it, pixman (PIXMAN_OP_OVER with a solid mask of each layer's opacity, on a8r8g8b8
// images over the same buffers) composes the same layers over the same box onto the same
// canvas, on one thread and on all threads (pieces of rows through our parallel loop, an image
// set of its own per piece); the table gives pixman's time over the time of our composition of
// that box.
//
// The layers' pixels are tiles of 64 x 64 that are opaque or of varying alpha (1..254), their
// colour never above their alpha, so that pixman (which takes them as premultiplied) reads the
// same valid pixels as we do.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/benchcompare.h"
#include "bench/benchthreads.h"
#include "document/layers/layerdata.h"
#include "document/layers/layermngr.h"
#include "document/view/viewcompose.h"
#include "document/view/viewrotate.h"
#include "document/view/viewstate.h"
#include "document/view/zoomcache.h"
#include "foundation/geometry.h"
#include "foundation/layermode.h"
#include "foundation/parallel.h"
#include "foundation/scaleimage.h"
#include "foundation/tmtc.h"

#if __has_include(<pixman.h>)
#include <pixman.h>
#define PV_BENCH_PIXMAN 1
#endif

namespace {

constexpr int32_t kSide = 4096;
constexpr int32_t kWindow = 2000;
constexpr int32_t kLayers = 8;
constexpr uint8_t kOpacities[kLayers] = {255, 230, 200, 180, 160, 140, 120, 100};

uint32_t mix32(uint32_t v) {
    v ^= v >> 15;
    v *= 0x2C1B3C6Du;
    v ^= v >> 12;
    v *= 0x297A2D39u;
    v ^= v >> 15;
    return v;
}

// Pixel (x, y) of layer k: opaque in half of the tiles, else of alpha 1..254.
uint32_t layerPixel(int32_t k, int32_t x, int32_t y) {
    const uint32_t tile = mix32(uint32_t(k) * 7919u + uint32_t(y >> 6) * 131u + uint32_t(x >> 6));
    const uint32_t h = mix32(uint32_t(k) << 24 ^ uint32_t(y) << 12 ^ uint32_t(x));
    const uint32_t a = (tile & 1) != 0 ? 255 : 1 + (h >> 24) % 254;
    uint32_t w = a << 24;
    for (int ch = 0; ch < 3; ++ch) w |= (((h >> (8 * ch)) & 0xFF) * a / 255) << (8 * ch);
    return w;
}

struct Document {
    std::vector<std::unique_ptr<TMTC>> flat;
    std::unique_ptr<CLayerMngr> layers = std::make_unique<CLayerMngr>(24);
    TMTC vram{kSide, kSide};
    TMTC clipTemp{kSide, kSide};
    TMTC rotation;
    TMTC mix;
    CScaleImageTMTC scaler;
    TZoomCacheList caches;
    bool ok = true;

    Document() {
        layers->setPaperSize(kSide, kSide);
        for (int32_t k = 0; k < kLayers && ok; ++k) {
            auto f = std::make_unique<TMTC>(kSide, kSide);
            ok = f->isEnable();
            if (!ok) break;
            parallelFor(0, kSide, rowGrain(kSide), [&](int32_t y0, int32_t y1) {
                for (int32_t y = y0; y < y1; ++y) {
                    uint32_t* row = reinterpret_cast<uint32_t*>(f->seek(0, y));
                    for (int32_t x = 0; x < kSide; ++x) row[x] = layerPixel(k, x, y);
                }
            });
            const int32_t idx = layers->addLayer(kSide, kSide, LM_STD, false, kOpacities[k], true);
            ok = idx == k && layers->getLayer(k)->imageTC->bltFrom(*f, 0, 0, 255);
            flat.push_back(std::move(f));
        }
        ok = ok && vram.isEnable() && clipTemp.isEnable() && resizeZoomCache(caches, kSide, kSide);
    }
};

Document* document() {
    static std::unique_ptr<Document> d;
    if (!d) d = std::make_unique<Document>();
    return d->ok ? d.get() : nullptr;
}

// The view at zoom 1 / den, turned by deg degrees, centred on the paper.
SPaperViewState viewAt(int32_t den, float deg) {
    SPaperViewState vs;
    vs.FDisplayFraction = TFraction{1, den};
    vs.m_paperSize = sSize{kSide, kSide};
    vs.clnSize = sSize{kWindow, kWindow};
    vs.viewCenter = sPos{kSide / 2, kSide / 2};
    // The degree is kept in (-360, 0].
    vs.m_degree = -deg;
    vs.m_vr = float(-double(deg) * M_PI / 180.0);
    vs.m_sin = std::sin(vs.m_vr);
    vs.m_cos = std::cos(vs.m_vr);
    // An unrotated view at zoom 1 shows the paper from this scroll position.
    vs.m_vx = kSide / 2 - kWindow / 2;
    vs.m_vy = kSide / 2 - kWindow / 2;
    return vs;
}

// The paper box the window shows: the window's turned rectangle scaled back to the paper,
// around the view centre, clipped to the paper.
sBox shownBox(const SPaperViewState& vs) {
    const double s = fractionToFloat(vs.FDisplayFraction);
    const double c = std::fabs(double(vs.m_cos)), n = std::fabs(double(vs.m_sin));
    const double hw = (kWindow / 2.0 * c + kWindow / 2.0 * n) / s;
    const double hh = (kWindow / 2.0 * n + kWindow / 2.0 * c) / s;
    sRect r{int32_t(std::floor(vs.viewCenter.X - hw)), int32_t(std::floor(vs.viewCenter.Y - hh)),
            int32_t(std::ceil(vs.viewCenter.X + hw)), int32_t(std::ceil(vs.viewCenter.Y + hh))};
    clipRectToSize(r, kSide, kSide);
    return rectToBox(r);
}

void setRate(benchmark::State& state, const sBox& box) {
    const double px = double(box.w) * box.h * kLayers;
    benchcmp::setMegapixelRate(state, px);
    state.counters["box_w"] = box.w;
}

// One refresh: the shown box composed, the caches carried along when the zoom reads them, and
// the window image built (at zoom 1 upright: the box copied into the window image, as the
// window's plain copy of the composed image does).
void refresh(Document& d, const SPaperViewState& vs, const sBox& box) {
    composeVRAM(d.vram, d.clipTemp, *d.layers, box, vs);
    if (NeedZoomCache(vs.FDisplayFraction)) updateZoomCache(d.caches, d.vram, box, vs);
    SPaperViewImages img{d.vram, d.rotation, d.mix, d.scaler, d.caches};
    if (isZoomSimple(vs) && vs.m_vr == 0.0f) {
        if (d.rotation.m_dwWidth != kWindow) d.rotation.Resize(kWindow, kWindow);
        sBox dst;
        if (viewSTDDestBox(vs, box, dst)) d.rotation.copyArea(d.vram, dst._pos(), box);
    } else {
        makeRotVRAM2(img, vs);
    }
}

void runRefresh(benchmark::State& state, int32_t den, float deg) {
    Document* d = document();
    if (d == nullptr) {
        state.SkipWithError("the document could not be made");
        return;
    }
    const SPaperViewState vs = viewAt(den, deg);
    const sBox box = shownBox(vs);
    if (!benchcmp::sameAtOneAndNThreads(state, "the window image", [&] {
            d->rotation.PixelFill(0);
            refresh(*d, vs, box);
            return benchcmp::pixelsOf(d->rotation);
        }))
        return;
    for (auto _ : state) {
        refresh(*d, vs, box);
        benchmark::DoNotOptimize(d->rotation.m_pBuffer);
        benchmark::ClobberMemory();
    }
    setRate(state, box);
}

// Our composition of the box alone.
void runCompose(benchmark::State& state) {
    Document* d = document();
    if (d == nullptr) {
        state.SkipWithError("the document could not be made");
        return;
    }
    const SPaperViewState vs = viewAt(1, 0);
    const sBox box = shownBox(vs);
    if (!benchcmp::sameAtOneAndNThreads(state, "the composed image", [&] {
            d->vram.PixelFill(0);
            composeVRAM(d->vram, d->clipTemp, *d->layers, box, vs);
            return benchcmp::pixelsOf(d->vram);
        }))
        return;
    for (auto _ : state) {
        composeVRAM(d->vram, d->clipTemp, *d->layers, box, vs);
        benchmark::DoNotOptimize(d->vram.m_pBuffer);
        benchmark::ClobberMemory();
    }
    setRate(state, box);
}

#if PV_BENCH_PIXMAN

// pixman over the rows [y0, y1) of the box: the canvas, then every layer OVER at its opacity.
void pixmanRows(Document& d, const sBox& box, int32_t y0, int32_t y1) {
    pixman_image_t* dst = pixman_image_create_bits(
        PIXMAN_a8r8g8b8, kSide, kSide, reinterpret_cast<uint32_t*>(d.vram.seek(0, 0)), kSide * 4);
    const pixman_color_t canvas{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    pixman_image_t* fill = pixman_image_create_solid_fill(&canvas);
    pixman_image_composite32(PIXMAN_OP_SRC, fill, nullptr, dst, 0, 0, 0, 0, box.x, y0, box.w,
                             y1 - y0);
    pixman_image_unref(fill);
    for (int32_t k = 0; k < kLayers; ++k) {
        pixman_image_t* src = pixman_image_create_bits(
            PIXMAN_a8r8g8b8, kSide, kSide,
            reinterpret_cast<uint32_t*>(d.flat[size_t(k)]->seek(0, 0)), kSide * 4);
        const pixman_color_t op{0, 0, 0, uint16_t(kOpacities[k] * 257)};
        pixman_image_t* mask = pixman_image_create_solid_fill(&op);
        pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, box.x, y0, 0, 0, box.x, y0, box.w,
                                 y1 - y0);
        pixman_image_unref(mask);
        pixman_image_unref(src);
    }
    pixman_image_unref(dst);
}

void runPixman(benchmark::State& state) {
    Document* d = document();
    if (d == nullptr) {
        state.SkipWithError("the document could not be made");
        return;
    }
    const sBox box = shownBox(viewAt(1, 0));
    for (auto _ : state) {
        parallelFor(box.y, box.y + box.h, rowGrain(box.w),
                    [&](int32_t y0, int32_t y1) { pixmanRows(*d, box, y0, y1); });
        benchmark::DoNotOptimize(d->vram.m_pBuffer);
        benchmark::ClobberMemory();
    }
    setRate(state, box);
}

#endif

void addRows() {
    using namespace benchcmp;
    const int32_t all = allThreads();
    for (const int32_t den : {1, 2, 8}) {
        for (const float deg : {0.0f, 30.0f}) {
            const std::string name = "Refresh/zoom:1/" + std::to_string(den) +
                                     "/rot:" + std::to_string(int(deg)) + "/ours";
            addThreadRow(name, all, [den, deg](benchmark::State& s) { runRefresh(s, den, deg); });
        }
    }
    for (const int32_t t : threadCounts()) {
        const std::string ours = withThreads("Compose/zoom:1/ours", t);
        addThreadRow("Compose/zoom:1/ours", t, runCompose);
#if PV_BENCH_PIXMAN
        const std::string peer = withThreads("Compose/zoom:1/pixman_over", t);
        addThreadRow("Compose/zoom:1/pixman_over", t, runPixman);
        compare(std::string("8 normal layers, 2000 x 2000 box, ") + threadsLabel(t), ours, peer,
                1.0, "the view box composed: ours vs PIXMAN_OP_OVER");
#endif
    }
}

}  // namespace

int main(int argc, char** argv) {
    return benchcmp::benchMain(argc, argv, addRows);
}
