// What one thin stroke costs a large document: a 12-pixel round pen drawn at level 5 along the
// diagonal of an 8000 x 8000 paper (one transparent layer), recorded with undo as a user's
// stroke is.  Printed before the stroke, after it, after its undo and after its redo: the
// layer's committed block bytes, the undo manager's bytes (both lists), and the process's
// resident memory (the grids of the layer and of the undo images included).  The goal is that
// the stroke adds under 8 MB of layer and undo together.
// The same stroke's figures the old way (the flow copied over the stroke's whole box, the undo
// keeping the box) are printed beside them, with the ratio.
//
// A tiled editor keeps the touched tiles only: about 8000 x sqrt(2) / 32 x 2 blocks of
// 32 x 32 pixels (4 KB each) for a 12-pixel line, a few MB.

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/benchpaintdoc.h"
#include "document/image/blockvmtc.h"
#include "document/layers/layerdata.h"
#include "document/undo/undomngrex.h"
#include "document/undorec/undomngr.h"

namespace {

constexpr int32_t kSide = 8000;
constexpr float kRadius = 6;
constexpr uint32_t kColour = 0x204080;
constexpr float kStep = 3.0f;
constexpr double kMB = 1024.0 * 1024.0;

// A headless document of kSide x kSide at level 5 with a round pen of radius kRadius.
class BenchDoc : public BenchPaintDoc {
  public:
    BenchDoc() : BenchPaintDoc(kRadius, kColour) {}

    // A diagonal from corner to corner (down to the right, or up to the right), a sample
    // every kStep pixels, pressure 1.
    void drawDiagonal(bool up = false) {
        pen.m_drawLayer = paper->ActiveLayer();
        const float a = 16.0f;
        const float b = float(kSide) - 16.0f;
        auto y = [&](float t) { return up ? float(kSide) - t : t; };
        paper->eventStrokeBegin5(*flow, pen, a, y(a), 1.0f, true);
        for (float t = a + kStep; t < b; t += kStep)
            paper->eventStrokeAdd5(*flow, pen, t, y(t), 1.0f, nullptr, true);
        paper->eventStrokeAdd5(*flow, pen, b, y(b), 0.0f, nullptr, true);
        sBox box;
        paper->eventStrokeEnd5(*flow, pen, nullptr, box, true);
    }

    uint64_t layerBytes() const {
        const CLayerData* ld = paper->getLayerData(paper->ActiveLayer());
        return ld != nullptr && ld->imageTC ? ld->imageTC->getImageDataBytes() : 0;
    }
    uint64_t undoBytes() const { return paper->undoMngrEx()->getUsedMemSize(); }
};

// The resident bytes of the process.
uint64_t residentBytes() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (f == nullptr) return 0;
    unsigned long long pages = 0;
    unsigned long long res = 0;
    const int n = std::fscanf(f, "%llu %llu", &pages, &res);
    std::fclose(f);
    return n == 2 ? res * uint64_t(sysconf(_SC_PAGESIZE)) : 0;
}

struct SFigures {
    uint64_t layer = 0;
    uint64_t undo = 0;
    uint64_t rss = 0;
};

SFigures figures(const BenchDoc& d) {
    return {d.layerBytes(), d.undoBytes(), residentBytes()};
}

void printRow(const char* what, const SFigures& f, const SFigures& base) {
    std::printf("%-22s layer %9.2f MB  undo %9.2f MB  together %9.2f MB  resident +%9.2f MB\n",
                what, double(f.layer) / kMB, double(f.undo) / kMB, double(f.layer + f.undo) / kMB,
                double(int64_t(f.rss) - int64_t(base.rss)) / kMB);
}

// The old way on the same stroke, in the same run: the flow (which still holds the stroke's
// pixels after its end) copied into an empty layer over the stroke's whole box, and the undo
// record of that box made, undone and its redo record kept.
struct SOldWay {
    sBox box;
    uint64_t layer = 0;
    uint64_t redo = 0;
    bool ok = false;
};

SOldWay oldWay(BenchDoc& d) {
    SOldWay w;
    const CUndoData* rec = d.paper->undoMngrEx()->getUndoList().getAt(0);
    if (rec == nullptr) return w;
    w.box = rec->getBox();
    const CBlockVMTC& ours = *d.paper->getLayerData(d.paper->ActiveLayer())->imageTC;
    CBlockVMTC before(kSide, kSide);
    CBlockVMTC after(kSide, kSide);
    sPos at{w.box.x, w.box.y};
    sBox from = w.box;
    after.bltFrom(d.flow->Image(), at, from, 255);
    w.layer = after.getImageDataBytes();
    // The same pixels as the layer the stroke left.
    w.ok = true;
    for (int32_t y = 0; y < kSide && w.ok; ++y)
        for (int32_t x = 0; x < kSide; ++x)
            if (after.getColor(x, y) != ours.getColor(x, y)) {
                w.ok = false;
                break;
            }
    CUndoMngr um(1, 1);
    sBox ub = w.box;
    sBox changed;
    if (!um.pushUndo(0, 0, before, ub) || !um.popUndo(after, changed)) w.ok = false;
    w.redo = um.getUsedMemSize();
    return w;
}

// The memory table: one stroke, its undo and its redo.
bool printMemory() {
    BenchDoc d;
    if (!d.create(kSide)) {
        std::printf("the %d x %d document could not be made\n", kSide, kSide);
        return false;
    }
    const SFigures base = figures(d);
    std::printf(
        "One %g-pixel diagonal stroke on a %d x %d paper (goal: the stroke adds under "
        "8 MB of layer and undo together)\n",
        double(2 * kRadius), kSide, kSide);
    printRow("before the stroke", base, base);
    d.drawDiagonal();
    const SFigures drawn = figures(d);
    printRow("after the stroke", drawn, base);
    const bool undone = d.undo();
    const SFigures undoneFig = figures(d);
    printRow("after its undo", undoneFig, base);
    const bool redone = d.redo();
    printRow("after its redo", figures(d), base);
    const double added = double(drawn.layer + drawn.undo - base.layer - base.undo) / kMB;
    std::printf("the stroke added %.2f MB of layer and undo (goal under 8 MB: %s)\n", added,
                added < 8.0 ? "met" : "not met");
    // A second stroke across the first: its step keeps the blocks it touched as they were
    // (empty, but where the two cross), not the first stroke's blocks inside its box.
    d.drawDiagonal(true);
    const SFigures crossed = figures(d);
    printRow("after a crossing one", crossed, base);
    std::printf("the crossing stroke added %.2f MB of layer and undo\n",
                double(crossed.layer + crossed.undo - drawn.layer - drawn.undo) / kMB);
    // The old way last, on a document of its own, so that its memory stays out of the
    // resident figures above.
    SOldWay old;
    {
        BenchDoc od;
        if (!od.create(kSide)) return false;
        od.drawDiagonal();
        old = oldWay(od);
    }
    if (!old.ok) {
        std::printf("the old way's copy of the whole box differs from the layer\n");
        return false;
    }
    std::printf(
        "the old way (the flow copied over the whole box %d x %d, the undo keeping the box): "
        "layer %.2f MB, undo after its undo %.2f MB\n",
        old.box.w, old.box.h, double(old.layer) / kMB, double(old.redo) / kMB);
    std::printf("ratio old / new: layer %.1f, undo after its undo %.1f\n",
                double(old.layer) / double(std::max<uint64_t>(drawn.layer, 1)),
                double(old.redo) / double(std::max<uint64_t>(undoneFig.undo, 1)));
    return undone && redone;
}

}  // namespace

int main() {
    if (!printMemory()) {
        std::printf("undo or redo of the stroke failed\n");
        return 1;
    }
    return 0;
}
