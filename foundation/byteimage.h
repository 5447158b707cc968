#pragma once

// A plain top-down byte image (rows of width bytes, row 0 first) that saves and restores a
// rectangle of an 8-bit channel.  The record owns its data until detached or freed; it is
// move-only, since a copy would share the data and free it twice, and a move leaves the source
// empty.

#include <cstdint>
#include <memory>

#include "base/records.h"

class TChannel;

struct SByteImage {
    // The largest image allocByteImage makes: width x height is a 32-bit signed value.
    static constexpr int64_t kMaxBytes = 0x7FFFFFFF;

    int32_t width = 0;
    int32_t height = 0;
    std::unique_ptr<uint8_t[]> data;

    SByteImage() = default;
    SByteImage(SByteImage&& other) noexcept;
    SByteImage& operator=(SByteImage&& other) noexcept;
    SByteImage(const SByteImage&) = delete;
    SByteImage& operator=(const SByteImage&) = delete;
    ~SByteImage() = default;
};

// All fields zero (data held is freed).
void initByteImage(SByteImage& img);
void freeByteImage(SByteImage& img);
// True at once when img already has data of exactly w x h.  Otherwise the old data is freed and
// w x h bytes requested (their content undefined).  Sides below 1, an image above kMaxBytes or a
// failed request give false and an empty record.
bool allocByteImage(SByteImage& img, int32_t w, int32_t h);
bool isByteImageValid(const SByteImage& img);
// width x height, 0 without data.
int64_t byteImageBytes(const SByteImage& img);
// Frees, then takes the size and the caller's block, which must hold size.x x size.y bytes.
void setByteImage(SByteImage& img, sSize size, std::unique_ptr<uint8_t[]> data);
// Hands the data to the caller and zeroes the record.
std::unique_ptr<uint8_t[]> detachByteImage(SByteImage& img);
// Address of byte (x, y); unchecked.
uint8_t* byteImagePixel(const SByteImage& img, int32_t x, int32_t y);

// The box clipped to the channel (false when nothing is left or the channel is empty); img
// becomes an image of the clipped box's size holding its bytes, row box.y first.
bool saveChannelArea(SByteImage& img, const TChannel& ch, sBox box);
// Copies img back into the channel with its top-left at (box.x, box.y); box.w and box.h are not
// used, the image's own size is.  The part outside the channel is left out.  False without data
// or when nothing of it lies inside the channel.
bool restoreChannelArea(const SByteImage& img, TChannel& ch, const sBox& box);
