// The whole-image work of the layer image on every core: compositions into flat images, blits and
// mixes between layer images, clipping blits and the merges of the layer list give the same bytes
// on one thread and on several, dithered layers included, and the bands they are cut into.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "blockstate.h"
#include "document/image/blendtables.h"
#include "document/image/blockvmtc.h"
#include "document/image/layerblt.h"
#include "document/image/layermodetable.h"
#include "document/layers/layerdata.h"
#include "document/layers/layermngr.h"
#include "foundation/parallel.h"
#include "foundation/pixelput.h"
#include "foundation/random.h"
#include "foundation/tcmix.h"
#include "foundation/tmtc.h"
#include "layermngr_fixture.h"

namespace {

// Large enough for several chunks: 17 bands of rows, chunks of at least 4 bands at this width.
constexpr int32_t kW = 640;
// 520 is 16 x 32 + 8, so the last band is only 8 rows high and the work ends on a partial row of
// blocks.
constexpr int32_t kH = 520;

// Every kind of block: committed with pixels of every alpha (0 included), committed opaque, a
// fill with alpha, a fill without alpha and the new image's fill.  Rows of blocks 5 and 6 are
// left empty, so that the tracer holds more than one rectangle.
void paintLayer(CBlockVMTC& img, uint32_t seed) {
    // The size counted in blocks, not pixels.
    const sSize rep = img.getRepSize();
    for (int32_t by = 0; by < rep.y; ++by) {
        for (int32_t bx = 0; bx < rep.x; ++bx) {
            if (by == 5 || by == 6) continue;
            sBox box = img.getBlockPack(bx, by)->box;
            // One draw for each block decides its kind and, for fills, its colour. It depends only
            // on the seed and the block position, so painting again gives the same image.
            const uint32_t h = noise(seed, bx * 7919, by * 104729);
            // Kind 4 has no branch below and keeps the fill of a new image.
            const uint32_t kind = h % 5;
            if (kind <= 1) {
                for (int32_t y = box.y; y < box.y + box.h; ++y) {
                    for (int32_t x = box.x; x < box.x + box.w; ++x) {
                        uint32_t c = noise(seed, x, y);
                        if (kind == 1) c |= 0xFF000000u;
                        // About one pixel in eight of a kind 0 block loses its alpha but keeps its
                        // colour.
                        if (kind == 0 && (c & 7) == 0) c &= 0x00FFFFFFu;
                        img.setPixel(x, y, c);
                    }
                }
            } else if (kind == 2) {
                // The full mask replaces all four channels. Setting the lowest bit of the alpha
                // keeps it from being 0, which would turn this into the fill without alpha.
                img.maskImage(box, 0xFFFFFFFF, (h & 0x00FFFFFFu) | ((h >> 24) | 1u) << 24);
            } else if (kind == 3) {
                img.maskImage(box, 0xFFFFFFFF, h & 0x00FFFFFFu);
            }
        }
    }
    // The tracer is set up once the last block is painted, so its rectangles describe the finished
    // grid that the routines work on.
    img.setupTraceRect();
}

void fillNoise(TMTC& t, uint32_t seed) {
    for (int32_t y = 0; y < t.m_dwHeight; ++y) {
        // Each row is sought anew, so nothing here relies on rows following each other without a
        // gap.
        uint8_t* row = t.seek(0, y);
        for (int32_t x = 0; x < t.m_dwWidth; ++x) {
            const uint32_t c = noise(seed, x, y);
            std::memcpy(row + 4 * size_t(x), &c, 4);
        }
    }
}

// The pixels of t appended to out.
void appendPixels(std::vector<uint32_t>& out, const TMTC& t) {
    for (int32_t y = 0; y < t.m_dwHeight; ++y) {
        const uint8_t* row = t.seek(0, y);
        // The old size is kept as an offset because resize may move the storage; data() is read
        // only afterwards. Only the pixels of a row are copied, so bytes between rows cannot make
        // two results differ.
        const size_t at = out.size();
        out.resize(at + size_t(t.m_dwWidth));
        std::memcpy(out.data() + at, row, 4 * size_t(t.m_dwWidth));
    }
}

// A dither of 0 turns dithering off. The generator starts afresh from the seed on each call, so an
// attribute built inside a case gives the same draws on every run.
SLayerBltAttr attr(TLayerMode mode, uint8_t trans, uint8_t dither = 0, uint32_t seed = 0) {
    SLayerBltAttr a;
    a.mode = mode;
    a.trans = trans;
    a.ditherEnable = dither != 0;
    a.dither = dither;
    initRand(a.dizRand, seed, 0, 255);
    return a;
}

// A layer with an image of w x h painted from seed, at viewPos pos.
std::unique_ptr<CLayerData> makeLayer(int32_t w, int32_t h, TLayerMode mode, uint32_t seed,
                                      sPos pos = sPos{0, 0}) {
    // Gives null when the layer cannot be created, which the callers have to check before using
    // the image.
    auto ld = std::make_unique<CLayerData>(0, false);
    if (!ld->createLayer(w, h, mode)) return nullptr;
    paintLayer(*ld->imageTC, seed);
    ld->viewPos = pos;
    return ld;
}

// The density and the seed are both needed: the seed fixes where the layer's random draws start,
// so two runs can be compared byte for byte.
void dither(CLayerData& ld, uint8_t density, uint32_t seed) {
    ld.ditherEnable = true;
    ld.dither = density;
    ld.setDitherState(seed);
}

// Parameters for the compositing mixes: an opaque mid grey, the plain blend as the first put, and
// the put and flags of LM_OVLY from the mode table as the second.
sTCMixParam overlayMix() {
    const SLayerParam* p = getLayerModeParam(LM_OVLY);
    sTCMixParam mp;
    mp.c0 = sBGRA::fromWord(0xFF808080u);
    mp.flags = p->flags;
    mp.fnPut1 = pixelPutBlend;
    mp.fnPut2 = p->fnPut;
    return mp;
}

struct SCase {
    const char* name;
    // Builds its input, runs the routine and gives its result followed by every byte written.
    std::function<std::vector<uint32_t>()> run;
};

// A composition of one layer image into a flat image a little larger than it.
SCase flatCase(const char* name, std::function<bool(const CBlockVMTC&, TMTC&)> op) {
    // op is captured by value because the case is run after flatCase has returned.
    return SCase{name, [op] {
                     CBlockVMTC img(kW, kH);
                     paintLayer(img, 11);
                     // The noise under and around the composed area is compared too, so a stray
                     // write that depends on the thread count is found.
                     TMTC dst(kW + 30, kH + 20);
                     fillNoise(dst, 12);
                     // The braces make a vector of one element holding the result, not a vector of
                     // that length. The routine has to run here, before the pixels are appended.
                     std::vector<uint32_t> out{op(img, dst)};
                     appendPixels(out, dst);
                     return out;
                 }};
}

// A blit or mix of one layer image into another of a different size.
SCase layerCase(const char* name, std::function<bool(CBlockVMTC&, const CBlockVMTC&)> op) {
    return SCase{name, [op] {
                     CBlockVMTC src(kW, kH);
                     paintLayer(src, 21);
                     // The target is 600 x 570, narrower and taller than the source, so clipping
                     // to the target is part of the work.
                     CBlockVMTC dst(kW - 40, kH + 50);
                     paintLayer(dst, 22);
                     std::vector<uint32_t> out{op(dst, src)};
                     appendBlocks(out, dst);
                     return out;
                 }};
}

class BlockVMTCParallelTest : public LayerMngrTest {
  protected:
    void TearDown() override {
        // The thread count is not held by the fixture and would carry over to the next test, so
        // the count a test chose is taken back before the base class tears down.
        setParallelThreads(0);
        LayerMngrTest::TearDown();
    }

    // Each case on 1 thread, then on 4 and on 7: the routine succeeds and every byte is the
    // same.
    void expectSameOnEveryCount(const std::vector<SCase>& cases) {
        // Guards the test itself: 17 bands against a grain of 4 give more than 3 x 4 = 12, enough
        // for several chunks. With too small an image the runs on many threads might never split,
        // and their agreement would prove nothing.
        ASSERT_GT(CBlockVMTC::bandCount(0, kH), 3 * CBlockVMTC::bandGrain(kW));
        for (const SCase& c : cases) {
            setParallelThreads(1);
            // The run on one thread is the reference that the others are compared with.
            const std::vector<uint32_t> want = c.run();
            // A case whose input could not be made gives an empty vector, and front() must not be
            // called on that.
            ASSERT_FALSE(want.empty()) << c.name;
            EXPECT_EQ(want.front(), 1u) << c.name << ": the routine failed";
            for (int32_t threads : {4, 7}) {
                setParallelThreads(threads);
                const std::vector<uint32_t> got = c.run();
                // Equal sizes come first because the loop below indexes both vectors with one
                // counter.
                ASSERT_EQ(got.size(), want.size()) << c.name << " on " << threads;
                // Ends as the index of the first differing word, or as the size when there is
                // none. A failure thus prints one position instead of two whole images.
                size_t diff = 0;
                while (diff < got.size() && got[diff] == want[diff]) ++diff;
                EXPECT_EQ(diff, got.size()) << c.name << " on " << threads << " threads";
            }
        }
    }
};

// ---- bands ------------------------------------------------------------------------------------

TEST_F(BlockVMTCParallelTest, BandsAreTheRowsOfBlocks) {
    struct Case {
        int32_t y, h, bands;
    };
    // A band is a row of blocks that the range touches, however little of it. Rows 31 and 32
    // already lie in two bands, and rows 5 to 68 touch three, although 64 rows could fit in two.
    const Case counts[] = {{0, 0, 0},  {0, 32, 1},  {31, 2, 2},
                           {5, 64, 3}, {32, 33, 2}, {0, 520, 17}};
    for (const Case& c : counts) EXPECT_EQ(CBlockVMTC::bandCount(c.y, c.h), c.bands) << c.y;

    // Bands b up to but not including e are asked for, cut along the target rows when byDst is set
    // and along the source rows otherwise. The last three fields are the expected first target
    // row, first source row and height.
    struct Part {
        bool byDst;
        int32_t b, e;
        int32_t dy, sy, h;
    };
    // Source rows 40 .. 139 at destination rows 10 .. 109.  Along the source rows the bands
    // start at 40, 64, 96 and 128; along the destination rows at 10, 32, 64 and 96.
    const Part parts[] = {
        {false, 0, 1, 10, 40, 24}, {false, 1, 3, 34, 64, 64}, {false, 3, 4, 98, 128, 12},
        {true, 0, 1, 10, 40, 22},  {true, 1, 2, 32, 62, 32},  {true, 3, 4, 96, 126, 14},
        {true, 0, 4, 10, 40, 100},
    };
    for (const Part& p : parts) {
        // bandPart narrows both values in place, so each part starts from the full area again.
        sPos d{7, 10};
        sBox s{3, 40, 50, 100};
        // Source and target stay 30 rows apart. Bands 1 and 2 by source are rows 64 to 127, which
        // go to 34; band 1 by target is rows 32 to 63, which come from 62.
        CBlockVMTC::bandPart(d, s, p.byDst, p.b, p.e);
        // Bands cut rows only, so the columns and the width must come through unchanged.
        EXPECT_EQ(d.X, 7);
        EXPECT_EQ(s.x, 3);
        EXPECT_EQ(s.w, 50);
        EXPECT_EQ(d.Y, p.dy) << p.byDst << " " << p.b;
        EXPECT_EQ(s.y, p.sy) << p.byDst << " " << p.b;
        EXPECT_EQ(s.h, p.h) << p.byDst << " " << p.b;
    }
    // 2^16 pixels a chunk: 103 rows of 640 pixels make 4 bands; a narrow area takes many.
    EXPECT_EQ(CBlockVMTC::bandGrain(640), 4);
    // One row of this width already has 2^16 pixels, and the grain does not go below one band. At
    // width 32 it takes 2048 rows, which is 64 bands.
    EXPECT_EQ(CBlockVMTC::bandGrain(1 << 16), 1);
    EXPECT_EQ(CBlockVMTC::bandGrain(32), 64);
}

// ---- into flat images -------------------------------------------------------------------------

TEST_F(BlockVMTCParallelTest, CompositionsIntoAFlatImage) {
    // Most offsets are not multiples of 32, so bands of source rows and of target rows start in
    // different places. Negative ones push part of the image off the target.
    const std::vector<SCase> cases = {
        flatCase(
            "normal",
            [](const CBlockVMTC& i, TMTC& d) {
                return i.layerBltTo(d, attr(LM_STD, 200), sPos{13, -7}, sBox{0, 0, kW, kH}, false);
            }),
        flatCase("multiply, part of the image",
                 [](const CBlockVMTC& i, TMTC& d) {
                     return i.layerBltTo(d, attr(LM_MUL, 255), sPos{-21, 9},
                                         sBox{5, 3, kW - 10, kH - 4}, false);
                 }),
        flatCase(
            "screen, through the pixel put",
            [](const CBlockVMTC& i, TMTC& d) {
                return i.layerBltTo(d, attr(LM_SCR, 180), sPos{0, 0}, sBox{0, 0, kW, kH}, false);
            }),
        flatCase("normal dithered",
                 [](const CBlockVMTC& i, TMTC& d) {
                     // Dithering is where threads could differ most easily: each band has to use
                     // the draws that a single pass would have reached at its first pixel.
                     return i.layerBltTo(d, attr(LM_STD, 230, 128, 4242), sPos{3, 17},
                                         sBox{0, 0, kW, kH}, false);
                 }),
        flatCase("hue dithered, part of the image",
                 [](const CBlockVMTC& i, TMTC& d) {
                     // Starts inside a block on both axes, so the first band is a partial one:
                     // rows 20 to 31.
                     return i.layerBltTo(d, attr(LM_HUE, 255, 200, 99), sPos{40, 20},
                                         sBox{40, 20, 500, 470}, false);
                 }),
        flatCase("blit at opacity 128",
                 [](const CBlockVMTC& i, TMTC& d) { return i.bltTo(d, 13, -7, 128, false); }),
        flatCase("fast blit",
                 [](const CBlockVMTC& i, TMTC& d) { return i.bltTo(d, 0, 5, 255, true); }),
        flatCase("mix",
                 [](const CBlockVMTC& i, TMTC& d) {
                     sPos p{-3, 11};
                     sBox b{0, 0, kW, kH};
                     return i.mixTo(d, p, b, 200, 150, layerMixTable[LM_DIF]);
                 }),
        flatCase("compositing mix",
                 [](const CBlockVMTC& i, TMTC& d) {
                     return i.mixToEx(d, sPos{9, 0}, sBox{0, 0, kW, kH}, 230, 200, overlayMix());
                 }),
        flatCase("old composition",
                 [](const CBlockVMTC& i, TMTC& d) {
                     // This layer has no image and only carries the mode and opacity that
                     // layerBltAttr reads.
                     CLayerData ld(0, false);
                     ld.mode = LM_ADD;
                     ld.trans = 150;
                     return i.layerOldBltTo(d, layerBltAttr(ld), sPos{-17, 4}, sBox{0, 0, kW, kH});
                 }),
    };
    expectSameOnEveryCount(cases);
}

// The dithering put is left on the calling thread where one pass leaves it: one draw for each
// pixel composed, here every pixel of the area (a fill with alpha everywhere).
TEST_F(BlockVMTCParallelTest, DitheredCompositionLeavesTheStateOfOnePass) {
    CBlockVMTC img(kW, kH);
    // With alpha everywhere no pixel is skipped, so the number of draws is known exactly; the
    // noise image would make it depend on the pixels.
    img.setAlphaAll(200);
    for (int32_t threads : {1, 4, 7}) {
        setParallelThreads(threads);
        TMTC dst(kW, kH);
        // Leaving out 3 rows makes the last band partial. The pass composes 640 x 517 = 330880
        // pixels.
        ASSERT_TRUE(img.layerBltTo(dst, attr(LM_STD, 255, 128, 5), sPos{0, 0},
                                   sBox{0, 0, kW, kH - 3}, false));
        fptrPixelPut4core fn = nullptr;
        SRand r;
        uint32_t density = 0;
        // Reads back the state that the composition left on this thread. It has to come right
        // after the call, before another dithered composition replaces it.
        getRandomPut(fn, r, density);
        SRand want;
        initRand(want, 5, 0, 255);
        // Moves a fresh generator on by one draw for each composed pixel, without composing. A
        // state left by a single band would fall short of this or differ in value.
        skipRand(want, uint64_t(kW) * (kH - 3));
        EXPECT_EQ(r.cnt, want.cnt) << threads;
        EXPECT_EQ(r.val, want.val) << threads;
        EXPECT_EQ(density, 128u);
    }
}

// ---- between layer images ---------------------------------------------------------------------

TEST_F(BlockVMTCParallelTest, BlitsAndMixesBetweenLayerImages) {
    const std::vector<SCase> cases = {
        layerCase("mix at an offset inside blocks",
                  [](CBlockVMTC& d, const CBlockVMTC& s) {
                      // 37 and 45 are 5 and 13 past a multiple of 32, so a source block spreads
                      // over up to four target blocks, and neighbouring source bands meet in the
                      // same row of target blocks.
                      sPos p{37, 45};
                      sBox b{0, 0, kW, kH};
                      return d.mixWith(s, p, b, 200, 180, layerMixTable[LM_STD]);
                  }),
        layerCase("mix on whole blocks",
                  [](CBlockVMTC& d, const CBlockVMTC& s) {
                      // Both offsets are multiples of 32, so source and target blocks line up one
                      // to one. The negative one drops the first two rows of source blocks.
                      sPos p{32, -64};
                      sBox b{0, 0, kW, kH};
                      return d.mixWith(s, p, b, 255, 255, layerMixTable[LM_MUL]);
                  }),
        layerCase("fade only",
                  [](CBlockVMTC& d, const CBlockVMTC& s) {
                      // The second opacity is 0, so this covers a mix in which only the first one
                      // does any work.
                      sPos p{-5, 3};
                      sBox b{0, 0, kW, kH};
                      return d.mixWith(s, p, b, 120, 0, layerMixTable[LM_STD]);
                  }),
        layerCase("compositing mix",
                  [](CBlockVMTC& d, const CBlockVMTC& s) {
                      sPos p{-40, 19};
                      sBox b{0, 0, kW, kH};
                      return d.mixWithEx(s, p, b, 230, 200, overlayMix());
                  }),
        layerCase("blit with a layer's put",
                  [](CBlockVMTC& d, const CBlockVMTC& s) {
                      CLayerData ld(0, false);
                      ld.mode = LM_MUL;
                      ld.trans = 170;
                      sPos p{64, -32};
                      sBox b{0, 0, kW, kH};
                      // The second blit runs only if the first succeeded and composes onto its
                      // result, so a difference made by the first carries through to the end.
                      return d.layerBlt(s, layerBltAttr(ld), p, b) &&
                             d.layerBlt(s, layerBltAttr(ld), -11, 50);
                  }),
        layerCase("old composition",
                  [](CBlockVMTC& d, const CBlockVMTC& s) {
                      CLayerData ld(0, false);
                      ld.mode = LM_SUB;
                      ld.trans = 150;
                      sPos p{-13, 27};
                      sBox b{0, 0, kW, kH};
                      // Here the call is made on the source and writes into d, the reverse of the
                      // other cases; d is still the image that gets compared.
                      return s.oldBltTo(d, layerBltAttr(ld), p, b);
                  }),
    };
    expectSameOnEveryCount(cases);
}

// ---- clipping blits ---------------------------------------------------------------------------

TEST_F(BlockVMTCParallelTest, ClippingBlits) {
    // base: the layer below; clip: the clipping layer above it.
    auto clipCase = [](const char* name, bool dithered, sPos clipPos,
                       std::function<bool(CLayerData&, CLayerData&)> op) {
        // The name, position and op are copied into the case, since it runs after this lambda has
        // returned.
        return SCase{name, [=] {
                         auto base = makeLayer(kW, kH, LM_STD, 31);
                         // The clipping layer is 590 x 550 against a base of 640 x 520, so each
                         // reaches past the other on one axis.
                         auto clip = makeLayer(kW - 50, kH + 30, LM_STD, 32, clipPos);
                         if (base == nullptr || clip == nullptr) {
                             ADD_FAILURE() << name << ": the layers could not be made";
                             // An empty result stops the comparison at the check for emptiness
                             // instead of comparing two failures as equal.
                             return std::vector<uint32_t>{};
                         }
                         clip->trans = 200;
                         // Seeding again in each run starts the draws at the same point for every
                         // thread count.
                         if (dithered) dither(*clip, 150, 31337);
                         std::vector<uint32_t> out{op(*base, *clip)};
                         // The clipping blits write into the base, so only its blocks are
                         // recorded.
                         appendBlocks(out, *base->imageTC);
                         return out;
                     }};
    };
    auto whole = [](CLayerData& base, CLayerData& clip) { return base.clipBltToLayer(clip); };
    const std::vector<SCase> cases = {
        clipCase("whole layer, dithered, shifted", true, sPos{17, -9}, whole),
        clipCase("whole layer on whole blocks", false, sPos{32, 64}, whole),
        clipCase("whole layer, multiply", false, sPos{-3, 0},
                 [](CLayerData& base, CLayerData& clip) {
                     // Changing the mode after the layer was painted affects the blit but not the
                     // pixels it reads.
                     clip.mode = LM_MUL;
                     return base.clipBltToLayer(clip);
                 }),
        clipCase("flat source, dithered", true, sPos{0, 0},
                 [](CLayerData& base, CLayerData& clip) {
                     // The pixels come from this flat image; the clipping layer lends only its
                     // settings, the dither state among them.
                     TMTC src(kW - 30, kH - 10);
                     fillNoise(src, 33);
                     return base.imageTC->ClipBltTcToLyr(src, layerBltAttr(clip), sPos{-11, 23},
                                                         sBox{0, 0, kW - 30, kH - 10}, false);
                 }),
        clipCase("flat source", false, sPos{0, 0},
                 [](CLayerData& base, CLayerData&) {
                     TMTC src(kW, kH);
                     fillNoise(src, 34);
                     // The opacity and the put are passed directly here, so the clipping layer
                     // made for the case is not used.
                     return base.imageTC->clipBltTcFrom(src, TPoint{5, -6}, sBox{0, 0, kW, kH}, 140,
                                                        pixelPutBlend);
                 }),
        clipCase("layer-image source, dithered", true, sPos{0, 0},
                 [](CLayerData& base, CLayerData& clip) {
                     // Works on the layer's image directly with an explicit position and box,
                     // where clipBltToLayer takes the two layers as they are.
                     return base.imageTC->clipBltBlkTCToLyr(*clip.imageTC, layerBltAttr(clip),
                                                            sPos{19, -13},
                                                            sBox{0, 0, kW - 50, kH + 30}, false);
                 }),
    };
    expectSameOnEveryCount(cases);
}

// ---- merges of the layer list -----------------------------------------------------------------

TEST_F(BlockVMTCParallelTest, MergesAndClippingGroupsOfTheLayerList) {
    // Layer 0 the base; 1 a normal layer; 2 and 3 clipping layers, 3 dithered.
    auto list = [this] {
        // A new list for each run, because a merge changes the layers it works on.
        auto m = makeList(4, kW, kH);
        // Seeds 40 to 43 give each layer its own pixels, so taking the wrong layer would change
        // the result.
        for (int32_t i = 0; i < 4; ++i) paintLayer(*m->getLayer(i)->imageTC, 40 + uint32_t(i));
        m->getLayer(1)->trans = 190;
        m->getLayer(1)->viewPos = sPos{13, 7};
        m->getLayer(3)->viewPos = sPos{5, 40};
        // The flag makes layers 2 and 3 clip to the nearest layer below without it, which is layer
        // 1.
        m->getLayer(2)->underLyrClip = true;
        m->getLayer(2)->setLayerMode(LM_SCR);
        m->getLayer(3)->underLyrClip = true;
        // The offset of layer 3 and its dithering together test that a band finds its place in the
        // random draws even when the layer is shifted by 40 rows.
        dither(*m->getLayer(3), 100, 777);
        return m;
    };
    // op on a new list, then the image of layer idx (a merged layer, or the group op made).
    auto mergeCase = [&](const char* name, int32_t idx,
                         std::function<const CBlockVMTC*(CLayerMngr&, std::vector<uint32_t>&)> op) {
        return SCase{name, [=] {
                         auto m = list();
                         std::vector<uint32_t> out;
                         // op has to push its success first, since the comparison reads the front
                         // word as the result. A null return means that the merge went into layer
                         // idx.
                         const CBlockVMTC* img = op(*m, out);
                         if (img == nullptr) img = m->getLayer(idx)->imageTC.get();
                         appendBlocks(out, *img);
                         return out;
                     }};
    };
    auto bind = [](int32_t dst, int32_t src, uint32_t ver) {
        // The three numbers are copied, as the returned function outlives this call.
        return [=](CLayerMngr& m, std::vector<uint32_t>& out) -> const CBlockVMTC* {
            out.push_back(m.bindLayer(dst, src, ver, false));
            return nullptr;
        };
    };
    // Kept outside the cases because the op returns a bare pointer to the group's image, which
    // must still exist when the blocks are appended. The next run replaces the group and frees the
    // old one.
    std::unique_ptr<CLayerData> group;
    const std::vector<SCase> cases = {
        mergeCase("merge down", 0, bind(0, 1, 0)),
        mergeCase("merge down, compositing version", 0,
                  [&](CLayerMngr& m, std::vector<uint32_t>& out) {
                      // The mode has to change before the merge, which is then made with version 1
                      // in place of 0.
                      m.getLayer(1)->setLayerMode(LM_OVLY);
                      return bind(0, 1, 1)(m, out);
                  }),
        mergeCase("clipping layer merged into its base", 1, bind(1, 3, 0)),
        mergeCase("clipping group", 0,
                  [&](CLayerMngr& m, std::vector<uint32_t>& out) -> const CBlockVMTC* {
                      group = m.bindClipGroup(1);
                      // If no group was made this pushes 0, and the check of the front word
                      // reports the failure.
                      out.push_back(group != nullptr);
                      return group != nullptr ? group->imageTC.get() : nullptr;
                  }),
    };
    expectSameOnEveryCount(cases);
}

}  // namespace
