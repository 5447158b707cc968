// The render's picture block: the composed image's own memory when the canvas colour is shown,
// else the flattened rows in a block of its own, bottom row first either way.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/tmtc.h"
#include "foundation/ttc.h"
#include "shell/renderpicture.h"

namespace {

uint32_t word(const uint8_t* p) {
    uint32_t w = 0;
    std::memcpy(&w, p, 4);
    return w;
}

TEST(RenderPicture, TheComposedImageItselfOrItsFlattenedRowsBottomUp) {
    TTC img(3, 2, false);
    ASSERT_TRUE(img.isEnable());
    img.fillAll(0xFF000000u);
    // Top row: an opaque pixel, a half-transparent one, a fully transparent one.
    std::memcpy(img.seek(0, 0), "\x01\x02\x03\xFF", 4);
    std::memcpy(img.seek(1, 0), "\x10\x80\xF0\x80", 4);
    std::memcpy(img.seek(2, 0), "\x55\x66\x77\x00", 4);
    const uint32_t canvas = 0x00C0D0E0;  // R C0, G D0, B E0

    struct SCase {
        const char* what;
        bool flatten;
        bool copied;
        uint32_t top[3];  // the top row: the block's last row
    };
    // Flattened, per byte: bg + (c - bg) x A / 255 truncated toward zero, for A = 128:
    //   B: 0xE0 + (0x10 - 0xE0) x 128 / 255 = 224 - 26624 / 255 = 224 - 104 = 120 (0x78)
    //   G: 0xD0 + (0x80 - 0xD0) x 128 / 255 = 208 - 10240 / 255 = 208 - 40 = 168 (0xA8)
    //   R: 0xC0 + (0xF0 - 0xC0) x 128 / 255 = 192 + 6144 / 255 = 192 + 24 = 216 (0xD8)
    // and for A = 0 the canvas colour itself.
    const SCase cases[] = {
        {"canvas shown", false, false, {0xFF030201u, 0x80F08010u, 0x00776655u}},
        {"flattened", true, true, {0xFF030201u, 0xFFD8A878u, 0xFFC0D0E0u}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CRenderPicture pic;
        ASSERT_TRUE(pic.make(img, 96, c.flatten, canvas));
        EXPECT_EQ(pic.copied(), c.copied);
        if (!c.copied) {
            EXPECT_EQ(pic.bits(), img.m_pBuffer);
        }
        ASSERT_EQ(pic.size(), 3u * 2u * 4u);
        EXPECT_EQ(pic.info().biWidth, 3);
        EXPECT_EQ(pic.info().biHeight, 2);
        EXPECT_EQ(pic.info().biBitCount, 32);
        EXPECT_EQ(pic.info().biSizeImage, 24u);
        // The header makeBMP32 gives.
        sBitmapInfoHeader info;
        std::vector<uint8_t> bits;
        ASSERT_TRUE(img.makeBMP32(96, sBox{0, 0, 3, 2}, info, bits));
        EXPECT_EQ(std::memcmp(&info, &pic.info(), sizeof info), 0);
        for (int32_t x = 0; x < 3; ++x) {
            EXPECT_EQ(word(pic.bits() + 12 + 4 * x), c.top[x]) << x;  // block row 1: the top
            EXPECT_EQ(word(pic.bits() + 4 * x), 0xFF000000u) << x;    // block row 0: the bottom
        }
    }
    CRenderPicture none;
    EXPECT_FALSE(none.make(TMTC(), 96, false, canvas));
}

}  // namespace
