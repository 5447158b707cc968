// The colour adjustment kernels on single pixels, each expected value worked from the kernel's
// table rule; the refusals of values the formulas do not take; the selection.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "casename.h"
#include "filters/colorkernels.h"
#include "filters/fltobj.h"
#include "fltfixture.h"
#include "foundation/colorconv.h"

namespace {

float kNaN = std::numeric_limits<float>::quiet_NaN();
float kInf = std::numeric_limits<float>::infinity();

int32_t f(float v) {
    return std::bit_cast<int32_t>(v);
}

// A levels record: every channel black 0, middle 100, white 255, output 0..255; then the
// given bytes changed.
sFltObj6 levels(std::initializer_list<std::pair<int32_t, uint8_t>> changes) {
    uint8_t b[24] = {0, 0, 0, 0, 100, 100, 100, 100, 255, 255, 255, 255,
                     0, 0, 0, 0, 255, 255, 255, 255, 0,   0,   0,   0};
    for (auto [i, v] : changes) b[i] = v;
    return levelsBytes(b);
}

struct PixelCase {
    const char* name;
    fptrFilter4 kernel;
    sFltObj6 rec;
    int32_t len;
    uint32_t in;
    uint32_t out;
};

// Pixels are 0xAARRGGBB.
const PixelCase kPixelCases[] = {
    // 255 - i in B, G, R; alpha kept.
    {"negative", filterNegative, {}, 0, 0xFF102030, 0xFFEFDFCF},
    // L = (100 * 19595 + 150 * 38469 + 200 * 7472) >> 16 = 140.
    {"greyscale", filterGrayscale, {}, 0, 0x806496C8, 0x808C8C8C},
    // min(i, 255 - i): 100, 105, 55.
    {"solarization", filterSolarization, {}, 0, 0x806496C8, 0x80646937},
    // n = 4: ((4 i) / 255) * 255 / 3: 100 -> 85, 200 -> 255, 50 -> 0.
    {"posterize4", filterPosterize, slots({4}), 8, 0xFF64C832, 0xFF55FF00},
    // 1 counts as 2: below 128 black, from 128 white.
    {"posterize1", filterPosterize, slots({1}), 8, 0xFF7F80FF, 0xFF00FFFF},
    // 300 counts as 255: (255 i / 255) * 255 / 254: 100, 200, 254 -> 255.
    {"posterize300", filterPosterize, slots({300}), 8, 0xFF64C8FE, 0xFF64C8FF},
    // t = 127: L 140 is white, alpha kept.
    {"threshold128", filterThreshold, slots({128}), 8, 0x806496C8, 0x80FFFFFF},
    // The scan of byte 1 gives the same: L 127 is black.
    {"threshold128scan", filterThreshold, slots({128 | 256}), 8, 0x807F7F7F, 0x80000000},
    {"threshold0", filterThreshold, slots({0}), 8, 0xFF010101, 0xFFFFFFFF},
    {"threshold1black", filterThreshold, slots({1}), 8, 0xFF000000, 0xFF000000},
    // Linear, B 10: (i + 10 - 127) + 10 + 127 = i + 20, limited.
    {"brightnessLinear", filterBrightnessContrast, slots({10, 0, 1}), 16, 0xFF64FA00, 0xFF78FF14},
    // Linear, C 100: den 100, (i - 127) * 65536 / 100 + 127: 127, 255, 0.
    {"contrastLinear100", filterBrightnessContrast, slots({0, 100, 1}), 16, 0xFF7F807E, 0xFF7FFF00},
    // Linear, C -50: num 32769; (100 * 32769) / 65536 = 50 -> 177, -50 -> 77, 0 -> 127.
    {"contrastLinearMinus50", filterBrightnessContrast, slots({0, -50, 1}), 16, 0xFFE31B7F,
     0xFFB14D7F},
    // Curves, B 50: i + ((i / 255)^0.65 - i / 255) * 255: 51 -> 89.58, 128 -> 162.92,
    // 200 -> 217.75.
    {"brightnessCurve", filterBrightnessContrast, slots({50, 0, 0}), 16, 0xFF3380C8, 0xFF59A2D9},
    {"curvesIdentity", filterBrightnessContrast, slots({0, 0, 0}), 16, 0x12345678, 0x12345678},
    // 255 (i / 255)^e: red 128^2 / 255 = 64.25, green sqrt(64 * 255) = 127.7, blue 255.
    {"colourBalance", filterColorBalance, slots({f(2.0f), f(0.5f), f(1.0f)}), 16, 0xFF8040FF,
     0xFF407FFF},
    // Exponent 0: every channel 255.
    {"colourBalanceZero", filterColorBalance, slots({f(0.0f), f(1.0f), f(1.0f)}), 16, 0xFF000000,
     0xFFFF0000},
    {"levelsIdentity", filterLevels, levels({}), 24, 0x7F0CC84D, 0x7F0CC84D},
    // Red output white 128 (32897 in 16.16): 255 -> 128.
    {"levelsRedOutWhite", filterLevels, levels({{17, 128}}), 24, 0xFFFF6464, 0xFF806464},
    // Master black 50, white 200: 125 -> t 32767 -> 127; 200 -> 255; 50 -> 0.
    {"levelsMasterRange", filterLevels, levels({{0, 50}, {8, 200}}), 24, 0xFF7DC832, 0xFF7FFF00},
    // Linear middle, master 200 percent: t / 2; 254 -> 127, 255 -> 128.
    {"levelsLinearHalf", filterLevels, levels({{4, 200}, {20, 1}}), 24, 0xFFFEFF00, 0xFF7F8000},
    // Linear middle, green 2 percent (1311: m = 656), blue 197 percent (129106: m = 64553);
    // the master's 100 percent gives m = 32768.  The quotients round to nearest:
    // green 157 (40350): (40350 - 656) x 0.5 = 19847, / (65536 - 656) = 20047.67 -> 20048,
    // + 32768 = 52816; master (52816 - 32768) x 0.5 = 10024, / 0.5 = 20048, + 32768 = 52816;
    // 52816 x 255 / 65536 + 0.5 = 206.007 -> 206 (quotients truncated: 52815, 52814 -> 205).
    // blue 1 (257): 257 x 0.5 = 128, / 64553 = 129.95 -> 130; master 65 / 0.5 = 130;
    // 130 x 255 / 65536 + 0.5 = 1.006 -> 1 (truncated: 129, 128 -> 0.998 -> 0).  Red 0 stays.
    {"levelsLinearQuotientsRound", filterLevels, levels({{6, 2}, {7, 197}, {20, 1}}), 24,
     0xFF009D01, 0xFF00CE01},
    // Linear lightness 50: a = 128, i - (128 i + 127) / 255 + 128: 100 -> 178, 0 -> 128,
    // 255 -> 255.
    {"lightnessLinear50", filterHueSaturation, slots({0, 0, 50, 0x100}), 16, 0xFF6400FF,
     0xFFB280FF},
    // Lightness -50: 100 -> 50, 255 -> 127.
    {"lightnessLinearMinus50", filterHueSaturation, slots({0, 0, -50, 0x100}), 16, 0xFF6400FF,
     0xFF32007F},
    // Record colour B 10, G 20, R 30.  Black keeps its alpha and takes the colour.
    {"lumToAlphaBlack", filterLumToAlpha, slots({0x1E140A, 0}), 8, 0xFF000000, 0xFF1E140A},
    // White becomes transparent; with alpha 0 the colour is not put.
    {"lumToAlphaWhite", filterLumToAlpha, slots({0x1E140A, 0}), 8, 0xFFFFFFFF, 0x00FFFFFF},
    // Grey 128 of alpha 200: alpha 127 * 200 / 255 = 99; kept colour blended at full
    // coverage is the record's colour.
    {"lumToAlphaGreyKeep", filterLumToAlpha, slots({0x1E140A, 1}), 8, 0xC8808080, 0x631E140A},
    // Keep colour and L 255: the source's colour.
    {"lumToAlphaWhiteKeep", filterLumToAlpha, slots({0x1E140A, 1}), 8, 0xFFFFFFFF, 0x00FFFFFF},
};

class KernelPixel : public ::testing::TestWithParam<PixelCase> {};

TEST_P(KernelPixel, GivesTheTableColour) {
    const PixelCase& c = GetParam();
    FilterLayer l(3, 2);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x) l.set(x, y, c.in);
    ASSERT_TRUE(l.run(c.kernel, c.len ? &c.rec : nullptr, c.len));
    for (uint32_t px : l.pixels()) EXPECT_EQ(px, c.out) << std::hex << px;
}

INSTANTIATE_TEST_SUITE_P(Table, KernelPixel, ::testing::ValuesIn(kPixelCases), CaseName());

// ---- refusals: false and the layer unchanged ----

const FltKernelCase kRefusals[] = {
    {"levelsWhiteAtBlack", filterLevels, levels({{1, 100}, {9, 100}}), 24},
    {"levelsWhiteBelowBlack", filterLevels, levels({{0, 200}, {8, 100}}), 24},
    {"levelsLinearMiddle0", filterLevels, levels({{6, 0}, {20, 1}}), 24},
    {"levelsLinear200WhiteBelow255", filterLevels, levels({{4, 200}, {8, 254}, {20, 1}}), 24},
    {"levelsMiddle201", filterLevels, levels({{5, 201}}), 24},
    {"levelsWrongSize", filterLevels, levels({}), 16},
    {"hueBelowMinus360", filterHueSaturation, slots({-361, 0, 0, 0}), 16},
    {"hueAbove359", filterHueSaturation, slots({360, 0, 0, 0}), 16},
    {"saturation101", filterHueSaturation, slots({0, 101, 0, 0}), 16},
    {"lightCurve128", filterHueSaturation, slots({0, 0, 128, 0}), 16},
    {"lightCurve130", filterHueSaturation, slots({0, 0, 130, 0}), 16},
    {"lightCurveMinus128", filterHueSaturation, slots({0, 0, -128, 0}), 16},
    {"lightLinear143", filterHueSaturation, slots({0, 0, 143, 0x100}), 16},
    {"lightLinearMinus143", filterHueSaturation, slots({0, 0, -143, 0x100}), 16},
    {"hueWrongSize", filterHueSaturation, slots({10, 0, 0, 0}), 8},
    {"brightnessCurve143", filterBrightnessContrast, slots({143, 0, 0}), 16},
    {"contrastCurveMinus143", filterBrightnessContrast, slots({0, -143, 0}), 16},
    {"brightnessLinear143", filterBrightnessContrast, slots({-143, 0, 1}), 16},
    {"balanceNegative", filterColorBalance, slots({f(1.0f), f(-0.01f), f(1.0f)}), 16},
    {"balanceNaN", filterColorBalance, slots({f(kNaN), f(1.0f), f(1.0f)}), 16},
    {"balanceInfinite", filterColorBalance, slots({f(1.0f), f(1.0f), f(kInf)}), 16},
    {"posterizeWrongSize", filterPosterize, slots({4}), 16},
    {"thresholdNoRecord", filterThreshold, slots({4}), 0},
    {"negativeWithRecord", filterNegative, slots({}), 8},
    {"lumToAlphaWrongSize", filterLumToAlpha, slots({0}), 4},
};

class KernelRefusal : public ::testing::TestWithParam<FltKernelCase> {};

TEST_P(KernelRefusal, LeavesTheLayer) {
    FilterLayer l(2, 2);
    l.set(0, 0, 0xFF804020);
    l.set(1, 1, 0x40102030);
    expectRefused(l, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Table, KernelRefusal, ::testing::ValuesIn(kRefusals), CaseName());

// The limits themselves are taken.
TEST(KernelLimits, EdgesOfTheRangesRun) {
    FilterLayer l(2, 1);
    l.set(0, 0, 0xFF804020);
    const sFltObj6 ok[] = {slots({-360, 0, 0, 0}), slots({359, -100, 129, 0}),
                           slots({0, 100, -127, 0}), slots({0, 0, 142, 0x100})};
    for (const sFltObj6& r : ok) EXPECT_TRUE(l.run(filterHueSaturation, &r, 16));
    const sFltObj6 bc = slots({142, -142, 0});
    EXPECT_TRUE(l.run(filterBrightnessContrast, &bc, 16));
    const sFltObj6 lv = levels({{4, 200}, {20, 1}});
    EXPECT_TRUE(l.run(filterLevels, &lv, 24));
    const sFltObj6 lv200 = levels({{4, 200}});
    EXPECT_TRUE(l.run(filterLevels, &lv200, 24));
}

// ---- the parameter block ----

TEST(KernelParams, EmptyRectOrMissingImageRefused) {
    FilterLayer l(4, 4);
    l.set(1, 1, 0xFF102030);
    l.p.dstRect = {2, 0, 2, 4};
    EXPECT_FALSE(l.run(filterNegative, nullptr, 0));
    l.p.dstRect = {0, 0, 4, 4};
    l.p.flowCh = nullptr;
    EXPECT_FALSE(l.run(filterNegative, nullptr, 0));
    EXPECT_EQ(l.get(1, 1), 0xFF102030u);
}

// ---- the selection ----

// Strength 0 in even columns, 128 in odd ones.
uint32_t oddColumnsHalf(const CMaskData*, const sPos*, int32_t x, int32_t) {
    return (x & 1) ? 128 : 0;
}
// -1 (outside a mask image) acts as 255 through its low byte.
uint32_t minusOne(const CMaskData*, const sPos*, int32_t, int32_t) {
    return 0xFFFFFFFFu;
}

TEST(KernelSelection, StrengthIsTheCoverage) {
    FilterLayer l(4, 1);
    for (int32_t x = 0; x < 4; ++x) l.set(x, 0, 0xFF102030);
    l.p.fnEffectMask = oddColumnsHalf;
    ASSERT_TRUE(l.run(filterNegative, nullptr, 0));
    // e = 128 * 32897: (new * e + old * (8388735 - e)) >> 23 per channel:
    // B 207 over 48 -> 127, G 223 over 32 -> 127, R 239 over 16 -> 127.
    EXPECT_EQ(l.get(0, 0), 0xFF102030u);
    EXPECT_EQ(l.get(1, 0), 0xFF7F7F7Fu);
    EXPECT_EQ(l.get(2, 0), 0xFF102030u);
    l.p.fnEffectMask = minusOne;
    ASSERT_TRUE(l.run(filterNegative, nullptr, 0));
    EXPECT_EQ(l.get(0, 0), 0xFFEFDFCFu);
}

TEST(KernelSelection, OnlyDstRectChanges) {
    FilterLayer l(4, 3);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 4; ++x) l.set(x, y, 0xFF000000);
    l.p.dstRect = {1, 1, 3, 2};
    ASSERT_TRUE(l.run(filterNegative, nullptr, 0));
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(l.get(x, y), (y == 1 && x >= 1 && x < 3) ? 0xFFFFFFFFu : 0xFF000000u);
}

// Untouched blocks stay uncommitted.
TEST(KernelSelection, BlocksWithoutStrengthStayUncommitted) {
    FilterLayer l(64, 32);
    l.p.fnEffectMask = [](const CMaskData*, const sPos*, int32_t x, int32_t) -> uint32_t {
        return x < 32 ? 255 : 0;
    };
    ASSERT_TRUE(l.run(filterNegative, nullptr, 0));
    EXPECT_EQ(l.layer.getCommitCount(), 1);
    EXPECT_EQ(l.get(0, 0), 0x00000000u);
    EXPECT_EQ(l.get(40, 0), 0x00FFFFFFu);
}

TEST(KernelSelection, MaskValueOnLayerReadsThePaperPoint) {
    CMaskData empty(0);
    const sPos pos{5, 7};
    // No image: -1 everywhere, a full strength through its low byte.
    EXPECT_EQ(maskValueOnLayer(&empty, &pos, 3, 3) & 0xFF, 255u);
    EXPECT_EQ(maskValueFull(nullptr, nullptr, 0, 0), 255u);
}

// ---- hue and saturation through the colour conversion ----

// The HLS of the pixel, replaced as given, converted back; alpha kept.
uint32_t viaHLS(uint32_t in, int32_t hue, int32_t sat, int32_t light) {
    sBGRA p = sBGRA::fromWord(in);
    sHLS hls;
    bgraToHLS(p, hls);
    if (hue >= 0) hls.hue = hue;
    if (sat >= 0) hls.saturation = sat;
    if (light >= 0) hls.lightness = light;
    hlsToBGRA(hls, p);
    return p.word();
}

TEST(HueSaturation, AllZeroLeavesTheLayer) {
    FilterLayer l(2, 1);
    l.set(0, 0, 0x80123456);
    l.set(1, 0, 0xFF00FF00);
    const sFltObj6 r = slots({0, 0, 0, 0});
    ASSERT_TRUE(l.run(filterHueSaturation, &r, 16));
    EXPECT_EQ(l.get(0, 0), 0x80123456u);
    EXPECT_EQ(l.get(1, 0), 0xFF00FF00u);
    // -360 is a hue shift of 0 as well.
    const sFltObj6 r360 = slots({-360, 0, 0, 0});
    ASSERT_TRUE(l.run(filterHueSaturation, &r360, 16));
    EXPECT_EQ(l.get(0, 0), 0x80123456u);
}

TEST(HueSaturation, CurveShiftsTheHue) {
    // Pure red, hue 0: +180 gives hue 180 << 16; saturation 255 maps to itself; lightness
    // 127.5 reads curve entry 127, which at L = 0 is 127 << 16.
    FilterLayer l(1, 1);
    l.set(0, 0, 0xFFFF0000);
    const sFltObj6 r = slots({180, 0, 0, 0});
    ASSERT_TRUE(l.run(filterHueSaturation, &r, 16));
    EXPECT_EQ(l.get(0, 0), viaHLS(0xFFFF0000, 180 << 16, 255 << 16, 127 << 16));
}

TEST(HueSaturation, ColorizeGivesOneHueAndFullSaturation) {
    // Colorize with S 100: every hue 120 << 16, saturation (100 * 255 + 50) / 100 = 255;
    // the linear lightness 0 is the identity.
    FilterLayer l(2, 1);
    l.set(0, 0, 0xFF808080);
    l.set(1, 0, 0x40204060);
    const sFltObj6 r = slots({120, 100, 0, 0x101});
    ASSERT_TRUE(l.run(filterHueSaturation, &r, 16));
    EXPECT_EQ(l.get(0, 0), viaHLS(0xFF808080, 120 << 16, 255 << 16, -1));
    EXPECT_EQ(l.get(1, 0), viaHLS(0x40204060, 120 << 16, 255 << 16, -1));
}

// ---- gradient map ----

TEST(GradientMap, OneColourRampAndAlphaFromTheTable) {
    CColorSlotGroup ramp;
    ramp.setColor(0, sRGBA{30, 20, 10, 255}, 0x10000, 200);
    ASSERT_TRUE(ramp.refresh());
    FilterLayer l(2, 1);
    l.set(0, 0, 0x80FFFFFF);
    l.set(1, 0, 0x80000000);
    sFltObjGradientMap rec;
    rec.crsg = &ramp;
    // Not protected: the colour (B 10, G 20, R 30) with the alpha of table[0x80], 200.
    ASSERT_TRUE(l.run(filterGradientMap, &rec, kFltObjGradientMapLen));
    EXPECT_EQ(l.get(0, 0), 0xC81E140Au);
    EXPECT_EQ(l.get(1, 0), 0xC81E140Au);
    // Protected: the pixel keeps its alpha.
    l.set(0, 0, 0x80FFFFFF);
    rec.protect = true;
    ASSERT_TRUE(l.run(filterGradientMap, &rec, kFltObjGradientMapLen));
    EXPECT_EQ(l.get(0, 0), 0x801E140Au);
}

TEST(GradientMap, ReverseReadsTheOtherEnd) {
    CColorSlotGroup ramp;
    ramp.setColor(0, sRGBA{0, 0, 0, 255}, 0x10000, 255);
    ramp.setColor(1, sRGBA{255, 255, 255, 255}, 0x10000, 255);
    ASSERT_TRUE(ramp.refresh());
    sFltObjGradientMap rec;
    rec.crsg = &ramp;
    rec.protect = true;
    FilterLayer a(1, 1), b(1, 1);
    a.set(0, 0, 0xFFC8C8C8);  // grey 200
    b.set(0, 0, 0xFF373737);  // grey 55 = 255 - 200
    ASSERT_TRUE(a.run(filterGradientMap, &rec, kFltObjGradientMapLen));
    rec.reverse = true;
    ASSERT_TRUE(b.run(filterGradientMap, &rec, kFltObjGradientMapLen));
    EXPECT_EQ(a.get(0, 0), b.get(0, 0));
    // Black to white: a bright grey stays bright.
    EXPECT_GT(a.get(0, 0) & 0xFF, 150u);
}

TEST(GradientMap, RefusesMissingOrEmptyRamps) {
    FilterLayer l(1, 1);
    l.set(0, 0, 0xFF804020);
    sFltObjGradientMap rec;
    EXPECT_FALSE(l.run(filterGradientMap, &rec, kFltObjGradientMapLen));
    CColorSlotGroup ramp;
    ramp.setColor(0, sRGBA{0, 0, 0, 255}, 0, 255);
    ramp.setColor(1, sRGBA{255, 255, 255, 255}, 0, 255);
    EXPECT_FALSE(ramp.refresh());
    rec.crsg = &ramp;
    EXPECT_FALSE(l.run(filterGradientMap, &rec, kFltObjGradientMapLen));
    EXPECT_FALSE(l.run(filterGradientMap, &rec, 8));
    EXPECT_EQ(l.get(0, 0), 0xFF804020u);
}

// ---- luminance to transparency ----

// The layer is white, the source black: the source decides; a protected layer is left alone
// and the kernel still succeeds.
TEST(LumToAlpha, ReadsTheSourceAndLeavesProtectedLayers) {
    const sFltObj6 r = slots({0x1E140A, 0});
    for (bool protect : {false, true}) {
        FilterLayer l(1, 1);
        l.set(0, 0, 0xFF000000);
        l.layer.setPixel(0, 0, 0xFFFFFFFF);
        l.p.layerPrt = protect;
        ASSERT_TRUE(l.run(filterLumToAlpha, &r, 8));
        EXPECT_EQ(l.get(0, 0), protect ? 0xFFFFFFFFu : 0xFF1E140Au);
    }
}

// Black 0, middle 100, white 255 and output 0..255 on every channel map each value to itself.
TEST(Levels, DefaultRecordIsTheIdentityForEveryValue) {
    FilterLayer l(256, 1);
    for (int32_t i = 0; i < 256; ++i)
        l.set(i, 0, 0x80000000u | uint32_t(i) << 16 | uint32_t(255 - i) << 8 | uint32_t(i ^ 0x55));
    const std::vector<uint32_t> before = l.pixels();
    const sFltObj6 r = levels({});
    ASSERT_TRUE(l.run(filterLevels, &r, 24));
    EXPECT_EQ(l.pixels(), before);
}

// A destination rectangle reaching far outside the layer is cut to the layer.
TEST(KernelParams, FarRectanglesAreCutToTheLayer) {
    FilterLayer l(2, 2);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 2; ++x) l.set(x, y, 0xFF000000);
    l.p.maskRect = l.p.dstRect = {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    ASSERT_TRUE(l.run(filterNegative, nullptr, 0));
    for (uint32_t px : l.pixels()) EXPECT_EQ(px, 0xFFFFFFFFu);
    l.p.dstRect = {5, 5, INT32_MAX, INT32_MAX};
    EXPECT_FALSE(l.run(filterNegative, nullptr, 0));
}

TEST(Negative, TwiceRestores) {
    FilterLayer l(3, 1);
    l.set(0, 0, 0x12345678);
    l.set(1, 0, 0xFF00FF7F);
    l.set(2, 0, 0x00000000);
    const std::vector<uint32_t> before = l.pixels();
    ASSERT_TRUE(l.run(filterNegative, nullptr, 0));
    ASSERT_TRUE(l.run(filterNegative, nullptr, 0));
    EXPECT_EQ(l.pixels(), before);
}

}  // namespace
