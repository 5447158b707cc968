/*
 * Packs small 32-bit pixel blocks into PNG bytes in memory and decodes them again with the
 * platform's own reader, so row order, opacity and resolution are checked over the whole round
 * trip. A second test passes headers and blocks that do not fit together and expects a parameter
 * error with an emptied output. Both tests build their headers through one helper and vary only
 * the field under test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/imagedecode.h"

namespace {

using platform::DecodedImage;

sBitmapInfoHeader info32(int32_t w, int32_t h, int32_t ppm) {
    sBitmapInfoHeader i;
    i.biSize = 40;
    i.biWidth = w;
    i.biHeight = h;
    i.biPlanes = 1;
    i.biBitCount = 32;
    i.biXPelsPerMeter = ppm;
    i.biYPelsPerMeter = ppm;
    return i;
}

// Three pixels a row, two rows, B G R A; the alpha bytes are dropped by the encoder.
const std::vector<uint8_t> kRowA = {1, 2, 3, 0, 4, 5, 6, 9, 7, 8, 9, 255};
const std::vector<uint8_t> kRowB = {10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 1};

// Takes its row by value, so the shared constants keep their original alpha bytes for building the
// input block.
std::vector<uint8_t> opaque(std::vector<uint8_t> row) {
    for (size_t i = 3; i < row.size(); i += 4) row[i] = 255;
    return row;
}

TEST(PngEncode, RowsComeBackInTheirOrderOpaqueWithTheResolution) {
    // Bottom-up (height 2): the block's first row is the picture's bottom row; top-down
    // (height -2): its first row is the top.  The decoder gives bottom-up rows.
    const struct {
        int32_t height;
        std::vector<uint8_t> decodedFirst, decodedSecond;
    } cases[] = {{2, opaque(kRowA), opaque(kRowB)}, {-2, opaque(kRowB), opaque(kRowA)}};
    std::vector<uint8_t> block = kRowA;
    block.insert(block.end(), kRowB.begin(), kRowB.end());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        std::vector<uint8_t> png;
        // Fatal on failure, because the decoding below needs these bytes.
        ASSERT_EQ(
            platform::pngEncodeToMemory(info32(3, c.height, 2834), block.data(), block.size(), png),
            GDLLERR_NOTHING);
        DecodedImage d;
        ASSERT_EQ(platform::pngGetImageFromMemory(png.data(), png.size(), d), GDLLERR_NOTHING);
        EXPECT_EQ(d.info.biWidth, 3);
        // Positive for the -2 case too: the decoder reports its own bottom-up layout, not the sign
        // given to the encoder.
        EXPECT_EQ(d.info.biHeight, 2);
        EXPECT_EQ(d.info.biXPelsPerMeter, 2834);
        ASSERT_EQ(d.bits.size(), 24u);
        EXPECT_EQ(std::vector<uint8_t>(d.bits.begin(), d.bits.begin() + 12), c.decodedFirst);
        EXPECT_EQ(std::vector<uint8_t>(d.bits.begin() + 12, d.bits.end()), c.decodedSecond);
    }
}

TEST(PngEncode, RefusesBlocksItCannotDescribe) {
    std::vector<uint8_t> block(24, 0);
    // Starts non-empty so that the first refusal shows the output being cleared.
    std::vector<uint8_t> png{1, 2};
    sBitmapInfoHeader not32 = info32(3, 2, 0);
    not32.biBitCount = 24;
    sBitmapInfoHeader packed = info32(3, 2, 0);
    packed.biCompression = 1;
    // The block holds 3 x 2 x 4 = 24 bytes; 4 x 2 would need 32 and 70000 x 1 would need 280000.
    const sBitmapInfoHeader bad[] = {info32(0, 2, 0),     info32(3, 0, 0), info32(4, 2, 0),
                                     info32(70000, 1, 0), not32,           packed};
    for (const sBitmapInfoHeader& i : bad) {
        EXPECT_EQ(platform::pngEncodeToMemory(i, block.data(), block.size(), png), GDLLERR_PARAM);
        EXPECT_TRUE(png.empty());
    }
    EXPECT_EQ(platform::pngEncodeToMemory(info32(3, 2, 0), nullptr, 24, png), GDLLERR_PARAM);
}

}  // namespace
