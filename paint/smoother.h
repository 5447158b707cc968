#pragma once

// The smoothing of stroke samples of paint level 5: a window of 2N + 1 samples, newest first,
// whose middle entry becomes the mean of the N newer raw samples and the N older, already
// smoothed points.  Level 0 passes samples through unchanged; the smoothed point lags N samples
// behind the input.

#include <cstdint>
#include <vector>

#include "foundation/strokedata.h"

// The highest smoothing level a brush may carry; start refuses a window for more.  A level this
// high smooths nothing a person could draw.
inline constexpr int32_t kMaxSmoothLevel = 4096;

class CSmoother {
  public:
    // Level 0, no window until start.
    CSmoother() = default;

    // Ignored (false) when samples is negative; true when taken.  The window is made at start.
    bool setSmoothLevel(int32_t samples);
    int32_t getSmoothLevel() const { return sampleCount; }
    // The window (2N + 1 entries) made and every entry set to sd; false, leaving no window,
    // when it cannot be had.
    bool start(const SStrokeData& sd);
    // The window shifts by one and sd becomes entry 0; with N > 0 the middle entry is then
    // smoothed.
    void add(const SStrokeData& sd);
    // Level 0 or more and a window made.
    bool isEnabled() const;
    // Entry N (the smoothed point), entry 0 (the newest raw sample); a zero sample without a
    // window.
    SStrokeData getSmoothData() const;
    SStrokeData getLastData() const;
    // The length of the path from entry N through the midpoints of entries N..2N to entry 2N.
    float getLastDistance() const;

    // ---- fields ----
    int32_t sampleCount = 0;
    std::vector<SStrokeData> strokeDataArray;  // newest at index 0
    int32_t dataCount = 0;
    bool isFirstCalc = true;
    float prevXSum = 0;
    float prevYSum = 0;
};
