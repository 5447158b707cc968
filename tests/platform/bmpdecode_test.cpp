/*
 * Checks the BMP decoder by feeding it files built in memory. A BmpSpec describes a file, makeBmp
 * turns it into bytes, and bmpGetImageFromMemory fills a DecodedImage, whose pixels are read back
 * top row first and compared as 0xAARRGGBB words. Refused input is judged by its error code and by
 * the image being left empty. The later tests cover truncated files, the offset of the pixel data
 * and loading from disk. The tests share no state, but some decode more than once into one image,
 * so a result must not depend on what the image held before.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/filesystem.h"
#include "platform/imagedecode.h"
#include "tests/base/bmpfixture.h"
#include "tests/platform/decodedpixels.h"

// The cases name only the fields that matter to them.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using bmpfix::BmpSpec;
using bmpfix::makeBmp;
using decodefix::pixelAt;
using decodefix::pixels;
using DecodeCase = decodefix::DecodeCase<BmpSpec>;

}  // namespace

TEST(BmpDecode, PixelKindsDecodeExactly) {
    // Stored bytes run blue, green, red, so 1, 2, 3 becomes 0xFF030201. With a width of 2 at 24
    // bits a row is 6 bytes and 2 of padding. Palette pixels are packed from the high bits down:
    // 0x12, 0x10 gives the 4-bit indices 1, 2, 1, and 0xA0, 0x40 gives the 1-bit indices 1, 0, 1,
    // 0, 0, 0, 0, 0, 0, 1. In plain 32-bit pixels the fourth byte counts as alpha only if some
    // pixel has it nonzero, which is why the same first pixel is transparent in one row and opaque
    // in the next.
    const DecodeCase cases[] = {
        // 24 bits, bottom-up: the first file row is the bottom image row; rows padded to 4.
        {"24 bottom-up",
         {.width = 2,
          .height = 2,
          .bitCount = 24,
          .data = {1, 2, 3, 4, 5, 6, 0, 0, 11, 12, 13, 14, 15, 16, 0, 0}},
         {0xFF0D0C0B, 0xFF100F0E, 0xFF030201, 0xFF060504}},
        {"24 top-down",
         {.width = 1, .height = -2, .bitCount = 24, .data = {1, 2, 3, 0, 11, 12, 13, 0}},
         {0xFF030201, 0xFF0D0C0B}},
        {"32 with alpha",
         {.width = 2, .height = 1, .bitCount = 32, .data = {1, 2, 3, 0, 5, 6, 7, 128}},
         {0x00030201, 0x80070605}},
        {"32 alpha all zero is opaque",
         {.width = 2, .height = 1, .bitCount = 32, .data = {1, 2, 3, 0, 5, 6, 7, 0}},
         {0xFF030201, 0xFF070605}},
        // Index 2 lies beyond the two-entry palette: black.
        {"8 palette",
         {.width = 3,
          .height = 1,
          .bitCount = 8,
          .clrUsed = 2,
          .palette = {0x102030, 0xA0B0C0},
          .data = {1, 0, 2, 0}},
         {0xFFA0B0C0, 0xFF102030, 0xFF000000}},
        {"4 palette",
         {.width = 3,
          .height = 1,
          .bitCount = 4,
          .clrUsed = 3,
          .palette = {0x000000, 0xFFFFFF, 0x123456},
          .data = {0x12, 0x10, 0, 0}},
         {0xFFFFFFFF, 0xFF123456, 0xFFFFFFFF}},
        {"1 palette",
         {.width = 10,
          .height = 1,
          .bitCount = 1,
          .palette = {0x000000, 0xFFFFFF},
          .data = {0xA0, 0x40, 0, 0}},
         {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000,
          0xFF000000, 0xFF000000, 0xFFFFFFFF}},
        // 5-5-5: a component c of 5 bits becomes (c x 255 + 15) / 31: 1 -> 8, 15 -> 123.
        {"16 plain 555",
         {.width = 3,
          .height = 1,
          .bitCount = 16,
          .data = {0xFF, 0x7F, 0x21, 0x04, 0xEF, 0x3D, 0, 0}},
         {0xFFFFFFFF, 0xFF080808, 0xFF7B7B7B}},
        // 5-6-5 bit fields: green 32 of 63 -> (32 x 255 + 31) / 63 = 130; red 31 -> 255.
        {"16 bitfields 565",
         {.width = 1,
          .height = 1,
          .bitCount = 16,
          .compression = 3,
          .masks = {0xF800, 0x07E0, 0x001F},
          .data = {0x00, 0xFC, 0, 0}},
         {0xFFFF8200}},
        // Masks inside a 124-byte header, alpha included.
        {"32 bitfields with alpha (v5)",
         {.headerSize = 124,
          .width = 1,
          .height = 1,
          .bitCount = 32,
          .compression = 3,
          .masks = {0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF},
          .data = {0x40, 0x30, 0x20, 0x10}},
         {0x40302010}},
        {"32 bitfields without alpha mask",
         {.width = 1,
          .height = 1,
          .bitCount = 32,
          .compression = 3,
          .masks = {0x00FF0000, 0x0000FF00, 0x000000FF},
          .data = {0x10, 0x20, 0x30, 0x00}},
         {0xFF302010}},
        // The core header has 3-byte palette entries and 16-bit sides.
        {"core header 8 bit",
         {.headerSize = 12,
          .width = 2,
          .height = 1,
          .bitCount = 8,
          .palette = {0x010203, 0x040506},
          .data = {1, 0, 0, 0}},
         {0xFF040506, 0xFF010203}},
        // RLE8, bottom row first: a run of 3 x index 1, end of line; 3 absolute pixels
        // (1, 0, 1) padded to a word, then end of bitmap.  Pixels never reached keep index 0.
        {"rle8",
         {.width = 4,
          .height = 2,
          .bitCount = 8,
          .compression = 1,
          .palette = {0x000000, 0xFF0000},
          .data = {3, 1, 0, 0, 0, 3, 1, 0, 1, 0, 0, 1}},
         {0xFFFF0000, 0xFF000000, 0xFFFF0000, 0xFF000000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000,
          0xFF000000}},
        // RLE4: a run of 3 alternating 1, 2; a delta of (1, 0); a run of 1 x index 1; EOB.
        {"rle4",
         {.width = 5,
          .height = 1,
          .bitCount = 4,
          .compression = 2,
          .palette = {0x000000, 0x0000FF, 0x00FF00},
          .data = {3, 0x12, 0, 2, 1, 0, 1, 0x10, 0, 1}},
         {0xFF0000FF, 0xFF00FF00, 0xFF0000FF, 0xFF000000, 0xFF0000FF}},
        // A run past the right edge is clipped, not wrapped.
        {"rle8 clipped run",
         {.width = 2,
          .height = 1,
          .bitCount = 8,
          .compression = 1,
          .palette = {0x000000, 0xFFFFFF},
          .data = {9, 1, 0, 1}},
         {0xFFFFFFFF, 0xFFFFFFFF}},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> file = makeBmp(c.spec);
        platform::DecodedImage img;
        // A fatal check, as the comparisons below mean nothing without an image. It ends the whole
        // test, so rows after a refused one are not run.
        ASSERT_EQ(platform::bmpGetImageFromMemory(file.data(), file.size(), img), GDLLERR_NOTHING);
        // The result has one form whatever the source was: a 40-byte header and 32 bits a pixel,
        // even for the rows with a 12-byte or 124-byte header or a palette.
        EXPECT_EQ(img.info.biSize, 40u);
        EXPECT_EQ(img.info.biBitCount, 32);
        EXPECT_EQ(img.info.biWidth, c.spec.width);
        // A negative source height marks a top-down file. The result has a positive height and its
        // rows stored bottom first, so the -2 of the top-down row comes back as 2.
        EXPECT_EQ(img.info.biHeight, c.spec.height < 0 ? -c.spec.height : c.spec.height);
        // Four bytes a pixel need no row padding: the 3 x 1 rows give exactly 12 bytes.
        EXPECT_EQ(img.bits.size(), size_t(img.info.biWidth) * size_t(img.info.biHeight) * 4);
        // pixels() turns the bottom-first block over, so the wanted values read in viewing order
        // for both row directions.
        EXPECT_EQ(pixels(img), c.want);
    }
}

TEST(BmpDecode, ResolutionIsCopied) {
    BmpSpec s{.width = 1, .height = 1, .ppm = 2834, .data = {0, 0, 0, 0}};
    const auto file = makeBmp(s);
    platform::DecodedImage img;
    ASSERT_EQ(platform::bmpGetImageFromMemory(file.data(), file.size(), img), GDLLERR_NOTHING);
    EXPECT_EQ(img.info.biXPelsPerMeter, 2834);
    EXPECT_EQ(img.info.biYPelsPerMeter, 2834);
    s.ppm = -7;  // a negative resolution means none
    const auto neg = makeBmp(s);
    // Decodes into the image that still holds 2834, so the 0 below also shows that the old value
    // is overwritten.
    ASSERT_EQ(platform::bmpGetImageFromMemory(neg.data(), neg.size(), img), GDLLERR_NOTHING);
    EXPECT_EQ(img.info.biXPelsPerMeter, 0);
}

TEST(BmpDecode, HostileHeadersGiveCodes) {
    // Sides may reach 10000: 10001 is out of range, while 10000 x 10000 passes that check and
    // fails only for lack of data; decoded, it would need 400,000,000 bytes. INT32_MIN is there
    // because its negation does not fit in 32 bits. The mask 0x0F0F has its bits in two separate
    // runs, and the absolute RLE run announces 8 pixels with only 2 bytes left.
    struct Case {
        const char* name;
        BmpSpec spec;
        GDllErr want;
    } cases[] = {
        {"zero width", {.width = 0, .height = 1, .data = {0, 0, 0, 0}}, GDLLERR_RANGE},
        {"zero height", {.width = 1, .height = 0, .data = {0, 0, 0, 0}}, GDLLERR_RANGE},
        {"too wide", {.width = 10001, .height = 1}, GDLLERR_RANGE},
        {"too tall top-down", {.width = 1, .height = -10001}, GDLLERR_RANGE},
        {"lowest height", {.width = 1, .height = INT32_MIN}, GDLLERR_RANGE},
        {"negative width", {.width = -4, .height = 1}, GDLLERR_RANGE},
        // The largest sides, with no pixel data behind them: refused before allocating.
        {"largest sides, no data", {.width = 10000, .height = 10000}, GDLLERR_NO_DATA},
        {"odd bit count",
         {.width = 1, .height = 1, .bitCount = 7, .data = {0, 0, 0, 0}},
         GDLLERR_NO_SUPPORT},
        {"embedded jpeg",
         {.width = 1, .height = 1, .compression = 4, .data = {0, 0, 0, 0}},
         GDLLERR_COMPRESS},
        {"rle8 on 24 bits",
         {.width = 1, .height = 1, .compression = 1, .data = {0, 1}},
         GDLLERR_FAILED},
        {"rle top-down",
         {.width = 1,
          .height = -1,
          .bitCount = 8,
          .compression = 1,
          .palette = {0},
          .data = {0, 1}},
         GDLLERR_FAILED},
        {"rle without end",
         {.width = 2, .height = 2, .bitCount = 8, .compression = 1, .palette = {0}, .data = {2, 0}},
         GDLLERR_NO_DATA},
        // Run-length data that claims the largest sides in a few bytes and ends before its
        // end of bitmap: walked, and refused before the block is allocated.
        {"rle8 of the largest sides without end",
         {.width = 10000,
          .height = 10000,
          .bitCount = 8,
          .compression = 1,
          .palette = {0, 0xFFFFFF},
          .data = {255, 1, 0, 0, 0, 3, 1, 0, 1, 0, 255, 1}},
         GDLLERR_NO_DATA},
        {"rle4 of the largest sides without end",
         {.width = 10000,
          .height = 10000,
          .bitCount = 4,
          .compression = 2,
          .palette = {0, 0xFFFFFF},
          .data = {255, 0x10, 0, 2, 200, 9, 0, 0}},
         GDLLERR_NO_DATA},
        {"rle absolute past the end",
         {.width = 8,
          .height = 1,
          .bitCount = 8,
          .compression = 1,
          .palette = {0},
          .data = {0, 8, 1, 2}},
         GDLLERR_NO_DATA},
        {"split mask",
         {.width = 1,
          .height = 1,
          .bitCount = 16,
          .compression = 3,
          .masks = {0x0F0F, 0xF0, 0},
          .data = {0, 0, 0, 0}},
         GDLLERR_FAILED},
        {"unknown header size", {.headerSize = 20, .width = 1, .height = 1}, GDLLERR_NO_SUPPORT},
        {"short data",
         {.width = 2, .height = 2, .data = {1, 2, 3, 4, 5, 6, 0, 0, 1}},
         GDLLERR_NO_DATA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = makeBmp(c.spec);
        platform::DecodedImage img;
        EXPECT_EQ(platform::bmpGetImageFromMemory(file.data(), file.size(), img), c.want);
        // A refusal must also leave nothing usable behind: no pixel block and a width of 0.
        EXPECT_TRUE(img.bits.empty());
        EXPECT_EQ(img.info.biWidth, 0);
    }
}

TEST(BmpDecode, EveryTruncationFailsCleanly) {
    const auto file = makeBmp({.width = 3,
                               .height = 2,
                               .bitCount = 8,
                               .clrUsed = 4,
                               .palette = {1, 2, 3, 4},
                               .data = {0, 1, 2, 0, 3, 2, 1, 0}});
    // Stops at size - 2. Each row is 3 index bytes and 1 of padding, so any such cut loses at
    // least the last pixel, whereas a cut of one byte loses only padding and is tested after the
    // loop.
    for (size_t n = 0; n + 1 < file.size(); ++n) {
        platform::DecodedImage img;
        const GDllErr e = platform::bmpGetImageFromMemory(file.data(), n, img);
        EXPECT_NE(e, GDLLERR_NOTHING) << n;
        EXPECT_TRUE(img.bits.empty());
    }
    // The last row may lack its padding.
    platform::DecodedImage img;
    EXPECT_EQ(platform::bmpGetImageFromMemory(file.data(), file.size() - 1, img), GDLLERR_NOTHING);
}

TEST(BmpDecode, DataOffsetIsHonoured) {
    // A gap between the headers and the pixels, as some writers leave.
    auto file = makeBmp({.width = 1, .height = 1, .gap = 6, .data = {10, 20, 30, 0}});
    platform::DecodedImage img;
    ASSERT_EQ(platform::bmpGetImageFromMemory(file.data(), file.size(), img), GDLLERR_NOTHING);
    // The bytes 10, 20, 30 are 0x0A, 0x14, 0x1E. Reading right after the headers would pick up the
    // gap instead.
    EXPECT_EQ(pixelAt(img, 0, 0), 0xFF1E140Au);
    // An offset past the end of the file.
    file[12] = 0x10;
    // The offset is little-endian in bytes 10 to 13, so 0x10 in byte 12 adds 0x100000, far beyond
    // this small file.
    EXPECT_EQ(platform::bmpGetImageFromMemory(file.data(), file.size(), img), GDLLERR_NO_DATA);
}

TEST(BmpDecode, FromFileAndErrors) {
    // mkdtemp writes the unique name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/pvbmpXXXXXX";
    const std::string dir = ::mkdtemp(tmpl);
    const std::string path = dir + "/a.bmp";
    ASSERT_TRUE(
        platform::writeFileAtomic(path, makeBmp({.width = 1, .height = 1, .data = {7, 8, 9, 0}})));
    platform::DecodedImage img;
    ASSERT_EQ(platform::bmpGetImage(path, img), GDLLERR_NOTHING);
    EXPECT_EQ(pixelAt(img, 0, 0), 0xFF090807u);
    // The image still holds the pixel decoded above; a file that cannot be opened must empty it as
    // well.
    EXPECT_EQ(platform::bmpGetImage(dir + "/missing.bmp", img), GDLLERR_FILE_OPEN);
    EXPECT_TRUE(img.bits.empty());
    const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G'};
    // Four bytes are too few for a header, yet the code is NO_SUPPORT: a wrong signature is
    // reported ahead of missing data. No bytes at all is NO_DATA.
    EXPECT_EQ(platform::bmpGetImageFromMemory(png.data(), png.size(), img), GDLLERR_NO_SUPPORT);
    EXPECT_EQ(platform::bmpGetImageFromMemory(nullptr, 0, img), GDLLERR_NO_DATA);
    ::unlink(path.c_str());
    ::rmdir(dir.c_str());
}
