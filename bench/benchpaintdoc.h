#pragma once

// A headless document with its window and main window, painting at level 5 with a round pen of
// the given radius: what the benchmarks that draw strokes into a document share.

#include <cstdint>
#include <memory>

#include "document/layers/layermngr.h"
#include "document/paper.h"
#include "document/paperheadless.h"
#include "document/pen/flowimage.h"
#include "document/pen/penrender.h"
#include "document/pen/penrender5.h"
#include "paint/penparam.h"
#include "paint/stroke.h"

class BenchPaintDoc {
  public:
    BenchPaintDoc(float radius, uint32_t colour) : render4(&pen), render5(&pen) {
        SPenParam prm;
        penParamInit(prm, radius);
        render5.changePenParam(&prm);
        pen.SetDrawColor(colour);
        app.penState = &pen;
        app.render4 = &render4;
        app.render5 = &render5;
        app.level = PAINT_LEVEL_pV5;
        paper = std::make_unique<TPaper>(&owner, &app);
        flow = std::make_unique<TFlowImage>(paper.get());
        owner.flow = flow.get();
    }
    ~BenchPaintDoc() {
        owner.flow = nullptr;
        flow.reset();
        paper.reset();
    }
    BenchPaintDoc(const BenchPaintDoc&) = delete;
    BenchPaintDoc& operator=(const BenchPaintDoc&) = delete;

    // The document made side x side at level 5 (recorded).
    bool create(int32_t side) {
        paper->changePaintModePV1toPV2();
        return paper->EventEditCreate("bench", flow.get(), side, side, 0, false, false) &&
               paper->getActPaintLevel() == PAINT_LEVEL_pV5;
    }

    // One step of the document's undo manager undone (redone).
    bool undo() {
        int32_t idx = -1;
        TRect r;
        udUpdateType ut = 0;
        return paper->layerMngr()->doUndo(*paper->undoMngrEx(), idx, r, ut);
    }
    bool redo() {
        int32_t idx = -1;
        TRect r;
        udUpdateType ut = 0;
        return paper->layerMngr()->doRedo(*paper->undoMngrEx(), idx, r, ut);
    }

    // One stroke of samples samples from (x0, y0) along a short slanted line, recorded with
    // undo as a user's strokes are.
    void drawStroke(float x0, float y0, int samples) {
        pen.m_drawLayer = paper->ActiveLayer();
        paper->eventStrokeBegin5(*flow, pen, x0, y0, 0.6f, true);
        for (int i = 1; i < samples; ++i) {
            const float p = 0.4f + 0.5f * float(i % 5) / 4.0f;
            paper->eventStrokeAdd5(*flow, pen, x0 + 2.0f * float(i), y0 + 1.5f * float(i), p,
                                   nullptr, true);
        }
        sBox box;
        paper->eventStrokeEnd5(*flow, pen, nullptr, box, true);
    }

    TStroke pen{5};
    CPenRender render4;
    CPenRender5 render5;
    CHeadlessPaperOwner owner;
    CHeadlessMainWindow app;
    std::unique_ptr<TPaper> paper;
    std::unique_ptr<TFlowImage> flow;
};
