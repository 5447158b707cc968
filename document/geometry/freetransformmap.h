#pragma once

// Mapping lifted pixels into the free-transform frame.
//
// The source carries a one-pixel border around the lifted content (w and h count it).  For
// each destination pixel (x, y) in the frame's rounded bounds (right and bottom excluded),
// clamped to the destination, the inverse of the frame's bilinear mapping gives (s, t):
// everything is relative to corner 0 and rounded to whole pixels first, X = round(x - c0.x),
// Y = round(y - c0.y), e1 = c1 - c0, e3 = c3 - c0, e2 = c2 - c1 - c3 + c0 with every component
// rounded.  A pixel without (s, t) in 0..1 stays as it is.
//   nearest: u = 1 + s (w - 2), v = 1 + t (h - 2), the nearest pixel (rounded, clamped) laid
//            over the destination pixel (compositeOverPixel);
//   area:    u = s (w - 1), v = t (h - 1); the area from (u, v) of size
//            (int((w - 2) / box width + 0.5), int((h - 2) / box height + 0.5)) averaged and
//            laid over the destination pixel (blendAreaSample).
// Rows are mapped on every core; the result does not depend on the thread count.

#include <cstdint>

#include "base/records.h"
#include "document/geometry/freetransformframe.h"

class CBlockVMTC;
class TChannel;
class TMTC;

// The destination box of a mapping: the frame's rounded bounds clamped to (0, 0, w, h).
// False when it is empty in either direction.
bool frameDestBox(const TransformFrame& f, int32_t w, int32_t h, sRect& r);

// s laid over d: a destination with alpha 0 takes s; otherwise each colour byte becomes
// clamp(d (255 - a) / 255 + a s / 255) and the alpha clamp(a + dA (255 - a) / 255), a being
// the source alpha (integer divisions).
void compositeOverPixel(sBGRA& d, sBGRA s);

// src mapped into the frame f of dst (nearest, or area averaging with aa).  False when
// nothing is mapped (an empty box or source, or the destination could not get memory).
bool mapImageIntoFrame(CBlockVMTC& dst, const TMTC& src, const TransformFrame& f, bool aa);
// The same for byte values of a source without border: u = s w, v = t h, the nearest value
// (rounded, clamped) replaces the destination value.
bool mapMask(TChannel& dst, const TChannel& src, const TransformFrame& f);
// src mapped into the shown frame by the projective coefficients p (calcProjectiveParams of
// shown and the upright first frame), sampled as mapImageIntoFrame with s and t the mapped
// point's share of the first frame's width and height; a pixel mapped outside it stays.
bool mapImageProjective(CBlockVMTC& dst, const TMTC& src, const TransformFrame& shown,
                        const TransformFrame& first, const ProjectiveParams& p, bool aa);

// Whole-pixel move: each destination pixel in the frame's rounded, clamped bounds takes the
// source pixel at the same offset inside the border (column x - left + 1, row y - top + 1),
// composited as above.
bool simpleMoveImage(CBlockVMTC& dst, const TMTC& src, const TransformFrame& f);
// The same for byte values of a source without border (column x - left, row y - top), copied.
bool simpleMoveMask(TChannel& dst, const TChannel& src, const TransformFrame& f);
