// The airbrush profiles and the lightness curve.

#include <cmath>

#include "document/image/paintputs.h"
#include "foundation/fixedpoint.h"
#include "paint/stroke.h"

namespace {

constexpr uint32_t kFull = 0xFF0000;  // 255.0 in 16.16
constexpr int32_t kLast = kAirProfileSize - 1;
// The entry from which the flat profile falls off (about 90 % of the radius).
constexpr int32_t kFlatEdge = 1844;

// a x b / c rounded to nearest (halves away from zero) for values that are not negative,
// the product in 64 bits.
uint32_t mulDivRound(uint32_t a, uint32_t b, uint32_t c) {
    // Adding c / 2 before the division does the rounding: 7 x 1 / 2 becomes (7 + 1) / 2 = 4. c
    // must not be 0.
    return uint32_t((uint64_t(a) * b + c / 2) / c);
}

// Scales 0..1 to 0..0xFF0000 and drops the fraction. Values at or below 0 are caught first,
// because converting a negative double to an unsigned integer is undefined.
uint32_t truncFull(double f) {
    const double v = f * kFull;
    return v <= 0 ? 0 : uint32_t(v);
}

TAirProfile initialAirProfile() {
    TAirProfile t{};
    buildAirProfile(t, ABMAP_LINEAR);
    return t;
}

}  // namespace

uint8_t currentAirMap = ABMAP_LINEAR;
// Built for the same kind that currentAirMap starts with, so an unforced setAirMap to that kind
// may skip the build.
TAirProfile airBrushProfile = initialAirProfile();
TAirProfile lightnessCurve{};

bool buildAirProfile(TAirProfile& table, uint8_t kind) {
    kind &= 0x7F;
    // Refused before the loop, so the table is untouched on failure.
    if (kind >= ABMAP_MAX_NUM) return false;
    for (int32_t i = 0; i <= kLast; ++i) {
        const double x = double(float(i) / float(kLast));
        uint32_t v = 0;
        switch (kind) {
            case ABMAP_FLAT90:
                // The fall is linear over the last 203 steps: entry 1844 still holds the full
                // value and entry 2047 reaches 0.
                v = i < kFlatEdge ? kFull
                                  : kFull - mulDivRound(kFull, uint32_t(i - kFlatEdge),
                                                        uint32_t(kLast - kFlatEdge));
                break;
            case ABMAP_CIRCLE:
                v = truncFull(std::sqrt(1 - x * x));
                break;
            case ABMAP_ROUNDTOP:
                // A smooth step from 1 at the centre to 0 at the rim, level at both ends; x = 0.5
                // gives 0.25 - 0.75 + 1 = 0.5.
                v = truncFull(2 * x * x * x - 3 * x * x + 1);
                break;
            case ABMAP_LINEAR:
                v = mulDivRound(kFull, uint32_t(kLast - i), uint32_t(kLast));
                break;
            default:  // ABMAP_PINTOP
                // Drops steeply from the centre and flattens toward the rim: x = 0.5 gives 1 -
                // sqrt(0.75), about 0.134.
                v = truncFull(1 - std::sqrt(1 - (1 - x) * (1 - x)));
                break;
        }
        table[size_t(i)] = v;
    }
    return true;
}

void setAirMap(TStroke* stroke, uint8_t kind, bool force) {
    if (stroke != nullptr) stroke->m_abMap = kind;
    // The whole byte is compared, so kinds that differ only in bit 7 cause a rebuild with equal
    // entries.
    if (!force && kind == currentAirMap) return;
    currentAirMap = kind;
    buildAirProfile(airBrushProfile, kind);
}

void makeGammaTable(TAirProfile& table, float gamma) {
    for (int32_t i = 0; i <= kLast; ++i) {
        table[size_t(i)] = uint32_t(floatToFix(float(std::pow(double(i) / kLast, double(gamma)))));
    }
}

uint32_t curveLookup(const TAirProfile& table, int32_t v) {
    const uint32_t c = uint32_t(v < 0 ? 0 : (v > int32_t(kFull) ? int32_t(kFull) : v));
    // The shift turns 0xFF0000 into 2040, which the scaling maps to the last entry, 2047; half of
    // it, 0x7F8000, gives 1020 and entry 1023.
    return table[size_t((c >> 13) * uint32_t(kLast) / 2040)] * 255;
}
