/*
 * Exercises the device-independent bitmap core: pixel addressing through a row table, clipping,
 * bitmap info headers and the refusal of bad sizes. Core32 supplies the overrides the tests need,
 * and its Resize fills the buffer and the row table that seek later reads. The channel type stands
 * in where just an image's dimensions matter. Most checks walk a table of inputs and expected
 * results, and failures inside the loops usually print the case. The header test at the end of
 * that group also round-trips the bytes through a writer and a reader.
 */
#include "foundation/dibcore.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "base/bmpinfo.h"
#include "base/bytebuffer.h"
#include "foundation/channel.h"

namespace {

// A minimal top-down 32-bit kind, enough to exercise the core without the real image classes.
class Core32 : public CDibCore {
  public:
    using CDibCore::Resize;
    // The size is checked before the width, height or storage are set, so a refused size leaves
    // nothing half built. Because freeMembers runs first, a refusal does not keep the earlier
    // image either.
    bool Resize(int32_t x, int32_t y) override {
        freeMembers();
        uint64_t bytes = 0;
        if (!imageBytesFor(x, y, 4, bytes)) return false;
        m_dwWidth = x;
        m_dwHeight = y;
        // A zero-byte image succeeds without a buffer or table, so success here does not imply
        // that isEnable is true.
        if (bytes == 0) return true;
        if (!allocBuffer(bytes) || !allocTable(y)) return false;
        // Each entry is the byte offset of a row, formed in 64 bits before narrowing. For 3 x 2
        // pixels the table is {0, 12}, which makes the image top-down.
        for (int32_t i = 0; i < y; ++i) m_pTable[i] = static_cast<int32_t>(int64_t(4) * x * i);
        return true;
    }
    uint32_t getImageDataBytes() const override { return uint32_t(m_dwWidth * m_dwHeight * 4); }
    uint32_t getPixelBytes() const override { return 4; }
    int32_t getSkipLineSize() const override { return m_dwWidth; }
    uint8_t* seek(int32_t x, int32_t y) const override { return getPixelAddr32(FTCDS(), x, y); }
};

TEST(DibCoreTest, PixelAddressesFollowTheRowTable) {
    uint8_t block[16] = {};
    int32_t table[2] = {8, 0};  // row 0 in the second half: bottom-up
    TCDataStruct ds{4, 2, block, table};
    EXPECT_EQ(getPixelAddr8(ds, 3, 1), block + 3);
    // Row 0 starts at byte 8, so x = 1 lands on 9 with one byte per pixel and on 12 with four.
    EXPECT_EQ(getPixelAddr8(ds, 1, 0), block + 9);
    EXPECT_EQ(getPixelAddr32(ds, 1, 0), block + 12);
    EXPECT_EQ(getPixelAddr32(ds, 0, 1), block + 0);
}

TEST(DibCoreTest, EmptyCoreAndViews) {
    Core32 img;
    EXPECT_FALSE(img.isEnable());
    EXPECT_FALSE(isValidImage(&img));
    EXPECT_FALSE(isValidImage(nullptr));
    EXPECT_EQ(img.m_pBuffer, nullptr);
    EXPECT_EQ(img.m_pTable, nullptr);

    sSize sz{3, 2};
    // This pointer overload would be hidden by Core32's own Resize without the using-declaration
    // in the class.
    ASSERT_TRUE(img.Resize(&sz));
    EXPECT_TRUE(isValidImage(&img));
    EXPECT_TRUE(img.isTopDown());
    EXPECT_EQ(img.FPSZ().x, 3);
    EXPECT_EQ(img.FPSZ().y, 2);
    TCDataStruct ds = img.FTCDS();
    EXPECT_EQ(ds.m_dwWidth, 3);
    EXPECT_EQ(ds.m_dwHeight, 2);
    EXPECT_EQ(ds.m_pBuffer, img.m_pBuffer);
    EXPECT_EQ(ds.m_pTable, img.m_pTable);
    // Row 1 starts at 3 x 4 = 12 bytes, and x = 2 adds 2 x 4 = 8.
    EXPECT_EQ(img.seek(2, 1), img.m_pBuffer + 12 + 8);

    // Filled with 9s so that a field getBox failed to write would show.
    sBox box{9, 9, 9, 9};
    EXPECT_TRUE(img.getBox(box));
    EXPECT_EQ(box.x, 0);
    EXPECT_EQ(box.y, 0);
    EXPECT_EQ(box.w, 3);
    EXPECT_EQ(box.h, 2);

    img.freeImage();
    EXPECT_FALSE(img.isEnable());
    EXPECT_EQ(img.m_dwWidth, 0);
    EXPECT_EQ(img.m_dwHeight, 0);
    // The box still holds 3 x 2 from the earlier call, so the zero width below proves that a
    // failed getBox also resets it.
    EXPECT_FALSE(img.getBox(box));
    EXPECT_EQ(box.w, 0);
    EXPECT_FALSE(img.Resize(nullptr));
}

TEST(DibCoreTest, SeekInsideClampsBothAxes) {
    Core32 img;
    ASSERT_TRUE(img.Resize(3, 2));
    struct Case {
        int32_t x, y, ex, ey;
    };
    // Columns are x, y and the pixel they should clamp to, within 0..2 and 0..1. For example (5,
    // 0) becomes (2, 0), and (-9, 9) becomes (0, 1).
    const Case cases[] = {{-1, -1, 0, 0}, {5, 0, 2, 0}, {1, 7, 1, 1}, {2, 1, 2, 1}, {-9, 9, 0, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(img.seekInside(c.x, c.y), img.seek(c.ex, c.ey)) << c.x << "," << c.y;
    }
}

TEST(DibCoreTest, ClippingBoxesAndRects) {
    TChannel ch(4, 3);
    struct Case {
        sBox in;
        bool ok;
        sBox out;
    };
    // The channel covers x 0..3 and y 0..2. A box at -1 with width 3 ends before 2, so it keeps
    // width 2. A box starting at x = 4 or y = 3 has no pixel left, and a zero width fails even
    // inside the image.
    const Case cases[] = {
        {{-1, -1, 3, 3}, true, {0, 0, 2, 2}},
        {{2, 1, 5, 5}, true, {2, 1, 2, 2}},
        {{0, 0, 4, 3}, true, {0, 0, 4, 3}},
        {{4, 0, 1, 1}, false, {}},
        {{0, 3, 1, 1}, false, {}},
        {{1, 1, 0, 1}, false, {}},
    };
    for (const Case& c : cases) {
        sBox b = c.in;
        EXPECT_EQ(ch.clipping(b), c.ok) << c.in.x << "," << c.in.y;
        if (c.ok) {
            EXPECT_EQ(b.x, c.out.x);
            EXPECT_EQ(b.y, c.out.y);
            EXPECT_EQ(b.w, c.out.w);
            EXPECT_EQ(b.h, c.out.h);
        }
    }
    // The rectangle's right and bottom edges are exclusive, so y1 = 10 is cut to the height 3 and
    // not to 2.
    sRect r{-5, 1, 2, 10};
    EXPECT_TRUE(ch.clipping(r));
    EXPECT_EQ(r.x0, 0);
    EXPECT_EQ(r.y0, 1);
    EXPECT_EQ(r.x1, 2);
    EXPECT_EQ(r.y1, 3);
    sRect none{4, 0, 6, 2};
    EXPECT_FALSE(ch.clipping(none));
}

// One copy of a source box to a position in the destination. When ok is false the expected
// position and box are not compared.
struct BltCase {
    const char* name;
    sSize dst, src;
    sPos dpos;
    sBox box;
    bool ok;
    sPos edpos;
    sBox ebox;
};

TEST(DibCoreTest, ClipBltArea) {
    // Cutting the left or top on one side must shift the other side equally. In "dest left" dpos.X
    // = -3 loses three columns, so box.x becomes 3 and the width 2. In "both sides" the source cut
    // leaves 4 columns starting at 0 and moves dpos from -1 to 0, then the 3-wide destination
    // trims the width to 3.
    const BltCase cases[] = {
        {"inside", {10, 10}, {10, 10}, {1, 2}, {3, 4, 2, 2}, true, {1, 2}, {3, 4, 2, 2}},
        {"source left", {10, 10}, {10, 10}, {0, 0}, {-2, 0, 4, 4}, true, {2, 0}, {0, 0, 2, 4}},
        {"source right", {10, 10}, {10, 10}, {0, 0}, {8, 0, 4, 4}, true, {0, 0}, {8, 0, 2, 4}},
        {"dest left", {10, 10}, {10, 10}, {-3, 0}, {0, 0, 5, 5}, true, {0, 0}, {3, 0, 2, 5}},
        {"dest corner", {10, 10}, {10, 10}, {8, 8}, {0, 0, 5, 5}, true, {8, 8}, {0, 0, 2, 2}},
        {"source top", {10, 10}, {10, 10}, {0, 0}, {0, -1, 2, 3}, true, {0, 1}, {0, 0, 2, 2}},
        {"both sides", {3, 3}, {4, 4}, {-1, -1}, {-1, -1, 6, 6}, true, {0, 0}, {0, 0, 3, 3}},
        {"source past right", {10, 10}, {10, 10}, {0, 0}, {10, 0, 1, 1}, false, {}, {}},
        {"source before left", {10, 10}, {10, 10}, {0, 0}, {-4, 0, 4, 1}, false, {}, {}},
        {"dest past right", {10, 10}, {10, 10}, {10, 0}, {0, 0, 2, 2}, false, {}, {}},
        {"dest before left", {10, 10}, {10, 10}, {-5, 0}, {0, 0, 5, 5}, false, {}, {}},
        {"dest past bottom", {10, 10}, {10, 10}, {0, 10}, {0, 0, 2, 2}, false, {}, {}},
        {"zero width", {10, 10}, {10, 10}, {0, 0}, {0, 0, 0, 4}, false, {}, {}},
        {"zero height", {10, 10}, {10, 10}, {0, 0}, {0, 0, 4, 0}, false, {}, {}},
        // Sums that would wrap 32 bits.
        {"wrap dpos", {10, 10}, {10, 10}, {INT_MAX - 5, 0}, {-10, 0, INT_MAX, 1}, false, {}, {}},
        {"wrap box", {10, 10}, {10, 10}, {0, 0}, {5, 0, INT_MAX, 1}, true, {0, 0}, {5, 0, 5, 1}},
        {"huge negative", {10, 10}, {10, 10}, {0, 0}, {INT_MIN, 0, INT_MAX, 1}, false, {}, {}},
    };
    for (const BltCase& c : cases) {
        sPos dpos = c.dpos;
        sBox box = c.box;
        // Stops at the first wrong verdict, since the clipped values below mean something only
        // when the verdict is right.
        ASSERT_EQ(clipBltArea(c.dst, c.src, dpos, box), c.ok) << c.name;
        if (!c.ok) continue;
        EXPECT_EQ(dpos.X, c.edpos.X) << c.name;
        EXPECT_EQ(dpos.Y, c.edpos.Y) << c.name;
        EXPECT_EQ(box.x, c.ebox.x) << c.name;
        EXPECT_EQ(box.y, c.ebox.y) << c.name;
        EXPECT_EQ(box.w, c.ebox.w) << c.name;
        EXPECT_EQ(box.h, c.ebox.h) << c.name;
    }
}

TEST(DibCoreTest, InfoHeadersForAFiveByTwoImage) {
    Core32 img;
    // Five pixels make both the 8-bit row (5 bytes) and the 24-bit row (15 bytes) need padding to
    // a multiple of four.
    ASSERT_TRUE(img.Resize(5, 2));
    struct Case {
        int kind;  // 8, 24, 32
        int32_t rowLen;
        uint32_t sizeImage;
        uint32_t clrUsed;
    };
    // Rows: 8 bit (5 + 3) and not 3 = 8; 24 bit (15 + 3) and not 3 = 16; 32 bit 20.
    const Case cases[] = {{8, 8, 16, 256}, {24, 16, 32, 0}, {32, 20, 40, 0}};
    for (const Case& c : cases) {
        sBitmapInfoHeader h;
        // A leftover value that the setup calls have to clear to 0.
        h.biClrImportant = 77;
        // The same 32-bit core builds all three headers, so the row length must follow the
        // requested depth and not the core's own pixel size.
        int32_t row = c.kind == 8    ? img.setupInfoHeader8(h, 256, 72)
                      : c.kind == 24 ? img.setupInfoHeader24(h, 72)
                                     : img.setupInfoHeader32(h, 72);
        EXPECT_EQ(row, c.rowLen) << c.kind;
        EXPECT_EQ(h.biSize, 40u);
        EXPECT_EQ(h.biWidth, 5);
        // The height is stored as positive although this core's rows are top-down.
        EXPECT_EQ(h.biHeight, 2);
        EXPECT_EQ(h.biPlanes, 1);
        EXPECT_EQ(h.biBitCount, c.kind);
        EXPECT_EQ(h.biCompression, 0u);
        EXPECT_EQ(h.biSizeImage, c.sizeImage) << c.kind;
        EXPECT_EQ(h.biXPelsPerMeter, 2834);
        EXPECT_EQ(h.biYPelsPerMeter, 2834);
        EXPECT_EQ(h.biClrUsed, c.clrUsed);
        EXPECT_EQ(h.biClrImportant, 0u);
    }
}

TEST(DibCoreTest, PixelsPerMetreTruncate) {
    TChannel ch(1, 1);
    struct Case {
        int32_t dpi, ppm;
    };
    // dpi x 100 / 2.54: 2834.6, 3779.5, 13779.5, 0, 39.37.
    const Case cases[] = {{72, 2834}, {96, 3779}, {350, 13779}, {0, 0}, {1, 39}};
    for (const Case& c : cases) {
        sBitmapInfoHeader h;
        ch.setupInfoHeader8(h, 256, c.dpi);
        EXPECT_EQ(h.biXPelsPerMeter, c.ppm) << c.dpi;
        ch.setupInfoHeader24(h, c.dpi);
        EXPECT_EQ(h.biYPelsPerMeter, c.ppm) << c.dpi;
        ch.setupInfoHeader32(h, c.dpi);
        EXPECT_EQ(h.biXPelsPerMeter, c.ppm) << c.dpi;
    }
}

TEST(DibCoreTest, InfoHeaderWritesFortyLittleEndianBytes) {
    sBitmapInfoHeader h;
    h.biSize = 40;
    // Four different bytes reveal a wrong byte order, and the negative height checks that the sign
    // survives as FE FF FF FF.
    h.biWidth = 0x01020304;
    h.biHeight = -2;
    h.biPlanes = 1;
    h.biBitCount = 8;
    h.biCompression = 0;
    h.biSizeImage = 0x10;
    h.biXPelsPerMeter = 2834;
    h.biYPelsPerMeter = 3779;
    h.biClrUsed = 256;
    h.biClrImportant = 0;
    ByteWriter w;
    h.writeTo(w);
    // 2834 is 0x0B12 and 3779 is 0x0EC3, so their low bytes 0x12 and 0xC3 come first.
    const uint8_t expect[40] = {40,   0,    0, 0, 4, 3, 2,    1, 0xFE, 0xFF, 0xFF, 0xFF, 1, 0,
                                8,    0,    0, 0, 0, 0, 0x10, 0, 0,    0,    0x12, 0x0B, 0, 0,
                                0xC3, 0x0E, 0, 0, 0, 1, 0,    0, 0,    0,    0,    0};
    ASSERT_EQ(w.size(), 40u);
    EXPECT_EQ(std::memcmp(w.data().data(), expect, 40), 0);

    ByteReader r(w.data().data(), w.size());
    sBitmapInfoHeader back;
    ASSERT_TRUE(back.readFrom(r));
    EXPECT_EQ(back.biWidth, h.biWidth);
    EXPECT_EQ(back.biHeight, -2);
    EXPECT_EQ(back.biYPelsPerMeter, 3779);
    EXPECT_EQ(back.biClrUsed, 256u);
    EXPECT_EQ(r.remaining(), 0u);

    // One byte short of a header: the read must fail without having changed the width.
    ByteReader shortR(w.data().data(), 39);
    sBitmapInfoHeader untouched;
    untouched.biWidth = 7;
    EXPECT_FALSE(untouched.readFrom(shortR));
    EXPECT_EQ(untouched.biWidth, 7);
}

TEST(DibCoreTest, RefusesImpossibleSizesBeforeAllocating) {
    Core32 img;
    EXPECT_FALSE(img.Resize(-1, 4));
    EXPECT_FALSE(img.Resize(40000, 40000));  // 6.4e9 bytes
    // Four bytes for each of (2^31 - 1)^2 pixels come to just under 2^64, far beyond a signed
    // 64-bit count.
    EXPECT_FALSE(img.Resize(INT_MAX, INT_MAX));
    EXPECT_FALSE(img.isEnable());
    EXPECT_TRUE(img.Resize(0, 0));
    EXPECT_FALSE(img.isEnable());
}

}  // namespace
