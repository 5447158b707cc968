/*
 * Answers questions about a draw mode from one constant table indexed by the mode's number. The
 * flag queries share rowFlag, which checks the number before reading the row; the spacing and name
 * queries make the same check themselves. Width and gamma have no column, so there the check alone
 * is the answer.
 */
#include "paint/drawmode.h"

#include <array>

namespace {

struct SDrawModeRow {
    float spacing;  // 0: the pen's own spacing
    bool penMin;
    bool ifSize;
    bool ifTrans;
    bool ifEdge;
    bool effect;
    bool env;
    bool speed;
    bool tone;
    bool gradation;
    std::string_view name;
};

// Rows are matched to modes by position alone, so their order must follow the TDrawMode values:
// kRows[3] serves DM_ERASE. A missing row would still compile and leave the last one zeroed, with
// an empty name.
constexpr std::array<SDrawModeRow, kDrawModeCount> kRows = {{
    // spacing    min   size   trans  edge   effect env    speed  tone   grad
    {1.0f / 6, true, true, true, false, false, false, false, true, true, "pen"},
    {1.0f / 12, true, true, true, true, true, true, true, true, true, "wc"},
    {0.25f, true, true, false, false, true, false, false, true, false, "blur"},
    {0.25f, true, true, true, true, false, false, false, false, false, "eraser"},
    {0.25f, false, false, false, false, false, false, false, false, false, "blur2"},
    {0, true, true, true, false, true, false, false, true, true, "airbrush"},
    {0, true, true, true, false, true, false, false, true, false, "rubpen"},
    {0, true, true, true, false, true, true, false, true, false, "darken"},
    {0, true, true, true, false, true, true, false, true, false, "lighten"},
}};

template <bool SDrawModeRow::*field>
bool rowFlag(uint32_t dm) {
    // The range test has to come first: for dm = 9 the && stops there, before kRows is indexed
    // past its end.
    return isDrawMode(dm) && kRows[dm].*field;
}

}  // namespace

bool drawModeFixedSpacing(uint32_t dm, float& sp) {
    // The exact comparison with 0 works because the table's zeros are literals, not results of
    // arithmetic; DM_AIRBRUSH, for example, returns false here.
    if (!isDrawMode(dm) || kRows[dm].spacing == 0) return false;
    sp = kRows[dm].spacing;
    return true;
}

bool IfPenMinEnabled(uint32_t dm) {
    return rowFlag<&SDrawModeRow::penMin>(dm);
}
bool IfPenIfSizeEnabled(uint32_t dm) {
    return rowFlag<&SDrawModeRow::ifSize>(dm);
}
bool IfPenIfTransEnabled(uint32_t dm) {
    return rowFlag<&SDrawModeRow::ifTrans>(dm);
}
bool IfPenIfEdgeEnabled(uint32_t dm) {
    return rowFlag<&SDrawModeRow::ifEdge>(dm);
}
bool IfPenEffectEnabled(uint32_t dm) {
    return rowFlag<&SDrawModeRow::effect>(dm);
}
bool IfPenEnvEnabled(uint32_t dm) {
    return rowFlag<&SDrawModeRow::env>(dm);
}
bool IfPenSpeedEnabled(uint32_t dm) {
    return rowFlag<&SDrawModeRow::speed>(dm);
}
bool IfPenWidthEnabled(uint32_t dm) {
    return isDrawMode(dm);
}
bool IfPenGammaEnabled(uint32_t dm) {
    return isDrawMode(dm);
}
bool drawModeToneSupported(uint32_t dm) {
    return rowFlag<&SDrawModeRow::tone>(dm);
}
bool drawModeGradationSupported(uint32_t dm) {
    return rowFlag<&SDrawModeRow::gradation>(dm);
}

std::string_view drawModeRegName(uint32_t dm) {
    return isDrawMode(dm) ? kRows[dm].name : std::string_view();
}
