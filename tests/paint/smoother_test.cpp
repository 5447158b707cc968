#include "paint/smoother.h"

#include <gtest/gtest.h>

namespace {

TEST(SmootherTest, LevelZeroPassesSamplesThrough) {
    CSmoother s;
    ASSERT_TRUE(s.start({1, 2, 0.5f}));
    EXPECT_TRUE(s.isEnabled());
    s.add({3, 4, 0.6f});
    const SStrokeData d = s.getSmoothData();
    EXPECT_FLOAT_EQ(d.x, 3);
    EXPECT_FLOAT_EQ(d.y, 4);
    EXPECT_FLOAT_EQ(d.p, 0.6f);
    EXPECT_FLOAT_EQ(s.getLastData().x, 3);
    EXPECT_EQ(s.dataCount, 1);
}

// Level 2: a window of five, the middle entry the mean of the two newer raw samples and the
// two older smoothed points.  From a start at the origin, x samples 10, 20, 30 (y = 2x):
//   add 10: [10 0 0 0 0], middle = (10 + 0 + 0 + 0) / 4 = 2.5, running sum 10 - 0 - 0 + 2.5
//   add 20: [20 10 0 2.5 0], middle = (12.5 + 20) / 4 = 8.125, running sum 32.5 - 0 - 10 + 8.125
//   add 30: [30 20 10 8.125 2.5], middle = (30.625 + 30) / 4 = 15.15625
TEST(SmootherTest, LevelTwoMeansNewerRawAndOlderSmoothed) {
    CSmoother s;
    ASSERT_TRUE(s.setSmoothLevel(2));
    ASSERT_TRUE(s.start({0, 0, 0.1f}));
    struct Step {
        float in;
        float smoothed;
        float pressure;  // the pressure of the sample now in the middle
    };
    const Step steps[] = {{10, 2.5f, 0.1f}, {20, 8.125f, 0.1f}, {30, 15.15625f, 0.2f}};
    float p = 0.2f;
    for (const Step& st : steps) {
        s.add({st.in, 2 * st.in, p});
        p += 0.1f;
        const SStrokeData d = s.getSmoothData();
        EXPECT_FLOAT_EQ(d.x, st.smoothed) << st.in;
        EXPECT_FLOAT_EQ(d.y, 2 * st.smoothed) << st.in;
        EXPECT_FLOAT_EQ(d.p, st.pressure) << st.in;
        EXPECT_FLOAT_EQ(s.getLastData().x, st.in);
    }
}

TEST(SmootherTest, RefusesANegativeLevel) {
    CSmoother s;
    EXPECT_TRUE(s.setSmoothLevel(3));
    EXPECT_FALSE(s.setSmoothLevel(-1));
    EXPECT_EQ(s.getSmoothLevel(), 3);
}

TEST(SmootherTest, NotEnabledBeforeStartOrWithoutAWindow) {
    CSmoother s;
    EXPECT_FALSE(s.isEnabled());
    s.add({1, 1, 1});  // nothing to shift
    EXPECT_EQ(s.dataCount, 0);
    ASSERT_TRUE(s.setSmoothLevel(1 << 30));
    EXPECT_FALSE(s.start({0, 0, 0}));
    EXPECT_FALSE(s.isEnabled());
}

// Level 1 after one sample (6, 8): entries [(6, 8), (3, 4), (0, 0)]; the path from entry 1
// through the midpoint (1.5, 2) to entry 2 is 2.5 + 2.5.
TEST(SmootherTest, LastDistanceRunsThroughTheMidpoints) {
    CSmoother s;
    ASSERT_TRUE(s.setSmoothLevel(1));
    ASSERT_TRUE(s.start({0, 0, 0}));
    s.add({6, 8, 1});
    EXPECT_FLOAT_EQ(s.getSmoothData().x, 3);
    EXPECT_FLOAT_EQ(s.getLastDistance(), 5);
}

}  // namespace
