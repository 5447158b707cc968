// A freehand stroke of 1000 samples at pen radius 8 and 64 on a 640 x 480 document at level 5:
// from the mouse events to the repainted document window (the press, 998 moves and the
// release sent to the widget of a main window on the offscreen platform), against the same
// samples handed to the document's stroke entries alone (a document without a window).  The
// ratio shows what the input dispatch, the view refreshes and the window's paints add to the
// engine's stroke.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/benchcompare.h"
#include "bench/benchqtapp.h"
#include "document/paper.h"
#include "document/paperheadless.h"
#include "document/pen/flowimage.h"
#include "document/pen/penrender5.h"
#include "filters/selectowner.h"
#include "paint/penparam.h"
#include "paint/stroke.h"
#include "palette/toolformstate.h"
#include "shell/drawwindowcore.h"
#include "shell/qt/drawwindow.h"
#include "shell/qt/mainform.h"

namespace {

constexpr int32_t kW = 640;
constexpr int32_t kH = 480;
// One press, 998 moves and one release make up the 1000 samples; both runs report their item rate
// from this count.
constexpr int kSamples = 1000;

// Three turns of an ellipse around the paper's centre, about 3.8 pixels a sample, in whole
// paper pixels.
const std::vector<sPos>& path() {
    // X runs from 120 to 520 and Y from 90 to 390, so even a tip of radius 64 stays inside the 640
    // x 480 paper. The first sample is (520, 240), and the last stops one step short of closing
    // the third turn.
    static const std::vector<sPos> p = [] {
        std::vector<sPos> v;
        for (int i = 0; i < kSamples; ++i) {
            const double t = 3.0 * 2.0 * 3.14159265358979 * i / kSamples;
            v.push_back(sPos{int32_t(std::lround(320 + 200 * std::cos(t))),
                             int32_t(std::lround(240 + 150 * std::sin(t)))});
        }
        return v;
    }();
    return p;
}

// A null window marks a setup that failed part way; windowed() turns that into a null result.
struct SWindowed {
    std::unique_ptr<TMainForm> form;
    TDrawWindow* window = nullptr;
    sPos offset;  // client point of paper point (0, 0)
};

// Made on the first call and kept for the rest of the program, so both window rows draw on the
// same document. A failed setup is kept too: later calls return null without trying again.
SWindowed* windowed() {
    static SWindowed* w = [] {
        benchQtApp();
        auto* s = new SWindowed;
        s->form = std::make_unique<TMainForm>();
        s->form->resize(1280, 1000);
        s->form->show();
        // Handles the events pending from show() before the document is created. The same is done
        // after the creation and after the zoom reset, so that the offset is measured on a view
        // that has settled.
        QCoreApplication::processEvents();
        if (!s->form->core().createDocument(kW, kH, "bench", false, 72)) return s;
        QCoreApplication::processEvents();
        s->window = s->form->activeDrawWindow();
        if (s->window == nullptr) return s;
        s->window->core().view().ZoomReset(false);
        QCoreApplication::processEvents();
        // Paper point (0, 0) is mapped once and rounded to whole client pixels. The runs add only
        // this offset to a sample, with no scaling, so it holds only while the view shows one
        // paper pixel per client pixel and is neither scrolled nor zoomed.
        sFPos o{0, 0};
        s->window->core().paper().convToViewPos(o);
        s->offset = sPos{int32_t(std::lround(o.x)), int32_t(std::lround(o.y))};
        return s;
    }();
    return w->window != nullptr ? w : nullptr;
}

struct SEngine {
    SEngine() : render5(&pen) {
        app.penState = &pen;
        app.render5 = &render5;
        doc = std::make_unique<TPaper>(&owner, &app);
        // The owner is handed to the document's constructor first and gets its pointer back to the
        // document only here, once the document exists.
        owner.doc = doc.get();
        flow = std::make_unique<TFlowImage>(doc.get());
        owner.flow = flow.get();
        // The paint mode is started only if the document was created; ok is false if either step
        // fails.
        ok = doc->EventEditCreate("bench", flow.get(), kW, kH, 72, false, false) &&
             doc->startPaintModePV5();
    }
    // The owner's raw pointers are cleared before the objects they point to go away, and the flow
    // image, which was built on the document, is released before it.
    ~SEngine() {
        owner.flow = nullptr;
        owner.doc = nullptr;
        flow.reset();
        doc.reset();
    }
    TStroke pen{0};
    CPenRender5 render5;
    CHeadlessSelectOwner owner;
    CHeadlessMainWindow app;
    std::unique_ptr<TPaper> doc;
    std::unique_ptr<TFlowImage> flow;
    bool ok = false;
};

// One engine serves both radii; each run sets its own radius before it draws. A failed setup gives
// null on every call.
SEngine* engine() {
    static SEngine* e = new SEngine;
    return e->ok ? e : nullptr;
}

// The level-5 renderer's round tip made of radius r.
bool setRadius(IStrokeRender5* render, float r) {
    // The main window hands out the renderer by its interface, while the parameter calls are made
    // on the concrete class; another renderer type, or a null pointer, gives false here.
    auto* pr = dynamic_cast<CPenRender5*>(render);
    if (pr == nullptr) return false;
    SPenParam prm;
    // The current parameters are read first and only then given the new radius, so the change
    // starts from the renderer's present settings and not from defaults.
    pr->getPenParam(prm);
    penParamSetRadius(prm, r);
    pr->changePenParam(&prm);
    // Reading the radius back catches a value that was not taken as given. The exact comparison
    // works because 8 and 64 have exact float values.
    return pr->getRadius() == r;
}

// The held buttons are the state after the event, as Qt defines it: the press includes the left
// button, the release does not, and a move names no button of its own but still holds the left
// one.
void send(TDrawWindow& w, QEvent::Type type, const sPos& p, Qt::MouseButton button,
          Qt::MouseButtons held) {
    const QPointF at(p.X, p.Y);
    QMouseEvent e(type, at, QPointF(w.mapToGlobal(at.toPoint())), button, held, Qt::NoModifier);
    // sendEvent calls the widget's handler directly and returns when it is done, so the handling
    // falls inside the timed loop and the event can live on the stack.
    QCoreApplication::sendEvent(&w, &e);
}

void runWindow(benchmark::State& state, float radius) {
    SWindowed* w = windowed();
    if (w == nullptr) {
        state.SkipWithError("the document window could not be made");
        return;
    }
    if (!setRadius(w->form->core().FPenRender5(), radius)) {
        state.SkipWithError("the radius could not be set");
        return;
    }
    const auto client = [w](const sPos& p) { return sPos{p.X + w->offset.X, p.Y + w->offset.Y}; };
    const std::vector<sPos>& pts = path();
    // The window outlives a single run and its paint count goes on from earlier ones, so only the
    // difference belongs to this run.
    const int paintsBefore = w->window->paintsDone();
    for (auto _ : state) {
        send(*w->window, QEvent::MouseButtonPress, client(pts.front()), Qt::LeftButton,
             Qt::LeftButton);
        // The bounds leave out the first and the last sample, which go with the press and the
        // release: i runs from 1 to 998.
        for (size_t i = 1; i + 1 < pts.size(); ++i)
            send(*w->window, QEvent::MouseMove, client(pts[i]), Qt::NoButton, Qt::LeftButton);
        send(*w->window, QEvent::MouseButtonRelease, client(pts.back()), Qt::LeftButton,
             Qt::NoButton);
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
    // The paints of the whole run are divided by its strokes; the lower bound of 1 keeps the
    // divisor from being zero.
    state.counters["paints_per_stroke"] = double(w->window->paintsDone() - paintsBefore) /
                                          double(std::max<int64_t>(1, state.iterations()));
}

// Takes the same path at the same radii as runWindow, but in paper coordinates, without the client
// offset. Pressure is 1 up to the release.
void runEngine(benchmark::State& state, float radius) {
    SEngine* e = engine();
    if (e == nullptr) {
        state.SkipWithError("the document could not be made");
        return;
    }
    if (!setRadius(&e->render5, radius)) {
        state.SkipWithError("the radius could not be set");
        return;
    }
    const std::vector<sPos>& pts = path();
    TPaper& p = *e->doc;
    TFlowImage& f = *e->flow;
    for (auto _ : state) {
        // The target layer is set again before each stroke begins. The layer is not cleared
        // between iterations, so later strokes go over the earlier ones.
        e->pen.SetDrawLayer(p.ActiveLayer());
        p.eventStrokeBegin5(f, e->pen, float(pts[0].X), float(pts[0].Y), 1.0f, true);
        for (size_t i = 1; i + 1 < pts.size(); ++i)
            p.eventStrokeAdd5(f, e->pen, float(pts[i].X), float(pts[i].Y), 1.0f, nullptr, true);
        // The release: a last sample at pressure 0, then the end.
        p.eventStrokeAdd5(f, e->pen, float(pts.back().X), float(pts.back().Y), 0.0f, nullptr, true);
        // The box is handed to the stroke's end and then to the preview refresh, so the refresh
        // has to come after the end.
        sBox box;
        p.eventStrokeEnd5(f, e->pen, nullptr, box, true);
        p.PreviewRefresh(false, e->pen.getDrawLayer(), box);
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}

// The names given to compare must match those given to addRow exactly, since they are how a
// comparison refers to its two rows.
void addRows() {
    using namespace benchcmp;
    addRow("StrokeInput/r8/window", [](benchmark::State& s) { runWindow(s, 8); });
    addRow("StrokeInput/r8/engine", [](benchmark::State& s) { runEngine(s, 8); });
    addRow("StrokeInput/r64/window", [](benchmark::State& s) { runWindow(s, 64); });
    addRow("StrokeInput/r64/engine", [](benchmark::State& s) { runEngine(s, 64); });
    compare("a stroke of 1000 samples at radius 8", "StrokeInput/r8/window",
            "StrokeInput/r8/engine", 0, "mouse events to the repainted window vs the engine");
    compare("a stroke of 1000 samples at radius 64", "StrokeInput/r64/window",
            "StrokeInput/r64/engine", 0, "mouse events to the repainted window vs the engine");
}

}  // namespace

// The rows are registered by the function handed to benchMain, not by static BENCHMARK macros.
int main(int argc, char** argv) {
    return benchcmp::benchMain(argc, argv, addRows);
}
