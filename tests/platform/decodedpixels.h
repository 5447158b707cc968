#pragma once

// Reading back what the image decoders give, for their tests: pixels of the bottom-row-first
// block by their position from the top, and a table row of one decoding case.

#include <cstdint>
#include <vector>

#include "base/records.h"
#include "platform/imagedecode.h"

namespace decodefix {

// Pixel (x, y) counted from the top, as 0xAARRGGBB.
inline uint32_t pixelAt(const platform::DecodedImage& img, int32_t x, int32_t y) {
    const int32_t w = img.info.biWidth, h = img.info.biHeight;
    const uint8_t* p = img.bits.data() + (size_t(h - 1 - y) * size_t(w) + size_t(x)) * 4;
    return sBGRA{p[0], p[1], p[2], p[3]}.word();
}

// The pixels top row first.
inline std::vector<uint32_t> pixels(const platform::DecodedImage& img) {
    std::vector<uint32_t> v;
    for (int32_t y = 0; y < img.info.biHeight; ++y) {
        for (int32_t x = 0; x < img.info.biWidth; ++x) v.push_back(pixelAt(img, x, y));
    }
    return v;
}

// A file described by Spec and the pixels it must decode to.
template <typename Spec>
struct DecodeCase {
    const char* name;
    Spec spec;
    std::vector<uint32_t> want;  // top row first, 0xAARRGGBB
};

}  // namespace decodefix
