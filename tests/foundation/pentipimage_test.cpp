#include "foundation/pentipimage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "foundation/fixedpoint.h"

namespace {

// A word that tells its pixel: 0xA0YYXX01, so no pixel is 0 and every pixel differs.
uint32_t tag(int32_t x, int32_t y) {
    return 0xA0000001u | (uint32_t(y) << 16) | (uint32_t(x) << 8);
}

void fillTagged(TMTC& img) {
    for (int32_t y = 0; y < img.m_dwHeight; ++y)
        for (int32_t x = 0; x < img.m_dwWidth; ++x) {
            const uint32_t w = tag(x, y);
            std::memcpy(img.seek(x, y), &w, 4);
        }
}

uint32_t wordAt(const TMTC& img, int32_t x, int32_t y) {
    uint32_t w;
    std::memcpy(&w, img.seek(x, y), 4);
    return w;
}

// Rows stored bottom-up, as the display image keeps them: the grab must follow each image's
// own row table.
class BottomUpImage : public TMTC {
  public:
    BottomUpImage(int32_t w, int32_t h) {
        TMTC::Resize(w, h);
        for (int32_t i = 0; i < h; ++i) m_pTable[i] = 4 * w * (h - 1 - i);
    }
    int32_t getSkipLineSize() const override { return -m_dwWidth; }
};

TEST(CPenTCTest, CreateIsEmptyWithZeroGeometry) {
    CPenTC tc;
    EXPECT_FALSE(tc.isEnable());
    EXPECT_EQ(tc.m_dwWidth, 0);
    const sBox b = tc._ImgBox();
    EXPECT_EQ(b.x, 0);
    EXPECT_EQ(b.y, 0);
    EXPECT_EQ(b.w, 0);
    EXPECT_EQ(b.h, 0);
    EXPECT_EQ(tc.iszR.x, 0);
    EXPECT_EQ(tc.fszR.x, 0.0f);
    EXPECT_EQ(tc.center.x, 0.0f);
    sSize ofs{-7, -7};
    EXPECT_FALSE(tc.getOffset(ofs, 0.0f));
    EXPECT_EQ(ofs.x, -7);
}

// Centre (10.5, 20.2), r = 2.3: R = Ceil(2.3) + 3 = 6; box (10 - 6, 20 - 6, 13, 13);
// ofs.x = 6 - Ceil(2.3 - 0.5) = 4, ofs.y = 6 - Ceil(2.3 - 0.2) = 3, and the square's (4, 3) is
// the document pixel (Floor(10.5 - 2.3), Floor(20.2 - 2.3)) = (8, 17).
TEST(CPenTCTest, InitWorkedExample) {
    TMTC src(40, 40);
    fillTagged(src);
    CPenTC tc;
    ASSERT_TRUE(tc.init(src, 10.5f, 20.2f, 2.3f));
    EXPECT_EQ(tc.iszR.x, 6);
    EXPECT_EQ(tc.iszR.y, 6);
    EXPECT_EQ(tc.fszR.x, 2.3f);
    EXPECT_EQ(tc.fszR.y, 2.3f);
    EXPECT_EQ(tc.center.x, 10.5f);
    EXPECT_EQ(tc.center.y, 20.2f);
    EXPECT_EQ(tc.imgBox.x, 4);
    EXPECT_EQ(tc.imgBox.y, 14);
    EXPECT_EQ(tc.imgBox.w, 13);
    EXPECT_EQ(tc.imgBox.h, 13);
    EXPECT_EQ(tc.m_dwWidth, 13);
    EXPECT_EQ(tc.m_dwHeight, 13);
    EXPECT_EQ(tc.fracOfs.x, 0.5f);
    EXPECT_EQ(tc.fracOfs.y, 20.2f - 20.0f);

    sSize ofs{};
    ASSERT_TRUE(tc.getOffset(ofs, 2.3f));
    EXPECT_EQ(ofs.x, 4);
    EXPECT_EQ(ofs.y, 3);
    EXPECT_EQ(wordAt(tc, ofs.x, ofs.y), tag(8, 17));

    // 2.3 in 16.16 is 150733; minus 32768 (0.5) gives 117965, which rounds up to 2;
    // minus 13107 (0.2000008) gives 137626, which rounds up to 3.
    const sFXSize fsz{floatToFix(2.3f), floatToFix(2.3f)};
    sSize fofs{};
    ASSERT_TRUE(tc.getOffset(fofs, &fsz));
    EXPECT_EQ(fofs.x, 4);
    EXPECT_EQ(fofs.y, 3);

    // Every pixel inside the source is copied unchanged, row 0 being the row at imgBox.y.
    for (int32_t j = 0; j < 13; ++j)
        for (int32_t i = 0; i < 13; ++i) ASSERT_EQ(wordAt(tc, i, j), tag(4 + i, 14 + j));
}

TEST(CPenTCTest, ZeroRadiusGivesSevenBySeven) {
    TMTC src(20, 20);
    fillTagged(src);
    CPenTC tc;
    ASSERT_TRUE(tc.init(src, 10.0f, 10.0f, 0.0f));
    EXPECT_EQ(tc.iszR.x, 3);
    EXPECT_EQ(tc.imgBox.x, 7);
    EXPECT_EQ(tc.imgBox.w, 7);
    EXPECT_EQ(tc.m_dwWidth, 7);
    EXPECT_EQ(tc.m_dwHeight, 7);
    sSize ofs{};
    ASSERT_TRUE(tc.getOffset(ofs, 0.0f));
    // 3 - Ceil(0 - 0) = 3: the centre pixel.
    EXPECT_EQ(ofs.x, 3);
    EXPECT_EQ(ofs.y, 3);
    EXPECT_EQ(wordAt(tc, 3, 3), tag(10, 10));
}

// A centre left of and above the origin: the box is placed by int(), the fraction by Floor.
// (-2.5, -0.5), r = 1: R = 4, box x = int(-2.5) - 4 = -6, y = int(-0.5) - 4 = -4;
// fracOfs = (-2.5 - (-3), -0.5 - (-1)) = (0.5, 0.5); ofs = 4 - Ceil(1 - 0.5) = 3.
TEST(CPenTCTest, NegativeCentreTruncatesTheBoxAndFloorsTheFraction) {
    TMTC src(6, 6);
    fillTagged(src);
    CPenTC tc;
    ASSERT_TRUE(tc.init(src, -2.5f, -0.5f, 1.0f));
    EXPECT_EQ(tc.imgBox.x, -6);
    EXPECT_EQ(tc.imgBox.y, -4);
    EXPECT_EQ(tc.imgBox.w, 9);
    EXPECT_EQ(tc.fracOfs.x, 0.5f);
    EXPECT_EQ(tc.fracOfs.y, 0.5f);
    sSize ofs{};
    ASSERT_TRUE(tc.getOffset(ofs, 1.0f));
    EXPECT_EQ(ofs.x, 3);
    EXPECT_EQ(ofs.y, 3);
}

// Source 5 x 4, centre (1, 0.5), r = 0: R = 3, box (-2, -3, 7, 7).  Columns -2..4 read source
// columns 0, 0, 0, 1, 2, 3, 4; rows -3..3 read source rows 0, 0, 0, 0, 1, 2, 3.
TEST(CPenTCTest, BoxPartlyOutsideRepeatsTheNearestPixels) {
    TMTC src(5, 4);
    fillTagged(src);
    CPenTC tc;
    ASSERT_TRUE(tc.init(src, 1.0f, 0.5f, 0.0f));
    EXPECT_EQ(tc.imgBox.x, -2);
    EXPECT_EQ(tc.imgBox.y, -3);
    const int32_t col[7] = {0, 0, 0, 1, 2, 3, 4};
    const int32_t row[7] = {0, 0, 0, 0, 1, 2, 3};
    for (int32_t j = 0; j < 7; ++j)
        for (int32_t i = 0; i < 7; ++i) EXPECT_EQ(wordAt(tc, i, j), tag(col[i], row[j]));
}

// Source 4 x 3, centre (3, 2), r = 0: box (0, -1, 7, 7) overhangs right, top and bottom.
TEST(CPenTCTest, BoxOverhangingRightAndBelow) {
    TMTC src(4, 3);
    fillTagged(src);
    CPenTC tc;
    ASSERT_TRUE(tc.init(src, 3.0f, 2.0f, 0.0f));
    EXPECT_EQ(tc.imgBox.x, 0);
    EXPECT_EQ(tc.imgBox.y, -1);
    const int32_t col[7] = {0, 1, 2, 3, 3, 3, 3};
    const int32_t row[7] = {0, 0, 1, 2, 2, 2, 2};
    for (int32_t j = 0; j < 7; ++j)
        for (int32_t i = 0; i < 7; ++i) EXPECT_EQ(wordAt(tc, i, j), tag(col[i], row[j]));
}

// A source smaller than the square on both sides: each row is left fill, the whole source
// row, right fill.  Source 2 x 2, centre (0, 1), r = 0: box (-3, -2, 7, 7).
TEST(CPenTCTest, SourceNarrowerThanTheSquare) {
    TMTC src(2, 2);
    fillTagged(src);
    CPenTC tc;
    ASSERT_TRUE(tc.init(src, 0.0f, 1.0f, 0.0f));
    const int32_t col[7] = {0, 0, 0, 0, 1, 1, 1};
    const int32_t row[7] = {0, 0, 0, 1, 1, 1, 1};
    for (int32_t j = 0; j < 7; ++j)
        for (int32_t i = 0; i < 7; ++i) EXPECT_EQ(wordAt(tc, i, j), tag(col[i], row[j]));
}

// A centre far outside fills the square with one corner pixel or one edge run.
TEST(CPenTCTest, CentreFarOutside) {
    TMTC src(5, 4);
    fillTagged(src);
    struct Case {
        float x, y;
        int32_t colFixed, rowFixed;  // -1: follows the square's column / row
    };
    // Above left, below right, right and above, left and below.
    const Case cases[] = {
        {-100.0f, -100.0f, 0, 0},
        {1000.0f, 1000.0f, 4, 3},
        {1000.0f, -50.0f, 4, 0},
        {-60.0f, 2000.0f, 0, 3},
    };
    for (const Case& c : cases) {
        CPenTC tc;
        ASSERT_TRUE(tc.init(src, c.x, c.y, 1.5f));
        for (int32_t j = 0; j < tc.m_dwHeight; ++j)
            for (int32_t i = 0; i < tc.m_dwWidth; ++i)
                ASSERT_EQ(wordAt(tc, i, j), tag(c.colFixed, c.rowFixed)) << c.x << "," << c.y;
    }
    // Far right beside the image: every row of the square is the last pixel of its row.
    CPenTC tc;
    ASSERT_TRUE(tc.init(src, 500.0f, 1.0f, 0.0f));  // rows -2..4 read 0, 0, 0, 1, 2, 3, 3
    const int32_t row[7] = {0, 0, 0, 1, 2, 3, 3};
    for (int32_t j = 0; j < 7; ++j)
        for (int32_t i = 0; i < 7; ++i) EXPECT_EQ(wordAt(tc, i, j), tag(4, row[j]));
}

TEST(CPenTCTest, OnePixelSource) {
    TMTC src(1, 1);
    const uint32_t w = 0x12345678;
    std::memcpy(src.seek(0, 0), &w, 4);
    CPenTC tc;
    ASSERT_TRUE(tc.init(src, 0.3f, 0.7f, 4.2f));
    EXPECT_EQ(tc.m_dwWidth, 17);  // R = 5 + 3 = 8
    for (int32_t j = 0; j < 17; ++j)
        for (int32_t i = 0; i < 17; ++i) ASSERT_EQ(wordAt(tc, i, j), w);
}

TEST(CPenTCTest, BottomUpSourceIsReadByItsOwnRows) {
    BottomUpImage src(8, 8);
    fillTagged(src);
    CPenTC tc;
    ASSERT_TRUE(tc.init(src, 4.0f, 4.0f, 0.0f));  // box (1, 1, 7, 7)
    for (int32_t j = 0; j < 7; ++j)
        for (int32_t i = 0; i < 7; ++i) EXPECT_EQ(wordAt(tc, i, j), tag(1 + i, 1 + j));
}

// With R = 6 (r = 2.3) every radius whose ceiling is at most 6 fits; 6.01 does not.  In
// 16.16, 6.0 fits and one unit more rounds up to 7.
TEST(CPenTCTest, GetOffsetFitsUpToTheGrabRadius) {
    TMTC src(40, 40);
    CPenTC tc;
    ASSERT_TRUE(tc.init(src, 10.5f, 20.2f, 2.3f));
    struct Case {
        float r;
        bool fits;
        int32_t ox, oy;
    };
    // ox = max(0, 6 - Ceil(r - 0.5)), oy = max(0, 6 - Ceil(r - 0.2000008)).
    const Case cases[] = {
        {0.0f, true, 6, 6},    // Ceil(-0.5) = 0, Ceil(-0.2) = 0
        {0.5f, true, 6, 5},    // Ceil(0) = 0, Ceil(0.3) = 1
        {6.0f, true, 0, 0},    // Ceil(5.5) = 6, Ceil(5.8) = 6
        {5.4f, true, 1, 0},    // Ceil(4.9) = 5, Ceil(5.2) = 6
        {6.01f, false, 0, 0},  // Ceil 7 > 6
    };
    for (const Case& c : cases) {
        sSize ofs{-9, -9};
        EXPECT_EQ(tc.getOffset(ofs, c.r), c.fits) << c.r;
        if (c.fits) {
            EXPECT_EQ(ofs.x, c.ox) << c.r;
            EXPECT_EQ(ofs.y, c.oy) << c.r;
        } else {
            EXPECT_EQ(ofs.x, -9) << c.r;
            EXPECT_EQ(ofs.y, -9) << c.r;
        }
    }

    struct FxCase {
        int32_t fx, fy;
        bool fits;
        int32_t ox, oy;
    };
    // ox = 6 - fixCeil(fx - 32768), oy = 6 - fixCeil(fy - 13107).
    const FxCase fxCases[] = {
        {6 * 65536, 6 * 65536, true, 0, 0},
        {6 * 65536 + 1, 6 * 65536, false, 0, 0},
        {6 * 65536, 6 * 65536 + 1, false, 0, 0},
        {65536, 65536, true, 5, 5},  // fixCeil(32768) = 1, fixCeil(52429) = 1
        {32768, 13107, true, 6, 6},  // both differences 0
        {32769, 13108, true, 5, 5},  // both one unit above: round up to 1
        {-65536, 0, false, 0, 0},    // a negative size never fits
        {0, std::numeric_limits<int32_t>::min(), false, 0, 0},
        {std::numeric_limits<int32_t>::max(), 0, false, 0, 0},
    };
    for (const FxCase& c : fxCases) {
        const sFXSize fsz{c.fx, c.fy};
        sSize ofs{-9, -9};
        EXPECT_EQ(tc.getOffset(ofs, &fsz), c.fits) << c.fx << "," << c.fy;
        if (c.fits) {
            EXPECT_EQ(ofs.x, c.ox) << c.fx;
            EXPECT_EQ(ofs.y, c.oy) << c.fy;
        } else {
            EXPECT_EQ(ofs.x, -9);
        }
    }
    sSize ofs{-9, -9};
    EXPECT_FALSE(tc.getOffset(ofs, nullptr));
    EXPECT_EQ(ofs.x, -9);
}

// A radius of -1 or below names no dab, and its offset would point past the square:
// refused.  A not-a-number radius is refused too.
TEST(CPenTCTest, GetOffsetRefusesNegativeAndNanRadii) {
    TMTC src(40, 40);
    CPenTC tc;
    ASSERT_TRUE(tc.init(src, 10.5f, 20.2f, 2.3f));
    for (float r : {-1.0f, -10.0f, -1e30f, std::nanf("")}) {
        sSize ofs{-9, -9};
        EXPECT_FALSE(tc.getOffset(ofs, r)) << r;
        EXPECT_EQ(ofs.x, -9);
    }
    // Just above -1 still fits: ofs.x = 6 - Ceil(-0.5 - 0.5) = 7 and oy = 6 - Ceil(-0.7) = 6,
    // both still inside the 13-pixel square.
    sSize ofs{};
    ASSERT_TRUE(tc.getOffset(ofs, -0.5f));
    EXPECT_EQ(ofs.x, 7);
    EXPECT_EQ(ofs.y, 6);
}

TEST(CPenTCTest, ClearKeepsThePixelsAndTheBox) {
    TMTC src(40, 40);
    fillTagged(src);
    CPenTC tc;
    ASSERT_TRUE(tc.init(src, 10.5f, 20.2f, 2.3f));
    const uint8_t* buf = tc.m_pBuffer;
    tc.clear();
    EXPECT_TRUE(tc.isEnable());
    EXPECT_EQ(tc.m_pBuffer, buf);
    EXPECT_EQ(tc.m_dwWidth, 13);
    EXPECT_EQ(wordAt(tc, 0, 0), tag(4, 14));
    EXPECT_EQ(tc.imgBox.x, 4);
    EXPECT_EQ(tc.imgBox.w, 13);
    EXPECT_EQ(tc.fracOfs.x, 0.5f);
    EXPECT_EQ(tc.center.x, 0.0f);
    EXPECT_EQ(tc.center.y, 0.0f);
    EXPECT_EQ(tc.iszR.x, 0);
    EXPECT_EQ(tc.iszR.y, 0);
    EXPECT_EQ(tc.fszR.x, 0.0f);
    EXPECT_EQ(tc.fszR.y, 0.0f);
    // With R = 0 only radii of ceiling 0 fit.
    sSize ofs{};
    EXPECT_FALSE(tc.getOffset(ofs, 0.5f));
}

// The block is kept from dab to dab while the size stays the same.
TEST(CPenTCTest, RegrabOfTheSameSizeKeepsTheBlock) {
    TMTC src(40, 40);
    fillTagged(src);
    CPenTC tc;
    ASSERT_TRUE(tc.init(src, 10.5f, 20.2f, 2.3f));
    const uint8_t* buf = tc.m_pBuffer;
    ASSERT_TRUE(tc.init(src, 20.5f, 21.2f, 2.9f));  // R still 6
    EXPECT_EQ(tc.m_pBuffer, buf);
    EXPECT_EQ(wordAt(tc, 0, 0), tag(14, 15));
}

TEST(CPenTCTest, ImpossibleSquaresFailCleanly) {
    TMTC src(10, 10);
    fillTagged(src);
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float x, y, r;
    };
    const Case cases[] = {
        {5, 5, std::nanf("")}, {5, 5, inf},   {inf, 5, 1},
        {5, -inf, 1},          {5, 5, -4.5f},  // R = -4 + 3 = -1
        {5, 5, 3e9f},                          // the side would not fit 32 bits
        {3e9f, 5, 1},                          // the box would not fit 32 bits
        {5, 5, 30000.0f},                      // a block above the image limit
    };
    for (const Case& c : cases) {
        CPenTC tc;
        ASSERT_TRUE(tc.init(src, 5, 5, 1));
        EXPECT_FALSE(tc.init(src, c.x, c.y, c.r)) << c.x << "," << c.y << "," << c.r;
        EXPECT_FALSE(tc.isEnable());
        sSize ofs{-9, -9};
        EXPECT_FALSE(tc.getOffset(ofs, 0.0f));
        const sFXSize fsz{0, 0};
        EXPECT_FALSE(tc.getOffset(ofs, &fsz));
        EXPECT_EQ(ofs.x, -9);
    }
    // R = 0 (r = -3) is still a square of one pixel.
    CPenTC one;
    ASSERT_TRUE(one.init(src, 5.0f, 6.0f, -3.0f));
    EXPECT_EQ(one.m_dwWidth, 1);
    EXPECT_EQ(wordAt(one, 0, 0), tag(5, 6));
}

TEST(CPenTCTest, EmptySourceGivesAClearedSquareAndFalse) {
    TMTC empty;
    CPenTC tc;
    EXPECT_FALSE(tc.init(empty, 3.0f, 3.0f, 1.0f));
    ASSERT_TRUE(tc.isEnable());
    EXPECT_EQ(tc.m_dwWidth, 9);
    for (int32_t j = 0; j < 9; ++j)
        for (int32_t i = 0; i < 9; ++i) ASSERT_EQ(wordAt(tc, i, j), 0u);
}

TEST(CPenTCTest, GrabIntoItselfIsRefused) {
    TMTC src(10, 10);
    fillTagged(src);
    CPenTC tc;
    ASSERT_TRUE(tc.init(src, 5.0f, 5.0f, 0.0f));
    EXPECT_FALSE(tc.grabArea(tc));
    EXPECT_EQ(wordAt(tc, 0, 0), tag(2, 2));
}

}  // namespace
