#include "foundation/colorconv.h"

#include <gtest/gtest.h>

namespace {

constexpr int32_t fx(int32_t n) {
    return n << 16;
}

struct RgbHlsCase {
    uint8_t r, g, b;
    sHLS want;
};

void expectHLS(const sHLS& got, const sHLS& want, const char* what) {
    EXPECT_EQ(got.hue, want.hue) << what;
    EXPECT_EQ(got.lightness, want.lightness) << what;
    EXPECT_EQ(got.saturation, want.saturation) << what;
}

void expectRGB(const sRGB& got, uint8_t r, uint8_t g, uint8_t b) {
    EXPECT_EQ(got.R, r);
    EXPECT_EQ(got.G, g);
    EXPECT_EQ(got.B, b);
}

// Pure primaries: max share 1, min 0, lightness 0.5 x 255 = 8355840, saturation 255.
constexpr int32_t kHalfL = 32768 * 255;
constexpr int32_t kFullS = 65536 * 255;

TEST(ColorConv, RgbToHLSApproximate) {
    const RgbHlsCase cases[] = {
        {0, 0, 0, {0, 0, 0}},
        {255, 255, 255, {0, fx(255), 0}},
        {100, 100, 100, {0, fx(100), 0}},
        {255, 0, 0, {0, kHalfL, kFullS}},
        {0, 255, 0, {fx(120), kHalfL, kFullS}},
        {0, 0, 255, {fx(240), kHalfL, kFullS}},
        // Red is tested first: (G - B) / d = -1, -60 + 360.
        {255, 0, 255, {fx(300), kHalfL, kFullS}},
        // Shares 51401, 25700, 12850 (x 32897 >> 7); d 38551, sum 64251, half 32125;
        // saturation round(38551 / 64251 x 65536) = 39322; hue round(12850 / 38551 x 65536)
        // = 21845, x 60 = 1310700 (just under 20 degrees).
        {200, 100, 50, {1310700, 32125 * 255, 39322 * 255}},
        // Shares 64251, 51401, 38551; half 51401 is above 0.5, so the divisor is
        // 2 - 102802 = 28270: round(25700 / 28270 x 65536) = 59578; hue 0.5 x 60.
        {250, 200, 150, {fx(30), 51401 * 255, 59578 * 255}},
    };
    for (const auto& c : cases) {
        sHLS hls;
        rgbToHLS(sRGB{c.r, c.g, c.b}, hls);
        expectHLS(hls, c.want, "rgbToHLS");
    }
}

TEST(ColorConv, BgraToHLSExact) {
    const RgbHlsCase cases[] = {
        {100, 100, 100, {0, fx(100), 0}},
        {255, 0, 0, {0, kHalfL, kFullS}},
        {0, 0, 255, {fx(240), kHalfL, kFullS}},
        // Exact shares 51400, 25700, 12850; d 38550 (the hue ratio is exactly 1/3: 21845).
        {200, 100, 50, {1310700, 32125 * 255, 39322 * 255}},
        // Shares 64250, 51400, 38550; divisor 2 - 102800 = 28272: round(25700 / 28272 x
        // 65536) = 59574.
        {250, 200, 150, {fx(30), 51400 * 255, 59574 * 255}},
    };
    for (const auto& c : cases) {
        sHLS hls;
        bgraToHLS(sBGRA{c.b, c.g, c.r, 0x80}, hls);
        expectHLS(hls, c.want, "bgraToHLS");
    }
}

TEST(ColorConv, HlsToRGBApproximate) {
    struct Case {
        sHLS hls;
        uint8_t r, g, b;
    } cases[] = {
        {{0, fx(100) + 0x8000, 0}, 100, 100, 100},  // grey: lightness >> 16
        {{0, kHalfL, kFullS}, 255, 0, 0},           // m1 = 0, m2 = 1
        {{fx(120), kHalfL, kFullS}, 0, 255, 0},
        {{fx(240), kHalfL, kFullS}, 0, 0, 255},
        // Green channel at 30 degrees: 65536 x 30 / 60 = 32768, x 255 >> 16 = 127.
        {{fx(30), kHalfL, kFullS}, 255, 127, 0},
        {{fx(750), kHalfL, kFullS}, 255, 127, 0},  // 750 - 2 x 360
        // -30 becomes 330: red at 90, green at 330, blue at 210 (30 before 240).
        {{fx(-30), kHalfL, kFullS}, 255, 0, 127},
    };
    for (const auto& c : cases) {
        sRGB rgb;
        hlsToRGB(c.hls, rgb);
        expectRGB(rgb, c.r, c.g, c.b);
    }
}

TEST(ColorConv, HlsToBGRAExactKeepsAlpha) {
    struct Case {
        sHLS hls;
        uint8_t r, g, b;
    } cases[] = {
        {{0, kHalfL, kFullS}, 255, 0, 0},
        {{fx(360), kHalfL, kFullS}, 255, 0, 0},  // 360 stays 360 and reads as hue 0
        {{fx(-30), kHalfL, kFullS}, 255, 0, 127},
        {{fx(330), kHalfL, kFullS}, 255, 0, 127},
        {{fx(750), kHalfL, kFullS}, 255, 127, 0},
        // L = 13107000 / 255 = 51400, S = 59574; m2 = L + S - L x S = 64251, m1 = 38549.
        // Green at 30 degrees: 38549 + (25702 x 30) / 60 = 51400, x 255 >> 16 = 199: the
        // round trip of (250, 200, 150) loses one step to the truncations.
        {{fx(30), 51400 * 255, 59574 * 255}, 250, 199, 149},
    };
    for (const auto& c : cases) {
        sBGRA p{1, 2, 3, 0x5A};
        hlsToBGRA(c.hls, p);
        EXPECT_EQ(p.R, c.r);
        EXPECT_EQ(p.G, c.g);
        EXPECT_EQ(p.B, c.b);
        EXPECT_EQ(p.A, 0x5A);
    }
}

TEST(ColorConv, HlsRoundTripOfPrimariesAndGreys) {
    const uint8_t colours[][3] = {{0, 0, 0},     {255, 255, 255}, {128, 128, 128},
                                  {255, 0, 0},   {0, 255, 0},     {0, 0, 255},
                                  {255, 255, 0}, {0, 255, 255},   {255, 0, 255}};
    for (const auto& c : colours) {
        sHLS hls;
        sBGRA p{c[2], c[1], c[0], 7};
        bgraToHLS(p, hls);
        sBGRA back{0, 0, 0, 7};
        hlsToBGRA(hls, back);
        EXPECT_EQ(back.word(), p.word()) << int(c[0]) << " " << int(c[1]) << " " << int(c[2]);

        rgbToHLS(sRGB{c[0], c[1], c[2]}, hls);
        sRGB rgb;
        hlsToRGB(hls, rgb);
        expectRGB(rgb, c[0], c[1], c[2]);
    }
}

// The truncations of each way lose at most one step per channel.
TEST(ColorConv, RoundTripsStayWithinOneStep) {
    auto near = [](int a, int b) { return a - b <= 1 && b - a <= 1; };
    for (int r = 0; r < 256; r += 15)
        for (int g = 0; g < 256; g += 15)
            for (int b = 0; b < 256; b += 15) {
                const sRGB c{uint8_t(r), uint8_t(g), uint8_t(b)};
                sHLS hls;
                sBGRA back{};
                bgraToHLS(sBGRA{c.B, c.G, c.R, 0}, hls);
                hlsToBGRA(hls, back);
                ASSERT_TRUE(near(back.R, r) && near(back.G, g) && near(back.B, b))
                    << r << " " << g << " " << b;
                sRGB o;
                rgbToHLS(c, hls);
                hlsToRGB(hls, o);
                ASSERT_TRUE(near(o.R, r) && near(o.G, g) && near(o.B, b))
                    << r << " " << g << " " << b;
                sHSV hsv;
                rgbToHSV(c, hsv);
                hsvToRGB(hsv, o);
                ASSERT_TRUE(near(o.R, r) && near(o.G, g) && near(o.B, b))
                    << r << " " << g << " " << b;
            }
}

TEST(ColorConv, HsvToRGB) {
    struct Case {
        sHSV hsv;
        uint8_t r, g, b;
    } cases[] = {
        {{0, fx(255), fx(255)}, 255, 0, 0},
        {{fx(360), fx(255), fx(255)}, 255, 0, 0},
        {{fx(720), fx(255), fx(255)}, 255, 0, 0},
        {{fx(120), fx(255), fx(255)}, 0, 255, 0},
        {{fx(240), fx(255), fx(255)}, 0, 0, 255},
        {{0, 0, fx(100) + 0xFFFF}, 100, 100, 100},  // no saturation: value >> 16
        // 330: sector 5, f = 30 / 60 = 32768; q = 255 x (255 - 127.5) / 255 = 127.5.
        {{fx(330), fx(255), fx(255)}, 255, 0, 127},
        {{fx(-30), fx(255), fx(255)}, 255, 0, 127},
        // 320: f = 20 / 60 = 21845; S x f = 84.99..., q = 170.
        {{fx(320), fx(255), fx(255)}, 255, 0, 170},
        // Below -360 the hue keeps turning instead of indexing a sector that is not there.
        {{fx(-400), fx(255), fx(255)}, 255, 0, 170},
        // 200 degrees, S 128, V 200: sector 3, f = 21845; p = 200 x 127 / 255 = 99.6,
        // q = 200 x (255 - 42.67) / 255 = 166.5.
        {{fx(200), fx(128), fx(200)}, 99, 166, 200},
    };
    for (const auto& c : cases) {
        sRGB rgb;
        hsvToRGB(c.hsv, rgb);
        expectRGB(rgb, c.r, c.g, c.b);
    }
}

TEST(ColorConv, RgbToHSV) {
    struct Case {
        uint8_t r, g, b;
        sHSV want;
    } cases[] = {
        {0, 0, 0, {0, 0, 0}},
        {100, 100, 100, {0, 0, fx(100)}},
        {255, 0, 0, {0, kFullS, fx(255)}},
        {0, 255, 0, {fx(120), kFullS, fx(255)}},
        {0, 0, 255, {fx(240), kFullS, fx(255)}},
        // S = floor(150 / 200 x 65536) x 255 = 49152 x 255; g' = round(100 / 150 x 65536) =
        // 43691, b' = 65536: hue (65536 - 43691) x 60 = 1310700.
        {200, 100, 50, {1310700, 49152 * 255, fx(200)}},
        {255, 0, 255, {fx(300), kFullS, fx(255)}},
    };
    for (const auto& c : cases) {
        sHSV hsv;
        rgbToHSV(sRGB{c.r, c.g, c.b}, hsv);
        EXPECT_EQ(hsv.hue, c.want.hue);
        EXPECT_EQ(hsv.saturation, c.want.saturation);
        EXPECT_EQ(hsv.value, c.want.value);
    }
}

TEST(ColorConv, HsvRoundTrip) {
    const uint8_t colours[][3] = {{0, 0, 0},   {255, 255, 255}, {90, 90, 90},
                                  {255, 0, 0}, {0, 255, 0},     {0, 0, 255}};
    for (const auto& c : colours) {
        sHSV hsv;
        rgbToHSV(sRGB{c[0], c[1], c[2]}, hsv);
        sRGB rgb;
        hsvToRGB(hsv, rgb);
        expectRGB(rgb, c[0], c[1], c[2]);
    }
    // (200, 100, 50): sector 0 with f = 21845; t = 200 x (255 - 191.25 x 43691 / 65536) / 255
    // = 99.99..., truncated to 99.
    sHSV hsv;
    rgbToHSV(sRGB{200, 100, 50}, hsv);
    sRGB rgb;
    hsvToRGB(hsv, rgb);
    expectRGB(rgb, 200, 99, 50);
}

TEST(ColorConv, CmykToRGB) {
    struct Case {
        sCMYK cmyk;
        uint8_t r, g, b;
    } cases[] = {
        {{0, 0, 0, 0}, 255, 255, 255},
        {{0, 0, 0, fx(255)}, 0, 0, 0},
        // a = round(204 / 255 x 65536) = 52429; 155 x 52429 = 8126495 -> 124;
        // 255 x 52429 = 13369395 -> 204.
        {{fx(100), 0, fx(255), fx(51)}, 124, 204, 0},
        {{fx(-10), 0, 0, 0}, 255, 255, 255},  // capped at 255
    };
    for (const auto& c : cases) {
        sRGB rgb;
        cmykToRGB(c.cmyk, rgb);
        expectRGB(rgb, c.r, c.g, c.b);
    }
}

TEST(ColorConv, RgbToCMYK) {
    struct Case {
        uint8_t r, g, b;
        sCMYK want;
    } cases[] = {
        {255, 255, 255, {0, 0, 0, 0}},
        {0, 0, 0, {0, 0, 0, fx(255)}},  // black: no colour beside the key (no 0 / 0)
        {255, 0, 0, {0, kFullS, kFullS, 0}},
        // C', M', Y' = 55, 155, 205; K = 55; M = 100 / 200 x 255, Y = 150 / 200 x 255.
        {200, 100, 50, {0, 32768 * 255, 49152 * 255, fx(55)}},
    };
    for (const auto& c : cases) {
        sCMYK cmyk;
        rgbToCMYK(sRGB{c.r, c.g, c.b}, cmyk);
        EXPECT_EQ(cmyk.C, c.want.C);
        EXPECT_EQ(cmyk.M, c.want.M);
        EXPECT_EQ(cmyk.Y, c.want.Y);
        EXPECT_EQ(cmyk.K, c.want.K);
    }
}

TEST(ColorConv, CmykToRGB2) {
    struct Case {
        sCMYK cmyk;
        uint8_t r, g, b;
    } cases[] = {
        {{0, 0, 0, 0}, 255, 255, 255},
        {{0, 0, 0, fx(255)}, 0, 0, 0},
        // 255 x 255 overflows a signed 16.16 word; the product is kept wide: 255 - 255.
        {{fx(255), 0, 0, 0}, 0, 255, 255},
        // M: 127.5 x 200 / 255 = 100, + 55 = 155 -> 100; Y: 191.25 x 200 / 255 = 150 -> 50.
        {{0, 32768 * 255, 49152 * 255, fx(55)}, 200, 100, 50},
    };
    for (const auto& c : cases) {
        sRGB rgb;
        cmykToRGB2(c.cmyk, rgb);
        expectRGB(rgb, c.r, c.g, c.b);
    }
}

}  // namespace
