/*
 * Checks the pen parameter record, which stores the radius in hundredths, the degree in tenths and
 * two rates in thousandths, all as integers. A test fills a record, calls a free function on it
 * and compares the raw fields or the converted result. The setters hand back the value held before
 * the call, and they round differently from the initialiser. The last test covers the one-field
 * attribute record in the same way.
 */
#include "paint/penparam.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(PenParamInit, RoundsHalfToEvenAndSetsDefaults) {
    struct Case {
        float r;
        int32_t radius;
    };
    // 0.125 x 100 = 12.5 rounds to the even 12, 0.375 x 100 = 37.5 to the even 38.
    const Case cases[] = {{10.0f, 1000}, {0.125f, 12}, {0.375f, 38}, {0.0f, 0}, {-2.5f, -250}};
    for (const Case& c : cases) {
        // The fields start at 7, so one that the initialiser left alone would fail below.
        SPenParam p{7, 7, 7, 7};
        penParamInit(p, c.r);
        EXPECT_EQ(p.radius, c.radius) << c.r;
        EXPECT_EQ(p.radiusMin, 1000);
        EXPECT_EQ(p.flatRate, 1000);
        EXPECT_EQ(p.degree, 0);
    }
}

TEST(PenParamSetRadius, TruncatesAfterAddingAHalf) {
    struct Case {
        float r;
        int32_t radius;
    };
    // trunc(12.5 + 0.5) = 13 where the initialiser gives 12; no clamp either way.
    const Case cases[] = {
        {0.125f, 13}, {10.0f, 1000}, {19.994f, 1999}, {-0.125f, -12}, {600.0f, 60000}};
    // 19.994 gives 1999.4 + 0.5 = 1999.9 and so 1999. The half is added to negative radii as well:
    // -12.5 + 0.5 = -12.
    for (const Case& c : cases) {
        SPenParam p;
        penParamInit(p, 3.0f);
        EXPECT_FLOAT_EQ(penParamSetRadius(p, c.r), 3.0f);
        EXPECT_EQ(p.radius, c.radius) << c.r;
    }
}

TEST(PenParamSetDegree, WrapsAt3600) {
    struct Case {
        float d;
        int32_t degree;
    };
    // 359.96 x 10 + 0.5 = 3600.1 -> 3600 -> 0; 720.5 -> 7205 -> 5; -10 -> trunc(-99.5) = -99
    // -> 3501; -360 -> trunc(-3599.5) = -3599 -> 1.
    const Case cases[] = {{360.0f, 0},    {359.96f, 0}, {90.04f, 900}, {720.5f, 5},
                          {-10.0f, 3501}, {-360.0f, 1}, {7200.0f, 0},  {359.9f, 3599}};
    for (const Case& c : cases) {
        SPenParam p;
        penParamInit(p, 1.0f);
        // 450 tenths are the 45 degrees the setter must return, whatever new value it stores.
        p.degree = 450;
        EXPECT_FLOAT_EQ(penParamSetDegree(p, c.d), 45.0f);
        EXPECT_EQ(p.degree, c.degree) << c.d;
    }
}

TEST(PenParamSetters, FractionsAndClamp) {
    SPenParam p;
    penParamInit(p, 1.0f);
    EXPECT_FLOAT_EQ(penParamSetFlatRate(p, 1.2f), 1.0f);
    EXPECT_EQ(p.flatRate, 1000);
    // The 1.0 returned is the clamped result of the previous call, not the 1.2 passed to it.
    EXPECT_FLOAT_EQ(penParamSetFlatRate(p, -0.5f), 1.0f);
    EXPECT_EQ(p.flatRate, 0);
    penParamSetFlatRate(p, 0.25f);  // trunc(250 + 0.5)
    EXPECT_EQ(p.flatRate, 250);
    // radiusMin keeps what the rounding gives, above 1000 and below 0.
    EXPECT_FLOAT_EQ(penParamSetRadiusMin(p, 1.5f), 1.0f);
    EXPECT_EQ(p.radiusMin, 1500);
    // -250 + 0.5 = -249.5 is truncated toward zero, hence -249.
    penParamSetRadiusMin(p, -0.25f);
    EXPECT_EQ(p.radiusMin, -249);
}

TEST(PenParamGetters, UnitsAndWholeParts) {
    // The initialiser order is radius, flatRate, degree, radiusMin; reordering the fields would
    // silently change what these braces mean.
    SPenParam p{1999, 999, 3599, 333};
    EXPECT_EQ(penParamGetRadiusInt(p), 19);
    EXPECT_EQ(penParamGetRadiusX100(p), 1999);
    EXPECT_FLOAT_EQ(penParamGetRadius(p), 19.99f);
    EXPECT_EQ(penParamGetFlatRatePercent(p), 99);
    EXPECT_FLOAT_EQ(penParamGetFlatRate(p), 0.999f);
    EXPECT_EQ(penParamGetDegreeInt(p), 359);
    EXPECT_FLOAT_EQ(penParamGetDegree(p), 359.9f);
    EXPECT_EQ(penParamGetRadiusMinPercent(p), 33);
    EXPECT_FLOAT_EQ(penParamGetRadiusMin(p), 0.333f);
    EXPECT_EQ(penParamSetRadiusX100(p, 5), 1999);
    EXPECT_EQ(p.radius, 5);
    // Negative values divide toward zero.
    SPenParam n{-1999, -15, 0, 0};
    EXPECT_EQ(penParamGetRadiusInt(n), -19);
    EXPECT_EQ(penParamGetFlatRatePercent(n), -1);
}

TEST(PenParamEqual, ComparesEveryField) {
    // One field differs by 1 in each false case, so a comparison that forgot a field fails on
    // exactly one line.
    const SPenParam a{100, 200, 300, 400};
    EXPECT_TRUE(penParamEqual(a, SPenParam{100, 200, 300, 400}));
    EXPECT_FALSE(penParamEqual(a, SPenParam{101, 200, 300, 400}));
    EXPECT_FALSE(penParamEqual(a, SPenParam{100, 201, 300, 400}));
    EXPECT_FALSE(penParamEqual(a, SPenParam{100, 200, 301, 400}));
    EXPECT_FALSE(penParamEqual(a, SPenParam{100, 200, 300, 401}));
}

TEST(PenAttr, AntiOffStoresOnlyZeroOrOne) {
    SPenAttr a{5};
    EXPECT_TRUE(penAttrIsAntiOff(a));
    penAttrClear(a);
    EXPECT_FALSE(penAttrIsAntiOff(a));
    // The result is the state before the call: false after the clear, then true twice, the second
    // time while the flag goes to 0.
    EXPECT_FALSE(penAttrSetAntiOff(a, 2));
    EXPECT_EQ(a.antiOff, 1);
    // The second call with the same flag answers that flag's state.
    EXPECT_TRUE(penAttrSetAntiOff(a, 2));
    EXPECT_EQ(a.antiOff, 1);
    EXPECT_TRUE(penAttrSetAntiOff(a, 0));
    EXPECT_EQ(a.antiOff, 0);
    EXPECT_TRUE(penAttrEqual(a, SPenAttr{0}));
    EXPECT_FALSE(penAttrEqual(a, SPenAttr{1}));
}

}  // namespace
