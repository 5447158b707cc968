// The figure fillers: rectangles, ellipses and polygons with anti-aliased edges into a flow
// image (colour through the stroke's put chain) or a channel (coverage), clipped to the active
// layer's image.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "document/fill/ellipsefiller.h"
#include "document/fill/figurefill.h"
#include "document/fill/polygonfiller.h"
#include "document/pen/paperpixelput.h"
#include "foundation/channel.h"
#include "foundation/tmtc.h"
#include "paint/stroke.h"
#include "paper_fixture.h"

namespace {

constexpr int32_t kW = 16;
constexpr int32_t kH = 12;

// Writes what reaches it: the colour's B, G, R and the coverage as the alpha.
void recordPut(psBGRA dst, uint32_t col, uint32_t a) {
    *dst = sBGRA::fromWord(col);
    dst->A = uint8_t(a);
}

// A document with one kW x kH layer; the flow image and channel the figures go into are of
// the same size.  Every global of the put chain is restored after each test.
class FigureFillTest : public PaperTest {
  protected:
    void SetUp() override {
        PaperTest::SetUp();
        slots.emplace();
        addLayer(kW, kH);
        target = paper->strokePutTarget();
        stroke.SetDrawColor(0x00102030);
    }
    void TearDown() override {
        slots.reset();
        installStrokeExPuts(nullptr, nullptr);
        PaperTest::TearDown();
    }
    // After the filler prepared the chain: plain positional puts, and a colour put that
    // records the coverage.
    void recordCoverage() {
        strokePut32 = put32Plain;
        strokeColorPut = recordPut;
    }
    uint32_t at(int32_t x, int32_t y) const { return image.seek(x, y)[3]; }
    // The coverage of every pixel, row by row.
    std::vector<uint32_t> coverage() const {
        std::vector<uint32_t> v;
        for (int32_t y = 0; y < kH; ++y)
            for (int32_t x = 0; x < kW; ++x) v.push_back(at(x, y));
        return v;
    }
    // A picture of kW x kH with the given (x, y, coverage) pixels, 0 elsewhere.
    struct Px {
        int32_t x, y;
        uint32_t a;
    };
    static std::vector<uint32_t> picture(const std::vector<Px>& px) {
        std::vector<uint32_t> v(size_t(kW * kH), 0);
        for (const Px& p : px) v[size_t(p.y * kW + p.x)] = p.a;
        return v;
    }

    SStrokePutTarget target;
    TStroke stroke{2};
    TMTC image{kW, kH};
    std::optional<CStrokeSlotsKeeper> slots;
};

TEST_F(FigureFillTest, RectangleEdgesAtFractionalBounds) {
    CFillMngr f(target, stroke);
    // x 2.5 .. 5.5, y 3.25 .. 6.0.
    ASSERT_TRUE(f.initBoxFill({2.5f, 3.25f}, {4.5f, 5.0f}));
    recordCoverage();
    EXPECT_EQ(f.boxFill(image), 12);
    // Row 3 at 0.75: ends 0.75 x 0.5 x 255 = 95.6, inside 191.25.  Rows 4, 5 full: ends 127.5.
    EXPECT_EQ(coverage(), picture({{2, 3, 95},
                                   {3, 3, 191},
                                   {4, 3, 191},
                                   {5, 3, 95},
                                   {2, 4, 127},
                                   {3, 4, 255},
                                   {4, 4, 255},
                                   {5, 4, 127},
                                   {2, 5, 127},
                                   {3, 5, 255},
                                   {4, 5, 255},
                                   {5, 5, 127}}));
    EXPECT_EQ(image.seek(3, 4)[0], 0x30);  // the draw colour's blue
    EXPECT_EQ(image.seek(3, 4)[2], 0x10);
    sBox box;
    f.getUpdateBox(box);
    EXPECT_EQ(box.x, 2);
    EXPECT_EQ(box.y, 3);
    EXPECT_EQ(box.w, 4);
    EXPECT_EQ(box.h, 3);
}

TEST_F(FigureFillTest, RectangleOpacityScalesEveryPixel) {
    stroke.setOpaque(0.5f);
    CFillMngr f(target, stroke);
    ASSERT_TRUE(f.initBoxFill({1.0f, 1.0f}, {2.0f, 1.0f}));  // x 1 .. 3, y 1 .. 2
    recordCoverage();
    EXPECT_EQ(f.boxFill(image), 2);
    EXPECT_EQ(coverage(), picture({{1, 1, 127}, {2, 1, 127}}));  // int(127.5)
}

TEST_F(FigureFillTest, RectangleClippedAtImageEdges) {
    struct Case {
        sFPos p0, p1;
        int32_t count;
        std::vector<Px> px;
    };
    const Case cases[] = {
        // x -3.5 .. 2.75, y -2.5 .. 1.5: the cut rows and columns count as inner ones; row 1
        // is the last (0.5), pixel 2 the last column (0.75).
        {{-3.5f, -2.5f},
         {1.75f, 0.5f},
         6,
         {{0, 0, 255}, {1, 0, 255}, {2, 0, 191}, {0, 1, 127}, {1, 1, 127}, {2, 1, 95}}},
        // x 13.5 .. 21, y 10.5 .. 21: row 10 at 0.5, pixel 13 at 0.5, the right end cut.
        {{13.5f, 10.5f},
         {20.0f, 20.0f},
         6,
         {{13, 10, 63}, {14, 10, 127}, {15, 10, 127}, {13, 11, 127}, {14, 11, 255}, {15, 11, 255}}},
    };
    for (const Case& c : cases) {
        std::fill(image.m_pBuffer, image.m_pBuffer + image.getImageDataBytes(), uint8_t(0));
        CFillMngr f(target, stroke);
        ASSERT_TRUE(f.initBoxFill(c.p0, c.p1));
        recordCoverage();
        EXPECT_EQ(f.boxFill(image), c.count);
        EXPECT_EQ(coverage(), picture(c.px));
    }
}

TEST_F(FigureFillTest, HugeRectangleCoversTheWholeLayer) {
    CFillMngr f(target, stroke);
    ASSERT_TRUE(f.initBoxFill({-1e9f, -1e9f}, {1e9f, 1e9f}));
    recordCoverage();
    EXPECT_EQ(f.boxFill(image), kW * kH);
    EXPECT_EQ(coverage(), std::vector<uint32_t>(size_t(kW * kH), 255));
}

TEST_F(FigureFillTest, EmptyAndRefusedRectangles) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const sFPos cases[][2] = {
        {{20, 20}, {30, 30}},    // right of and below the layer
        {{-9, -9}, {-1.5f, 4}},  // left of it: x -9 .. -0.5
        {{nan, 0}, {3, 3}},      // not a number
    };
    for (const auto& c : cases) {
        CFillMngr f(target, stroke);
        EXPECT_FALSE(f.initBoxFill(c[0], c[1]));
        recordCoverage();
        EXPECT_EQ(f.boxFill(image), 0);
    }
    EXPECT_EQ(coverage(), std::vector<uint32_t>(size_t(kW * kH), 0));
    // A filler without a document has nothing to clip to.
    CFillMngr f(SStrokePutTarget{}, stroke);
    EXPECT_FALSE(f.initBoxFill({1, 1}, {3, 3}));
}

TEST_F(FigureFillTest, AlphaModeWritesCoverageIntoAChannel) {
    TChannel ch(kW, kH);
    CFillMngr f(target, stroke);
    f.dispatchMode();
    f.setAlphaMode(255);
    ASSERT_TRUE(f.initBoxFill({1.0f, 1.0f}, {3.0f, 2.5f}));  // x 1 .. 4, y 1 .. 3.5
    // The colour writer refuses an 8-bit target, the coverage writer a 32-bit one.
    EXPECT_EQ(f.boxFill(image), 0);
    EXPECT_EQ(f.boxFill(ch), 9);
    // Interior at opacity 1: 255 through put8Plain and putMaxScaled; row 3 at 0.5: 127.
    for (int32_t y = 0; y < kH; ++y)
        for (int32_t x = 0; x < kW; ++x) {
            const uint32_t want = (x < 1 || x > 3 || y < 1 || y > 3) ? 0 : (y == 3 ? 127 : 255);
            EXPECT_EQ(*ch.seek(x, y), want) << x << "," << y;
        }
}

TEST_F(FigureFillTest, PolygonEdgeRampOfFourPixelsPerRow) {
    // The left edge runs from (12, 0) to (0, 3), 4 pixels per row; the right edge is upright
    // at 12.  Rows 0..2 are sampled at 0.5, 1.5, 2.5: the left edge at 10, 6 and 2.
    const sFPos pts[] = {{12, 0}, {12, 3}, {0, 3}};
    CPolygonFiller f(target, stroke);
    ASSERT_TRUE(f.initPolygonFill(pts, 3));
    recordCoverage();
    EXPECT_EQ(f.polygonFill(image), 18);
    // The ramp gives 0.125, 0.375, 0.625, 0.875: 31, 95, 159, 223.
    std::vector<Px> px = {{10, 0, 31}, {11, 0, 95}};
    const uint32_t ramp[] = {31, 95, 159, 223};
    for (int32_t i = 0; i < 6; ++i) px.push_back({6 + i, 1, i < 4 ? ramp[i] : 255});
    for (int32_t i = 0; i < 10; ++i) px.push_back({2 + i, 2, i < 4 ? ramp[i] : 255});
    EXPECT_EQ(coverage(), picture(px));
    sBox box;
    f.getUpdateBox(box);  // x 0 .. 13, y 0 .. 4
    EXPECT_EQ(box.x, 0);
    EXPECT_EQ(box.w, 13);
    EXPECT_EQ(box.h, 4);
}

TEST_F(FigureFillTest, SelfCrossingPolygonFillsByPairsOfCrossings) {
    // Two squares traced one after the other: 0..6 and 3..9 over rows 0..3.  The crossings of
    // each row are 0, 3, 6, 9, so 3..6, covered twice, stays empty.
    const sFPos pts[] = {{0, 0}, {6, 0}, {6, 4}, {0, 4}, {0, 0},
                         {3, 0}, {9, 0}, {9, 4}, {3, 4}, {3, 0}};
    CPolygonFiller f(target, stroke);
    ASSERT_TRUE(f.initPolygonFill(pts, 10));
    recordCoverage();
    EXPECT_EQ(f.polygonFill(image), 24);
    std::vector<Px> px;
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x : {0, 1, 2, 6, 7, 8}) px.push_back({x, y, 255});
    EXPECT_EQ(coverage(), picture(px));
}

TEST_F(FigureFillTest, PolygonClippedAtImageEdges) {
    // A square -4 .. 20 by -4 .. 8.5: rows 0..7 (the last sampled at 7.5), every column.
    const sFPos pts[] = {{-4, -4}, {20, -4}, {20, 8.5f}, {-4, 8.5f}};
    CPolygonFiller f(target, stroke);
    ASSERT_TRUE(f.initPolygonFill(pts, 4));
    recordCoverage();
    EXPECT_EQ(f.polygonFill(image), kW * 8);
    std::vector<Px> px;
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < kW; ++x) px.push_back({x, y, 255});
    EXPECT_EQ(coverage(), picture(px));
}

TEST_F(FigureFillTest, DegenerateAndRefusedPolygons) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const sFPos line[] = {{0, 0}, {5, 5}, {10, 10}};
    const sFPos two[] = {{0, 0}, {5, 5}};
    const sFPos bad[] = {{0, 0}, {5, nan}, {10, 0}};
    const sFPos outside[] = {{20, 20}, {30, 20}, {25, 30}};
    CPolygonFiller f(target, stroke);
    EXPECT_EQ(f.polygonFill(image), 0);  // before an init
    EXPECT_FALSE(f.initPolygonFill(two, 2));
    EXPECT_FALSE(f.initPolygonFill(line, -1));
    EXPECT_FALSE(f.initPolygonFill(line, INT32_MIN));
    // Refused before a point is read.
    EXPECT_FALSE(f.initPolygonFill(line, kMaxPolygonPoints + 1));
    EXPECT_FALSE(f.initPolygonFill(line, INT32_MAX));
    EXPECT_FALSE(f.initPolygonFill(nullptr, 3));
    EXPECT_FALSE(f.initPolygonFill(bad, 3));
    EXPECT_FALSE(f.initPolygonFill(outside, 3));
    recordCoverage();
    EXPECT_EQ(f.polygonFill(image), 0);
    // Collinear points: every pair of crossings meets, nothing is written.
    ASSERT_TRUE(f.initPolygonFill(line, 3));
    EXPECT_EQ(f.polygonFill(image), 0);
    EXPECT_EQ(coverage(), std::vector<uint32_t>(size_t(kW * kH), 0));
}

TEST_F(FigureFillTest, EllipseOfRadiusOne) {
    // (0, 0) .. (1, 1): the rectangle 0 .. 2, centre (1, 1).  Rows 0 and 2 touch it at x 1
    // (zero width on a whole pixel: nothing); row 1 spans 0 .. 2.
    CEllipseFiller f(target, stroke, 0);
    ASSERT_TRUE(f.initEllipseFill({0, 0}, {1, 1}));
    EXPECT_EQ(f.dots, 4);
    recordCoverage();
    EXPECT_EQ(f.ellipseFill(image), 2);
    EXPECT_EQ(coverage(), picture({{0, 1, 255}, {1, 1, 255}}));
}

TEST_F(FigureFillTest, EllipseOfRadiusTwoAndAHalf) {
    // (0, 0) .. (4, 4): centre (2.5, 2.5), radius 2.5.  Rows 0 and 5 touch it at 2.5 with
    // edge runs of 25 (g 0.1): the ramp of pixel 2 from the right is 0.06, times 0.5: 7.
    // Rows 1 and 4 span 0.5 .. 4.5; rows 2 and 3 2.5 -+ sqrt(6), ends 0.9495 x 255 = 242.
    CEllipseFiller f(target, stroke, 0);
    ASSERT_TRUE(f.initEllipseFill({0, 0}, {4, 4}));
    recordCoverage();
    EXPECT_EQ(f.ellipseFill(image), 22);
    std::vector<Px> px = {{2, 0, 7}, {2, 5, 7}};
    for (int32_t y : {1, 4})
        for (int32_t x = 0; x < 5; ++x) px.push_back({x, y, (x == 0 || x == 4) ? 127u : 255u});
    for (int32_t y : {2, 3})
        for (int32_t x = 0; x < 5; ++x) px.push_back({x, y, (x == 0 || x == 4) ? 242u : 255u});
    EXPECT_EQ(coverage(), picture(px));
    sBox box;
    f.getUpdateBox(box);
    EXPECT_EQ(box.w, 5);
    EXPECT_EQ(box.h, 5);
}

TEST_F(FigureFillTest, EllipseExtentFromItsCrossings) {
    // (0, 0) .. (9, 5): the rectangle 0 .. 10 by 0 .. 6, centre (5, 3); the crossings lie on
    // the integer rows 0 .. 6 (12 of them) and reach x 0 and 10 on row 3.
    CEllipseFiller f(target, stroke, 0);
    ASSERT_TRUE(f.initEllipseFill({0, 0}, {9, 5}));
    EXPECT_FLOAT_EQ(f.re.o1.x, 5);
    EXPECT_FLOAT_EQ(f.re.o1.y, 3);
    EXPECT_EQ(f.dots, 12);
    EXPECT_FLOAT_EQ(f.rngX.min, 0);
    EXPECT_FLOAT_EQ(f.rngX.max, 10);
    EXPECT_FLOAT_EQ(f.fillFRect.y0, 0);
    EXPECT_FLOAT_EQ(f.fillFRect.y1, 6);
    EXPECT_EQ(f.fillBox.w, 10);
    EXPECT_EQ(f.fillBox.h, 6);
    recordCoverage();
    // Rows 1 and 5 span 5 -+ 3.73 (pixels 1..8), rows 2 and 4 5 -+ 4.71 (0..9), row 3 0 .. 10;
    // rows 0 and 6 touch at the whole pixel 5 (nothing).
    EXPECT_EQ(f.ellipseFill(image), 8 + 10 + 10 + 10 + 8);
    for (int32_t x = 0; x < 10; ++x) EXPECT_EQ(at(x, 3), 255u) << x;
    EXPECT_EQ(at(10, 3), 0u);
    for (int32_t x = 0; x < kW; ++x) EXPECT_EQ(at(x, 0), 0u) << x;
}

TEST_F(FigureFillTest, EllipseClippedAndRefused) {
    // Centre (0, 0), radius 2.5, only its lower right quarter on the layer.  Version 1 takes
    // the edge runs from the whole box (-3, -3, 6, 6): none of these rows gets a ramp.  Row 0
    // spans -2.5 .. 2.5, row 1 -+sqrt(5.25) (its right end 1 - (3 - 2.2913) = 0.2913), row 2
    // -1.5 .. 1.5; the cut left ends count as inner pixels.
    CEllipseFiller f(target, stroke, 1);
    ASSERT_TRUE(f.initEllipseFill({-2.5f, -2.5f}, {1.5f, 1.5f}));
    recordCoverage();
    EXPECT_EQ(f.ellipseFill(image), 8);
    EXPECT_EQ(coverage(), picture({{0, 0, 255},
                                   {1, 0, 255},
                                   {2, 0, 127},
                                   {0, 1, 255},
                                   {1, 1, 255},
                                   {2, 1, 74},
                                   {0, 2, 255},
                                   {1, 2, 127}}));

    CEllipseFiller g(target, stroke, 0);
    EXPECT_EQ(g.ellipseFill(image), 0);  // before an init
    EXPECT_FALSE(g.initEllipseFill({30, 30}, {40, 40}));
    EXPECT_FALSE(g.initEllipseFill({-1e30f, -1e30f}, {1e30f, 1e30f}));  // too many rows
    EXPECT_EQ(g.ellipseFill(image), 0);
}

}  // namespace
