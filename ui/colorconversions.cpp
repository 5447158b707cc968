#include "ui/colorconversions.h"

#include <algorithm>
#include <numbers>

#include "foundation/geometry.h"
#include "platform/memorydc.h"

namespace {

constexpr double kPi = std::numbers::pi;

// v truncated toward zero, saturated.
int32_t truncInt(double v) {
    return saturateToInt32(v);
}

// (pi / 3) * X / C by the channel that is the maximum: red, then green, then blue.
double hueOfMaximum(double r, double g, double b, double mx, double c) {
    double x;
    if (r == mx) {
        x = g - b;
    } else if (g == mx) {
        x = b - r + 2 * c;
    } else {
        x = r - g - 2 * c;
    }
    return kPi / 3 * x / c;
}

// How each sector of the ring splits the three channels (0 red, 1 green, 2 blue): the channel
// at full value, the one at full drop and the one that runs between them.  In the even sectors
// the running channel climbs from the drop toward the value, (g - base) being negative; in the
// odd ones it falls away from the value.
struct HueSector {
    int32_t full;
    int32_t low;
    int32_t partial;
    int32_t base;
    bool rising;
};

constexpr HueSector kSectors[6] = {
    {0, 2, 1, 255, true},  {1, 2, 0, 256, false}, {1, 0, 2, 767, true},
    {2, 0, 1, 768, false}, {2, 1, 0, 1279, true}, {0, 1, 2, 1280, false},
};

float limitUnit(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// The level of an HSL channel at ring position a (already in 0..1535).
double hslLevel(int32_t a, double M2, double M1) {
    const double f = a / 256.0;
    if (a < 256) return M1 + (M2 - M1) * f;
    if (a < 768) return M2;
    if (a < 1024) return M1 + (M2 - M1) * (4 - f);
    return M1;
}

int32_t wrapRing(int32_t a) {
    a %= 1536;
    return a < 0 ? a + 1536 : a;
}

// M2 and M1 of the HSL rule for S > 0.
void hslLimits(float S, float L, float& M2, float& M1) {
    M2 = L > 0.5f ? float(double(L) + double(S) * (1 - double(L)))
                  : float(double(L) * (1 + double(S)));
    M1 = float(2 * double(L) - double(M2));
}

int32_t hueSteps(float H) {
    return truncInt(double(H) * 768 / kPi);
}

}  // namespace

int32_t huePosition(float H) {
    return wrapRing(hueSteps(H));
}

void rgbToHSV(float R, float G, float B, float& H, float& S, float& V) {
    if (R == G && G == B) {
        H = 0;
        S = 0;
        V = R;
        return;
    }
    const double mx = std::max({R, G, B});
    const double c = mx - std::min({R, G, B});
    V = float(mx);
    S = float(c / mx);
    H = float(hueOfMaximum(R, G, B, mx, c));
}

void rgbToHSL(float R, float G, float B, float& H, float& S, float& L) {
    const double mx = std::max({R, G, B});
    const double mn = std::min({R, G, B});
    if (mx <= 0) {
        H = S = L = 0;
        return;
    }
    if (mn >= 1) {
        H = S = 0;
        L = 1;
        return;
    }
    const double l = (mx + mn) / 2;
    const double c = mx - mn;
    L = float(l);
    S = float(l > 0.5 ? c / (2 - mx - mn) : c / (mx + mn));
    H = c < 0.0001 ? 0.0f : float(hueOfMaximum(R, G, B, mx, c));
}

void hsvToRGBBytes(float H, float S, float V, uint8_t& R, uint8_t& G, uint8_t& B) {
    const float v = limitUnit(V);
    const float s = S < 0 ? 0.0f : S;
    const int32_t M = truncInt(255 * double(v) + 0.5);
    R = G = B = uint8_t(M);
    if (s <= 0) return;
    const double c = double(v) * std::min(double(s), 1.0);
    const int32_t K = truncInt(255 * c + 0.5);
    const int32_t g = huePosition(H);
    const HueSector& sector = kSectors[g >> 8];
    int32_t out[3];
    out[sector.full] = M;
    out[sector.low] = M - K;
    const double offset = (g - sector.base) * c;
    out[sector.partial] = sector.rising ? M + truncInt(offset - 0.5) : M - truncInt(offset + 0.5);
    R = uint8_t(out[0]);
    G = uint8_t(out[1]);
    B = uint8_t(out[2]);
}

void hsvToRGBSingle(float H, float S, float V, float& R, float& G, float& B) {
    const float v = limitUnit(V);
    const float s = S < 0 ? 0.0f : S;
    R = G = B = v;
    if (s <= 0) return;
    const double c = double(v) * std::min(double(s), 1.0);
    const int32_t g = huePosition(H);
    const HueSector& sector = kSectors[g >> 8];
    double out[3];
    out[sector.full] = v;
    out[sector.low] = v - c;
    const double offset = (g - sector.base) * c / 255;
    out[sector.partial] = sector.rising ? v + offset : v - offset;
    R = float(out[0]);
    G = float(out[1]);
    B = float(out[2]);
}

uint8_t hslChannel(int32_t a, float M2, float M1) {
    const double level = hslLevel(wrapRing(a), M2, M1);
    return uint8_t(std::clamp(truncInt(255 * level + 0.5), 0, 255));
}

float hslChannelSingle(int32_t a, float M2, float M1) {
    return limitUnit(float(hslLevel(wrapRing(a), M2, M1)));
}

namespace {

// The HSL rule for either kind of channel: grey first, then each channel at its ring position.
template <class T>
void hslToRGB(float H, float S, float L, T grey, T (*channel)(int32_t, float, float), T& R, T& G,
              T& B) {
    R = G = B = grey;
    if (S <= 0) return;
    float M2, M1;
    hslLimits(S, L, M2, M1);
    const int32_t p = hueSteps(H);
    R = channel(p + 512, M2, M1);
    G = channel(p, M2, M1);
    B = channel(p - 512, M2, M1);
}

}  // namespace

void hslToRGBBytes(float H, float S, float L, uint8_t& R, uint8_t& G, uint8_t& B) {
    const auto grey = uint8_t(std::clamp(truncInt(255 * double(L) + 0.5), 0, 255));
    hslToRGB<uint8_t>(H, S, L, grey, hslChannel, R, G, B);
}

void hslToRGBSingle(float H, float S, float L, float& R, float& G, float& B) {
    hslToRGB<float>(H, S, L, L, hslChannelSingle, R, G, B);
}

TColor32 color32(uint8_t B, uint8_t G, uint8_t R, uint8_t A) {
    return {B, G, R, A};
}

TColor32 sysColorToColor32(uint32_t C, uint8_t A) {
    return {uint8_t(C >> 16), uint8_t(C >> 8), uint8_t(C), A};
}

uint32_t swapRB24(uint32_t C) {
    return platform::colorRefToPixel(C);
}

float calcAirMapValue(TMapProc Map, float X, float Flat, float Add) {
    if (X == 0 || Flat >= 1 || Add >= 1) return 1;
    float x = X;
    if (Flat != 0) x = limitUnit(float((double(X) - Flat) / (1 - double(Flat))));
    float v = Map != nullptr ? Map(x) : 1.0f;
    if (Add != 0) v = float(double(Add) + (1 - double(Add)) * v);
    return limitUnit(v);
}
