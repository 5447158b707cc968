#pragma once

// What the image size and resolution dialogs share about one side of the document: the unit
// list ("%", "inch", "cm", "mm"), a side's length in another unit where a percentage is worked
// from the side's current size in pixels (and never handed to convUnit), the ranges that keep
// a side between 8 and 10000 pixels, and the texts of the sizes.

#include <cstdint>
#include <string>

#include "shell/unittype.h"

// The number of items of a side's unit list and the unit of an item (utpercent for one outside
// the list); the item of a unit (0 for one the list does not hold).
constexpr int32_t kSideUnitCount = 4;
TUnitType sideListUnit(int32_t item);
int32_t sideListItem(TUnitType u);

// A length given in From (never utpercent) as pixels at Resolution, unrounded.
float sideInPixels(float Value, TUnitType From, float Resolution);
// A length given in From (never utpercent) in To at Resolution; for utpercent its pixels x 100
// / Init, Init being the side's current size in pixels.
float sideInUnit(float Value, TUnitType From, TUnitType To, float Init, float Resolution);
// 8 and 10000 pixels in u at Resolution; for utpercent as percentages of Init pixels.
void sideRange(float& Min, float& Max, TUnitType u, float Init, float Resolution);

// "%d × %d pixel": the current size.
std::string currentSizeText(int32_t Width, int32_t Height);
