// The density profiles of the air maps and the mirrored profile picture.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/channel.h"
#include "paint/grademap.h"
#include "paint/penparam.h"
#include "ui/colorconversions.h"
#include "ui/paintpreview.h"

namespace {

TEST(PaintPreviewTest, ProfileValues) {
    struct Case {
        TPaintAirMap map;
        float x;
        float expected;
    };
    const Case cases[] = {
        {pamLinear, 0.0f, 1.0f},   {pamLinear, 0.25f, 0.75f}, {pamLinear, 1.0f, 0.0f},
        {pamRoundTop, 0.0f, 1.0f}, {pamRoundTop, 0.5f, 0.5f}, {pamRoundTop, 1.0f, 0.0f},
        {pamGamma, 0.0f, 1.0f},    {pamGamma, 0.7f, 0.5f},    {pamGamma, 1.0f, 0.0f},
        {pamCircle, 0.0f, 1.0f},   {pamCircle, 0.6f, 0.8f},   {pamCircle, 1.0f, 0.0f},
        {pamSquare, 0.5f, 0.75f},  {pamSquare, 1.0f, 0.0f},   {pamPinTop, 0.0f, 1.0f},
        {pamPinTop, 0.4f, 0.2f},   {pamPinTop, 1.0f, 0.0f},   {pamFlat, 0.9f, 1.0f},
        {pamNo, 0.3f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.map)) + " at " + std::to_string(c.x));
        EXPECT_NEAR(paintAirMapProc(c.map)(c.x), c.expected, 1e-5f);
    }
}

TEST(PaintPreviewTest, FlatAndAddShapeTheShownValue) {
    const TMapProc linear = paintAirMapProc(pamLinear);
    // Flat 0.5: everything up to x = 0.5 at full density, then (x - 0.5) / 0.5 along the curve.
    EXPECT_EQ(calcAirMapValue(linear, 0.3f, 0.5f, 0.0f), 1.0f);
    EXPECT_EQ(calcAirMapValue(linear, 0.5f, 0.5f, 0.0f), 1.0f);
    EXPECT_NEAR(calcAirMapValue(linear, 0.75f, 0.5f, 0.0f), 0.5f, 1e-6f);
    // Add 0.2: the rim shows 0.2.
    EXPECT_NEAR(calcAirMapValue(linear, 1.0f, 0.0f, 0.2f), 0.2f, 1e-6f);
}

TEST(PaintPreviewTest, ProfilePictureOfTheLinearMap) {
    struct Case {
        int32_t w, h;
        // The grey of each pixel, rows from the top.
        std::vector<uint8_t> grey;
    };
    // Black over white, mixByte(255, 0, k) = 255 - int(255 k).
    // 1 x 1: sub-columns at x = 1, 0.5, 0, 1 hold 0, 2, 4, 0 cells: 6/16 -> 160.
    // 2 x 1: x = 1, .75, .5, .25, 0, .5, .75, 1 hold 0, 1, 2, 3, 4, 2, 1, 0 cells:
    //        6/16 -> 160 and 7/16 -> 144.
    // 1 x 2: 0, 4, 8, 0 cells of 8: the bottom row 8/16 -> 128, the top row 4/16 -> 192.
    const Case cases[] = {
        {1, 1, {160}},
        {2, 1, {160, 144}},
        {1, 2, {192, 128}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        TMemoryGraphic g(c.w + 2, c.h + 2, TColor32{255, 255, 255, 0});
        ASSERT_TRUE(drawAirMapProfile(g, TRect{1, 1, 1 + c.w, 1 + c.h}, pamLinear, cBlack32, 0, 0));
        for (int32_t y = 0; y < c.h; ++y) {
            for (int32_t x = 0; x < c.w; ++x) {
                const TColor32 p = g.GetPixel(1 + x, 1 + y);
                const uint8_t e = c.grey[size_t(y * c.w + x)];
                EXPECT_EQ(p.B, e);
                EXPECT_EQ(p.G, e);
                EXPECT_EQ(p.R, e);
                EXPECT_EQ(p.A, 255);
            }
        }
        // The border around the rectangle is untouched.
        EXPECT_EQ(g.GetPixel(0, 0).word(), 0x00FFFFFFu);
        EXPECT_EQ(g.GetPixel(c.w + 1, c.h + 1).word(), 0x00FFFFFFu);
    }
}

TEST(PaintPreviewTest, FullDensityCoversTheWholeRectangle) {
    // A flat map, or Add 1, shows 1 everywhere: every cell set, the colour itself.
    const TPaintAirMap maps[] = {pamFlat, pamLinear};
    const float adds[] = {0.0f, 1.0f};
    for (int32_t k = 0; k < 2; ++k) {
        TMemoryGraphic g(3, 2, TColor32{255, 255, 255, 0});
        ASSERT_TRUE(drawAirMapProfile(g, TRect{0, 0, 3, 2}, maps[k], cRed32, adds[k], 0));
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(g.GetPixel(x, y).word(), 0xFFFF0000u);
    }
}

TEST(PaintPreviewTest, RectangleOutsideOrEmptyDrawsNothing) {
    const TRect rects[] = {
        {-1, 0, 2, 2}, {0, -1, 2, 2}, {0, 0, 5, 2}, {0, 0, 2, 5}, {1, 1, 1, 3}, {2, 2, 1, 3},
    };
    for (const TRect& r : rects) {
        TMemoryGraphic g(4, 4, TColor32{255, 255, 255, 0});
        EXPECT_FALSE(drawAirMapProfile(g, r, pamLinear, cBlack32, 0, 0));
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(g.GetPixel(x, y).word(), 0x00FFFFFFu);
    }
    TMemoryGraphic empty;
    EXPECT_FALSE(drawAirMapProfile(empty, TRect{0, 0, 1, 1}, pamLinear, cBlack32, 0, 0));
}

TEST(PaintPreviewTest, InitAndFreeShapeImageParam) {
    TShapeImageParam p;
    p.Radius = 7;
    p.Rotation = 30;
    p.AirMap = pamPinTop;
    p.Digitize = true;
    initShapeImageParam(p);
    EXPECT_EQ(p.Radius, 1.0f);
    EXPECT_EQ(p.MinRadius, 1.0f);
    EXPECT_EQ(p.Aspect, 1.0f);
    EXPECT_EQ(p.ShapeImageScale, 1.0f);
    EXPECT_EQ(p.Rotation, 0.0f);
    EXPECT_EQ(p.AirMap, pamLinear);
    EXPECT_FALSE(p.Digitize);
    EXPECT_FALSE(p.UseShapeImage);
    EXPECT_EQ(p.ShapeImage, nullptr);
    p.ownImage.assign(6, 255);
    p.ShapeImage = p.ownImage.data();
    p.ShapeImageSize = sSize{3, 2};
    p.ShapeImageScale = 2;
    p.UseShapeImage = true;
    freeShapeImageParam(p);
    EXPECT_FALSE(p.UseShapeImage);
    EXPECT_EQ(p.ShapeImage, nullptr);
    EXPECT_TRUE(p.ownImage.empty());
    EXPECT_EQ(p.ShapeImageSize.x, 0);
    EXPECT_EQ(p.ShapeImageSize.y, 0);
    EXPECT_EQ(p.ShapeImageScale, 1.0f);
}

TEST(PaintPreviewTest, FromAPenTipPreset) {
    SGradeMapParam map;
    map.mapType = GMAP_ROUNDTOP;
    map.flatRate = 250;
    map.addRate = 100;
    SPenParam pen;
    penParamInit(pen, 5);
    pen.radiusMin = 300;
    pen.flatRate = 500;
    pen.degree = 900;
    SPenAttr attr;
    attr.antiOff = 1;
    CPenShapeObj tip(&map, &pen, &attr);
    TShapeImageParam p;
    initShapeImageParam(p);
    ASSERT_TRUE(shapeObjToShapeImageParam(&tip, p));
    EXPECT_FLOAT_EQ(p.Radius, 5.0f);
    EXPECT_FLOAT_EQ(p.MinRadius, 0.3f);
    EXPECT_FLOAT_EQ(p.Aspect, 0.5f);
    EXPECT_FLOAT_EQ(p.Rotation, 90.0f);
    EXPECT_EQ(p.AirMap, pamRoundTop);
    EXPECT_FLOAT_EQ(p.Flat, 0.25f);
    EXPECT_FLOAT_EQ(p.Add, 0.1f);
    EXPECT_TRUE(p.Digitize);
    EXPECT_FALSE(p.UseShapeImage);
    EXPECT_EQ(p.ShapeImageSize.x, 0);
    EXPECT_EQ(p.ShapeImageScale, 1.0f);
    // An image tip: each byte becomes 255 minus it, rows from the top.
    TChannel ch(2, 2);
    *ch.seek(0, 0) = 0;
    *ch.seek(1, 0) = 200;
    *ch.seek(0, 1) = 255;
    *ch.seek(1, 1) = 5;
    CPenShapeObj imageTip;
    ASSERT_TRUE(imageTip.setImage(ch, true));
    ASSERT_TRUE(shapeObjToShapeImageParam(&imageTip, p));
    EXPECT_TRUE(p.UseShapeImage);
    ASSERT_EQ(p.ShapeImageSize.x, 2);
    ASSERT_EQ(p.ShapeImageSize.y, 2);
    ASSERT_NE(p.ShapeImage, nullptr);
    EXPECT_EQ(p.ShapeImage[0], 255);
    EXPECT_EQ(p.ShapeImage[1], 55);
    EXPECT_EQ(p.ShapeImage[2], 0);
    EXPECT_EQ(p.ShapeImage[3], 250);
    // The zoom keeps the 2-pixel side at least 4 pixels: 200, a scale of 2.
    EXPECT_EQ(p.ShapeImageScale, 2.0f);
    // A null tip changes nothing.
    ASSERT_TRUE(shapeObjToShapeImageParam(nullptr, p));
    EXPECT_TRUE(p.UseShapeImage);
}

TEST(PaintPreviewTest, StandardTipTurnsWithItsRotation) {
    // Radius 8, aspect 0.5 on 21 x 21: centre (10, 10), long axis 8 and short axis 4.  Six
    // pixels out along the long axis lie well inside (coverage above 1, the heavy colour
    // itself); six out along the short one lie outside (untouched background).
    struct Case {
        float rotation;
        TPoint inside, outside;
    };
    const Case cases[] = {
        {0, {4, 10}, {10, 4}},
        {90, {10, 4}, {4, 10}},
    };
    const TColor32 heavy{10, 20, 30, 255};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        TShapeImageParam p;
        initShapeImageParam(p);
        p.Radius = 8;
        p.Aspect = 0.5f;
        p.Rotation = c.rotation;
        TMemoryGraphic g(21, 21, cWhiteClear32);
        ASSERT_TRUE(drawPenShapePreview(g, p, heavy, 1.0f, false, cWhite32));
        EXPECT_EQ(g.GetPixel(c.inside.X, c.inside.Y).word(), heavy.word());
        EXPECT_EQ(g.GetPixel(10, 10).word(), heavy.word());
        EXPECT_EQ(g.GetPixel(c.outside.X, c.outside.Y).word(), cWhiteClear32.word());
        EXPECT_EQ(g.GetPixel(0, 0).word(), cWhiteClear32.word());
    }
}

TEST(PaintPreviewTest, DigitizedImageTipStampsItsInk) {
    // A 2 x 2 tip all ink at scale 1 on 4 x 4: the preview's pixel x samples the source
    // [x - 1, x), so columns and rows 1 and 2 take the ink and the border misses the image.
    const uint8_t ink[4] = {255, 255, 255, 255};
    TShapeImageParam p;
    initShapeImageParam(p);
    p.UseShapeImage = true;
    p.ShapeImage = ink;
    p.ShapeImageSize = sSize{2, 2};
    p.Digitize = true;
    const TColor32 heavy{1, 2, 3, 255};
    TMemoryGraphic g(4, 4, cWhiteClear32);
    ASSERT_TRUE(drawPenShapePreview(g, p, heavy, 1.0f, false, cWhite32));
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 4; ++x) {
            const bool in = x >= 1 && x <= 2 && y >= 1 && y <= 2;
            EXPECT_EQ(g.GetPixel(x, y).word(), in ? heavy.word() : cWhiteClear32.word())
                << x << "," << y;
        }
    }
}

}  // namespace
