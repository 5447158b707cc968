/*
 * Rotates, measures and scales a plane vector in single precision.
 */
#include "filters/vector2.h"

#include <cmath>

void TVector2::Rotate(float rad) {
    const float c = std::cos(rad);
    const float s = std::sin(rad);
    // All products are taken before x is overwritten, because the new y needs the old x.
    const float cx = c * x;
    const float sy = s * y;
    const float sx = s * x;
    const float cy = c * y;
    x = cx - sy;
    y = sx + cy;
}

float TVector2::Size() const {
    const float xx = x * x;
    const float yy = y * y;
    return std::sqrt(xx + yy);
}

void TVector2::Mul(float m) {
    x = x * m;
    y = y * m;
}
