#pragma once

// What the free transform asks of the document window it works on: the view's zoom and
// turn, drawing the frame in XOR, the tool window's transform values, and the refreshes and
// records that follow a change.  The document window implements it; tests use a recording
// fake.

#include <array>
#include <cstdint>

#include "base/records.h"

class ITransformWindow {
  public:
    virtual ~ITransformWindow() = default;

    // ---- the view ----
    // View pixels per paper pixel.
    virtual float zoomScale() const = 0;
    // A pointer movement in window pixels as paper pixels: divided by the zoom, mirrored in x
    // when the view is mirrored, turned by the view rotation.
    virtual sFPos viewDeltaToPaper(float dx, float dy) const = 0;
    // A paper position in view pixels, and back.
    virtual sFPos paperToView(sFPos p) const = 0;
    virtual sFPos viewToPaper(sFPos p) const = 0;

    // ---- the frame, in view pixels, drawn in XOR with a one-pixel pen and no brush ----
    virtual void xorLine(sPos a, sPos b, uint32_t colour) = 0;
    virtual void xorRect(const sRect& r, uint32_t colour) = 0;
    virtual void xorEllipse(const sRect& r, uint32_t colour) = 0;

    // ---- the tool window ----
    virtual void setTransDat(float x, float y) = 0;
    virtual void setTransScale(float w, float h) = 0;
    virtual void setTransAngle(float degrees) = 0;
    virtual void updateOptionView() = 0;

    // ---- the document ----
    // The marching ants of the mask are rebuilt.
    virtual void updateAnts() = 0;
    // The active layer changed in box (layer pixels): the flow image is reloaded and the view
    // refreshed there.
    virtual void layerChanged(const sBox& box) = 0;
    // An applied transform is recorded (event and undo) while the document still holds the
    // untransformed layer and mask: code 32 the mask alone, 56 the layer alone, 57 both.
    virtual void recordFreeTransform(int32_t code, const std::array<sFPos, 4>& corners,
                                     bool simple) = 0;
};
