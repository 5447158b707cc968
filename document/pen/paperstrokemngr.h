#pragma once

// What the document asks of its stroke managers of paint levels 4 and 5 (`CStrokeMngr`,
// `CStrokeMngr5`): the operations its stroke entries, its draw procedures and its paint-level
// switches call, with the managers' own names and arguments.  The document owns one manager of
// each level; the main window makes them (IPaperMainWindow.createStrokeMngr), the program's
// own through document/paperstrokemngrs.h.

#include <cstdint>

#include "base/records.h"
#include "foundation/strokedata.h"
#include "paint/correct.h"
#include "paint/strokemngr5.h"

class IStrokeFlow;
class IStrokePaper;
class IStrokeRender;
class TStroke;

class IPaperStrokeMngr {
  public:
    virtual ~IPaperStrokeMngr() = default;
    // The pen state the manager paints with; inDraw: set while a stroke is drawn.
    virtual void setObject(TStroke* strk, bool inDraw) = 0;
    // The renderer the manager hands its dabs to (nullptr: none).
    virtual void setRender(IStrokeRender* pr) = 0;
    // The flow image painted into and the document.
    virtual void setTarget(IStrokeFlow* flw, IStrokePaper* pa) = 0;
    // A new stroke on layer idx: setTarget(flw, pa), the counters and rectangles reset, then
    // setObject(strk, true).
    virtual bool reset(int32_t idx, IStrokeFlow* flw, IStrokePaper* pa, TStroke* strk) = 0;
    // The stroke's first sample; false when the stroke cannot start.
    virtual bool start(const SStrokeData& sd) = 0;
    // The next sample.
    virtual void add(const SStrokeData& sd) = 0;
    // Draws the pending part of the stroke.
    virtual void stroker() = 0;
    // The rectangle touched by the last stroker call / by the whole stroke, in document
    // coordinates, its corners widened to even values.
    virtual void getUpdateBox(sBox& box) const = 0;
    virtual void getUpdateAllBox(sBox& box) const = 0;
    // The box of the flow alpha (nullptr: the whole alpha) made 0, when force is set or the
    // renderer paints 1-channel.
    virtual void clearFlowAlpha(const sBox* box, bool force) = 0;
    // The renderer's end of the stroke.
    virtual void endStroke() = 0;
    // The stroke settings taken again from the pen state.
    virtual void syncStroke() = 0;
    // The stroke parameters, copied whole.
    virtual void setParam(const SStrokeParam* param) = 0;
    virtual void getParam(SStrokeParam& param) const = 0;
    // The smoothing level (level 5); a negative value when there is no smoothing.
    virtual int32_t getSmoothLevel() const = 0;
    // The point correction (level 4); a level without one answers corAvr and refuses a change.
    // setCorrection answers whether the type changed.
    virtual eCorrectType getCorrection() const { return corAvr; }
    // The manager's last sample; false, sd untouched, without one.
    virtual bool getLast(SStrokeData& /*sd*/) const { return false; }
    virtual bool setCorrection(eCorrectType /*type*/) { return false; }
};
