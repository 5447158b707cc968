#pragma once

// What the marching ants need of the world outside the document model: the view of the paper
// they are shown on (zoom, rotation, mirroring and the conversion of a paper point into a
// window point) and the device context they draw into (single pixels, and one-pixel pen lines
// for the outline of older selections).  The document window implements the first over its
// paper, the window code the second over whatever it paints on; tests use fakes that record.

#include <cstdint>

#include "base/records.h"

// The document window's view of its paper, as the ants read it at every drawing.
class IAntView {
  public:
    virtual ~IAntView() = default;

    // The zoom factor numerator / denominator of the view.
    virtual float GetZoomScale() const = 0;
    // Sine and cosine of the view rotation.
    virtual float viewSin() const = 0;
    virtual float viewCos() const = 0;
    // Whether the view is mirrored left to right.
    virtual bool viewReversed() const = 0;
    // Converts a paper point into a window client point in place (the integer form of the
    // paper's conversion).
    virtual void convToViewPos(sPos& pos) const = 0;
};

// A pen of a device context; 0 is no pen.
using AntPenHandle = uintptr_t;

// The device-context calls the ants draw with.  Colours are platform colours 0x00BBGGRR;
// the ants only use black 0x000000 and white 0xFFFFFF.  The context clips what it is given.
class IAntDC {
  public:
    virtual ~IAntDC() = default;

    virtual void SetPixel(int32_t x, int32_t y, uint32_t colour) = 0;
    // A solid pen of the width and colour; 0 when it cannot be made.
    virtual AntPenHandle CreatePen(int32_t width, uint32_t colour) = 0;
    // Selects the pen and answers the one selected before.
    virtual AntPenHandle SelectObject(AntPenHandle pen) = 0;
    virtual void DeleteObject(AntPenHandle pen) = 0;
    // Moves the current position without drawing.
    virtual void MoveToEx(int32_t x, int32_t y) = 0;
    // Draws with the selected pen from the current position up to, but not including, (x, y),
    // which becomes the current position.
    virtual void LineTo(int32_t x, int32_t y) = 0;
};
