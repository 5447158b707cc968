#pragma once

// A document as the pen renderers see it: one fill colour for every layer's blend mode, the
// paint level, layers at the paper's origin, and a mask that hides the columns from maskFrom on.

#include <cstdint>

#include "paint/strokepaper.h"

class FakePaper : public IStrokePaper {
  public:
    uint32_t layerModeBgColor(int32_t idx) const override {
        askedLayer = idx;
        ++askCount;
        return bgColor;
    }
    void convLayerPosToVramPos(int32_t, TPoint&) const override {}
    void convVramPosToLayerPos(int32_t, TPoint&) const override {}
    void convVramPosToLayerPos(int32_t, float&, float&) const override {}
    ePaintLevel getActPaintLevel() const override { return level; }
    uint32_t activeMaskEffect(int32_t x, int32_t, uint32_t a) const override {
        return x >= maskFrom ? 0 : a;
    }
    uint32_t bgColor = 0x00FFFFFF;
    ePaintLevel level = PAINT_LEVEL_pV5;
    int32_t maskFrom = INT32_MAX;
    mutable int32_t askedLayer = -2;
    mutable int32_t askCount = 0;
};
