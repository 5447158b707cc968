/*
 * Converts between what the layer dialogs show and what a layer stores: list items and modes,
 * percents and levels, typed positions and whole pixels. The functions keep no state of their own.
 */
#include "shell/layerdialogrules.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "document/image/blendmodename.h"
#include "paint/paintmodetables.h"

std::string layerDialogModeName(int32_t i) {
    std::string s;
    // The range is checked before the cast, because 256 would wrap to 0 as a uint8_t and name the
    // first item.
    if (i < 0 || i >= kLayerDialogModeCount || !getBlendModeName(uint8_t(i), s)) return {};
    return s;
}

TLayerMode layerDialogModeOfItem(int32_t i) {
    if (i < 0 || i >= kLayerDialogModeCount) return LM_STD;
    return blendModeToLayerMode(uint8_t(i));
}

int32_t layerDialogItemOfMode(TLayerMode lm) {
    return int32_t(layerModeToBlendMode(uint8_t(lm)));
}

int32_t percentToLevel(float percent) {
    if (std::isnan(percent)) return 0;
    const double level = std::trunc(double(percent) * 255.0 / 100.0 + 0.5);
    // Limited while still a double, since casting a value outside the int32_t range is undefined.
    return int32_t(std::clamp(level, 0.0, 255.0));
}

float levelToPercent(int32_t level) {
    return float(level) * 100.0f / 255.0f;
}

int32_t roundHalfAway(double v) {
    if (std::isnan(v)) return 0;
    const double r = v >= 0 ? std::trunc(v + 0.5) : std::trunc(v - 0.5);
    return int32_t(std::clamp(r, double(std::numeric_limits<int32_t>::min()),
                              double(std::numeric_limits<int32_t>::max())));
}

TPositionRange positionFieldRange(int32_t side, int32_t pos) {
    // A side of 3000 gives -3000..3000 and one of 8000 gives -2000..2000. A position already
    // outside widens its end, so 3500 on a side of 3000 gives -3000..3500.
    const int32_t a = std::max(0, std::min(side, 10000 - side));
    return {std::min(-a, pos), std::max(a, pos)};
}
