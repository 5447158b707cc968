#include "platform/pngwrite.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/bandloop.h"
#include "platform/pngfixture.h"

namespace {

// Rows of 3-byte pixels that make every filter win somewhere: smooth ramps (Sub, Up), noise
// (None) and steps between them.
std::vector<uint8_t> picture(uint32_t w, uint32_t h) {
    std::vector<uint8_t> rows(size_t(w) * h * 3);
    uint32_t seed = 12345;
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            uint8_t* p = rows.data() + (size_t(y) * w + x) * 3;
            seed = seed * 1103515245u + 12345u;
            const uint32_t kind = (x / 7 + y / 5) % 4;
            for (int c = 0; c < 3; ++c) {
                const uint32_t ramp = x * (c + 1) + y * (3 - c);
                p[c] = uint8_t(kind == 0 ? seed >> (8 + 4 * c) : kind == 1 ? ramp : ramp / 3 + c);
            }
        }
    }
    return rows;
}

// The chunks' data of the given type, joined.
std::vector<uint8_t> chunkData(const std::vector<uint8_t>& png, const char* type) {
    std::vector<uint8_t> data;
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32_t n = uint32_t(png[at]) << 24 | uint32_t(png[at + 1]) << 16 |
                           uint32_t(png[at + 2]) << 8 | png[at + 3];
        if (std::memcmp(png.data() + at + 4, type, 4) == 0)
            data.insert(data.end(), png.begin() + long(at) + 8, png.begin() + long(at) + 8 + n);
        at += 12 + size_t(n);
    }
    return data;
}

// The filtered rows of a PNG's image data (zlib checks the stream and its Adler-32 sum).
std::vector<uint8_t> filteredRows(const std::vector<uint8_t>& png, size_t bytes) {
    const std::vector<uint8_t> z = chunkData(png, "IDAT");
    std::vector<uint8_t> out(bytes + 1);
    uLongf n = uLongf(out.size());
    EXPECT_EQ(uncompress(out.data(), &n, z.data(), uLong(z.size())), Z_OK);
    out.resize(n);
    return out;
}

// The pixels libpng reads from a PNG (3 bytes each, top row first), empty when it refuses it.
std::vector<uint8_t> libpngPixels(const std::vector<uint8_t>& png, uint32_t w, uint32_t h) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&img, png.data(), png.size()) == 0) return {};
    EXPECT_EQ(img.width, w);
    EXPECT_EQ(img.height, h);
    img.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> px(PNG_IMAGE_SIZE(img));
    if (png_image_finish_read(&img, nullptr, px.data(), 0, nullptr) == 0) return {};
    EXPECT_EQ(img.warning_or_error, 0u) << img.message;
    return px;
}

std::vector<uint8_t> encode(const std::vector<uint8_t>& rows, uint32_t w, uint32_t h,
                            uint32_t ppm = 0) {
    std::vector<uint8_t> png;
    EXPECT_EQ(platform::encodePngRgb(rows.data(), w, h, ppm, png), GDLLERR_NOTHING);
    return png;
}

struct Size {
    uint32_t w, h;
};
// 1 x 1 (None alone); one row (None or Sub); one column (None or Up); odd sizes; one band;
// many bands (333 x 3 + 1 = 1000 bytes a row, 262 rows a band:
// 8 bands, the last short); rows wider than a band (one row a band).
const Size kSizes[] = {{1, 1}, {64, 1}, {1, 3001}, {3, 2}, {7, 5}, {333, 2000}, {100000, 3}};

TEST(PngWrite, LibpngReadsBackTheSamePixels) {
    for (const Size& s : kSizes) {
        SCOPED_TRACE(std::to_string(s.w) + " x " + std::to_string(s.h));
        const std::vector<uint8_t> rows = picture(s.w, s.h);
        EXPECT_EQ(libpngPixels(encode(rows, s.w, s.h, 3779), s.w, s.h), rows);
    }
    EXPECT_EQ(platform::pngBandRows(333), 262u);
    EXPECT_EQ(platform::pngBandRows(100000), 1u);
}

TEST(PngWrite, EachRowTakesTheFilterLibpngTakes) {
    // libpng's default writer filters the same rows: the filtered bytes (filter type first in
    // each row) must agree byte for byte.
    for (const Size& s : kSizes) {
        SCOPED_TRACE(std::to_string(s.w) + " x " + std::to_string(s.h));
        pngfix::PngSpec spec;
        spec.width = s.w;
        spec.height = s.h;
        spec.rows = picture(s.w, s.h);
        const size_t bytes = size_t(s.h) * (size_t(s.w) * 3 + 1);
        EXPECT_EQ(filteredRows(encode(spec.rows, s.w, s.h), bytes),
                  filteredRows(pngfix::writePng(spec), bytes));
    }
}

TEST(PngWrite, ATieGoesToTheEarlierFilter) {
    // The top row (10 20 30) (12 22 32), above it zeros.  Sums of the filtered bytes:
    // None 10+20+30+12+22+32 = 126; Sub 10+20+30 + 2+2+2 = 66; Up = None = 126;
    // Average 10+20+30 + (12-5)+(22-10)+(32-15) = 96; Paeth: the second pixel predicts its
    // left neighbour (pa = |b - c| = 0), so it equals Sub, 66.  Sub comes first.  The second
    // row repeats the first: Up, all zeros.
    const std::vector<uint8_t> rows = {10, 20, 30, 12, 22, 32, 10, 20, 30, 12, 22, 32};
    EXPECT_EQ(filteredRows(encode(rows, 2, 2), 14),
              (std::vector<uint8_t>{1, 10, 20, 30, 2, 2, 2, 2, 0, 0, 0, 0, 0, 0}));
}

TEST(PngWrite, WritesTheHeaderAndResolution) {
    const std::vector<uint8_t> png = encode(picture(5, 3), 5, 3, 2834);
    EXPECT_EQ(chunkData(png, "IHDR"),
              (std::vector<uint8_t>{0, 0, 0, 5, 0, 0, 0, 3, 8, 2, 0, 0, 0}));
    // 2834 = 0x0B12, per metre.
    EXPECT_EQ(chunkData(png, "pHYs"),
              (std::vector<uint8_t>{0, 0, 0x0B, 0x12, 0, 0, 0x0B, 0x12, 1}));
    EXPECT_TRUE(chunkData(encode(picture(5, 3), 5, 3, 0), "pHYs").empty());
    // The file ends in IEND and its CRC.
    const uint8_t iend[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    ASSERT_GE(png.size(), 12u);
    EXPECT_EQ(std::memcmp(png.data() + png.size() - 12, iend, 12), 0);
}

// Every band on a thread of its own, the last band first.
void bandsOnThreads(int32_t begin, int32_t end, int32_t, platform::fptrBandBody fn, void* ctx) {
    std::vector<std::thread> threads;
    for (int32_t i = end - 1; i >= begin; --i) threads.emplace_back([=] { fn(ctx, i, i + 1); });
    for (std::thread& t : threads) t.join();
}

TEST(PngWrite, ThreadsGiveTheSameBytesAsOne) {
    const std::vector<uint8_t> rows = picture(333, 2000);
    const platform::fptrBandLoop before = platform::setBandLoop(nullptr);
    const std::vector<uint8_t> one = encode(rows, 333, 2000, 100);
    platform::setBandLoop(bandsOnThreads);
    const std::vector<uint8_t> many = encode(rows, 333, 2000, 100);
    platform::setBandLoop(before);
    EXPECT_EQ(one, many);
    EXPECT_EQ(libpngPixels(many, 333, 2000), rows);
}

// A loop that leaves out the middle band of three.
void skipsABand(int32_t begin, int32_t end, int32_t, platform::fptrBandBody fn, void* ctx) {
    ASSERT_EQ(end - begin, 3);
    fn(ctx, begin, begin + 1);
    fn(ctx, begin + 2, end);
}

TEST(PngWrite, ABandNotPackedFailsTheWrite) {
    // 333 x 600: 262 rows a band, 3 bands.
    const std::vector<uint8_t> rows = picture(333, 600);
    const platform::fptrBandLoop before = platform::setBandLoop(skipsABand);
    std::vector<uint8_t> png{1};
    EXPECT_EQ(platform::encodePngRgb(rows.data(), 333, 600, 0, png), GDLLERR_FAILED);
    platform::setBandLoop(before);
    EXPECT_TRUE(png.empty());
}

TEST(PngWrite, RefusesSizesItCannotWrite) {
    const std::vector<uint8_t> rows(12, 0);
    std::vector<uint8_t> png{1};
    const struct {
        const uint8_t* rows;
        uint32_t w, h;
    } cases[] = {{nullptr, 1, 1},
                 {rows.data(), 0, 1},
                 {rows.data(), 1, 0},
                 {rows.data(), (1u << 24) + 1, 1},
                 {rows.data(), 1, 0x80000000u}};
    for (const auto& c : cases) {
        EXPECT_EQ(platform::encodePngRgb(c.rows, c.w, c.h, 0, png), GDLLERR_PARAM);
        EXPECT_TRUE(png.empty());
    }
}

}  // namespace
