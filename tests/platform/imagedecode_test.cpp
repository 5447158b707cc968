/*
 * Exercises the image decoding helpers with small inputs whose results can be worked out by hand.
 * The conversion tests pass a header and a raw pixel block straight to bmpConv32 and compare the
 * output bytes, while the budget tests follow one DecodeBudget through a sequence of takes and
 * gives, where each expectation depends on the calls before it. The file tests go through the
 * whole decoders, from paths or from BMPs built in memory. A refusal is checked for its side
 * effects as well as its code: output bytes untouched, the image emptied or no bytes charged.
 */
#include "platform/imagedecode.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/base/bmpfixture.h"
#include "tests/platform/nonregularpaths.h"

namespace {

// Sets only the fields named here; the others, biCompression among them, keep what the struct's
// own initialisation gives them. A negative h is passed on as it is and marks a top-down block.
sBitmapInfoHeader header(int32_t w, int32_t h, uint16_t bits) {
    sBitmapInfoHeader info;
    info.biSize = 40;
    info.biWidth = w;
    info.biHeight = h;
    info.biPlanes = 1;
    info.biBitCount = bits;
    return info;
}

}  // namespace

TEST(ImageDecodeResolution, DpiAndPelsPerMetreByHand) {
    // trunc(dpi x 100 / 2.54) and trunc(ppm x 2.54 / 100 + 0.41).
    struct Case {
        int32_t dpi, ppm;
    } cases[] = {{72, 2834}, {96, 3779}, {350, 13779}, {300, 11811}, {1, 39}};
    for (const Case& c : cases) {
        EXPECT_EQ(platform::pelsPerMeterFromDpi(c.dpi), c.ppm) << c.dpi;
        EXPECT_EQ(platform::dpiFromPelsPerMeter(c.ppm), c.dpi) << c.ppm;
    }
    EXPECT_EQ(platform::pelsPerMeterFromDpi(0), 0);
    // The bare formula would give -196 here, so values below zero need their own handling.
    EXPECT_EQ(platform::pelsPerMeterFromDpi(-5), 0);
    EXPECT_EQ(platform::dpiFromPelsPerMeter(0), 0);
    EXPECT_EQ(platform::dpiFromPelsPerMeter(-1), 0);
}

TEST(ImageDecodeConv32, BottomUpBlockComesOutTopRowFirst) {
    // 2 x 2, bottom row first: block row 0 is the image's bottom row.
    const std::vector<uint8_t> bits = {1,  2,  3,  4,  5,  6,  7,  8,    // bottom row
                                       11, 12, 13, 14, 15, 16, 17, 18};  // top row
    // The 0xEE filling differs from every expected byte, so a byte left unwritten shows up in the
    // comparison.
    std::vector<uint8_t> dst(16, 0xEE);
    ASSERT_EQ(platform::bmpConv32(header(2, 2, 32), bits.data(), bits.size(), {2, 2}, dst.data()),
              GDLLERR_NOTHING);
    EXPECT_EQ(dst, (std::vector<uint8_t>{11, 12, 13, 14, 15, 16, 17, 18, 1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(ImageDecodeConv32, NegativeHeightIsTopDownAlready) {
    const std::vector<uint8_t> bits = {1, 2, 3, 4, 11, 12, 13, 14};  // 1 x 2, top row first
    std::vector<uint8_t> dst(8);
    // The target size stays positive although the header's height is -2: the sign tells only the
    // row order.
    ASSERT_EQ(platform::bmpConv32(header(1, -2, 32), bits.data(), bits.size(), {1, 2}, dst.data()),
              GDLLERR_NOTHING);
    EXPECT_EQ(dst, bits);
}

TEST(ImageDecodeConv32, TwentyFourBitRowsArePaddedAndGetOpaqueAlpha) {
    // 1 x 2 at 24 bits: rows of 3 bytes padded to 4; the last row may lack its padding.
    const std::vector<uint8_t> bits = {1, 2, 3, 0, 4, 5, 6};
    std::vector<uint8_t> dst(8);
    ASSERT_EQ(platform::bmpConv32(header(1, 2, 24), bits.data(), bits.size(), {1, 2}, dst.data()),
              GDLLERR_NOTHING);
    // The second row is read from offset 4, past the padding byte; reading rows without padding
    // would give 0, 4, 5 instead of 4, 5, 6.
    EXPECT_EQ(dst, (std::vector<uint8_t>{4, 5, 6, 255, 1, 2, 3, 255}));
}

TEST(ImageDecodeConv32, RefusesWhatDoesNotMatch) {
    std::vector<uint8_t> bits(16), dst(16, 0xEE);
    const std::vector<uint8_t> untouched = dst;
    struct Case {
        sBitmapInfoHeader info;
        sSize size;
        // Passed in place of bits.size(), so a case can claim 15 bytes while the vector really
        // holds 16.
        size_t bitsSize;
        GDllErr want;
    } cases[] = {
        {header(2, 2, 32), {2, 1}, 16, GDLLERR_PARAM},  // wrong target size
        {header(2, 2, 32), {2, 2}, 15, GDLLERR_PARAM},  // block too short
        {header(0, 2, 32), {0, 2}, 16, GDLLERR_PARAM},  // empty
        {header(2, 2, 8), {2, 2}, 16, GDLLERR_NO_SUPPORT},
        {header(2, 2, 16), {2, 2}, 16, GDLLERR_NO_SUPPORT},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::bmpConv32(c.info, bits.data(), c.bitsSize, c.size, dst.data()), c.want);
        // Checked after each case because dst is shared: a refusal must come before the first byte
        // is written.
        EXPECT_EQ(dst, untouched);
    }
    sBitmapInfoHeader rle = header(2, 2, 32);
    // All else matches the 2 x 2 block accepted above, so the refusal can come only from the
    // compression field.
    rle.biCompression = 1;
    EXPECT_EQ(platform::bmpConv32(rle, bits.data(), 16, {2, 2}, dst.data()), GDLLERR_NO_SUPPORT);
    EXPECT_EQ(platform::bmpConv32(header(2, 2, 32), nullptr, 16, {2, 2}, dst.data()),
              GDLLERR_PARAM);
}

TEST(ImageDecodeBudget, CountsThePeakAndRefusesPastTheLimit) {
    platform::detail::DecodeBudget b(100);
    EXPECT_TRUE(b.take(60));
    EXPECT_TRUE(b.take(40));  // exactly at the limit
    EXPECT_FALSE(b.exceeded());
    EXPECT_FALSE(b.take(1));
    EXPECT_TRUE(b.exceeded());
    b.give(50);
    // The refused byte was never added: 100 - 50 + 30 = 80.
    EXPECT_TRUE(b.take(30));  // 80 held, the peak stays 100
    EXPECT_EQ(b.cost().peakBytes, 100u);
    EXPECT_EQ(b.cost().budgetBytes, 100u);
    b.setLimit(1000);
    // An earlier refusal does not block later takes once the limit is raised: 80 + 900 = 980, the
    // new peak.
    EXPECT_TRUE(b.take(900));
    // Added in 64 bits, 980 + UINT64_MAX wraps to 979, which a plain comparison of the sum with
    // 1000 would let through.
    EXPECT_FALSE(b.take(UINT64_MAX));  // no wrap-around
    EXPECT_EQ(b.cost().peakBytes, 980u);
    EXPECT_EQ(b.cost().budgetBytes, 1000u);
}

TEST(ImageDecodeBudget, PixelBlockIsTakenFromTheBudget) {
    platform::DecodedImage img;
    {
        // 3 x 2 pixels of 4 bytes: 24.
        platform::detail::DecodeBudget b(24);
        ASSERT_EQ(platform::detail::allocDecoded(3, 2, img, b), GDLLERR_NOTHING);
        EXPECT_EQ(img.bits.size(), 24u);
        EXPECT_EQ(b.cost().peakBytes, 24u);
    }
    {
        platform::detail::DecodeBudget b(23);
        EXPECT_EQ(platform::detail::allocDecoded(3, 2, img, b), GDLLERR_NO_MEMORY);
        // img still held the 24 bytes of the first block, so this also shows that a failed
        // allocation empties the image.
        EXPECT_TRUE(img.bits.empty());
        EXPECT_EQ(b.cost().peakBytes, 0u);
    }
    {
        // The sides are checked first.
        platform::detail::DecodeBudget b(0);
        // With a budget of 0 any take of bytes would fail, so GDLLERR_RANGE and an unexceeded
        // budget show that nothing was asked of it.
        EXPECT_EQ(platform::detail::allocDecoded(10001, 1, img, b), GDLLERR_RANGE);
        EXPECT_FALSE(b.exceeded());
    }
}

TEST(ImageDecodeFiles, PathDecodersOpenOnlyRegularFiles) {
    nonregular::Paths paths;
    ASSERT_TRUE(paths.ok);
    using Decoder = GDllErr (*)(const std::string&, platform::DecodedImage&);
    const std::pair<const char*, Decoder> decoders[] = {{"bmp", platform::bmpGetImage},
                                                        {"png", platform::pngGetImage},
                                                        {"jpeg", platform::jpegGetImage}};
    for (const auto& [what, p] : paths.all()) {
        for (const auto& [kind, decode] : decoders) {
            SCOPED_TRACE(what + " " + kind);
            // The init captures are needed because a lambda cannot capture structured bindings by
            // name before C++20.
            EXPECT_TRUE(nonregular::refusedWithoutBlocking([&p = p, decode = decode] {
                platform::DecodedImage img;
                return decode(p, img) == GDLLERR_FILE_OPEN && img.bits.empty();
            }));
        }
    }
}

namespace {

// A 24-bit BMP of w x h pixels, all one colour.
std::vector<uint8_t> plainBmp(int32_t w, int32_t h) {
    bmpfix::BmpSpec s;
    s.width = w;
    s.height = h;
    // BMP rows are padded to a multiple of 4 bytes: a width of 3 gives 9 bytes, rounded up to 12.
    const size_t row = (size_t(w) * 3 + 3) & ~size_t(3);
    s.data.assign(row * size_t(h), 0x40);
    return bmpfix::makeBmp(s);
}

}  // namespace

TEST(ImageDecodeFiles, ADecodeIntoTheSameImageTakesItsBlockAgainWhenItFits) {
    const std::vector<uint8_t> big = plainBmp(64, 48), same = plainBmp(48, 64),
                               small = plainBmp(8, 8);
    platform::DecodedImage img;
    ASSERT_EQ(platform::bmpGetImageFromMemory(big.data(), big.size(), img), GDLLERR_NOTHING);
    // Kept only to compare addresses; it must not be read through once a later decode may have
    // freed the block.
    const uint8_t* block = img.bits.data();
    // 48 x 64 needs the same 12288 bytes: the same block.
    ASSERT_EQ(platform::bmpGetImageFromMemory(same.data(), same.size(), img), GDLLERR_NOTHING);
    EXPECT_EQ(img.bits.data(), block);
    EXPECT_EQ(img.bits.size(), 12288u);
    // The header must be written afresh even when the block is reused: the width goes from 64 to
    // 48.
    EXPECT_EQ(img.info.biWidth, 48);
    EXPECT_EQ(img.bits[0], 0x40);
    // 8 x 8 needs 256 bytes: far less than the block holds, so the block goes.
    ASSERT_EQ(platform::bmpGetImageFromMemory(small.data(), small.size(), img), GDLLERR_NOTHING);
    EXPECT_EQ(img.bits.size(), 256u);
    // Size alone would not prove the release, since shrinking a vector with resize leaves its
    // capacity as it was.
    EXPECT_LT(img.bits.capacity(), 12288u);
    // A refused file leaves the image empty.
    const uint8_t junk[4] = {'B', 'M', 0, 0};
    EXPECT_NE(platform::bmpGetImageFromMemory(junk, sizeof junk, img), GDLLERR_NOTHING);
    EXPECT_TRUE(img.bits.empty());
}
