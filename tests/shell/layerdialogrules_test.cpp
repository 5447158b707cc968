// The value rules of the layer dialogs: the mode list, percent to level, the rounding of
// positions and the ranges of the position fields.

#include <gtest/gtest.h>

#include <cstdint>

#include "foundation/layermode.h"
#include "shell/layerdialogrules.h"

TEST(LayerDialogRulesTest, ModeListInBlendOrder) {
    EXPECT_EQ(layerDialogModeName(0), "標準");
    EXPECT_EQ(layerDialogModeName(6), "乗算");
    EXPECT_EQ(layerDialogModeName(21), "輝度");
    EXPECT_EQ(layerDialogModeName(22), "");
    EXPECT_EQ(layerDialogModeName(-1), "");
    EXPECT_EQ(layerDialogModeOfItem(0), LM_STD);
    EXPECT_EQ(layerDialogModeOfItem(6), LM_MUL);
    EXPECT_EQ(layerDialogModeOfItem(99), LM_STD);
    // Every item goes to a mode and back to itself.
    for (int32_t i = 0; i < kLayerDialogModeCount; ++i)
        EXPECT_EQ(layerDialogItemOfMode(layerDialogModeOfItem(i)), i) << i;
}

TEST(LayerDialogRulesTest, PercentToLevel) {
    struct Case {
        float percent;
        int32_t level;
    };
    // percent x 255 / 100 + 0.5, truncated.
    const Case cases[] = {
        {0.0f, 0},     {100.0f, 255}, {50.0f, 128},  // 127.5 + 0.5 = 128
        {49.9f, 127},                                // 127.245 + 0.5 = 127.745
        {0.19f, 0},                                  // 0.4845 + 0.5 = 0.9845
        {0.2f, 1},                                   // 0.51 + 0.5 = 1.01
        {150.0f, 255}, {-5.0f, 0},                   // limited
    };
    for (const Case& c : cases) EXPECT_EQ(percentToLevel(c.percent), c.level) << c.percent;
    EXPECT_EQ(percentToLevel(std::numeric_limits<float>::quiet_NaN()), 0);
    // A level shown as a percent comes back as the same level.
    for (int32_t k = 0; k <= 255; ++k) EXPECT_EQ(percentToLevel(levelToPercent(k)), k) << k;
}

TEST(LayerDialogRulesTest, RoundHalfAwayFromZero) {
    EXPECT_EQ(roundHalfAway(2.5), 3);
    EXPECT_EQ(roundHalfAway(-2.5), -3);
    EXPECT_EQ(roundHalfAway(2.49), 2);
    EXPECT_EQ(roundHalfAway(-2.49), -2);
    EXPECT_EQ(roundHalfAway(0.0), 0);
    EXPECT_EQ(roundHalfAway(1e12), INT32_MAX);
    EXPECT_EQ(roundHalfAway(-1e12), INT32_MIN);
}

TEST(LayerDialogRulesTest, PositionRanges) {
    struct Case {
        int32_t side, pos, lo, hi;
    };
    const Case cases[] = {
        {6000, 0, -4000, 4000},      // a = min(6000, 4000)
        {6000, -4500, -4500, 4000},  // the stored position widens the range
        {6000, 4200, -4000, 4200},
        {640, 10, -640, 640},  // a = min(640, 9360)
        {10000, 0, 0, 0},      // a = 0
        {12000, 300, 0, 300},  // a would be -2000: kept at 0, the range still holds 300
        {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const TPositionRange r = positionFieldRange(c.side, c.pos);
        EXPECT_EQ(r.Min, c.lo) << c.side << " " << c.pos;
        EXPECT_EQ(r.Max, c.hi) << c.side << " " << c.pos;
    }
}
