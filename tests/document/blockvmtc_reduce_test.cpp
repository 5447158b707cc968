#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "blockvmtc_fixture.h"
#include "document/image/blockvmtc.h"
#include "foundation/byteimage.h"
#include "foundation/channel.h"
#include "foundation/geometry.h"
#include "foundation/tmtc.h"

namespace {

constexpr uint32_t kWhite0 = 0x00FFFFFF;

uint32_t bgra(uint32_t b, uint32_t g, uint32_t r, uint32_t a) {
    return b | g << 8 | r << 16 | a << 24;
}

// ---- blits with a flat image ----------------------------------------------------------------

TEST_F(BlockVMTCTest, BltToCopiesPixelsAndFillColours) {
    CBlockVMTC img(40, 35);
    ASSERT_TRUE(img.setPixel(31, 31, 0x80112233));
    ASSERT_TRUE(img.setPixel(32, 32, 0xFF445566));
    sBox b{32, 0, 8, 32};
    ASSERT_TRUE(img.setAlpha(b, 0x40));  // block (1, 0): fill 0x40FFFFFF
    for (bool fast : {false, true}) {
        TMTC dst(50, 50);
        dst.fillAll(0x01010101);
        sPos d{5, 5};
        sBox s{0, 0, 40, 35};
        ASSERT_TRUE(img.bltTo(dst, d, s, 255, fast));
        EXPECT_EQ(dst.getColor(36, 36), 0x80112233u);
        EXPECT_EQ(dst.getColor(37, 37), 0xFF445566u);
        EXPECT_EQ(dst.getColor(37, 5), 0x40FFFFFFu);  // visible fill: always copied
        EXPECT_EQ(dst.getColor(5, 5), kWhite0);       // committed block (0, 0)
        EXPECT_EQ(dst.getColor(5, 39), fast ? 0x01010101u : kWhite0);  // uncommitted, no alpha
        EXPECT_EQ(dst.getColor(4, 4), 0x01010101u);
        EXPECT_EQ(dst.getColor(45, 40), 0x01010101u);
    }
    EXPECT_EQ(img.getCommitCount(), 2);
}

TEST_F(BlockVMTCTest, BltFromCommitsOnlyTheBlocksWritten) {
    TMTC src(10, 10);
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 10; ++x)
            src.fillBox(x, y, 1, 1, 0xFF000000u | uint32_t(x + 16 * y));
    CBlockVMTC img(100, 50);
    sPos d{28, 28};
    sBox s{0, 0, 10, 10};
    ASSERT_TRUE(img.bltFrom(src, d, s, 255));
    EXPECT_EQ(img.getCommitCount(), 4);
    expectPixels(img, [](int32_t x, int32_t y) {
        if (x < 28 || x >= 38 || y < 28 || y >= 38) return kWhite0;
        return 0xFF000000u | uint32_t(x - 28 + 16 * (y - 28));
    });
    EXPECT_EQ(traced(img), std::vector<std::string>{"(0,0,64,50)"});
    EXPECT_FALSE(img.bltFrom(src, 200, 0, 255));
    EXPECT_FALSE(img.bltFrom(src, 0, 0, 0));
    EXPECT_EQ(img.getCommitCount(), 4);
}

// ---- reductions and previews ----------------------------------------------------------------

TEST_F(BlockVMTCTest, MakePreviewTakesTheNearestSample) {
    CBlockVMTC img(4, 4);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x) ASSERT_TRUE(img.setPixel(x, y, uint32_t(10 * x + y)));
    const struct {
        const char* name;
        sBox box;
        int32_t docw, doch;
        uint32_t want[2][2];  // 0xEE: not written
    } cases[] = {
        // dst(x, y) := PixelGet(x * docw div 2, y * doch div 2).
        {"whole, doc 4 x 4", {0, 0, 2, 2}, 4, 4, {{0, 20}, {2, 22}}},
        {"doc 3 x 3: 1 * 3 div 2 = 1", {0, 0, 2, 2}, 3, 3, {{0, 10}, {1, 11}}},
        {"doc larger than the image: clamped", {0, 0, 2, 2}, 100, 8, {{0, 30}, {3, 33}}},
        {"part, cut to dst", {1, 0, 5, 1}, 4, 4, {{0xEE, 20}, {0xEE, 0xEE}}},
    };
    for (const auto& c : cases) {
        TMTC dst(2, 2);
        dst.fillAll(0xEE);
        ASSERT_TRUE(
            img.makePreview(dst, c.box.x, c.box.y, c.box.w, c.box.h, 99, 99, c.docw, c.doch))
            << c.name;
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 2; ++x)
                EXPECT_EQ(dst.getColor(x, y), c.want[y][x]) << c.name << " " << x << "," << y;
    }
    TMTC dst(2, 2);
    EXPECT_FALSE(img.makePreview(dst, 2, 0, 1, 1, 0, 0, 4, 4));
}

TEST_F(BlockVMTCTest, FilterSmallenPartAveragesPerChannel) {
    // src(x, y): B = 10x + 100y, G = 7, R = 0, A = 255, on a 4 x 2 image.
    CBlockVMTC img(4, 2);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 4; ++x)
            ASSERT_TRUE(img.setPixel(x, y, bgra(uint32_t(10 * x + 100 * y), 7, 0, 255)));
    const struct {
        const char* name;
        int32_t sx, simgW;
        uint32_t b0, b1;
    } cases[] = {
        // Whole image into 2 x 1: stepX 2048, stepY 2048, 3 x 3 samples. Pixel 0: x 0, 1, 2 and
        // y 0, 1, 2 (clamped to 1): (30 x 3 + 300 + 300) / 9 = 690 / 9 = 76. Pixel 1: x 2, 3,
        // 4 (clamped to 3): (80 x 3 + 600) / 9 = 840 / 9 = 93.
        {"whole", 0, 4, 76, 93},
        // From x 1, two columns: stepX 1024, 2 x 3 samples. Pixel 0: x 1, 2:
        // (30 x 3 + 200 x 2) / 6 = 490 / 6 = 81. Pixel 1: x 2, 3: (50 x 3 + 400) / 6 = 91.
        {"offset", 1, 2, 81, 91},
    };
    for (const auto& c : cases) {
        TMTC dst(2, 1);
        dst.fillAll(0);
        ASSERT_TRUE(img.FilterSmallenPart(dst, 0, 0, 2, 1, c.sx, 0, c.simgW, 2)) << c.name;
        EXPECT_EQ(dst.getColor(0, 0), bgra(c.b0, 7, 0, 255)) << c.name;
        EXPECT_EQ(dst.getColor(1, 0), bgra(c.b1, 7, 0, 255)) << c.name;
    }
    TMTC dst(2, 1);
    EXPECT_FALSE(img.FilterSmallenPart(dst, 0, 0, 2, 1, 0, 0, 0, 2));
    EXPECT_FALSE(img.FilterSmallenPart(dst, 5, 0, 2, 1, 0, 0, 4, 2));
    EXPECT_EQ(img.getCommitCount(), 1);
}

TEST_F(BlockVMTCTest, FilterSmallenHQMeansSixteenSamples) {
    // 8 x 8 into 2 x 2: stepX 4096, quarterX 1024, so pixel (m, l) averages x 4m..4m+3 and
    // y 4l..4l+3. B = x + 8y: means 13.5, 17.5, 45.5, 49.5 truncate to 13, 17, 45, 49.
    CBlockVMTC src(8, 8);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x)
            ASSERT_TRUE(src.setPixel(x, y, bgra(uint32_t(x + 8 * y), 0, 200, 255)));
    CBlockVMTC dst(2, 2);
    ASSERT_TRUE(src.FilterSmallenHQ(dst));
    EXPECT_EQ(dst.getColor(0, 0), bgra(13, 0, 200, 255));
    EXPECT_EQ(dst.getColor(1, 0), bgra(17, 0, 200, 255));
    EXPECT_EQ(dst.getColor(0, 1), bgra(45, 0, 200, 255));
    EXPECT_EQ(dst.getColor(1, 1), bgra(49, 0, 200, 255));

    // 3 x 1 into 2 x 1: stepX 1536, quarterX 384. Pixel 0 samples x 0, 0, 0, 1; pixel 1
    // x 1, 1, 2, 2 (each 4 times). B 10, 40, 100: (30 + 40) x 4 / 16 = 17; (80 + 200) x 4 / 16
    // = 70.
    CBlockVMTC s3(3, 1);
    ASSERT_TRUE(s3.setPixel(0, 0, 10));
    ASSERT_TRUE(s3.setPixel(1, 0, 40));
    ASSERT_TRUE(s3.setPixel(2, 0, 100));
    CBlockVMTC d2(2, 1);
    ASSERT_TRUE(s3.FilterSmallenHQ(d2));
    EXPECT_EQ(d2.getColor(0, 0), 17u);
    EXPECT_EQ(d2.getColor(1, 0), 70u);
    EXPECT_FALSE(s3.FilterSmallenHQ(s3));
}

TEST_F(BlockVMTCTest, FilterSmallenHQOfUniformAreasCommitsNothing) {
    CBlockVMTC src(10000, 10000);
    ASSERT_TRUE(src.fillImageAll(0x00336699));
    ASSERT_TRUE(src.setPixel(9999, 9999, 0xFF000000));
    // 128 x 128, whole blocks, so no block keeps its old colour beyond the image edge.
    CBlockVMTC dst(128, 128);
    ASSERT_TRUE(src.FilterSmallenHQ(dst));
    // stepX 80000, quarterX 20000: the samples reach x = (80000 x 127 + 20000 x 3) shr 10 =
    // 9980 at most, so the one dark pixel at (9999, 9999) is never read and every block of dst
    // comes out uniform.
    EXPECT_EQ(dst.getColor(0, 0), 0x00336699u);
    EXPECT_EQ(dst.getColor(127, 127), 0x00336699u);
    EXPECT_EQ(dst.getCommitCount(), 0);
    EXPECT_EQ(src.getCommitCount(), 1);

    // With a refused commit the reduction reports false and warns once.
    CBlockVMTC pat(64, 64);
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x) ASSERT_TRUE(pat.setPixel(x, y, uint32_t(x * 3 + y)));
    CBlockVMTC out(64, 64);
    out.failNextCommits(4);
    EXPECT_FALSE(pat.FilterSmallenHQ(out));
    EXPECT_EQ(warnings.count, 1);
    EXPECT_EQ(out.getCommitCount(), 0);
}

// ---- alpha save and restore -----------------------------------------------------------------

TEST_F(BlockVMTCTest, SaveAlphaAreaClipsAndCommitsNothing) {
    CBlockVMTC img(100, 50);
    ASSERT_TRUE(img.setPixel(95, 47, 0x7F000000));
    SByteImage a;
    ASSERT_TRUE(saveAlphaArea(a, img, sBox{90, 45, 20, 20}));
    EXPECT_EQ(a.width, 10);
    EXPECT_EQ(a.height, 5);
    EXPECT_EQ(*byteImagePixel(a, 5, 2), 0x7F);
    EXPECT_EQ(*byteImagePixel(a, 4, 2), 0);
    EXPECT_FALSE(saveAlphaArea(a, img, sBox{100, 0, 5, 5}));
    EXPECT_EQ(img.getCommitCount(), 1);
}

TEST_F(BlockVMTCTest, RestoreAlphaArea) {
    // Sides of whole blocks, so no block keeps other alpha beyond the image edge.
    CBlockVMTC img(96, 64);
    ASSERT_TRUE(img.setPixel(3, 3, 0x40ABCDEF));
    SByteImage saved;
    ASSERT_TRUE(saveAlphaArea(saved, img, sBox{0, 0, 96, 64}));
    ASSERT_TRUE(img.setAlphaAll(0xFF));
    EXPECT_EQ(img.getColor(3, 3), 0xFFABCDEFu);
    ASSERT_TRUE(restoreAlphaArea(saved, img, sBox{0, 0, 1, 1}));  // the image's size counts
    EXPECT_EQ(img.getColor(3, 3), 0x40ABCDEFu);
    EXPECT_EQ(img.getColor(50, 40), kWhite0);
    EXPECT_EQ(img.getCommitCount(), 1);

    // Placed partly outside: img(5.., 5..) lands on (0.., 0..).
    SByteImage patch;
    ASSERT_TRUE(allocByteImage(patch, 10, 10));
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 10; ++x) *byteImagePixel(patch, x, y) = uint8_t(10 * y + x);
    ASSERT_TRUE(restoreAlphaArea(patch, img, sBox{-5, -5, 0, 0}));
    EXPECT_EQ(img.getColor(0, 0) >> 24, 55u);
    EXPECT_EQ(img.getColor(4, 4) >> 24, 99u);
    EXPECT_EQ(img.getColor(3, 3), 0x58ABCDEFu);  // 10 x 8 + 8 = 88, colour kept
    EXPECT_EQ(img.getColor(5, 0) >> 24, 0u);
    EXPECT_FALSE(restoreAlphaArea(patch, img, sBox{96, 0, 0, 0}));
    SByteImage none;
    EXPECT_FALSE(restoreAlphaArea(none, img, sBox{0, 0, 0, 0}));
}

TEST_F(BlockVMTCTest, RestoreAlphaOfUniformBlocksStaysOnFillColours) {
    const struct {
        const char* name;
        sBox box;  // position; the bytes are a uniform image of the box's size
        uint8_t v;
        int32_t commits;
    } cases[] = {
        {"whole inner block", {32, 0, 32, 32}, 0x80, 0},
        {"same alpha as the fill", {10, 10, 5, 5}, 0x00, 0},
        // The edge block keeps the old alpha beyond the image edge: not uniform.
        {"whole edge block", {96, 32, 4, 18}, 0x80, 1},
        {"part of a block", {10, 10, 5, 5}, 0x80, 1},
    };
    for (const auto& c : cases) {
        CBlockVMTC img(100, 50);
        SByteImage bytes;
        ASSERT_TRUE(allocByteImage(bytes, c.box.w, c.box.h));
        std::fill(bytes.data.get(), bytes.data.get() + c.box.w * c.box.h, c.v);
        ASSERT_TRUE(restoreAlphaArea(bytes, img, c.box)) << c.name;
        EXPECT_EQ(img.getCommitCount(), c.commits) << c.name;
        expectPixels(img, [&](int32_t x, int32_t y) {
            return boxContains(c.box, x, y) ? (kWhite0 | uint32_t(c.v) << 24) : kWhite0;
        });
    }
}

TEST_F(BlockVMTCTest, SwapAlphaExchanges) {
    CBlockVMTC img(40, 35);
    ASSERT_TRUE(img.setPixel(33, 2, 0x11223344));
    SByteImage a;
    ASSERT_TRUE(allocByteImage(a, 40, 35));
    std::fill(a.data.get(), a.data.get() + 40 * 35, uint8_t(0x80));
    *byteImagePixel(a, 0, 0) = 0x05;
    ASSERT_TRUE(swapAlpha(a, img));
    EXPECT_EQ(img.getColor(0, 0), 0x05FFFFFFu);
    EXPECT_EQ(img.getColor(33, 2), 0x80223344u);
    EXPECT_EQ(img.getColor(39, 34), 0x80FFFFFFu);
    EXPECT_EQ(*byteImagePixel(a, 33, 2), 0x11);
    EXPECT_EQ(*byteImagePixel(a, 0, 0), 0x00);
    EXPECT_EQ(*byteImagePixel(a, 39, 34), 0x00);
    // Back again.
    ASSERT_TRUE(swapAlpha(a, img));
    EXPECT_EQ(img.getColor(33, 2), 0x11223344u);
    EXPECT_EQ(img.getColor(0, 0), kWhite0);
    EXPECT_EQ(*byteImagePixel(a, 0, 0), 0x05);

    SByteImage wrong;
    ASSERT_TRUE(allocByteImage(wrong, 40, 34));
    EXPECT_FALSE(swapAlpha(wrong, img));
    SByteImage none;
    EXPECT_FALSE(swapAlpha(none, img));
}

TEST_F(BlockVMTCTest, SwapAlphaOfUniformImageCommitsNothing) {
    CBlockVMTC img(64, 64);
    SByteImage a;
    ASSERT_TRUE(allocByteImage(a, 64, 64));
    std::fill(a.data.get(), a.data.get() + 64 * 64, uint8_t(0x80));
    ASSERT_TRUE(swapAlpha(a, img));
    EXPECT_EQ(img.getCommitCount(), 0);
    EXPECT_EQ(img.getColor(63, 63), 0x80FFFFFFu);
    EXPECT_EQ(*byteImagePixel(a, 63, 63), 0);
    EXPECT_EQ(traced(img), std::vector<std::string>{"(0,0,64,64)"});
}

TEST_F(BlockVMTCTest, AlphaRestoreWithRefusedCommit) {
    CBlockVMTC img(64, 64);
    SByteImage a;
    ASSERT_TRUE(allocByteImage(a, 64, 64));
    for (int32_t i = 0; i < 64 * 64; ++i) a.data[size_t(i)] = uint8_t(i);
    img.failNextCommits(4);
    EXPECT_FALSE(restoreAlphaArea(a, img, sBox{0, 0, 64, 64}));
    EXPECT_EQ(warnings.count, 1);
    EXPECT_EQ(img.getColor(1, 0), kWhite0);
    img.failNextCommits(1);
    EXPECT_FALSE(swapAlpha(a, img));
    EXPECT_EQ(warnings.count, 2);
    // The refused block kept its alpha and its bytes; the others were exchanged.
    EXPECT_EQ(img.getColor(1, 0), kWhite0);
    EXPECT_EQ(a.data[1], 1);
    EXPECT_EQ(img.getColor(33, 0) >> 24, 33u);
    EXPECT_EQ(a.data[33], 0);
}

// ---- saving ---------------------------------------------------------------------------------

TEST_F(BlockVMTCTest, SaveBmpAndAlpha) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("blockvmtc_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    CBlockVMTC img(40, 3);
    ASSERT_TRUE(img.setPixel(35, 1, 0x7F0000FF));
    const std::string rgb = (dir / "rgb.bmp").string();
    const std::string alpha = (dir / "alpha.bmp").string();
    ASSERT_TRUE(img.saveBmp(rgb));
    ASSERT_TRUE(img.saveBmpAlpha(alpha));
    TMTC back;
    ASSERT_TRUE(back.loadBitmap(rgb, nullptr));
    ASSERT_EQ(back.m_dwWidth, 40);
    ASSERT_EQ(back.m_dwHeight, 3);
    back.flipTB();  // the reader keeps the file's bottom-up row order
    EXPECT_EQ(back.getColor(35, 1) & 0x00FFFFFF, 0x0000FFu);
    EXPECT_EQ(back.getColor(0, 0) & 0x00FFFFFF, 0xFFFFFFu);
    // 8-bit file: 54-byte header, 1024-byte palette, rows of 40 bytes, bottom-up.
    std::FILE* f = std::fopen(alpha.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<uint8_t> bytes(4096);
    const size_t n = std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    ASSERT_EQ(n, 54u + 1024u + 3u * 40u);
    EXPECT_EQ(bytes[54 + 1024 + 1 * 40 + 35], 0x7F);  // row 1 is the middle row either way
    EXPECT_EQ(bytes[54 + 1024 + 1 * 40 + 34], 0);
    std::filesystem::remove_all(dir);
}

}  // namespace
