/*
 * Builds the alpha table backwards: instead of evaluating a curve for each entry, it takes 254
 * increasing samples, one per alpha level, and scales them to the table positions where each level
 * ends. buildMap then fills the run up to each position with that level. Every rebuild reads
 * FMapParam, which setParam replaces only when the new values differ.
 */
#include "paint/grademap5.h"

#include <algorithm>
#include <cmath>

#include "foundation/geometry.h"
#include "paint/grademapobj.h"

namespace {

constexpr int32_t kLevels = 254;
constexpr float kPi = 3.14159265358979323846f;

// The square-root of a running sum whose steps grow towards the last sample; span 506 gives
// the square curve, 253 the round-top curve.
void summedCurve(float span, float c[kLevels]) {
    float s = 1.0f;
    c[0] = 1.0f;
    for (int32_t k = 1; k < kLevels; ++k) {
        // The divisor shrinks as k nears span, so steps grow from about 1 at k = 1. At k = 253 the
        // step is 100 for span 253 but only about 2 for span 506.
        s += 100.0f / ((span - float(k)) * 99.0f / span + 1.0f);
        c[k] = std::sqrt(s);
    }
}

}  // namespace

void gradeMap5Curve(uint8_t mapType, float c[254]) {
    switch (mapType & 0x7F) {
        case GMAP_CIRCLE:
            for (int32_t i = 0; i < kLevels; ++i) {
                const float d = float(254 - i);
                c[i] = std::sqrt(254.0f * 254.0f - d * d);
            }
            break;
        case GMAP_SQUARE:
            summedCurve(506.0f, c);
            break;
        case GMAP_ROUNDTOP:
            summedCurve(253.0f, c);
            break;
        case GMAP_LINEAR:
            for (int32_t i = 0; i < kLevels; ++i) c[i] = float(i);
            break;
        case GMAP_PINTOP:
            for (int32_t i = 0; i < kLevels; ++i) c[i] = std::pow(float(i + 1), 2.5f);
            break;
        // Gamma and every unlisted type share this sine curve, which rises from almost 0 at i = 0
        // to exactly 2 at i = 253.
        default:
            for (int32_t i = 0; i < kLevels; ++i)
                c[i] = 2.0f * (1.0f - std::sin(float(253 - i) * kPi / 508.0f));
            break;
    }
}

CGradeMapObj5::CGradeMapObj5(int32_t max) {
    gradeMapParamInit(FMapParam);
    // FMaxIndex stays 0 unless the allocation succeeds; buildMap then finds no valid array and
    // returns false.
    if (max >= 1 && allocDynArray(FMapTable, int32_t(sizeof(uint32_t)), max)) FMaxIndex = max - 1;
    buildMap();
}

bool CGradeMapObj5::setParam(const SGradeMapParam* prm) {
    if (!takeGradeMapParam(FMapParam, prm)) return false;
    buildMap();
    return true;
}

bool CGradeMapObj5::buildMap() {
    if (!isDynArrayValid(FMapTable)) return false;
    uint32_t* t = FMapTable.items<uint32_t>();
    const int32_t n = FMaxIndex;
    float c[kLevels];
    gradeMap5Curve(FMapParam.mapType, c);
    // Parameters outside 0..1000 (from a file) are held to it, so every index stays in the table.
    const int32_t floor = 254 * clamp(FMapParam.addRate, 0, 1000) / 1000;
    // The product is taken in 64 bits so that a large table cannot overflow it. For 1024 entries,
    // n = 1023 and flatRate 500 gives 511.
    const int32_t flat = int32_t(int64_t(n) * clamp(FMapParam.flatRate, 0, 1000) / 1000);
    for (int32_t i = 0; i <= flat; ++i) t[i] = 255;
    int32_t start = flat + 1;
    for (int32_t k = 0; k < kLevels; ++k) {
        // Dividing by the last sample makes the final level end at n, so the runs reach the last
        // entry whatever the curve's own scale.
        const float f = c[k] / c[kLevels - 1] * float(n - flat) + float(flat);
        const int32_t end = std::min(saturateToInt32(double(f)), n);
        // With floor 0 the levels run from 255 at k = 0 down to 2 at k = 253; with addRate 500,
        // floor is 127 and they run from 254 down to 128.
        const uint32_t v = uint32_t((255 - k) * (254 - floor) / 254 + floor);
        for (int32_t i = std::max(start, 0); i <= end; ++i) t[i] = v;
        // The next run starts on this run's last entry, not after it, so where levels meet or
        // share a position the later, lower one wins and no gap is left.
        start = end;
    }
    return true;
}
