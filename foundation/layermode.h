#pragma once

// The blend modes of a layer. A mode is stored as one byte in documents and event files, so
// the values are fixed; a value read from a file must pass isValidLayerMode before it is used
// as an index into any per-mode table.

#include <cstdint>

enum TLayerMode : uint8_t {
    LM_MUL = 0,
    LM_ADD = 1,
    LM_SUB = 2,
    LM_STD = 3,
    LM_SCR = 4,
    LM_OVLY = 5,
    LM_HARDLIGHT = 6,
    LM_SOFTLIGHT = 7,
    LM_DIF = 8,
    LM_EXCLUSION = 9,
    LM_DARK = 10,
    LM_LIGHT = 11,
    LM_BURN = 12,
    LM_DODGE = 13,
    LM_HUE = 14,
    LM_SATURATION = 15,
    LM_COLOR = 16,
    LM_LUMINOSITY = 17,
    LM_SUBNEG = 18,
    LM_LINEARLIGHT = 19,
    LM_VIVIDLIGHT = 20,
    LM_PINLIGHT = 21,
    LM_MAX_NUM = 22,  // the number of modes; not a mode
};

// True for the 22 modes 0..21.
constexpr bool isValidLayerMode(int32_t v) {
    return v >= 0 && v < int32_t(LM_MAX_NUM);
}
