// The blur, sharpen and edge kernels over larger layers: the same bytes on one thread and on
// several, a preview over part of the filter rectangle equal to the same area of the final
// run, and one kernel through the engine (run, event, undo).

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include "casename.h"
#include "document/paper_fixture.h"
#include "filters/blurkernels.h"
#include "filters/flt4core.h"
#include "filters/fltheadless.h"
#include "fltfixture.h"
#include "foundation/parallel.h"

namespace {

constexpr int32_t kW = 217;
constexpr int32_t kH = 149;

// Some pixels clear, the others of every alpha.
uint32_t noise(int32_t x, int32_t y) {
    const uint32_t v = noisePixel(x, y);
    return (v & 0x7000000u) == 0 ? 0u : v;
}

int32_t f(float v) {
    return std::bit_cast<int32_t>(v);
}

using KernelRun = FltKernelCase;

sFltObj6 bytes8(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4, uint8_t b5,
                uint8_t b6) {
    sFltObj6 r;
    r.data0 = LDATA::fromBytes(b0, b1, b2, b3);
    r.data1 = LDATA::fromBytes(b4, b5, b6, 0);
    return r;
}

// Motion angle 30 (bytes 2-3), float angle 250 for the older method; zoom centre (-20, 9).
const KernelRun kRuns[] = {
    {"blurOld", filterBlurOld, {}, 0},
    {"blurStrongOld", filterBlurStrongOld, {}, 0},
    {"blur", filterBlur, {}, 0},
    {"blurStrong", filterBlurStrong, {}, 0},
    {"sharpen", filterSharpen, {}, 0},
    {"sharpenStrong", filterSharpenStrong, {}, 0},
    {"sharpenCustom", filterSharpenCustom, slots({f(0.6f)}), 8},
    {"findEdge", filterFindEdge, {}, 0},
    {"gaussian", filterGaussianBlur, slots({f(3.0f)}), 8},
    {"motionOld", filterMotionBlur, slots({7, f(250.0f)}), 8},
    {"motionLegacy", filterMotionBlur, bytes8(9, 1, 30, 0, 0, 0, 0), 8},
    {"motion", filterMotionBlur, bytes8(9, 2, 30, 0, 0, 0, 0), 8},
    {"zoomLegacy", filterZoomBlur, bytes8(0xEC, 0xFF, 9, 0, 7, 0, 0), 8},
    {"zoom", filterZoomBlur, bytes8(0xEC, 0xFF, 9, 0, 7, 0, 1), 8},
    {"emboss", filterEmboss, slots({-60, f(3.5f), 150}), 16},
    {"median", filterMedian, slots({3}), 8},
    {"medianKeepAlpha", filterMedian, slots({2 | 0x100}), 8},
};

class BlurKernelLayers : public ::testing::TestWithParam<KernelRun> {
  protected:
    void TearDown() override { setParallelThreads(0); }

    std::vector<uint32_t> run(const sRect& dst, bool protect) {
        const KernelRun& k = GetParam();
        FilterLayer l(kW, kH);
        l.fill(noise);
        l.p.fnEffectMask = varyingStrength;
        l.p.layerPrt = protect;
        l.p.maskRect = {2, 3, kW - 1, kH - 4};
        l.p.dstRect = dst;
        EXPECT_TRUE(l.run(k.kernel, k.len ? &k.rec : nullptr, k.len));
        return l.pixels();
    }
    const sRect whole{2, 3, kW - 1, kH - 4};
};

TEST_P(BlurKernelLayers, SameBytesOnAnyThreadCount) {
    std::vector<uint32_t> source;
    for (int32_t y = 0; y < kH; ++y)
        for (int32_t x = 0; x < kW; ++x) source.push_back(noise(x, y));
    for (bool protect : {false, true}) {
        setParallelThreads(1);
        const std::vector<uint32_t> one = run(whole, protect);
        EXPECT_NE(one, source);
        for (int32_t threads : {4, 7}) {
            setParallelThreads(threads);
            EXPECT_EQ(run(whole, protect), one) << threads << " threads, " << protect;
        }
    }
}
INSTANTIATE_TEST_SUITE_P(Table, BlurKernelLayers, ::testing::ValuesIn(kRuns), CaseName());

// A preview over part of the rectangle gives that part of the final run.  The multi-pass blurs
// are left out: each pass grows only its own region, so near a preview's edge their later
// passes read what an earlier pass did not reach; zoom blur with amount 1 makes one pass and is
// tested for its centre, which lies in the middle of maskRect.
const KernelRun kPreviewRuns[] = {
    {"blur", filterBlur, {}, 0},
    {"sharpenCustom", filterSharpenCustom, slots({f(0.6f)}), 8},
    {"findEdge", filterFindEdge, {}, 0},
    {"gaussian", filterGaussianBlur, slots({f(2.5f)}), 8},
    {"motionOne", filterMotionBlur, bytes8(1, 2, 30, 0, 0, 0, 0), 8},
    {"zoomOne", filterZoomBlur, bytes8(5, 0, 0xF9, 0xFF, 1, 0, 1), 8},
    {"emboss", filterEmboss, slots({45, f(6.0f), 200}), 16},
    {"median", filterMedian, slots({4}), 8},
};

class BlurKernelPreview : public BlurKernelLayers {};

TEST_P(BlurKernelPreview, PartOfTheRectangleEqualsTheFinalRun) {
    const std::vector<uint32_t> all = run(whole, false);
    const sRect part{50, 40, 131, 97};
    const std::vector<uint32_t> some = run(part, false);
    for (int32_t y = part.y0; y < part.y1; ++y)
        for (int32_t x = part.x0; x < part.x1; ++x)
            ASSERT_EQ(some[size_t(y) * kW + size_t(x)], all[size_t(y) * kW + size_t(x)])
                << x << ", " << y;
}
INSTANTIATE_TEST_SUITE_P(Table, BlurKernelPreview, ::testing::ValuesIn(kPreviewRuns), CaseName());

class BlurEngine : public PaperTest {};

TEST_F(BlurEngine, SharpenRunsRecordsAndUndoes) {
    constexpr int32_t w = 12, h = 9;
    const int32_t idx = addFilledLayer(w, 0xFF505050);
    // A bright spot: sharpen gives (8 x 200 - 4 x 80) / 4 = 320 -> 255 there, and its four
    // neighbours (8 x 80 - 3 x 80 - 200) / 4 = 50.
    CBlockVMTC& img = *layer(idx).imageTC;
    img.setPixel(5, 4, 0xFFC8C8C8);
    ASSERT_TRUE(paper->setFlow(flow.get(), idx, true));
    rectest::RecorderSources sources;
    sources.attach(*paper->eventMngr());
    CHeadlessFltWindow win(paper.get());
    win.view = {0, 0, w, h};
    const std::vector<uint8_t> before = layerPixels(idx, w, h);
    const uint32_t mark = eventMark();

    CFlt4Core core(&win, flow.get(), idx, filterSharpen, true);
    ASSERT_TRUE(core.CheckParams());
    ASSERT_TRUE(core.EventFilter(12));
    EXPECT_EQ(img.getColor(5, 4), 0xFFFFFFFFu);
    EXPECT_EQ(img.getColor(4, 4), 0xFF323232u);
    EXPECT_EQ(img.getColor(5, 3), 0xFF323232u);
    EXPECT_EQ(img.getColor(0, 0), 0xFF505050u);
    expectOneEvent(mark, 0x20, 12,
                   rectest::Bytes{uint8_t(idx), 0, uint8_t(paper->getActiveMaskIndex()), 0});
    expectUndoRedoBitForBit(idx, w, h, before, layerPixels(idx, w, h));
}

}  // namespace
