#pragma once

// What the view shows under transparent paper: white, or a checkerboard of 8 x 8-pixel cells
// in two greys.  A pixel whose (x - origin x) div 8 + (y - origin y) div 8 is even (division
// truncating toward zero) lies on kCheckerEven, odd on kCheckerOdd.

#include <cstdint>

#include "base/records.h"

class TMTC;
struct SPaperViewState;

inline constexpr uint32_t kCheckerEven = 0xC8C8C8;
inline constexpr uint32_t kCheckerOdd = 0xE0E0E0;
inline constexpr uint32_t kPlainBackground = 0xFFFFFF;
inline constexpr int32_t kCheckerCell = 8;

// The checkerboard colour of pixel (x, y) with cells counted from origin.
uint32_t checkerColor(int32_t x, int32_t y, sPos origin);

// A pixel with alpha 255 stays; otherwise it is put with pixelPutBlend at its own alpha over
// the background: kPlainBackground, or with the pattern the checkerboard colour of (x, y)
// counted from (0, 0).  The result carries the background's alpha byte (0).
uint32_t pixelOverBackground(uint32_t pixel, int32_t x, int32_t y, bool pattern);

// Nothing (false) when the canvas is shown; otherwise the background goes under each pixel of
// the rectangle of tc by the pixel's transparency: with the pattern TMTC.mixInvCheckBoard
// (cells of 8 x 8 counted from origin), else TMTC.mixInvFill with white.  Rows split over the
// cores.  False also when nothing of the rectangle lies in tc.
bool paintTransparentBackground(TMTC& tc, const sRect& rect, sPos origin,
                                const SPaperViewState& vs);
