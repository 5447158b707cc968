// The view cache of a layer drag: a 1920 x 1080 view of a 4000 x 4000 document of 8 layers
// repainted while the top layer is dragged, through the cache (the 7 layers below composed once
// at the start of the drag) against the whole recomposition of the view's box.  Before the rows
// run, both ways compose the same box and must give the same bytes.
//
// Rows: "repaint", the window's refresh of the box (the composed image, its zoom caches and the
// back buffer); "compose", the composition of the box alone.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/benchcompare.h"
#include "document/layers/layerdata.h"
#include "document/layers/layermngr.h"
#include "document/paper.h"
#include "document/paperheadless.h"
#include "foundation/tmtc.h"
#include "palette/toolformstate.h"
#include "platform/tickclock.h"
#include "shell/drawwindowcore.h"
#include "tests/shell/drawwindowfakes.h"

namespace {

constexpr int32_t kSide = 4000;
constexpr int32_t kViewW = 1920;
constexpr int32_t kViewH = 1080;
// Each layer holds content over this area about the paper's centre (the view and more).
constexpr int32_t kContentW = 2560;
constexpr int32_t kContentH = 1440;

struct SLayerSpec {
    TLayerMode mode;
    uint8_t trans;
};
// From the bottom; the last is the one dragged.
constexpr SLayerSpec kLayers[8] = {{LM_STD, 255}, {LM_MUL, 255}, {LM_SCR, 200},   {LM_OVLY, 255},
                                   {LM_STD, 160}, {LM_DIF, 128}, {LM_LIGHT, 255}, {LM_STD, 180}};

// Content salt: colour stripes and discs of varying alpha, with transparent gaps.
void paintContent(TMTC& img, uint32_t salt) {
    for (int32_t y = 0; y < img.m_dwHeight; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(img.seek(0, y));
        for (int32_t x = 0; x < img.m_dwWidth; ++x) {
            const uint32_t u = uint32_t(x) * (salt + 3) + uint32_t(y) * (2 * salt + 1);
            const uint32_t a = ((x / 97 + y / 61 + int32_t(salt)) % 5 == 0) ? 0 : 0x40 + (u & 0xBF);
            row[x] = a << 24 | (u * 2654435761u >> 8 & 0x00FFFFFFu);
        }
    }
}

struct SEngine {
    CHeadlessMainWindow main;
    CToolFormState palette;
    CNotingWindowShell shell;
    std::unique_ptr<CDrawWindowCore> core;
    sBox view;
    bool ok = false;
    bool same = false;
};

bool makeDocument(SEngine& e) {
    CDrawWindowCore& core = *e.core;
    TPaper& p = core.paper();
    if (!core.resize(sSize{kViewW, kViewH})) return false;
    if (!p.EventEditCreate("bench", &core.flow(), kSide, kSide, 72, false, false)) return false;
    CLayerMngr& lm = *p.layerMngr();
    TMTC content(kContentW, kContentH);
    for (int32_t i = 0; i < 8; ++i) {
        const int32_t idx =
            i == 0 ? 0 : lm.addLayer(kSide, kSide, kLayers[i].mode, false, kLayers[i].trans, true);
        if (idx != i) return false;
        CLayerData& ld = *lm.getLayer(idx);
        ld.mode = kLayers[i].mode;
        ld.trans = kLayers[i].trans;
        paintContent(content, uint32_t(i));
        if (!p.bltToLayer(idx, content, (kSide - kContentW) / 2, (kSide - kContentH) / 2, 255))
            return false;
    }
    lm.setCurIndex(7);
    core.afterLoadFile();
    core.view().changeZoom(1, 1, false, sPos{kSide / 2, kSide / 2});
    const sRect& r = core.view().viewRect();
    e.view = sBox{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
    return e.view.w > 0 && e.view.h > 0;
}

// The view's box of the composed image.
std::vector<uint32_t> viewPixels(const SEngine& e) {
    const TTC& v = *e.core->paper().viewImage();
    std::vector<uint32_t> out;
    out.reserve(size_t(e.view.w) * size_t(e.view.h));
    for (int32_t y = e.view.y; y < e.view.y + e.view.h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(v.seek(e.view.x, y));
        out.insert(out.end(), row, row + e.view.w);
    }
    return out;
}

// The top layer moved by one pixel, forth and back, as a drag moves it.
void dragStep(SEngine& e, bool& forth) {
    e.core->paper().getLayerData(7)->viewPos.X += forth ? 1 : -1;
    forth = !forth;
}

// Both ways compose the view's box after a drag step to the same bytes.
bool sameBytes(SEngine& e) {
    if (!e.core->buildViewCache()) return false;
    bool forth = true;
    dragStep(e, forth);
    e.core->paper().viewImage()->fillAll(0x5A3C1E7Fu);
    if (!e.core->drawFromViewCache(e.view)) return false;
    const std::vector<uint32_t> cached = viewPixels(e);
    e.core->paper().viewImage()->fillAll(0x5A3C1E7Fu);
    e.core->paper().UpdateVRAMPart(e.view, true, false);
    const bool same = viewPixels(e) == cached;
    dragStep(e, forth);
    e.core->clearViewCache();
    return same;
}

SEngine* engine() {
    static SEngine* e = [] {
        auto* s = new SEngine;
        s->core = std::make_unique<CDrawWindowCore>(&s->main, &s->palette, s->shell,
                                                    platform::tickClock());
        s->ok = makeDocument(*s);
        s->same = s->ok && sameBytes(*s);
        std::printf("view cache check: %s\n",
                    !s->ok    ? "the document could not be made"
                    : s->same ? "the cache and the whole recomposition give the same bytes"
                              : "MISMATCH: the cache and the whole recomposition differ");
        return s;
    }();
    return e;
}

// One row: the drag repainted through the cache (built at the start, as a drag builds it) or
// with the cache empty; repaint: the window's refresh, else the composition alone.
void runDrag(benchmark::State& state, bool cache, bool repaint) {
    SEngine* e = engine();
    if (!e->ok || !e->same) {
        state.SkipWithError(e->ok ? "the two ways differ" : "the document could not be made");
        return;
    }
    CDrawWindowCore& core = *e->core;
    if (cache) {
        if (!core.buildViewCache()) {
            state.SkipWithError("nothing to cache");
            return;
        }
    } else {
        core.clearViewCache();
    }
    bool forth = true;
    for (auto _ : state) {
        e->shell.rects.clear();
        dragStep(*e, forth);
        if (repaint) {
            core.UpdateAllPartWithVramCache(e->view);
        } else if (cache) {
            core.drawFromViewCache(e->view);
        } else {
            core.paper().UpdateVRAMPart(e->view, true, false);
        }
        benchmark::DoNotOptimize(core.paper().viewImage()->m_pBuffer);
    }
    if (!forth) dragStep(*e, forth);
    core.clearViewCache();
    benchcmp::setMegapixelRate(state, double(e->view.w) * e->view.h);
}

void addRows() {
    using namespace benchcmp;
    addRow("ViewCache/repaint/cache", [](benchmark::State& s) { runDrag(s, true, true); });
    addRow("ViewCache/repaint/full", [](benchmark::State& s) { runDrag(s, false, true); });
    addRow("ViewCache/compose/cache", [](benchmark::State& s) { runDrag(s, true, false); });
    addRow("ViewCache/compose/full", [](benchmark::State& s) { runDrag(s, false, false); });
    const char* note = "top layer of 8 dragged: the cache vs the whole recomposition";
    compare("1920 x 1080 view of 4000 x 4000, window refresh", "ViewCache/repaint/cache",
            "ViewCache/repaint/full", 0, note);
    compare("1920 x 1080 view of 4000 x 4000, composition", "ViewCache/compose/cache",
            "ViewCache/compose/full", 0, note);
}

}  // namespace

int main(int argc, char** argv) {
    return benchcmp::benchMain(argc, argv, addRows);
}
