/*
 * Converts stroke options between fractions and the scaled integers of the record. Setters funnel
 * through storeChanged, whose result tells the caller whether the record really changed.
 */
#include "paint/strokeparam.h"

#include "foundation/geometry.h"
#include "paint/penparam.h"

namespace {

// trunc(x x scale), the product in float, saturated to the int32 range.
int32_t truncScaled(float x, float scale) {
    // Multiplying in float matters to the truncation: 0.29f x 100 rounds to 29 in float, while the
    // double product lies just below and would give 28.
    return saturateToInt32(double(x * scale));
}

bool storeChanged(int32_t& field, int32_t v) {
    if (field == v) return false;
    field = v;
    return true;
}

}  // namespace

void strokeParamInit(SStrokeParam& p) {
    p = SStrokeParam{};
}

float strokeParamGetOpaque(const SStrokeParam& p) {
    return float(p.opaque / 1000.0);
}

int32_t strokeParamGetOpaqueInt(const SStrokeParam& p) {
    return p.opaque;
}

bool strokeParamSetOpaque(SStrokeParam& p, float x) {
    return storeChanged(p.opaque, truncScaled(x, 1000.0f));
}

float strokeParamGetPrsGamma(const SStrokeParam& p) {
    return float(p.prsGamma / 100.0);
}

bool strokeParamSetPrsGammaInt(SStrokeParam& p, int32_t v) {
    return storeChanged(p.prsGamma, v);
}

bool strokeParamSetPrsGamma(SStrokeParam& p, float x) {
    return storeChanged(p.prsGamma, truncScaled(x, 100.0f));
}

float strokeParamGetSpacing(const SStrokeParam& p) {
    return float(p.spacing / 1000.0);
}

bool strokeParamSetSpacingPercent(SStrokeParam& p, int32_t percent) {
    return storeChanged(p.spacing, saturateToInt32(double(percent) * 10));
}

bool strokeParamSetSpacing(SStrokeParam& p, float x) {
    // Going through whole percents makes the stored value a multiple of 10: 0.125 becomes 13
    // percent, stored as 130.
    return strokeParamSetSpacingPercent(p, scaledTruncHalf(x, 100.0f));
}
