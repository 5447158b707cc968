#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/bytebuffer.h"
#include "platform/filesystem.h"
#include "platform/imagedecode.h"
#include "tests/platform/decodedpixels.h"
#include "tests/platform/pngfixture.h"

// The cases name only the fields that matter to them.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using pngfix::PngSpec;
using pngfix::writePng;

// Chunk offsets inside a file written by writePng, and a CRC fix after a patch.
size_t findChunk(const std::vector<uint8_t>& f, const char* type) {
    for (size_t i = 8; i + 8 <= f.size();) {
        const uint32_t len = loadBE32(&f[i]);
        if (std::memcmp(&f[i + 4], type, 4) == 0) return i;
        i += 12 + len;
    }
    return 0;
}

void fixCrc(std::vector<uint8_t>& f, size_t chunk) {
    const uint32_t len = loadBE32(&f[chunk]);
    storeBE32(&f[chunk + 8 + len], uint32_t(crc32(0, &f[chunk + 4], len + 4)));
}

using DecodeCase = decodefix::DecodeCase<PngSpec>;
using decodefix::pixelAt;
using decodefix::pixels;

}  // namespace

TEST(PngDecode, ColourTypesAndDepthsDecodeExactly) {
    // 16-bit samples become round(v x 255 / 65535): 0x00FF -> 0.99 -> 1, 0x12FF -> 18.92 -> 19,
    // 0x8080 -> 128, 0x0080 -> 0.498 -> 0, 0xFFFF -> 255.
    const DecodeCase cases[] = {
        {"rgb8",
         {.width = 2, .height = 2, .rows = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120}},
         {0xFF0A141E, 0xFF28323C, 0xFF46505A, 0xFF646E78}},
        {"rgba8",
         {.width = 2,
          .height = 1,
          .colorType = PNG_COLOR_TYPE_RGBA,
          .rows = {1, 2, 3, 0, 4, 5, 6, 200}},
         {0x00010203, 0xC8040506}},
        {"grey8",
         {.width = 3, .height = 1, .colorType = PNG_COLOR_TYPE_GRAY, .rows = {0, 7, 255}},
         {0xFF000000, 0xFF070707, 0xFFFFFFFF}},
        {"grey+alpha8",
         {.width = 2, .height = 1, .colorType = PNG_COLOR_TYPE_GRAY_ALPHA, .rows = {9, 0, 200, 77}},
         {0x00090909, 0x4DC8C8C8}},
        // Low grey depths scale by 255 / (2^depth - 1): 1 bit x255, 2 bits x85, 4 bits x17.
        {"grey1",
         {.width = 4, .height = 1, .colorType = PNG_COLOR_TYPE_GRAY, .bitDepth = 1, .rows = {0xA0}},
         {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000}},
        {"grey2",
         {.width = 4, .height = 1, .colorType = PNG_COLOR_TYPE_GRAY, .bitDepth = 2, .rows = {0x1B}},
         {0xFF000000, 0xFF555555, 0xFFAAAAAA, 0xFFFFFFFF}},
        {"grey4",
         {.width = 2, .height = 1, .colorType = PNG_COLOR_TYPE_GRAY, .bitDepth = 4, .rows = {0x3F}},
         {0xFF333333, 0xFFFFFFFF}},
        {"grey8 with tRNS",
         {.width = 2, .height = 1, .colorType = PNG_COLOR_TYPE_GRAY, .rows = {7, 8}, .trnsGrey = 7},
         {0x00070707, 0xFF080808}},
        {"palette8 with tRNS",
         {.width = 3,
          .height = 1,
          .colorType = PNG_COLOR_TYPE_PALETTE,
          .rows = {2, 0, 1},
          .palette = {0x112233, 0x445566, 0x778899},
          .trnsAlpha = {0, 128}},
         {0xFF778899, 0x00112233, 0x80445566}},
        {"palette4",
         {.width = 3,
          .height = 1,
          .colorType = PNG_COLOR_TYPE_PALETTE,
          .bitDepth = 4,
          .rows = {0x10, 0x20},
          .palette = {0x000000, 0xFF0000, 0x00FF00}},
         {0xFFFF0000, 0xFF000000, 0xFF00FF00}},
        {"palette1",
         {.width = 3,
          .height = 1,
          .colorType = PNG_COLOR_TYPE_PALETTE,
          .bitDepth = 1,
          .rows = {0x40},
          .palette = {0x0000FF, 0xFFFFFF}},
         {0xFF0000FF, 0xFFFFFFFF, 0xFF0000FF}},
        {"rgb16",
         {.width = 2,
          .height = 1,
          .bitDepth = 16,
          .rows = {0x00, 0xFF, 0x12, 0xFF, 0x80, 0x80, 0x00, 0x80, 0xFF, 0xFF, 0x00, 0x00}},
         {0xFF011380, 0xFF00FF00}},
        {"rgba16",
         {.width = 1,
          .height = 1,
          .colorType = PNG_COLOR_TYPE_RGBA,
          .bitDepth = 16,
          .rows = {0xFF, 0xFF, 0x00, 0x00, 0x12, 0xFF, 0x80, 0x80}},
         {0x80FF0013}},
        {"grey16",
         {.width = 2,
          .height = 1,
          .colorType = PNG_COLOR_TYPE_GRAY,
          .bitDepth = 16,
          .rows = {0x12, 0xFF, 0x00, 0xFF}},
         {0xFF131313, 0xFF010101}},
        {"grey+alpha16",
         {.width = 1,
          .height = 1,
          .colorType = PNG_COLOR_TYPE_GRAY_ALPHA,
          .bitDepth = 16,
          .rows = {0x80, 0x80, 0x00, 0x80}},
         {0x00808080}},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = writePng(c.spec);
        platform::DecodedImage img;
        ASSERT_EQ(platform::pngGetImageFromMemory(file.data(), file.size(), img), GDLLERR_NOTHING);
        EXPECT_EQ(img.info.biSize, 40u);
        EXPECT_EQ(img.info.biBitCount, 32);
        EXPECT_EQ(img.info.biWidth, int32_t(c.spec.width));
        EXPECT_EQ(img.info.biHeight, int32_t(c.spec.height));
        EXPECT_EQ(pixels(img), c.want);
    }
}

TEST(PngDecode, InterlacedMatchesItsPixels) {
    // 11 x 9 reaches every pass of the interlace.
    PngSpec s{.width = 11, .height = 9, .interlaced = true};
    for (uint32_t y = 0; y < s.height; ++y) {
        for (uint32_t x = 0; x < s.width; ++x) {
            s.rows.insert(s.rows.end(), {uint8_t(x * 20), uint8_t(y * 25), uint8_t(x + y)});
        }
    }
    const auto file = writePng(s);
    platform::DecodedImage img;
    ASSERT_EQ(platform::pngGetImageFromMemory(file.data(), file.size(), img), GDLLERR_NOTHING);
    for (uint32_t y = 0; y < s.height; ++y) {
        for (uint32_t x = 0; x < s.width; ++x) {
            const uint32_t want = 0xFF000000u | (x * 20 << 16) | (y * 25 << 8) | (x + y);
            EXPECT_EQ(pixelAt(img, int32_t(x), int32_t(y)), want) << x << "," << y;
        }
    }
}

TEST(PngDecode, ResolutionFromPhysInMetresOnly) {
    PngSpec s{.rows = {0, 0, 0}, .physUnit = PNG_RESOLUTION_METER, .physX = 2835, .physY = 3780};
    auto file = writePng(s);
    platform::DecodedImage img;
    ASSERT_EQ(platform::pngGetImageFromMemory(file.data(), file.size(), img), GDLLERR_NOTHING);
    EXPECT_EQ(img.info.biXPelsPerMeter, 2835);
    EXPECT_EQ(img.info.biYPelsPerMeter, 3780);
    s.physUnit = PNG_RESOLUTION_UNKNOWN;  // an aspect ratio only
    file = writePng(s);
    ASSERT_EQ(platform::pngGetImageFromMemory(file.data(), file.size(), img), GDLLERR_NOTHING);
    EXPECT_EQ(img.info.biXPelsPerMeter, 0);
    s.physUnit = -1;
    file = writePng(s);
    ASSERT_EQ(platform::pngGetImageFromMemory(file.data(), file.size(), img), GDLLERR_NOTHING);
    EXPECT_EQ(img.info.biXPelsPerMeter, 0);
}

TEST(PngDecode, HostileFilesGiveCodes) {
    PngSpec s{.width = 8, .height = 8};
    for (int i = 0; i < 8 * 8 * 3; ++i) s.rows.push_back(uint8_t(i * 7));
    const auto good = writePng(s);
    const size_t ihdr = findChunk(good, "IHDR");
    const size_t idat = findChunk(good, "IDAT");
    ASSERT_EQ(ihdr, 8u);
    ASSERT_GT(idat, 0u);

    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        GDllErr want;
    };
    std::vector<Case> cases;
    auto patched = [&](uint32_t w, uint32_t h) {
        auto f = good;
        storeBE32(&f[ihdr + 8], w);
        storeBE32(&f[ihdr + 12], h);
        fixCrc(f, ihdr);
        return f;
    };
    cases.push_back({"zero width", patched(0, 8), GDLLERR_RANGE});
    cases.push_back({"zero height", patched(8, 0), GDLLERR_RANGE});
    cases.push_back({"too wide", patched(10001, 8), GDLLERR_RANGE});
    cases.push_back({"huge", patched(0x7FFFFFFF, 0x7FFFFFFF), GDLLERR_RANGE});
    // Within the limits but far too short for its rows: refused before allocating.
    cases.push_back({"largest sides, tiny file", patched(10000, 10000), GDLLERR_NO_DATA});
    {
        auto f = good;
        f[idat + 8 + 4] ^= 0x55;  // inside the compressed rows, CRC left wrong
        cases.push_back({"idat crc", f, GDLLERR_EXTRACT});
        fixCrc(f, idat);  // now a valid chunk with damaged deflate data
        cases.push_back({"corrupt deflate", f, GDLLERR_EXTRACT});
    }
    {
        auto f = good;
        f.resize(idat + 8 + 10);
        cases.push_back({"cut in the rows", f, GDLLERR_NO_DATA});
    }
    cases.push_back({"not a png", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0}, GDLLERR_NO_SUPPORT});
    cases.push_back({"signature only", {good.begin(), good.begin() + 8}, GDLLERR_NO_DATA});
    {
        auto f = good;
        std::memcpy(&f[ihdr + 4], "IHDX", 4);
        cases.push_back({"first chunk not IHDR", f, GDLLERR_FAILED});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::DecodedImage img;
        EXPECT_EQ(int(platform::pngGetImageFromMemory(c.file.data(), c.file.size(), img)),
                  int(c.want));
        EXPECT_TRUE(img.bits.empty());
        EXPECT_EQ(img.info.biWidth, 0);
    }
}

TEST(PngDecode, EveryTruncationFailsCleanly) {
    PngSpec s{.width = 5,
              .height = 4,
              .colorType = PNG_COLOR_TYPE_PALETTE,
              .interlaced = true,
              .palette = {1, 2, 3},
              .trnsAlpha = {9}};
    s.rows.assign(20, 1);
    s.rows[3] = 2;
    const auto file = writePng(s);
    const size_t iend = findChunk(file, "IEND");
    ASSERT_GT(iend, 0u);
    for (size_t n = 0; n < iend; ++n) {
        platform::DecodedImage img;
        EXPECT_NE(platform::pngGetImageFromMemory(file.data(), n, img), GDLLERR_NOTHING) << n;
        EXPECT_TRUE(img.bits.empty());
    }
    // The rows are complete without the closing chunk.
    platform::DecodedImage img;
    EXPECT_EQ(platform::pngGetImageFromMemory(file.data(), iend, img), GDLLERR_NOTHING);
}

TEST(PngDecode, FromFile) {
    char tmpl[] = "/tmp/pvpngXXXXXX";
    const std::string dir = ::mkdtemp(tmpl);
    const std::string path = dir + "/a.png";
    ASSERT_TRUE(platform::writeFileAtomic(path, writePng({.rows = {1, 2, 3}})));
    platform::DecodedImage img;
    ASSERT_EQ(platform::pngGetImage(path, img), GDLLERR_NOTHING);
    EXPECT_EQ(pixelAt(img, 0, 0), 0xFF010203u);
    EXPECT_EQ(platform::pngGetImage(dir + "/none.png", img), GDLLERR_FILE_OPEN);
    EXPECT_EQ(platform::pngGetImage(dir, img), GDLLERR_FILE_OPEN);  // a folder
    ::unlink(path.c_str());
    ::rmdir(dir.c_str());
}

namespace {

// Files put together chunk by chunk.
using Bytes = std::vector<uint8_t>;

const Bytes kSignature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// A chunk as stored: length, type, data, CRC over type and data.
Bytes chunk(const char* type, const Bytes& data) {
    Bytes c(12 + data.size());
    storeBE32(&c[0], uint32_t(data.size()));
    std::memcpy(&c[4], type, 4);
    std::copy(data.begin(), data.end(), c.begin() + 8);
    storeBE32(&c[8 + data.size()], uint32_t(crc32(0, &c[4], uInt(data.size() + 4))));
    return c;
}

// Only the length and type of a chunk that claims length bytes.
Bytes chunkClaim(const char* type, uint32_t length) {
    Bytes c(8);
    storeBE32(&c[0], length);
    std::memcpy(&c[4], type, 4);
    return c;
}

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes ihdr(uint32_t w, uint32_t h, uint8_t depth, uint8_t colourType) {
    Bytes d(13, 0);
    storeBE32(&d[0], w);
    storeBE32(&d[4], h);
    d[8] = depth;
    d[9] = colourType;
    return chunk("IHDR", d);
}

// The rows (each with its filter byte) packed as one zlib stream.
Bytes zlibPack(const Bytes& raw) {
    uLongf n = compressBound(uLong(raw.size()));
    Bytes z(n);
    EXPECT_EQ(compress(z.data(), &n, raw.data(), uLong(raw.size())), Z_OK);
    z.resize(n);
    return z;
}

// A text chunk: the keyword "Comment" and bytes x's.
Bytes text(size_t bytes) {
    Bytes d(8 + bytes, 'x');
    std::memcpy(d.data(), "Comment", 8);
    return chunk("tEXt", d);
}

// Decodes from memory with the cost counted.
GDllErr decodeCounted(const Bytes& f, platform::DecodedImage& img, platform::DecodeCost& cost) {
    return platform::pngGetImageFromMemory(f.data(), f.size(), img, cost);
}

// What libpng needs for an image of a few pixels is far less than this.
constexpr uint64_t kTinyImageCost = uint64_t(2) << 20;

}  // namespace

TEST(PngDecode, HugeChunkClaimsAreRefusedUnread) {
    // 8 signature bytes, a 25-byte IHDR and the 8-byte head of a chunk that claims 2^31 - 1
    // bytes: 41 bytes that once cost 2 GiB.
    for (const char* type : {"tEXt", "sPLT", "zTXt", "iTXt", "iCCP"}) {
        SCOPED_TRACE(type);
        const Bytes f =
            cat({kSignature, ihdr(1, 1, 8, PNG_COLOR_TYPE_RGB), chunkClaim(type, 0x7FFFFFFF)});
        ASSERT_EQ(f.size(), 41u);
        platform::DecodedImage img;
        platform::DecodeCost cost;
        EXPECT_EQ(decodeCounted(f, img, cost), GDLLERR_NO_DATA);
        EXPECT_TRUE(img.bits.empty());
        // Refused before anything is set up for it.
        EXPECT_EQ(cost.peakBytes, 0u);
    }
}

TEST(PngDecode, AncillaryChunksAreSkippedUnkept) {
    // 2 x 1 RGB with text, palette suggestions and an unknown chunk of 256 KiB each around
    // the image data.  The budget (1 MiB and a little) would hold some of them; the decode
    // holds less than one.
    constexpr size_t kBig = size_t(256) << 10;
    Bytes splt(5 + kBig / 6 * 6, 7);  // name, sample depth, then entries of 6 bytes
    std::memcpy(splt.data(), "sug\0\x08", 5);
    Bytes phys(9, 0);
    storeBE32(&phys[0], 3780);
    storeBE32(&phys[4], 2835);
    phys[8] = PNG_RESOLUTION_METER;
    const Bytes f =
        cat({kSignature, ihdr(2, 1, 8, PNG_COLOR_TYPE_RGB), text(kBig), chunk("sPLT", splt),
             chunk("pHYs", phys), chunk("prVt", Bytes(kBig, 1)),
             chunk("IDAT", zlibPack({0, 10, 20, 30, 40, 50, 60})), text(kBig), chunk("IEND", {})});
    platform::DecodedImage img;
    platform::DecodeCost cost;
    ASSERT_EQ(decodeCounted(f, img, cost), GDLLERR_NOTHING);
    EXPECT_EQ(pixels(img), (std::vector<uint32_t>{0xFF0A141E, 0xFF28323C}));
    // pHYs is still read.
    EXPECT_EQ(img.info.biXPelsPerMeter, 3780);
    EXPECT_EQ(img.info.biYPelsPerMeter, 2835);
    EXPECT_LE(cost.peakBytes, cost.budgetBytes);
    EXPECT_LT(cost.peakBytes, kBig);
}

TEST(PngDecode, WhatFollowsTheImageDataIsChecked) {
    // 2 x 2 RGB; every file below has whole image data unless its name says otherwise.
    const Bytes raw = {0, 1, 2, 3, 4, 5, 6, 0, 7, 8, 9, 10, 11, 12};
    const Bytes head = cat({kSignature, ihdr(2, 2, 8, PNG_COLOR_TYPE_RGB)});
    const Bytes z = zlibPack(raw);
    const Bytes idat = chunk("IDAT", z);
    const Bytes iend = chunk("IEND", {});
    Bytes badIend = iend;
    badIend.back() ^= 1;
    Bytes badText = text(4);
    badText.back() ^= 1;
    Bytes badAdler = z;
    badAdler.back() ^= 1;
    const Bytes noAdler(z.begin(), z.end() - 4);
    // zlib's stream cut in two chunks.
    const Bytes firstHalf(z.begin(), z.begin() + long(z.size() / 2));
    const Bytes secondHalf(z.begin() + long(z.size() / 2), z.end());
    // A palette of one colour for indices 0 and 1: libpng only warns about index 1, at the
    // end of the file, and it decodes black as it always has.
    const Bytes paletteFile =
        cat({kSignature, ihdr(2, 1, 8, PNG_COLOR_TYPE_PALETTE), chunk("PLTE", {9, 8, 7}),
             chunk("IDAT", zlibPack({0, 0, 1})), iend});

    struct Case {
        const char* name;
        Bytes file;
        GDllErr want;
    };
    const Case cases[] = {
        {"whole", cat({head, idat, iend}), GDLLERR_NOTHING},
        {"no IEND", cat({head, idat}), GDLLERR_NOTHING},
        {"text after the image data", cat({head, idat, text(5), iend}), GDLLERR_NOTHING},
        {"bytes after IEND", cat({head, idat, iend, {1, 2, 3, 4, 5}}), GDLLERR_NOTHING},
        {"palette index past the palette", paletteFile, GDLLERR_NOTHING},
        {"IEND with a wrong CRC", cat({head, idat, badIend}), GDLLERR_EXTRACT},
        {"IEND with data", cat({head, idat, chunk("IEND", {0})}), GDLLERR_EXTRACT},
        {"text with a wrong CRC", cat({head, idat, badText, iend}), GDLLERR_EXTRACT},
        {"bytes past the end of the stream", cat({head, chunk("IDAT", cat({z, {1, 2}})), iend}),
         GDLLERR_EXTRACT},
        {"image data after text", cat({head, idat, text(1), idat, iend}), GDLLERR_EXTRACT},
        {"unknown critical chunk", cat({head, idat, chunk("ABCD", {}), iend}), GDLLERR_EXTRACT},
        {"stream checksum wrong", cat({head, chunk("IDAT", badAdler), iend}), GDLLERR_EXTRACT},
        {"stream checksum missing", cat({head, chunk("IDAT", noAdler), iend}), GDLLERR_EXTRACT},
        {"cut inside IEND", cat({head, idat, Bytes(iend.begin(), iend.begin() + 8)}),
         GDLLERR_NO_DATA},
        {"huge claim after the image data", cat({head, idat, chunkClaim("tEXt", 0x7FFFFFFF)}),
         GDLLERR_NO_DATA},
        {"ends between image data chunks", cat({head, chunk("IDAT", firstHalf)}), GDLLERR_NO_DATA},
        {"image data in two chunks",
         cat({head, chunk("IDAT", firstHalf), chunk("IDAT", secondHalf)}), GDLLERR_NOTHING},
        // libpng takes the image data as ended with its stream and skips a further chunk of
        // it straight after, checking only its CRC.
        {"a second stream in the next chunk", cat({head, idat, idat, iend}), GDLLERR_NOTHING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::DecodedImage img;
        platform::DecodeCost cost;
        EXPECT_EQ(int(decodeCounted(c.file, img, cost)), int(c.want));
        EXPECT_EQ(img.bits.empty(), c.want != GDLLERR_NOTHING);
        EXPECT_LE(cost.peakBytes, cost.budgetBytes);
        EXPECT_LT(cost.peakBytes, kTinyImageCost);
        if (c.want != GDLLERR_NOTHING) continue;
        if (c.file == paletteFile) {
            EXPECT_EQ(pixels(img), (std::vector<uint32_t>{0xFF090807, 0xFF000000}));
        } else {
            EXPECT_EQ(pixels(img),
                      (std::vector<uint32_t>{0xFF010203, 0xFF040506, 0xFF070809, 0xFF0A0B0C}));
        }
    }
}

TEST(PngDecode, CostCountsThePixelBlockWithinTheBudget) {
    // 1000 x 1000 grey: a 4,000,000-byte pixel block.  libpng's own share is two rows and
    // its structures; the budget gives it at most 32 bytes a column and 1 MiB.
    PngSpec s{.width = 1000, .height = 1000, .colorType = PNG_COLOR_TYPE_GRAY};
    s.rows.assign(1000 * 1000, 0x40);
    const auto file = writePng(s);
    platform::DecodedImage img;
    platform::DecodeCost cost;
    ASSERT_EQ(platform::pngGetImageFromMemory(file.data(), file.size(), img, cost),
              GDLLERR_NOTHING);
    EXPECT_GE(cost.peakBytes, 4000000u);
    EXPECT_LE(cost.peakBytes, cost.budgetBytes);
    EXPECT_LE(cost.budgetBytes, 4000000u + 8 * 1000 + 32 * 1000 + (1u << 20));
}
