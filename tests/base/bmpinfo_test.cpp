/*
 * Checks how BMP headers are read from bytes, how the file header is written and how long a padded
 * pixel row is. Most cases build a file in memory with makeBmp, put a ByteReader over it and read
 * into a fresh BmpHeaders, then compare the returned status, the stored fields and often the
 * reader's position. Damaged input is made by cutting a finished file or overwriting single bytes,
 * so the offsets used here depend on the layout makeBmp writes: 14 bytes of file header, then the
 * information header, which starts with its own size.
 */
#include "base/bmpinfo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/base/bmpfixture.h"

// The cases name only the fields that matter to them.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

using bmpfix::BmpSpec;
using bmpfix::makeBmp;

// The bytes within a field differ, so a wrong byte order or a swapped field shows up: 0x01020304
// has to come out as 4, 3, 2, 1.
TEST(BmpHeaders, FileHeaderIsWrittenFieldByField) {
    sBitmapFileHeader h;
    h.bfType = sBitmapFileHeader::kMagic;
    h.bfSize = 0x01020304;
    h.bfReserved1 = 0x0506;
    h.bfReserved2 = 0x0708;
    h.bfOffBits = 54;
    ByteWriter w;
    h.writeTo(w);
    const std::vector<uint8_t> want = {'B', 'M', 4, 3, 2, 1, 6, 5, 8, 7, 54, 0, 0, 0};
    EXPECT_EQ(w.data(), want);
    EXPECT_EQ(w.size(), sBitmapFileHeader::kBytes);
}

TEST(BmpHeaders, EveryKindOfInformationHeaderIsRead) {
    struct Case {
        const char* name;
        BmpSpec spec;
        size_t end;  // where the reader stands afterwards: 14 + the header's size
        int maskCount;
        std::vector<uint32_t> masks;
    };
    const std::vector<uint32_t> four = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    // In the 52 case makeBmp still writes all four masks, 40 + 16 = 56 bytes, so the fourth lands
    // just past the header that the size field announces. The reader has to stop at 14 + 52 = 66
    // and leave masks[3] at 0.
    const Case cases[] = {
        {"40", {.width = 7, .height = 5, .bitCount = 32, .compression = 0}, 54, 0, {0, 0, 0, 0}},
        // Masks after a 40-byte header are not part of it.
        {"40 with masks after it",
         {.width = 7, .height = 5, .bitCount = 32, .compression = 3, .masks = {1, 2, 3}},
         54,
         0,
         {0, 0, 0, 0}},
        {"52",
         {.headerSize = 52, .width = 7, .height = 5, .masks = four},
         66,
         3,
         {four[0], four[1], four[2], 0}},
        {"56", {.headerSize = 56, .width = 7, .height = 5, .masks = four}, 70, 4, four},
        {"108", {.headerSize = 108, .width = 7, .height = 5, .masks = four}, 122, 4, four},
        {"124", {.headerSize = 124, .width = 7, .height = 5, .masks = four}, 138, 4, four},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BmpSpec s = c.spec;
        s.ppm = 3779;
        // No palette is written to match this count; the read must still succeed and report the
        // number as stored.
        s.clrUsed = 9;
        // These four bytes make biSizeImage 4 and put the data offset at f.size() - 4 for every
        // header kind, even where loose masks sit between header and pixels.
        s.data = {1, 2, 3, 4};
        const std::vector<uint8_t> f = makeBmp(s);
        ByteReader r(f.data(), f.size());
        BmpHeaders h;
        ASSERT_EQ(readBmpHeaders(r, 10000, h), BmpHeaderStatus::Ok);
        EXPECT_EQ(r.pos(), c.end);
        EXPECT_EQ(h.file.bfType, 0x4D42);
        EXPECT_EQ(h.file.bfSize, f.size());
        EXPECT_EQ(h.file.bfOffBits, f.size() - 4);
        EXPECT_EQ(h.info.biSize, s.headerSize);
        EXPECT_EQ(h.info.biWidth, 7);
        EXPECT_EQ(h.info.biHeight, 5);
        EXPECT_EQ(h.info.biPlanes, 1);
        EXPECT_EQ(h.info.biBitCount, s.bitCount);
        EXPECT_EQ(h.info.biCompression, s.compression);
        EXPECT_EQ(h.info.biSizeImage, 4u);
        EXPECT_EQ(h.info.biXPelsPerMeter, 3779);
        EXPECT_EQ(h.info.biYPelsPerMeter, 3779);
        EXPECT_EQ(h.info.biClrUsed, 9u);
        EXPECT_EQ(h.maskCount, c.maskCount);
        // All four slots are compared, not just the first maskCount, so slots without a mask in
        // the header must hold 0.
        EXPECT_EQ(std::vector<uint32_t>(h.masks, h.masks + 4), c.masks);
        EXPECT_FALSE(h.isCore());
    }
}

TEST(BmpHeaders, CoreHeaderIsHeldWidened) {
    const std::vector<uint8_t> f =
        makeBmp({.headerSize = 12, .width = 3, .height = 2, .bitCount = 8, .palette = {1, 2}});
    ByteReader r(f.data(), f.size());
    BmpHeaders h;
    ASSERT_EQ(readBmpHeaders(r, 10000, h), BmpHeaderStatus::Ok);
    // 14 + 12 = 26: the reader stops in front of the palette, whose two entries take three bytes
    // each in this kind of file.
    EXPECT_EQ(r.pos(), 26u);
    EXPECT_TRUE(h.isCore());
    EXPECT_EQ(h.info.biSize, 12u);
    EXPECT_EQ(h.width(), 3);
    EXPECT_EQ(h.height(), 2);
    EXPECT_FALSE(h.topDown());
    EXPECT_EQ(h.info.biPlanes, 1);
    EXPECT_EQ(h.info.biBitCount, 8);
    EXPECT_EQ(h.info.biCompression, 0u);
    EXPECT_EQ(h.info.biXPelsPerMeter, 0);
    EXPECT_EQ(h.maskCount, 0);

    // The sides are unsigned: 0xFFFF is 65535, not -1, and past any limit.
    std::vector<uint8_t> wide = f;
    // Bytes 18 and 19 are the width, low byte first, after the 14-byte file header and the 4-byte
    // size field. The limit passed below is 65535 too, so the width sits exactly on it and must be
    // accepted.
    wide[18] = 0xFF;
    wide[19] = 0xFF;
    ByteReader rw(wide.data(), wide.size());
    BmpHeaders hw;
    EXPECT_EQ(readBmpHeaders(rw, 65535, hw), BmpHeaderStatus::Ok);
    EXPECT_EQ(hw.width(), 65535);
}

// The limit is inclusive and applies to the height without its sign: -10000 passes at 10000,
// -10001 does not. A negative width is refused, since only the height uses its sign, to mark rows
// stored top down.
TEST(BmpHeaders, SidesAreCheckedIn64Bits) {
    struct Case {
        int32_t width, height;
        int64_t maxSide;
        BmpHeaderStatus want;
    };
    const Case cases[] = {
        {1, 1, 10000, BmpHeaderStatus::Ok},
        {10000, 10000, 10000, BmpHeaderStatus::Ok},
        {10000, -10000, 10000, BmpHeaderStatus::Ok},
        {0, 1, 10000, BmpHeaderStatus::BadSides},
        {1, 0, 10000, BmpHeaderStatus::BadSides},
        {-4, 1, 10000, BmpHeaderStatus::BadSides},
        {10001, 1, 10000, BmpHeaderStatus::BadSides},
        {1, 10001, 10000, BmpHeaderStatus::BadSides},
        {1, -10001, 10000, BmpHeaderStatus::BadSides},
        // -INT32_MIN does not fit 32 bits; in 64 it is 2^31, past the limit.
        {1, INT32_MIN, 10000, BmpHeaderStatus::BadSides},
        {INT32_MAX, 1, INT32_MAX, BmpHeaderStatus::Ok},
        {6, 5, 5, BmpHeaderStatus::BadSides},
        {5, -5, 5, BmpHeaderStatus::Ok},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> f = makeBmp({.width = c.width, .height = c.height});
        ByteReader r(f.data(), f.size());
        BmpHeaders h;
        EXPECT_EQ(readBmpHeaders(r, c.maxSide, h), c.want)
            << c.width << " x " << c.height << " within " << c.maxSide;
        // These also run after BadSides, so the sides must be stored before they are judged.
        EXPECT_EQ(h.width(), c.width);
        // Widening comes before the negation: INT32_MIN then gives 2147483648, while negating it
        // as a 32-bit int would overflow.
        EXPECT_EQ(h.height(), c.height < 0 ? -int64_t(c.height) : int64_t(c.height));
        EXPECT_EQ(h.topDown(), c.height < 0);
    }
}

TEST(BmpHeaders, FailuresKeepWhatWasReadBeforeThem) {
    // Without pixel data these files are headers only, 54 and 122 bytes long. The nonzero ppm
    // shows whether the fields behind the size were stored.
    const std::vector<uint8_t> f40 = makeBmp({.width = 2, .height = 2, .ppm = 2834});
    const std::vector<uint8_t> f108 = makeBmp({.headerSize = 108, .width = 2, .ppm = 2834});
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        BmpHeaderStatus want;
        uint32_t biSize;  // what info holds afterwards
        int32_t ppm;
    };
    // n must not exceed f.size(), as the iterator range is not checked.
    const auto cut = [](const std::vector<uint8_t>& f, size_t n) {
        return std::vector<uint8_t>(f.begin(), f.begin() + long(n));
    };
    std::vector<uint8_t> notBmp = f40;
    notBmp[1] = 'A';
    std::vector<uint8_t> size20 = f40;
    // Byte 14 is the low byte of the header size and the other three are 0, so the size becomes
    // 20.
    size20[14] = 20;
    // In the cut at 53 the horizontal resolution, bytes 38 to 41, is still present, yet ppm is
    // expected to be 0: the fields after the size are taken together or not at all. The cut at 60
    // falls inside the second mask, bytes 58 to 61.
    const Case cases[] = {
        {"empty", {}, BmpHeaderStatus::Short, 0, 0},
        {"one byte", {'B'}, BmpHeaderStatus::Short, 0, 0},
        // The magic is judged as soon as its two bytes are there.
        {"not BM, cut short", cut(notBmp, 5), BmpHeaderStatus::NotBmp, 0, 0},
        {"not BM", notBmp, BmpHeaderStatus::NotBmp, 0, 0},
        {"cut in the file header", cut(f40, 13), BmpHeaderStatus::Short, 0, 0},
        {"cut in the size field", cut(f40, 17), BmpHeaderStatus::Short, 0, 0},
        {"cut after the size field", cut(f40, 18), BmpHeaderStatus::Short, 40, 0},
        {"cut in the fields", cut(f40, 53), BmpHeaderStatus::Short, 40, 0},
        {"unknown size", size20, BmpHeaderStatus::UnknownKind, 20, 0},
        // A longer kind: its 40 bytes are read before the masks and the rest are missed.
        {"108 cut after 40 bytes", cut(f108, 54), BmpHeaderStatus::Short, 108, 2834},
        {"108 cut in the masks", cut(f108, 60), BmpHeaderStatus::Short, 108, 2834},
        {"108 cut one byte short", cut(f108, 121), BmpHeaderStatus::Short, 108, 2834},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ByteReader r(c.file.data(), c.file.size());
        BmpHeaders h;
        EXPECT_EQ(readBmpHeaders(r, 10000, h), c.want);
        EXPECT_EQ(h.info.biSize, c.biSize);
        EXPECT_EQ(h.info.biXPelsPerMeter, c.ppm);
    }
    // Headers that end exactly where the bytes end are whole.
    for (const auto* f : {&f40, &f108}) {
        const std::vector<uint8_t> headers = cut(*f, f == &f40 ? 54 : 122);
        ByteReader r(headers.data(), headers.size());
        BmpHeaders h;
        EXPECT_EQ(readBmpHeaders(r, 10000, h), BmpHeaderStatus::Ok);
        EXPECT_EQ(r.remaining(), 0u);
    }
}

// Worked example: 5 pixels of 24 bits are 120 bits, which round up to four 32-bit units, or 16
// bytes. The last case gives 8589934588, so neither the bit count nor the result may be computed
// in 32 bits.
TEST(BmpHeaders, RowBytesArePaddedToFour) {
    struct Case {
        int64_t width;
        uint16_t bits;
        uint64_t want;
    };
    // ceil(width x bits / 32) x 4.
    const Case cases[] = {
        {1, 1, 4},          {32, 1, 4},         {33, 1, 8},
        {3, 4, 4},          {9, 4, 8},          {3, 8, 4},
        {5, 8, 8},          {3, 16, 8},         {1, 24, 4},
        {3, 24, 12},        {5, 24, 16},        {2, 32, 8},
        {10000, 24, 30000}, {10000, 32, 40000}, {INT32_MAX, 32, 4 * uint64_t(INT32_MAX)}};
    for (const Case& c : cases)
        EXPECT_EQ(bmpRowBytes(c.width, c.bits), c.want) << c.width << " x " << c.bits;
}
