/*
 * Maps a tool mode to one opacity field of the settings record. The store and the load share that
 * mapping, so both reach the same field.
 */
#include "shell/toolopacity.h"

namespace {

// The field of the tool's opacity, or nullptr.
float CAppProfile::*opacityField(uint8_t mode) {
    // Bit 7 is masked off, so TOOL_PEN with and without it selects opaquePaint.
    switch (TToolMode(mode & 0x7F)) {
        case TOOL_PEN:
            return &CAppProfile::opaquePaint;
        case TOOL_FILL:
            return &CAppProfile::opaqueSeedFill;
        case TOOL_DRAW:
            return &CAppProfile::opaqueDraw;
        case TOOL_AREAFILL:
        // Shares its field with TOOL_AREAFILL, so storing the opacity of one changes the other's.
        case TOOL_FREELINE:
            return &CAppProfile::opaqueAreaFill;
        case TOOL_LINE:
            return &CAppProfile::opaqueLine;
        case TOOL_TEXT:
            return &CAppProfile::opaqueFont;
        case TOOL_GRAD:
            return &CAppProfile::opaqueGradate;
        default:
            return nullptr;
    }
}

}  // namespace

void saveToolOpaque(CAppProfile& p, uint8_t mode, float opacity) {
    if (float CAppProfile::*field = opacityField(mode)) p.*field = opacity;
}

float loadToolOpaque(const CAppProfile& p, uint8_t mode) {
    const float CAppProfile::*field = opacityField(mode);
    return field != nullptr ? p.*field : 1.0f;
}
