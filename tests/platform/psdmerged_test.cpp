/*
 * Checks the decoding of a PSD's merged image into 32-bit pixels, from memory and from a file.
 * Documents are described by a PsdSpec and written by makePsd, and the damaged ones are made by
 * patching fixed offsets or by replacing the image data with bytes built by hand. The decoder
 * keeps no object between calls: each one fills an image and a canvas size and returns a code. The
 * refusal cases therefore check the outputs as well as the code, since a caller must not find old
 * or partial pixels after a failure. Further cases check that impossible sizes are refused before
 * memory is taken for them.
 */
#include "platform/psdmerged.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "base/bytebuffer.h"
#include "platform/filesystem.h"
#include "tests/platform/decodedpixels.h"
#include "tests/platform/nonregularpaths.h"
#include "tests/platform/psdfixture.h"

// The cases name only the fields that matter to them.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using psdfix::makePsd;
using psdfix::PsdSpec;

// A resource with an odd name and odd size (both padded), then the resolution.
std::vector<uint8_t> resolutionResources(uint32_t xdpi, uint32_t ydpi) {
    ByteWriter w;
    w.chars("8BIM");
    w.u16BE(1000);
    // The name is a length byte and two letters, 3 bytes in all, so a zero follows to make the
    // size even.
    const uint8_t name[] = {2, 'a', 'b', 0};
    w.bytes(name, sizeof name);
    w.u32BE(3);
    const uint8_t data[] = {1, 2, 3, 0};
    // Four bytes are written although the length above says 3, the last being padding. A reader
    // that did not skip it would look for the next signature one byte too early and miss the
    // resolution.
    w.bytes(data, sizeof data);
    const std::vector<uint8_t> res = psdfix::resolutionResource(xdpi, ydpi);
    w.bytes(res.data(), res.size());
    return w.data();
}

using decodefix::pixelAt;
using decodefix::pixels;

std::vector<uint8_t> indexedPalette() {
    // The palette is stored by colour, not by entry: 256 reds, then 256 greens, then 256 blues.
    // Entry 1 becomes 0x112233, entry 2 pure red, and the others stay black.
    std::vector<uint8_t> pal(768, 0);
    pal[1] = 0x11;        // red of entry 1
    pal[256 + 1] = 0x22;  // green
    pal[512 + 1] = 0x33;  // blue
    pal[2] = 0xFF;
    return pal;
}

using DecodeCase = decodefix::DecodeCase<PsdSpec>;

// Decodes file from memory and checks the code: a decoded image has its pixels, a refused
// file leaves no pixels and no canvas behind.
void expectDecodeCode(const std::vector<uint8_t>& file, GDllErr want) {
    platform::DecodedImage img;
    // The canvas starts with values other than zero, so that the checks below can tell a reset
    // from a canvas that was never touched.
    sSize canvas{5, 5};
    EXPECT_EQ(int(platform::psdGetMergedImageFromMemory(file.data(), file.size(), img, canvas)),
              int(want));
    if (want == GDLLERR_NOTHING) {
        // Four bytes per pixel with no padding at the row ends, since 32-bit rows already end on a
        // 4-byte boundary.
        EXPECT_EQ(img.bits.size(), 4 * size_t(canvas.x) * size_t(canvas.y));
        return;
    }
    EXPECT_TRUE(img.bits.empty());
    EXPECT_EQ(canvas.x, 0);
    EXPECT_EQ(canvas.y, 0);
}

// A zlib stream holding data in stored blocks, so that its layout is known byte for byte: the
// 2-byte header, blocks of up to 65535 bytes each behind its 5 bytes (the last one marked last
// when final), and the given adler-32 sum, big-endian, unless omitted.
std::vector<uint8_t> storedZlib(const std::vector<uint8_t>& data, uint32_t sum, bool final = true,
                                bool withSum = true) {
    ByteWriter w;
    // The two header bytes read as one big-endian number must be a multiple of 31 or zlib refuses
    // the stream: 0x7801 = 30721 = 31 x 991.
    w.u8(0x78);
    w.u8(0x01);
    size_t at = 0;
    // The loop runs once even for empty data, because a deflate stream needs at least one block.
    do {
        const size_t n = std::min<size_t>(data.size() - at, 65535);
        const bool last = at + n == data.size();
        // The lowest bit marks the last block and the next two, both 0, say that it is stored. The
        // rest of the byte is filler, as a stored block's length starts on a byte boundary.
        w.u8(last && final ? 1 : 0);
        // The length and its complement are written low byte first, as deflate requires. Nine
        // bytes of data in a last block start with 01 09 00 F6 FF.
        w.u16(uint16_t(n));
        w.u16(uint16_t(~n));
        w.bytes(data.data() + at, n);
        at += n;
    } while (at < data.size());
    if (withSum) w.u32BE(sum);
    return w.data();
}

uint32_t adlerOf(const std::vector<uint8_t>& data) {
    // Called with a null buffer, adler32 returns the starting value of the sum, which is 1 and not
    // 0.
    return uint32_t(adler32(adler32(0, nullptr, 0), data.data(), uInt(data.size())));
}

// The file of spec (no colour data, no resources) with data as its merged image data of that
// compression.
std::vector<uint8_t> withData(PsdSpec spec, uint16_t compression,
                              const std::vector<uint8_t>& data) {
    // The planes are written raw because they are cut off again below. Only what comes before them
    // is kept.
    spec.compression = 0;
    std::vector<uint8_t> f = makePsd(spec);
    // The compression word follows the 26-byte header, two empty sections of 4 bytes each, the
    // length of the layer section and 10 bytes of its content. Colour data or resources in the
    // spec would move it, which is why the helper must not be given any.
    const size_t comp = 34 + 4 + 10;
    // Everything after the compression word is dropped before the new word and the new data are
    // put in.
    f.resize(comp + 2);
    storeBE16(&f[comp], compression);
    f.insert(f.end(), data.begin(), data.end());
    return f;
}

std::vector<uint8_t> withZipData(const PsdSpec& spec, const std::vector<uint8_t>& zip) {
    // Compression 2 is zip without prediction, so the unpacked bytes are the samples themselves.
    return withData(spec, 2, zip);
}

// PackBits data of rows rows: each row's byte count, then the rows.
std::vector<uint8_t> packedRows(const std::vector<std::vector<uint8_t>>& rows) {
    ByteWriter w;
    // All the counts come first and the rows after them, so the two loops cannot be merged. A
    // count is 16 bits wide, which limits a row to 65535 bytes.
    for (const auto& r : rows) w.u16BE(uint16_t(r.size()));
    for (const auto& r : rows) w.bytes(r.data(), r.size());
    return w.data();
}

}  // namespace

// Expected pixels are written as 0xAARRGGBB, with alpha 0xFF unless the file marks its extra
// channel as transparency by a negative layer count. Colours stay as stored even where alpha is 0,
// as in 0x00010305. The bitmap bytes 0xA0 and 0x40 set bits 0, 2 and 9, so those pixels are black
// and the padding bits give none. With prediction, 8-bit rows hold byte differences and 16-bit
// rows hold word differences: 0xFFFF, 0x00FF is stored as 0xFFFF, 0x0100.
TEST(PsdMerged, ModesDepthsAndCompressionsDecodeExactly) {
    // 16-bit samples become round(v x 255 / 65535): 0x12FF -> 19, 0x00FF -> 1.
    // CMYK inks are stored inverted: red = c x k / 255 (rounded) of the stored values.
    const DecodeCase cases[] = {
        {"rgb raw",
         {.width = 2, .planes = {{10, 20}, {30, 40}, {50, 60}}},
         {0xFF0A1E32, 0xFF14283C}},
        {"rgb rle",
         {.width = 3,
          .height = 2,
          .compression = 1,
          .planes = {{5, 5, 5, 1, 2, 3}, {0, 0, 0, 4, 4, 4}, {9, 9, 9, 7, 8, 9}}},
         {0xFF050009, 0xFF050009, 0xFF050009, 0xFF010407, 0xFF020408, 0xFF030409}},
        {"grey rle",
         {.channels = 1, .width = 3, .mode = 1, .compression = 1, .planes = {{0, 128, 255}}},
         {0xFF000000, 0xFF808080, 0xFFFFFFFF}},
        {"duotone as grey", {.channels = 1, .width = 1, .mode = 8, .planes = {{77}}}, {0xFF4D4D4D}},
        {"rgb 16 raw",
         {.depth = 16, .planes = {{0x12, 0xFF}, {0x00, 0xFF}, {0xFF, 0xFF}}},
         {0xFF1301FF}},
        {"rgba with transparency flag",
         {.channels = 4,
          .width = 2,
          .planes = {{1, 2}, {3, 4}, {5, 6}, {0, 200}},
          .layerCount = -1},
         {0x00010305, 0xC8020406}},
        // A fourth channel without the flag is a saved selection, not transparency.
        {"rgb with a spare channel",
         {.channels = 4, .width = 1, .planes = {{1}, {2}, {3}, {0}}, .layerCount = 1},
         {0xFF010203}},
        {"grey with transparency",
         {.channels = 2, .width = 1, .mode = 1, .planes = {{60}, {30}}, .layerCount = -2},
         {0x1E3C3C3C}},
        {"indexed",
         {.channels = 1,
          .width = 3,
          .mode = 2,
          .planes = {{1, 0, 2}},
          .colourData = indexedPalette()},
         {0xFF112233, 0xFF000000, 0xFFFF0000}},
        // A set bit is black.
        {"bitmap",
         {.channels = 1, .width = 10, .depth = 1, .mode = 0, .planes = {{0xA0, 0x40}}},
         {0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
          0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000}},
        // (255 x 128 + 127) / 255 = 128.
        {"cmyk",
         {.channels = 4,
          .width = 2,
          .mode = 4,
          .planes = {{255, 255}, {0, 255}, {0, 255}, {255, 128}}},
         {0xFFFF0000, 0xFF808080}},
        {"cmyk with transparency",
         {.channels = 5,
          .width = 1,
          .mode = 4,
          .planes = {{255}, {255}, {0}, {255}, {9}},
          .layerCount = -1},
         {0x09FFFF00}},
        {"rgb zip",
         {.width = 3, .compression = 2, .planes = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}},
         {0xFF010407, 0xFF020508, 0xFF030609}},
        {"rgb zip with prediction",
         {.width = 3, .compression = 3, .planes = {{10, 5, 250}, {0, 255, 1}, {100, 100, 100}}},
         {0xFF0A0064, 0xFF05FF64, 0xFFFA0164}},
        {"grey 16 zip with prediction",
         {.channels = 1,
          .width = 2,
          .depth = 16,
          .mode = 1,
          .compression = 3,
          .planes = {{0xFF, 0xFF, 0x00, 0xFF}}},
         {0xFFFFFFFF, 0xFF010101}},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = makePsd(c.spec);
        platform::DecodedImage img;
        // The canvas starts at -1, a size no image has, so the checks below show that it was
        // really set.
        sSize canvas{-1, -1};
        ASSERT_EQ(int(platform::psdGetMergedImageFromMemory(file.data(), file.size(), img, canvas)),
                  int(GDLLERR_NOTHING));
        // 40 is the size of a BITMAPINFOHEADER. The result has 32 bits per pixel whatever the mode
        // and depth of the document.
        EXPECT_EQ(img.info.biSize, 40u);
        EXPECT_EQ(img.info.biBitCount, 32);
        EXPECT_EQ(img.info.biWidth, int32_t(c.spec.width));
        EXPECT_EQ(img.info.biHeight, int32_t(c.spec.height));
        EXPECT_EQ(canvas.x, int32_t(c.spec.width));
        EXPECT_EQ(canvas.y, int32_t(c.spec.height));
        EXPECT_EQ(pixels(img), c.want);
    }
}

// The two directions have different values, so mixing them up would show. The odd-sized resource
// placed before the resolution also makes the reader step over padding to find it.
TEST(PsdMerged, ResolutionResource) {
    // 72 dpi -> trunc(72 x 100 / 2.54) = 2834; 350 dpi -> 13779.
    const auto file =
        makePsd({.planes = {{1}, {2}, {3}}, .resources = resolutionResources(72, 350)});
    platform::DecodedImage img;
    sSize canvas;
    ASSERT_EQ(platform::psdGetMergedImageFromMemory(file.data(), file.size(), img, canvas),
              GDLLERR_NOTHING);
    // The exact values are 2834.6 and 13779.5 pixels per metre. Rounding would give 2835 and
    // 13780, so these checks hold the decoder to cutting off the fraction.
    EXPECT_EQ(img.info.biXPelsPerMeter, 2834);
    EXPECT_EQ(img.info.biYPelsPerMeter, 13779);
    EXPECT_EQ(pixelAt(img, 0, 0), 0xFF010203u);
}

TEST(PsdMerged, HostileFilesGiveCodes) {
    // The first row is four equal bytes, which PackBits turns into one repeat. The overrun and
    // short row cases below change its control byte.
    const PsdSpec base{
        .width = 4,
        .height = 2,
        .compression = 1,
        .planes = {{1, 1, 1, 1, 2, 3, 4, 5}, {0, 0, 0, 0, 0, 0, 0, 0}, {9, 8, 7, 6, 5, 4, 3, 2}}};
    const auto good = makePsd(base);
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        GDllErr want;
    };
    std::vector<Case> cases;
    // Both helpers patch a copy, so each case has a single fault. The offsets are those of the
    // file header: version at 4, channels at 12, height at 14, width at 18, depth at 22 and mode
    // at 24. The length words of colour data, resources and layers are at 26, 30 and 34, as the
    // first two sections are empty.
    auto patch16 = [&](size_t at, uint16_t v) {
        auto f = good;
        storeBE16(&f[at], v);
        return f;
    };
    auto patch32 = [&](size_t at, uint32_t v) {
        auto f = good;
        storeBE32(&f[at], v);
        return f;
    };
    {
        auto f = good;
        f[0] = 'X';
        cases.push_back({"signature", f, GDLLERR_NO_SUPPORT});
    }
    cases.push_back({"large-document version", patch16(4, 2), GDLLERR_NO_SUPPORT});
    // The numbers are checked by range before anything is computed from them. That also covers a
    // width of 0xFFFFFFFF, which would be -1 as a signed number.
    cases.push_back({"no channels", patch16(12, 0), GDLLERR_RANGE});
    cases.push_back({"57 channels", patch16(12, 57), GDLLERR_RANGE});
    cases.push_back({"zero height", patch32(14, 0), GDLLERR_RANGE});
    cases.push_back({"zero width", patch32(18, 0), GDLLERR_RANGE});
    cases.push_back({"too tall", patch32(14, 10001), GDLLERR_RANGE});
    cases.push_back({"too wide", patch32(18, 30000), GDLLERR_RANGE});
    cases.push_back({"huge", patch32(18, 0xFFFFFFFF), GDLLERR_RANGE});
    cases.push_back({"32-bit float", patch16(22, 32), GDLLERR_NO_SUPPORT});
    cases.push_back({"odd depth", patch16(22, 7), GDLLERR_NO_SUPPORT});
    cases.push_back({"lab", patch16(24, 9), GDLLERR_COLORMODE});
    // The channel count of 2 is allowed in itself, since grey with transparency uses it, but RGB
    // needs three, so the mode is what gets refused.
    cases.push_back({"rgb from two channels", patch16(12, 2), GDLLERR_COLORMODE});
    // The next three cases each give one section a length beyond the end of the file. That is
    // GDLLERR_NO_DATA, while a part too long for its own section, as in the layer info and
    // resource cases, is GDLLERR_FAILED.
    cases.push_back({"colour data past the end", patch32(26, 0x7FFFFFFF), GDLLERR_NO_DATA});
    cases.push_back({"resources past the end", patch32(30, 0x10000), GDLLERR_NO_DATA});
    cases.push_back({"layers past the end", patch32(34, 0x10000), GDLLERR_NO_DATA});
    // Layer info longer than its section.
    cases.push_back({"layer info too long", patch32(38, 100), GDLLERR_FAILED});
    // The same offset of the compression word as in withData, valid here because these specs have
    // neither colour data nor resources.
    const size_t comp = 34 + 4 + 10;
    cases.push_back({"unknown compression", patch16(comp, 4), GDLLERR_COMPRESS});
    // A row byte count far beyond the data.
    cases.push_back({"row count past the end", patch16(comp + 2, 0xFFFF), GDLLERR_NO_DATA});
    {
        // The first row (1, 1, 1, 1) is packed as the repeat (-3, 1); repeating 5 times
        // instead overruns the 4-byte row.
        auto f = good;
        // The row counts come before the rows: 3 channels x 2 rows x 2 bytes = 12 bytes.
        const size_t data = comp + 2 + 3 * 2 * 2;
        // Confirms that the offset really hits the control byte. Without this a change in the
        // layout would make the two cases below patch some other byte.
        ASSERT_EQ(f[data], uint8_t(int8_t(-3)));
        f[data] = uint8_t(int8_t(-4));
        cases.push_back({"row overrun", f, GDLLERR_EXTRACT});
        // -2 repeats the byte 3 times, which leaves the row of 4 one pixel short. Too few pixels
        // are refused just as too many are.
        f[data] = uint8_t(int8_t(-2));
        cases.push_back({"row too short", f, GDLLERR_EXTRACT});
    }
    {
        // An indexed image needs the full 768 bytes of palette. The 3 bytes given here form a
        // valid section, so only the mode makes them too few.
        auto indexed =
            makePsd({.channels = 1, .mode = 2, .planes = {{0}}, .colourData = {1, 2, 3}});
        cases.push_back({"indexed without palette", indexed, GDLLERR_FAILED});
    }
    {
        // Raw data for the largest sides is missing: refused before allocating.
        auto big = makePsd({.width = 10000, .height = 10000, .planes = {{1}, {2}, {3}}});
        cases.push_back({"largest sides, raw, no data", big, GDLLERR_NO_DATA});
        // The counts alone would take 3 x 10000 rows x 2 = 60,000 bytes and none are there, so the
        // file is refused before any row is looked at.
        auto bigRle = makePsd({.width = 10000, .height = 10000, .compression = 1, .planes = {}});
        cases.push_back({"largest sides, rle, no counts", bigRle, GDLLERR_NO_DATA});
        auto bigZip = makePsd({.width = 10000, .height = 10000, .compression = 2, .planes = {{1}}});
        cases.push_back({"largest sides, zip, tiny", bigZip, GDLLERR_NO_DATA});
    }
    {
        auto zip =
            makePsd({.width = 3, .compression = 2, .planes = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}});
        zip[comp + 2] ^= 0x01;  // the stream header's check fails
        cases.push_back({"corrupt zip", zip, GDLLERR_EXTRACT});
    }
    {
        ByteWriter res;
        res.chars("8BIM");
        res.u16BE(1005);
        res.u16BE(0);
        res.u32BE(1000);  // larger than the section
        auto f = makePsd({.planes = {{1}, {2}, {3}}, .resources = res.data()});
        cases.push_back({"resource past its section", f, GDLLERR_FAILED});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectDecodeCode(c.file, c.want);
    }
}

TEST(PsdMerged, DataThatCannotFillTheImageIsRefusedUnallocated) {
    // A PackBits run gives at most 128 bytes for 2, so a row of 256 grey pixels needs at least
    // 2 x ((256 + 127) / 128) = 4 bytes, (-127, v) twice; a row of 10000 needs 2 x 79 = 158.
    const std::vector<uint8_t> full = {0x81, 7, 0x81, 9};
    const PsdSpec grey256{.channels = 1, .width = 256, .height = 2, .mode = 1};
    // 10000 x 10000 RGB: 30000 rows of one byte each, 30000 bytes present in all.
    const PsdSpec rgbHuge{.width = 10000, .height = 10000};
    // A control byte of 0x80 gives no output in PackBits. Every row is present as its count says,
    // so the refusal has to come from the number of bytes and not from missing data.
    const std::vector<std::vector<uint8_t>> oneByteRows(30000, {0x80});
    // 10000 x 10000 grey zip needs 100,000,000 / 1032 = 96,899 bytes at least.
    const PsdSpec greyHuge{.channels = 1, .width = 10000, .height = 10000, .mode = 1};
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        GDllErr want;
        bool allocated;
    };
    // In the second case the last row has 3 bytes where 4 are needed, so it cannot give 256
    // pixels. One such row is enough to refuse the whole image before its pixels are allocated.
    const Case cases[] = {
        {"rows at the floor", withData(grey256, 1, packedRows({full, full})), GDLLERR_NOTHING,
         true},
        {"a row a byte under the floor", withData(grey256, 1, packedRows({full, {0x81, 7, 0x00}})),
         GDLLERR_EXTRACT, false},
        {"largest sides, a byte a row", withData(rgbHuge, 1, packedRows(oneByteRows)),
         GDLLERR_EXTRACT, false},
        {"largest sides, zip under 1 byte in 1032",
         withData(greyHuge, 2, std::vector<uint8_t>(96898, 0)), GDLLERR_NO_DATA, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::DecodedImage img;
        sSize canvas;
        platform::DecodeCost cost;
        EXPECT_EQ(int(platform::psdGetMergedImageFromMemory(c.file.data(), c.file.size(), img,
                                                            canvas, cost)),
                  int(c.want));
        // An accepted image of 256 x 2 pixels must account for at least its 2048 bytes of pixels,
        // which also shows that the cost is measured at all. For the refused ones the limit is 64
        // KiB, which leaves room for the table of row counts but not for the 400,000,000 bytes of
        // the largest image.
        if (c.allocated) {
            EXPECT_GE(cost.peakBytes, 256u * 2 * 4);
        } else {
            // The row counts of the largest file take 60,000 bytes.
            EXPECT_LT(cost.peakBytes, uint64_t(64) << 10);
        }
    }
    // The rows at the floor decode to their runs.
    platform::DecodedImage img;
    sSize canvas;
    const auto f = withData(grey256, 1, packedRows({full, full}));
    ASSERT_EQ(platform::psdGetMergedImageFromMemory(f.data(), f.size(), img, canvas),
              GDLLERR_NOTHING);
    // Column 127 is the last pixel of the first run and column 128 the first of the second, so an
    // error of one in the run length would show in one of these checks.
    EXPECT_EQ(pixelAt(img, 127, 0), 0xFF070707u);
    EXPECT_EQ(pixelAt(img, 128, 1), 0xFF090909u);
}

TEST(PsdMerged, EveryTruncationFailsCleanly) {
    // Raw, PackBits and zip find the end of their data in different ways, so each is cut at every
    // length.
    for (uint16_t compression : {0, 1, 2}) {
        SCOPED_TRACE(compression);
        const auto file =
            makePsd({.channels = 4,
                     .width = 5,
                     .height = 3,
                     .compression = compression,
                     .planes = {std::vector<uint8_t>(15, 1), std::vector<uint8_t>(15, 2),
                                std::vector<uint8_t>(15, 3), std::vector<uint8_t>(15, 4)},
                     .resources = resolutionResources(96, 96),
                     .layerCount = -1});
        // The image and the canvas are shared by all calls. The first decode fills them, so the
        // first failure after it has to clear real pixels.
        platform::DecodedImage img;
        sSize canvas;
        ASSERT_EQ(platform::psdGetMergedImageFromMemory(file.data(), file.size(), img, canvas),
                  GDLLERR_NOTHING);
        // The lengths run from 0 to one byte less than the whole file, so cuts inside the header,
        // the resources and the layer section are covered as well as those in the image data.
        for (size_t n = 0; n < file.size(); ++n) {
            const GDllErr e = platform::psdGetMergedImageFromMemory(file.data(), n, img, canvas);
            // Every kind needs every byte: zip data also its end and its checksum.
            EXPECT_NE(e, GDLLERR_NOTHING) << n;
            EXPECT_TRUE(img.bits.empty());
        }
    }
}

TEST(PsdMerged, FromFile) {
    char tmpl[] = "/tmp/pvpsdXXXXXX";
    const std::string dir = ::mkdtemp(tmpl);
    const std::string path = dir + "/a.psd";
    ASSERT_TRUE(platform::writeFileAtomic(
        path, makePsd({.width = 2,
                       .height = 3,
                       .compression = 1,
                       .planes = {std::vector<uint8_t>(6, 10), std::vector<uint8_t>(6, 20),
                                  std::vector<uint8_t>(6, 30)}})));
    platform::DecodedImage img;
    sSize canvas;
    ASSERT_EQ(platform::psdGetMergedImage(path, img, canvas), GDLLERR_NOTHING);
    EXPECT_EQ(canvas.x, 2);
    EXPECT_EQ(canvas.y, 3);
    // The pixel at (1, 2) is the last of the 2 x 3 image, and 0x0A, 0x14 and 0x1E are the plane
    // values 10, 20 and 30.
    EXPECT_EQ(pixelAt(img, 1, 2), 0xFF0A141Eu);
    platform::DecodedImage img2;
    // The form without a canvas has to give the same pixels. A second image is used so that the
    // two results can be compared.
    ASSERT_EQ(platform::psdGetMergedImage(path, img2), GDLLERR_NOTHING);
    EXPECT_EQ(img2.bits, img.bits);
    // The canvas still holds 2 x 3 from the successful call, so the zero expected below shows that
    // a file that cannot be opened also resets it.
    EXPECT_EQ(platform::psdGetMergedImage(dir + "/none.psd", img, canvas), GDLLERR_FILE_OPEN);
    EXPECT_EQ(canvas.x, 0);
    // On Linux a directory can be opened for reading, so it takes more than a successful open to
    // refuse it with GDLLERR_FILE_OPEN.
    EXPECT_EQ(platform::psdGetMergedImage(dir, img, canvas), GDLLERR_FILE_OPEN);
    ::unlink(path.c_str());
    ::rmdir(dir.c_str());
}

TEST(PsdMerged, ZipDataMustEndWithItsChecksum) {
    // 3 x 1 RGB: the channels hold 1, 2, 3 / 4, 5, 6 / 7, 8, 9.
    const PsdSpec small{.width = 3, .planes = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}};
    // All three channels go through a single stream, one after another, and so there is one
    // checksum for the whole image.
    const std::vector<uint8_t> data = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const uint32_t sum = adlerOf(data);
    const std::vector<uint8_t> whole = storedZlib(data, sum);
    // Drops the last n bytes. The whole stream is 2 + 5 + 9 + 4 = 20 bytes, so a cut of 4 removes
    // exactly the sum and leaves every pixel in place.
    const auto cut = [&](size_t n) {
        return std::vector<uint8_t>(whole.begin(), whole.end() - long(n));
    };
    // The longer and the shorter data each get a correct sum of their own below, so only the
    // comparison with the image size can refuse them.
    std::vector<uint8_t> more = data;
    more.push_back(10);
    const std::vector<uint8_t> less(data.begin(), data.end() - 1);
    struct Case {
        std::string name;
        std::vector<uint8_t> file;
        GDllErr want;
    };
    // A stream that stops early is GDLLERR_NO_DATA even if all pixels have already come out of it.
    // One that is complete but has the wrong sum or the wrong length is GDLLERR_EXTRACT.
    std::vector<Case> cases = {
        {"whole", withZipData(small, whole), GDLLERR_NOTHING},
        {"last byte of the sum missing", withZipData(small, cut(1)), GDLLERR_NO_DATA},
        {"the sum missing", withZipData(small, cut(4)), GDLLERR_NO_DATA},
        {"no last block", withZipData(small, storedZlib(data, sum, false, false)), GDLLERR_NO_DATA},
        {"wrong sum", withZipData(small, storedZlib(data, sum ^ 1)), GDLLERR_EXTRACT},
        {"a byte more than the image", withZipData(small, storedZlib(more, adlerOf(more))),
         GDLLERR_EXTRACT},
        {"a byte less than the image", withZipData(small, storedZlib(less, adlerOf(less))),
         GDLLERR_EXTRACT},
    };
    // Grey images of 7 rows whose streams end around 64 KiB into the data: wherever the sum
    // lies, also apart from the last pixels, it is checked.
    for (uint32_t w = 9355; w <= 9365; ++w) {
        // The data is 7 x w bytes. At w = 9361 that is 65527, so with 7 bytes in front the sum
        // takes bytes 65534 to 65537 and lies across the 64 KiB mark. From w = 9363 the data
        // exceeds 65535 bytes and needs a second stored block.
        const PsdSpec grey{.channels = 1, .width = w, .height = 7, .mode = 1};
        // Inside this loop the name stands for the vector and hides the decodefix function used
        // elsewhere.
        std::vector<uint8_t> pixels(size_t(w) * 7);
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 7 + 3);
        const uint32_t s = adlerOf(pixels);
        const std::string name = std::to_string(w) + " x 7";
        cases.push_back({name, withZipData(grey, storedZlib(pixels, s)), GDLLERR_NOTHING});
        // The pixels are the same as in the case before it, so a decoder that stopped once the
        // image was full would accept this file and fail the test.
        cases.push_back(
            {name + ", wrong sum", withZipData(grey, storedZlib(pixels, s ^ 1)), GDLLERR_EXTRACT});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectDecodeCode(c.file, c.want);
    }
    // The small image's pixels, as a check on the stream built by hand.
    platform::DecodedImage img;
    sSize canvas;
    const auto f = withZipData(small, whole);
    ASSERT_EQ(platform::psdGetMergedImageFromMemory(f.data(), f.size(), img, canvas),
              GDLLERR_NOTHING);
    // Each pixel takes one byte from each channel: the first gets 1, 4 and 7, the last 3, 6 and 9.
    EXPECT_EQ(pixelAt(img, 0, 0), 0xFF010407u);
    EXPECT_EQ(pixelAt(img, 2, 0), 0xFF030609u);
}

TEST(PsdMerged, FileFormOpensOnlyRegularFiles) {
    nonregular::Paths paths;
    // If the special paths could not be set up the test stops here, as the loop would otherwise
    // prove nothing.
    ASSERT_TRUE(paths.ok);
    for (const auto& [what, p] : paths.all()) {
        SCOPED_TRACE(what);
        // The decode is handed over as a function so that the helper can also notice a call that
        // never returns. The capture is written as &p = p because C++17 does not let a lambda
        // capture a structured binding by its plain name.
        EXPECT_TRUE(nonregular::refusedWithoutBlocking([&p = p] {
            platform::DecodedImage img;
            sSize canvas{5, 5};
            return platform::psdGetMergedImage(p, img, canvas) == GDLLERR_FILE_OPEN &&
                   img.bits.empty() && canvas.x == 0;
        }));
    }
}
