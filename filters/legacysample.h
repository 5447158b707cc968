#pragma once

// Supporting routines of the older filter set, also used by the current kernels: the bilinear
// samplers of 16.16 positions, the bilinear put, the float power, the contrast curve exponent
// and the Gaussian kernel builders.
//
// Bilinear sampling at (x, y), both 16.16: the pixel position is trunc(x / 65536),
// trunc(y / 65536) (toward zero, not a shift) and the fractions are bits 8..15 of each value.
// The four neighbours weigh (255 - fx)(255 - fy), fx(255 - fy), (255 - fx)fy and fx fy.  With
// wrap the position is first brought into the image (mod, up by the side when negative) and a
// neighbour on the side wraps to 0; without it only the neighbours inside the image take part.
// Each channel, alpha included, is the weighted sum divided (integer division) by the total
// weight of the neighbours that took part; alpha is no weight.  Transparent black (0) when no
// neighbour with a weight is inside.

#include <cstdint>
#include <vector>

#include "base/records.h"

class CBlockVMTC;
class TMTC;

sBGRA sampleBilinear(const TMTC& image, int32_t x, int32_t y, bool wrap);
sBGRA sampleBilinear(const CBlockVMTC& image, int32_t x, int32_t y, bool wrap);

// Pixel (x, y) of dst := sampleBilinear of src at (sx, sy) with wrap; false when (x, y) lies
// outside dst or its block cannot get memory.
bool putBilinear(const CBlockVMTC& src, CBlockVMTC& dst, int32_t x, int32_t y, int32_t sx,
                 int32_t sy);

// base raised to exponent, in single precision.
float gammaPower(float base, float exponent);

// The exponent of the older contrast curves: a = 1 - 0.007 |v| (float); 1 / a for v >= 0,
// else a.
float contrastCurveK(float v);

// Gaussian weights of one axis: entry k of n is exp(-(k - n div 2)^2 / (2 sigma^2)), then every
// entry divided by their sum.  The radius is one more than (the largest k whose weight is at
// least 0.01) - n div 2, or 0 when no weight reaches 0.01.
struct SGaussRadii {
    int32_t x = 0;
    int32_t y = 0;
};
// Both arrays filled (lengths lenX and lenY); false, arrays emptied, for a length outside
// 1..10000 or a sigma that is not a finite value above 0.
bool buildGaussKernels(std::vector<double>& weightsX, std::vector<double>& weightsY, int32_t lenX,
                       int32_t lenY, float sigma, SGaussRadii& radii);
// The same with each weight stored as trunc(weight x 65536 + 0.5).
bool buildGaussKernelsFix(std::vector<int32_t>& weightsX, std::vector<int32_t>& weightsY,
                          int32_t lenX, int32_t lenY, float sigma, SGaussRadii& radii);
