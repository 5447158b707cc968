#pragma once

// The density fall-off of a pen dab: its parameter record, the six fall-off curves and the
// table builder that turns them into opacities by normalised distance.

#include <cstdint>

// The fall-off curves.  Only the low seven bits of a stored byte select one; values from
// GMAP_MAX_NUM on fall back to the linear curve.
enum eGradeMap : uint8_t {
    GMAP_CIRCLE = 0,
    GMAP_SQUARE = 1,
    GMAP_ROUNDTOP = 2,
    GMAP_LINEAR = 3,
    GMAP_GAMMA = 4,
    GMAP_PINTOP = 5,
    GMAP_MAX_NUM = 6,
};

// The fall-off of a dab: the curve, the radius fraction of the flat core that keeps full
// density (flatRate) and the floor added everywhere (addRate), both in thousandths 0..1000.
struct SGradeMapParam {
    eGradeMap mapType = GMAP_LINEAR;
    int32_t flatRate = 0;
    int32_t addRate = 0;
};
using PGradeMapParam = SGradeMapParam*;

// mapType GMAP_LINEAR, both rates 0.
void gradeMapParamInit(SGradeMapParam& p);
bool gradeMapParamEqual(const SGradeMapParam& a, const SGradeMapParam& b);
// The rates / 1000 and div 10.
float gradeMapParamGetFlatRate(const SGradeMapParam& p);
float gradeMapParamGetAddRate(const SGradeMapParam& p);
int32_t gradeMapParamGetFlatRatePercent(const SGradeMapParam& p);
int32_t gradeMapParamGetAddRatePercent(const SGradeMapParam& p);
// Store trunc(f x 1000 + 0.5) clamped to 0..1000; return the previous fraction.
float gradeMapParamSetFlatRate(SGradeMapParam& p, float f);
float gradeMapParamSetAddRate(SGradeMapParam& p, float f);

// A fall-off curve: density 0..1 at x, the distance beyond the flat core normalised to 0 at the
// core's edge and 1 at the rim.  All in float; arguments outside 0..1 are clamped into it.
using fptrGradeFunc = float (*)(float x);
float gradeFuncCircle(float x);    // sqrt(1 - x^2)
float gradeFuncSquare(float x);    // 1 - x^2
float gradeFuncRoundTop(float x);  // 2x^3 - 3x^2 + 1
float gradeFuncLinear(float x);    // 1 - x
float gradeFuncGamma(float x);     // (1 - x)^(ln 0.3 / ln 0.5): 0.3 at x = 0.5
float gradeFuncPinTop(float x);    // 1 - sqrt(1 - (1 - x)^2)
// x raised to the power y in float; 0 for x of 0 or below.
float powerSingle(float x, float y);
// The curve of a mapType byte, masked with 0x7F.
fptrGradeFunc getGradeFunc(uint8_t mapType);

// Fills table[0..n-1] with opacities in 8.16 form (255 x 65536 is full density) for the
// normalised distances i / (n - 1): full within the flat core, then the curve of p stretched
// over the rest, lifted by the floor.  Nothing is written for n below 1.
void buildGradeTables(int32_t* table, int32_t n, const SGradeMapParam& p);

// Full density in 8.16 form.
constexpr int32_t kGradeFull = 255 * 65536;
