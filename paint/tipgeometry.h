#pragma once

// The steps the two tip builders share: the 16.16 sine and cosine of a tip's turn, the walk
// over the cells of a supersampled map, the coverage an image tip's cell takes from its source
// rectangle, and the lookup of the cell under a 16.16 offset from the tip's centre.

#include <cstdint>

#include "base/records.h"
#include "foundation/dynarray.h"
#include "foundation/fixedpoint.h"

class CScaleImageCH_fixp;

// i << 16 in 32 bits (the bits shifted out are lost).
inline int32_t fixShl(int32_t i) {
    return int32_t(uint32_t(i) << 16);
}

// The turn of deg whole degrees: radian = deg x pi / 180 (Single), fsin and fcos its sine and
// cosine in 16.16.
void tipAngle(int32_t deg, float& radian, int32_t& fsin, int32_t& fcos);

// Calls f(i, dx, dy) for every cell of a map of size cells, rate cells per pixel, row by row,
// with i the cell's index and (dx, dy) the 16.16 offset of the cell's centre from the tip's
// centre.
template <class F>
void forEachTipCell(sSize size, int32_t rate, TPoint center, F&& f) {
    const int32_t s = FIX_ONE / rate;
    int32_t i = 0;
    for (int32_t row = 0; row < size.y; ++row) {
        const int32_t dy = s / 2 - center.Y + row * s;
        for (int32_t col = 0; col < size.x; ++col, ++i) f(i, s / 2 - center.X + col * s, dy);
    }
}

// The coverage of the image cell whose source rectangle is (cx - hx, cy - hy) .. (cx + hx,
// cy + hy) (16.16 image pixels): FIX_ONE less the rectangle's average, dark pixels painting;
// 0 when the rectangle cannot be read.
int32_t tipImageCoverage(CScaleImageCH_fixp& scaler, int64_t cx, int64_t cy, int64_t hx,
                         int64_t hy);

// The cell of map at the 16.16 offset (dx, dy) from the tip's centre center, rate cells per
// pixel; 0 outside size cells or the map (or without a map).
int32_t tipCellAt(const SDynArray2D& map, sSize size, TPoint center, int32_t rate, int32_t dx,
                  int32_t dy);
