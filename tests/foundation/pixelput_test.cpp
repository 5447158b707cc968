/*
 * Checks the per-pixel write routines along with the byte arithmetic and lookup tables behind
 * their rounding. Expected values are worked by hand, which pins the direction of rounding:
 * products divided by 255 truncate, and signed half deltas truncate toward zero. The 32-bit puts
 * share one signature and run from one table of rows; the 8-bit and mix routines have smaller
 * tables. The random put keeps state between calls: setRandomPut installs a base put, a generator
 * and a density for the calling thread, pixelPutRandom uses and advances them, and the fixture
 * uninstalls them after each test.
 */
#include "foundation/pixelput.h"

#include <gtest/gtest.h>

#include <functional>
#include <iomanip>
#include <ostream>
#include <thread>
#include <vector>

#include "foundation/random.h"
#include "tests/casename.h"

namespace {

// Arguments run in B, G, R, A order, the reverse of a word written 0xAARRGGBB: 0xFF102030 is
// px(0x30, 0x20, 0x10, 0xFF).
sBGRA px(uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
    return sBGRA{b, g, r, a};
}

uint32_t word(uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
    return px(b, g, r, a).word();
}

void expectPixel(const sBGRA& p, uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
    EXPECT_EQ(p.B, b);
    EXPECT_EQ(p.G, g);
    EXPECT_EQ(p.R, r);
    EXPECT_EQ(p.A, a);
}

TEST(PixelPutArithmetic, MulDiv255) {
    struct Case {
        uint32_t a, b, want;
    } cases[] = {
        {255, 255, 255},
        {128, 255, 128},
        {1, 254, 0},
        {0, 255, 0},
        {255, 1, 1},
        // 200 x 127 = 25400; 25400 / 255 = 99.6.
        {200, 127, 99},
    };
    for (const auto& c : cases) EXPECT_EQ(mulDiv255(c.a, c.b), c.want) << c.a << " " << c.b;
}

// Goes past both ends of the byte range: keeping the low byte instead of clamping would turn 256
// into 0 and -1 into 255.
TEST(PixelPutArithmetic, ClampByte) {
    struct Case {
        int32_t v;
        uint32_t want;
    };
    const Case cases[] = {{0, 0},     {1, 1},  {128, 128},       {255, 255},
                          {256, 255}, {-1, 0}, {INT32_MAX, 255}, {INT32_MIN, 0}};
    for (const Case& c : cases) EXPECT_EQ(uint32_t(clampByte(c.v)), c.want) << c.v;
}

// Tries all 65536 pairs, so a shortcut for the division cannot hide a pair that is off by one.
// ASSERT stops at the first mismatch instead of printing thousands.
TEST(PixelPutArithmetic, MulDiv255IsExactDivisionForEveryBytePair) {
    for (uint32_t i = 0; i < 256; ++i)
        for (uint32_t j = 0; j < 256; ++j) ASSERT_EQ(mulDiv255(i, j), i * j / 255) << i << " " << j;
}

// blend255 takes the new value first and the old one second: 10 over 200 gives 200 at alpha 0 and
// 10 at alpha 255. blendByte reads the old value from the byte it overwrites.
TEST(PixelPutArithmetic, Blend255AndBlendByte) {
    EXPECT_EQ(blend255(255, 0, 128), 128u);
    EXPECT_EQ(blend255(10, 200, 0), 200u);
    EXPECT_EQ(blend255(10, 200, 255), 10u);

    struct Case {
        uint8_t dst;
        uint32_t v, a;
        uint8_t want;
    } cases[] = {
        {0, 255, 128, 128},
        {77, 3, 255, 3},   // 255 stores the value exactly
        {255, 0, 0, 255},  // 0 keeps the byte
        // 200*64*32897 + 100*(8388735 - 64*32897) = 421081600 + 628332700 = 1049414300; >>23 = 125.
        {100, 200, 64, 125},
        {100, 200, 64 + 256, 125},  // only the low byte of the alpha counts
    };
    for (const auto& c : cases) {
        uint8_t d = c.dst;
        blendByte(&d, c.v, c.a);
        EXPECT_EQ(d, c.want) << int(c.dst) << " " << c.v << " " << c.a;
    }
}

TEST(PixelPutTables, MulTableEdges) {
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(mulTable[i][0], 0);
        EXPECT_EQ(mulTable[i][255], i);
        EXPECT_EQ(mulTable[0][i], 0);
        EXPECT_EQ(mulTable[255][i], i);
    }
    EXPECT_EQ(mulTable[128][128], 64);  // 16384 / 255 = 64.25
    EXPECT_EQ(mulTable[200][127], 99);
}

// The entry at [a][j] is 255 - a x (255 - j) div 255. Used as a factor in a multiply, 255 leaves a
// pixel unchanged, so the row for amount 0 has to be 255 throughout.
TEST(PixelPutTables, InvMulTableEdges) {
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(invMulTable[i][0], 255 - i);  // 0 faded toward 255 by i
        EXPECT_EQ(invMulTable[i][255], 255);
        EXPECT_EQ(invMulTable[0][i], 255);  // amount 0: everything becomes 255
        EXPECT_EQ(invMulTable[255][i], i);  // amount 255: j itself
    }
    // 255 - 128 x 127 div 255 = 255 - 63 = 192.
    EXPECT_EQ(invMulTable[128][128], 192);
}

// The second index is a signed byte d stored as 0..255, and the entry is the low byte of 2 x a x d
// / 255, truncated toward zero. Byte sums wrap modulo 256, so 0xFE can stand for both +254 and -2:
// 1 + 0xFE gives 255, and 9 + 0xFE gives 7.
TEST(PixelPutTables, HalfDeltaTable) {
    EXPECT_EQ(halfDeltaTable[255][127], 0xFE);
    EXPECT_EQ(halfDeltaTable[255][129], 0x02);  // -127: low byte of -254
    EXPECT_EQ(halfDeltaTable[255][128], 0x00);  // -128: low byte of -256
    EXPECT_EQ(halfDeltaTable[255][255], 0xFE);  // -1: -2
    EXPECT_EQ(halfDeltaTable[127][255], 0x00);  // -254 / 255 truncates to 0
    EXPECT_EQ(halfDeltaTable[128][255], 0xFF);  // -256 / 255 truncates to -1
    EXPECT_EQ(halfDeltaTable[254][127], 253);   // 64516 / 255 = 253.0
    EXPECT_EQ(halfDeltaTable[128][206], 206);   // d = -50: -12800 / 255 = -50.2 -> -50
    for (int j = 0; j < 256; ++j) {
        EXPECT_EQ(halfDeltaTable[0][j], 0);
        // At full weight the entry is 2 x d, kept to a byte.
        EXPECT_EQ(halfDeltaTable[255][j], (2 * j) & 255) << j;
    }
    // The mirror holds because truncation is toward zero: at a = 128, d = 50 gives 50 and d = -50
    // gives -50, where rounding down would give -51. The loop over d stops at 127 because byte 128
    // is its own mirror.
    for (int a = 0; a < 256; ++a) {
        EXPECT_EQ(halfDeltaTable[a][0], 0);
        // [a][-d] is the two's complement of [a][d].
        for (int d = 1; d < 128; ++d)
            ASSERT_EQ(uint8_t(halfDeltaTable[a][256 - d] + halfDeltaTable[a][d]), 0)
                << a << " " << d;
    }
}

// One call of a 32-bit put: fn runs on a copy of dst with colour col and alpha a, and must leave
// want. The alpha is wider than a byte so that a row can pass 256.
struct PutCase {
    const char* name;
    fptrPixelPut4core fn;
    sBGRA dst;
    uint32_t col;
    uint32_t a;
    sBGRA want;
};

// Failure messages show the row; pixels and colours as 0xAARRGGBB words.
void PrintTo(const PutCase& c, std::ostream* os) {
    *os << c.name << std::hex << std::uppercase << std::setfill('0') << ": pixel 0x" << std::setw(8)
        << c.dst.word() << ", colour 0x" << std::setw(8) << c.col << std::dec << ", alpha " << c.a
        << std::hex << ", wanted 0x" << std::setw(8) << c.want.word() << std::nouppercase
        << std::dec;
}

class PixelPut32 : public ::testing::TestWithParam<PutCase> {};

TEST_P(PixelPut32, Result) {
    const PutCase& c = GetParam();
    sBGRA d = c.dst;
    c.fn(&d, c.col, c.a);
    expectPixel(d, c.want.B, c.want.G, c.want.R, c.want.A);
}

// Apart from Copy, each put gets alpha 0, alpha 255 and at least one value between, and must keep
// the pixel's own alpha byte. Copy replaces all four bytes whatever alpha it is given. SubMid: 128
// x 100 div 255 = 50, so 100, 30 and 255 become 50, 0 (clamped) and 205.
const PutCase kPutCases[] = {
    // Blend: white over black at 128 gives 128 and keeps the pixel's alpha.
    {"BlendHalf", pixelPutBlend, px(0, 0, 0, 0x40), 0xFFFFFFFF, 128, px(128, 128, 128, 0x40)},
    {"BlendZero", pixelPutBlend, px(1, 2, 3, 4), 0xFFFFFFFF, 0, px(1, 2, 3, 4)},
    {"Blend256", pixelPutBlend, px(1, 2, 3, 4), 0xFFFFFFFF, 256, px(1, 2, 3, 4)},
    {"BlendFull", pixelPutBlend, px(1, 2, 3, 4), word(10, 20, 30, 99), 255, px(10, 20, 30, 4)},
    // B: 125 (see blendByte); G: 255 x 6283327 >> 23 = 191; R: 255 x 2105408 >> 23 = 64.
    {"BlendMid", pixelPutBlend, px(100, 255, 0, 7), word(200, 0, 255, 0), 64, px(125, 191, 64, 7)},

    // Half delta: halves 127 and 0, 2 x 254 x 127 div 255 = 253.
    {"HalfDelta254", pixelPutHalfDelta, px(0, 0, 0, 9), word(255, 255, 255, 0), 254,
     px(253, 253, 253, 9)},
    // 100 onto 200 at 128: h = 50 - 100 = -50, -12800 / 255 -> -50: 150. 200 onto 100: +50.
    {"HalfDeltaMid", pixelPutHalfDelta, px(200, 100, 7, 9), word(100, 200, 7, 0), 128,
     px(150, 150, 7, 9)},
    {"HalfDeltaZero", pixelPutHalfDelta, px(1, 2, 3, 4), 0xFFFFFFFF, 0, px(1, 2, 3, 4)},
    {"HalfDeltaFull", pixelPutHalfDelta, px(1, 2, 3, 4), word(9, 8, 7, 6), 255, px(9, 8, 7, 4)},
    // 0 onto 255 at 254: h = 0 - 127, -64516 / 255 -> -253: 2 (never wraps below 0).
    {"HalfDeltaDown", pixelPutHalfDelta, px(255, 255, 255, 1), 0, 254, px(2, 2, 2, 1)},

    {"MultiplyZero", pixelPutMultiply, px(10, 200, 255, 3), 0, 0, px(10, 200, 255, 3)},
    {"MultiplyFull", pixelPutMultiply, px(255, 255, 255, 3), word(128, 128, 128, 0), 255,
     px(128, 128, 128, 3)},
    // s = 0 at 128: invMul[128][0] = 127; mul[200][127] = 99.
    {"MultiplyMid", pixelPutMultiply, px(200, 200, 200, 3), 0, 128, px(99, 99, 99, 3)},

    {"AddSaturates", pixelPutAdd, px(100, 100, 100, 5), word(200, 200, 200, 0), 255,
     px(255, 255, 255, 5)},
    // mul[128][100] = 50.
    {"AddMid", pixelPutAdd, px(50, 0, 250, 5), word(100, 100, 100, 0), 128, px(100, 50, 255, 5)},
    {"AddZero", pixelPutAdd, px(50, 0, 250, 5), 0xFFFFFFFF, 0, px(50, 0, 250, 5)},

    {"SubSaturates", pixelPutSub, px(100, 100, 100, 5), word(200, 200, 200, 0), 255,
     px(0, 0, 0, 5)},
    {"SubMid", pixelPutSub, px(100, 30, 255, 5), word(100, 100, 100, 0), 128, px(50, 0, 205, 5)},
    {"SubZero", pixelPutSub, px(100, 30, 255, 5), 0xFFFFFFFF, 0, px(100, 30, 255, 5)},

    {"CopyWholeWord", pixelPutCopy, px(1, 2, 3, 4), word(9, 8, 7, 6), 0, px(9, 8, 7, 6)},
    {"CopyAnyAlpha", pixelPutCopy, px(1, 2, 3, 4), word(9, 8, 7, 6), 77, px(9, 8, 7, 6)},
};

INSTANTIATE_TEST_SUITE_P(Table, PixelPut32, ::testing::ValuesIn(kPutCases), CaseName());

// Follows the sums of the 32-bit half delta rows on a single byte. The step from 17 to 200 at 255
// needs an exact store: the halves would give 17 + 2 x (100 - 8) = 201, one too many.
TEST(PixelPut8, HalfDelta8) {
    struct Case {
        uint8_t dst;
        uint32_t v, a;
        uint8_t want;
    } cases[] = {
        {0, 255, 254, 253}, {200, 100, 128, 150}, {100, 200, 128, 150},
        {17, 200, 0, 17},   {17, 200, 255, 200},  {255, 0, 254, 2},
    };
    for (const auto& c : cases) {
        uint8_t d = c.dst;
        pixelPutHalfDelta8(&d, c.v, c.a);
        EXPECT_EQ(d, c.want) << int(c.dst) << " " << c.v << " " << c.a;
    }
}

// Max keeps the larger byte and Mul stores the product div 255, truncated: 254 x 1 gives 0, and
// 127 x 200 = 25400 gives 99.
TEST(PixelPut8, MixRoutines) {
    struct Case {
        fptrMixPixel1 fn;
        uint8_t dst, a, want;
    } cases[] = {
        {mixPixelCopy, 100, 7, 7},    {mixPixelCopy, 100, 0, 0},    {mixPixelMax, 100, 50, 100},
        {mixPixelMax, 100, 150, 150}, {mixPixelMul, 255, 128, 128}, {mixPixelMul, 0, 200, 0},
        {mixPixelMul, 200, 0, 0},     {mixPixelMul, 254, 1, 0},     {mixPixelMul, 127, 200, 99},
    };
    for (const auto& c : cases) {
        uint8_t d = c.dst;
        c.fn(&d, c.a);
        EXPECT_EQ(d, c.want) << int(c.dst) << " " << int(c.a);
    }
}

class PixelPutRandomTest : public ::testing::Test {
  protected:
    // Runs even when an ASSERT ended the test early, so an installed put does not reach the next
    // test on this thread. A null base put turns pixelPutRandom into a no-op.
    void TearDown() override {
        SRand r;
        initRand(r, 0, 0, 256);
        setRandomPut(nullptr, r, 0);
    }
};

// The threshold is 0 x 255 div 255 = 0, and no draw lies below 0.
TEST_F(PixelPutRandomTest, DensityZeroNeverPuts) {
    SRand r;
    initRand(r, 12345, 0, 255);
    setRandomPut(pixelPutCopy, r, 0);
    for (int i = 0; i < 1000; ++i) {
        sBGRA d = px(1, 2, 3, 4);
        pixelPutRandom(&d, 0xFFFFFFFF, 255);
        ASSERT_EQ(d.word(), px(1, 2, 3, 4).word());
    }
}

// The threshold is 255 x 255 div 255 = 255 and a put needs a draw below it. With a range up to
// 256, a draw of 255 would miss.
TEST_F(PixelPutRandomTest, FullDensityOpaqueColourAlwaysPuts) {
    SRand r;
    initRand(r, 987, 0, 255);  // draws 0..254, the threshold is 255
    setRandomPut(pixelPutCopy, r, 255);
    for (int i = 0; i < 1000; ++i) {
        sBGRA d = px(1, 2, 3, 4);
        pixelPutRandom(&d, 0xFF102030, 255);
        ASSERT_EQ(d.word(), 0xFF102030u);
    }
}

// The threshold scales with the alpha byte of the colour, not with the alpha argument: 255 x 0 div
// 255 = 0, although density and argument are both full.
TEST_F(PixelPutRandomTest, TransparentColourNeverPuts) {
    SRand r;
    initRand(r, 5, 0, 255);
    setRandomPut(pixelPutCopy, r, 255);
    for (int i = 0; i < 200; ++i) {
        sBGRA d = px(1, 2, 3, 4);
        pixelPutRandom(&d, 0x00102030, 255);
        ASSERT_EQ(d.word(), px(1, 2, 3, 4).word());
    }
}

TEST_F(PixelPutRandomTest, FollowsTheCopiedSequenceOneDrawPerCall) {
    SRand r;
    initRand(r, 4242, 0, 255);
    // density 128 with alpha 255: threshold 128 x 255 div 255 = 128.
    setRandomPut(pixelPutBlend, r, 128);
    r.val = 0;  // the put works on its own copy
    SRand ref;
    initRand(ref, 4242, 0, 255);
    int puts = 0;
    for (int i = 0; i < 500; ++i) {
        sBGRA d = px(0, 0, 0, 9);
        pixelPutRandom(&d, 0xFFFFFFFF, 128);  // the base put gets the caller's alpha
        // Exactly one reference draw per call, whether or not the pixel is put. A call that drew
        // twice or not at all would shift the sequences against each other and show up at a later
        // i.
        const bool expectPut = nextRand(ref) < 128;
        puts += expectPut;
        ASSERT_EQ(d.word(), expectPut ? px(128, 128, 128, 9).word() : px(0, 0, 0, 9).word()) << i;
    }
    EXPECT_GT(puts, 0);
    EXPECT_LT(puts, 500);
}

// The slot read back: the put and the density as installed, the state one step on per call.
TEST_F(PixelPutRandomTest, TheSlotReadsBackAsItStands) {
    SRand r;
    initRand(r, 31, 0, 255);
    setRandomPut(pixelPutAdd, r, 300);  // the density keeps its low byte: 44
    for (int i = 0; i < 3; ++i) {
        sBGRA d = px(0, 0, 0, 0);
        // The threshold here is 44 x 128 div 255 = 22. Whether the pixel changes does not matter;
        // each call has to advance the state by one draw either way.
        pixelPutRandom(&d, 0x80FFFFFF, 255);
    }
    fptrPixelPut4core fn = nullptr;
    SRand got;
    uint32_t density = 0;
    getRandomPut(fn, got, density);
    EXPECT_EQ(fn, pixelPutAdd);
    EXPECT_EQ(density, 44u);
    SRand want = r;
    for (int i = 0; i < 3; ++i) nextRand(want);
    EXPECT_EQ(got.cnt, 3u);
    EXPECT_EQ(got.val, want.val);
    EXPECT_EQ(got.range.min, 0);
    EXPECT_EQ(got.range.max, 255);
}

// Full density and an opaque colour would otherwise put on each call, so the null base put alone
// is what stops it.
TEST_F(PixelPutRandomTest, NoBasePutDoesNothing) {
    SRand r;
    initRand(r, 1, 0, 255);
    setRandomPut(nullptr, r, 255);
    sBGRA d = px(1, 2, 3, 4);
    pixelPutRandom(&d, 0xFFFFFFFF, 255);
    EXPECT_EQ(d.word(), px(1, 2, 3, 4).word());
}

// Each thread draws from its own slot: a dithering put installed on one thread neither
// replaces nor advances the one of another.
TEST_F(PixelPutRandomTest, EachThreadHasItsOwnSlot) {
    // Installed before the threads start, so a slot shared by all threads would be overwritten by
    // theirs and fail the last loop.
    SRand mine;
    initRand(mine, 777, 0, 255);
    setRandomPut(pixelPutCopy, mine, 128);
    // What each thread saw: which of its 300 calls put.
    auto run = [](uint32_t seed, std::vector<bool>& seen) {
        SRand r;
        initRand(r, seed, 0, 255);
        setRandomPut(pixelPutCopy, r, 128);
        for (int i = 0; i < 300; ++i) {
            sBGRA d = px(0, 0, 0, 0);
            pixelPutRandom(&d, 0xFF010203, 255);
            seen.push_back(d.word() == 0xFF010203u);
        }
    };
    std::vector<bool> a, b;
    std::thread ta(run, 11u, std::ref(a));
    std::thread tb(run, 22u, std::ref(b));
    // Both joins must come before a and b are read, since the threads append to them without a
    // lock.
    ta.join();
    tb.join();
    auto expected = [](uint32_t seed) {
        SRand ref;
        initRand(ref, seed, 0, 255);
        std::vector<bool> v;
        for (int i = 0; i < 300; ++i) v.push_back(nextRand(ref) < 128);
        return v;
    };
    EXPECT_EQ(a, expected(11));
    EXPECT_EQ(b, expected(22));
    // This thread's slot still holds its own put and its sequence from the start.
    const std::vector<bool> ownWant = expected(777);
    for (int i = 0; i < 300; ++i) {
        sBGRA d = px(0, 0, 0, 0);
        pixelPutRandom(&d, 0xFF010203, 255);
        ASSERT_EQ(d.word() == 0xFF010203u, ownWant[size_t(i)]) << i;
    }
}

}  // namespace
