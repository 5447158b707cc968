#pragma once

// What the stroke managers of paint levels 4 and 5 share: the document, target, pen state and
// stroke options they work with, the rectangles a stroke touched (for the view refresh and the
// undo stock), the clearing of the flow alpha, the stroke's start and end on the renderer, and
// the per-dab steps alike in both (pressure exponent, layer coordinates, the pen state's
// transparency switch kept round a dab).

#include <cstdint>

#include "base/records.h"
#include "foundation/strokedata.h"
#include "paint/penrenderattr5.h"
#include "paint/strokeparam.h"

class IStrokeFlow;
class TChannel;
class IStrokePaper;
class IStrokeRender;
class TStroke;

class CStrokeMngrCore {
  public:
    virtual ~CStrokeMngrCore() = default;
    CStrokeMngrCore(const CStrokeMngrCore&) = delete;
    CStrokeMngrCore& operator=(const CStrokeMngrCore&) = delete;

    // Fstroke := strk, also the renderer's pen state.
    void setObject(TStroke* strk, bool inDraw);
    // Stores both; the renderer takes the document.
    void setTarget(IStrokeFlow* flw, IStrokePaper* pa);
    // Copies of the whole record.
    void setParam(const SStrokeParam* prm);
    void getParam(SStrokeParam& prm) const { prm = strokeParam; }

    // setTarget, then reset(idx), then setObject(strk, true); true.
    bool reset(int32_t idx, IStrokeFlow* flw, IStrokePaper* pa, TStroke* strk);
    // Counters and both update rectangles cleared; layerIdx := the document's active layer for
    // idx < 0, idx for 0 <= idx <= MaxLayer, else unchanged.  True.
    virtual bool reset(int32_t idx);

    // The stroke opacity from the pen state's opacity, then the renderer's pen colours.
    void syncStroke();
    // updtRect / updtRectAll as a box with left and top rounded down to even and right and
    // bottom rounded up to even.
    void getUpdateBox(sBox& box) const;
    void getUpdateAllBox(sBox& box) const;
    // When the target has an alpha channel and (force or the renderer paints coverage only):
    // box (the whole channel for nullptr) := 0.
    void clearFlowAlpha(const sBox* box, bool force);
    // The renderer's endRender.
    void endStroke();

    // ---- fields ----
    IStrokePaper* Fpaper = nullptr;  // not owned
    IStrokeFlow* Fflow = nullptr;    // not owned
    TStroke* Fstroke = nullptr;      // not owned
    SStrokeParam strokeParam;
    sRect updtRect;     // touched since the current stroker call began (document pixels)
    sRect updtRectAll;  // touched by the whole stroke
    int32_t layerIdx = -1;
    int32_t penPutCount = 0;
    bool bDirW = false;
    int32_t bDirWold = -1;

  protected:
    explicit CStrokeMngrCore(TStroke* strk) : Fstroke(strk) {}
    virtual IStrokeRender* strokeRender() const = 0;

    // The start shared by both levels: the pen progress 0, syncStroke, the played tip while an
    // event file plays, and the renderer's startRender at sd moved into the flow.  Nothing
    // without a target.
    void beginStroke(const SStrokeData& sd);

    // The dab rectangle (x - hx - 2, y - hy - 2, x + hx + 2, y + hy + 2): before the stroke's
    // first dab it replaces both rectangles; after it updtRectAll grows to include it and
    // updtRect is replaced by it when first, else grows to include it.
    void addUpdateRect(int32_t x, int32_t y, int32_t hx, int32_t hy, bool first);
    // addUpdateRect with half size h both ways.
    void addUpdateSquare(int32_t x, int32_t y, bool first, int32_t h);
    // A dab at (x, y) of the layer, whole-pixel half size sz: its centre rounded to integers
    // and turned into document pixels, then addUpdateRect.
    void addDabRect(float x, float y, const sSize& sz, bool first);

    // The sample moved into the painted layer's pixels, its pressure raised to prsGamma / 100.
    SStrokeData toLayerSample(const SStrokeData& sd) const;
    // The base and the pressure range of the dab radius for a pen of radius r whose lowest
    // pressure reaches rLow: without enbPrsRadius (r, 0), else (rLow, r - rLow).
    void radiusRange(float r, float rLow, float& rMin, float& range) const;
    // The dab's sample: (x, y, opaque x a / 1000).
    SStrokeData dabSample(float a, float x, float y) const;
    // What every dab of one walk paints with, read from the renderer and the target once
    // before the walk: the render mode, whether the renderer paints coverage only, the flow's
    // alpha channel (nullptr when it has none) and the pen's fgCol (0 without a renderer).
    struct SDabTarget {
        uint8_t renderMode = PRMODE_Std;
        bool render1 = false;
        TChannel* alpha = nullptr;
        uint32_t fgCol = 0;
    };
    // Needs Fflow.
    SDabTarget dabTarget() const;

    // Keeps the pen state's transparency-by-pressure switch for one dab and gives it back
    // however the dab ends.
    class PenTransGuard {
      public:
        explicit PenTransGuard(TStroke* stroke);
        ~PenTransGuard();
        PenTransGuard(const PenTransGuard&) = delete;
        PenTransGuard& operator=(const PenTransGuard&) = delete;
        void set(bool v);

      private:
        TStroke* m_stroke;
        bool m_saved = false;
    };
};
