#pragma once

// What the pen state and the renderers read of the document a stroke paints on (`TPaper`).

#include <cstdint>

#include "base/records.h"

class IStrokePaper {
  public:
    virtual ~IStrokePaper() = default;
    // The initial fill colour of the blend mode of layer idx (getLayerModeBgColor), a BGRA
    // word; the default fill colour when idx names no layer.
    virtual uint32_t layerModeBgColor(int32_t idx) const = 0;
    // A pixel of layer idx's image into a paper pixel (minus the layer's view position), and a
    // paper pixel or point into the layer's image (plus it).  An index naming no layer leaves
    // the point as it is.
    virtual void convLayerPosToVramPos(int32_t idx, TPoint& pos) const = 0;
    virtual void convVramPosToLayerPos(int32_t idx, TPoint& pos) const = 0;
    virtual void convVramPosToLayerPos(int32_t idx, float& x, float& y) const = 0;
};
