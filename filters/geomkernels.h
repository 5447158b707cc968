#pragma once

// The kernels that move pixels: flips and half turn, rotation, scaling, polar coordinates,
// twirl and wave.  For each covered pixel of dstRect (within maskRect) they compute a source
// position from maskRect and the record, read the source (flowTC, the layer before the run)
// through a sampler or an area average, and write with the coverage as opacity: through
// pixelPutBlend when the layer protects its transparency, else through putAlphaMerge.  Every
// pattern is placed by maskRect alone, so a part of the rectangle (a preview) gives the pixels
// the whole run gives there.  Each is an fptrFilter4; a record of another size, or one the
// kernel cannot use, is refused (false, the layer unchanged).
//
// Records:
//  flips, half turn (0 bytes): none.
//  rotate (8): float angle in degrees; byte 4 the transparency-protection byte; byte 5 the
//    method (0 the older area sample with the mode's fill colour, else the resampling source).
//    A non-finite angle is refused.
//  scale (16): int32_t target width and height (negative values mirror, each at most 10000
//    either way); byte 8 the protection byte; byte 9 the method (0 older).
//  polar (8): byte 0 the direction (0 rectangular to polar, any other value the reverse);
//    byte 1 the protection byte.  A protection byte that differs from the layer's also shows
//    an empty warning box.
//  twirl (8): int16_t angle in degrees; byte 2 the quality flag (the limited sampler).
//  wave (8): bytes 0-3 horizontal frequency, vertical frequency, horizontal amplitude,
//    vertical amplitude; float phase in radians (a non-finite phase is refused).  A filter
//    rectangle one pixel wide or high has no wave: true, the layer unchanged.
//
// The protection byte records whether the layer's transparency was protected when the filter
// was set up; rotate, scale and polar refuse a record whose byte differs from the layer's.

#include <cstdint>

#include "filters/flt4params.h"

bool filterFlipLR(psFlt4Params param, const void* obj, int32_t len);
bool filterFlipTB(psFlt4Params param, const void* obj, int32_t len);
bool filterRotate180(psFlt4Params param, const void* obj, int32_t len);
// Area average of the resampling source: plain for the older code, alpha-weighted for the
// newer one.
bool filterRotateOld(psFlt4Params param, const void* obj, int32_t len);
bool filterRotate(psFlt4Params param, const void* obj, int32_t len);
bool filterScaleOld(psFlt4Params param, const void* obj, int32_t len);
bool filterScale(psFlt4Params param, const void* obj, int32_t len);
// The fading area sample: plain for the older code, alpha-weighted for the newer one.
bool filterPolarOld(psFlt4Params param, const void* obj, int32_t len);
bool filterPolar(psFlt4Params param, const void* obj, int32_t len);
bool filterTwirl(psFlt4Params param, const void* obj, int32_t len);
// Wave types 0, 1 and 2: types 0 and 1 sample with the legacy wrapping sampler, and type 0
// brings the vertical displacement of the column table into the width (and the horizontal one
// of the row table into the height) instead of the other side.
bool filterWaveOld0(psFlt4Params param, const void* obj, int32_t len);
bool filterWaveOld1(psFlt4Params param, const void* obj, int32_t len);
bool filterWave(psFlt4Params param, const void* obj, int32_t len);
