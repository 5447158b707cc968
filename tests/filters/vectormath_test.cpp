#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "filters/matrix44.h"
#include "filters/vector2.h"
#include "filters/vector3.h"

namespace {

constexpr double kQuarter = std::numbers::pi / 2;

TEST(VectorMathTest, PlaneVectorTurnsScalesAndMeasures) {
    TVector2 v;
    v.x = 3;
    v.y = 4;
    EXPECT_FLOAT_EQ(v.Size(), 5.0f);
    v.Mul(2);
    EXPECT_FLOAT_EQ(v.x, 6.0f);
    EXPECT_FLOAT_EQ(v.y, 8.0f);
    // A quarter turn: (6, 8) -> (-8, 6), both from the old values.
    v.Rotate(float(kQuarter));
    EXPECT_NEAR(v.x, -8.0f, 1e-5);
    EXPECT_NEAR(v.y, 6.0f, 1e-5);
}

TEST(VectorMathTest, SpaceVectorLengthDotAndDistance) {
    TVector3 a;
    a.Sets(1, 2, 2);
    EXPECT_FLOAT_EQ(a.Size(), 3.0f);
    TVector3 b;
    b.Sets(4, -1, 0.5f);
    EXPECT_DOUBLE_EQ(a.DotProduct(b), 4.0 - 2.0 + 1.0);
    EXPECT_DOUBLE_EQ(a.Distance(a), 0.0);
    EXPECT_DOUBLE_EQ(a.Distance(b), std::sqrt(9.0 + 9.0 + 2.25));
    a.SetSize(6);
    EXPECT_FLOAT_EQ(a.x, 2.0f);
    EXPECT_FLOAT_EQ(a.y, 4.0f);
    EXPECT_FLOAT_EQ(a.z, 4.0f);
    a.Sub(b);
    EXPECT_FLOAT_EQ(a.x, -2.0f);
    EXPECT_FLOAT_EQ(a.y, 5.0f);
    EXPECT_FLOAT_EQ(a.z, 3.5f);
}

TEST(VectorMathTest, ZeroVectorKeepsZeroLength) {
    TVector3 z;
    z.SetSize(1);
    EXPECT_EQ(z.x, 0.0f);
    EXPECT_EQ(z.y, 0.0f);
    EXPECT_EQ(z.z, 0.0f);
}

struct RotationCase {
    int axis;  // 0 x, 1 y, 2 z
    float in[3];
    float out[3];
};

TEST(VectorMathTest, QuarterTurnsAboutEachAxis) {
    // About z (x, y) -> (x cos - y sin, x sin + y cos); about y (x, z) -> (x cos - z sin,
    // x sin + z cos); about x (y, z) -> (y cos + z sin, -y sin + z cos).
    const RotationCase cases[] = {
        {0, {0, 1, 0}, {0, 0, -1}}, {0, {0, 0, 1}, {0, 1, 0}}, {1, {1, 0, 0}, {0, 0, 1}},
        {1, {0, 0, 1}, {-1, 0, 0}}, {2, {1, 0, 0}, {0, 1, 0}}, {2, {0, 1, 0}, {-1, 0, 0}},
    };
    for (const RotationCase& c : cases) {
        TVector3 v;
        v.Sets(c.in[0], c.in[1], c.in[2]);
        if (c.axis == 0) v.RotateArroundX(kQuarter);
        if (c.axis == 1) v.RotateArroundY(kQuarter);
        if (c.axis == 2) v.RotateArroundZ(kQuarter);
        EXPECT_NEAR(v.x, c.out[0], 1e-6) << c.axis;
        EXPECT_NEAR(v.y, c.out[1], 1e-6) << c.axis;
        EXPECT_NEAR(v.z, c.out[2], 1e-6) << c.axis;
    }
}

TEST(VectorMathTest, IdentityLeavesAVectorAndFourthRowPlaysNoPart) {
    T44Matrix m;
    m.InitMatrix();
    m.m30 = 7;
    m.m03 = 9;
    TVector3 v;
    v.Sets(1.5f, -2, 3);
    TVector3 w;
    m.RotTransfer(v, w);
    EXPECT_EQ(w.x, 1.5f);
    EXPECT_EQ(w.y, -2.0f);
    EXPECT_EQ(w.z, 3.0f);
}

}  // namespace
