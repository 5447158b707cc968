#include "paint/penshape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "foundation/channel.h"
#include "foundation/fixedpoint.h"
#include "foundation/tmtc.h"
#include "paint/builtinicons.h"
#include "paint/grademapobj.h"
#include "paint/penshapeobj.h"

namespace {

constexpr int32_t kOne = 0x10000;

int32_t px(double v) {
    return int32_t(v * 65536.0);
}

// The linear 2048-entry fall-off table at index i, in float as it is built.
int32_t linearEntry(int32_t i) {
    const float h = 1.0f - float(i) / 2047.0f;
    return int32_t(h * 65536.0f * 255.0f);
}

TEST(PenShapeSteps, QuantizeRadius) {
    struct Case {
        double r;
        int32_t q;
    };
    // Eighth pixels below 3, quarter pixels below 10, half pixels from there; at least 1/16.
    const Case cases[] = {{2.5, px(2.5)},   {2.6, px(2.5)},   {3.3, px(3.25)},
                          {80.7, px(80.5)}, {1.0 / 32, 4096}, {0.0, 4096},
                          {9.99, px(9.75)}, {10.0, px(10.0)}, {2.99, px(2.875)}};
    for (const Case& c : cases) EXPECT_EQ(quantizeRadius(px(c.r)), c.q) << c.r;
    EXPECT_EQ(quantizeRadius(10), 4096);
}

TEST(PenShapeSteps, SampleRate) {
    const int32_t sizes[] = {1, 3, 4, 7, 8, 26, 49, 50, 60};
    const int32_t rates[] = {2, 3, 5, 4, 2, 1, 1, 1, 1};
    for (size_t i = 0; i < 9; ++i) EXPECT_EQ(calcSampleRate(sizes[i]), rates[i]) << sizes[i];
}

TEST(PenShapeSteps, CalcDistance) {
    int32_t d = 0;
    EXPECT_EQ(calcDistance(px(3), px(-4), 0.25f, d), px(1.25));
    EXPECT_EQ(d, px(5));
}

TEST(PenShapeSteps, PixelCoverage) {
    struct Case {
        const char* what;
        double dx, dy, d, r;
        double area;  // the exact covered part
    };
    const Case cases[] = {
        // Centre on the rim off the axes: the tangent halves the cell.
        {"rim", 3, 4, 5, 5, 0.5},
        {"rim far", 30, 40, 50, 50, 0.5},  // halved until within 8 pixels
        // On an axis the edge is straight across: r + 0.5 - 5.25 = 0.25.
        {"axis", 5.25, 0, 5.25, 5, 0.25},
        {"axis out", 0, 5.75, 5.75, 5, 0.0},
        {"axis in", 0, -4.25, 4.25, 5, 1.0},
        // Tangent at 4.8 beyond the centre: the triangle cut off past the mirrored line at
        // 5.2 has legs 2.5 / 3 and 2.5 / 4, area 0.26042; covered 1 - 0.26042.
        {"inside", 3, 4, 5, 4.8, 0.26042},
        {"outside", 3, 4, 5, 5.2, 0.73958},
        // Beyond the nearest corner (4.3 along the radius) nothing; past the farthest all.
        {"none", 3, 4, 5, 4.3, 0.0},
        {"all", 3, 4, 5, 5.7, 1.0},
    };
    for (const Case& c : cases) {
        const int32_t v = pixelCoverage(px(c.dx), px(c.dy), px(c.d), px(c.r), 0x8000, 0x8000);
        EXPECT_NEAR(v, c.area * 65536.0, 3.0) << c.what;
    }
}

TEST(PenShape, StartsAsTheSmallestRoundTip) {
    CGradeMapObj map(2048);
    CPenShape shape(&map);
    EXPECT_TRUE(shape.enable);
    EXPECT_EQ(shape.radius, 4096);
    EXPECT_EQ(shape.flatrate, 100);
}

TEST(PenShape, RoundTipOfOnePixel) {
    // r = 1: the area -0.5..1.5 round the centre 0.5 shifts one pixel right and down; 3 x 3
    // pixels at 3 cells each.
    CGradeMapObj map(2048);
    CPenShape shape(&map);
    ASSERT_TRUE(shape.buildRound(kOne));
    EXPECT_EQ(shape.isize.x, 3);
    EXPECT_EQ(shape.isize.y, 3);
    EXPECT_EQ(shape.rate, 3);
    EXPECT_EQ(shape.zsize.x, 9);
    EXPECT_EQ(shape.center.X, px(1.5));
    EXPECT_EQ(shape.penRect.x0, px(0.5));
    EXPECT_EQ(shape.penRect.x1, px(2.5));
    // The centre cell: 2 units from the centre, the table's first entry.
    EXPECT_EQ(shape.getValueCenter(0, 0), kGradeFull);
    // Cell (6, 4): offset 10922 - 98304 + 6 x 21845 = 43688 across, -2 down: distance 43688,
    // index 2047 x 43688 >> 16 = 1364.
    EXPECT_EQ(shape.getValueCenter(0x8000, 0), linearEntry(1364));
    // The corner cell lies beyond the rim: the last entry, 0.
    EXPECT_EQ(shape.getValueCenter(-px(1.4), -px(1.4)), 0);
    EXPECT_EQ(shape.getValueCenter(px(5), 0), 0);  // outside the map
}

TEST(PenShape, RebuildsOnlyWhenSomethingChanged) {
    CGradeMapObj map(2048);
    CPenShape shape(&map);
    ASSERT_TRUE(shape.buildRound(px(2.6)));
    EXPECT_EQ(shape.radius, px(2.5));
    int32_t* cell = shape.dataAry.items<int32_t>();
    cell[0] = 12345;  // a mark a rebuild would wipe
    EXPECT_TRUE(shape.buildRound(px(2.5)));
    EXPECT_EQ(shape.dataAry.items<int32_t>()[0], 12345);
    EXPECT_TRUE(shape.switchAreaMap(true));
    EXPECT_FALSE(shape.switchAreaMap(true));
    EXPECT_FALSE(shape.enable);
    EXPECT_TRUE(shape.buildRound(px(2.5)));
    EXPECT_NE(shape.dataAry.items<int32_t>()[0], 12345);
}

TEST(PenShape, RadiusLimit) {
    CGradeMapObj map(2048);
    CPenShape shape(&map);
    EXPECT_FALSE(shape.buildRound(px(600)));
    EXPECT_FALSE(shape.enable);
    EXPECT_FALSE(shape.buildEllipse(px(600), 50, 10));
    EXPECT_TRUE(shape.buildRound(px(512)));
    EXPECT_EQ(shape.rate, 1);
    EXPECT_EQ(shape.isize.x, 1025);  // -511.5 .. 512.5 round the centre 0.5
}

TEST(PenShape, WithoutRadiusMapTheCombinedMapIsTheArea) {
    CGradeMapObj map(2048);
    CPenShape shape(&map);
    shape.switchAreaMap(true);
    shape.switchRadiusMap(false);
    ASSERT_TRUE(shape.buildRound(px(2.5)));
    const int32_t* area = shape.areaAry.items<int32_t>();
    const int32_t* data = shape.dataAry.items<int32_t>();
    bool partial = false;
    for (int32_t i = 0; i < shape.dataAry.num; ++i) {
        ASSERT_EQ(data[i], area[i] * 255) << i;
        partial = partial || (area[i] > 0 && area[i] < kOne);
    }
    EXPECT_TRUE(partial);
}

TEST(PenShape, RoundEllipseSamplesAsTheRoundTip) {
    CGradeMapObj map(2048);
    CPenShape round(&map);
    CPenShape ellipse(&map);
    ASSERT_TRUE(round.buildRound(px(4)));
    ASSERT_TRUE(ellipse.buildEllipse(px(4), 100, 0));
    ASSERT_EQ(round.rate, ellipse.rate);
    for (int32_t y = -3; y <= 3; ++y)
        for (int32_t x = -3; x <= 3; ++x)
            EXPECT_EQ(round.getValueCenter(px(x), px(y)), ellipse.getValueCenter(px(x), px(y)))
                << x << "," << y;
    // Asked again: nothing to rebuild.
    ellipse.dataAry.items<int32_t>()[0] = 777;
    EXPECT_TRUE(ellipse.buildEllipse(px(4), 100, 0));
    EXPECT_EQ(ellipse.dataAry.items<int32_t>()[0], 777);
}

TEST(PenShape, TurnedEllipseSwapsItsAxes) {
    // Major axis 4, minor 2: along the major axis at 3 pixels lies what a quarter turn puts
    // on the other axis.
    CGradeMapObj map(2048);
    CPenShape flat(&map);
    CPenShape turned(&map);
    ASSERT_TRUE(flat.buildEllipse(px(4), 50, 0));
    ASSERT_TRUE(turned.buildEllipse(px(4), 50, 90));
    EXPECT_EQ(flat.getValueCenter(px(3), 0), turned.getValueCenter(0, px(3)));
    EXPECT_GT(flat.getValueCenter(px(3), 0), 0);
    // Across the minor axis 3 pixels is beyond the rim.
    EXPECT_EQ(flat.getValueCenter(0, px(3)), 0);
    EXPECT_EQ(turned.getValueCenter(px(3), 0), 0);
}

std::unique_ptr<CPenShapeObj> imageTip(uint8_t value, int32_t degree) {
    auto tip = std::make_unique<CPenShapeObj>();
    tip->setData(nullptr, nullptr, nullptr);
    TChannel ch(4, 4);
    ch.PixelFill(value);
    tip->setImage(ch, true);
    tip->PenParamPtr()->degree = degree;
    return tip;
}

TEST(PenShape, ImageTip) {
    CGradeMapObj map(2048);
    CPenShape shape(&map);
    const auto black = imageTip(0, 0);
    ASSERT_TRUE(shape.buildImage(black.get(), false));
    EXPECT_EQ(shape.radius, 100 << 16);
    EXPECT_EQ(shape.rate, 5);  // 5 x 5 pixels
    EXPECT_EQ(shape.getValueCenter(0, 0), kGradeFull);
    // A white image paints nothing.
    const auto white = imageTip(255, 0);
    ASSERT_TRUE(shape.buildImage(white.get(), false));
    for (int32_t i = 0; i < shape.dataAry.num; ++i)
        ASSERT_EQ(shape.dataAry.items<int32_t>()[i], 0) << i;
    // A preset without an image is refused.
    CPenShapeObj standard;
    EXPECT_FALSE(shape.buildImage(&standard, true));
    EXPECT_FALSE(shape.buildImage(nullptr, true));
}

TEST(PenShape, TurnedImageTipIsNotRebuiltTwice) {
    CGradeMapObj map(2048);
    CPenShape shape(&map);
    const auto tip = imageTip(0, 450);  // 45 degrees, stored negated
    ASSERT_TRUE(shape.buildImage(tip.get(), false));
    EXPECT_EQ(shape.degree, -45);
    shape.dataAry.items<int32_t>()[0] = 4321;
    EXPECT_TRUE(shape.buildImage(tip.get(), false));
    EXPECT_EQ(shape.dataAry.items<int32_t>()[0], 4321);
    // init forces the rebuild; so does a round tip in between.
    EXPECT_TRUE(shape.buildImage(tip.get(), true));
    EXPECT_NE(shape.dataAry.items<int32_t>()[0], 4321);
}

TEST(PenShape, RealTimeCircle) {
    // Radius 1 at the pixel corner (1, 1): four cells covered 56756 each, 43348 from the
    // centre (index 2047 x 43348 >> 16 = 1353); the centre's cell (1, 1) is the origin.
    CGradeMapObj map(2048);
    CPenShape shape(&map);
    shape.switchAreaMap(true);
    ASSERT_TRUE(shape.makeCircleMap(kOne, kOne, kOne, true));
    EXPECT_FALSE(shape.enable);
    EXPECT_EQ(shape.rate, 1);
    EXPECT_EQ(shape.center.X, px(1.5));
    EXPECT_EQ(shape.center.Y, px(1.5));
    const int32_t expect = fixMul(linearEntry(1353), 56756);
    for (int32_t y : {-1, 0})
        for (int32_t x : {-1, 0}) EXPECT_EQ(shape.getValueCenter(px(x), px(y)), expect);
    EXPECT_EQ(shape.getValueCenter(px(1), 0), 0);
    EXPECT_FALSE(shape.makeCircleMap(kOne, kOne, 0, true));
    EXPECT_FALSE(shape.makeCircleMap(kOne, kOne, px(5000), true));
}

TEST(PenShape, RealTimeRoundEllipseIsTheCircleByColumns) {
    CGradeMapObj map(2048);
    CPenShape circle(&map);
    CPenShape ellipse(&map);
    circle.switchAreaMap(true);
    ellipse.switchAreaMap(true);
    ASSERT_TRUE(circle.makeCircleMap(px(3.25), px(2.5), px(2), false));
    ASSERT_TRUE(ellipse.makeEllipseMap(px(3.25), px(2.5), px(2), 100, 0, false));
    // The area maps agree; the distances are measured differently (see the coverage maps).
    EXPECT_EQ(circle.center.X, ellipse.center.X);
    EXPECT_EQ(circle.center.Y, ellipse.center.Y);
    const sSize s = circle.zsize;
    for (int32_t y = 0; y < std::min(s.y, ellipse.zsize.y); ++y)
        for (int32_t x = 0; x < std::min(s.x, ellipse.zsize.x); ++x)
            EXPECT_EQ(circle.areaAry.items<int32_t>()[y * s.x + x],
                      ellipse.areaAry.items<int32_t>()[y * ellipse.zsize.x + x])
                << x << "," << y;
}

TEST(BuiltinIcons, SlotsAndSizes) {
    for (uint8_t i = 0; i < kBuiltinIconCount; ++i) {
        const TMTC* icon = getBuiltinIcon(i);
        ASSERT_NE(icon, nullptr) << int(i);
        EXPECT_EQ(icon->m_dwWidth, 32);
        EXPECT_EQ(icon->m_dwHeight, 32);
        EXPECT_EQ(icon->getColor(0, 0) >> 24, 255u);  // opaque
    }
    EXPECT_EQ(getBuiltinIcon(4), getBuiltinIcon(2));
    EXPECT_EQ(getBuiltinIcon(0x82), getBuiltinIcon(2));
    EXPECT_NE(getBuiltinIcon(3), getBuiltinIcon(2));
    EXPECT_EQ(getBuiltinIcon(9), nullptr);
    EXPECT_NE(getBuiltinIconExtra(0), nullptr);
    EXPECT_EQ(getBuiltinIconExtra(0x80), getBuiltinIconExtra(0));
    EXPECT_EQ(getBuiltinIconExtra(1), nullptr);
}

}  // namespace
