// The window image of the view: the background under transparent paper, the nearest-pixel and
// area-averaged rotated views, the zoom caches they read, the boxes of unrotated views, and the
// same bytes on one thread and on several.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "document/view/viewbackground.h"
#include "document/view/viewrotate.h"
#include "document/view/viewstate.h"
#include "document/view/zoomcache.h"
#include "foundation/parallel.h"
#include "foundation/scaleimage.h"
#include "foundation/tmtc.h"
#include "tests/foundation/threadcompare.h"

namespace {

// A 4 x 4 source whose pixel (x, y) is opaque 0xFF0000yx.
void fillCoords(TMTC& img) {
    for (int32_t y = 0; y < img.m_dwHeight; ++y)
        for (int32_t x = 0; x < img.m_dwWidth; ++x)
            img.fillBox(x, y, 1, 1, 0xFF000000u | uint32_t(y << 4) | uint32_t(x));
}

uint32_t coord(int32_t x, int32_t y) {
    return 0xFF000000u | uint32_t(y << 4) | uint32_t(x);
}

// ---- background ----

TEST(ViewBackground, CheckerCellsAtNegativeOffsets) {
    struct SCase {
        int32_t x, y;
        sPos origin;
        uint32_t col;
    };
    const SCase cases[] = {
        {0, 0, {0, 0}, kCheckerEven},
        {7, 7, {0, 0}, kCheckerEven},
        {8, 0, {0, 0}, kCheckerOdd},
        {8, 8, {0, 0}, kCheckerEven},
        // -1 div 8 = 0: the cells either side of the origin are one wider.
        {-1, 0, {0, 0}, kCheckerEven},
        {-7, -7, {0, 0}, kCheckerEven},
        {-8, 0, {0, 0}, kCheckerOdd},
        {-9, -9, {0, 0}, kCheckerEven},
        {-8, 3, {0, 0}, kCheckerOdd},
        {2, 2, {3, 3}, kCheckerEven},
        {-5, 3, {3, 3}, kCheckerOdd},
        {11, 0, {3, 0}, kCheckerOdd},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(checkerColor(c.x, c.y, c.origin), c.col) << c.x << "," << c.y;
}

TEST(ViewBackground, PixelOverBackground) {
    // Opaque stays.
    EXPECT_EQ(pixelOverBackground(0xFF123456, 3, 3, true), 0xFF123456u);
    // Fully transparent: the background itself (its alpha byte 0).
    EXPECT_EQ(pixelOverBackground(0x00123456, 3, 3, false), 0x00FFFFFFu);
    EXPECT_EQ(pixelOverBackground(0x00123456, 3, 3, true), 0x00C8C8C8u);
    EXPECT_EQ(pixelOverBackground(0x00123456, 8, 3, true), 0x00E0E0E0u);
    // Black at 128 over white: 255 x (8388735 - 128 x 32897) >> 23 = 127.
    EXPECT_EQ(pixelOverBackground(0x80000000, 0, 0, false), 0x007F7F7Fu);
}

TEST(ViewBackground, PaintTransparentBackground) {
    SPaperViewState vs;
    TMTC tc(20, 2);
    tc.fillAll(0x00000000);
    tc.fillBox(5, 0, 1, 2, 0xFF010203);
    EXPECT_FALSE(paintTransparentBackground(tc, sRect{0, 0, 20, 2}, sPos{3, 0}, vs));
    EXPECT_EQ(tc.getColor(0, 0), 0u);
    vs.bVisCanvasCol = false;
    vs.bVisBGPat = true;
    EXPECT_TRUE(paintTransparentBackground(tc, sRect{0, 0, 20, 2}, sPos{3, 0}, vs));
    for (int32_t x = 0; x < 20; ++x) {
        // (x - 3) div 8: 0 for x up to 10, 1 for 11 to 18, 2 for 19.
        const uint32_t want =
            x == 5 ? 0xFF010203u : (x <= 10 || x == 19 ? kCheckerEven : kCheckerOdd);
        EXPECT_EQ(tc.getColor(x, 1), want) << x;
    }
    vs.bVisBGPat = false;
    TMTC plain(4, 1);
    plain.fillAll(0x00000000);
    EXPECT_TRUE(paintTransparentBackground(plain, sRect{-5, -5, 2, 9}, sPos{0, 0}, vs));
    EXPECT_EQ(plain.getColor(1, 0), 0x00FFFFFFu);
    EXPECT_EQ(plain.getColor(2, 0), 0u);
}

// ---- rotated views ----

class ViewRotateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        vs.rotateBackColor = 0x00808080;
        vs.bVisCanvasCol = false;
    }
    void TearDown() override { setParallelThreads(0); }
    SPaperViewState vs;
};

TEST_F(ViewRotateTest, NearestViewUprightMirroredAndTurned) {
    TMTC src(4, 4), dst(4, 4);
    fillCoords(src);
    // dx = x - 1.5: source x = 2 + 0.5 + x - 1.5 = x + 1.
    ASSERT_TRUE(rotViewNearestMix(dst, src, sBox{0, 0, 4, 4}, sPos{2, 2}, 1.0f, vs));
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(dst.getColor(x, y), x < 3 && y < 3 ? coord(x + 1, y + 1) : 0x00808080u)
                << x << "," << y;
    // Mirrored: source x = 2.5 - (x - 1.5) = 4 - x.
    ASSERT_TRUE(rotViewNearestMixRev(dst, src, sBox{0, 0, 4, 4}, sPos{2, 2}, 1.0f, vs));
    for (int32_t x = 0; x < 4; ++x)
        EXPECT_EQ(dst.getColor(x, 0), x > 0 ? coord(4 - x, 1) : 0x00808080u) << x;
    // A quarter turn (sin 1, cos 0): source (2.5 - (y - 1.5), 2.5 + (x - 1.5)) = (4 - y, x + 1).
    vs.m_sin = 1;
    vs.m_cos = 0;
    ASSERT_TRUE(rotViewNearestMix(dst, src, sBox{0, 0, 4, 4}, sPos{2, 2}, 1.0f, vs));
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(dst.getColor(x, y), y > 0 && x < 3 ? coord(4 - y, x + 1) : 0x00808080u)
                << x << "," << y;
    // Zoom 2: source x = 2.5 + (x - 1.5) / 2, so x = 0 and 1 both read column 1 (1.75, 2.25).
    vs.m_sin = 0;
    vs.m_cos = 1;
    ASSERT_TRUE(rotViewNearestMix(dst, src, sBox{0, 0, 4, 4}, sPos{2, 2}, 2.0f, vs));
    EXPECT_EQ(dst.getColor(0, 0), coord(1, 1));
    EXPECT_EQ(dst.getColor(1, 0), coord(2, 1));
    EXPECT_EQ(dst.getColor(3, 3), coord(3, 3));
    EXPECT_FALSE(rotViewNearestMix(dst, src, sBox{4, 0, 2, 2}, sPos{2, 2}, 1.0f, vs));
}

TEST_F(ViewRotateTest, NearestViewPutsThePatternUnderTransparentPaper) {
    TMTC src(40, 40), dst(40, 40);
    src.fillAll(0x00000000);
    vs.bVisBGPat = true;
    ASSERT_TRUE(rotViewNearestMix(dst, src, sBox{0, 0, 40, 40}, sPos{20, 20}, 1.0f, vs));
    // Counted in window pixels.
    EXPECT_EQ(dst.getColor(0, 0), kCheckerEven);
    EXPECT_EQ(dst.getColor(8, 0), kCheckerOdd);
    EXPECT_EQ(dst.getColor(8, 8), kCheckerEven);
}

TEST_F(ViewRotateTest, SmoothViewAveragesTheSquareAtZoomOne) {
    // At zoom 1 without rotation: t = x + 0.5 - 2 and the square's left edge is
    // t + 2 - 0.5 + 0.5 = x + 0.5, so it covers half of column x and half of column x + 1.
    TMTC src(4, 4), dst(4, 4);
    src.fillAll(0xFF000000);
    src.fillBox(2, 0, 2, 4, 0xFFC8C8C8);
    CScaleImageTMTC scaler;
    ASSERT_TRUE(rotViewSmoothMix(dst, src, scaler, sBox{0, 0, 4, 4}, sPos{2, 2}, vs));
    EXPECT_EQ(dst.getColor(0, 1), 0xFF000000u);
    // Half of 0 and half of 200: 100.
    EXPECT_EQ(dst.getColor(1, 1) & 0xFFFFFF, 0x646464u);
    EXPECT_EQ(dst.getColor(2, 1) & 0xFFFFFF, 0xC8C8C8u);
}

TEST_F(ViewRotateTest, RotatedHalfWidthAndWindowBox) {
    // trunc(1.41421 x 20 x 1 / 2) + 1 = 15; trunc(1.41421 x 100 x 0.5 / 2) + 1 = 36.
    EXPECT_EQ(rotatedHalfWidth(sBox{10, 10, 20, 10}, 1.0f), 15);
    EXPECT_EQ(rotatedHalfWidth(sBox{0, 0, 100, 50}, 0.5f), 36);
    EXPECT_EQ(rotatedHalfWidth(sBox{0, 0, 1, 1}, 1.0f), 1);

    TMTC vram(60, 40), rotation(100, 80), mix;
    fillNoise(vram, 1);
    CScaleImageTMTC scaler;
    TZoomCacheList caches;
    SPaperViewImages img{vram, rotation, mix, scaler, caches};
    vs.clnSize = sSize{100, 80};
    vs.viewCenter = sPos{50, 40};
    vs.m_paperSize = sSize{60, 40};
    sBox b;
    // Centre (20, 15); d = (-30, -25); window point (20, 15); e = 15.
    updateViewROT(img, vram, sBox{10, 10, 20, 10}, vs, false, b);
    EXPECT_EQ(b.x, 5);
    EXPECT_EQ(b.y, 0);
    EXPECT_EQ(b.w, 30);
    EXPECT_EQ(b.h, 30);
    // Mirrored: dx = 30, X = 80.
    updateViewROT(img, vram, sBox{10, 10, 20, 10}, vs, true, b);
    EXPECT_EQ(b.x, 65);
    EXPECT_EQ(b.y, 0);
}

TEST_F(ViewRotateTest, WindowPixelOutsideThePaperShowsTheBackColour) {
    for (bool canvas : {true, false}) {
        for (bool smooth : {true, false}) {
            TMTC vram(8, 8), rotation, mix;
            vram.fillAll(0xFF204060);
            CScaleImageTMTC scaler;
            TZoomCacheList caches;
            SPaperViewImages img{vram, rotation, mix, scaler, caches};
            SPaperViewState v = vs;
            v.bVisCanvasCol = canvas;
            v.m_bSmoothZoom = smooth;
            v.m_paperSize = sSize{8, 8};
            v.clnSize = sSize{40, 40};
            v.viewCenter = sPos{4, 4};
            v.m_degree = -30;
            v.m_vr = -30.0f * 3.14159265f / 180.0f;
            v.m_sin = std::sin(v.m_vr);
            v.m_cos = std::cos(v.m_vr);
            const uint32_t keep = rotateBackColor();
            setRotateBackColor(0x00808080);
            ASSERT_TRUE(makeRotVRAM2(img, v));
            setRotateBackColor(keep);
            EXPECT_EQ(rotation.m_dwWidth, 40);
            EXPECT_EQ(rotation.getColor(0, 0) & 0xFFFFFF, 0x808080u) << canvas << smooth;
            EXPECT_EQ(rotation.getColor(20, 20) & 0xFFFFFF, 0x204060u) << canvas << smooth;
        }
    }
}

TEST_F(ViewRotateTest, TwoQuartersUseTheHalfCache) {
    for (bool canvas : {true, false}) {
        TMTC vram(64, 64), rotation, mix;
        vram.fillAll(0xFF0000FF);
        CScaleImageTMTC scaler;
        TZoomCacheList caches;
        ASSERT_TRUE(resizeZoomCache(caches, 64, 64));
        // The level of 1/2 told apart from the composed image.
        caches[1]->fillAll(0xFF00FF00);
        SPaperViewImages img{vram, rotation, mix, scaler, caches};
        SPaperViewState v = vs;
        v.bVisCanvasCol = canvas;
        v.m_paperSize = sSize{64, 64};
        v.clnSize = sSize{20, 20};
        v.viewCenter = sPos{32, 32};
        v.FDisplayFraction = TFraction{2, 4};
        ASSERT_TRUE(makeRotVRAM2(img, v));
        EXPECT_EQ(rotation.getColor(10, 10), 0xFF00FF00u) << canvas;
        // 3/8 is no cache fraction: the composed image is averaged.
        v.FDisplayFraction = TFraction{3, 8};
        ASSERT_TRUE(makeRotVRAM2(img, v));
        EXPECT_EQ(rotation.getColor(10, 10), 0xFF0000FFu) << canvas;
    }
}

TEST_F(ViewRotateTest, TurnedThirdAveragesTheThirdCache) {
    for (bool canvas : {true, false}) {
        TMTC vram(96, 96), rotation, mix;
        vram.fillAll(0xFF0000FF);
        CScaleImageTMTC scaler;
        TZoomCacheList caches;
        ASSERT_TRUE(resizeZoomCache(caches, 96, 96));
        // Level 2 (1/3) told apart from the composed image; the others as the image.
        for (auto& level : caches) level->fillAll(0xFF0000FF);
        caches[2]->fillAll(0xFF00FF00);
        SPaperViewImages img{vram, rotation, mix, scaler, caches};
        SPaperViewState v = vs;
        v.bVisCanvasCol = canvas;
        v.m_paperSize = sSize{96, 96};
        v.clnSize = sSize{20, 20};
        v.viewCenter = sPos{48, 48};
        v.FDisplayFraction = TFraction{1, 3};
        v.m_degree = -30;
        v.m_vr = -30.0f * 3.14159265f / 180.0f;
        v.m_sin = std::sin(v.m_vr);
        v.m_cos = std::cos(v.m_vr);
        ASSERT_TRUE(makeRotVRAM2(img, v));
        // The centre (48, 48) scaled by 1/3 lies inside level 2 (32 x 32), a step of one pixel.
        EXPECT_EQ(rotation.getColor(10, 10), 0xFF00FF00u) << canvas;
        // Ten window pixels from the centre are ten level pixels: still inside.
        EXPECT_EQ(rotation.getColor(0, 10), 0xFF00FF00u) << canvas;
    }
}

TEST_F(ViewRotateTest, UnrotatedBoxes) {
    SPaperViewState v;
    v.m_dx = 7;
    v.m_dy = 5;
    v.m_vx = 3;
    v.m_vy = 2;
    sBox d;
    ASSERT_TRUE(viewSTDDestBox(v, sBox{1, 1, 4, 4}, d));
    EXPECT_EQ(d.x, 5);
    EXPECT_EQ(d.y, 4);
    EXPECT_EQ(d.w, 4);
    v.FDisplayFraction = TFraction{2, 1};
    ASSERT_TRUE(viewSTDDestBox(v, sBox{1, 1, 4, 4}, d));
    // ox = 7 - 6, oy = 5 - 4; k = 2.
    EXPECT_EQ(d.x, 3);
    EXPECT_EQ(d.y, 3);
    EXPECT_EQ(d.w, 8);
    v.FDisplayFraction = TFraction{3, 2};
    EXPECT_FALSE(viewSTDDestBox(v, sBox{1, 1, 4, 4}, d));

    v.m_paperSize = sSize{50, 40};
    const sBox p = viewPartBox(v, -5, -2, 80, 30);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    EXPECT_EQ(p.w, 50);
    EXPECT_EQ(p.h, 30);
}

// Pixel (x, y) of the larger sources below: opaque, x in the low 11 bits, y in the next 11.
uint32_t wideCoord(int32_t x, int32_t y) {
    return 0xFF000000u | uint32_t(y) << 11 | uint32_t(x);
}

void fillWideCoords(TMTC& img) {
    std::vector<uint32_t> row(size_t(img.m_dwWidth));
    for (int32_t y = 0; y < img.m_dwHeight; ++y) {
        for (int32_t x = 0; x < img.m_dwWidth; ++x) row[size_t(x)] = wideCoord(x, y);
        std::memcpy(img.seek(0, y), row.data(), row.size() * sizeof(uint32_t));
    }
}

// The straight view stretches only the part of the zoomed box that lies in the window, into an
// image of that part's size.  The destination box is (ox + k box.x, oy + k box.y, k box.w,
// k box.h) with ox = m_dx - trunc(m_vx k) (oy likewise); the part is that box clipped to
// (0, 0, client width, client height), and with k a power of 2 (rates 65536 / k exact) part
// pixel (i, j) is source pixel (box.x + (at.x + i - d.x) div k, box.y + (at.y + j - d.y) div k).
TEST_F(ViewRotateTest, StraightViewStretchesOnlyTheWindowsPart) {
    struct SCase {
        sSize src;
        sBox box;
        int32_t k, dx, dy, vx, vy;
        sSize window;
        // The destination box's corner, the part's corner and size (worked by hand).
        int32_t destX, destY;
        sBox part;
    };
    const SCase cases[] = {
        // A 32000-pixel zoomed paper: ox = -16000, oy = -24000; the whole window.
        {{2000, 2000},
         {0, 0, 2000, 2000},
         16,
         0,
         0,
         1000,
         1500,
         {40, 30},
         -16000,
         -24000,
         {0, 0, 40, 30}},
        // The paper starting inside the window at (25, 4): 40 - 25 by 30 - 4.
        {{2000, 2000}, {0, 0, 2000, 2000}, 16, 25, 4, 0, 0, {40, 30}, 25, 4, {25, 4, 15, 26}},
        // ox = -1998 x 16 = -31968: the paper ends at window column 32000 - 31968 = 32.
        {{2000, 2000}, {0, 0, 2000, 2000}, 16, 0, 0, 1998, 0, {40, 30}, -31968, 0, {0, 0, 32, 30}},
        // A part of the paper: (-144 + 160, -304 + 320) = (16, 16), 48 x 32, clipped to the
        // window's 24 x 14 below right of it.
        {{2000, 2000}, {10, 20, 3, 2}, 16, 0, 0, 9, 19, {40, 30}, 16, 16, {16, 16, 24, 14}},
        // 2/1: ox = -3, the 12 x 8 zoomed paper cut to the 5 x 3 window.
        {{6, 4}, {0, 0, 6, 4}, 2, -3, 0, 0, 0, {5, 3}, -3, 0, {0, 0, 5, 3}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.k << "/1 box " << c.box.x << "," << c.box.y
                                        << " scroll " << c.vx << "," << c.vy);
        TMTC src(c.src.x, c.src.y);
        fillWideCoords(src);
        SPaperViewState v = vs;
        v.bVisCanvasCol = true;
        v.FDisplayFraction = TFraction{c.k, 1};
        v.m_dx = c.dx;
        v.m_dy = c.dy;
        v.m_vx = c.vx;
        v.m_vy = c.vy;
        v.clnSize = c.window;
        TMTC part;
        sPos at{-1, -1};
        ASSERT_TRUE(stretchViewSTD(part, src, c.box, v, at));
        EXPECT_EQ(at.X, c.part.x);
        EXPECT_EQ(at.Y, c.part.y);
        ASSERT_EQ(part.m_dwWidth, c.part.w);
        ASSERT_EQ(part.m_dwHeight, c.part.h);
        for (int32_t j = 0; j < c.part.h; ++j)
            for (int32_t i = 0; i < c.part.w; ++i)
                ASSERT_EQ(part.getColor(i, j), wideCoord(c.box.x + (c.part.x + i - c.destX) / c.k,
                                                         c.box.y + (c.part.y + j - c.destY) / c.k))
                    << i << "," << j;
    }
}

TEST_F(ViewRotateTest, StraightViewRefusesWhatTheWindowDoesNotShow) {
    TMTC src(64, 64);
    fillWideCoords(src);
    SPaperViewState v = vs;
    v.bVisCanvasCol = true;
    v.FDisplayFraction = TFraction{16, 1};
    v.clnSize = sSize{40, 30};
    TMTC part;
    sPos at{-1, -1};
    // (16 x 10, 16 x 20) = (160, 320) lies below right of the window.
    EXPECT_FALSE(stretchViewSTD(part, src, sBox{10, 20, 3, 2}, v, at));
    // ox = -16 x 64: the zoomed paper ends at the window's left edge.
    v.m_vx = 64;
    EXPECT_FALSE(stretchViewSTD(part, src, sBox{0, 0, 64, 64}, v, at));
    v.m_vx = 0;
    // No window, an empty box, a zoom the straight view does not draw.
    v.clnSize = sSize{0, 0};
    EXPECT_FALSE(stretchViewSTD(part, src, sBox{0, 0, 64, 64}, v, at));
    v.clnSize = sSize{40, 30};
    EXPECT_FALSE(stretchViewSTD(part, src, sBox{0, 0, 0, 64}, v, at));
    v.FDisplayFraction = TFraction{3, 2};
    EXPECT_FALSE(stretchViewSTD(part, src, sBox{0, 0, 64, 64}, v, at));
    EXPECT_EQ(at.X, -1);
    EXPECT_EQ(at.Y, -1);
}

TEST_F(ViewRotateTest, MixViewStretchesAndLaysTheBackgroundUnder) {
    TMTC src(2, 2), mix(6, 6);
    src.fillAll(0xFF112233);
    src.fillBox(0, 0, 1, 1, 0x00445566);
    mix.fillAll(0x01010101);
    SPaperViewState v;
    v.bVisCanvasCol = false;
    v.FDisplayFraction = TFraction{2, 1};
    v.m_dx = 1;
    sBox d;
    ASSERT_TRUE(mixBltView(mix, sBox{0, 0, 2, 2}, src, v, &d));
    EXPECT_EQ(d.x, 1);
    EXPECT_EQ(d.w, 4);
    EXPECT_EQ(mix.getColor(1, 0), 0x00FFFFFFu);
    EXPECT_EQ(mix.getColor(2, 1), 0x00FFFFFFu);
    EXPECT_EQ(mix.getColor(3, 0), 0xFF112233u);
    EXPECT_EQ(mix.getColor(4, 3), 0xFF112233u);
    EXPECT_EQ(mix.getColor(0, 0), 0x01010101u);
    EXPECT_EQ(mix.getColor(5, 0), 0x01010101u);
}

// A 6 x 2 paper in a 4 x 3 window with the canvas hidden: the paper does not fit, so the window
// shows the part the zoom and the scroll put there.  The paper sits at ox = m_dx - (k m_vx >> 16)
// (oy likewise), k the zoom in 16.16, and window pixel (x, y) shows paper pixel
// ((x - ox) D / N, (y - oy) D / N) truncated, where that lies on the paper; the rest keeps the
// window's background.  Each case lists the paper column of each window column and the paper
// row of each window row, -1 for the background.
TEST_F(ViewRotateTest, MixViewShowsThePartOfThePaperTheScrollSays) {
    constexpr uint32_t kWindow = 0x01010101;
    struct SCase {
        TFraction f;
        int32_t dx, dy, vx, vy;
        int32_t cols[4], rows[3];
    };
    const SCase cases[] = {
        // ox = 0: columns 0 to 3; row 2 is below the paper.
        {{1, 1}, 0, 0, 0, 0, {0, 1, 2, 3}, {0, 1, -1}},
        // ox = -1: columns 1 to 4.
        {{1, 1}, 0, 0, 1, 0, {1, 2, 3, 4}, {0, 1, -1}},
        // k = 131072, ox = -2: columns (x + 2) / 2, rows y / 2.
        {{2, 1}, 0, 0, 1, 0, {1, 1, 2, 2}, {0, 0, 1}},
        // ox = 1: column 0 is left of the paper, then (x - 1) / 2.
        {{2, 1}, 1, 0, 0, 0, {-1, 0, 0, 1}, {0, 0, 1}},
        // oy = -2: rows (y + 2) / 2 = 1, 1, and the paper ends at window row 2.
        {{2, 1}, 0, 0, 0, 1, {0, 0, 1, 1}, {1, 1, -1}},
        // k = 32768, ox = -(32768 x 2 >> 16) = -1: columns 2 (x + 1), the paper is 3 wide and
        // 1 high in the window (window columns -1 to 1).
        {{1, 2}, 0, 0, 2, 0, {2, 4, -1, -1}, {0, -1, -1}},
    };
    TMTC paper(6, 2);
    fillCoords(paper);
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.f.Numerator << "/" << c.f.Denominator << " offset " << c.dx << "," << c.dy
                     << " scroll " << c.vx << "," << c.vy);
        SPaperViewState v = vs;
        v.FDisplayFraction = c.f;
        v.m_dx = c.dx;
        v.m_dy = c.dy;
        v.m_vx = c.vx;
        v.m_vy = c.vy;
        TMTC mix(4, 3);
        mix.fillAll(kWindow);
        ASSERT_TRUE(mixBltView(mix, sBox{0, 0, 6, 2}, paper, v, nullptr));
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 4; ++x) {
                const int32_t px = c.cols[x], py = c.rows[y];
                EXPECT_EQ(mix.getColor(x, y), px < 0 || py < 0 ? kWindow : coord(px, py))
                    << x << "," << y;
            }
    }
}

TEST_F(ViewRotateTest, WindowImageSameBytesOnOneAndSeveralThreads) {
    TMTC vram(900, 700);
    fillNoise(vram, 11);
    struct SCase {
        TFraction f;
        float degree;
        bool canvas;
        bool mirror;
    };
    const SCase cases[] = {
        {{1, 1}, -30, true, false}, {{1, 1}, -30, false, false}, {{1, 2}, 0, true, false},
        {{1, 2}, -30, false, true}, {{3, 8}, -30, true, false},  {{3, 8}, 0, false, false},
        {{2, 1}, 0, false, false},  {{1, 3}, -30, false, false}, {{3, 2}, -90, true, true},
    };
    for (const SCase& c : cases) {
        SPaperViewState v = vs;
        v.FDisplayFraction = c.f;
        v.bVisCanvasCol = c.canvas;
        v.bVisReverse = c.mirror;
        v.bVisBGPat = true;
        v.m_paperSize = sSize{900, 700};
        v.clnSize = sSize{640, 480};
        v.viewCenter = sPos{450, 350};
        v.m_degree = c.degree;
        v.m_vr = c.degree * 3.14159265f / 180.0f;
        v.m_sin = std::sin(v.m_vr);
        v.m_cos = std::cos(v.m_vr);
        std::vector<std::vector<uint8_t>> results;
        for (int32_t threads : {1, 4, 7}) {
            setParallelThreads(threads);
            TMTC rotation, mix;
            CScaleImageTMTC scaler;
            TZoomCacheList caches;
            ASSERT_TRUE(resizeZoomCache(caches, 900, 700));
            updateZoomCache(caches, vram, v);
            SPaperViewImages img{vram, rotation, mix, scaler, caches};
            ASSERT_TRUE(makeRotVRAM2(img, v));
            std::vector<uint8_t> all = pixelBytes(rotation);
            const std::vector<uint8_t> m = pixelBytes(mix);
            all.insert(all.end(), m.begin(), m.end());
            results.push_back(all);
        }
        EXPECT_FALSE(results[0].empty());
        EXPECT_EQ(results[0], results[1]) << c.f.Numerator << "/" << c.f.Denominator;
        EXPECT_EQ(results[0], results[2]) << c.f.Numerator << "/" << c.f.Denominator;
    }
}

}  // namespace
