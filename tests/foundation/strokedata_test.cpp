#include "foundation/strokedata.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "foundation/tmtc.h"

namespace {

void setPixel(TMTC& img, int32_t x, int32_t y, sBGRA p) {
    const uint32_t w = p.word();
    std::memcpy(img.seek(x, y), &w, 4);
}

TEST(StrokeDataTest, RecordLayouts) {
    EXPECT_EQ(offsetof(SStrokeData, x), 0u);
    EXPECT_EQ(offsetof(SStrokeData, y), 4u);
    EXPECT_EQ(offsetof(SStrokeData, p), 8u);
    EXPECT_EQ(sizeof(SWaterColorWork), 28u);
    SWaterColorWork wc;
    EXPECT_EQ(wc.firstCol.word(), 0u);
    EXPECT_EQ(wc.blendCol[1].word(), 0u);
    EXPECT_EQ(wc.penCol.a, 0.0f);
}

// In the middle of a 20 x 20 image of (B 10, G 20, R 30, A 255) with the start point at
// (10.7, 9.2), the square is x 5..15, y 4..14.  One pixel of R 255 at the start pixel:
// R = (120 x 30 + 255) div 121 = 3855 div 121 = 31 (31.86: truncated, not rounded).
// Three pixels of G 0: G = 118 x 20 div 121 = 2360 div 121 = 19 (19.5).  A pixel of G 0
// just outside the square (x 16) does not count.  The alpha byte of firstCol stays 0x77.
TEST(StrokeDataTest, PickUpAveragesTheSquareInTheMiddle) {
    TMTC img(20, 20);
    img.fillAll(sBGRA{10, 20, 30, 255}.word());
    setPixel(img, 10, 9, sBGRA{10, 20, 255, 255});
    setPixel(img, 5, 4, sBGRA{10, 0, 30, 255});
    setPixel(img, 15, 14, sBGRA{10, 0, 30, 255});
    setPixel(img, 5, 14, sBGRA{10, 0, 30, 255});
    setPixel(img, 16, 9, sBGRA{10, 0, 30, 255});
    setPixel(img, 10, 3, sBGRA{10, 0, 30, 255});

    const sdRGBA sum = waterColorSum(img, 10, 9);
    EXPECT_EQ(sum.r, 3855u);
    EXPECT_EQ(sum.g, 2360u);
    EXPECT_EQ(sum.b, 1210u);
    EXPECT_EQ(sum.a, 0u);

    SWaterColorWork wc;
    wc.firstCol = sBGRA{1, 2, 3, 0x77};
    wc.penCol.a = 9.0f;
    waterColorPickUp(wc, img, 10.7f, 9.2f);
    EXPECT_EQ(wc.firstCol.B, 10);
    EXPECT_EQ(wc.firstCol.G, 19);
    EXPECT_EQ(wc.firstCol.R, 31);
    EXPECT_EQ(wc.firstCol.A, 0x77);
    EXPECT_EQ(wc.penCol.r, 31.0f);
    EXPECT_EQ(wc.penCol.g, 19.0f);
    EXPECT_EQ(wc.penCol.b, 10.0f);
    EXPECT_EQ(wc.penCol.a, 9.0f);
}

// At the corner of a 4 x 3 image with R = 10x, G = 50y, B = 7: from (0, 0) the columns
// -5..5 read source columns 0 (6 times), 1, 2 and 3 (3 times); the rows -5..5 read rows 0
// (6 times), 1 and 2 (4 times).  R = 11 x (6 x 0 + 10 + 20 + 3 x 30) = 1320, div 121 = 10;
// G = 11 x (6 x 0 + 50 + 4 x 100) = 4950, div 121 = 40; B = 7.
// Averaging only the pixels inside would give R 15 and G 50 instead.
TEST(StrokeDataTest, PickUpRepeatsTheEdgePixelsAtACorner) {
    TMTC img(4, 3);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 4; ++x)
            setPixel(img, x, y, sBGRA{7, uint8_t(50 * y), uint8_t(10 * x), 200});
    struct Case {
        float x, y;
        uint32_t sr, sg;
        uint8_t r, g;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 1320, 4950, 10, 40},
        // int(-0.9) = 0: the same square.
        {-0.9f, 0.5f, 1320, 4950, 10, 40},
        // (3, 2), the opposite corner: columns -2..8 read 0 (3 times), 1, 2 and 3 (6 times);
        // rows -3..7 read 0 (4 times), 1 and 2 (6 times).  R = 11 x (10 + 20 + 6 x 30) =
        // 2310 -> 19 (19.09); G = 11 x (50 + 6 x 100) = 7150 -> 59 (59.09).
        {3.2f, 2.9f, 2310, 7150, 19, 59},
        // Far away: every read is the corner pixel (3, 0).
        {1000.0f, -1000.0f, 121 * 30, 0, 30, 0},
    };
    for (const Case& c : cases) {
        SWaterColorWork wc;
        waterColorPickUp(wc, img, c.x, c.y);
        const sdRGBA sum = waterColorSum(img, int32_t(std::trunc(c.x)), int32_t(std::trunc(c.y)));
        EXPECT_EQ(sum.r, c.sr) << c.x << "," << c.y;
        EXPECT_EQ(sum.g, c.sg) << c.x << "," << c.y;
        EXPECT_EQ(sum.b, 121u * 7);
        EXPECT_EQ(wc.firstCol.R, c.r) << c.x << "," << c.y;
        EXPECT_EQ(wc.firstCol.G, c.g) << c.x << "," << c.y;
        EXPECT_EQ(wc.firstCol.B, 7);
        EXPECT_EQ(wc.firstCol.A, 0);
    }
}

TEST(StrokeDataTest, PickUpOnWildInputStaysInside) {
    TMTC img(3, 3);
    img.fillAll(sBGRA{1, 2, 3, 4}.word());
    const float inf = std::numeric_limits<float>::infinity();
    for (float v : {inf, -inf, std::nanf(""), 3e9f, -3e9f}) {
        SWaterColorWork wc;
        waterColorPickUp(wc, img, v, v);
        EXPECT_EQ(wc.firstCol.word(), sBGRA(1, 2, 3, 0).word()) << v;
    }
    const sdRGBA sum = waterColorSum(img, std::numeric_limits<int32_t>::max(),
                                     std::numeric_limits<int32_t>::min());
    EXPECT_EQ(sum.r, 121u * 3);

    // An empty image has nothing to pick up: the colour bytes become 0, alpha stays.
    TMTC empty;
    SWaterColorWork wc;
    wc.firstCol = sBGRA{9, 9, 9, 9};
    waterColorPickUp(wc, empty, 1.0f, 1.0f);
    EXPECT_EQ(wc.firstCol.word(), sBGRA(0, 0, 0, 9).word());
}

// Weight 255 - int(effect x 255 / 100): 0 -> 255, 50 -> 255 - 127 = 128 (127.5),
// 65 -> 255 - 165 = 90 (165.75), 100 -> 0; outside 0..100 the nearest end.
TEST(StrokeDataTest, EffectWeight) {
    struct Case {
        float effect;
        uint32_t weight;
    };
    const Case cases[] = {{0, 255}, {50, 128},  {65, 90},
                          {100, 0}, {1, 253},   {-20, 255},
                          {150, 0}, {99.9f, 1}, {std::nanf(""), 255}};
    for (const Case& c : cases) EXPECT_EQ(waterColorEffectWeight(c.effect), c.weight) << c.effect;
}

// firstCol (B 100, G 40, R 200, A 0x66) toward the drawing colour (B 200, G 40, R 0).
// Half-delta on the 7-bit halves: B: h = 100 - 50 = 50, R: h = 0 - 100 = -100, G: h = 0.
//   weight 128: B 100 + int(100 x 128 / 255) = 100 + 50 = 150; R 200 + int(-200 x 128 /
//   255) = 200 - 100 = 100.
//   weight 90:  B 100 + int(9000 / 255) = 135; R 200 - int(18000 / 255) = 200 - 70 = 130.
// Plain blend at 128: B (200 x 128 + 100 x 127) / 255 = 150.2 -> 150; R 200 x 127 / 255 =
// 99.6 -> 99 (the blend's multiply-shift form truncates the same way here).
TEST(StrokeDataTest, StartBlendMixesTowardTheDrawingColourByTheEffect) {
    const uint32_t draw = sBGRA{200, 40, 0, 0xFF}.word();
    struct Case {
        float effect;
        fptrPixelPut4core put;
        uint8_t b, g, r;
    };
    const Case cases[] = {
        {0, pixelPutHalfDelta, 200, 40, 0},    {100, pixelPutHalfDelta, 100, 40, 200},
        {50, pixelPutHalfDelta, 150, 40, 100}, {65, pixelPutHalfDelta, 135, 40, 130},
        {50, pixelPutBlend, 150, 40, 99},      {0, pixelPutBlend, 200, 40, 0},
        {50, nullptr, 100, 40, 200},
    };
    for (const Case& c : cases) {
        SWaterColorWork wc;
        wc.firstCol = sBGRA{100, 40, 200, 0x66};
        wc.blendCol[1] = sBGRA{1, 1, 1, 1};
        waterColorStartBlend(wc, draw, c.effect, c.put);
        EXPECT_EQ(wc.blendCol[0].B, c.b) << c.effect;
        EXPECT_EQ(wc.blendCol[0].G, c.g) << c.effect;
        EXPECT_EQ(wc.blendCol[0].R, c.r) << c.effect;
        EXPECT_EQ(wc.blendCol[0].A, 0x66);
        EXPECT_EQ(wc.firstCol.word(), sBGRA(100, 40, 200, 0x66).word());
        EXPECT_EQ(wc.blendCol[1].word(), sBGRA(1, 1, 1, 1).word());
    }
}

// Word 1 starts from word 0 (B 150, G 40, R 100) and moves toward (B 200, G 40, R 0):
// weight 127 (fade 0.5): B h = 100 - 75 = 25, 150 + int(6350 / 255) = 150 + 24 = 174;
// R h = 0 - 50 = -50, 100 - int(12700 / 255) = 100 - 49 = 51.
TEST(StrokeDataTest, WorkColourFollowsTheProgress) {
    const uint32_t draw = sBGRA{200, 40, 0, 0}.word();
    struct Case {
        uint32_t weight;
        uint8_t b, g, r;
    };
    const Case cases[] = {
        {0, 150, 40, 100}, {127, 174, 40, 51}, {255, 200, 40, 0}, {300, 200, 40, 0}};
    for (const Case& c : cases) {
        SWaterColorWork wc;
        wc.blendCol[0] = sBGRA{150, 40, 100, 0x33};
        wc.blendCol[1] = sBGRA{9, 9, 9, 9};
        waterColorWorkColor(wc, draw, c.weight);
        EXPECT_EQ(wc.blendCol[1].B, c.b) << c.weight;
        EXPECT_EQ(wc.blendCol[1].G, c.g) << c.weight;
        EXPECT_EQ(wc.blendCol[1].R, c.r) << c.weight;
        EXPECT_EQ(wc.blendCol[1].A, 0x33);
        EXPECT_EQ(wc.blendCol[0].word(), sBGRA(150, 40, 100, 0x33).word());
    }
}

// A put that writes the picked colour with the weight in its alpha byte, so the result shows
// both what was put and how strongly.
void putWithWeightAsAlpha(psBGRA dst, uint32_t col, uint32_t a) {
    *dst = sBGRA::fromWord((col & 0xFFFFFF) | (a << 24));
}

// Sums of four samples: each average is sum div 4 (391 div 4 = 97).  Case 1: r 10 -> 12 lies
// exactly one step away (both rules end on 12), g 100 -> 97 is beyond: 98, b 50 -> 60: 52.
// Case 2: r 300 toward 255 by 10: 290, put as 255; g -15 toward 0: -5, put as 0; b 12.75
// toward 0 by 10: 2.75, put truncated as 2.  Case 3: g -3 lies within 10 of 0 and snaps.
TEST(StrokeDataTest, FollowAroundPullsThePenColourByAtMostAStep) {
    struct Case {
        sfRGBA pen;
        int64_t sum[3];
        float step;
        bool inclusive;
        sfRGBA penAfter;
        uint32_t picked;
    };
    const Case cases[] = {
        {{10, 100, 50, 0}, {48, 391, 240}, 2.0f, true, {12, 98, 52, 0}, 0x0C6234},
        {{10, 100, 50, 0}, {48, 391, 240}, 2.0f, false, {12, 98, 52, 0}, 0x0C6234},
        {{300, -15, 12.75f, 0}, {1020, 0, 3}, 10.0f, true, {290, -5, 2.75f, 0}, 0xFF0002},
        {{40, -3, 7, 0}, {160, 2, 31}, 10.0f, false, {40, 0, 7, 0}, 0x280007},
    };
    for (const Case& c : cases) {
        SWaterColorWork wc;
        wc.penCol = c.pen;
        const uint32_t got =
            waterColorFollowAround(wc, c.sum, c.step, c.inclusive, 0x5A, putWithWeightAsAlpha);
        EXPECT_EQ(got, 0x5A000000u | c.picked) << c.pen.r;
        EXPECT_EQ(wc.blendCol[1].word(), got);
        EXPECT_EQ(wc.penCol.r, c.penAfter.r);
        EXPECT_EQ(wc.penCol.g, c.penAfter.g);
        EXPECT_EQ(wc.penCol.b, c.penAfter.b);
    }
}

}  // namespace
