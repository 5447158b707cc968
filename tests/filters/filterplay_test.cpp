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
#include "tests/filters/floorparams.h"
#include "tests/filters/fltdocfixture.h"
#include "tests/filters/lightfixture.h"

namespace {

using rectest::B;

// Blue goes into the lowest byte and alpha into the highest, so px(40, 80, 160, 255) is
// 0xFFA05028. Arguments must lie in 0 to 255, as nothing masks them.
constexpr uint32_t px(uint32_t b, uint32_t g, uint32_t r, uint32_t a) {
    return b | (g << 8) | (r << 16) | (a << 24);
}

// Makes a slot that holds a floating point value. It is not interchangeable with LDATA(30), which
// holds the integer 30.
LDATA f32(float v) {
    return LDATA::fromFloat(v);
}

// What a play routine is called with besides push.
struct PlayArgs {
    IFltWindow* dw;
    TFlowImage* flow;
    int32_t idx;
    // Refers to the fixture's own backup, so the successive plays of one test share it instead of
    // each starting with a new one.
    TFltBackup& bkup;
};
using PlayFn = std::function<bool(const PlayArgs&, bool push)>;

// Compares two routes to the same pixels: the play routine under test, and the kernel run directly
// with a record written out by hand. Each route starts from the restored layer, so a difference
// points at the record or the kernel the play routine chose.
class FilterPlayTest : public FltDocTest {
  protected:
    FilterPlayTest() : FltDocTest(8, 8) {}
    void paintLayer(CBlockVMTC& img) override { paintRampLayer(img, true); }

    void restore() { restoreLayer(); }
    // Supplies the window, layer and backup of the fixture, so the lambdas in the tables need no
    // captures and a row consists of the filter's own values.
    bool play(const PlayFn& fn, bool push) {
        return fn(PlayArgs{win.get(), flow.get(), idx, bkup}, push);
    }
    // The layer after the engine's kernel ran over the original with obj of len bytes.
    std::vector<uint32_t> engine(fptrFilter4 fn, const void* obj, int32_t len) {
        // The kernel must see the same pixels as the play routine did. The filtered result stays
        // on the layer afterwards, so a caller that goes on has to restore it.
        restore();
        CFlt4Core core(win.get(), flow.get(), idx, fn, false);
        // The core is checked before it filters, in the same test step, so that a failed setup
        // shows up separately from a kernel that refuses its record.
        EXPECT_TRUE(core.CheckParams());
        EXPECT_TRUE(core.Filter(obj, len, nullptr));
        return pixels();
    }
    // The slots as the record of their count (none, 2, 4 or 6).
    std::vector<uint32_t> engine(fptrFilter4 fn, const std::vector<LDATA>& s) {
        // The number of slots picks the record type, and the byte length follows at 4 bytes a
        // slot: 8, 16 or 24. A filter without parameters gets a null record of length 0.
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
            // Reads six slots without looking at the size, so a table row must have none, two,
            // four or exactly six.
            default: {
                const sFltObj6 r{s[0], s[1], s[2], s[3], s[4], s[5]};
                return engine(fn, &r, 24);
            }
        }
    }
    // Nothing recorded, no undo step.
    void expectNoRecord() const {
        EXPECT_TRUE(events().empty());
        EXPECT_EQ(paper->undoMngrEx()->getUndoCnt(), undoCount);
    }
    // Played without push: the engine's pixels, a changed layer, nothing recorded; played with
    // push: the record under group and code and one undo step that gives the layer back.
    void expectPlays(const PlayFn& fn, fptrFilter4 kernel, const std::vector<LDATA>& slots,
                     uint8_t group, uint8_t code) {
        // The first half plays without push and compares with the kernel; the second plays with
        // push and compares the event and the undo step.
        restore();
        ASSERT_TRUE(play(fn, false));
        const std::vector<uint32_t> played = pixels();
        // Without this check a filter that did nothing would pass, because the kernel's result
        // could equally be the unchanged layer.
        EXPECT_NE(played, original);
        expectNoRecord();
        EXPECT_TRUE(win->modified);
        // The pixels were saved first because the direct run overwrites the layer.
        EXPECT_EQ(engine(kernel, slots), played);

        // Clears away the direct run's result. The second play has to start from the original,
        // both for equal pixels and for an undo step that holds the original.
        restore();
        ASSERT_TRUE(play(fn, true));
        EXPECT_EQ(pixels(), played);
        B body = head();
        // The expected body is the layer head followed by the slots in order as raw 32-bit values,
        // so floats are compared bit for bit.
        for (LDATA d : slots) body.u32(d.bits());
        const std::vector<rectest::Packet> p = events();
        ASSERT_EQ(p.size(), 1u);
        EXPECT_EQ(p[0].group, group);
        EXPECT_EQ(p[0].code, code);
        EXPECT_EQ(p[0].body, rectest::Bytes(body));
        // Stops here if no step was pushed, since the next lines take one off the stack.
        ASSERT_EQ(paper->undoMngrEx()->getUndoCnt(), undoCount + 1);
        int32_t uidx = -1;
        sBox box;
        // Takes the step back into the layer itself. Comparing all the pixels shows that the saved
        // area covered everything the filter changed.
        ASSERT_TRUE(paper->undoMngrEx()->popUndo(uidx, &layer(idx), box));
        EXPECT_EQ(pixels(), original);
    }
    // Refused: false, the layer as it was, nothing recorded even with push.
    void expectRefused(const PlayFn& fn) {
        restore();
        // Plays with push on, the stricter case: a routine that recorded before it filtered would
        // leave an event or an undo step behind.
        EXPECT_FALSE(play(fn, true));
        EXPECT_EQ(pixels(), original);
        expectNoRecord();
    }

    TFltBackup bkup;
};

// One table row. The function reaches the filter through its play routine, while the kernel and
// slots describe the same filter for the direct run; group and code are what the event must carry.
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
             // The flags at the end choose the kernel and code: true and true give filterBlur
             // under 64, while false and false in the next row give filterBlurOld under 0.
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
             // A second routine that ends at the same kernel and code 0 as the row above, without
             // needing the second flag.
             return playFilterBlurOld(a.dw, a.flow, a.idx, a.bkup, p, true);
         },
         filterBlurOld,
         {},
         0x20,
         0},
        {"strong blur",
         [](const PlayArgs& a, bool p) {
             // Reaches code 65 with its first flag false. The flags appear nowhere in the event,
             // whose body is the head alone.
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
             // The flag at the end leaves no trace in the record; the event and the direct kernel
             // run have no slots at all.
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
        // Names the row in failure messages. A failed ASSERT inside expectPlays leaves that helper
        // only, so the loop still goes on to the remaining rows.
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
             // One float is handed over and the routine supplies the second slot itself, as 0.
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
             // The caller's record goes through unchanged, both slots included. The same holds for
             // the other rows here that pass a whole sFltObj2.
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
             // Method 1 in byte 1 makes the second slot 0x0100. The protection shares that slot,
             // so the two must not be exchanged; the protected test below expects 0x0101.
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
             // The wave kind is not part of the record. The three rows use the same slots, and the
             // kind shows in the kernel and the code instead: 0 gives 69, 1 gives 80 and 2 gives
             // 85.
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
             // The flag becomes a whole slot of value 1 between the two numbers, and the routine
             // adds 0 as the fourth.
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
             // Integers and a float are mixed in one record, so the middle slot must be built with
             // f32: a plain LDATA(2) would have other bits.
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
             // Method 1 is shifted into byte 1 of the third slot, giving 0x0100, and the routine
             // fills the fourth slot with 0.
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
             // Both flags are set, one in byte 0 and one in byte 1 of the last slot, so 1 + 0x100
             // gives 0x0101.
             return playFilterHLS4(a.dw, a.flow, a.idx, a.bkup, p, LDATA(30), LDATA(20), LDATA(10),
                                   true, true);
         },
         filterHueSaturation,
         {LDATA(30), LDATA(20), LDATA(10), LDATA(0x0101)},
         0x22,
         61},
        {"brightness and contrast",
         [](const PlayArgs& a, bool p) {
             // With two numbers ahead of it the flag lands in the third slot, not in the fourth as
             // for hue and saturation.
             return playFilterContrast4(a.dw, a.flow, a.idx, a.bkup, p, LDATA(20), LDATA(30), true);
         },
         filterBrightnessContrast,
         {LDATA(20), LDATA(30), LDATA(1), LDATA(0)},
         0x22,
         62},
        {"clouds",
         [](const PlayArgs& a, bool p) {
             // The third slot is the seed. Because it is fixed at 777, both plays and the direct
             // kernel run can be expected to draw the same clouds.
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
             // The upper half of the first slot is the tile size. Here it is 8, the smallest that
             // is accepted; the refusal test at the end uses 7.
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
             // Each slot packs four bytes, the master in the lowest. 0x64646464 is 100 four times,
             // 0xFFFFFFC8 is 200 for the master and 255 for the other three, and -1 is 255 four
             // times.
             return playFilterLevels4(a.dw, a.flow, a.idx, a.bkup, p, LDATA(10), LDATA(0x64646464),
                                      LDATA(int32_t(0xFFFFFFC8u)), LDATA(0), LDATA(-1), true);
         },
         filterLevels,
         {LDATA(10), LDATA(0x64646464), LDATA(int32_t(0xFFFFFFC8u)), LDATA(0), LDATA(-1), LDATA(1)},
         0x23,
         60},
        {"rock",
         [](const PlayArgs& a, bool p) {
             // The record's six slots go through as given, so two colours, a seed and the packed
             // words must all come out in the event in the same places.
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

// Runs rows like those above with protection true. The expected slots differ from the unprotected
// ones just in the byte, or whole slot, that holds the protection.
TEST_F(FilterPlayTest, ProtectionComesFromTheCallerNotTheRecord) {
    // A protected layer: the protection value true lands in the byte the kernel checks.
    layer(idx).maskProtected = true;
    const SlotCase cases[] = {
        {"polar",
         [](const PlayArgs& a, bool p) {
             // Direction 0 leaves byte 0 clear and the protection fills byte 1, hence 0x0100.
             return playFilterPolar(a.dw, a.flow, a.idx, a.bkup, p, true, 0);
         },
         filterPolar,
         {LDATA(0x0100), LDATA(0)},
         0x21,
         98},
        {"rotate",
         [](const PlayArgs& a, bool p) {
             // Both bytes are used: protection 1 in byte 0 and method 1 in byte 1 make 0x0101.
             return playFilterRotate4(a.dw, a.flow, a.idx, a.bkup, p, true, f32(45), 1);
         },
         filterRotate,
         {f32(45), LDATA(0x0101)},
         0x21,
         97},
        {"scale",
         [](const PlayArgs& a, bool p) {
             // The bytes lie the other way round than for polar: protection is byte 0 of the third
             // slot, so with method 0 the slot is 0x0001.
             return playFilterZoom4(a.dw, a.flow, a.idx, a.bkup, p, true, LDATA(3), LDATA(4), 0);
         },
         filterScale,
         {LDATA(3), LDATA(4), LDATA(0x0001), LDATA(0)},
         0x22,
         96},
        {"mosaic",
         [](const PlayArgs& a, bool p) {
             // Here the protection takes the whole second slot, as the value 1.
             return playFilterMosaic4(a.dw, a.flow, a.idx, a.bkup, p, true, LDATA(3));
         },
         filterMosaic,
         {LDATA(3), LDATA(1)},
         0x21,
         26},
        {"diffuse",
         [](const PlayArgs& a, bool p) {
             // The first flag is false, the second sets byte 1 and the protection byte 2, together
             // 0x010100.
             return playFilterDifuse(a.dw, a.flow, a.idx, a.bkup, p, true, LDATA(2), LDATA(0),
                                     LDATA(5), false, true);
         },
         filterDiffuse,
         {LDATA(2), LDATA(0), LDATA(5), LDATA(0x010100)},
         0x22,
         59},
        // A flag handed over as the second one lands in byte 1.
        {"hue and saturation",
         [](const PlayArgs& a, bool p) {
             return playFilterHLS4(a.dw, a.flow, a.idx, a.bkup, p, LDATA(-40), LDATA(10), LDATA(0),
                                   false, true);
         },
         filterHueSaturation,
         {LDATA(-40), LDATA(10), LDATA(0), LDATA(0x0100)},
         0x22,
         61},
    };
    for (const SlotCase& c : cases) {
        SCOPED_TRACE(c.name);
        expectPlays(c.fn, c.kernel, c.slots, c.group, c.code);
    }
    // An older stream hands false for the same layer: the geometric kernels refuse a
    // protection byte that does not match the layer.
    expectRefused([](const PlayArgs& a, bool p) {
        // The same angle and method were accepted in the table with protection true, so the
        // refusal can come from the protection alone.
        return playFilterRotate4(a.dw, a.flow, a.idx, a.bkup, p, false, f32(45), 1);
    });
    expectRefused([](const PlayArgs& a, bool p) {
        return playFilterPolar(a.dw, a.flow, a.idx, a.bkup, p, false, 0);
    });
}

// The first slot is built from three arguments: the length in byte 0, the method in byte 1 and the
// angle in the upper half. The rows vary method and angle to show which slot ends up holding the
// angle.
TEST_F(FilterPlayTest, MotionBlurTakesItsAngleFromTheSlotTheMethodReads) {
    const SlotCase cases[] = {
        // Method 1: the recorded angle, -10 (0xFFF6), into the upper half of the first slot;
        // the second slot cleared.
        {"method 1",
         [](const PlayArgs& a, bool p) {
             // The last argument is a filler that must not reach the record. The first slot is 3,
             // plus 1 in byte 1, plus 0xFFF6 in the upper half: 0xFFF60103.
             return playFilterBlurMove4(a.dw, a.flow, a.idx, a.bkup, p, false, 3, 1, -10,
                                        LDATA(0x12345678));
         },
         filterMotionBlur,
         {LDATA(int32_t(0xFFF60103u)), LDATA(0)},
         0x21,
         4},
        // 150 degrees (0x0096) stays 150: its low byte read as a signed byte would be -106.
        {"method 1, beyond a byte",
         [](const PlayArgs& a, bool p) {
             return playFilterBlurMove4(a.dw, a.flow, a.idx, a.bkup, p, false, 3, 1, 150,
                                        LDATA(0x12345678));
         },
         filterMotionBlur,
         {LDATA(0x00960103), LDATA(0)},
         0x21,
         4},
        // -170 degrees (0xFF56).
        {"method 1, below a byte",
         [](const PlayArgs& a, bool p) {
             // As a 16-bit value -170 is 65536 - 170 = 65366, or 0xFF56. The low byte alone, 0x56,
             // would read as 86 degrees.
             return playFilterBlurMove4(a.dw, a.flow, a.idx, a.bkup, p, false, 3, 1, -170,
                                        LDATA(0));
         },
         filterMotionBlur,
         {LDATA(int32_t(0xFF560103u)), LDATA(0)},
         0x21,
         4},
        {"method 2",
         [](const PlayArgs& a, bool p) {
             // Method 2 treats the angle as method 1 does: 45 is 0x2D in the upper half, and the
             // 30 in the last argument is cleared.
             return playFilterBlurMove4(a.dw, a.flow, a.idx, a.bkup, p, false, 2, 2, 45, f32(30));
         },
         filterMotionBlur,
         {LDATA(0x002D0202), LDATA(0)},
         0x21,
         4},
        // Method 0: byte 2 dropped, the float angle of the second slot as recorded.
        {"method 0",
         [](const PlayArgs& a, bool p) {
             // The angle argument 0x55 must vanish from the first slot, leaving 0x0003, while the
             // float goes through. Methods 1 and 2 do the opposite.
             return playFilterBlurMove4(a.dw, a.flow, a.idx, a.bkup, p, false, 3, 0, 0x55, f32(30));
         },
         filterMotionBlur,
         {LDATA(0x0003), f32(30)},
         0x21,
         4},
    };
    for (const SlotCase& c : cases) {
        SCOPED_TRACE(c.name);
        expectPlays(c.fn, c.kernel, c.slots, c.group, c.code);
    }
}

TEST_F(FilterPlayTest, OlderDensityToAlphaTakesThePenColour) {
    // The routine has no colour argument and takes it from the pen settings, so the colour has to
    // be set before the first play. The flag slot is 0, where the newer routine's row has 1.
    app.stroke.drawColor = 0x00336699;
    expectPlays([](const PlayArgs& a,
                   bool p) { return playEditDens2AColor(a.dw, a.flow, a.idx, a.bkup, p); },
                filterLumToAlpha, {LDATA(0x00336699), LDATA(0)}, 0x21, 63);
}

TEST_F(FilterPlayTest, CustomKernelRecordsItsItemWithClearedSlots) {
    SFltCustom k;
    initFltCustom(k);
    // By rows of five, index 7 is row 1, column 2, straight above the centre at 12. The weights
    // add up to 3, the same as the scale.
    k.matrix[7] = 1;   // above
    k.matrix[12] = 2;  // centre
    k.scale = 3;
    k.offset = 4;
    SEvFilterComplex head;
    head.data[0] = LDATA(7);  // not carried over
    // Captures the head and kernel by reference, so both have to outlive the plays below.
    const PlayFn fn = [&](const PlayArgs& a, bool p) {
        return playFilterCustom55(a.dw, a.flow, a.idx, a.bkup, p, head, k);
    };
    ASSERT_TRUE(play(fn, false));
    const std::vector<uint32_t> played = pixels();
    EXPECT_NE(played, original);
    expectNoRecord();
    // The item's bytes: 25 entries, then scale and offset.
    B item;
    // Writes the entries by hand instead of copying the struct, so the test fixes the layout of
    // the item as well as its values.
    for (int i = 0; i < 25; ++i) item.i32(i == 7 ? 1 : i == 12 ? 2 : 0);
    item.i32(3).i32(4);
    // Kept as a named object because the record below stores only a pointer to these bytes, and
    // the kernel reads through it.
    const rectest::Bytes bytes = item;
    sFltObjComplex rec;
    initFltObjComplex(rec, 1, 108);
    rec.data = bytes.data();
    EXPECT_EQ(engine(filterCustom55, &rec, kFltObjComplexLen), played);

    restore();
    ASSERT_TRUE(play(fn, true));
    EXPECT_EQ(pixels(), played);
    // The head is expected without slots: the 7 put into the first one is gone. In the command
    // test the dialog's own slot is recorded, so clearing belongs to this play routine.
    expectOneEvent(mark, 0x26, 51, complexHead(108, {}).raw(bytes));
    EXPECT_EQ(paper->undoMngrEx()->getUndoCnt(), undoCount + 1);
}

TEST_F(FilterPlayTest, LightingTakesTheSlotsOfTheEventHead) {
    const SFltLight light =
        makeLight(flkPoint, sBGRA{200, 220, 240, 255}, 80, 0.25f, 0.5f, 40, 150, 0);
    SEvFilterComplex head;
    head.data[0] = LDATA::fromBytes(20, 30, 40, 0);  // the ambient colour
    head.data[1] = LDATA(25);                        // the ambient level
    // The last slot gets a value as well, so the test notices if only the two ambient slots were
    // carried over.
    head.data[7] = LDATA(9);
    const PlayFn fn = [&](const PlayArgs& a, bool p) {
        return playFilterLighting(a.dw, a.flow, a.idx, a.bkup, p, head, light);
    };
    ASSERT_TRUE(play(fn, false));
    const std::vector<uint32_t> played = pixels();
    EXPECT_NE(played, original);
    expectNoRecord();
    B item;
    // Ten values of 4 bytes make 40, and the 16 zeros bring the item to the 56 bytes named in the
    // head.
    item.i32(flkPoint)
        .i32(80)
        .u32(0xFFF0DCC8)
        .i32(150)
        .f32(0.25f)
        .f32(0.5f)
        .i32(40)
        .f32(0)
        .f32(0)
        .i32(0)
        .zeros(16);
    const rectest::Bytes bytes = item;
    sFltObjComplex rec;
    initFltObjComplex(rec, 1, 56);
    rec.data0 = head.data[0];
    rec.data1 = head.data[1];
    rec.data7 = head.data[7];
    rec.data = bytes.data();
    EXPECT_EQ(engine(filterLighting, &rec, kFltObjComplexLen), played);

    restore();
    ASSERT_TRUE(play(fn, true));
    // Expects all eight slots in the head, the first, second and last as set and zeros between
    // them. This is where lighting differs from the custom kernel, which drops its slots.
    expectOneEvent(
        mark, 0x26, 74,
        complexHead(56, {head.data[0], head.data[1], 0, 0, 0, 0, 0, head.data[7]}).raw(bytes));
}

TEST_F(FilterPlayTest, GradientMapFiltersWithoutRecordingEvenWithPush) {
    CColorSlotGroup ramp;
    ramp.setColor(0, sRGBA{0, 0, 255, 255}, 0x10000, 255);
    ramp.setColor(1, sRGBA{255, 255, 0, 255}, 0x10000, 255);
    ASSERT_TRUE(ramp.refresh());
    SGradAttr attr;
    initGradAttr(attr);
    const PlayFn fn = [&](const PlayArgs& a, bool p) {
        return playFilterGradateMap(a.dw, a.flow, a.idx, a.bkup, p, false, true, ramp, attr);
    };
    // Push is on and still nothing may be recorded. The event with the ramp's chunk appears when
    // the filter runs as a command, as the command tests show.
    ASSERT_TRUE(play(fn, true));
    const std::vector<uint32_t> played = pixels();
    EXPECT_NE(played, original);
    expectNoRecord();
    EXPECT_TRUE(win->modified);
    // Though nothing is recorded, the window must still be marked modified and asked to redraw.
    EXPECT_FALSE(win->redraws.empty());
    sFltObjGradientMap rec;
    initFltObjGradientMap(rec);
    rec.crsg = &ramp;
    rec.attr = attr;
    rec.reverse = true;
    rec.protect = false;
    EXPECT_EQ(engine(filterGradientMap, &rec, kFltObjGradientMapLen), played);
    // A ramp without stops is refused and leaves the layer.
    CColorSlotGroup empty;
    expectRefused([&](const PlayArgs& a, bool p) {
        return playFilterGradateMap(a.dw, a.flow, a.idx, a.bkup, p, false, false, empty, attr);
    });
}

// The shared floor parameters with the two textures given.
void floorRecord(SFltFloor& rec, TMTC* ceiling, TMTC* floorTex, uint8_t version) {
    // Initialises the record first, since the lines after it write over parts of that state. The
    // textures are borrowed pointers: the caller keeps them alive, and null stands for a missing
    // one.
    initFltFloor(rec);
    floorTestParams(rec.sfloor, version);
    rec.stex[0].tc = ceiling;
    rec.stex[1].tc = floorTex;
}

TEST_F(FilterPlayTest, FloorChoosesItsKernelByVersion) {
    // Two different colours, so exchanging the ceiling and the floor texture would change the
    // pixels.
    TMTC ceiling(4, 4), floorTex(4, 4);
    ceiling.fillAll(px(40, 80, 160, 255));
    floorTex.fillAll(px(200, 100, 50, 255));
    const struct {
        uint8_t version;
        fptrFilter4 kernel;
    } cases[] = {{1, filterFloorV1}, {2, filterFloorV1}, {3, filterFloor}, {7, filterFloor}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.version));
        SFltFloor rec;
        floorRecord(rec, &ceiling, &floorTex, c.version);
        restore();
        // Filter and refresh only, whatever push says.
        ASSERT_TRUE(playFilterFloor(win.get(), flow.get(), idx, bkup, true, rec));
        const std::vector<uint32_t> played = pixels();
        EXPECT_NE(played, original);
        expectNoRecord();
        // Hands the kernel the very record the play routine got; the version inside it must not
        // alter which kernel is expected here.
        EXPECT_EQ(engine(c.kernel, &rec, kFltFloorLen), played);
    }
    // Version 0 goes to the older floor replay, which records floor code 99 with push.
    SFltFloor rec;
    floorRecord(rec, &ceiling, &floorTex, 0);
    restore();
    // Takes the reference picture from the older routine itself, with push off so that the event
    // and undo checks below concern the later call alone.
    ASSERT_TRUE(playFilterFloorOld(win.get(), flow.get(), idx, bkup, false, rec));
    const std::vector<uint32_t> older = pixels();
    EXPECT_NE(older, original);
    restore();
    // The same call with push recorded nothing for versions 1, 2, 3 and 7. For version 0 it has to
    // leave an event and one undo step.
    ASSERT_TRUE(playFilterFloor(win.get(), flow.get(), idx, bkup, true, rec));
    EXPECT_EQ(pixels(), older);
    const std::vector<rectest::Packet> p = events();
    ASSERT_FALSE(p.empty());
    EXPECT_EQ(p.back().group, 0x26);
    EXPECT_EQ(p.back().code, 99);
    EXPECT_EQ(paper->undoMngrEx()->getUndoCnt(), undoCount + 1);
    // Neither texture with pixels: refused.
    floorRecord(rec, nullptr, nullptr, 3);
    // The record was refilled with version 3 and null textures just before, and the lambda sees
    // that state because it captures by reference.
    expectRefused([&](const PlayArgs& a, bool p) {
        return playFilterFloor(a.dw, a.flow, a.idx, a.bkup, p, rec);
    });
}

TEST_F(FilterPlayTest, RefusedRecordsLeaveTheLayerAndRecordNothing) {
    SFltCustom k;
    initFltCustom(k);
    k.scale = 0;
    SFltLight light = makeLight(flkPoint, sBGRA{1, 2, 3, 255}, 80, 0.5f, 0.5f, 40, 150, 0);
    // Changed after makeLight has built a valid point light, so the kind is the one value left to
    // refuse.
    light.kind = 7;
    const SEvFilterComplex head;
    const PlayFn cases[] = {
        // Sigma above 10.
        [](const PlayArgs& a, bool p) {
            return playFilterGauss(a.dw, a.flow, a.idx, a.bkup, p, sFltObj2{f32(20), LDATA(0)});
        },
        // A wave kind that does not exist.
        [](const PlayArgs& a, bool p) {
            return playFilterWave(a.dw, a.flow, a.idx, a.bkup, p, 3,
                                  sFltObj2{LDATA(0x01020302), f32(0.5f)});
        },
        // An angle that is not a number.
        [](const PlayArgs& a, bool p) {
            return playFilterRotate4(a.dw, a.flow, a.idx, a.bkup, p, false, LDATA(0x7FC00000), 1);
        },
        // A target width beyond 10000.
        [](const PlayArgs& a, bool p) {
            // The height of 4 was accepted in the scale row above, which leaves the width as the
            // reason for the refusal.
            return playFilterZoom4(a.dw, a.flow, a.idx, a.bkup, p, false, LDATA(20000), LDATA(4),
                                   1);
        },
        // A tile size below 8.
        [](const PlayArgs& a, bool p) {
            // The upper half 0x0007 is one below the accepted size in the tiles row.
            return playFilterTile(a.dw, a.flow, a.idx, a.bkup, p,
                                  sFltObj4{LDATA(0x00070001), 0, 0, 0});
        },
        // Scale 0 of the custom kernel, a light kind that is no model.
        [&](const PlayArgs& a, bool p) {
            // The remaining fields keep their initial values, so the zero scale is what is being
            // tested; the head is empty and plays no part.
            return playFilterCustom55(a.dw, a.flow, a.idx, a.bkup, p, head, k);
        },
        [&](const PlayArgs& a, bool p) {
            return playFilterLighting(a.dw, a.flow, a.idx, a.bkup, p, head, light);
        },
        // A layer that is not there.
        [](const PlayArgs& a, bool p) {
            // The index points past the layer under test, and that layer must come out unchanged
            // too.
            return playFilterNega(a.dw, a.flow, a.idx + 5, a.bkup, p);
        },
    };
    int n = 0;
    for (const PlayFn& fn : cases) {
        // The rows have no names, so a failure reports the position in the table, counted from 0.
        SCOPED_TRACE(n++);
        expectRefused(fn);
    }
}

}  // namespace
