#pragma once

// The per-pixel work of the hue and saturation kernel: its tables, made once per run from the
// dialog's values, and the map of one pixel through them.
//
// The map is the pixel's HLS (bgraToHLS) with its hue and saturation replaced through the
// tables, its lightness too on the curve, converted back (hlsToBGRA), to the bit.  It keeps
// every integer step of those routines but takes what the image cannot change out of the
// pixel loop: the saturation depends on the largest and smallest channel only and comes from
// a table; the replaced hue is a whole degree, so each channel's ramp weight (0..60) is looked
// up per hue; the 16.16 division of the hue is done in double, which is exact here.

#include <cstdint>

#include "base/records.h"
#include "foundation/fixedpoint.h"

struct SHueSatTables {
    int32_t hue[360];    // 16.16, whole degrees 0..359
    int32_t sat[256];    // 16.16 saturation, 0..255
    int32_t light[256];  // 16.16 lightness of the curve, or bytes of the linear table
};

// The hue shift h (0..359) or, when colorize is set, the one hue h, and the saturation
// change s (-100..100) or the one saturation.
void buildHueSat(SHueSatTables& t, int32_t h, int32_t s, bool colorize);
// The linear lightness change l as a byte table for each channel.
void buildLinearLight(SHueSatTables& t, int32_t l);
// The lightness curve of l.
void buildLightCurve(SHueSatTables& t, int32_t l);

class CHueSatMap {
  public:
    // The map through t; with curve the lightness goes through t.light too.
    CHueSatMap(const SHueSatTables& t, bool curve);

    // The pixel word (B lowest, alpha highest) with B, G and R replaced; alpha kept.  It
    // is built in a register: a pixel written byte by byte and read back whole would stall
    // each load on the three stores before it.
    uint32_t apply(uint32_t px) const { return m_curve ? applyAs<true>(px) : applyAs<false>(px); }
    // apply() on the n pixels (4 bytes each, B first) from px in place; eight at a time on a
    // processor with AVX2.
    void applyRun(uint8_t* px, int32_t n) const;

  private:
    static constexpr int32_t kFix360 = 360 << 16;

    // The pixels of an image are as good as random to the branch predictor, so every choice
    // of the map is made with masks (all bits of m set or clear): a where m is set, else b.
    static int32_t maskSelect(int32_t m, int32_t a, int32_t b) { return (a & m) | (b & ~m); }
    // All bits set when c holds.
    static int32_t maskIf(bool c) { return -int32_t(c); }

    // The channels of a pixel, its largest and smallest, and their byte shares.
    struct SChannels {
        int32_t r, g, b, mx, mn, fMax, fMin, d;
        int32_t grey;  // mask: the three channels are equal
    };
    SChannels channelsOf(uint32_t px) const {
        SChannels c;
        c.b = int32_t(px & 0xFF);
        c.g = int32_t((px >> 8) & 0xFF);
        c.r = int32_t((px >> 16) & 0xFF);
        const int32_t rg = maskSelect(maskIf(c.r < c.g), c.g, c.r);
        const int32_t sg = maskSelect(maskIf(c.r < c.g), c.r, c.g);
        c.mx = maskSelect(maskIf(rg < c.b), c.b, rg);
        c.mn = maskSelect(maskIf(sg < c.b), sg, c.b);
        c.fMax = m_share[c.mx];
        c.fMin = m_share[c.mn];
        c.d = c.fMax - c.fMin;
        c.grey = maskIf(c.d == 0);
        return c;
    }

    // round(num * 65536 / d), halves to even (fixDivF), for 0 < d <= 65536 and |num| <= d.
    // No quotient here is a tie: 2 * num * 65536 / d is even whenever it is whole, as d has
    // at most 16 factors 2.  So the exact quotient lies at least 1 / (2 d) >= 2^-17 from
    // every half, while the double quotient (operands exact, |q| <= 2^16) is within 2^-37 of
    // it and the offset sum within 2^-32 more: truncating q + 0.5 past an offset that keeps
    // it positive rounds to the nearest, as the integer division does.
    static int32_t shareQuotient(int32_t num, int32_t d) {
        constexpr double kOffset = 1 << 20;
        return int32_t(double(num) * 65536.0 / double(d) + (kOffset + 0.5)) - int32_t(kOffset);
    }

    // The whole degree (0..359) of the pixel's hue: the sixth of the largest channel (red
    // first, then green) plus the difference of the other two over the range; 0 for a grey.
    int32_t hueDegree(const SChannels& c) const {
        const int32_t fr = m_share[c.r], fg = m_share[c.g], fb = m_share[c.b];
        const int32_t isRed = maskIf(c.r == c.mx), isGreen = maskIf(c.g == c.mx) & ~isRed;
        const int32_t num = maskSelect(isRed, fg - fb, maskSelect(isGreen, fb - fr, fr - fg));
        const int32_t sixth = maskSelect(isRed, 0, maskSelect(isGreen, 2 << 16, 4 << 16));
        int32_t hue = (shareQuotient(num, c.d - c.grey) + sixth) * 60;
        hue += kFix360 & (hue >> 31);
        return (hue >> 16) & ~c.grey;
    }

    // The pixel with its new colour, made from the degree of its hue.
    template <bool curve>
    uint32_t mapped(uint32_t px, const SChannels& c, int32_t degree) const;

    template <bool curve>
    uint32_t applyAs(uint32_t px) const {
        const SChannels c = channelsOf(px);
        return mapped<curve>(px, c, hueDegree(c));
    }

    // applyRun's eight-pixel form over the first n - n % 8 pixels; the pixels it did.
    int32_t applyRunWide(uint8_t* px, int32_t n) const;

    bool m_curve;
    const int32_t* m_share;     // byte x -> (x << 16) / 255
    const uint8_t* m_satIndex;  // (max << 8 | min) -> saturation byte of the HLS
    int32_t m_sat[256];         // t.sat
    int32_t m_satShare[256];    // t.sat / 255
    int32_t m_lightShare[256];  // t.light / 255 (the curve)
    uint8_t m_lightByte[256];   // t.light >> 16 (the curve)
    // Input hue -> ramp weights at the new hue: of R in bits 0-7, G in 8-15, B in 16-23.
    uint32_t m_weight[360];
    // For the eight-pixel form: t.sat / 255, bit 31 set where t.sat is 0; and for the curve
    // t.light / 255 with t.light >> 16 from bit 20.
    int32_t m_satPacked[256];
    int32_t m_lightPacked[256];
};

template <bool curve>
uint32_t CHueSatMap::mapped(uint32_t px, const SChannels& c, int32_t degree) const {
    const uint32_t w = m_weight[degree];
    const int32_t si = m_satIndex[(c.mx << 8) | c.mn];
    const int32_t S = m_satShare[si];
    const int32_t half = (c.fMax + c.fMin) >> 1;
    // The lightness is half * 255, or a grey's channel << 16; its byte indexes the curve.
    // Without the curve it stays, and its share (lightness / 255) is half in both cases (a
    // grey's fMax = fMin = half).
    const int32_t lightByte = maskSelect(c.grey, c.mx, (half * 255) >> 16);
    const int32_t L = curve ? m_lightShare[lightByte] : half;
    const int32_t flat = curve ? m_lightByte[lightByte] : lightByte;

    const int32_t m2 =
        maskSelect(maskIf(L <= 0x8000), fixMul(L, int32_t(0x10000 + S)), L + S - fixMul(L, S));
    const int32_t m1 = 2 * L - m2;
    const int32_t a = m2 - m1;
    const int32_t none = maskIf(m_sat[si] == 0);
    auto channel = [&](int32_t shift) {
        const int32_t v = m1 + a * int32_t((w >> shift) & 0xFF) / 60;
        return uint32_t(maskSelect(none, flat, int32_t((int64_t(v) * 255) >> 16))) & 0xFF;
    };
    return (px & 0xFF000000u) | channel(0) << 16 | channel(8) << 8 | channel(16);
}
