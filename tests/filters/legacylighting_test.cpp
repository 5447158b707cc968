// The older lighting renderer: its lights set from the record, ambient light alone, one light
// of each kind on a tiny layer worked by hand, the rule that a light which does not reach a
// pixel ends the sum there, the mask and its offset, refused calls, the light count against
// the array, and the same bytes on any thread count.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "document/image/blockvmtc.h"
#include "document/layers/layerdata.h"
#include "document/masks/maskdata.h"
#include "filters/fltobj.h"
#include "filters/legacylighting.h"
#include "foundation/parallel.h"
#include "lightfixture.h"

namespace {

constexpr uint32_t kGrey = 0x80404040u;  // R, G, B 64, alpha 128
constexpr uint32_t kWhite = 0x00FFFFFFu;

sBGRA colourOf(uint32_t w) {
    return sBGRA::fromWord(w);
}

// A light of kind at (posx, posy) of the image, height posz, of colour R 254, G 0, B 100 at
// power 100: m_r 255, m_g 128, m_b 178.
SFltLight light(int32_t kind, float posx, float posy, int32_t posz, int32_t range, int32_t wide) {
    return makeLight(kind, sBGRA{100, 0, 254, 255}, 100, posx, posy, posz, range, wide);
}

// A layer of w x h filled with one colour, and its copy as the source.
struct LitLayer {
    LitLayer(int32_t w, int32_t h, uint32_t col) : ld(0, false) {
        EXPECT_TRUE(ld.createLayer(w, h, LM_STD));
        ld.imageTC->PixelFill(col);
    }
    bool run(int32_t bright, uint32_t ambient, const std::vector<SFltLight>& lights,
             int32_t count) {
        const CBlockVMTC source(*ld.imageTC);
        return legacyLighting(source, ld, &mask, bright, colourOf(ambient), count, lights.data());
    }
    bool run(int32_t bright, uint32_t ambient, const std::vector<SFltLight>& lights) {
        return run(bright, ambient, lights, int32_t(lights.size()));
    }
    // The pixels row by row.
    std::vector<uint32_t> pixels() const {
        std::vector<uint32_t> v;
        for (int32_t y = 0; y < ld.imageTC->height(); ++y)
            for (int32_t x = 0; x < ld.imageTC->width(); ++x)
                v.push_back(ld.imageTC->getColor(x, y));
        return v;
    }
    CLayerData ld;
    CMaskData mask{0};
};

TEST(LegacyLighting, SetParamAndAmbient) {
    // 8 x 4 (M = 8), power 50: (254 / 2 + 128) x 0.5 = 127.5, (0 + 128) x 0.5 = 64,
    // (100 / 2 + 128) x 0.5 = 89; reach 8 x 50 / 100 = 4; cone limit 1 - 30 / 100 = 0.7;
    // position (8 x 0.5, 4 x 0.25, 8 x 50 / 100) = (4, 1, 4).
    SFltLight l = light(flkWarm, 0.5f, 0.25f, 50, 50, 30);
    l.power = 50;
    const double halfTurn = std::acos(-1.0);
    struct Dir {
        int32_t kind;
        double theta, phi;
        float x, y, z;
    };
    const Dir dirs[] = {
        {flkPoint, 1.0, 1.0, 0, 0, -1},  // a point light keeps (0, 0, -1)
        {flkWarm, 0, 0, 0, 0, -1},
        {flkSpot, 0, halfTurn / 2, 1, 0, 0},
        // A negative tilt turns by theta - pi: (|sin phi| cos theta, |sin phi| sin theta, ...).
        {flkWarm, 0, -halfTurn / 2, 1, 0, 0},
        {flkSpot, halfTurn / 2, -halfTurn / 6, 0, 0.5f, -0.8660254f},
    };
    for (const Dir& d : dirs) {
        l.kind = d.kind;
        l.theta = float(d.theta);
        l.phi = float(d.phi);
        TLight t;
        t.setParam(l, 8, 4);
        EXPECT_EQ(t.m_kind, d.kind);
        EXPECT_DOUBLE_EQ(t.m_r, 127.5);
        EXPECT_DOUBLE_EQ(t.m_g, 64);
        EXPECT_DOUBLE_EQ(t.m_b, 89);
        EXPECT_DOUBLE_EQ(t.m_range, 4);
        EXPECT_DOUBLE_EQ(t.m_wide, 0.7);
        EXPECT_FLOAT_EQ(t.m_pos.x, 4);
        EXPECT_FLOAT_EQ(t.m_pos.y, 1);
        EXPECT_FLOAT_EQ(t.m_pos.z, 4);
        EXPECT_NEAR(t.m_dir.x, d.x, 1e-6) << d.kind << " " << d.phi;
        EXPECT_NEAR(t.m_dir.y, d.y, 1e-6) << d.kind << " " << d.phi;
        EXPECT_NEAR(t.m_dir.z, d.z, 1e-6) << d.kind << " " << d.phi;
    }
    // The kind is its low byte.
    l.kind = 0x102;
    TLight t;
    t.setParam(l, 8, 4);
    EXPECT_EQ(t.m_kind, flkSpot);

    // 50 x 200 / 100 - 255 and so on.
    TLighting lighting;
    lighting.SetAmb(sBGRA{200, 100, 0, 255}, 50);
    EXPECT_DOUBLE_EQ(lighting.m_ambB, -155);
    EXPECT_DOUBLE_EQ(lighting.m_ambG, -205);
    EXPECT_DOUBLE_EQ(lighting.m_ambR, -255);
}

TEST(LegacyLighting, AmbientAloneOnATinyLayer) {
    struct Case {
        const char* what;
        uint32_t source;
        int32_t bright;
        uint32_t ambient;
        uint32_t want;
    };
    const Case cases[] = {
        {"white at 100 leaves the layer", kGrey, 100, kWhite, kGrey},
        {"brightness 0 makes black", kGrey, 0, kWhite, 0x80000000u},
        {"black ambient makes black", kGrey, 100, 0xFF000000u, 0x80000000u},
        // B 230 - 155, G 240 - 205, R 250 - 255 -> 0.
        {"by channel", 0x80FAF0E6u, 50, 0x000064C8u, 0x8000234Bu},
        // 200 x 128 / 100 - 255 = 1.
        {"above 100", kGrey, 200, 0x00808080u, 0x80414141u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LitLayer l(4, 2, c.source);
        const std::vector<SFltLight> none(1);
        ASSERT_TRUE(l.run(c.bright, c.ambient, none, 0));
        EXPECT_EQ(l.pixels(), std::vector<uint32_t>(8, c.want));
    }
}

TEST(LegacyLighting, OneLightOfEachKind) {
    // 4 x 2, M = 4; the source grey 64 and alpha 128, white ambient at 100 (no offset).
    // Point at (0, 0, 0), range 50: reach 2.  d = 0: + (255, 128, 178) -> (255, 192, 242);
    // d = 1: cos^2(pi / 4) = 0.5 -> (191.5, 128, 153); d = sqrt 2: cos^2(0.7071 x pi / 2)
    // = 0.19715 -> (114.27, 89.24, 99.09); d >= 2 nothing.
    const uint32_t full = 0x80FFC0F2u, near = 0x80BF8099u, diag = 0x80725963u;
    // Warm and spot at height 4 x 100 / 100 = 4 over (0, 0), reach 8, cone limit 0.5, pointing
    // down.  Below the light: u = (0, 0, 1), c = -1, t = 0, w = 1, f = cos(4 / 8 x pi / 2)
    // = 0.70711 -> (244.31, 154.51, 189.87) for both.  At (1, 0) and (0, 1): d = sqrt 17,
    // c = -4 / sqrt 17 = -0.97014, t = (1 - 0.97014) / 0.5 = 0.05971, f = cos(sqrt 17 / 8 x
    // pi / 2) = 0.68981; warm w = (1 - t^2)^1.2 = 0.99572 -> (239.15, 151.92, 186.26); spot
    // w = 1 - t / 0.9 x 0.2 = 0.98673 -> (237.57, 151.12, 185.16).
    const uint32_t below = 0x80F49ABDu, warmSide = 0x80EF97BAu, spotSide = 0x80ED97B9u;
    struct Case {
        const char* what;
        SFltLight light;
        std::vector<uint32_t> want;
    };
    const Case cases[] = {
        {"point",
         light(flkPoint, 0, 0, 0, 50, 0),
         {full, near, kGrey, kGrey, near, diag, kGrey, kGrey}},
        // Range 0: nothing but the pixel the light sits on, which takes the full colour.
        {"point of range 0",
         light(flkPoint, 0, 0, 0, 0, 0),
         {full, kGrey, kGrey, kGrey, kGrey, kGrey, kGrey, kGrey}},
        {"warm", light(flkWarm, 0, 0, 100, 200, 50), {below, warmSide}},
        {"spot", light(flkSpot, 0, 0, 100, 200, 50), {below, spotSide}},
        // Cone limit 1: nothing anywhere; range 0: no pixel within reach.
        {"warm of wide 0", light(flkWarm, 0, 0, 100, 200, 0), std::vector<uint32_t>(8, kGrey)},
        {"spot of wide 0", light(flkSpot, 0, 0, 100, 200, 0), std::vector<uint32_t>(8, kGrey)},
        {"spot of range 0", light(flkSpot, 0, 0, 100, 0, 50), std::vector<uint32_t>(8, kGrey)},
        {"another kind", light(5, 0, 0, 0, 50, 0), std::vector<uint32_t>(8, kGrey)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LitLayer l(4, 2, kGrey);
        ASSERT_TRUE(l.run(100, kWhite, {c.light}));
        const std::vector<uint32_t> got = l.pixels();
        for (size_t i = 0; i < c.want.size(); ++i) EXPECT_EQ(got[i], c.want[i]) << i;
    }
    // The side pixels below the directed lights are alike.
    LitLayer l(4, 2, kGrey);
    ASSERT_TRUE(l.run(100, kWhite, {light(flkWarm, 0, 0, 100, 200, 50)}));
    EXPECT_EQ(l.pixels()[4], warmSide);
}

TEST(LegacyLighting, ALightThatDoesNotReachEndsTheSum) {
    // A: point at (0, 0), reach 4 x 25 / 100 = 1; B: point at (4, 2), reach 8.  B alone lights
    // (3, 1): d = sqrt 2, cos^2(sqrt 2 / 8 x pi / 2) = 0.92486 -> (299.8, 182.4, 228.6).  After
    // A only (0, 0) is lit (by A, whose d = 0 ends the sum as well).
    const SFltLight a = light(flkPoint, 0, 0, 0, 25, 0);
    const SFltLight b = light(flkPoint, 1, 1, 0, 200, 0);
    LitLayer alone(4, 2, kGrey);
    ASSERT_TRUE(alone.run(100, kWhite, {b}));
    EXPECT_EQ(alone.pixels()[7], 0x80FFB6E4u);
    LitLayer both(4, 2, kGrey);
    ASSERT_TRUE(both.run(100, kWhite, {a, b}));
    std::vector<uint32_t> want(8, kGrey);
    want[0] = 0x80FFC0F2u;
    EXPECT_EQ(both.pixels(), want);
}

TEST(LegacyLighting, MaskAmountAndOffset) {
    // The mask image 4 x 2 lies one pixel to the right of the layer's: layer pixel x reads mask
    // pixel x + 1, and column 3 reads outside the mask image (amount 0).  Mask row 0: 0, 255, 0,
    // 128; row 1: 255 from column 1.  Brightness 0 makes black: 128 gives
    // (64 x (8388735 - 128 x 32897)) >> 23 = 31.
    struct Case {
        TPoint layerPos, maskPos;
    };
    const Case cases[] = {{{0, 0}, {1, 0}}, {{2, 3}, {3, 3}}};
    for (const Case& c : cases) {
        LitLayer l(4, 2, kGrey);
        l.ld.viewPos = c.layerPos;
        ASSERT_TRUE(l.mask.createMask(4, 2));
        l.mask.viewPos = c.maskPos;
        l.mask.maskTC->setPixel(1, 0, 255);
        l.mask.maskTC->setPixel(3, 0, 128);
        for (int32_t x = 1; x < 4; ++x) l.mask.maskTC->setPixel(x, 1, 255);
        // Ambient alone: an array with no light in use.
        ASSERT_TRUE(l.run(0, kWhite, std::vector<SFltLight>(1), 0)) << c.layerPos.X;
        const std::vector<uint32_t> want = {0x80000000u, kGrey,       0x801F1F1Fu, kGrey,
                                            0x80000000u, 0x80000000u, 0x80000000u, kGrey};
        EXPECT_EQ(l.pixels(), want) << c.layerPos.X;
    }
}

TEST(LegacyLighting, RefusedCallsLeaveTheLayer) {
    const std::vector<SFltLight> one = {light(flkPoint, 0, 0, 0, 50, 0)};
    {
        LitLayer l(4, 2, kGrey);
        const CBlockVMTC source(*l.ld.imageTC);
        EXPECT_FALSE(legacyLighting(source, l.ld, &l.mask, 0, colourOf(kWhite), 1, nullptr));
        EXPECT_FALSE(legacyLighting(source, l.ld, &l.mask, 0, colourOf(kWhite), 0, nullptr));
        EXPECT_FALSE(legacyLighting(source, l.ld, &l.mask, 0, colourOf(kWhite), -1, one.data()));
        EXPECT_EQ(l.pixels(), std::vector<uint32_t>(8, kGrey));
    }
    {
        // A mask with an image but nothing selected: no filter rectangle.
        LitLayer l(4, 2, kGrey);
        ASSERT_TRUE(l.mask.createMask(4, 2));
        EXPECT_FALSE(l.run(0, kWhite, one));
        EXPECT_EQ(l.pixels(), std::vector<uint32_t>(8, kGrey));
        // Selected pixels wholly beside the layer.
        l.mask.viewPos = {-8, 0};
        l.mask.maskTC->setPixel(0, 0, 255);
        EXPECT_FALSE(l.run(0, kWhite, one));
        EXPECT_EQ(l.pixels(), std::vector<uint32_t>(8, kGrey));
    }
    CLayerData bare(0, false);
    const CBlockVMTC source(4, 2);
    CMaskData mask(0);
    EXPECT_FALSE(legacyLighting(source, bare, &mask, 0, colourOf(kWhite), 1, one.data()));
    TLighting lighting;
    CBlockVMTC dest(4, 2);
    EXPECT_FALSE(lighting.Rendering(nullptr, &dest, &mask, {}, false, {}));
    EXPECT_FALSE(lighting.Rendering(&source, nullptr, &mask, {}, false, {}));
}

TEST(LegacyLighting, AtMostSixteenLightsAreRead) {
    // Sixteen lights of a kind that adds nothing, then a point light over every pixel: the
    // seventeenth is dropped, also when the count claims more lights than the array holds.
    std::vector<SFltLight> lights(16, light(7, 0, 0, 0, 50, 0));
    lights.push_back(light(flkPoint, 0.5f, 0.5f, 0, 500, 0));
    for (int32_t count : {17, 1000, std::numeric_limits<int32_t>::max()}) {
        LitLayer l(4, 2, kGrey);
        ASSERT_TRUE(l.run(100, kWhite, lights, count));
        EXPECT_EQ(l.pixels(), std::vector<uint32_t>(8, kGrey)) << count;
    }
    // The seventeenth alone lights the layer.
    LitLayer l(4, 2, kGrey);
    ASSERT_TRUE(l.run(100, kWhite, {lights.back()}));
    EXPECT_NE(l.pixels(), std::vector<uint32_t>(8, kGrey));
    TLighting lighting;
    for (int32_t i = 0; i < 20; ++i) lighting.AddLight(lights[0], 4, 2);
    EXPECT_EQ(lighting.m_lightnum, 16);
    EXPECT_EQ(lighting.m_LightList.size(), 16u);
    lighting.ClearLight();
    EXPECT_EQ(lighting.m_lightnum, 0);
}

class LegacyLightingThreads : public ::testing::Test {
  protected:
    void TearDown() override { setParallelThreads(0); }
};

TEST_F(LegacyLightingThreads, SameBytesOnAnyThreadCount) {
    constexpr int32_t kW = 517, kH = 389;
    std::vector<SFltLight> lights = {light(flkPoint, 0.3f, 0.4f, 20, 60, 0),
                                     light(flkWarm, 0.6f, 0.5f, 40, 120, 70),
                                     light(flkSpot, 0.2f, 0.8f, 30, 150, 40)};
    lights[1].theta = 0.7f;
    lights[1].phi = 0.5f;
    lights[2].theta = -2.0f;
    lights[2].phi = -0.3f;
    std::vector<uint32_t> one;
    for (int32_t threads : {1, 4, 7, machineThreads()}) {
        setParallelThreads(threads);
        LitLayer l(kW, kH, 0);
        for (int32_t y = 0; y < kH; ++y)
            for (int32_t x = 0; x < kW; ++x)
                l.ld.imageTC->setPixel(x, y, uint32_t(x * 2654435761u) ^ uint32_t(y * 40503u));
        ASSERT_TRUE(l.mask.createMask(kW, kH));
        l.mask.viewPos = {5, -3};
        for (int32_t y = 0; y < kH; ++y)
            for (int32_t x = 0; x < kW; ++x)
                if (y < 100 || y >= 170) l.mask.maskTC->setPixel(x, y, uint8_t(x * 7 + y * 3));
        ASSERT_TRUE(l.run(80, 0x00C08040u, lights));
        if (one.empty())
            one = l.pixels();
        else
            EXPECT_EQ(l.pixels(), one) << threads << " threads";
    }
}

}  // namespace
