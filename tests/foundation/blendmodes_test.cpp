#include "foundation/blendmodes.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/blendprobe.h"

namespace {

using namespace blendprobe;

std::string where(const char* mode, int d, int s) {
    return std::string(mode) + " d=" + std::to_string(d) + " s=" + std::to_string(s);
}

// ---- per-channel rules, through the plain puts at full opacity ---------------------------

struct ByteCase {
    int d, s, want;
};

struct ModeTable {
    const char* name;
    fptrPixelPut4core put;
    std::vector<ByteCase> cases;
};

// Grey pixels put each rule through all three channels at once; a = 255 makes the plain put
// store F exactly, and the destination alpha must survive.
void runByteTable(const ModeTable& t) {
    for (const ByteCase& c : t.cases) {
        sBGRA p = sBGRA::fromWord(grey(c.d, 77));
        t.put(&p, grey(c.s, 200), 255);
        expectRgb(p, {c.want, c.want, c.want}, 77, where(t.name, c.d, c.s));
    }
}

TEST(BlendModeRules, ScreenDifferenceExclusionDarkenLighten) {
    const ModeTable tables[] = {
        {"screen",
         pixelPutScreen,
         {{0, 0, 0},
          {0, 255, 255},
          {255, 0, 255},
          {255, 255, 255},
          {1, 1, 2},
          {127, 128, 192},  // 255 - 16256/255 (63)
          {128, 128, 192},  // 256 - 16384/255 (64)
          {254, 254, 255},  // 508 - 64516/255 (253): a shift by 8 would give 508 - 252
          {1, 254, 255},
          {127, 127, 191}}},
        {"difference",
         pixelPutDifference,
         {{0, 255, 255}, {255, 0, 255}, {127, 128, 1}, {128, 127, 1}, {254, 1, 253}, {1, 1, 0}}},
        {"exclusion",
         pixelPutExclusion,
         {{0, 0, 0},
          {255, 255, 0},
          {255, 0, 255},
          {0, 255, 255},
          {127, 128, 129},  // 255 - 2*63
          {128, 128, 128},  // 256 - 2*64
          {1, 254, 255},
          {254, 254, 2},  // 508 - 2*253
          {127, 127, 128}}},
        {"darken", pixelPutDarken, {{0, 255, 0}, {255, 0, 0}, {127, 128, 127}, {254, 1, 1}}},
        {"lighten",
         pixelPutLighten,
         {{0, 255, 255}, {255, 0, 255}, {127, 128, 128}, {254, 1, 254}}},
    };
    for (const auto& t : tables) runByteTable(t);
}

TEST(BlendModeRules, BurnAndDodge) {
    const ModeTable tables[] = {
        {"colour burn",
         pixelPutColorBurn,
         {{255, 0, 255},  // s = 0: white only over white
          {254, 0, 0},
          {0, 0, 0},
          {255, 1, 255},  // c = 0
          {254, 1, 0},    // c = 255, not below 255
          {0, 255, 0},    // c = 255
          {1, 255, 1},    // c = 254
          {128, 255, 128},
          {127, 128, 0},    // c = 128*255/128 = 255
          {128, 128, 2},    // c = 32385/128 = 253
          {254, 254, 254},  // c = 255/254 = 1
          {254, 127, 253},  // c = 255/127 = 2
          {127, 254, 127},  // c = 32640/254 = 128
          {255, 255, 255}}},
        {"colour dodge",
         pixelPutColorDodge,
         {{0, 255, 0},  // s = 255: black stays black
          {1, 255, 255},
          {255, 255, 255},
          {0, 0, 0},
          {127, 0, 127},
          {254, 1, 255},    // c = 254*255/254 = 255
          {127, 128, 255},  // c = 127*255/127 = 255
          {1, 254, 255},    // c = 255
          {1, 128, 2},      // c = 255/127
          {128, 127, 255},  // c = 128*255/128 = 255
          {127, 127, 253},  // c = 32385/128
          {1, 1, 1},        // c = 255/254
          {0, 254, 0}}},
    };
    for (const auto& t : tables) runByteTable(t);
    // The named per-channel rules are the same functions.
    EXPECT_EQ(burnByte(128, 128), 2u);
    EXPECT_EQ(dodgeByte(127, 127), 253u);
    EXPECT_EQ(screenByte(127, 128), 192u);
}

TEST(BlendModeRules, OverlayTestsTheDestinationHardLightTheSource) {
    const ModeTable tables[] = {
        {"overlay",
         pixelPutOverlay,
         {{127, 255, 254},  // d < 128: 2*127*255/255
          {128, 255, 255},  // d >= 128: 65025/255
          {128, 0, 1},      // (65025 - 2*127*255)/255 = 255/255
          {127, 0, 0},
          {127, 128, 127},  // 32512/255 = 127.5
          {128, 127, 127},  // (65025 - 32512)/255 = 127.5
          {0, 255, 0},
          {255, 0, 255},
          {1, 254, 1},    // 508/255
          {254, 1, 253},  // 64517/255
          {100, 200, 156},
          {200, 100, 188}}},  // (65025 - 2*55*155)/255 = 47975/255
        {"hard light",
         pixelPutHardLight,
         {{255, 127, 254},
          {255, 128, 255},
          {0, 128, 1},
          {0, 127, 0},
          {128, 127, 127},
          {127, 128, 127},
          {254, 1, 1},
          {1, 254, 253},
          {100, 200, 188},  // (65025 - 2*155*55)/255 = 47975/255
          {200, 100, 156}}},
    };
    for (const auto& t : tables) runByteTable(t);
}

TEST(BlendModeRules, SoftLightCurve) {
    // x = d*65536/255; up to a quarter (0x4000) the cubic ((16x - 12)x + 4)x, above it the
    // square root; D = (v*255) shr 16.
    const struct {
        uint32_t d, want;
    } cases[] = {
        {0, 0},
        // x = 257: 16x - 0xC0000 = -782320; *257 >> 16 = -3068 (arithmetic);
        // + 0x40000 = 259076; *257 >> 16 = 1015; 1015*255 >> 16 = 3.
        {1, 3},
        // x = 16191 (still the cubic): -527376*16191 >> 16 = -130292; + 0x40000 = 131852;
        // *16191 >> 16 = 32574; *255 >> 16 = 126.
        {63, 126},
        // x = 16448, just above a quarter: fixSqrt = 32832; *255 >> 16 = 127.
        {64, 127},
        {127, 179},  // fixSqrt(32639) = 46250: 11793750 >> 16
        {128, 180},  // fixSqrt(32896) = 46431: 11839905 >> 16
        {254, 254},  // fixSqrt(65278) = 65407: 16678785 >> 16
        {255, 255},
    };
    for (const auto& c : cases) EXPECT_EQ(softLightCurve(c.d), c.want) << c.d;
}

TEST(BlendModeRules, SoftLight) {
    runByteTable({"soft light",
                  pixelPutSoftLight,
                  {{127, 0, 64},     // (32385 - 255 * (16256/255 = 63))/255 = 16320/255
                   {127, 127, 126},  // (32385 - 1*63)/255
                   {0, 0, 0},
                   {0, 127, 0},
                   {255, 0, 255},
                   {128, 1, 65},  // (32640 - 253*63)/255 = 16701/255
                   {1, 0, 1},
                   {127, 128, 127},  // (32385 + (179 - 127)*1)/255
                   {127, 255, 179},  // 127 + (179 - 127): s = 255 gives D(d)
                   {128, 255, 180},
                   {1, 255, 3},
                   {0, 255, 0},
                   {255, 255, 255},
                   {254, 254, 254},
                   {64, 255, 127},
                   {63, 255, 126},
                   {1, 128, 1}}});
}

TEST(BlendModeRules, VividLight) {
    runByteTable({"vivid light",
                  pixelPutVividLight,
                  {{0, 255, 255},  // s = 255 gives white even over black
                   {254, 255, 255}, {0, 254, 0},     {1, 254, 127},  // c = 255, shr 1
                   {127, 254, 255}, {0, 128, 0},     {1, 128, 1},    // c = 255/127 = 2
                   {127, 128, 127},                                  // c = 255
                   {128, 128, 128},                                  // c = 32640/127 = 257
                   {253, 128, 253},                                  // c = 64515/127 = 507
                   {254, 128, 255},                                  // c = 510, not below 510
                   {255, 128, 255}, {255, 0, 0},    // s = 0 gives black even over white
                   {0, 0, 0},       {255, 1, 255},  // c = 0
                   {254, 1, 128},                   // c = 255: 255 - 127
                   {253, 1, 0},                     // c = 510
                   {0, 127, 0},                     // c = 65025/127 = 512
                   {1, 127, 0},                     // c = 64770/127 = 510
                   {2, 127, 2},                     // c = 64515/127 = 507: 255 - 253
                   {127, 127, 127}, {128, 127, 128}, {254, 127, 254}, {255, 127, 255}}});
    EXPECT_EQ(vividByte(253, 128), 253u);
}

TEST(BlendModeRules, LinearLightSubtracts256) {
    runByteTable({"linear light",
                  pixelPutLinearLight,
                  {{0, 255, 254},  // 0 + 510 - 256, not 255
                   {1, 255, 255},
                   {2, 255, 255},
                   {127, 128, 127},  // s = 128 is the neutral value
                   {128, 128, 128},
                   {0, 128, 0},
                   {255, 0, 0},  // -1 clamped
                   {255, 1, 1},
                   {254, 1, 0},
                   {127, 127, 125},
                   {0, 0, 0},
                   {255, 255, 255},
                   {1, 127, 0}}});
    EXPECT_EQ(linearLightByte(0, 255), 254u);
}

TEST(BlendModeRules, PinLight) {
    runByteTable({"pin light",
                  pixelPutPinLight,
                  {{0, 255, 255},  // d < 2s - 255 = 255
                   {254, 255, 255},
                   {255, 255, 255},  // min(255, 510)
                   {0, 128, 1},      // 0 < 1
                   {1, 128, 1},
                   {127, 128, 127},
                   {255, 127, 254},  // min(255, 254)
                   {255, 0, 0},
                   {0, 0, 0},
                   {128, 127, 128},
                   {254, 254, 254},
                   {127, 254, 253},
                   {255, 1, 2}}});
    EXPECT_EQ(pinByte(127, 254), 253u);
}

TEST(BlendModeRules, ColourFunctionsWorkPerChannel) {
    const uint32_t d = word(kProbeD.r, kProbeD.g, kProbeD.b, 255);
    const uint32_t s = word(kProbeS.r, kProbeS.g, kProbeS.b, 255);
    const struct {
        const char* name;
        uint32_t (*fn)(uint32_t, uint32_t);
        Rgb want;
    } cases[] = {
        {"screen", blendScreen, kScr},
        {"burn", blendColorBurn, kBurn},
        {"dodge", blendColorDodge, kDodge},
        {"overlay", blendOverlay, kOvly},
        {"hard light", blendHardLight, kHard},
        {"soft light", blendSoftLight, kSoft},
        {"exclusion", blendExclusion, kExc},
        {"vivid", blendVividLight, kVivid},
        {"linear", blendLinearLight, kLinLight},
        {"pin", blendPinLight, kPin},
        {"hue", blendHue, kHue},
        {"saturation", blendSaturation, kSat},
        {"colour", blendColor, kColor},
        {"luminosity", blendLuminosity, kLum},
    };
    for (const auto& c : cases) {
        const sBGRA r = sBGRA::fromWord(c.fn(d, s));
        EXPECT_EQ(r.R, c.want.r) << c.name;
        EXPECT_EQ(r.G, c.want.g) << c.name;
        EXPECT_EQ(r.B, c.want.b) << c.name;
    }
}

// ---- plain and alpha puts -------------------------------------------------------------------

TEST(BlendModePuts, PlainPutBlendsTheResultAtTheOpacity) {
    // Screen of white over black gives F = 255; the blend of 255 over 0 at a is exactly a.
    for (uint32_t a : {0u, 1u, 127u, 128u, 254u, 255u}) {
        sBGRA p = pixel(0, 0, 0, 9);
        pixelPutScreen(&p, grey(255, 0), a);
        expectRgb(p, {int(a), int(a), int(a)}, 9, "screen a=" + std::to_string(a));
    }
    // Darken of black over white at 128: (0*128*32897 + 255*(8388735 - 128*32897)) >> 23 =
    // 1065369345 >> 23 = 127.
    sBGRA p = pixel(255, 255, 255, 255);
    pixelPutDarken(&p, grey(0, 255), 128);
    expectRgb(p, {127, 127, 127}, 255, "darken at 128");
    // Only the low byte of the opacity counts.
    p = pixel(0, 0, 0, 0);
    pixelPutScreen(&p, grey(255, 0), 0x100 + 128);
    expectRgb(p, {128, 128, 128}, 0, "screen at 0x180");
    // Opacity 0 changes nothing, whatever the mode would do.
    p = pixel(10, 20, 30, 40);
    pixelPutColorBurn(&p, grey(0, 255), 0);
    expectRgb(p, {10, 20, 30}, 40, "burn at 0");
}

TEST(BlendModePuts, WhiteScreenGivesWhite) {
    sBGRA p = pixel(12, 200, 99, 50);
    pixelPutScreen(&p, word(255, 255, 255, 0), 255);
    expectRgb(p, {255, 255, 255}, 50, "screen");
}

TEST(BlendModePuts, LinearBurnSubtractsDirectly) {
    const struct {
        int d, s;
        uint32_t a;
        int want;
    } cases[] = {
        {200, 255, 255, 200},                                           // 255 - s = 0: unchanged
        {200, 0, 255, 0},                                               // 200 - 255 -> 0
        {200, 100, 255, 45},                                            // 200 - 155
        {200, 0, 128, 72},                                              // 200 - 255*128/255
        {200, 0, 0, 200},     {200, 0, 1, 199},     {200, 1, 127, 74},  // 200 - 254*127/255 (126)
        {0, 0, 255, 0},       {255, 254, 254, 255},                     // 255 - 1*254/255 (0)
    };
    for (const auto& c : cases) {
        sBGRA p = pixel(c.d, c.d, c.d, 33);
        pixelPutLinearBurn(&p, grey(c.s, 0), c.a);
        expectRgb(p, {c.want, c.want, c.want}, 33,
                  where("linear burn", c.d, c.s) + " a=" + std::to_string(c.a));
    }
}

struct PutPair {
    const char* name;
    fptrPixelPut4core plain;
    fptrPixelPut4core alpha;
    Rgb full;  // the probe's result at full strength
};

const PutPair kPutPairs[] = {
    {"screen", pixelPutScreen, pixelPutScreenA, kScr},
    {"difference", pixelPutDifference, pixelPutDifferenceA, kDif},
    {"darken", pixelPutDarken, pixelPutDarkenA, kDark},
    {"lighten", pixelPutLighten, pixelPutLightenA, kLight},
    {"colour burn", pixelPutColorBurn, pixelPutColorBurnA, kBurn},
    {"colour dodge", pixelPutColorDodge, pixelPutColorDodgeA, kDodge},
    {"overlay", pixelPutOverlay, pixelPutOverlayA, kOvly},
    {"hard light", pixelPutHardLight, pixelPutHardLightA, kHard},
    {"soft light", pixelPutSoftLight, pixelPutSoftLightA, kSoft},
    {"exclusion", pixelPutExclusion, pixelPutExclusionA, kExc},
    {"linear burn", pixelPutLinearBurn, pixelPutLinearBurnA, kSubNeg},
    {"vivid light", pixelPutVividLight, pixelPutVividLightA, kVivid},
    {"linear light", pixelPutLinearLight, pixelPutLinearLightA, kLinLight},
    {"pin light", pixelPutPinLight, pixelPutPinLightA, kPin},
    {"hue", pixelPutHue, pixelPutHueA, kHue},
    {"saturation", pixelPutSaturation, pixelPutSaturationA, kSat},
    {"colour", pixelPutColor, pixelPutColorA, kColor},
    {"luminosity", pixelPutLuminosity, pixelPutLuminosityA, kLum},
};

TEST(BlendModePuts, EveryPlainPutGivesItsColourFunctionAtFullOpacity) {
    for (const auto& m : kPutPairs) {
        sBGRA p = pixel(kProbeD.r, kProbeD.g, kProbeD.b, 128);
        m.plain(&p, word(kProbeS.r, kProbeS.g, kProbeS.b, 3), 255);
        expectRgb(p, m.full, 128, m.name);
    }
}

TEST(BlendModePuts, AlphaPutsScaleTheOpacityByTheColoursAlpha) {
    // The alpha put is the plain put at a x sA div 255.
    const struct {
        uint32_t a, sA, eff;
    } alphas[] = {
        {255, 255, 255}, {255, 0, 0},       {0, 255, 0},
        {1, 255, 1},     {255, 1, 1},       {1, 254, 0},  // 254/255
        {127, 128, 63},                                   // 16256/255
        {128, 128, 64},                                   // 16384/255
        {254, 254, 253},                                  // 64516/255
        {128, 255, 128}, {0x1FF, 255, 255},               // only the low byte of a
    };
    for (const auto& m : kPutPairs) {
        for (const auto& c : alphas) {
            const uint32_t col = word(kProbeS.r, kProbeS.g, kProbeS.b, int(c.sA));
            sBGRA viaAlpha = pixel(kProbeD.r, kProbeD.g, kProbeD.b, 200);
            m.alpha(&viaAlpha, col, c.a);
            sBGRA viaPlain = pixel(kProbeD.r, kProbeD.g, kProbeD.b, 200);
            m.plain(&viaPlain, col, c.eff);
            EXPECT_EQ(viaAlpha.word(), viaPlain.word()) << m.name << " a=" << c.a << " sA=" << c.sA;
            if (c.eff == 0) expectRgb(viaAlpha, kProbeD, 200, std::string(m.name) + " alpha 0");
            if (c.eff == 255) expectRgb(viaAlpha, m.full, 200, std::string(m.name) + " full");
        }
    }
    // White screened over black at the effective alpha gives exactly that alpha.
    sBGRA p = pixel(0, 0, 0, 0);
    pixelPutScreenA(&p, grey(255, 128), 127);
    expectRgb(p, {63, 63, 63}, 0, "screen A");
}

// ---- HLS modes ------------------------------------------------------------------------------

TEST(BlendModeHls, SetLumSatBranches) {
    const struct {
        const char* what;
        Rgb c;
        int r, y;
        Rgb want;
    } cases[] = {
        {"range 0 gives grey y", {255, 0, 0}, 0, 90, {90, 90, 90}},
        {"grey colour gives grey y", {50, 50, 50}, 255, 76, {76, 76, 76}},
        // X' = 255, 0, 0; l = gray(255, 0, 0) = 76; diff = -47; 255 - 47 <= 255: scaled,
        // 255*29/76 = 97.
        {"darker scales", {255, 0, 0}, 255, 29, {97, 0, 0}},
        // X' = 255, 0, 0, l = 76, diff = 0: unchanged.
        {"same luminance", {255, 0, 0}, 255, 76, {255, 0, 0}},
        // c's own hi is 100: X' = 255, 0, 0, l = 76, y = gray(255, 255, 0) = 225,
        // diff = 149, 100 + 149 <= 255: shifted to 404, 149, 149 and clamped.
        {"hi of c, not of X'", {100, 0, 0}, 255, 225, {255, 149, 149}},
        // hi 200: 200 + 149 > 255: gaps -55, 200, 200; u = (-1077725 + 7693800 + 1494400)
        // >> 16 = 123; R = 255 - (-55*30)/123 = 255 + 13, clamped; G, B = 255 - 6000/123.
        {"negative gap", {200, 0, 0}, 255, 225, {255, 207, 207}},
        // y 200: l = 76, diff = 124, 255 + 124 > 255: gaps 0, 255, 255, u = gray = 178;
        // 255 - 255*55/178 = 255 - 78.
        {"lighter toward white", {255, 0, 0}, 255, 200, {255, 177, 177}},
    };
    for (const auto& c : cases) {
        const uint32_t r = setLumSat(word(c.c.r, c.c.g, c.c.b, 0xA5), c.r, c.y);
        expectRgb(sBGRA::fromWord(r), c.want, 0xA5, c.what);
    }
}

TEST(BlendModeHls, PrimariesAndGreys) {
    const Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255};
    const Rgb grey100{100, 100, 100}, grey50{50, 50, 50}, grey200{200, 200, 200};
    // gray(red) = 76, gray(green) = 149, gray(blue) = 29.
    const struct {
        const char* what;
        fptrPixelPut4core put;
        Rgb d, s, want;
    } cases[] = {
        // setLumSat(blue, 255, 76): X' = 0, 0, 255, l = 29, diff 47, 255 + 47 > 255:
        // gaps 255, 255, 0, u = 225, 255 - 255*179/225 = 53.
        {"hue blue over red", pixelPutHue, red, blue, {53, 53, 255}},
        // setLumSat(red, 255, 149): diff 73, gaps 0, 255, 255, u 178: 255 - 27030/178.
        {"hue red over green", pixelPutHue, green, red, {255, 104, 104}},
        {"hue over grey keeps the grey", pixelPutHue, grey100, red, {100, 100, 100}},
        {"hue of grey gives the destination luminance", pixelPutHue, red, grey50, {76, 76, 76}},
        {"saturation blue over red", pixelPutSaturation, red, blue, {255, 0, 0}},
        {"saturation of grey", pixelPutSaturation, red, grey200, {76, 76, 76}},
        {"colour blue over red", pixelPutColor, red, blue, {53, 53, 255}},
        // setLumSat(red, 255, 100): diff 24, gaps 0, 255, 255, u 178: 255 - 39525/178.
        {"colour red over grey", pixelPutColor, grey100, red, {255, 33, 33}},
        {"colour of grey", pixelPutColor, red, grey50, {76, 76, 76}},
        {"luminosity blue over red", pixelPutLuminosity, red, blue, {97, 0, 0}},
        // setLumSat(green, 255, 76): l 149, diff -73: 255*76/149 = 130.
        {"luminosity red over green", pixelPutLuminosity, green, red, {0, 130, 0}},
        {"luminosity over grey", pixelPutLuminosity, grey100, red, {76, 76, 76}},
        // setLumSat(red, 255, 50): 255*50/76.
        {"luminosity of dark grey", pixelPutLuminosity, red, grey50, {167, 0, 0}},
        {"luminosity of light grey", pixelPutLuminosity, red, grey200, {255, 177, 177}},
    };
    for (const auto& c : cases) {
        sBGRA p = pixel(c.d.r, c.d.g, c.d.b, 61);
        c.put(&p, word(c.s.r, c.s.g, c.s.b, 0), 255);
        expectRgb(p, c.want, 61, c.what);
    }
}

// ---- compositing puts -----------------------------------------------------------------------

struct MixCase {
    const char* name;
    fptrPixelPut4core mix;
    Rgb want;
};

TEST(BlendModeMix, HalfTransparentPair) {
    // Destination = probe d at alpha 128, colour = probe s at alpha 128, a = 255:
    // e = 128, f = 128, u = 128 + 128 - 64 = 192.
    // The mixes through the one-pixel compositing mix: W = c0; W := blend(d over W at 128);
    // W := the plain put of s over W at 128; result W*255/192. Intermediates (W1; F; W2):
    const MixCase cases[] = {
        // own formulas: screen R (25600 + 7680 - 64*47)/192 = 30272/192
        {"screen", mixScreen, {157, 142, 168}},
        // R p = 25600: (128*|15300 - 25600| + 127*25600)/(255*192) = 4569600/48960
        {"difference", mixDifference, {93, 99, 153}},
        // R m = 25600 + 255*127 = 57985: (128*15300 + 127*57985)/48960 = 9322495/48960
        {"darken", mixDarken, {190, 213, 195}},
        // R (128*25600 + 127*25600)/48960
        {"lighten", mixLighten, {133, 129, 166}},
        // W1 (227,172,147); F (136,114,136); W2 (181,142,141)
        {"colour burn", mixColorBurn, {240, 188, 187}},
        // W1 (100,45,20); F (130,109,204); W2 (115,77,112)
        {"colour dodge", mixColorDodge, {152, 102, 148}},
        // W1 R = (200*4210816 + 127*4177919) >> 23 = 163; F R = (65025 - 2*92*195)/255 =
        // 114; W2 R = (114*4210816 + 163*4177919) >> 23 = 138; 138*255/192 = 183.
        // W1 (163,108,83); F (114,127,149); W2 (138,117,116)
        {"overlay", mixOverlay, {183, 155, 154}},
        // W1 (163,108,83); F (76,133,221); W2 (119,120,152)
        {"hard light", mixHardLight, {158, 159, 201}},
        // W1 (163,108,83); F (132,118,132); W2 (147,113,107)
        {"soft light", mixSoftLight, {195, 150, 142}},
        // W1 (100,45,20); F (114,143,214); W2 (107,94,117)
        {"exclusion", mixExclusion, {142, 124, 155}},
        // W1 (227,172,147); then d - (255 - s)*128/255: 227 - 97, 172 - 52, 147 - 12
        {"linear burn", mixLinearBurn, {172, 159, 179}},
        // W1 (227,172,147); F (196,208,255); W2 (211,190,201)
        {"vivid light", mixVividLight, {255, 252, 255}},
        // W1 (163,108,83); F (27,152,255); W2 (94,130,169)
        {"linear light", mixLinearLight, {124, 172, 224}},
        // W1 (163,108,83); F (120,108,205); W2 (141,108,144)
        {"pin light", mixPinLight, {187, 143, 191}},
        // W1 (227,172,147); F (173,188,202); W2 (199,180,174)
        {"hue", mixHue, {255, 239, 231}},
        // W1 (227,172,147); F (228,171,146); W2 (227,171,146)
        {"saturation", mixSaturation, {255, 227, 193}},
        // W1 (227,172,147); F (153,193,229); W2 (189,182,188)
        {"colour", mixColor, {251, 241, 249}},
        // W1 (227,172,147); F (159,123,107); W2 (192,147,126)
        {"luminosity", mixLuminosity, {255, 195, 167}},
    };
    for (const auto& c : cases) {
        sBGRA p = pixel(kProbeD.r, kProbeD.g, kProbeD.b, 128);
        c.mix(&p, word(kProbeS.r, kProbeS.g, kProbeS.b, 128), 255);
        expectRgb(p, c.want, 192, c.name);
    }
}

const fptrPixelPut4core kAllMixes[] = {
    mixScreen,      mixDifference, mixDarken,    mixLighten,    mixColorBurn,  mixColorDodge,
    mixOverlay,     mixHardLight,  mixSoftLight, mixExclusion,  mixLinearBurn, mixVividLight,
    mixLinearLight, mixPinLight,   mixHue,       mixSaturation, mixColor,      mixLuminosity,
};

TEST(BlendModeMix, AlphaBecomesTheUnion) {
    // e = sA x a div 255, u = dA + e - dA x e div 255.
    const struct {
        uint32_t a;
        int sA, dA, u;
    } cases[] = {
        {255, 255, 255, 255},       {255, 255, 0, 255}, {0, 255, 128, 128},  // e = 0
        {128, 255, 128, 192},                                                // e = 128, 256 - 64
        {255, 128, 128, 192},       {1, 255, 1, 2},                          // e = 1, 2 - 0
        {127, 128, 254, 255},  // e = 63, 317 - 16002/255 (62)
        {254, 254, 254, 255},  // e = 253, 507 - 64262/255 (252)
        {128, 128, 127, 160},  // e = 64, 191 - 8128/255 (31)
        {0x100 + 255, 255, 0, 255},
    };
    int i = 0;
    for (fptrPixelPut4core mix : kAllMixes) {
        for (const auto& c : cases) {
            sBGRA p = pixel(kProbeD.r, kProbeD.g, kProbeD.b, c.dA);
            mix(&p, word(kProbeS.r, kProbeS.g, kProbeS.b, c.sA), c.a);
            EXPECT_EQ(p.A, c.u) << "mix #" << i << " a=" << c.a << " sA=" << c.sA << " dA=" << c.dA;
        }
        ++i;
    }
}

TEST(BlendModeMix, BothAlphasZeroLeaveTheDestination) {
    int i = 0;
    for (fptrPixelPut4core mix : kAllMixes) {
        sBGRA p = pixel(kProbeD.r, kProbeD.g, kProbeD.b, 0);
        mix(&p, word(kProbeS.r, kProbeS.g, kProbeS.b, 0), 255);
        expectRgb(p, kProbeD, 0, "mix #" + std::to_string(i));
        // An opacity that rounds the colour's alpha away does the same: 1 x 254 div 255 = 0.
        p = pixel(kProbeD.r, kProbeD.g, kProbeD.b, 0);
        mix(&p, word(kProbeS.r, kProbeS.g, kProbeS.b, 254), 1);
        expectRgb(p, kProbeD, 0, "mix #" + std::to_string(i) + " at 1");
        ++i;
    }
}

TEST(BlendModeMix, OwnFormulasOverTransparentAndUnderTransparent) {
    // Over a transparent destination (f = 0, e = 255, u = 255) screen, difference, darken and
    // lighten give the colour itself.
    for (fptrPixelPut4core mix : {mixScreen, mixDifference, mixDarken, mixLighten}) {
        sBGRA p = pixel(kProbeD.r, kProbeD.g, kProbeD.b, 0);
        mix(&p, word(kProbeS.r, kProbeS.g, kProbeS.b, 255), 255);
        expectRgb(p, kProbeS, 255, "over transparent");
    }
    // A transparent colour (e = 0, u = f) leaves the destination's colour for screen,
    // difference and lighten, whose destination term is f x d.
    for (fptrPixelPut4core mix : {mixScreen, mixDifference, mixLighten}) {
        sBGRA p = pixel(kProbeD.r, kProbeD.g, kProbeD.b, 100);
        mix(&p, word(kProbeS.r, kProbeS.g, kProbeS.b, 0), 255);
        expectRgb(p, kProbeD, 100, "transparent colour");
    }
}

TEST(BlendModeMix, DarkenComposesTheDestinationOverWhite) {
    // Darken's destination term is the destination over white, m = d f + 255 (255 - f), still
    // divided by 255 u, so a destination with some transparency comes out lighter even under
    // a transparent colour. f = 250, e = 0, u = 250: m = 250d + 1275;
    // R 51275/250 = 205, G 23775/250 = 95, B 11275/250 = 45.
    sBGRA p = pixel(kProbeD.r, kProbeD.g, kProbeD.b, 250);
    mixDarken(&p, word(kProbeS.r, kProbeS.g, kProbeS.b, 0), 255);
    expectRgb(p, {205, 95, 45}, 250, "f = 250");
    // f = 100: R (20000 + 39525)/100 = 595, clamped, likewise G and B.
    p = pixel(kProbeD.r, kProbeD.g, kProbeD.b, 100);
    mixDarken(&p, word(kProbeS.r, kProbeS.g, kProbeS.b, 0), 255);
    expectRgb(p, {255, 255, 255}, 100, "f = 100");
    // Opaque destination: m = 255 d, exact.
    p = pixel(kProbeD.r, kProbeD.g, kProbeD.b, 255);
    mixDarken(&p, word(kProbeS.r, kProbeS.g, kProbeS.b, 0), 255);
    expectRgb(p, kProbeD, 255, "opaque");
}

TEST(BlendModeMix, NeutralColourShowsOverTransparent) {
    // Over a transparent destination the working colour starts at the mode's neutral colour
    // and the destination adds nothing: colour burn of s over white is white (c = 0), dodge
    // over black is black, linear light over 127 is 127 + 2s - 256.
    sBGRA p = pixel(0, 0, 0, 0);
    mixColorBurn(&p, grey(100, 255), 255);
    expectRgb(p, {255, 255, 255}, 255, "burn");
    p = pixel(255, 255, 255, 0);
    mixColorDodge(&p, grey(100, 255), 255);
    expectRgb(p, {0, 0, 0}, 255, "dodge");
    p = pixel(0, 0, 0, 0);
    mixLinearLight(&p, grey(100, 255), 255);
    expectRgb(p, {71, 71, 71}, 255, "linear light");
}

}  // namespace
