#pragma once

// The level-5 stroke manager: its stroke parameters.

#include <cstdint>

enum eInterpolateType : uint8_t { iptLinear, iptBSpline };

// Stroke parameters of a stroke manager; opaque in thousandths.  smooth, interpolateType and
// strokeVersion are used by the level-5 manager only.
struct SStrokeParam {
    bool enbPrsRadius = false;
    bool enbPrsOpaque = false;
    int32_t opaque = 1000;
    int32_t prsGamma = 0;
    int32_t spacing = 0;
    int32_t everyFreqR = 0;
    int32_t highDensityR = 0;
    int32_t smooth = 0;
    eInterpolateType interpolateType = iptLinear;
    int32_t strokeVersion = 0;
};
