// The floor kernels on small layers with tiny textures, worked by hand: which rows see the
// floor, the ceiling and the horizon, the texel of a pixel, the fog toward the far colour, the
// writers, the sampler each version reads with, textures that are off or missing, refused
// records, a preview over part of the rectangle, the same bytes on any thread count, and one
// run through the engine with its event and undo step.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "filters/floorkernels.h"
#include "filters/flt4core.h"
#include "fltdocfixture.h"
#include "fltfixture.h"
#include "foundation/parallel.h"

namespace {

constexpr uint32_t px(uint32_t b, uint32_t g, uint32_t r, uint32_t a) {
    return b | (g << 8) | (r << 16) | (a << 24);
}

constexpr uint32_t kTW = 0x00FFFFFF;
constexpr uint32_t kC0 = px(40, 80, 160, 255);   // the ceiling
constexpr uint32_t kC1 = px(200, 100, 50, 255);  // the floor
constexpr uint32_t kLayer = px(100, 150, 200, 128);
const sBGRA kFar{10, 20, 30, 0};  // its alpha plays no part
// Row 2 of the floor texture: one colour a column.
constexpr uint32_t kD[4] = {px(1, 2, 3, 255), px(11, 12, 13, 255), px(21, 22, 23, 255),
                            px(31, 32, 33, 255)};

std::unique_ptr<TMTC> texture(int32_t w, int32_t h, uint32_t col) {
    auto t = std::make_unique<TMTC>(w, h);
    t->fillAll(col);
    return t;
}

// The record of most tests.  Eye 40 below the ceiling (2 units), floor 80 (4 units), screen 30
// (1.5 units); offsets x = z = 50: 127.5 texels; far limit from maxfar 255; the far colour
// kFar; both textures on, of one repeat 4 x 4.
void geometryRecord(SFltFloor& rec, TMTC* ceiling, TMTC* floorTex) {
    initFltFloor(rec);
    SFltFloorParam& p = rec.sfloor;
    p.x = 50;
    p.z = 50;
    p.y = 40;
    p.skyheight = 80;
    p.eye2scr = 30;
    p.alpha = 50;  // opacity base trunc(50 x 2.55 + 255) = 382
    p.maxfar = 255;
    p.drawfar = true;
    p.farcol = kFar;
    p.texEnbFlag = 3;
    p.version = 1;
    p.tex0w = p.tex0h = p.tex1w = p.tex1h = 4;
    rec.stex[0].tc = ceiling;
    rec.stex[1].tc = floorTex;
}

// The layer of most tests: 4 x 5, every pixel kLayer.  The filter rectangle is the layer:
// centre (2, 2.5), longer side 5, so one unit L = 0.05 and Q = (4 + 5) div 4 = 2.
class FloorKernel : public ::testing::Test {
  protected:
    void SetUp() override {
        ceiling = texture(4, 4, kC0);
        floorTex = texture(4, 4, kC1);
        for (int32_t x = 0; x < 4; ++x) storeWord(floorTex->seek(x, 2), kD[x]);
        for (int32_t y = 0; y < 5; ++y)
            for (int32_t x = 0; x < 4; ++x) l.set(x, y, kLayer);
        geometryRecord(rec, ceiling.get(), floorTex.get());
    }
    bool run(fptrFilter4 k = filterFloorV1) { return l.run(k, &rec, kFltFloorLen); }
    std::vector<uint32_t> row(int32_t y) const {
        std::vector<uint32_t> v;
        for (int32_t x = 0; x < 4; ++x) v.push_back(l.get(x, y));
        return v;
    }
    std::vector<uint32_t> all(uint32_t c) const { return std::vector<uint32_t>(4, c); }

    FilterLayer l{4, 5};
    std::unique_ptr<TMTC> ceiling;
    std::unique_ptr<TMTC> floorTex;
    SFltFloor rec;
};

// Pitch 0: the ray of row y rises by one row a row; the bottom row (y 4) has ry = 2.5 - 5 +
// 0.5 = -2, so row 2 is level (the horizon), rows 3 and 4 see the floor (t = -2 / ry: 2 and 1)
// and rows 0 and 1 the ceiling (t = 2 / ry: 1 and 2).  Row 4, t = 1: its left pixel's ray has
// x = 0 - 2 + 0.5 = -1.5 and z = 1.5, so u = (-1.5 mod 4) + 127.5 = 130 and v = (1.5 x -1
// mod 4) + 127.5 = 130, both 2 after the mask of a 4-texel side; u steps 1 texel a pixel and v
// does not move: texels (2, 2), (3, 2), (0, 2), (1, 2).  With maxfar 255 the far limit is
// trunc(2.55^1.5 x 199 x 2 + 2) = 1622 and the fog of these short distances is 0, so the
// opacity is 382 - 0, limited to 255.  The horizon reads both textures with the far colour
// painted over at the pixel's coverage 255: the far colour, at 382 - 255 = 127.
TEST_F(FloorKernel, PitchZeroPutsTheHorizonOnTheCentreRow) {
    for (fptrFilter4 k : {filterFloorV1, filterFloor}) {
        SetUp();
        ASSERT_TRUE(run(k));
        EXPECT_EQ(row(0), all(kC0));
        EXPECT_EQ(row(1), all(kC0));
        EXPECT_EQ(row(2), all(px(10, 20, 30, 127)));
        EXPECT_EQ(row(3), all(kC1));
        EXPECT_EQ(row(4), (std::vector<uint32_t>{kD[2], kD[3], kD[0], kD[1]}));
    }
}

// Fog: maxfar 8 gives the far limit trunc(0.08^1.5 x 199 x 2 + 2) = 11 and the fog scale
// 65536 / 11.  Rows 0 and 4 lie at sqrt(1.5^2 + 1.5^2) = 2.1213: fog16 = 12638, fog =
// 255 x 12638 >> 16 = 49; rows 1 and 3 at twice that: 25276, fog 98.  The texel takes the far
// colour at the fog (pixelPutBlend), the opacity is 255 - fog (alpha 0).
TEST_F(FloorKernel, FogFadesTowardTheFarColour) {
    rec.sfloor.maxfar = 8;
    rec.sfloor.alpha = 0;
    floorTex->fillAll(kC1);
    ASSERT_TRUE(run());
    // B of row 0: (10 x 49 x 32897 + 40 x (8388735 - 49 x 32897)) >> 23 = 34.
    EXPECT_EQ(row(0), all(px(34, 68, 135, 206)));
    EXPECT_EQ(row(1), all(px(28, 56, 110, 157)));
    // The horizon lies beyond every limit: opacity 255 - 255.
    EXPECT_EQ(row(2), all(kTW));
    EXPECT_EQ(row(3), all(px(126, 69, 42, 157)));
    EXPECT_EQ(row(4), all(px(163, 84, 46, 206)));
}

// maxfar 0 makes the far limit Q = 2, below every row's distance: every pixel takes the far
// reader.  With drawfar the texel is painted over with the far colour at the coverage (255):
// the far colour at 382 - 255 = 127; without drawfar the opacity is 0 and the pixels become
// transparent white.
TEST_F(FloorKernel, BeyondTheFarLimit) {
    rec.sfloor.maxfar = 0;
    ASSERT_TRUE(run());
    for (int32_t y = 0; y < 5; ++y) EXPECT_EQ(row(y), all(px(10, 20, 30, 127))) << y;
    SetUp();
    rec.sfloor.maxfar = 0;
    rec.sfloor.drawfar = false;
    ASSERT_TRUE(run());
    for (int32_t y = 0; y < 5; ++y) EXPECT_EQ(row(y), all(kTW)) << y;
}

// The writers, on pixel (0, 4) of the fog case (floor texel, fog 49, opacity Y = 206) over the
// layer's (100, 150, 200) at alpha 128.  Outside clear mode the new colour X is the floor with
// the far colour at 49: (163, 84, 46); in clear mode the texel alone.
TEST_F(FloorKernel, WritersPaintReplaceOrMerge) {
    struct Case {
        bool clear, useOrgPic, prt;
        uint32_t want;
    };
    const Case cases[] = {
        // Replaced by X at 206 over transparent white.
        {false, false, false, px(163, 84, 46, 206)},
        // putStdA at 206 (X is opaque): pixelPutBlend, alpha kept.
        {false, false, true, px(150, 96, 75, 128)},
        {false, true, true, px(150, 96, 75, 128)},
        // putAlphaOver: alpha 128 + 206 x 127 div 255 = 230, X at 206 x 255 div 230 = 228.
        {false, true, false, px(156, 90, 62, 230)},
        // The texel over transparent white, merged at 206 into transparent white.
        {true, false, false, px(210, 129, 89, 206)},
        {true, false, true, px(180, 109, 78, 128)},
        // The texel merged into transparent white at 206, painted over the pixel at 206.
        {true, true, false, px(198, 131, 100, 230)},
    };
    for (const Case& c : cases) {
        SetUp();
        rec.sfloor.maxfar = 8;
        rec.sfloor.alpha = 0;
        rec.sfloor.clear = c.clear;
        rec.sfloor.useOrgPic = c.useOrgPic;
        l.p.layerPrt = c.prt;
        storeWord(floorTex->seek(2, 2), kC1);  // the texel of (0, 4) plain floor
        ASSERT_TRUE(run());
        EXPECT_EQ(l.get(0, 4), c.want) << c.clear << c.useOrgPic << c.prt;
    }
}

// The sampler each kernel and version reads with, on a floor of (255, 200, 0) at alpha 90 read
// exactly on texel (2, 2): one tap of weight 2^24 counting q = 5921370.  Blue: (255 q + 2^23)
// div q = 256, of which the legacy sampler keeps the low 8 bits (0) and the others the limit
// 255; green 201, red 1, alpha 90.  Premultiplied: trunc(c x 90 / 255 x q) / (90 x 2^24) x 255
// truncated: 89, 70, 0.  Fog 0 and opacity 255 leave the texel's colour with alpha 255; clear
// mode keeps its alpha 90.
TEST_F(FloorKernel, VersionChoosesTheSampler) {
    struct Case {
        fptrFilter4 kernel;
        uint8_t version;
        bool clear;
        uint32_t want;
    };
    const Case cases[] = {
        {filterFloorV1, 0, false, px(0, 201, 1, 255)},
        {filterFloorV1, 1, false, px(255, 201, 1, 255)},
        {filterFloorV1, 3, false, px(255, 201, 1, 255)},
        {filterFloor, 0, false, px(0, 201, 1, 255)},
        {filterFloor, 2, false, px(255, 201, 1, 255)},
        {filterFloor, 3, false, px(89, 70, 0, 255)},
        {filterFloor, 7, false, px(89, 70, 0, 255)},
        {filterFloor, 3, true, px(255, 201, 1, 90)},
        {filterFloor, 0, true, px(0, 201, 1, 90)},
    };
    for (const Case& c : cases) {
        SetUp();
        floorTex->fillAll(px(255, 200, 0, 90));
        rec.sfloor.alpha = 0;
        rec.sfloor.version = c.version;
        rec.sfloor.clear = c.clear;
        ASSERT_TRUE(run(c.kernel));
        EXPECT_EQ(l.get(0, 4), c.want) << int(c.version) << c.clear;
    }
}

// A ceiling that is off, or on without an image, leaves its rows (clear mode: transparent
// white); the horizon then averages nothing (0) with the far-painted floor: (0 + 10) >> 1 ...
// alpha (0 + 255) >> 1 = 127, written at 127 over transparent white.
TEST_F(FloorKernel, TextureOffOrMissingLeavesItsRows) {
    for (int32_t variant = 0; variant < 4; ++variant) {
        SetUp();
        if (variant % 2 == 0)
            rec.sfloor.texEnbFlag = 2;
        else
            rec.stex[0].tc = nullptr;
        // A repeat size of 0 is not read for a texture that is off.
        rec.sfloor.tex0w = 0;
        rec.sfloor.clear = variant >= 2;
        ASSERT_TRUE(run()) << variant;
        const uint32_t left = variant >= 2 ? kTW : kLayer;
        EXPECT_EQ(row(0), all(left)) << variant;
        EXPECT_EQ(row(1), all(left)) << variant;
        if (variant < 2) {
            EXPECT_EQ(row(2), all(px(5, 10, 15, 127))) << variant;
            EXPECT_EQ(row(3), all(kC1)) << variant;
        }
    }
}

// An eye-to-screen distance of 0 still looks along the rows: row 4 (t = 1) starts at u = 130
// and v = 0 + 127.5 (its ray has no depth), between texel rows 3 and 0, all floor.  A sky
// height of 0 with the eye at 0 puts every plane at distance 0 (t = 0): no row is textured
// but the horizon.
TEST_F(FloorKernel, ZeroScreenDistanceAndSkyHeightAreDrawn) {
    rec.sfloor.eye2scr = 0;
    ASSERT_TRUE(run());
    EXPECT_EQ(row(0), all(kC0));
    EXPECT_EQ(row(3), all(kC1));
    EXPECT_EQ(row(4), all(kC1));
    SetUp();
    rec.sfloor.skyheight = 0;
    rec.sfloor.y = 0;
    ASSERT_TRUE(run());
    for (int32_t y : {0, 1, 3, 4}) EXPECT_EQ(row(y), all(kLayer)) << y;
    EXPECT_EQ(row(2), all(px(10, 20, 30, 127)));
}

TEST_F(FloorKernel, RecordsItCannotUseAreRefused) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    auto odd = texture(3, 4, kC0);
    auto tall = texture(4, 6, kC1);
    auto wide = texture(65536, 1, kC1);
    auto none = std::make_unique<TMTC>();
    struct Case {
        const char* what;
        void (*edit)(SFltFloor&, TMTC*, TMTC*, TMTC*, TMTC*);
    };
    const Case cases[] = {
        {"no textures",
         [](SFltFloor& r, TMTC*, TMTC*, TMTC*, TMTC*) { r.stex[0].tc = r.stex[1].tc = nullptr; }},
        {"textures without pixels",
         [](SFltFloor& r, TMTC*, TMTC*, TMTC*, TMTC* e) { r.stex[0].tc = r.stex[1].tc = e; }},
        {"tex0w 0", [](SFltFloor& r, TMTC*, TMTC*, TMTC*, TMTC*) { r.sfloor.tex0w = 0; }},
        {"tex0h 0", [](SFltFloor& r, TMTC*, TMTC*, TMTC*, TMTC*) { r.sfloor.tex0h = 0; }},
        {"tex1w 0", [](SFltFloor& r, TMTC*, TMTC*, TMTC*, TMTC*) { r.sfloor.tex1w = 0; }},
        {"tex1h 0", [](SFltFloor& r, TMTC*, TMTC*, TMTC*, TMTC*) { r.sfloor.tex1h = 0; }},
        {"ceiling 3 wide", [](SFltFloor& r, TMTC* o, TMTC*, TMTC*, TMTC*) { r.stex[0].tc = o; }},
        {"floor 6 high", [](SFltFloor& r, TMTC*, TMTC* t, TMTC*, TMTC*) { r.stex[1].tc = t; }},
        {"floor 65536 wide", [](SFltFloor& r, TMTC*, TMTC*, TMTC* w, TMTC*) { r.stex[1].tc = w; }},
    };
    for (const Case& c : cases) {
        SetUp();
        c.edit(rec, odd.get(), tall.get(), wide.get(), none.get());
        EXPECT_FALSE(run()) << c.what;
        EXPECT_FALSE(run(filterFloor)) << c.what;
        EXPECT_EQ(l.pixels(), std::vector<uint32_t>(20, kLayer)) << c.what;
    }
    for (float v : {nan, inf, -inf}) {
        for (int32_t field = 0; field < 3; ++field) {
            SetUp();
            (field == 0 ? rec.sfloor.y : field == 1 ? rec.sfloor.head : rec.sfloor.pitch) = v;
            EXPECT_FALSE(run()) << field;
            EXPECT_EQ(l.pixels(), std::vector<uint32_t>(20, kLayer)) << field;
        }
    }
    SetUp();
    EXPECT_FALSE(l.run(filterFloor, &rec, kFltFloorLen - 1));
    EXPECT_FALSE(l.run(filterFloor, nullptr, kFltFloorLen));
    l.p.dstRect = {2, 2, 2, 5};
    EXPECT_FALSE(run());
    EXPECT_EQ(l.pixels(), std::vector<uint32_t>(20, kLayer));
}

// ---- larger layers: a turned camera over textures of many colours ------------------------------

uint32_t noise(int32_t x, int32_t y) {
    uint32_t v = uint32_t(x) * 40503u + uint32_t(y) * 2246822519u + 977u;
    v = (v ^ (v >> 13)) * 0x5BD1E995u;
    return v ^ (v >> 15);
}

struct STurnedFloor {
    STurnedFloor() : ceiling(8, 8), floorTex(16, 8) {
        for (int32_t y = 0; y < 8; ++y) {
            for (int32_t x = 0; x < 16; ++x) {
                if (x < 8) storeWord(ceiling.seek(x, y), noise(x, y) | 0x40000000u);
                storeWord(floorTex.seek(x, y), noise(y, x + 9));
            }
        }
        initFltFloor(rec);
        SFltFloorParam& p = rec.sfloor;
        p.x = 37;
        p.z = 61;
        p.y = 33.5f;
        p.skyheight = 90;
        p.head = 0.7f;
        p.pitch = -0.25f;
        p.eye2scr = 120;
        p.alpha = 80;
        p.maxfar = 40;
        p.farcol = {90, 60, 30, 255};
        p.texEnbFlag = 3;
        p.version = 3;
        p.tex0w = 50;
        p.tex0h = 70;
        p.tex1w = 120;
        p.tex1h = 33;
        rec.stex[0].tc = &ceiling;
        rec.stex[1].tc = &floorTex;
    }
    TMTC ceiling;
    TMTC floorTex;
    SFltFloor rec;
};

void fill(FilterLayer& l) {
    for (int32_t y = 0; y < l.layer.height(); ++y)
        for (int32_t x = 0; x < l.layer.width(); ++x) l.set(x, y, noise(x + 3, y));
}

uint32_t varying(const CMaskData*, const sPos*, int32_t x, int32_t y) {
    if (y >= 40 && y < 70) return 0;
    return uint32_t(x * 5 + y * 3) & 0xFF;
}

// A part of the filter rectangle gets exactly the pixels the whole run gives there.
TEST(FloorKernelPart, PreviewEqualsTheSameAreaOfTheFinalRun) {
    const sRect mask{3, 4, 60, 49};
    const sRect part{17, 9, 44, 31};
    for (fptrFilter4 k : {filterFloorV1, filterFloor}) {
        for (bool clear : {false, true}) {
            STurnedFloor t;
            t.rec.sfloor.clear = clear;
            t.rec.sfloor.drawfar = !clear;
            FilterLayer whole(64, 52), preview(64, 52);
            fill(whole);
            fill(preview);
            whole.p.maskRect = whole.p.dstRect = mask;
            preview.p.maskRect = mask;
            preview.p.dstRect = part;
            ASSERT_TRUE(whole.run(k, &t.rec, kFltFloorLen));
            ASSERT_TRUE(preview.run(k, &t.rec, kFltFloorLen));
            for (int32_t y = 0; y < 52; ++y) {
                for (int32_t x = 0; x < 64; ++x) {
                    const bool in = x >= part.x0 && x < part.x1 && y >= part.y0 && y < part.y1;
                    ASSERT_EQ(preview.get(x, y), in ? whole.get(x, y) : noise(x + 3, y))
                        << x << ", " << y << " clear " << clear;
                }
            }
            // The camera turned: the whole run changed much of the rectangle.
            int32_t changed = 0;
            for (int32_t y = mask.y0; y < mask.y1; ++y)
                for (int32_t x = mask.x0; x < mask.x1; ++x)
                    changed += whole.get(x, y) != noise(x + 3, y);
            EXPECT_GT(changed, (mask.x1 - mask.x0) * (mask.y1 - mask.y0) / 2);
        }
    }
}

TEST(FloorKernelThreads, SameBytesOnAnyThreadCount) {
    auto runOn = [](int32_t threads, fptrFilter4 k, bool clear) {
        setParallelThreads(threads);
        STurnedFloor t;
        t.rec.sfloor.clear = clear;
        FilterLayer l(517, 389);
        fill(l);
        l.p.fnEffectMask = varying;
        l.p.maskRect = {2, 3, 515, 389};
        l.p.dstRect = {2, 3, 515, 389};
        EXPECT_TRUE(l.run(k, &t.rec, kFltFloorLen));
        return l.pixels();
    };
    for (fptrFilter4 k : {filterFloorV1, filterFloor}) {
        for (bool clear : {false, true}) {
            const std::vector<uint32_t> one = runOn(1, k, clear);
            for (int32_t threads : {4, 7}) EXPECT_EQ(runOn(threads, k, clear), one) << threads;
        }
    }
    setParallelThreads(0);
}

// ---- through the engine -----------------------------------------------------------------------

class FloorKernelCore : public FltDocTest {
  protected:
    FloorKernelCore() : FltDocTest(4, 5) {}
    void paintLayer(CBlockVMTC& img) override {
        for (int32_t y = 0; y < 5; ++y)
            for (int32_t x = 0; x < 4; ++x) img.setPixel(x, y, kLayer);
    }
};

// The geometry case of FloorKernel run, recorded as one floor event (no texture comes from a
// file, so no image packet goes ahead of it) and undone to the layer as it was.
TEST_F(FloorKernelCore, FinalRunRecordsOneEventAndUndoes) {
    auto ceiling = texture(4, 4, kC0);
    auto floorTex = texture(4, 4, kC1);
    SFltFloor rec;
    geometryRecord(rec, ceiling.get(), floorTex.get());
    const std::vector<uint32_t> before = shoot(*layer(idx).imageTC);

    CFlt4Core core(win.get(), flow.get(), idx, filterFloor, true);
    ASSERT_TRUE(core.CheckParams());
    ASSERT_TRUE(core.EventFilter(99, &rec));
    const CBlockVMTC& img = *layer(idx).imageTC;
    EXPECT_EQ(img.getColor(0, 0), kC0);
    EXPECT_EQ(img.getColor(3, 2), px(10, 20, 30, 127));
    EXPECT_EQ(img.getColor(1, 4), kC1);

    const std::vector<rectest::Packet> ev = events();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].group, 0x26);
    EXPECT_EQ(ev[0].code, 99);
    EXPECT_EQ(ev[0].body.size(), 50u + 63u);

    ASSERT_EQ(paper->undoMngrEx()->getUndoCnt(), undoCount + 1);
    int32_t uidx = -1;
    sBox box;
    ASSERT_TRUE(paper->undoMngrEx()->popUndo(uidx, &layer(idx), box));
    EXPECT_EQ(shoot(*layer(idx).imageTC), before);
}

}  // namespace
