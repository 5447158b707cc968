#pragma once

// What the geometric kernels share: the check of the parameter block for a kernel that moves
// pixels, the put by the layer's transparency protection, and the 16.16 forms of the filter
// rectangle.

#include <cstdint>
#include <memory>

#include "base/records.h"
#include "filters/flt4params.h"
#include "foundation/pixelput.h"

class TMTC;

// checkFlt4Params, a source image that holds the layer (the flow image may be larger), and dstRect
// cut to maskRect (the geometric kernels compute nothing outside the filter rectangle) left with a
// positive area. q receives the block with that dstRect.
bool geomParams(const sFlt4Params* p, sFlt4Params& q);

// The image the samplers read, whose sides are the layer's (they clamp and wrap at the image's
// edges): flowTC itself when it has the layer's size, else a copy of its part over the layer
// made in scratch.  nullptr when the copy cannot be had.
TMTC* layerSizedSource(const sFlt4Params& p, std::unique_ptr<TMTC>& scratch);

// pixelPutBlend when the layer protects its transparency (the pixel keeps its alpha), else
// putAlphaMerge.
fptrPixelPut4core geomPut(const sFlt4Params& p);

// A rectangle in 16.16 units (each side times 65536).
sRect fixRect(const sRect& r);
// v in 16.16: v x 65536 rounded to nearest, ties to even, limited to the int32 range (NaN gives 0).
int32_t roundFix(double v);
// v limited to the int32 range.
int32_t clampToInt(int64_t v);
