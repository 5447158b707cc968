#pragma once

// Tone attributes for the tests of the screen tones.

#include <string>

#include "paint/tonemaker.h"

// An initialised SToneAttr with the given values.
inline SToneAttr makeToneAttr(int32_t pattern, float dpi, float line, float percent, float degree,
                              int32_t band, const std::string& name = "") {
    SToneAttr a;
    initToneAttr(a);
    a.pattern = pattern;
    a.dpi = dpi;
    a.line = line;
    a.percent = percent;
    a.degree = degree;
    a.band = band;
    a.name = name;
    return a;
}
