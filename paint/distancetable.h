#pragma once

// The distance table of the level-5 rasterisers: entry [i][j] = sqrt(i^2 + j^2) / 512 for i
// and j in 0..512, so that the normalised elliptic distance of an offset costs one lookup.

#include <cstdint>
#include <vector>

class ADistanceTable {
  public:
    static constexpr int32_t kSide = 513;

    // Filled on construction.
    ADistanceTable();

    // Entry [i][j]; indices outside 0..512 read the nearest entry of the table's edge.
    float at(int32_t i, int32_t j) const;
    // The normalised distance of the offset (dx, dy) in a dab of half sizes (sx, sy):
    // at(round(|dx| x 512 / sx), round(|dy| x 512 / sy)), rounding halves to even.
    float lookup(float dx, float dy, float sx, float sy) const;
    // round(|d| x 512 / s) clamped to 0..512 (a half size not above 0 gives 512).
    static int32_t index(float d, float s);

  private:
    std::vector<float> entries;
};
