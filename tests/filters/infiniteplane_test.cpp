// The perspective plane renderer and the older floor kernel: the limits Initialize sets, the
// grid's plane, u, v and distance worked by hand, the camera placed at a distance, the far
// rows and the fog at the far limit, the writers, the mask, the refusals, a missing texture,
// and the same bytes on any thread count.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

#include "document/image/blockvmtc.h"
#include "document/layers/layerdata.h"
#include "document/masks/maskdata.h"
#include "filters/fltobj.h"
#include "filters/infiniteplane.h"
#include "filters/legacyfloor.h"
#include "foundation/parallel.h"
#include "foundation/pixelword.h"
#include "foundation/tmtc.h"

namespace {

constexpr uint32_t px(uint32_t b, uint32_t g, uint32_t r, uint32_t a) {
    return b | (g << 8) | (r << 16) | (a << 24);
}
constexpr uint32_t kTW = 0x00FFFFFF;
constexpr double kPi = std::numbers::pi;

TEST(InfinitePlane, InitializeSetsTheGridAndTheLimits) {
    struct Case {
        int32_t w, h, maxfar;
        uint32_t near, far;
    };
    const Case cases[] = {
        // near = (30 + 10) div 4 = 10; 100 gives 200 x near.
        {30, 10, 100, 10, 2000},
        // Below 2 counts as 1: trunc(0.01^1.5 x 199 x 10 + 10) = trunc(11.99).
        {30, 10, 0, 10, 11},
        {30, 10, 1, 10, 11},
        // trunc(0.02^1.5 x 1990 + 10) = trunc(15.63).
        {30, 10, 2, 10, 15},
        // trunc(2.55^1.5 x 1990 + 10) = trunc(8113.33).
        {30, 10, 255, 10, 8113},
        {3, 2, 100, 1, 200},
        // near 0 gives a far limit of 0.
        {1, 2, 100, 0, 0},
    };
    for (const Case& c : cases) {
        CInfinitePlane plane;
        ASSERT_TRUE(plane.Initialize(c.w, c.h, c.maxfar));
        EXPECT_EQ(plane.m_bx, c.w + 1);
        EXPECT_EQ(plane.m_by, c.h + 1);
        EXPECT_EQ(plane.m_morphz.size(), size_t(c.w + 1) * size_t(c.h + 1));
        EXPECT_EQ(plane.m_maxnear, c.near) << c.w << " " << c.h << " " << c.maxfar;
        EXPECT_EQ(plane.m_maxfar, c.far) << c.w << " " << c.h << " " << c.maxfar;
    }
    // Sides outside 1..10000 give no grid, also in place of an old one.
    CInfinitePlane plane;
    ASSERT_TRUE(plane.Initialize(4, 4, 50));
    for (const sSize s : {sSize{0, 5}, sSize{5, -1}, sSize{10001, 1}, sSize{1, 10001}}) {
        EXPECT_FALSE(plane.Initialize(s.x, s.y, 100));
        EXPECT_EQ(plane.m_bx, 0);
        EXPECT_TRUE(plane.m_morphu.empty());
    }
}

// A 3 x 3 image: a 4 x 4 grid, xv = i - 2, yv = j - 2; near 1, far 200.  The camera at
// (0, 1, 0), the screen at 2, plane 1 at 4.
TEST(InfinitePlane, GridOfHeadingAndPitch) {
    struct Case {
        double H, P;
        int32_t i, j;
        int32_t tex;
        double u, v, z;
    };
    const double far = 1073741824.0;
    const Case cases[] = {
        // t = yv = 1 > 0: k = (4 - 1) / 1 = 3, u = 3 xv = 3, v = 3 x 2 = 6 (negated on plane 1).
        {0, 0, 3, 3, 1, 3, -6, std::sqrt(45.0)},
        // t = -2: k = (0 - 1) / -2 = 0.5: u = -1, v = 1.
        {0, 0, 0, 0, 0, -1, 1, std::sqrt(2.0)},
        // t = 0, the horizon: (0, -2^30), at the far limit.
        {0, 0, 1, 2, 1, 0, -far, 200},
        // Heading 90 degrees: F = xv, J = -E: u = 3 x -2, v = 3 x 1.
        {kPi / 2, 0, 3, 3, 1, -6, -3, std::sqrt(45.0)},
        // Pitch 90 degrees: t = -2, E = yv: k = 0.5, u = 0.5 xv, v = 0.5 yv; the distance
        // sqrt(0.5) limited to the near limit 1.
        {0, kPi / 2, 3, 3, 0, 0.5, 0.5, 1},
    };
    for (const Case& c : cases) {
        CInfinitePlane plane;
        ASSERT_TRUE(plane.Initialize(3, 3, 100));
        plane.SetCamera(0, 1, 0, c.H, c.P, 0);
        plane.SetHeadingPitch(2, 4, nullptr, nullptr);
        const size_t at = size_t(c.j) * 4 + size_t(c.i);
        EXPECT_EQ(plane.m_texindex[at], c.tex) << c.i << ", " << c.j;
        EXPECT_NEAR(plane.m_morphu[at], c.u, 1e-9) << c.i << ", " << c.j;
        EXPECT_NEAR(plane.m_morphv[at], c.v, 1e-9) << c.i << ", " << c.j;
        EXPECT_NEAR(plane.m_morphz[at], c.z, 1e-9) << c.i << ", " << c.j;
    }
}

// Neither the screen distance nor the height of plane 1 divides: at 0 they give points as well.
TEST(InfinitePlane, ZeroScreenDistanceAndSkyHeight) {
    CInfinitePlane plane;
    ASSERT_TRUE(plane.Initialize(3, 3, 100));
    plane.SetCamera(0, 1, 0, 0, 0, 0);
    // Screen 0: E = 0, so F = 0 and J = xv; point (3, 3): t = 1, k = 3, u = 3, v = 0, z = 3.
    plane.SetHeadingPitch(0, 4, nullptr, nullptr);
    EXPECT_EQ(plane.m_texindex[15], 1);
    EXPECT_NEAR(plane.m_morphu[15], 3, 1e-9);
    EXPECT_NEAR(plane.m_morphv[15], 0, 1e-9);
    EXPECT_NEAR(plane.m_morphz[15], 3, 1e-9);
    // Plane 1 at 0, the camera at 1: point (3, 3) has k = (0 - 1) / 1 = -1: u = -1, v = -2
    // (negated: 2), z = sqrt(5).
    plane.SetHeadingPitch(2, 0, nullptr, nullptr);
    EXPECT_NEAR(plane.m_morphu[15], -1, 1e-9);
    EXPECT_NEAR(plane.m_morphv[15], 2, 1e-9);
    EXPECT_NEAR(plane.m_morphz[15], std::sqrt(5.0), 1e-9);
}

TEST(InfinitePlane, GridOfHeadingAndBank) {
    CInfinitePlane plane;
    ASSERT_TRUE(plane.Initialize(3, 3, 100));
    // Bank 0: t = yv, E = xv, F = 2, J = xv: the same as pitch 0.
    plane.SetCamera(0, 1, 0, 0, 0, 0);
    plane.SetHeadingBank(2, 4, nullptr, nullptr);
    EXPECT_EQ(plane.m_texindex[15], 1);
    EXPECT_NEAR(plane.m_morphu[15], 3, 1e-9);
    EXPECT_NEAR(plane.m_morphv[15], -6, 1e-9);
    // Bank 90 degrees: t = xv, E = -yv, F = 2, J = -yv.  Point (3, 3): k = 3, u = -3, v = 6.
    plane.SetCamera(0, 1, 0, 0, 0, kPi / 2);
    plane.SetHeadingBank(2, 4, nullptr, nullptr);
    EXPECT_EQ(plane.m_texindex[15], 1);
    EXPECT_NEAR(plane.m_morphu[15], -3, 1e-9);
    EXPECT_NEAR(plane.m_morphv[15], -6, 1e-9);
    EXPECT_NEAR(plane.m_morphz[15], std::sqrt(45.0), 1e-9);
    // Point (2, 0): xv = 0, so t = cos(pi / 2) x -2, a hair below 0: plane 0, far away.
    EXPECT_EQ(plane.m_texindex[2], 0);
    EXPECT_EQ(plane.m_morphz[2], 200.0);
}

TEST(InfinitePlane, CameraAtADistance) {
    CInfinitePlane plane;
    // a = b = pi: e = 2 cos pi = -2; mx = 1 - sin pi x e, my = 2 - 2 sin pi, mz = 3 + cos pi x e.
    plane.SetDistCamera(1, 2, 3, 2, 0, 0);
    EXPECT_NEAR(plane.m_mx, 1, 1e-12);
    EXPECT_NEAR(plane.m_my, 2, 1e-12);
    EXPECT_NEAR(plane.m_mz, 5, 1e-12);
    // Heading 90 degrees: a = 3 pi / 2, sin a = -1: mx = 1 - 2, mz = 3.
    plane.SetDistCamera(1, 2, 3, 2, kPi / 2, 0);
    EXPECT_NEAR(plane.m_mx, -1, 1e-12);
    EXPECT_NEAR(plane.m_my, 2, 1e-12);
    EXPECT_NEAR(plane.m_mz, 3, 1e-12);
    EXPECT_EQ(plane.m_H, kPi / 2);
}

// ---- the older floor kernel on a 3 x 3 layer ---------------------------------------------------
//
// M = 3, near = 6 div 4 = 1; maxfar 0 gives the far limit trunc(0.001 x 199 + 1) = 1, so every
// grid distance (limited to 1..1) lies at the far limit: zi = 1, the fog is 255 and the texel
// is covered by the far colour whatever it is.  Coverage min(255 - 255 + alpha, amount).

constexpr uint32_t kLayerPx = px(100, 150, 200, 255);
const sBGRA kFarCol{10, 20, 30, 0};

class LegacyFloor : public ::testing::Test {
  protected:
    void SetUp() override {
        layer.createLayer(3, 3, LM_STD);
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 3; ++x) layer.imageTC->setPixel(x, y, kLayerPx);
        source = std::make_unique<CBlockVMTC>(*layer.imageTC);
        initFltFloor(rec);
        rec.sfloor.y = 30;
        rec.sfloor.skyheight = 100;
        rec.sfloor.eye2scr = 100;
        rec.sfloor.maxfar = 0;
        rec.sfloor.alpha = 100;  // trunc(100 x 255 / 100) = 255
        rec.sfloor.farcol = kFarCol;
        rec.stex[0].tc = &tex0;
        rec.stex[1].tc = &tex1;
        tex0.fillAll(px(1, 2, 3, 255));
        tex1.fillAll(px(4, 5, 6, 255));
    }
    std::vector<uint32_t> pixels() const {
        std::vector<uint32_t> v;
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 3; ++x) v.push_back(layer.imageTC->getColor(x, y));
        return v;
    }
    bool run(const CMaskData* mask = nullptr) { return legacyFloor(*source, layer, mask, rec); }

    CLayerData layer{0, false};
    std::unique_ptr<CBlockVMTC> source;
    TMTC tex0{2, 2};
    TMTC tex1{2, 2};
    SFltFloor rec;
};

TEST_F(LegacyFloor, WritersAtTheFarLimit) {
    struct Case {
        int32_t alpha;
        bool drawfar, useOrgPic, prt, clear;
        uint32_t want;
    };
    const Case cases[] = {
        // The far colour made opaque, replacing the pixel at 255.
        {100, true, false, false, false, px(10, 20, 30, 255)},
        // Opacity trunc(40 x 255 / 100) = 102 over transparent white: the far colour at 102.
        {40, true, false, false, false, px(10, 20, 30, 102)},
        // Over the opaque pixel: (10 x 102 x 32897 + 100 x (8388735 - 102 x 32897)) >> 23 = 64.
        {40, true, true, false, false, px(64, 98, 132, 255)},
        // putStdA keeps the alpha (the colour is opaque: the same blend).
        {40, true, true, true, false, px(64, 98, 132, 255)},
        {40, true, false, true, false, px(64, 98, 132, 255)},
        // Without drawfar every row starts at the far limit: no texture, coverage 255 - 255.
        {100, false, false, false, false, kTW},
        {100, false, true, false, false, kLayerPx},
        {100, false, false, false, true, kTW},
        {100, false, true, false, true, kLayerPx},
    };
    for (const Case& c : cases) {
        SetUp();
        rec.sfloor.alpha = c.alpha;
        rec.sfloor.drawfar = c.drawfar;
        rec.sfloor.useOrgPic = c.useOrgPic;
        rec.sfloor.clear = c.clear;
        layer.maskProtected = c.prt;
        ASSERT_TRUE(run());
        EXPECT_EQ(pixels(), std::vector<uint32_t>(9, c.want))
            << c.alpha << c.drawfar << c.useOrgPic << c.prt << c.clear;
    }
}

// Fog short of the far limit: maxfar 10 gives the far limit trunc(0.1^1.5 x 199 + 1) = 7.  The
// camera at (0, 0.9, 0), the screen at 3, pitch 0: rows 0 and 1 see plane 0 (t = yv = -2, -1:
// k = 0.45, 0.9); row 2 lies on the horizon, at the far limit.  Grid point (x, 0): u = 0.45 xv,
// v = 1.35, distance 1.35 .. 1.62, zi 1, f = 255 div 7 = 36; (0, 1): u = -1.8, v = 2.7,
// distance 3.24, zi 3, f = 109; (1, 1) and (2, 1): zi 2, f = 72.  The texel (200, 100, 50) takes
// the far colour at f; the coverage is min(255 - f + alpha, 255).
TEST_F(LegacyFloor, FogTowardTheFarColour) {
    struct Case {
        int32_t alpha;
        bool clear;
        uint32_t f36, f72, f109;
    };
    const Case cases[] = {
        // Opacity 255: the faded texel replaces the pixel.
        {100, false, px(173, 88, 47, 255), px(146, 77, 44, 255), px(118, 65, 41, 255)},
        // Opacity 0: coverage 255 - f over transparent white.
        {0, false, px(173, 88, 47, 219), px(146, 77, 44, 183), px(118, 65, 41, 146)},
        // Clear: the texel itself merged into transparent white at 255 - f.
        {0, true, px(207, 121, 78, 219), px(215, 143, 107, 183), px(223, 166, 137, 146)},
    };
    for (const Case& c : cases) {
        SetUp();
        tex0.fillAll(px(200, 100, 50, 255));
        rec.sfloor.maxfar = 10;
        rec.sfloor.drawfar = true;
        rec.sfloor.alpha = c.alpha;
        rec.sfloor.clear = c.clear;
        ASSERT_TRUE(run());
        // The horizon at the far limit: coverage alpha (255 or 0).
        const uint32_t h = c.alpha == 100 ? px(10, 20, 30, 255) : kTW;
        EXPECT_EQ(pixels(),
                  (std::vector<uint32_t>{c.f36, c.f36, c.f36, c.f109, c.f72, c.f72, h, h, h}))
            << c.alpha << c.clear;
    }
}

// The mask's amount limits the coverage; a pixel of amount 0 is left.  The mask sits at
// viewPos (1, 0) and the layer at (0, 1): layer pixel (x, y) reads mask pixel (x + 1, y - 1).
TEST_F(LegacyFloor, MaskAmountLimitsTheCoverage) {
    layer.viewPos = {0, 1};
    CMaskData mask(0);
    ASSERT_TRUE(mask.createMask(4, 4));
    mask.viewPos = {1, 0};
    sRect full{0, 0, 4, 4};
    mask.maskTC->fillArea(full, 0);
    sRect a{1, 0, 4, 1};  // layer row 1
    mask.maskTC->fillArea(a, 255);
    sRect b{2, 1, 3, 2};  // layer pixel (1, 2)
    mask.maskTC->fillArea(b, 128);
    rec.sfloor.alpha = 100;
    ASSERT_TRUE(run(&mask));
    const uint32_t o = kLayerPx, f = px(10, 20, 30, 255), h = px(10, 20, 30, 128);
    EXPECT_EQ(pixels(), (std::vector<uint32_t>{o, o, o, f, f, f, o, h, o}));
}

TEST_F(LegacyFloor, MissingTextureRestoresTheLayer) {
    for (int32_t which = 0; which < 2; ++which) {
        for (bool empty : {false, true}) {
            SetUp();
            TMTC none;
            rec.stex[which].tc = empty ? &none : nullptr;
            layer.imageTC->setPixel(1, 1, 0x12345678u);
            ASSERT_TRUE(run());
            EXPECT_EQ(pixels(), std::vector<uint32_t>(9, kLayerPx)) << which << empty;
        }
    }
}

TEST_F(LegacyFloor, RefusedCallsChangeNothing) {
    // A selection beside the layer: no filter rectangle.
    CMaskData mask(0);
    ASSERT_TRUE(mask.createMask(10, 10));
    sRect r{6, 6, 9, 9};
    mask.maskTC->fillArea(r, 255);
    EXPECT_FALSE(run(&mask));
    EXPECT_EQ(pixels(), std::vector<uint32_t>(9, kLayerPx));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int32_t field = 0; field < 3; ++field) {
        SetUp();
        (field == 0 ? rec.sfloor.y : field == 1 ? rec.sfloor.head : rec.sfloor.pitch) = nan;
        EXPECT_FALSE(run()) << field;
        EXPECT_EQ(pixels(), std::vector<uint32_t>(9, kLayerPx)) << field;
    }
}

// Huge camera values still give defined pixels (the texel positions keep their low 32 bits).
TEST_F(LegacyFloor, HugeValuesStayDefined) {
    rec.sfloor.y = 3e38f;
    rec.sfloor.x = 2147483647;
    rec.sfloor.eye2scr = -2147483647;
    rec.sfloor.alpha = 2147483647;
    rec.sfloor.maxfar = 255;
    EXPECT_TRUE(run());
}

TEST(LegacyFloorThreads, SameBytesOnAnyThreadCount) {
    TMTC tex0(8, 8), tex1(16, 4);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 16; ++x) {
            if (x < 8) storeWord(tex0.seek(x, y), 0xFF000000u | uint32_t(x * 30 + y * 7));
            if (y < 4) storeWord(tex1.seek(x, y), 0xFF000000u | uint32_t(x * 11 + y * 50) << 8);
        }
    SFltFloor rec;
    initFltFloor(rec);
    rec.sfloor.x = 40;
    rec.sfloor.y = 35;
    rec.sfloor.z = 20;
    rec.sfloor.head = 0.4f;
    rec.sfloor.pitch = 0.3f;
    rec.sfloor.eye2scr = 80;
    rec.sfloor.skyheight = 90;
    rec.sfloor.alpha = 60;
    rec.sfloor.maxfar = 70;
    rec.sfloor.farcol = {200, 100, 50, 0};
    rec.stex[0].tc = &tex0;
    rec.stex[1].tc = &tex1;
    auto runOn = [&](int32_t threads, bool drawfar) {
        setParallelThreads(threads);
        CLayerData layer(0, false);
        layer.createLayer(517, 389, LM_STD);
        for (int32_t y = 0; y < 389; y += 3)
            for (int32_t x = 0; x < 517; x += 2) layer.imageTC->setPixel(x, y, px(9, 8, 7, 200));
        CBlockVMTC source(*layer.imageTC);
        rec.sfloor.drawfar = drawfar;
        EXPECT_TRUE(legacyFloor(source, layer, nullptr, rec));
        std::vector<uint32_t> v;
        for (int32_t y = 0; y < 389; ++y)
            for (int32_t x = 0; x < 517; ++x) v.push_back(layer.imageTC->getColor(x, y));
        return v;
    };
    for (bool drawfar : {true, false}) {
        const std::vector<uint32_t> one = runOn(1, drawfar);
        for (int32_t threads : {4, 7}) EXPECT_EQ(runOn(threads, drawfar), one) << threads;
    }
    setParallelThreads(0);
}

}  // namespace
