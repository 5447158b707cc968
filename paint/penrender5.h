#pragma once

// The level-5 pen renderer: its colours and render attributes.

#include <cstdint>

#include "base/records.h"

// What a renderer paints with: the pen colour, a watercolour mix, a blur of the layer, the
// layer's erase colour, a picked-up image (single or double rub pen) or a gamma curve.
enum ePenRenderMode : uint8_t {
    PRMODE_Std,
    PRMODE_WC,
    PRMODE_Blur,
    PRMODE_Erase,
    PRMODE_RubSingle,
    PRMODE_RubDouble,
    PRMODE_GammaL,
    PRMODE_MAX_NUM
};

// Pen colours of a renderer.
struct SPenColor {
    uint32_t fgCol = 0;
    uint32_t bgCol = 0;
};

// Render attributes of a renderer; renderMode is an ePenRenderMode.
struct SPenRenderAttr {
    uint8_t renderMode = 0;
    uint8_t subRenderMode = 0;
    uint8_t shapeMode = 0;
    uint8_t renderType = 0;
    LDATA param1;
    LDATA param2;
    LDATA param3;
};
