/*
 * Checks how fractions turn into the integers SStrokeParam stores, thousandths for opacity and
 * spacing and hundredths for the pressure gamma, and back again. The setters answer whether the
 * stored integer changed, so within a test each expectation depends on the value the previous call
 * left.
 */
#include "paint/strokeparam.h"

#include <gtest/gtest.h>

namespace {

TEST(StrokeParamTest, InitGivesTheDefaults) {
    SStrokeParam p;
    // Fields are moved off their defaults first, so that strokeParamInit has to write them for the
    // checks to pass.
    p.enbPrsRadius = true;
    p.opaque = 3;
    p.smooth = 9;
    p.interpolateType = iptLinear;
    p.startDist = 0;
    strokeParamInit(p);
    EXPECT_FALSE(p.enbPrsRadius);
    EXPECT_FALSE(p.enbPrsOpaque);
    EXPECT_EQ(p.opaque, 1000);
    EXPECT_EQ(p.prsGamma, 100);
    EXPECT_EQ(p.spacing, 100);
    EXPECT_EQ(p.everyFreqR, 0);
    EXPECT_EQ(p.highDensityR, 0);
    EXPECT_EQ(p.smooth, 1);
    EXPECT_EQ(p.interpolateType, iptBSpline);
    EXPECT_EQ(p.startDist, 10);
    EXPECT_EQ(p.endDist, 10);
    EXPECT_EQ(p.strokeVersion, 0);
}

TEST(StrokeParamTest, OpacityInThousandthsTruncated) {
    SStrokeParam p;
    EXPECT_TRUE(strokeParamSetOpaque(p, 0.5f));
    EXPECT_EQ(strokeParamGetOpaqueInt(p), 500);
    EXPECT_FLOAT_EQ(strokeParamGetOpaque(p), 0.5f);
    EXPECT_FALSE(strokeParamSetOpaque(p, 0.5f));
    // 0.2345 x 1000 = 234.5 truncates to 234.
    EXPECT_TRUE(strokeParamSetOpaque(p, 0.2345f));
    EXPECT_EQ(p.opaque, 234);
    // The product is taken in single precision: 0.7 x 1000 is 700.0 there, not 699.99...
    EXPECT_TRUE(strokeParamSetOpaque(p, 0.7f));
    EXPECT_EQ(p.opaque, 700);
}

TEST(StrokeParamTest, PressureGammaInHundredths) {
    SStrokeParam p;
    // A new SStrokeParam already holds 100, so nothing changes and the answer is false.
    EXPECT_FALSE(strokeParamSetPrsGammaInt(p, 100));
    EXPECT_TRUE(strokeParamSetPrsGamma(p, 1.5f));
    EXPECT_EQ(p.prsGamma, 150);
    EXPECT_FLOAT_EQ(strokeParamGetPrsGamma(p), 1.5f);
    EXPECT_FALSE(strokeParamSetPrsGammaInt(p, 150));
    EXPECT_TRUE(strokeParamSetPrsGammaInt(p, 50));
    EXPECT_FLOAT_EQ(strokeParamGetPrsGamma(p), 0.5f);
}

TEST(StrokeParamTest, SpacingGoesThroughWholePercents) {
    struct Case {
        float fraction;
        int32_t stored;
    };
    // percent = trunc(x x 100 + 0.5), stored x 10.
    const Case cases[] = {{0.25f, 250}, {0.256f, 260}, {0.254f, 250}, {1.0f, 1000}, {0.004f, 0}};
    for (const Case& c : cases) {
        SStrokeParam p;
        // No case stores -1, so each call has to report a change, even 0.004, which stores 0.
        p.spacing = -1;
        EXPECT_TRUE(strokeParamSetSpacing(p, c.fraction)) << c.fraction;
        EXPECT_EQ(p.spacing, c.stored) << c.fraction;
    }
    SStrokeParam p;
    // 10 percent is stored as 100, which a new SStrokeParam already has; 35 becomes 350 and reads
    // back as 350 / 1000.
    EXPECT_FALSE(strokeParamSetSpacingPercent(p, 10));
    EXPECT_TRUE(strokeParamSetSpacingPercent(p, 35));
    EXPECT_EQ(p.spacing, 350);
    EXPECT_FLOAT_EQ(strokeParamGetSpacing(p), 0.35f);
}

}  // namespace
