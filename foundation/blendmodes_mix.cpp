/*
 * Merges a source pixel carrying alpha into a destination pixel carrying alpha, in one of two
 * ways. Screen, difference, darken and lighten compute the result here: startMix stores the new
 * alpha and hands back the three alphas, then eachChannel runs the mode's formula on blue, green
 * and red. The other modes pass a constant parameter record to mixPixelParam. The formulas must
 * take the destination alpha from MixAlphas, because dst->A already holds the union by the time
 * they run.
 */
#include "foundation/blendmodes.h"
#include "foundation/tcmix.h"

// The compositing puts, which merge a pixel with alpha into a pixel with alpha.

namespace {

// The alphas every compositing put starts from: e of the source at the opacity, f of the
// destination, and their union u.
struct MixAlphas {
    int32_t e, f, u;
};

// Overwrites dst->A, so f is read first. With e = 128 and f = 128 the product term is 16384 div
// 255 = 64 and u = 192. The union never exceeds 255, so the cast loses nothing, and it is 0 only
// when both e and f are 0.
inline MixAlphas startMix(psBGRA dst, uint32_t col, uint32_t a) {
    const uint32_t e = mulDiv255(col >> 24, a & 255);
    const uint32_t f = dst->A;
    const uint32_t u = f + e - mulDiv255(f, e);
    dst->A = static_cast<uint8_t>(u);
    return {int32_t(e), int32_t(f), int32_t(u)};
}

// Calls channel with the old destination byte and the source byte. The result is stored in a byte,
// so channel must return 0..255; alpha is left as startMix set it.
template <typename Channel>
void eachChannel(psBGRA dst, uint32_t col, Channel channel) {
    const sBGRA c = sBGRA::fromWord(col);
    dst->B = channel(int32_t(dst->B), int32_t(c.B));
    dst->G = channel(int32_t(dst->G), int32_t(c.G));
    dst->R = channel(int32_t(dst->R), int32_t(c.R));
}

constexpr sBGRA kWhite{0xFF, 0xFF, 0xFF, 0x00};
constexpr sBGRA kBlack{0x00, 0x00, 0x00, 0x00};
constexpr sBGRA kGrey{0x7F, 0x7F, 0x7F, 0x00};

// The initialisers are positional and both puts have the same type, so swapping them would still
// compile.
constexpr sTCMixParam mixParam(sBGRA c0, fptrPixelPut4core put) {
    return sTCMixParam{c0, 0, pixelPutBlend, put};
}

// Constant expressions, so the records are ready before any run-time initialisation. White is
// neutral for burn: s = 255 gives c = 255 - d and the result d.
constexpr sTCMixParam kColorBurnMix = mixParam(kWhite, pixelPutColorBurn);
constexpr sTCMixParam kColorDodgeMix = mixParam(kBlack, pixelPutColorDodge);
constexpr sTCMixParam kOverlayMix = mixParam(kGrey, pixelPutOverlay);
constexpr sTCMixParam kHardLightMix = mixParam(kGrey, pixelPutHardLight);
constexpr sTCMixParam kSoftLightMix = mixParam(kGrey, pixelPutSoftLight);
constexpr sTCMixParam kExclusionMix = mixParam(kBlack, pixelPutExclusion);
constexpr sTCMixParam kLinearBurnMix = mixParam(kWhite, pixelPutLinearBurn);
constexpr sTCMixParam kVividLightMix = mixParam(kWhite, pixelPutVividLight);
constexpr sTCMixParam kLinearLightMix = mixParam(kGrey, pixelPutLinearLight);
constexpr sTCMixParam kPinLightMix = mixParam(kGrey, pixelPutPinLight);
constexpr sTCMixParam kHueMix = mixParam(kWhite, pixelPutHue);
constexpr sTCMixParam kSaturationMix = mixParam(kWhite, pixelPutSaturation);
constexpr sTCMixParam kColorMix = mixParam(kWhite, pixelPutColor);
constexpr sTCMixParam kLuminosityMix = mixParam(kWhite, pixelPutLuminosity);

}  // namespace

// Every product below is at most 255 x 65025 (about 1.7e7), far inside int32.

void mixScreen(psBGRA dst, uint32_t col, uint32_t a) {
    const MixAlphas m = startMix(dst, col, a);
    // Both pixels are fully transparent here; leaving now avoids dividing by zero below.
    if (m.u == 0) return;
    const int32_t fe = int32_t(mulDiv255(uint32_t(m.f), uint32_t(m.e)));
    // With d = 100, s = 200, f = 255 and e = 128: fe = 128, ds = 78, and (25500 + 25600 - 9984)
    // div 255 = 161, about halfway from 100 to the full screen value 222. With f = 0 the result is
    // s.
    eachChannel(dst, col, [&](int32_t d, int32_t s) {
        const int32_t ds = int32_t(mulDiv255(uint32_t(d), uint32_t(s)));
        return clampByte((d * m.f + s * m.e - fe * ds) / m.u);
    });
}

void mixDifference(psBGRA dst, uint32_t col, uint32_t a) {
    const MixAlphas m = startMix(dst, col, a);
    if (m.u == 0) return;
    eachChannel(dst, col, [&](int32_t d, int32_t s) {
        // p is the destination over black, times 255, so s is scaled by 255 before the two are
        // compared.
        const int32_t p = m.f * d;
        const int32_t diff = 255 * s > p ? 255 * s - p : p - 255 * s;
        return clampByte((m.e * diff + (255 - m.e) * p) / (255 * m.u));
    });
}

void mixDarken(psBGRA dst, uint32_t col, uint32_t a) {
    const MixAlphas m = startMix(dst, col, a);
    if (m.u == 0) return;
    eachChannel(dst, col, [&](int32_t d, int32_t s) {
        // The destination over white, times 255.
        const int32_t w = d * m.f + 255 * (255 - m.f);
        // For an opaque destination with d = 200, s = 100 and e = 128: w = 51000, lo = 25500, and
        // the result is 9741000 div 65025 = 149.
        const int32_t lo = 255 * s < w ? 255 * s : w;
        return clampByte((m.e * lo + (255 - m.e) * w) / (255 * m.u));
    });
}

void mixLighten(psBGRA dst, uint32_t col, uint32_t a) {
    const MixAlphas m = startMix(dst, col, a);
    if (m.u == 0) return;
    eachChannel(dst, col, [&](int32_t d, int32_t s) {
        // The destination over black, times 255.
        const int32_t p = m.f * d;
        // With e = 0 only p counts and the quotient is d again; with f = 0 it is s.
        const int32_t hi = 255 * s > p ? 255 * s : p;
        return clampByte((m.e * hi + (255 - m.e) * p) / (255 * m.u));
    });
}

// Here and below, col and a go on unscaled, unlike in the alpha puts, which first fold the alpha
// of col into a.
void mixColorBurn(psBGRA dst, uint32_t col, uint32_t a) {
    mixPixelParam(dst, col, a, kColorBurnMix);
}
void mixColorDodge(psBGRA dst, uint32_t col, uint32_t a) {
    mixPixelParam(dst, col, a, kColorDodgeMix);
}
void mixOverlay(psBGRA dst, uint32_t col, uint32_t a) {
    mixPixelParam(dst, col, a, kOverlayMix);
}
void mixHardLight(psBGRA dst, uint32_t col, uint32_t a) {
    mixPixelParam(dst, col, a, kHardLightMix);
}
void mixSoftLight(psBGRA dst, uint32_t col, uint32_t a) {
    mixPixelParam(dst, col, a, kSoftLightMix);
}
void mixExclusion(psBGRA dst, uint32_t col, uint32_t a) {
    mixPixelParam(dst, col, a, kExclusionMix);
}
void mixLinearBurn(psBGRA dst, uint32_t col, uint32_t a) {
    mixPixelParam(dst, col, a, kLinearBurnMix);
}
void mixVividLight(psBGRA dst, uint32_t col, uint32_t a) {
    mixPixelParam(dst, col, a, kVividLightMix);
}
void mixLinearLight(psBGRA dst, uint32_t col, uint32_t a) {
    mixPixelParam(dst, col, a, kLinearLightMix);
}
void mixPinLight(psBGRA dst, uint32_t col, uint32_t a) {
    mixPixelParam(dst, col, a, kPinLightMix);
}
// The HLS colour functions need all three channels at once, so they could not run through
// eachChannel.
void mixHue(psBGRA dst, uint32_t col, uint32_t a) {
    mixPixelParam(dst, col, a, kHueMix);
}
void mixSaturation(psBGRA dst, uint32_t col, uint32_t a) {
    mixPixelParam(dst, col, a, kSaturationMix);
}
void mixColor(psBGRA dst, uint32_t col, uint32_t a) {
    mixPixelParam(dst, col, a, kColorMix);
}
void mixLuminosity(psBGRA dst, uint32_t col, uint32_t a) {
    mixPixelParam(dst, col, a, kLuminosityMix);
}
