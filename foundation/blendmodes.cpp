/*
 * Blends a source colour into a destination pixel one byte at a time, in layers. A byte rule maps
 * a destination and a source value to a result, perChannel runs it over the three colour bytes of
 * packed words, and the colour functions give such combinations a name. A plain put binds one of
 * them to blendColorPut, while an alpha put first derives its strength with alphaPutAlpha and then
 * calls its plain put. Linear burn stands apart: it has no colour function and writes the three
 * bytes itself.
 */
#include "foundation/blendmodes.h"

#include "foundation/fixedpoint.h"

// The per-channel blend modes: their byte rules, colour functions, plain puts and alpha puts.
// Every intermediate is a signed 32-bit integer of at most 255 x 255 x 2 in size, so nothing
// overflows, and every division has a divisor checked or known to be positive.

namespace {

using ByteRule = uint32_t (*)(uint32_t d, uint32_t s);

// Applies a byte rule to B, G and R; the alpha byte of the result is 0.
template <ByteRule rule>
uint32_t perChannel(uint32_t dst, uint32_t col) {
    // The results are joined with OR and not masked, so a rule must return at most 255 or it would
    // spill into the next channel.
    return rule(dst & 255, col & 255) | (rule((dst >> 8) & 255, (col >> 8) & 255) << 8) |
           (rule((dst >> 16) & 255, (col >> 16) & 255) << 16);
}

uint32_t differenceByte(uint32_t d, uint32_t s) {
    // The larger value always comes first, since the unsigned subtraction would otherwise wrap.
    return d > s ? d - s : s - d;
}

uint32_t darkenByte(uint32_t d, uint32_t s) {
    return d < s ? d : s;
}

uint32_t lightenByte(uint32_t d, uint32_t s) {
    return d > s ? d : s;
}

// 2ds div 255 below the middle, the inverted product above it.
uint32_t overlayRule(uint32_t d, uint32_t s, bool low) {
    if (low) return 2 * d * s / 255;
    // Callers pass low as false only when d or s is at least 128, so the subtracted term is at
    // most 2 * 127 * 255 = 64770 and cannot wrap. For d = 128, s = 0 the result is 255 / 255 = 1.
    return (65025 - 2 * (255 - d) * (255 - s)) / 255;
}

uint32_t overlayByte(uint32_t d, uint32_t s) {
    // Overlay picks the branch by the destination and hard light by the source; the formula is
    // otherwise the same.
    return overlayRule(d, s, d < 128);
}

uint32_t hardLightByte(uint32_t d, uint32_t s) {
    return overlayRule(d, s, s < 128);
}

uint32_t softLightByte(uint32_t d, uint32_t s) {
    const int32_t di = int32_t(d);
    const int32_t si = int32_t(s);
    // A dark source pulls d down by up to m, reached at s = 0. A light one moves d toward
    // softLightCurve(d), reached at s = 255. Near the middle the factor is only 1 in 255 on either
    // side, so the branches nearly meet.
    if (s < 128) {
        const int32_t m = int32_t(mulDiv255(d, 255 - d));
        return clampByte((di * 255 - (255 - 2 * si) * m) / 255);
    }
    const int32_t dd = int32_t(softLightCurve(d));
    return clampByte((di * 255 + (dd - di) * (2 * si - 255)) / 255);
}

uint32_t exclusionByte(uint32_t d, uint32_t s) {
    return d + s - 2 * mulDiv255(d, s);
}

}  // namespace

// ---- byte rules ----------------------------------------------------------------------------

uint32_t screenByte(uint32_t d, uint32_t s) {
    // Zero on either side leaves the other value unchanged, and two full values give 510 - 255 =
    // 255.
    return d + s - mulDiv255(d, s);
}

uint32_t burnByte(uint32_t d, uint32_t s) {
    // A zero source would divide by zero, so it is settled here: white stays white and anything
    // else turns black.
    if (s == 0) return d == 255 ? 255 : 0;
    // For d = 200, s = 100 this is 55 * 255 / 100 = 140, giving 115. A quotient of 255 or more
    // ends at 0 instead of wrapping.
    const uint32_t c = (255 - d) * 255 / s;
    return c < 255 ? 255 - c : 0;
}

uint32_t dodgeByte(uint32_t d, uint32_t s) {
    // A full source would make the divisor 0; black stays black and any other value becomes 255.
    if (s >= 255) return d != 0 ? 255 : 0;
    const uint32_t c = d * 255 / (255 - s);
    return c < 255 ? c : 255;
}

uint32_t vividByte(uint32_t d, uint32_t s) {
    // The upper half works like a dodge and the lower half like a burn, each with its quotient
    // halved, hence the limit of 510. For d = 200, s = 100 the lower half gives 140 and then 255 -
    // 70 = 185. At the extremes the source decides alone: s = 255 gives 255 even for d = 0, and s
    // = 0 gives 0 even for d = 255.
    if (s >= 128) {
        if (s >= 255) return 255;
        const uint32_t c = d * 255 / (255 - s);
        return c < 510 ? c >> 1 : 255;
    }
    if (s == 0) return 0;
    const uint32_t c = (255 - d) * 255 / s;
    return c < 510 ? 255 - c / 2 : 0;
}

uint32_t linearLightByte(uint32_t d, uint32_t s) {
    // A source of 128 leaves d unchanged, while a source of 0 gives at most 255 - 256 = -1, which
    // clamps to 0.
    return clampByte(int32_t(d) + 2 * int32_t(s) - 256);
}

uint32_t pinByte(uint32_t d, uint32_t s) {
    const int32_t di = int32_t(d);
    // Limits d to the range from 2s - 255 to 2s. With s = 200 the lower bound is 145, so d = 100
    // becomes 145; with s = 50 the upper bound is 100, so d = 180 becomes 100. The lower bound is
    // negative for s below 128, so the comparison must be signed.
    const int32_t lo = 2 * int32_t(s) - 255;
    if (di < lo) return uint32_t(lo);
    const int32_t hi = 2 * int32_t(s);
    return uint32_t(di < hi ? di : hi);
}

uint32_t softLightCurve(uint32_t d) {
    const int32_t x = int32_t(d * 65536 / 255);
    int32_t v;
    // 0x4000 is 0.25 in 16.16, where both pieces have the value 0.5 and the curve stays
    // continuous. A byte of 63 gives x = 16191 and takes the cubic; 64 gives 16448 and takes the
    // root.
    if (x > 0x4000) {
        v = fixSqrt(x);
    } else {
        // ((16x - 12)x + 4)x; the inner factor is negative, and fixMul shifts its 64-bit
        // product arithmetically (toward minus infinity), as a 16.16 product must. The whole
        // cubic is positive, so the final shift is of a non-negative value.
        v = fixMul(fixMul(16 * x - 0xC0000, x) + 0x40000, x);
    }
    // Scales the 16.16 fraction back to a byte, dropping the remainder.
    return uint32_t(v * 255) >> 16;
}

// ---- colour functions --------------------------------------------------------------------

uint32_t blendScreen(uint32_t dst, uint32_t col) {
    // The wrappers from here on serve as template arguments of the plain puts.
    return perChannel<screenByte>(dst, col);
}
uint32_t blendColorBurn(uint32_t dst, uint32_t col) {
    return perChannel<burnByte>(dst, col);
}
uint32_t blendColorDodge(uint32_t dst, uint32_t col) {
    return perChannel<dodgeByte>(dst, col);
}
uint32_t blendOverlay(uint32_t dst, uint32_t col) {
    return perChannel<overlayByte>(dst, col);
}
uint32_t blendHardLight(uint32_t dst, uint32_t col) {
    return perChannel<hardLightByte>(dst, col);
}
uint32_t blendSoftLight(uint32_t dst, uint32_t col) {
    return perChannel<softLightByte>(dst, col);
}
uint32_t blendExclusion(uint32_t dst, uint32_t col) {
    return perChannel<exclusionByte>(dst, col);
}
uint32_t blendVividLight(uint32_t dst, uint32_t col) {
    return perChannel<vividByte>(dst, col);
}
uint32_t blendLinearLight(uint32_t dst, uint32_t col) {
    return perChannel<linearLightByte>(dst, col);
}
uint32_t blendPinLight(uint32_t dst, uint32_t col) {
    return perChannel<pinByte>(dst, col);
}

// ---- plain puts ----------------------------------------------------------------------------

void pixelPutScreen(psBGRA dst, uint32_t col, uint32_t a) {
    blendColorPut<blendScreen>(dst, col, a);
}
void pixelPutDifference(psBGRA dst, uint32_t col, uint32_t a) {
    // Difference, darken and lighten have no named colour function here, so their puts instantiate
    // perChannel directly.
    blendColorPut<perChannel<differenceByte>>(dst, col, a);
}
void pixelPutDarken(psBGRA dst, uint32_t col, uint32_t a) {
    blendColorPut<perChannel<darkenByte>>(dst, col, a);
}
void pixelPutLighten(psBGRA dst, uint32_t col, uint32_t a) {
    blendColorPut<perChannel<lightenByte>>(dst, col, a);
}
void pixelPutColorBurn(psBGRA dst, uint32_t col, uint32_t a) {
    blendColorPut<blendColorBurn>(dst, col, a);
}
void pixelPutColorDodge(psBGRA dst, uint32_t col, uint32_t a) {
    blendColorPut<blendColorDodge>(dst, col, a);
}
void pixelPutOverlay(psBGRA dst, uint32_t col, uint32_t a) {
    blendColorPut<blendOverlay>(dst, col, a);
}
void pixelPutHardLight(psBGRA dst, uint32_t col, uint32_t a) {
    blendColorPut<blendHardLight>(dst, col, a);
}
void pixelPutSoftLight(psBGRA dst, uint32_t col, uint32_t a) {
    blendColorPut<blendSoftLight>(dst, col, a);
}
void pixelPutExclusion(psBGRA dst, uint32_t col, uint32_t a) {
    blendColorPut<blendExclusion>(dst, col, a);
}
void pixelPutVividLight(psBGRA dst, uint32_t col, uint32_t a) {
    blendColorPut<blendVividLight>(dst, col, a);
}
void pixelPutLinearLight(psBGRA dst, uint32_t col, uint32_t a) {
    blendColorPut<blendLinearLight>(dst, col, a);
}
void pixelPutPinLight(psBGRA dst, uint32_t col, uint32_t a) {
    blendColorPut<blendPinLight>(dst, col, a);
}

void pixelPutLinearBurn(psBGRA dst, uint32_t col, uint32_t a) {
    // Only the low byte of the strength counts, so 256 acts as 0.
    a &= 255;
    const sBGRA c = sBGRA::fromWord(col);
    auto channel = [a](uint8_t d, uint8_t s) {
        // The strength scales the amount subtracted, and the floor at 0 applies afterwards. With d
        // = 100, s = 55, a = 51 the amount is 200 * 51 / 255 = 40 and the result 60, whereas
        // mixing in an already floored 0 at that strength would give 80. The alpha byte of dst is
        // left as it was.
        const uint32_t v = mulDiv255(255 - uint32_t(s), a);
        return uint8_t(d > v ? d - v : 0);
    };
    dst->B = channel(dst->B, c.B);
    dst->G = channel(dst->G, c.G);
    dst->R = channel(dst->R, c.R);
}

// ---- alpha puts ----------------------------------------------------------------------------

void pixelPutScreenA(psBGRA dst, uint32_t col, uint32_t a) {
    // Here and in the puts below, only the strength is changed by the colour's word; the same col
    // goes on to the plain put.
    pixelPutScreen(dst, col, alphaPutAlpha(col, a));
}
void pixelPutDifferenceA(psBGRA dst, uint32_t col, uint32_t a) {
    pixelPutDifference(dst, col, alphaPutAlpha(col, a));
}
void pixelPutDarkenA(psBGRA dst, uint32_t col, uint32_t a) {
    pixelPutDarken(dst, col, alphaPutAlpha(col, a));
}
void pixelPutLightenA(psBGRA dst, uint32_t col, uint32_t a) {
    pixelPutLighten(dst, col, alphaPutAlpha(col, a));
}
void pixelPutColorBurnA(psBGRA dst, uint32_t col, uint32_t a) {
    pixelPutColorBurn(dst, col, alphaPutAlpha(col, a));
}
void pixelPutColorDodgeA(psBGRA dst, uint32_t col, uint32_t a) {
    pixelPutColorDodge(dst, col, alphaPutAlpha(col, a));
}
void pixelPutOverlayA(psBGRA dst, uint32_t col, uint32_t a) {
    pixelPutOverlay(dst, col, alphaPutAlpha(col, a));
}
void pixelPutHardLightA(psBGRA dst, uint32_t col, uint32_t a) {
    pixelPutHardLight(dst, col, alphaPutAlpha(col, a));
}
void pixelPutSoftLightA(psBGRA dst, uint32_t col, uint32_t a) {
    pixelPutSoftLight(dst, col, alphaPutAlpha(col, a));
}
void pixelPutExclusionA(psBGRA dst, uint32_t col, uint32_t a) {
    pixelPutExclusion(dst, col, alphaPutAlpha(col, a));
}
void pixelPutLinearBurnA(psBGRA dst, uint32_t col, uint32_t a) {
    // The plain put masks this strength to its low byte again.
    pixelPutLinearBurn(dst, col, alphaPutAlpha(col, a));
}
void pixelPutVividLightA(psBGRA dst, uint32_t col, uint32_t a) {
    pixelPutVividLight(dst, col, alphaPutAlpha(col, a));
}
void pixelPutLinearLightA(psBGRA dst, uint32_t col, uint32_t a) {
    pixelPutLinearLight(dst, col, alphaPutAlpha(col, a));
}
void pixelPutPinLightA(psBGRA dst, uint32_t col, uint32_t a) {
    pixelPutPinLight(dst, col, alphaPutAlpha(col, a));
}
