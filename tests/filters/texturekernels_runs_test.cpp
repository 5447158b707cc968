// The texture and generation kernels over whole layers: a run over part of the filter
// rectangle (a preview) gives there the pixels of the run over all of it, the bytes are the
// same on one thread and on several, and one kernel through the engine on a document (run,
// event, undo, and a replay of the event giving the same pixels).

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "casename.h"
#include "filters/flt4core.h"
#include "filters/texturekernels.h"
#include "fltdocfixture.h"
#include "fltfixture.h"
#include "foundation/parallel.h"

namespace {

sFltObj6 tiles(uint8_t kind, uint16_t size) {
    return slots({int32_t(kind | (1 << 8) | (uint32_t(size) << 16)), int32_t(0xFFFF0000),
                  int32_t(0x800000FF), int32_t(0xFF00FF00)});
}

const FltKernelCase kKernels[] = {
    {"noise", filterNoise, slots({20, 0, 123}), 16},
    {"noiseMono", filterNoise, slots({35, 1, -5}), 16},
    {"diffuse", filterDiffuse, slots({3, 0, 9, 0}), 16},
    {"diffuseDarken", filterDiffuse, slots({5, 1, 10, 0}), 16},
    {"diffuseSubPixel", filterDiffuse, slots({3, 2, 11, 1}), 16},
    {"halftone", filterColorHalftone, slots({4, 15, 45, 75}), 16},
    {"halftoneNegativeAngle", filterColorHalftone, slots({3, -30, 400, 0}), 16},
    {"mosaic", filterMosaic, slots({5, 0}), 8},
    {"mosaicKeep", filterMosaic, slots({7, 1}), 8},
    {"tilesSquares", filterTiles, tiles(1, 9), 16},
    {"tilesTriangles", filterTiles, tiles(0, 11), 16},
    {"texture", filterRockClouds,
     slots({int32_t(0xFFFFFFFF), int32_t(0xC0204080), 55, 600 | (400 << 16), 150}), 24},
    {"rock", filterRockClouds,
     slots({int32_t(0xFF102030), int32_t(0xFFE0D0C0), 56, 40 | (27 << 16), 200 | (60 << 16)}), 24},
    {"cloudsScreen", filterClouds,
     slots({int32_t(0xFF000000), int32_t(0xFFFFFFFF), 77, 4096 | (2 << 16) | (200 << 24)}), 16},
    {"cloudsStandard", filterClouds,
     slots({int32_t(0x80102030), int32_t(0xFFFFFFFF), 78, 6000 | (0 << 16) | (255 << 24)}), 16},
    {"plasma", filterPlasma, slots({77, 4096 << 16, 12 | (255 << 8)}), 16},
    {"plasmaMono", filterPlasma, slots({79, 1 | (3000 << 16), 0 | (180 << 8)}), 16},
};

class TextureRuns : public ::testing::TestWithParam<FltKernelCase> {
  protected:
    void TearDown() override { setParallelThreads(0); }

    // The kernel on a w x h layer of noise under the varying strength, over dst inside the
    // filter rectangle mask; the layer afterwards.
    std::vector<uint32_t> run(int32_t w, int32_t h, const sRect& mask, const sRect& dst) {
        const FltKernelCase& c = GetParam();
        FilterLayer l(w, h);
        l.fill(noisePixel);
        l.p.fnEffectMask = varyingStrength;
        l.p.maskRect = mask;
        l.p.dstRect = dst;
        EXPECT_TRUE(l.run(c.kernel, &c.rec, c.len));
        return l.pixels();
    }
};

TEST_P(TextureRuns, PartOfTheRectangleGivesThePixelsOfTheWhole) {
    constexpr int32_t W = 61, H = 47;
    const sRect mask = {5, 3, 58, 44};
    const std::vector<uint32_t> whole = run(W, H, mask, mask);
    const sRect parts[] = {{30, 20, 58, 44}, {9, 12, 27, 35}};
    for (const sRect& part : parts) {
        const std::vector<uint32_t> got = run(W, H, mask, part);
        for (int32_t y = 0; y < H; ++y) {
            for (int32_t x = 0; x < W; ++x) {
                const bool in = x >= part.x0 && x < part.x1 && y >= part.y0 && y < part.y1;
                const uint32_t want = in ? whole[size_t(y * W + x)] : noisePixel(x, y);
                ASSERT_EQ(got[size_t(y * W + x)], want) << x << ", " << y;
            }
        }
    }
}

TEST_P(TextureRuns, SameBytesOnAnyThreadCount) {
    constexpr int32_t W = 517, H = 389;
    const sRect mask = {3, 2, W - 1, H};
    setParallelThreads(1);
    const std::vector<uint32_t> one = run(W, H, mask, mask);
    for (int32_t threads : {4, 7}) {
        setParallelThreads(threads);
        EXPECT_EQ(run(W, H, mask, mask), one) << threads << " threads";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, TextureRuns, ::testing::ValuesIn(kKernels), CaseName());

// ---- through the engine ----

using rectest::Packet;

constexpr int32_t kW = 40;
constexpr int32_t kH = 30;

class TextureCoreTest : public FltDocTest {
  protected:
    TextureCoreTest() : FltDocTest(kW, kH) {}
    void paintLayer(CBlockVMTC& img) override {
        for (int32_t y = 0; y < kH; ++y)
            for (int32_t x = 0; x < kW; ++x) img.setPixel(x, y, noisePixel(x, y));
    }
};

TEST_F(TextureCoreTest, NoiseRunsRecordsUndoesAndReplays) {
    const sFltObj4 rec{LDATA(24), LDATA(0), LDATA(4321), LDATA(0)};
    // The kernel on its own over the same pixels.
    FilterLayer direct(kW, kH);
    for (int32_t y = 0; y < kH; ++y)
        for (int32_t x = 0; x < kW; ++x) direct.set(x, y, noisePixel(x, y));
    ASSERT_TRUE(direct.run(filterNoise, &rec, 16));
    const std::vector<uint32_t> filtered = direct.pixels();
    ASSERT_NE(filtered, original);

    {
        CFlt4Core core(win.get(), flow.get(), idx, filterNoise, true);
        ASSERT_TRUE(core.CheckParams());
        ASSERT_TRUE(core.EventFilter(25, &rec));
    }
    EXPECT_EQ(pixels(), filtered);
    const std::vector<Packet> ev = events();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].group, 0x22);
    EXPECT_EQ(ev[0].code, 25);
    const uint8_t L = uint8_t(idx), S = uint8_t(paper->getActiveMaskIndex());
    EXPECT_EQ(ev[0].body,
              rectest::Bytes(rectest::B().u16(L).u16(S).u32(24).u32(0).u32(4321).u32(0)));

    ASSERT_EQ(paper->undoMngrEx()->getUndoCnt(), undoCount + 1);
    int32_t uidx = -1;
    sBox box;
    ASSERT_TRUE(paper->undoMngrEx()->popUndo(uidx, &layer(idx), box));
    EXPECT_EQ(pixels(), original);

    // A replay of the recorded record (nothing recorded, no undo step): the same pixels.
    ASSERT_TRUE(paper->setFlow(flow.get(), idx, true));
    {
        CFlt4Core replay(win.get(), flow.get(), idx, filterNoise, false);
        ASSERT_TRUE(replay.EventFilter(25, &rec));
    }
    EXPECT_EQ(pixels(), filtered);
    EXPECT_EQ(events().size(), 1u);
    EXPECT_EQ(paper->undoMngrEx()->getUndoCnt(), undoCount);
}

TEST_F(TextureCoreTest, RefusedRecordChangesNothing) {
    // A clouds blend mode past the table.
    const sFltObj4 rec{LDATA(0), LDATA(-1), LDATA(1), LDATA(int32_t((40u << 16) | (255u << 24)))};
    CFlt4Core core(win.get(), flow.get(), idx, filterClouds, true);
    ASSERT_TRUE(core.CheckParams());
    EXPECT_FALSE(core.EventFilter(70, &rec));
    EXPECT_EQ(pixels(), original);
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(paper->undoMngrEx()->getUndoCnt(), undoCount);
}

}  // namespace
