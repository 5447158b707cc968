/*
 * Converts lengths between units, and works out the pixel limits in a unit, the resolutions a
 * length allows and whole pixel counts. convUnit screens out percent and equal units and replaces
 * an unusable resolution before it calls converted, which relies on that; the result is rounded to
 * float once, at the end.
 */
#include "shell/unittype.h"

#include <algorithm>
#include <cmath>

#include "foundation/geometry.h"
#include "foundation/singlelimit.h"

namespace {

// Indexed by TUnitType, so both name tables must follow the order of the enum.
constexpr const char* kLongNames[] = {"pixel", "inch", "cm", "mm", "%"};
constexpr const char* kShortNames[] = {"px", "in", "cm", "mm", "%"};

bool isLength(TUnitType u) {
    return u == utpixel || u == utinch || u == utcm || u == utmm;
}

long double usableResolution(float r) {
    // The replacement also keeps the divisions by r away from zero.
    return std::isfinite(r) && r > 0 ? r : kUnitResolutionDefault;
}

// One row of the conversion table: v in unit from as unit to at resolution r.
long double converted(TUnitType from, TUnitType to, long double v, long double r) {
    // from and to differ and are both lengths here, so the last return of a case serves the one
    // target left over.
    switch (from) {
        case utpixel:
            if (to == utinch) return v / r;
            if (to == utcm) return v * 2.54L / r;
            return v * 25.4L / r;  // utmm
        case utinch:
            if (to == utpixel) return v * r;
            if (to == utcm) return v * 2.54L;
            return v * 25.4L;
        case utcm:
            if (to == utpixel) return v * r / 2.54L;
            if (to == utinch) return v / 2.54L;
            return v * 10.0L;
        default:  // utmm
            if (to == utpixel) return v * r / 25.4L;
            if (to == utinch) return v / 25.4L;
            return v / 10.0L;
    }
}

}  // namespace

TUnitType unitTypeOf(int32_t stored) {
    return stored >= utpixel && stored <= utpercent ? static_cast<TUnitType>(stored) : utpixel;
}

const char* unitLongName(TUnitType u) {
    return u <= utpercent ? kLongNames[u] : "";
}

const char* unitShortName(TUnitType u) {
    return u <= utpercent ? kShortNames[u] : "";
}

float convUnit(TUnitType From, TUnitType To, float Value, float Resolution) {
    if (From == To || !isLength(From) || !isLength(To)) return Value;
    return saturateToSingle(converted(From, To, Value, usableResolution(Resolution)));
}

void getPixelRangeInUnit(float& Min, float& Max, TUnitType AUnit, float Resolution) {
    Min = convUnit(utpixel, AUnit, kUnitPixelMin, Resolution);
    Max = convUnit(utpixel, AUnit, kUnitPixelMax, Resolution);
}

void getResolutionRange(float& Min, float& Max, float SizeInInches) {
    Min = kUnitResolutionMin;
    Max = kUnitResolutionMax;
    // Written as a negation so that NaN ends here too.
    if (!(SizeInInches > 0)) return;
    const long double s = SizeInInches;
    const float lo = saturateToSingle(kUnitPixelMin / s);
    const float hi = saturateToSingle(kUnitPixelMax / s);
    // 50 inches gives lo 0.16 and hi 200, so the range becomes 72..200.
    Min = std::clamp(lo, kUnitResolutionMin, kUnitResolutionMax);
    Max = std::clamp(hi, kUnitResolutionMin, kUnitResolutionMax);
}

int32_t truncHalfUp(float x) {
    // The sum is formed in double: in float, 0.49999997 + 0.5 would round up to 1 and give 1
    // instead of 0.
    return saturateToInt32(double(x) + 0.5);
}

int32_t unitToWholePixels(TUnitType u, float Value, float Resolution) {
    return truncHalfUp(convUnit(u, utpixel, Value, Resolution));
}
