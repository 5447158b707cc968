#pragma once

// Small pixel and number routines of the kernels: the alpha-weighted average of a rectangle,
// colour mixing and alpha scaling by a float share, random colour offsets, rounding, the
// positive integer modulo and the inside tests.

#include <cstdint>

#include "base/records.h"

class CBlockVMTC;
class TMTC;

// The alpha-weighted average colour of rect (clipped to the image): per row, the sums of
// R x A, G x A, B x A divided by the row's alpha sum (as floating point) are added up over
// the rows with alpha; R, G, B := those sums divided by the rectangle's height, truncated
// (rows without alpha count in the height); A := total alpha / area.  Transparent black when
// there is no alpha or nothing is left of rect.
void averageColor(sBGRA& out, const TMTC& image, const sRect& rect);

// R, G, B := clamp(round(t x colour + (1 - t) x other), 0, 255) in single precision, ties to
// even; alpha unchanged.
void mixColor(sBGRA& colour, sBGRA other, float t);
// alpha := clamp(round(alpha x t), 0, 255), ties to even.
void scaleAlpha(sBGRA& colour, float t);

// The offsets of one pixel: one draw in 0..range - 1 each for R, G and B (in that order), or
// one draw for all three.  seed is the generator's state (see fltRandom).
struct sFltOffset {
    int32_t R = 0;
    int32_t G = 0;
    int32_t B = 0;
};
void randomColorOffset(sFltOffset& out, uint32_t& seed, uint32_t range);
void randomGrayOffset(sFltOffset& out, uint32_t& seed, uint32_t range);

// Halves away from zero: x + 0.5 truncated for x >= 0, x - 0.5 truncated otherwise; limited to
// the int32 range (NaN gives 0).
int32_t roundToInt(double x);
// a mod b in 0..b - 1, also for negative a; 0 when b is not positive.
int32_t posMod(int32_t a, int32_t b);
// 0 <= x < w and 0 <= y < h.
bool insideSize(int32_t w, int32_t h, int32_t x, int32_t y);
bool insideBlockImage(const CBlockVMTC& image, int32_t x, int32_t y);
bool insideImage(const TMTC& image, int32_t x, int32_t y);
