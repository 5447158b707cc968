/*
 * Holds a rectangle of channel bytes so that it can be put back later. Saving clips the box, sizes
 * the record through allocByteImage and copies row by row; restoring clips again and copies only
 * what fits. The record counts as valid by its data pointer alone, so functions that drop the data
 * also zero the sizes.
 */
#include "foundation/byteimage.h"

#include <cstring>
#include <utility>

#include "foundation/channel.h"
#include "foundation/geometry.h"
#include "foundation/helpers.h"

// Moving data empties the source pointer but would leave its sizes, so these are exchanged for 0.
SByteImage::SByteImage(SByteImage&& other) noexcept
    : width(std::exchange(other.width, 0)),
      height(std::exchange(other.height, 0)),
      data(std::move(other.data)) {}

SByteImage& SByteImage::operator=(SByteImage&& other) noexcept {
    if (this != &other) {
        width = std::exchange(other.width, 0);
        height = std::exchange(other.height, 0);
        data = std::move(other.data);
    }
    return *this;
}

void initByteImage(SByteImage& img) {
    img.width = 0;
    img.height = 0;
    img.data.reset();
}

void freeByteImage(SByteImage& img) {
    initByteImage(img);
}

bool allocByteImage(SByteImage& img, int32_t w, int32_t h) {
    if (img.data != nullptr && img.width == w && img.height == h) return true;
    initByteImage(img);
    // The product is formed in 64 bits: 46341 x 46341 = 2147488281 is refused, where 32 bits would
    // overflow.
    if (w < 1 || h < 1 || int64_t(w) * h > SByteImage::kMaxBytes) return false;
    if (!safeGetMem(img.data, static_cast<size_t>(int64_t(w) * h))) return false;
    img.width = w;
    img.height = h;
    return true;
}

bool isByteImageValid(const SByteImage& img) {
    return img.data != nullptr;
}

int64_t byteImageBytes(const SByteImage& img) {
    return img.data != nullptr ? int64_t(img.width) * img.height : 0;
}

void setByteImage(SByteImage& img, sSize size, std::unique_ptr<uint8_t[]> data) {
    initByteImage(img);
    img.width = size.x;
    img.height = size.y;
    img.data = std::move(data);
}

std::unique_ptr<uint8_t[]> detachByteImage(SByteImage& img) {
    // The data is taken out first, because initByteImage frees whatever the record still holds.
    std::unique_ptr<uint8_t[]> block = std::move(img.data);
    initByteImage(img);
    return block;
}

uint8_t* byteImagePixel(const SByteImage& img, int32_t x, int32_t y) {
    return img.data.get() + x + static_cast<ptrdiff_t>(y) * img.width;
}

bool saveChannelArea(SByteImage& img, const TChannel& ch, sBox box) {
    if (!ch.isEnable() || !ch.clipping(box)) return false;
    if (!allocByteImage(img, box.w, box.h)) return false;
    // Rows are copied singly because the channel stores its bottom row first, and the image its
    // top row first.
    for (int32_t j = 0; j < box.h; ++j)
        std::memcpy(byteImagePixel(img, 0, j), ch.seek(box.x, box.y + j),
                    static_cast<size_t>(box.w));
    return true;
}

bool restoreChannelArea(const SByteImage& img, TChannel& ch, const sBox& box) {
    if (!isByteImageValid(img) || !ch.isEnable()) return false;
    // For box.x = -3 and a 10-byte wide image, clipping leaves x = 0 and w = 7, so copying starts
    // at image column 3.
    sBox area{box.x, box.y, img.width, img.height};
    if (!ch.clipping(area)) return false;
    // The clipped area's offset inside the image.
    const int64_t sx = int64_t(area.x) - box.x;
    const int64_t sy = int64_t(area.y) - box.y;
    for (int32_t j = 0; j < area.h; ++j)
        std::memcpy(ch.seek(area.x, area.y + j), byteImagePixel(img, int32_t(sx), int32_t(sy + j)),
                    static_cast<size_t>(area.w));
    return true;
}
