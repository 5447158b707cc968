#include "shell/unittype.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <limits>
#include <string>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(UnitType, NamesOfEveryUnit) {
    struct Case {
        TUnitType u;
        const char *longName, *shortName;
    } cases[] = {{utpixel, "pixel", "px"},
                 {utinch, "inch", "in"},
                 {utcm, "cm", "cm"},
                 {utmm, "mm", "mm"},
                 {utpercent, "%", "%"}};
    for (const Case& c : cases) {
        EXPECT_EQ(std::string(unitLongName(c.u)), c.longName);
        EXPECT_EQ(std::string(unitShortName(c.u)), c.shortName);
    }
    EXPECT_EQ(std::string(unitLongName(static_cast<TUnitType>(5))), "");
    EXPECT_EQ(std::string(unitShortName(static_cast<TUnitType>(255))), "");
}

TEST(UnitType, AStoredUnitThatNamesNoneIsPixels) {
    for (int32_t v = 0; v <= 4; ++v) EXPECT_EQ(unitTypeOf(v), static_cast<TUnitType>(v));
    for (const int32_t v : {-1, 5, 256, INT32_MIN, INT32_MAX}) EXPECT_EQ(unitTypeOf(v), utpixel);
}

// Each row worked in long double and rounded once to a float:
// 72 px at 72 dpi: 72 / 72 = 1 in, 72 x 2.54 / 72 = 2.54 cm, 72 x 25.4 / 72 = 25.4 mm.
// Back: 1 x 72 = 72; 2.54f (2.53999996...) x 72 / 2.54 = 71.9999989, nearer the float 72 than
// the one below it (72 - 2^-17); 25.4f likewise.
// 297 mm at 150 dpi: 297 x 150 / 25.4 = 1753.937...; 210 mm: 1240.157...  127 mm at 100 dpi:
// 12700 / 25.4 = 500 exactly.  2 in = 2 x 25.4 = 50.8 mm = 5.08 cm; 12.5 cm = 125 mm and back.
// 11 x 8.5 in at 150 dpi: 1650 x 1275.
TEST(UnitType, ConvUnitFollowsTheTable) {
    struct Case {
        TUnitType from, to;
        float v, r, out;
    } cases[] = {
        {utpixel, utinch, 72, 72, 1},        {utpixel, utcm, 72, 72, 2.54f},
        {utpixel, utmm, 72, 72, 25.4f},      {utinch, utpixel, 1, 72, 72},
        {utcm, utpixel, 2.54f, 72, 72},      {utmm, utpixel, 25.4f, 72, 72},
        {utmm, utpixel, 127, 100, 500},      {utinch, utmm, 2, 300, 50.8f},
        {utinch, utcm, 2, 300, 5.08f},       {utcm, utmm, 12.5f, 300, 125},
        {utmm, utcm, 125, 300, 12.5f},       {utinch, utpixel, 11, 150, 1650},
        {utinch, utpixel, 8.5f, 150, 1275},  {utpixel, utinch, 1275, 150, 8.5f},
        {utpixel, utpixel, 3.25f, 0, 3.25f}, {utmm, utmm, -4, 150, -4},
        {utpixel, utmm, 0, 150, 0},          {utpixel, utinch, -144, 72, -2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(convUnit(c.from, c.to, c.v, c.r), c.out)
            << int(c.from) << "->" << int(c.to) << " " << c.v << " at " << c.r;
    }
    // 1753.937 and 1240.157 as the nearest floats.
    EXPECT_FLOAT_EQ(convUnit(utmm, utpixel, 297, 150), 1753.937f);
    EXPECT_FLOAT_EQ(convUnit(utmm, utpixel, 210, 150), 1240.1575f);
}

// Percent is no length, and a value that names no unit is none either: the value comes back.
TEST(UnitType, PercentAndStrangersConvertToThemselves) {
    EXPECT_EQ(convUnit(utpercent, utpixel, 50, 72), 50.0f);
    EXPECT_EQ(convUnit(utmm, utpercent, 50, 72), 50.0f);
    EXPECT_EQ(convUnit(static_cast<TUnitType>(9), utinch, 7, 72), 7.0f);
    EXPECT_EQ(convUnit(utinch, static_cast<TUnitType>(200), 7, 72), 7.0f);
}

// A resolution of 0 would divide by zero (and a negative or NaN one give nonsense); it
// converts as 72 dpi: 144 px is 2 in, 1 in is 72 px.
TEST(UnitType, AResolutionThatIsNoPositiveNumberCountsAs72) {
    for (const float r : {0.0f, -0.0f, -72.0f, kNaN, kInf, -kInf}) {
        EXPECT_EQ(convUnit(utpixel, utinch, 144, r), 2.0f) << r;
        EXPECT_EQ(convUnit(utinch, utpixel, 1, r), 72.0f) << r;
        EXPECT_EQ(unitToWholePixels(utmm, 25.4f, r), 72) << r;
    }
}

// 3e38 in x 600 dpi and 1 px at a resolution of 1e-40 lie beyond the float range.
TEST(UnitType, AResultBeyondTheFloatRangeIsTheLargestFloat) {
    EXPECT_EQ(convUnit(utinch, utpixel, 3e38f, 600), FLT_MAX);
    EXPECT_EQ(convUnit(utinch, utpixel, -3e38f, 600), -FLT_MAX);
    EXPECT_EQ(convUnit(utpixel, utinch, 1, 1e-40f), FLT_MAX);
    EXPECT_EQ(unitToWholePixels(utinch, 3e38f, 600), INT32_MAX);
}

// 8 and 10000 px: at 100 dpi 0.08 and 100 in; in pixels 8 and 10000 whatever the resolution;
// at 150 dpi 8 x 25.4 / 150 = 1.35466... mm and 10000 x 25.4 / 150 = 1693.33... mm.
TEST(UnitType, PixelRangeInAUnit) {
    float lo = 0, hi = 0;
    getPixelRangeInUnit(lo, hi, utinch, 100);
    EXPECT_EQ(lo, 0.08f);
    EXPECT_EQ(hi, 100.0f);
    getPixelRangeInUnit(lo, hi, utpixel, 350);
    EXPECT_EQ(lo, 8.0f);
    EXPECT_EQ(hi, 10000.0f);
    getPixelRangeInUnit(lo, hi, utmm, 150);
    EXPECT_FLOAT_EQ(lo, 1.3546667f);
    EXPECT_FLOAT_EQ(hi, 1693.3334f);
    getPixelRangeInUnit(lo, hi, utinch, 0);  // as 72 dpi: 8 / 72 and 10000 / 72
    EXPECT_FLOAT_EQ(lo, 0.11111111f);
    EXPECT_FLOAT_EQ(hi, 138.88889f);
}

// Min 8 / s and Max 10000 / s, each within 72..600.  1 in: 8 -> 72, 10000 -> 600.  100 in: 0.08
// -> 72, 100.  0.05 in (the float 0.0500000007): 159.9999976 -> the float 160, 200000 -> 600.
// 8 / 600 in: exactly 600 at the lower end.  Too short to reach 8 px even at 600 dpi (0.01 in:
// 800 and 1000000) gives 600..600, not the inverted 800..600; too long to stay within 10000 px
// even at 72 dpi (1000 in: 0.008 and 10) gives 72..72, not 72..10.  No positive length: 72..600.
TEST(UnitType, ResolutionRangeOfALength) {
    struct Case {
        float s, lo, hi;
    } cases[] = {{1, 72, 600},    {100, 72, 100},    {0.05f, 160, 600}, {0.01f, 600, 600},
                 {1000, 72, 72},  {kInf, 72, 72},    {0, 72, 600},      {-1, 72, 600},
                 {kNaN, 72, 600}, {FLT_MAX, 72, 72}, {1e-40f, 600, 600}};
    for (const Case& c : cases) {
        float lo = -1, hi = -1;
        getResolutionRange(lo, hi, c.s);
        EXPECT_EQ(lo, c.lo) << c.s;
        EXPECT_EQ(hi, c.hi) << c.s;
        EXPECT_LE(lo, hi) << c.s;
    }
    float lo = 0, hi = 0;
    getResolutionRange(lo, hi, 8.0f / 600.0f);
    EXPECT_FLOAT_EQ(lo, 600.0f);
    EXPECT_EQ(hi, 600.0f);
}

// x + 0.5 worked in double, truncated toward zero.  0.49999997 + 0.5 = 0.99999997 -> 0 (a float
// sum would round to 1); 2.5 -> 3 (halves to even would give 2); -0.7 -> -0.2 -> 0; -1.5 -> -1;
// -2.6 -> -2.1 -> -2; 2147483520 (the largest float below 2^31) stays; beyond the int32 range
// the nearer end; NaN 0.
TEST(UnitType, TruncHalfUpRoundsAsTheDialogsDo) {
    struct Case {
        float x;
        int32_t out;
    } cases[] = {{0, 0},
                 {0.49999997f, 0},
                 {0.5f, 1},
                 {1.5f, 2},
                 {2.5f, 3},
                 {1753.937f, 1754},
                 {1240.1575f, 1240},
                 {-0.5f, 0},
                 {-0.7f, 0},
                 {-1.5f, -1},
                 {-2.6f, -2},
                 {2147483520.0f, 2147483520},
                 {1e10f, INT32_MAX},
                 {-1e10f, INT32_MIN},
                 {kNaN, 0},
                 {kInf, INT32_MAX}};
    for (const Case& c : cases) EXPECT_EQ(truncHalfUp(c.x), c.out) << c.x;
}

// A4 (297 x 210 mm) at 150 dpi: 1753.937 -> 1754 and 1240.157 -> 1240; upright the other way
// round.  L (127 x 89 mm): 750 exactly and 89 x 150 / 25.4 = 525.59 -> 526.  2L (178 x 127 mm):
// 1051.18 -> 1051 and 750.  Letter (11 x 8.5 in): 1650 x 1275.  VGA in pixels: 640 x 480.
TEST(UnitType, PaperSizesInWholePixels) {
    struct Case {
        TUnitType u;
        float w, h, r;
        int32_t pw, ph;
    } cases[] = {{utmm, 297, 210, 150, 1754, 1240},   {utmm, 210, 297, 150, 1240, 1754},
                 {utmm, 127, 89, 150, 750, 526},      {utmm, 178, 127, 150, 1051, 750},
                 {utinch, 11, 8.5f, 150, 1650, 1275}, {utpixel, 640, 480, 72, 640, 480},
                 {utcm, 29.7f, 21, 150, 1754, 1240}};
    for (const Case& c : cases) {
        EXPECT_EQ(unitToWholePixels(c.u, c.w, c.r), c.pw) << c.w;
        EXPECT_EQ(unitToWholePixels(c.u, c.h, c.r), c.ph) << c.h;
    }
}

}  // namespace
