#pragma once

// Helpers of the drawing surface tests: a blend procedure that counts how often a byte is
// painted, and a picture of a surface's channel as rows of numbers.

#include <cstdint>
#include <vector>

#include "ui/memorygraphic.h"

// Adds 1 to the byte whatever the colour and factor: after one primitive a pixel's value is the
// number of times it was painted.
inline uint8_t countPaint(uint8_t BG, uint8_t, float) {
    return uint8_t(BG + 1);
}

// The blue channel of every pixel, row by row.
inline std::vector<std::vector<int>> blueRows(const TMemoryGraphic& g) {
    std::vector<std::vector<int>> rows(size_t(g.Height()));
    for (int32_t y = 0; y < g.Height(); ++y)
        for (int32_t x = 0; x < g.Width(); ++x) rows[size_t(y)].push_back(g.Seek(x, y)->B);
    return rows;
}

// The alpha channel of every pixel, row by row.
inline std::vector<std::vector<int>> alphaRows(const TMemoryGraphic& g) {
    std::vector<std::vector<int>> rows(size_t(g.Height()));
    for (int32_t y = 0; y < g.Height(); ++y)
        for (int32_t x = 0; x < g.Width(); ++x) rows[size_t(y)].push_back(g.Seek(x, y)->A);
    return rows;
}

using Rows = std::vector<std::vector<int>>;
