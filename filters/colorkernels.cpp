/*
 * Turns a filter's parameter record into a 256-entry colour table and passes it to the shared
 * functions that apply it to the layer. Each kernel checks the parameter block and its record
 * first, and returns false on a refusal before a table is built or a pixel written. Curves are
 * worked out once per byte value, so the cost of pow and division does not grow with the image.
 * The luminance kernel is the exception: its result depends on the grey value and the alpha
 * together, so it computes every pixel inside the scan callback. No state is kept between calls.
 */
#include "filters/colorkernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "filters/filterutil4.h"
#include "filters/fltobj.h"
#include "filters/fltrecord.h"
#include "filters/fltscan.h"
#include "foundation/colormath.h"
#include "foundation/fixedpoint.h"
#include "foundation/pixelput.h"
#include "foundation/tmtc.h"
#include "paint/gradation.h"

namespace {

constexpr int32_t kFxOne = 65536;

int32_t clampInt(int64_t v, int32_t lo, int32_t hi) {
    return int32_t(v < lo ? lo : (v > hi ? hi : v));
}

// The same value in B, G and R of every entry; alpha the identity.
TFltColorTable colourTable(const uint8_t (&v)[256]) {
    TFltColorTable t;
    for (int32_t i = 0; i < 256; ++i) t[i] = {v[i], v[i], v[i], uint8_t(i)};
    return t;
}

// ---- levels ----

struct SLevelsCurve {
    int32_t black, middle, white, outBlack, outWhite;
};

// Maps 0..255 onto 0..1.0 in 16.16 with both ends exact: 255 gives 65536 and 128 gives 32897,
// which fixToByte turns back into 128.
int32_t byteToFix(int32_t b) {
    return std::min(kFxOne, int32_t(double(b) * 65536.0 / 255.0 + 0.5));
}
int32_t percentToFix(int32_t p) {
    return int32_t(double(p) * 655.36 + 0.5);
}
int32_t fixToByte(int32_t v) {
    return std::min(255, int32_t(double(v) * 255.0 / 65536.0 + 0.5));
}
// t raised to the power e, both 16.16, in single precision, truncated back to 16.16.
int32_t fxPow(int64_t t, int32_t e) {
    const float r = std::pow(float(t) / 65536.0f, float(e) / 65536.0f);
    return int32_t(r * 65536.0f);
}

// One levels step, 16.16 in and out: stretch black..white to 0..1.0, bend by the middle, then map
// onto outBlack..outWhite. The caller must ensure white > black, since the first line divides by
// their difference.
int32_t levelsCurve(int32_t v, const SLevelsCurve& c, bool linear) {
    int32_t t = int32_t(std::nearbyint(double(v - c.black) * 65536.0 / (c.white - c.black)));
    if (linear) {
        // The 16.16 quotients round to nearest.  t lies within +-256.0 (the smallest input
        // range is one byte) and m at least 327 / 65536 away from 0 and from 1.0, so the
        // products fit and the quotients stay below 32768.0.
        const int32_t m = (c.middle + 1) / 2;
        // Two straight pieces meet at (m, 0.5). With a middle of 50 percent m is 0.25, so t =
        // 0.625 becomes 0.375 * 0.5 / 0.75 + 0.5 = 0.75.
        if (m < t)
            t = fixDivF(fixMul(t - m, kFxOne / 2), kFxOne - m) + kFxOne / 2;
        else
            t = fixDivF(fixMul(t, kFxOne / 2), m);
    } else {
        // The clamp has to come before the power, because a negative base with a fractional
        // exponent gives NaN.
        t = std::clamp(t, 0, kFxOne);
        // Up to 100 percent the middle is itself the exponent: 50 percent takes 0.25 to 0.5. Above
        // that the curve is mirrored through both axes, so 150 percent takes 0.75 to 1 - 0.25^0.5
        // = 0.5. An exponent of 0 gives 1.0 even for a zero base, so a middle of 0 sends every
        // input to outWhite and 200 sends every input to outBlack.
        if (c.middle <= kFxOne)
            t = fxPow(t, c.middle);
        else
            t = kFxOne - fxPow(kFxOne - t, 2 * kFxOne - c.middle);
    }
    t = std::clamp(t, 0, kFxOne);
    // An outWhite below outBlack is allowed and inverts the tones; the difference is then
    // negative.
    return clampInt(int64_t(c.outBlack) + fixMul(t, c.outWhite - c.outBlack), 0, kFxOne);
}

}  // namespace

bool filterLevels(psFlt4Params param, const void* obj, int32_t len) {
    sFltObj6 rec;
    if (!checkFlt4Params(param) || !readFltRecord(obj, len, rec)) return false;
    uint8_t b[24];
    std::memcpy(b, &rec, sizeof b);
    const bool linear = b[20] != 0;
    SLevelsCurve curve[4];
    for (int32_t c = 0; c < 4; ++c) {
        const int32_t black = b[c], middle = b[4 + c], white = b[8 + c];
        if (white <= black) return false;
        if (middle > 200) return false;
        // These are the cases where a linear piece would divide by zero. A middle of 0 makes m
        // zero; 200 makes m 1.0, and the upper piece is then reached only if t exceeds 1.0, which
        // needs an input above white. With white at 255 no input is.
        if (linear && (middle == 0 || (middle == 200 && white < 255))) return false;
        curve[c] = {byteToFix(black), percentToFix(middle), byteToFix(white), byteToFix(b[12 + c]),
                    byteToFix(b[16 + c])};
    }
    TFltColorTable t = identityColorTable();
    for (int32_t i = 0; i < 256; ++i) {
        const int32_t v = byteToFix(i);
        // Channels 1, 2, 3 are red, green and blue; channel 0 is the master over all three.
        const uint8_t r =
            uint8_t(fixToByte(levelsCurve(levelsCurve(v, curve[1], linear), curve[0], linear)));
        const uint8_t g =
            uint8_t(fixToByte(levelsCurve(levelsCurve(v, curve[2], linear), curve[0], linear)));
        const uint8_t bl =
            uint8_t(fixToByte(levelsCurve(levelsCurve(v, curve[3], linear), curve[0], linear)));
        t[i].R = r;
        t[i].G = g;
        t[i].B = bl;
    }
    return applyChannelTable(param, t, true);
}

namespace {

// The brightness and contrast limit of both methods: the curves' 1 - |x| * 0.007 must stay
// positive.
constexpr int32_t kBCLimit = 143;

// The limit itself is excluded: 142 leaves 1 - 0.994 = 0.006, while 143 would give -0.001.
bool withinBC(int32_t v) {
    return v > -kBCLimit && v < kBCLimit;
}

// 1 / (1 - |x| * 0.007) for x >= 0, 1 - |x| * 0.007 below.
float curveExponent(int32_t x) {
    const float f = 1.0f - float(x < 0 ? -x : x) * 0.007f;
    return x >= 0 ? 1.0f / f : f;
}

}  // namespace

bool filterBrightnessContrast(psFlt4Params param, const void* obj, int32_t len) {
    sFltObj4 rec;
    if (!checkFlt4Params(param) || !readFltRecord(obj, len, rec)) return false;
    const int32_t B = rec.data0.all, C = rec.data1.all;
    if (!withinBC(B) || !withinBC(C)) return false;
    uint8_t v[256];
    if (rec.data2.b0() != 0) {
        int64_t num = kFxOne, den = kFxOne;
        // The slope num / den is 1 at C = 0. Negative contrast lowers num, so -50 gives about one
        // half; positive contrast lowers den, so 50 gives about 2. The cap at 65535 keeps den at 1
        // or more for contrasts above 100.
        if (C < 0)
            num = std::min<int64_t>(kFxOne, (int64_t(C) * 65536 + 50) / 100 + kFxOne);
        else
            den = kFxOne - std::min<int64_t>(65535, (int64_t(C) * 65436 + 50) / 100);
        for (int32_t i = 0; i < 256; ++i)
            v[i] = clampByte(clampInt((int64_t(i) + B - 127) * num / den + B + 127, 0, 255));
    } else {
        // d collects offsets from the identity, in units of the full range. Brightness and
        // contrast are each measured from the unchanged value and then added, not applied one
        // after the other.
        float d[256] = {};
        const float eb = curveExponent(-B), ec = curveExponent(C), enc = curveExponent(-C);
        for (int32_t i = 0; i < 256; ++i) {
            const float t = float(i) / 255.0f;
            d[i] += std::pow(t, eb) - t;
        }
        // Each half has its own power curve, with opposite bends for the same C. The offset is
        // zero at the ends of both halves, so entries 127 and 128 join without a jump. With C = 50
        // and B = 0, entry 64 gets about -0.156, or -39.7 levels, and ends at 24.
        for (int32_t i = 0; i < 128; ++i) {
            const float t = float(i) / 127.0f;
            d[i] += std::pow(t, ec) - t;
            d[i + 128] += std::pow(t, enc) - t;
        }
        for (int32_t i = 0; i < 256; ++i) {
            const float e = float(i) + d[i] * 255.0f;
            v[i] = clampByte(clampInt(int64_t(e), 0, 255));
        }
    }
    return applyChannelTable(param, colourTable(v), true);
}

bool filterColorBalance(psFlt4Params param, const void* obj, int32_t len) {
    sFltObj4 rec;
    if (!checkFlt4Params(param) || !readFltRecord(obj, len, rec)) return false;
    const float ex[3] = {rec.data0._float(), rec.data1._float(), rec.data2._float()};
    // The finite test also catches NaN, which would pass e < 0 unnoticed.
    for (float e : ex) {
        if (!std::isfinite(e) || e < 0) return false;
    }
    TFltColorTable t = identityColorTable();
    for (int32_t i = 0; i < 256; ++i) {
        uint8_t c[3];
        for (int32_t k = 0; k < 3; ++k) {
            // Exponents below 1 brighten and those above 1 darken; the result is truncated, so 128
            // with exponent 2 gives 64. An exponent of 0 makes the whole channel 255.
            const double r = 255.0 * std::pow(double(i) / 255.0, double(ex[k]));
            c[k] = uint8_t(std::clamp(r, 0.0, 255.0));
        }
        t[i].R = c[0];
        t[i].G = c[1];
        t[i].B = c[2];
    }
    return applyChannelTable(param, t, true);
}

bool filterPosterize(psFlt4Params param, const void* obj, int32_t len) {
    sFltObj2 rec;
    if (!checkFlt4Params(param) || !readFltRecord(obj, len, rec)) return false;
    // The lower limit of 2 keeps the divisor n - 1 below from reaching zero.
    const int32_t n = std::clamp(rec.data0.all, 2, 255);
    uint8_t v[256];
    // With n = 4, i = 100 falls in step 400 / 255 = 1 and gives 85. Input 255 alone reaches step
    // n, giving 340 here, which clampByte brings back to 255.
    for (int32_t i = 0; i < 256; ++i) v[i] = clampByte(((n * i) / 255) * 255 / (n - 1));
    return applyChannelTable(param, colourTable(v), true);
}

bool filterThreshold(psFlt4Params param, const void* obj, int32_t len) {
    sFltObj2 rec;
    if (!checkFlt4Params(param) || !readFltRecord(obj, len, rec)) return false;
    // The comparison below is strict, hence the minus 1: a threshold of 128 turns 128 and above
    // white. Thresholds 0 and 1 act alike, leaving only level 0 black.
    const int32_t t = std::clamp(int32_t(rec.data0.b0()) - 1, 0, 254);
    uint8_t v[256];
    for (int32_t i = 0; i < 256; ++i) v[i] = i > t ? 255 : 0;
    const TFltColorTable table = colourTable(v);
    if (rec.data0.b1() != 0) return applyGrayTableKeepAlpha(param, table, true);
    return applyGrayColorTable(param, table, true);
}

namespace {

bool noRecord(psFlt4Params param, int32_t len) {
    return checkFlt4Params(param) && len == 0;
}

}  // namespace

bool filterNegative(psFlt4Params param, const void*, int32_t len) {
    if (!noRecord(param, len)) return false;
    uint8_t v[256];
    for (int32_t i = 0; i < 256; ++i) v[i] = uint8_t(255 - i);
    return applyChannelTable(param, colourTable(v), true);
}

bool filterGrayscale(psFlt4Params param, const void*, int32_t len) {
    if (!noRecord(param, len)) return false;
    return applyGrayColorTable(param, identityColorTable(), true);
}

bool filterSolarization(psFlt4Params param, const void*, int32_t len) {
    if (!noRecord(param, len)) return false;
    uint8_t v[256];
    // Rises to 127 and falls again: 100 stays 100, while 200 becomes 55.
    for (int32_t i = 0; i < 256; ++i) v[i] = uint8_t(std::min(i, 255 - i));
    return applyChannelTable(param, colourTable(v), true);
}

bool filterGradientMap(psFlt4Params param, const void* obj, int32_t len) {
    // This record holds a pointer to the ramp, so it is read in place after an exact length check;
    // the ramp must stay alive until the call returns.
    if (!checkFlt4Params(param) || obj == nullptr || len != kFltObjGradientMapLen) return false;
    const auto& rec = *static_cast<const sFltObjGradientMap*>(obj);
    const CColorSlotGroup* ramp = rec.crsg;
    if (ramp == nullptr || !ramp->isRefreshed() || ramp->widthSum <= 0) return false;
    CGradation grad(TPoint{0, 0}, TPoint{510 << 16, 0}, ramp);
    SGradAttr attr;
    initGradAttr(attr);
    grad.setGradType(attr.gradType, attr.gradMap, attr.gradRep, attr.gradRepCnt);
    TFltColorTable t;
    for (int32_t i = 0; i < 256; ++i) {
        const sRGBA c = grad.getColor(TPoint{2 * i + 1, 0});
        // Reversing changes only where a sample is stored: the first ramp sample then goes to
        // entry 255.
        t[rec.reverse ? 255 - i : i] = {c.B, c.G, c.R, c.A};
    }
    return applyGrayTableKeepAlpha(param, t, rec.protect);
}

bool filterLumToAlpha(psFlt4Params param, const void* obj, int32_t len) {
    sFltObj2 rec;
    if (!checkFlt4Params(param) || !readFltRecord(obj, len, rec)) return false;
    // A protected layer counts as success and is left unchanged.
    if (param->layerPrt) return true;
    const sBGRA col = sBGRA::fromWord(rec.data0.bits());
    const bool keep = rec.data1.b0() != 0;
    const TMTC& flow = *param->flowTC;
    const sSize fs = flow.FPSZ();
    return scanCoveredPixels(*param, [&](psBGRA px, int32_t x, int32_t y, uint32_t cov) {
        // dstRect may reach past flowTC, and pixels there have no source to read.
        if (x >= fs.x || y >= fs.y) return;
        const sBGRA s = sBGRA::fromWord(flow.getColor(x, y));
        const uint32_t L = calcGray(s);
        // Darker means more opaque, scaled by the source alpha: L = 155 with alpha 128 gives 100 *
        // 128 / 255, about 50. White gives 0.
        sBGRA c{col.B, col.G, col.R, uint8_t(mulDiv255(255 - L, s.A))};
        if (keep) {
            if (L == 255) {
                c.B = s.B;
                c.G = s.G;
                c.R = s.R;
            } else {
                c.B = uint8_t(blend255(col.B, s.B, cov));
                c.G = uint8_t(blend255(col.G, s.G, cov));
                c.R = uint8_t(blend255(col.R, s.R, cov));
            }
        }
        putAlphaMerge(px, c.word(), cov);
    });
}
