#pragma once

// The stroke manager of paint level 4, kept for documents and event files of that level: it
// corrects points with a three-sample history, walks each segment in whole steps along its
// longer axis (half or third steps for small radii) and puts a dab on every n-th step, the
// step count carrying over between segments.

#include <cstdint>

#include "base/records.h"
#include "foundation/strokedata.h"
#include "paint/correct.h"
#include "paint/strokemngrcore.h"
#include "paint/strokerender4.h"

class CStrokeMngr final : public CStrokeMngrCore {
  public:
    // No document, layerIdx -1, default options, averaging correction.
    CStrokeMngr(TStroke* strk, IStrokeRender4* pr);

    void setRender(IStrokeRender4* pr) { penRender = pr; }
    IStrokeRender4* getRender() const { return penRender; }
    eCorrectType getCorrection() const { return correcter.getType(); }
    // True when it changed.
    bool setCorrection(eCorrectType type) { return correcter.setType(type); }

    using CStrokeMngrCore::reset;
    // The shared reset and the step count 0.
    bool reset(int32_t idx) override;
    // The history started and given sd, the renderer's start; false (nothing drawn) when the
    // history cannot be had.
    bool start(const SStrokeData& sd);
    // sd into the history.
    void add(const SStrokeData& sd) { correcter.add(sd); }
    // The newest sample; false when the history is not enabled.
    bool getLast(SStrokeData& sd) const { return correcter.getLast(sd); }
    // Draws the segment of the newest corrected point; the number of dabs put.
    int32_t stroker();

    // ---- fields ----
    IStrokeRender4* penRender = nullptr;  // not owned
    CCorrect correcter;
    sFPos lastPos;
    int32_t penCount = 0;  // steps walked since reset

  protected:
    IStrokeRender* strokeRender() const override { return penRender; }

  private:
    // One dab of opacity factor a and radius r at (x, y) of the layer; dt is what the walk read
    // before its first dab, ownTrans whether the dab sets the transparency switch.
    void putDab(const SDabTarget& dt, bool ownTrans, float a, float r, float x, float y);
};
