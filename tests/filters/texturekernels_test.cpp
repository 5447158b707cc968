// The texture and generation kernels on small layers, each expected value worked from the
// kernel's rule: noise and diffuse from the seeded draws, a halftone dot, mosaic cells, both
// kinds of tiles, the rock and clouds texture of a one-pixel tile, clouds and plasma through
// the blend table; and the records every kernel refuses.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "casename.h"
#include "filters/texturekernels.h"
#include "fltfixture.h"
#include "foundation/pixelput.h"
#include "foundation/random.h"

namespace {

// The kernels' generator: draw i (from 1) in 0..n - 1 from seed.
struct Draws {
    uint32_t state;
    uint32_t next(uint32_t n) {
        state = nextRandSeed(state);
        return mulHigh32(state, n);
    }
};

// A record of 16 or 24 bytes from its bytes.
template <class T>
T bytesRecord(std::initializer_list<uint8_t> b) {
    T rec{};
    std::vector<uint8_t> v(b);
    v.resize(sizeof(T));
    std::memcpy(&rec, v.data(), sizeof(T));
    return rec;
}

uint8_t clamp255(int32_t v) {
    return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
}

uint32_t rgb(uint32_t a, int32_t r, int32_t g, int32_t b) {
    return (a << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}

// ---- noise ----

TEST(Noise, ColourDrawsRGBPerPixelInMaskOrder) {
    FilterLayer l(2, 2);
    const uint32_t in[4] = {0xFF102030, 0xFFF0E0D0, 0x80050505, 0xFF808080};
    for (int32_t i = 0; i < 4; ++i) l.set(i % 2, i / 2, in[i]);
    const uint32_t seed = 777;
    const sFltObj6 rec = slots({10, 0, int32_t(seed)});
    ASSERT_TRUE(l.run(filterNoise, &rec, 16));
    // Each channel + draw(20) - 10, draws R, G, B for each pixel row by row.
    Draws d{seed};
    for (int32_t i = 0; i < 4; ++i) {
        const sBGRA p = sBGRA::fromWord(in[i]);
        const int32_t r = clamp255(p.R + int32_t(d.next(20)) - 10);
        const int32_t g = clamp255(p.G + int32_t(d.next(20)) - 10);
        const int32_t b = clamp255(p.B + int32_t(d.next(20)) - 10);
        EXPECT_EQ(l.get(i % 2, i / 2), rgb(p.A, r, g, b)) << i;
    }
}

TEST(Noise, MonochromeMovesAllChannelsTogether) {
    FilterLayer l(3, 1);
    for (int32_t x = 0; x < 3; ++x) l.set(x, 0, 0xFF406080);
    const sFltObj6 rec = slots({30, 1, 42});
    ASSERT_TRUE(l.run(filterNoise, &rec, 16));
    Draws d{42};
    for (int32_t x = 0; x < 3; ++x) {
        const int32_t o = int32_t(d.next(60)) - 30;
        EXPECT_EQ(l.get(x, 0), rgb(255, 0x40 + o, 0x60 + o, 0x80 + o)) << x;
    }
}

// ---- diffuse ----

TEST(Diffuse, WholePixelsComeFromTheDrawnNeighbour) {
    // 3 x 2, amount 1: dx, dy = draw(3) - 1 each, x first; limited to the layer.
    FilterLayer l(3, 2);
    const uint32_t in[6] = {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004, 0xFF000005, 0xFF000006};
    for (int32_t i = 0; i < 6; ++i) l.set(i % 3, i / 3, in[i]);
    const sFltObj6 rec = slots({1, 0, 99, 0});
    ASSERT_TRUE(l.run(filterDiffuse, &rec, 16));
    Draws d{99};
    for (int32_t i = 0; i < 6; ++i) {
        const int32_t x = i % 3, y = i / 3;
        const int32_t sx = std::clamp(x + int32_t(d.next(3)) - 1, 0, 2);
        const int32_t sy = std::clamp(y + int32_t(d.next(3)) - 1, 0, 1);
        // Opaque source over an opaque pixel at full strength: the source itself.
        EXPECT_EQ(l.get(x, y), in[sy * 3 + sx]) << i;
    }
}

TEST(Diffuse, DarkenNeverLightensAndLightenNeverDarkens) {
    for (int32_t mode : {1, 2}) {
        for (int32_t sub : {0, 1}) {
            FilterLayer l(16, 12);
            for (int32_t y = 0; y < 12; ++y)
                for (int32_t x = 0; x < 16; ++x)
                    l.set(x, y, 0xFF000000u | uint32_t((x * 37 + y * 91) * 0x010305) % 0xFFFFFF);
            const std::vector<uint32_t> before = l.pixels();
            const sFltObj6 rec = slots({3, mode, 17, sub});
            ASSERT_TRUE(l.run(filterDiffuse, &rec, 16));
            const std::vector<uint32_t> after = l.pixels();
            bool changed = false;
            for (size_t i = 0; i < after.size(); ++i) {
                const sBGRA a = sBGRA::fromWord(after[i]), b = sBGRA::fromWord(before[i]);
                changed = changed || after[i] != before[i];
                if (mode == 1) {
                    ASSERT_TRUE(a.R <= b.R && a.G <= b.G && a.B <= b.B) << i;
                } else {
                    ASSERT_TRUE(a.R >= b.R && a.G >= b.G && a.B >= b.B) << i;
                }
            }
            EXPECT_TRUE(changed) << mode << " " << sub;
        }
    }
}

// ---- colour halftone ----

TEST(ColorHalftone, DotsOfRadiusOneOnTwoByTwo) {
    // Radius 1, angle 0: pitch sqrt 2, the spiral from the centre (1, 1) east, south, west,
    // north.  A black channel gives every dot the size 255; a pixel (x, y) loses
    // v = 255 - round(255 sqrt((|x - px| - 0.5)^2 + (|y - py| - 0.5)^2)) of each dot whose box
    // holds it.  With s = sqrt 2 - 0.5 = 0.9142 and q = 0.5 - (sqrt 2 - 1) = 0.0858:
    //  (1, 1): dot (1, 1) only: 0.7071 -> 75; 255 - 75 = 180.
    //  (1, 0): dots (1, 1) 75, (1, 1 - sqrt 2) at sqrt(0.25 + q^2) = 0.5073 -> 126,
    //          (1 + sqrt 2, 1 - sqrt 2) at sqrt(s^2 + q^2) = 0.9182 -> 21: 255 - 222 = 33.
    //  (0, 1): the same by symmetry: 33.
    //  (0, 0): 75 + 126 + 126 + dot (1 - sqrt 2, 1 - sqrt 2) at q sqrt 2 -> 224: 0.
    // Green 255 gives dots of size 0: it stays.
    FilterLayer l(2, 2);
    for (int32_t i = 0; i < 4; ++i) l.set(i % 2, i / 2, 0xFF00FF00);
    const sFltObj6 rec = slots({1, 0, 0, 0});
    ASSERT_TRUE(l.run(filterColorHalftone, &rec, 16));
    EXPECT_EQ(l.get(0, 0), 0xFF00FF00u);
    EXPECT_EQ(l.get(1, 0), 0xFF21FF21u);
    EXPECT_EQ(l.get(0, 1), 0xFF21FF21u);
    EXPECT_EQ(l.get(1, 1), 0xFFB4FFB4u);
}

// ---- mosaic ----

struct MosaicCase {
    const char* name;
    int32_t keep;
    sRect mask;
    uint32_t out[4];  // row 0 then row 1 of the first cell's pixels and the second cell
};

// Cell 0 of 2 x 2: row 0 red 100 and 200, green 10 and 20 (opaque); row 1 transparent.  Row
// sums over alpha: R 150, G 15; divided by the height 2: R 75, G 7; alpha 510 / 4 = 127.
// Cell 1 uniform.
const MosaicCase kMosaic[] = {
    // putAlphaMerge at 255 takes the cell's alpha.
    {"mergeAlpha", 0, {0, 0, 4, 2}, {0x7F4B0700, 0x7F4B0700, 0x7F4B0700, 0x7F4B0700}},
    // Keep alpha: pixelPutBlend.
    {"keepAlpha", 1, {0, 0, 4, 2}, {0xFF4B0700, 0xFF4B0700, 0x004B0700, 0x004B0700}},
    // Cells stay aligned to the layer origin: with maskRect from column 1 the first cell still
    // averages columns 0 and 1, and only column 1 is written.
    {"alignedToOrigin", 1, {1, 0, 4, 2}, {0xFF640A00, 0xFF4B0700, 0x00FFFFFF, 0x004B0700}},
};
class Mosaic : public ::testing::TestWithParam<MosaicCase> {};
TEST_P(Mosaic, CellAverage) {
    const MosaicCase& c = GetParam();
    FilterLayer l(4, 2);
    l.set(0, 0, 0xFF640A00);
    l.set(1, 0, 0xFFC81400);
    l.set(0, 1, 0x00FFFFFF);
    l.set(1, 1, 0x00FFFFFF);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 2; x < 4; ++x) l.set(x, y, 0xFF102030);
    l.p.maskRect = l.p.dstRect = c.mask;
    const sFltObj6 rec = slots({2, c.keep});
    ASSERT_TRUE(l.run(filterMosaic, &rec, 8));
    EXPECT_EQ(l.get(0, 0), c.out[0]);
    EXPECT_EQ(l.get(1, 0), c.out[1]);
    EXPECT_EQ(l.get(0, 1), c.out[2]);
    EXPECT_EQ(l.get(1, 1), c.out[3]);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 2; x < 4; ++x) EXPECT_EQ(l.get(x, y), 0xFF102030u);
}
INSTANTIATE_TEST_SUITE_P(Table, Mosaic, ::testing::ValuesIn(kMosaic), CaseName());

TEST(ExtremeRecords, HugeCellAndRadiusCoverTheLayer) {
    // Mosaic cell 2^31 - 1: one cell [0, b) x [0, b) averaged over the whole 4 x 2 layer:
    // rows (100 + 200) / 2 = 150 and 50, R (150 + 50) / 2 = 100; G 20 / 2 = 10.
    FilterLayer m(4, 2);
    for (int32_t x = 0; x < 4; ++x) {
        m.set(x, 0, x < 2 ? 0xFF640000 : 0xFFC80000);
        m.set(x, 1, 0xFF321400);
    }
    const sFltObj6 mosaic = slots({INT32_MAX, 0});
    ASSERT_TRUE(m.run(filterMosaic, &mosaic, 8));
    for (uint32_t px : m.pixels()) EXPECT_EQ(px, 0xFF640A00u);
    // Halftone radius 2^31 - 1: the first dot covers the layer with size r x (255 - 128),
    // so every v is 255 and grey becomes black; the alpha stays.
    FilterLayer h(5, 3);
    for (int32_t i = 0; i < 15; ++i) h.set(i % 5, i / 5, 0xC0808080);
    const sFltObj6 halftone = slots({INT32_MAX, 10, 20, 30});
    ASSERT_TRUE(h.run(filterColorHalftone, &halftone, 16));
    for (uint32_t px : h.pixels()) EXPECT_EQ(px, 0xC0000000u);
}

// ---- tiles ----

constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

sFltObj6 tilesRecord(uint8_t kind, uint8_t colours, uint16_t size, uint32_t c0, uint32_t c1,
                     uint32_t c2) {
    return slots({int32_t(kind | (colours << 8) | (uint32_t(size) << 16)), int32_t(c0), int32_t(c1),
                  int32_t(c2)});
}

TEST(Tiles, TwoColourSquaresFormACheckerboard) {
    FilterLayer l(20, 17);
    const sFltObj6 rec = tilesRecord(1, 0, 8, kRed, 0x80000080, kGreen);
    ASSERT_TRUE(l.run(filterTiles, &rec, 16));
    // The layer starts transparent white; the second colour has alpha 128: opacity 128, and
    // putAlphaMerge gives alpha (255 x 128 x 32897) >> 23 = 128, then with e = 128 x 32897
    // blue (128 e + 255 (8388735 - e)) >> 23 = 191 and red and green (255 (8388735 - e)) >> 23
    // = 127.
    for (int32_t y = 0; y < 17; ++y)
        for (int32_t x = 0; x < 20; ++x)
            ASSERT_EQ(l.get(x, y), (x / 8 + y / 8) % 2 == 0 ? kRed : 0x807F7FBFu) << x << "," << y;
}

TEST(Tiles, ThreeColourSquaresFromTheMaskCorner) {
    FilterLayer l(30, 20);
    l.p.maskRect = l.p.dstRect = {3, 2, 30, 20};
    const sFltObj6 rec = tilesRecord(1, 1, 9, kRed, kGreen, kBlue);
    ASSERT_TRUE(l.run(filterTiles, &rec, 16));
    const uint32_t colours[3] = {kRed, kGreen, kBlue};
    for (int32_t y = 2; y < 20; ++y)
        for (int32_t x = 3; x < 30; ++x)
            ASSERT_EQ(l.get(x, y), colours[((x - 3) / 9 + (y - 2) / 9) % 3]) << x << "," << y;
    EXPECT_EQ(l.get(0, 0), 0x00FFFFFFu);
}

struct TrianglePixel {
    int32_t x, y;
    uint32_t want;
};

TEST(Tiles, TrianglesMixTheMiddleAndSideColours) {
    // S = 8: Hr = trunc(6.928 + 0.5) = 7.  Row 0, tile 0 starts at colour 0 of n = 3:
    // A = c0 red, C = c1 blue, B = c2 green.
    FilterLayer l(16, 14);
    const sFltObj6 rec = tilesRecord(0, 1, 8, kRed, kBlue, kGreen);
    ASSERT_TRUE(l.run(filterTiles, &rec, 16));
    const TrianglePixel cases[] = {
        // u 4, t 0: f = 8 (0.25 / 7 + 0.5 / 8 - 0.5) < 0: the middle colour C.
        {4, 0, kBlue},
        // u 0, t 0: f = 8 x 0.25 / 7 + 4.5 - 4 = 0.785714; D = A red: R trunc(200.36 + 0.5),
        // B trunc(54.64 + 0.5).
        {0, 0, 0xFFC80037},
        // u 7: D = B, f = 0.2857 + 3.5 - 4 < 0: C.
        {7, 0, kBlue},
        // t 6: f = 8 x 3.25 / 7 + 0.5 > 1: the side colour A.
        {0, 6, kRed},
        // Row 1 (odd, from y 7) starts at colour 1: A blue, C green, B red; t 0 counts as
        // ty = 6: f = 3.714 + 0.5 - 4 = 0.2143 at u 4 (D = B red): G 200, R 55.
        {4, 7, 0xFF37C800},
        // The next tile of row 0 starts two colours on: A green, C red, B blue; at u 0 the
        // side green shares the first tile's right side.
        {8, 0, 0xFF37C800},
        {12, 0, kRed},
    };
    for (const TrianglePixel& c : cases) EXPECT_EQ(l.get(c.x, c.y), c.want) << c.x << "," << c.y;
}

TEST(Tiles, OddSizeMiddleColumnTakesTheAverageSide) {
    // S = 9: Hr = trunc(7.794 + 0.5) = 8.  At u = 5 (2u - 1 = S) the side is (A + B) / 2 =
    // (red + green) / 2: R 127.5, G 127.5.  t 7: f = 9 x 3.75 / 8 + 1 - 4.5 = 0.71875;
    // wc = 0.28125, wd = 0.71875: R = G = trunc(91.64 + 0.5) = 92, B = trunc(71.72 + 0.5) = 72.
    FilterLayer l(9, 8);
    const sFltObj6 rec = tilesRecord(0, 1, 9, kRed, kBlue, kGreen);
    ASSERT_TRUE(l.run(filterTiles, &rec, 16));
    EXPECT_EQ(l.get(5, 7), 0xFF5C5C48u);
}

// ---- the rock and clouds texture ----

// The one-pixel tile: every octave's grid is one byte o, interpolated with fractions 0, so
// F := F + trunc(weight (o - 128) + 0.5), limited; the smoothing of one value keeps it.
int32_t onePixelTexture(uint32_t seed, double k) {
    SRand r;
    initRand(r, seed, 0, 255);
    const double amp[6] = {2, 3, 4, 8, 12, 8};
    int32_t f = 128;
    for (int32_t o = 0; o < 6; ++o) {
        const double w = o == 5 ? 1.0 / 8.0 : k / amp[o];
        const double d = w * (nextRand(r) - 128) + 0.5;
        f = clamp255(f + int32_t(d));
    }
    return f;
}

TEST(RockClouds, OnePixelTileFillsTheLayer) {
    const uint32_t seed = 31337;
    // Colour 1 white, colour 2 opaque black: mixing by v gives grey v; putAlphaOver at 255.
    struct Case {
        uint16_t ridge;
        uint16_t detail;
    } cases[] = {{0, 100}, {0, 300}, {40, 200}};
    for (const Case& c : cases) {
        FilterLayer l(3, 2);
        const sFltObj6 rec = slots({int32_t(0xFFFFFFFF), int32_t(0xFF000000), int32_t(seed),
                                    1 | (1 << 16), int32_t(c.detail | (uint32_t(c.ridge) << 16))});
        ASSERT_TRUE(l.run(filterRockClouds, &rec, 24));
        const double k = c.ridge > 0 ? c.detail * 0.005 : c.detail * 0.01;
        int32_t v = onePixelTexture(seed, k);
        if (c.ridge > 0) {
            const int32_t m = v > 128 ? v - 128 : 128 - v;
            v = 2 * m >= c.ridge ? 255 : int32_t(m * 510.0 / c.ridge + 0.5);
        }
        for (uint32_t px : l.pixels())
            EXPECT_EQ(px, rgb(255, v, v, v)) << c.ridge << " " << c.detail;
    }
}

TEST(RockClouds, TileRepeatsFromTheLayerOrigin) {
    FilterLayer l(40, 30);
    const sFltObj6 rec =
        slots({int32_t(0xFFFFFFFF), int32_t(0xFF000000), 8, 16 | (8 << 16), 120 | (30 << 16)});
    ASSERT_TRUE(l.run(filterRockClouds, &rec, 24));
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 40; ++x)
            ASSERT_EQ(l.get(x, y), l.get(x % 16, y % 8)) << x << "," << y;
}

// ---- clouds and plasma ----

// Roughness 0: every step's amplitude is 0, so the field is 128 everywhere.  Colour 1 black,
// colour 2 white mixed by 128 is grey 128.
struct FieldCase {
    const char* name;
    fptrFilter4 kernel;
    sFltObj6 rec;
    bool protect;
    uint32_t in, out;
};
constexpr int32_t kBlackWhite0 = int32_t(0xFF000000), kBlackWhite1 = int32_t(0xFFFFFFFF);
const FieldCase kFields[] = {
    // Multiply at opacity 255: 200 x 128 / 255 = 100, 100 -> 50, 50 -> 25.
    {"cloudsMultiply", filterClouds,
     slots({kBlackWhite0, kBlackWhite1, 5, (6 << 16) | (255 << 24)}), false, 0xFFC86432,
     0xFF643219},
    // The mode's low 7 bits: 128 + 6 is multiply.
    {"cloudsModeLow7Bits", filterClouds,
     slots({kBlackWhite0, kBlackWhite1, 5, (134 << 16) | (255 << 24)}), false, 0xFFC86432,
     0xFF643219},
    // Standard without protection builds up alpha; with it the alpha stays.
    {"cloudsStandard", filterClouds, slots({kBlackWhite0, kBlackWhite1, 5, 255 << 24}), false,
     0x40C86432, 0xFF808080},
    {"cloudsStandardProtected", filterClouds, slots({kBlackWhite0, kBlackWhite1, 5, 255 << 24}),
     true, 0x40C86432, 0x40808080},
    {"cloudsOpacityZero", filterClouds, slots({kBlackWhite0, kBlackWhite1, 5, 6 << 16}), false,
     0xFFC86432, 0xFFC86432},
    // Plasma: 3 planes of 128 give grey 128 too; monochrome runs the black to white clouds.
    {"plasmaMultiply", filterPlasma, slots({5, 0, 6 | (255 << 8)}), false, 0xFFC86432, 0xFF643219},
    {"plasmaMonoMultiply", filterPlasma, slots({5, 1, 6 | (255 << 8)}), false, 0xFFC86432,
     0xFF643219},
    {"plasmaStandardProtected", filterPlasma, slots({5, 0, 255 << 8}), true, 0x40C86432,
     0x40808080},
};
class FieldKernel : public ::testing::TestWithParam<FieldCase> {};
TEST_P(FieldKernel, PaintsThroughTheBlendTable) {
    const FieldCase& c = GetParam();
    FilterLayer l(5, 3);
    for (int32_t i = 0; i < 15; ++i) l.set(i % 5, i / 5, c.in);
    l.p.layerPrt = c.protect;
    ASSERT_TRUE(l.run(c.kernel, &c.rec, 16));
    for (uint32_t px : l.pixels()) EXPECT_EQ(px, c.out) << std::hex << px;
}
INSTANTIATE_TEST_SUITE_P(Table, FieldKernel, ::testing::ValuesIn(kFields), CaseName());

TEST(FieldKernels, SameSeedSamePixelsAnotherSeedOthers) {
    for (fptrFilter4 kernel : {filterClouds, filterPlasma}) {
        const bool clouds = kernel == filterClouds;
        auto run = [&](int32_t seed) {
            FilterLayer l(37, 23);
            const sFltObj6 rec =
                clouds ? slots({kBlackWhite0, kBlackWhite1, seed, (16 << 8) | (255 << 24)})
                       : slots({seed, 4096 << 16, 255 << 8});
            EXPECT_TRUE(l.run(kernel, &rec, 16));
            return l.pixels();
        };
        EXPECT_EQ(run(11), run(11));
        EXPECT_NE(run(11), run(12));
    }
}

// ---- records that change nothing ----

struct UnchangedCase {
    const char* name;
    fptrFilter4 kernel;
    sFltObj6 rec;
    int32_t len;
    uint32_t uniform;  // the colour of every pixel; 0: an opaque pattern
};
const UnchangedCase kUnchanged[] = {
    // A draw in the empty range 0 .. -1 is 0: every channel + 0 - 0.
    {"noiseAmountZero", filterNoise, slots({0, 0, 5}), 16, 0},
    // dx = dy = draw(1) - 0 = 0: each pixel onto itself.
    {"diffuseAmountZero", filterDiffuse, slots({0, 0, 3, 0}), 16, 0},
    {"mosaicSizeOne", filterMosaic, slots({1, 0}), 8, 0},
    {"textureDetailZero", filterRockClouds, slots({-1, int32_t(0xFF000000), 5, 4 | (4 << 16), 0}),
     24, 0},
    // Every sub-pixel sample of a uniform opaque area averages to the colour itself.
    {"diffuseSubPixelUniform", filterDiffuse, slots({4, 0, 8, 1}), 16, 0xFF3C7896},
    // White gives dots of size 0; the alpha stays.
    {"halftoneWhite", filterColorHalftone, slots({3, 15, 45, 75}), 16, 0x80FFFFFF},
};
class TextureUnchanged : public ::testing::TestWithParam<UnchangedCase> {};
TEST_P(TextureUnchanged, LeavesThePixels) {
    const UnchangedCase& c = GetParam();
    FilterLayer l(11, 9);
    for (int32_t i = 0; i < 99; ++i)
        l.set(i % 11, i / 11, c.uniform != 0 ? c.uniform : 0xFF000000u | uint32_t(i * 0x070B0D));
    const std::vector<uint32_t> before = l.pixels();
    ASSERT_TRUE(l.run(c.kernel, &c.rec, c.len));
    EXPECT_EQ(l.pixels(), before);
}
INSTANTIATE_TEST_SUITE_P(Table, TextureUnchanged, ::testing::ValuesIn(kUnchanged), CaseName());

// ---- refusals: false and the layer unchanged ----

const FltKernelCase kRefused[] = {
    {"noiseShort", filterNoise, slots({10, 0, 1}), 12},
    {"noiseNegative", filterNoise, slots({-1, 0, 1}), 16},
    {"noiseHuge", filterNoise, slots({65536, 0, 1}), 16},
    {"diffuseMode3", filterDiffuse, slots({2, 3, 1, 0}), 16},
    {"diffuseModeNegative", filterDiffuse, slots({2, -1, 1, 0}), 16},
    // The recorded protection byte differs from the layer's.
    {"diffuseProtectRecorded", filterDiffuse, slots({2, 0, 1, 1 << 16}), 16},
    {"diffuseNegative", filterDiffuse, slots({-2, 0, 1, 0}), 16},
    {"diffuseHuge", filterDiffuse, slots({65536, 0, 1, 1}), 16},
    {"diffuseLong", filterDiffuse, slots({2, 0, 1, 0}), 24},
    {"halftoneRadius0", filterColorHalftone, slots({0, 0, 0, 0}), 16},
    {"halftoneRadiusNegative", filterColorHalftone, slots({-4, 0, 0, 0}), 16},
    {"halftoneShort", filterColorHalftone, slots({4, 0, 0, 0}), 8},
    {"mosaicCell0", filterMosaic, slots({0, 0}), 8},
    {"mosaicCellNegative", filterMosaic, slots({-3, 1}), 8},
    {"mosaicLong", filterMosaic, slots({4, 0}), 16},
    {"tilesSize7", filterTiles, tilesRecord(1, 0, 7, kRed, kBlue, kGreen), 16},
    {"tilesTrianglesSize7", filterTiles, tilesRecord(0, 0, 7, kRed, kBlue, kGreen), 16},
    {"tilesKind2", filterTiles, tilesRecord(2, 0, 8, kRed, kBlue, kGreen), 16},
    // Four colours would index past the three of the record.
    {"tilesFourColours", filterTiles, tilesRecord(1, 2, 8, kRed, kBlue, kGreen), 16},
    {"tilesShort", filterTiles, tilesRecord(1, 0, 8, kRed, kBlue, kGreen), 8},
    {"textureWidth0", filterRockClouds, slots({-1, 0, 1, 0 | (4 << 16), 50}), 24},
    {"textureHeight0", filterRockClouds, slots({-1, 0, 1, 4, 50}), 24},
    {"textureShort", filterRockClouds, slots({-1, 0, 1, 4 | (4 << 16), 50}), 16},
    // Blend modes outside the 22 of the table.
    {"cloudsMode22", filterClouds, slots({0, -1, 1, (256 << 0) | (22 << 16) | (255 << 24)}), 16},
    {"cloudsMode127", filterClouds, slots({0, -1, 1, (127 << 16) | (255 << 24)}), 16},
    {"cloudsMode150", filterClouds, slots({0, -1, 1, (150 << 16) | (255 << 24)}), 16},
    {"cloudsShort", filterClouds, slots({0, -1, 1, 255 << 24}), 8},
    {"plasmaMode22", filterPlasma, slots({1, 0, 22 | (255 << 8)}), 16},
    {"plasmaMode255", filterPlasma, slots({1, 0, 255 | (255 << 8)}), 16},
    {"plasmaMonoMode22", filterPlasma, slots({1, 1, 22 | (255 << 8)}), 16},
    {"plasmaLong", filterPlasma, slots({1, 0, 255 << 8}), 24},
};
class TextureRefused : public ::testing::TestWithParam<FltKernelCase> {};
// Varying pixels over a 12 x 10 layer.
void fillRefusalLayer(FilterLayer& l) {
    for (int32_t i = 0; i < 120; ++i) l.set(i % 12, i / 12, 0xC0000000u | uint32_t(i * 0x020305));
}
TEST_P(TextureRefused, LeavesTheLayer) {
    FilterLayer l(12, 10);
    fillRefusalLayer(l);
    expectRefused(l, GetParam());
}
INSTANTIATE_TEST_SUITE_P(Table, TextureRefused, ::testing::ValuesIn(kRefused), CaseName());

TEST(DiffuseRefused, ProtectedLayerAndUnprotectedRecord) {
    FilterLayer l(12, 10);
    fillRefusalLayer(l);
    l.p.layerPrt = true;
    expectRefused(l, {"diffuseProtectLayer", filterDiffuse, slots({2, 0, 1, 0}), 16});
}

TEST(FieldKernels, OnePixelRectangleIsRefused) {
    // A field whose larger side is 1 has no step to run.
    for (fptrFilter4 kernel : {filterClouds, filterPlasma}) {
        FilterLayer l(4, 4);
        l.p.maskRect = l.p.dstRect = {2, 1, 3, 2};
        const sFltObj6 rec = slots({kBlackWhite0, kBlackWhite1, 1, 255 << 24});
        const std::vector<uint32_t> before = l.pixels();
        EXPECT_FALSE(l.run(kernel, &rec, 16));
        EXPECT_EQ(l.pixels(), before);
    }
}

}  // namespace
