#include "ui/paintpreview.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "paint/grademap.h"
#include "ui/colorconversions.h"

float airMapGamma(float x) {
    static const float kExponent = std::log(0.5f) / std::log(0.3f);
    return powerSingle(1.0f - std::clamp(x, 0.0f, 1.0f), kExponent);
}

float airMapFlat(float) {
    return 1.0f;
}

TMapProc paintAirMapProc(TPaintAirMap map) {
    switch (map) {
        case pamLinear:
            return &gradeFuncLinear;
        case pamGamma:
            return &airMapGamma;
        case pamCircle:
            return &gradeFuncCircle;
        case pamSquare:
            return &gradeFuncSquare;
        case pamRoundTop:
            return &gradeFuncRoundTop;
        case pamPinTop:
            return &gradeFuncPinTop;
        case pamFlat:
        case pamNo:
            break;
    }
    return &airMapFlat;
}

bool drawAirMapProfile(TMemoryGraphic& image, const TRect& rect, TPaintAirMap map, TColor32 color,
                       float Add, float Flat) {
    if (!image.Prepared()) return false;
    if (rect.Left < 0 || rect.Top < 0 || rect.Right > image.Width() || rect.Bottom > image.Height())
        return false;
    const int64_t w = int64_t(rect.Right) - rect.Left;
    const int64_t h = int64_t(rect.Bottom) - rect.Top;
    if (w <= 0 || h <= 0) return false;
    // The set cells of a sub-column are its lowest ones, so their count describes it.
    std::vector<int64_t> filled;
    try {
        filled.resize(size_t(4 * w));
    } catch (const std::bad_alloc&) {
        return false;
    }
    const TMapProc fn = paintAirMapProc(map);
    const float half = float(2 * w);
    for (int64_t i = 0; i < 4 * w; ++i) {
        const int64_t g = i <= 2 * w ? i : std::max<int64_t>(0, 4 * w - i - 1);
        const float x = std::max(0.0f, 1.0f - float(g) / half);
        const float v = calcAirMapValue(fn, x, Flat, Add);
        filled[size_t(i)] = int64_t(std::trunc(double(4 * h) * double(v) + 0.5));
    }
    for (int64_t r = 0; r < h; ++r) {
        // Row r counted from the bottom holds sub-rows 4r .. 4r + 3.
        TColor32* row = image.Seek(rect.Left, int32_t(rect.Bottom - 1 - r));
        for (int64_t px = 0; px < w; ++px) {
            int64_t cells = 0;
            for (int64_t s = 0; s < 4; ++s)
                cells += std::clamp<int64_t>(filled[size_t(4 * px + s)] - 4 * r, 0, 4);
            const float k = float(cells) / 16.0f;
            TColor32& p = row[px];
            p.B = mixByte(p.B, color.B, k);
            p.G = mixByte(p.G, color.G, k);
            p.R = mixByte(p.R, color.R, k);
            p.A = 255;
        }
    }
    return true;
}
