#include "paint/interpolater.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(InterpolaterTest, LinearGivesThePreviousAndTheNewestPoint) {
    CInterpolater ip(iptLinear);
    ip.start({1, 1, 0.5f});
    std::vector<SStrokeData> list;
    ip.add({4, 5, 0.75f});
    ASSERT_TRUE(ip.getInterpolatePoints(list));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_FLOAT_EQ(list[0].x, 1);
    EXPECT_FLOAT_EQ(list[1].y, 5);
    ip.add({7, 9, 1});
    ASSERT_TRUE(ip.getInterpolatePoints(list));
    EXPECT_FLOAT_EQ(list[0].x, 4);
    EXPECT_FLOAT_EQ(list[1].x, 7);
}

TEST(InterpolaterTest, SetTypeReportsAChange) {
    CInterpolater ip;
    EXPECT_EQ(ip.getType(), iptBSpline);
    EXPECT_FALSE(ip.setType(iptBSpline));
    EXPECT_TRUE(ip.setType(iptLinear));
}

// Evenly spaced control points 0, 10, 20, 30 make the spline the straight segment from
// (0 + 40 + 20) / 6 = 10 to (10 + 80 + 30) / 6 = 20: no point deviates from a chord.  The
// pressure runs from that of the third control point to that of the newest.
TEST(InterpolaterTest, BSplineNeedsFourPointsAndKeepsAStraightSegmentWhole) {
    CInterpolater ip;
    std::vector<SStrokeData> list;
    ip.start({0, 0, 0.1f});
    EXPECT_FALSE(ip.getInterpolatePoints(list));
    ip.add({10, 0, 0.2f});
    ip.add({20, 0, 0.3f});
    EXPECT_FALSE(ip.getInterpolatePoints(list));
    ip.add({30, 0, 0.4f});
    ASSERT_TRUE(ip.getInterpolatePoints(list));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_FLOAT_EQ(list[0].x, 10);
    EXPECT_FLOAT_EQ(list[0].p, 0.3f);
    EXPECT_FLOAT_EQ(list[1].x, 20);
    EXPECT_FLOAT_EQ(list[1].p, 0.4f);
    ip.reset();
    EXPECT_FALSE(ip.getInterpolatePoints(list));
}

// Control points x 0, 100, 200, 300 and y K, 0, 0, K: x(t) = 100 + 100t and
// y(t) = K (1 - 3t + 3t^2) / 6, whose second derivative is K everywhere.  An interval of
// length h then bulges K h^2 / 8 from its chord, so intervals are split while that is at least
// half a pixel and h is at least 1/16: K 100 stops at eighths (h = 1/8 bulges 0.195), K 512 at
// sixteenths (1/16 bulges 0.125), K 2048 splits every sixteenth once more, down to 1/32.
TEST(InterpolaterTest, BSplineSplitsUntilWithinHalfAPixelOrASixteenth) {
    struct Case {
        float k;
        int32_t segments;
    };
    const Case cases[] = {{100, 8}, {512, 16}, {2048, 32}, {1e6f, 32}};
    for (const Case& c : cases) {
        CInterpolater ip;
        ip.start({0, c.k, 1});
        ip.add({100, 0, 1});
        ip.add({200, 0, 1});
        ip.add({300, c.k, 1});
        std::vector<SStrokeData> list;
        ASSERT_TRUE(ip.getInterpolatePoints(list));
        ASSERT_EQ(list.size(), size_t(c.segments + 1)) << c.k;
        for (int32_t i = 0; i <= c.segments; ++i) {
            const double t = double(i) / c.segments;
            EXPECT_NEAR(list[size_t(i)].x, 100 + 100 * t, 1e-3) << c.k << " " << i;
            EXPECT_NEAR(list[size_t(i)].y, c.k * (1 - 3 * t + 3 * t * t) / 6, 1e-6 * c.k + 1e-3);
        }
    }
}

}  // namespace
