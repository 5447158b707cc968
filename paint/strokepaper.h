#pragma once

// What the pen state and the pen renderers read of the document a stroke begins on (`TPaper`).

#include <cstdint>

#include "foundation/toolkinds.h"

class IStrokePaper {
  public:
    virtual ~IStrokePaper() = default;
    // The initial fill colour of the blend mode of layer idx (getLayerModeBgColor), a BGRA
    // word; the default fill colour when idx names no layer.
    virtual uint32_t layerModeBgColor(int32_t idx) const = 0;
    // The paint level of the document's strokes (actPaintLevel).
    virtual ePaintLevel getActPaintLevel() const = 0;
    // The coverage a at pixel (x, y) of the active layer's image as the document's active mask
    // lets it through (effectMask at the same place of the mask); a unchanged when the document
    // has no mask.
    virtual uint32_t activeMaskEffect(int32_t x, int32_t y, uint32_t a) const = 0;
};
