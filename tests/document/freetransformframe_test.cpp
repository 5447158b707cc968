#include "document/geometry/freetransformframe.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "foundation/fixedpoint.h"

namespace {

TransformFrame frame100() {
    return frameFromRect({100, 100, 200, 150});
}

}  // namespace

TEST(FreeTransformFrame, RectangleGivesMidpointsCentreAndAnchor) {
    const TransformFrame f = frameFromRect({0, 0, 20, 10});
    const std::vector<sFPos> want = {{0, 0},  {20, 0},  {20, 10}, {0, 10}, {10, 0},
                                     {20, 5}, {10, 10}, {0, 5},   {10, 5}, {10, 5}};
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_FLOAT_EQ(f[i].x, want[i].x) << i;
        EXPECT_FLOAT_EQ(f[i].y, want[i].y) << i;
    }
}

TEST(FreeTransformFrame, CentreOfATrapezoidIsTheMidlinesCrossing) {
    // Corners (0,0) (8,0) (6,4) (2,4): midpoints top (4,0), bottom (4,4), left (1,2),
    // right (7,2); the midlines cross at (4,2).
    TransformFrame f{};
    f[0] = {0, 0};
    f[1] = {8, 0};
    f[2] = {6, 4};
    f[3] = {2, 4};
    updateFrameMidpoints(f);
    EXPECT_FLOAT_EQ(f[kMarkerCentre].x, 4.0f);
    EXPECT_FLOAT_EQ(f[kMarkerCentre].y, 2.0f);
}

TEST(FreeTransformFrame, SymmetricMarkers) {
    const int32_t want[] = {2, 3, 0, 1, 6, 7, 4, 5, 99, 99, 99};
    for (int32_t m = 0; m <= 10; ++m) EXPECT_EQ(getSymmetricMarker(m), want[m]) << m;
}

TEST(FreeTransformFrame, PointerTenViewPixelsLeftHitsRightDoesNot) {
    const TransformFrame f = frame100();
    for (float zoom : {0.5f, 1.0f, 2.0f, 4.0f}) {
        const float r = 10.0f / zoom;
        EXPECT_EQ(hitTestFrame(f, {100 - r, 100}, zoom), 0) << zoom;
        EXPECT_NE(hitTestFrame(f, {100 + r, 100}, zoom), 0) << zoom;
        EXPECT_EQ(hitTestFrame(f, {200 - r, 150}, zoom), 2) << zoom;
        EXPECT_NE(hitTestFrame(f, {200 + r, 150}, zoom), 2) << zoom;
    }
}

TEST(FreeTransformFrame, HitTestOrder) {
    TransformFrame f = frame100();
    struct Case {
        sFPos p;
        int32_t want;
    };
    const Case cases[] = {
        {{151, 126}, kMarkerAnchor},  // the anchor on the centre (150, 125)
        {{150, 101}, 4},              // top midpoint
        {{199, 125}, 5},              // right midpoint
        {{150, 137}, kMarkerInside},  // below the anchor, above the bottom midpoint
        {{300, 300}, kMarkerOutside},
        {{80, 130}, kMarkerOutside},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hitTestFrame(f, c.p, 1.0f), c.want) << c.p.x << "," << c.p.y;
    // The anchor is tried first: put on corner 0 it takes that place.
    f[kMarkerAnchor] = f[0];
    EXPECT_EQ(hitTestFrame(f, {100, 100}, 1.0f), kMarkerAnchor);
}

TEST(FreeTransformFrame, InverseBilinearOfAnUprightRectangle) {
    float s = -1, t = -1;
    ASSERT_TRUE(solveInverseBilinear(5, 2, {10, 0}, {0, 0}, {0, 8}, s, t));
    EXPECT_FLOAT_EQ(s, 0.5f);
    EXPECT_FLOAT_EQ(t, 0.25f);
    EXPECT_FALSE(solveInverseBilinear(11, 2, {10, 0}, {0, 0}, {0, 8}, s, t));
    EXPECT_FALSE(solveInverseBilinear(5, -1, {10, 0}, {0, 0}, {0, 8}, s, t));
}

TEST(FreeTransformFrame, ScaleRotatePoint) {
    // A quarter turn: cos rounds to 0 and sin to 1 in 16.16, so the result is exact.
    const sFPos a = scaleRotatePoint({10, 0}, {0, 0}, 1, 1, kTransformPi / 2);
    EXPECT_FLOAT_EQ(a.x, 0.0f);
    EXPECT_FLOAT_EQ(a.y, 10.0f);
    // Scaled by 2 about (1, 1): (3, 4) -> (1 + 4, 1 + 6).
    const sFPos b = scaleRotatePoint({3, 4}, {1, 1}, 2, 2, 0);
    EXPECT_FLOAT_EQ(b.x, 5.0f);
    EXPECT_FLOAT_EQ(b.y, 7.0f);
    // sy scales y and sx scales x.
    const sFPos c = scaleRotatePoint({3, 4}, {1, 1}, 0.5f, 3, 0);
    EXPECT_FLOAT_EQ(c.x, 7.0f);
    EXPECT_FLOAT_EQ(c.y, 2.5f);
}

TEST(FreeTransformFrame, ScaleRotatePointClampsFarPoints) {
    // 30000 + 30000 does not fit 16.16: the result is held at the largest value, not wrapped.
    const float top = fixToFloat(INT32_MAX);
    const sFPos a = scaleRotatePoint({60000, 0}, {30000, 0}, 1, 1, 0);
    EXPECT_FLOAT_EQ(a.x, top);
    const sFPos b = scaleRotatePoint({-60000, -60000}, {-30000, -30000}, 1, 1, 0);
    EXPECT_FLOAT_EQ(b.x, fixToFloat(INT32_MIN));
    EXPECT_FLOAT_EQ(b.y, fixToFloat(INT32_MIN));
    // A scale that takes the offset beyond the range is held too.
    const sFPos c = scaleRotatePoint({100, 0}, {0, 0}, 1, 1000, 0);
    EXPECT_FLOAT_EQ(c.x, top);
}

TEST(FreeTransformFrame, AngleWrapsIntoHalfTurns) {
    const float deg = kTransformPi / 180.0f;
    EXPECT_NEAR(wrapTransformAngle(190 * deg) / deg, -170.0f, 1e-3f);
    EXPECT_NEAR(wrapTransformAngle(-190 * deg) / deg, 170.0f, 1e-3f);
    EXPECT_FLOAT_EQ(wrapTransformAngle(0.5f), 0.5f);
}

TEST(FreeTransformFrame, BoundsAreRoundedHalvesToEven) {
    TransformFrame f{};
    f[0] = {0.5f, 1.5f};
    f[1] = {10.5f, 0.4f};
    f[2] = {9.5f, 7.5f};
    f[3] = {1.0f, 6.6f};
    const sRect r = frameBounds(f);
    EXPECT_EQ(r.x0, 0);
    EXPECT_EQ(r.y0, 0);
    EXPECT_EQ(r.x1, 10);
    EXPECT_EQ(r.y1, 8);
}
