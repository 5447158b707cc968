#pragma once

// The fill colour of a new layer of each blend mode, as the layer-mode table gives it.  The
// layer image needs only this column to clear a box back to its mode's colour; when the layer
// unit with the whole table exists, clearImage reads it there and this header goes.

#include <cstdint>

#include "document/layermode.h"

// The fill colour of (mode and 0x7F); white with alpha 0 for a value that names no mode.
inline uint32_t shimLayerModeBgColor(uint32_t mode) {
    static constexpr uint32_t kBg[LM_MAX_NUM] = {
        0x00FFFFFF,  // LM_MUL
        0x00000000,  // LM_ADD
        0x00000000,  // LM_SUB
        0x00FFFFFF,  // LM_STD
        0x00000000,  // LM_SCR
        0x007F7F7F,  // LM_OVLY
        0x007F7F7F,  // LM_HARDLIGHT
        0x007F7F7F,  // LM_SOFTLIGHT
        0x00000000,  // LM_DIF
        0x00000000,  // LM_EXCLUSION
        0x00FFFFFF,  // LM_DARK
        0x00000000,  // LM_LIGHT
        0x00FFFFFF,  // LM_BURN
        0x00000000,  // LM_DODGE
        0x00000000,  // LM_HUE
        0x00000000,  // LM_SATURATION
        0x00000000,  // LM_COLOR
        0x00000000,  // LM_LUMINOSITY
        0x00FFFFFF,  // LM_SUBNEG
        0x007F7F7F,  // LM_LINEARLIGHT
        0x00FFFFFF,  // LM_VIVIDLIGHT
        0x007F7F7F,  // LM_PINLIGHT
    };
    const uint32_t m = mode & 0x7F;
    return isValidLayerMode(int32_t(m)) ? kBg[m] : 0x00FFFFFF;
}
