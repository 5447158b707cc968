#pragma once

// The single dabs of the two oldest paint levels: a soft round dab of one colour or of colours
// picked up by the rub pen, an anti-aliased disc of spans into an 8-bit channel, and the blur
// dabs that average the layer under a disc.  None of them keeps state; every pixel leaves
// through a routine the caller installed beforehand (strokePut32 / strokePut8 of
// paperpixelput.h, the 32-bit image hook tmtcExPut, or TMTC::pv11_PixelPut), so one dab serves
// every paint mode.  A dab always runs on the calling thread.
//
// Coordinates are pixels of the target image; a pixel is sampled at its centre (x + 0.5,
// y + 0.5) unless a routine says otherwise.  A radius, centre or density that is not a finite
// number, a negative radius or a blur window above kMaxBlurHalfSize is refused: nothing is put
// (false where there is a result).

#include <cstdint>

#include "base/records.h"

class CBlockVMTC;
class CPenTC;
class TChannel;
class TMTC;

// The largest window half-size of the blur dabs.
inline constexpr int32_t kMaxBlurHalfSize = 1000;

// rect := (floor(cx - r), floor(cy - r), ceil(cx + r), ceil(cy + r)) clipped to the image;
// ofs := how far the left and top moved in the clipping.  False when nothing is left.
bool dabBounds(const TMTC& img, sRect& rect, sPos& ofs, float r, float cy, float cx);

// Every pixel of the dab's rectangle gets strokePut32 with col and the coverage
// fixMul(profile, floatToFix(density)) >> 16, the profile being airBrushProfile entry
// trunc(d x 2047 / r) for a pixel whose centre lies at d < r from (cx, cy), else 0 (so pixels
// of zero coverage are put too).  Density is limited to 1; density <= 0 puts nothing.
void drawSoftDab(TMTC& img, uint32_t col, float density, float r, float cy, float cx);
// The same with the colour of each pixel taken from the picked-up square where its alpha byte
// is not 0 (col elsewhere); the square's getOffset(r), moved by the clipping, gives the picked
// pixel under the rectangle's corner.  Nothing when the dab does not fit the square.
void drawSoftDabPicked(TMTC& img, uint32_t col, const CPenTC& picked, float density, float r,
                       float cy, float cx);

// An anti-aliased filled disc of horizontal (Rows) or vertical (Cols) spans through strokePut8.
// A radius below 0.5 is one span of half-width r at half the density; otherwise each row y of
// floor(cy - r) .. ceil(cy + r) - 1 whose chord r^2 - (y - cy)^2 is positive gets a span of
// half-width sqrt(chord), the first row at density x the covered fraction of it, the last (when
// there are two or more) likewise.
void fillAADiscRows(TChannel& ch, uint32_t value, float density, float r, float cy, float cx);
void fillAADiscCols(TChannel& ch, uint32_t value, float density, float r, float cy, float cx);

// One anti-aliased span from centre - halfWidth to centre + halfWidth on row floor(row)
// (column floor(col) for V).  Inner pixels get trunc(coverage x 255), the end pixels that times
// their covered fraction; a span cut at the channel's left (top) edge gives its first visible
// pixel the full value.  Nothing for coverage 0 or a row outside the channel.
void putAASpanH(TChannel& ch, uint32_t value, float coverage, float halfWidth, float row,
                float centre);
void putAASpanV(TChannel& ch, uint32_t value, float coverage, float halfWidth, float col,
                float centre);

// Blur dab: each target pixel whose centre lies inside the disc takes the alpha-weighted average
// colour of the layer's (2k + 1)^2 window round it (read clamped to the layer) with alpha the
// average alpha, through tmtcExPut at coverage (255 - dist x 255 / r) x density; a window with
// no alpha puts nothing.  k below 1 counts as 1.  False when the rectangle misses the target.
bool drawBlurDab(TMTC& target, const CBlockVMTC& layer, int32_t k, float density, float r, float cy,
                 float cx);
// The same for layers whose transparency is protected: the plain average of R, G, B over the
// window, the alpha byte the one read last, and the pixel is always put.
bool drawBlurDabProtected(TMTC& target, const CBlockVMTC& layer, int32_t k, float density, float r,
                          float cy, float cx);
// The level-1 blur dab: in quarter pixels, a pixel is painted when all four of its corners lie
// strictly inside the circle of radius trunc(4r) round (trunc(4cx), trunc(4cy)), with the plain
// window average (alpha byte 0) at coverage 255 - D x 255 / R4^2 (D the squared distance of its
// top-left corner), through TMTC::pv11_PixelPut.
void drawBlurDab1(TMTC& target, const CBlockVMTC& layer, int32_t k, float r, float cy, float cx);
