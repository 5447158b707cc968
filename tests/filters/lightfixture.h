#pragma once

// A light record for the lighting tests: kind, colour and power, position as fractions of the
// area, height and range in percent of its longer side, cone width in degrees; the heading and
// tilt 0 (straight down).

#include <cstdint>

#include "filters/fltobj.h"

inline SFltLight makeLight(int32_t kind, sBGRA colour, int32_t power, float posx, float posy,
                           int32_t posz, int32_t range, int32_t wide) {
    SFltLight l;
    initFltLight(l);
    l.kind = kind;
    l.power = power;
    l.color = colour;
    l.range = range;
    l.posx = posx;
    l.posy = posy;
    l.posz = posz;
    l.wide = wide;
    return l;
}
