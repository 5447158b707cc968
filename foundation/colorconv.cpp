/*
 * Converts byte RGB colours to HLS, HSV and CMYK records and back in fixed point; no state is kept
 * between calls. The HLS entry points share two cores and differ in the record they fill and in a
 * flag that picks how values are divided by 255 and how hues are reduced. HSV and CMYK carry their
 * own arithmetic. Final bytes are truncated, except in cmykToRGB, which rounds.
 */
#include "foundation/colorconv.h"

#include <algorithm>

#include "foundation/fixedpoint.h"
#include "foundation/fixvalue.h"

namespace {

constexpr int32_t kFix60 = 60 << 16;
constexpr int32_t kFix120 = 120 << 16;
constexpr int32_t kFix180 = 180 << 16;
constexpr int32_t kFix240 = 240 << 16;
constexpr int32_t kFix360 = 360 << 16;
constexpr int32_t kFix255 = 255 << 16;
constexpr uint32_t kFixU255 = 255u << 16;

// A byte 0..255 as a 16.16 share 0..1.
int32_t byteShare(uint32_t x, bool exact) {
    // The two forms can differ by one unit: 254 gives 65278 by true division and 65279 by multiply
    // and shift. Both map 0 to 0 and 255 to 0x10000.
    return exact ? int32_t((x << 16) / 255u) : int32_t((x * 32897u) >> 7);
}

// A 16.16 value 0..255 as a 16.16 share 0..1. The approximate product needs 40 bits for the
// top of the range, so it is formed in 64 bits.
int32_t valueShare(int32_t v, bool exact) {
    return exact ? v / 255 : int32_t((int64_t(v) * 32897) >> 23);
}

// Wrapping 32-bit sum, difference and integer product, as the registers behave.
int32_t wrap(int64_t v) {
    return static_cast<int32_t>(static_cast<uint32_t>(uint64_t(v)));
}

void rgbToHLSCore(uint32_t r, uint32_t g, uint32_t b, bool exact, sHLS& hls) {
    const uint32_t mx = std::max({r, g, b});
    const uint32_t mn = std::min({r, g, b});
    // Grey must leave here: d would be a zero divisor below, and for white so would 0x20000 - sum.
    if (mx == mn) {
        hls = {0, int32_t(mx << 16), 0};
        return;
    }
    const int32_t fMax = byteShare(mx, exact);
    const int32_t fMin = byteShare(mn, exact);
    const int32_t d = fMax - fMin;
    const int32_t sum = fMax + fMin;
    const int32_t half = sum / 2;
    // Saturation is the spread over the widest spread this lightness permits. For 255, 0, 0 the
    // sum is 0x10000 and half is 0x8000, so the first divisor is sum and the share is 1.
    const int32_t share = fixDivF(d, half > 0x8000 ? 0x20000 - sum : sum);

    const int32_t fr = byteShare(r, exact);
    const int32_t fg = byteShare(g, exact);
    const int32_t fb = byteShare(b, exact);
    int32_t sixths;
    // Hue counts sixths of a turn from the largest channel: red 0, green 2, blue 4, with ties
    // going to the earlier test. Magenta 255, 0, 255 takes the red branch, gives -1, then -60
    // degrees, and ends as 300.
    if (r == mx)
        sixths = fixDivF(fg - fb, d);
    else if (g == mx)
        sixths = fixDivF(fb - fr, d) + (2 << 16);
    else
        sixths = fixDivF(fr - fg, d) + (4 << 16);
    int32_t hue = wrap(int64_t(sixths) * 60);
    if (hue < 0) hue += kFix360;

    hls.hue = hue;
    hls.lightness = wrap(int64_t(half) * 255);
    hls.saturation = wrap(int64_t(share) * 255);
}

// One channel of the HLS -> RGB conversion at hue h (16.16 degrees, any value).
uint8_t hlsChannel(int64_t h, int32_t m1, int32_t m2, bool exact) {
    // Both forms bring 480 to 120 and -120 to 240. The exact one takes a remainder; the other
    // steps a turn at a time, so its cost grows with the distance from the range.
    if (exact) {
        // Into 0 < h <= 360 for hues outside, so 360 itself stays 360.
        if (h > kFix360)
            h = ((h - 1) % kFix360) + 1;
        else if (h < 0)
            h = kFix360 - ((kFix360 - h) % kFix360);
    } else {
        while (h > kFix360) h -= kFix360;
        while (h < 0) h += kFix360;
    }
    const int32_t hh = int32_t(h);
    int32_t v;
    // A channel climbs from m1 to m2 over 0..60, holds m2 up to 180, falls back by 240 and rests
    // at m1. A hue of 360 therefore gives the same value as 0.
    if (hh < kFix60)
        v = m1 + fixMul(m2 - m1, hh) / 60;
    else if (hh < kFix180)
        v = m2;
    else if (hh < kFix240)
        v = m1 + fixMul(m2 - m1, kFix240 - hh) / 60;
    else
        v = m1;
    return uint8_t((int64_t(v) * 255) >> 16);
}

// Writes R, G, B into rgb[0], rgb[1], rgb[2].
void hlsToRGBCore(const sHLS& hls, bool exact, uint8_t rgb[3]) {
    if (hls.saturation == 0) {
        rgb[0] = rgb[1] = rgb[2] = uint8_t(hls.lightness >> 16);
        return;
    }
    const int32_t L = valueShare(hls.lightness, exact);
    const int32_t S = valueShare(hls.saturation, exact);
    // m1 and m2 are the lowest and highest channel shares, with L halfway between. Pure red has L
    // 0x8000 and S 0x10000, so m2 is 0x10000 and m1 is 0; its channels are read at 120, 0 and 240
    // degrees.
    const int32_t m2 =
        L <= 0x8000 ? fixMul(L, wrap(int64_t(0x10000) + S)) : wrap(int64_t(L) + S - fixMul(L, S));
    const int32_t m1 = wrap(int64_t(L) * 2 - m2);
    rgb[0] = hlsChannel(int64_t(hls.hue) + kFix120, m1, m2, exact);
    rgb[1] = hlsChannel(hls.hue, m1, m2, exact);
    rgb[2] = hlsChannel(int64_t(hls.hue) - kFix120, m1, m2, exact);
}

// Unsigned 16.16 product.
uint32_t umul(uint32_t a, uint32_t b) {
    // Two values of 255 multiply to 65025, which fits an unsigned 16.16 result but not a signed
    // one.
    return uint32_t((uint64_t(a) * b) >> 16);
}

}  // namespace

void rgbToHLS(const sRGB& c, sHLS& hls) {
    rgbToHLSCore(c.R, c.G, c.B, false, hls);
}

void hlsToRGB(const sHLS& hls, sRGB& c) {
    uint8_t rgb[3];
    hlsToRGBCore(hls, false, rgb);
    c = {rgb[0], rgb[1], rgb[2]};
}

void bgraToHLS(sBGRA pixel, sHLS& hls) {
    rgbToHLSCore(pixel.R, pixel.G, pixel.B, true, hls);
}

void hlsToBGRA(const sHLS& hls, sBGRA& pixel) {
    uint8_t rgb[3];
    hlsToRGBCore(hls, true, rgb);
    pixel.R = rgb[0];
    pixel.G = rgb[1];
    pixel.B = rgb[2];
}

void hsvToRGB(const sHSV& hsv, sRGB& c) {
    if (hsv.saturation == 0) {
        const uint8_t v = uint8_t(hsv.value >> 16);
        c = {v, v, v};
        return;
    }
    int64_t h = hsv.hue;
    // Callers pass hues from 0, so one turn is added to a negative hue; a hue below -360 would
    // still be negative and is brought into range by further turns.
    while (h < 0) h += kFix360;
    while (h >= kFix360) h -= kFix360;
    const int32_t sector = int32_t(h / kFix60);
    const uint32_t f = uint32_t(h - int64_t(sector) * kFix60) / 60u;  // 0..0xFFFF

    const uint32_t V = uint32_t(hsv.value);
    const uint32_t S = uint32_t(hsv.saturation);
    // p is the lowest channel; across a sector q falls from V to p and t rises from p to V. Hue 90
    // with S and V at 255 gives sector 1, f 0x8000 and q 127.5, written as 127, 255, 0.
    const uint32_t p = fixDivU(umul(V, kFixU255 - S), kFixU255);
    const uint32_t q = fixDivU(umul(V, kFixU255 - umul(S, f)), kFixU255);
    const uint32_t t = fixDivU(umul(V, kFixU255 - umul(S, 0x10000u - f)), kFixU255);

    uint32_t r, g, b;
    switch (sector) {
        case 0:
            r = V, g = t, b = p;
            break;
        case 1:
            r = q, g = V, b = p;
            break;
        case 2:
            r = p, g = V, b = t;
            break;
        case 3:
            r = p, g = q, b = V;
            break;
        case 4:
            r = t, g = p, b = V;
            break;
        default:
            r = V, g = p, b = q;
            break;
    }
    c = {uint8_t(r >> 16), uint8_t(g >> 16), uint8_t(b >> 16)};
}

void rgbToHSV(const sRGB& c, sHSV& hsv) {
    uint32_t mx = c.R;
    int which = 0;
    if (c.G > mx) mx = c.G, which = 1;
    if (c.B > mx) mx = c.B, which = 2;
    const uint32_t mn = std::min({uint32_t(c.R), uint32_t(c.G), uint32_t(c.B)});

    hsv.value = int32_t(mx << 16);
    hsv.hue = 0;
    if (mx == 0) {
        hsv.saturation = 0;
        return;
    }
    hsv.saturation = int32_t(fixDivU((mx - mn) << 16, mx << 16) * 255u);
    // Greys leave with hue 0, because dm would be zero and could not divide.
    if (hsv.saturation == 0) return;

    const int32_t dm = int32_t((mx - mn) << 16);
    const int32_t rr = fixDivF(int32_t((mx - c.R) << 16), dm);
    const int32_t gg = fixDivF(int32_t((mx - c.G) << 16), dm);
    const int32_t bb = fixDivF(int32_t((mx - c.B) << 16), dm);
    int32_t sixths;
    if (which == 0)
        sixths = bb - gg;
    else if (which == 1)
        sixths = rr - bb + (2 << 16);
    else
        sixths = gg - rr + (4 << 16);
    int32_t hue = wrap(int64_t(sixths) * 60);
    if (hue < 0) hue += kFix360;
    hsv.hue = hue;
}

void cmykToRGB(const sCMYK& cmyk, sRGB& c) {
    const int32_t a = fixDivF(wrap(int64_t(kFix255) - cmyk.K), kFix255);
    auto channel = [a](int32_t x) -> uint8_t {
        // Adding 0x8000 rounds to the nearest level: with no ink and K at 127.5 the result is 128,
        // where cmykToRGB2 gives 127.
        const int64_t v = (int64_t(fixMul(wrap(int64_t(kFix255) - x), a)) + 0x8000) >> 16;
        // Components outside 0..255 are not valid; they are held to the byte range.
        return uint8_t(std::clamp<int64_t>(v, 0, 255));
    };
    c = {channel(cmyk.C), channel(cmyk.M), channel(cmyk.Y)};
}

void rgbToCMYK(const sRGB& c, sCMYK& cmyk) {
    const TFixed f255 = TFixed::fromInt(255);
    const TFixed cc = f255 - TFixed::fromInt(c.R);
    const TFixed mm = f255 - TFixed::fromInt(c.G);
    const TFixed yy = f255 - TFixed::fromInt(c.B);
    // The ink common to all three goes to K and the remainder is scaled by what K leaves. For 100,
    // 50, 0 the complements are 155, 205, 255, so K is 155 and C, M, Y are 0, 127.5, 255.
    const TFixed k = fixMin(fixMin(cc, mm), yy);
    cmyk.K = k.v;
    if (k == f255) {
        // Black: every share is 0 / 0; it has no colour beside its key.
        cmyk.C = cmyk.M = cmyk.Y = 0;
        return;
    }
    const TFixed rest = f255 - k;
    cmyk.C = ((cc - k) / rest * 255).v;
    cmyk.M = ((mm - k) / rest * 255).v;
    cmyk.Y = ((yy - k) / rest * 255).v;
}

void cmykToRGB2(const sCMYK& cmyk, sRGB& c) {
    const TFixed f255 = TFixed::fromInt(255);
    const TFixed k = TFixed::fromRaw(cmyk.K);
    const TFixed rest = f255 - k;
    auto channel = [&](int32_t x) -> uint8_t {
        // x * (255 - K) reaches 255 x 255 = 65025, beyond the 32-bit 16.16 range, so the
        // product keeps its 64 bits until the division by 255 brings it back.
        const int64_t prod = (int64_t(x) * rest.v) >> 16;
        const TFixed m = fixMin(f255, TFixed::fromRaw(wrap(prod / 255)) + k);
        return uint8_t((f255 - m).v >> 16);
    };
    c = {channel(cmyk.C), channel(cmyk.M), channel(cmyk.Y)};
}
