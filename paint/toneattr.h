#pragma once

// The parameters of a screen tone (the spot shape, resolution, screen lines, coverage, angle
// and soft edge) as the tone sets, the tone editor, the tone maker and the recorded status keep
// them.

#include <cstdint>
#include <string>

#include "base/fieldlist.h"

// The spot shapes (one byte where stored).
enum eTonePatType : uint8_t {
    tptRound,
    tptSimpleDot,
    tptCosDot,
    tptLine,
    tptLineX,
    tptLineY,
    tptSquare,
    tptCross,
    tptDiamond,
    tptRhomboid,
    tptMaxNum
};

// The parameters of a screen tone as the tone sets and the tone editor keep them.
struct SToneAttr {
    int32_t pattern = 0;  // an eTonePatType
    float dpi = 0;
    float line = 0;     // screen lines per inch
    float percent = 0;  // ink coverage 0..100
    float degree = 0;   // screen angle
    int32_t band = 0;   // width of the soft edge in percent steps
    bool genName = false;
    std::string name;
};
using PToneAttr = SToneAttr*;

// A tone's six values as streams hold them: pattern, dpi, line, percent, degree, band (24
// bytes); genName and the name travel elsewhere.
template <>
struct SFieldList<SToneAttr> {
    template <class S, class F>
    static auto fields(S& s, F&& f) {
        return f(s.pattern, s.dpi, s.line, s.percent, s.degree, s.band);
    }
};
