// The play routines of the current filter set on a small layer of a headless document: with
// push false each one filters exactly as the engine's kernel does with the record rebuilt from
// the event's values (worked out here by hand), records nothing and pushes no undo; with push
// true it records that record under its code and pushes one undo step.  Then the protection
// substitution, the motion blur's signed angle, the data-block records, the gradient map and
// floor (filter only) and records the kernels refuse.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/bytebuffer.h"
#include "filters/blurkernels.h"
#include "filters/colorkernels.h"
#include "filters/filterplay.h"
#include "filters/floorkernels.h"
#include "filters/flt4core.h"
#include "filters/geomkernels.h"
#include "filters/lightkernels.h"
#include "filters/texturekernels.h"
#include "tests/filters/fltdocfixture.h"
#include "tests/filters/lightfixture.h"

namespace {

using rectest::B;

constexpr uint32_t px(uint32_t b, uint32_t g, uint32_t r, uint32_t a) {
    return b | (g << 8) | (r << 16) | (a << 24);
}

LDATA f32(float v) {
    return LDATA::fromFloat(v);
}

// What a play routine is called with besides push.
struct PlayArgs {
    IFltWindow* dw;
    TFlowImage* flow;
    int32_t idx;
    TFltBackup& bkup;
};
using PlayFn = std::function<bool(const PlayArgs&, bool push)>;

class FilterPlayTest : public FltDocTest {
  protected:
    FilterPlayTest() : FltDocTest(8, 8) {}
    void paintLayer(CBlockVMTC& img) override {
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 8; ++x)
                img.setPixel(x, y,
                             px(uint32_t(x * 30), uint32_t(y * 30), uint32_t((x + y) * 15),
                                (x + y) % 3 == 0 ? 128u : 255u));
    }

    // The layer as the test began, loaded into the flow image again; the marks taken again.
    void restore() {
        CBlockVMTC& img = *layer(idx).imageTC;
        for (int32_t y = 0; y < docH; ++y)
            for (int32_t x = 0; x < docW; ++x) img.setPixel(x, y, orig(x, y));
        ASSERT_TRUE(paper->setFlow(flow.get(), idx, true));
        mark = paper->eventMngr->getCurLength();
        undoCount = paper->undoMngrEx->getUndoCnt();
    }
    bool play(const PlayFn& fn, bool push) {
        return fn(PlayArgs{win.get(), flow.get(), idx, bkup}, push);
    }
    // The layer after the engine's kernel ran over the original with obj of len bytes.
    std::vector<uint32_t> engine(fptrFilter4 fn, const void* obj, int32_t len) {
        restore();
        CFlt4Core core(win.get(), flow.get(), idx, fn, false);
        EXPECT_TRUE(core.CheckParams());
        EXPECT_TRUE(core.Filter(obj, len, nullptr));
        return pixels();
    }
    // The slots as the record of their count (none, 2, 4 or 6).
    std::vector<uint32_t> engine(fptrFilter4 fn, const std::vector<LDATA>& s) {
        switch (s.size()) {
            case 0:
                return engine(fn, nullptr, 0);
            case 2: {
                const sFltObj2 r{s[0], s[1]};
                return engine(fn, &r, 8);
            }
            case 4: {
                const sFltObj4 r{s[0], s[1], s[2], s[3]};
                return engine(fn, &r, 16);
            }
            default: {
                const sFltObj6 r{s[0], s[1], s[2], s[3], s[4], s[5]};
                return engine(fn, &r, 24);
            }
        }
    }
    B head() const {
        B b;
        b.u16(uint16_t(idx)).u16(uint16_t(paper->getActiveMaskIndex()));
        return b;
    }
    // Nothing recorded, no undo step.
    void expectNoRecord() const {
        EXPECT_TRUE(events().empty());
        EXPECT_EQ(paper->undoMngrEx->getUndoCnt(), undoCount);
    }
    // Played without push: the engine's pixels, a changed layer, nothing recorded; played with
    // push: the record under group and code and one undo step that gives the layer back.
    void expectPlays(const PlayFn& fn, fptrFilter4 kernel, const std::vector<LDATA>& slots,
                     uint8_t group, uint8_t code) {
        restore();
        ASSERT_TRUE(play(fn, false));
        const std::vector<uint32_t> played = pixels();
        EXPECT_NE(played, original);
        expectNoRecord();
        EXPECT_TRUE(win->modified);
        EXPECT_EQ(engine(kernel, slots), played);

        restore();
        ASSERT_TRUE(play(fn, true));
        EXPECT_EQ(pixels(), played);
        B body = head();
        for (LDATA d : slots) body.u32(d.bits());
        const std::vector<rectest::Packet> p = events();
        ASSERT_EQ(p.size(), 1u);
        EXPECT_EQ(p[0].group, group);
        EXPECT_EQ(p[0].code, code);
        EXPECT_EQ(p[0].body, rectest::Bytes(body));
        ASSERT_EQ(paper->undoMngrEx->getUndoCnt(), undoCount + 1);
        int32_t uidx = -1;
        sBox box;
        ASSERT_TRUE(paper->undoMngrEx->popUndo(uidx, &layer(idx), box));
        EXPECT_EQ(pixels(), original);
    }
    // Refused: false, the layer as it was, nothing recorded even with push.
    void expectRefused(const PlayFn& fn) {
        restore();
        EXPECT_FALSE(play(fn, true));
        EXPECT_EQ(pixels(), original);
        expectNoRecord();
    }

    TFltBackup bkup;
};

struct SlotCase {
    const char* name;
    PlayFn fn;
    fptrFilter4 kernel;
    std::vector<LDATA> slots;  // the record the event's values rebuild
    uint8_t group;
    uint8_t code;
};

TEST_F(FilterPlayTest, FiltersWithoutParameters) {
    const SlotCase cases[] = {
        {"blur",
         [](const PlayArgs& a, bool p) {
             return playFilterBlur(a.dw, a.flow, a.idx, a.bkup, p, true, true);
         },
         filterBlur,
         {},
         0x20,
         64},
        {"older blur",
         [](const PlayArgs& a, bool p) {
             return playFilterBlur(a.dw, a.flow, a.idx, a.bkup, p, false, false);
         },
         filterBlurOld,
         {},
         0x20,
         0},
        {"blur 0",
         [](const PlayArgs& a, bool p) {
             return playFilterBlurOld(a.dw, a.flow, a.idx, a.bkup, p, true);
         },
         filterBlurOld,
         {},
         0x20,
         0},
        {"strong blur",
         [](const PlayArgs& a, bool p) {
             return playFilterBlurStrong(a.dw, a.flow, a.idx, a.bkup, p, false, true);
         },
         filterBlurStrong,
         {},
         0x20,
         65},
        {"strong blur 1",
         [](const PlayArgs& a, bool p) {
             return playFilterBlurStrongOld(a.dw, a.flow, a.idx, a.bkup, p, false);
         },
         filterBlurStrongOld,
         {},
         0x20,
         1},
        {"sharpen",
         [](const PlayArgs& a, bool p) {
             return playFilterSharp4(a.dw, a.flow, a.idx, a.bkup, p, true);
         },
         filterSharpen,
         {},
         0x20,
         12},
        {"strong sharpen",
         [](const PlayArgs& a, bool p) {
             return playFilterSharpStrong4(a.dw, a.flow, a.idx, a.bkup, p, false);
         },
         filterSharpenStrong,
         {},
         0x20,
         13},
        {"find edge",
         [](const PlayArgs& a, bool p) {
             return playFilterFindEdge(a.dw, a.flow, a.idx, a.bkup, p);
         },
         filterFindEdge,
         {},
         0x20,
         53},
        {"solarization",
         [](const PlayArgs& a, bool p) {
             return playFilterSolarization(a.dw, a.flow, a.idx, a.bkup, p);
         },
         filterSolarization,
         {},
         0x20,
         56},
        {"negative",
         [](const PlayArgs& a, bool p) { return playFilterNega(a.dw, a.flow, a.idx, a.bkup, p); },
         filterNegative,
         {},
         0x20,
         81},
        {"flip left right",
         [](const PlayArgs& a, bool p) { return playFilterFlipLR(a.dw, a.flow, a.idx, a.bkup, p); },
         filterFlipLR,
         {},
         0x20,
         82},
        {"flip top bottom",
         [](const PlayArgs& a, bool p) { return playFilterFlipTB(a.dw, a.flow, a.idx, a.bkup, p); },
         filterFlipTB,
         {},
         0x20,
         83},
        {"half turn",
         [](const PlayArgs& a, bool p) { return playFilterRot180(a.dw, a.flow, a.idx, a.bkup, p); },
         filterRotate180,
         {},
         0x20,
         84},
        {"greyscale",
         [](const PlayArgs& a, bool p) { return playFilterMono(a.dw, a.flow, a.idx, a.bkup, p); },
         filterGrayscale,
         {},
         0x20,
         87},
    };
    for (const SlotCase& c : cases) {
        SCOPED_TRACE(c.name);
        expectPlays(c.fn, c.kernel, c.slots, c.group, c.code);
    }
}

TEST_F(FilterPlayTest, FiltersOfTwoSlots) {
    const SlotCase cases[] = {
        // The colour in the first slot, the flag as byte 0 of the second.
        {"density to alpha",
         [](const PlayArgs& a, bool p) {
             return playEditDens2A(a.dw, a.flow, a.idx, a.bkup, p, LDATA(0x00336699), true);
         },
         filterLumToAlpha,
         {LDATA(0x00336699), LDATA(1)},
         0x21,
         63},
        {"custom sharpen",
         [](const PlayArgs& a, bool p) {
             return playFilterSharpCustom4(a.dw, a.flow, a.idx, a.bkup, p, f32(0.5f));
         },
         filterSharpenCustom,
         {f32(0.5f), LDATA(0)},
         0x21,
         14},
        // The second slot is the protection: 0 for an unprotected layer.
        {"mosaic",
         [](const PlayArgs& a, bool p) {
             return playFilterMosaic4(a.dw, a.flow, a.idx, a.bkup, p, false, LDATA(2));
         },
         filterMosaic,
         {LDATA(2), LDATA(0)},
         0x21,
         26},
        {"posterize",
         [](const PlayArgs& a, bool p) {
             return playFilterPoster4(a.dw, a.flow, a.idx, a.bkup, p, LDATA(3));
         },
         filterPosterize,
         {LDATA(3), LDATA(0)},
         0x21,
         27},
        {"threshold",
         [](const PlayArgs& a, bool p) {
             return playFilterMonotone(a.dw, a.flow, a.idx, a.bkup, p,
                                       sFltObj2{LDATA(0x0180), LDATA(0x77)});
         },
         filterThreshold,
         {LDATA(0x0180), LDATA(0x77)},
         0x21,
         49},
        // Direction byte 1, protection byte 0 after it.
        {"older polar",
         [](const PlayArgs& a, bool p) {
             return playFilterPolarOld(a.dw, a.flow, a.idx, a.bkup, p, false, 1);
         },
         filterPolarOld,
         {LDATA(0x0001), LDATA(0)},
         0x21,
         55},
        {"polar",
         [](const PlayArgs& a, bool p) {
             return playFilterPolar(a.dw, a.flow, a.idx, a.bkup, p, false, 1);
         },
         filterPolar,
         {LDATA(0x0001), LDATA(0)},
         0x21,
         98},
        // Angle as recorded; protection 0 in byte 0 of the second slot, the method 1 in byte 1.
        {"older rotate",
         [](const PlayArgs& a, bool p) {
             return playFilterRotateOld(a.dw, a.flow, a.idx, a.bkup, p, false, f32(30), 1);
         },
         filterRotateOld,
         {f32(30), LDATA(0x0100)},
         0x21,
         58},
        {"rotate",
         [](const PlayArgs& a, bool p) {
             return playFilterRotate4(a.dw, a.flow, a.idx, a.bkup, p, false, f32(45), 1);
         },
         filterRotate,
         {f32(45), LDATA(0x0100)},
         0x21,
         97},
        {"zoom blur",
         [](const PlayArgs& a, bool p) {
             return playFilterBlurZoom(a.dw, a.flow, a.idx, a.bkup, p,
                                       sFltObj2{LDATA::fromWords(1, 0xFFFF), LDATA(0x010014)});
         },
         filterZoomBlur,
         {LDATA::fromWords(1, 0xFFFF), LDATA(0x010014)},
         0x21,
         66},
        {"gaussian",
         [](const PlayArgs& a, bool p) {
             return playFilterGauss(a.dw, a.flow, a.idx, a.bkup, p, sFltObj2{f32(1.5f), LDATA(0)});
         },
         filterGaussianBlur,
         {f32(1.5f), LDATA(0)},
         0x21,
         67},
        {"twirl",
         [](const PlayArgs& a, bool p) {
             return playFilterTwist(a.dw, a.flow, a.idx, a.bkup, p,
                                    sFltObj2{LDATA(0x01005A), LDATA(0)});
         },
         filterTwirl,
         {LDATA(0x01005A), LDATA(0)},
         0x21,
         68},
        {"wave kind 0",
         [](const PlayArgs& a, bool p) {
             return playFilterWave(a.dw, a.flow, a.idx, a.bkup, p, 0,
                                   sFltObj2{LDATA(0x01020302), f32(0.5f)});
         },
         filterWaveOld0,
         {LDATA(0x01020302), f32(0.5f)},
         0x21,
         69},
        {"wave kind 1",
         [](const PlayArgs& a, bool p) {
             return playFilterWave(a.dw, a.flow, a.idx, a.bkup, p, 1,
                                   sFltObj2{LDATA(0x01020302), f32(0.5f)});
         },
         filterWaveOld1,
         {LDATA(0x01020302), f32(0.5f)},
         0x21,
         80},
        {"wave kind 2",
         [](const PlayArgs& a, bool p) {
             return playFilterWave(a.dw, a.flow, a.idx, a.bkup, p, 2,
                                   sFltObj2{LDATA(0x01020302), f32(0.5f)});
         },
         filterWave,
         {LDATA(0x01020302), f32(0.5f)},
         0x21,
         85},
        {"median",
         [](const PlayArgs& a, bool p) {
             return playFilterMedian4(a.dw, a.flow, a.idx, a.bkup, p, sFltObj2{LDATA(1), LDATA(0)});
         },
         filterMedian,
         {LDATA(1), LDATA(0)},
         0x21,
         86},
    };
    for (const SlotCase& c : cases) {
        SCOPED_TRACE(c.name);
        expectPlays(c.fn, c.kernel, c.slots, c.group, c.code);
    }
}

TEST_F(FilterPlayTest, FiltersOfFourAndSixSlots) {
    const SlotCase cases[] = {
        // Both colour-balance codes record 24; the fourth slot is 0.
        {"colour balance",
         [](const PlayArgs& a, bool p) {
             return playFilterColorBalance(a.dw, a.flow, a.idx, a.bkup, p, f32(0.5f), f32(1),
                                           f32(2));
         },
         filterColorBalance,
         {f32(0.5f), f32(1), f32(2), LDATA(0)},
         0x22,
         24},
        {"noise",
         [](const PlayArgs& a, bool p) {
             return playFilterNoise4(a.dw, a.flow, a.idx, a.bkup, p, LDATA(40), true, LDATA(1234));
         },
         filterNoise,
         {LDATA(40), LDATA(1), LDATA(1234), LDATA(0)},
         0x22,
         25},
        {"halftone",
         [](const PlayArgs& a, bool p) {
             return playFilterHalftone(a.dw, a.flow, a.idx, a.bkup, p, LDATA(4), LDATA(15),
                                       LDATA(45), LDATA(75));
         },
         filterColorHalftone,
         {LDATA(4), LDATA(15), LDATA(45), LDATA(75)},
         0x22,
         48},
        {"emboss",
         [](const PlayArgs& a, bool p) {
             return playFilterEmboss4(a.dw, a.flow, a.idx, a.bkup, p, LDATA(135), f32(2),
                                      LDATA(100));
         },
         filterEmboss,
         {LDATA(135), f32(2), LDATA(100), LDATA(0)},
         0x22,
         50},
        // Protection 0 in byte 0 of the third slot, the method 1 in byte 1.
        {"older scale",
         [](const PlayArgs& a, bool p) {
             return playFilterZoomOld(a.dw, a.flow, a.idx, a.bkup, p, false, LDATA(4), LDATA(3), 1);
         },
         filterScaleOld,
         {LDATA(4), LDATA(3), LDATA(0x0100), LDATA(0)},
         0x22,
         57},
        {"scale",
         [](const PlayArgs& a, bool p) {
             return playFilterZoom4(a.dw, a.flow, a.idx, a.bkup, p, false, LDATA(3), LDATA(4), 1);
         },
         filterScale,
         {LDATA(3), LDATA(4), LDATA(0x0100), LDATA(0)},
         0x22,
         96},
        // The flags in bytes 0 and 1 of the fourth slot, the protection 0 in byte 2.
        {"diffuse",
         [](const PlayArgs& a, bool p) {
             return playFilterDifuse(a.dw, a.flow, a.idx, a.bkup, p, false, LDATA(2), LDATA(1),
                                     LDATA(99), true, false);
         },
         filterDiffuse,
         {LDATA(2), LDATA(1), LDATA(99), LDATA(0x000001)},
         0x22,
         59},
        {"hue and saturation",
         [](const PlayArgs& a, bool p) {
             return playFilterHLS4(a.dw, a.flow, a.idx, a.bkup, p, LDATA(30), LDATA(20), LDATA(10),
                                   true, true);
         },
         filterHueSaturation,
         {LDATA(30), LDATA(20), LDATA(10), LDATA(0x0101)},
         0x22,
         61},
        {"brightness and contrast",
         [](const PlayArgs& a, bool p) {
             return playFilterContrast4(a.dw, a.flow, a.idx, a.bkup, p, LDATA(20), LDATA(30), true);
         },
         filterBrightnessContrast,
         {LDATA(20), LDATA(30), LDATA(1), LDATA(0)},
         0x22,
         62},
        {"clouds",
         [](const PlayArgs& a, bool p) {
             return playFilterCloud(
                 a.dw, a.flow, a.idx, a.bkup, p,
                 sFltObj4{LDATA(int32_t(0xFF0000FFu)), LDATA(int32_t(0xFFFFFF00u)), LDATA(777),
                          LDATA(int32_t(0xFF000100u))});
         },
         filterClouds,
         {LDATA(int32_t(0xFF0000FFu)), LDATA(int32_t(0xFFFFFF00u)), LDATA(777),
          LDATA(int32_t(0xFF000100u))},
         0x22,
         70},
        {"plasma",
         [](const PlayArgs& a, bool p) {
             return playFilterPlasma(
                 a.dw, a.flow, a.idx, a.bkup, p,
                 sFltObj4{LDATA(99), LDATA::fromWords(0, 256), LDATA(0xFF00), LDATA(0)});
         },
         filterPlasma,
         {LDATA(99), LDATA::fromWords(0, 256), LDATA(0xFF00), LDATA(0)},
         0x22,
         71},
        {"tiles",
         [](const PlayArgs& a, bool p) {
             return playFilterTile(
                 a.dw, a.flow, a.idx, a.bkup, p,
                 sFltObj4{LDATA(0x00080001), LDATA(int32_t(0xFF112233u)),
                          LDATA(int32_t(0xFF445566u)), LDATA(int32_t(0xFF778899u))});
         },
         filterTiles,
         {LDATA(0x00080001), LDATA(int32_t(0xFF112233u)), LDATA(int32_t(0xFF445566u)),
          LDATA(int32_t(0xFF778899u))},
         0x22,
         73},
        // Input black 10 and white 200 of the master, middles 100, output 0..255; the linear
        // flag in byte 0 of the sixth slot.
        {"levels",
         [](const PlayArgs& a, bool p) {
             return playFilterLevels4(a.dw, a.flow, a.idx, a.bkup, p, LDATA(10), LDATA(0x64646464),
                                      LDATA(int32_t(0xFFFFFFC8u)), LDATA(0), LDATA(-1), true);
         },
         filterLevels,
         {LDATA(10), LDATA(0x64646464), LDATA(int32_t(0xFFFFFFC8u)), LDATA(0), LDATA(-1), LDATA(1)},
         0x23,
         60},
        {"rock",
         [](const PlayArgs& a, bool p) {
             return playFilterRock(
                 a.dw, a.flow, a.idx, a.bkup, p,
                 sFltObj6{LDATA(int32_t(0xFF0000FFu)), LDATA(int32_t(0xFF00FF00u)), LDATA(42),
                          LDATA::fromWords(4, 4), LDATA::fromWords(50, 3), LDATA(0)});
         },
         filterRockClouds,
         {LDATA(int32_t(0xFF0000FFu)), LDATA(int32_t(0xFF00FF00u)), LDATA(42),
          LDATA::fromWords(4, 4), LDATA::fromWords(50, 3), LDATA(0)},
         0x23,
         72},
    };
    for (const SlotCase& c : cases) {
        SCOPED_TRACE(c.name);
        expectPlays(c.fn, c.kernel, c.slots, c.group, c.code);
    }
}

}  // namespace
