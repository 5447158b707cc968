// The geometric kernels on small images worked by hand: flips and half turn, quarter and half
// turns, scaling and mirroring, polar coordinates both ways, twirl, wave of each type; the
// refusals of records they cannot use; a part of the rectangle equal to the whole run there.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

#include "base/messagelog.h"
#include "base/warningbox.h"
#include "document/image/layermodetable.h"
#include "filters/geomkernels.h"
#include "fltfixture.h"
#include "foundation/parallel.h"

namespace {

uint32_t bgra(uint32_t b, uint32_t g, uint32_t r, uint32_t a = 255) {
    return b | (g << 8) | (r << 16) | (a << 24);
}
int32_t f(float v) {
    return std::bit_cast<int32_t>(v);
}

// B from the column, G from the row: every pixel tells where it came from.
uint32_t grid(int32_t x, int32_t y) {
    return bgra(uint32_t(10 + 20 * x), uint32_t(15 + 30 * y), 99);
}
void fillGrid(FilterLayer& l) {
    for (int32_t y = 0; y < l.layer.height(); ++y)
        for (int32_t x = 0; x < l.layer.width(); ++x) l.set(x, y, grid(x, y));
}

// Whether every pixel of l is grid(map(x, y)).
template <class Map>
void expectMoved(const FilterLayer& l, Map map) {
    for (int32_t y = 0; y < l.layer.height(); ++y) {
        for (int32_t x = 0; x < l.layer.width(); ++x) {
            const auto [sx, sy] = map(x, y);
            EXPECT_EQ(l.get(x, y), grid(sx, sy)) << x << ", " << y;
        }
    }
}

struct Pt {
    int32_t x, y;
};

// ---- flips and half turn ----------------------------------------------------------------------

TEST(GeomKernels, FlipsAndHalfTurnMirrorInsideTheRectangle) {
    struct Case {
        const char* name;
        fptrFilter4 kernel;
        bool cols, rows;
    };
    const Case cases[] = {
        {"flipLR", filterFlipLR, true, false},
        {"flipTB", filterFlipTB, false, true},
        {"halfTurn", filterRotate180, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FilterLayer l(3, 2);
        fillGrid(l);
        ASSERT_TRUE(l.run(c.kernel, nullptr, 0));
        expectMoved(l, [&](int32_t x, int32_t y) {
            return Pt{c.cols ? 2 - x : x, c.rows ? 1 - y : y};
        });
        // Twice gives the layer back (the source is the layer as it was: reload it).
        FilterLayer twice(3, 2);
        fillGrid(twice);
        ASSERT_TRUE(twice.run(c.kernel, nullptr, 0));
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 3; ++x) twice.set(x, y, twice.get(x, y));
        ASSERT_TRUE(twice.run(c.kernel, nullptr, 0));
        expectMoved(twice, [](int32_t x, int32_t y) { return Pt{x, y}; });
        // A record is refused.
        FilterLayer r(3, 2);
        fillGrid(r);
        const sFltObj6 rec{};
        EXPECT_FALSE(r.run(c.kernel, &rec, 8));
        expectMoved(r, [](int32_t x, int32_t y) { return Pt{x, y}; });
    }
}

// Inside a smaller filter rectangle only; the source's alpha is weighed by its own strength.
uint32_t leftColumnsHalf(const CMaskData*, const sPos*, int32_t x, int32_t) {
    return x < 2 ? 128 : 255;
}

TEST(GeomKernels, FlipCarriesTheSourceStrengthInItsAlpha) {
    FilterLayer l(4, 1);
    fillGrid(l);
    l.p.maskRect = {1, 0, 4, 1};
    l.p.dstRect = l.p.maskRect;
    l.p.fnEffectMask = leftColumnsHalf;
    ASSERT_TRUE(l.run(filterFlipLR, nullptr, 0));
    // Column 0 lies outside the rectangle.
    EXPECT_EQ(l.get(0, 0), grid(0, 0));
    // Column 1 (strength 128) takes column 3 (alpha 255 x 255 / 255): alpha blend255(255, 255,
    // 128) = 255; B (70 x 4210816 + 30 x 4177919) >> 23 = 50.07 -> 50; G and R the same.
    EXPECT_EQ(l.get(1, 0), bgra(50, 15, 99));
    // Column 2 keeps its place.
    EXPECT_EQ(l.get(2, 0), grid(2, 0));
    // Column 3 (strength 255) takes column 1, whose alpha 255 x 128 / 255 = 128.
    EXPECT_EQ(l.get(3, 0), bgra(30, 15, 99, 128));
}

// A preview of part of the rectangle reads source pixels beyond its dstRect: those keep their
// alpha; the final run over the whole rectangle weighs every source pixel.
uint32_t topLeftSelected(const CMaskData*, const sPos*, int32_t x, int32_t y) {
    return x == 0 && y == 0 ? 255 : 1;
}

TEST(GeomKernels, MirrorSourceOutsideThePreviewKeepsItsAlpha) {
    struct Case {
        const char* name;
        fptrFilter4 kernel;
        Pt source;  // the pixel mirrored onto (0, 0) inside the 2 x 2 rectangle
    };
    const Case cases[] = {
        {"flipLR", filterFlipLR, {1, 0}},
        {"flipTB", filterFlipTB, {0, 1}},
        {"halfTurn", filterRotate180, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FilterLayer l(2, 2);
        fillGrid(l);
        l.p.fnEffectMask = topLeftSelected;
        // The preview writes (0, 0) only.  Its source (strength 1) lies outside dstRect and
        // keeps alpha 255; at coverage 255 the merge puts it as it is: blend255(255, 255, 255)
        // = 255, the colour taken whole.  The rest lies outside dstRect and stays.
        l.p.dstRect = {0, 0, 1, 1};
        ASSERT_TRUE(l.run(c.kernel, nullptr, 0));
        EXPECT_EQ(l.get(0, 0), grid(c.source.x, c.source.y));
        EXPECT_EQ(l.get(1, 0), grid(1, 0));
        EXPECT_EQ(l.get(0, 1), grid(0, 1));
        EXPECT_EQ(l.get(1, 1), grid(1, 1));
        // The final run: the same source lies inside dstRect, alpha 255 x 1 / 255 = 1;
        // blend255(1, 255, 255) = 1 x 8388735 >> 23 = 1, the colour taken whole.
        FilterLayer f(2, 2);
        fillGrid(f);
        f.p.fnEffectMask = topLeftSelected;
        ASSERT_TRUE(f.run(c.kernel, nullptr, 0));
        EXPECT_EQ(f.get(0, 0), (grid(c.source.x, c.source.y) & 0xFFFFFFu) | 0x01000000u);
    }
}

// ---- rotation ---------------------------------------------------------------------------------

sFltObj6 rotateRec(float angle, bool protect, bool newer) {
    return slots({f(angle), int32_t(protect) | (int32_t(newer) << 8)});
}

TEST(GeomKernels, QuarterTurnOfASquare) {
    // 4 x 4: centre (2, 2); c = 0, s = -1.  Pixel (x, y): dx = x + 0.5 - 2, dy = y + 0.5 - 2;
    // source (dy + 2, -dx + 2) = (y + 0.5, 3 - x + 0.5), the centre of pixel (y, 3 - x).  The
    // newer one-pixel box reaches 1 / 65536 into the next pixels, which moves no value by a
    // whole unit; the older box is the pixel itself.
    struct Case {
        const char* name;
        fptrFilter4 kernel;
        bool newer;
    };
    const Case cases[] = {
        {"plainNewer", filterRotateOld, true},
        {"alphaNewer", filterRotate, true},
        {"older", filterRotate, false},
        {"olderPlain", filterRotateOld, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FilterLayer l(4, 4);
        fillGrid(l);
        const sFltObj6 rec = rotateRec(90.0f, false, c.newer);
        ASSERT_TRUE(l.run(c.kernel, &rec, 8));
        expectMoved(l, [](int32_t x, int32_t y) { return Pt{y, 3 - x}; });
    }
}

TEST(GeomKernels, QuarterTurnWithProtectionFillsWhatComesFromOutside) {
    // 4 x 2, centre (2, 1): pixel (x, y) reads around (y + 1.5, 2.5 - x), the pixel
    // (y + 1, 2 - x).  Columns 1 and 2 read rows 1 and 0; column 0 reads row 2, below the
    // layer: the mode's fill colour (opaque).  The protection keeps every alpha.
    struct Case {
        const char* name;
        fptrFilter4 kernel;
        bool newer;
    };
    const Case cases[] = {
        {"alphaNewer", filterRotate, true},
        {"plainNewer", filterRotateOld, true},
        {"older", filterRotate, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FilterLayer l(4, 2);
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 4; ++x) l.set(x, y, (grid(x, y) & 0x00FFFFFFu) | 0x80000000u);
        l.p.layerPrt = true;
        l.p.layerMode = LM_MUL;
        const uint32_t fill = (getLayerModeBgColor(LM_MUL) & 0x00FFFFFFu) | 0x80000000u;
        const sFltObj6 rec = rotateRec(90.0f, true, c.newer);
        ASSERT_TRUE(l.run(c.kernel, &rec, 8));
        for (int32_t y = 0; y < 2; ++y) {
            EXPECT_EQ(l.get(0, y), fill) << y;
            EXPECT_EQ(l.get(1, y), (grid(y + 1, 1) & 0x00FFFFFFu) | 0x80000000u) << y;
            EXPECT_EQ(l.get(2, y), (grid(y + 1, 0) & 0x00FFFFFFu) | 0x80000000u) << y;
        }
        // Column 3's box lies above the layer: the older box is the pixel above the layer
        // alone; the newer one-pixel box adds a sliver of 1 / 65536 of row 0, which moves no
        // value by a whole unit.
        for (int32_t y = 0; y < 2; ++y) EXPECT_EQ(l.get(3, y), fill) << y;
    }
}

TEST(GeomKernels, ScalingTargetsUpToTheSideLimitRun) {
    // 10000 either way is taken: the centre pixel of 3 x 2 reads a sliver of its own column.
    for (int32_t side : {10000, -10000}) {
        FilterLayer l(3, 2);
        fillGrid(l);
        const sFltObj6 rec = slots({side, -side, 0x100});
        EXPECT_TRUE(l.run(filterScale, &rec, 16)) << side;
    }
}

TEST(GeomKernels, RotationByWholeAndHalfTurns) {
    // a := angle - 360 trunc(angle / 360): 0 and 360 change nothing, +-180 and 540 are the half
    // turn (even with a protection byte that does not match).
    struct Case {
        float angle;
        bool halfTurn;
    };
    const Case cases[] = {{0.0f, false},  {360.0f, false}, {-720.0f, false},
                          {180.0f, true}, {-180.0f, true}, {540.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        for (bool newer : {false, true}) {
            FilterLayer l(3, 2);
            fillGrid(l);
            const sFltObj6 rec = rotateRec(c.angle, true, newer);
            ASSERT_TRUE(l.run(filterRotate, &rec, 8));
            expectMoved(l, [&](int32_t x, int32_t y) {
                return c.halfTurn ? Pt{2 - x, 1 - y} : Pt{x, y};
            });
        }
    }
}

// ---- refusals ---------------------------------------------------------------------------------

TEST(GeomKernels, RecordsThatCannotBeUsedAreRefused) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        fptrFilter4 kernel;
        sFltObj6 rec;
        int32_t len;
        bool layerPrt;
    };
    const Case cases[] = {
        // The protection byte differs from the layer's, older and newer method.
        {"rotateProtect", filterRotate, rotateRec(30.0f, true, true), 8, false},
        {"rotateUnprotect", filterRotateOld, rotateRec(30.0f, false, true), 8, true},
        {"rotateOlderProtect", filterRotate, rotateRec(30.0f, true, false), 8, false},
        {"scaleProtect", filterScale, slots({8, 2, 0x101}), 16, false},
        {"scaleOlderUnprotect", filterScaleOld, slots({8, 2, 0}), 16, true},
        {"scaleClearProtect", filterScale, slots({0, 2, 0x101}), 16, false},
        // Non-finite angle or phase.
        {"rotateInf", filterRotate, rotateRec(inf, false, true), 8, false},
        {"rotateNaN", filterRotateOld, rotateRec(nan, false, false), 8, false},
        {"waveNaN", filterWave, slots({0x01010101, f(nan)}), 8, false},
        // Targets beyond 10000 either way.
        {"scaleWide", filterScale, slots({10001, 2, 0x100}), 16, false},
        {"scaleTall", filterScaleOld, slots({3, -10001, 0}), 16, false},
        {"scaleMin", filterScale, slots({std::numeric_limits<int32_t>::min(), 2, 0x100}), 16,
         false},
        // Wrong sizes.
        {"rotateSize", filterRotate, rotateRec(30.0f, false, true), 16, false},
        {"scaleSize", filterScale, slots({8, 2, 0x100}), 8, false},
        {"polarSize", filterPolar, slots({0}), 16, false},
        {"twirlSize", filterTwirl, slots({90}), 0, false},
        {"waveSize", filterWaveOld0, slots({0x01010101}), 24, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FilterLayer l(3, 2);
        fillGrid(l);
        l.p.layerPrt = c.layerPrt;
        EXPECT_FALSE(l.run(c.kernel, &c.rec, c.len));
        expectMoved(l, [](int32_t x, int32_t y) { return Pt{x, y}; });
    }
}

TEST(GeomKernels, PolarWithAnotherProtectionShowsAnEmptyWarning) {
    CMessageLog log;
    IWarningPresenter* old = setWarningPresenter(&log);
    for (fptrFilter4 k : {filterPolarOld, filterPolar}) {
        FilterLayer l(3, 3);
        fillGrid(l);
        const sFltObj6 rec = slots({0x100});  // direction 0, protection byte set
        EXPECT_FALSE(l.run(k, &rec, 8));
        expectMoved(l, [](int32_t x, int32_t y) { return Pt{x, y}; });
    }
    setWarningPresenter(old);
    ASSERT_EQ(log.records().size(), 2u);
    for (const SMessageRecord& r : log.records()) {
        EXPECT_EQ(r.kind, EMessageKind::Warning);
        EXPECT_EQ(r.text, "");
    }
}

// ---- scaling ----------------------------------------------------------------------------------

// One row of 4 with B 0, 40, 80, 120 (and 4 rows alike).
void fillRamp(FilterLayer& l) {
    for (int32_t y = 0; y < l.layer.height(); ++y)
        for (int32_t x = 0; x < l.layer.width(); ++x) l.set(x, y, bgra(uint32_t(40 * x), 7, 9));
}
std::vector<uint32_t> rowB(const FilterLayer& l, int32_t y) {
    std::vector<uint32_t> v;
    for (int32_t x = 0; x < l.layer.width(); ++x) v.push_back(l.get(x, y) & 0xFF);
    return v;
}

TEST(GeomKernels, ScalingTwiceTheWidthAndItsMirror) {
    // 4 x 2, target 8 x 2: fx = 4 / 8 = 0.5, centre x 2; fy = 1 (not below 1: the row itself).
    // Pixel x: corner q = x - 2, mapped centre (q + 0.5) 0.5 + 2 = 0.5 x + 1.25, box of one
    // pixel around it: x 0 [0.75, 1.75] = 0.25 x 0 + 0.75 x 40 = 30; x 1 [1.25, 2.25] = 50;
    // x 2 [1.75, 2.75] = 70; x 3 [2.25, 3.25] = 90.  Mirrored (-8): fx = -0.5, centre
    // -(q + 0.5) 0.5 + 2: 2.75, 2.25, 1.75, 1.25, so 90, 70, 50, 30.
    struct Case {
        const char* name;
        fptrFilter4 kernel;
        int32_t width;
        int32_t method;
        std::vector<uint32_t> row;
    };
    const Case cases[] = {
        {"newer", filterScale, 8, 1, {30, 50, 70, 90}},
        {"newerPlain", filterScaleOld, 8, 1, {30, 50, 70, 90}},
        {"older", filterScaleOld, 8, 0, {30, 50, 70, 90}},
        {"mirror", filterScale, -8, 1, {90, 70, 50, 30}},
        {"olderMirror", filterScale, -8, 0, {90, 70, 50, 30}},
        // -4: the horizontal flip; 4: no change.
        {"flip", filterScale, -4, 1, {120, 80, 40, 0}},
        {"same", filterScale, 4, 1, {0, 40, 80, 120}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FilterLayer l(4, 2);
        fillRamp(l);
        const sFltObj6 rec = slots({c.width, 2, c.method << 8});
        ASSERT_TRUE(l.run(c.kernel, &rec, 16));
        for (int32_t y = 0; y < 2; ++y) {
            EXPECT_EQ(rowB(l, y), c.row) << y;
            for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(l.get(x, y) >> 8, 0xFF0907u) << x;
        }
    }
}

TEST(GeomKernels, ScalingToHalfAveragesTwoByTwo) {
    // 4 x 4 to 2 x 2: fx = fy = 2 (shrinking: the pixel's own span doubled), centre (2, 2);
    // target rectangle -1.5 .. 1.5.  Pixel 1: q = -1, span [0, 2]; pixel 2: q = 0, [2, 4];
    // pixel 3: q = 1, span [4, 6] past the layer (the undefined colour); pixel 0: q = -2 lies
    // outside the target: the layer pixel with the undefined colour's B, G, R under the
    // protection, with alpha 0 without it.
    const uint32_t fill = getLayerModeBgColor(LM_STD) & 0x00FFFFFFu;
    for (bool protect : {false, true}) {
        SCOPED_TRACE(protect);
        FilterLayer l(4, 4);
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 4; ++x)
                l.set(x, y, bgra(uint32_t(40 * x), uint32_t(20 * y), 9, 0xC0));
        l.p.layerPrt = protect;
        const sFltObj6 rec = slots({2, 2, 0x100 | int32_t(protect)});
        ASSERT_TRUE(l.run(filterScale, &rec, 16));
        // (1, 1): B (0 + 40) / 2 = 20, G (0 + 20) / 2 = 10.  (2, 2): B 100, G 50; (2, 1): B 100,
        // G 10.  Every source pixel has alpha 0xC0 (the protection keeps the layer's).
        EXPECT_EQ(l.get(1, 1), bgra(20, 10, 9, 0xC0));
        EXPECT_EQ(l.get(2, 2), bgra(100, 50, 9, 0xC0));
        EXPECT_EQ(l.get(2, 1), bgra(100, 10, 9, 0xC0));
        if (protect) {
            EXPECT_EQ(l.get(0, 2), fill | 0xC0000000u);
            EXPECT_EQ(l.get(3, 1), fill | 0xC0000000u);
        } else {
            // Transparent: alpha 0 merged at full strength, the colour stays.
            EXPECT_EQ(l.get(0, 2), bgra(0, 40, 9, 0));
            EXPECT_EQ(l.get(3, 1) >> 24, 0u);
        }
    }
}

TEST(GeomKernels, ScalingBoxesPastTheLeftAndRightEdgesAverageTheUndefinedColour) {
    // 4 x 1 of B 40, 80, 120, 160 (G 7, R 9) to 3 x 1 in the add mode (fill colour black):
    // fx = round(4 / 3 x 65536) = 87381, centre x 2, target -2 .. 2; fy = 1, the row itself.
    // Pixel 0: q = -2, box [-43690, 43691]: 43690 of column -1 (outside) and 43691 of column
    // 0 over 87381; pixel 1: [43691, 131072], 21845 of column 0 and column 1; pixel 2:
    // [131072, 218453]; pixel 3: [218453, 305834], 43691 of column 3 and 43690 of column 4
    // (outside).  Share of the inside 43691 / 87381 = 0.500006: B 40 -> 20, 160 -> 80, G 3.5 -> 3,
    // R 4.5 -> 4, alpha 127.5 -> 127 without the protection.  Pixel 1: B (40 x 21845 + 80 x
    // 65536) / 87381 = 70.0001; pixel 2: (120 x 65536 + 160 x 21845) / 87381 = 130.0005.
    // Alpha-weighted without the protection the outside has alpha 0 and adds no colour: B 40
    // and 160 at alpha 127.  With it the outside is opaque black and the layer keeps its alpha.
    struct Case {
        const char* name;
        fptrFilter4 kernel;
        bool protect;
        uint32_t edges[2];
    };
    const Case cases[] = {
        {"plain", filterScaleOld, false, {bgra(20, 3, 4, 127), bgra(80, 3, 4, 127)}},
        {"alpha", filterScale, false, {bgra(40, 7, 9, 127), bgra(160, 7, 9, 127)}},
        {"plainProtect", filterScaleOld, true, {bgra(20, 3, 4), bgra(80, 3, 4)}},
        {"alphaProtect", filterScale, true, {bgra(20, 3, 4), bgra(80, 3, 4)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FilterLayer l(4, 1);
        l.fill([](int32_t x, int32_t) { return bgra(uint32_t(40 + 40 * x), 7, 9); });
        l.p.layerMode = LM_ADD;
        l.p.layerPrt = c.protect;
        const sFltObj6 rec = slots({3, 1, 0x100 | int32_t(c.protect)});
        ASSERT_TRUE(l.run(c.kernel, &rec, 16));
        EXPECT_EQ(l.get(0, 0), c.edges[0]);
        EXPECT_EQ(l.get(1, 0), bgra(70, 7, 9));
        EXPECT_EQ(l.get(2, 0), bgra(130, 7, 9));
        EXPECT_EQ(l.get(3, 0), c.edges[1]);
    }
}

TEST(GeomKernels, ScalingToZeroClearsTheCoveredPixels) {
    for (bool newer : {false, true}) {
        FilterLayer l(3, 2);
        fillGrid(l);
        const sFltObj6 rec = slots({0, 2, int32_t(newer) << 8});
        ASSERT_TRUE(l.run(filterScale, &rec, 16));
        // Transparent black merged at 255: alpha 0, and with alpha 0 the colour stays.
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(l.get(x, y), grid(x, y) & 0x00FFFFFFu);
    }
}

// ---- polar coordinates ------------------------------------------------------------------------

TEST(GeomKernels, PolarBothWaysOnThreeByThree) {
    // 3 x 3, B = 10 + 20 x, G = 15 + 30 y; hw = hh = 1.5.  Samples are the pixel box around
    // the source point cut to the rectangle (at least half a pixel inside), faded by itself.
    // Direction 0, centre (1, 1): n = 0, angle 0: source (1.5, 0), box [1, 2] x [0, 0.5]: pixel
    // (1, 0).  Corner (0, 0): n = (-2/3, -2/3), angle -3 pi / 4: x -1.125 + 1.5 = 0.375,
    // y sqrt(8/9) 3 = 2.83: box [0, 0.875] x [2.33, 3]: pixel (0, 2).
    // Direction 1, centre: dy 1.5, angle 0: (1.5, 0.75 + 1.5): box [1, 2] x [1.75, 2.75]:
    // G 0.25 x 45 + 0.75 x 75 = 67.5 -> 67, B 30.  Corner (0, 0): dy 0.5, angle -2 pi / 3:
    // x sin(angle) 0.5 x 1.5 / 3 = -0.2165 (-14189 / 65536) + 1.5, y -0.125 + 1.5: box x
    // [51347, 116883]: columns 0 and 1 by 14189 and 51347 of 65536, B (14189 x 10 + 51347 x 30)
    // / 65536 = 25.67 -> 25; y [0.875, 1.875]: G 0.125 x 15 + 0.875 x 45 = 41.25 -> 41.
    struct Case {
        const char* name;
        fptrFilter4 kernel;
        int32_t dir;
        uint32_t centre, corner;
    };
    const Case cases[] = {
        {"toPolar", filterPolar, 0, grid(1, 0), grid(0, 2)},
        {"toPolarPlain", filterPolarOld, 0, grid(1, 0), grid(0, 2)},
        {"fromPolar", filterPolar, 1, bgra(30, 67, 99), bgra(25, 41, 99)},
        {"fromPolarPlain", filterPolarOld, 1, bgra(30, 67, 99), bgra(25, 41, 99)},
        // Any other direction byte is the reverse.
        {"fromPolar7", filterPolar, 7, bgra(30, 67, 99), bgra(25, 41, 99)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FilterLayer l(3, 3);
        fillGrid(l);
        const sFltObj6 rec = slots({c.dir});
        ASSERT_TRUE(l.run(c.kernel, &rec, 8));
        EXPECT_EQ(l.get(1, 1), c.centre);
        EXPECT_EQ(l.get(0, 0), c.corner);
    }
}

// ---- twirl ------------------------------------------------------------------------------------

TEST(GeomKernels, TwirlTurnsInsideTheEllipseAndKeepsItsCentre) {
    // 5 x 5: centre (2, 2), radii 2.5, t = -pi / 2.  Pixel (3, 2): o = (1, 0), r = 0.4,
    // q = t 0.6^2 = -0.5655 (cos 0.8443, sin -0.5358): source (2 + 55334 / 65536,
    // 2 - 35116 / 65536) = column 2 with fraction 3459 / 4096, row 1 with 1901 / 4096:
    // B = 10 + 20 (2 + 0.8445) = 66.9 -> 67, G = 15 + 30 (1 + 0.4641) = 58.9 -> 59 (both
    // samplers: every tap is opaque).  The corners lie outside the ellipse (r = 1.13).
    for (int32_t quality : {0, 1}) {
        SCOPED_TRACE(quality);
        FilterLayer l(5, 5);
        fillGrid(l);
        // The centre of the layer differs from the source: it is not written at all.
        l.layer.setPixel(2, 2, 0xFF010203u);
        const sFltObj6 rec = slots({90 | (quality << 16)});
        ASSERT_TRUE(l.run(filterTwirl, &rec, 8));
        EXPECT_EQ(l.get(2, 2), 0xFF010203u);
        EXPECT_EQ(l.get(3, 2), bgra(67, 59, 99));
        for (Pt p : {Pt{0, 0}, Pt{4, 0}, Pt{0, 4}, Pt{4, 4}})
            EXPECT_EQ(l.get(p.x, p.y), grid(p.x, p.y));
        // By 0 degrees nothing is written.
        FilterLayer z(5, 5);
        fillGrid(z);
        z.layer.setPixel(1, 1, 0xFF010203u);
        const sFltObj6 zero = slots({quality << 16});
        ASSERT_TRUE(z.run(filterTwirl, &zero, 8));
        EXPECT_EQ(z.get(1, 1), 0xFF010203u);
    }
}

// ---- wave -------------------------------------------------------------------------------------

TEST(GeomKernels, WaveOfEachTypeShiftsAndWraps) {
    // 3 x 2; horizontal frequency 2 over w - 1 = 2 columns and vertical 1 over h - 1 = 1 row put
    // every phase at the recorded pi (float): sin = -8.7e-8, cos = -1; amplitudes 1.
    // Columns: dxc = (3 - 8.7e-8) -> 3 (a whole turn of x); dyc = -1 brought into M.  Rows:
    // dxr = -1 brought into N; dyr = (2 - 8.7e-8) -> 2.
    // Type 0 (M = W = 3, N = H = 2): dyc 2, dxr 1: source (x + 1 mod 3, y + 4 mod 2 = y).
    // Types 1, 2 (M = H, N = W): dyc 1, dxr 2: source (x + 2 mod 3, y + 1 mod 2).
    // Pixel (0, 0) has alpha 1 and 200 in each channel: the tap at a whole position counts
    // q = 65793, 200 + 2^23 / 65793 = 327: the legacy sampler keeps 327 and 255 = 71, the
    // other limits it to 255; alpha (2^24 + 2^23) >> 24 = 1.
    struct Case {
        const char* name;
        fptrFilter4 kernel;
        int32_t dx, dy;
        Pt faint;
        uint32_t faintColour;
    };
    const Case cases[] = {
        {"type0", filterWaveOld0, 1, 0, {2, 0}, 0x01474747u},
        {"type1", filterWaveOld1, 2, 1, {1, 1}, 0x01474747u},
        {"type2", filterWave, 2, 1, {1, 1}, 0x01FFFFFFu},
    };
    const sFltObj6 rec = slots({0x01010102, f(std::numbers::pi_v<float>)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FilterLayer l(3, 2);
        fillGrid(l);
        l.set(0, 0, 0x01C8C8C8u);
        ASSERT_TRUE(l.run(c.kernel, &rec, 8));
        for (int32_t y = 0; y < 2; ++y) {
            for (int32_t x = 0; x < 3; ++x) {
                if (x == c.faint.x && y == c.faint.y) {
                    EXPECT_EQ(l.get(x, y), c.faintColour);
                } else {
                    EXPECT_EQ(l.get(x, y), grid((x + c.dx) % 3, (y + c.dy) % 2)) << x << ", " << y;
                }
            }
        }
    }
}

TEST(GeomKernels, WaveWithoutAmplitudeOrOnOneRowChangesNothing) {
    struct Case {
        const char* name;
        int32_t w, h;
        int32_t bytes;
    };
    const Case cases[] = {
        // Frequencies without amplitudes, amplitudes without frequencies.
        {"noAmplitude", 3, 3, 0x00000303},
        {"noFrequency", 3, 3, 0x05050000},
        // One column or one row: the tables would divide by 0.
        {"oneColumn", 1, 3, 0x01010101},
        {"oneRow", 3, 1, 0x01010101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (fptrFilter4 k : {filterWaveOld0, filterWaveOld1, filterWave}) {
            FilterLayer l(c.w, c.h);
            fillGrid(l);
            const sFltObj6 rec = slots({c.bytes, f(0.5f)});
            ASSERT_TRUE(l.run(k, &rec, 8));
            expectMoved(l, [](int32_t x, int32_t y) { return Pt{x, y}; });
        }
    }
}

TEST(GeomKernels, SamplersWrapAndClampAtTheLayerInALargerSource) {
    // The flow image may be larger than the layer: what lies beyond the layer is never read,
    // the samplers wrap and clamp at the layer's sides.
    struct Case {
        const char* name;
        fptrFilter4 kernel;
        sFltObj6 rec;
    };
    const Case cases[] = {
        {"wave", filterWave, slots({0x03030202, f(0.3f)})},
        {"wave0", filterWaveOld0, slots({0x02030201, f(1.1f)})},
        {"twirl", filterTwirl, slots({120 | 0x10000})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FilterLayer plain(5, 4), large(5, 4);
        ASSERT_TRUE(large.flow.Resize(9, 7));
        large.flow.fillAll(0xFF00FF00u);
        for (int32_t y = 0; y < 4; ++y) {
            for (int32_t x = 0; x < 5; ++x) {
                plain.set(x, y, grid(x, y));
                large.set(x, y, grid(x, y));
            }
        }
        ASSERT_TRUE(plain.run(c.kernel, &c.rec, 8));
        ASSERT_TRUE(large.run(c.kernel, &c.rec, 8));
        EXPECT_EQ(large.pixels(), plain.pixels());
    }
}

// ---- a part of the rectangle ------------------------------------------------------------------

uint32_t noise(int32_t x, int32_t y) {
    uint32_t v = uint32_t(x) * 40503u + uint32_t(y) * 2246822519u + 777u;
    v = (v ^ (v >> 13)) * 0x5BD1E995u;
    return v ^ (v >> 15);
}
uint32_t slope(const CMaskData*, const sPos*, int32_t x, int32_t y) {
    return uint32_t(40 + x * 9 + y * 5) & 0xFF;
}

struct KernelRun {
    const char* name;
    fptrFilter4 kernel;
    sFltObj6 rec;
    int32_t len;
};

std::vector<KernelRun> everyKernel() {
    const auto rot = [](float a, bool newer) { return rotateRec(a, false, newer); };
    return {
        {"flipLR", filterFlipLR, {}, 0},
        {"flipTB", filterFlipTB, {}, 0},
        {"halfTurn", filterRotate180, {}, 0},
        {"rotateOld", filterRotateOld, rot(33.0f, true), 8},
        {"rotate", filterRotate, rot(-71.5f, true), 8},
        {"rotateOlder", filterRotate, rot(20.0f, false), 8},
        {"scaleOld", filterScaleOld, slots({30, -11, 0x100}), 16},
        {"scale", filterScale, slots({-7, 25, 0x100}), 16},
        {"scaleOlder", filterScale, slots({9, 13, 0}), 16},
        {"polarOld", filterPolarOld, slots({0}), 8},
        {"polar", filterPolar, slots({1}), 8},
        {"twirl", filterTwirl, slots({-200 & 0xFFFF}), 8},
        {"twirlQuality", filterTwirl, slots({135 | 0x10000}), 8},
        {"wave0", filterWaveOld0, slots({0x05040302, f(0.7f)}), 8},
        {"wave1", filterWaveOld1, slots({0x03060201, f(-2.0f)}), 8},
        {"wave", filterWave, slots({0x09080403, f(4.0f)}), 8},
    };
}

TEST(GeomKernels, PartOfTheRectangleGivesTheWholeRunsPixels) {
    constexpr int32_t W = 23, H = 17;
    const sRect mask{2, 1, 21, 15}, part{7, 4, 16, 12};
    for (const KernelRun& k : everyKernel()) {
        SCOPED_TRACE(k.name);
        FilterLayer whole(W, H), partRun(W, H);
        for (int32_t y = 0; y < H; ++y) {
            for (int32_t x = 0; x < W; ++x) {
                whole.set(x, y, noise(x, y));
                partRun.set(x, y, noise(x, y));
            }
        }
        for (FilterLayer* l : {&whole, &partRun}) {
            l->p.maskRect = mask;
            l->p.fnEffectMask = slope;
        }
        whole.p.dstRect = mask;
        partRun.p.dstRect = part;
        const void* rec = k.len != 0 ? &k.rec : nullptr;
        ASSERT_TRUE(whole.run(k.kernel, rec, k.len));
        ASSERT_TRUE(partRun.run(k.kernel, rec, k.len));
        int32_t changed = 0;
        for (int32_t y = 0; y < H; ++y) {
            for (int32_t x = 0; x < W; ++x) {
                const bool in = x >= part.x0 && x < part.x1 && y >= part.y0 && y < part.y1;
                ASSERT_EQ(partRun.get(x, y), in ? whole.get(x, y) : noise(x, y)) << x << ", " << y;
                changed += in && whole.get(x, y) != noise(x, y);
            }
        }
        EXPECT_GT(changed, 0);
    }
}

// ---- threads ----------------------------------------------------------------------------------

// 0 on a band of rows, else a strength that runs through every value.
uint32_t varying(const CMaskData*, const sPos*, int32_t x, int32_t y) {
    if (y >= 100 && y < 170) return 0;
    return uint32_t(x * 7 + y * 3) & 0xFF;
}

class GeomKernelThreads : public ::testing::Test {
  protected:
    void TearDown() override { setParallelThreads(0); }
    static std::vector<uint32_t> run(const KernelRun& k) {
        constexpr int32_t W = 517, H = 389;
        FilterLayer l(W, H);
        for (int32_t y = 0; y < H; ++y)
            for (int32_t x = 0; x < W; ++x) l.set(x, y, noise(x, y));
        l.p.fnEffectMask = varying;
        l.p.maskRect = {3, 2, W - 1, H};
        l.p.dstRect = l.p.maskRect;
        EXPECT_TRUE(l.run(k.kernel, k.len != 0 ? &k.rec : nullptr, k.len));
        return l.pixels();
    }
};

TEST_F(GeomKernelThreads, SameBytesOnAnyThreadCount) {
    for (const KernelRun& k : everyKernel()) {
        SCOPED_TRACE(k.name);
        setParallelThreads(1);
        const std::vector<uint32_t> one = run(k);
        for (int32_t threads : {4, 7}) {
            setParallelThreads(threads);
            EXPECT_EQ(run(k), one) << threads << " threads";
        }
    }
}

}  // namespace
