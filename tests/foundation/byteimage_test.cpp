/*
 * Exercises the byte image that holds a rectangle of a channel: allocating it, saving into it,
 * restoring from it and handing its memory block on. The channel tests share a fixture that
 * rebuilds a known pattern before each test, so an expected byte can be computed from its
 * coordinates. Saving clips the box to the channel and sizes the image to what is left; restoring
 * clips again and writes the image back at the box's corner.
 */
#include "foundation/byteimage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <type_traits>
#include <utility>

#include "foundation/channel.h"

namespace {

static_assert(!std::is_copy_constructible_v<SByteImage>);

// A 5 x 4 channel whose byte (x, y) is 10y + x.
class ByteImageChannel : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(ch.Resize(5, 4));
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 5; ++x) *ch.seek(x, y) = uint8_t(10 * y + x);
    }
    TChannel ch;
};

struct SaveCase {
    sBox box;
    sBox clipped;
};
// The clipped size is what remains between the edges: from x = 3 in 5 columns, 5 - 3 = 2 are left,
// and from y = 2 in 4 rows, 4 - 2 = 2.
const SaveCase kSaveCases[] = {
    {{1, 1, 2, 2}, {1, 1, 2, 2}},      // inside
    {{3, 2, 4, 4}, {3, 2, 2, 2}},      // over the right and bottom edges
    {{-1, -1, 3, 3}, {0, 0, 2, 2}},    // over the left and top edges
    {{-10, 1, 100, 1}, {0, 1, 5, 1}},  // wider than the channel
};

TEST_F(ByteImageChannel, SaveClipsAtTheEdgesAndKeepsRowOrder) {
    for (const SaveCase& c : kSaveCases) {
        SByteImage img;
        ASSERT_TRUE(saveChannelArea(img, ch, c.box)) << c.box.x << "," << c.box.y;
        ASSERT_EQ(img.width, c.clipped.w);
        ASSERT_EQ(img.height, c.clipped.h);
        // Image (0, 0) stands for the clipped corner, not the requested one. In the second case
        // image (1, 0) is channel (4, 2), so 10 * 2 + 3 + 1 = 24.
        for (int32_t y = 0; y < img.height; ++y)
            for (int32_t x = 0; x < img.width; ++x)
                EXPECT_EQ(*byteImagePixel(img, x, y), 10 * (c.clipped.y + y) + c.clipped.x + x)
                    << c.box.x << "," << c.box.y << " at " << x << "," << y;
    }
}

TEST_F(ByteImageChannel, SaveOfNothingLeavesTheImageAlone) {
    SByteImage img;
    ASSERT_TRUE(allocByteImage(img, 2, 2));
    uint8_t* data = img.data.get();
    // The boxes start just past the last column, end just before column 0, and have no width. A
    // refused save must keep the old block and size.
    EXPECT_FALSE(saveChannelArea(img, ch, {5, 0, 3, 3}));
    EXPECT_FALSE(saveChannelArea(img, ch, {-3, 0, 3, 3}));
    EXPECT_FALSE(saveChannelArea(img, ch, {1, 1, 0, 2}));
    EXPECT_EQ(img.data.get(), data);
    EXPECT_EQ(img.width, 2);
}

TEST_F(ByteImageChannel, RestoreAtTheEdges) {
    // A 3 x 3 image whose byte (x, y) is 100 + 10y + x, restored with its top-left at (-1, -1):
    // channel (0, 0) gets image (1, 1) and so on; the box's own size is not used.
    SByteImage img;
    ASSERT_TRUE(allocByteImage(img, 3, 3));
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 3; ++x) *byteImagePixel(img, x, y) = uint8_t(100 + 10 * y + x);
    ch.PixelFill(0);
    ASSERT_TRUE(restoreChannelArea(img, ch, {-1, -1, 1, 1}));
    EXPECT_EQ(ch.getColor(0, 0), 111);
    EXPECT_EQ(ch.getColor(1, 0), 112);
    EXPECT_EQ(ch.getColor(0, 1), 121);
    EXPECT_EQ(ch.getColor(1, 1), 122);
    EXPECT_EQ(ch.getColor(2, 0), 0);
    EXPECT_EQ(ch.getColor(0, 2), 0);

    ch.PixelFill(0);
    // With the corner at (3, 2) just two columns and two rows fit, so the image's top-left
    // quarter, 100 to 111, lands.
    ASSERT_TRUE(restoreChannelArea(img, ch, {3, 2, 0, 0}));
    EXPECT_EQ(ch.getColor(3, 2), 100);
    EXPECT_EQ(ch.getColor(4, 2), 101);
    EXPECT_EQ(ch.getColor(3, 3), 110);
    EXPECT_EQ(ch.getColor(4, 3), 111);
    EXPECT_EQ(ch.getColor(2, 2), 0);
    EXPECT_EQ(ch.getColor(3, 1), 0);

    EXPECT_FALSE(restoreChannelArea(img, ch, {5, 0, 3, 3}));
    EXPECT_FALSE(restoreChannelArea(img, ch, {-3, -3, 3, 3}));
    SByteImage empty;
    EXPECT_FALSE(restoreChannelArea(empty, ch, {0, 0, 1, 1}));
}

TEST_F(ByteImageChannel, SaveThenRestoreBringsTheAreaBack) {
    SByteImage img;
    // The save keeps 3 x 3 bytes. The box's corner lies inside the channel, so clipping does not
    // move it and the same box serves the restore.
    ASSERT_TRUE(saveChannelArea(img, ch, {2, 1, 9, 9}));
    ch.PixelFill(7);
    ASSERT_TRUE(restoreChannelArea(img, ch, {2, 1, 9, 9}));
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 5; ++x)
            EXPECT_EQ(ch.getColor(x, y), x >= 2 && y >= 1 ? 10 * y + x : 7) << x << "," << y;
}

TEST(ByteImage, AllocKeepsTheSameSizeAndRefusesAbsurdOnes) {
    SByteImage img;
    ASSERT_TRUE(allocByteImage(img, 3, 2));
    EXPECT_EQ(byteImageBytes(img), 6);
    uint8_t* data = img.data.get();
    EXPECT_TRUE(allocByteImage(img, 3, 2));
    EXPECT_EQ(img.data.get(), data);
    ASSERT_TRUE(allocByteImage(img, 2, 3));
    EXPECT_EQ(img.width, 2);

    // Products that mislead 32-bit arithmetic: 65536 x 65536 is 2^32, which wraps to zero, also
    // with both signs negative, and 0x10000 x 0x8000 is 2^31, one more than INT32_MAX.
    const int32_t bad[][2] = {{0, 5},         {5, 0},           {-1, 5},
                              {65536, 65536}, {-65536, -65536}, {0x10000, 0x8000}};
    for (const auto& s : bad) {
        EXPECT_FALSE(allocByteImage(img, s[0], s[1])) << s[0] << " x " << s[1];
        EXPECT_FALSE(isByteImageValid(img));
        EXPECT_EQ(byteImageBytes(img), 0);
        EXPECT_EQ(img.width, 0);
    }
}

TEST(ByteImage, OwnershipMovesSetAndDetach) {
    SByteImage a;
    ASSERT_TRUE(allocByteImage(a, 4, 1));
    uint8_t* data = a.data.get();
    SByteImage b(std::move(a));
    EXPECT_FALSE(isByteImageValid(a));
    EXPECT_EQ(a.width, 0);
    EXPECT_EQ(b.data.get(), data);

    std::unique_ptr<uint8_t[]> block = detachByteImage(b);
    EXPECT_EQ(block.get(), data);
    EXPECT_FALSE(isByteImageValid(b));
    EXPECT_EQ(b.height, 0);

    // The image adopts the block without copying. It was allocated as 4 x 1, so 2 x 2 fits its 4
    // bytes exactly, and pixel (1, 1) is byte 1 * 2 + 1 = 3.
    setByteImage(b, {2, 2}, std::move(block));
    EXPECT_EQ(b.data.get(), data);
    EXPECT_EQ(byteImageBytes(b), 4);
    EXPECT_EQ(byteImagePixel(b, 1, 1), data + 3);
    freeByteImage(b);
    EXPECT_FALSE(isByteImageValid(b));
    EXPECT_EQ(b.width, 0);
}

}  // namespace
