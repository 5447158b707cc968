/*
 * Checks writing and reading of BMP files through TMTC, byte by byte and pixel by pixel. The
 * writing tests fill an image with words that encode each pixel's position, save it or build it in
 * memory, and look the bytes up at fixed header offsets. The reading tests describe a small file
 * as a BmpSpec, turn it into bytes with makeBmp, often damage those bytes at one offset, and pass
 * them to the loadBitmap forms for paths, memory, readers and streams. Saving puts the bottom row
 * first while loading keeps file order, so a save and load turns the picture upside down.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/bmpinfo.h"
#include "base/bytebuffer.h"
#include "foundation/channel.h"
#include "foundation/fixedmemstream.h"
#include "foundation/tmtc.h"
#include "platform/filestream.h"
#include "platform/filesystem.h"
#include "tests/base/bmpfixture.h"

// The files name only the fields that matter to them.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

// The word reads 0xAARRGGBB with y in the red byte, x in the green byte, blue 1 and alpha 0xA0:
// tag(1, 2) is 0xA0020101. A swapped row, column or colour byte therefore shows up as a wrong
// value. x and y must stay below 256, or they spill into the neighbouring byte.
uint32_t tag(int32_t x, int32_t y) {
    return 0xA0000001u | (uint32_t(y) << 16) | (uint32_t(x) << 8);
}

// Copies the four bytes as they lie in memory, so on a little-endian machine the pixel's bytes are
// B, G, R, A. The position must lie inside the image, as nothing is checked here.
void setWord(TMTC& img, int32_t x, int32_t y, uint32_t w) {
    std::memcpy(img.seek(x, y), &w, 4);
}

// Gives each pixel its own word, so a test can work out the expected value from tag() alone and
// needs no second copy of the image.
void fillTagged(TMTC& img) {
    for (int32_t y = 0; y < img.m_dwHeight; ++y)
        for (int32_t x = 0; x < img.m_dwWidth; ++x) setWord(img, x, y, tag(x, y));
}

// Reads a little-endian header field or pixel. The caller must have made sure that four bytes
// start at this index, which is why the tests assert the size first.
uint32_t u32At(const std::vector<uint8_t>& b, size_t at) {
    return loadLE32(&b[at]);
}

using bmpfix::BmpSpec;
using bmpfix::makeBmp;

// The colour masks of bit-field files: the usual R, G, B order, and R and B swapped.  The
// reader takes only the first, the plain byte order it reads the pixels in.
const std::vector<uint32_t> kMasks = {0x00FF0000, 0x0000FF00, 0x000000FF};
const std::vector<uint32_t> kSwappedMasks = {0x000000FF, 0x0000FF00, 0x00FF0000};

// 2 x 2, 24-bit, bottom-up: file row 0 = (1,2,3)(4,5,6) + 2 pad, row 1 = (7,8,9)(10,11,12).
BmpSpec base24() {
    // With the 54 header bytes this makes a file of 70 bytes. A row is 2 x 3 = 6 bytes and is
    // padded to 8, so the rows take 16. The 2834 pixels per metre read back as 72 dpi.
    return {.width = 2,
            .height = 2,
            .bitCount = 24,
            .ppm = 2834,
            .data = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0}};
}

// 3 x 1, 8-bit with a palette of two entries; index 5 lies past the palette.
BmpSpec base8() {
    // The palette entries are 0x00RRGGBB words. They take 8 bytes after the headers, so the pixels
    // start at 54 + 8 = 62, and the row of 3 indices gets one pad byte.
    return {.width = 3,
            .height = 1,
            .bitCount = 8,
            .clrUsed = 2,
            .ppm = 2834,
            .palette = {0x00102030, 0x00A0B0C0},
            .data = {1, 0, 5, 0}};
}

// 1 x 2, 32-bit with bit fields.
BmpSpec base32Fields() {
    // Compression 3 means bit fields: three mask words follow the 40-byte info header, so the
    // pixels start at 66. The colour count must be 3 as well, since the reader refuses such a file
    // when that field is 0.
    return {.width = 1,
            .height = 2,
            .bitCount = 32,
            .compression = 3,
            .clrUsed = 3,
            .ppm = 2834,
            .masks = kMasks,
            .data = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}};
}

// The pixels of base24 with bit fields.
BmpSpec base24Fields() {
    // Starting from base24 keeps the pixel bytes the same, so both specs must load to the same
    // image. Only the headers differ, and the pixels move from offset 54 to 66.
    BmpSpec s = base24();
    s.compression = 3;
    s.clrUsed = 3;
    s.masks = kMasks;
    return s;
}

// Gives each test a new directory of its own and removes it with its contents afterwards, so tests
// can reuse file names such as r.bmp and one of them can count the files left behind.
class TMTCBmpFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp overwrites the X characters with the name it chose, so this has to be a writable
        // array and not a pointer to a literal.
        char tmpl[] = "/tmp/tmtc_bmp_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    std::string path(const std::string& name) const { return m_dir + "/" + name; }
    // Returns a value, so it can't use ASSERT_EQ, which needs a void function. A file that can't
    // be read fails the test through EXPECT_EQ, and the test then runs on. The last argument sets
    // a limit of 1 MiB.
    std::vector<uint8_t> readAll(const std::string& p) const {
        std::vector<uint8_t> b;
        EXPECT_EQ(platform::readWholeFile(p, b, 1 << 20), platform::ReadFileResult::Ok);
        return b;
    }

    std::string m_dir;
};

}  // namespace

// ---- writing --------------------------------------------------------------------------------

TEST_F(TMTCBmpFiles, OneByOne32BitFileByteForByte) {
    TMTC img(1, 1);
    setWord(img, 0, 0, 0x80112233);
    ASSERT_TRUE(img.saveBitmap32(path("a.bmp"), 72));
    // Comparing the whole file also pins the fields that are zero. The length is 14 + 40 + 4 = 58,
    // and 2834 is 0x0B12, stored low byte first as 0x12, 0x0B.
    const std::vector<uint8_t> expect = {
        'B',  'M',  58,   0,   0,    0,    0, 0, 0, 0, 54, 0, 0, 0,  // file header
        40,   0,    0,    0,                                         // biSize
        1,    0,    0,    0,   1,    0,    0, 0,                     // width, height
        1,    0,    32,   0,                                         // planes, bit count
        0,    0,    0,    0,                                         // BI_RGB
        4,    0,    0,    0,                      // size of the pixels: 1 x 4 x 1
        0x12, 0x0B, 0,    0,   0x12, 0x0B, 0, 0,  // 72 dpi: trunc(7200 / 2.54) = 2834
        0,    0,    0,    0,   0,    0,    0, 0,  // colours used, important
        0x33, 0x22, 0x11, 0x80};                  // B, G, R, A
    EXPECT_EQ(readAll(path("a.bmp")), expect);
}

TEST_F(TMTCBmpFiles, OneByOne24BitFileHasOneZeroPadByte) {
    TMTC img(1, 1);
    setWord(img, 0, 0, 0x80112233);
    ASSERT_TRUE(img.saveBitmap(path("a.bmp"), 96));
    const std::vector<uint8_t> b = readAll(path("a.bmp"));
    ASSERT_EQ(b.size(), 58u);  // 14 + 40 + (3 x 1 + 3) and not 3
    // The offsets looked up here are 2 for the file size, 10 for the start of the pixels, 28 for
    // the bit count, 34 for the size of the pixels, and 38 and 42 for the two resolutions.
    EXPECT_EQ(u32At(b, 2), 58u);
    EXPECT_EQ(u32At(b, 10), 54u);
    EXPECT_EQ(b[28], 24);
    EXPECT_EQ(u32At(b, 34), 4u);
    EXPECT_EQ(u32At(b, 38), 3779u);  // trunc(9600 / 2.54)
    EXPECT_EQ(u32At(b, 42), 3779u);
    // Blue comes first, then green and red. The alpha 0x80 has no place in a 24-bit pixel, and the
    // byte after red is row padding that must be 0.
    EXPECT_EQ(b[54], 0x33);
    EXPECT_EQ(b[55], 0x22);
    EXPECT_EQ(b[56], 0x11);
    EXPECT_EQ(b[57], 0);
}

TEST_F(TMTCBmpFiles, RowsArePaddedWithZerosAndWrittenBottomFirst) {
    struct Case {
        int32_t w, h;
        size_t rowLen;
    };
    // rowLen = (3w + 3) and not 3.
    const Case cases[] = {{5, 3, 16}, {2, 2, 8}, {3, 1, 12}, {4, 2, 12}, {7, 1, 24}};
    // The widths cover each possible padding: width 4 needs none (12 bytes), 5 needs one (15 to
    // 16), 2 needs two (6 to 8), and 3 and 7 need three (9 to 12, 21 to 24).
    for (const Case& c : cases) {
        TMTC img(c.w, c.h);
        fillTagged(img);
        std::vector<uint8_t> b;
        ASSERT_TRUE(img.makeBitmapFile24(0, b));
        ASSERT_EQ(b.size(), 54 + c.rowLen * size_t(c.h)) << c.w << "x" << c.h;
        EXPECT_EQ(u32At(b, 2), b.size());
        EXPECT_EQ(u32At(b, 34), c.rowLen * size_t(c.h));
        for (int32_t r = 0; r < c.h; ++r) {
            const size_t row = 54 + size_t(r) * c.rowLen;
            // File row r is image row h - 1 - r.
            for (int32_t x = 0; x < c.w; ++x) {
                // For 5 x 3, file row 0 must hold image row 2, so its first pixel is tag(0, 2) =
                // 0xA0020001, written as 01 00 02.
                const uint32_t t = tag(x, c.h - 1 - r);
                EXPECT_EQ(b[row + 3 * size_t(x)], uint8_t(t));
                EXPECT_EQ(b[row + 3 * size_t(x) + 1], uint8_t(t >> 8));
                EXPECT_EQ(b[row + 3 * size_t(x) + 2], uint8_t(t >> 16));
            }
            for (size_t p = 3 * size_t(c.w); p < c.rowLen; ++p) EXPECT_EQ(b[row + p], 0);
        }
    }
    // Only the length of the saved file is checked here, so the pixels need no values. The bytes
    // themselves were compared above through makeBitmapFile24.
    TMTC img(5, 3);
    ASSERT_TRUE(img.saveBitmap(path("b.bmp"), 0));
    EXPECT_EQ(readAll(path("b.bmp")).size(), 102u);  // 54 + 3 x 16
}

TEST_F(TMTCBmpFiles, ThirtyTwoBitRowsBottomFirst) {
    // 32-bit rows are a multiple of four bytes at any width, so they have no padding and the
    // second file row starts right at 54 + 4.
    TMTC img(1, 2);
    setWord(img, 0, 0, 0x01020304);
    setWord(img, 0, 1, 0x05060708);
    std::vector<uint8_t> b;
    ASSERT_TRUE(img.makeBitmapFile32(0, b));
    ASSERT_EQ(b.size(), 62u);  // 4 x 1 x 2 + 54
    EXPECT_EQ(u32At(b, 54), 0x05060708u);
    EXPECT_EQ(u32At(b, 58), 0x01020304u);
}

TEST_F(TMTCBmpFiles, FailedWritesAnswerFalseAndKeepTheOldFile) {
    TMTC img(2, 2);
    fillTagged(img);
    // The parent directory doesn't exist, so no file can be created there. Saving must answer
    // false and not create the directory; an empty path fails in the same way.
    EXPECT_FALSE(img.saveBitmap(path("missing/a.bmp"), 0));
    EXPECT_FALSE(img.saveBitmap32(path("missing/a.bmp"), 0));
    EXPECT_FALSE(img.saveBitmap("", 0));

    // A directory in the way: the rename fails, the directory stays.
    ASSERT_EQ(::mkdir(path("dir.bmp").c_str(), 0755), 0);
    EXPECT_FALSE(img.saveBitmap(path("dir.bmp"), 0));
    EXPECT_FALSE(img.saveBitmap32(path("dir.bmp"), 0));
    EXPECT_TRUE(std::filesystem::is_directory(path("dir.bmp")));

    // An empty image writes nothing and leaves the file that was there.
    ASSERT_TRUE(img.saveBitmap(path("keep.bmp"), 0));
    const std::vector<uint8_t> before = readAll(path("keep.bmp"));
    // A default-constructed image has no pixels. Saving it over a good file shows that the refusal
    // comes before the old file is touched.
    TMTC empty;
    EXPECT_FALSE(empty.saveBitmap(path("keep.bmp"), 0));
    EXPECT_FALSE(empty.saveBitmap32(path("keep.bmp"), 0));
    EXPECT_EQ(readAll(path("keep.bmp")), before);
    // No temporary file is left behind.
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(m_dir)) ++files;
    // The two entries are the directory dir.bmp and the file keep.bmp. A third would be a leftover
    // of one of the failed saves.
    EXPECT_EQ(files, 2);
}

TEST(TMTCBmpBlocks, MakeBMP24AndMakeBMP32) {
    TMTC img(3, 3);
    fillTagged(img);
    sBitmapInfoHeader info;
    // Starts with old content, to show that the block is replaced and not appended to: the size
    // must be 36, not 39.
    std::vector<uint8_t> block = {9, 9, 9};
    ASSERT_TRUE(img.makeBMP24(72, info, block));
    EXPECT_EQ(info.biBitCount, 24);
    EXPECT_EQ(info.biSizeImage, 36u);  // 3 x 12
    EXPECT_EQ(info.biXPelsPerMeter, 2834);
    ASSERT_EQ(block.size(), 36u);
    EXPECT_EQ(block[0], uint8_t(tag(0, 2)));  // bottom row first
    // Rows are 3 x 3 = 9 bytes padded to 12. Index 12 + 5 is file row 1, pixel 1, red byte, and in
    // an image of 3 rows file row 1 is also image row 1. Index 24 + 9 is the first pad byte of the
    // last row.
    EXPECT_EQ(block[12 + 5], uint8_t(tag(1, 1) >> 16));
    EXPECT_EQ(block[24 + 9], 0);  // pad bytes zero
    EXPECT_EQ(block[35], 0);

    // A box reaching past the top-left corner is clipped to (0, 0, 1, 1).
    ASSERT_TRUE(img.makeBMP32(96, sBox{-1, -1, 2, 2}, info, block));
    EXPECT_EQ(info.biWidth, 1);
    EXPECT_EQ(info.biHeight, 1);
    EXPECT_EQ(info.biBitCount, 32);
    EXPECT_EQ(info.biSizeImage, 4u);
    EXPECT_EQ(info.biXPelsPerMeter, 3779);
    ASSERT_EQ(block.size(), 4u);
    EXPECT_EQ(u32At(block, 0), tag(0, 0));

    // The box is left 1, top 0, width 2, height 3, so a row takes 8 bytes. Byte 16 starts the
    // third file row, which is the box's top row, image row 0.
    ASSERT_TRUE(img.makeBMP32(0, sBox{1, 0, 2, 3}, info, block));
    ASSERT_EQ(block.size(), 24u);
    EXPECT_EQ(u32At(block, 0), tag(1, 2));  // the box's bottom row first
    EXPECT_EQ(u32At(block, 4), tag(2, 2));
    EXPECT_EQ(u32At(block, 16), tag(1, 0));

    // The box starts at x 3, just right of the last column, so nothing is left after clipping. The
    // call fails and empties the block that the call before it had filled.
    EXPECT_FALSE(img.makeBMP32(0, sBox{3, 0, 1, 1}, info, block));
    EXPECT_TRUE(block.empty());
    TMTC empty;
    EXPECT_FALSE(empty.makeBMP24(0, info, block));
    EXPECT_TRUE(block.empty());
}

// ---- reading --------------------------------------------------------------------------------

TEST_F(TMTCBmpFiles, RoundTrip24BitMakesAlphaOpaque) {
    TMTC img(3, 2);
    fillTagged(img);
    setWord(img, 1, 1, 0x00FFFFFF);  // a transparent pixel: its alpha must come back as 255
    ASSERT_TRUE(img.saveBitmap(path("r.bmp"), 96));
    // The target already has another size and another pixel, so the load must replace both.
    TMTC back(1, 1);
    setWord(back, 0, 0, 0x12345678);
    int32_t dpi = -1;
    ASSERT_TRUE(back.loadBitmap(path("r.bmp"), &dpi));
    // Saving cut 96 dpi down to 3779 pixels per metre, which is 95.99 dpi. The reader adds 0.41
    // before it truncates, and without that this would come back as 95.
    EXPECT_EQ(dpi, 96);
    ASSERT_EQ(back.m_dwWidth, 3);
    ASSERT_EQ(back.m_dwHeight, 2);
    // File rows are stored as they come: the bottom-up file comes out upside down.
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x)
            EXPECT_EQ(back.getColor(x, y), (img.getColor(x, 1 - y) & 0x00FFFFFFu) | 0xFF000000u);
}

TEST_F(TMTCBmpFiles, RoundTrip32BitKeepsAlpha) {
    TMTC img(2, 3);
    fillTagged(img);
    // An alpha of 0 must survive here, unlike in the 24-bit round trip, where it comes back as
    // 255.
    setWord(img, 0, 0, 0x00010203);
    ASSERT_TRUE(img.saveBitmap32(path("r.bmp"), 350));
    TMTC back;
    int32_t dpi = 0;
    ASSERT_TRUE(back.loadBitmap(path("r.bmp"), &dpi));
    EXPECT_EQ(dpi, 350);  // 13779 x 2.54 / 100 + 0.41 = 350.39
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 2; ++x) EXPECT_EQ(back.getColor(x, y), img.getColor(x, 2 - y));
}

TEST_F(TMTCBmpFiles, EightBitGreyFileOfTheChannel) {
    TChannel ch(3, 2);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x) *ch.seek(x, y) = uint8_t(10 * (x + 3 * y) + 5);
    // The channel is saved bottom row first too, so the loaded image is upside down against it.
    // The six values 5, 15 up to 55 all differ, so a misplaced pixel is noticed.
    ASSERT_TRUE(ch.save(path("g.bmp"), 72));
    TMTC img;
    ASSERT_TRUE(img.loadBitmap(path("g.bmp"), nullptr));
    ASSERT_EQ(img.m_dwWidth, 3);
    ASSERT_EQ(img.m_dwHeight, 2);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x) {
            const uint32_t v = ch.getColor(x, 1 - y);
            // Each grey value v must come back as the same red, green and blue with an opaque
            // alpha; 15, for example, becomes 0xFF0F0F0F.
            EXPECT_EQ(img.getColor(x, y), 0xFF000000u | (v << 16) | (v << 8) | v);
        }
}

TEST(TMTCBmpRead, EightBitPaletteWithFewEntries) {
    const std::vector<uint8_t> f = makeBmp(base8());
    TMTC img;
    ASSERT_TRUE(img.loadBitmap(f.data(), f.size(), nullptr));
    ASSERT_EQ(img.m_dwWidth, 3);
    // The first index in the row is 1 and the second is 0, so the colours come out in the opposite
    // order to the palette. The loader sets the alpha to 255, though the palette words have 0
    // there.
    EXPECT_EQ(img.getColor(0, 0), 0xFFA0B0C0u);
    EXPECT_EQ(img.getColor(1, 0), 0xFF102030u);
    EXPECT_EQ(img.getColor(2, 0), 0xFF000000u);  // index past the palette: black
}

TEST(TMTCBmpRead, TopDownFileIsStoredInBottomUpOrder) {
    BmpSpec s = base24();
    s.height = -2;  // file row 0 is now the top row of the picture
    const std::vector<uint8_t> f = makeBmp(s);
    TMTC img;
    ASSERT_TRUE(img.loadBitmap(f.data(), f.size(), nullptr));
    ASSERT_EQ(img.m_dwHeight, 2);
    // Image row 0 holds the picture's bottom row (file row 1), as for a bottom-up file.
    EXPECT_EQ(img.getColor(0, 0), 0xFF090807u);
    EXPECT_EQ(img.getColor(1, 0), 0xFF0C0B0Au);
    EXPECT_EQ(img.getColor(0, 1), 0xFF030201u);
    EXPECT_EQ(img.getColor(1, 1), 0xFF060504u);

    // The same pixel bytes with a positive height keep their file order, so (0, 0) is now the
    // first pixel of the file. Loading into the same image also shows that nothing of the top-down
    // load stays behind.
    const std::vector<uint8_t> up = makeBmp(base24());
    ASSERT_TRUE(img.loadBitmap(up.data(), up.size(), nullptr));
    EXPECT_EQ(img.getColor(0, 0), 0xFF030201u);
    EXPECT_EQ(img.getColor(1, 1), 0xFF0C0B0Au);
}

TEST(TMTCBmpRead, BitFieldsAndDataOffset) {
    const std::vector<uint8_t> f = makeBmp(base32Fields());
    TMTC img;
    ASSERT_TRUE(img.loadBitmap(f.data(), f.size(), nullptr));
    // The bytes 11 22 33 44 are read as B, G, R, A, so the fourth byte becomes the alpha and isn't
    // forced to 255 as with 24 bits.
    EXPECT_EQ(img.getColor(0, 0), 0x44332211u);
    EXPECT_EQ(img.getColor(0, 1), 0x88776655u);

    // Pixels are taken from the data offset, past a gap of junk bytes.
    for (BmpSpec s : {base24(), base8(), base32Fields(), base24Fields()}) {
        const std::vector<uint8_t> plain = makeBmp(s);
        // The plain file is built before this line changes the loop's own copy of the spec, so the
        // two files differ by the gap and the data offset that skips it.
        s.gap = 10;
        const std::vector<uint8_t> gapped = makeBmp(s);
        TMTC a, b;
        ASSERT_TRUE(a.loadBitmap(plain.data(), plain.size(), nullptr));
        ASSERT_TRUE(b.loadBitmap(gapped.data(), gapped.size(), nullptr));
        // The sizes must match before memcmp runs, as it reads that many bytes from both buffers.
        ASSERT_EQ(a.getImageDataBytes(), b.getImageDataBytes());
        EXPECT_EQ(std::memcmp(a.m_pBuffer, b.m_pBuffer, a.getImageDataBytes()), 0);
    }

    // Bytes after the pixels are allowed.
    std::vector<uint8_t> longer = makeBmp(base24());
    longer.push_back(0);
    longer.push_back(0);
    EXPECT_TRUE(img.loadBitmap(longer.data(), longer.size(), nullptr));
}

TEST(TMTCBmpRead, BitFieldFilesOf24And32BitsNeedThePlainMasks) {
    // Takes the spec by value and returns the changed copy, so one table row can't alter another.
    const auto with = [](BmpSpec s, const std::function<void(BmpSpec&)>& change) {
        change(s);
        return s;
    };
    struct Case {
        const char* name;
        BmpSpec spec;
        std::vector<uint32_t> want;  // image row 0 first, as 0xAARRGGBB; none: refused
    };
    // The pixel bytes are B, G, R (and A for 32 bits), as the plain masks R 0x00FF0000,
    // G 0x0000FF00, B 0x000000FF say, and 24-bit pixels are opaque; any other masks are
    // refused.  File row i goes to image row i; a top-down file's rows come reversed.
    const auto masked = [](BmpSpec s, std::vector<uint32_t> masks) {
        s.masks = std::move(masks);
        return s;
    };
    // The refused masks include close misses. Green and blue swapped leaves the red mask right,
    // and 0x00FE0000 is one bit away from 0x00FF0000, so the reader has to compare each mask in
    // full.
    const Case cases[] = {
        {"24 bits", base24Fields(), {0xFF030201, 0xFF060504, 0xFF090807, 0xFF0C0B0A}},
        {"24 bits, R and B masks swapped", masked(base24Fields(), kSwappedMasks), {}},
        {"24 bits, G and B masks swapped",
         masked(base24Fields(), {0x00FF0000, 0x000000FF, 0x0000FF00}),
         {}},
        {"24 bits, no masks", masked(base24Fields(), {0, 0, 0}), {}},
        {"24 bits top-down",
         with(base24Fields(), [](BmpSpec& s) { s.height = -2; }),
         {0xFF090807, 0xFF0C0B0A, 0xFF030201, 0xFF060504}},
        // 3 pixels of 3 bytes: the row is padded from 9 to 12 bytes.
        {"24 bits, a padded row",
         with(base24Fields(),
              [](BmpSpec& s) {
                  s.width = 3;
                  s.height = 1;
                  s.data = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0};
              }),
         {0xFF030201, 0xFF060504, 0xFF090807}},
        {"32 bits", base32Fields(), {0x44332211, 0x88776655}},
        {"32 bits, R and B masks swapped", masked(base32Fields(), kSwappedMasks), {}},
        {"32 bits, masks of the alpha byte",
         masked(base32Fields(), {0xFF000000, 0x00FF0000, 0x0000FF00}),
         {}},
        {"32 bits, red one bit short",
         masked(base32Fields(), {0x00FE0000, 0x0000FF00, 0x000000FF}),
         {}},
        {"32 bits, 5-6-5 masks", masked(base32Fields(), {0xF800, 0x07E0, 0x001F}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> f = makeBmp(c.spec);
        // Both bit counts keep the masks between the info header and the pixels. If this offset
        // were wrong, the refusals below could come from the offset and not from the masks.
        ASSERT_EQ(u32At(f, 10), 66u);  // 14 + 40 + 12 mask bytes
        ByteReader r(f.data(), f.size());
        TMTC img;
        int32_t dpi = 0;
        if (c.want.empty()) {
            // Refused in every form, the image unchanged; the resolution is still reported.
            ASSERT_TRUE(img.Resize(1, 1));
            // A marker pixel in a 1 x 1 image. After three refused loads both the size and this
            // word must be the same, which shows that a load checks the file before it changes the
            // image.
            setWord(img, 0, 0, 0x5A5A5A5A);
            EXPECT_FALSE(img.loadBitmap(r, &dpi));
            EXPECT_EQ(dpi, 72);
            // A refused load puts the reader back at its start, so a caller can try another format
            // from the same place. The stream form below does the same.
            EXPECT_EQ(r.pos(), 0u);
            CFixedMemStream st(f.data(), int64_t(f.size()));
            EXPECT_FALSE(img.loadBitmap(st, nullptr));
            EXPECT_EQ(st.Position(), 0);
            EXPECT_FALSE(img.loadBitmap(f.data(), f.size(), nullptr));
            EXPECT_EQ(img.m_dwWidth, 1);
            EXPECT_EQ(img.getColor(0, 0), 0x5A5A5A5Au);
            continue;
        }
        ASSERT_TRUE(img.loadBitmap(r, &dpi));
        EXPECT_EQ(dpi, 72);
        EXPECT_EQ(r.pos(), f.size());  // after the pixels
        std::vector<uint32_t> got;
        for (int32_t y = 0; y < img.m_dwHeight; ++y)
            for (int32_t x = 0; x < img.m_dwWidth; ++x) got.push_back(img.getColor(x, y));
        EXPECT_EQ(got, c.want);

        // The stream form reads the same, and no more than the file holds.
        CFixedMemStream st(f.data(), int64_t(f.size()));
        TMTC fromStream;
        ASSERT_TRUE(fromStream.loadBitmap(st, nullptr));
        EXPECT_EQ(st.Position(), int64_t(f.size()));
        ASSERT_EQ(fromStream.getImageDataBytes(), img.getImageDataBytes());
        EXPECT_EQ(std::memcmp(fromStream.m_pBuffer, img.m_pBuffer, img.getImageDataBytes()), 0);
    }
}

TEST(TMTCBmpRead, StreamFormReadsFromThePosition) {
    const std::vector<uint8_t> f = makeBmp(base24());
    // Junk before the file makes the start position differ from the buffer start, so the data
    // offset in the header has to be counted from where the reader stood. The three bytes added at
    // the end must stay unread.
    std::vector<uint8_t> buf(5, 0x77);
    buf.insert(buf.end(), f.begin(), f.end());
    buf.insert(buf.end(), {1, 2, 3});
    ByteReader r(buf.data(), buf.size());
    ASSERT_TRUE(r.skip(5));
    TMTC img;
    ASSERT_TRUE(img.loadBitmap(r, nullptr));
    EXPECT_EQ(r.pos(), 5 + f.size());  // after the pixel data
    EXPECT_EQ(img.getColor(1, 1), 0xFF0C0B0Au);

    // A failure puts the reader back where it started.
    ByteReader r2(buf.data(), buf.size());
    // Skipping 6 bytes lands on the 'M' of the magic, so the load fails at once. The reader must
    // stay usable: back at 6 and still ok.
    ASSERT_TRUE(r2.skip(6));
    EXPECT_FALSE(img.loadBitmap(r2, nullptr));
    EXPECT_EQ(r2.pos(), 6u);
    EXPECT_TRUE(r2.ok());

    // A null pointer is refused even though the length says there are 10 bytes.
    EXPECT_FALSE(img.loadBitmap(nullptr, 10, nullptr));
}

TEST(TMTCBmpRead, StreamObjectFormReadsOnlyWhatTheHeadersAskFor) {
    const std::vector<uint8_t> f = makeBmp(base8());
    std::vector<uint8_t> buf(5, 0x77);
    buf.insert(buf.end(), f.begin(), f.end());
    buf.insert(buf.end(), {1, 2, 3});
    CFixedMemStream st(buf.data(), int64_t(buf.size()));
    ASSERT_EQ(st.Seek(5, soBeginning), 5);
    TMTC img;
    int32_t dpi = 0;
    ASSERT_TRUE(img.loadBitmap(st, &dpi));
    EXPECT_EQ(dpi, 72);
    EXPECT_EQ(st.Position(), int64_t(5 + f.size()));
    EXPECT_EQ(img.getColor(0, 0), 0xFFA0B0C0u);

    // A file cut short and a spoiled header: false, the stream back at its start.
    for (size_t keep : {size_t(20), size_t(54), f.size() - 1}) {
        // The stream ends after the first keep bytes of the file. 20 cuts into the info header, 54
        // leaves both headers but no palette, and size - 1 drops just the row's pad byte, which is
        // refused as well.
        CFixedMemStream cut(buf.data(), int64_t(5 + keep));
        ASSERT_EQ(cut.Seek(5, soBeginning), 5);
        TMTC other(1, 1);
        setWord(other, 0, 0, 0x5A5A5A5A);
        EXPECT_FALSE(other.loadBitmap(cut, nullptr)) << keep;
        EXPECT_EQ(cut.Position(), 5);
        EXPECT_EQ(other.getColor(0, 0), 0x5A5A5A5Au);
    }
}

// A memory stream that counts the bytes a reader asks of it.
class CountingStream : public CFixedMemStream {
  public:
    using CFixedMemStream::CFixedMemStream;
    // Adds what the caller asks for and not what it gets, so a huge request on a short stream is
    // counted in full. A negative count adds nothing.
    int64_t Read(void* buffer, int64_t count) override {
        asked += std::max<int64_t>(count, 0);
        return CFixedMemStream::Read(buffer, count);
    }
    int64_t asked = 0;
};

TEST_F(TMTCBmpFiles, StreamFormSizesNothingBeyondTheBytesTheStreamHolds) {
    // The inner lambda holds its own copy of n, as it is called long after cut has returned.
    const auto cut = [](size_t n) { return [n](std::vector<uint8_t>& b) { b.resize(n); }; };
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> spoil;
    };
    // base24 is 2 x 2 pixels at offset 54: 16 bytes of rows, 70 bytes in all.
    const Case cases[] = {
        {"data offset 500 MiB in 54 bytes",
         [&](std::vector<uint8_t>& b) {
             // The cut comes first and the field is set after it. Offset 10 lies inside the 54
             // bytes kept, and the value written is 524288000.
             cut(54)(b);
             storeLE32(&b[10], 500u << 20);
         }},
        {"10000 x 10000 pixels in 54 bytes",  // 54 + 30000 x 10000 bytes asked
         [&](std::vector<uint8_t>& b) {
             cut(54)(b);
             storeLE32(&b[18], 10000);
             storeLE32(&b[22], 10000);
         }},
        {"10000 x 10000 pixels in 70 bytes",
         [](std::vector<uint8_t>& b) {
             // The headers are whole here and 16 pixel bytes follow, but the rows would need 30000
             // x 10000 = 300000000 bytes.
             storeLE32(&b[18], 10000);
             storeLE32(&b[22], 10000);
         }},
        {"last pixel byte missing", cut(69)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> f = makeBmp(base24());
        c.spoil(f);
        std::vector<uint8_t> buf(5, 0x77);
        buf.insert(buf.end(), f.begin(), f.end());
        CountingStream st(buf.data(), int64_t(buf.size()));
        ASSERT_EQ(st.Seek(5, soBeginning), 5);
        TMTC img(1, 1);
        setWord(img, 0, 0, 0x5A5A5A5A);
        EXPECT_FALSE(img.loadBitmap(st, nullptr));
        EXPECT_EQ(st.Position(), 5);
        // What it cost: no more than the bytes there, and the image untouched.
        EXPECT_LE(st.asked, int64_t(f.size()));
        EXPECT_EQ(img.m_dwWidth, 1);
        EXPECT_EQ(img.getColor(0, 0), 0x5A5A5A5Au);

        // A file stream holds the rest of its file.
        ASSERT_TRUE(platform::writeFileAtomic(path("short.bmp"), f));
        // Repeats the case on a real file, as a file stream finds out its remaining length by
        // other means than a memory stream.
        auto file = TFileStream::open(path("short.bmp"), fmOpenRead);
        ASSERT_TRUE(file);
        EXPECT_FALSE(img.loadBitmap(*file, nullptr));
        EXPECT_EQ(file->Position(), 0);
        EXPECT_EQ(img.getColor(0, 0), 0x5A5A5A5Au);
    }
    // The whole file: exactly its 70 bytes are asked for.
    std::vector<uint8_t> f = makeBmp(base24());
    CountingStream st(f.data(), int64_t(f.size()));
    TMTC img;
    ASSERT_TRUE(img.loadBitmap(st, nullptr));
    // 54 header bytes and 16 pixel bytes, each asked for once. Reading a header a second time
    // after seeking back would push the count above 70.
    EXPECT_EQ(st.asked, 70);
    EXPECT_EQ(img.getColor(1, 1), 0xFF0C0B0Au);
}

TEST(TMTCBmpRead, ResolutionFromTheInfoHeader) {
    struct Case {
        int32_t pelsPerMeter;
        int32_t dpi;
    };
    // trunc(ppm x 2.54 / 100 + 0.41).
    const Case cases[] = {{2834, 72}, {3779, 96}, {13779, 350}, {0, 0}, {23, 0}, {24, 1}};
    // The last two cases sit on either side of the step from 0 to 1: 23 gives 0.584 + 0.41 =
    // 0.994, cut to 0, and 24 gives 0.610 + 0.41 = 1.020, cut to 1.
    for (const Case& c : cases) {
        BmpSpec s = base24();
        s.ppm = c.pelsPerMeter;
        const std::vector<uint8_t> f = makeBmp(s);
        TMTC img;
        // -7 is a value no header gives, so a result of 0 shows that the loader wrote it and
        // didn't just leave the variable alone.
        int32_t dpi = -7;
        EXPECT_TRUE(img.loadBitmap(f.data(), f.size(), &dpi));
        EXPECT_EQ(dpi, c.dpi) << c.pelsPerMeter;
    }
    sBitmapInfoHeader h;
    h.biXPelsPerMeter = 2834;
    for (uint32_t size : {40u, 108u, 124u}) {
        h.biSize = size;
        EXPECT_EQ(dpiFromInfoHeader(h), 72);
    }
    // A 12-byte core header has no resolution field, so the answer is 0 even though the struct
    // still holds 2834.
    h.biSize = 12;
    EXPECT_EQ(dpiFromInfoHeader(h), 0);

    // A longer header is refused, but the resolution is still reported.
    std::vector<uint8_t> f = makeBmp(base24());
    storeLE32(&f[14], 108);
    TMTC img;
    int32_t dpi = -7;
    EXPECT_FALSE(img.loadBitmap(f.data(), f.size(), &dpi));
    EXPECT_EQ(dpi, 72);

    // Other refused files: the resolution is reported once 54 bytes with the magic are there,
    // as 0 for a header kind that holds none.
    struct Refused {
        // Each row sets the header size field, cuts the file to keep bytes and names the
        // resolution expected. An expected -7 means that the variable must not be written at all.
        const char* name;
        uint32_t biSize;
        size_t keep;
        int32_t dpi;
    };
    const Refused refused[] = {
        {"124-byte header", 124, 70, 72}, {"core header", 12, 70, 0},
        {"52-byte header", 52, 70, 0},    {"unknown header", 20, 70, 0},
        {"53 bytes", 40, 53, -7},         {"108 in 53 bytes", 108, 53, -7},
    };
    for (const Refused& c : refused) {
        std::vector<uint8_t> g = makeBmp(base24());
        storeLE32(&g[14], c.biSize);
        g.resize(c.keep);
        int32_t got = -7;
        EXPECT_FALSE(img.loadBitmap(g.data(), g.size(), &got)) << c.name;
        EXPECT_EQ(got, c.dpi) << c.name;
    }
    // The file has its full length and a good header, so the wrong second magic byte alone must
    // keep the resolution from being reported.
    std::vector<uint8_t> notBmp = makeBmp(base24());
    notBmp[1] = 'X';
    dpi = -7;
    EXPECT_FALSE(img.loadBitmap(notBmp.data(), notBmp.size(), &dpi));
    EXPECT_EQ(dpi, -7);
}

TEST_F(TMTCBmpFiles, MissingOrUnreadableFilesAreRefused) {
    TMTC img;
    int32_t dpi = -7;
    EXPECT_FALSE(img.loadBitmap(path("none.bmp"), &dpi));
    EXPECT_EQ(dpi, -7);
    // A directory exists under this path but has no bytes to load, so it must fail like a missing
    // file.
    EXPECT_FALSE(img.loadBitmap(m_dir, &dpi));  // a directory
    EXPECT_FALSE(img.loadBitmap(std::string(), &dpi));
}

TEST_F(TMTCBmpFiles, HostileFilesAreRefusedAndLeaveTheImageUnchanged) {
    // Each row names a builder for a good file and one way to spoil it. The builder is called anew
    // for each case, so damage never carries over to the next.
    struct Case {
        const char* name;
        std::function<BmpSpec()> base;
        std::function<void(std::vector<uint8_t>&)> spoil;
    };
    // Returns a function that overwrites one field of a finished file, so makeBmp can't adjust
    // other fields to match. The offset and value are copied into it, as it runs later from the
    // table.
    const auto set32 = [](size_t at, uint32_t v) {
        return [at, v](std::vector<uint8_t>& b) { storeLE32(&b[at], v); };
    };
    const auto set16 = [](size_t at, uint16_t v) {
        return [at, v](std::vector<uint8_t>& b) { storeLE16(&b[at], v); };
    };
    const auto cut = [](size_t n) { return [n](std::vector<uint8_t>& b) { b.resize(n); }; };
    // Offsets: 0 magic, 10 data offset, 14 biSize, 18 width, 22 height, 28 bit count,
    // 30 compression, 46 colours used.
    const Case cases[] = {
        {"bad magic", base24, [](std::vector<uint8_t>& b) { b[0] = 'X'; }},
        {"empty", base24, cut(0)},
        {"file header only", base24, cut(14)},
        {"cut in the info header", base24, cut(30)},
        {"last pixel byte missing", base24, [](std::vector<uint8_t>& b) { b.pop_back(); }},
        {"headers only", base24, cut(54)},
        {"biSize 108", base24, set32(14, 108)},
        {"biSize 12", base24, set32(14, 12)},
        {"width 0", base24, set32(18, 0)},
        {"width -2", base24, set32(18, uint32_t(-2))},
        {"width 10001", base24, set32(18, 10001)},
        {"width 2^30", base24, set32(18, 0x40000000)},
        {"height 0", base24, set32(22, 0)},
        {"height 10001", base24, set32(22, 10001)},
        {"height -10001", base24, set32(22, uint32_t(-10001))},
        {"height INT32_MIN", base24, set32(22, 0x80000000u)},
        {"10000 x 10000 in a tiny file", base24,
         [](std::vector<uint8_t>& b) {
             // Each side for itself isn't the point here: the product asks for 300000000 bytes of
             // rows, and the file has 16.
             storeLE32(&b[18], 10000);
             storeLE32(&b[22], 10000);
         }},
        {"bit count 16", base24, set16(28, 16)},
        {"bit count 1", base24, set16(28, 1)},
        {"bit count 4", base24, set16(28, 4)},
        {"bit count 0", base24, set16(28, 0)},
        {"compression RLE8", base8, set32(30, 1)},
        {"compression RLE4", base24, set32(30, 2)},
        {"compression JPEG", base24, set32(30, 4)},
        {"bit fields on 8 bits", base8,
         [](std::vector<uint8_t>& b) {
             // The colour count is set to 3 as well, so the file announces its three masks and the
             // refusal rests on bit fields with 8-bit pixels.
             storeLE32(&b[30], 3);
             storeLE32(&b[46], 3);
         }},
        {"bit fields without three masks", base32Fields, set32(46, 0)},
        {"24-bit bit fields without three masks", base24Fields, set32(46, 0)},
        {"24-bit bit fields with two masks announced", base24Fields, set32(46, 2)},
        {"data offset inside the masks", base32Fields, set32(10, 54)},
        {"24-bit data offset inside the masks", base24Fields, set32(10, 65)},
        {"24-bit bit fields cut in the masks", base24Fields, cut(60)},
        {"24-bit bit fields, last pixel byte missing", base24Fields,
         [](std::vector<uint8_t>& b) { b.pop_back(); }},
        {"data offset past the end", base24, set32(10, 71)},
        {"data offset 0xFFFFFFFF", base24, set32(10, 0xFFFFFFFFu)},
        {"data offset 0", base24, set32(10, 0)},
        {"data offset inside the headers", base24, set32(10, 53)},
        {"data offset one byte too far", base24, set32(10, 55)},
        {"palette count 257", base8, set32(46, 257)},
        {"palette count 0xFFFFFFFF", base8, set32(46, 0xFFFFFFFFu)},
        {"palette of 256 entries not present", base8, set32(46, 0)},
        {"data offset inside the palette", base8, set32(10, 58)},
    };
    // Some offsets in the table are one step off. In base24's 70 bytes, offset 53 is inside the
    // headers, 55 leaves 15 of the 16 pixel bytes, and 71 is past the end. For the bit-field files
    // 65 is the last mask byte. A colour count of 0 on 8 bits stands for 256 entries, 1024 bytes
    // that base8 doesn't have.
    for (const Case& c : cases) {
        std::vector<uint8_t> f = makeBmp(c.base());
        c.spoil(f);
        TMTC img(1, 1);
        setWord(img, 0, 0, 0x5A5A5A5A);
        EXPECT_FALSE(img.loadBitmap(f.data(), f.size(), nullptr)) << c.name;
        EXPECT_EQ(img.m_dwWidth, 1) << c.name;
        EXPECT_EQ(img.m_dwHeight, 1) << c.name;
        EXPECT_EQ(img.getColor(0, 0), 0x5A5A5A5Au) << c.name;

        // The file form gives the same answer.
        const std::string p = path("hostile.bmp");
        // The path form reads the spoiled bytes from disk and must leave the same marker pixel in
        // place. The file is overwritten on each pass.
        ASSERT_TRUE(platform::writeFileAtomic(p, f));
        EXPECT_FALSE(img.loadBitmap(p, nullptr)) << c.name;
        EXPECT_EQ(img.getColor(0, 0), 0x5A5A5A5Au) << c.name;
    }
    // Each base file itself is good.
    for (const auto& base : {base24, base8, base32Fields, base24Fields}) {
        // Without this check a fault in a base spec would make its cases pass for the wrong
        // reason, since they expect nothing but a refusal.
        const std::vector<uint8_t> f = makeBmp(base());
        TMTC img;
        EXPECT_TRUE(img.loadBitmap(f.data(), f.size(), nullptr));
    }
}
