// The older filter kernels on small layers, with values worked from their rules: sharpen,
// greyscale, the lookup-table kernels, hue/saturation/lightness, noise, mosaic, the motion,
// radial and Gaussian blurs, custom sharpen, twist, wave, emboss, tiles, clouds and rocks, and
// the records each refuses.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "filters/legacykernels.h"
#include "foundation/channel.h"
#include "tests/filters/legacylayer.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A 3-pixel row expected with a flag (keep-alpha or the layer's protection) off and on.
struct SFlagCase {
    bool flag;
    uint32_t expect[3];
};

// The layer row after kernel run with each case's flag.
template <class Run>
void expectRows(const SFlagCase (&cases)[2], std::initializer_list<uint32_t> row, Run run) {
    for (const SFlagCase& c : cases) {
        LegacyLayer l(3, 1);
        l.setRows({row});
        ASSERT_TRUE(run(l, c.flag));
        EXPECT_EQ(l.pixels(), (std::vector<uint32_t>(c.expect, c.expect + 3))) << c.flag;
    }
}

// ---- sharpen ----

TEST(LegacySharpen, OnlyRowsAboveAndBelowTakePart) {
    const struct {
        bool more;
        uint32_t expect[3];
    } cases[] = {
        // (9c - a - b) / 7: row 0 (50 over 50, 100): 300 / 7 = 42; row 1: 750 / 7 = 107; row 2:
        // 100.
        {false, {42, 107, 100}},
        // 3c - a - b: 150 - 150 = 0; 300 - 150 = 150; 100.
        {true, {0, 150, 100}},
    };
    for (const auto& c : cases) {
        LegacyLayer l(3, 3);
        l.setRows({{grey(50), grey(50), grey(50)},
                   {grey(100), grey(100), grey(100)},
                   {grey(100), grey(100), grey(100)}});
        const CBlockVMTC& src = l.source();
        ASSERT_TRUE(c.more ? sharpenLayerMore(src, l.layer, nullptr)
                           : sharpenLayer(src, l.layer, nullptr));
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(l.get(x, y), grey(c.expect[y])) << x << y;
    }
}

TEST(LegacySharpen, VerticalEdgeStaysAndMaskZeroIsLeftAlone) {
    LegacyLayer l(2, 2);
    l.setRows({{grey(10), grey(200)}, {grey(10), grey(200)}});
    ASSERT_TRUE(sharpenLayer(l.source(), l.layer, nullptr));
    EXPECT_EQ(l.pixels(), (std::vector<uint32_t>{grey(10), grey(200), grey(10), grey(200)}));

    LegacyLayer m(1, 2);
    m.setRows({{grey(50)}, {grey(100)}});
    m.maskPixels({{0, 1}}, 255);
    ASSERT_TRUE(sharpenLayerMore(m.source(), m.layer, &m.mask));
    // Only row 1 is selected: 300 - 50 - 100 = 150.
    EXPECT_EQ(m.pixels(), (std::vector<uint32_t>{grey(50), grey(150)}));
}

TEST(LegacySharpen, EmptySelectionIsRefused) {
    LegacyLayer l(2, 2);
    l.maskPixels({}, 0);
    const CBlockVMTC& src = l.source();
    EXPECT_FALSE(sharpenLayer(src, l.layer, &l.mask));
    EXPECT_FALSE(legacyFilterG(l.layer, &l.mask));
}

// ---- colour kernels ----

TEST(LegacyColour, GreyscaleUsesLuminanceAndSkipsTransparent) {
    LegacyLayer l(2, 1);
    // R 100, G 50, B 200: (1959500 + 1923450 + 1494400) >> 16 = 82.
    l.setRows({{0xFF6432C8u, 0x00FF0000u}});
    ASSERT_TRUE(legacyFilterG(l.layer, nullptr));
    EXPECT_EQ(l.get(0, 0), grey(82));
    EXPECT_EQ(l.get(1, 0), 0x00FF0000u);
}

TEST(LegacyColour, AmountComesFromTheMaskAtItsOffset) {
    // The layer sits at view position (1, 0), the mask at (0, 0): layer pixel x reads mask pixel
    // x - 1.  Mask pixel 0 holds 128, so only layer pixel 1 is filtered, at amount 128:
    // luminance 82 blended into B 200, G 50, R 100 gives 140, 66, 90.
    LegacyLayer l(3, 1);
    l.setRows({{0xFF6432C8u, 0xFF6432C8u, 0xFF6432C8u}});
    l.layer.viewPos = {1, 0};
    l.maskPixels({{0, 0}}, 128);
    ASSERT_TRUE(legacyFilterG(l.layer, &l.mask));
    EXPECT_EQ(l.pixels(), (std::vector<uint32_t>{0xFF6432C8u, 0xFF5A428Cu, 0xFF6432C8u}));
}

struct SLutCase {
    int32_t kind;  // 0 posterize, 1 levels
    int32_t v[5];
    uint32_t in, expect;
};

TEST(LegacyColour, LookupTables) {
    const SLutCase cases[] = {
        // Two levels: 0..128 give 0 (128 still takes the old level), 129 and up 255.
        {0, {2}, 0xFF818000u, 0xFFFF0000u},
        // Three levels, step 85, out step 127.5: 85 -> 0, 86 -> 127, 170 -> 127, 171 -> 255.
        {0, {3}, 0xFF555600u, 0xFF007F00u},
        {0, {3}, 0xFFAAAB00u, 0xFF7FFF00u},
        // Levels 0 / 128 / 255 -> 0..255: 64: 0.5 x 64 / 128 = 0.25 -> 63; 128: 0.5 -> 127;
        // 192: 0.5 + 0.5 x 64 / 127 = 0.75197 -> 191.
        {1, {0, 128, 255, 0, 255}, 0xFF4080C0u, 0xFF3F7FBFu},
        // 50 / 100 / 150 -> 10..200: 20 is held at 50 -> 10; 200 at 150 -> 200; 75: t = 0.25
        // -> trunc(190 x 0.25) + 10 = 57.
        {1, {50, 100, 150, 10, 200}, 0xFF14C84Bu, 0xFF0AC839u},
    };
    for (const SLutCase& c : cases) {
        LegacyLayer l(1, 1);
        l.set(0, 0, c.in);
        const bool ok = c.kind == 0 ? legacyFilterE(l.layer, nullptr, c.v[0], nullptr)
                                    : legacyFilterF(l.layer, nullptr, c.v[0], c.v[1], c.v[2],
                                                    c.v[3], c.v[4], nullptr);
        ASSERT_TRUE(ok);
        EXPECT_EQ(l.get(0, 0), c.expect) << std::hex << c.in;
    }
}

TEST(LegacyColour, RefusedTablesLeaveTheLayer) {
    LegacyLayer l(1, 1);
    l.set(0, 0, grey(90));
    EXPECT_FALSE(legacyFilterE(l.layer, nullptr, 1, nullptr));
    EXPECT_FALSE(legacyFilterE(l.layer, nullptr, 255, nullptr));
    // Middle equal to white where the curve reaches it (i = 255: 0 / 0).
    EXPECT_FALSE(legacyFilterF(l.layer, nullptr, 0, 255, 255, 0, 255, nullptr));
    // White below black: every value is held at 50 and the middle equals black.
    EXPECT_FALSE(legacyFilterF(l.layer, nullptr, 100, 100, 50, 0, 255, nullptr));
    EXPECT_FALSE(legacyFilterI(l.layer, nullptr, 0, kNaN, nullptr));
    EXPECT_FALSE(legacyFilterI(l.layer, nullptr, 0, kInf, nullptr));
    for (const int32_t bad : {128, -128, 1000}) {
        EXPECT_FALSE(legacyFilterH(l.layer, nullptr, 0, 0, bad, nullptr));
    }
    EXPECT_FALSE(legacyFilterH(l.layer, nullptr, 0, 101, 0, nullptr));
    EXPECT_FALSE(legacyFilterH(l.layer, nullptr, 0, -101, 0, nullptr));
    EXPECT_EQ(l.get(0, 0), grey(90));
}

TEST(LegacyColour, ClipRectangleIsCutAndWrittenBack) {
    LegacyLayer l(3, 1);
    l.setRows({{grey(200), grey(200), grey(200)}});
    sRect clip{1, -5, 10, 5};
    ASSERT_TRUE(legacyFilterE(l.layer, nullptr, 2, &clip));
    EXPECT_EQ(clip.x0, 1);
    EXPECT_EQ(clip.y0, 0);
    EXPECT_EQ(clip.x1, 3);
    EXPECT_EQ(clip.y1, 1);
    EXPECT_EQ(l.pixels(), (std::vector<uint32_t>{grey(200), grey(255), grey(255)}));
    sRect outside{5, 0, 8, 1};
    EXPECT_FALSE(legacyFilterE(l.layer, nullptr, 2, &outside));
}

TEST(LegacyColour, BrightnessAndContrast) {
    const struct {
        int32_t contrast;
        float brightness;
        uint32_t in, expect;
    } cases[] = {
        // Brightness 50: k = 0.65; 255 (i / 255)^0.65: 64 -> 103.83, 128 -> 162.92,
        // 200 -> 217.75.
        {0, 50.0f, 0xFF4080C8u, 0xFF67A2D9u},
        // Contrast 50: below 128 (j / 127)^(1 / 0.65) - j / 127 is added: 64 -> 24.35; from 128
        // (j / 127)^0.65 - j / 127 with j = i - 128: 192 -> 226.83.
        {50, 0.0f, 0xFF0040C0u, 0xFF0018E2u},
    };
    for (const auto& c : cases) {
        LegacyLayer l(1, 1);
        l.set(0, 0, c.in);
        ASSERT_TRUE(legacyFilterI(l.layer, nullptr, c.contrast, c.brightness, nullptr));
        EXPECT_EQ(l.get(0, 0), c.expect) << c.contrast;
    }
}

TEST(LegacyColour, LightnessTableOfGreys) {
    const struct {
        int32_t lightness;
        uint32_t in, expect;
    } cases[] = {
        // 0: the table is the identity (i << 16 up to 128, then (j + 128) << 16).
        {0, 100, 100},
        // 127: e = 1, k2 = 0.111; grey 100 is j = 99 of g = 254:
        // (99 / 254)^0.111 x 127 + 128 = 242.39.
        {127, 100, 242},
        // -127: e = 255, k1 = 1 / 0.111; (200 / 255)^9.009 x 128 = 14.34.
        {-127, 200, 14},
    };
    for (const auto& c : cases) {
        LegacyLayer l(1, 1);
        l.set(0, 0, grey(c.in));
        ASSERT_TRUE(legacyFilterH(l.layer, nullptr, 0, 0, c.lightness, nullptr));
        EXPECT_EQ(l.get(0, 0), grey(c.expect)) << c.lightness;
    }
}

TEST(LegacyColour, HueShiftOfAWholeTurnChangesNothingFurther) {
    LegacyLayer a(1, 1), b(1, 1);
    a.set(0, 0, 0xFFC83214u);
    b.set(0, 0, 0xFFC83214u);
    ASSERT_TRUE(legacyFilterH(a.layer, nullptr, 0, 20, 10, nullptr));
    ASSERT_TRUE(legacyFilterH(b.layer, nullptr, 360, 20, 10, nullptr));
    EXPECT_EQ(a.get(0, 0), b.get(0, 0));
}

// ---- noise ----

TEST(LegacyNoise, DrawsOnlyForPixelsWithAlpha) {
    // Seed 0, range 100 (h 50): the draws are 0, 3, 86, 20, 27, 67, that is -50, -47, 36,
    // -30, -23, 17; R first, then G, then B.
    LegacyLayer l(3, 1);
    l.setRows({{0x00646464u, grey(100), grey(100)}});
    ASSERT_TRUE(legacyFilterC(l.source(), l.layer, nullptr, nullptr, 0, false, 100));
    EXPECT_EQ(l.get(0, 0), 0x00646464u);
    EXPECT_EQ(l.get(1, 0), 0xFF323588u);  // R 50, G 53, B 136
    EXPECT_EQ(l.get(2, 0), 0xFF464D75u);  // R 70, G 77, B 117

    // With the first pixel opaque it takes the first three draws.
    LegacyLayer o(2, 1);
    o.setRows({{grey(100), grey(100)}});
    ASSERT_TRUE(legacyFilterC(o.source(), o.layer, nullptr, nullptr, 0, false, 100));
    EXPECT_EQ(o.get(0, 0), 0xFF323588u);
    EXPECT_EQ(o.get(1, 0), 0xFF464D75u);
}

TEST(LegacyNoise, MonochromeAndReproducibleWhateverRanBetween) {
    LegacyLayer l(2, 1);
    l.setRows({{grey(100), grey(100)}});
    ASSERT_TRUE(legacyFilterC(l.source(), l.layer, nullptr, nullptr, 0, true, 100));
    // One draw per pixel for all three channels: -50, then -47.
    EXPECT_EQ(l.pixels(), (std::vector<uint32_t>{grey(50), grey(53)}));

    LegacyLayer a(4, 4), b(4, 4), c(4, 4);
    for (LegacyLayer* p : {&a, &b, &c})
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 4; ++x) p->set(x, y, grey(128));
    ASSERT_TRUE(legacyFilterC(a.source(), a.layer, nullptr, nullptr, 7, false, 64));
    ASSERT_TRUE(legacyFilterC(b.source(), b.layer, nullptr, nullptr, 99, false, 64));
    ASSERT_TRUE(legacyFilterC(c.source(), c.layer, nullptr, nullptr, 7, false, 64));
    EXPECT_EQ(a.pixels(), c.pixels());
    EXPECT_NE(a.pixels(), b.pixels());
}

// ---- mosaic ----

TEST(LegacyMosaic, CellsAverageByAlphaWithClampedEdges) {
    const SFlagCase cases[] = {
        // Cell 0: pixels 0 and 1, each read twice (row 1 clamps to row 0): A = 612,
        // B = 20400 / 612 = 33, G = 10200 / 612 = 16, R = 5100 / 612 = 8, alpha 612 / 4 = 153.
        // Cell 1: pixel 2 read four times: itself.
        {false, {0x99081021u, 0x99081021u, 0x641E140Au}},
        // Keeping the alpha.
        {true, {0xFF081021u, 0x33081021u, 0x641E140Au}},
    };
    expectRows(cases, {0xFF000000u, 0x333264C8u, 0x641E140Au}, [](LegacyLayer& l, bool keep) {
        return legacyFilterD(l.source(), l.layer, nullptr, nullptr, keep, 2);
    });
}

TEST(LegacyMosaic, RefusedCellsAndClipBecomesCellAligned) {
    LegacyLayer l(5, 5);
    const CBlockVMTC& src = l.source();
    for (const int32_t bad : {-3, 0, 1, kLegacyMaxCell + 1})
        EXPECT_FALSE(legacyFilterD(src, l.layer, nullptr, nullptr, false, bad));
    sRect clip{1, 2, 4, 3};
    ASSERT_TRUE(legacyFilterD(src, l.layer, nullptr, &clip, false, 2));
    // Columns 0..1 and row 1: (0, 2, 3, 3) as first and last pixel.
    EXPECT_EQ(clip.x0, 0);
    EXPECT_EQ(clip.y0, 2);
    EXPECT_EQ(clip.x1, 3);
    EXPECT_EQ(clip.y1, 3);
}

// ---- motion and radial blur ----

TEST(LegacyBlur, MotionSamplesAlongTheLine) {
    // Angle 0, distance 1: offsets 65536 + k x -43690 for k = 0..3 truncate to +1, 0, 0, 0.
    LegacyLayer l(3, 1);
    l.setRows({{grey(0), grey(120), grey(240)}});
    ASSERT_TRUE(legacyFilterA(l.source(), l.layer, nullptr, false, 0.0f, 1.0f));
    // (120 + 0 + 0 + 0) / 4, (240 + 3 x 120) / 4, 240.
    EXPECT_EQ(l.pixels(), (std::vector<uint32_t>{grey(30), grey(150), grey(240)}));
}

TEST(LegacyBlur, RadialSamplesTowardTheCentre) {
    // 4 x 1, amount 2: half diagonal 2, q = 1; pixel x: ox = (x - 0) / 2, five samples from -ox
    // in steps of ox / 2, truncated: x = 3 reads 2, 3, 3, 3, 3 (4 clamped); x = 2 reads 1, 2,
    // 2, 2, 3; x = 1 and 0 read themselves only.
    LegacyLayer l(4, 1);
    l.setRows({{grey(0), grey(40), grey(80), grey(160)}});
    ASSERT_TRUE(legacyFilterB(l.source(), l.layer, nullptr, false, 0, 0, 2.0f));
    EXPECT_EQ(l.pixels(), (std::vector<uint32_t>{grey(0), grey(40), grey(88), grey(144)}));
}

TEST(LegacyBlur, NoChangeAndRefusedParameters) {
    LegacyLayer l(1, 1);
    l.set(0, 0, 0x80102030u);
    const CBlockVMTC& src = l.source();
    // No change asked (true): distance or amount not above 0, a 1 x 1 radial blur.
    EXPECT_TRUE(legacyFilterA(src, l.layer, nullptr, false, 0.5f, 0.0f));
    EXPECT_TRUE(legacyFilterA(src, l.layer, nullptr, false, 0.5f, -2.0f));
    EXPECT_TRUE(legacyFilterB(src, l.layer, nullptr, false, 0, 0, 0.0f));
    EXPECT_TRUE(legacyFilterB(src, l.layer, nullptr, false, 0, 0, 5.0f));
    EXPECT_TRUE(legacyGaussianBlur(src, l.layer, nullptr, 0.0f));
    EXPECT_TRUE(legacySharpenCustom(src, l.layer, nullptr, -1.0f));
    // Refused (false).
    EXPECT_FALSE(legacyFilterA(src, l.layer, nullptr, false, kNaN, 1.0f));
    EXPECT_FALSE(legacyFilterA(src, l.layer, nullptr, false, 0.0f, kInf));
    EXPECT_FALSE(legacyFilterA(src, l.layer, nullptr, false, 0.0f, kLegacyMaxDistance * 2));
    EXPECT_FALSE(legacyFilterB(src, l.layer, nullptr, false, 0, 0, kNaN));
    EXPECT_FALSE(legacyGaussianBlur(src, l.layer, nullptr, kNaN));
    EXPECT_FALSE(legacyGaussianBlur(src, l.layer, nullptr, kInf));
    EXPECT_FALSE(legacySharpenCustom(src, l.layer, nullptr, kInf));
    EXPECT_EQ(l.get(0, 0), 0x80102030u);
}

// ---- Gaussian blur ----

TEST(LegacyBlur, GaussianOfOneRow) {
    // Sigma 0.5 over 5 columns: normalised weights 0.000264, 0.106451, 0.786571, 0.106451,
    // 0.000264 (radius 2); the single row passes the vertical pass unchanged.
    LegacyLayer l(5, 1);
    l.setRows({{grey(0), grey(0), 0x33C8C8C8u, grey(0), grey(0)}});
    l.layer.maskProtected = false;
    ASSERT_TRUE(legacyGaussianBlur(l.source(), l.layer, nullptr, 0.5f));
    // Centre: T = 255 x 0.213429 + 51 x 0.786571 = 94.540, B = 51 x 200 x 0.786571 / T = 84.86;
    // alpha the plain mean (4 x 255 + 51) / 5 = 214.
    EXPECT_EQ(l.get(2, 0), 0xD6545454u);
    // Column 1 reads columns 0..3 with weights 0.106451, 0.786571, 0.106451 (the centre) and
    // 0.000264: T = 255 x 0.893286 + 51 x 0.106451 = 233.22, B = 51 x 200 x 0.106451 / T =
    // 4.66; alpha (3 x 255 + 51) / 4 = 204.
    EXPECT_EQ(l.get(1, 0), 0xCC040404u);
    EXPECT_EQ(l.get(3, 0), 0xCC040404u);
    // Ends: the centre's weight is 0.000264 of its alpha 51: B = 51 x 200 x 0.000264 /
    // (255 x 0.892) = 0.01 -> 0; alpha (2 x 255 + 51) / 3 = 187.
    EXPECT_EQ(l.get(0, 0), 0xBB000000u);
    EXPECT_EQ(l.get(4, 0), 0xBB000000u);
}

TEST(LegacyBlur, GaussianLeavesTransparentPixelsUnwritten) {
    // 120 columns and sigma 1e6: no weight reaches 0.01, so each pixel is its own window.
    LegacyLayer l(120, 1);
    l.set(3, 0, grey(77));
    ASSERT_TRUE(legacyGaussianBlur(l.source(), l.layer, nullptr, 1.0e6f));
    EXPECT_EQ(l.get(3, 0), grey(77));
    EXPECT_EQ(l.get(4, 0), CBlockVMTC::kInitColor);
}

// ---- custom sharpen ----

TEST(LegacyBlur, CustomSharpenCross) {
    // Amount 0.5: k = 0.125 x 15.9 + 4.1 = 6.0875, sum 2.0875: centre 2.916168, cross
    // -0.479042.  3 x 3 of 30 around a centre of 60.
    LegacyLayer l(3, 3);
    l.setRows({{grey(30), grey(30), grey(30)},
               {grey(30), grey(60), grey(30)},
               {grey(30), grey(30), grey(30)}});
    ASSERT_TRUE(legacySharpenCustom(l.source(), l.layer, nullptr, 0.5f));
    // 60 x 2.916168 - 120 x 0.479042 = 117.49.
    EXPECT_EQ(l.get(1, 1), grey(117));
    // Top middle: 30 x 2.916168 - 0.479042 x (30 + 30 + 30 + 60) = 15.63.
    EXPECT_EQ(l.get(1, 0), grey(15));
}

// ---- twist, wave, emboss ----

TEST(LegacyDistort, TwistTurnsInsideTheRadiusOnly) {
    // 5 x 5, centre (2, 2), R = sqrt(8); turns 0.853553 turn (2, 0) by 90 degrees onto (4, 2).
    const uint32_t X = 0xFF0000FFu, Y = 0xFF00FF00u;
    LegacyLayer l(5, 5);
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 5; ++x) l.set(x, y, x >= 3 ? X : Y);
    l.set(2, 2, 0xFF123456u);
    ASSERT_TRUE(legacyTwist(l.source(), l.layer, nullptr, 0.853553f, false, 0.5f, 0.5f));
    EXPECT_EQ(l.get(2, 0), X);
    EXPECT_EQ(l.get(2, 2), 0xFF123456u);  // the centre turns onto itself
    EXPECT_EQ(l.get(0, 0), Y);            // d = R: left alone
    EXPECT_EQ(l.get(4, 4), X);

    // The square limit (v = 2) leaves the ring |x - 2| >= 2 or |y - 2| >= 2 alone.
    LegacyLayer s(5, 5);
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 5; ++x) s.set(x, y, x >= 3 ? X : Y);
    ASSERT_TRUE(legacyTwist(s.source(), s.layer, nullptr, 0.853553f, true, 0.5f, 0.5f));
    EXPECT_EQ(s.get(2, 0), Y);
}

TEST(LegacyDistort, WaveShiftsByTheRowOffset) {
    // Ax = 0; Ay = 1 with a frequency near 0: every row samples one column to the right, with
    // wrap.
    const SFlagCase cases[] = {
        {false, {0x80FF0000u, 0x4000FF00u, 0xFF0000FFu}},
        {true, {0xFFFF0000u, 0x8000FF00u, 0x400000FFu}},
    };
    expectRows(cases, {0xFF0000FFu, 0x80FF0000u, 0x4000FF00u}, [](LegacyLayer& l, bool protect) {
        l.layer.maskProtected = protect;
        return legacyWave(l.source(), l.layer, nullptr, 0.0f, 1.0f, 0.0f, 1.0e-30f, 0.0f);
    });
    LegacyLayer l(2, 1);
    l.setRows({{grey(0), grey(254)}});
    // Ay = 0.5: fraction byte 0x80: (254 x 128 x 255) / 65025 = 127.
    ASSERT_TRUE(legacyWave(l.source(), l.layer, nullptr, 0.0f, 0.5f, 0.0f, 1.0e-30f, 0.0f));
    EXPECT_EQ(l.get(0, 0), grey(127));
    // Both products 0: unchanged; non-finite values refused.
    EXPECT_TRUE(legacyWave(l.source(), l.layer, nullptr, 0.0f, 5.0f, 3.0f, 0.0f, 0.0f));
    EXPECT_FALSE(legacyWave(l.source(), l.layer, nullptr, kNaN, 1.0f, 1.0f, 1.0f, 0.0f));
    EXPECT_FALSE(legacyTwist(l.source(), l.layer, nullptr, kInf, false, 0.5f, 0.5f));
    EXPECT_TRUE(legacyTwist(l.source(), l.layer, nullptr, 0.0f, false, 0.5f, 0.5f));
    EXPECT_EQ(l.get(0, 0), grey(127));
}

TEST(LegacyDistort, EmbossOfAColumn) {
    // Angle 0, distance 1: m is the pixel above, o the pixel below (rows wrap).
    LegacyLayer l(1, 3);
    l.setRows({{grey(10)}, {grey(100)}, {0x80C8C8C8u}});
    ASSERT_TRUE(legacyEmboss(l.source(), l.layer, nullptr, 0.0f, 1.0f));
    // Row 0: 128 + (200 - 100) / 2 = 178; row 1: 128 + (10 - 200) / 2 = 33; row 2: 128 +
    // (100 - 10) / 2 = 173; the layer keeps its alpha.
    EXPECT_EQ(l.pixels(), (std::vector<uint32_t>{grey(178), grey(33), 0x80ADADADu}));
    EXPECT_TRUE(legacyEmboss(l.source(), l.layer, nullptr, 0.0f, 0.0f));
    EXPECT_FALSE(legacyEmboss(l.source(), l.layer, nullptr, kNaN, 1.0f));
}

// ---- tiles ----

TEST(LegacyTexture, SquareTiles) {
    SLegacyTileRecord rec;
    rec.count = 2;
    rec.shape = 0;
    rec.size = 2;
    rec.color1 = sBGRA::fromWord(0xFFFF0000u);
    rec.color2 = sBGRA::fromWord(0x800000FFu);
    LegacyLayer l(3, 3);
    ASSERT_TRUE(legacyTiles(l.source(), l.layer, nullptr, rec));
    // Tile (r, c) at (2c, 2r) in colour (r + c) mod 2 + 1; over transparent pixels the colour
    // shows whole with its own alpha.
    const uint32_t A = 0xFFFF0000u, B = 0x800000FFu;
    EXPECT_EQ(l.pixels(), (std::vector<uint32_t>{A, A, B, A, A, B, B, B, A}));
}

TEST(LegacyTexture, TileColourAlphaWithAndWithoutProtection) {
    // Blue at alpha 128 over opaque black, coverage min(255, 128) = 128.  putAlphaOver blends
    // an opaque pixel at 128: 255 x 128 / 255 = 128.  With the layer's protection putStdA
    // scales the coverage by the colour's alpha again: 128 x 128 / 255 = 64, then 64.
    SLegacyTileRecord rec;
    rec.count = 1;
    rec.size = 1;
    rec.color1 = sBGRA::fromWord(0x800000FFu);
    for (const bool protect : {false, true}) {
        LegacyLayer l(1, 1);
        l.set(0, 0, 0xFF000000u);
        l.layer.maskProtected = protect;
        ASSERT_TRUE(legacyTiles(l.source(), l.layer, nullptr, rec));
        EXPECT_EQ(l.get(0, 0), protect ? 0xFF000040u : 0xFF000080u) << protect;
    }
}

TEST(LegacyTexture, TileRecordsRefusedOrUnchanged) {
    LegacyLayer l(4, 4);
    const CBlockVMTC& src = l.source();
    const std::vector<uint32_t> before = l.pixels();
    SLegacyTileRecord rec;
    rec.size = 2;
    for (const int32_t count : {0, 4, -1}) {
        rec.count = count;
        EXPECT_FALSE(legacyTiles(src, l.layer, nullptr, rec)) << count;
    }
    rec.count = 1;
    rec.shape = 2;
    EXPECT_FALSE(legacyTiles(src, l.layer, nullptr, rec));
    rec.shape = 1;
    rec.size = kLegacyMaxTriangle + 1;
    EXPECT_FALSE(legacyTiles(src, l.layer, nullptr, rec));
    rec.size = -2;
    EXPECT_FALSE(legacyTiles(src, l.layer, nullptr, rec));
    // Size 0, and triangles of size 1 (no half width): true, nothing painted.
    rec.size = 0;
    EXPECT_TRUE(legacyTiles(src, l.layer, nullptr, rec));
    rec.size = 1;
    EXPECT_TRUE(legacyTiles(src, l.layer, nullptr, rec));
    EXPECT_EQ(l.pixels(), before);
}

TEST(LegacyTexture, TriangleTilesCoverTheirInside) {
    // Size 8: tw 4, th 6; the upward stencil of column 2 of row 0 sits at (3, -1) with corners
    // (5, 1), (1, 7), (9, 7): layer pixel (8, 4) is stencil (5, 5), well inside.
    SLegacyTileRecord rec;
    rec.count = 1;
    rec.shape = 1;
    rec.size = 8;
    rec.color1 = sBGRA::fromWord(0xFF00FF00u);
    LegacyLayer l(12, 8);
    ASSERT_TRUE(legacyTiles(l.source(), l.layer, nullptr, rec));
    EXPECT_EQ(l.get(8, 4), 0xFF00FF00u);
}

// ---- clouds and rocks ----

SLegacyCloudRecord cloudRecord(int32_t amount, int32_t tw, int32_t th) {
    SLegacyCloudRecord rec;
    rec.foreColor = sBGRA::fromWord(0xFF2040C0u);
    rec.backColor = sBGRA::fromWord(0xFF000000u);
    rec.seed = 1234;
    rec.amount = amount;
    rec.tileWidth = tw;
    rec.tileHeight = th;
    return rec;
}

TEST(LegacyTexture, RocksOfNoRidgeTakeTheForeColour) {
    // g = 0: every value becomes 255, so each pixel takes the back colour and then the fore
    // colour whole: with putAlphaOver opaque, with the layer's protection (blend) its alpha 0
    // kept.
    const struct {
        int32_t ridge;
        bool protect;
        uint32_t expect;
    } cases[] = {{0, false, 0xFF2040C0u}, {1, false, 0xFF2040C0u}, {0, true, 0x002040C0u}};
    for (const auto& c : cases) {
        LegacyLayer l(6, 5);
        l.layer.maskProtected = c.protect;
        ASSERT_TRUE(
            legacyRocks(l.source(), l.layer, nullptr, cloudRecord(50, 4, 4), nullptr, c.ridge));
        for (uint32_t p : l.pixels()) EXPECT_EQ(p, c.expect) << c.ridge << c.protect;
    }
}

TEST(LegacyTexture, CloudScratchSmallerThanTheTileIsNotOverrun) {
    // A scratch of a paper smaller than the layer's tile is not used; one large enough is.
    // Both give the same pixels.
    LegacyLayer a(40, 30), b(40, 30);
    TChannel small(8, 8), large(64, 64);
    ASSERT_TRUE(legacyClouds(a.source(), a.layer, nullptr, cloudRecord(200, 100, 100), &small));
    ASSERT_TRUE(legacyClouds(b.source(), b.layer, nullptr, cloudRecord(200, 100, 100), &large));
    EXPECT_EQ(a.pixels(), b.pixels());
    // The tile is cut to the layer (40 x 30), so one tile covers it: opaque everywhere.
    for (uint32_t p : a.pixels()) EXPECT_EQ(p >> 24, 0xFFu);
}

TEST(LegacyTexture, CloudRecordsRefusedOrUnchanged) {
    LegacyLayer l(4, 4);
    const CBlockVMTC& src = l.source();
    const std::vector<uint32_t> before = l.pixels();
    EXPECT_FALSE(legacyClouds(src, l.layer, nullptr, cloudRecord(50, 0, 4), nullptr));
    EXPECT_FALSE(legacyRocks(src, l.layer, nullptr, cloudRecord(50, 4, 0), nullptr, 3));
    EXPECT_TRUE(legacyClouds(src, l.layer, nullptr, cloudRecord(0, 4, 4), nullptr));
    EXPECT_TRUE(legacyRocks(src, l.layer, nullptr, cloudRecord(-5, 4, 4), nullptr, 3));
    EXPECT_EQ(l.pixels(), before);
}

}  // namespace
