/*
 * Runs three blits that paint through a coverage channel (one colour, a gradient, and a blurred
 * layer) and checks the pixels they touch. Two recording puts stand in for the real ones and log
 * each call in one shared list, which is compared with values worked out by hand. The remaining
 * tests compare image bytes, either with a per-pixel reference or between thread counts. The blits
 * read global put pointers and a global thread count, so the fixture and the tests put these back
 * afterwards.
 */
#include "document/pen/flowblt12.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "document/image/blockvmtc.h"
#include "document/pen/dabputs5.h"
#include "document/pen/paperpixelput.h"
#include "foundation/channel.h"
#include "foundation/colormath.h"
#include "foundation/parallel.h"
#include "foundation/pixelput.h"
#include "foundation/tmtc.h"
#include "paint/gradation.h"
#include "paint/gradobj.h"

namespace {

// One logged call. The colour put has no source coordinates to hand over, so recPut stores -1 in
// sx and sy.
struct Put {
    int32_t tx, ty;  // target pixel
    int32_t sx, sy;  // coordinates handed to the put
    uint32_t col, a;
    bool operator==(const Put&) const = default;
};

// The log outlives each test, so SetUp empties it, and a test that checks several calls clears it
// between them. It takes no lock: the recording puts must not run on two threads at once.
std::vector<Put>& puts() {
    static std::vector<Put> v;
    return v;
}
// Must point at the image being blitted before a recording put runs, since pixelOf measures
// addresses from its buffer.
const TMTC* recTarget = nullptr;

// Recovers the pixel from its address, taking rows as packed at 4 bytes a pixel. In an image 4
// wide, byte offset 36 is pixel 9, so x 1, y 2.
void pixelOf(const void* p, int32_t& x, int32_t& y) {
    const ptrdiff_t off = static_cast<const uint8_t*>(p) - recTarget->m_pBuffer;
    x = int32_t(off / 4 % recTarget->m_dwWidth);
    y = int32_t(off / 4 / recTarget->m_dwWidth);
}

// Only logs; the target's pixels stay unwritten.
void rec32(psBGRA dst, int32_t x, int32_t y, uint32_t col, uint32_t a) {
    Put p{0, 0, x, y, col, a};
    pixelOf(dst, p.tx, p.ty);
    puts().push_back(p);
}
void recPut(psBGRA dst, uint32_t col, uint32_t a) {
    Put p{0, 0, -1, -1, col, a};
    pixelOf(dst, p.tx, p.ty);
    puts().push_back(p);
}

class FlowBlt12Test : public ::testing::Test {
  protected:
    void SetUp() override {
        saved32 = strokePut32;
        puts().clear();
    }
    // recTarget pointed at an image local to the test, which is gone by now.
    void TearDown() override {
        strokePut32 = saved32;
        recTarget = nullptr;
        setParallelThreads(0);
    }
    fptrStrokePut32 saved32 = nullptr;
};

void setRow(TChannel& ch, int32_t y, std::initializer_list<uint8_t> v) {
    int32_t x = 0;
    for (uint8_t b : v) *ch.seek(x++, y) = b;
}

// Puts are expected row by row from the top. Coverage 100 at opacity 128 gives 100 x 128 / 255 =
// 50. The last two cases start just past an edge, at target column 4 and coverage column 3, and
// must return false without a single put.
TEST_F(FlowBlt12Test, ColourGoesThroughTheCoverageAtTheOpacity) {
    TChannel cov(3, 2);
    setRow(cov, 0, {255, 100, 0});
    setRow(cov, 1, {10, 128, 200});
    TMTC target(4, 4);
    recTarget = &target;
    strokePut32 = rec32;
    const uint32_t C = 0x00ABCDEF;
    const struct {
        sPos dpos;
        sBox sbox;
        uint32_t opacity;
        bool ok;
        std::vector<Put> want;  // mulDiv255(coverage, opacity), zero coverage too
    } cases[] = {
        {{1, 1},
         {0, 0, 3, 2},
         128,
         true,
         {{1, 1, 0, 0, C, 128},
          {2, 1, 1, 0, C, 50},
          {3, 1, 2, 0, C, 0},
          {1, 2, 0, 1, C, 5},
          {2, 2, 1, 1, C, 64},
          {3, 2, 2, 1, C, 100}}},
        // Left of the target: the source box loses its first column.
        {{-1, 3}, {0, 0, 3, 2}, 255, true, {{0, 3, 1, 0, C, 100}, {1, 3, 2, 0, C, 0}}},
        // Opacity above 255 counts as 255.
        {{0, 0}, {2, 1, 1, 1}, 1000, true, {{0, 0, 2, 1, C, 200}}},
        {{4, 0}, {0, 0, 3, 2}, 255, false, {}},
        {{0, 0}, {3, 0, 2, 2}, 255, false, {}},
    };
    for (const auto& c : cases) {
        puts().clear();
        EXPECT_EQ(bltColorThroughAlpha(target, cov, c.dpos, c.opacity, C, c.sbox), c.ok);
        EXPECT_EQ(puts(), c.want) << c.dpos.X << "," << c.dpos.Y;
    }
}

// The plain normal mode takes each row at once: the same pixels as putAlphaOver on every pixel
// of the box, over transparent, part-covered and opaque pixels, rows wider than one chunk and a
// box cut by the target's edges, with the wide form and without.
TEST_F(FlowBlt12Test, PlainNormalModeRowsAsThePixelPut) {
    // The fixture saves strokePut32 only, so this test keeps and restores the colour put itself.
    const fptrPixelPut4core savedColour = strokeColorPut;
    strokePut32 = put32Plain;
    strokeColorPut = putAlphaOver;
    constexpr int32_t W = 300, H = 5;
    TChannel cov(W, H);
    // 37 is odd, so any 256 neighbouring pixels of a row take every coverage from 0 to 255.
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x) *cov.seek(x, y) = uint8_t((x * 37 + y * 101) % 256);
    const uint8_t alphas[] = {0, 255, 128, 1, 254, 77};
    for (const bool wide : {true, false}) {
        useWideDab5(wide);
        // The second position loses 7 columns on the left and 2 rows at the bottom, the third 5
        // columns on the right and the top row.
        for (const sPos dpos : {sPos{0, 0}, sPos{-7, 2}, sPos{5, -1}}) {
            TMTC target(W, H);
            std::vector<sBGRA> want(size_t(W) * H);
            for (int32_t i = 0; i < W * H; ++i) {
                const sBGRA px{uint8_t(i * 7), uint8_t(i * 13), uint8_t(255 - i % 256),
                               alphas[size_t(i) % std::size(alphas)]};
                // Reference and target start from the same pixels, so any later difference comes
                // from the blit.
                want[size_t(i)] = px;
                *reinterpret_cast<sBGRA*>(target.seek(i % W, i / W)) = px;
            }
            const uint32_t col = 0x00C0407F, op = 200;
            for (int32_t y = 0; y < H; ++y) {
                for (int32_t x = 0; x < W; ++x) {
                    const int32_t tx = dpos.X + x, ty = dpos.Y + y;
                    if (tx < 0 || ty < 0 || tx >= W || ty >= H) continue;
                    putAlphaOver(&want[size_t(ty) * W + size_t(tx)], col,
                                 mulDiv255(cov.getColor(x, y), op));
                }
            }
            EXPECT_TRUE(bltColorThroughAlpha(target, cov, dpos, op, col, {0, 0, W, H}));
            // The whole image is compared, so a write outside the clipped box fails too.
            for (int32_t i = 0; i < W * H; ++i)
                ASSERT_EQ(reinterpret_cast<const sBGRA*>(target.seek(i % W, i / W))->word(),
                          want[size_t(i)].word())
                    << wide << " " << dpos.X << "," << dpos.Y << " pixel " << i;
        }
    }
    useWideDab5(true);
    strokeColorPut = savedColour;
}

// Coverage is scaled twice, by the opacity and then by the gradient's own alpha: 100 x 200 / 255 =
// 78, then 78 x 128 / 255 = 39.
TEST_F(FlowBlt12Test, GradientColoursGoThroughTheCoverage) {
    CColorSlotGroup ramp;
    ramp.setColor(0, sRGBA{200, 10, 40, 255}, 0x10000, 128);
    ASSERT_TRUE(ramp.refresh());
    CGradation grad(&ramp);
    const sRGBA g = grad.getColor(TPoint{1, 1});
    ASSERT_EQ(g.word(), (sRGBA{200, 10, 40, 128}.word()));
    TChannel cov(2, 2);
    setRow(cov, 0, {255, 0});
    setRow(cov, 1, {100, 200});
    TMTC target(3, 3);
    recTarget = &target;
    // Red and blue exchanged: 0x80C80A28; coverage mulDiv255(mulDiv255(c, 200), 128).
    EXPECT_TRUE(bltGradationThroughAlpha(target, cov, grad, 200, {0, 0, 2, 2}, {1, 1}, recPut));
    const uint32_t C = 0x80C80A28;
    // Target (2, 1) has coverage 0 and is missing here: the gradient blit skips such a pixel,
    // while the plain colour blit still calls its put with alpha 0.
    const std::vector<Put> want = {
        {1, 1, -1, -1, C, 100}, {1, 2, -1, -1, C, 39}, {2, 2, -1, -1, C, 78}};
    EXPECT_EQ(puts(), want);
    puts().clear();
    // Column 3 is just past the target's edge; a null put is refused as well.
    EXPECT_FALSE(bltGradationThroughAlpha(target, cov, grad, 200, {0, 0, 2, 2}, {3, 0}, recPut));
    EXPECT_FALSE(bltGradationThroughAlpha(target, cov, grad, 200, {0, 0, 2, 2}, {0, 0}, nullptr));
    EXPECT_TRUE(puts().empty());
}

// Gives the expected pixel by running the real put once at full alpha on a copy of dst, with the
// colour words split as B, G, R, A from the low byte up.
uint32_t halfDeltaOf(uint32_t dst, uint32_t col) {
    sBGRA p{uint8_t(dst), uint8_t(dst >> 8), uint8_t(dst >> 16), uint8_t(dst >> 24)};
    pixelPutHalfDelta(&p, col, 255);
    return uint32_t(p.B) | uint32_t(p.G) << 8 | uint32_t(p.R) << 16 | uint32_t(p.A) << 24;
}

// The expected values follow a centre weight of 32 less the flow alpha, never under 1, against
// eight neighbours of weight 1. Alpha 2 gives 30 of 38, alpha 40 gives 1 of 9. At alpha 1 the
// pixel is not blurred.
TEST_F(FlowBlt12Test, SecondBlurWeakensTheCentreWithTheFlowAlpha) {
    CBlockVMTC layer(3, 3);
    // Black neighbours add nothing to red, so the red that comes out shows the centre's weight
    // directly.
    layer.PixelFill(0xFF000000);
    layer.setPixel(1, 1, 0x80900000);  // R 144, half transparent
    const struct {
        uint8_t a, m;
        bool mask;
        uint32_t col;  // what pv11_PixelPut receives
    } cases[] = {
        {1, 0, false, 0x80900000},    // kept as it is
        {40, 0, false, 0xFF100000},   // centre weight 1: 144 / 9
        {2, 0, false, 0xFF710000},    // weight 30 of 38: 144 x 30 / 38 = 113
        {40, 255, true, 0xFF100000},  // a mask value of 255 changes nothing
        {40, 12, true, 0x80900000},   // 40 x 12 shr 8 = 1
        {200, 32, true, 0xFF430000},  // 200 x 32 shr 8 = 25: weight 7 of 15, 144 x 7 / 15 = 67
    };
    for (const auto& c : cases) {
        TChannel alpha(3, 3), mask(3, 3);
        *alpha.seek(1, 1) = c.a;
        *mask.seek(1, 1) = c.m;
        TMTC target(3, 3);
        target.fillAll(0xFF204060);
        EXPECT_TRUE(bltBlur2Flow(target, layer, alpha, c.mask ? &mask : nullptr, {1, 1, 1, 1}));
        EXPECT_EQ(target.getColor(1, 1), halfDeltaOf(0xFF204060, c.col)) << int(c.a);
        // Lies outside the one-pixel box, so it must keep the fill colour.
        EXPECT_EQ(target.getColor(0, 0), 0xFF204060u);
    }
    TChannel alpha(3, 3);
    TMTC target(3, 3);
    EXPECT_FALSE(bltBlur2Flow(target, layer, alpha, nullptr, {3, 0, 2, 2}));
}

// A suite name of its own lets the thread test be selected by filter.
class FlowBlt12Threads : public FlowBlt12Test {};

TEST_F(FlowBlt12Threads, WholeImageBlitsAreTheSameOnAnyThreadCount) {
    const int32_t W = 480, H = 420;
    TChannel cov(W, H), mask(W, H);
    CBlockVMTC layer(W, H);
    uint32_t s = 12345;
    for (int32_t y = 0; y < H; ++y) {
        for (int32_t x = 0; x < W; ++x) {
            // A fixed seed and unsigned wrap-around give the same noise on every run. The bytes
            // are taken from the upper half because the low bits of such a generator repeat
            // quickly.
            s = s * 1103515245u + 12345u;
            *cov.seek(x, y) = uint8_t(s >> 24);
            *mask.seek(x, y) = uint8_t(s >> 16);
            layer.setPixel(x, y, s * 2654435761u);
        }
    }
    CColorSlotGroup ramp;
    ramp.setColor(0, sRGBA{200, 10, 40, 255}, 0x8000, 255);
    ramp.setColor(1, sRGBA{20, 220, 90, 255}, 0x10000, 120);
    ASSERT_TRUE(ramp.refresh());
    // The gradient runs from corner to corner, so a band of rows that reckoned its position
    // wrongly would get other colours.
    CGradation grad(TPoint{0, 0}, TPoint{W << 16, H << 16}, &ramp);
    // Returns the bytes of all three blits one after another, each on a freshly filled target, so
    // one comparison covers them all.
    auto run = [&](int32_t threads) {
        setParallelThreads(threads);
        std::vector<uint8_t> out;
        for (int kind = 0; kind < 3; ++kind) {
            TMTC target(W, H);
            target.fillAll(0x80336699);
            if (kind == 0) {
                EXPECT_TRUE(
                    bltColorThroughAlpha(target, cov, {3, 2}, 200, 0xFF102030, {0, 0, W, H}));
            } else if (kind == 1) {
                EXPECT_TRUE(bltGradationThroughAlpha(target, cov, grad, 230, {0, 0, W, H}, {0, 0},
                                                     pixelPutBlend));
            } else {
                EXPECT_TRUE(bltBlur2Flow(target, layer, cov, &mask, {0, 0, W, H}));
            }
            out.insert(out.end(), target.m_pBuffer, target.m_pBuffer + size_t(W) * H * 4);
        }
        return out;
    };
    // The single-thread result is the reference; 4 and 7 threads must match it byte for byte.
    const std::vector<uint8_t> one = run(1);
    for (int32_t n : {4, 7}) EXPECT_TRUE(run(n) == one) << n << " threads";
}

}  // namespace
