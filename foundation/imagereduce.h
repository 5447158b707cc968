#pragma once

// Resampling built on the area-averaging engine and its fixed-kernel relatives: the rotated
// and zoomed view of an image, the same for byte images, the area sample that free transform
// composes pixel by pixel, and the fixed 1/2 and 2/3 reductions of the view caches.
//
// Positions are 16.16 fixed point carried in 64 bits, so large images do not wrap; inside the
// 32-bit range the results are those of 32-bit arithmetic.

#include <cstdint>

#include "base/records.h"

class TMTC;
class CScaleImageTMTC;

// The box of dst (clipped to it; false when empty) rendered from src turned by angle (radians)
// and zoomed by zoom (destination pixels per source pixel) about the source point centre,
// which appears at the middle of dst.  With s, c = floatToFix(sin, cos angle),
// step = floatToFix(1 / zoom) and half = step div 2, destination pixel (x, y) has the offsets
// dx = fixMul(x x 65536 + 0x8000 - dst width x 0x8000, step) (dy the same for y); its source
// square is [u, u + step) x [v, v + step) with
//   u = fixMul(dx, c) - fixMul(dy, s) + centre.X x 65536 - half + 0x8000,
//   v = fixMul(dx, s) + fixMul(dy, c) + centre.Y x 65536 - half + 0x8000,
// averaged into the pixel by the scaler (reset to src, dst) through calcSrcRect; a square
// wholly outside the source gives bgColor.  False also for a zoom that is not a positive
// finite number or so large that step is 0, and for an angle that is not finite.
bool scaleRotateTMTC(TMTC& dst, const TMTC& src, CScaleImageTMTC& scaler, uint32_t bgColor,
                     float zoom, float angle, const sBox& box, sPos centre);
// The same with the source mirrored left to right (-dx in place of dx).
bool scaleRotateTMTCRev(TMTC& dst, const TMTC& src, CScaleImageTMTC& scaler, uint32_t bgColor,
                        float zoom, float angle, const sBox& box, sPos centre);

// Byte images (rows packed, top-down).  Every destination pixel, with offsets
// vx = x x 65536 + 0x8000 - dstSize.x x 0x8000 (vy the same) from the destination's centre,
// takes the area average of the source rectangle
//   [rx + centre.X x 65536 - stepX div 2, + stepX) x [ry + centre.Y x 65536 - stepY div 2, + stepY)
// with rx = fixMul(fixMul(vx, c) - fixMul(vy, s), stepX),
// ry = fixMul(fixMul(vx, s) + fixMul(vy, c), stepY) and stepX = floatToFix(1 / zoomX),
// stepY = floatToFix(1 / zoomY); bgValue where the rectangle misses the source.  True; false
// only for a null destination, a destination size below 1, or zooms and angles refused as above.
bool scaleRotateBytes(uint8_t* dst, const uint8_t* src, sSize dstSize, sSize srcSize, sPos centre,
                      float angle, float zoomX, float zoomY, uint8_t bgValue);

// The alpha-weighted average of img under the real rectangle r composed onto the pixel dst.
// r is limited to the image (x0, y0 raised to 0, x1, y1 lowered to the width and height);
// false, dst unchanged, when nothing of it lies inside (also for an empty, inverted or
// non-finite r or an empty image).  Otherwise true, and when the area's alpha sum is not 0:
// over a destination with A > 0 the average is laid over it, a destination with A = 0 takes
// the average itself.  The sums and the weight are gathered as the scaler's area average
// gathers its sums: a partly covered row adds its own row sums and weight times its coverage.
bool blendAreaSample(sBGRA& dst, const TMTC& img, sFRect r);

// Each pixel (x, y) of the box of dst (clipped to dst; false when empty) combines the source
// pixels (2x, 2y), (2x + 1, 2y), (2x, 2y + 1), (2x + 1, 2y + 1); source pixels that do not exist
// (beyond an odd width or height) are padColor.  Plain: each of B, G, R, A = sum shr 2.
// Alpha-weighted: colour = sum(A x colour) div sum(A), A = sum(A) shr 2; when sum(A) = 0 only A
// is set to 0.  False also when either image is empty.
bool halveTMTC(TMTC& dst, const TMTC& src, const sBox& box, bool alphaWeighted, uint32_t padColor);
// Each pixel (x, y) of the box covers the source square [1.5x, 1.5x + 1.5) x [1.5y, 1.5y + 1.5):
// nine taps on the 2 x 2 block from (x x 3 div 2, y x 3 div 2), the fully covered pixel four
// times, the half covered ones twice, the quarter covered one once; taps beyond the source are
// padColor.  Plain: each channel = sum of the taps div 9.  Alpha-weighted: colour =
// sum(A x colour) div sum(A), A = sum(A) div 9; when sum(A) = 0 only A is set to 0.
bool twoThirdsTMTC(TMTC& dst, const TMTC& src, const sBox& box, bool alphaWeighted,
                   uint32_t padColor);
