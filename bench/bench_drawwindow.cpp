// The document window on the offscreen platform: a 1920 x 1080 view of a 4000 x 4000 document
// repainted after a scroll step and after a zoom step, against the same view composed by the
// engine alone (the window's core with no widget).  The ratio shows what the widget's paint
// (the back buffer wrapped without a copy and drawn) adds.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

#include "base/appprofile.h"
#include "bench/benchcompare.h"
#include "bench/benchqtapp.h"
#include "document/paper.h"
#include "document/paperheadless.h"
#include "document/pen/flowimage.h"
#include "foundation/tmtc.h"
#include "palette/toolformstate.h"
#include "platform/tickclock.h"
#include "shell/drawwindowcore.h"
#include "shell/qt/drawwindow.h"

namespace {

constexpr int32_t kSide = 4000;
constexpr int32_t kViewW = 1920;
constexpr int32_t kViewH = 1080;

// A shell that shows nothing: the engine's side alone.
class CSilentShell final : public IDrawWindowShell {
  public:
    void captionChanged() override {}
    void invalidateClient(const TRect*) override {}
    void paintNow() override {}
    bool isNormalWindow() const override { return true; }
    void formSizeCorrect(bool) override {}
    void scrollBarsChanged() override {}
    // Both questions get a no at once, so a run can't stall waiting for an answer.
    bool askYesNo(const std::string&) override { return false; }
    bool askOkCancel(const std::string&) override { return false; }
};

// The document: one layer of a colour ramp over the whole paper.
bool makeDocument(CDrawWindowCore& core) {
    TPaper& p = core.paper();
    if (!p.EventEditCreate("bench", &core.flow(), kSide, kSide, 72, false, false)) return false;
    TMTC ramp(kSide, kSide);
    for (int32_t y = 0; y < kSide; ++y) {
        // Each row's start is taken from seek, so nothing here assumes how far apart the rows lie
        // in memory.
        auto* row = reinterpret_cast<uint32_t*>(ramp.seek(0, y));
        // Opaque pixels whose three colour bytes wrap every 256 steps: x = 300, y = 5 gives 0x2C,
        // 0x05 and 0x31 (305 & 0xFF), so 0xFF2C0531.
        for (int32_t x = 0; x < kSide; ++x)
            row[x] = 0xFF000000u | uint32_t(x & 0xFF) << 16 | uint32_t(y & 0xFF) << 8 |
                     uint32_t((x + y) & 0xFF);
    }
    if (!p.bltToLayer(0, ramp, 0, 0, 255)) return false;
    core.afterLoadFile();
    return true;
}

// The window is given the addresses of main and palette, so they are declared before it and would
// be destroyed after it. ok stays false until the document is made.
struct SWindowed {
    CHeadlessMainWindow main;
    CToolFormState palette;
    std::unique_ptr<TDrawWindow> window;
    bool ok = false;
};

struct SEngine {
    CHeadlessMainWindow main;
    CToolFormState palette;
    CSilentShell shell;
    std::unique_ptr<CDrawWindowCore> core;
    bool ok = false;
};

SWindowed* windowed() {
    // Built on the first call and never deleted, so no window destructor runs while the program
    // exits.
    static SWindowed* w = [] {
        // Qt needs its application object before the first widget is made.
        benchQtApp();
        auto* s = new SWindowed;
        s->window = std::make_unique<TDrawWindow>(nullptr, &s->main, &s->palette);
        s->window->resize(kViewW, kViewH);
        s->window->show();
        // Delivers the events of showing and resizing before the document is made; the second call
        // does the same for events the document raised, so they don't fall into the first timed
        // step.
        QCoreApplication::processEvents();
        s->ok = makeDocument(s->window->core());
        QCoreApplication::processEvents();
        return s;
    }();
    // A failure is remembered: the static is set up once, so later calls return null without
    // trying again.
    return w->ok ? w : nullptr;
}

SEngine* engine() {
    static SEngine* e = [] {
        auto* s = new SEngine;
        s->core = std::make_unique<CDrawWindowCore>(&s->main, &s->palette, s->shell,
                                                    platform::tickClock());
        // With no widget to size it, the core is given the view size directly, and the document is
        // made only if that succeeds.
        s->ok = s->core->resize(sSize{kViewW, kViewH}) && makeDocument(*s->core);
        return s;
    }();
    return e->ok ? e : nullptr;
}

// One step: a page of the horizontal bar forth or back, or a zoom step in or out.
void step(TDrawWindowView& v, bool zoom, bool& forth) {
    if (zoom) {
        v.doZoom(forth);
    } else {
        // The bar works out the target for the page step, and the same position goes to the step
        // and to the closing scEndScroll.
        int32_t pos = v.scrollBar1().scrollTarget(forth ? scPageDown : scPageUp, 0);
        v.ScrollBar1Scroll(forth ? scPageDown : scPageUp, pos);
        v.ScrollBar1Scroll(scEndScroll, pos);
    }
    // Turning round each time keeps a long run from piling up against one end of the bar or of the
    // zoom.
    forth = !forth;
}

void runWindow(benchmark::State& state, bool zoom) {
    // Fetched before the loop, so the set-up isn't timed. The window is shared by the scroll and
    // zoom rows, and a run starts from the view the last one left.
    SWindowed* w = windowed();
    if (w == nullptr) {
        state.SkipWithError("the document could not be made");
        return;
    }
    bool forth = true;
    for (auto _ : state) {
        step(w->window->core().view(), zoom, forth);
        // repaint draws before it returns; update would only queue the paint, leaving it outside
        // the timed step.
        w->window->repaint();
    }
    // Items are view pixels, 2,073,600 a step; the 64-bit factor matters, as 1036 steps already
    // pass the 32-bit signed limit.
    state.SetItemsProcessed(state.iterations() * int64_t(kViewW) * kViewH);
    state.counters["client_w"] = w->window->core().clnSize().x;
    state.counters["client_h"] = w->window->core().clnSize().y;
}

void runEngine(benchmark::State& state, bool zoom) {
    SEngine* e = engine();
    if (e == nullptr) {
        state.SkipWithError("the document could not be made");
        return;
    }
    bool forth = true;
    for (auto _ : state) {
        step(e->core->view(), zoom, forth);
        // Only the buffer's pointer is taken, so no pixel copying is added to the engine's time.
        benchmark::DoNotOptimize(e->core->backBuffer().m_pBuffer);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kViewW) * kViewH);
    state.counters["client_w"] = e->core->clnSize().x;
    state.counters["client_h"] = e->core->clnSize().y;
}

void addRows() {
    using namespace benchcmp;
    addRow("DrawWindow/scroll/window", [](benchmark::State& s) { runWindow(s, false); });
    addRow("DrawWindow/scroll/engine", [](benchmark::State& s) { runEngine(s, false); });
    addRow("DrawWindow/zoom/window", [](benchmark::State& s) { runWindow(s, true); });
    addRow("DrawWindow/zoom/engine", [](benchmark::State& s) { runEngine(s, true); });
    // Rows are paired by name, so these strings must match the ones registered above.
    compare("1920 x 1080 view of 4000 x 4000, a page scroll", "DrawWindow/scroll/window",
            "DrawWindow/scroll/engine", 0, "window repaint vs the engine composing the view");
    compare("1920 x 1080 view of 4000 x 4000, a zoom step", "DrawWindow/zoom/window",
            "DrawWindow/zoom/engine", 0, "window repaint vs the engine composing the view");
}

}  // namespace

int main(int argc, char** argv) {
    return benchcmp::benchMain(argc, argv, addRows);
}
