#pragma once

// The level-5 pen renderer: its colours, render attributes and the record of the last dab.
// The renderer itself is document/penrender5.h.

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

// How the tip's map is built; level 5 keeps it and does not use it.
enum ePenShapeMode : uint8_t { PSMODE_Std = 0, PSMODE_RealTimeXY = 1 };

// Pen colours of a renderer.
struct SPenColor {
    uint32_t fgCol = 0;
    uint32_t bgCol = 0;
};

// Render attributes of a renderer; renderMode is an ePenRenderMode.  Bit 0 of renderType: the
// dabs paint coverage into the flow alpha only.  Level 5 reads three effect values from the
// words param1.w0, param1.w1 and param2.w0.
struct SPenRenderAttr {
    uint8_t renderMode = 0;
    uint8_t subRenderMode = 0;
    uint8_t shapeMode = 0;
    uint8_t renderType = 0;
    LDATA param1;
    LDATA param2;
    LDATA param3;
};
using PPenRenderAttr = SPenRenderAttr*;

inline int32_t effect1Of(const SPenRenderAttr& a) {
    return a.param1.w0();
}
inline int32_t effect2Of(const SPenRenderAttr& a) {
    return a.param1.w1();
}
inline int32_t effect3Of(const SPenRenderAttr& a) {
    return a.param2.w0();
}

// The last dab of a level-5 renderer: its sample position and opacity, the half sizes of its
// box (each at least 0.1), the box clipped to the target (right and bottom excluded), how far
// the clip moved the box's top-left, and its colour.
struct SPenRenderParam5 {
    sFPos pos;
    sFSize size;
    float pres = 0;
    sRect rect;
    TPoint ofs;
    uint32_t color = 0;
};
