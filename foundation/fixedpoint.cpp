#include "foundation/fixedpoint.h"

#include <cmath>

#include "foundation/geometry.h"

// The roots are formed in long double (extended precision, a 64-bit mantissa), so that the
// halves land exactly where the stored values expect them.
namespace {

int32_t roundWide(long double v) {
    return saturateToInt32(double(std::nearbyint(v)));
}

}  // namespace

int32_t fixDiv(int32_t a, int32_t b) {
    return fixDivF(a, b);
}
int32_t fixDiv2(int32_t a, int32_t b) {
    return fixDivF(a, b);
}

int32_t fixSqrt(int32_t a) {
    if (a <= 0) return 0;
    return roundWide(std::sqrt(static_cast<long double>(a) / 65536.0L) * 65536.0L);
}

int32_t fixHypot(int32_t a, int32_t b) {
    const long double fa = static_cast<long double>(a) / 65536.0L;
    const long double fb = static_cast<long double>(b) / 65536.0L;
    return roundWide(std::sqrt(fa * fa + fb * fb) * 65536.0L);
}

float fixToFloat(int32_t a) {
    return static_cast<float>(double(a) / 65536.0);
}

int32_t floatToFix(float f) {
    // A float times 65536 is exact in double, so only the final rounding is a rounding.
    return saturateToInt32(std::nearbyint(double(f) * 65536.0));
}

sFPos fxPosToFPos(sFXPos p) {
    return {fixToFloat(p.x), fixToFloat(p.y)};
}

int32_t fixTrunc(int32_t a) {
    return a >> 16;
}
int32_t fixFloor(int32_t a) {
    return a >> 16;
}

int32_t fixCeil(int32_t a) {
    return static_cast<int32_t>((int64_t(a) + 0xFFFF) >> 16);
}

int32_t fixRoundUp(int32_t a) {
    const int64_t v = (int64_t(a) + 0xFFFF) & ~int64_t(0xFFFF);
    return v > 0x7FFF0000 ? 0x7FFF0000 : static_cast<int32_t>(v);
}

int32_t fixFrac(int32_t a) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) & 0xFFFFu);
}
