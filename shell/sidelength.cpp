/*
 * Converts a side between pixels, length units and percentages and gives its limits in each.
 * Percentages are worked here from Init, which must not be 0; the rest goes through the unit
 * functions.
 */
#include "shell/sidelength.h"

#include <cstdio>

namespace {

// The index is the list's item number, and both lookups below rely on this order.
constexpr TUnitType kListUnits[kSideUnitCount] = {utpercent, utinch, utcm, utmm};

}  // namespace

TUnitType sideListUnit(int32_t item) {
    return item >= 0 && item < kSideUnitCount ? kListUnits[item] : utpercent;
}

int32_t sideListItem(TUnitType u) {
    for (int32_t i = 0; i < kSideUnitCount; ++i)
        if (kListUnits[i] == u) return i;
    return 0;
}

float sideInPixels(float Value, TUnitType From, float Resolution) {
    return convUnit(From, utpixel, Value, Resolution);
}

float sideInUnit(float Value, TUnitType From, TUnitType To, float Init, float Resolution) {
    if (To == utpercent) return float(double(sideInPixels(Value, From, Resolution)) * 100.0 / Init);
    return convUnit(From, To, Value, Resolution);
}

void sideRange(float& Min, float& Max, TUnitType u, float Init, float Resolution) {
    if (u == utpercent) {
        // With Init 2000 the range is 0.4 to 500 percent.
        Min = float(double(kUnitPixelMin) / Init * 100.0);
        Max = float(double(kUnitPixelMax) / Init * 100.0);
        return;
    }
    getPixelRangeInUnit(Min, Max, u, Resolution);
}

std::string currentSizeText(int32_t Width, int32_t Height) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d × %d pixel", int(Width), int(Height));
    return buf;
}
