#include "platform/qt/qtimagedc.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "foundation/tmtc.h"
#include "platform/qt/qtimagebitmap.h"
#include "qtapp.h"

namespace {

using platform::QtImageBitmap;
using platform::QtImageDC;

// A block of 2 x 2 pixel words, rows as given.
std::array<uint8_t, 16> block(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    std::array<uint8_t, 16> out{};
    const uint32_t w[4] = {a, b, c, d};
    std::memcpy(out.data(), w, 16);
    return out;
}

TEST(QtImageDC, CopiesBlocksByteForByteClippedToTheImage) {
    QImage img(3, 3, QImage::Format_RGB32);
    // Raw zero words (QImage::fill would make the alpha bytes 255).
    const auto clear = [&img] { std::memset(img.bits(), 0, size_t(img.sizeInBytes())); };
    QtImageDC dc(&img);
    const auto bits = block(0x01, 0x02, 0x03, 0x04);
    struct Case {
        int32_t x, y;
        bool topDown;
        // Expected raw words at the image's (0,0), (1,0), (0,1), (1,1) after the draw.
        uint32_t p00, p10, p01, p11;
    };
    const Case cases[] = {
        // Top-down block at (0, 0): memory rows are picture rows.
        {0, 0, true, 0x01, 0x02, 0x03, 0x04},
        // Bottom-up: the first row in memory is the picture's bottom row.
        {0, 0, false, 0x03, 0x04, 0x01, 0x02},
        // One column and one row off the top-left: only the block's (1, 1) is inside.
        {-1, -1, true, 0x04, 0, 0, 0},
        {-1, -1, false, 0x02, 0, 0, 0},
    };
    for (const Case& c : cases) {
        clear();
        EXPECT_EQ(dc.drawBits32(c.x, c.y, 2, 2, bits.data(), c.topDown), 2);
        const auto raw = [&img](int x, int y) {
            uint32_t w;
            std::memcpy(&w, img.constScanLine(y) + 4 * x, 4);
            return w;
        };
        EXPECT_EQ(raw(0, 0), c.p00) << c.x << c.topDown;
        EXPECT_EQ(raw(1, 0), c.p10) << c.x << c.topDown;
        EXPECT_EQ(raw(0, 1), c.p01) << c.x << c.topDown;
        EXPECT_EQ(raw(1, 1), c.p11) << c.x << c.topDown;
    }
    // Off to the bottom-right corner: only the block's (0, 0) lands, at (2, 2).
    clear();
    dc.drawBits32(2, 2, 2, 2, bits.data(), true);
    EXPECT_EQ(img.pixel(2, 2), 0xFF000001u);
    EXPECT_EQ(img.pixel(1, 1), 0xFF000000u);
    // Wholly outside: nothing, but the block's height is still the answer.
    EXPECT_EQ(dc.drawBits32(5, 0, 2, 2, bits.data(), true), 2);
}

TEST(QtImageDC, DrawsNothingWithoutA32BitImage) {
    const auto bits = block(1, 2, 3, 4);
    QImage rgb24(2, 2, QImage::Format_RGB888);
    rgb24.fill(0u);
    QtImageDC dc(&rgb24);
    EXPECT_EQ(dc.drawBits32(0, 0, 2, 2, bits.data(), true), 0);
    QtImageDC none(nullptr);
    EXPECT_EQ(none.drawBits32(0, 0, 2, 2, bits.data(), true), 0);
    QImage img(2, 2, QImage::Format_ARGB32);
    QtImageDC ok(&img);
    EXPECT_EQ(ok.drawBits32(0, 0, 0, 2, bits.data(), true), 0);
    EXPECT_EQ(ok.drawBits32(0, 0, 2, 2, nullptr, true), 0);
    platform::QtImageDrawTarget empty(0, 0);
    EXPECT_EQ(empty.deviceContext(), nullptr);
}

TEST(QtImageBitmap, A24BitPictureBecomes32BitWithAlphaZero) {
    testApp();
    QImage rgb(2, 1, QImage::Format_RGB888);
    rgb.setPixel(0, 0, qRgb(0x11, 0x22, 0x33));
    rgb.setPixel(1, 0, qRgb(0x44, 0x55, 0x66));
    QtImageBitmap bmp(rgb);
    EXPECT_EQ(bmp.scanLine32(0), nullptr);  // not 32 bits yet
    ASSERT_TRUE(bmp.switchTo32());
    const uint8_t* row = bmp.scanLine32(0);
    ASSERT_NE(row, nullptr);
    const uint8_t want[8] = {0x33, 0x22, 0x11, 0x00, 0x66, 0x55, 0x44, 0x00};
    EXPECT_EQ(std::memcmp(row, want, 8), 0);
    EXPECT_EQ(bmp.scanLine32(1), nullptr);
    EXPECT_EQ(bmp.scanLine32(-1), nullptr);
    // The 32-bit image takes the picture, every alpha made 255.
    TMTC tc(bmp);
    EXPECT_EQ(tc.PixelGet(0, 0), 0xFF112233u);
    EXPECT_EQ(tc.PixelGet(1, 0), 0xFF445566u);
}

TEST(QtImageBitmap, KeepsTheAlphaOfAPictureThatHasOne) {
    QImage argb(1, 1, QImage::Format_ARGB32);
    argb.setPixel(0, 0, qRgba(0x80, 0x40, 0x20, 0x80));
    QtImageBitmap plain(argb);
    EXPECT_NE(plain.scanLine32(0), nullptr);  // already 32 bits
    QtImageBitmap premul(argb.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    ASSERT_TRUE(premul.switchTo32());
    EXPECT_EQ(premul.image().format(), QImage::Format_ARGB32);
    EXPECT_EQ(premul.scanLine32(0)[3], 0x80);
    QtImageBitmap null{QImage()};
    EXPECT_FALSE(null.switchTo32());
}

}  // namespace
