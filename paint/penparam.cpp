/*
 * Converts pen geometry between floats and the scaled integers kept in the records. The float
 * setters for radius, minimum radius and flatness share setScaledField, which rounds, saturates,
 * clamps and hands back the old value. The rotation has its own path because it must wrap around
 * instead of stopping at a limit.
 */
#include "paint/penparam.h"

#include <algorithm>
#include <cmath>

#include "foundation/geometry.h"

int32_t scaledTruncHalf(float v, float scale) {
    // Adding a half before the cut rounds positive values to the nearest unit: 12.34 at scale 100
    // gives about 1234.5 and is stored as 1234.
    const float x = v * scale + 0.5f;
    return saturateToInt32(double(x));
}

float setScaledField(int32_t& field, float v, float scale, int32_t lo, int32_t hi) {
    // Read before the store, since the field is overwritten next.
    const float old = float(field) / scale;
    field = clamp(scaledTruncHalf(v, scale), lo, hi);
    return old;
}

void penParamInit(SPenParam& p, float r) {
    p = SPenParam{};
    // Rounds differently from penParamSetRadius at exact halves: 0.125 gives 12.5, stored as 12
    // here but as 13 by the setter.
    p.radius = roundSingle(r * 100.0f);
    p.radiusMin = 1000;
    p.flatRate = 1000;
    p.degree = 0;
}

bool penParamEqual(const SPenParam& a, const SPenParam& b) {
    // Compares field by field, so a field added to the record must be added here too.
    return a.radius == b.radius && a.radiusMin == b.radiusMin && a.flatRate == b.flatRate &&
           a.degree == b.degree;
}

float penParamGetRadius(const SPenParam& p) {
    return float(p.radius) / 100.0f;
}

int32_t penParamGetRadiusInt(const SPenParam& p) {
    // Integer division drops the fraction: 1099 gives 10 pixels.
    return p.radius / 100;
}

int32_t penParamGetRadiusX100(const SPenParam& p) {
    return p.radius;
}

int32_t penParamSetRadiusX100(SPenParam& p, int32_t v) {
    const int32_t old = p.radius;
    p.radius = v;
    return old;
}

float penParamSetRadius(SPenParam& p, float r) {
    return setScaledField(p.radius, r, 100.0f);
}

float penParamGetRadiusMin(const SPenParam& p) {
    return float(p.radiusMin) / 1000.0f;
}

int32_t penParamGetRadiusMinPercent(const SPenParam& p) {
    return p.radiusMin / 10;
}

float penParamSetRadiusMin(SPenParam& p, float f) {
    return setScaledField(p.radiusMin, f, 1000.0f);
}

float penParamGetFlatRate(const SPenParam& p) {
    return float(p.flatRate) / 1000.0f;
}

int32_t penParamGetFlatRatePercent(const SPenParam& p) {
    return p.flatRate / 10;
}

float penParamSetFlatRate(SPenParam& p, float f) {
    // The clamp keeps the minor axis from exceeding the major one: 1.5 becomes 1500 and is stored
    // as 1000.
    return setScaledField(p.flatRate, f, 1000.0f, 0, 1000);
}

float penParamGetDegree(const SPenParam& p) {
    return float(p.degree) / 10.0f;
}

int32_t penParamGetDegreeInt(const SPenParam& p) {
    return p.degree / 10;
}

float penParamSetDegree(SPenParam& p, float d) {
    const float old = penParamGetDegree(p);
    const float x = d * 10.0f + 0.5f;
    // Beyond +-2^62 the value is not a rotation any more; the ends of that range wrap as well
    // as any other and keep the conversion defined.
    const double lim = 4611686018427387904.0;
    int64_t v = 0;
    // NaN and infinities leave v at 0, thus no rotation; converting them to an integer would be
    // undefined.
    if (std::isfinite(x)) v = int64_t(std::clamp(double(x), -lim, lim));
    int64_t m = v % 3600;
    // The remainder takes the sign of v, so a negative one is lifted by a full turn: -899 becomes
    // 2701, while 3700 becomes 100, or 10 degrees.
    if (m < 0) m += 3600;
    p.degree = int32_t(m);
    return old;
}

void penAttrClear(SPenAttr& a) {
    a.antiOff = 0;
}

bool penAttrEqual(const SPenAttr& a, const SPenAttr& b) {
    return a.antiOff == b.antiOff;
}

bool penAttrIsAntiOff(const SPenAttr& a) {
    return a.antiOff != 0;
}

bool penAttrSetAntiOff(SPenAttr& a, uint8_t flag) {
    const bool old = penAttrIsAntiOff(a);
    // Stored as exactly 0 or 1 because penAttrEqual compares raw values; flags 1 and 2 both mean
    // off and must compare equal.
    a.antiOff = flag != 0 ? 1 : 0;
    return old;
}
