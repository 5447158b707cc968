#pragma once

// The geometry and the attributes of a pen tip, as scaled integers so that two records compare
// exactly, and the routines that convert between the stored units and pixels, fractions and
// degrees.  These routines are the only places that know the scale factors.

#include <cstdint>

// Pen geometry: radius in hundredths of a pixel (1000 = 10.0 pixels), flatRate (minor axis over
// major axis) in thousandths (1000 = round), degree (rotation of the major axis) in tenths of a
// degree 0..3599, radiusMin (the radius the lowest pressure reaches) in thousandths of radius.
struct SPenParam {
    int32_t radius = 0;
    int32_t flatRate = 0;
    int32_t degree = 0;
    int32_t radiusMin = 0;
};
using PPenParam = SPenParam*;

// Pen attributes: antiOff 0 draws the tip with anti-aliased edges; not 0 turns that off.
struct SPenAttr {
    int32_t antiOff = 0;
};
using PPenAttr = SPenAttr*;

// Every field cleared, then radius = round(r x 100) (halves to even), radiusMin 1000,
// flatRate 1000, degree 0.
void penParamInit(SPenParam& p, float r);
// radius, radiusMin, flatRate and degree all equal.
bool penParamEqual(const SPenParam& a, const SPenParam& b);

// radius / 100 in pixels; radius div 100 in whole pixels; radius as stored.
float penParamGetRadius(const SPenParam& p);
int32_t penParamGetRadiusInt(const SPenParam& p);
int32_t penParamGetRadiusX100(const SPenParam& p);
// Stores v in radius; returns the previous radius.
int32_t penParamSetRadiusX100(SPenParam& p, int32_t v);
// radius = trunc(r x 100 + 0.5), not clamped; returns the previous radius in pixels.
float penParamSetRadius(SPenParam& p, float r);

// radiusMin / 1000; radiusMin div 10.
float penParamGetRadiusMin(const SPenParam& p);
int32_t penParamGetRadiusMinPercent(const SPenParam& p);
// radiusMin = trunc(f x 1000 + 0.5), not clamped; returns the previous fraction.
float penParamSetRadiusMin(SPenParam& p, float f);

// flatRate / 1000; flatRate div 10.
float penParamGetFlatRate(const SPenParam& p);
int32_t penParamGetFlatRatePercent(const SPenParam& p);
// flatRate = trunc(f x 1000 + 0.5) clamped to 0..1000; returns the previous fraction.
float penParamSetFlatRate(SPenParam& p, float f);

// degree / 10 in degrees; degree div 10 in whole degrees.
float penParamGetDegree(const SPenParam& p);
int32_t penParamGetDegreeInt(const SPenParam& p);
// v = trunc(d x 10 + 0.5) in 64 bits; degree = v mod 3600, brought into 0..3599; returns the
// previous rotation in degrees.
float penParamSetDegree(SPenParam& p, float d);

// antiOff = 0.
void penAttrClear(SPenAttr& a);
bool penAttrEqual(const SPenAttr& a, const SPenAttr& b);
bool penAttrIsAntiOff(const SPenAttr& a);
// antiOff = 1 when flag is not 0, else 0; returns the state before the change.
bool penAttrSetAntiOff(SPenAttr& a, uint8_t flag);

// trunc(v x scale + 0.5), the product in float, as the setters of scaled fields store it.
// Values beyond the int32 range saturate.
int32_t scaledTruncHalf(float v, float scale);
// Stores scaledTruncHalf(v, scale) clamped to lo..hi in field; returns the previous value of
// the field divided by scale.
float setScaledField(int32_t& field, float v, float scale, int32_t lo = INT32_MIN,
                     int32_t hi = INT32_MAX);
