#pragma once

// The distance table of the level-5 rasterisers: entry [i][j] = sqrt(i^2 + j^2) / 512 for i
// and j in 0..512, so that the normalised elliptic distance of an offset costs one lookup.

#include <cmath>
#include <cstdint>
#include <vector>

#include "foundation/geometry.h"

class ADistanceTable {
  public:
    static constexpr int32_t kSide = 513;

    // Filled on construction.
    ADistanceTable();

    // The value of entry [i][j] for i and j in 0..512: the sum of squares is exact in a float
    // (below 2^24), so the entry is its square root rounded once, scaled exactly.
    static float entry(int32_t i, int32_t j) { return std::sqrt(float(i * i + j * j)) / 512.0f; }
    // Entry [i][j]; indices outside 0..512 read the nearest entry of the table's edge.
    float at(int32_t i, int32_t j) const { return atIn(entries.data(), i, j); }
    // at() on the entries e (data()), for loops that hold them.
    static float atIn(const float* e, int32_t i, int32_t j) {
        i = clamp(i, 0, kSide - 1);
        j = clamp(j, 0, kSide - 1);
        return e[size_t(i) * kSide + size_t(j)];
    }
    const float* data() const { return entries.data(); }
    // Row j of the entries e (data()): entry [j][i] is entry [i][j], so row j holds [i][j] for
    // every i in 0..512.  j must be within 0..512.
    static const float* rowIn(const float* e, int32_t j) { return e + size_t(j) * kSide; }
    // The normalised distance of the offset (dx, dy) in a dab of half sizes (sx, sy):
    // at(round(|dx| x 512 / sx), round(|dy| x 512 / sy)), rounding halves to even.
    float lookup(float dx, float dy, float sx, float sy) const;
    // round(|d| x 512 / s) clamped to 0..512 (a half size not above 0 gives 512).
    static int32_t index(float d, float s) {
        if (!(s > 0.0f)) return kSide - 1;
        const float v = std::fabs(d) * 512.0f / s;
        if (v <= float(kSide - 1)) return roundSmallSingle(v);
        return clamp(roundSingle(v), 0, kSide - 1);
    }

  private:
    std::vector<float> entries;
};
