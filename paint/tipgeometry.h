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

// v rounded up to a multiple of 8, at most INT32_MAX & ~7.
int32_t roundUp8(int64_t v);

// The 16.16 product of a and b in 64 bits, a held to +-2^32 (65536 pixels, far beyond any tip)
// so that the product cannot overflow while b stays below 2^30.
int64_t tipMul(int64_t a, int64_t b);

// (dx, dy) turned into the tip's frame by the 16.16 sine and cosine, the second axis then
// stretched by q (16.16).
void toTipFrame(int64_t dx, int64_t dy, int32_t fsin, int32_t fcos, int64_t q, int64_t& u,
                int64_t& v);

// Where a tip of 16.16 half extents half sits in its map: around the point (0.5, 0.5) of the
// first pixel, moved right and down by the whole pixels its left and top edges would lie
// outside the map.  center is the tip's centre and penRect its rectangle (16.16, the right and
// bottom kept to their low 32 bits), pixels the whole pixels from the floor of its left and top
// edges to the ceiling of its right and bottom ones.
void tipPixelFrame(sSize half, TPoint& center, sRect& penRect, sSize& pixels);

// The turn of deg whole degrees: radian = deg x pi / 180 (float), fsin and fcos its sine and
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
