/*
 * Turns a fall-off record into numbers: rates stored in thousandths become fractions or
 * percentages, the type byte picks a curve, and buildGradeTables samples that curve into an array
 * owned by the caller. The curves are interchangeable behind one function pointer type because
 * they share a contract: 1 at x = 0, falling to 0 at x = 1.
 */
#include "paint/grademap.h"

#include <algorithm>
#include <cmath>

#include "foundation/geometry.h"
#include "paint/penparam.h"

void gradeMapParamInit(SGradeMapParam& p) {
    p.mapType = GMAP_LINEAR;
    p.flatRate = 0;
    p.addRate = 0;
}

bool gradeMapParamEqual(const SGradeMapParam& a, const SGradeMapParam& b) {
    return a.mapType == b.mapType && a.flatRate == b.flatRate && a.addRate == b.addRate;
}

float gradeMapParamGetFlatRate(const SGradeMapParam& p) {
    return float(p.flatRate) / 1000.0f;
}

float gradeMapParamGetAddRate(const SGradeMapParam& p) {
    return float(p.addRate) / 1000.0f;
}

// Integer division truncates, so 999 reads as 99 percent and only 1000 gives 100.
int32_t gradeMapParamGetFlatRatePercent(const SGradeMapParam& p) {
    return p.flatRate / 10;
}

int32_t gradeMapParamGetAddRatePercent(const SGradeMapParam& p) {
    return p.addRate / 10;
}

namespace {

float unit(float x) {
    return std::clamp(x, 0.0f, 1.0f);
}

}  // namespace

float gradeMapParamSetFlatRate(SGradeMapParam& p, float f) {
    return setScaledField(p.flatRate, f, 1000.0f, 0, 1000);
}

float gradeMapParamSetAddRate(SGradeMapParam& p, float f) {
    return setScaledField(p.addRate, f, 1000.0f, 0, 1000);
}

float gradeFuncCircle(float x) {
    x = unit(x);
    return std::sqrt(1.0f - x * x);
}

float gradeFuncSquare(float x) {
    x = unit(x);
    return 1.0f - x * x;
}

float gradeFuncRoundTop(float x) {
    x = unit(x);
    return 2.0f * x * x * x - 3.0f * x * x + 1.0f;
}

float gradeFuncLinear(float x) {
    return 1.0f - unit(x);
}

float powerSingle(float x, float y) {
    // The negated test also sends a NaN to 0, which x <= 0 would let through.
    if (!(x > 0.0f)) return 0.0f;
    return std::pow(x, y);
}

float gradeFuncGamma(float x) {
    static const float kExp = std::log(0.3f) / std::log(0.5f);
    return powerSingle(1.0f - unit(x), kExp);
}

float gradeFuncPinTop(float x) {
    const float u = 1.0f - unit(x);
    return 1.0f - std::sqrt(1.0f - u * u);
}

fptrGradeFunc getGradeFunc(uint8_t mapType) {
    // The top bit plays no part in the choice: 0x81 selects the square curve just as 1 does.
    switch (mapType & 0x7F) {
        case GMAP_CIRCLE:
            return gradeFuncCircle;
        case GMAP_SQUARE:
            return gradeFuncSquare;
        case GMAP_ROUNDTOP:
            return gradeFuncRoundTop;
        case GMAP_GAMMA:
            return gradeFuncGamma;
        case GMAP_PINTOP:
            return gradeFuncPinTop;
        default:
            return gradeFuncLinear;
    }
}

void buildGradeTables(int32_t* table, int32_t n, const SGradeMapParam& p) {
    if (table == nullptr || n < 1) return;
    const fptrGradeFunc f = getGradeFunc(p.mapType);
    const float flat = float(p.flatRate) / 1000.0f;
    const float add = float(p.addRate) / 1000.0f;
    // A table of one entry holds the centre only.
    const float last = n > 1 ? float(n - 1) : 1.0f;
    for (int32_t i = 0; i < n; ++i) {
        // Distance past the core, zero or negative inside it. With flatRate 500 and n = 5, entry 2
        // gives 0 and stays full, while entry 3 gives 0.25 and samples the curve at 0.5. With
        // flatRate 1000 it never gets above 0, so the division by 1 - flat is not reached.
        const float t = float(i) / last - flat;
        const float h = t > 0.0f ? f(t / (1.0f - flat)) : 1.0f;
        // The curve is squeezed into the room above the floor, so the sum cannot pass full
        // density: h = 0.5 with addRate 200 gives 0.5 * 0.8 + 0.2 = 0.6.
        const float v = (h * (1.0f - add) + add) * 65536.0f * 255.0f;
        table[i] = saturateToInt32(double(v));
    }
}
