/*
 * Checks the conversions between device-independent bitmaps in memory, BMP files and QImage. The
 * first test builds header blocks by hand and compares the offset to the pixels that bmpFileOfDib
 * writes, or expects an empty result for blocks it refuses. The second turns a small picture into
 * a 32-bit block, checks its bytes and reads it back. All multi-byte fields are read low byte
 * first.
 */
#include "platform/qt/qtclipdib.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <cstdint>
#include <vector>

#include "base/bytebuffer.h"

using Bytes = std::vector<uint8_t>;

namespace {

// An information header of infoSize bytes (the fields past 40 zero), then extra bytes.
Bytes header(uint32_t infoSize, uint16_t bits, uint32_t compression, uint32_t clrUsed,
             size_t extra) {
    // The picture is 2 x 1, so its single row takes 8 bytes at 32 bits and 4 at 16 or 8 bits, rows
    // being padded to 4 bytes. The caller counts masks and colour table into extra: two colours
    // need 2 x 4 + 4 = 12.
    ByteWriter w;
    w.u32(infoSize);
    w.i32(2);
    w.i32(1);
    w.u16(1);
    w.u16(bits);
    w.u32(compression);
    w.u32(0);
    w.i32(0);
    w.i32(0);
    w.u32(clrUsed);
    w.u32(0);
    Bytes b = w.data();
    b.resize(infoSize + extra, 0);
    return b;
}

// Cuts the block while its size field stays as written, so a header can claim 124 bytes in a block
// of 60.
Bytes shortened(Bytes b, size_t n) {
    b.resize(n);
    return b;
}

TEST(QtClipDib, TheBmpFileOfADibPointsPastItsHeaderMasksAndTable) {
    struct Case {
        const char* name;
        Bytes dib;
        uint32_t offBits;  // 0: refused
    };
    const Case cases[] = {
        // 14 + 40.
        {"32 bits", header(40, 32, 0, 0, 8), 54},
        // 14 + 40 + three masks of 4 bytes.
        {"16-bit bit fields", header(40, 16, 3, 0, 16), 66},
        // The masks inside a 56-byte header: 14 + 56.
        {"bit fields in the header", header(56, 16, 3, 0, 4), 70},
        // 14 + 40 + 2 entries of 4 bytes.
        {"8 bits, 2 colours", header(40, 8, 0, 2, 12), 62},
        // 14 + 40 + 256 x 4.
        {"8 bits, full table", header(40, 8, 0, 0, 1028), 1078},
        // 14 + 124.
        {"124-byte header", header(124, 32, 0, 0, 8), 138},
        {"table of 300", header(40, 8, 0, 300, 1204), 0},
        {"header longer than the block", shortened(header(124, 32, 0, 0, 0), 60), 0},
        {"header size 12", header(12, 24, 0, 0, 40), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray file = platform::bmpFileOfDib(c.dib.data(), c.dib.size());
        if (c.offBits == 0) {
            EXPECT_TRUE(file.isEmpty());
            continue;
        }
        // An assertion, since the reads below take fixed offsets from the file. It ends the whole
        // test, not just this case.
        ASSERT_EQ(size_t(file.size()), 14 + c.dib.size());
        const auto* p = reinterpret_cast<const uint8_t*>(file.constData());
        EXPECT_EQ(loadLE16(p), 0x4D42);
        EXPECT_EQ(loadLE32(p + 2), 14 + c.dib.size());
        EXPECT_EQ(loadLE32(p + 10), c.offBits);
        EXPECT_EQ(Bytes(p + 14, p + file.size()), c.dib);
    }
}

TEST(QtClipDib, ImagesBecome32BitDibsBottomRowFirstAndTooLargeOnesAreRefused) {
    QImage img(2, 2, QImage::Format_RGB888);
    img.setPixel(0, 0, qRgb(1, 2, 3));
    img.setPixel(1, 0, qRgb(4, 5, 6));
    img.setPixel(0, 1, qRgb(7, 8, 9));
    img.setPixel(1, 1, qRgb(10, 11, 12));
    const platform::HGlobal dib = platform::dibOfImage(img);
    ASSERT_NE(dib, nullptr);
    const Bytes& b = dib->bytes;
    // Two rows of two 4-byte pixels follow the 40-byte header, without masks or a table.
    ASSERT_EQ(b.size(), 40u + 16u);
    EXPECT_EQ(loadLE32(&b[0]), 40u);
    EXPECT_EQ(int32_t(loadLE32(&b[4])), 2);
    EXPECT_EQ(int32_t(loadLE32(&b[8])), 2);  // positive: the bottom row first
    EXPECT_EQ(loadLE16(&b[14]), 32);
    // B, G, R, A of the bottom row (7 8 9, 10 11 12), then of the top row.
    EXPECT_EQ(Bytes(b.begin() + 40, b.end()),
              (Bytes{9, 8, 7, 255, 12, 11, 10, 255, 3, 2, 1, 255, 6, 5, 4, 255}));
    // And back: the DIB read as a BMP file gives the same picture.
    const QImage back = platform::imageOfDib(b.data(), b.size(), false);
    // Sizes must agree before pixels are compared, as the loop takes its coordinates from the 2 x
    // 2 original.
    ASSERT_EQ(back.size(), img.size());
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(back.pixel(x, y), img.pixel(x, y));

    EXPECT_EQ(platform::dibOfImage(QImage()), nullptr);
    // A single row is enough to be refused at this width, and the answer is null, as for the null
    // image.
    EXPECT_EQ(platform::dibOfImage(QImage(10001, 1, QImage::Format_RGB32)), nullptr);
}

}  // namespace
