#pragma once

// The previews of a paint parameter set drawn on an off-screen surface: the density profile
// curves of the air maps and the filled, mirrored picture of a profile.

#include <cstdint>

#include "base/records.h"
#include "paint/paintparam.h"
#include "ui/color32.h"
#include "ui/memorygraphic.h"

// The density at the normalised distance x from a dab's centre (0) to its rim (1), in single
// precision.  Linear, circle, square, round-top and pin-top are the pen tips' fall-off curves
// (paint/grademap.h); these two are the previews' own.
float airMapGamma(float x);  // (1 - x)^(log base 0.3 of 0.5): 0.5 at x = 0.7
float airMapFlat(float x);   // 1

// The profile of an air map (pamFlat and pamNo: airMapFlat; an unknown value too).
TMapProc paintAirMapProc(TPaintAirMap map);

// The profile of map with Flat and Add as a filled curve mirrored about the rectangle's middle
// column, 4 x 4 supersampled: sub-column i of 4w shows the value at x = max(0, 1 - g / 2w),
// g = i up to 2w and max(0, 4w - i - 1) after, by its lowest Trunc(4h x v + 0.5) cells; each
// pixel's colour channels move toward color by its share of set cells (mixByte) and its alpha
// becomes 255.  False, nothing drawn, when the rectangle is empty or leaves the image.
bool drawAirMapProfile(TMemoryGraphic& image, const TRect& rect, TPaintAirMap map, TColor32 color,
                       float Add, float Flat);
