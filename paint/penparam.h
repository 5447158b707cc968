#pragma once

// The geometry and attributes of a pen tip.

#include <cstdint>

// Pen geometry of a renderer.
struct SPenParam {
    int32_t radius = 0;
    int32_t flatRate = 0;
    int32_t degree = 0;
    int32_t radiusMin = 0;
};

// Pen attributes of a renderer.
struct SPenAttr {
    int32_t antiOff = 0;
};
