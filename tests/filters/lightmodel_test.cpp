// The light models: the light each kind adds at a pixel, worked by hand from the models' rules,
// the previews' point-light rule, the ambient term, and the records that make no model.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include "filters/fltobj.h"
#include "filters/lightmodel.h"
#include "lightfixture.h"

namespace {

// A light over an area of 64 x 32 (longer side M = 64) at its centre (32, 16): colour R 200,
// G 100, B 50 at power 100.
SFltLight light(int32_t kind, int32_t range, int32_t posz, int32_t wide) {
    return makeLight(kind, sBGRA{50, 100, 200, 255}, 100, 0.5f, 0.5f, posz, range, wide);
}

struct LitCase {
    const char* what;
    SFltLight light;
    int32_t x, y;
    bool lit;
    int32_t r, g, b;
};

TEST(LightModel, LightAtAPixelOfEachKind) {
    // Point, range 25: FRange = 100 / (64 x 25) = 1/16, so s = d / 16.
    //  (32, 16): d = 0, the full colour.  (40, 16): s = 0.5, cos^2(pi / 4) = 0.5.
    //  (48, 16): s = 1, no light.
    // Point, range 50, posz 25: FRange = 1/32, FZ = 16.  (44, 16): d = sqrt(144 + 256) = 20,
    //  s = 0.625, cos^2(5 pi / 16) = 0.30866: 61.73, 30.87, 15.43.
    // Warm and spot, range 50, posz 25, straight down (theta = phi = 0):
    //  wide 180: FWide = 1 / (1 - cos 90 deg) = 1.
    //   (32, 16): d = 16, s = 0.5; the light lies on the axis, c = (-16 / 16 + 1) x 1 = 0:
    //    warm cos(pi / 4) x 1 = 0.70711: 141.42, 70.71, 35.36; spot g = 1, the same.
    //   (44, 16): s = 0.625, c = (-16 / 20 + 1) = 0.2: warm cos(5 pi / 16) x 0.96^1.2
    //    = 0.55557 x 0.95219 = 0.52901: 105.80, 52.90, 26.45; spot g = 1 - 0.2 x 2/9
    //    = 0.95556, 0.53088: 106.18, 53.09, 26.54.
    //  wide 90: FWide = 1 / (1 - cos 45 deg) = 3.41421.  (44, 16): c = 0.68284, lit;
    //   (56, 16): d = sqrt(576 + 256) = 28.84, s = 0.90, c = (1 - 16 / 28.84) x 3.414 = 1.52,
    //   outside the cone.
    //  wide 3: FWide = 1 / (1 - cos 1.5 deg) = 2918.2.  (33, 16): c = (1 - 16 / 16.031) x 2918
    //   = 5.7, outside; (32, 16) on the axis, lit.
    const LitCase cases[] = {
        {"point on the pixel", light(flkPoint, 25, 0, 0), 32, 16, true, 200, 100, 50},
        {"point half way", light(flkPoint, 25, 0, 0), 40, 16, true, 100, 50, 25},
        {"point at its reach", light(flkPoint, 25, 0, 0), 48, 16, false, 0, 0, 0},
        {"point far", light(flkPoint, 25, 0, 0), 0, 0, false, 0, 0, 0},
        {"point above", light(flkPoint, 50, 25, 0), 44, 16, true, 61, 30, 15},
        {"warm on the axis", light(flkWarm, 50, 25, 180), 32, 16, true, 141, 70, 35},
        {"warm aside", light(flkWarm, 50, 25, 180), 44, 16, true, 105, 52, 26},
        {"spot on the axis", light(flkSpot, 50, 25, 180), 32, 16, true, 141, 70, 35},
        {"spot aside", light(flkSpot, 50, 25, 180), 44, 16, true, 106, 53, 26},
        {"warm beyond the cone", light(flkWarm, 50, 25, 90), 56, 16, false, 0, 0, 0},
        {"spot beyond the cone", light(flkSpot, 50, 25, 90), 56, 16, false, 0, 0, 0},
        {"narrow cone aside", light(flkWarm, 50, 25, 3), 33, 16, false, 0, 0, 0},
        {"narrow cone on the axis", light(flkWarm, 50, 25, 3), 32, 16, true, 141, 70, 35},
        // The directed light on the pixel at height 0 gives nothing.
        {"warm on the pixel", light(flkWarm, 50, 0, 180), 32, 16, false, 0, 0, 0},
    };
    for (const LitCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<TLight4> m = createLight4(c.light, 64, 32);
        ASSERT_NE(m, nullptr);
        int32_t r = -1, g = -1, b = -1;
        EXPECT_EQ(m->CalcPixel(r, g, b, c.x, c.y), c.lit);
        EXPECT_EQ(r, c.r);
        EXPECT_EQ(g, c.g);
        EXPECT_EQ(b, c.b);
    }
}

TEST(LightModel, SetParamPlacesAndScalesTheLight) {
    // 64 x 32 at power 150: the colour x 1.5; FRange = 100 / (64 x 50); FZ = 64 x 25 / 100.
    SFltLight l = light(flkSpot, 50, 25, 180);
    l.power = 150;
    l.posx = 0.25f;
    l.posy = 1.5f;
    l.theta = float(std::acos(-1.0) / 2);  // a quarter turn
    l.phi = float(std::acos(-1.0) / 6);    // 30 degrees
    const std::unique_ptr<TLight4> m = createLight4(l, 64, 32);
    ASSERT_NE(m, nullptr);
    EXPECT_FLOAT_EQ(m->FR, 300);
    EXPECT_FLOAT_EQ(m->FG, 150);
    EXPECT_FLOAT_EQ(m->FB, 75);
    EXPECT_FLOAT_EQ(m->FRange, 1.0f / 32);
    EXPECT_FLOAT_EQ(m->FX, 16);
    EXPECT_FLOAT_EQ(m->FY, 48);
    EXPECT_FLOAT_EQ(m->FZ, 16);
    // Direction (cos theta sin phi, sin theta sin phi, -cos phi) = (0, 0.5, -0.86603).
    const auto* d = dynamic_cast<const TDirLight4*>(m.get());
    ASSERT_NE(d, nullptr);
    EXPECT_NEAR(d->FU, 0, 1e-7);
    EXPECT_NEAR(d->FV, 0.5, 1e-7);
    EXPECT_NEAR(d->FW, -0.8660254, 1e-7);
    EXPECT_FLOAT_EQ(d->FWide, 1);
    // The full colour above 255 is handed on as it is: a point light of power 150 on its pixel.
    SFltLight pl = light(flkPoint, 25, 0, 0);
    pl.power = 150;
    int32_t r = 0, g = 0, b = 0;
    EXPECT_TRUE(createLight4(pl, 64, 32)->CalcPixel(r, g, b, 32, 16));
    EXPECT_EQ(r, 300);
    EXPECT_EQ(g, 150);
    EXPECT_EQ(b, 75);
}

TEST(LightModel, PreviewsUseThePointRuleForEveryKind) {
    // Warm light at posz 25, range 50, under its own position (32, 16): d = 16, s = 0.5; the
    // point rule gives cos^2(pi / 4) = 0.5 of the colour, the warm light's own rule 0.70711.
    const std::unique_ptr<TLight4> m = createLight4(light(flkWarm, 50, 25, 180), 64, 32);
    int32_t r = 0, g = 0, b = 0;
    EXPECT_TRUE(m->CalcPixelPreview(r, g, b, 32, 16));
    EXPECT_EQ(r, 100);
    EXPECT_EQ(g, 50);
    EXPECT_EQ(b, 25);
    EXPECT_TRUE(m->CalcPixel(r, g, b, 32, 16));
    EXPECT_EQ(r, 141);
}

TEST(LightModel, FallOffAndConeShares) {
    TLight4 point;
    TWarmLight warm;
    TSpotLight spot;
    EXPECT_FLOAT_EQ(point.Falloff(0), 1);
    EXPECT_FLOAT_EQ(point.Falloff(0.5f), 0.5f);
    EXPECT_NEAR(point.Falloff(1), 0, 1e-7);
    // At distance 0 the share is the cone's alone.
    EXPECT_FLOAT_EQ(warm.Filter(0, 0), 1);
    EXPECT_NEAR(warm.Filter(0, 0.5f), 0.708066, 1e-5);  // 0.75^1.2
    EXPECT_NEAR(warm.Filter(0.5f, 0), 0.7071068, 1e-6);
    // The spot's g: 1 - x 2/9 below 0.9, 11.6 - 12 x below 0.95, 4 - 4 x above; continuous at
    // 0.9 (0.8) and at 0.95 (0.2), 0 at 1.
    EXPECT_NEAR(spot.Filter(0, 0.5f), 0.8888889, 1e-6);
    EXPECT_NEAR(spot.Filter(0, 0.9f), 0.8, 1e-6);
    EXPECT_NEAR(spot.Filter(0, std::nextafter(0.9f, 1.0f)), 0.8, 1e-5);
    EXPECT_NEAR(spot.Filter(0, 0.925f), 0.5, 1e-5);
    EXPECT_NEAR(spot.Filter(0, 0.95f), 0.2, 1e-5);
    EXPECT_NEAR(spot.Filter(0, std::nextafter(0.95f, 1.0f)), 0.2, 1e-5);
    EXPECT_NEAR(spot.Filter(0, 0.975f), 0.1, 1e-5);
    EXPECT_NEAR(spot.Filter(0, 1), 0, 1e-7);
}

TEST(LightModel, RecordsThatMakeNoModel) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        SFltLight light;
        int32_t w, h;
        bool made;
    };
    SFltLight kind3 = light(3, 25, 0, 0), kindNeg = light(-1, 25, 0, 0);
    SFltLight posNan = light(flkPoint, 25, 0, 0), thetaInf = light(flkSpot, 25, 0, 90);
    posNan.posx = nan;
    thetaInf.theta = inf;
    SFltLight phiNan = light(flkWarm, 25, 0, 90);
    phiNan.phi = nan;
    const Case cases[] = {
        {"kind 3", kind3, 64, 32, false},
        {"kind -1", kindNeg, 64, 32, false},
        {"point range 0", light(flkPoint, 0, 0, 0), 64, 32, false},
        {"spot range 0", light(flkSpot, 0, 0, 90), 64, 32, false},
        {"warm wide 0", light(flkWarm, 25, 0, 0), 64, 32, false},
        {"spot wide 0", light(flkSpot, 25, 0, 0), 64, 32, false},
        {"spot wide 720", light(flkSpot, 25, 0, 720), 64, 32, false},
        {"position not a number", posNan, 64, 32, false},
        {"heading infinite", thetaInf, 64, 32, false},
        {"tilt not a number", phiNan, 64, 32, false},
        {"no width", light(flkPoint, 25, 0, 0), 0, 32, false},
        {"no height", light(flkPoint, 25, 0, 0), 64, 0, false},
        // A point light has no cone: wide 0 is its own value.
        {"point wide 0", light(flkPoint, 25, 0, 0), 64, 32, true},
        {"negative range", light(flkPoint, -25, 0, 0), 64, 32, true},
        {"wide 360", light(flkWarm, 25, 0, 360), 64, 32, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(createLight4(c.light, c.w, c.h) != nullptr, c.made);
        if (c.w > 0 && c.h > 0) {
            EXPECT_EQ(usableFltLight(c.light), c.made);
        }
    }
}

TEST(LightModel, AmbientTermAndLitPixel) {
    struct Case {
        sBGRA colour;
        int32_t level;
        int64_t b, g, r;
    };
    const Case cases[] = {
        {{255, 255, 255, 255}, 100, 0, 0, 0},
        {{0, 0, 0, 255}, 100, -255, -255, -255},
        {{255, 255, 255, 255}, 0, -255, -255, -255},
        // 100 x 50 / 100 - 255, 50 x 50 / 100 - 255, 10 x 50 / 100 - 255.
        {{100, 50, 10, 255}, 50, -205, -230, -250},
        // Integer division toward zero: 3 x -50 / 100 = -1, 1 x -50 / 100 = 0.
        {{3, 1, 255, 255}, -50, -256, -255, -382},
    };
    for (const Case& c : cases) {
        const SLightAmbient a = lightAmbient(c.colour, c.level);
        EXPECT_EQ(a.B, c.b);
        EXPECT_EQ(a.G, c.g);
        EXPECT_EQ(a.R, c.r);
    }
    // Source (B 48, G 32, R 16, A 128) under the point light of range 25 at (40, 16), which adds
    // R 100, G 50, B 25: with ambient (100, 50, 10) at level 50: B 48 + 25 - 205 -> 0,
    // G 32 + 50 - 230 -> 0, R 16 + 100 - 250 -> 0; at level 100 white: B 73, G 82, R 116; power
    // 400 adds R 400, G 200, B 100: B 148, G 232, R 416 -> 255.
    SFltLight l = light(flkPoint, 25, 0, 0);
    const std::unique_ptr<TLight4> m = createLight4(l, 64, 32);
    const sBGRA src{48, 32, 16, 128};
    EXPECT_EQ(litPixel(*m, lightAmbient({100, 50, 10, 255}, 50), src, 40, 16).word(), 0x80000000u);
    EXPECT_EQ(litPixel(*m, lightAmbient({255, 255, 255, 255}, 100), src, 40, 16).word(),
              0x80745249u);
    l.power = 400;
    const std::unique_ptr<TLight4> strong = createLight4(l, 64, 32);
    EXPECT_EQ(litPixel(*strong, lightAmbient({255, 255, 255, 255}, 100), src, 40, 16).word(),
              0x80FFE894u);
    // Where the light does not reach only the ambient term counts: 48 - 205 etc. -> 0; white at
    // 100 leaves the pixel.
    EXPECT_EQ(litPixel(*m, lightAmbient({255, 255, 255, 255}, 100), src, 0, 0).word(), 0x80102030u);
}

}  // namespace
