#pragma once

// The supporting routines of the older filter set: the bilinear sampler of a 32-bit image and
// of a layer's block image at 16.16 positions (with wrap the position is brought into the image
// and the neighbours of the last column and row are column and row 0).

#include <cstdint>

#include "base/records.h"

class CBlockVMTC;
class TMTC;

sBGRA sampleBilinear(const TMTC& image, int32_t x, int32_t y, bool wrap);
sBGRA sampleBilinear(const CBlockVMTC& image, int32_t x, int32_t y, bool wrap);
