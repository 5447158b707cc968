#pragma once

// The direction of a vector as a fraction of a turn as it was formed before its double fast
// path: atan2 in long double, rounded once to float.  The tests compare angleOfVector with it,
// and the gradient benchmark times the two side by side.

#include <cmath>

#include "base/records.h"

namespace anglewide {

inline float angleOfVector(sFPos v) {
    if (v.x == 0) return v.y >= 0 ? 0.25f : 0.75f;
    long double t = std::atan2(static_cast<long double>(v.y), static_cast<long double>(v.x)) /
                    6.283185307179586477L;
    if (t < 0) t += 1.0L;
    return static_cast<float>(t);
}

}  // namespace anglewide
