// The ellipse through three points: its set-up, its row crossings, its polyline and the list of
// all its crossings.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "foundation/rotellipse.h"

namespace {

TEST(RotEllipse, AxisAlignedFromThreePoints) {
    // Ends of the horizontal diameter (0, 3) and (10, 3), top (5, 0): x^2 / 25 + y^2 / 9 = 1
    // about (5, 3), as 9 x^2 + 25 y^2 = 225.
    SRotEllipse e;
    ASSERT_TRUE(initRotEllipse(e, {0, 3}, {10, 3}, {5, 0}));
    EXPECT_TRUE(e.enable);
    EXPECT_FLOAT_EQ(e.o1.x, 5);
    EXPECT_FLOAT_EQ(e.o1.y, 3);
    EXPECT_FLOAT_EQ(e.det, 15);
    EXPECT_FLOAT_EQ(e.A2, 25);
    EXPECT_FLOAT_EQ(e.B2, 9);
    EXPECT_FLOAT_EQ(e.L, 9);
    EXPECT_FLOAT_EQ(e.M, 0);
    EXPECT_FLOAT_EQ(e.N, 25);
    EXPECT_FLOAT_EQ(e.P, 2025);
    EXPECT_FLOAT_EQ(e.Q, 225);
    EXPECT_FLOAT_EQ(e.k1, 3);
    EXPECT_FLOAT_EQ(e.rngFY.min, 0);
    EXPECT_FLOAT_EQ(e.rngFY.max, 6);
    EXPECT_EQ(e.rngY.min, 0);
    EXPECT_EQ(e.rngY.max, 6);
}

TEST(RotEllipse, TiltedEllipseAndItsRowCrossings) {
    // Diameter (-2, -2) .. (2, 2), third point (-1, 1): a1 is the longer vector, so B2 becomes
    // 16 / 8 = 2, and the curve is 5 x^2 - 6 x y + 5 y^2 = 16.
    SRotEllipse e;
    ASSERT_TRUE(initRotEllipse(e, {-2, -2}, {2, 2}, {-1, 1}));
    EXPECT_FLOAT_EQ(e.det, -4);
    EXPECT_FLOAT_EQ(e.A2, 8);
    EXPECT_FLOAT_EQ(e.B2, 2);
    EXPECT_FLOAT_EQ(e.L, 5);
    EXPECT_FLOAT_EQ(e.M, -3);
    EXPECT_FLOAT_EQ(e.N, 5);
    EXPECT_FLOAT_EQ(e.P, 80);
    EXPECT_FLOAT_EQ(e.Q, 16);
    EXPECT_FLOAT_EQ(e.k1, std::sqrt(5.0f));
    EXPECT_EQ(e.rngY.min, -3);
    EXPECT_EQ(e.rngY.max, 3);

    struct Case {
        int32_t y;
        int32_t n;
        float x0, x1;
    };
    const Case cases[] = {
        {0, 2, -1.7888544f, 1.7888544f},  // -+sqrt(80) / 5
        {2, 2, 0.4f, 2.0f},               // c = 80 - 4 x 16 = 16: (6 -+ 4) / 5
        {-2, 2, -2.0f, -0.4f},
        {3, 0, 0, 0},  // c = 80 - 9 x 16 < 0
    };
    for (const Case& c : cases) {
        sFPos out[2];
        ASSERT_EQ(rotEllipseRowCrossings(e, c.y, out), c.n) << c.y;
        if (c.n < 2) continue;
        EXPECT_FLOAT_EQ(out[0].x, c.x0) << c.y;
        EXPECT_FLOAT_EQ(out[1].x, c.x1) << c.y;
        EXPECT_EQ(out[0].y, float(c.y));
    }
}

TEST(RotEllipse, RowTouchingTheEllipseHasOneCrossing) {
    SRotEllipse e;
    ASSERT_TRUE(initRotEllipse(e, {0, 3}, {10, 3}, {5, 0}));
    sFPos out[2];
    ASSERT_EQ(rotEllipseRowCrossings(e, 0, out), 1);
    EXPECT_FLOAT_EQ(out[0].x, 5);
    ASSERT_EQ(rotEllipseRowCrossings(e, 6, out), 1);
    EXPECT_EQ(rotEllipseRowCrossings(e, 7, out), 0);
    clearRotEllipse(e);
    EXPECT_FALSE(e.enable);
    EXPECT_EQ(rotEllipseRowCrossings(e, 3, out), 0);
}

TEST(RotEllipse, DegenerateEllipsesAreRefused) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const sFPos cases[][3] = {
        {{2, 2}, {2, 2}, {5, 0}},   // two equal points
        {{0, 0}, {10, 0}, {4, 0}},  // the third point on the diameter: det 0
        {{0, 0}, {10, 0}, {nan, 3}},
    };
    for (const auto& c : cases) {
        SRotEllipse e;
        EXPECT_FALSE(initRotEllipse(e, c[0], c[1], c[2]));
        EXPECT_FALSE(e.enable);
        SDynArray out;
        int32_t count = -1;
        EXPECT_FALSE(rotEllipseToPolyline(out, c[0], c[1], true, count, c[2]));
        EXPECT_EQ(count, 0);
    }
}

TEST(RotEllipse, ScanLineModeListsEveryRowCrossing) {
    // Rows 0 .. 6: one point on rows 0 and 6, two on each row between.
    SDynArray out;
    int32_t count = 0;
    ASSERT_TRUE(rotEllipseToPolyline(out, {0, 3}, {10, 3}, false, count, {5, 0}));
    ASSERT_EQ(count, 12);
    const sFPos* p = out.items<sFPos>();
    EXPECT_FLOAT_EQ(p[0].x, 5);
    EXPECT_FLOAT_EQ(p[0].y, 0);
    // Row 1: 5 -+ 5 sqrt(1 - 4 / 9).
    EXPECT_FLOAT_EQ(p[1].y, 1);
    EXPECT_NEAR(p[1].x, 5 - 5 * std::sqrt(5.0 / 9.0), 1e-5);
    EXPECT_NEAR(p[2].x, 5 + 5 * std::sqrt(5.0 / 9.0), 1e-5);
    EXPECT_FLOAT_EQ(p[5].y, 3);
    EXPECT_FLOAT_EQ(p[5].x, 0);
    EXPECT_FLOAT_EQ(p[6].x, 10);
    EXPECT_FLOAT_EQ(p[11].x, 5);
    EXPECT_FLOAT_EQ(p[11].y, 6);

    // Far more rows than any image has: refused, nothing allocated.
    EXPECT_FALSE(rotEllipseToPolyline(out, {0, 0}, {10, 0}, false, count, {5, -1e8f}));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(out.data(), nullptr);
}

TEST(RotEllipse, PolylineIsClosedSymmetricAndWithinTolerance) {
    // Half-axes 10 and 5 about (20, 20).
    SDynArray out;
    int32_t count = 0;
    ASSERT_TRUE(rotEllipseToPolyline(out, {10, 20}, {30, 20}, true, count, {20, 15}));
    ASSERT_GT(count, 8);
    ASSERT_EQ(count % 4, 0);
    const sFPos* p = out.items<sFPos>();
    // Starts at the right end of the horizontal axis; a quarter later the top or bottom.
    EXPECT_FLOAT_EQ(p[0].x, 30);
    EXPECT_FLOAT_EQ(p[0].y, 20);
    const int32_t q = count / 4;
    EXPECT_NEAR(p[q].x, 20, 1e-4);
    EXPECT_NEAR(std::fabs(p[q].y - 20), 5, 1e-4);
    for (int32_t i = 0; i < count; ++i) {
        const double x = (p[i].x - 20) / 10.0;
        const double y = (p[i].y - 20) / 5.0;
        EXPECT_NEAR(x * x + y * y, 1.0, 1e-4) << i;
        // Mirrored in both axes: point i of the first half of the list and its partners.
        const sFPos m1 = p[(2 * q - i + count) % count];  // (-x, y)
        const sFPos m2 = p[(count - i) % count];          // (x, -y)
        EXPECT_NEAR(m1.x - 20, -(p[i].x - 20), 1e-4) << i;
        EXPECT_NEAR(m1.y, p[i].y, 1e-4) << i;
        EXPECT_NEAR(m2.x, p[i].x, 1e-4) << i;
        EXPECT_NEAR(m2.y - 20, -(p[i].y - 20), 1e-4) << i;
        // The chord to the next point (the last one closes on the first): the curve at the
        // middle angle lies within the tolerance of the chord's midpoint.
        const sFPos a = p[i];
        const sFPos b = p[(i + 1) % count];
        const double ta = std::atan2((a.y - 20) / 5.0, (a.x - 20) / 10.0);
        double tb = std::atan2((b.y - 20) / 5.0, (b.x - 20) / 10.0);
        if (tb - ta > M_PI) tb -= 2 * M_PI;
        if (ta - tb > M_PI) tb += 2 * M_PI;
        const double tm = (ta + tb) / 2;
        const double dx = 20 + 10 * std::cos(tm) - (a.x + b.x) / 2.0;
        const double dy = 20 + 5 * std::sin(tm) - (a.y + b.y) / 2.0;
        EXPECT_LT(std::hypot(dx, dy), 0.25) << i;
        EXPECT_GT(std::hypot(b.x - a.x, b.y - a.y), 0.0) << i;
    }
}

TEST(RotEllipse, RangeOfX) {
    const sFPos pts[] = {{3, 9}, {-1, 0}, {7, -4}, {2, 2}};
    sFRange r{100, 200};
    rangeOfX(r, pts, 0);
    EXPECT_FLOAT_EQ(r.min, 100);
    rangeOfX(r, pts, 4);
    EXPECT_FLOAT_EQ(r.min, -1);
    EXPECT_FLOAT_EQ(r.max, 7);
    rangeOfX(r, pts, 1);
    EXPECT_FLOAT_EQ(r.min, 3);
    EXPECT_FLOAT_EQ(r.max, 3);
}

}  // namespace
