#pragma once

// Rectangles on the paper in 64 bits, for placing masks and layers against each other: their
// positions may hold any value a file gave, and the sums of positions and sizes must not wrap.

#include <algorithm>
#include <cstdint>

#include "base/records.h"

// Right and bottom excluded.
struct SSpan {
    int64_t x0 = 0;
    int64_t y0 = 0;
    int64_t x1 = 0;
    int64_t y1 = 0;
    int64_t w() const { return x1 - x0; }
    int64_t h() const { return y1 - y0; }
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// The paper rectangle of an image of w x h shown at viewPos: its pixel (x, y) lies on the paper
// at (x - viewPos.X, y - viewPos.Y).
inline SSpan viewSpan(const sPos& viewPos, int64_t w, int64_t h) {
    return {-int64_t(viewPos.X), -int64_t(viewPos.Y), w - viewPos.X, h - viewPos.Y};
}

// The paper of size p (a negative side counts 0).
inline SSpan paperSpan(const sSize& p) {
    return {0, 0, std::max<int64_t>(0, p.x), std::max<int64_t>(0, p.y)};
}

// The smallest rectangle holding both.  For two non-empty rectangles this is what growing the
// first to take in the four corner pixels of the second gives; an empty one adds nothing.
inline SSpan unite(const SSpan& a, const SSpan& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// The overlap (empty when there is none).
inline SSpan intersect(const SSpan& a, const SSpan& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}
