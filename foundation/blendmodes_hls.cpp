#include "foundation/blendmodes.h"
#include "foundation/colormath.h"

// The four blend modes that exchange hue, saturation and luminance between the two colours.

namespace {

struct Rgb {
    int32_t r, g, b;
};

inline Rgb rgbOf(uint32_t c) {
    return {int32_t((c >> 16) & 255), int32_t((c >> 8) & 255), int32_t(c & 255)};
}

inline int32_t min3(const Rgb& c) {
    const int32_t m = c.r < c.g ? c.r : c.g;
    return m < c.b ? m : c.b;
}

inline int32_t max3(const Rgb& c) {
    const int32_t m = c.r > c.g ? c.r : c.g;
    return m > c.b ? m : c.b;
}

inline int32_t rangeOf(uint32_t c) {
    const Rgb v = rgbOf(c);
    return max3(v) - min3(v);
}

inline int32_t grayOf(uint32_t c) {
    return int32_t(calcGray(sBGRA::fromWord(c)));
}

// calcGray of three signed values. The weighted sum is not negative wherever setLumSat uses
// it; should it be, it is rounded down rather than shifted as a negative number.
inline int32_t graySigned(const Rgb& c) {
    const int32_t sum = c.r * 19595 + c.g * 38469 + c.b * 7472;
    return sum >= 0 ? (sum >> 16) : -((-sum + 65535) >> 16);
}

}  // namespace

uint32_t setLumSat(uint32_t c, int32_t r, int32_t y) {
    // Callers pass a channel range and a calcGray value, both 0..255; anything else is limited
    // to that so that no division below can be by zero.
    r = clampByte(r);
    y = clampByte(y);
    const uint32_t alpha = c & 0xFF000000u;
    Rgb x = rgbOf(c);
    const int32_t lo = min3(x);
    const int32_t hi = max3(x);
    if (r == 0 || hi == lo) {
        const uint32_t v = uint32_t(y);
        return alpha | (v << 16) | (v << 8) | v;
    }
    const int32_t span = hi - lo;
    x = {(x.r - lo) * r / span, (x.g - lo) * r / span, (x.b - lo) * r / span};
    const int32_t l = graySigned(x);
    const int32_t diff = y - l;
    if (hi + diff <= 255) {
        if (diff < 0) {
            // l > y >= 0 here.
            x = {x.r * y / l, x.g * y / l, x.b * y / l};
        } else {
            x = {x.r + diff, x.g + diff, x.b + diff};
        }
    } else {
        // The gaps to c's own largest channel; one may be negative when the rescaled colour
        // overshoots hi, which the final clamp absorbs.
        const Rgb gap = {hi - x.r, hi - x.g, hi - x.b};
        int32_t u = graySigned(gap);
        if (u < 2) u = 1;
        const int32_t room = 255 - y;
        x = {255 - gap.r * room / u, 255 - gap.g * room / u, 255 - gap.b * room / u};
    }
    return alpha | (uint32_t(clampByte(x.r)) << 16) | (uint32_t(clampByte(x.g)) << 8) |
           uint32_t(clampByte(x.b));
}

uint32_t blendHue(uint32_t dst, uint32_t col) {
    return setLumSat(col, rangeOf(dst), grayOf(dst));
}

uint32_t blendSaturation(uint32_t dst, uint32_t col) {
    return setLumSat(dst, rangeOf(col), grayOf(dst));
}

uint32_t blendColor(uint32_t dst, uint32_t col) {
    return setLumSat(col, rangeOf(col), grayOf(dst));
}

uint32_t blendLuminosity(uint32_t dst, uint32_t col) {
    return setLumSat(dst, rangeOf(dst), grayOf(col));
}

void pixelPutHue(psBGRA dst, uint32_t col, uint32_t a) {
    blendColorPut<blendHue>(dst, col, a);
}
void pixelPutSaturation(psBGRA dst, uint32_t col, uint32_t a) {
    blendColorPut<blendSaturation>(dst, col, a);
}
void pixelPutColor(psBGRA dst, uint32_t col, uint32_t a) {
    blendColorPut<blendColor>(dst, col, a);
}
void pixelPutLuminosity(psBGRA dst, uint32_t col, uint32_t a) {
    blendColorPut<blendLuminosity>(dst, col, a);
}

void pixelPutHueA(psBGRA dst, uint32_t col, uint32_t a) {
    pixelPutHue(dst, col, alphaPutAlpha(col, a));
}
void pixelPutSaturationA(psBGRA dst, uint32_t col, uint32_t a) {
    pixelPutSaturation(dst, col, alphaPutAlpha(col, a));
}
void pixelPutColorA(psBGRA dst, uint32_t col, uint32_t a) {
    pixelPutColor(dst, col, alphaPutAlpha(col, a));
}
void pixelPutLuminosityA(psBGRA dst, uint32_t col, uint32_t a) {
    pixelPutLuminosity(dst, col, alphaPutAlpha(col, a));
}
