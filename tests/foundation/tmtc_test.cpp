/*
 * Exercises the 32-bit image on bitmaps a few pixels wide: block and row table, pixel reads,
 * fills, clipped copies, blits, and the exchange with window-system bitmaps and device contexts.
 * Tests typically load known words through seek, run one operation, then compare whole words read
 * by getColor, so a changed alpha byte shows as clearly as a changed colour. Words made by tag
 * name their own pixel, which exposes a shifted or flipped copy. A bottom-up variant of the image
 * runs the same copies with its rows reversed in memory. Tests share no images; only the two line
 * counters at file scope outlive a test, and they are reset before use.
 */
#include "foundation/tmtc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "foundation/channel.h"
#include "foundation/pixelput.h"
#include "platform/bitmapsurface.h"

namespace {

// A word that tells its pixel: 0xA0YYXX00 + 1 so no pixel is 0.
uint32_t tag(int32_t x, int32_t y) {
    // Row and column take one byte each, so tags are distinct only for coordinates up to 255.
    // Pixel (2, 1) gives 0xA0010201.
    return 0xA0000001u | (uint32_t(y) << 16) | (uint32_t(x) << 8);
}

void fillTagged(TMTC& img) {
    for (int32_t y = 0; y < img.m_dwHeight; ++y)
        for (int32_t x = 0; x < img.m_dwWidth; ++x) {
            const uint32_t w = tag(x, y);
            // The word is stored directly rather than through a drawing call, so the setup does
            // not depend on the fills and blends under test, and all four bytes land exactly as
            // given.
            std::memcpy(img.seek(x, y), &w, 4);
        }
}

// The position must lie inside the image, since nothing here checks it before writing four bytes.
void setWord(TMTC& img, int32_t x, int32_t y, uint32_t w) {
    std::memcpy(img.seek(x, y), &w, 4);
}

// An image of this kind with rows stored bottom-up, as the display kind stores them, to show
// that the copies and blits follow each image's own row order.
class BottomUpImage : public TMTC {
  public:
    BottomUpImage(int32_t w, int32_t h) {
        // Resize has to come first: it provides the row table that the loop then overwrites with
        // reversed offsets. For 3 x 2 the table becomes 12, 0.
        TMTC::Resize(w, h);
        for (int32_t i = 0; i < h; ++i) m_pTable[i] = 4 * w * (h - 1 - i);
    }
    // The step is counted in pixels, not bytes, and is negative because the next row down lies
    // earlier in memory. It must agree with the table above, since code may walk rows by either.
    int32_t getSkipLineSize() const override { return -m_dwWidth; }
};

}  // namespace

// ---- storage --------------------------------------------------------------------------------

TEST(TMTCStorage, RowTableIsTopDown) {
    struct Case {
        int32_t w, h;
    };
    const Case cases[] = {{1, 1}, {2, 2}, {3, 5}, {7, 3}};
    for (const Case& c : cases) {
        TMTC img(c.w, c.h);
        ASSERT_TRUE(img.isEnable());
        EXPECT_TRUE(img.isTopDown());
        EXPECT_EQ(img.getSkipLineSize(), c.w);
        EXPECT_EQ(img.getPixelBytes(), 4u);
        EXPECT_EQ(img.getImageDataBytes(), uint32_t(4 * c.w * c.h));
        for (int32_t y = 0; y < c.h; ++y)
            EXPECT_EQ(img.m_pTable[y], 4 * c.w * y) << c.w << "x" << c.h;
        // 1 % c.w picks column 1 where there is one and column 0 in the 1 x 1 image, so the
        // address tested is always that of a real pixel.
        EXPECT_EQ(img.seek(1 % c.w, c.h - 1), img.m_pBuffer + 4 * c.w * (c.h - 1) + 4 * (1 % c.w));
    }
    // Literal offsets, so that the check does not rest only on the formula used in the loop: two
    // pixels of 4 bytes make a row of 8.
    TMTC two(2, 2);
    EXPECT_EQ(two.m_pTable[0], 0);
    EXPECT_EQ(two.m_pTable[1], 8);
}

TEST(TMTCStorage, ResizeKeepsOrReusesTheBlock) {
    TMTC img(4, 2);
    fillTagged(img);
    const uint8_t* block = img.m_pBuffer;
    // Resizing to the present size must leave both the block and its pixels alone.
    ASSERT_TRUE(img.Resize(4, 2));
    EXPECT_EQ(img.m_pBuffer, block);
    EXPECT_EQ(img.getColor(3, 1), tag(3, 1));

    // 4 x 2 and 2 x 4 hold the same 32 bytes: the block and its bytes are kept, read with the
    // new width (old pixel (2, 0) is now (0, 1)).
    ASSERT_TRUE(img.Resize(2, 4));
    EXPECT_EQ(img.m_pBuffer, block);
    EXPECT_EQ(img.m_dwWidth, 2);
    EXPECT_EQ(img.m_dwHeight, 4);
    // The table has to be rebuilt although the block is reused: row 3 now starts after three rows
    // of 8 bytes.
    EXPECT_EQ(img.m_pTable[3], 24);
    EXPECT_EQ(img.getColor(0, 1), tag(2, 0));
    // Old pixel (3, 1) was word 1 x 4 + 3 = 7, and word 7 at width 2 is column 1 of row 3.
    EXPECT_EQ(img.getColor(1, 3), tag(3, 1));
}

TEST(TMTCStorage, ResizeRefusesOverflowingAndNegativeSides) {
    struct Case {
        int32_t x, y;
    };
    // 65536 x 65536 x 4 and 32768 x 32768 x 4 wrap to 0 in 32 bits; the others exceed the
    // 32-bit row offsets or are negative.
    const Case cases[] = {{65536, 65536}, {32768, 32768}, {0x7FFFFFFF, 2}, {2, 0x7FFFFFFF},
                          {30000, 30000}, {-1, 5},        {5, -1},         {-4, -4}};
    for (const Case& c : cases) {
        // Starting from a valid 3 x 3 image shows that a refused size also drops the old picture
        // instead of leaving it in use.
        TMTC img(3, 3);
        EXPECT_FALSE(img.Resize(c.x, c.y)) << c.x << "x" << c.y;
        EXPECT_FALSE(img.isEnable());
        EXPECT_EQ(img.m_dwWidth, 0);
        EXPECT_EQ(img.m_dwHeight, 0);
    }
}

TEST(TMTCStorage, ResizeToZeroIsTrueButEmpty) {
    TMTC img(3, 3);
    // A zero size counts as success, so a true result from Resize does not prove there are pixels;
    // isEnable tells that.
    EXPECT_TRUE(img.Resize(0, 0));
    EXPECT_FALSE(img.isEnable());
    // With no pixel to clamp to, the read gives 0.
    EXPECT_EQ(img.PixelGet(0, 0), 0u);
    img.fillAll(0x12345678);  // nothing to fill, no crash
    EXPECT_FALSE(img.fillBox(0, 0, 1, 1, 0u));
}

TEST(TMTCStorage, CopyConstructorCopiesPixels) {
    TMTC src(3, 2);
    fillTagged(src);
    TMTC copy(src);
    ASSERT_TRUE(copy.isEnable());
    EXPECT_NE(copy.m_pBuffer, src.m_pBuffer);
    // Different blocks with equal contents: 3 x 2 pixels of 4 bytes are 24 bytes.
    EXPECT_EQ(std::memcmp(copy.m_pBuffer, src.m_pBuffer, 24), 0);
}

TEST(TMTCStorage, CopyBufferCopiesNoMoreThanBothHold) {
    TMTC big(4, 4);
    fillTagged(big);
    TMTC small(2, 2);
    small.fillAll(0);
    // The copy runs through the block in memory order and ignores the widths. The four words that
    // fit are the whole first row of the wide image, so its pixel (3, 0) becomes the last pixel,
    // (1, 1), of the small one.
    small.copyBuffer(big);  // 16 bytes, not 64
    EXPECT_EQ(small.getColor(1, 1), tag(3, 0));
    TMTC big2(4, 4);
    big2.fillAll(0x5A5A5A5A);
    big2.copyBuffer(small);
    EXPECT_EQ(big2.getColor(3, 0), tag(3, 0));
    // Pixel (0, 1) is the fifth word, the first one beyond the 16 bytes the small image can
    // supply.
    EXPECT_EQ(big2.getColor(0, 1), 0x5A5A5A5Au);
}

// ---- pixel access ---------------------------------------------------------------------------

TEST(TMTCPixels, PixelGetClampsIntoTheImage) {
    TMTC img(4, 4);
    fillTagged(img);
    struct Case {
        int32_t x, y, cx, cy;
    };
    // Each axis is clamped on its own, so (-5, 99) reads (0, 3). The extreme integers check that
    // clamping involves no arithmetic that could overflow.
    const Case cases[] = {
        {-5, 99, 0, 3}, {10, -1, 3, 0}, {2, 2, 2, 2}, {4, 4, 3, 3}, {INT32_MIN, INT32_MAX, 0, 3},
        {3, 0, 3, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(img.PixelGet(c.x, c.y), tag(c.cx, c.cy)) << c.x << "," << c.y;
}

TEST(TMTCPixels, GreyAndSumsOfTheClampedPixel) {
    TMTC img(2, 1);
    setWord(img, 0, 0, 0xFF00FF00);  // pure green
    setWord(img, 1, 0, 0x80C86432);  // R 200, G 100, B 50
    // Column -3 clamps to the green pixel: 255 x 38469 = 9809595, and >> 16 gives 149. The
    // fraction is dropped, not rounded up to 150.
    EXPECT_EQ(img.PixelGetY(-3, 0), 149);
    // (200 x 19595 + 100 x 38469 + 50 x 7472) >> 16 = 8139500 >> 16 = 124.
    EXPECT_EQ(img.PixelGetY(9, 9), 124);
    // Non-zero starting values show that the pixel is added to the sums rather than stored over
    // them. Column 5 clamps to column 1, so red becomes 1 + 200.
    int32_t r = 1, g = 2, b = 3;
    img.PixelGetAdd(5, 0, r, g, b);
    EXPECT_EQ(r, 201);
    EXPECT_EQ(g, 102);
    EXPECT_EQ(b, 53);
}

TEST(TMTCPixels, SumsOfPlainAndComposedPixels) {
    TMTC img(2, 1);
    setWord(img, 0, 0, 0x80C86400);    // R 200, G 100, B 0, A 128
    setWord(img, 1, 0, 0xFF0A141E);    // R 10, G 20, B 30, opaque
    // The members are in memory order, blue first, while the sums below are listed red first.
    const sBGRA blend{50, 255, 0, 0};  // B 50, G 255, R 0

    struct Case {
        int32_t x, y;
        sdRGBA expect;
    };
    // Starting from (1, 2, 3, 7):
    // A 128: r (0 x 127 + 200 x 128) div 255 = 25600 div 255 = 100;
    //        g (255 x 127 + 100 x 128) div 255 = 45185 div 255 = 177;
    //        b (50 x 127 + 0 x 128) div 255 = 6350 div 255 = 24.
    // A 255: the pixel itself.
    const Case cases[] = {{0, 0, {101, 179, 27, 7}},
                          {-4, 0, {101, 179, 27, 7}},
                          {1, 0, {11, 22, 33, 7}},
                          {9, 9, {11, 22, 33, 7}}};
    for (const Case& c : cases) {
        sdRGBA sum{1, 2, 3, 7};
        img.sumAlphaPixel(c.x, c.y, &blend, sum);
        EXPECT_EQ(sum.r, c.expect.r) << c.x;
        EXPECT_EQ(sum.g, c.expect.g) << c.x;
        EXPECT_EQ(sum.b, c.expect.b) << c.x;
        // Only the three colours are summed; the fourth member keeps the caller's 7 whatever the
        // pixel's alpha.
        EXPECT_EQ(sum.a, 7u);
    }
    // Alpha 0: the blend colour alone.
    setWord(img, 0, 0, 0x00FFFFFF);
    sdRGBA sum{};
    img.sumAlphaPixel(0, 0, &blend, sum);
    EXPECT_EQ(sum.r, 0u);
    EXPECT_EQ(sum.g, 255u);
    EXPECT_EQ(sum.b, 50u);

    sdRGBA plain{1, 1, 1, 9};
    // sumPixel clamps as well, so (5, -5) and (1, 0) both read the second pixel and it is counted
    // twice.
    img.sumPixel(5, -5, plain);
    img.sumPixel(1, 0, plain);
    EXPECT_EQ(plain.r, 1u + 10 + 10);
    EXPECT_EQ(plain.g, 1u + 20 + 20);
    EXPECT_EQ(plain.b, 1u + 30 + 30);
    EXPECT_EQ(plain.a, 9u);
}

TEST(TMTCPixels, SetColorOnlyInside) {
    TMTC img(2, 2);
    img.fillAll(0xFF000000);
    // Halving as in pv11_PixelPut would give 2 x 128 x 127 div 255 = 127 here, so 0x80 shows that
    // setColor blends at full precision.
    EXPECT_TRUE(img.setColor(1, 1, 0x00FFFFFF, 128));
    EXPECT_EQ(img.getColor(1, 1), 0xFF808080u);  // alpha byte kept
    // Writes outside are refused, unlike PixelGet, which clamps; clamping here would paint an edge
    // pixel nobody asked for.
    EXPECT_FALSE(img.setColor(2, 0, 0x00FFFFFF, 255));
    EXPECT_FALSE(img.setColor(-1, 0, 0x00FFFFFF, 255));
    EXPECT_FALSE(img.setColor(0, INT32_MIN, 0x00FFFFFF, 255));
    img.pv11_PixelPut(0, 0, 0x00FFFFFF, 254);  // halves 127 and 0: 2 x 254 x 127 div 255 = 253
    EXPECT_EQ(img.getColor(0, 0), 0xFFFDFDFDu);
    img.pv11_PixelPut(-1, 5, 0x00FFFFFF, 255);  // outside: nothing, no crash
}

// ---- fills ----------------------------------------------------------------------------------

TEST(TMTCFill, FillAllRGBAExchangesBytesZeroAndTwo) {
    struct Case {
        uint32_t in, out;
    };
    // Bytes one and three stay put: in 0x12345678 only 0x34 and 0x78 change places. Input with red
    // in the lowest byte thus ends up in the image's own order, blue lowest.
    const Case cases[] = {{0x000000FF, 0x00FF0000},
                          {0x12345678, 0x12785634},
                          {0xFFFFFFFF, 0xFFFFFFFF},
                          {0x00000000, 0x00000000},
                          {0x80FF0000, 0x800000FF}};
    TMTC img(2, 2);
    for (const Case& c : cases) {
        img.fillAllRGBA(c.in);
        EXPECT_EQ(img.getColor(0, 0), c.out) << std::hex << c.in;
        EXPECT_EQ(img.getColor(1, 1), c.out);
    }
}

TEST(TMTCFill, MaskImageAndAlphaOperations) {
    TMTC img(3, 3);
    img.fillAll(0x11223344);
    // The steps of this test build on each other's pixels, so an operation inserted or moved
    // changes the expected words further down.
    img.setAlphaAll(0xAB);
    EXPECT_EQ(img.getColor(2, 2), 0xAB223344u);

    // (data and mask) or (pixel and not mask) = 0x00005600 or 0xAB220044.
    EXPECT_TRUE(img.maskImage(sBox{1, 1, 5, 5}, 0x0000FF00, 0x12345678));
    EXPECT_EQ(img.getColor(1, 1), 0xAB225644u);
    EXPECT_EQ(img.getColor(2, 2), 0xAB225644u);
    EXPECT_EQ(img.getColor(0, 0), 0xAB223344u);
    EXPECT_EQ(img.getColor(2, 0), 0xAB223344u);
    // The box starts one column past the right edge, so clipping leaves nothing and the result is
    // false; a box of zero width gives the same.
    EXPECT_FALSE(img.maskImage(sBox{3, 0, 2, 2}, 0xFFFFFFFF, 0));
    EXPECT_FALSE(img.maskImage(sBox{0, 0, 0, 3}, 0xFFFFFFFF, 0));

    EXPECT_TRUE(img.setAlphaPart(sBox{0, 0, 1, 1}, 0x01));
    EXPECT_EQ(img.getColor(0, 0), 0x01223344u);
    EXPECT_EQ(img.getColor(1, 0), 0xAB223344u);

    // The top byte 0x99 of the argument is ignored. The two pixels read next hold different
    // alphas, 0x01 and 0xAB, and both survive.
    img.fillImageAll(0x99010203);  // colour set, alpha kept
    EXPECT_EQ(img.getColor(0, 0), 0x01010203u);
    EXPECT_EQ(img.getColor(1, 1), 0xAB010203u);

    img.AlphaClear();
    EXPECT_EQ(img.getColor(1, 1), 0x00010203u);
}

TEST(TMTCFill, FillBoxClipsInPlaceAndFillBoxCDoesNot) {
    TMTC img(4, 4);
    img.fillAll(0);
    // This form writes the clipped box back to the caller: 3 wide from -1 loses one column and
    // becomes 2 wide from 0. A box meant for reuse has to be copied first or passed to fillBoxC.
    sBox box{-1, -1, 3, 3};
    EXPECT_TRUE(img.fillBox(box, 0x11111111));
    EXPECT_EQ(box.x, 0);
    EXPECT_EQ(box.y, 0);
    EXPECT_EQ(box.w, 2);
    EXPECT_EQ(box.h, 2);
    EXPECT_EQ(img.getColor(1, 1), 0x11111111u);
    EXPECT_EQ(img.getColor(2, 1), 0u);

    // Only one pixel of the 9 x 9 box lies in the image. It is filled, yet the box itself keeps
    // its size.
    const sBox keep{3, 3, 9, 9};
    EXPECT_TRUE(img.fillBoxC(keep, 0x22222222));
    EXPECT_EQ(keep.w, 9);
    EXPECT_EQ(img.getColor(3, 3), 0x22222222u);
    EXPECT_EQ(img.getColor(2, 3), 0u);

    sBox outside{4, 0, 2, 2};
    EXPECT_FALSE(img.fillBox(outside, 0x33333333));

    // The blending form: white at 128 over black gives 128, alpha byte kept.
    img.fillAll(0xFF000000);
    EXPECT_TRUE(img.fillBox(1, 1, 2, 1, 0x00FFFFFF, 128));
    EXPECT_EQ(img.getColor(1, 1), 0xFF808080u);
    EXPECT_EQ(img.getColor(2, 1), 0xFF808080u);
    EXPECT_EQ(img.getColor(3, 1), 0xFF000000u);
    // The pv11 fill halves the colours before blending, so white at 254 gives 253 (0xFD) where the
    // exact product would give 254.
    EXPECT_TRUE(img.pv11_BltFill(0, 0, 1, 1, 0x00FFFFFF, 254));
    EXPECT_EQ(img.getColor(0, 0), 0xFFFDFDFDu);
}

// ---- copies ---------------------------------------------------------------------------------

TEST(TMTCCopy, CopyAreaClipsAtTheEdges) {
    // Source 3 x 3 tagged, destination 4 x 4 of zeros.  Each case lists the destination pixels
    // that receive which source pixel; every other pixel must stay 0.
    struct Pair {
        int32_t dx, dy, sx, sy;
    };
    struct Case {
        sPos dpos;
        sBox sbox;
        bool result;
        std::vector<Pair> copied;
    };
    // Cutting the left or top of one box must move the start of the other by the same amount, or
    // the pixels land shifted. In the last case position plus width exceeds 32 bits and has to be
    // refused, not wrapped round to a place inside.
    const Case cases[] = {
        // Off the left edge: source columns 1..2 land in columns 0..1, rows 2..3 get rows 0..1.
        {{-1, 2}, {0, 0, 3, 3}, true, {{0, 2, 1, 0}, {1, 2, 2, 0}, {0, 3, 1, 1}, {1, 3, 2, 1}}},
        // Only the bottom-right corner remains.
        {{3, 3}, {0, 0, 3, 3}, true, {{3, 3, 0, 0}}},
        // A source box starting left of the source: columns 0..1 go to columns 2..3.
        {{0, 0},
         {-2, 0, 4, 4},
         true,
         {{2, 0, 0, 0}, {3, 0, 1, 0}, {2, 1, 0, 1}, {3, 1, 1, 1}, {2, 2, 0, 2}, {3, 2, 1, 2}}},
        // A source box reaching past the source: one pixel.
        {{0, 0}, {2, 2, 5, 5}, true, {{0, 0, 2, 2}}},
        {{4, 0}, {0, 0, 3, 3}, false, {}},
        {{0, -3}, {0, 0, 3, 3}, false, {}},
        {{0, 0}, {3, 0, 1, 1}, false, {}},
        {{0, 0}, {0, 0, 0, 3}, false, {}},
        {{INT32_MAX, 0}, {0, 0, INT32_MAX, 3}, false, {}},
    };
    TMTC src(3, 3);
    fillTagged(src);
    for (const Case& c : cases) {
        // A fresh destination for each case keeps pixels copied by one case from hiding an error
        // in the next.
        TMTC dst(4, 4);
        dst.fillAll(0);
        EXPECT_EQ(dst.copyArea(src, c.dpos, c.sbox), c.result);
        std::vector<uint32_t> expect(16, 0);
        // Tags are never 0, so an expected 0 can only mean a pixel that was left untouched.
        for (const Pair& p : c.copied) expect[size_t(p.dy * 4 + p.dx)] = tag(p.sx, p.sy);
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 4; ++x)
                EXPECT_EQ(dst.getColor(x, y), expect[size_t(y * 4 + x)])
                    << "dpos " << c.dpos.X << "," << c.dpos.Y << " at " << x << "," << y;
    }
}

TEST(TMTCCopy, CopyWholeImageAndUnclippedForms) {
    TMTC src(2, 2);
    fillTagged(src);
    TMTC dst(3, 3);
    dst.fillAll(0);
    EXPECT_TRUE(dst.copyArea(1, 1, src));
    EXPECT_EQ(dst.getColor(2, 2), tag(1, 1));
    EXPECT_EQ(dst.getColor(0, 0), 0u);

    dst.fillAll(0);
    // Without a destination position the pixels keep their source coordinates. The boxes given to
    // the NC forms here fit both images.
    dst.copyAreaNC(src, sBox{1, 0, 1, 2});
    EXPECT_EQ(dst.getColor(1, 0), tag(1, 0));
    EXPECT_EQ(dst.getColor(1, 1), tag(1, 1));
    EXPECT_EQ(dst.getColor(0, 0), 0u);
    dst.copyAreaNC(src, sPos{2, 2}, sBox{0, 1, 1, 1});
    EXPECT_EQ(dst.getColor(2, 2), tag(0, 1));
}

TEST(TMTCCopy, CopiesFollowEachImagesRowOrder) {
    BottomUpImage up(3, 2);
    fillTagged(up);
    EXPECT_FALSE(up.isTopDown());
    // Row 0 of the bottom-up kind lies at the end of its block.
    EXPECT_EQ(up.seek(0, 0), up.m_pBuffer + 12);

    TMTC dst(3, 2);
    dst.fillAll(0);
    // The two images hold their rows in opposite memory order, so copying the block straight
    // through would turn the picture upside down.
    EXPECT_TRUE(dst.copyArea(0, 0, up));
    EXPECT_EQ(dst.getColor(2, 0), tag(2, 0));
    EXPECT_EQ(dst.getColor(1, 1), tag(1, 1));

    BottomUpImage back(3, 2);
    back.fillAll(0xFF000000);
    EXPECT_TRUE(dst.bltEx(back, 0, 0, 255));
    EXPECT_EQ(back.getColor(0, 1), tag(0, 1));
    // Refilled so that the second blit cannot pass on pixels left by the first.
    back.fillAll(0xFF000000);
    EXPECT_TRUE(dst.bltPartEx2(back, 0, 0, 3, 2, 0, 0, 255, pixelPutCopy));
    EXPECT_EQ(back.getColor(2, 1), tag(2, 1));
    EXPECT_EQ(back.getColor(2, 0), tag(2, 0));
}

TEST(TMTCCopy, ChannelCopies) {
    TChannel ch(3, 1);
    *ch.seek(0, 0) = 0;
    *ch.seek(1, 0) = 1;
    *ch.seek(2, 0) = 200;
    TMTC img(3, 1);
    img.fillAll(0x12345678);
    // Channel value 0 becomes the word 0, transparent black, while other values become an opaque
    // grey: 200 gives 0xFFC8C8C8.
    EXPECT_TRUE(img.copyArea(ch, sPos{0, 0}, sBox{0, 0, 3, 1}));
    EXPECT_EQ(img.getColor(0, 0), 0u);
    EXPECT_EQ(img.getColor(1, 0), 0xFF010101u);
    EXPECT_EQ(img.getColor(2, 0), 0xFFC8C8C8u);

    // The channel as the alpha of a flat colour, placed one column left: channel columns 1..2
    // land in columns 0..1.  White at v over black is (255 x v x 32897) >> 23: 1 for v = 1
    // (8388735 >> 23), 200 for v = 200.
    img.fillAll(0xFF000000);
    EXPECT_TRUE(img.copyArea(ch, sPos{-1, 0}, sBox{0, 0, 3, 1}, 0x00FFFFFF, pixelPutBlend));
    EXPECT_EQ(img.getColor(0, 0), 0xFF010101u);
    EXPECT_EQ(img.getColor(1, 0), 0xFFC8C8C8u);
    EXPECT_EQ(img.getColor(2, 0), 0xFF000000u);
    EXPECT_FALSE(img.copyArea(ch, sPos{3, 0}, sBox{0, 0, 3, 1}, 0x00FFFFFF, pixelPutBlend));
}

TEST(TMTCCopy, GreyChannel) {
    TMTC img(4, 1);
    setWord(img, 0, 0, 0xFFFFFFFF);
    setWord(img, 1, 0, 0x0000FF00);
    setWord(img, 2, 0, 0x00FF0000);
    setWord(img, 3, 0, 0x000000FF);
    TChannel ch(4, 1);
    // The weights add up to 65536, so white stays 255. The single colours are truncated separately
    // to 149, 76 and 29, which add up to only 254. The alpha byte plays no part: three of these
    // pixels have alpha 0.
    EXPECT_TRUE(img.toGrayChannel(ch));
    EXPECT_EQ(ch.getColor(0, 0), 255);
    EXPECT_EQ(ch.getColor(1, 0), 149);
    EXPECT_EQ(ch.getColor(2, 0), 76);
    EXPECT_EQ(ch.getColor(3, 0), 29);

    TChannel small(2, 1);
    small.PixelFill(7);
    // Source columns 2 and 3 aim at columns 1 and 2, but the channel ends at column 1, so only the
    // red pixel arrives. The 7 in column 0 shows the rest was not touched.
    EXPECT_TRUE(img.toGrayChannelPart(small, sPos{1, 0}, sBox{2, 0, 2, 1}));
    EXPECT_EQ(small.getColor(0, 0), 7);
    EXPECT_EQ(small.getColor(1, 0), 76);
    EXPECT_FALSE(img.toGrayChannelPart(small, sPos{2, 0}, sBox{0, 0, 4, 1}));
}

// ---- blits ----------------------------------------------------------------------------------

TEST(TMTCBlit, AlphaRulesOfTheBlits) {
    TMTC src(2, 1);
    setWord(src, 0, 0, 0x40FFFFFF);
    setWord(src, 1, 0, 0x7F000000);
    TMTC dst(2, 1);

    // Alpha 255 copies exactly, alpha bytes too.
    dst.fillAll(0xFF000000);
    EXPECT_TRUE(src.pv11_Blt(dst, 0, 0, 255));
    EXPECT_EQ(dst.getColor(0, 0), 0x40FFFFFFu);
    EXPECT_EQ(dst.getColor(1, 0), 0x7F000000u);

    // Alpha 0: nothing.
    dst.fillAll(0xFF000000);
    // False here means that nothing was drawn, the same result as for a blit clipped away
    // entirely.
    EXPECT_FALSE(src.pv11_Blt(dst, 0, 0, 0));
    EXPECT_FALSE(src.bltEx(dst, 0, 0, 0));
    EXPECT_EQ(dst.getColor(0, 0), 0xFF000000u);

    // Other alphas put the colour, keeping the destination's alpha byte.
    EXPECT_TRUE(src.pv11_BltPart(dst, 0, 0, 1, 1, 0, 0, 254));
    EXPECT_EQ(dst.getColor(0, 0), 0xFFFDFDFDu);
    dst.fillAll(0xFF000000);
    // Placed at column 1, only the first source pixel fits. White at 128 over black gives 0x80,
    // and the pixel's own alpha of 0x40 has no influence.
    EXPECT_TRUE(src.bltEx(dst, sPos{1, 0}, sBox{0, 0, 2, 1}, 128));
    EXPECT_EQ(dst.getColor(0, 0), 0xFF000000u);
    EXPECT_EQ(dst.getColor(1, 0), 0xFF808080u);

    // Add, multiply and subtract at 255.
    TMTC grey(1, 1);
    setWord(grey, 0, 0, 0x00C88080);  // R 200, G 128, B 128
    TMTC t(1, 1);
    setWord(t, 0, 0, 0x11646464);  // 100 each
    // The three operations saturate or scale each colour and keep the destination's alpha, 0x11,
    // even at 255, where the plain blit copies alpha too.
    EXPECT_TRUE(grey.BltAdd(t, 0, 0, 255));
    EXPECT_EQ(t.getColor(0, 0), 0x11FFE4E4u);  // 300 -> 255, 228, 228
    setWord(t, 0, 0, 0x11FFFFFF);
    EXPECT_TRUE(grey.BltMul(t, 0, 0, 255));
    EXPECT_EQ(t.getColor(0, 0), 0x11C88080u);
    setWord(t, 0, 0, 0x11646464);
    // The source is taken from the destination: 100 - 200 and 100 - 128 both stop at 0 instead of
    // wrapping.
    EXPECT_TRUE(grey.BltSub(t, 0, 0, 255));
    EXPECT_EQ(t.getColor(0, 0), 0x11000000u);
    EXPECT_FALSE(grey.BltAdd(t, 1, 0, 255));
}

namespace {
// The counters live at file scope because the line function has no argument through which a test
// could pass its own. Each counted blit needs g_lineCalls set to 0 first.
int32_t g_lineCalls = 0;
int32_t g_lineWidth = 0;
// Stands in for a blending line function and just copies. The width arrives in pixels, hence the
// factor 4.
void countLine(psBGRA dst, const sBGRA* src, int32_t w, uint32_t) {
    ++g_lineCalls;
    g_lineWidth = w;
    std::memcpy(dst, src, 4 * size_t(w));
}
}  // namespace

TEST(TMTCBlit, LineBlitOncePerClippedRow) {
    TMTC src(3, 3);
    fillTagged(src);
    TMTC dst(4, 4);
    dst.fillAll(0);
    g_lineCalls = 0;
    // At (2, 2) only 2 x 2 of the 3 x 3 pixels fit, so the function must run twice with width 2.
    // The alpha 9 merely has to be non-zero.
    EXPECT_TRUE(src.bltPartEx(dst, 0, 0, 3, 3, 2, 2, 9, countLine));
    EXPECT_EQ(g_lineCalls, 2);
    EXPECT_EQ(g_lineWidth, 2);
    EXPECT_EQ(dst.getColor(3, 3), tag(1, 1));
    g_lineCalls = 0;
    // Alpha 0 ends the blit before the line function is called at all, even one that ignores
    // alpha.
    EXPECT_FALSE(src.bltPartEx(dst, 0, 0, 3, 3, 0, 0, 0, countLine));
    EXPECT_EQ(g_lineCalls, 0);
}

TEST(TMTCBlit, BltWithKeySkipsTheKeyColourWhateverItsAlpha) {
    TMTC src(4, 1);
    setWord(src, 0, 0, 0x0000FF00);
    setWord(src, 1, 0, 0x7F00FF00);
    setWord(src, 2, 0, 0xFF00FF01);
    setWord(src, 3, 0, 0xFF0000FF);
    TMTC dst(4, 1);
    dst.fillAll(0x22333333);
    // Only the low 24 bits are compared, so both greens are skipped although their alphas differ
    // from the key's. One step of blue, 0x00FF01, is enough to be drawn. Drawn pixels keep the
    // destination's alpha 0x22 even at 255.
    EXPECT_TRUE(dst.bltWithKey(src, sPos{0, 0}, 0xFF00FF00, 255));
    EXPECT_EQ(dst.getColor(0, 0), 0x22333333u);
    EXPECT_EQ(dst.getColor(1, 0), 0x22333333u);
    EXPECT_EQ(dst.getColor(2, 0), 0x2200FF01u);
    EXPECT_EQ(dst.getColor(3, 0), 0x220000FFu);
    EXPECT_FALSE(dst.bltWithKey(src, 4, 0, 0, 255));
}

TEST(TMTCBlit, Convert32to24FlattensOntoTheBackground) {
    TMTC img(3, 1);
    setWord(img, 0, 0, 0x80000000);  // black at 128
    setWord(img, 1, 0, 0x00F08030);  // alpha 0
    setWord(img, 2, 0, 0xFF123456);  // opaque: unchanged
    img.convert32to24(0x00FFFFFF);
    // 255 + (0 - 255) x 128 div 255 = 127.
    EXPECT_EQ(img.getColor(0, 0), 0xFF7F7F7Fu);
    EXPECT_EQ(img.getColor(1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(img.getColor(2, 0), 0xFF123456u);

    TMTC two(1, 1);
    // R 0x10 G 0x80 B 0xF0 at A 100 over R 0x20 G 0x40 B 0x60:
    // R 32 + (16 - 32) x 100 div 255 = 32 - 6 = 26; G 64 + 64 x 100 div 255 = 64 + 25 = 89;
    // B 96 + 144 x 100 div 255 = 96 + 56 = 152.
    setWord(two, 0, 0, 0x641080F0);
    two.convert32to24(0x00204060);
    EXPECT_EQ(two.getColor(0, 0), 0xFF1A5998u);
}

// ---- window-system bitmaps and device contexts ----------------------------------------------

TEST(TMTCPlatform, CreateFromABitmapMakesItOpaque) {
    // Starting at 24 bits makes the constructor switch the bitmap's depth, a lasting change to the
    // caller's object that the last check records.
    platform::MemoryBitmap bmp(3, 2, 24);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x) bmp.setPixel(x, y, 0x00102030u + uint32_t(x + 3 * y));
    TMTC img(bmp);
    ASSERT_TRUE(img.isEnable());
    EXPECT_EQ(img.m_dwWidth, 3);
    EXPECT_EQ(img.m_dwHeight, 2);
    EXPECT_EQ(img.getColor(0, 0), 0xFF102030u);
    EXPECT_EQ(img.getColor(2, 1), 0xFF102035u);
    EXPECT_EQ(bmp.bitsPerPixel(), 32);  // switched, and it stays so
}

TEST(TMTCPlatform, CopyAreaFromABitmapClips) {
    platform::MemoryBitmap bmp(2, 2, 32);
    bmp.setPixel(0, 0, 0x01010101);
    bmp.setPixel(1, 0, 0x02020202);
    bmp.setPixel(0, 1, 0x03030303);
    bmp.setPixel(1, 1, 0x04040404);
    TMTC img(2, 2);
    img.fillAll(0);
    // One column right and one row up leaves a single pixel: source (0, 1) lands at (1, 0). Unlike
    // construction from a bitmap, this copy does not force alpha to 0xFF.
    EXPECT_TRUE(img.copyArea(bmp, sPos{1, -1}, sBox{0, 0, 2, 2}));
    EXPECT_EQ(img.getColor(1, 0), 0x03030303u);  // scan lines copied unchanged, alpha too
    EXPECT_EQ(img.getColor(0, 0), 0u);
    EXPECT_EQ(img.getColor(1, 1), 0u);
    EXPECT_FALSE(img.copyArea(bmp, sPos{2, 0}, sBox{0, 0, 2, 2}));
}

TEST(TMTCPlatform, BltDIBDrawsRightSideUpForBothRowOrders) {
    TMTC img(2, 3);
    fillTagged(img);
    platform::MemoryDeviceContext dc(5, 5, 0x11111111);
    // The result is the number of rows drawn. Drawing at (1, 1) in a larger context leaves a
    // border that shows any spill.
    EXPECT_EQ(img.bltDIB(dc, 1, 1), 3);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 2; ++x) EXPECT_EQ(dc.pixel(1 + x, 1 + y), tag(x, y));
    EXPECT_EQ(dc.pixel(0, 0), 0x11111111u);
    EXPECT_EQ(dc.pixel(3, 1), 0x11111111u);

    // A second row order catches a blit that assumes top-down memory, which would draw this image
    // upside down.
    BottomUpImage up(2, 3);
    fillTagged(up);
    platform::MemoryDeviceContext dc2(2, 3);
    EXPECT_EQ(up.bltDIB(dc2, 0, 0), 3);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 2; ++x) EXPECT_EQ(dc2.pixel(x, y), tag(x, y));

    TMTC empty;
    EXPECT_EQ(empty.bltDIB(dc2, 0, 0), 0);
    // The count is still 1 from the bottom-up image, so the empty image returned 0 without
    // reaching the device context.
    EXPECT_EQ(dc2.drawCalls(), 1);
}
