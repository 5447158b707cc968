#pragma once

// The draw modes of the pen state and what each of them offers: the dab spacing some modes
// fix, which pen settings the mode uses, whether it can paint through a screen tone or with
// the gradation colours, and the name its settings are kept under.  The value is stored and
// may come from a file, so every lookup checks it: a value outside 0..8 answers false (no
// fixed spacing, nothing enabled, nothing supported, no name).

#include <cstdint>
#include <string_view>

enum TDrawMode : uint8_t {
    DM_PEN = 0,
    DM_WC = 1,  // watercolour
    DM_BLUR = 2,
    DM_ERASE = 3,
    DM_BLUR2 = 4,  // second blur
    DM_AIRBRUSH = 5,
    DM_RUBPEN = 6,  // rub pen
    DM_DARKEN = 7,
    DM_LIGHTEN = 8,
};
constexpr int kDrawModeCount = 9;

// dm names a draw mode.
inline bool isDrawMode(uint32_t dm) {
    return dm < uint32_t(kDrawModeCount);
}

// The spacing the mode fixes, as a fraction of the radius: 1/6 for DM_PEN, 1/12 for DM_WC,
// 0.25 for DM_BLUR, DM_ERASE and DM_BLUR2.  False (sp untouched) for the modes that take the
// pen's own spacing.
bool drawModeFixedSpacing(uint32_t dm, float& sp);

// Which pen settings the mode uses.  Width and gamma serve every mode.
bool IfPenMinEnabled(uint32_t dm);
bool IfPenIfSizeEnabled(uint32_t dm);
bool IfPenIfTransEnabled(uint32_t dm);
bool IfPenIfEdgeEnabled(uint32_t dm);
bool IfPenEffectEnabled(uint32_t dm);
bool IfPenEnvEnabled(uint32_t dm);
bool IfPenSpeedEnabled(uint32_t dm);
bool IfPenWidthEnabled(uint32_t dm);
bool IfPenGammaEnabled(uint32_t dm);

// Whether the mode can paint through a screen tone / with the gradation colours.
bool drawModeToneSupported(uint32_t dm);
bool drawModeGradationSupported(uint32_t dm);

// The name the mode's pen settings are kept under ("pen", "wc", ...); empty for no mode.
std::string_view drawModeRegName(uint32_t dm);
