#pragma once

// Conversions between RGB and the HLS, HSV and CMYK colour spaces in 16.16 fixed point.
//
// Every record field is a 16.16 value: hues in degrees 0..360, every other component 0..255.
// The RGB side is a 3-byte colour with red first (sRGB), except bgraToHLS / hlsToBGRA, which
// read and write the B, G, R bytes of a pixel. The "approximate" routines turn bytes into
// shares with the multiply-and-shift division by 255, the "exact" ones with a true division;
// both forms are kept because older filters depend on the approximate results.

#include <cstdint>

#include "base/records.h"
#include "foundation/colormath.h"

struct sHLS {
    int32_t hue = 0;
    int32_t lightness = 0;
    int32_t saturation = 0;
};

struct sHSV {
    int32_t hue = 0;
    int32_t saturation = 0;
    int32_t value = 0;
};

struct sCMYK {
    int32_t C = 0;
    int32_t M = 0;
    int32_t Y = 0;
    int32_t K = 0;
};

// Approximate RGB -> HLS and back.
void rgbToHLS(const sRGB& c, sHLS& hls);
void hlsToRGB(const sHLS& hls, sRGB& c);
// Exact pixel -> HLS and back; hlsToBGRA writes B, G and R and leaves the pixel's alpha.
void bgraToHLS(sBGRA pixel, sHLS& hls);
void hlsToBGRA(const sHLS& hls, sBGRA& pixel);

void hsvToRGB(const sHSV& hsv, sRGB& c);
void rgbToHSV(const sRGB& c, sHSV& hsv);

// CMYK -> RGB through one floating-point share (255 - K) / 255, rounded.
void cmykToRGB(const sCMYK& cmyk, sRGB& c);
// RGB -> CMYK and CMYK -> RGB through the fixed-point value type.
void rgbToCMYK(const sRGB& c, sCMYK& cmyk);
void cmykToRGB2(const sCMYK& cmyk, sRGB& c);
