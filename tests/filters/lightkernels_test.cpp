// The lighting kernel: one light and the ambient term on a small layer worked by hand, the
// strength as coverage, the light placed over the filter rectangle and the layer position, a
// part of the rectangle against the whole run, refused records, the same bytes on any thread
// count, and one run through the engine with its event and undo step.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "base/bytebuffer.h"
#include "filters/flt4core.h"
#include "filters/fltobj.h"
#include "filters/lightkernels.h"
#include "fltdocfixture.h"
#include "fltfixture.h"
#include "foundation/parallel.h"
#include "lightfixture.h"

namespace {

// R 16, G 32, B 48, alpha 128.
constexpr uint32_t kSource = 0x80102030u;
// The point light below over 64 x 32: R 16 + 200, G 32 + 100, B 48 + 50 on its pixel and
// R 16 + 100, G 32 + 50, B 48 + 25 half way out (s = 0.5, cos^2(pi / 4) = 0.5).
constexpr uint32_t kFull = 0x80D88462u;
constexpr uint32_t kHalf = 0x80745249u;

// Colour R 200, G 100, B 50 at power 100 in the centre of the area, at height 0; over 64 x 32
// range 25 reaches 16 pixels (FRange = 100 / (64 x 25) = 1/16).
SFltLight pointLight(int32_t range = 25) {
    return makeLight(flkPoint, sBGRA{50, 100, 200, 255}, 100, 0.5f, 0.5f, 0, range, 0);
}

// The lighting record of one light: ambient colour and level, the light's 56 bytes as its
// data block.
struct LightingRecord {
    LightingRecord(const SFltLight& l, uint32_t ambient, int32_t level) {
        writeFltLight(bytes, l);
        initFltObjComplex(rec, 1, uint16_t(cFltLightBytes));
        rec.data0 = LDATA(int32_t(ambient));
        rec.data1 = LDATA(level);
        rec.data = bytes.data().data();
    }
    ByteWriter bytes;
    sFltObjComplex rec;
};

void fill(FilterLayer& l, uint32_t col) {
    for (int32_t y = 0; y < l.layer.height(); ++y)
        for (int32_t x = 0; x < l.layer.width(); ++x) l.set(x, y, col);
}

TEST(LightingKernel, PointLightOnASmallLayer) {
    FilterLayer l(64, 32);
    fill(l, kSource);
    const LightingRecord r(pointLight(), 0xFFFFFF, 100);
    ASSERT_TRUE(l.run(filterLighting, &r.rec, kFltObjComplexLen));
    EXPECT_EQ(l.get(32, 16), kFull);
    EXPECT_EQ(l.get(40, 16), kHalf);
    EXPECT_EQ(l.get(24, 16), kHalf);
    EXPECT_EQ(l.get(32, 24), kHalf);
    // White ambient at level 100 adds nothing: every pixel 16 or more away keeps its colour.
    for (int32_t y = 0; y < 32; ++y) {
        for (int32_t x = 0; x < 64; ++x) {
            if ((x - 32) * (x - 32) + (y - 16) * (y - 16) >= 256) {
                ASSERT_EQ(l.get(x, y), kSource) << x << ", " << y;
            }
        }
    }
}

TEST(LightingKernel, AmbientLevelAndLimits) {
    struct Case {
        int32_t power;
        uint32_t ambient;
        int32_t level;
        uint32_t centre, corner;
    };
    const Case cases[] = {
        // Level 0 takes 255 from every channel; power 250 adds R 500, G 250, B 125 on the
        // light's pixel: R 16 + 500 - 255 -> 255, G 32 + 250 - 255 = 27, B 48 + 125 - 255 -> 0.
        // Far from the light every channel goes to 0; alpha stays.
        {250, 0xFFFFFF, 0, 0x80FF1B00u, 0x80000000u},
        // Ambient B 255, G 128, R 0 at level 100: offsets 0, -127, -255.  Centre: R 261 -> 255,
        // G 32 + 250 - 127 = 155, B 48 + 125 -> 173; corner: R 0, G 0, B 48.
        {250, 0x0080FF, 100, 0x80FF9BADu, 0x80000030u},
        // The extremes of the slots are limited, not wrapped.
        {std::numeric_limits<int32_t>::max(), 0xFFFFFF, 100, 0x80FFFFFFu, kSource},
        {std::numeric_limits<int32_t>::min(), 0xFFFFFF, 100, 0x80000000u, kSource},
        {100, 0xFFFFFF, std::numeric_limits<int32_t>::max(), 0x80FFFFFFu, 0x80FFFFFFu},
        {100, 0xFFFFFF, std::numeric_limits<int32_t>::min(), 0x80000000u, 0x80000000u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.power);
        SFltLight light = pointLight();
        light.power = c.power;
        FilterLayer l(64, 32);
        fill(l, kSource);
        const LightingRecord r(light, c.ambient, c.level);
        ASSERT_TRUE(l.run(filterLighting, &r.rec, kFltObjComplexLen));
        EXPECT_EQ(l.get(32, 16), c.centre);
        EXPECT_EQ(l.get(0, 0), c.corner);
    }
}

// 128 on the light's pixel, 0 elsewhere.
uint32_t centreOnly(const CMaskData*, const sPos*, int32_t x, int32_t y) {
    return x == 32 && y == 16 ? 128 : 0;
}

TEST(LightingKernel, StrengthIsTheCoverage) {
    // pixelPutBlend at 128 (e = 128 x 32897): R (216 e + 16 (8388735 - e)) >> 23 = 116, G 82,
    // B 73; alpha stays.
    FilterLayer l(64, 32);
    fill(l, kSource);
    l.p.fnEffectMask = centreOnly;
    const LightingRecord r(pointLight(), 0xFFFFFF, 100);
    ASSERT_TRUE(l.run(filterLighting, &r.rec, kFltObjComplexLen));
    EXPECT_EQ(l.get(32, 16), 0x80745249u);
    EXPECT_EQ(l.get(31, 16), kSource);
    EXPECT_EQ(l.get(0, 0), kSource);
}

// An 80 x 40 layer at layer position (3, 2) whose filter rectangle is (8, 4)-(72, 36): the
// model's area is 64 x 32 and its pixel (0, 0) is the layer pixel (8 - 3, 4 - 2) = (5, 2), so
// the light sits on layer pixel (37, 18).
void placeOffset(FilterLayer& l) {
    fill(l, kSource);
    l.p.layerPos = {3, 2};
    l.p.maskRect = {8, 4, 72, 36};
    l.p.dstRect = l.p.maskRect;
}

TEST(LightingKernel, LightIsPlacedOverTheFilterRectangle) {
    FilterLayer l(80, 40);
    placeOffset(l);
    const LightingRecord r(pointLight(), 0xFFFFFF, 100);
    ASSERT_TRUE(l.run(filterLighting, &r.rec, kFltObjComplexLen));
    EXPECT_EQ(l.get(37, 18), kFull);
    EXPECT_EQ(l.get(45, 18), kHalf);
    EXPECT_EQ(l.get(37, 26), kHalf);
    // (40, 20), the centre of the rectangle, is model pixel (35, 18): d = sqrt 13, s = 0.22535,
    // cos^2(s x pi / 2) = 0.87985: R 16 + 175, G 32 + 87, B 48 + 43.
    EXPECT_EQ(l.get(40, 20), 0x80BF775Bu);
}

TEST(LightingKernel, PartOfTheRectangleGivesTheSamePixels) {
    const LightingRecord r(pointLight(), 0x8040C0, 90);
    FilterLayer whole(80, 40);
    placeOffset(whole);
    ASSERT_TRUE(whole.run(filterLighting, &r.rec, kFltObjComplexLen));
    FilterLayer part(80, 40);
    placeOffset(part);
    part.p.dstRect = {30, 10, 50, 30};
    ASSERT_TRUE(part.run(filterLighting, &r.rec, kFltObjComplexLen));
    for (int32_t y = 0; y < 40; ++y) {
        for (int32_t x = 0; x < 80; ++x) {
            const bool in = x >= 30 && x < 50 && y >= 10 && y < 30;
            ASSERT_EQ(part.get(x, y), in ? whole.get(x, y) : kSource) << x << ", " << y;
        }
    }
}

TEST(LightingKernel, RefusedRecordsLeaveTheLayer) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        SFltLight light;
        uint16_t count, eachLen, allLen;
        bool noData;
        int32_t len;
    };
    SFltLight kind3 = pointLight(), kindNeg = pointLight(), posNan = pointLight();
    kind3.kind = 3;
    kindNeg.kind = -1;
    posNan.posy = nan;
    const SFltLight warm0 = makeLight(flkWarm, sBGRA{1, 2, 3, 255}, 100, 0.5f, 0.5f, 10, 50, 0);
    const SFltLight spot720 = makeLight(flkSpot, sBGRA{1, 2, 3, 255}, 100, 0.5f, 0.5f, 10, 50, 720);
    const uint16_t L = uint16_t(cFltLightBytes);
    const Case cases[] = {
        {"record size 49", pointLight(), 1, L, L, false, 49},
        {"record size 0", pointLight(), 1, L, L, false, 0},
        {"no data block", pointLight(), 1, L, L, true, kFltObjComplexLen},
        {"two lights", pointLight(), 2, L, 2 * L, false, kFltObjComplexLen},
        {"no light", pointLight(), 0, L, 0, false, kFltObjComplexLen},
        {"short item", pointLight(), 1, L - 1, L - 1, false, kFltObjComplexLen},
        {"block longer than the item", pointLight(), 1, L, L + 1, false, kFltObjComplexLen},
        {"block shorter than the item", pointLight(), 1, L, L - 1, false, kFltObjComplexLen},
        {"kind 3", kind3, 1, L, L, false, kFltObjComplexLen},
        {"kind -1", kindNeg, 1, L, L, false, kFltObjComplexLen},
        {"range 0", pointLight(0), 1, L, L, false, kFltObjComplexLen},
        {"warm of wide 0", warm0, 1, L, L, false, kFltObjComplexLen},
        {"spot of wide 720", spot720, 1, L, L, false, kFltObjComplexLen},
        {"position not a number", posNan, 1, L, L, false, kFltObjComplexLen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FilterLayer l(64, 32);
        fill(l, kSource);
        LightingRecord r(c.light, 0, 0);
        // A block of two lights' room, so that no length reads beyond it.
        writeFltLight(r.bytes, c.light);
        r.rec.data = c.noData ? nullptr : r.bytes.data().data();
        r.rec.count = c.count;
        r.rec.eachLen = c.eachLen;
        r.rec.allLen = c.allLen;
        EXPECT_FALSE(l.run(filterLighting, &r.rec, c.len));
        EXPECT_EQ(l.pixels(), std::vector<uint32_t>(64 * 32, kSource));
    }
    // No record, and an empty rectangle.
    FilterLayer l(64, 32);
    fill(l, kSource);
    EXPECT_FALSE(l.run(filterLighting, nullptr, kFltObjComplexLen));
    const LightingRecord r(pointLight(), 0, 0);
    l.p.dstRect = {10, 10, 10, 20};
    EXPECT_FALSE(l.run(filterLighting, &r.rec, kFltObjComplexLen));
    EXPECT_EQ(l.pixels(), std::vector<uint32_t>(64 * 32, kSource));
}

class LightingKernelThreads : public ::testing::Test {
  protected:
    void TearDown() override { setParallelThreads(0); }
};

// 0 on a band of rows, else a strength that runs through every value.
uint32_t varying(const CMaskData*, const sPos*, int32_t x, int32_t y) {
    if (y >= 100 && y < 170) return 0;
    return uint32_t(x * 7 + y * 3) & 0xFF;
}

TEST_F(LightingKernelThreads, SameBytesOnAnyThreadCount) {
    constexpr int32_t kW = 517, kH = 389;
    SFltLight spot = makeLight(flkSpot, sBGRA{200, 90, 30, 255}, 180, 0.4f, 0.6f, 30, 120, 70);
    spot.theta = 0.8f;
    spot.phi = 0.6f;
    for (const SFltLight& light : {pointLight(80), spot}) {
        const LightingRecord r(light, 0x6080A0, 70);
        std::vector<uint32_t> one;
        for (int32_t threads : {1, 4, 7, machineThreads()}) {
            setParallelThreads(threads);
            FilterLayer l(kW, kH);
            for (int32_t y = 0; y < kH; ++y)
                for (int32_t x = 0; x < kW; ++x)
                    l.set(x, y, uint32_t(x * 2654435761u) ^ uint32_t(y * 40503u));
            l.p.fnEffectMask = varying;
            l.p.layerPos = {-4, 9};
            l.p.maskRect = {3, 2, kW - 1, kH};
            l.p.dstRect = l.p.maskRect;
            ASSERT_TRUE(l.run(filterLighting, &r.rec, kFltObjComplexLen));
            if (one.empty())
                one = l.pixels();
            else
                EXPECT_EQ(l.pixels(), one) << threads << " threads";
        }
    }
}

// ---- through the engine -----------------------------------------------------------------------

class LightingEngineTest : public FltDocTest {
  protected:
    LightingEngineTest() : FltDocTest(64, 32) {}
    void paintLayer(CBlockVMTC& img) override {
        for (int32_t y = 0; y < 32; ++y)
            for (int32_t x = 0; x < 64; ++x) img.setPixel(x, y, kSource);
    }
};

TEST_F(LightingEngineTest, RunRecordsTheEventAndUndoes) {
    const LightingRecord r(pointLight(), 0xFFFFFF, 100);
    {
        CFlt4Core core(win.get(), flow.get(), idx, filterLighting, true);
        ASSERT_TRUE(core.CheckParams());
        ASSERT_TRUE(core.EventFilter(74, &r.rec));
    }
    EXPECT_EQ(at(32, 16), kFull);
    EXPECT_EQ(at(40, 16), kHalf);
    EXPECT_EQ(at(0, 0), kSource);

    // Group 0x26, code 74: the head (layer, mask, allLen 56, count 1, eachLen 56, reserved,
    // the eight slots) and the light's 56 bytes.
    const std::vector<rectest::Packet> ev = events();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].group, 0x26);
    EXPECT_EQ(ev[0].code, 74);
    const rectest::Bytes body = rectest::B()
                                    .u16(uint16_t(idx))
                                    .u16(uint16_t(paper->getActiveMaskIndex()))
                                    .u16(56)
                                    .u16(1)
                                    .u16(56)
                                    .zeros(8)
                                    .u32(0xFFFFFF)
                                    .u32(100)
                                    .zeros(24)
                                    .raw(r.bytes.data());
    EXPECT_EQ(ev[0].body, body);

    // One undo step, which puts every pixel back.
    ASSERT_EQ(paper->undoMngrEx()->getUndoCnt(), undoCount + 1);
    int32_t uidx = -1;
    sBox box;
    ASSERT_TRUE(paper->undoMngrEx()->popUndo(uidx, &layer(idx), box));
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 64; ++x) ASSERT_EQ(at(x, y), kSource) << x << ", " << y;
}

TEST_F(LightingEngineTest, PreviewShowsWhatTheRunWrites) {
    // The layer at (5, 3): the visible part of the document is the layer part (5, 3)-(35, 23).
    layer(idx).viewPos = {5, 3};
    const LightingRecord r(pointLight(), 0x4080C0, 80);
    std::vector<uint32_t> preview;
    {
        CFlt4Core core(win.get(), flow.get(), idx, filterLighting, true);
        win->view = {0, 0, 30, 20};
        ASSERT_TRUE(core.Updates(&r.rec, kFltObjComplexLen));
        for (int32_t y = 3; y < 23; ++y)
            for (int32_t x = 5; x < 35; ++x) preview.push_back(at(x, y));
        EXPECT_EQ(at(40, 16), kSource);
        ASSERT_TRUE(core.Revert(false));
        ASSERT_TRUE(core.EventFilter(74, &r.rec));
    }
    std::vector<uint32_t> final;
    for (int32_t y = 3; y < 23; ++y)
        for (int32_t x = 5; x < 35; ++x) final.push_back(at(x, y));
    EXPECT_EQ(preview, final);
    EXPECT_NE(at(40, 16), kSource);
}

TEST_F(LightingEngineTest, RefusedRecordRecordsNothing) {
    LightingRecord r(pointLight(0), 0xFFFFFF, 100);
    CFlt4Core core(win.get(), flow.get(), idx, filterLighting, true);
    EXPECT_FALSE(core.EventFilter(74, &r.rec));
    EXPECT_EQ(at(32, 16), kSource);
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(paper->undoMngrEx()->getUndoCnt(), undoCount);
}

}  // namespace
