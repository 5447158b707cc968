#pragma once

// What the pen state reads of the document a stroke begins on (`TPaper`).

#include <cstdint>

class IStrokePaper {
  public:
    virtual ~IStrokePaper() = default;
    // The initial fill colour of the blend mode of layer idx (getLayerModeBgColor), a BGRA
    // word; the default fill colour when idx names no layer.
    virtual uint32_t layerModeBgColor(int32_t idx) const = 0;
};
