#pragma once

// The value rules the layer dialogs share: the blend-mode list, percent and level
// conversions, the rounding of positions, and the ranges of the position fields.

#include <cstdint>
#include <string>

#include "foundation/layermode.h"

// The mode lists show the 22 blend modes in the blend-mode order.
inline constexpr int32_t kLayerDialogModeCount = 22;
// The name of list item i ("標準", "比較(明)", ...); empty outside the list.
std::string layerDialogModeName(int32_t i);
// The layer mode of list item i (the standard mode outside the list) and back (the standard
// mode's item for a value that is no mode).
TLayerMode layerDialogModeOfItem(int32_t i);
int32_t layerDialogItemOfMode(TLayerMode lm);

// A percent of a field as a level 0..255: percent x 2.55 + 0.5 truncated, worked as
// percent x 255 / 100 so that 50 % gives 128 (2.55 has no exact binary form, and 127.5 must
// not come out a hair below); limited to 0..255, 0 for a value that is no number.
int32_t percentToLevel(float percent);
// A level 0..255 shown as a percent: level x 100 / 255.
float levelToPercent(int32_t level);

// v rounded half away from zero (2.5 gives 3, -2.5 gives -3), limited to the int32_t range;
// 0 for a value that is no number.
int32_t roundHalfAway(double v);

// The range of a position field of an image side of `side` pixels holding `pos`:
// a := min(side, 10000 - side), at least 0 (a side above 10000 would make the range run
// backwards); the field ranges from min(-a, pos) to max(a, pos).
struct TPositionRange {
    int32_t Min;
    int32_t Max;
};
TPositionRange positionFieldRange(int32_t side, int32_t pos);
