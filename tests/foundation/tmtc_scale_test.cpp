// Reductions, nearest-neighbour stretching and the rotated blits of the 32-bit image.
// Expected values are worked by hand from the sampling rules.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "foundation/tmtc.h"
#include "foundation/tmtcglobals.h"
#include "tests/foundation/threadcompare.h"

namespace {

// A distinct word per pixel: 0xFF000000 + 10 y + x + 1.
uint32_t numbered(int32_t x, int32_t y) {
    return 0xFF000000u + uint32_t(10 * y + x + 1);
}

void fillNumbered(TMTC& img) {
    for (int32_t y = 0; y < img.m_dwHeight; ++y)
        for (int32_t x = 0; x < img.m_dwWidth; ++x) img.fillBox(x, y, 1, 1, numbered(x, y));
}

// Pixel (B = A = v, G = 200, R = 7).
uint32_t sample(uint32_t v) {
    return (v << 24) | (7u << 16) | (200u << 8) | v;
}

void fillFrom(TMTC& img, const std::vector<uint32_t>& values) {
    for (int32_t y = 0; y < img.m_dwHeight; ++y)
        for (int32_t x = 0; x < img.m_dwWidth; ++x)
            img.fillBox(x, y, 1, 1, sample(values[size_t(y * img.m_dwWidth + x)]));
}

std::vector<uint32_t> words(const TMTC& img) {
    std::vector<uint32_t> v;
    for (int32_t y = 0; y < img.m_dwHeight; ++y)
        for (int32_t x = 0; x < img.m_dwWidth; ++x) v.push_back(img.getColor(x, y));
    return v;
}

// ---- reductions -----------------------------------------------------------------------------

// 4 x 4 source with v = x + 4 y.
std::vector<uint32_t> ramp4() {
    std::vector<uint32_t> v;
    for (uint32_t i = 0; i < 16; ++i) v.push_back(i);
    return v;
}

// 3 x 3 source whose weighted and plain averages differ.
const std::vector<uint32_t> kNine = {10, 20, 30, 40, 50, 60, 70, 80, 91};

TEST(TMTCSmallen, HQFourByFourToTwoByTwo) {
    TMTC src(4, 4), dest(2, 2);
    fillFrom(src, ramp4());
    ASSERT_TRUE(src.FilterSmallenHQ(dest));
    // step 2048: samples at columns 0,0,1,1 and 2,2,3,3, each 2 x 2 block counted 4 times;
    // sum >> 4 truncates the halves: 10/4, 18/4, 42/4, 50/4.
    EXPECT_EQ(words(dest), (std::vector<uint32_t>{sample(2), sample(4), sample(10), sample(12)}));
}

TEST(TMTCSmallen, HQThreeByThreeToOne) {
    TMTC src(3, 3), dest(1, 1);
    fillFrom(src, kNine);
    ASSERT_TRUE(src.FilterSmallenHQ(dest));
    // step 3072, quarter 768: sample columns (and rows) 0, 0, 1, 2, so the weights are
    // 4 2 2 / 2 1 1 / 2 1 1: 40 + 40 + 60 + 80 + 50 + 60 + 140 + 80 + 91 = 641; 641 >> 4 = 40.
    EXPECT_EQ(dest.getColor(0, 0), sample(40));
}

TEST(TMTCSmallen, BoxAverageFourByFourToTwoByTwo) {
    TMTC src(4, 4), dest(2, 2);
    fillFrom(src, ramp4());
    ASSERT_TRUE(src.FilterSmallen(dest));
    // k = 2: 3 x 3 pixels from (0, 0) and (2, 0), clamped into the source.
    // (0,0): 45/9 = 5; (1,0): columns 2,3,3 -> 60/9 = 6; (0,1): rows 2,3,3 -> 105/9 = 11;
    // (1,1): 120/9 = 13.
    EXPECT_EQ(words(dest), (std::vector<uint32_t>{sample(5), sample(6), sample(11), sample(13)}));
}

TEST(TMTCSmallen, BoxAverageThreeByThreeToOne) {
    TMTC src(3, 3), dest(1, 1);
    fillFrom(src, kNine);
    ASSERT_TRUE(src.FilterSmallen(dest));
    // k = 3: 4 x 4 pixels, the last column and row clamped (counted twice):
    // weights 1 1 2 / 1 1 2 / 2 2 4: 964 / 16 = 60.
    EXPECT_EQ(dest.getColor(0, 0), sample(60));
}

TEST(TMTCSmallen, EnlargingPicksNearestPixels) {
    TMTC src(2, 2), dest(4, 4);
    fillNumbered(src);
    ASSERT_TRUE(src.FilterSmallen(dest));
    // k = 0: one pixel at (512 x) >> 10 = x div 2.
    EXPECT_EQ(dest.getColor(0, 0), numbered(0, 0));
    EXPECT_EQ(dest.getColor(1, 2), numbered(0, 1));
    EXPECT_EQ(dest.getColor(3, 3), numbered(1, 1));
}

TEST(TMTCSmallen, PartOnlyTouchesItsRectangle) {
    TMTC src(4, 4), dest(2, 2);
    fillFrom(src, ramp4());
    dest.fillAll(0x11111111);
    ASSERT_TRUE(src.FilterSmallenPart(dest, 1, 0, 5, 1));
    EXPECT_EQ(words(dest), (std::vector<uint32_t>{0x11111111, sample(6), 0x11111111, 0x11111111}));
    EXPECT_FALSE(src.FilterSmallenPart(dest, 2, 0, 1, 1));
    EXPECT_FALSE(src.FilterSmallenPart(dest, 0, 0, 0, 2));
    EXPECT_FALSE(src.FilterSmallenPart(dest, INT32_MAX, 0, INT32_MAX, 2));
}

TEST(TMTCSmallen, EmptyImagesAreRefused) {
    TMTC src(4, 4), empty;
    EXPECT_FALSE(src.FilterSmallen(empty));
    EXPECT_FALSE(src.FilterSmallenHQ(empty));
    TMTC dest(2, 2);
    EXPECT_FALSE(empty.FilterSmallen(dest));
    EXPECT_FALSE(empty.FilterSmallenHQ(dest));
}

// ---- stretching -----------------------------------------------------------------------------

constexpr uint32_t kMarker = 0x5A5A5A5A;

TEST(TMTCStretch, DoublesAndRepeats) {
    TMTC src(2, 2);
    fillNumbered(src);

    TMTC four(4, 4);
    ASSERT_TRUE(four.stretchImage(src, sBox{0, 0, 4, 4}, sBox{0, 0, 2, 2}));
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(four.getColor(x, y), numbered(x / 2, y / 2));

    // Rate 43691: positions 0, 43691, 87382 -> source 0, 0, 1.
    TMTC three(5, 5);
    three.fillAll(kMarker);
    ASSERT_TRUE(three.stretchImage(src, sBox{1, 1, 3, 3}, sBox{0, 0, 2, 2}));
    const int32_t pick[3] = {0, 0, 1};
    for (int32_t i = 0; i < 3; ++i)
        for (int32_t j = 0; j < 3; ++j)
            EXPECT_EQ(three.getColor(1 + j, 1 + i), numbered(pick[j], pick[i]));
    EXPECT_EQ(three.getColor(0, 0), kMarker);
    EXPECT_EQ(three.getColor(4, 2), kMarker);
    EXPECT_EQ(three.getColor(2, 4), kMarker);
}

TEST(TMTCStretch, ShrinksAndOffsetsTheSourceBox) {
    TMTC src(3, 3);
    fillNumbered(src);
    TMTC dest(2, 2);
    // Rate 98304: positions 0 and 98304 -> source 0 and 1.
    ASSERT_TRUE(dest.stretchImage(src, sBox{0, 0, 2, 2}, sBox{0, 0, 3, 3}));
    EXPECT_EQ(dest.getColor(1, 1), numbered(1, 1));
    EXPECT_EQ(dest.getColor(1, 0), numbered(1, 0));
    ASSERT_TRUE(dest.stretchImage(src, sBox{0, 0, 2, 2}, sBox{1, 1, 2, 2}));
    EXPECT_EQ(dest.getColor(0, 0), numbered(1, 1));
    EXPECT_EQ(dest.getColor(1, 1), numbered(2, 2));
}

TEST(TMTCStretch, RowsAndColumnsNotReachedRepeatTheLast) {
    // One pixel over 700: the rate fixDivF(1, 700) = 94 rounds up, so the walk reaches the
    // end of the source after 698 steps; the last two rows (columns) repeat.
    TMTC src(1, 1);
    src.fillAll(0xFF123456);
    TMTC wide(700, 1), tall(1, 700);
    wide.fillAll(kMarker);
    tall.fillAll(kMarker);
    ASSERT_TRUE(wide.stretchImage(src, sBox{0, 0, 700, 1}, sBox{0, 0, 1, 1}));
    ASSERT_TRUE(tall.stretchImage(src, sBox{0, 0, 1, 700}, sBox{0, 0, 1, 1}));
    for (int32_t i = 0; i < 700; ++i) {
        EXPECT_EQ(wide.getColor(i, 0), 0xFF123456u) << i;
        EXPECT_EQ(tall.getColor(0, i), 0xFF123456u) << i;
    }
}

// A box reaching off either image keeps the scale of the whole boxes: the pixels that fall off
// are dropped, the rest land where the unclipped walk puts them.  Each case gives the source
// column read by each destination column and the source row read by each destination row, -1
// where the destination pixel is left alone.  Worked from source = s.x + ((j x rate) >> 16),
// j = destination x - d.x, rate = fixDivF(s.w, d.w), and the same down.
TEST(TMTCStretch, ClippingKeepsSourceAndDestinationInStep) {
    struct SCase {
        sSize src, dst;
        sBox dbx, sbx;
        std::vector<int32_t> cols, rows;
    };
    const SCase cases[] = {
        // Rate 32768, j = x + 2: source columns 2/2, 3/2, 4/2, 5/2.
        {{4, 1}, {4, 1}, {-2, 0, 8, 1}, {0, 0, 4, 1}, {1, 1, 2, 2}, {0}},
        // Rate 65536 from column 2: 2, 3, then columns 4 and 5 are off the source.
        {{4, 1}, {4, 1}, {0, 0, 4, 1}, {2, 0, 4, 1}, {2, 3, -1, -1}, {0}},
        // Rate 32768 from column -1: -1, -1 (off the source), 0, 0.
        {{4, 1}, {4, 1}, {0, 0, 4, 1}, {-1, 0, 2, 1}, {-1, -1, 0, 0}, {0}},
        // Both axes doubled from (-1, -1): j = x + 1, source (x + 1) / 2.
        {{3, 3}, {3, 3}, {-1, -1, 6, 6}, {0, 0, 3, 3}, {0, 1, 1}, {0, 1, 1}},
        // Rows halved from -1 (rate 131072): j = y + 1, source row 2 j: 2, 4.
        {{1, 6}, {1, 2}, {0, -1, 1, 3}, {0, 0, 1, 6}, {0}, {2, 4}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "dest box " << c.dbx.x << "," << c.dbx.y
                                        << " source box " << c.sbx.x << "," << c.sbx.y);
        TMTC src(c.src.x, c.src.y), dest(c.dst.x, c.dst.y);
        fillNumbered(src);
        dest.fillAll(kMarker);
        ASSERT_TRUE(dest.stretchImage(src, c.dbx, c.sbx));
        for (int32_t y = 0; y < c.dst.y; ++y)
            for (int32_t x = 0; x < c.dst.x; ++x) {
                const int32_t sx = c.cols[size_t(x)], sy = c.rows[size_t(y)];
                EXPECT_EQ(dest.getColor(x, y), sx < 0 || sy < 0 ? kMarker : numbered(sx, sy))
                    << x << "," << y;
            }
    }
}

TEST(TMTCStretch, EmptyBoxesAreRefused) {
    TMTC src(2, 2), dest(2, 2);
    dest.fillAll(kMarker);
    EXPECT_FALSE(dest.stretchImage(src, sBox{0, 0, 2, 2}, sBox{2, 0, 2, 2}));
    EXPECT_FALSE(dest.stretchImage(src, sBox{0, 0, 0, 2}, sBox{0, 0, 2, 2}));
    EXPECT_FALSE(dest.stretchImage(src, sBox{-4, 0, 2, 2}, sBox{0, 0, 2, 2}));
    EXPECT_FALSE(dest.stretchImage(src, sBox{0, 0, 2, 2}, sBox{0, 0, 2, -1}));
    EXPECT_EQ(dest.getColor(0, 0), kMarker);
}

// ---- rotated blits --------------------------------------------------------------------------

class TMTCRotation : public ::testing::Test {
  protected:
    void SetUp() override { setRotateBackColor(kBack); }
    void TearDown() override { setRotateBackColor(kRotateBackColorDefault); }
    static constexpr uint32_t kBack = 0x00ABCDEF;
};

TEST_F(TMTCRotation, NoTurnCopiesAroundTheCentre) {
    TMTC src(2, 2), dest(4, 4);
    fillNumbered(src);
    // X = x - 1.5, u = 1 + 0.5 + X = x: source pixel (x, y) where it exists.
    ASSERT_TRUE(src.BltRotation(dest, sPos{1, 1}, 0.0f, 1.0f));
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(dest.getColor(x, y), x < 2 && y < 2 ? numbered(x, y) : kBack) << x << y;
}

TEST_F(TMTCRotation, QuarterTurn) {
    TMTC src(3, 2), dest(4, 4);
    fillNumbered(src);
    // s = 1, c = 0: u = 1.5 - (y - 1.5) = 3 - y, v = 1.5 + (x - 1.5) = x.
    ASSERT_TRUE(src.BltRotation(dest, sPos{1, 1}, float(std::numbers::pi / 2), 1.0f));
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x) {
            const bool in = y >= 1 && x <= 1;
            EXPECT_EQ(dest.getColor(x, y), in ? numbered(3 - y, x) : kBack) << x << y;
        }
}

TEST_F(TMTCRotation, ZoomTwoSkipsEveryOtherPixel) {
    TMTC src(4, 4), dest(2, 2);
    fillNumbered(src);
    // X = x - 0.5, u = 2.5 + 2 X = 1.5 + 2 x: source columns (rows) 1 and 3.
    ASSERT_TRUE(src.BltRotation(dest, sPos{2, 2}, 0.0f, 2.0f));
    EXPECT_EQ(words(dest), (std::vector<uint32_t>{numbered(1, 1), numbered(3, 1), numbered(1, 3),
                                                  numbered(3, 3)}));
}

TEST_F(TMTCRotation, ReverseMirrorsLeftToRight) {
    TMTC src(2, 2), dest(4, 4);
    fillNumbered(src);
    // X = -(x - 1.5): u = 3 - x.
    ASSERT_TRUE(src.BltReverse(dest, sPos{1, 1}, 0.0f, 1.0f));
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x) {
            const bool in = x >= 2 && y < 2;
            EXPECT_EQ(dest.getColor(x, y), in ? numbered(3 - x, y) : kBack) << x << y;
        }
}

TEST_F(TMTCRotation, PartLeavesTheRestAlone) {
    TMTC src(2, 2), dest(4, 4);
    fillNumbered(src);
    dest.fillAll(kMarker);
    ASSERT_TRUE(src.BltRotationPart(dest, sPos{1, 1}, sBox{1, 1, 5, 2}, 0.0f, 1.0f));
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x) {
            uint32_t want = kMarker;
            if (x >= 1 && y >= 1 && y <= 2) want = x < 2 && y < 2 ? numbered(x, y) : kBack;
            EXPECT_EQ(dest.getColor(x, y), want) << x << y;
        }
    ASSERT_TRUE(src.BltReversePart(dest, sPos{1, 1}, sBox{0, 3, 1, 1}, 0.0f, 1.0f));
    EXPECT_EQ(dest.getColor(0, 3), kBack);
    EXPECT_EQ(dest.getColor(1, 3), kMarker);
}

TEST_F(TMTCRotation, RefusesZeroZoomWildValuesAndEmptyBoxes) {
    TMTC src(2, 2), dest(2, 2), empty;
    dest.fillAll(kMarker);
    EXPECT_FALSE(src.BltRotation(dest, sPos{1, 1}, 0.0f, 0.0f));
    EXPECT_FALSE(src.BltRotation(dest, sPos{1, 1}, std::nanf(""), 1.0f));
    EXPECT_FALSE(src.BltReverse(dest, sPos{1, 1}, 0.0f, INFINITY));
    EXPECT_FALSE(src.BltRotationPart(dest, sPos{1, 1}, sBox{2, 0, 1, 1}, 0.0f, 1.0f));
    EXPECT_FALSE(empty.BltRotation(dest, sPos{0, 0}, 0.0f, 1.0f));
    EXPECT_FALSE(dest.BltRotation(dest, sPos{1, 1}, 0.0f, 1.0f));
    EXPECT_EQ(dest.getColor(0, 0), kMarker);
    // Far-off centres and huge zooms only give the back colour.
    ASSERT_TRUE(src.BltRotation(dest, sPos{INT32_MAX, INT32_MIN}, 0.3f, 1e30f));
    EXPECT_EQ(dest.getColor(1, 1), kBack);
}

TEST(TMTCGlobals, RotateBackColorStartsGreyAndCanBeSet) {
    EXPECT_EQ(rotateBackColor(), 0x00808080u);
    setRotateBackColor(0x00102030);
    EXPECT_EQ(rotateBackColor(), 0x00102030u);
    setRotateBackColor(kRotateBackColorDefault);
}

// ---- bands on every core --------------------------------------------------------------------

class TMTCScaleThreads : public NoiseSourceTest {};

TEST_F(TMTCScaleThreads, ReductionsSameBytesOnAnyThreadCount) {
    const sSize sizes[] = {{341, 257}, {127, 96}, {600, 450}};
    for (const sSize& size : sizes) {
        SCOPED_TRACE(testing::Message() << "to " << size.x << " x " << size.y);
        for (int kind = 0; kind < 3; ++kind)
            expectSameImageOnAnyThreadCount(size, [&](TMTC& dst) {
                return kind == 0   ? src.FilterSmallenHQ(dst)
                       : kind == 1 ? src.FilterSmallen(dst)
                                   : src.FilterSmallenPart(dst, 3, 5, size.x - 9, size.y - 7);
            });
    }
}

TEST_F(TMTCScaleThreads, StretchSameBytesOnAnyThreadCount) {
    // Enlarging, reducing from an inner box, and one source row over 2000 rows: the walk
    // down ends 14 rows early (rate 33, ceil(65536 / 33) = 1986) and those repeat the last.
    const struct {
        sSize dst;
        sBox dbx, sbx;
    } cases[] = {{{1500, 1100}, {0, 0, 1500, 1100}, {0, 0, 1023, 771}},
                 {{400, 300}, {10, 7, 341, 257}, {5, 9, 1001, 750}},
                 {{1023, 2000}, {0, 0, 1023, 2000}, {5, 300, 1000, 1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "to " << c.dst.x << " x " << c.dst.y);
        expectSameImageOnAnyThreadCount(
            c.dst, [&](TMTC& dst) { return dst.stretchImage(src, c.dbx, c.sbx); });
    }
}

TEST_F(TMTCScaleThreads, RotatedBlitsSameBytesOnAnyThreadCount) {
    const struct {
        bool reverse;
        float rot, zoom;
        sBox box;
    } cases[] = {{false, 0.61f, 1.3f, {0, 0, 1023, 771}},
                 {true, 0.61f, 1.3f, {0, 0, 1023, 771}},
                 {false, -2.4f, 0.45f, {20, 11, 900, 700}},
                 {true, 1.1f, 3.0f, {7, 3, 1000, 760}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "rot " << c.rot << " zoom " << c.zoom);
        expectSameImageOnAnyThreadCount(kNoiseSize, [&](TMTC& dst) {
            const sPos cp{480, 400};
            return c.reverse ? src.BltReversePart(dst, cp, c.box, c.rot, c.zoom)
                             : src.BltRotationPart(dst, cp, c.box, c.rot, c.zoom);
        });
    }
}

}  // namespace
