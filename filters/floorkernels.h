#pragma once

// The floor kernels: a perspective view of an endless textured floor and ceiling painted into
// the filter rectangle.  The camera lies between the two planes, turned by a heading and a
// pitch; the ceiling is the plane at height 0 (texture 0), the floor the plane at height
// skyheight (texture 1), heights growing downward as the rows do, and the eye at height y.
// Both textures repeat without end and fade toward the far colour with distance.
//
// Record: SFltFloor (kFltFloorLen bytes: the parameters and the two textures).  x and z shift
// the textures by x * 2.56 - 0.5 texels; y, eye2scr and skyheight are in hundredths of the
// filter rectangle's longer side; alpha gives the opacity base trunc(alpha * 2.55 + 255); bit 0
// (1) of texEnbFlag turns the ceiling (floor) on; tex0w, tex0h, tex1w, tex1h are the world size
// of one repeat of each texture; maxfar the far limit in percent; drawfar also paints beyond
// the far limit and on the horizon; clear fades toward transparency instead of the far colour;
// useOrgPic paints over the layer's pixels; the version byte chooses the texel sampler.
//
// Each row takes the ray of its pixel at the filter rectangle's left edge: a row whose ray is
// level (ry = 0) is the horizon, rows below it show the floor and rows above it the ceiling, at
// the distance of that ray's hit point.  Every ray, texel position and distance is worked out
// from the filter rectangle's bottom-left corner, so a part of the rectangle (a preview) gets
// exactly the pixels the whole gets there.  The scan runs on every core; each pixel depends on
// its own position only.
//
// Refused (false, the layer unchanged): the wrong size, neither texture with pixels, a y, head
// or pitch that is not a finite number, and for a texture that is on: a repeat size of 0 in the
// record, or image sides that are not powers of two (up to 32768).  A texture that is on but
// has no image counts as off: its rows are left (cleared in clear mode) and the horizon reads
// nothing of it.  An eye-to-screen distance or sky height of 0 is not refused: the first is a
// screen on the eye, the second puts the floor on the ceiling; no value divides by either.

#include <cstdint>

#include "filters/flt4params.h"

// Versions 1 and 2 (version 0 reads its textures the legacy way, every later one as 1 and 2).
bool filterFloorV1(psFlt4Params param, const void* obj, int32_t len);
// Version 3 and later: as filterFloorV1, except that outside clear mode the textures of version
// 3 and later are read with colour premultiplied by alpha.
bool filterFloor(psFlt4Params param, const void* obj, int32_t len);
