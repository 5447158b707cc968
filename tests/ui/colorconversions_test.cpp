#include "ui/colorconversions.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr double kPiD = std::numbers::pi;

struct ToHueCase {
    const char* what;
    float r, g, b;
    double h, s, v;  // v: value or lightness
};

using ToHue = void (*)(float, float, float, float&, float&, float&);

template <size_t N>
void expectToHue(ToHue convert, const ToHueCase (&cases)[N]) {
    for (const auto& c : cases) {
        float h = -9, s = -9, v = -9;
        convert(c.r, c.g, c.b, h, s, v);
        EXPECT_FLOAT_EQ(h, float(c.h)) << c.what;
        EXPECT_FLOAT_EQ(s, float(c.s)) << c.what;
        EXPECT_FLOAT_EQ(v, float(c.v)) << c.what;
    }
}

TEST(ColorConversions, RgbToHSV) {
    const ToHueCase cases[] = {
        {"black", 0, 0, 0, 0, 0, 0},
        {"grey keeps its value", 0.5f, 0.5f, 0.5f, 0, 0, 0.5},
        {"red", 1, 0, 0, 0, 1, 1},
        // Green: X = B - R + 2C = 2, so H = 2 pi / 3.
        {"green", 0, 1, 0, 2 * kPiD / 3, 1, 1},
        // Blue: X = R - G - 2C = -2: the hue is not wrapped to 4 pi / 3.
        {"blue", 0, 0, 1, -2 * kPiD / 3, 1, 1},
        // Red wins the tie with blue: X = G - B = -1.
        {"magenta", 1, 0, 1, -kPiD / 3, 1, 1},
        {"orange", 1, 0.5f, 0, kPiD / 6, 1, 1},
        // V = 1, C = 0.75, X = 0.25 - 0.5 - 1.5 = -1.75: H = pi / 3 x -7 / 3.
        {"sky", 0.25f, 0.5f, 1, -7 * kPiD / 9, 0.75, 1},
    };
    expectToHue(rgbToHSV, cases);
}

TEST(ColorConversions, RgbToHSL) {
    const ToHueCase cases[] = {
        {"black", 0, 0, 0, 0, 0, 0},
        {"below black", -0.5f, -0.1f, 0, 0, 0, 0},
        {"white", 1, 1, 1, 0, 0, 1},
        {"above white", 1.2f, 1.5f, 1, 0, 0, 1},
        {"grey", 0.4f, 0.4f, 0.4f, 0, 0, 0.4},
        // L = 0.5 is not above 0.5: S = C / (max + min) = 1.
        {"red", 1, 0, 0, 0, 1, 0.5},
        {"dull red", 0.75f, 0.25f, 0.25f, 0, 0.5, 0.5},
        // L = 0.75: S = 0.5 / (2 - 1.5) = 1; X = G - B = 0.5 over C = 0.5.
        {"light yellow", 1, 1, 0.5f, kPiD / 3, 1, 0.75},
        {"blue", 0, 0, 1, -2 * kPiD / 3, 1, 0.5},
    };
    expectToHue(rgbToHSL, cases);
}

TEST(ColorConversions, RgbToHSLHasNoHueBelowTheSpreadLimit) {
    // C = 0.00005 is below 0.0001: the hue is 0 where HSV would give green's 2 pi / 3.
    float h = -9, s = -9, l = -9;
    rgbToHSL(0.5f, 0.50005f, 0.5f, h, s, l);
    EXPECT_EQ(h, 0.0f);
    float hv = 0, sv = 0, vv = 0;
    rgbToHSV(0.5f, 0.50005f, 0.5f, hv, sv, vv);
    EXPECT_FLOAT_EQ(hv, 2 * kPi / 3);
}

TEST(ColorConversions, HuePositionWrapsTheRing) {
    EXPECT_EQ(huePosition(0), 0);
    EXPECT_EQ(huePosition(kPi / 6), 128);
    EXPECT_EQ(huePosition(kPi / 3), 256);
    // One turn (the float 2 pi lies just above it: 1536.00004) comes back to 0.
    EXPECT_EQ(huePosition(2 * kPi), 0);
    // -512.00001 truncates to -512, then 1536 is added.
    EXPECT_EQ(huePosition(-2 * kPi / 3), 1024);
    EXPECT_EQ(huePosition(-kPi / 3), 1280);
}

struct ToBytesCase {
    const char* what;
    float h, s, v;
    uint8_t r, g, b;
};

using ToBytes = void (*)(float, float, float, uint8_t&, uint8_t&, uint8_t&);

template <size_t N>
void expectToBytes(ToBytes convert, const ToBytesCase (&cases)[N]) {
    for (const auto& c : cases) {
        uint8_t r = 1, g = 1, b = 1;
        convert(c.h, c.s, c.v, r, g, b);
        EXPECT_EQ(r, c.r) << c.what;
        EXPECT_EQ(g, c.g) << c.what;
        EXPECT_EQ(b, c.b) << c.what;
    }
}

TEST(ColorConversions, HsvToRGBBytes) {
    const ToBytesCase cases[] = {
        // g = 0: G = 255 + int(-255 - 0.5) = 0.
        {"red", 0, 1, 1, 255, 0, 0},
        {"yellow", kPi / 3, 1, 1, 255, 255, 0},
        {"green", 2 * kPi / 3, 1, 1, 0, 255, 0},
        {"blue from a negative hue", -2 * kPi / 3, 1, 1, 0, 0, 255},
        {"a full turn is red", 2 * kPi, 1, 1, 255, 0, 0},
        // int(127.5 + 0.5) = 128 in all three channels.
        {"grey", 1.0f, 0, 0.5f, 128, 128, 128},
        {"negative saturation is grey", 1.0f, -1, 0.5f, 128, 128, 128},
        {"value limited to 1", 2.0f, 0, 2, 255, 255, 255},
        {"value limited to 0", 2.0f, 1, -1, 0, 0, 0},
        // g = 128: G = 255 + int(-127 - 0.5) = 128.
        {"orange", kPi / 6, 1, 1, 255, 128, 0},
        // C = 0.5, K = 128; G = 255 + int(-127 x 0.5 - 0.5) = 255 - 64.
        {"half orange", kPi / 6, 0.5f, 1, 255, 191, 127},
        // g = 384: R = 255 - int(128 x 0.5 + 0.5) = 255 - 64.
        {"half lime", kPi / 2, 0.5f, 1, 191, 255, 127},
        // M = 128, C = 0.5: G = 128 + int(-127.5 - 0.5) = 0.
        {"dark red", 0, 1, 0.5f, 128, 0, 0},
        {"saturation above 1 counts as 1", 0, 3, 1, 255, 0, 0},
    };
    expectToBytes(hsvToRGBBytes, cases);
}

TEST(ColorConversions, HsvToRGBSingle) {
    float r = 0, g = 0, b = 0;
    // g = 128, C = 0.5: G = 1 + (128 - 255) x 0.5 / 255, not rounded.
    hsvToRGBSingle(kPi / 6, 0.5f, 1, r, g, b);
    EXPECT_FLOAT_EQ(r, 1);
    EXPECT_FLOAT_EQ(g, float(1 - 63.5 / 255));
    EXPECT_FLOAT_EQ(b, 0.5f);
    // g = 1280: B = V - 0 = V; R = V, G = V - C.
    hsvToRGBSingle(-kPi / 3, 1, 0.5f, r, g, b);
    EXPECT_FLOAT_EQ(r, 0.5f);
    EXPECT_FLOAT_EQ(g, 0);
    EXPECT_FLOAT_EQ(b, 0.5f);
    hsvToRGBSingle(1, 0, 1.5f, r, g, b);
    EXPECT_EQ(r, 1.0f);
    EXPECT_EQ(g, 1.0f);
    EXPECT_EQ(b, 1.0f);
}

TEST(ColorConversions, HslToRGBBytes) {
    const ToBytesCase cases[] = {
        {"grey whatever the hue", 2, 0, 0.5f, 128, 128, 128},
        // M2 = 1, M1 = 0.
        {"red", 0, 1, 0.5f, 255, 0, 0},
        // G at 128: level 0.5 -> int(127.5 + 0.5) = 128.
        {"orange", kPi / 6, 1, 0.5f, 255, 128, 0},
        // L = 0.75: M2 = 1, M1 = 0.5.
        {"pink", 0, 1, 0.75f, 255, 128, 128},
        // M2 = 0.25 x 1.5 = 0.375 (96), M1 = 0.125 (int(31.875 + 0.5) = 32).
        {"dark green", 2 * kPi / 3, 0.5f, 0.25f, 32, 96, 32},
        // p = -256 without a modulo: R at 256 (M2), G at -256 = 1280 (M1), B at -768 = 768.
        {"magenta from a negative hue", -kPi / 3, 1, 0.5f, 255, 0, 255},
        {"a full turn is red", 2 * kPi, 1, 0.5f, 255, 0, 0},
    };
    expectToBytes(hslToRGBBytes, cases);
}

TEST(ColorConversions, HslChannelLimits) {
    // 1.5 x 255 + 0.5 = 383 -> 255; position 2048 is 512.
    EXPECT_EQ(hslChannel(2048, 1.5f, 0), 255);
    // Position 1100 gives M1 = -0.5 -> 0.
    EXPECT_EQ(hslChannel(1100, 1, -0.5f), 0);
    // The falling ramp: 896 / 256 = 3.5, level 0 + 1 x 0.5.
    EXPECT_EQ(hslChannel(896, 1, 0), 128);
    EXPECT_FLOAT_EQ(hslChannelSingle(896, 1, 0), 0.5f);
    EXPECT_EQ(hslChannelSingle(512, 1.5f, 0), 1.0f);
    EXPECT_EQ(hslChannelSingle(-1, 1, -0.5f), 0.0f);
}

TEST(ColorConversions, HslToRGBSingle) {
    float r = 0, g = 0, b = 0;
    hslToRGBSingle(kPi / 6, 1, 0.5f, r, g, b);
    EXPECT_FLOAT_EQ(r, 1);
    EXPECT_FLOAT_EQ(g, 0.5f);
    EXPECT_FLOAT_EQ(b, 0);
    hslToRGBSingle(1, 0, 0.3f, r, g, b);
    EXPECT_EQ(r, 0.3f);
    EXPECT_EQ(g, 0.3f);
    EXPECT_EQ(b, 0.3f);
}

TEST(ColorConversions, Packing) {
    EXPECT_EQ(color32(1, 2, 3, 4).word(), 0x04030201u);
    const TColor32 c = sysColorToColor32(0x00112233, 0x80);
    EXPECT_EQ(c.B, 0x11);
    EXPECT_EQ(c.G, 0x22);
    EXPECT_EQ(c.R, 0x33);
    EXPECT_EQ(c.A, 0x80);
    EXPECT_EQ(swapRB24(0xAA112233u), 0x00332211u);
}

float fallOff(float x) {
    return 1 - x;
}
float tooHigh(float) {
    return 2;
}
float tooLow(float) {
    return -1;
}

struct AirCase {
    const char* what;
    TMapProc map;
    float x, flat, add;
    float want;
};

TEST(ColorConversions, AirMapValue) {
    const AirCase cases[] = {
        {"centre", fallOff, 0, 0, 0, 1},
        {"plain curve", fallOff, 0.25f, 0, 0, 0.75f},
        {"flat to the rim", fallOff, 0.9f, 1, 0, 1},
        {"added to the top", fallOff, 0.9f, 0, 1, 1},
        // Flat 0.5: (X - 0.5) / 0.5 limited to 0..1.
        {"inside the flat share", fallOff, 0.25f, 0.5f, 0, 1},
        {"at the flat share", fallOff, 0.5f, 0.5f, 0, 1},
        {"beyond the flat share", fallOff, 0.75f, 0.5f, 0, 0.5f},
        {"rim", fallOff, 1, 0.5f, 0, 0},
        // Add 0.25 + 0.75 v.
        {"floor at the rim", fallOff, 1, 0, 0.25f, 0.25f},
        {"floor halfway", fallOff, 0.5f, 0, 0.25f, 0.625f},
        {"curve above 1", tooHigh, 0.5f, 0, 0, 1},
        {"curve below 0", tooLow, 0.5f, 0, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(calcAirMapValue(c.map, c.x, c.flat, c.add), c.want) << c.what;
}

}  // namespace
