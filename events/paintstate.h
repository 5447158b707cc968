#pragma once

// What the event recorder reads of the painting engine and of its document: the shared pen
// state, the pen renderers of engine generations 4 and 5, the stroke managers, the tone and
// gradient managers, the active pen shape and the document's own state.  The recorder sees
// them only through these small interfaces, so it can be built and tested without the engine;
// the engine's classes (and the test fakes) implement them.
//
// CEventMngr holds them, not owned, in the fields the status records declare: ownerPaperState
// (IEvPaperState), ownerStroke (IEvPenState), ownerPenRender and ownerPenRender5
// (IEvPenRender), ownerToneMngr (IEvToneMngr) and ownerGradMngr (IEvGradMngr); the recorder's
// start sets them (setPaintSources sets them all at once).

#include <cstdint>
#include <string>
#include <vector>

#include "base/records.h"
#include "foundation/colormath.h"
#include "foundation/toolkinds.h"
#include "paint/grademap.h"
#include "paint/gradobj.h"
#include "paint/penparam.h"
#include "paint/penrenderattr5.h"
#include "paint/penstate.h"
#include "paint/strokemngr5.h"
#include "paint/toneattr.h"

// An 8-bit image: rows of width bytes, top row first.
struct SEvByteImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;
};

// ---- interfaces ----

// A pen renderer (`CPenRender` of generation 4, `CPenRender5` of generation 5; for the latter
// getGradeParam answers the parameters of its grade map object).
class IEvPenRender {
  public:
    virtual ~IEvPenRender() = default;
    virtual void getGradeParam(SGradeMapParam& param) const = 0;
    virtual void getPenColor(SPenColor& param) const = 0;
    virtual void getPenParam(SPenParam& param) const = 0;
    virtual void getPenAttr(SPenAttr& attr) const = 0;
    virtual void getRenderAttr(SPenRenderAttr& attr) const = 0;
};

// A pen shape preset (`CPenShapeObj`).
class IEvPenShapeObj {
  public:
    virtual ~IEvPenShapeObj() = default;
    virtual bool isEnabled() const = 0;        // enable
    virtual uint8_t getShapeType() const = 0;  // 1 = image shape
    virtual uint32_t getId() const = 0;        // Fid
    virtual int16_t getZoomRate() const = 0;
    virtual int16_t getZoomMin() const = 0;
    virtual int16_t getZoomMax() const = 0;
    virtual bool hasImage() const = 0;
    virtual sSize getImageSize() const = 0;
    // The shape image (rows of width bytes); false when it has none.
    virtual bool getImage(SEvByteImage& img) const = 0;
};

// A tone pattern (`CPatObj` with `CPat8` or `CPat8Tone`).
class IEvTonePattern {
  public:
    virtual ~IEvTonePattern() = default;
    virtual uint32_t getId() const = 0;      // Fid
    virtual uint8_t getObjType() const = 0;  // 0 image pattern, 1 screen tone
    virtual TPoint getOfs() const = 0;
    virtual int32_t getZoom() const = 0;      // percent
    virtual std::string getName() const = 0;  // Fname, UTF-8
    virtual bool isNegative() const = 0;      // Fnega
    // The pattern image (memCH); false when it has none.
    virtual bool getImage(SEvByteImage& img) const = 0;
    // Screen tones only: their attributes and the tone maker's d.
    virtual SToneAttr getToneAttr() const = 0;
    virtual float getToneD() const = 0;
};

// The tone manager (`CToneMngr`).
class IEvToneMngr {
  public:
    virtual ~IEvToneMngr() = default;
    // The current pattern (curPat); nullptr when none.
    virtual const IEvTonePattern* getCurPat() const = 0;
};

// The application's gradient manager (`CGradMngr`).
class IEvGradMngr {
  public:
    virtual ~IEvGradMngr() = default;
    // The ramp and attributes of the working copy of the current gradient (modGrad), the ramp
    // refreshed; false when there is no working copy.
    virtual bool getModGrad(std::vector<sCRSlot>& slots, SGradAttr& attr) const = 0;
};

// What the recorder reads of its document (`TPaper`).
class IEvPaperState {
  public:
    virtual ~IEvPaperState() = default;
    virtual uint32_t getCanvasColor() const = 0;  // m_canvascolor, 0x00RRGGBB
    virtual bool getVisCanvasCol() const = 0;     // bVisCanvasCol
    virtual bool getVisBGPat() const = 0;         // bVisBGPat
    virtual bool getEnbMask() const = 0;          // bEnbMask
    virtual void getGradationFX(TPoint& p0, TPoint& p1) const = 0;
    virtual void getGradType(SGradAttr& attr) const = 0;
    virtual int32_t ActiveLayer() const = 0;
    virtual int32_t getActiveMaskIndex() const = 0;
    // The pen shape in use; nullptr when none.
    virtual const IEvPenShapeObj* GetActivePenShapeObj() const = 0;
    virtual ePaintLevel getActPaintLevel() const = 0;  // actPaintLevel
    virtual bool switchPaintLevel(ePaintLevel level) = 0;
    // The stroke parameters of the current stroke manager (of the current paint level); false
    // when the document has none at that level.
    virtual bool getStrokeParam(SStrokeParam& param) const = 0;
};
