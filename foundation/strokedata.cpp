/*
 * Computes the colours of a watercolour stroke in an SWaterColorWork that the caller keeps between
 * calls. Picking up averages the image around a point into firstCol and penCol; starting the blend
 * mixes the draw colour over firstCol into blendCol[0]. Each work colour restarts from blendCol[0]
 * and goes to blendCol[1], on which the follow step then blends the drifting penCol. The calls
 * therefore depend on that order.
 */
#include "foundation/strokedata.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/tmtc.h"

namespace {

// A float truncated toward zero, saturated at the int32 range (a not-a-number gives 0).
int32_t truncSingle(float v) {
    if (std::isnan(v)) return 0;
    const double t = std::trunc(double(v));
    if (t <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    // Both bounds are exact in double, so the cast below only sees values that fit.
    if (t >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return int32_t(t);
}

}  // namespace

sdRGBA waterColorSum(const TMTC& img, int32_t cx, int32_t cy) {
    sdRGBA sum;
    if (!img.isEnable() || img.m_dwWidth <= 0 || img.m_dwHeight <= 0) return sum;
    const int64_t maxX = img.m_dwWidth - 1, maxY = img.m_dwHeight - 1;
    // Clamping repeats edge pixels instead of skipping them, so every window adds the same number
    // of samples and waterColorPickUp can divide by a constant.
    for (int64_t dy = -kWaterColorPickR; dy <= kWaterColorPickR; ++dy) {
        // Clamped here in 64 bits, so a centre at the end of the int32 range does not wrap.
        const int32_t y = int32_t(std::clamp<int64_t>(int64_t(cy) + dy, 0, maxY));
        for (int64_t dx = -kWaterColorPickR; dx <= kWaterColorPickR; ++dx) {
            const int32_t x = int32_t(std::clamp<int64_t>(int64_t(cx) + dx, 0, maxX));
            img.sumPixel(x, y, sum);
        }
    }
    return sum;
}

void waterColorPickUp(SWaterColorWork& wc, const TMTC& img, float x, float y) {
    constexpr uint32_t n = (2 * kWaterColorPickR + 1) * (2 * kWaterColorPickR + 1);
    const sdRGBA sum = waterColorSum(img, truncSingle(x), truncSingle(y));
    wc.firstCol.B = uint8_t(sum.b / n);
    wc.firstCol.G = uint8_t(sum.g / n);
    wc.firstCol.R = uint8_t(sum.r / n);
    wc.penCol.r = float(wc.firstCol.R);
    wc.penCol.g = float(wc.firstCol.G);
    wc.penCol.b = float(wc.firstCol.B);
}

// The weight falls as effect rises: 0 gives 255, 50 gives 255 - 127 = 128, and 100 or more gives
// 0.
uint32_t waterColorEffectWeight(float effect) {
    double t = double(effect) * 255.0 / 100.0;
    if (std::isnan(t) || t < 0) t = 0;
    if (t > 255) t = 255;
    return 255 - uint32_t(std::trunc(t));
}

void waterColorStartBlend(SWaterColorWork& wc, uint32_t drawColor, float effect,
                          fptrPixelPut4core put) {
    wc.blendCol[0] = wc.firstCol;
    if (put != nullptr) put(&wc.blendCol[0], drawColor, waterColorEffectWeight(effect));
}

void waterColorWorkColor(SWaterColorWork& wc, uint32_t drawColor, uint32_t weight,
                         fptrPixelPut4core put) {
    wc.blendCol[1] = wc.blendCol[0];
    if (put != nullptr) put(&wc.blendCol[1], drawColor, std::min<uint32_t>(weight, 255));
}

uint32_t waterColorFollowAround(SWaterColorWork& wc, const int64_t sum[3], float step,
                                bool stepInclusive, uint32_t weight, fptrPixelPut4core put) {
    auto follow = [step, stepInclusive](float& pen, int64_t s) {
        // The division by 4 is an integer one, so the target is always a whole number.
        const float avg = float(s / 4);
        const float d = std::fabs(avg - pen);
        if (stepInclusive ? d <= step : d < step)
            pen = avg;
        else
            pen += avg > pen ? step : -step;
    };
    follow(wc.penCol.r, sum[0]);
    follow(wc.penCol.g, sum[1]);
    follow(wc.penCol.b, sum[2]);
    // Only this copy is truncated; penCol keeps its fraction for the next call.
    auto channel = [](float v) { return uint8_t(std::clamp(std::trunc(v), 0.0f, 255.0f)); };
    sBGRA picked;
    picked.R = channel(wc.penCol.r);
    picked.G = channel(wc.penCol.g);
    picked.B = channel(wc.penCol.b);
    if (put != nullptr) put(&wc.blendCol[1], picked.word(), weight);
    return wc.blendCol[1].word();
}
